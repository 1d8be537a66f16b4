/*
 * Separates what point entities have in common from OdGePosition3dImpl, the one here that holds
 * coordinates. Values are read through an output argument that is also returned, so a call can be
 * used directly in an expression.
 */
#pragma once
// Implementation base of 3d point entities: objects whose whole geometry is one point.

#include "geometry/entity/OdGeEntity3dImpl.h"
#include "geometry/entity/OdGeImplPool.h"

class OdGePointEnt3dImpl : public OdGeEntity3dImpl {
  ODGE_POOLED_IMPL(OdGePointEnt3dImpl)
 public:
  OdGePointEnt3dImpl() = default;
  OdGePointEnt3dImpl(const OdGePointEnt3dImpl&) = default;
  OdGePointEnt3dImpl& operator=(const OdGePointEnt3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  // Overrides must fill the argument and return that same reference, never one to a member, as
  // callers may go on to modify it.
  virtual OdGePoint3d& point3d(OdGePoint3d& result) const;
  virtual OdGePoint3d& pointValue(OdGePoint3d& result) const;
};

class OdGePosition3dImpl : public OdGePointEnt3dImpl {
  ODGE_POOLED_IMPL(OdGePosition3dImpl)
 public:
  // Explicit, so a bare point is not silently turned into an entity; there is no default
  // constructor, so a position starts with a given point.
  explicit OdGePosition3dImpl(const OdGePoint3d& point) : m_point(point) {}
  OdGePosition3dImpl(const OdGePosition3dImpl& other) = default;
  OdGePosition3dImpl& operator=(const OdGePosition3dImpl& other) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGePoint3d& point3d(OdGePoint3d& result) const override;
  virtual OdGePosition3dImpl& set(double x, double y, double z);
  virtual OdGePosition3dImpl& set(const OdGePoint3d& point);

 private:
  OdGePoint3d m_point;
};
