#pragma once
// The table of named user coordinate systems.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbUCSTable;
using OdDbUCSTablePtr = OdSmartPtr<OdDbUCSTable>;

class OdDbUCSTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbUCSTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbUCSTablePtr newInstance();

 protected:
  ~OdDbUCSTable() override = default;
};
