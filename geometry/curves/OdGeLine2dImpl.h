/*
 * Specialises the linear base for a line with no ends, keeping its state, a point and a direction,
 * in that base. The overrides replace queries whose answer depends on extent, such as the
 * interval, closest point, split and bounding blocks. The constexpr constructors allow constant
 * initialisation, while set and setThroughPoints change an existing line.
 */
#pragma once
// The unbounded 2d line.

#include "geometry/curves/OdGeLinearEnt2dImpl.h"

class OdGeLine2dImpl : public OdGeLinearEnt2dImpl {
  ODGE_POOLED_IMPL(OdGeLine2dImpl)
 public:
  constexpr OdGeLine2dImpl() = default;
  // Being constexpr, this allows a line with static storage to be ready before any dynamic
  // initialiser runs.
  constexpr OdGeLine2dImpl(const OdGeFlatPoint& point, const OdGeFlatVector& dir) : OdGeLinearEnt2dImpl(point, dir) {}
  constexpr OdGeLine2dImpl(const OdGeLine2dImpl&) = default;
  // Takes just the linear part of the source, so a segment passed here gives an unbounded line on
  // the same base data. Being explicit, it keeps that loss of the ends out of implicit
  // conversions.
  explicit OdGeLine2dImpl(const OdGeLinearEnt2dImpl& other) : OdGeLinearEnt2dImpl(other) {}
  OdGeLine2dImpl& operator=(const OdGeLine2dImpl& other) {
    OdGeLinearEnt2dImpl::operator=(other);
    return *this;
  }

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeLinearEnt2dImpl::getInterval;
  // Overriding one overload hides the inherited ones of the same name, so the using lines in this
  // class must stay.
  void getInterval(OdGeParamInterval& interval) const override;
  using OdGeLinearEnt2dImpl::distanceTo;
  double distanceTo(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeLinearEnt2dImpl::getClosestPointTo;
  void getClosestPointTo(const OdGeCurve2d& other, OdGePointOnCurve2d& pointOnThis, OdGePointOnCurve2d& pointOnOther,
                         const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getClosestPointTo(const OdGeFlatPoint& point, OdGePointOnCurve2d& pointOnCurve,
                         const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeLinearEnt2dImpl::isOn;
  bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getSplitCurves(double param, OdGeCurve2dImpl*& head, OdGeCurve2dImpl*& tail) const override;
  using OdGeLinearEnt2dImpl::boundBlock;
  OdGeBoundBlock2d boundBlock() const override;
  using OdGeLinearEnt2dImpl::orthoBoundBlock;
  OdGeBoundBlock2d orthoBoundBlock(const OdGeParamInterval& range) const override;
  bool overlap(const OdGeLinearEnt2dImpl* other, OdGeLinearEnt2dImpl*& overlapOut,
               const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeFlatPoint basePoint() const override;
  bool containsPoint(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual OdGeLine2dImpl& setThroughPoints(const OdGeFlatPoint& first, const OdGeFlatPoint& second);
  virtual OdGeLine2dImpl& set(const OdGeFlatPoint& point, const OdGeFlatVector& dir);
};
