/*
 * Clips polylines, rays and lines against an outline in x and y and optional lower and upper z
 * limits. assignBoundary prepares the outline, its box and the tolerances the other functions
 * read. Points are written as start plus t times delta: z narrows the range of t, then a rectangle
 * narrows it further, while another outline yields sorted crossings whose count tells inside from
 * outside. Polyline pieces go to a Reactor, line pieces straight to the destination. The crossings
 * list is scratch space shared through the Environment, so one Environment cannot serve two clips
 * at once.
 */
#include "gi/clip/OdGiClipEnvironment.h"

#include <algorithm>
#include <cmath>

#include "gi/conveyor/OdGiConveyorGeometry.h"
#include "runtime/errors/OdError.h"

namespace OdGiClip {

namespace {

// Bounds a cross product, not an angle: the product grows with the lengths of both vectors, and at
// or below this size an edge counts as parallel to the clip line.
constexpr double kDirectionTolerance = 1e-10;

double cross(const OdGeFlatVector& a, const OdGeFlatVector& b) { return a.x * b.y - a.y * b.x; }
OdGeFlatPoint flat(const OdGePoint3d& p) { return OdGeFlatPoint(p.x, p.y); }
OdGeFlatVector flat(const OdGeVector3d& v) { return OdGeFlatVector(v.x, v.y); }

// The slab test of one coordinate a + t b against the limit c (keep values at least c when
// keepAbove, at most c otherwise), narrowing [t0, t1].
bool slab(double a, double b, double c, bool keepAbove, double e, double& t0, double& t1) {
  if (std::fabs(b) > 1e-10) {
    const double g = (c - a) / b;
    // The distance e turned into a difference in t, so a limit crossed within e of an end leaves
    // that end alone. Keeping values at most 9.95 with a 0, b 10 and e 0.1, g is 0.995 and l 0.01,
    // so a t1 of 1 stays 1.
    const double l = e / std::fabs(b);
    const bool leaving = keepAbove ? (b < 0.0) : (b > 0.0);
    if (leaving) {
      if (g < t0 - l) return false;
      if (g < t1 - l) t1 = g;
    } else {
      if (g > t1 + l) return false;
      if (g > t0 + l) t0 = g;
    }
    return true;
  }
  return keepAbove ? (a >= c - e) : (a <= c + e);
}

bool rectangleTest(const Environment& env, const OdGePoint3d& p, const OdGeVector3d& d, double& t0, double& t1) {
  const double e = env.absoluteTolerance();
  if (!slab(p.x, d.x, env.minX, true, e, t0, t1) || !slab(p.x, d.x, env.maxX, false, e, t0, t1) ||
      !slab(p.y, d.y, env.minY, true, e, t0, t1) || !slab(p.y, d.y, env.maxY, false, e, t0, t1))
    return false;
  return t0 < 1.0 && t1 > 0.0;
}

}  // namespace

void Intersections::addParameter(double parameter) {
  // Callers rely on the sorted order to count crossings below a parameter. Equal values are kept,
  // as each one flips inside and outside.
  crossings.insert(std::lower_bound(crossings.begin(), crossings.end(), parameter), parameter);
}

void Environment::assignBoundaryFromPoints(OdUInt32 count, const OdGeFlatPoint* points, double lower, double upper,
                                           double relativeTolerance) {
  OdGeFlatPointArray copy;
  copy.reserve(count);
  for (OdUInt32 i = 0; i < count; ++i) copy.append(points[i]);
  assignBoundary(copy, lower, upper, relativeTolerance);
}

void Environment::assignBoundary(const OdGeFlatPointArray& points, double lower, double upper,
                                 double relativeTolerance) {
  // Thrown before any member changes, so the previous boundary stays in force.
  if (points.size() == 1) throw OdError(eInvalidInput);
  boundaryPoints = points;
  lowerLimit = lower;
  upperLimit = upper;
  counterClockwiseRing.clear();
  clockwiseRing.clear();
  std::vector<OdGeFlatPoint> ring;
  if (points.size() > 2) {
    ring.assign(points.begin(), points.end());
  } else if (points.size() == 2) {
    const OdGeFlatPoint& a = points[0];
    const OdGeFlatPoint& b = points[1];
    rectangleCorners[0] = OdGeFlatPoint(a.x, b.y);
    rectangleCorners[1] = OdGeFlatPoint(b.x, a.y);
    ring = {a, rectangleCorners[0], b, rectangleCorners[1]};
  }
  // Becomes twice the signed area, of which only the sign matters. The corners (0,0) and (2,1)
  // give the ring (0,0), (0,1), (2,1), (2,0), which sums to -4 and is clockwise.
  double area = 0.0;
  for (std::size_t i = 0; i < ring.size(); ++i) {
    const OdGeFlatPoint& p = ring[i];
    const OdGeFlatPoint& q = ring[(i + 1) % ring.size()];
    area += p.x * q.y - q.x * p.y;
  }
  if (area > 0.0) {
    counterClockwiseRing = ring;
    clockwiseRing.assign(ring.rbegin(), ring.rend());
  } else {
    clockwiseRing = ring;
    counterClockwiseRing.assign(ring.rbegin(), ring.rend());
  }
  if (ring.empty()) {
    minX = minY = 1e20;
    maxX = maxY = -1e20;
  } else {
    minX = maxX = ring[0].x;
    minY = maxY = ring[0].y;
    for (const OdGeFlatPoint& p : ring) {
      minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
  }
  diagonal = OdGeFlatVector(maxX - minX, maxY - minY);
  const double largest = std::max({std::fabs(minX), std::fabs(minY), std::fabs(maxX), std::fabs(maxY)});
  tolerance.vectorTolerance = relativeTolerance;
  tolerance.pointTolerance = relativeTolerance * largest;
  // The tolerance follows the limit of larger size: -5 and 20 with a relative 1e-6 give 2e-5.
  // Without limits, or with limits at zero, the relative value itself is used.
  double m = 0.0;
  if (hasLower()) m = std::max(m, std::fabs(lowerLimit));
  if (hasUpper()) m = std::max(m, std::fabs(upperLimit));
  zTolerance = std::fabs(m) > 1e-100 ? relativeTolerance * m : relativeTolerance;
}

bool clipSegmentToZ(const Environment& env, const OdGePoint3d& start, const OdGeVector3d& delta, double& t0,
                    double& t1) {
  if (env.hasLower() && !slab(start.z, delta.z, env.lowerLimit, true, env.zTolerance, t0, t1)) return false;
  if (env.hasUpper() && !slab(start.z, delta.z, env.upperLimit, false, env.zTolerance, t0, t1)) return false;
  return true;
}

bool isPointInsideZ(const Environment& env, double z) {
  return (!env.hasLower() || z > env.lowerLimit) && (!env.hasUpper() || z < env.upperLimit);
}

// Adds the parameters s in [from, to) at which origin + s * direction passes through the outline.
// The list is not cleared here, so callers do that first.
void collectCrossings(Environment& env, const OdGeFlatPoint& origin, const OdGeFlatVector& direction, double from,
                      double to) {
  const std::vector<OdGeFlatPoint>& ring = env.counterClockwiseRing;
  const std::size_t n = ring.size();
  if (n == 0) return;
  const double length = direction.length();
  if (length <= 0.0) return;
  const OdGeFlatVector unitNormal = direction.turnedLeft().dividedBy(length);
  const double e = env.absoluteTolerance();
  const auto onLine = [&](const OdGeFlatPoint& v) { return std::fabs((v - origin).dot(unitNormal)) <= e; };
  const double lengthSquared = direction.lengthSquared();
  const auto record = [&](double s) {
    if (from <= s && s < to) env.addParameter(s);
  };

  // Starting at a vertex off the line keeps a run of vertices on the line from being split between
  // the end and the start of the walk.
  std::size_t first = 0;
  while (first < n && onLine(ring[first])) ++first;
  if (first == n) return;

  bool onRun = false;
  double arrival = 0.0;
  OdGeFlatPoint lastOnLine;
  for (std::size_t k = 0; k < n; ++k) {
    const OdGeFlatPoint& v = ring[(first + k) % n];
    const OdGeFlatPoint& w = ring[(first + k + 1) % n];
    const OdGeFlatVector edge = w - v;
    const double c = cross(edge, direction);
    if (!onRun) {
      if (!onLine(w)) {
        const double denominator = cross(direction, edge);
        if (std::fabs(denominator) <= kDirectionTolerance) continue;
        const OdGeFlatVector toStart = v - origin;
        // Solves origin + s * direction = v + u * edge. Vertices on the line are left to the run
        // handling below.
        const double s = cross(toStart, edge) / denominator;
        const double u = cross(toStart, direction) / denominator;
        if (0.0 < u && u < 1.0) record(s);
      } else {
        onRun = true;
        // The sign tells from which side the outline reached the line. Leaving to the other side
        // records one crossing, at the last vertex on the line; turning back records none, so a
        // mere touch does not flip inside and outside.
        arrival = c;
        lastOnLine = w;
      }
      continue;
    }
    if (std::fabs(c) <= kDirectionTolerance) {
      lastOnLine = w;  // along the line
      continue;
    }
    // The outline leaves the line: it passed through when it left to the side it did not come from.
    if ((arrival > 0.0) == (c > 0.0)) record((lastOnLine - origin).dot(direction) / lengthSquared);
    onRun = onLine(w);
    if (onRun) {
      arrival = c;
      lastOnLine = w;
    }
  }
}

// Applies the even-odd rule: crossings along the box diagonal are counted up to the point, and an
// odd count means inside. This overwrites env.crossings. A point on a rectangle's border counts as
// outside.
bool isPointInside(Environment& env, const OdGeFlatPoint& point) {
  if (!env.hasRing()) return true;
  if (env.isRectangle()) return env.minX < point.x && point.x < env.maxX && env.minY < point.y && point.y < env.maxY;
  env.crossings.clear();
  collectCrossings(env, point, env.diagonal, kNoLowerLimit, 0.0);
  return env.crossings.size() % 2 == 1;
}

// Sends the parts inside to the reactor, a wholly inside polyline included. A segment that starts
// inside adds its start; an uncut end is left to the next segment or to the code after the loop,
// so that shared vertices are not sent twice.
int clipPolyline(Environment& env, OdInt32 count, const OdGePoint3d* points, Reactor& reactor) {
  if (count <= 0) return kOutside;
  if (count == 1) {
    if (isPointInsideZ(env, points[0].z) && isPointInside(env, flat(points[0]))) {
      reactor.singlePoint(points[0], 0);
      return kInside;
    }
    return kOutside;
  }
  if (env.crossings.capacity() < env.counterClockwiseRing.size())
    env.crossings.reserve(env.counterClockwiseRing.size());
  bool inside = false, cut = false, pending = false;
  double lastT1 = 0.0;
  const bool rectangle = env.isRectangle();
  for (OdInt32 i = 0; i + 1 < count; ++i) {
    const OdGePoint3d& p = points[i];
    const OdGeVector3d d = points[i + 1] - p;
    double t0 = 0.0, t1 = 1.0;
    if (!clipSegmentToZ(env, p, d, t0, t1) || t0 >= 1.0 || t1 <= 0.0) continue;
    std::size_t next = 0;
    bool walk = false;
    if (rectangle) {
      // rectangleTest can move t0 even when it fails, so the start within the z limits is saved
      // for closing an open piece.
      const double zStart = t0;
      if (!rectangleTest(env, p, d, t0, t1)) {
        if (pending) {
          // The piece that ran inside to the end of the previous segment ends here.
          pending = false;
          cut = true;
          reactor.addPoint(p + d * zStart, i - 1);
          reactor.endPiece();
        }
        inside = false;
        continue;
      }
      inside = true;
    } else if (env.hasRing()) {
      env.crossings.clear();
      // A segment along z is a single point in x and y. Its crossings all lie below zero, so they
      // settle the state of the whole segment and none is left to walk.
      if (flat(d).isNegligible(geDefaultTolerance))
        collectCrossings(env, flat(p), env.diagonal, kNoLowerLimit, 0.0);
      else
        collectCrossings(env, flat(p), flat(d), kNoLowerLimit, t1);
      while (next < env.crossings.size() && env.crossings[next] < t0) ++next;
      // With t0 0 and crossings -0.5, 0.25 and 0.75, one lies before the start, so the segment
      // starts inside; the walk then ends a piece at 0.25 and opens another at 0.75.
      inside = next % 2 == 1;
      walk = true;
    } else {
      inside = true;
    }
    if (inside) {
      if (t0 <= 0.0) {
        reactor.addPoint(p, i);
      } else {
        cut = true;
        reactor.addPoint(p + d * t0, i);
      }
    }
    if (walk) {
      for (; next < env.crossings.size(); ++next) {
        cut = true;
        inside = !inside;
        reactor.addPoint(p + d * env.crossings[next], i);
        if (!inside) reactor.endPiece();
      }
    }
    if (inside) {
      if (t1 < 1.0) {
        cut = true;
        reactor.addPoint(p + d * t1, i);
        reactor.endPiece();
        inside = false;
        pending = false;
      } else {
        pending = rectangle;
      }
    }
    lastT1 = t1;
  }
  if (inside && lastT1 >= 1.0) {
    reactor.addPoint(points[count - 1], count);
    reactor.endPiece();
  }
  if (cut) return kCut;
  return inside ? kInside : kOutside;
}

void clipLine(Environment& env, OdGiConveyorGeometry& destination, double startParameter, const OdGePoint3d& base,
              const OdGeVector3d& direction) {
  if (env.crossings.capacity() < env.clockwiseRing.size()) env.crossings.reserve(env.clockwiseRing.size());
  double t0 = startParameter;
  double t1 = kNoUpperLimit;
  OdGeVector3d step = direction;
  const double diagonal = env.diagonal.length();
  const double length = direction.length();
  // A direction shorter than the box diagonal is stretched to it: length 2 with diagonal 100 gives
  // a factor of 50. Limits and crossings then count in steps, so points are built from step, not
  // direction.
  if (diagonal > length && std::fabs(length) > 1e-10) step = direction * (diagonal / length);
  if (!clipSegmentToZ(env, base, step, t0, t1)) return;

  const auto sendWhole = [&]() {
    const bool lowOpen = t0 <= kNoLowerLimit;
    const bool highOpen = t1 >= kNoUpperLimit;
    if (!lowOpen && !highOpen) {
      const OdGePoint3d ends[2] = {base + step * t0, base + step * t1};
      destination.receivePolyline(2, ends, nullptr, nullptr, -1);
    } else if (lowOpen && highOpen) {
      destination.receiveInfiniteLineByDirection(base, direction);
    } else if (!lowOpen) {
      destination.receiveRayByDirection(base + step * t0, direction);
    } else {
      // Bounded only above, the line becomes a ray that starts at the upper end and runs
      // backwards.
      destination.receiveRayByDirection(base + step * t1, -direction);
    }
  };

  if (!env.hasRing()) {
    sendWhole();
    return;
  }
  if (env.isRectangle()) {
    const double e = env.absoluteTolerance();
    if (slab(base.x, step.x, env.minX, true, e, t0, t1) && slab(base.x, step.x, env.maxX, false, e, t0, t1) &&
        slab(base.y, step.y, env.minY, true, e, t0, t1) && slab(base.y, step.y, env.maxY, false, e, t0, t1))
      sendWhole();
    return;
  }
  if (flat(step).isNegligible(geDefaultTolerance)) {
    if (isPointInside(env, flat(base))) sendWhole();
    return;
  }
  env.crossings.clear();
  collectCrossings(env, flat(base), flat(step), kNoLowerLimit, t1);
  std::size_t next = 0;
  while (next < env.crossings.size() && env.crossings[next] < t0) ++next;
  bool inside = next % 2 == 1;
  OdGePoint3d piece[2];
  int pieceCount = 0;
  if (inside) piece[pieceCount++] = t0 <= 0.0 ? base : base + step * t0;
  for (; next < env.crossings.size(); ++next) {
    const OdGePoint3d at = base + step * env.crossings[next];
    if (pieceCount < 2) piece[pieceCount++] = at;
    inside = !inside;
    if (!inside) {
      if (pieceCount == 2) destination.receivePolyline(2, piece, nullptr, nullptr, -1);
      pieceCount = 0;
    }
  }
  if (inside && t1 < kNoUpperLimit && pieceCount == 1) {
    // The upper z limit ends the line while it is still inside the outline, so the open piece
    // closes there.
    piece[1] = base + step * t1;
    destination.receivePolyline(2, piece, nullptr, nullptr, -1);
  }
}

// ---------------------------------------------------------------------------------------------
// Reactors.

void PolylineClipReactor::addPoint(const OdGePoint3d& point, OdInt32 segment) {
  // Only the segment of a piece's first point is kept, and only with a base marker of 0 or more;
  // the whole piece goes out under the marker found from it.
  if (m_baseMarker >= 0 && m_buffer.isEmpty()) m_firstSegment = segment;
  m_buffer.append(point);
}

void PolylineClipReactor::endPiece() {
  m_destination.receivePolyline(static_cast<OdInt32>(m_buffer.size()), m_buffer.getPtr(), m_normal, m_extrusion,
                                markerFor(m_firstSegment));
  // Cleared only after the call, because the destination is handed a pointer into this buffer.
  m_buffer.clear();
  m_firstSegment = -1;
}

void PolylineClipReactor::singlePoint(const OdGePoint3d& point, OdInt32 index) {
  m_destination.receivePolyline(1, &point, m_normal, m_extrusion, markerFor(index));
}

}  // namespace OdGiClip
