/*
 * Measures, evaluates, samples and computes areas for a chain of straight and arc segments. Vertex
 * i starts segment i, and bulge i, if present and larger than kBulgeZero in magnitude, makes that
 * segment an arc. segmentAt builds one segment at a time, and length, evaluation, search and
 * sampling all add up segment lengths from vertex 0, which keeps their parameters consistent. Area
 * queries use two free functions instead: polylineSubChain cuts out a stretch with adjusted
 * bulges, and polylineClosedArea sums triangles and arc pieces.
 */
#include "geometry/curves/OdGePolyline2dImpl.h"

#include <algorithm>
#include <cmath>

#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {

// Bulges of this magnitude or less are treated as straight, which keeps nearly flat arcs with
// enormous radii from being built.
constexpr double kBulgeZero = 1e-10;

bool isArcBulge(const OdGeDoubleArray& bulges, unsigned i) {
  return i < bulges.length() && std::fabs(bulges[i]) > kBulgeZero;
}

// The bulge array may be shorter than the vertex array or empty; a missing entry reads as 0, a
// straight segment.
double bulgeOf(const OdGeDoubleArray& bulges, unsigned i) { return i < bulges.length() ? bulges[i] : 0.0; }

double cross(const OdGeFlatVector& u, const OdGeFlatVector& v) { return u.x * v.y - u.y * v.x; }

// Area between chord and arc, signed by the arc's direction.
double signedArcSegmentArea(const OdGeFlatPoint& p, const OdGeFlatPoint& q, double bulge) {
  const OdGeCircArc2dImpl arc(p, q, bulge, false);
  OdGeParamInterval interval(1e-12);
  arc.getInterval(interval);
  double area = 0.0;
  arc.areaOf(interval.lowerLimit(), interval.upperLimit(), area, geDefaultTolerance);
  // Counter-clockwise arcs count as positive to match the cross products in polylineClosedArea: on
  // a counter-clockwise outline such an arc swells outward and adds area, while a clockwise one
  // cuts into it.
  return arc.runsClockwise() ? -area : area;
}

// Length of the segment from p to q as the chain measures it.
double chainSegmentLength(const OdGeFlatPoint& p, const OdGeFlatPoint& q, const OdGeDoubleArray& bulges, unsigned i) {
  // Must apply the same coincidence rule as segmentAt, or the cumulative lengths in
  // polylineSubChain would drift from the curve parameter.
  if (p.isEqualTo(q, geDefaultTolerance)) return 0.0;
  if (isArcBulge(bulges, i)) {
    const OdGeCircArc2dImpl arc(p, q, bulges[i], false);
    // Arc length is sweep times radius: bulge 1 over a chord of 2 is a half circle of radius 1, so
    // the length is about 3.1416.
    return std::fabs(arc.sweep()) * arc.radius();
  }
  return p.distanceTo(q);
}

}  // namespace

// Scratch data filled by segmentAt and reused through a loop. The arc is meaningful only while
// isArc is true, because a straight segment leaves the previous arc in place.
struct OdGePolyline2dImpl::Segment {
  OdGeFlatPoint from, to;
  bool isArc = false;
  OdGeCircArc2dImpl arc;
  double length = 0.0;
};

OdGePolyline2dImpl::OdGePolyline2dImpl(const OdGeCurve2dImpl* curve, double approxTolerance) {
  OdGeParamInterval interval(1e-12);
  curve->getInterval(interval);
  // Without two finite bounds there is no range to sample; if reportError returns, the polyline
  // stays empty.
  if (!interval.hasBothBounds()) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return;
  }
  // Only vertices are filled. The bulges stay empty, so a curved source becomes a chain of
  // straight chords.
  curve->sampleByDeviation(interval.lowerLimit(), interval.upperLimit(), approxTolerance, m_vertices, nullptr);
}

OdGePolyline2dImpl::OdGePolyline2dImpl(const OdGePolyline2dImpl& other)
    : OdGeSplineEnt2dImpl(other), m_bulges(other.m_bulges), m_vertices(other.m_vertices) {}

OdGePolyline2dImpl& OdGePolyline2dImpl::operator=(const OdGePolyline2dImpl& other) {
  if (this == &other) return *this;
  OdGeSplineEnt2dImpl::operator=(other);
  m_bulges = other.m_bulges;
  m_vertices = other.m_vertices;
  return *this;
}

