#pragma once
// Tracks the input of a point.

#include "runtime/editor/OdEdInputTracker.h"

class OdEdPointTracker : public OdEdInputTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdEdPointTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdPointTracker, OdEdInputTracker, OD_T("OdEdPointTracker"))

using OdEdPointTrackerPtr = OdSmartPtr<OdEdPointTracker>;
