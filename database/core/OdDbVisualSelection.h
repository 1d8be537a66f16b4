#pragma once
// Selection by what a view shows; registered under the selection method for the classes of hosts.

#include "database/core/OdDbSelectionMethod.h"

class OdDbVisualSelection : public OdDbSelectionMethod {
 public:
  ODRX_DECLARE_MEMBERS(OdDbVisualSelection);
};

ODRX_DEFINE_RTTI_INLINE(OdDbVisualSelection, OdDbSelectionMethod, OD_T("OdDbVisualSelection"))
