/*
 * Extends the general curve handle with access to the curve list and with conversion between
 * global and per-curve parameters, and declares no data of its own.
 */
#pragma once
// Public handle of composite curves.

#include "geometry/curves/OdGeCompositeCurve3dImpl.h"

class OdGeCompositeCurve3d : public OdGeCurve3d {
 public:
  explicit OdGeCompositeCurve3d(const OdGeCurve3dPtrArray& curves);
  OdGeCompositeCurve3d(const OdGeCompositeCurve3d& other);

  void getCurveList(OdGeCurve3dPtrArray& curves) const;
  OdGeCompositeCurve3d& setCurveList(const OdGeCurve3dPtrArray& curves);
  double globalToLocalParam(double globalParam, int& index) const;
  double localToGlobalParam(double localParam, int index) const;

  OdGeCompositeCurve3dImpl* compositeImpl() const;
};
