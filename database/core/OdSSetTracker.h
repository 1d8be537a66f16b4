#pragma once
// The input trackers of selection sets; the database module registers them with the other input
// trackers. Nothing here draws or selects: the interfaces only name the trackers' kinds.

#include "runtime/editor/OdEdInputTracker.h"

class OdSSetTracker : public OdEdInputTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdSSetTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdSSetTracker, OdEdInputTracker, OD_T("OdSSetTracker"))

class OdEdSSetTracker : public OdSSetTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdEdSSetTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdSSetTracker, OdSSetTracker, OD_T("OdEdSSetTracker"))
