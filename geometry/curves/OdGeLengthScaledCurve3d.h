#pragma once
// Public handle of a curve whose lengths are those of another curve times a factor.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeLengthScaledCurve3d : public OdGeCurve3d {
 public:
  // The curve must outlive this handle.
  OdGeLengthScaledCurve3d(const OdGeCurve3d& curve, double scale);
  OdGeLengthScaledCurve3d(const OdGeLengthScaledCurve3d& other) = default;
};
