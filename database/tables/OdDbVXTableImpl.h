#pragma once
// The implementation of the VX table: VX records only, and no duplicate-name audit.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbVXTable;

class OdDbVXTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbVXTableImpl();

  bool checksUniqueName(const OdDbSymbolTableRecord* record) const override;
  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;

  static OdDbVXTableImpl* getImpl(const OdDbVXTable* table);

 protected:
  ~OdDbVXTableImpl() override;
};
