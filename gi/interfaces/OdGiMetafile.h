#pragma once
// Recorded drawing that can be played back.

#include "runtime/rx/OdRxClass.h"

class OdGiMetafile : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiMetafile);
};

ODRX_DEFINE_RTTI_INLINE(OdGiMetafile, OdRxObject, OD_T("OdGiMetafile"))

using OdGiMetafilePtr = OdSmartPtr<OdGiMetafile>;
