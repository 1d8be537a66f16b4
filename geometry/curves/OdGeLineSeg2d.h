#pragma once
// Public handle of the bounded 2d segment.

#include "geometry/curves/OdGeLinearEnt2d.h"

class OdGeLineSeg2dImpl;

class OdGeLineSeg2d : public OdGeLinearEnt2d {
 public:
  OdGeLineSeg2d();
  OdGeLineSeg2d(const OdGeFlatPoint& start, const OdGeFlatPoint& end);
  OdGeLineSeg2d(const OdGeLineSeg2d& other);
  // The other entity's base point and direction, as a segment.
  explicit OdGeLineSeg2d(const OdGeLinearEnt2d& other);
  OdGeLineSeg2d& operator=(const OdGeLineSeg2d& other);

  OdGeLineSeg2d& set(const OdGeFlatPoint& start, const OdGeFlatPoint& end);
  OdGeLine2d& perpendicularBisector(OdGeLine2d& line) const;
  OdGeFlatPoint startPoint() const;
  OdGeFlatPoint midPoint() const;
  OdGeFlatPoint endPoint() const;

  OdGeLineSeg2dImpl* segImpl() const;
};
