#pragma once
// A walk over the entries of a dictionary, in name order or in the order the entries were added.
// It holds the dictionary's storage without a reference: keep the dictionary open while using it.

#include "runtime/rx/OdRxIterator.h"
#include "database/object/OdDbObjectId.h"

class OdString;

class OdDbDictionaryIterator : public OdRxIterator {
 public:
  ODRX_DECLARE_MEMBERS(OdDbDictionaryIterator);

  // Virtual operations in their fixed order, after those of OdRxIterator.
  // OdError_InvalidIndex in all four when no entry is current.
  virtual OdString entryName() const = 0;
  // Null when the object does not open (erased objects are not opened).
  virtual OdDbObjectPtr openEntryObject(OdDb::OpenMode mode = OdDb::kForRead) const = 0;
  virtual OdDbObjectId entryObjectId() const = 0;
  // Makes the first entry with that id current (holes and erased entries included); false and no
  // move when none has it.
  virtual bool seekToId(const OdDbObjectId& id) = 0;

 protected:
  OdDbDictionaryIterator() = default;
};

using OdDbDictionaryIteratorPtr = OdSmartPtr<OdDbDictionaryIterator>;
