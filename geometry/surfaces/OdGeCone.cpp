#include "geometry/surfaces/OdGeCone.h"

#include <cmath>

#include "geometry/surfaces/OdGeConeImpl.h"

OdGeConeImpl* OdGeCone::coneImpl() const { return static_cast<OdGeConeImpl*>(impl()); }

OdGeCone::OdGeCone(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius,
                   const OdGeVector3d& axis, const OdGeVector3d& refAxis, const OdGeParamInterval& height,
                   double startAngle, double endAngle) {
  attachImpl(new OdGeConeImpl(cosAngle, sinAngle, baseCenter, radius, axis, refAxis, height, startAngle, endAngle));
}
OdGeCone::OdGeCone(const OdGeCone& other) : OdGeSurface() { attachImpl(new OdGeConeImpl(*other.coneImpl())); }

double OdGeCone::baseRadius() const { return coneImpl()->radiusValue(); }
double OdGeCone::halfAngle() const { return coneImpl()->halfAngle(); }
void OdGeCone::halfAngleCosSin(double& cosAngle, double& sinAngle) const {
  coneImpl()->halfAngleCosSin(cosAngle, sinAngle);
}
double OdGeCone::halfAngleTangent() const {
  double c = 0.0, s = 0.0;
  coneImpl()->halfAngleCosSin(c, s);
  return s / std::fabs(c);
}
void OdGeCone::getHeight(OdGeParamInterval& height) const { height = coneImpl()->heightRange(); }
double OdGeCone::heightAt(double u) const { return coneImpl()->heightForParameter(u); }
double OdGeCone::heightForParameter(double u) const { return coneImpl()->heightForParameter(u); }
OdGeVector3d OdGeCone::symmetryAxis() const { return coneImpl()->symmetryAxis(); }
OdGePoint3d OdGeCone::apex() const { return coneImpl()->apexPoint(); }
OdGePoint3d OdGeCone::apexPoint() const { return coneImpl()->apexPoint(); }
bool OdGeCone::isClosed() const { return coneImpl()->isFullTurn(); }
bool OdGeCone::isOuterNormal() const { return coneImpl()->hasOuterNormal(); }
bool OdGeCone::hasOuterNormal() const { return coneImpl()->hasOuterNormal(); }
OdGeCone& OdGeCone::setAngles(double start, double end) {
  coneImpl()->setAngleRange(start, end);
  return *this;
}
OdGeCone& OdGeCone::setHeightRange(const OdGeParamInterval& height) {
  coneImpl()->setHeightRange(height);
  return *this;
}
