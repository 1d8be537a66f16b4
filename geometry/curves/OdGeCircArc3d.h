/*
 * Wraps an implementation object that holds the arc's values, so the getters hand out copies and
 * changes go through the setters, which return the handle for chaining.
 */
#pragma once
// Public handle of the 3d circle or circular arc.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeCircArc3dImpl;
class OdGeExtents3d;

class OdGeCircArc3d : public OdGeCurve3d {
 public:
  OdGeCircArc3d();  // the unit circle in the xy plane
  OdGeCircArc3d(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius);
  OdGeCircArc3d(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGeVector3d& refVec, double radius,
                double startAngle, double endAngle);
  OdGeCircArc3d(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end);
  OdGeCircArc3d(const OdGeCircArc3d& other);
  // The class adds no fields, so this is the base's assignment.
  OdGeCircArc3d& operator=(const OdGeCircArc3d& other) = default;

  OdGePlane& carrierPlane(OdGePlane& plane) const;
  OdGePoint3d center() const;
  OdGeVector3d normal() const;
  OdGeVector3d referenceVector() const;
  double radius() const;
  double angleAtStart() const;
  double angleAtEnd() const;
  OdGeCircArc3d& setStartEndAngles(double startAngle, double endAngle);
  // Leaves the outcome in status, where the three-point constructor reports an error instead.
  OdGeCircArc3d& set(const OdGePoint3d& start, const OdGePoint3d& middle, const OdGePoint3d& end, int& status);
  OdGeCircArc3d& set(const OdGePoint3d& centre, const OdGeVector3d& normal, const OdGeVector3d& refVec, double radius,
                     double startAngle, double endAngle);
  OdGeCircArc3d& set(const OdGePoint3d& centre, const OdGeVector3d& normal, double radius);
  void addToExtents(OdGeExtents3d& extents) const;

  // Returns a modifiable object even from a const handle; changes made through it show in the
  // handle.
  OdGeCircArc3dImpl* arcImpl() const;
};
