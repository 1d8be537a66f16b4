/*
 * Declares a handle that forwards to OdGeExternalSurfaceImpl, whose answers depend on the kind
 * passed to set.
 */
#pragma once
// Public handle of the surface of another modeller (see OdGeExternalSurfaceImpl).

#include "geometry/surfaces/OdGeSurface.h"
#include "geometry/surfaces/OdIGeExternalSurface.h"

class OdGeExternalSurfaceImpl;

class OdGeExternalSurface : public OdGeSurface {
 public:
  // Kind 3 and nothing held first, then set.
  explicit OdGeExternalSurface(void* object = nullptr, int kind = OdGe::kNoExternalEntity, bool owner = false);
  OdGeExternalSurface(const OdGeExternalSurface& other);

  // The kind must match the real type of the pointer, because later calls cast it on that basis. A
  // borrowed object, with owner false, must outlive its use here.
  OdGeExternalSurface& set(void* object, int kind, bool owner);
  void getExternalSurface(void*& object) const;
  int externalKind() const;
  bool isPlane() const;
  bool isSphere() const;
  bool isCylinder() const;
  bool isCone() const;
  bool isEllipCylinder() const;
  bool isEllipCone() const;
  bool isTorus() const;
  bool isNurbs() const;
  bool isDefined() const;
  bool getSurface(OdGeSurface*& surface) const;
  // Tells whether this wrapper holds its own copy, without asking the object.
  bool isOwnerOfSurface() const;
  OdGeExternalSurface& makeOwner();

  OdGeExternalSurfaceImpl* externalImpl() const;
};
