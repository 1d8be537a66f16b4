// Circular arc 3d: nearest point to a plane, intersections, tangent lines, carrier plane, inside test.
#include <cmath>
#include <memory>

#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLinearEnt3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePlaneImpl.h"
#include "geometry/surfaces/OdGeSphereImpl.h"
#include "platform/Turn.h"

namespace {
// The result starts out as p itself, so p is what comes back if footPointOf leaves its output
// alone.
OdGePoint3d footOn(const OdGePlanarEntImpl* plane, const OdGePoint3d& p) {
  OdGePoint3d foot = p;
  plane->footPointOf(p, foot, geDefaultTolerance);
  return foot;
}
}  // namespace

// Fills the caller's plane and returns that same object, so no temporary is handed out.
OdGePlane& OdGeCircArc3dImpl::carrierPlane(OdGePlane& plane) const { return plane.set(m_center, m_normal); }

// Turns the plane problem into a line problem: the two unbounded planes are cut with each other
// and the resulting line goes to the linear overload, which also filters by the arc. A result of 0
// covers both planes that give no line and a line that misses the arc.
int OdGeCircArc3dImpl::planeCrossings(const OdGePlanarEntImpl* plane, const OdGeTolerance& tol, OdGePoint3d& p1,
                                      OdGePoint3d& p2) const {
  const OdGePlaneImpl a(plane->originPoint(), plane->normal());
  const OdGePlaneImpl b(m_center, m_normal);
  OdGeLine3d line;
  if (!a.intersectWith(&b, line, tol)) return 0;
  int count = 0;
  if (!intersectWith(line.linearImpl(), count, p1, p2, tol)) return 0;
  return count;
}

// Looks at the two points of the full circle that lie highest and lowest relative to the plane,
// then decides between an extreme, a crossing and an end of the arc. pointOnPlane is set on each
// path, and equals the result when the arc meets the plane.
OdGePoint3d OdGeCircArc3dImpl::nearestPointToPlane(const OdGePlanarEntImpl* plane, OdGePoint3d& pointOnPlane,
                                                   const OdGeTolerance& tol) const {
  const OdGeVector3d n = m_normal;
  const OdGeVector3d planeN = plane->normal();
  const OdGePoint3d o = plane->originPoint();
  // Removing the part along n leaves the direction inside the circle's plane in which the distance
  // to the other plane changes fastest. The extremes of the circle therefore lie at the centre
  // plus and minus the radius along m.
  OdGeVector3d m = planeN - n * planeN.dot(n);
  // With the planes parallel every point of the arc is equally far away, so the start point stands
  // for all of them.
  if (m.isNegligible(tol)) {
    const OdGePoint3d r = startPoint();
    pointOnPlane = footOn(plane, r);
    return r;
  }
  m.makeUnitLength(tol);
  const OdGePoint3d plus = m_center + m * m_radius;
  const OdGePoint3d minus = m_center - m * m_radius;
  // Signed heights of the two extremes. For an upright circle of radius 2 whose centre is 5 above
  // the plane they are 7 and 3, so it stays on one side; with the centre 1 above they are 3 and
  // -1, so it crosses.
  const double f = planeN.dot(plus - o), g = planeN.dot(minus - o);
  OdGePoint3d r;
  if ((f >= 0.0 && g >= 0.0) || (f <= 0.0 && g <= 0.0)) {
    const bool plusNearer = std::fabs(f) < std::fabs(g);
    const OdGePoint3d c = plusNearer ? plus : minus;
    if (isOn(c, tol)) {
      r = c;
    } else {
      // The nearer extreme is outside the arc's sweep. Height along the circle follows the cosine
      // of the angle from that extreme, so the end at the smaller angle is the nearer one; a tie
      // goes to the start.
      const OdGeVector3d d = plusNearer ? m : -m;
      const OdGePoint3d s = startPoint(), e = endPoint();
      const double a1 = (s - m_center).angleBetween(d), a2 = (e - m_center).angleBetween(d);
      r = a2 < a1 ? e : s;
    }
    pointOnPlane = footOn(plane, r);
    return r;
  }
  // The full circle crosses the plane here, but the arc may not contain either crossing. If it
  // contains one, the distance is zero and c1 answers for both outputs.
  OdGePoint3d c1, c2;
  if (planeCrossings(plane, tol, c1, c2) > 0) {
    pointOnPlane = c1;
    return c1;
  }
  // Neither crossing is on the arc, so the arc stays on one side of the plane. Its distance can
  // rise to an extreme and fall again but has no minimum in between, which leaves the two ends to
  // compare.
  const OdGePoint3d s = startPoint(), e = endPoint();
  const double d1 = planeN.dot(s - o), d2 = planeN.dot(e - o);
  r = std::fabs(d2) < std::fabs(d1) ? e : s;
  pointOnPlane = footOn(plane, r);
  return r;
}