bool OdGePolyline2dImpl::matchesKind(OdUInt32 kind) const {
  return kind == OdGe::kPolyline2d || OdGeSplineEnt2dImpl::matchesKind(kind);
}
OdUInt32 OdGePolyline2dImpl::entityKind() const { return OdGe::kPolyline2d; }
OdGeEntity2dImpl* OdGePolyline2dImpl::copy() const { return new OdGePolyline2dImpl(*this); }

// Compares the stored arrays entry by entry, not the shapes. The lengths are checked first so that
// the loops can index both sides.
bool OdGePolyline2dImpl::isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol) const {
  if (!other || other->entityKind() != entityKind()) return false;
  const auto* o = static_cast<const OdGePolyline2dImpl*>(other);
  if (m_bulges.length() != o->m_bulges.length() || m_vertices.length() != o->m_vertices.length()) return false;
  for (unsigned i = 0; i < m_bulges.length(); ++i)
    if (!(std::fabs(m_bulges[i] - o->m_bulges[i]) <= tol.pointTolerance)) return false;
  for (unsigned i = 0; i < m_vertices.length(); ++i)
    if (!m_vertices[i].isEqualTo(o->m_vertices[i], tol)) return false;
  return true;
}

OdGeEntity2dImpl& OdGePolyline2dImpl::transformBy(const OdGeFlatMatrix& m) {
  for (unsigned i = 0; i < m_vertices.length(); ++i) m_vertices[i].transformBy(m);
  const double det = m.entry[0][0] * m.entry[1][1] - m.entry[0][1] * m.entry[1][0];
  // A negative determinant means the transform mirrors, which reverses the turning direction of
  // arcs: under x -> -x a bulge of 0.5 becomes -0.5. The magnitude encodes the swept angle, so
  // uniform scaling does not affect it.
  if (det < 0.0)
    for (unsigned i = 0; i < m_bulges.length(); ++i) m_bulges[i] = -m_bulges[i];
  return *this;
}

unsigned OdGePolyline2dImpl::segmentCount() const {
  const unsigned n = m_vertices.length();
  // Needed because n is unsigned and n - 1 would wrap around; isClosed also answers true for an
  // empty chain.
  if (n == 0) return 0;
  return n - 1 + (isClosed(geDefaultTolerance) ? 1u : 0u);
}

// False for a segment of coincident ends: it takes part in nothing.
bool OdGePolyline2dImpl::segmentAt(unsigned i, Segment& seg) const {
  const unsigned n = m_vertices.length();
  seg.from = m_vertices[i];
  // The modulo lets the last vertex wrap to vertex 0 for the closing segment that segmentCount
  // adds to a closed chain.
  seg.to = m_vertices[(i + 1) % n];
  if (seg.from.isEqualTo(seg.to, geDefaultTolerance)) return false;
  seg.isArc = isArcBulge(m_bulges, i);
  if (seg.isArc) {
    seg.arc = OdGeCircArc2dImpl(seg.from, seg.to, m_bulges[i], false);
    seg.length = std::fabs(seg.arc.sweep()) * seg.arc.radius();
  } else {
    seg.length = seg.from.distanceTo(seg.to);
  }
  return true;
}

// Skips segments that segmentAt rejects, since seg.length would still hold the value of an earlier
// segment.
double OdGePolyline2dImpl::totalLength() const {
  double sum = 0.0;
  Segment seg;
  for (unsigned i = 0, c = segmentCount(); i < c; ++i)
    if (segmentAt(i, seg)) sum += seg.length;
  return sum;
}

void OdGePolyline2dImpl::getInterval(OdGeParamInterval& interval) const { interval.setBounds(0.0, totalLength()); }

bool OdGePolyline2dImpl::isClosed(const OdGeTolerance& tol) const {
  if (m_vertices.isEmpty()) return true;
  return m_vertices.first().isEqualTo(m_vertices.last(), tol);
}

