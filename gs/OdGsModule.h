#pragma once
// A graphics system module: makes devices.

#include "runtime/OdRxModule.h"

class OdGsModule : public OdRxModule {
public:
  ODRX_DECLARE_MEMBERS(OdGsModule);
};

ODRX_DEFINE_RTTI_INLINE(OdGsModule, OdRxModule, OD_T("OdGsModule"))

using OdGsModulePtr = OdSmartPtr<OdGsModule>;
