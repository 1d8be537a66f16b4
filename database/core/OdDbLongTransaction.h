#pragma once
// The record of one in-place edit of a referenced block: the work set of copied objects with their
// states, the id mapping of the copy and what is needed to undo the edit. Never stored in files.

#include "database/object/OdDbClassGlue.h"
#include "database/core/OdDbLongTransWorkSetIterator.h"
#include "database/object/OdDbObject.h"

class OdDbLongTransaction;
using OdDbLongTransactionPtr = OdSmartPtr<OdDbLongTransaction>;

class OdDbLongTransaction : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLongTransaction);

  // A new transaction through the registered class (OdError 254 when it is not registered).
  static OdDbLongTransactionPtr createObject();

  // Overrides of OdDbObject, in their slot order.
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  // Replays the edit's own undo records; a database named by a record other than this one's is
  // stepped too (only the database of the origin block is trusted to be that one).
  void applyUndoRecord(OdDbDwgFiler* filer, OdRxClass* recordClass) override;

  OdDbLongTransWorkSetIteratorPtr makeWorkSetIterator(bool includeRemoved = false,
                                                      bool includeNonMembers = false) const;
  bool isInWorkSet(const OdDbObjectId& id, bool includeRemoved = false) const;

 protected:
  ~OdDbLongTransaction() override;
};
