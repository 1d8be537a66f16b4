#pragma once
// A surface owned by another modeller, answered by passing queries to the object it wraps: an
// external interface object (kind 0), a geometry-library surface handle (kind 2) or nothing
// (kind 3, also the state of a new object). Kind 1 stands for another modeller's object, for which
// no operation exists. The owner flag says whether the wrapper deletes the object.

#include "geometry/surfaces/OdGeSurfaceImpl.h"
#include "geometry/surfaces/OdIGeExternalSurface.h"

class OdGeSurface;

class OdGeExternalSurfaceImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeExternalSurfaceImpl)
 public:
  OdGeExternalSurfaceImpl() = default;
  OdGeExternalSurfaceImpl(const OdGeExternalSurfaceImpl&) = delete;
  OdGeExternalSurfaceImpl& operator=(const OdGeExternalSurfaceImpl&) = delete;
  ~OdGeExternalSurfaceImpl() override;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  // A new wrapper set from the same object, kind and owner flag: an owning wrapper clones.
  OdGeEntity3dImpl* copy() const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  using OdGeSurfaceImpl::isOn;
  bool isOn(const OdGePoint3d& point, OdGeFlatPoint& param, const OdGeTolerance& tol) const override;
  OdGePoint3d closestPointTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  void getClosestPointTo(const OdGePoint3d& point, OdGePointOnSurface& result,
                         const OdGeTolerance& tol = geDefaultTolerance) const override;
  double distanceTo(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool normalIsReversed() const override;
  OdGeSurfaceImpl& flipNormal() override;
  void getEnvelope(OdGeParamInterval& u, OdGeParamInterval& v) const override;
  bool isClosedInU(const OdGeTolerance& tol = geDefaultTolerance) const override;
  bool isClosedInV(const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives,
                        OdGeVector3d& normal) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param, int derivOrder, OdGeVector3dArray& derivatives) const override;
  OdGePoint3d evalPoint(const OdGeFlatPoint& param) const override;

  virtual void getExternalSurface(void*& object) const;
  virtual int externalKind() const;
  virtual bool isPlane() const;
  virtual bool isSphere() const;
  virtual bool isCylinder() const;
  virtual bool isCone() const;
  virtual bool isEllipCylinder() const;
  virtual bool isEllipCone() const;
  virtual bool isTorus() const;
  virtual bool isNurbs() const;
  virtual bool isDefined() const;
  // Kind 0: the object's geometry-library form; kind 2: the held handle itself; else false.
  virtual bool getSurface(OdGeSurface*& surface) const;
  // Kind 0 objects are passed as OdIGeExtSurface*, kind 2 ones as OdGeSurface*. With the owner
  // flag a surface is copied and an interface object cloned; kind 1 with the flag raises error 3.
  virtual void set(void* object, int kind, bool owner);
  virtual bool isOwnerOfSurface() const;
  virtual void makeOwner();

 private:
  OdIGeExternalSurface* external() const;
  OdGeSurface* native() const;
  void release();

  void* m_object = nullptr;
  int m_kind = OdGe::kNoExternalEntity;
  bool m_owner = false;
};
