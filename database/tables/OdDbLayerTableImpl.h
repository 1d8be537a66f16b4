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

  static OdDbLayerTableImpl* getImpl(const OdDbLayerTable* table);

 protected:
  ~OdDbLayerTableImpl() override;
};
