/*
 * Declares a thin handle whose constructors and methods work on an arc implementation reached
 * through arcImpl(). The two set overloads mirror two of the constructors and return the handle,
 * so calls can be chained. Intersections hand back their results through a count and two point
 * arguments.
 */
#pragma once
// Public handle of the 2d circular arc.

#include "geometry/curves/OdGeCurve2d.h"

class OdGeCircArc2dImpl;
class OdGeFlatExtents;
class OdGeLinearEnt2d;

class OdGeCircArc2d : public OdGeCurve2d {
 public:
  // The unit circle.
  OdGeCircArc2d();
  // Angles are in radians from refVector, and run clockwise from it when the flag is set.
  OdGeCircArc2d(const OdGeFlatPoint& centre, double radius, double startAngle, double endAngle,
                const OdGeFlatVector& refVector, bool clockwise);
  OdGeCircArc2d(const OdGeFlatPoint& start, const OdGeFlatPoint& middle, const OdGeFlatPoint& end);
  // With the flag set the value is an arc height instead of a bulge.
  OdGeCircArc2d(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge, bool bulgeIsHeight);
  OdGeCircArc2d(const OdGeCircArc2d& other) = default;
  OdGeCircArc2d& operator=(const OdGeCircArc2d& other) = default;

  // For a clockwise arc this angle is measured clockwise from the X axis: a start point straight
  // up gives 3*pi/2, not pi/2.
  double startAngleFromXAxis() const;
  double endAngleFromXAxis() const;
  OdGeFlatPoint center() const;
  double radius() const;
  bool runsClockwise() const;
  OdGeFlatVector referenceVector() const;
  OdGeFlatPoint startPoint() const;
  OdGeFlatPoint endPoint() const;
  OdGeCircArc2d& set(const OdGeFlatPoint& start, const OdGeFlatPoint& end, double bulge, bool bulgeIsHeight);
  OdGeCircArc2d& set(const OdGeFlatPoint& centre, double radius, double startAngle, double endAngle,
                     const OdGeFlatVector& refVector, bool clockwise);
  void addToExtents(OdGeFlatExtents& extents) const;
  bool intersectWith(const OdGeLinearEnt2d& line, int& count, OdGeFlatPoint& point1, OdGeFlatPoint& point2,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  bool intersectWith(const OdGeCircArc2d& other, int& count, OdGeFlatPoint& point1, OdGeFlatPoint& point2,
                     const OdGeTolerance& tol = geDefaultTolerance) const;

  OdGeCircArc2dImpl* arcImpl() const;
};
