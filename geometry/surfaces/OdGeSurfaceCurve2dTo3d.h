#pragma once
// Public handle of the curve on a surface given by a 2d parameter curve.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeCurve2d;
class OdGeSurface;
class OdGeSurfaceCurve2dTo3dImpl;

class OdGeSurfaceCurve2dTo3d : public OdGeCurve3d {
 public:
  // Holds copies of both.
  OdGeSurfaceCurve2dTo3d(const OdGeCurve2d& curve, const OdGeSurface& surface);
  OdGeSurfaceCurve2dTo3d(const OdGeSurfaceCurve2dTo3d& other);

  OdGeSurfaceCurve2dTo3dImpl* surfaceCurveImpl() const;
};
