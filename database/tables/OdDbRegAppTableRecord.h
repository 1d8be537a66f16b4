#pragma once
// A registered application name. The database's "ACAD" record cannot be erased.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTableRecord.h"

class OdDbRegAppTableRecord;
using OdDbRegAppTableRecordPtr = OdSmartPtr<OdDbRegAppTableRecord>;

class OdDbRegAppTableRecord : public OdDbSymbolTableRecord {
 public:
  ODDB_DECLARE_MEMBERS(OdDbRegAppTableRecord);

  // A new record through the registered class: OdError 254 when it is not registered.
  static OdDbRegAppTableRecordPtr newInstance();

  // 116 for the database's "ACAD" application.
  OdResult eraseRequestHook(bool erasing) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;

 protected:
  ~OdDbRegAppTableRecord() override = default;
};
