#pragma once
// The table of the drawing's linetypes. "ByBlock" and "ByLayer" live in two fields of the table,
// outside its items; "Continuous" is an ordinary record kept at item index 0.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbLinetypeTable;
using OdDbLinetypeTablePtr = OdSmartPtr<OdDbLinetypeTable>;

class OdDbLinetypeTable : public OdDbSymbolTable {
 public:
  ODDB_DECLARE_MEMBERS(OdDbLinetypeTable);

  // The 16-bit indices older files use for the two fixed linetypes.
  static constexpr OdUInt16 kByLayerIndex = 32767;
  static constexpr OdUInt16 kByBlockIndex = 32766;

  // A new table through the registered class: OdError 254 when it is not registered.
  static OdDbLinetypeTablePtr newInstance();
  static OdDbLinetypeTablePtr tryCast(const OdRxObject* object);

  // Overrides, in slot order.
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdDbObjectId lookupId(const OdString& name, bool includeErased = false) const override;
  OdDbSymbolTableRecordPtr openRecord(const OdString& name, OdDb::OpenMode mode = OdDb::kForRead,
                                      bool openErased = false) const override;
  bool containsId(const OdDbObjectId& id) const override;
  // True for "ByBlock" and "ByLayer" whether or not their records exist.
  bool containsName(const OdString& name) const override;
  // ByBlock, ByLayer, then the items.
  OdDbSymbolTableIteratorPtr makeIterator(bool atBeginning = true, bool skipErased = true) const override;
  OdDbObjectId addRecord(OdDbSymbolTableRecord* record) override;

  // The stored ids of the two fixed records.
  const OdDbObjectId& byLayerIdRef() const;
  const OdDbObjectId& byBlockIdRef() const;

 protected:
  ~OdDbLinetypeTable() override = default;
};

class OdDbAuditInfo;
class OdDbHostAppServices;

// A linetype the audit of the drawing's root objects finds missing: with audit information it is
// counted and reported for the table ("LineType %ls missing", "Created"); when fixing it is made
// with the name and description and added to the table, and its id is answered; else the null id.
OdDbObjectId recreateMissingLinetype(OdDbAuditInfo* auditInfo, OdDbHostAppServices* host, bool fix,
                                     OdDbLinetypeTable* table, const OdString& name, const OdString& description);
