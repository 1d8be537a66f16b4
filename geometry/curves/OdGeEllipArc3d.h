/*
 * Declares the public class for ellipses in space, whose data sits in the OdGeEllipArc3dImpl
 * returned by ellipImpl. Parameters are ellipse angles running from the start angle to the start
 * angle plus the sweep, unlike the 2d arc, whose parameter begins at 0.
 */
#pragma once
// Public handle of the 3d ellipse or elliptical arc.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeCircArc3d;
class OdGeEllipArc3dImpl;
class OdGeExtents3d;
class OdGeLinearEnt3d;
class OdGePlanarEnt;

class OdGeEllipArc3d : public OdGeCurve3d {
 public:
  OdGeEllipArc3d();
  explicit OdGeEllipArc3d(const OdGeCircArc3d& arc);
  OdGeEllipArc3d(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                 double majorRadius, double minorRadius);
  // Sweeps shorter than 1e-6 collapse to zero.
  OdGeEllipArc3d(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                 double majorRadius, double minorRadius, double startAngle, double endAngle);
  OdGeEllipArc3d(const OdGeEllipArc3d& other);
  // Copies in place when both hold an elliptical arc.
  OdGeEllipArc3d& operator=(const OdGeEllipArc3d& other);

  bool intersectWith(const OdGeLinearEnt3d& line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  bool intersectWith(const OdGePlanarEnt& plane, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                     const OdGeTolerance& tol = geDefaultTolerance) const;
  // Fills the caller's plane and returns that same object.
  OdGePlane& carrierPlane(OdGePlane& plane) const;
  // True needs perpendicular axes as well as matching radii.
  bool hasEqualRadii(const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePoint3d center() const;
  double semiMinorLength() const;
  double semiMajorLength() const;
  OdGeVector3d normal() const;
  void startPoint(OdGePoint3d& point) const;
  OdGeEllipArc3d& setMinorRadius(double radius);
  // An end below the start is raised by whole turns, so 0 and -pi/2 give a sweep of 3 pi/2.
  OdGeEllipArc3d& setStartEndAngles(double startAngle, double endAngle);
  OdGeEllipArc3d& setFromCircArc(const OdGeCircArc3d& arc);
  OdGeEllipArc3d& set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                      double majorRadius, double minorRadius, double startAngle, double endAngle);
  // Without angles the result is the full ellipse from 0 to one turn.
  OdGeEllipArc3d& set(const OdGePoint3d& centre, const OdGeVector3d& majorAxis, const OdGeVector3d& minorAxis,
                      double majorRadius, double minorRadius);
  void orthogonalizeAxes(const OdGeTolerance& tol, int& status);
  // Reports error 147 where the overload above would hand back a non-zero status.
  void orthogonalizeAxes(const OdGeTolerance& tol = geDefaultTolerance);
  // Widens the given box by the arc and keeps what it already covers.
  void addToExtents(OdGeExtents3d& extents) const;
  OdGeVector3d tangentDirectionAt(double param) const;

  OdGeEllipArc3dImpl* ellipImpl() const;
};
