#pragma once
// The implementation of a block table record: what the block table needs of it so far.

#include <vector>

#include "database/OdDbSymbolTableRecordImpl.h"
#include "database/OdEntityContainer.h"

class OdDbBlockTableRecord;

// The entity list of a block: an old file's chain waits for the load to complete.
class OdDbBlockEntityContainer : public OdEntityContainer {
 public:
  void completeEntityChain(OdDbDwgFiler* filer) override;
  // Run when the load is complete.
  bool completeAfterLoad() { return m_firstEntityId.isNull() ? true : turnChainIntoList(); }
};

class OdDbBlockTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  // Block flag bits kept in the record flags.
  enum : OdUInt8 { kAnonymous = 0x01, kExternalReference = 0x04, kOverlaid = 0x08 };

  OdDbBlockTableRecordImpl();

  OdEntityContainer* entityContainerPart() override;

  static OdDbBlockTableRecordImpl* getImpl(const OdDbBlockTableRecord* record);

  bool m_asksNumberedName = true;
  OdString m_numberedName;
  OdDbBlockEntityContainer m_entities;
  std::vector<OdDbObjectId> m_blockReferenceIds;

 protected:
  ~OdDbBlockTableRecordImpl() override;
};
