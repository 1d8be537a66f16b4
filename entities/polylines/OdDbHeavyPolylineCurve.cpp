/*
 * Answers curve queries by walking the chain segment by segment, where parameter k + f means the
 * fraction f along segment k. Segments with a bulge that counts go through OdDbBulgeSegment; the
 * others are computed directly in space. Points and derivatives are found in the chain's own
 * coordinates and then taken to world by toWorld, while paramForPoint() goes the other way first.
 * Lengths and areas are measured in the chain's own coordinates without that matrix. Failures come
 * back as result codes.
 */
#include "entities/polylines/OdDbHeavyPolylineCurve.h"

#include <cmath>

#include "entities/polylines/OdDbBulgeSegment.h"

namespace {

// Serves both as a distance and as a parameter tolerance.
constexpr double kEps = 1e-10;

OdGeFlatPoint flat(const OdGePoint3d& p) { return OdGeFlatPoint(p.x, p.y); }

}  // namespace

// Four vertices make 3 segments when open and 4 when closed. The early return keeps the unsigned n
// - 1 from wrapping round for an empty chain.
OdUInt32 OdDbHeavyChain::segmentCount() const {
  const OdUInt32 n = vertexCount();
  if (n == 0) return 0;
  return closed ? n : n - 1;
}

// Needs k below vertexCount(), and so a chain that is not empty. A missing bulge counts as 0, a
// straight segment.
OdDbBulgeSegment OdDbHeavyChain::arc(OdUInt32 k) const {
  const OdUInt32 n = vertexCount();
  const OdUInt32 next = (k + 1) % n;
  return OdDbBulgeSegment(flat(points[k]), flat(points[next]), k < bulges.size() ? bulges[k] : 0.0);
}

bool OdDbHeavyChain::isArc(OdUInt32 k) const { return k < bulges.size() && arc(k).isArc(); }

double OdDbHeavyChain::segmentLength(OdUInt32 k) const {
  if (isArc(k)) return arc(k).length();
  return points[k].distanceTo(points[(k + 1) % vertexCount()]);
}

OdGePoint3d OdDbHeavyChain::pointOn(OdUInt32 k, double f) const {
  const OdGePoint3d& a = points[k];
  if (isArc(k)) {
    const OdGeFlatPoint p = arc(k).pointAt(f);
    // An arc stays at the height of its start vertex; only straight segments interpolate z.
    return OdGePoint3d(p.x, p.y, a.z);
  }
  const OdGePoint3d& b = points[(k + 1) % vertexCount()];
  return a + (b - a) * f;
}

double OdDbHeavyChain::totalLength() const {
  double sum = 0.0;
  for (OdUInt32 k = 0; k < segmentCount(); ++k) sum += segmentLength(k);
  return sum;
}

OdResult OdDbHeavyChain::endParam(double& param) const {
  param = segmentCount();
  return param == 0.0 ? eDegenerateGeometry : eOk;
}

OdResult OdDbHeavyChain::pointForParam(double t, OdGePoint3d& point) const {
  const OdUInt32 n = vertexCount();
  // Written as a negated comparison so that a NaN is refused too.
  if (!(t >= -kEps) || n == 0) return eInvalidInput;
  if (t < 0.0) t = 0.0;
  // Bounds t before the conversion to an unsigned integer, which is undefined for values that do
  // not fit.
  if (!(t <= n + 1.0)) return eInvalidInput;
  OdUInt32 k = static_cast<OdUInt32>(t);
  const double f = t - k;
  if (k >= n) {
    // Past the last vertex only a closed chain starts again, with no step left.
    if (!closed || k > n || f > kEps) return eInvalidInput;
    k = 0;
  }
  OdGePoint3d local = points[k];
  // With 4 vertices, 2.5 is the middle of segment 2. On an open chain 3.0 is the last vertex and
  // needs no segment, while 3.2 is refused below.
  if (f > kEps) {
    if (k + 1 >= n && !closed) return eInvalidInput;
    local = pointOn(k, f);
  }
  point = local.transformBy(toWorld);
  return eOk;
}

// The first segment that holds the point wins, so the start of a closed chain answers 0 rather
// than the end parameter, and a self-crossing gives the lower parameter. The tolerance applies
// after the move into the chain's coordinates.
OdResult OdDbHeavyChain::paramForPoint(const OdGePoint3d& world, double& param) const {
  if (vertexCount() == 0) return eInvalidInput;
  OdGeMatrix3d toLocal;
  if (!toWorld.invertInto(toLocal, 1e-300)) return eInvalidInput;
  OdGePoint3d p = world;
  p.transformBy(toLocal);
  for (OdUInt32 k = 0; k < segmentCount(); ++k) {
    const OdGePoint3d& a = points[k];
    const OdGePoint3d& b = points[(k + 1) % vertexCount()];
    double f = 0.0;
    if (isArc(k)) {
      if (std::fabs(p.z - a.z) > kEps || !arc(k).fractionOf(flat(p), kEps, f)) continue;
    } else {
      const OdGeVector3d d = b - a;
      const double len2 = d.dot(d);
      // A segment of no length has no direction to project on; it matches only at its own point,
      // with f left at 0.
      if (len2 <= 0.0) {
        if (p.distanceTo(a) > kEps) continue;
      } else {
        f = (p - a).dot(d) / len2;
        const double len = std::sqrt(len2);
        if (f < -kEps / len || f > 1.0 + kEps / len) continue;
        f = f < 0.0 ? 0.0 : (f > 1.0 ? 1.0 : f);
        if ((a + d * f).distanceTo(p) > kEps) continue;
      }
    }
    param = k + f;
    return eOk;
  }
  return eInvalidInput;
}

