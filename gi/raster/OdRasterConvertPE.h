#pragma once
// Protocol extension that converts drawables to raster images.

#include "runtime/OdRxClass.h"

class OdRasterConvertPE : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdRasterConvertPE);
};

ODRX_DEFINE_RTTI_INLINE(OdRasterConvertPE, OdRxObject, OD_T("OdRasterConvertPE"))

using OdRasterConvertPEPtr = OdSmartPtr<OdRasterConvertPE>;
