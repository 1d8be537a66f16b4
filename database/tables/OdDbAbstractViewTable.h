#pragma once
// The common base of the view and viewport tables.

#include "database/tables/OdDbSymbolTable.h"

class OdDbAbstractViewTable : public OdDbSymbolTable {
 public:
  // Registered at module start as "AcDbAbstractViewTable".
  ODRX_DECLARE_MEMBERS(OdDbAbstractViewTable);

  explicit OdDbAbstractViewTable(OdDbObjectImpl* impl);
  static OdRxObjectPtr newPairedObject();

 protected:
  ~OdDbAbstractViewTable() override = default;
};

using OdDbAbstractViewTablePtr = OdSmartPtr<OdDbAbstractViewTable>;
