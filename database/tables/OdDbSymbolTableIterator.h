#pragma once
// Walks the records of a symbol table in item order, forwards or backwards, passing over erased
// records when asked.

#include "database/object/OdDbObjectId.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbSymbolTableRecord;
class OdDbSymbolTableIteratorImpl;
using OdDbSymbolTableRecordPtr = OdSmartPtr<OdDbSymbolTableRecord>;

class OdDbSymbolTableIterator : public OdRxObject {
 public:
  // Registered as "OdDbSymbolTableIterator".
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableIterator);

  // The iterator operations, in this order after those of OdRxObject.
  virtual void restart(bool atBeginning = true, bool skipErased = true);
  virtual bool isDone() const;
  // OdError_InvalidIndex when done.
  virtual OdDbObjectId currentId() const;
  // Null when the open fails; OdError_NotThatKindOfClass for an object that is not a record.
  virtual OdDbSymbolTableRecordPtr openCurrent(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) const;
  virtual void advance(bool forward = true, bool skipErased = true);
  virtual void seekToRecord(const OdDbSymbolTableRecord* record);
  // False (position kept) when no item holds the id.
  virtual bool seekToId(const OdDbObjectId& id);

  OdDbSymbolTableIteratorImpl* impl() const noexcept { return m_pImpl; }

 protected:
  // Takes ownership of the implementation.
  explicit OdDbSymbolTableIterator(OdDbSymbolTableIteratorImpl* impl);
  ~OdDbSymbolTableIterator() override;

 private:
  OdDbSymbolTableIteratorImpl* m_pImpl;
};

using OdDbSymbolTableIteratorPtr = OdSmartPtr<OdDbSymbolTableIterator>;
