#pragma once
// Input from the user of a command.

#include "runtime/OdRxClass.h"

class OdEdUserIO : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdUserIO);
};

ODRX_DEFINE_RTTI_INLINE(OdEdUserIO, OdRxObject, OD_T("OdEdUserIO"))

using OdEdUserIOPtr = OdSmartPtr<OdEdUserIO>;
