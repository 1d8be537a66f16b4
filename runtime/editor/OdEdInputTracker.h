#pragma once
// Tracks input while the user gives a value.

#include "runtime/rx/OdRxClass.h"

class OdEdInputTracker : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdInputTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdInputTracker, OdRxObject, OD_T("OdEdInputTracker"))

using OdEdInputTrackerPtr = OdSmartPtr<OdEdInputTracker>;
