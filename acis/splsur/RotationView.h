#pragma once
// The geometry library's external-surface view of a surface of revolution: it evaluates the
// surface exactly from the profile curve turned about the axis (u the profile's parameter, v the
// angle). It never owns the sub-type; queries a renderer does not need report "not implemented".

#include <memory>

#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/surfaces/OdIGeExternalSurface.h"

namespace ACIS {

class Rot_spl_sur;

class spl_sur_ExternalImpl : public OdIGeExternalSurface {
 public:
  spl_sur_ExternalImpl() = default;
  ~spl_sur_ExternalImpl() override;
  spl_sur_ExternalImpl(const spl_sur_ExternalImpl&) = delete;

  int externalKind() const override { return 0; }
  bool isPlane() const override { return false; }
  bool isSphere() const override { return false; }
  bool isCylinder() const override { return false; }
  bool isCone() const override { return false; }
  bool isEllipCylinder() const override { return false; }
  bool isEllipCone() const override { return false; }
  bool isTorus() const override { return false; }
  bool isOwnerOfSurface() const override { return m_ownsSurface; }
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol) const override;
  bool isClosedInV(const OdGeTolerance& tol) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  // The point and the u and v derivatives; more than one derivative is not implemented.
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  bool normalIsReversed() const override { return m_normalReversed; }
  bool isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  void flipNormal() override { m_normalReversed = !m_normalReversed; }
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result, const OdGeTolerance& tol) const override;
  OdUInt32 entityKind() const override;
  bool matchesKind(OdUInt32 kind) const override { return kind == entityKind(); }

  bool isNurbs() const override { return false; }
  bool isDefined() const override { return m_surface != nullptr; }
  // No native geometry-library surface: false.
  bool getSurface(OdGeSurface*& surface) const override;
  OdIGeExternalSurface& operator=(const OdIGeExternalSurface& other) override;
  // A geometry-library surface is not a surface of revolution: the view is left without one;
  // asking for ownership reports not implemented.
  void set(OdGeSurface* surface, int unused, bool owner) override;
  void makeOwner() override;
  OdIGeExternalSurface* clone() const override;

  // Views the sub-type; asking for ownership reports not implemented. Drops the profile curve.
  void setSubtype(Rot_spl_sur* surface, bool owns);
  Rot_spl_sur* subtype() const { return m_surface; }

 private:
  // The profile as a geometry-library curve over the sub-type's u range, made on first use.
  const OdGeCurve3d* profileCurve() const;

  Rot_spl_sur* m_surface = nullptr;
  bool m_ownsSurface = false;
  mutable std::unique_ptr<OdGeCurve3d> m_profileCurve;
  bool m_normalReversed = false;
};

}  // namespace ACIS
