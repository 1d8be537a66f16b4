#pragma once
// Tracks the input of a colour.

#include "runtime/editor/OdEdInputTracker.h"

class OdEdColorTracker : public OdEdInputTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdEdColorTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdColorTracker, OdEdInputTracker, OD_T("OdEdColorTracker"))

using OdEdColorTrackerPtr = OdSmartPtr<OdEdColorTracker>;
