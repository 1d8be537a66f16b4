/*
 * Builds the three standard planes as constant-initialised objects and implements the public plane
 * handles as thin forwarders. The geometry lives in the implementation object: the ordinary
 * constructors allocate an OdGePlaneImpl and attach it, and the other methods cast the held
 * pointer through planarImpl() or planeImpl() and pass the call on. Setters return the handle, so
 * calls can be chained. Tolerances and output references go through unchanged.
 */
#include "geometry/surfaces/OdGePlane.h"

#include "geometry/curves/OdGeLine3d.h"
#include "geometry/surfaces/OdGePlaneImpl.h"
#include "geometry/entity/OdGeStaticImpl.h"

namespace {
// The axes follow the cyclic order x, y, z so that the normal equals u cross v: here x cross y
// gives z, and in the next two y cross z gives x and z cross x gives y. constinit rejects a
// run-time initialiser, so the planes are ready before the dynamic initialisation of other
// globals.
constinit OdGeStaticImplHolder<OdGePlaneImpl> s_planeXY(OdGePoint3d(0, 0, 0), geAxisX, geAxisY, geAxisZ);
constinit OdGeStaticImplHolder<OdGePlaneImpl> s_planeYZ(OdGePoint3d(0, 0, 0), geAxisY, geAxisZ, geAxisX);
constinit OdGeStaticImplHolder<OdGePlaneImpl> s_planeZX(OdGePoint3d(0, 0, 0), geAxisZ, geAxisX, geAxisY);
}  // namespace

// The handle holds the address of the static implementation instead of a heap object. The tag
// selects the constructor that stores the pointer directly and does not call attachImpl().
constinit const OdGePlane planeXYConstant(OdGePlane::ConstantTag{}, &s_planeXY.impl);
constinit const OdGePlane planeYZConstant(OdGePlane::ConstantTag{}, &s_planeYZ.impl);
constinit const OdGePlane planeZXConstant(OdGePlane::ConstantTag{}, &s_planeZX.impl);

// The cast is unchecked, so the handle must hold an implementation derived from OdGePlanarEntImpl.
OdGePlanarEntImpl* OdGePlanarEnt::planarImpl() const { return static_cast<OdGePlanarEntImpl*>(impl()); }
// Needs an implementation that really is an OdGePlaneImpl; operator= tests the kind before it
// relies on this.
OdGePlaneImpl* OdGePlane::planeImpl() const { return static_cast<OdGePlaneImpl*>(impl()); }

OdGePlane::OdGePlane() { attachImpl(new OdGePlaneImpl()); }
OdGePlane::OdGePlane(const OdGePoint3d& point, const OdGeVector3d& normal) {
  attachImpl(new OdGePlaneImpl(point, normal));
}
// The second point becomes the origin, with u running to the first point and v to the third.
OdGePlane::OdGePlane(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third) {
  attachImpl(new OdGePlaneImpl(first, second, third));
}
OdGePlane::OdGePlane(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v) {
  attachImpl(new OdGePlaneImpl(origin, u, v));
}
// Clones the other plane's implementation, so a later change to one plane leaves the other as it
// was.
OdGePlane::OdGePlane(const OdGePlane& other) : OdGePlanarEnt() { attachImpl(new OdGePlaneImpl(*other.planeImpl())); }

OdGePlane& OdGePlane::operator=(const OdGePlane& other) {
  if (this == &other) return *this;
  // In-place assignment needs both sides to be exactly kPlane, since a member copy cannot change
  // the type of the target. A handle that has no implementation yet also takes the general route.
  if (m_pImpl && other.impl()->entityKind() == OdGe::kPlane && m_pImpl->entityKind() == OdGe::kPlane)
    *static_cast<OdGePlaneImpl*>(m_pImpl) = *other.planeImpl();
  else
    OdGeEntity3d::operator=(other);
  return *this;
}

// False means that the planes are parallel or coincide, and the line is then left as it was.
bool OdGePlane::intersectWith(const OdGePlane& other, OdGeLine3d& line, const OdGeTolerance& tol) const {
  return planeImpl()->intersectWith(other.planeImpl(), line, tol);
}
OdGePlane& OdGePlane::setOriginAndAxes(const OdGePoint3d& origin, const OdGeVector3d& u, const OdGeVector3d& v) {
  planeImpl()->setOriginAndAxes(origin, u, v);
  return *this;
}
OdGePlane& OdGePlane::setCoefficients(double a, double b, double c, double d) {
  planeImpl()->setCoefficients(a, b, c, d);
  return *this;
}
OdGePlane& OdGePlane::setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second, const OdGePoint3d& third) {
  planeImpl()->setThroughPoints(first, second, third);
  return *this;
}
OdGePlane& OdGePlane::set(const OdGePoint3d& point, const OdGeVector3d& normal) {
  planeImpl()->set(point, normal);
  return *this;
}

// Planar forwarders that need only the planar implementation.
bool OdGePlanarEnt::isParallelTo(const OdGePlanarEnt& other, const OdGeTolerance& tol) const {
  return planarImpl()->isParallelTo(other.planarImpl(), tol);
}
// The other plane goes on as a handle, because the implementation method is declared that way;
// isParallelTo() unwraps it first.
bool OdGePlanarEnt::isPerpendicularTo(const OdGePlanarEnt& other, const OdGeTolerance& tol) const {
  return planarImpl()->isPerpendicularTo(other, tol);
}
bool OdGePlanarEnt::isCoplanarTo(const OdGePlanarEnt& other, const OdGeTolerance& tol) const {
  return planarImpl()->isCoplanarTo(other, tol);
}
// Yields two points, the return value and pointOnOther, both supplied by the implementation.
OdGePoint3d OdGePlanarEnt::closestPointToPlanarEnt(const OdGePlanarEnt& other, OdGePoint3d& pointOnOther,
                                                   const OdGeTolerance& tol) const {
  return planarImpl()->closestPointToPlanar(other.planarImpl(), pointOnOther, tol);
}
void OdGePlanarEnt::getAxisPoints(OdGePoint3d& onU, OdGePoint3d& origin, OdGePoint3d& onV) const {
  planarImpl()->getAxisPoints(onU, origin, onV);
}
void OdGePlanarEnt::getOriginAndAxes(OdGePoint3d& origin, OdGeVector3d& u, OdGeVector3d& v) const {
  planarImpl()->getOriginAndAxes(origin, u, v);
}
OdGePoint3d OdGePlanarEnt::originPoint() const { return planarImpl()->originPoint(); }
OdGeVector3d OdGePlanarEnt::normal() const { return planarImpl()->normal(); }
void OdGePlanarEnt::getCoefficients(double& a, double& b, double& c, double& d) const {
  planarImpl()->getCoefficients(a, b, c, d);
}
void OdGePlanarEnt::getCoordSystem(OdGePoint3d& origin, OdGeVector3d& axis1, OdGeVector3d& axis2) const {
  planarImpl()->getCoordSystem(origin, axis1, axis2);
}
double OdGePlanarEnt::signedDistanceOf(const OdGePoint3d& point) const { return planarImpl()->signedDistanceOf(point); }
bool OdGePlanarEnt::projectAlong(const OdGePoint3d& point, const OdGeVector3d& direction, OdGePoint3d& result,
                                 const OdGeTolerance& tol) const {
  return planarImpl()->projectAlong(point, direction, result, tol);
}
