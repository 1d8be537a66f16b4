/*
 * Declares a view that starts out empty and gets its surface through set, as a private copy or a
 * borrowed pointer. The view reports itself as an external surface, while the separate is... tests
 * tell what kind of surface lies behind it.
 */
#pragma once
// The geometry library's external-surface view of a model surface that has a native
// geometry-library equivalent: it holds one geometry-library surface and answers every query by
// asking it.

#include "geometry/surfaces/OdIGeExternalSurface.h"

namespace ACIS {

class ABSurface_ExternalImpl : public OdIGeExternalSurface {
 public:
  ABSurface_ExternalImpl() = default;
  ~ABSurface_ExternalImpl() override;
  // A memberwise copy would give two views the same owned pointer, and both destructors would
  // delete it; clone goes through set instead.
  ABSurface_ExternalImpl(const ABSurface_ExternalImpl&) = delete;

  int externalKind() const override { return 0; }
  bool isPlane() const override;
  bool isSphere() const override;
  bool isCylinder() const override;
  bool isCone() const override;
  bool isEllipCylinder() const override;
  bool isEllipCone() const override;
  bool isTorus() const override;
  bool isOwnerOfSurface() const override { return m_ownsSurface; }
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol) const override;
  bool isClosedInV(const OdGeTolerance& tol) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  bool normalIsReversed() const override;
  bool isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol) const override;
  void flipNormal() override;
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result, const OdGeTolerance& tol) const override;
  OdUInt32 entityKind() const override;
  // Compares with the view's own kind, not the held one: with a plane held, isPlane is true but
  // matching against the plane kind fails.
  bool matchesKind(OdUInt32 kind) const override { return kind == entityKind(); }

  bool isNurbs() const override { return false; }
  bool isDefined() const override { return m_surface != nullptr; }
  // A new copy of the held surface; true.
  bool getSurface(OdGeSurface*& surface) const override;
  OdIGeExternalSurface& operator=(const OdIGeExternalSurface& other) override;
  // With owner true the view stores a copy and the passed surface stays the caller's to free; with
  // owner false it stores the pointer itself. The middle argument is ignored.
  void set(OdGeSurface* surface, int unused, bool owner) override;
  void makeOwner() override;
  OdIGeExternalSurface* clone() const override;

  // Lends the held pointer, null when empty; an owning view deletes that object when it is
  // destroyed or given another surface.
  OdGeSurface* surface() const { return m_surface; }

 private:
  OdUInt32 heldKind() const;

  OdGeSurface* m_surface = nullptr;
  // Decides whether the destructor and set delete the surface; it can be true with a null pointer,
  // for which the delete does nothing.
  bool m_ownsSurface = false;
};

}  // namespace ACIS
