#pragma once
// A torus: its major circle is an embedded circular arc (centre, axis, reference vector, major
// radius and the v range); the minor radius is stored as given and its sign, with the reversed
// flag, orients the normal. v is the angle about the axis, u the angle on the tube.

#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/surfaces/OdGeSurfaceImpl.h"

class OdGeLinearEnt3dImpl;

class OdGeTorusImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeTorusImpl)
 public:
  // Major radius 1, minor 0.5 about the z axis at the origin; u and v ranges (-pi, pi).
  OdGeTorusImpl();
  OdGeTorusImpl(double majorRadius, double minorRadius, const OdGePoint3d& center, const OdGeVector3d& axis);
  OdGeTorusImpl(const OdGeTorusImpl&) = default;
  OdGeTorusImpl& operator=(const OdGeTorusImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  using OdGeSurfaceImpl::evalPoint;
  // Error 5 when the major radius is 0 (the tube centre meets the axis).
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;

  virtual double majorRadiusValue() const;
  // -minor when the normal is reversed, else minor.
  virtual double minorRadiusValue() const;
  virtual void angleRangeInU(double& start, double& end) const;
  virtual void angleRangeInV(double& start, double& end) const;
  virtual OdGePoint3d centerPoint() const;
  virtual OdGeVector3d symmetryAxis() const;
  virtual OdGeVector3d referenceAxis() const;
  virtual bool hasOuterNormal() const;
  virtual OdGeTorusImpl& setMajorRadiusValue(double radius);
  virtual OdGeTorusImpl& setMinorRadiusValue(double radius);
  virtual OdGeTorusImpl& setAngleRangeInU(double start, double end);
  virtual OdGeTorusImpl& setAngleRangeInV(double start, double end);
  virtual OdGeTorusImpl& setFull(double majorRadius, double minorRadius, const OdGePoint3d& center,
                                 const OdGeVector3d& axis, const OdGeVector3d& refAxis, double uStart, double uEnd,
                                 double vStart, double vEnd);
  virtual OdGeTorusImpl& setByAxis(double majorRadius, double minorRadius, const OdGePoint3d& center,
                                   const OdGeVector3d& axis);
  // Up to four points in the order the quartic's roots come, each within both angle ranges.
  virtual bool intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& p1, OdGePoint3d& p2,
                             OdGePoint3d& p3, OdGePoint3d& p4, const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual bool isInnerSpindle() const;
  virtual bool isOuterSpindle() const;
  virtual bool isHornShape() const;
  virtual bool isRingShape() const;
  virtual bool isNotPlainRing() const;
  // The same operation again: its second place in the order.
  virtual bool isRingShapeAgain() const;

 private:
  OdGeVector3d tubeDirection(const OdGePoint3d& onMajorCircle) const;

  OdGeCircArc3dImpl m_majorCircle;
  double m_minorRadius = 0.5;
  double m_uStart = 0.0;
  double m_uEnd = 0.0;
};
