#pragma once
// The table of the drawing's text styles. Shape files are records of it too; they stay outside its
// name index, so iterators visit them but name lookups never find them.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbTextStyleTable;
using OdDbTextStyleTablePtr = OdSmartPtr<OdDbTextStyleTable>;

class OdDbTextStyleTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbTextStyleTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbTextStyleTablePtr newInstance();

  OdDbObjectId addRecord(OdDbSymbolTableRecord* record) override;

 protected:
  ~OdDbTextStyleTable() override = default;
};