OdResult OdDbHeavyChain::distanceForParam(double t, double& distance) const {
  if (!(t >= -kEps)) return eInvalidInput;
  if (vertexCount() == 0) return eDegenerateGeometry;
  double r = t < 0.0 ? 0.0 : t;
  double sum = 0.0;
  for (OdUInt32 k = 0; k < segmentCount(); ++k) {
    const double length = segmentLength(k);
    // The rest of the parameter loses 1 for each segment passed. With lengths 3 and 4, parameter
    // 1.5 passes the first with sum 3 and rest 0.5, giving 3 + 2 = 5.
    if (r <= 1.0000000001) {
      distance = sum + length * r;
      return eOk;
    }
    sum += length;
    r -= 1.0;
  }
  // A single open vertex has no segments and skips the loop: parameter 0 lies at distance 0 and
  // larger ones are refused.
  if (std::fabs(r) > kEps) return eInvalidInput;
  distance = sum;
  return eOk;
}

OdResult OdDbHeavyChain::paramForDistance(double d, bool wrapsAround, double& param) const {
  if (!(d >= -kEps)) return eInvalidInput;
  if (vertexCount() == 0) return eDegenerateGeometry;
  double r = d < 0.0 ? 0.0 : d;
  double t = 0.0;
  const OdUInt32 segments = segmentCount();
  if (closed && wrapsAround) {
    // Whole rounds in one step; a chain of no length has no parameter for any distance.
    const double total = totalLength();
    if (!(total > kEps)) return eInvalidInput;
    const double rounds = std::floor(r / total);
    if (rounds > 0.0) {
      // On a closed square of side 1, distance 9.5 is two rounds: t becomes 8 with 1.5 left, and
      // the loop below ends at 9.5.
      t = rounds * segments;
      r -= rounds * total;
      if (r < 0.0) r = 0.0;
    }
  }
  for (OdUInt32 k = 0; k < segments; ++k) {
    const double length = segmentLength(k);
    if (r <= length + kEps) {
      // A segment of no length adds nothing, which avoids a division by zero.
      if (length > kEps) t += r / length;
      param = t;
      return eOk;
    }
    t += 1.0;
    r -= length;
  }
  if (std::fabs(r) > kEps) return eInvalidInput;
  param = t;
  return eOk;
}

OdResult OdDbHeavyChain::firstDerivative(double t, OdGeVector3d& derivative) const {
  const OdUInt32 n = vertexCount();
  if (!(t >= -kEps) || n == 0) return eInvalidInput;
  if (t < 0.0) t = 0.0;
  const OdUInt32 segments = segmentCount();
  if (segments == 0 || t > segments + kEps) return eInvalidInput;
  OdUInt32 k = static_cast<OdUInt32>(t);
  double f = t - k;
  // The end parameter belongs to no segment of its own, so it takes the end of the last one. At an
  // inner vertex the segment that leaves it is used.
  if (k >= segments) {
    k = segments - 1;
    f = 1.0;
  }
  OdGeVector3d local;
  if (isArc(k)) {
    const OdGeFlatVector v = arc(k).firstDerivativeAt(f);
    local = OdGeVector3d(v.x, v.y, 0.0);
  } else {
    local = points[(k + 1) % n] - points[k];
    // A chain with bulges is planar, so a difference in z between its vertices must not tilt the
    // tangent.
    if (!bulges.empty()) local.z = 0.0;
  }
  derivative = local.transformBy(toWorld);
  return eOk;
}

OdResult OdDbHeavyChain::secondDerivative(double t, OdGeVector3d& derivative) const {
  const OdUInt32 n = vertexCount();
  if (!(t >= -kEps) || n == 0) return eInvalidInput;
  if (t < 0.0) t = 0.0;
  const OdUInt32 segments = segmentCount();
  OdUInt32 k = static_cast<OdUInt32>(t);
  double f = t - k;
  // Without segments this answers a zero vector, where firstDerivative() refuses.
  if (segments == 0) {
    derivative = OdGeVector3d(0.0, 0.0, 0.0);
    return eOk;
  }
  if (k >= segments) {
    k = segments - 1;
    f = 1.0;
  }
  OdGeVector3d local(0.0, 0.0, 0.0);
  if (isArc(k)) {
    const OdGeFlatVector v = arc(k).secondDerivativeAt(f);
    local = OdGeVector3d(v.x, v.y, 0.0);
  }
  derivative = local.transformBy(toWorld);
  return eOk;
}

// Sums signed triangles fanned out from the first vertex, counter-clockwise positive, plus the
// signed area of each arc over its chord. z is ignored. A unit square gives 1/2 + 1/2 = 1. The
// sign is dropped only at the end, so that inward arcs and reflex corners subtract.
OdResult OdDbHeavyChain::area(double& value) const {
  const OdUInt32 n = vertexCount();
  if (n == 0) return eDegenerateGeometry;
  value = 0.0;
  if (n == 1) return eOk;
  const OdGePoint3d& p0 = points[0];
  double sum = 0.0;
  auto arcArea = [&](OdUInt32 k) { return isArc(k) ? arc(k).arcArea() : 0.0; };
  sum += arcArea(0);
  for (OdUInt32 k = 2; k < n; ++k) {
    const OdGePoint3d& prev = points[k - 1];
    const OdGePoint3d& cur = points[k];
    sum += ((cur.y - p0.y) * (prev.x - p0.x) - (cur.x - p0.x) * (prev.y - p0.y)) / 2.0;
    sum += arcArea(k - 1);
  }
  // The closing segment adds its arc; its triangle is empty.
  if (n - 1 < bulges.size()) {
    const OdDbBulgeSegment closing(flat(points[n - 1]), flat(p0), bulges[n - 1]);
    sum += closing.arcArea();
  }
  value = std::fabs(sum);
  return eOk;
}
