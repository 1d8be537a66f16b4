#pragma once
// A walk over a sequence of objects.

#include "runtime/rx/OdRxClass.h"

class OdRxIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxIterator);

  // Virtual operations in their fixed order.
  virtual bool isDone() const = 0;
  // Moves to the next object; true while one is there.
  virtual bool advance() = 0;
  virtual OdRxObjectPtr currentObject() const = 0;
};

using OdRxIteratorPtr = OdSmartPtr<OdRxIterator>;
