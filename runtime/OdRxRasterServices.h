#pragma once
// The module that loads and saves raster images.

#include "runtime/OdRxModule.h"

class OdRxRasterServices : public OdRxModule {
public:
  ODRX_DECLARE_MEMBERS(OdRxRasterServices);
};

ODRX_DEFINE_RTTI_INLINE(OdRxRasterServices, OdRxModule, OD_T("OdRxRasterServices"))

using OdRxRasterServicesPtr = OdSmartPtr<OdRxRasterServices>;
