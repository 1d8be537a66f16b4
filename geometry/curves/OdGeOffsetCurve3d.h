#pragma once
// Public handle of a curve offset beside another curve.

#include "geometry/curves/OdGeCurve3d.h"

class OdGeOffsetCurve3d : public OdGeCurve3d {
 public:
  // The curve must outlive this handle. A positive distance lies to the left of the direction of
  // travel seen against the normal.
  OdGeOffsetCurve3d(const OdGeCurve3d& curve, const OdGeVector3d& planeNormal, double distance);
  OdGeOffsetCurve3d(const OdGeOffsetCurve3d& other) = default;

  // The wrapped curve of any of the curve wrappers (offset, caching, length-scaled); null for
  // another kind of curve.
  const OdGeCurve3d* baseCurve() const;
};
