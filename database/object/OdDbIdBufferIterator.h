#pragma once
// The iterator over the ids of an id buffer.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbIdBufferIterator : public OdRxObject {
 public:
  // Virtual operations in their fixed order, after those of OdRxObject.
  virtual void restart() = 0;
  // True at or past the last id (after the buffer's read check).
  virtual bool isDone() const = 0;
  virtual void advance() = 0;
  // OdError 28 at or past the end.
  virtual OdDbObjectId currentId() const = 0;
  // From the start to the first equal id: true there; false, with the iterator done, when absent.
  virtual bool moveToId(const OdDbObjectId& id) = 0;
  // The buffer's write check, then the current id removed; the iterator then stands on the next id.
  virtual void removeCurrent() = 0;
};

using OdDbIdBufferIteratorPtr = OdSmartPtr<OdDbIdBufferIterator>;
