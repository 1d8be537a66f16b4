#pragma once
// The table of named views.

#include "database/tables/OdDbAbstractViewTable.h"
#include "database/object/OdDbClassGlue.h"

class OdDbViewTable;
using OdDbViewTablePtr = OdSmartPtr<OdDbViewTable>;

class OdDbViewTable : public OdDbAbstractViewTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbViewTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbViewTablePtr newInstance();

 protected:
  ~OdDbViewTable() override = default;
};
