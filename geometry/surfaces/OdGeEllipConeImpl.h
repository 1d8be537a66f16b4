/*
 * Holds the state behind the OdGeEllipCone handle and the mapping between (u, v) and points in
 * space. set stores the whole shape and then limits the height range against the apex, which is
 * derived on demand instead of being stored. The evaluation methods read this state without
 * changing it.
 */
#pragma once
// An elliptical cone: base ellipse (centre, major axis, minor axis = axis x major axis, radii),
// half angle as cosine and sine stored as given. u is the height along the axis in length units;
// the radii grow linearly with it until they vanish at the apex.

#include "geometry/surfaces/OdGeSurfaceImpl.h"

// The sine and both radii must be non-zero before the apex or parameters are asked for, as they
// are divisors there. A default-constructed object has zeros in them until set is called.
class OdGeEllipConeImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeEllipConeImpl)
 public:
  OdGeEllipConeImpl() = default;
  OdGeEllipConeImpl(const OdGeEllipConeImpl&) = default;
  OdGeEllipConeImpl& operator=(const OdGeEllipConeImpl&) = default;
  OdGeEllipConeImpl(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double minorRadius,
                    double majorRadius, const OdGeVector3d& axis, const OdGeVector3d& majorAxis,
                    const OdGeParamInterval& height, double startAngle, double endAngle);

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
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                   const OdGeTolerance& tol = geDefaultTolerance) const override;

  void set(double cosAngle, double sinAngle, const OdGePoint3d& baseCenter, double minorRadius, double majorRadius,
           const OdGeVector3d& axis, const OdGeVector3d& majorAxis, const OdGeParamInterval& height, double startAngle,
           double endAngle);
  // The limits are fitted to the apex at the time of the call and are not refitted later.
  void setHeightRange(const OdGeParamInterval& height);

  double cosine() const { return m_cos; }
  double sine() const { return m_sin; }
  double minorRadius() const { return m_minorRadius; }
  double majorRadius() const { return m_majorRadius; }
  // Has unit length only while the two stored axes are perpendicular unit vectors.
  OdGeVector3d minorAxis() const { return m_axis.crossProduct(m_majorAxis); }
  OdGeParamInterval heightRange() const { return m_height; }
  OdGePoint3d apexPoint() const;

 private:
  // With the reversed flag a negative cosine means an outer normal; without it, a cosine of zero
  // or more does.
  bool hasOuterNormal() const { return m_normalReversed ? m_cos < 0.0 : m_cos >= 0.0; }

  double m_sin = 0.0;
  // Only the magnitude shapes the cone; the sign is kept for hasOuterNormal().
  double m_cos = 1.0;
  double m_minorRadius = 0.0;
  double m_majorRadius = 0.0;
  double m_startAngle = 0.0;
  double m_endAngle = 0.0;
  // Measured along m_axis from m_base, so the base lies at 0.
  OdGeParamInterval m_height{1e-12};
  OdGeVector3d m_axis{0.0, 0.0, 1.0};
  OdGeVector3d m_majorAxis{1.0, 0.0, 0.0};
  OdGePoint3d m_base;
};
