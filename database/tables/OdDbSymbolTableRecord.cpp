/*
 * Implements the named entry of a symbol table as an interface over OdDbSymbolTableRecordImpl,
 * which holds the name, the flags and the block id of an external reference. Renaming goes through
 * the owning table so that names stay unique there, while the DWG reader stores the name directly.
 * The DWG writer and reader are a pair: each handles the base fields first, then the name, the
 * flags in a layout chosen by filer kind and version, and one hard pointer, and a change to one
 * needs the same change in the other. The casts here also serve the table iterator and the cloning
 * code.
 */
#include "database/tables/OdDbSymbolTableRecord.h"

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbSymbolTableRecord, OdDbObject, OD_T("AcDbSymbolTableRecord"),
                    OdDbSymbolTableRecord::newPairedObject, 0, 0, 0, OD_T("SYMBOL_TABLE_RECORD"), OD_T("AutoCAD 2000"),
                    128)

namespace {

using RecordImpl = OdDbSymbolTableRecordImpl;

// The downcast is unchecked. It relies on the record having been built over an
// OdDbSymbolTableRecordImpl, as newPairedObject does.
RecordImpl* readImpl(const OdDbSymbolTableRecord* record) {
  return static_cast<RecordImpl*>(record->requireReadable());
}

// A bar in first place does not count, as it leaves no prefix: "PLAN|DOOR" gives 4 and passes,
// while "|DOOR" gives 0 and fails, as does a name without a bar.
bool hasBarAfterStart(const OdString& name) { return name.indexOfChar(OD_T('|')) > 0; }

// Compares the exact class name, so a class derived from the named one does not match.
bool isClassNamed(const OdRxClass* cls, const OdChar* name) { return cls && cls->className() == OdString(name); }

}  // namespace

OdDbSymbolTableRecord::OdDbSymbolTableRecord(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbSymbolTableRecord::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbSymbolTableRecord, OdDbSymbolTableRecordImpl>::allocatePairedObject(),
                       kOdAdopt);
}

OdSmartPtr<OdDbSymbolTableRecord> OdDbSymbolTableRecord::tryCast(const OdRxObject* object) {
  // While the class has no descriptor there is nothing to cast to, and the result is null.
  if (!object || !desc()) return OdSmartPtr<OdDbSymbolTableRecord>();
  return OdSmartPtr<OdDbSymbolTableRecord>::cast(object);
}

OdSmartPtr<OdDbSymbolTableRecord> OdDbSymbolTableRecord::castOrThrow(const OdRxObject* object) {
  // Null passes through, so callers can hand over the result of a failed open directly; only an
  // object of another class throws.
  if (!object) return OdSmartPtr<OdDbSymbolTableRecord>();
  OdSmartPtr<OdDbSymbolTableRecord> record = tryCast(object);
  if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), desc());
  return record;
}

// Opens erased records as well, so the name of an erased record can still be had. An object of
// another class gives an empty string.
OdString symbolRecordNameOfId(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, true);
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.heldObject());
  if (record.isNull()) return OdString();
  return RecordImpl::getImpl(record.heldObject())->nameValue();
}

// ---------------------------------------------------------------------------------------------
// Name and flags.

OdString OdDbSymbolTableRecord::recordName() const { return readImpl(this)->nameValue(); }

void OdDbSymbolTableRecord::setRecordName(const OdString& name) {
  requireWritable(true, true);
  RecordImpl* impl = RecordImpl::getImpl(this);
  // Checked before the rename, so a name that is refused throws before the table is touched.
  impl->validateName(name);
  impl->renameThroughTable(name);
}

bool OdDbSymbolTableRecord::isDependent() const { return readImpl(this)->flagBit(RecordImpl::kDependent); }
bool OdDbSymbolTableRecord::isResolved() const { return readImpl(this)->flagBit(RecordImpl::kResolved); }

// ---------------------------------------------------------------------------------------------
// Hooks.

OdResult OdDbSymbolTableRecord::eraseRequestHook(bool erasing) {
  if (erasing) return eOk;
  // Un-erasing must not bring back a name that another live record took meanwhile.
  OdDbObjectPtr owner = recordedOwnerId().fetchObject(OdDb::kForRead, false);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(owner.heldObject());
  // A record whose owner does not open, or is not a table, has no names to clash with and may come
  // back.
  if (table.isNull()) return eOk;
  if (!OdDbSymbolTableImpl::getImpl(table.heldObject())->checksUniqueName(this)) return eOk;
  if (table->containsName(RecordImpl::getImpl(this)->nameValue())) return eDuplicateRecordName;
  return eOk;
}

void OdDbSymbolTableRecord::identitySwapHook(const OdDbObjectId& otherId, bool swapXData, bool swapExtDict) {
  OdDbObject::identitySwapHook(otherId, swapXData, swapExtDict);
  // After the swap an id may stand for a record with another name, so the owner's sorted order can
  // no longer be relied on.
  RecordImpl::getImpl(this)->markOwnerUnsorted();
}

// ---------------------------------------------------------------------------------------------
// DWG.

