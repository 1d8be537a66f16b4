#pragma once
// The table of dimension styles. Besides the name index it keeps a second list of its record ids,
// in the order they were added.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbDimStyleTable;
using OdDbDimStyleTablePtr = OdSmartPtr<OdDbDimStyleTable>;

class OdDbDimStyleTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDimStyleTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbDimStyleTablePtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

  // Dimension style records only (OdError_NotThatKindOfClass); the id also joins the second list.
  OdDbObjectId addRecord(OdDbSymbolTableRecord* record) override;

 protected:
  ~OdDbDimStyleTable() override = default;
};