bool OdGeCircArc3dImpl::intersectWith(const OdGePlanarEntImpl* plane, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                      const OdGeTolerance& tol) const {
  count = 0;
  p1 = p2 = OdGePoint3d();
  // Parallel planes share either nothing or the whole circle, and neither can be reported as one
  // or two points.
  if (plane->normal().isParallelTo(m_normal, tol)) return false;
  const OdGePlaneImpl carrier(m_center, m_normal);
  const OdGePoint3d onPlane = footOn(plane, m_center);
  const OdGePoint3d inCarrier = footOn(&carrier, onPlane);
  const OdGeVector3d u = (inCarrier - m_center).normal(geDefaultTolerance);
  const OdGeLine3dImpl line(m_center, m_center + u * m_radius);
  OdGePoint3d j;
  if (!plane->intersectWith(&line, j, tol)) return false;
  const double d = j.distanceTo(m_center);
  if (m_radius < d) return false;
  // Half the chord that the plane cuts from the circle: with radius 5 and j at 3 from the centre,
  // h is 4. At a touch h is 0 and both candidates coincide, so count may be 2 for a single place.
  const double h = std::sqrt(m_radius * m_radius - d * d);
  const OdGeVector3d w = (j - m_center).normal(geDefaultTolerance);
  OdGeVector3d e = m_normal.crossProduct(w).normal(geDefaultTolerance);
  // Taking the difference of two feet in the carrier plane strips any part of e that rounding left
  // outside that plane.
  e = (footOn(&carrier, m_center + e) - footOn(&carrier, m_center)).normal(geDefaultTolerance);
  const OdGePoint3d candidates[2] = {j + e * h, j - e * h};
  for (const OdGePoint3d& c : candidates) {
    if (!isOn(c, tol)) continue;
    (count == 0 ? p1 : p2) = c;
    ++count;
  }
  return count > 0;
}

// Works in the frame of this arc's plane and replaces the other circle by its sphere. The sphere's
// cut with that plane is a circle of radius i, which holds every point where the other circle can
// meet the plane, so tilted arcs are handled by the same flat circle-circle step. The final isOn
// tests discard points that belong only to the sphere.
bool OdGeCircArc3dImpl::intersectWith(const OdGeCircArc3dImpl* other, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                      const OdGeTolerance& tol) const {
  count = 0;
  p1 = p2 = OdGePoint3d();
  const double v = tol.vectorTolerance, p = tol.pointTolerance;
  const double dist = other->m_center.distanceTo(m_center);
  if (std::fabs(m_radius) + std::fabs(other->m_radius) + p < dist) return false;

  OdGeCircArc3dImpl a(*this), b(*other);
  OdGePlane carrier;
  carrierPlane(carrier);
  OdGeMatrix3d w;
  w.setToWorldToPlaneFrame(carrier);
  a.transformBy(w);
  b.transformBy(w);
  const double rA = std::fabs(a.m_radius);
  const double rB = b.m_radius;
  const OdGePoint3d bc = b.m_center, ac = a.m_center;
  // The other sphere does not reach this plane; the test also keeps the root below from going
  // negative. With rB 5 and the centre 3 off the plane, i is 4.
  if (std::fabs(rB) < std::fabs(bc.z)) return false;
  const double i = std::sqrt(rB * rB - bc.z * bc.z);
  const OdGeVector3d d(bc.x - ac.x, bc.y - ac.y, 0.0);
  const double f = d.lengthSqrd();
  // Same centre and same radius means the flat circles coincide, so there are no separate points
  // to return.
  if (std::fabs(f) <= v && std::fabs(rA - i) <= v) return false;
  // The squared sum and squared difference of the radii, compared with the squared centre distance
  // f. Beyond outer the circles lie apart; below inner one lies within the other.
  const double outer = (rA + i) * (rA + i), inner = (rA - i) * (rA - i);
  if (compareWithTolerance(f, outer, 2.0 * p) == 1) return false;
  if (compareWithTolerance(f, inner, 2.0 * p) == -1) return false;

  OdGePoint3d candidates[2];
  int n = 0;
  if (f < outer && f > inner) {
    // e is the fraction of d at which the common chord crosses it, and k is the half chord in the
    // same unit, since across is as long as d. With both radii 5 and centres 6 apart, e is 0.5 and
    // k is 2/3, which puts the points 3 along and 4 to either side.
    const double e = ((rA * rA - i * i) / f + 1.0) * 0.5;
    const OdGePoint3d mid = ac + d * e;
    // Rounding can leave a hair below zero next to a touch; the two points then coincide.
    const double k2 = rA * rA / f - e * e;
    const double k = k2 > 0.0 ? std::sqrt(k2) : 0.0;
    const OdGeVector3d across(-d.y, d.x, 0.0);
    candidates[n++] = mid + across * k;
    candidates[n++] = mid - across * k;
  } else if (f < outer) {
    // Touch from within. With rA 5, i 2 and centres 3 apart the factor is 5/3 and the point is 5
    // along d; when i is the larger radius the factor turns negative and the point falls on the
    // far side. Equal radii would divide by zero.
    if (rA - i != 0.0) candidates[n++] = ac + d * (rA / (rA - i));
  } else if (rA + i != 0.0) {
    // Touch from outside: radii 5 and 2 with centres 7 apart give the factor 5/7, again 5 along d.
    candidates[n++] = ac + d * (rA / (rA + i));
  }
  const OdGeMatrix3d back = w.inverse();
  for (int c = 0; c < n; ++c) {
    double param = 0.0;
    // The candidates are still in the plane frame, so they are tested against the moved copies a
    // and b and only afterwards transformed back.
    if (!a.isOn(candidates[c], param, tol) || !b.isOn(candidates[c], param, tol)) continue;
    OdGePoint3d x = candidates[c];
    x.transformBy(back);
    (count == 0 ? p1 : p2) = x;
    ++count;
  }
  return count > 0;
}

