#pragma once
// An entry of a symbol table: a named object with flags and, for records that come from an
// external reference, the id of that reference's block.

#include "database/object/OdDbObject.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"

class OdDbSymbolTableRecord : public OdDbObject {
 public:
  // Registered as "AcDbSymbolTableRecord" ("SYMBOL_TABLE_RECORD").
  ODRX_DECLARE_MEMBERS(OdDbSymbolTableRecord);

  explicit OdDbSymbolTableRecord(OdDbObjectImpl* impl);
  // The constructor function of the class: a record with its own implementation.
  static OdRxObjectPtr newPairedObject();

  // Overrides of OdDbObject.
  OdResult eraseRequestHook(bool erasing) override;
  void identitySwapHook(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict) override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  void writeDxfFieldsR12(OdDbDxfFiler* filer) const override;
  // A clone joins a table by the id mapping's duplicate-record mode and xref block; an owner that
  // is no table takes it as any object.
  void attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) override;

  // The record operations, in this order after those of OdDbObject.
  virtual OdString recordName() const;
  // OdError 37 for a bad character, 106 for an empty name in a database,
  // OdError_DuplicateRecordName when a live record of the table has the name.
  virtual void setRecordName(const OdString& name);

  bool isDependent() const;
  bool isResolved() const;

  // The record interface of an object; null for another class.
  static OdSmartPtr<OdDbSymbolTableRecord> tryCast(const OdRxObject* object);
  static OdSmartPtr<OdDbSymbolTableRecord> castOrThrow(const OdRxObject* object);

 protected:
  ~OdDbSymbolTableRecord() override = default;
};

using OdDbSymbolTableRecordPtr = OdSmartPtr<OdDbSymbolTableRecord>;

// The name of the record of an id (opened for read); empty when it does not open.
OdString symbolRecordNameOfId(const OdDbObjectId& id);
