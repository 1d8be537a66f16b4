#pragma once
// The table of the drawing's layers; it accepts layer records only and keeps layer "0" first.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbLayerTable;
using OdDbLayerTablePtr = OdSmartPtr<OdDbLayerTable>;

class OdDbLayerTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLayerTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbLayerTablePtr newInstance();

 protected:
  ~OdDbLayerTable() override = default;
};
