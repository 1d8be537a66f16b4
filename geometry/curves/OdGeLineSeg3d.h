#pragma once
// Bounded straight 3d segment; the natural interval [0, 1] runs from start to end.

#include "geometry/curves/OdGeLinearEnt3d.h"

class OdGeLineSeg3dImpl;

class OdGeLineSeg3d : public OdGeLinearEnt3d {
 public:
  OdGeLineSeg3d();
  OdGeLineSeg3d(const OdGePoint3d& start, const OdGePoint3d& end);
  OdGeLineSeg3d(const OdGePoint3d& point, const OdGeVector3d& vector);
  OdGeLineSeg3d(const OdGeLineSeg3d& other);
  OdGeLineSeg3d& operator=(const OdGeLineSeg3d& other) = default;

  OdGePoint3d startPoint() const;
  OdGePoint3d endPoint() const;
  OdGePoint3d midPoint() const;
  OdGePoint3d pointAtFraction(double fraction) const;
  OdGeLineSeg3d& set(const OdGePoint3d& start, const OdGePoint3d& end);
  OdGeLineSeg3d& setPointAndVector(const OdGePoint3d& point, const OdGeVector3d& vector);
  // Only the answer: the overlapping segment is not computed and the output is left untouched.
  bool overlap(const OdGeLinearEnt3d& other, OdGeLineSeg3d*& overlapping,
               const OdGeTolerance& tol = geDefaultTolerance) const;
  OdGePlane& perpendicularBisector(OdGePlane& plane) const;

  OdGeLineSeg3dImpl* segImpl() const;
};
