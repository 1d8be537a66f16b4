#pragma once
// The reactors of one reactor class; holds no references to them.

#include "runtime/rx/OdRxProtocolReactorIterator.h"

class OdRxProtocolReactorList : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxProtocolReactorList);

  virtual OdRxClass* reactorClass() const = 0;
  // False (and nothing added) when the reactor is not of the list's reactor class.
  virtual bool addReactor(OdRxProtocolReactor* reactor) = 0;
  virtual void removeReactor(OdRxProtocolReactor* reactor) = 0;
  virtual OdSmartPtr<OdRxProtocolReactorIterator> newIterator() const = 0;
};

using OdRxProtocolReactorListPtr = OdSmartPtr<OdRxProtocolReactorList>;
