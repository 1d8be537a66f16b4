// Public handles of straight 3d curves, the axis lines, and the plane queries that take lines.
#include <cmath>

#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/surfaces/OdGePlanarEntImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/entity/OdGeStaticImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"

namespace {
// Compile-time construction again makes the axis lines independent of the order in which static
// objects are initialised.
constinit OdGeStaticImplHolder<OdGeLine3dImpl> s_lineX(OdGePoint3d(0, 0, 0), geAxisX);
constinit OdGeStaticImplHolder<OdGeLine3dImpl> s_lineY(OdGePoint3d(0, 0, 0), geAxisY);
constinit OdGeStaticImplHolder<OdGeLine3dImpl> s_lineZ(OdGePoint3d(0, 0, 0), geAxisZ);
}  // namespace

constinit const OdGeLine3d lineXAxisConstant(OdGeLine3d::ConstantTag{}, &s_lineX.impl);
constinit const OdGeLine3d lineYAxisConstant(OdGeLine3d::ConstantTag{}, &s_lineY.impl);
constinit const OdGeLine3d lineZAxisConstant(OdGeLine3d::ConstantTag{}, &s_lineZ.impl);

OdGeLinearEnt3dImpl* OdGeLinearEnt3d::linearImpl() const { return static_cast<OdGeLinearEnt3dImpl*>(impl()); }

bool OdGeLinearEnt3d::intersectWith(const OdGePlanarEnt& plane, OdGePoint3d& point, const OdGeTolerance& tol) const {
  return linearImpl()->intersectWith(plane.planarImpl(), point, tol);
}
bool OdGeLinearEnt3d::intersectWith(const OdGeLinearEnt3d& other, OdGePoint3d& point, const OdGeTolerance& tol) const {
  return linearImpl()->intersectWith(other.linearImpl(), point, tol);
}
bool OdGeLinearEnt3d::isParallelTo(const OdGeLinearEnt3d& other, const OdGeTolerance& tol) const {
  return linearImpl()->isParallelTo(other.linearImpl(), tol);
}
bool OdGeLinearEnt3d::isPerpendicularTo(const OdGeLinearEnt3d& other, const OdGeTolerance& tol) const {
  return linearImpl()->isPerpendicularTo(other, tol);
}
OdGePoint3d OdGeLinearEnt3d::basePoint() const { return linearImpl()->basePoint(); }
OdGeVector3d OdGeLinearEnt3d::direction() const { return linearImpl()->direction(); }
OdGeLine3d& OdGeLinearEnt3d::toInfiniteLine(OdGeLine3d& line) const { return linearImpl()->toInfiniteLine(line); }
OdGePlane& OdGeLinearEnt3d::perpendicularPlaneThrough(const OdGePoint3d& point, OdGePlane& plane) const {
  return linearImpl()->perpendicularPlaneThrough(point, plane);
}

OdGeLine3d::OdGeLine3d() { attachImpl(new OdGeLine3dImpl()); }
OdGeLine3d::OdGeLine3d(const OdGePoint3d& point, const OdGeVector3d& direction) {
  attachImpl(new OdGeLine3dImpl(point, direction));
}
OdGeLine3d::OdGeLine3d(const OdGePoint3d& first, const OdGePoint3d& second) {
  attachImpl(new OdGeLine3dImpl(first, second));
}
OdGeLine3d::OdGeLine3d(const OdGeLine3d& other) : OdGeLinearEnt3d() {
  // A handle typed as a line can hold an implementation of another kind. That kind is preserved
  // through the virtual copy() instead of being cut down to a line.
  if (other.impl()->entityKind() == OdGe::kLine3d)
    attachImpl(new OdGeLine3dImpl(*static_cast<const OdGeLine3dImpl*>(other.impl())));
  else
    attachImpl(other.impl()->copy());
}
OdGeLine3d& OdGeLine3d::operator=(const OdGeLine3d& other) {
  if (this == &other) return *this;
  // Overwriting in place requires an implementation on this side and plain lines on both; in the
  // remaining cases the general entity assignment takes over.
  if (m_pImpl && m_pImpl->entityKind() == OdGe::kLine3d && other.impl()->entityKind() == OdGe::kLine3d)
    *static_cast<OdGeLine3dImpl*>(m_pImpl) = *static_cast<const OdGeLine3dImpl*>(other.impl());
  else
    OdGeEntity3d::operator=(other);
  return *this;
}

