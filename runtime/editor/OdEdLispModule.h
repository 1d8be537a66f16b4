#pragma once
// The module that supplies a Lisp engine.

#include "runtime/rx/OdRxModule.h"

class OdEdLispModule : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdEdLispModule);
};

ODRX_DEFINE_RTTI_INLINE(OdEdLispModule, OdRxModule, OD_T("OdEdLispModule"))

using OdEdLispModulePtr = OdSmartPtr<OdEdLispModule>;
