#pragma once
// The table of font records a drawing names; it takes any symbol table record.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbFontTable;
using OdDbFontTablePtr = OdSmartPtr<OdDbFontTable>;

class OdDbFontTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbFontTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbFontTablePtr newInstance();

  // When the host names an alternate font, a record of that name joins the table.
  void addAlternateFontRecord();

 protected:
  ~OdDbFontTable() override = default;
};
