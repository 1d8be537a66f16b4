#pragma once
// The thread pool service (never registered as a service here).

#include "runtime/OdRxModule.h"

class OdRxThreadPoolService : public OdRxModule {
public:
  ODRX_DECLARE_MEMBERS(OdRxThreadPoolService);
};

ODRX_DEFINE_RTTI_INLINE(OdRxThreadPoolService, OdRxModule, OD_T("OdRxThreadPoolService"))

using OdRxThreadPoolServicePtr = OdSmartPtr<OdRxThreadPoolService>;
