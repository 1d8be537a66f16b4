#pragma once
// Public 2d polyline: straight and bulged segments, parameter by arc length.

#include "geometry/nurbs/OdGeSplineEnt2d.h"

class OdGePolyline2dImpl;

class OdGePolyline2d : public OdGeSplineEnt2d {
 public:
  OdGePolyline2d();
  // The curve sampled at the deviation over its interval.
  OdGePolyline2d(const OdGeCurve2d& curve, double approxTolerance);
  OdGePolyline2d(const OdGePolyline2d& other);
  OdGePolyline2d& operator=(const OdGePolyline2d& other);

  int pointCount() const;
  OdGeFlatPoint pointAt(int index) const;
  OdGePolyline2d& setPointAt(int index, const OdGeFlatPoint& point);

  OdGePolyline2dImpl* polylineImpl() const;
};
