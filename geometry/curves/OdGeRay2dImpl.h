#pragma once
// The 2d ray: from its base point along its direction, kept with the length it was set with.
// Parameters run from 0 without an upper bound.

#include "geometry/curves/OdGeLinearEnt2dImpl.h"

class OdGeRay2dImpl : public OdGeLinearEnt2dImpl {
  ODGE_POOLED_IMPL(OdGeRay2dImpl)
 public:
  constexpr OdGeRay2dImpl() = default;
  constexpr OdGeRay2dImpl(const OdGeFlatPoint& base, const OdGeFlatVector& dir) : OdGeLinearEnt2dImpl(base, dir) {}
  constexpr OdGeRay2dImpl(const OdGeRay2dImpl&) = default;
  OdGeRay2dImpl& operator=(const OdGeRay2dImpl& other) {
    OdGeLinearEnt2dImpl::operator=(other);
    return *this;
  }

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  using OdGeLinearEnt2dImpl::getInterval;
  void getInterval(OdGeParamInterval& interval) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool hasStartPoint(OdGeFlatPoint& point) const override;
  bool hasEndPoint(OdGeFlatPoint& point) const override;
  // No answer for parallel entities or a meeting point behind the base point.
  bool intersectWith(const OdGeLinearEnt2dImpl* other, OdGeFlatPoint& point,
                     const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual OdGeRay2dImpl& set(const OdGeFlatPoint& point, const OdGeFlatVector& dir);
};
