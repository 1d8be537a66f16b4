/*
 * Passes public sphere calls on to an OdGeSphereImpl, where the geometry is stored and computed.
 * The constructors create that object and attach it to the handle; later calls fetch it through
 * sphereImpl() and delegate. Setters change it in place and return the handle, so calls can be
 * chained. Nothing is cached here, so a getter shows the last change at once.
 */
#include "geometry/surfaces/OdGeSphere.h"

#include "geometry/curves/OdGeLinearEnt3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGeSphereImpl.h"

// The cast is unchecked. It holds because each constructor here attaches an OdGeSphereImpl; with
// another kind of implementation attached, the methods below would read the wrong type.
OdGeSphereImpl* OdGeSphere::sphereImpl() const { return static_cast<OdGeSphereImpl*>(impl()); }

OdGeSphere::OdGeSphere() { attachImpl(new OdGeSphereImpl()); }
OdGeSphere::OdGeSphere(double radius, const OdGePoint3d& center) { attachImpl(new OdGeSphereImpl(radius, center)); }
OdGeSphere::OdGeSphere(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                       const OdGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd,
                       double longitudeStart, double longitudeEnd) {
  // Starts as the default unit sphere; assignAll then replaces radius, centre, axes and both
  // ranges, so no default is left behind.
  OdGeSphereImpl* s = new OdGeSphereImpl();
  attachImpl(s);
  s->assignAll(radius, center, northAxis, referenceAxis, latitudeStart, latitudeEnd, longitudeStart, longitudeEnd);
}
// The base starts empty and a newly copied implementation is attached, so changing one sphere
// leaves the other as it was.
OdGeSphere::OdGeSphere(const OdGeSphere& other) : OdGeSurface() { attachImpl(new OdGeSphereImpl(*other.sphereImpl())); }

double OdGeSphere::radius() const { return sphereImpl()->signedRadius(); }
OdGePoint3d OdGeSphere::center() const { return sphereImpl()->sphereCenter(); }
OdGeVector3d OdGeSphere::northAxis() const { return sphereImpl()->northAxisDirection(); }
OdGeVector3d OdGeSphere::refAxis() const { return sphereImpl()->referenceAxisDirection(); }
OdGePoint3d OdGeSphere::northPole() const { return sphereImpl()->northPolePoint(); }
OdGePoint3d OdGeSphere::southPole() const { return sphereImpl()->southPolePoint(); }
bool OdGeSphere::isOuterNormal() const { return sphereImpl()->hasOuterNormal(); }
bool OdGeSphere::isClosed(const OdGeTolerance& tol) const { return sphereImpl()->isClosedSurface(tol); }
OdGeSphere& OdGeSphere::setRadius(double radius) {
  sphereImpl()->assignRadius(radius);
  return *this;
}
OdGeSphere& OdGeSphere::setAnglesInU(double start, double end) {
  sphereImpl()->assignLatitudeRange(start, end);
  return *this;
}
OdGeSphere& OdGeSphere::setAnglesInV(double start, double end) {
  sphereImpl()->assignLongitudeRange(start, end);
  return *this;
}
OdGeSphere& OdGeSphere::set(double radius, const OdGePoint3d& center) {
  sphereImpl()->assignRadiusAndCenter(radius, center);
  return *this;
}
OdGeSphere& OdGeSphere::set(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                            const OdGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd,
                            double longitudeStart, double longitudeEnd) {
  sphereImpl()->assignAll(radius, center, northAxis, referenceAxis, latitudeStart, latitudeEnd, longitudeStart,
                          longitudeEnd);
  return *this;
}
bool OdGeSphere::intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& first, OdGePoint3d& second,
                               const OdGeTolerance& tol) const {
  // The line's implementation is cast unchecked as well, relying on the handle type to guarantee
  // its class.
  return sphereImpl()->intersectWithLine(static_cast<const OdGeLinearEnt3dImpl*>(line.impl()), count, first, second,
                                         tol);
}
