#include "geometry/surfaces/OdGeEllipCylinder.h"

#include <cmath>

#include "geometry/surfaces/OdGeEllipCylinderImpl.h"

OdGeEllipCylinderImpl* OdGeEllipCylinder::ellipCylinderImpl() const {
  return static_cast<OdGeEllipCylinderImpl*>(impl());
}

OdGeEllipCylinder::OdGeEllipCylinder(double minorRadius, double majorRadius, const OdGePoint3d& origin,
                                     const OdGeVector3d& axis, const OdGeVector3d& majorAxis,
                                     const OdGeParamInterval& height, double startAngle, double endAngle) {
  attachImpl(new OdGeEllipCylinderImpl(minorRadius, majorRadius, origin, axis, majorAxis, height, startAngle,
                                       endAngle));
}
OdGeEllipCylinder::OdGeEllipCylinder(const OdGeEllipCylinder& other) : OdGeSurface() {
  attachImpl(new OdGeEllipCylinderImpl(*other.ellipCylinderImpl()));
}
OdGeEllipCylinder& OdGeEllipCylinder::operator=(const OdGeEllipCylinder& other) {
  if (this != &other) OdGeEntity3d::operator=(other);
  return *this;
}

double OdGeEllipCylinder::radiusRatio() const { return minorRadius() / majorRadius(); }
double OdGeEllipCylinder::minorRadius() const { return ellipCylinderImpl()->minorRadius(); }
double OdGeEllipCylinder::majorRadius() const { return std::fabs(ellipCylinderImpl()->majorRadius()); }
OdGePoint3d OdGeEllipCylinder::origin() const { return ellipCylinderImpl()->originPoint(); }
void OdGeEllipCylinder::getAngles(double& start, double& end) const { ellipCylinderImpl()->angleRange(start, end); }
void OdGeEllipCylinder::getHeight(OdGeParamInterval& height) const { height = ellipCylinderImpl()->heightRange(); }
OdGeVector3d OdGeEllipCylinder::axisOfSymmetry() const { return ellipCylinderImpl()->symmetryAxis(); }
OdGeVector3d OdGeEllipCylinder::majorAxis() const { return ellipCylinderImpl()->majorAxis(); }
OdGeVector3d OdGeEllipCylinder::minorAxis() const { return ellipCylinderImpl()->minorAxis(); }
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
