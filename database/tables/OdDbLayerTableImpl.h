#pragma once
// The implementation of the layer table.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbLayerTable;

class OdDbLayerTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbLayerTableImpl();

  // Layer records and the classes derived from them.
  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;
  // After the table audit: layer "0" must exist and be the first item.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // Layer "0" missing (created) or not the first item (moved there), reported; the number of
  // errors found. The table is upgraded to write for a fix.
  int checkLayerZero(OdDbSymbolTable* table, OdDbAuditInfo* auditInfo, bool fix);

  static OdDbLayerTableImpl* getImpl(const OdDbLayerTable* table);

 protected:
  ~OdDbLayerTableImpl() override;
};
