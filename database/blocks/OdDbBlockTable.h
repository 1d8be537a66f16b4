#pragma once
// The table of blocks. The model space and paper space blocks are not among its items: the table
// holds their ids in fields of its own and gives them their place before the items in every
// lookup, iterator and file form.

#include "database/object/OdDbClassGlue.h"
#include "database/tables/OdDbSymbolTable.h"

class OdDbBlockTable : public OdDbSymbolTable {
  ODDB_DECLARE_MEMBERS(OdDbBlockTable);

 public:
  // A new table through the registered class (OdError 254 when it is not registered).
  static OdSmartPtr<OdDbBlockTable> newInstance();

  OdResult readDxf(OdDbDxfFiler* filer) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;

  OdDbObjectId lookupId(const OdString& name, bool includeErased = false) const override;
  OdDbSymbolTableRecordPtr openRecord(const OdString& name, OdDb::OpenMode mode = OdDb::kForRead,
                                      bool openErased = false) const override;
  bool containsId(const OdDbObjectId& id) const override;
  // True for the two space names whether or not such records exist.
  bool containsName(const OdString& name) const override;
  // Model space, paper space, then the items.
  OdDbSymbolTableIteratorPtr makeIterator(bool atBeginning = true, bool skipErased = true) const override;
  OdDbObjectId addRecord(OdDbSymbolTableRecord* record) override;

  static OdSmartPtr<OdDbBlockTable> tryCast(const OdRxObject* object);
  // The record of that name in the database's block table; null without a database or a table.
  static OdDbObjectId recordIdByName(const OdString& name, OdDbDatabase* database);
};

using OdDbBlockTablePtr = OdSmartPtr<OdDbBlockTable>;
