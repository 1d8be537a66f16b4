/*
 * Forwards each operation of the 2d elliptical arc handle to an OdGeEllipArc2dImpl, which holds
 * the geometry and does the calculation. Every constructor here creates such an object and
 * attaches it, and the other methods reach it through ellipImpl(). Setters change that object in
 * place and return the handle, so calls can be chained.
 */
#include "geometry/curves/OdGeEllipArc2d.h"

#include <numbers>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/curves/OdGeEllipArc2dImpl.h"
#include "geometry/curves/OdGeLinearEnt2d.h"
#include "geometry/curves/OdGeLinearEnt2dImpl.h"
#include "platform/Turn.h"

// The cast is unchecked and rests on the constructors attaching an OdGeEllipArc2dImpl and nothing
// else; attaching another type would make every method here undefined behaviour.
OdGeEllipArc2dImpl* OdGeEllipArc2d::ellipImpl() const { return static_cast<OdGeEllipArc2dImpl*>(impl()); }

OdGeEllipArc2d::OdGeEllipArc2d() { attachImpl(new OdGeEllipArc2dImpl()); }
OdGeEllipArc2d::OdGeEllipArc2d(const OdGeCircArc2d& arc) {
  OdGeEllipArc2dImpl* e = new OdGeEllipArc2dImpl();
  // The handle takes the new object before it is filled, so it is not left as a loose pointer
  // while the setter runs.
  attachImpl(e);
  e->setFromCircArc(*static_cast<const OdGeCircArc2dImpl*>(arc.impl()));
}
OdGeEllipArc2d::OdGeEllipArc2d(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis,
                               const OdGeFlatVector& minorAxis, double majorRadius, double minorRadius) {
  OdGeEllipArc2dImpl* e = new OdGeEllipArc2dImpl();
  attachImpl(e);
  // Without angles the arc covers the whole ellipse, from 0 to one full turn.
  e->set(centre, majorAxis, minorAxis, majorRadius, minorRadius, 0.0, kTurn);
}
OdGeEllipArc2d::OdGeEllipArc2d(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis,
                               const OdGeFlatVector& minorAxis, double majorRadius, double minorRadius,
                               double startAngle, double endAngle) {
  OdGeEllipArc2dImpl* e = new OdGeEllipArc2dImpl();
  attachImpl(e);
  e->set(centre, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
}
// Starts from an empty base and attaches a newly copied implementation, so the two handles have
// separate objects and changing the angles of one leaves the other's alone.
OdGeEllipArc2d::OdGeEllipArc2d(const OdGeEllipArc2d& other) : OdGeCurve2d() {
  attachImpl(new OdGeEllipArc2dImpl(*other.ellipImpl()));
}

OdGeFlatPoint OdGeEllipArc2d::center() const { return ellipImpl()->center(); }
double OdGeEllipArc2d::minorRadius() const { return ellipImpl()->semiMinorLength(); }
double OdGeEllipArc2d::majorRadius() const { return ellipImpl()->semiMajorLength(); }
OdGeFlatVector OdGeEllipArc2d::minorAxis() const { return ellipImpl()->minorAxis(); }
OdGeFlatVector OdGeEllipArc2d::majorAxis() const { return ellipImpl()->majorAxis(); }
double OdGeEllipArc2d::startAng() const { return ellipImpl()->angleAtStart(); }
double OdGeEllipArc2d::endAng() const { return ellipImpl()->angleAtEnd(); }
OdGeFlatPoint OdGeEllipArc2d::startPoint() const { return ellipImpl()->startPoint(); }
OdGeFlatPoint OdGeEllipArc2d::endPoint() const { return ellipImpl()->endPoint(); }
bool OdGeEllipArc2d::isClockWise() const { return ellipImpl()->isClockwise(); }
// Circular is taken to mean that the two radii are equal within tol.
bool OdGeEllipArc2d::isCircular(const OdGeTolerance& tol) const { return ellipImpl()->hasEqualRadii(tol); }
bool OdGeEllipArc2d::isInside(const OdGeFlatPoint& point, const OdGeTolerance& tol) const {
  return ellipImpl()->isInside(point, tol);
}
bool OdGeEllipArc2d::intersectWith(const OdGeLinearEnt2d& line, int& count, OdGeFlatPoint& first, OdGeFlatPoint& second,
                                   const OdGeTolerance& tol) const {
  // The line's implementation is cast without a check, so line must hold an OdGeLinearEnt2dImpl.
  // count, first and second are passed straight through for the implementation to fill.
  return ellipImpl()->intersectWith(static_cast<const OdGeLinearEnt2dImpl*>(line.impl()), count, first, second, tol);
}
OdGeEllipArc2d& OdGeEllipArc2d::setAngles(double startAngle, double endAngle) {
  ellipImpl()->setStartEndAngles(startAngle, endAngle);
  return *this;
}
OdGeEllipArc2d& OdGeEllipArc2d::set(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis,
                                    const OdGeFlatVector& minorAxis, double majorRadius, double minorRadius,
                                    double startAngle, double endAngle) {
  // Reuses the attached implementation instead of making a new one, so a pointer obtained from
  // ellipImpl() earlier stays valid and sees the new shape.
  ellipImpl()->set(centre, majorAxis, minorAxis, majorRadius, minorRadius, startAngle, endAngle);
  return *this;
}
OdGeEllipArc2d& OdGeEllipArc2d::reverseParam() {
  // Changes this arc itself; copy the handle first if the original direction is still needed.
  ellipImpl()->reverseParam();
  return *this;
}
void OdGeEllipArc2d::addToExtents(OdGeFlatExtents& extents) const { ellipImpl()->addToExtents(extents); }
