#pragma once
// Tracks the input of an integer.

#include "runtime/editor/OdEdInputTracker.h"

class OdEdIntegerTracker : public OdEdInputTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdEdIntegerTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdIntegerTracker, OdEdInputTracker, OD_T("OdEdIntegerTracker"))

using OdEdIntegerTrackerPtr = OdSmartPtr<OdEdIntegerTracker>;