// Only the arc's extent is tested, so for a bounded linear entity the caller must check that a
// point lies between its ends.
bool OdGeCircArc3dImpl::intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                      const OdGeTolerance& tol) const {
  count = 0;
  p1 = p2 = OdGePoint3d();
  // The sphere of the circle meets the entity's unbounded carrier line; the circle keeps what lies on it.
  const OdGeSphereImpl sphere(m_radius, m_center);
  int found = 0;
  OdGePoint3d s1, s2;
  if (!sphere.intersectWithLine(line, found, s1, s2, tol)) return false;
  if (isOn(s1, tol)) {
    p1 = s1;
    ++count;
  }
  // If s2 is the only point on the arc it goes into p1, so the first count outputs are the filled
  // ones.
  if (found > 1 && isOn(s2, tol)) {
    (count == 0 ? p1 : p2) = s2;
    ++count;
  }
  return count > 0;
}

bool OdGeCircArc3dImpl::projectedIntersectWith(const OdGeLinearEnt3d& line, const OdGeVector3d& projectionDir,
                                               int& count, OdGePoint3d& onArc1, OdGePoint3d& onArc2,
                                               OdGePoint3d& onLine1, OdGePoint3d& onLine2,
                                               const OdGeTolerance& tol) const {
  OdGePlane carrier;
  carrierPlane(carrier);
  // The whole circle in the view frame as an ellipse of two equal radii.
  const auto working = [this](const OdGeMatrix3d& toView) {
    // The arc is copied before it is moved, so this object stays as it is. No angles are passed on
    // to the ellipse; the sweep is checked later, in arcPoint.
    OdGeCircArc3dImpl seen(*this);
    seen.transformBy(toView);
    return OdGeEllipArc3dImpl(seen.center(), seen.referenceVector(), seen.referenceVector().crossProduct(seen.normal()),
                              seen.radius(), seen.radius());
  };
  // Back on the circle: the point of the circle in the direction of the crossing from the centre.
  const auto arcPoint = [this, &tol](OdGePoint3d& y) {
    // y is both input and output: it is snapped to the circle first, and the result tells whether
    // the arc's sweep contains it.
    y = m_center + (y - m_center).normal(geDefaultTolerance) * m_radius;
    return isOn(y, tol);
  };
  return OdGeEllipArc3dImpl::projectedCrossings(line, projectionDir, carrier, working, arcPoint, count, onArc1, onArc2,
                                                onLine1, onLine2, tol);
}

// status becomes 10 when the line is set, 11 when the point is closer to the centre than the
// radius and 9 when it is farther. In the last two cases line is left untouched.
bool OdGeCircArc3dImpl::tangent(const OdGePoint3d& point, OdGeLine3d& line, const OdGeTolerance& tol,
                                int& status) const {
  const double r = point.distanceTo(m_center);
  if (std::fabs(r - m_radius) > tol.pointTolerance) {
    status = r < m_radius ? 11 : 9;
    return false;
  }
  // A quarter turn of the radius about the normal gives the tangent direction; it keeps the radius
  // as its length.
  OdGeVector3d dir = point - m_center;
  dir.rotateAbout(std::numbers::pi / 2, m_normal);
  line.set(point, dir);
  status = 10;
  return true;
}

bool OdGeCircArc3dImpl::tangent(const OdGePoint3d& point, OdGeLine3d& line, const OdGeTolerance& tol) const {
  int status = 0;
  return tangent(point, line, tol, status);
}

// Tests the full disc, not the sector of the sweep. The plane test must come first, because
// distance alone would accept points off the plane. The rim counts as inside: with radius 5 and a
// point tolerance of 0.01, 5.005 is accepted and 5.02 is not.
bool OdGeCircArc3dImpl::isInside(const OdGePoint3d& point, const OdGeTolerance& tol) const {
  OdGePlane plane;
  carrierPlane(plane);
  if (!plane.isOn(point, tol)) return false;
  return m_radius + tol.pointTolerance > point.distanceTo(m_center);
}
