#pragma once
// Implementation of the 2d bound block: an axis-aligned box (two corners, stored as given) or a
// parallelogram (base point and two sides; both corners then hold the base).

#include "geometry/entity/OdGeEntity2dImpl.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/entity/OdGeImplPool.h"

class OdGeBoundBlock2dImpl : public OdGeEntity2dImpl {
  ODGE_POOLED_IMPL(OdGeBoundBlock2dImpl)
 public:
  OdGeBoundBlock2dImpl() : m_corners(geFlatOriginPoint, geFlatOriginPoint) {}
  OdGeBoundBlock2dImpl(const OdGeBoundBlock2dImpl&) = default;
  OdGeBoundBlock2dImpl& operator=(const OdGeBoundBlock2dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity2dImpl& transformBy(const OdGeFlatMatrix& m) override;
  OdGeEntity2dImpl& moveBy(const OdGeFlatVector& v) override;

  void setCorners(const OdGeFlatPoint& p1, const OdGeFlatPoint& p2);
  void setBaseAndSides(const OdGeFlatPoint& base, const OdGeFlatVector& side1, const OdGeFlatVector& side2);
  void getMinMaxPoints(OdGeFlatPoint& minimum, OdGeFlatPoint& maximum) const;
  void getBaseAndSides(OdGeFlatPoint& base, OdGeFlatVector& side1, OdGeFlatVector& side2) const;
  void extend(const OdGeFlatPoint& point);
  bool isBox() const { return m_isBox != 0; }

 private:
  // A parallelogram of perpendicular sides stays one; any other becomes the box around it.
  void settleParallelogram(const OdGeFlatPoint& base, const OdGeFlatVector& side1, const OdGeFlatVector& side2);

  OdGeFlatExtents m_corners;
  OdGeFlatVector m_side1;
  OdGeFlatVector m_side2;
  OdUInt8 m_isBox = 1;
};
