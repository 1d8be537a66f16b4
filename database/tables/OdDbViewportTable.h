#pragma once
// The table of tiled viewports. Several records may share a name: every tiled viewport of the
// active configuration is named "*Active", and the first of them is the active viewport.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbViewportTable;
using OdDbViewportTablePtr = OdSmartPtr<OdDbViewportTable>;

class OdDbViewportTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbViewportTable);

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbViewportTablePtr newInstance();

  void beforeCloseHook() override;
  OdResult readDxf(OdDbDxfFiler* filer) override;
  // A record of a name already held is no error.
  OdDbObjectId addRecord(OdDbSymbolTableRecord* record) override;

  // The first live record named "*Active" (ignoring case), else the null id.
  OdDbObjectId activeRecordId() const;
  // Moves the record to the front of the table (OdError 26 when the table does not hold it).
  void makeRecordActive(const OdDbObjectId& recordId);

  static OdDbViewportTablePtr tryCast(const OdRxObject* object);

 protected:
  ~OdDbViewportTable() override = default;
};

// The key under which the table keeps a record's newer values for older files:
// "VTR_<llx>_<lly>_<urx>_<ury>_" with three decimals and full stops.
OdString odDbViewportRoundTripKey(double llx, double lly, double urx, double ury);
