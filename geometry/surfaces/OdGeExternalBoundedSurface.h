/*
 * Declares a handle that forwards to OdGeExternalBoundedSurfaceImpl, where the kind and the
 * wrapped object decide which queries can be answered.
 */
#pragma once
// Public handle of the bounded surface of another modeller (see OdGeExternalBoundedSurfaceImpl).

#include "geometry/surfaces/OdGeSurface.h"
#include "geometry/surfaces/OdIGeExternalSurface.h"

class OdGeExternalBoundedSurfaceImpl;
class OdGeExternalSurface;

class OdGeExternalBoundedSurface : public OdGeSurface {
 public:
  // Kind 3 first, then set.
  explicit OdGeExternalBoundedSurface(void* object = nullptr, int kind = OdGe::kNoExternalEntity, bool owner = false);
  OdGeExternalBoundedSurface(const OdGeExternalBoundedSurface& other);

  // The pointer is untyped, so kind must name what it really points to. With owner true an
  // interface object is cloned and the caller keeps the original; with owner false the pointer is
  // borrowed and must outlive its use here.
  OdGeExternalBoundedSurface& set(void* object, int kind, bool owner);
  int externalKind() const;
  bool isDefined() const;
  // Gives out the held pointer itself, not a clone, so it is valid no longer than the held object.
  void getExternalSurface(void*& object) const;
  void getBaseSurface(OdGeExternalSurface& surface) const;
  void getBaseSurface(OdGeSurface*& surface) const;
  bool isPlane() const;
  bool isSphere() const;
  bool isCylinder() const;
  bool isCone() const;
  bool isEllipCylinder() const;
  bool isEllipCone() const;
  bool isTorus() const;
  bool isNurbs() const;
  bool isExternalSurface() const;
  int numContours() const;
  void getContours(int& count, OdGeContourArray& contours) const;
  bool isOwnerOfSurface() const;
  OdGeExternalBoundedSurface& makeOwner();

  OdGeExternalBoundedSurfaceImpl* boundedImpl() const;
};
