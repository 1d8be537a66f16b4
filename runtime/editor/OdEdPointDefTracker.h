#pragma once
// Tracks the input of a point from a base point.

#include "runtime/editor/OdEdPointTracker.h"

class OdEdPointDefTracker : public OdEdPointTracker {
 public:
  ODRX_DECLARE_MEMBERS(OdEdPointDefTracker);
};

ODRX_DEFINE_RTTI_INLINE(OdEdPointDefTracker, OdEdPointTracker, OD_T("OdEdPointDefTracker"))

using OdEdPointDefTrackerPtr = OdSmartPtr<OdEdPointDefTracker>;
