/*
 * Forwards calls on a 3d elliptical arc to the OdGeEllipArc3dImpl that each constructor creates
 * and attaches. ellipImpl is the common route to that object, and linear, planar and circular
 * arguments are unwrapped to their own implementations on the way. Setters return the handle so
 * that calls can be chained. Copying duplicates the implementation, so two arcs built from one
 * another do not share geometry.
 */
#include "geometry/curves/OdGeEllipArc3d.h"

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/curves/OdGeLinearEnt3d.h"
#include "geometry/surfaces/OdGePlanarEnt.h"
#include "geometry/surfaces/OdGePlane.h"

OdGeEllipArc3d::OdGeEllipArc3d() { attachImpl(new OdGeEllipArc3dImpl()); }
// The circle's values are read once; later changes to the circular arc do not reach this ellipse.
OdGeEllipArc3d::OdGeEllipArc3d(const OdGeCircArc3d& arc) { attachImpl(new OdGeEllipArc3dImpl(*arc.arcImpl())); }
OdGeEllipArc3d::OdGeEllipArc3d(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                               double majorRadius, double minorRadius) {
  attachImpl(new OdGeEllipArc3dImpl(centre, majorAxis, minorAxis, majorRadius, minorRadius));
}
// Reversed angles are swapped here, whereas set raises the end by whole turns. Given 3 pi/2 and
// pi/2, this builds the arc from pi/2 to 3 pi/2, while set builds the one from 3 pi/2 to 5 pi/2.
OdGeEllipArc3d::OdGeEllipArc3d(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                               double majorRadius, double minorRadius, double startAngle, double endAngle) {
  attachImpl(new OdGeEllipArc3dImpl(centre, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle));
}
OdGeEllipArc3d::OdGeEllipArc3d(const OdGeEllipArc3d& other) : OdGeCurve3d() {
  attachImpl(new OdGeEllipArc3dImpl(*other.ellipImpl()));
}

OdGeEllipArc3d& OdGeEllipArc3d::operator=(const OdGeEllipArc3d& other) {
  if (this == &other) return *this;
  // Both kinds are checked before the casts. When they match, the implementation object stays in
  // place and takes new values; otherwise the general entity assignment handles the change of
  // kind.
  if (m_pImpl && other.impl()->entityKind() == OdGe::kEllipArc3d && m_pImpl->entityKind() == OdGe::kEllipArc3d)
    *static_cast<OdGeEllipArc3dImpl*>(m_pImpl) = *other.ellipImpl();
  else
    OdGeEntity3d::operator=(other);
  return *this;
}

// The cast is unchecked, so the attached implementation must be an elliptical arc whenever a
// member relies on it.
OdGeEllipArc3dImpl* OdGeEllipArc3d::ellipImpl() const { return static_cast<OdGeEllipArc3dImpl*>(impl()); }

// The line is taken as unbounded along its direction, even if the entity itself is limited.
// Outputs beyond count are reset to default points.
bool OdGeEllipArc3d::intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                   const OdGeTolerance& tol) const {
  return ellipImpl()->intersectWith(line.linearImpl(), count, p1, p2, tol);
}
// A plane parallel to the arc's plane gives false and count 0, also when the two coincide.
bool OdGeEllipArc3d::intersectWith(const OdGePlanarEnt& plane, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                                   const OdGeTolerance& tol) const {
  return ellipImpl()->intersectWith(plane.planarImpl(), count, p1, p2, tol);
}
OdGePlane& OdGeEllipArc3d::carrierPlane(OdGePlane& plane) const { return ellipImpl()->carrierPlane(plane); }
bool OdGeEllipArc3d::hasEqualRadii(const OdGeTolerance& tol) const { return ellipImpl()->hasEqualRadii(tol); }
OdGePoint3d OdGeEllipArc3d::center() const { return ellipImpl()->center(); }
double OdGeEllipArc3d::semiMinorLength() const { return ellipImpl()->semiMinorLength(); }
double OdGeEllipArc3d::semiMajorLength() const { return ellipImpl()->semiMajorLength(); }
OdGeVector3d OdGeEllipArc3d::normal() const { return ellipImpl()->normal(); }
void OdGeEllipArc3d::startPoint(OdGePoint3d& point) const { ellipImpl()->startPoint(point); }
// The value is stored as given; the axes are not reordered if it exceeds the major radius.
OdGeEllipArc3d& OdGeEllipArc3d::setMinorRadius(double radius) {
  ellipImpl()->setMinorRadius(radius);
  return *this;
}
OdGeEllipArc3d& OdGeEllipArc3d::setStartEndAngles(double startAngle, double endAngle) {
  ellipImpl()->setStartEndAngles(startAngle, endAngle);
  return *this;
}
OdGeEllipArc3d& OdGeEllipArc3d::setFromCircArc(const OdGeCircArc3d& arc) {
  ellipImpl()->setFromCircArc(*arc.arcImpl());
  return *this;
}
OdGeEllipArc3d& OdGeEllipArc3d::set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                    const OdGeVector3d& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle) {
  ellipImpl()->set(centre, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
  return *this;
}
OdGeEllipArc3d& OdGeEllipArc3d::set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis,
                                    const OdGeVector3d& minorAxis, double majorRadius, double minorRadius) {
  ellipImpl()->set(centre, majorAxis, minorAxis, majorRadius, minorRadius);
  return *this;
}
// Status 0 means the axes are perpendicular on return, 13 that the ellipse was too degenerate and
// was left unchanged.
void OdGeEllipArc3d::orthogonalizeAxes(const OdGeTolerance& tol, int& status) {
  ellipImpl()->orthogonalizeAxes(tol, status);
}
void OdGeEllipArc3d::orthogonalizeAxes(const OdGeTolerance& tol) { ellipImpl()->orthogonalizeAxes(tol); }
void OdGeEllipArc3d::addToExtents(OdGeExtents3d& extents) const { ellipImpl()->addToExtents(extents); }
// The parameter is the ellipse angle in radians, and the result points towards increasing angles.
OdGeVector3d OdGeEllipArc3d::tangentDirectionAt(double param) const { return ellipImpl()->tangentDirectionAt(param); }
