#pragma once
// The base of the ways a host selects entities; registered with the input trackers, for the classes of hosts to derive
// from.

#include "runtime/rx/OdRxClass.h"

class OdDbSelectionMethod : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionMethod);
};

ODRX_DEFINE_RTTI_INLINE(OdDbSelectionMethod, OdRxObject, OD_T("OdDbSelectionMethod"))
