#pragma once
// The implementation of the linetype table: the base table and the two fixed record ids.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbLinetypeTable;

class OdDbLinetypeTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbLinetypeTableImpl();

  // Name-dictionary operations: the fixed records answer to their 16-bit indices.
  OdDbObjectId idAtIndex(OdUInt16 index) const override;
  OdInt16 indexOfId(const OdDbObjectId& id) const override;
  OdString nameAtIndex(OdUInt16 index) const override;
  OdInt16 indexOfName(const OdString& name) override;
  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;
  // After the table audit: the fixed records in their fields, "Continuous" first among the items.
  void auditImpl(OdDbAuditInfo* auditInfo) override;

  static OdDbLinetypeTableImpl* getImpl(const OdDbLinetypeTable* table);

  // Fields, in order (after those of the base).
  OdDbObjectId m_byBlockId;
  OdDbObjectId m_byLayerId;

 protected:
  ~OdDbLinetypeTableImpl() override;
};
