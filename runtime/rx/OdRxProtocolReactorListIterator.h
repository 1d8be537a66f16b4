#pragma once
// Walks the lists of a manager.

#include "runtime/rx/OdRxProtocolReactorList.h"

class OdRxProtocolReactorListIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxProtocolReactorListIterator);

  virtual void start() = 0;
  virtual bool next() = 0;
  virtual bool done() const = 0;
  // Null at the end.
  virtual OdRxProtocolReactorList* object() const = 0;
};

using OdRxProtocolReactorListIteratorPtr = OdSmartPtr<OdRxProtocolReactorListIterator>;
