#pragma once
// Public handle of a curve answered from a one-time sampling of another curve.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeCachingCurve3d : public OdGeCurve3d {
 public:
  // The curve is sampled with the chord deviation now; it must outlive this handle.
  OdGeCachingCurve3d(const OdGeCurve3d& curve, double deviation);
  OdGeCachingCurve3d(const OdGeCachingCurve3d& other) = default;
};
