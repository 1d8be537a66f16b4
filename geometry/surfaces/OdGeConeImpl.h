#pragma once
// A circular cone: base circle (centre, radius, axis, reference axis), half angle as a cosine and a
// sine stored as given, a height interval along the axis from the base centre and an angle range.
// u runs along the generator in units of the base radius; the apex lies at u = -1 / sine. The sign
// of the cosine, with the reversed-normal flag, orients the normal.

#include "geometry/surfaces/OdGeSurfaceImpl.h"

class OdGeLinearEnt3dImpl;

class OdGeConeImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeConeImpl)
 public:
  OdGeConeImpl() = default;
  OdGeConeImpl(const OdGeConeImpl&) = default;
  OdGeConeImpl& operator=(const OdGeConeImpl&) = default;
  OdGeConeImpl(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius, const OdGeVector3d& axis,
               const OdGeVector3d& refAxis, const OdGeParamInterval& height, double startAngle, double endAngle);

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
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  // False for a point beyond the apex.
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                   const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual double radiusValue() const;
  virtual OdGePoint3d originPoint() const;
  virtual void angleRange(double& start, double& end) const;
  virtual double halfAngle() const;
  virtual void halfAngleCosSin(double& cosAngle, double& sinAngle) const;
  virtual OdGeParamInterval heightRange() const;
  virtual double heightForParameter(double u) const;
  virtual OdGeVector3d symmetryAxis() const;
  virtual OdGeVector3d referenceAxis() const;
  virtual OdGePoint3d apexPoint() const;
  virtual bool isFullTurn() const;
  virtual bool hasOuterNormal() const;
  virtual OdGeConeImpl& setRadiusValue(double radius);
  virtual OdGeConeImpl& setAngleRange(double a, double b);
  // Unbounded: from the apex to the base. Bounded on both sides: clamped to the apex's side.
  // Bounded on one side only: ignored.
  virtual OdGeConeImpl& setHeightRange(const OdGeParamInterval& height);
  virtual OdGeConeImpl& setFull(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius,
                                const OdGeVector3d& axis, const OdGeVector3d& refAxis, const OdGeParamInterval& height,
                                double startAngle, double endAngle);
  virtual OdGeConeImpl& setByAxis(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double radius,
                                  const OdGeVector3d& axis);
  // Not implemented ("OdGeConeImpl::intersectWith").
  virtual bool intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& first, OdGePoint3d& second,
                             const OdGeTolerance& tol = geDefaultTolerance) const;

 private:
  OdGeVector3d radialDirection(double v) const;
  double angleOfRadial(const OdGeVector3d& q, const OdGeTolerance& tol) const;

  double m_sin = 0.0;
  double m_cos = 1.0;
  double m_radius = 0.0;
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  OdGeParamInterval m_height{1e-12};
  OdGeVector3d m_axis{0.0, 0.0, 1.0};
  OdGeVector3d m_refAxis{1.0, 0.0, 0.0};
  OdGePoint3d m_base;
};

// The height interval of a cone whose apex lies at the signed height h: an unbounded interval gives
// [min(h, 0), max(h, 0)], one bounded on both sides is clamped to the apex's side and ordered, and
// one bounded on a single side leaves the current height as it is.
void odgeConeHeightRange(const OdGeParamInterval& given, double apexHeight, OdGeParamInterval& height);
// The outward (or inward) unit normal of a cone point from the plane through it, the apex and the
// base centre; the axis at the apex.
OdGeVector3d odgeConeNormal(const OdGePoint3d& point, const OdGePoint3d& apex, const OdGePoint3d& base,
                            const OdGeVector3d& axis, bool outer);
