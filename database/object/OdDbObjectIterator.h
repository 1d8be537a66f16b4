#pragma once
// The iterator over the entities of an entity list (block records, block references, polylines).

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbObject;

class OdDbObjectIterator : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdDbObjectIterator);

  // Virtual operations in their fixed order, after those of OdRxObject.
  // Goes to the first (or last) entry, then skips erased entries in that direction when asked.
  virtual void rewindTo(bool atBeginning = true, bool skipErased = true) = 0;
  // True when there is no current entry.
  virtual bool isAtEnd() const = 0;
  // The id of the current entry; the null id at the end.
  virtual OdDbObjectId currentId() const = 0;
  // The current entity opened through its id; null at the end or when the open fails.
  virtual OdSmartPtr<OdDbObject> openCurrent(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) = 0;
  // One entry on, then erased entries skipped in that direction when asked; nothing at the end.
  virtual void stepOnce(bool forward = true, bool skipErased = true) = 0;
  // Positions on the object; true when found.
  virtual bool findObject(const OdDbObject* object) = 0;
  // Positions on the entry with the id; true when found.
  virtual bool findId(const OdDbObjectId& id) = 0;
};

using OdDbObjectIteratorPtr = OdSmartPtr<OdDbObjectIterator>;
