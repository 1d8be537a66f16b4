#pragma once
// What a running command is given: its input and its database.

#include "runtime/OdRxClass.h"

class OdEdCommandContext : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdCommandContext);
};

ODRX_DEFINE_RTTI_INLINE(OdEdCommandContext, OdRxObject, OD_T("OdEdCommandContext"))

using OdEdCommandContextPtr = OdSmartPtr<OdEdCommandContext>;
