#pragma once
// A drawable that draws itself on a device context.

#include "runtime/rx/OdRxClass.h"

class OdGiCommonDraw;

class OdGiSelfGdiDrawable : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSelfGdiDrawable);

  // Paints the object into the device context over the device rectangle (left, top, right,
  // bottom); the draw object is the viewport drawing it is painted for. Nothing here.
  virtual void draw(const OdGiCommonDraw* drawObject, void* deviceContext, OdInt32 left, OdInt32 top, OdInt32 right,
                    OdInt32 bottom) const {
    (void)drawObject, (void)deviceContext, (void)left, (void)top, (void)right, (void)bottom;
  }
};

ODRX_DEFINE_RTTI_INLINE(OdGiSelfGdiDrawable, OdRxObject, OD_T("OdGiSelfGdiDrawable"))

using OdGiSelfGdiDrawablePtr = OdSmartPtr<OdGiSelfGdiDrawable>;