OdGeFlatPoint OdGePolyline2dImpl::evalPoint(double s) const {
  // Negative parameters are not wrapped, even on a closed chain; if reportError returns, they give
  // the first vertex.
  if (s < 0.0) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    if (m_vertices.isEmpty()) throw OdError_InvalidIndex();
    return m_vertices.first();
  }
  const unsigned count = segmentCount();
  Segment seg;
  // Uses up l segment by segment, so on failure l holds the length left over beyond the chain.
  // With <=, a parameter exactly on a vertex is evaluated as the end of the earlier segment. Arcs
  // take an angle, hence the division by the radius.
  auto walk = [&](double& l, OdGeFlatPoint& result) {
    for (unsigned i = 0; i < count; ++i) {
      if (!segmentAt(i, seg)) continue;
      if (l <= seg.length) {
        result =
            seg.isArc ? seg.arc.evalPoint(l / seg.arc.radius()) : seg.from + (seg.to - seg.from) * (l / seg.length);
        return true;
      }
      l -= seg.length;
    }
    return false;
  };
  double l = s;
  OdGeFlatPoint result;
  if (walk(l, result)) return result;
  if (isClosed(geDefaultTolerance)) {
    // Periodic: reduce once instead of walking round again and again.
    const double total = s - l;
    if (total > 0.0) {
      // The first walk already took one full round off l. With a total of 10 and s = 23 it leaves
      // 13, total comes out as 10, and fmod gives 3 for the second walk.
      l = std::fmod(l, total);
      if (walk(l, result)) return result;
    }
  }
  // A remainder this small is rounding, so the end of an open chain is accepted silently; anything
  // longer is reported before the last vertex is returned.
  if (std::fabs(l) > 1e-10) OdGeGlobalHooks::reportError(eInvalidInput);
  if (m_vertices.isEmpty()) throw OdError_InvalidIndex();
  return m_vertices.last();
}

// The first segment that holds the point decides, so a shared vertex gets the parameter at the end
// of the earlier segment. Arc angles are scaled by the radius and line fractions by the length:
// with lengths 4 and 6, the middle of the second segment gives 4 + 0.5 * 6 = 7.
double OdGePolyline2dImpl::paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  if (m_vertices.isEmpty()) throw OdError_InvalidIndex();
  double acc = 0.0;
  Segment seg;
  for (unsigned i = 0, c = segmentCount(); i < c; ++i) {
    if (!segmentAt(i, seg)) continue;
    if (seg.isArc) {
      if (seg.arc.isOn(point, tol)) return acc + seg.arc.paramOf(point, tol) * seg.arc.radius();
    } else {
      const OdGeLineSeg2dImpl line(seg.from, seg.to);
      if (line.isOn(point, tol)) return acc + line.paramOf(point, tol) * seg.length;
    }
    acc += seg.length;
  }
  // A chain whose vertices all coincide has no usable segment and ends here; its own vertex then
  // answers 0 without a report.
  if (!point.isEqualTo(m_vertices.last(), geDefaultTolerance)) OdGeGlobalHooks::reportError(eInvalidInput);
  return acc;
}

void OdGePolyline2dImpl::appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                                  OdGeDoubleArray* params) const {
  // Equal bounds stand for the whole chain, not for a single point.
  if (from == to) {
    from = 0.0;
    to = totalLength();
  }
  if (to < from) return;
  const unsigned count = segmentCount();
  Segment seg;
  double s = 0.0;
  bool started = false;
  for (unsigned i = 0; i < count; ++i) {
    if (!segmentAt(i, seg)) continue;
    if (!started) {
      // Looks for the segment whose half-open range contains from. A start on a vertex therefore
      // belongs to the following segment, and a start at or past the total length appends nothing.
      if (!(from >= s && from < s + seg.length)) {
        s += seg.length;
        continue;
      }
      started = true;
    }
    // Clips the segment to the requested range. For lengths 4 and 6 and a range of 2 to 7, the
    // first segment yields 2 to 4 and the second 4 to 7.
    const double m = std::max(from, s);
    const double e = std::min(s + seg.length, to);
    if (seg.isArc) {
      const double r = seg.arc.radius();
      OdGeDoubleArray arcParams;
      // The arc is sampled by angle from its own start, so lengths are divided by the radius here
      // and the resulting parameters are scaled back and shifted by s below.
      seg.arc.appendSamplesByDeviation((m - s) / r, (e - s) / r, deviation, points, params ? &arcParams : nullptr);
      if (params)
        for (unsigned k = 0; k < arcParams.length(); ++k) params->append(s + arcParams[k] * r);
    } else {
      // Both ends are appended for each straight segment, so two neighbouring ones repeat the
      // vertex they share.
      points.append(seg.from + (seg.to - seg.from) * ((m - s) / seg.length));
      points.append(seg.from + (seg.to - seg.from) * ((e - s) / seg.length));
      if (params) {
        params->append(m);
        params->append(e);
      }
    }
    if (e >= to) return;
    s += seg.length;
  }
}

bool OdGePolyline2dImpl::areaOf(double start, double end, double& value, const OdGeTolerance&) const {
  // Equal bounds again mean the whole chain; only exact matches with the full range take this
  // shortcut.
  if (start == end || (start == 0.0 && end == totalLength())) {
    value = polylineClosedArea(m_vertices, m_bulges);
    return true;
  }
  OdGeFlatPointArray points;
  OdGeDoubleArray bulges;
  // On failure value is left untouched. On success the stretch is closed by the straight chord
  // between its ends.
  if (!polylineSubChain(m_vertices, m_bulges, start, end, points, bulges)) return false;
  value = polylineClosedArea(points, bulges);
  return true;
}

