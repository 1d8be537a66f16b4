/*
 * Forwards the public arc calls to an OdGeCircArc3dImpl that a constructor here creates and
 * attaches. The handle adds no geometry of its own: arcImpl() fetches the attached object, the
 * getters return its values, and the setters change it in place and hand back the handle for
 * chaining.
 */
#include "geometry/curves/OdGeCircArc3d.h"

#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"

OdGeCircArc3d::OdGeCircArc3d() { attachImpl(new OdGeCircArc3dImpl()); }
OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius) {
  attachImpl(new OdGeCircArc3dImpl(centre, normal, radius));
}
OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                             double radius, double startAngle, double endAngle) {
  attachImpl(new OdGeCircArc3dImpl(centre, normal, refVec, radius, startAngle, endAngle));
}
// No status can be returned from here, so three points that give no circle are reported by the
// implementation through the global error hook.
OdGeCircArc3d::OdGeCircArc3d(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end) {
  attachImpl(new OdGeCircArc3dImpl(start, middle, end));
}
// The base is built afresh and then given its own implementation object, so later changes to one
// handle leave the other alone.
OdGeCircArc3d::OdGeCircArc3d(const OdGeCircArc3d& other) : OdGeCurve3d() {
  attachImpl(new OdGeCircArc3dImpl(*other.arcImpl()));
}

// The cast is unchecked and relies on the constructors above attaching this type.
OdGeCircArc3dImpl* OdGeCircArc3d::arcImpl() const { return static_cast<OdGeCircArc3dImpl*>(impl()); }

OdGePlane& OdGeCircArc3d::carrierPlane(OdGePlane& plane) const { return arcImpl()->carrierPlane(plane); }
OdGePoint3d OdGeCircArc3d::center() const { return arcImpl()->center(); }
OdGeVector3d OdGeCircArc3d::normal() const { return arcImpl()->normal(); }
OdGeVector3d OdGeCircArc3d::referenceVector() const { return arcImpl()->referenceVector(); }
double OdGeCircArc3d::radius() const { return arcImpl()->radius(); }
double OdGeCircArc3d::angleAtStart() const { return arcImpl()->angleAtStart(); }
double OdGeCircArc3d::angleAtEnd() const { return arcImpl()->angleAtEnd(); }
OdGeCircArc3d& OdGeCircArc3d::setStartEndAngles(double startAngle, double endAngle) {
  arcImpl()->setStartEndAngles(startAngle, endAngle);
  return *this;
}
// status is 0 on success and 8 when the points give no circle.
OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end,
                                  int& status) {
  arcImpl()->set(start, middle, end, status);
  return *this;
}
OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGeVector3d& refVec,
                                  double radius, double startAngle, double endAngle) {
  arcImpl()->set(centre, normal, refVec, radius, startAngle, endAngle);
  return *this;
}
OdGeCircArc3d& OdGeCircArc3d::set(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius) {
  arcImpl()->set(centre, normal, radius);
  return *this;
}
void OdGeCircArc3d::addToExtents(OdGeExtents3d& extents) const { arcImpl()->addToExtents(extents); }
