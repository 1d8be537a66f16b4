#pragma once
// A circular cylinder bounded in height and angle. u runs along the axis in units of the radius,
// v is the angle from the reference axis. The radius is signed: with the reversed-normal flag its
// sign tells whether the normal points away from the axis.

#include "geometry/surfaces/OdGeSurfaceImpl.h"

class OdGeLinearEnt3dImpl;

class OdGeCylinderImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeCylinderImpl)
 public:
  OdGeCylinderImpl() = default;
  OdGeCylinderImpl(const OdGeCylinderImpl&) = default;
  OdGeCylinderImpl& operator=(const OdGeCylinderImpl&) = default;
  // The radius starts at 0, so the cylinder built has a positive radius and an outer normal.
  OdGeCylinderImpl(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis, const OdGeVector3d& refAxis,
                   const OdGeParamInterval& height, double startAngle, double endAngle);

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The derivative count and array are ignored.
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  using OdGeSurfaceImpl::evalPoint;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  // False outside the height or on the axis; the angle range is not consulted.
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                   const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual double radiusValue() const;
  virtual OdGePoint3d originPoint() const;
  virtual void angleRange(double& start, double& end) const;
  virtual OdGeParamInterval heightRange() const;
  virtual double heightForParameter(double u) const;
  virtual OdGeVector3d symmetryAxis() const;
  virtual OdGeVector3d referenceAxis() const;
  virtual bool hasOuterNormal() const;
  virtual bool isFullTurn(const OdGeTolerance& tol = geDefaultTolerance) const;
  // Keeps the sign of the radius held before (a zero radius counts as positive).
  virtual OdGeCylinderImpl& setRadiusValue(double radius);
  virtual OdGeCylinderImpl& setAngleRange(double a, double b);
  virtual OdGeCylinderImpl& setHeightRange(const OdGeParamInterval& height);
  // The reference axis takes precedence: the axis loses its component along it.
  virtual OdGeCylinderImpl& setFull(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis,
                                    const OdGeVector3d& refAxis, const OdGeParamInterval& height, double startAngle,
                                    double endAngle);
  virtual OdGeCylinderImpl& setByAxis(double radius, const OdGePoint3d& origin, const OdGeVector3d& axis);
  virtual bool intersectWith(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& first, OdGePoint3d& second,
                             const OdGeTolerance& tol = geDefaultTolerance) const;

  // +|radius| for an outer normal, -|radius| otherwise; the reversed flag stays.
  void assignOuterNormal(bool outer);

 private:
  OdGeVector3d radialDirection(double v) const;

  double m_radius = 0.0;
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  OdGeParamInterval m_height{1e-12};
  OdGeVector3d m_axis{0.0, 0.0, 1.0};
  OdGeVector3d m_refAxis{1.0, 0.0, 0.0};
  OdGePoint3d m_origin;
};
