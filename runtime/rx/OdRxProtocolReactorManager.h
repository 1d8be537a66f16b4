#pragma once
// One list per reactor class, attached to a class as a protocol extension.

#include "runtime/rx/OdRxProtocolReactorListIterator.h"

class OdRxProtocolReactorManager : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxProtocolReactorManager);

  // The list of the reactor class, made on first request.
  virtual OdRxProtocolReactorList* reactorListFor(OdRxClass* reactorClass) = 0;
  virtual OdSmartPtr<OdRxProtocolReactorListIterator> newListIterator() const = 0;
};

using OdRxProtocolReactorManagerPtr = OdSmartPtr<OdRxProtocolReactorManager>;
