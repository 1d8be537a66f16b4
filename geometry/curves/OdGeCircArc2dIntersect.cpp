// 2d circular arcs against other curves: intersections, tangent lines and fillets.
#include <cmath>
#include <memory>
#include <numbers>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLinearEnt2d.h"
#include "geometry/curves/OdGeLinearEnt2dImpl.h"
#include "platform/Turn.h"

namespace {

OdGeFlatVector unitOf(const OdGeFlatVector& v) { return v.normal(geDefaultTolerance); }

// Counter-clockwise angle from a to b in [0, 2pi).
double ccwAngle(const OdGeFlatVector& a, const OdGeFlatVector& b) {
  // The signed angle from atan2 lies in (-pi, pi], and its negative half is raised by a turn. From
  // (1, 0) to (0, -1) the cross product is -1 and the dot product 0, so -pi/2 becomes 3pi/2.
  double t = std::atan2(a.x * b.y - a.y * b.x, a.dot(b));
  if (t < 0.0) t += kTurn;
  return t;
}
}  // namespace

// Crosses the two whole circles first, then keeps the points that lie on both arcs. The outputs
// are cleared before the first return, so a false result leaves count 0 and both points at the
// origin.
bool OdGeCircArc2dImpl::intersectWith(const OdGeCircArc2dImpl* other, int& count, OdGeFlatPoint& point1,
                                      OdGeFlatPoint& point2, const OdGeTolerance& tol) const {
  count = 0;
  point1.set(0.0, 0.0);
  point2.set(0.0, 0.0);
  const double v = tol.vectorTolerance;
  const OdGeFlatPoint c1 = m_centre;
  const double r1 = m_radius, r2 = other->m_radius;
  const OdGeFlatVector d = other->m_centre - c1;
  const double f = d.dot(d);
  // Coinciding circles have no separate crossing points and give false, even where the arcs
  // overlap.
  if (std::fabs(f) <= v && std::fabs(r1 - r2) <= v) return false;
  const double sumSq = (r1 + r2) * (r1 + r2);
  const double diffSq = (r1 - r2) * (r1 - r2);
  if (f - sumSq > v) return false;
  // Both limits compare squared lengths. Concentric circles whose squared radius difference is
  // within v pass them, and the zero test on f then stops them before f becomes a divisor.
  if (f - diffSq < -v) return false;
  // Concentric circles of different radii end above, so f is not zero below.
  if (f == 0.0) return false;

  OdGeFlatPoint candidates[2];
  int n = 0;
  if (f < sumSq && f > diffSq) {
    // e is the foot of the common chord as a fraction of d; h is half the chord in units of the
    // centre distance, because nrm is as long as d. Radii of 5 with centres 6 apart give e = 0.5
    // and h = 4/6, so the points lie 3 along and 4 to either side.
    const double e = ((r1 * r1 - r2 * r2) / f + 1.0) / 2.0;
    const OdGeFlatPoint m = c1 + d * e;
    const double hh = r1 * r1 / f - e * e;
    const double h = hh > 0.0 ? std::sqrt(hh) : 0.0;  // rounding near a touch
    const OdGeFlatVector nrm(d.y, -d.x);
    candidates[n++] = m - nrm * h;
    candidates[n++] = m + nrm * h;
  } else if (f < sumSq) {
    candidates[n++] = c1 + d * (r1 / (r1 - r2));
  } else {
    candidates[n++] = c1 + d * (r1 / (r1 + r2));
  }
  for (int i = n - 1; i >= 0; --i) {
    if (isOn(candidates[i], tol) && other->isOn(candidates[i], tol)) {
      (count == 0 ? point1 : point2) = candidates[i];
      ++count;
    }
  }
  return count > 0;
}

