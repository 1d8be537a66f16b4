/*
 * Declares a class derived from OdDbSelectionMethod that adds its own run-time type information
 * but no behaviour.
 */
#pragma once
// Selection by a visual shape.

#include "database/entity/OdDbSelectionMethod.h"

class OdDbVisualSelection : public OdDbSelectionMethod {
 public:
  ODRX_DECLARE_MEMBERS(OdDbVisualSelection);
};

ODRX_DEFINE_RTTI_INLINE(OdDbVisualSelection, OdDbSelectionMethod, OD_T("OdDbVisualSelection"))

using OdDbVisualSelectionPtr = OdSmartPtr<OdDbVisualSelection>;
