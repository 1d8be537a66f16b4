#pragma once
// The module that loads plot style tables.

#include "runtime/rx/OdRxModule.h"

class OdPsPlotStyleServices : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdPsPlotStyleServices);
};

ODRX_DEFINE_RTTI_INLINE(OdPsPlotStyleServices, OdRxModule, OD_T("OdPsPlotStyleServices"))

using OdPsPlotStyleServicesPtr = OdSmartPtr<OdPsPlotStyleServices>;
