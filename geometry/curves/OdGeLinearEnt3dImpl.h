/*
 * Holds a straight curve as a base point and a direction, and shares that form between the general
 * linear entity and the infinite line. Position at parameter t is the base plus t times the stored
 * direction, so the length of that direction sets the parameter scale and must survive any edit
 * that relies on existing parameters. Operations between two linear entities work on the Impl
 * objects, whereas several others take public handles. OdGeLine3dImpl adds no data; it replaces
 * the behaviour that depends on the line having no ends.
 */
#pragma once
// Implementation base of straight 3d curves: base point + t * direction.

#include "geometry/curves/OdGeCurve3dImpl.h"

class OdGeLinearEnt3d;
class OdGeLineSeg3d;
class OdGePlanarEnt;
class OdGePlanarEntImpl;

class OdGeLinearEnt3dImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(OdGeLinearEnt3dImpl)
 public:
  constexpr OdGeLinearEnt3dImpl() = default;
  // The direction is stored as given, neither normalized nor checked for zero length.
  constexpr OdGeLinearEnt3dImpl(const OdGePoint3d& base, const OdGeVector3d& direction)
      : m_basePoint(base), m_direction(direction) {}
  constexpr OdGeLinearEnt3dImpl(const OdGeLinearEnt3dImpl&) = default;
  OdGeLinearEnt3dImpl& operator=(const OdGeLinearEnt3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  // This version accepts a point anywhere on the carrier line; an entity with ends has to override
  // it to reject points beyond them.
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The result stays within the interval reported by getInterval, so bounded entities answer with
  // an end point where the projection overshoots.
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve3dImpl::closestPointTo;
  OdGeBoundBlock3d orthoBoundBlock() const override;
  using OdGeCurve3dImpl::orthoBoundBlock;
  bool isOn(double param, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isOn(const OdGePoint3d& point, double& param, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // Projects the point without checking that it is on the curve; a negligible direction gives 0.
  double paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesInPlane(OdGePlane& plane, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool liesOnLine(OdGeLine3d& line, const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The tolerance is ignored because the conversion is exact for a straight curve. The direction
  // must have length, as it is the divisor.
  double paramAtArc(double datumParam, double arcLength, bool positiveDirection, double tol = 1e-10) const override;
  OdGePoint3d evalPoint(double param, int numDerivatives, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(double param) const override;

  // Whether the entity lies in the plane: not provided (not implemented).
  virtual bool isOn(const OdGePlanarEnt& plane, const OdGeTolerance& tol) const;
  // The work is done by the plane's own implementation, which receives this object; the plane
  // pointer must not be null.
  virtual bool intersectWith(const OdGePlanarEntImpl* plane, OdGePoint3d& point,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  // Returns false for parallel, coincident and skew entities. The output point may already have
  // been written when a bounded entity turns out not to reach it, so use it after a true result.
  virtual bool intersectWith(const OdGeLinearEnt3dImpl* other, OdGePoint3d& point,
                             const OdGeTolerance& tol = geDefaultTolerance) const;
  // The intersection of the projections along a direction: not provided (not implemented).
  virtual bool projIntersectWith(const OdGeLinearEnt3d& other, const OdGeVector3d& projectionDirection,
                                 OdGePoint3d& pointOnThis, OdGePoint3d& pointOnOther,
                                 const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool overlap(const OdGeLinearEnt3d& other, OdGeLineSeg3d*& overlapping,
                       const OdGeTolerance& tol = geDefaultTolerance) const;
  // Parallel to, or perpendicular to, a plane: not provided (not implemented).
  virtual bool isParallelTo(const OdGePlanarEnt& plane, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Opposite directions count as parallel. The pointer must not be null.
  virtual bool isParallelTo(const OdGeLinearEnt3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isPerpendicularTo(const OdGePlanarEnt& plane, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isPerpendicularTo(const OdGeLinearEnt3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isColinearTo(const OdGeLinearEnt3d& other, const OdGeTolerance& tol = geDefaultTolerance) const;
  // Uses the stored direction as the plane normal and returns the plane passed in.
  virtual OdGePlane& perpendicularPlaneThrough(const OdGePoint3d& point, OdGePlane& plane) const;
  virtual OdGePoint3d basePoint() const;
  // The direction made unit; a negligible one unchanged, without a report.
  virtual OdGeVector3d direction() const;
  virtual OdGeLine3d& toInfiniteLine(OdGeLine3d& line) const;

  // Gives the direction with its original length, which direction() discards; needed wherever
  // parameters have to be converted to distances.
  const OdGeVector3d& storedDirection() const { return m_direction; }

 protected:
  // The point at parameter 0.
  OdGePoint3d m_basePoint;
  // The step from parameter 0 to parameter 1, and the first derivative everywhere on the curve. It
  // can be zero, so methods that divide by its length need a check of their own or a caller that
  // guarantees it.
  OdGeVector3d m_direction;
};

class OdGeLine3dImpl : public OdGeLinearEnt3dImpl {
  ODGE_POOLED_IMPL(OdGeLine3dImpl)
 public:
  constexpr OdGeLine3dImpl() = default;
  constexpr OdGeLine3dImpl(const OdGePoint3d& point, const OdGeVector3d& direction)
      : OdGeLinearEnt3dImpl(point, direction) {}
  // Puts the first point at parameter 0 and the second at parameter 1; equal points give a zero
  // direction.
  OdGeLine3dImpl(const OdGePoint3d& first, const OdGePoint3d& second) : OdGeLinearEnt3dImpl(first, second - first) {}
  constexpr OdGeLine3dImpl(const OdGeLine3dImpl&) = default;
  OdGeLine3dImpl& operator=(const OdGeLine3dImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  // Declaring this overload hides the inherited isOn overloads, hence the using declaration after
  // it.
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeLinearEnt3dImpl::isOn;
  void getInterval(OdGeParamInterval& interval) const override;
  using OdGeCurve3dImpl::getInterval;
  // Results are delivered as parameters on the two arguments, in the order this line, then the
  // other curve.
  void getClosestPointTo(const OdGeCurve3d& other, OdGePointOnCurve3d& pointOnThis, OdGePointOnCurve3d& pointOnOther,
                         const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnCurve3d& pointOnCurve,
                         const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  // Appends after what the arrays already hold; params may be null.
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;
  // Like set, it replaces both fields, so parameters computed earlier no longer refer to the same
  // points.
  virtual OdGeLine3dImpl& setThroughPoints(const OdGePoint3d& first, const OdGePoint3d& second);
  virtual OdGeLine3dImpl& set(const OdGePoint3d& point, const OdGeVector3d& direction);
};
