#pragma once
// A font a drawing names. Its name is a file name, so it is not checked as a record name.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"

class OdDbFontTableRecord;
using OdDbFontTableRecordPtr = OdSmartPtr<OdDbFontTableRecord>;

class OdDbFontTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbFontTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbFontTableRecordPtr newInstance();

  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;

 protected:
  ~OdDbFontTableRecord() override = default;
};
