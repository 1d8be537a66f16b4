#pragma once
// The module interface of raster processing ("RasterProcessor"); the raster file services
// ("RxRasterServices") are the run time's OdRxRasterServices.

#include "gi/raster/OdGiRasterImage.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/services/OdRxRasterServices.h"

class OdRasterProcessingServices : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdRasterProcessingServices);
};

ODRX_DEFINE_RTTI_INLINE(OdRasterProcessingServices, OdRxModule, OD_T("OdRasterProcessingServices"))

using OdRasterProcessingServicesPtr = OdSmartPtr<OdRasterProcessingServices>;

// Whether the raster services (when present) list the type id.
bool isRasterImageTypeSupported(OdUInt32 typeId);
