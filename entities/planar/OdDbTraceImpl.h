#pragma once
// Trace and solid data: the four corners in world coordinates, the normal and the thickness of
// the planar mix-in. Files carry the corners in the normal's frame; the readers (this entity's and
// the old-format drawing reader) end with cornersToWorld and the writers take ocsPointAt.

#include "entities/polylines/OdDb2dEntityImpl.h"

class OdDbObject;

class OdDbTraceImpl : public OdDb2dEntityImpl {
 public:
  static OdDbTraceImpl* getImpl(const OdDbObject* object) {
    return static_cast<OdDbTraceImpl*>(OdDbObjectImpl::getImpl(object));
  }
  OdResult transformPlane(const OdGeMatrix3d& xform) override;
  // Corners read in the normal's frame go to world coordinates; with the Z axis for normal
  // (within the default tolerance) they stay as they are.
  void cornersToWorld();
  // Corner index + 1 in the normal's frame, under the same condition; OdError_InvalidIndex above 3.
  OdGePoint3d ocsPointAt(int index) const;

  OdGePoint3d m_corners[4];
};

class OdDbSolidImpl : public OdDbTraceImpl {};
