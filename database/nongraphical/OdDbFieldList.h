#pragma once
// The drawing's list of fields, kept under "ACAD_FIELDLIST" in the named objects dictionary: the ids
// of the fields attached anywhere, each once.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"

class OdDbFieldList;
using OdDbFieldListPtr = OdSmartPtr<OdDbFieldList>;

class OdDbFieldList : public OdDbObject {
 public:
  ODDB_DECLARE_MEMBERS(OdDbFieldList);

  // Registers and retires the class "AcDbFieldList" (OdError 312 / 254 as for every class).
  static void rxInit();
  static void rxUninit();

  // A new list through the registered class (OdError 254 when it is not registered).
  static OdDbFieldListPtr createObject();
  static OdDbFieldListPtr newInstance() { return createObject(); }

  // Removes the id from the list (nothing when absent) after the write check.
  OdResult removeFieldById(const OdDbObjectId& fieldId) override;

  // Write check; appended unless present.
  void addField(const OdDbObjectId& fieldId);
  // Read check.
  OdArray<OdDbObjectId> fieldIds() const;
  static OdDbFieldListPtr tryCast(OdRxObject* object) { return OdDbFieldListPtr::cast(object); }

  // DWG: count, flag, soft pointers (only ids of available objects are kept). DXF: "AcDbIdSet", 90 and
  // 330 handles resolved once the whole file is read, then "AcDbFieldList".
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;

 protected:
  ~OdDbFieldList() override;
};
