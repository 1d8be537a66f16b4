#pragma once
// The implementation of the view table: it accepts view records only.

#include "database/tables/OdDbAbstractViewTableImpl.h"

class OdDbViewTableImpl : public OdDbAbstractViewTableImpl {
 public:
  OdDbViewTableImpl();

  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;

 protected:
  ~OdDbViewTableImpl() override;
};