// The bool forms leave the argument alone when there are no vertices, whereas startPoint and
// endPoint throw.
bool OdGePolyline2dImpl::hasStartPoint(OdGeFlatPoint& point) const {
  if (m_vertices.isEmpty()) return false;
  point = m_vertices.first();
  return true;
}
bool OdGePolyline2dImpl::hasEndPoint(OdGeFlatPoint& point) const {
  if (m_vertices.isEmpty()) return false;
  point = m_vertices.last();
  return true;
}

// The empty case is answered first because startPoint would throw.
double OdGePolyline2dImpl::startParam() const {
  return m_vertices.isEmpty() ? 0.0 : paramOf(startPoint(), geDefaultTolerance);
}
double OdGePolyline2dImpl::endParam() const {
  return m_vertices.isEmpty() ? 0.0 : paramOf(endPoint(), geDefaultTolerance);
}
OdGeFlatPoint OdGePolyline2dImpl::startPoint() const {
  if (m_vertices.isEmpty()) throw OdError_InvalidIndex();
  return m_vertices.first();
}
OdGeFlatPoint OdGePolyline2dImpl::endPoint() const {
  if (m_vertices.isEmpty()) throw OdError_InvalidIndex();
  return m_vertices.last();
}

int OdGePolyline2dImpl::pointCount() const { return static_cast<int>(m_vertices.length()); }
OdGeFlatPoint OdGePolyline2dImpl::pointAt(int index) const {
  // Reading a bad index throws, while setPointAt reports it and changes nothing.
  if (index < 0 || static_cast<unsigned>(index) >= m_vertices.length()) throw OdError_InvalidIndex();
  return m_vertices[static_cast<unsigned>(index)];
}
OdGePolyline2dImpl& OdGePolyline2dImpl::setPointAt(int index, const OdGeFlatPoint& point) {
  if (index < 0 || static_cast<unsigned>(index) >= m_vertices.length()) {
    OdGeGlobalHooks::reportError(eInvalidInput);
    return *this;
  }
  m_vertices.setAt(static_cast<unsigned>(index), point);
  return *this;
}

bool OdGePolyline2dImpl::hasNonZeroBulge() const {
  for (unsigned i = 0; i < m_bulges.length(); ++i)
    if (std::fabs(m_bulges[i]) > kBulgeZero) return true;
  return false;
}

double polylineClosedArea(const OdGeFlatPointArray& q, const OdGeDoubleArray& bulges) {
  const unsigned n = q.length();
  if (n < 2) return 0.0;
  double a = 0.0;
  // The edge leaving q[0] spans no triangle with q[0], so only its arc piece can contribute and
  // the loop starts at 1.
  if (isArcBulge(bulges, 0) && q[0].isNotEqualTo(q[1])) a += signedArcSegmentArea(q[0], q[1], bulges[0]);
  for (unsigned k = 1; k < n; ++k) {
    const OdGeFlatPoint& next = q[(k + 1) % n];
    if (!q[k].isNotEqualTo(next)) continue;
    if (isArcBulge(bulges, k)) a += signedArcSegmentArea(q[k], next, bulges[k]);
    // Triangle fan around q[0]. For the unit square, k = 1 and k = 2 add 0.5 each and k = 3 adds
    // 0, giving 1. The signs must survive until the final fabs so that concave parts subtract.
    a += cross(q[k] - q[0], next - q[0]) / 2.0;
  }
  return std::fabs(a);
}

namespace {

// Holds references to the caller's arrays, so it must not outlive the polylineSubChain call that
// creates it.
struct SubChainWalk {
  const OdGeFlatPointArray& v;
  const OdGeDoubleArray& bulges;
  const OdGeDoubleArray& cum;

