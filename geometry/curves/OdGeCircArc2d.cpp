// Public handle of the 2d circular arc: every operation forwards to the implementation.
#include "geometry/curves/OdGeCircArc2d.h"

#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/curves/OdGeLinearEnt2d.h"

// Starts as the full unit circle: centre at the origin, start 0, sweep of one turn.
OdGeCircArc2d::OdGeCircArc2d() { attachImpl(new OdGeCircArc2dImpl()); }
OdGeCircArc2d::OdGeCircArc2d(const OdGeFlatPoint& centre, double radius, double startAngle, double endAngle,
                             const OdGeFlatVector& refVector, bool clockwise) {
  // An implementation has to be attached before arcImpl() can be used, so a default circle goes in
  // first and set then overwrites it.
  attachImpl(new OdGeCircArc2dImpl());
  arcImpl()->set(centre, radius, startAngle, endAngle, refVector, clockwise);
}
OdGeCircArc2d::OdGeCircArc2d(const OdGeFlatPoint& start, const OdGeFlatPoint& middle, const OdGeFlatPoint& end) {
  attachImpl(new OdGeCircArc2dImpl());
  // For three points on one line set reports eInvalidInput and leaves the attached implementation
  // as the unit circle.
  arcImpl()->set(start, middle, end);
}
OdGeCircArc2d::OdGeCircArc2d(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge, bool bulgeIsHeight) {
  attachImpl(new OdGeCircArc2dImpl());
  // Coinciding end points or a bulge of nearly zero are reported by set, which then leaves the
  // unit circle in place.
  arcImpl()->set(start, end, bulge, bulgeIsHeight);
}

// The cast is unchecked and holds because the constructors here attach an OdGeCircArc2dImpl;
// another kind of implementation would make the forwarded calls undefined. The pointer is
// non-const even from a const handle, so the compiler does not stop a const method from changing
// the arc.
OdGeCircArc2dImpl* OdGeCircArc2d::arcImpl() const { return static_cast<OdGeCircArc2dImpl*>(impl()); }
double OdGeCircArc2d::startAngleFromXAxis() const { return arcImpl()->startAngleFromXAxis(); }
double OdGeCircArc2d::endAngleFromXAxis() const { return arcImpl()->endAngleFromXAxis(); }
OdGeFlatPoint OdGeCircArc2d::center() const { return arcImpl()->center(); }
double OdGeCircArc2d::radius() const { return arcImpl()->radius(); }
bool OdGeCircArc2d::runsClockwise() const { return arcImpl()->runsClockwise(); }
OdGeFlatVector OdGeCircArc2d::referenceVector() const { return arcImpl()->referenceVector(); }
OdGeFlatPoint OdGeCircArc2d::startPoint() const { return arcImpl()->startPoint(); }
OdGeFlatPoint OdGeCircArc2d::endPoint() const { return arcImpl()->endPoint(); }
OdGeCircArc2d& OdGeCircArc2d::set(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge,
                                  bool bulgeIsHeight) {
  arcImpl()->set(start, end, bulge, bulgeIsHeight);
  return *this;
}
OdGeCircArc2d& OdGeCircArc2d::set(const OdGeFlatPoint& centre, double radius, double startAngle, double endAngle,
                                  const OdGeFlatVector& refVector, bool clockwise) {
  arcImpl()->set(centre, radius, startAngle, endAngle, refVector, clockwise);
  return *this;
}
void OdGeCircArc2d::addToExtents(OdGeFlatExtents& extents) const { arcImpl()->addToExtents(extents); }
bool OdGeCircArc2d::intersectWith(const OdGeLinearEnt2d& line, int& count, OdGeFlatPoint& point1, OdGeFlatPoint& point2,
                                  const OdGeTolerance& tol) const {
  // The implementation works on implementations, so the line handle is unwrapped here while count
  // and the points are passed through by reference.
  return arcImpl()->intersectWith(line.linearImpl(), count, point1, point2, tol);
}
bool OdGeCircArc2d::intersectWith(const OdGeCircArc2d& other, int& count, OdGeFlatPoint& point1, OdGeFlatPoint& point2,
                                  const OdGeTolerance& tol) const {
  return arcImpl()->intersectWith(other.arcImpl(), count, point1, point2, tol);
}
