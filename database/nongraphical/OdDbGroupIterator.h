#pragma once
// The class a group iterator would answer with; registered with the group, no iterator is made.

#include "runtime/rx/OdRxClass.h"

class OdDbGroupIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbGroupIterator);
};

ODRX_DEFINE_RTTI_INLINE(OdDbGroupIterator, OdRxObject, OD_T("OdDbGroupIterator"))
