#pragma once
// A dimension style. Only what the dimension style table needs is here so far: the class, so that
// the table can tell its records from others; the style's settings come with the dimensions.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"

class OdDbDimStyleTableRecord;
using OdDbDimStyleTableRecordPtr = OdSmartPtr<OdDbDimStyleTableRecord>;

class OdDbDimStyleTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbDimStyleTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbDimStyleTableRecordPtr newInstance();

 protected:
  ~OdDbDimStyleTableRecord() override = default;
};
