/*
 * Declares the public class through which callers build, query and change a plane elliptical arc;
 * the axes, radii, start angle and sweep live in the OdGeEllipArc2dImpl that ellipImpl returns.
 * The setters and reverseParam return the arc itself, so calls can be chained.
 */
#pragma once
// Public handle of 2d elliptical arcs.

#include "geometry/curves/OdGeCurve2d.h"

class OdGeCircArc2d;
class OdGeEllipArc2dImpl;
class OdGeFlatExtents;
class OdGeLinearEnt2d;

class OdGeEllipArc2d : public OdGeCurve2d {
 public:
  // The full unit circle.
  OdGeEllipArc2d();
  explicit OdGeEllipArc2d(const OdGeCircArc2d& arc);
  OdGeEllipArc2d(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis, const OdGeFlatVector& minorAxis,
                 double majorRadius, double minorRadius);
  // Angles are radians of the ellipse parameter a, where a point is centre + major * R cos a +
  // minor * r sin a. With unequal radii this is not the polar angle seen from the centre.
  OdGeEllipArc2d(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis, const OdGeFlatVector& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);
  OdGeEllipArc2d(const OdGeEllipArc2d& other);

  OdGeFlatPoint center() const;
  double minorRadius() const;
  double majorRadius() const;
  OdGeFlatVector minorAxis() const;
  OdGeFlatVector majorAxis() const;
  double startAng() const;
  double endAng() const;
  OdGeFlatPoint startPoint() const;
  OdGeFlatPoint endPoint() const;
  bool isClockWise() const;
  bool isCircular(const OdGeTolerance& tol = geDefaultTolerance) const;
  bool isInside(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;
  // A line meets an ellipse in two points at most, hence the two outputs; count says how many of
  // them hold a result.
  bool intersectWith(const OdGeLinearEnt2d& line, int& count, OdGeFlatPoint& first, OdGeFlatPoint& second,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGeEllipArc2d& setAngles(double startAngle, double endAngle);
  OdGeEllipArc2d& set(const OdGeFlatPoint& centre, const OdGeFlatVector& majorAxis, const OdGeFlatVector& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);
  OdGeEllipArc2d& reverseParam();
  void addToExtents(OdGeFlatExtents& extents) const;

  OdGeEllipArc2dImpl* ellipImpl() const;
};
