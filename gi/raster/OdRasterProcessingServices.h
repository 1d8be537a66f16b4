#pragma once
// Services that process raster images.

#include "runtime/OdRxClass.h"

class OdRasterProcessingServices : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdRasterProcessingServices);
};

ODRX_DEFINE_RTTI_INLINE(OdRasterProcessingServices, OdRxObject, OD_T("OdRasterProcessingServices"))

using OdRasterProcessingServicesPtr = OdSmartPtr<OdRasterProcessingServices>;
