// Circular arc 3d: the rounding arc of a given radius touching two curves.
#include <cmath>
#include <memory>

#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "platform/Turn.h"

namespace {

// Lets the unique_ptr delete the copy through the entity base class.
struct ImplDeleter {
  void operator()(OdGeEntity3dImpl* impl) const { delete impl; }
};
using OwnedLinear = std::unique_ptr<OdGeLinearEnt3dImpl, ImplDeleter>;

// A copy of the linear entity moved by the offset.
OwnedLinear movedCopy(const OdGeLinearEnt3dImpl* line, const OdGeVector3d& offset) {
  // copy() is typed as a general entity, hence the cast. Moving the copy leaves the caller's line
  // where it was.
  OwnedLinear copy(static_cast<OdGeLinearEnt3dImpl*>(line->copy()));
  copy->moveBy(offset);
  return copy;
}

// Circles touch on the line through their centres, so the direction to the rounding arc's centre x
// gives the touch point.
OdGePoint3d onCircleTowards(const OdGePoint3d& centre, double radius, const OdGePoint3d& x) {
  return centre + (x - centre).normal(geDefaultTolerance) * radius;
}
}  // namespace

// Only the parameter is checked against the arc's interval; how far y lies from the circle plays
// no part.
bool OdGeCircArc3dImpl::isTangencyPointOn(const OdGePoint3d& point, double signedRadius, const OdGeCircArc3dImpl& arc) {
  const OdGeVector3d u = (point - arc.center()).normal(geDefaultTolerance);
  const OdGePoint3d y = point + u * signedRadius;
  OdGeParamInterval interval(1e-12);
  arc.getInterval(interval);
  return interval.contains(arc.paramOf(y, geDefaultTolerance));
}

