#pragma once
// A raster image as the graphics interface reads it.

#include "runtime/OdRxClass.h"

class OdGiRasterImage : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImage);
};

ODRX_DEFINE_RTTI_INLINE(OdGiRasterImage, OdRxObject, OD_T("OdGiRasterImage"))

using OdGiRasterImagePtr = OdSmartPtr<OdGiRasterImage>;
