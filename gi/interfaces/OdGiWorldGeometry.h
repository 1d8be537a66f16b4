#pragma once
// Geometry of a world drawing context.

#include "gi/interfaces/OdGiGeometry.h"

class OdGiWorldGeometry : public OdGiGeometry {
 public:
  ODRX_DECLARE_MEMBERS(OdGiWorldGeometry);

  // The drawable's extents, so that the graphics system need not compute them; ignored here.
  virtual void declareDrawableBox(const OdGePoint3d& minPoint, const OdGePoint3d& maxPoint) {
    (void)minPoint, (void)maxPoint;
  }
  // Told by a block reference before its attributes are drawn; ignored here.
  virtual void markAttributesFollow() {}
};

ODRX_DEFINE_RTTI_INLINE(OdGiWorldGeometry, OdGiGeometry, OD_T("OdGiWorldGeometry"))

using OdGiWorldGeometryPtr = OdSmartPtr<OdGiWorldGeometry>;
