/*
 * Forwards the public elliptical cylinder's calls to an OdGeEllipCylinderImpl that the
 * constructors attach. Setters return the handle so that calls can be chained, and the radii come
 * back without the sign that the implementation keeps on the major one.
 */
#include "geometry/surfaces/OdGeEllipCylinder.h"

#include <cmath>

#include "geometry/surfaces/OdGeEllipCylinderImpl.h"

OdGeEllipCylinderImpl* OdGeEllipCylinder::ellipCylinderImpl() const {
  return static_cast<OdGeEllipCylinderImpl*>(impl());
}

OdGeEllipCylinder::OdGeEllipCylinder(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                                     const OdGeVector3d& axis, const OdGeVector3d& majorAxis,
                                     const OdGeParamInterval& height, double startAngle, double endAngle) {
  attachImpl(
      new OdGeEllipCylinderImpl(minorRadius, majorRadius, origin, axis, majorAxis, height, startAngle, endAngle));
}
OdGeEllipCylinder::OdGeEllipCylinder(const OdGeEllipCylinder& other) : OdGeSurface() {
  // Copying the implementation carries the sign of the major radius over; going through set would
  // decide that sign again.
  attachImpl(new OdGeEllipCylinderImpl(*other.ellipCylinderImpl()));
}

double OdGeEllipCylinder::radiusRatio() const { return minorRadius() / majorRadius(); }
double OdGeEllipCylinder::minorRadius() const { return ellipCylinderImpl()->minorRadius(); }
// The stored value may be negative to turn the normal, so the magnitude is returned. radiusRatio
// relies on it: 2 over a stored -4 gives 0.5.
double OdGeEllipCylinder::majorRadius() const { return std::fabs(ellipCylinderImpl()->majorRadius()); }
bool OdGeEllipCylinder::boundedFootPointOf(const OdGePoint3d& point, OdGePoint3d& result) const {
  return ellipCylinderImpl()->boundedFootPointOf(point, result);
}
OdGeEllipCylinder& OdGeEllipCylinder::setHeightRange(const OdGeParamInterval& height) {
  ellipCylinderImpl()->setHeightRange(height);
  return *this;
}
OdGeEllipCylinder& OdGeEllipCylinder::assignOuterNormal(bool outer) {
  ellipCylinderImpl()->assignOuterNormal(outer);
  return *this;
}
