/*
 * Implements the torus handle as a thin layer: constructors attach an OdGeTorusImpl, and the other
 * methods unwrap it through torusImpl and forward to it. No geometry is computed or cached here,
 * so a change in the implementation shows at once through the handle.
 */
#include "geometry/surfaces/OdGeTorus.h"

#include "geometry/curves/OdGeLinearEnt3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGeTorusImpl.h"

// The cast is unchecked. It holds because each constructor attaches an OdGeTorusImpl; attaching
// another kind of implementation to a torus handle would break every method below.
OdGeTorusImpl* OdGeTorus::torusImpl() const { return static_cast<OdGeTorusImpl*>(impl()); }

OdGeTorus::OdGeTorus() { attachImpl(new OdGeTorusImpl()); }
OdGeTorus::OdGeTorus(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axis) {
  attachImpl(new OdGeTorusImpl(majorRadius, minorRadius, center, axis));
}
// Copy-constructs a new implementation from the other's, so later setter calls on one handle do
// not alter the other.
OdGeTorus::OdGeTorus(const OdGeTorus& other) : OdGeSurface() { attachImpl(new OdGeTorusImpl(*other.torusImpl())); }

double OdGeTorus::majorRadiusValue() const { return torusImpl()->majorRadiusValue(); }
double OdGeTorus::minorRadiusValue() const { return torusImpl()->minorRadiusValue(); }
void OdGeTorus::angleRangeInU(double& start, double& end) const { torusImpl()->angleRangeInU(start, end); }
OdGePoint3d OdGeTorus::centerPoint() const { return torusImpl()->centerPoint(); }
OdGeVector3d OdGeTorus::symmetryAxis() const { return torusImpl()->symmetryAxis(); }
OdGeVector3d OdGeTorus::referenceAxis() const { return torusImpl()->referenceAxis(); }
bool OdGeTorus::hasOuterNormal() const { return torusImpl()->hasOuterNormal(); }
OdGeTorus& OdGeTorus::setAngleRangeInU(double start, double end) {
  torusImpl()->setAngleRangeInU(start, end);
  // Returns the handle and not the implementation's reference, so chained calls stay on the public
  // class. The other setters do the same.
  return *this;
}
OdGeTorus& OdGeTorus::setAngleRangeInV(double start, double end) {
  torusImpl()->setAngleRangeInV(start, end);
  return *this;
}
OdGeTorus& OdGeTorus::setByAxis(double majorRadius, double minorRadius, const OdGePoint3d& center,
                                const OdGeVector3d& axis) {
  torusImpl()->setByAxis(majorRadius, minorRadius, center, axis);
  return *this;
}
OdGeTorus& OdGeTorus::setFull(double majorRadius, double minorRadius, const OdGePoint3d& center,
                              const OdGeVector3d& axis, const OdGeVector3d& refAxis, double uStart, double uEnd,
                              double vStart, double vEnd) {
  torusImpl()->setFull(majorRadius, minorRadius, center, axis, refAxis, uStart, uEnd, vStart, vEnd);
  return *this;
}
bool OdGeTorus::intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                              OdGePoint3d& p3, OdGePoint3d& p4, const OdGeTolerance& tol) const {
  // The implementation works on implementation pointers, so the line's handle is unwrapped here.
  // This cast is unchecked too and relies on a linear entity handle holding an
  // OdGeLinearEnt3dImpl.
  return torusImpl()->intersectWith(static_cast<const OdGeLinearEnt3dImpl*>(line.impl()), count, p1, p2, p3, p4, tol);
}
bool OdGeTorus::isInnerSpindle() const { return torusImpl()->isInnerSpindle(); }
bool OdGeTorus::isOuterSpindle() const { return torusImpl()->isOuterSpindle(); }
bool OdGeTorus::isHornShape() const { return torusImpl()->isHornShape(); }
bool OdGeTorus::isRingShape() const { return torusImpl()->isRingShape(); }
bool OdGeTorus::isNotPlainRing() const { return torusImpl()->isNotPlainRing(); }
