#pragma once
// A set of selected objects.

#include "runtime/rx/OdRxClass.h"

class OdSelectionSet : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdSelectionSet);
};

ODRX_DEFINE_RTTI_INLINE(OdSelectionSet, OdRxObject, OD_T("OdSelectionSet"))

using OdSelectionSetPtr = OdSmartPtr<OdSelectionSet>;
