#pragma once
// A database object that owns a set of named records of one kind. The table holds record ids
// only and asks each record for its name when it needs one.

#include "database/object/OdDbObject.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbSymbolTableRecord;
class OdDbSymbolTableIterator;
class OdString;
using OdDbSymbolTableRecordPtr = OdSmartPtr<OdDbSymbolTableRecord>;
using OdDbSymbolTableIteratorPtr = OdSmartPtr<OdDbSymbolTableIterator>;

class OdDbSymbolTable : public OdDbObject {
 public:
  // Registered as "AcDbSymbolTable" (no DXF name of its own; the concrete tables write "TABLE").
  ODRX_DECLARE_MEMBERS(OdDbSymbolTable);

  explicit OdDbSymbolTable(OdDbObjectImpl* impl);

  // Overrides of OdDbObject.
  OdResult readDxf(OdDbDxfFiler* filer) override;
  void writeDxf(OdDbDxfFiler* filer) const override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  OdResult readDxfFieldsR12(OdDbDxfFiler* filer) override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;

  // The table operations, in this order after those of OdDbObject.
  // The id of the record of that name, or the null id.
  virtual OdDbObjectId lookupId(const OdString& name, bool includeErased = false) const;
  // The record of that name opened in the mode; null when absent or when the open fails.
  virtual OdDbSymbolTableRecordPtr openRecord(const OdString& name, OdDb::OpenMode mode = OdDb::kForRead,
                                              bool openErased = false) const;
  // Erased records count.
  virtual bool containsId(const OdDbObjectId& id) const;
  // Erased records do not count.
  virtual bool containsName(const OdString& name) const;
  // Walks the records in the order they were added, not in name order.
  virtual OdDbSymbolTableIteratorPtr makeIterator(bool atBeginning = true, bool skipErased = true) const;
  // OdError 122, 63, 106 or OdError_DuplicateRecordName before anything changes.
  virtual OdDbObjectId addRecord(OdDbSymbolTableRecord* record);

  // The table interface of an object; null for another class.
  static OdSmartPtr<OdDbSymbolTable> tryCast(const OdRxObject* object);
  // The same; OdError_NotThatKindOfClass for another class (null stays null).
  static OdSmartPtr<OdDbSymbolTable> castOrThrow(const OdRxObject* object);

 protected:
  ~OdDbSymbolTable() override = default;
};

using OdDbSymbolTablePtr = OdSmartPtr<OdDbSymbolTable>;

// Registers and retires "AcDbSymbolTable", "AcDbSymbolTableRecord" and the iterator classes
// (the bases that the built-in class table names as parents).
void odDbRegisterSymbolTableBases();
void odDbUnregisterSymbolTableBases();
