#pragma once
// The implementation of the block table: the symbol table items plus the two space blocks.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbBlockTable;

class OdDbBlockTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbBlockTableImpl();

  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;

  static OdDbBlockTableImpl* getImpl(const OdDbBlockTable* table);

  // Makes another block the paper space block; the previous one takes the block's item.
  // OdError 2 when the block is not among the items.
  static void switchPaperSpace(OdDbBlockTable* table, const OdDbObjectId& blockId);
  // Numbers the anonymous blocks from their item indexes (after a drawing has been read).
  void renumberAnonymousBlocks();

  OdDbObjectId* modelSpaceIdField() noexcept { return &m_modelSpaceId; }
  OdDbObjectId* paperSpaceIdField() noexcept { return &m_paperSpaceId; }
  const OdDbObjectId& modelSpaceId() const noexcept { return m_modelSpaceId; }
  const OdDbObjectId& paperSpaceId() const noexcept { return m_paperSpaceId; }

 protected:
  ~OdDbBlockTableImpl() override;

 private:
  friend class OdDbBlockTable;
  OdDbObjectId m_modelSpaceId;
  OdDbObjectId m_paperSpaceId;
};
