#pragma once
// The table of viewport-entity headers: one record per paper-space viewport, kept for DWG files of
// AC1015 and older. Its records carry no real names and are chained in viewport order.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbVXTable;
using OdDbVXTablePtr = OdSmartPtr<OdDbVXTable>;

class OdDbVXTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbVXTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbVXTablePtr newInstance();

  // The second record is named "1" and added by name; every other one is appended unnamed.
  OdDbObjectId addRecord(OdDbSymbolTableRecord* record) override;

 protected:
  ~OdDbVXTable() override = default;
};
