#pragma once
// Protocol reactors: observers attached to a run-time class, grouped by reactor class.

#include "runtime/rx/OdRxClass.h"

// Base of reactors; no operations of its own.
class OdRxProtocolReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxProtocolReactor);
};

using OdRxProtocolReactorPtr = OdSmartPtr<OdRxProtocolReactor>;
