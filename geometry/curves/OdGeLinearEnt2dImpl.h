/*
 * Answers the geometric questions of straight 2d curves from two stored values, leaving the extent
 * to subclasses. Evaluation, parameter lookup and sampling share the length of the stored
 * direction as their scale, so rewriting it changes what a parameter means. Intersection works on
 * the carriers first and then asks containsPoint of both entities, which combines paramOf with the
 * interval and end points of the actual class. The copy and overlap given here just report that
 * they are not implemented, so a subclass that needs them must override them.
 */
#pragma once
// Implementation base of straight 2d curves: a base point and an unnormalised direction; the
// parameter t stands for base + t * direction. Extent questions go to the derived classes.

#include "geometry/curves/OdGeCurve2dImpl.h"

class OdGeLine2d;
class OdGeLinearEnt2d;
class OdGeLineSeg2d;

class OdGeLinearEnt2dImpl : public OdGeCurve2dImpl {
  ODGE_POOLED_IMPL(OdGeLinearEnt2dImpl)
 public:
  constexpr OdGeLinearEnt2dImpl() = default;
  // Stores the direction as given, without normalising it. Being constexpr, it lets derived lines
  // be constant-initialised, as the static axis lines require.
  constexpr OdGeLinearEnt2dImpl(const OdGeFlatPoint& base, const OdGeFlatVector& dir) : m_base(base), m_dir(dir) {}
  constexpr OdGeLinearEnt2dImpl(const OdGeLinearEnt2dImpl&) = default;
  OdGeLinearEnt2dImpl& operator=(const OdGeLinearEnt2dImpl& other);

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity2dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity2dImpl& transformBy(const OdGeFlatMatrix& m) override;
  bool isOn(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve2dImpl::getInterval;
  using OdGeCurve2dImpl::isOn;
  void getInterval(OdGeParamInterval& interval, OdGeFlatPoint& start, OdGeFlatPoint& end) const override;
  OdGeCurve2dImpl& reverseParam() override;
  double paramOf(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // Answered directly: the sampled answer of the curve base would need a bounded interval.
  bool liesOnLine(OdGeLine2d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve2dImpl::evalPoint;
  OdGeFlatPoint evalPoint(double param) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGeFlatPointArray& points,
                                OdGeDoubleArray* params) const override;

  virtual bool intersectWith(const OdGeLinearEnt2dImpl* other, OdGeFlatPoint& point,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool overlap(const OdGeLinearEnt2dImpl* other, OdGeLinearEnt2dImpl*& overlapOut,
                       const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isParallelTo(const OdGeLinearEnt2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isPerpendicularTo(const OdGeLinearEnt2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool parallelTest(const OdGeLinearEnt2dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeLine2d& perpendicularLineThrough(const OdGeFlatPoint& point, OdGeLine2d& line) const;
  virtual OdGeFlatPoint basePoint() const;
  virtual OdGeFlatVector direction() const;
  virtual OdGeLine2d& toInfiniteLine(OdGeLine2d& line) const;
  // Virtual so that an unbounded line can skip the interval test.
  virtual bool containsPoint(const OdGeFlatPoint& point, const OdGeTolerance& tol = geDefaultTolerance) const;

  // The raw vector with its parameter scale. For a stored (3,4) this returns (3,4), while
  // direction() returns (0.6,0.8).
  const OdGeFlatVector& storedDirection() const { return m_dir; }

 protected:
  // The point at parameter 0.
  OdGeFlatPoint m_base;
  // Its length is the distance covered by one unit of parameter. It may be zero, so check before
  // dividing by it.
  OdGeFlatVector m_dir;
};
