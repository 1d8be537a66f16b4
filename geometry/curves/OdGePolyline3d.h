/*
 * Offers vertex access and evaluation by arc length, with the implementation class only declared.
 */
#pragma once
// Public handle of the 3d polyline.

#include "geometry/curves/OdGeCurve3d.h"

class OdGePolyline3dImpl;

class OdGePolyline3d : public OdGeCurve3d {
 public:
  explicit OdGePolyline3d(const OdGePoint3dArray& points);
  OdGePolyline3d(int count, const OdGePoint3d* points);
  OdGePolyline3d(const OdGeCurve3d& curve, double approxTolerance);
  OdGePolyline3d(const OdGePolyline3d& other);
  OdGePolyline3d& operator=(const OdGePolyline3d& other) = default;

  int vertexCount() const;
  OdGePoint3d vertexAt(int index) const;
  OdGePolyline3d& setVertexAt(int index, const OdGePoint3d& point);
  // On success segment receives the zero-based segment index; for a parameter outside the chain it
  // is left as it was.
  OdGePoint3d pointAtParameter(double param, int& segment) const;

  OdGePolyline3dImpl* polylineImpl() const;
};
