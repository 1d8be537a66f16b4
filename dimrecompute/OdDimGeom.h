#pragma once
// Plane geometry of the dimension layouts: everything lies in the dimension plane (z kept or 0),
// angles are counter-clockwise about Z. Degenerate input never throws: a vector of no length stays
// as it is, parallel lines do not meet.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "platform/Turn.h"

namespace dimgeom {

constexpr double kZero = 1e-10;

inline const OdGeVector3d kXAxis(1.0, 0.0, 0.0);
inline const OdGeVector3d kYAxis(0.0, 1.0, 0.0);
inline const OdGeVector3d kZAxis(0.0, 0.0, 1.0);

inline bool isZero(double v, double tol = kZero) { return std::fabs(v) <= tol; }
inline OdGePoint3d flat(const OdGePoint3d& p) { return OdGePoint3d(p.x, p.y, 0.0); }
inline double dist2d(const OdGePoint3d& a, const OdGePoint3d& b) { return std::hypot(a.x - b.x, a.y - b.y); }
// The distance in space, without overflow for huge coordinates.
inline double distance(const OdGePoint3d& a, const OdGePoint3d& b) {
  return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

// The angle brought into [0, 2 pi).
inline double normAngle(double a) { return std::isfinite(a) ? odgeAngleInTurn(a, OdGeTurnEdge::kBelowTurn) : 0.0; }
// An arc angle stored: above 2 pi loses one turn.
inline double storedArcAngle(double a) { return a > kTurn ? a - kTurn : a; }

// Angle of the vector from the X axis, in [0, 2 pi); 0 for a vector of no length.
inline double angleOf(const OdGeVector3d& v) {
  if (std::fabs(v.x) <= 1e-300 && std::fabs(v.y) <= 1e-300) return 0.0;
  return normAngle(std::atan2(v.y, v.x));
}
// Counter-clockwise angle from a to b about Z, in [0, 2 pi).
inline double ccwAngle(const OdGeVector3d& a, const OdGeVector3d& b) { return normAngle(angleOf(b) - angleOf(a)); }
// The unsigned angle between two vectors, 0..pi; each is first scaled by its largest component so
// that huge coordinates do not overflow.
inline double angleBetween(const OdGeVector3d& a, const OdGeVector3d& b) {
  auto tamed = [](const OdGeVector3d& v) {
    const double m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
    return m > 0.0 && std::isfinite(m) ? v / m : v;
  };
  return tamed(a).angleBetween(tamed(b));
}

inline OdGeVector3d rotated(const OdGeVector3d& v, double t) {
  const double c = std::cos(t), s = std::sin(t);
  return OdGeVector3d(v.x * c - v.y * s, v.x * s + v.y * c, v.z);
}
inline OdGePoint3d rotatedAbout(const OdGePoint3d& p, const OdGePoint3d& centre, double t) {
  const OdGeVector3d v = rotated(p - centre, t);
  return OdGePoint3d(centre.x + v.x, centre.y + v.y, p.z);
}
// v made unit; scaled by its largest component first, so that huge coordinates do not overflow.
inline OdGeVector3d unit(const OdGeVector3d& v) {
  const double m = std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
  if (!(m > 0.0) || !std::isfinite(m)) return v;
  const OdGeVector3d s = v / m;
  const double l = s.length();
  return l * m > kZero ? s / l : v;
}
// (-y, x, 0), made unit.
inline OdGeVector3d perp(const OdGeVector3d& v) { return unit(OdGeVector3d(-v.y, v.x, 0.0)); }
inline double cross2d(const OdGeVector3d& a, const OdGeVector3d& b) { return a.x * b.y - a.y * b.x; }
inline bool sameDirection(const OdGeVector3d& a, const OdGeVector3d& b) { return a.isSameDirectionAs(b); }
inline bool parallel(const OdGeVector3d& a, const OdGeVector3d& b) { return a.isParallelTo(b); }

// The line through p along u against the line through q along v (x and y); the parameter along u
// also moves z. False (out untouched) for parallel lines.
inline bool intersectLines(OdGePoint3d& out, const OdGePoint3d& p, const OdGeVector3d& u, const OdGePoint3d& q,
                           const OdGeVector3d& v) {
  const double den = u.x * v.y - u.y * v.x;
  const double scale = std::sqrt((u.x * u.x + u.y * u.y) * (v.x * v.x + v.y * v.y));
  if (!(std::fabs(den) > 1e-12 * scale) || !(scale > 0.0)) return false;
  const double t = ((q.x - p.x) * v.y - (q.y - p.y) * v.x) / den;
  out = OdGePoint3d(p.x + t * u.x, p.y + t * u.y, p.z + t * u.z);
  return std::isfinite(out.x) && std::isfinite(out.y);
}

// Bounded segments a0-a1 and b0-b1 (x and y, z 0); parallel ones do not meet.
inline bool intersectSegments(OdGePoint3d& out, const OdGePoint3d& a0, const OdGePoint3d& a1, const OdGePoint3d& b0,
                              const OdGePoint3d& b1, double tol = kZero) {
  const OdGeVector3d u = a1 - a0, v = b1 - b0;
  const double den = u.x * v.y - u.y * v.x;
  const double lu = std::hypot(u.x, u.y), lv = std::hypot(v.x, v.y);
  if (!(lu > 0.0) || !(lv > 0.0) || !(std::fabs(den) > 1e-12 * lu * lv)) return false;
  const double t = ((b0.x - a0.x) * v.y - (b0.y - a0.y) * v.x) / den;
  const double s = ((b0.x - a0.x) * u.y - (b0.y - a0.y) * u.x) / den;
  const double tu = tol / lu, tv = tol / lv;
  if (t < -tu || t > 1.0 + tu || s < -tv || s > 1.0 + tv) return false;
  out = OdGePoint3d(a0.x + t * u.x, a0.y + t * u.y, 0.0);
  return true;
}

// The unbounded line through p along d against the segment b0-b1.
inline bool intersectLineSegment(OdGePoint3d& out, const OdGePoint3d& p, const OdGeVector3d& d, const OdGePoint3d& b0,
                                 const OdGePoint3d& b1, double tol = kZero) {
  const OdGeVector3d v = b1 - b0;
  const double den = d.x * v.y - d.y * v.x;
  const double ld = std::hypot(d.x, d.y), lv = std::hypot(v.x, v.y);
  if (!(ld > 0.0) || !(lv > 0.0) || !(std::fabs(den) > 1e-12 * ld * lv)) return false;
  const double s = ((b0.x - p.x) * d.y - (b0.y - p.y) * d.x) / den;
  if (s < -tol / lv || s > 1.0 + tol / lv) return false;
  out = OdGePoint3d(b0.x + s * v.x, b0.y + s * v.y, 0.0);
  return true;
}

// The unbounded line through p along d against the circle: 0, 1 or 2 points, in the order of the
// line's parameter.
inline int intersectLineCircle(OdGePoint3d out[2], const OdGePoint3d& p, const OdGeVector3d& d, const OdGePoint3d& c,
                               double r) {
  const double a = d.x * d.x + d.y * d.y;
  if (!(a > 0.0) || !(r >= 0.0)) return 0;
  const double fx = p.x - c.x, fy = p.y - c.y;
  const double b = 2.0 * (fx * d.x + fy * d.y);
  const double cc = fx * fx + fy * fy - r * r;
  double disc = b * b - 4.0 * a * cc;
  const double tolDisc = 4.0 * a * (2.0 * r * kZero);
  if (disc < -tolDisc) return 0;
  if (std::fabs(disc) <= tolDisc) {
    const double t = -b / (2.0 * a);
    out[0] = OdGePoint3d(p.x + t * d.x, p.y + t * d.y, 0.0);
    return 1;
  }
  disc = std::sqrt(disc);
  const double t1 = (-b - disc) / (2.0 * a), t2 = (-b + disc) / (2.0 * a);
  out[0] = OdGePoint3d(p.x + t1 * d.x, p.y + t1 * d.y, 0.0);
  out[1] = OdGePoint3d(p.x + t2 * d.x, p.y + t2 * d.y, 0.0);
  return 2;
}

// The angle lies on the counter-clockwise run from start to end (all normalised).
inline bool angleOnArc(double a, double start, double end, double tol = 1e-10) {
  const double sweep = normAngle(end - start);
  const double off = normAngle(a - start);
  return off <= sweep + tol || off >= kTurn - tol;
}
inline bool pointOnArc(const OdGePoint3d& p, const OdGePoint3d& c, double r, double start, double end) {
  if (std::fabs(dist2d(p, c) - r) > 1e-10 * std::max(1.0, r)) return false;
  return angleOnArc(angleOf(p - c), start, end, 1e-10 / std::max(r, 1e-10));
}

// The segment a0-a1 against the arc of the circle from start to end (counter-clockwise).
inline void intersectSegmentArc(std::vector<OdGePoint3d>& out, const OdGePoint3d& a0, const OdGePoint3d& a1,
                                const OdGePoint3d& c, double r, double start, double end) {
  OdGePoint3d pts[2];
  const OdGeVector3d d = a1 - a0;
  const int n = intersectLineCircle(pts, a0, d, c, r);
  const double len2 = d.x * d.x + d.y * d.y;
  for (int i = 0; i < n; ++i) {
    const double t = ((pts[i].x - a0.x) * d.x + (pts[i].y - a0.y) * d.y) / len2;
    const double tol = kZero / std::sqrt(len2);
    if (t < -tol || t > 1.0 + tol) continue;
    if (!angleOnArc(angleOf(pts[i] - c), start, end, 1e-10 / std::max(r, 1e-10))) continue;
    out.push_back(pts[i]);
  }
}

// The four corners of a box of width w and height h centred on c, turned by angle about c:
// lower left, upper left, upper right, lower right.
inline void boxCorners(OdGePoint3d corners[4], const OdGePoint3d& c, double w, double h, double angle) {
  const OdGePoint3d cc = flat(c);
  corners[0] = rotatedAbout(OdGePoint3d(cc.x - w / 2, cc.y - h / 2, 0.0), cc, angle);
  corners[1] = rotatedAbout(OdGePoint3d(cc.x - w / 2, cc.y + h / 2, 0.0), cc, angle);
  corners[2] = rotatedAbout(OdGePoint3d(cc.x + w / 2, cc.y + h / 2, 0.0), cc, angle);
  corners[3] = rotatedAbout(OdGePoint3d(cc.x + w / 2, cc.y - h / 2, 0.0), cc, angle);
}

}  // namespace dimgeom
