#pragma once
// Implementation of the point on a 2d curve: the curve handle it refers to and the parameter.

#include "geometry/OdGeEntity2dImpl.h"
#include "geometry/OdGeImplPool.h"

class OdGeCurve2d;

class OdGePointOnCurve2dImpl : public OdGeEntity2dImpl {
  ODGE_POOLED_IMPL(OdGePointOnCurve2dImpl)
 public:
  OdGePointOnCurve2dImpl() = default;
  OdGePointOnCurve2dImpl(const OdGePointOnCurve2dImpl&) = default;
  OdGePointOnCurve2dImpl& operator=(const OdGePointOnCurve2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;

  const OdGeCurve2d* curve() const { return m_curve; }
  double parameter() const { return m_param; }
  OdGeFlatPoint point() const;
  void setCurve(const OdGeCurve2d* curve) { m_curve = curve; }
  void setParameter(double param) { m_param = param; }

 private:
  const OdGeCurve2d* m_curve = nullptr;
  double m_param = 0.0;
};
