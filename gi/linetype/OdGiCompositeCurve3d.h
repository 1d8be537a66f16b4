#pragma once
// A chain of curves walked as one: the linetype stage lays one continuous pattern over the segments
// of a polyline through it. Its parameter runs through the sub-curves' intervals one after the
// other, from 0.

#include "geometry/curves/OdGeCurve3d.h"

class OdGiCompositeCurve3d : public OdGeCurve3d {
 public:
  OdGiCompositeCurve3d();
  OdGiCompositeCurve3d(const OdGiCompositeCurve3d& other) = default;

  // A copy of the curve goes at the end of the chain (its interval must be bounded).
  void appendCurve(const OdGeCurve3d& curve);
  int curveCount() const;
  // OdError_InvalidIndex outside the chain.
  const OdGeCurve3d& curveAt(int index) const;
  // The sub-curve holding the parameter and the parameter on it; at a joint the earlier curve
  // when preferEarlier is set, else the later one.
  void localParameter(double parameter, int& index, double& local, bool preferEarlier = false) const;
};
