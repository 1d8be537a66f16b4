#pragma once
// Tracks the input of a text.

#include "runtime/editor/OdEdInputTracker.h"

class OdEdStringTracker : public OdEdInputTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdEdStringTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdStringTracker, OdEdInputTracker, OD_T("OdEdStringTracker"))

using OdEdStringTrackerPtr = OdSmartPtr<OdEdStringTracker>;
