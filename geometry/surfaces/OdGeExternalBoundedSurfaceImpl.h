#pragma once
// A bounded surface of another modeller. It wraps an object under the kinds of the external
// surface (0 an interface object, 2 a geometry-library surface handle, 3 nothing, 1 another
// modeller's object) but asks a kind-0 object before every call whether it is an external bounded
// surface or an external surface, and names itself in every not-implemented error.

#include "geometry/surfaces/OdGeSurfaceImpl.h"
#include "geometry/surfaces/OdIGeExternalSurface.h"

class OdGeExternalSurface;
class OdGeSurface;

class OdGeExternalBoundedSurfaceImpl : public OdGeSurfaceImpl {
  ODGE_POOLED_IMPL(OdGeExternalBoundedSurfaceImpl)
 public:
  OdGeExternalBoundedSurfaceImpl() = default;
  OdGeExternalBoundedSurfaceImpl(void* object, int kind, bool owner);
  OdGeExternalBoundedSurfaceImpl(const OdGeExternalBoundedSurfaceImpl&) = delete;
  OdGeExternalBoundedSurfaceImpl& operator=(const OdGeExternalBoundedSurfaceImpl&) = delete;
  ~OdGeExternalBoundedSurfaceImpl() override;

  bool matchesKind(OdUInt32 kind) const override;
  OdUInt32 entityKind() const override;
  OdGeEntity3dImpl* copy() const override;
  bool isOn(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
  OdGeFlatPoint paramOf(const OdGePoint3d& point, const OdGeTolerance& tol = geDefaultTolerance) const override;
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
  bool footPointOf(const OdGePoint3d& point, OdGePoint3d& result,
                   const OdGeTolerance& tol = geDefaultTolerance) const override;

  virtual int externalKind() const;
  virtual bool isDefined() const;
  virtual void getExternalSurface(void*& object) const;
  // The external surface set to a clone of the wrapped object.
  virtual void getBaseSurface(OdGeExternalSurface& surface) const;
  // The object's geometry-library form; failing that, a new external surface over the object. The
  // caller owns what it is given.
  virtual void getBaseSurface(OdGeSurface*& surface) const;
  virtual bool isPlane() const;
  virtual bool isSphere() const;
  virtual bool isCylinder() const;
  virtual bool isCone() const;
  virtual bool isEllipCylinder() const;
  virtual bool isEllipCone() const;
  virtual bool isTorus() const;
  virtual bool isNurbs() const;
  // True for a surface of none of the analytic or NURBS types.
  virtual bool isExternalSurface() const;
  virtual int numContours() const;
  virtual void getContours(int& count, OdGeContourArray& contours) const;
  // Only an interface object can be owned (cloned); owning anything else is not implemented.
  virtual void set(void* object, int kind, bool owner);
  virtual bool isOwnerOfSurface() const;
  virtual void makeOwner();

 private:
  OdIGeExtSurface* object() const { return static_cast<OdIGeExtSurface*>(m_object); }
  // The wrapped kind-0 object as a bounded or plain external surface; null for anything else.
  OdIGeExternalBoundedSurface* bounded() const;
  OdIGeExternalSurface* externalOnly() const;
  OdIGeExternalSurface* asked() const;
  bool isInterface() const { return m_kind == OdGe::kExternalInterface; }
  void notImplementedHere(const char* method) const;

  void* m_object = nullptr;
  int m_kind = OdGe::kNoExternalEntity;
  bool m_owner = false;
};
