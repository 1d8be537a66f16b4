#pragma once
// A walk over the members of a selection set.

#include "runtime/rx/OdRxClass.h"

class OdSelectionSetIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdSelectionSetIterator);
};

ODRX_DEFINE_RTTI_INLINE(OdSelectionSetIterator, OdRxObject, OD_T("OdSelectionSetIterator"))

using OdSelectionSetIteratorPtr = OdSmartPtr<OdSelectionSetIterator>;
