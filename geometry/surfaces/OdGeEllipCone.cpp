/*
 * Forwards the public elliptical cone handle to its OdGeEllipConeImpl, which the constructors
 * allocate and attach. The ratio and the angle values are worked out here from the stored radii,
 * cosine and sine; the apex and the height range come from the implementation.
 */
#include "geometry/surfaces/OdGeEllipCone.h"

#include <cmath>

#include "geometry/surfaces/OdGeEllipConeImpl.h"

// Unchecked cast: the attached object must be an OdGeEllipConeImpl.
OdGeEllipConeImpl* OdGeEllipCone::ellipConeImpl() const { return static_cast<OdGeEllipConeImpl*>(impl()); }

OdGeEllipCone::OdGeEllipCone(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double minorRadius,
                             double majorRadius, const OdGeVector3d& axis, const OdGeVector3d& majorAxis,
                             const OdGeParamInterval& height, double startAngle, double endAngle) {
  attachImpl(new OdGeEllipConeImpl(cosAngle, sinAngle, baseCenter, minorRadius, majorRadius, axis, majorAxis, height,
                                   startAngle, endAngle));
}
OdGeEllipCone::OdGeEllipCone(const OdGeEllipCone& other) : OdGeSurface() {
  attachImpl(new OdGeEllipConeImpl(*other.ellipConeImpl()));
}

double OdGeEllipCone::radiusRatio() const { return ellipConeImpl()->minorRadius() / ellipConeImpl()->majorRadius(); }
// Taken from the sine alone, so the sign of the cosine, which orients the normal, has no effect on
// the angle.
double OdGeEllipCone::halfAngle() const { return std::asin(ellipConeImpl()->sine()); }
void OdGeEllipCone::halfAngleCosSin(double& cosAngle, double& sinAngle) const {
  cosAngle = ellipConeImpl()->cosine();
  sinAngle = ellipConeImpl()->sine();
}
double OdGeEllipCone::halfAngleTangent() const {
  // The absolute cosine keeps orientation out of the slope: sine 0.6 with cosine -0.8 gives 0.75,
  // as with 0.8.
  return ellipConeImpl()->sine() / std::fabs(ellipConeImpl()->cosine());
}
void OdGeEllipCone::getHeight(OdGeParamInterval& height) const { height = ellipConeImpl()->heightRange(); }
void OdGeEllipCone::apexPoint(OdGePoint3d& apex) const { apex = ellipConeImpl()->apexPoint(); }
OdGeEllipCone& OdGeEllipCone::setHeightRange(const OdGeParamInterval& height) {
  ellipConeImpl()->setHeightRange(height);
  return *this;
}
