#pragma once
// Observer of a Lisp engine.

#include "runtime/rx/OdRxClass.h"

class OdEdLispEngineReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdLispEngineReactor);
};

ODRX_DEFINE_RTTI_INLINE(OdEdLispEngineReactor, OdRxObject, OD_T("OdEdLispEngineReactor"))

using OdEdLispEngineReactorPtr = OdSmartPtr<OdEdLispEngineReactor>;
