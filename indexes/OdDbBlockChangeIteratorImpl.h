#pragma once
// The class an iterator over the changed entities of a block answers with; registered with the
// block iterators, no such iterator is made.

#include "runtime/rx/OdRxClass.h"

class OdDbBlockChangeIteratorImpl : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbBlockChangeIteratorImpl);
};

ODRX_DEFINE_RTTI_INLINE(OdDbBlockChangeIteratorImpl, OdRxObject, OD_T("OdDbBlockChangeIteratorImpl"))
