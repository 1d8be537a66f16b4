#pragma once
// The table of registered application names, under which objects keep their extended data.
// "ACAD" must be in it, as its first item.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbRegAppTable;
using OdDbRegAppTablePtr = OdSmartPtr<OdDbRegAppTable>;

class OdDbRegAppTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbRegAppTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbRegAppTablePtr newInstance();

 protected:
  ~OdDbRegAppTable() override = default;
};