// Writes the line as f*x + g*y = constant and solves a quadratic for the offset from the centre
// along one axis. A touch still returns 2, with equal roots; on 0 the roots are left unwritten.
int OdGeCircArc2dImpl::circleLineRoots(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2, double cx, double cy,
                                       double radius, OdGeFlatPoint& root1, OdGeFlatPoint& root2) {
  const double f = p2.y - p1.y;
  const double g = p1.x - p2.x;
  const double k = f * cx + g * cy - (f * p1.x + g * p1.y);
  const double o = f * f + g * g;
  if (o == 0.0) return 0;  // two equal points give no line
  // Picks the unknown so that the later division is by the larger of f and g. For radius 5 about
  // the origin and the line y = 3 given by x = 0 and x = 10, g is -10, k is 30 and the roots are
  // (-4, 3) and (4, 3).
  const bool solveX = std::fabs(g) > std::fabs(f);
  const double m = 2.0 * k * (solveX ? f : g);
  const double lead = solveX ? g : f;
  const double disc = m * m - 4.0 * o * (k * k - radius * radius * lead * lead);
  if (disc < 0.0) return 0;
  const double w = std::sqrt(disc);
  const double a1 = (-w - m) / (2.0 * o);
  const double a2 = (w - m) / (2.0 * o);
  if (solveX) {
    root1.set(cx + a1, cy + (-k - a1 * f) / g);
    root2.set(cx + a2, cy + (-k - a2 * f) / g);
  } else {
    root1.set(cx + (-k - a1 * g) / f, cy + a1);
    root2.set(cx + (-k - a2 * g) / f, cy + a2);
  }
  return 2;
}

bool OdGeCircArc2dImpl::intersectWith(const OdGeLinearEnt2dImpl* line, int& count, OdGeFlatPoint& point1,
                                      OdGeFlatPoint& point2, const OdGeTolerance& tol) const {
  count = 0;
  // Only a segment has both ends; asking a line or a ray for a missing end would raise.
  const bool bounded = line->matchesKind(OdGe::kLineSeg2d);
  OdGeFlatPoint s, e;
  if (bounded) {
    line->hasStartPoint(s);
    line->hasEndPoint(e);
    if (s.isEqualTo(e, geDefaultTolerance)) return false;
    // Strictly inside: an end lying on the circle within the tolerance may still be a crossing.
    const double inner = m_radius - geDefaultTolerance.pointTolerance;
    if (s.distanceTo(m_centre) < inner && e.distanceTo(m_centre) < inner) return false;
  } else {
    s = line->basePoint();
    // The second point merely fixes the direction, as circleLineRoots solves for the unbounded
    // line.
    e = s + line->direction() * 10.0;
  }
  OdGeFlatPoint roots[2];
  if (circleLineRoots(s, e, m_centre.x, m_centre.y, m_radius, roots[0], roots[1]) == 0) return false;
  const double span = std::fabs(m_sweep);
  const double chord = s.distanceTo(e);
  for (const OdGeFlatPoint& root : roots) {
    if (!(paramOf(root, geDefaultTolerance) < span)) continue;
    // For a root between the ends the two distances add up to the chord. With ends at 0 and 10, a
    // root at 12 gives 12 + 2 - 10 = 4 and is dropped.
    if (bounded && !(root.distanceTo(s) + root.distanceTo(e) - chord < tol.pointTolerance)) continue;
    (count == 0 ? point1 : point2) = root;
    ++count;
  }
  if (count == 0) return false;
  if (roots[0].isEqualTo(roots[1], tol)) count = 1;
  return true;
}

// Takes a point within the tolerance of the full circle. status is 11 for a point inside, 9 for
// one outside and 10 once the line is set; on failure the line is untouched.
bool OdGeCircArc2dImpl::tangent(const OdGeFlatPoint& point, OdGeLine2d& line, const OdGeTolerance& tol,
                                int& status) const {
  const double q = point.distanceTo(m_centre);
  if (std::fabs(q - m_radius) > tol.pointTolerance) {
    status = q < m_radius ? 11 : 9;
    return false;
  }
  line.set(point, (point - m_centre).turnedLeft());
  status = 10;
  return true;
}

bool OdGeCircArc2dImpl::tangent(const OdGeFlatPoint& point, OdGeLine2d& line, const OdGeTolerance& tol) const {
  int status = 0;
  return tangent(point, line, tol, status);
}

