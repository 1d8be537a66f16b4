#pragma once
// Cached graphics of a drawable.

#include "runtime/rx/OdRxClass.h"

class OdGsCache : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsCache);
};

ODRX_DEFINE_RTTI_INLINE(OdGsCache, OdRxObject, OD_T("OdGsCache"))

using OdGsCachePtr = OdSmartPtr<OdGsCache>;
