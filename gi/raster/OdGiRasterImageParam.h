#pragma once
// Parameters of a raster image.

#include "runtime/OdRxClass.h"

class OdGiRasterImageParam : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdGiRasterImageParam);
};

ODRX_DEFINE_RTTI_INLINE(OdGiRasterImageParam, OdRxObject, OD_T("OdGiRasterImageParam"))

using OdGiRasterImageParamPtr = OdSmartPtr<OdGiRasterImageParam>;
