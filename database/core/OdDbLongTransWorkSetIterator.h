#pragma once
// The iterator over the work set of a long transaction.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbLongTransWorkSetIterator : public OdRxObject {
 public:
  // Virtual operations in their fixed order, after those of OdRxObject.
  virtual void restart(bool includeRemoved, bool includeNonMembers) = 0;
  virtual bool isDone() const = 0;
  virtual void advance() = 0;
  // The null id past the end.
  virtual OdDbObjectId currentId() const = 0;
  virtual bool currentIsErased() const = 0;
  virtual bool currentIsRemoved() const = 0;
  virtual bool currentIsMember() const = 0;
};

using OdDbLongTransWorkSetIteratorPtr = OdSmartPtr<OdDbLongTransWorkSetIterator>;
