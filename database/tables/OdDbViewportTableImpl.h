#pragma once
// The implementation of the viewport table: it accepts viewport records only.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbViewportTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbViewportTableImpl();

  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

 protected:
  ~OdDbViewportTableImpl() override;
};
