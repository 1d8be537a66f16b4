/*
 * Declares the common level for 2d point entities, which adds the virtual point2d to the general
 * entity interface. A concrete point class has to override point2d, copy and isEqualTo, since
 * nothing is stored here to answer them from.
 */
#pragma once
// Implementation base of 2d point entities; it holds nothing of its own.

#include "geometry/entity/OdGeEntity2dImpl.h"
#include "geometry/entity/OdGeImplPool.h"

class OdGePointEnt2dImpl : public OdGeEntity2dImpl {
  ODGE_POOLED_IMPL(OdGePointEnt2dImpl)
 public:
  OdGePointEnt2dImpl() = default;
  OdGePointEnt2dImpl(const OdGePointEnt2dImpl&) = default;
  OdGePointEnt2dImpl& operator=(const OdGePointEnt2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual OdGeFlatPoint point2d() const;
};
