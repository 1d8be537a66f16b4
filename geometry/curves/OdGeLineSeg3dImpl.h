/*
 * Describes a straight 3d segment by combining the geometry inherited from the linear base with an
 * interval of its own. Both inline constructors go through setPointAndVector, the same route a
 * later change of geometry takes, so the two cannot drift apart. The interval is separate state
 * beside that geometry, so code that changes one has to keep the other in step.
 */
#pragma once
// Bounded straight 3d segment: a linear entity cut to its parameter interval.

#include "geometry/curves/OdGeLinearEnt3dImpl.h"

class OdGeLineSeg3dImpl : public OdGeLinearEnt3dImpl {
  ODGE_POOLED_IMPL(OdGeLineSeg3dImpl)
 public:
  OdGeLineSeg3dImpl() = default;
  // The vector passed on carries the length as well as the direction: from (1,0,0) to (4,0,0) it
  // is (3,0,0). The call is virtual, but inside a constructor it runs this class's version, not an
  // override further down.
  OdGeLineSeg3dImpl(const OdGePoint3d& start, const OdGePoint3d& end) { setPointAndVector(start, end - start); }
  OdGeLineSeg3dImpl(const OdGePoint3d& point, const OdGeVector3d& vector) { setPointAndVector(point, vector); }
  // Copied as the [0, 1] equivalent of the source.
  OdGeLineSeg3dImpl(const OdGeLineSeg3dImpl& other);
  // Unlike copy construction, this takes the interval over unchanged, so parameters of the source
  // stay meaningful on the target.
  OdGeLineSeg3dImpl& operator=(const OdGeLineSeg3dImpl& other) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  OdGeEntity3dImpl& transformBy(const OdGeMatrix3d& m) override;
  // Declaring this overload hides the inherited ones, hence the using line below it.
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeLinearEnt3dImpl::isOn;
  void getInterval(OdGeParamInterval& interval, OdGePoint3d& start, OdGePoint3d& end) const override;
  void getInterval(OdGeParamInterval& interval) const override;
  OdGeCurve3dImpl& reverseParam() override;
  bool setInterval(const OdGeParamInterval& interval) override;
  OdGeCurve3dImpl& setInterval() override;
  double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeCurve3dImpl::distanceTo;
  bool isClosed(const OdGeTolerance& tol = geDefaultTolerance) const override;
  double length(const OdGeTolerance& tol = geDefaultTolerance) const override;
  double length(double fromParam, double toParam, double tol = 1e-10) const override;
  bool hasStartPoint(OdGePoint3d& point) const override;
  bool hasEndPoint(OdGePoint3d& point) const override;
  void appendSamplesByDeviation(double from, double to, double deviation, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override;
  bool overlap(const OdGeLinearEnt3d& other, OdGeLineSeg3d*& overlapping,
               const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeVector3d direction() const override;

  virtual OdGePlane& perpendicularBisector(OdGePlane& plane) const;
  virtual OdGePoint3d pointAtFraction(double fraction) const;
  virtual OdGePoint3d startPoint() const;
  virtual OdGePoint3d midPoint() const;
  virtual OdGePoint3d endPoint() const;
  // The segments tangent to two curves, or through a point and tangent to a curve: not provided
  // (not implemented).
  virtual OdGeLineSeg3dImpl& set(const OdGeCurve3d& first, const OdGeCurve3d& second, double& firstParam,
                                 double& secondParam, bool& success);
  virtual OdGeLineSeg3dImpl& set(const OdGeCurve3d& curve, const OdGePoint3d& point, double& param, bool& success);
  virtual OdGeLineSeg3dImpl& set(const OdGePoint3d& start, const OdGePoint3d& end);
  virtual OdGeLineSeg3dImpl& setPointAndVector(const OdGePoint3d& point, const OdGeVector3d& vector);

 private:
  // Already [0, 1] when a constructor body calls setPointAndVector, because member initialisers
  // run first.
  OdGeParamInterval m_interval{0.0, 1.0, 1e-12};
};
