/*
 * Holds the sphere's data and implements the surface interface on it, with point evaluation and
 * parameter lookup as inverses of each other. The radius sign and the inherited reversal flag
 * together decide which way the normal points, while the size ignores both. The assign methods
 * write the fields without checking ranges or signs.
 */
#pragma once
// A sphere patch: centre, radius, north and reference axes, latitude (u) and longitude (v) ranges.

#include "geometry/surfaces/OdGeSurfaceImpl.h"

class OdGeLinearEnt3dImpl;

class OdGeSphereImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeSphereImpl)
 public:
  OdGeSphereImpl();
  OdGeSphereImpl(double radius, const OdGePoint3d& center);
  OdGeSphereImpl(const OdGeSphereImpl&) = default;
  OdGeSphereImpl& operator=(const OdGeSphereImpl&) = default;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isEqualTo(const OdGeEntity3dImpl* other, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const override;
  // The normal comes back with unit length, pointing away from the centre only when
  // hasOuterNormal() is true.
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  using OdGeSurfaceImpl::evalPoint;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;

  virtual double signedRadius() const;
  virtual OdGePoint3d sphereCenter() const;
  virtual void latitudeRange(double& start, double& end) const;
  virtual void longitudeRange(double& start, double& end) const;
  virtual OdGeVector3d northAxisDirection() const;
  virtual OdGeVector3d referenceAxisDirection() const;
  virtual OdGePoint3d northPolePoint() const;
  virtual OdGePoint3d southPolePoint() const;
  virtual bool hasOuterNormal() const;
  virtual bool isClosedSurface(const OdGeTolerance& tol = geDefaultTolerance) const;
  virtual OdGeSphereImpl& assignRadius(double radius);
  virtual OdGeSphereImpl& assignLatitudeRange(double start, double end);
  virtual OdGeSphereImpl& assignLongitudeRange(double start, double end);
  // Sets the complete state of the patch; the axes may have any length except zero.
  virtual OdGeSphereImpl& assignAll(double radius, const OdGePoint3d& center, const OdGeVector3d& northAxis,
                                    const OdGeVector3d& referenceAxis, double latitudeStart, double latitudeEnd,
                                    double longitudeStart, double longitudeEnd);
  virtual OdGeSphereImpl& assignRadiusAndCenter(double radius, const OdGePoint3d& center);
  virtual bool intersectWithLine(const OdGeLinearEnt3dImpl* line, int& count, OdGePoint3d& first, OdGePoint3d& second,
                                 const OdGeTolerance& tol = geDefaultTolerance) const;

 private:
  // Kept with the sign it was given. Read it through signedRadius() when the direction of the
  // normal matters, and take its absolute value for lengths.
  double m_radius = 1.0;
  // These zeros do not last: both constructors that build a sphere from scratch replace them with
  // -pi/2 to pi/2 and -pi to pi.
  double m_latitudeStart = 0.0;
  double m_latitudeEnd = 0.0;
  double m_longitudeStart = 0.0;
  double m_longitudeEnd = 0.0;
  OdGePoint3d m_center;
  // Unit vectors, expected to be at right angles. Their cross product, reference by north, gives
  // the third axis, which is computed when needed and not stored.
  OdGeVector3d m_northAxis;
  OdGeVector3d m_referenceAxis;
};