  // The point at length x in segment k and the bulge of the part after it (afterPoint) or before it.
  OdGeFlatPoint pointIn(unsigned k, double x, bool afterPoint, double& partialBulge) const {
    const unsigned n = v.length();
    partialBulge = 0.0;
    // Reached when x lies just past the last cumulative length and the search runs off the end.
    if (k + 1 >= n) return v.last();
    const double d0 = k ? cum[k - 1] : 0.0;
    const double len = cum[k] - d0;
    // Avoids dividing by the length of a collapsed segment.
    if (std::fabs(len) <= 1e-10) return v[k];
    const double bulge = bulgeOf(bulges, k);
    if (std::fabs(bulge) <= kBulgeZero) {
      partialBulge = bulge;
      return v[k] + (v[k + 1] - v[k]) * ((x - d0) / len);
    }
    const OdGeCircArc2dImpl arc(v[k], v[k + 1], bulge, false);
    const double e = std::fabs(arc.sweep());
    // The angle swept up to x. A bulge is the tangent of a quarter of the sweep, negative when
    // clockwise. For a half circle of radius 2 with x - d0 = pi/2, h is pi/4; the part before has
    // bulge tan(pi/16), about 0.199, and the part after tan(3pi/16), about 0.668.
    const double h = e * (x - d0) / len;
    const double g = afterPoint ? e - h : h;
    partialBulge = arc.runsClockwise() ? -std::tan(g / 4.0) : std::tan(g / 4.0);
    return arc.evalPoint(h);
  }
};

}  // namespace

bool polylineSubChain(const OdGeFlatPointArray& v, const OdGeDoubleArray& bulges, double a, double b,
                      OdGeFlatPointArray& outPoints, OdGeDoubleArray& outBulges) {
  const unsigned n = v.length();
  if (a < 0.0 || a > b || n < 2) return false;
  OdGeDoubleArray cum;
  cum.resize(n - 1);
  double sum = 0.0;
  for (unsigned i = 0; i + 1 < n; ++i) {
    sum += chainSegmentLength(v[i], v[i + 1], bulges, i);
    cum[i] = sum;
  }
  const double last = cum.last();
  // Also rejects a NaN start and a chain whose segments all have zero length.
  if (!(a < last - 1e-10)) return false;
  if (b > last + 1e-10) b = last;
  const double* c0 = cum.begin();
  // Finds the first segment whose end is not before a. With cumulative lengths 4 and 10, a = 2 and
  // a = 4 both give segment 0, so a start on a vertex counts as the end of the earlier segment.
  const unsigned i = static_cast<unsigned>(std::lower_bound(c0, c0 + (n - 1), a) - c0);
  const unsigned j = static_cast<unsigned>(std::lower_bound(c0, c0 + (n - 1), b) - c0);
  const SubChainWalk walk{v, bulges, cum};
  double bulgeA = 0.0, bulgeB = 0.0;
  const OdGeFlatPoint pa = walk.pointIn(i, a, true, bulgeA);
  const OdGeFlatPoint pb = walk.pointIn(j, b, false, bulgeB);
  outPoints.clear();
  outBulges.clear();
  outPoints.append(pa);
  if (i == j) {
    outPoints.append(pb);
    const double bulge = bulgeOf(bulges, i);
    if (std::fabs(bulge) > kBulgeZero) {
      const OdGeCircArc2dImpl arc(v[i], v[i + 1], bulge, false);
      // The exact arc length, as the cumulative lengths use: a sampled length would skew the bulge.
      const double e = std::fabs(arc.sweep());
      // The sweep of the cut piece, equal to (b - a) / radius. Cutting a length of pi/2 from a
      // unit half circle gives a bulge of tan(pi/8), about 0.414.
      const double g = e * (b - a) / (e * arc.radius());
      outBulges.append(arc.runsClockwise() ? -std::tan(g / 4.0) : std::tan(g / 4.0));
      outBulges.append(0.0);
    }
    return true;
  }
  // Whole vertices in between are copied. If a falls on a vertex, that point appears twice, which
  // polylineClosedArea tolerates by skipping coincident neighbours.
  for (unsigned k = i + 1; k <= j; ++k) outPoints.append(v[k]);
  outPoints.append(pb);
  bool anyBulge = std::fabs(bulgeA) > kBulgeZero || std::fabs(bulgeB) > kBulgeZero;
  for (unsigned k = i; k <= j && !anyBulge; ++k) anyBulge = std::fabs(bulgeOf(bulges, k)) > kBulgeZero;
  // The output bulges stay empty for an all-straight stretch, which readers take as zeros.
  if (!anyBulge) return true;
  // One entry per output point. For i = 1 and j = 3 the points are pa, v[2], v[3], pb and the
  // bulges are bulgeA, bulge 2, bulgeB, 0; the final 0 keeps the closing chord straight.
  outBulges.resizeFilled(j - i + 2, 0.0);
  outBulges[0] = bulgeA;
  for (unsigned k = i + 1; k < j; ++k) outBulges[k - i] = bulgeOf(bulges, k);
  outBulges[j - i] = bulgeB;
  return true;
}
