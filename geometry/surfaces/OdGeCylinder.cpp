/*
 * Forwards the public cylinder handle's calls to the OdGeCylinderImpl it holds, where the geometry
 * and the stored state live. The constructors allocate that object and attach it, and the other
 * methods reach it through cylinderImpl(). Setters return the handle itself, so calls can be
 * chained.
 */
#include "geometry/surfaces/OdGeCylinder.h"

#include "geometry/surfaces/OdGeCylinderImpl.h"
#include "geometry/curves/OdGeLinearEnt3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"

// The cast is unchecked, so the attached object must be an OdGeCylinderImpl; both constructors
// here attach one.
OdGeCylinderImpl* OdGeCylinder::cylinderImpl() const { return static_cast<OdGeCylinderImpl*>(impl()); }

OdGeCylinder::OdGeCylinder(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis,
                           const OdGeVector3d& refAxis, const OdGeParamInterval& height, double startAngle,
                           double endAngle) {
  attachImpl(new OdGeCylinderImpl(radius, origin, axis, refAxis, height, startAngle, endAngle));
}
OdGeCylinder::OdGeCylinder(const OdGeCylinder& other) : OdGeSurface() {
  // Clones the implementation, so a later setter on one handle leaves the other alone; the sign of
  // the radius, and with it the normal's side, is carried over.
  attachImpl(new OdGeCylinderImpl(*other.cylinderImpl()));
}

double OdGeCylinder::radius() const { return cylinderImpl()->radiusValue(); }
double OdGeCylinder::heightAt(double u) const { return cylinderImpl()->heightForParameter(u); }
OdGeVector3d OdGeCylinder::axisOfSymmetry() const { return cylinderImpl()->symmetryAxis(); }
OdGeVector3d OdGeCylinder::refAxis() const { return cylinderImpl()->referenceAxis(); }
bool OdGeCylinder::isOuterNormal() const { return cylinderImpl()->hasOuterNormal(); }
OdGeCylinder& OdGeCylinder::setRadius(double radius) {
  cylinderImpl()->setRadiusValue(radius);
  return *this;
}
OdGeCylinder& OdGeCylinder::setAngles(double start, double end) {
  cylinderImpl()->setAngleRange(start, end);
  return *this;
}
OdGeCylinder& OdGeCylinder::setHeightRange(const OdGeParamInterval& height) {
  cylinderImpl()->setHeightRange(height);
  return *this;
}
bool OdGeCylinder::intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& first, OdGePoint3d& second,
                                 const OdGeTolerance& tol) const {
  // The line's implementation is downcast without a check, as the solver works on its stored base
  // point and direction.
  return cylinderImpl()->intersectWith(static_cast<const OdGeLinearEnt3dImpl*>(line.impl()), count, first, second, tol);
}
OdGeCylinder& OdGeCylinder::assignOuterNormal(bool outer) {
  cylinderImpl()->assignOuterNormal(outer);
  return *this;
}