void OdDbSymbolTableRecord::writeDwgFields(OdDbDwgFiler* filer) const {
  RecordImpl* impl = readImpl(this);
  OdDbObject::writeDwgFields(filer);
  filer->writeString(impl->nameForFiling());
  const bool dependent = impl->flagBit(RecordImpl::kDependent);
  // Filers other than file filers carry the whole flag byte. Files keep less: after R2004 only the
  // dependent bit, as 0x100; up to R2004 a constant true, then 1 or 0 for resolved, then the
  // dependent flag. readDwgFields branches on the same two tests.
  if (filer->kindOfFiler() != OdDbFiler::kFileFiler) {
    filer->writeUInt8(impl->flagsValue());
  } else if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    filer->writeInt16(static_cast<OdInt16>(dependent ? 0x100 : 0));
  } else {
    filer->writeBool(true);
    filer->writeInt16(static_cast<OdInt16>(impl->flagBit(RecordImpl::kResolved) ? 1 : 0));
    filer->writeBool(dependent);
  }
  // Written even when the record is not dependent, as a null id, because the reader takes one
  // reference in every case.
  filer->writeHardPointerRef(dependent ? impl->xrefBlockId() : OdDbObjectId());
}

OdResult OdDbSymbolTableRecord::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable(true, true);
  RecordImpl* impl = RecordImpl::getImpl(this);
  const OdResult status = OdDbObject::readDwgFields(filer);
  // Stops before the name is read, so a failure in the base part leaves this part's fields as they
  // were.
  if (status != eOk) return status;
  impl->storeName(filer->readString());
  const bool fileFiler = filer->kindOfFiler() == OdDbFiler::kFileFiler;
  if (!fileFiler) {
    impl->setFlagsValue(filer->readUInt8());
  } else if (filer->fileVersion() > OdDb::kDwgVersionR2004) {
    impl->setFlagBit(RecordImpl::kDependent, (filer->readInt16() & 0x100) != 0);
  } else {
    impl->setFlagBit(RecordImpl::kReferenced, filer->readBool());
    impl->setFlagBit(RecordImpl::kResolved, (filer->readInt16() & 1) != 0);
    impl->setFlagBit(RecordImpl::kDependent, filer->readBool());
  }
  impl->setXrefBlockIdRaw(filer->readHardPointerRef());

  if (fileFiler && impl->flagBit(RecordImpl::kDependent)) {
    // Whether the reference was resolved when the file was saved says nothing about now, so the
    // flag is cleared; addCloneToTable sets it again when the record arrives with its reference.
    impl->setFlagBit(RecordImpl::kResolved, false);
    // With neither a block nor a prefixed name, nothing ties the record to a reference, so it
    // becomes an ordinary one: "DOOR" loses the flag, "PLAN|DOOR" keeps it.
    if (impl->xrefBlockId().isNull() && !hasBarAfterStart(impl->nameValue())) {
      impl->setFlagBit(RecordImpl::kDependent, false);
    } else if (OdDbDatabase* db = impl->m_pDatabase; db && db->impl()->m_header.VISRETAIN == 0) {
      // Dependent records are not kept without VISRETAIN; erased, not dropped, so ids stay valid.
      if (!impl->m_id.isNull()) setErasedState(true);
      // Returned even when the record has no id yet and could not be marked erased, so the caller
      // must treat this status as a record to pass over, not as a broken read.
      return eObjectWasErased;
    }
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// DXF.

void OdDbSymbolTableRecord::writeDxfFields(OdDbDxfFiler* filer) const {
  RecordImpl* impl = readImpl(this);
  const OdRxClass* cls = classDescriptor();
  const OdString name = impl->nameForFiling();
  // Tested before anything is written, so the throw leaves no half-written record behind. The one
  // exception is a text style with flag bit 0x01 set, which may have no name.
  if (name.isEmpty() && !(isClassNamed(cls, OD_T("AcDbTextStyleTableRecord")) && (impl->flagsValue() & 0x01)))
    throw OdError(eInvalidSymbolTableName);
  OdDbObject::writeDxfFields(filer);
  filer->writeString(100, OdString(OD_T("AcDbSymbolTableRecord")));
  // The name and flags follow this second marker and so belong to the part of the concrete class.
  // That is why readDxfFields below takes no groups for itself.
  filer->writeString(100, cls ? cls->className() : OdString());
  filer->writeString(2, name);
  // Block table records get no group 70 here. For the others the referenced bit is masked out and
  // so never reaches the file.
  if (!isClassNamed(cls, OD_T("AcDbBlockTableRecord")))
    filer->writeInt16(70, static_cast<OdInt16>(impl->flagsValue() & ~RecordImpl::kReferenced));
}

OdResult OdDbSymbolTableRecord::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable(true, true);
  OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbSymbolTableRecord")))) {
    while (!filer->atDataSectionEnd()) filer->nextGroupCode();
  }
  // A record that ends here gave no marker of its class: its class's groups were passed over with
  // this part's. It is read again by its group codes (this part holds none of its own).
  if (odDbReadRecordAgainWithoutMarkers(filer)) status = OdDbObject::readDxfFields(filer);
  return status;
}

// Writes neither subclass markers nor base fields, and does not test for an empty name as
// writeDxfFields does.
void OdDbSymbolTableRecord::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  RecordImpl* impl = readImpl(this);
  filer->writeString(2, impl->nameForFiling());
  filer->writeInt16(70, static_cast<OdInt16>(impl->flagsValue() & ~RecordImpl::kReferenced));
}