// Moves a fillet centre along its ray from the arc's centre to the touching point. With arc radius
// 5 and signedRadius -2 a candidate at distance 3 moves out to 5. The curve must be a circular
// arc, as the cast is not checked.
bool OdGeCircArc2dImpl::isTangencyPointOn(const OdGeFlatPoint& candidate, double signedRadius,
                                          const OdGeCurve2d& curve) {
  const auto* arc = static_cast<const OdGeCircArc2dImpl*>(curve.impl());
  const OdGeFlatPoint t = candidate - unitOf(candidate - arc->m_centre) * signedRadius;
  return curve.isOn(t, geDefaultTolerance);
}

// param1 and param2 bring hints in and take the touching parameters out. The fillet centre is a
// crossing of the two curves after both are offset by the radius. On failure the arc and both
// parameters keep their values, because they are written after the last failing return.
OdGeCircArc2dImpl& OdGeCircArc2dImpl::set(const OdGeCurve2d& curve1, const OdGeCurve2d& curve2, double radius,
                                          double& param1, double& param2, bool& success) {
  success = false;
  const OdGeFlatPoint e1 = curve1.evalPoint(param1);
  const OdGeFlatPoint e2 = curve2.evalPoint(param2);
  const bool arc1 = curve1.matchesKind(OdGe::kCircArc2d);
  const bool arc2 = curve2.matchesKind(OdGe::kCircArc2d);
  const bool lin1 = curve1.matchesKind(OdGe::kLinearEnt2d);
  const bool lin2 = curve2.matchesKind(OdGe::kLinearEnt2d);
  const double absR = std::fabs(radius);
  OdGeFlatPoint centre, t1, t2;

  if (arc1 && arc2) {
    const auto* a1 = static_cast<const OdGeCircArc2dImpl*>(curve1.impl());
    const auto* a2 = static_cast<const OdGeCircArc2dImpl*>(curve2.impl());
    double r = radius;
    if (r > 1e-10) r = -r;
    const OdGeCircArc2dImpl off1(a1->m_centre, a1->m_radius + r);
    const OdGeCircArc2dImpl off2(a2->m_centre, a2->m_radius + r);
    int n = 0;
    OdGeFlatPoint cand[2];
    off1.intersectWith(&off2, n, cand[0], cand[1], geDefaultTolerance);
    bool found = false;
    double best = 0.0;
    for (int i = 0; i < n; ++i) {
      if (!isTangencyPointOn(cand[i], r, curve1) || !isTangencyPointOn(cand[i], r, curve2)) continue;
      // The score adds two cosines, so it is highest, at most 2, for the candidate whose
      // directions from both centres are nearest the hints.
      const double score = unitOf(cand[i] - a1->m_centre).dot(unitOf(e1 - a1->m_centre)) +
                           unitOf(cand[i] - a2->m_centre).dot(unitOf(e2 - a2->m_centre));
      if (!found || score > best) {
        found = true;
        best = score;
        centre = cand[i];
      }
    }
    if (!found) return *this;
    t1 = a1->m_centre + unitOf(centre - a1->m_centre) * a1->m_radius;
    t2 = a2->m_centre + unitOf(centre - a2->m_centre) * a2->m_radius;
  } else if ((arc1 && lin2) || (lin1 && arc2)) {
    const OdGeCurve2d& lineCurve = lin1 ? curve1 : curve2;
    const OdGeCurve2d& arcCurve = arc1 ? curve1 : curve2;
    const OdGeFlatPoint& hintArc = arc1 ? e1 : e2;
    const OdGeFlatPoint& hintLine = lin1 ? e1 : e2;
    const auto* lin = static_cast<const OdGeLinearEnt2dImpl*>(lineCurve.impl());
    const auto* arc = static_cast<const OdGeCircArc2dImpl*>(arcCurve.impl());
    OdGeFlatVector n = unitOf(lin->storedDirection().turnedLeft());
    if (n.dot(hintArc - lin->basePoint()) < -1e-10) n = -n;
    const OdGeFlatPoint foot = lin->evalPoint(lin->paramOf(arc->m_centre, geDefaultTolerance));
    const double dist = arc->m_centre.distanceTo(foot);
    // With arc radius 5, radius 1 and dist 4 the offset circle is 4 and s below is -1, which takes
    // a candidate from 4 back to 5. With radius 2 and dist 1 the circle is 7 and s is 2, again
    // leading to 5.
    const OdGeCircArc2dImpl offCircle(arc->m_centre, dist > radius ? arc->m_radius - radius : arc->m_radius + radius);
    std::unique_ptr<OdGeEntity2d> moved(lineCurve.copy());
    moved->moveBy(n * absR);
    int count = 0;
    OdGeFlatPoint cand[2];
    offCircle.intersectWith(static_cast<const OdGeLinearEnt2dImpl*>(moved->impl()), count, cand[0], cand[1],
                            geDefaultTolerance);
    moved.reset();
    const double s = radius > dist ? radius : -radius;
    bool found = false;
    double best = 0.0;
    for (int i = 0; i < count; ++i) {
      if (!isTangencyPointOn(cand[i], s, arcCurve)) continue;
      const double d = cand[i].distanceTo(hintLine);
      if (!found || d < best) {
        found = true;
        best = d;
        centre = cand[i];
      }
    }
    if (!found) return *this;
    const OdGeFlatPoint onArc = arc->m_centre + unitOf(centre - arc->m_centre) * arc->m_radius;
    const OdGeFlatPoint onLine = centre - n * absR;
    t1 = arc1 ? onArc : onLine;
    t2 = arc1 ? onLine : onArc;
  } else if (lin1 && lin2) {
    const auto* l1 = static_cast<const OdGeLinearEnt2dImpl*>(curve1.impl());
    const auto* l2 = static_cast<const OdGeLinearEnt2dImpl*>(curve2.impl());
    if (l1->isParallelTo(l2, geDefaultTolerance)) return *this;
    OdGeFlatVector n1 = unitOf(l1->storedDirection()).turnedLeft();
    OdGeFlatVector n2 = unitOf(l2->storedDirection()).turnedLeft();
    // Turning both normals towards the other curve's hint picks one of the four corners at the
    // crossing. Lines along x and y with hints (5, 0) and (0, 5) and radius 1 move to y = 1 and x
    // = 1, so the centre is (1, 1).
    if (n1.dot(e2 - e1) < -1e-10) n1 = -n1;
    if (n2.dot(e1 - e2) < -1e-10) n2 = -n2;
    std::unique_ptr<OdGeEntity2d> m1(curve1.copy());
    std::unique_ptr<OdGeEntity2d> m2(curve2.copy());
    m1->moveBy(n1 * absR);
    m2->moveBy(n2 * absR);
    const bool crossed =
        static_cast<const OdGeLinearEnt2dImpl*>(m1->impl())
            ->intersectWith(static_cast<const OdGeLinearEnt2dImpl*>(m2->impl()), centre, geDefaultTolerance);
    m1.reset();
    m2.reset();
    if (!crossed) return *this;
    t1 = centre - n1 * absR;
    t2 = centre - n2 * absR;
    // A centre can be found whose touching point lies beyond a segment's end, so both points are
    // tested on the original curves.
    if (!curve1.isOn(t1, geDefaultTolerance) || !curve2.isOn(t2, geDefaultTolerance)) return *this;
  } else {
    return *this;
  }

  const OdGeFlatVector ref = unitOf(t1 - centre);
  // The arc runs counter-clockwise from t1 to t2, so the order of the curves decides which of the
  // circle's two parts is kept.
  const double sweepAngle = ccwAngle(t1 - centre, t2 - centre);
  set(centre, absR, 0.0, sweepAngle, ref, false);
  setStartEndAngles(0.0, sweepAngle);
  param1 = curve1.paramOf(t1);
  param2 = curve2.paramOf(t2);
  success = true;
  return *this;
}
