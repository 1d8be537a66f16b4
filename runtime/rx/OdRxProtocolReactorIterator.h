#pragma once
// Walks the reactors of one list.

#include "runtime/rx/OdRxProtocolReactor.h"

class OdRxProtocolReactorIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxProtocolReactorIterator);

  virtual OdRxClass* reactorClass() const = 0;
  virtual void start() = 0;
  // True while inside the list.
  virtual bool next() = 0;
  virtual bool done() const = 0;
  // Null past the end.
  virtual OdRxProtocolReactor* object() const = 0;
};

using OdRxProtocolReactorIteratorPtr = OdSmartPtr<OdRxProtocolReactorIterator>;