namespace {
// The 3d line's own setters need a line implementation; any other kind is refused.
OdGeLine3dImpl* lineImplOf(const OdGeLine3d& line) {
  OdGeEntity3dImpl* impl = line.impl();
  // The static_cast below checks nothing at run time, so the kind has to be tested first. The
  // throw comes before any geometry has changed.
  if (impl->entityKind() != OdGe::kLine3d) throw OdError(eInvalidInput);
  return static_cast<OdGeLine3dImpl*>(impl);
}
}  // namespace

OdGeLine3d& OdGeLine3d::set(const OdGePoint3d& point, const OdGeVector3d& direction) {
  lineImplOf(*this)->set(point, direction);
  return *this;
}
OdGeLine3d& OdGeLine3d::setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second) {
  lineImplOf(*this)->setThroughPoints(first, second);
  return *this;
}

OdGeLineSeg3dImpl* OdGeLineSeg3d::segImpl() const { return static_cast<OdGeLineSeg3dImpl*>(impl()); }
OdGeLineSeg3d::OdGeLineSeg3d() { attachImpl(new OdGeLineSeg3dImpl()); }
OdGeLineSeg3d::OdGeLineSeg3d(const OdGePoint3d& start, const OdGePoint3d& end) {
  attachImpl(new OdGeLineSeg3dImpl(start, end));
}
OdGeLineSeg3d::OdGeLineSeg3d(const OdGePoint3d& point, const OdGeVector3d& vector) {
  attachImpl(new OdGeLineSeg3dImpl(point, vector));
}
// Uses the implementation's copy constructor, which re-expresses the segment over [0, 1].
// Parameters taken from a trimmed source therefore need not name the same points on the copy.
OdGeLineSeg3d::OdGeLineSeg3d(const OdGeLineSeg3d& other) : OdGeLinearEnt3d() {
  attachImpl(new OdGeLineSeg3dImpl(*other.segImpl()));
}
OdGePoint3d OdGeLineSeg3d::startPoint() const { return segImpl()->startPoint(); }
OdGePoint3d OdGeLineSeg3d::endPoint() const { return segImpl()->endPoint(); }
OdGePoint3d OdGeLineSeg3d::midPoint() const { return segImpl()->midPoint(); }
OdGePoint3d OdGeLineSeg3d::pointAtFraction(double fraction) const { return segImpl()->pointAtFraction(fraction); }
OdGeLineSeg3d& OdGeLineSeg3d::set(const OdGePoint3d& start, const OdGePoint3d& end) {
  segImpl()->set(start, end);
  return *this;
}
OdGeLineSeg3d& OdGeLineSeg3d::setPointAndVector(const OdGePoint3d& point, const OdGeVector3d& vector) {
  segImpl()->setPointAndVector(point, vector);
  // Returns the handle, not the implementation reference the inner call yields, so calls can be
  // chained on the public type.
  return *this;
}
bool OdGeLineSeg3d::overlap(const OdGeLinearEnt3d& other, OdGeLineSeg3d*& overlapping, const OdGeTolerance& tol) const {
  return segImpl()->overlap(other, overlapping, tol);
}
OdGePlane& OdGeLineSeg3d::perpendicularBisector(OdGePlane& plane) const {
  return segImpl()->perpendicularBisector(plane);
}

// Plane queries that take straight curves.

