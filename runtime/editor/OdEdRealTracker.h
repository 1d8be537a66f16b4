#pragma once
// Tracks the input of a real number.

#include "runtime/editor/OdEdInputTracker.h"

class OdEdRealTracker : public OdEdInputTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdEdRealTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdRealTracker, OdEdInputTracker, OD_T("OdEdRealTracker"))

using OdEdRealTrackerPtr = OdSmartPtr<OdEdRealTracker>;
