#pragma once
// A Lisp engine.

#include "runtime/rx/OdRxClass.h"

class OdEdLispEngine : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdLispEngine);
};

ODRX_DEFINE_RTTI_INLINE(OdEdLispEngine, OdRxObject, OD_T("OdEdLispEngine"))

using OdEdLispEnginePtr = OdSmartPtr<OdEdLispEngine>;