// Finds the centre of the rounding arc by offsetting both curves by the radius and intersecting
// the offsets. On entry param1 and param2 are hints that say which solution is wanted; on success
// they become the parameters of the touch points. On failure success is false, and this arc and
// both parameters keep their values.
OdGeCircArc3dImpl& OdGeCircArc3dImpl::set(const OdGeCurve3d& curve1, const OdGeCurve3d& curve2, double radius,
                                          double& param1, double& param2, bool& success) {
  success = false;
  // Arcs are tested first and excluded from the linear flags, so at most one of the cases below
  // applies. A curve of neither kind falls through to the end with success still false.
  const bool arc1 = curve1.matchesKind(OdGe::kCircArc3d);
  const bool arc2 = curve2.matchesKind(OdGe::kCircArc3d);
  const bool line1 = !arc1 && curve1.matchesKind(OdGe::kLinearEnt3d);
  const bool line2 = !arc2 && curve2.matchesKind(OdGe::kLinearEnt3d);
  const double absR = std::fabs(radius);

  // The arc is first set as a full turn with its reference direction towards t1, which puts t1 at
  // angle 0. The parameter of t2 on it is then the end angle, so setting the angles has to come
  // second. t1 must belong to curve1 and t2 to curve2.
  auto finish = [&](const OdGePoint3d& x, const OdGeVector3d& n, const OdGePoint3d& t1, const OdGePoint3d& t2) {
    set(x, n, t1 - x, absR, 0.0, kTurn);
    setStartEndAngles(0.0, paramOf(t2, geDefaultTolerance));
    param1 = curve1.paramOf(t1);
    param2 = curve2.paramOf(t2);
    success = true;
  };

  if (arc1 && arc2) {
    const auto& c1 = *static_cast<const OdGeCircArc3dImpl*>(curve1.curveImpl());
    const auto& c2 = *static_cast<const OdGeCircArc3dImpl*>(curve2.curveImpl());
    double r = radius > 1e-10 ? -radius : radius;
    OdGePlane plane;
    // The offset circles stand for the rounding centres only if both arcs lie in one plane; the
    // plane itself is not used further.
    if (!c1.coplanarTest(&c2, plane, geDefaultTolerance)) return *this;
    // Both circles change by the same r: arcs of radius 10 and 8 with a rounding radius of 2 give
    // circles of 8 and 6.
    const OdGeCircArc3dImpl o1(c1.center(), c1.normal(), c1.radius() + r);
    const OdGeCircArc3dImpl o2(c2.center(), c2.normal(), c2.radius() + r);
    int count = 0;
    OdGePoint3d x[2];
    o1.intersectWith(&o2, count, x[0], x[1], geDefaultTolerance);
    // The crossings come from the offset circles, not from the arcs given, so each is checked
    // against the parameter intervals of both arcs.
    OdGePoint3dArray kept;
    for (int i = 0; i < count && i < 2; ++i)
      if (isTangencyPointOn(x[i], r, c1) && isTangencyPointOn(x[i], r, c2)) kept.append(x[i]);
    if (kept.size() == 0) return *this;
    // The hints must be evaluated here, before finish overwrites param1 and param2.
    const OdGePoint3d h1 = curve1.evalPoint(param1), h2 = curve2.evalPoint(param2);
    // The candidate with the smallest summed distance to the two hints wins. bestScore means
    // nothing until the first pass fills it, hence the test for i == 0.
    unsigned best = 0;
    double bestScore = 0.0;
    for (unsigned i = 0; i < kept.size(); ++i) {
      const OdGePoint3d& c = kept[i];
      const OdGePoint3d s1 = c + (c - c1.center()).normal(geDefaultTolerance) * r;
      const OdGePoint3d s2 = c + (c - c2.center()).normal(geDefaultTolerance) * r;
      const double score = s1.distanceTo(h1) + s2.distanceTo(h2);
      if (i == 0 || score < bestScore) {
        best = i;
        bestScore = score;
      }
    }
    const OdGePoint3d chosen = kept[best];
    finish(chosen, c1.normal(), onCircleTowards(c1.center(), c1.radius(), chosen),
           onCircleTowards(c2.center(), c2.radius(), chosen));
    return *this;
  }

  if ((arc1 && line2) || (line1 && arc2)) {
    // Remembers the caller's order, so that the touch points and parameters go back to the right
    // curves.
    const bool arcFirst = arc1;
    const auto& arc = *static_cast<const OdGeCircArc3dImpl*>((arcFirst ? curve1 : curve2).curveImpl());
    const OdGeCurve3d& lineCurve = arcFirst ? curve2 : curve1;
    const auto* line = static_cast<const OdGeLinearEnt3dImpl*>(lineCurve.curveImpl());
    const OdGePoint3d c = arc.center();
    const OdGeVector3d n = arc.normal();
    const OdGeVector3d d = line->direction();
    // The line has to run parallel to the arc's plane.
    if (!n.isPerpendicularTo(d, geDefaultTolerance)) return *this;
    // If the centre lies on the line the dot product is about 0 and w keeps the direction of n
    // cross d.
    OdGeVector3d w = n.crossProduct(d).normal(geDefaultTolerance);
    // w points from the line towards the arc's centre.
    if (w.dot(c - line->basePoint()) < -1e-10) w.negate();
    const double delta = lineCurve.closestPointTo(c).distanceTo(c);
    const double rho = delta > radius ? arc.radius() - radius : arc.radius() + radius;
    const OdGeCircArc3dImpl o1(c, n, rho);
    int count = 0;
    OdGePoint3d x[2];
    {
      const OwnedLinear moved = movedCopy(line, w * absR);
      o1.intersectWith(moved.get(), count, x[0], x[1], geDefaultTolerance);
    }
    OdGePoint3dArray kept;
    for (int i = 0; i < count && i < 2; ++i)
      if (isTangencyPointOn(x[i], radius, arc)) kept.append(x[i]);
    if (kept.size() == 0) return *this;
    // Only the line's parameter serves as a hint here; the arc's incoming parameter is not read.
    const OdGePoint3d hint = lineCurve.evalPoint(arcFirst ? param2 : param1);
    unsigned best = 0;
    for (unsigned i = 1; i < kept.size(); ++i)
      if (kept[i].distanceTo(hint) < kept[best].distanceTo(hint)) best = i;
    const OdGePoint3d chosen = kept[best];
    const OdGePoint3d onArc = onCircleTowards(c, arc.radius(), chosen);
    // Undoing the offset leads from the rounding centre straight back to its foot on the line.
    const OdGePoint3d onLine = chosen - w * absR;
    if (arcFirst)
      finish(chosen, n, onArc, onLine);
    else
      finish(chosen, n, onLine, onArc);
    return *this;
  }

  if (line1 && line2) {
    const auto* l1 = static_cast<const OdGeLinearEnt3dImpl*>(curve1.curveImpl());
    const auto* l2 = static_cast<const OdGeLinearEnt3dImpl*>(curve2.curveImpl());
    // Offsets of parallel lines are parallel too and give no single centre.
    if (l1->isParallelTo(l2, geDefaultTolerance)) return *this;
    const OdGeVector3d d1 = l1->direction(), d2 = l2->direction();
    const OdGeVector3d n = d1.crossProduct(d2).normal(geDefaultTolerance);
    OdGeVector3d w1 = d1.crossProduct(n).normal(geDefaultTolerance);
    OdGeVector3d w2 = d2.crossProduct(n).normal(geDefaultTolerance);
    // Take lines along x and y with hints (10,0,0) and (0,10,0) and radius 2. w1 starts as
    // (0,-1,0) and is negated, w2 stays (1,0,0), the moved lines meet at (2,2,0), and the touch
    // points are (2,0,0) and (0,2,0).
    const OdGePoint3d h1 = curve1.evalPoint(param1), h2 = curve2.evalPoint(param2);
    // Each offset turns towards the other line's hint: the hints pick the quadrant.
    if (w1.dot(h2 - h1) < -1e-10) w1.negate();
    if (w2.dot(h1 - h2) < -1e-10) w2.negate();
    OdGePoint3d x;
    bool met = false;
    {
      const OwnedLinear m1 = movedCopy(l1, w1 * absR);
      const OwnedLinear m2 = movedCopy(l2, w2 * absR);
      met = m1->intersectWith(m2.get(), x, geDefaultTolerance);
    }
    // Skew lines pass the parallel test but end here: the offsets run within their planes and do
    // not close the gap between them.
    if (!met) return *this;
    const OdGePoint3d t1 = x - w1 * absR, t2 = x - w2 * absR;
    // The touch points must lie on the curves themselves, so a radius too large for a short
    // segment fails instead of giving an arc past its end.
    if (!curve1.isOn(t1) || !curve2.isOn(t2)) return *this;
    finish(x, n, t1, t2);
  }
  return *this;
}
