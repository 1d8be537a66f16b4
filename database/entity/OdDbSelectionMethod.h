/*
 * Declares an empty base class with run-time type information, for other selection classes to
 * derive from.
 */
#pragma once
// A way of selecting objects.

#include "runtime/rx/OdRxClass.h"

class OdDbSelectionMethod : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbSelectionMethod);
};

ODRX_DEFINE_RTTI_INLINE(OdDbSelectionMethod, OdRxObject, OD_T("OdDbSelectionMethod"))

using OdDbSelectionMethodPtr = OdSmartPtr<OdDbSelectionMethod>;