bool OdGePlanarEntImpl::intersectWith(const OdGeLinearEnt3dImpl* line, OdGePoint3d& point,
                                      const OdGeTolerance& tol) const {
  const OdGePoint3d b = line->basePoint();
  const OdGeVector3d d = line->direction();
  // Near zero when the line runs along the plane. That case answers false with the point
  // unwritten, even for a line lying in the plane.
  const double r = m_normal.dot(d);
  if (!(std::fabs(r) > tol.pointTolerance)) return false;
  // Moves from the base by the plane's offset along the normal divided by r. With plane origin
  // (0,0,2), normal (0,0,1), line base (1,1,0) and direction (0,0,1), that is 2 / 1 and gives
  // (1,1,2).
  point = b + d * ((m_origin - b).dot(m_normal) / r);
  // The virtual isOn applies the extent of the actual curve, so a segment ending short of the
  // plane answers false although the point has been written. No extent of the planar entity is
  // tested here.
  return line->isOn(point, tol);
}

OdGePoint3d OdGePlanarEntImpl::closestPointToLine(const OdGeLinearEnt3dImpl* line, OdGePoint3d& pointOnLine,
                                                  const OdGeTolerance& tol) const {
  // A local, because intersectWith may write a point and still answer false.
  OdGePoint3d hit;
  if (intersectWith(line, hit, tol)) {
    pointOnLine = hit;
    return hit;
  }
  // Without a crossing inside the extent, the distance to the plane changes linearly and keeps its
  // sign along a bounded curve, so one of its ends is nearest.
  OdGeParamInterval interval(1e-12);
  line->getInterval(interval);
  const OdGePoint3d lo = line->evalPoint(interval.lowerLimit());
  const OdGePoint3d hi = line->evalPoint(interval.upperLimit());
  const double dl = std::fabs(signedDistanceOf(lo)), du = std::fabs(signedDistanceOf(hi));
  // Absolute distances are compared because the curve may lie on either side of the plane. Ends at
  // distances 5 and 2 select the upper one, and so does a tie.
  pointOnLine = du > dl ? lo : hi;
  OdGePoint3d foot;
  footPointOf(pointOnLine, foot);
  return foot;
}

bool OdGePlanarEntImpl::isParallelTo(const OdGeLinearEnt3dImpl* line, const OdGeTolerance& tol) const {
  // Parallel to the plane means perpendicular to its normal, so the test looks inverted. A line
  // lying in the plane also passes.
  return m_normal.isPerpendicularTo(line->storedDirection().normal(tol), tol);
}

bool OdGePlanarEntImpl::isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTolerance& tol) const {
  // The counterpart: a line perpendicular to the plane runs parallel to its normal.
  return m_normal.isParallelTo(line.direction(), tol);
}

bool OdGePlanarEnt::intersectWith(const OdGeLinearEnt3d& line, OdGePoint3d& point, const OdGeTolerance& tol) const {
  return planarImpl()->intersectWith(line.linearImpl(), point, tol);
}
bool OdGePlanarEnt::isParallelTo(const OdGeLinearEnt3d& line, const OdGeTolerance& tol) const {
  return planarImpl()->isParallelTo(line.linearImpl(), tol);
}
bool OdGePlanarEnt::isPerpendicularTo(const OdGeLinearEnt3d& line, const OdGeTolerance& tol) const {
  return planarImpl()->isPerpendicularTo(line, tol);
}

// Point projections onto surfaces and planes.

OdGePoint3d OdGePoint3d::projectedTo(const OdGeSurface& surface) const {
  // The starting value is what the caller gets if the surface leaves the point unwritten.
  OdGePoint3d result(0, 0, 0);
  surface.footPointOf(*this, result, geDefaultTolerance);
  return result;
}

OdGePoint3d OdGePoint3d::projectAlongOntoPlane(const OdGePlane& plane, const OdGeVector3d& direction) const {
  // An unbounded line, so the plane may lie ahead of the point or behind it: (1,2,5) projected
  // onto z = 0 gives (1,2,0) along (0,0,1) as well as along (0,0,-1).
  const OdGeLine3d line(*this, direction);
  OdGePoint3d result;
  // Fails when the direction runs along the plane. The origin returned below can also be a genuine
  // projection, so the value alone does not reveal the failure; the reported error does.
  if (!plane.intersectWith(line, result, geDefaultTolerance)) {
    OdGeGlobalHooks::reportError(eInvalidAxis);
    return OdGePoint3d(0, 0, 0);
  }
  return result;
}
