#pragma once
// The implementation of the UCS table: it accepts UCS records only.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbUCSTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbUCSTableImpl();

  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;

 protected:
  ~OdDbUCSTableImpl() override;
};
