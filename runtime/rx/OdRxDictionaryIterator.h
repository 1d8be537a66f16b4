#pragma once
// A walk over a dictionary's entries that also gives their keys and indexes.

#include "runtime/rx/OdRxIterator.h"

class OdString;

class OdRxDictionaryIterator : public OdRxIterator {
 public:
  ODRX_DECLARE_MEMBERS(OdRxDictionaryIterator);

  // Both throw OdError_InvalidIndex past the end.
  virtual OdString currentKey() const = 0;
  virtual OdUInt32 currentIndex() const = 0;
};

using OdRxDictionaryIteratorPtr = OdSmartPtr<OdRxDictionaryIterator>;
