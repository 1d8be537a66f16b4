#pragma once
// An elliptical cylinder: the base ellipse (origin, major axis, minor axis = axis x major axis)
// swept along the axis. u is the height in length units, v the ellipse's angle. The major radius
// is signed and takes part in the normal's orientation.

#include "geometry/surfaces/OdGeSurfaceImpl.h"

class OdGeEllipCylinderImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeEllipCylinderImpl)
 public:
  OdGeEllipCylinderImpl() = default;
  OdGeEllipCylinderImpl(const OdGeEllipCylinderImpl&) = default;
  OdGeEllipCylinderImpl& operator=(const OdGeEllipCylinderImpl&) = default;
  OdGeEllipCylinderImpl(double minorRadius, double majorRadius, const OdGePoint3d& origin, const OdGeVector3d& axis,
                        const OdGeVector3d& majorAxis, const OdGeParamInterval& height, double startAngle,
                        double endAngle);

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  using OdGeSurfaceImpl::evalPoint;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  // The point at paramOf of the point; false when its height lies outside the height range.
  virtual bool boundedFootPointOf(const OdGePoint3d& point, OdGePoint3d& result) const;

  // Each set with the same arguments and no reversal flips the sign of the major radius (and with
  // it the normals), as the stored files expect.
  void set(double minorRadius, double majorRadius, const OdGePoint3d& origin, const OdGeVector3d& axis,
           const OdGeVector3d& majorAxis, const OdGeParamInterval& height, double startAngle, double endAngle);
  void setHeightRange(const OdGeParamInterval& height);
  void assignOuterNormal(bool outer);

  double minorRadius() const { return m_minorRadius; }
  double majorRadius() const { return m_majorRadius; }
  OdGeVector3d minorAxis() const { return m_axis.crossProduct(m_majorAxis); }

 private:
  double m_minorRadius = 0.0;
  double m_majorRadius = 0.0;
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  OdGeParamInterval m_height{1e-12};
  OdGeVector3d m_axis{0.0, 0.0, 1.0};
  OdGeVector3d m_majorAxis{1.0, 0.0, 0.0};
  OdGePoint3d m_origin;
};
