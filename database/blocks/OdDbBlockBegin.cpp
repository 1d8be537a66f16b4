/*
 * Reads and writes the BLOCK entity and moves the block record's fields between the file and the
 * record that owns the entity. A DWG file carries just the name, while DXF also carries flags,
 * base point, path and more. The current DXF reader finds the record by owner or name, makes it if
 * need be and fills it at once. The R12 reader can't do so yet: it parks the values in the entity
 * until applyKeptFieldsToOwner is called, which must come after the loader has set the owner. The
 * writers take the block's fields from the owning record, never from the parked values.
 */
#include "database/blocks/OdDbBlockBegin.h"

#include <initializer_list>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"

namespace {

// The block name travels only through filers of this kind. Reader and writer must use the same
// test, or one would expect a string the other never wrote.
bool isFileFiler(const OdDbFiler* filer) { return filer->kindOfFiler() == OdDbFiler::kFileFiler; }

}  // namespace

class OdDbBlockBeginImpl : public OdDbEntityImpl {
 public:
  static OdDbBlockBeginImpl* getImpl(const OdDbBlockBegin* b) {
    return static_cast<OdDbBlockBeginImpl*>(OdDbObjectImpl::getImpl(b));
  }
  // Stays empty unless a DWG file gave a name that starts with "*".
  OdString m_pendingName;
  // What an old BLOCK record carried for a block record that did not exist yet.
  struct Kept {
    // Tells values that were read from mere defaults, so that an entity which never went through
    // the R12 reader does not overwrite its record with zeros.
    bool held = false;
    OdInt16 flags = 0;
    OdString path;
    OdGePoint3d origin;
  } m_kept;
};

ODDB_DEFINE_MEMBERS(OdDbBlockBegin, OdDbBlockBeginImpl, OdDbEntity, OdDbEntity)

OdDbBlockBeginPtr OdDbBlockBegin::createObject() {
  // The class description is missing until the class is registered, and no object can be made
  // before that.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbBlockBeginPtr(allocatePairedObject(), kOdAdopt);
}

OdString OdDbBlockBegin::pendingBlockName() const {
  requireReadable();
  return OdDbBlockBeginImpl::getImpl(this)->m_pendingName;
}

OdResult OdDbBlockBegin::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk || !isFileFiler(filer)) return result;
  // Read even if it is then ignored, as the string is part of the record and the filer must move
  // past it.
  const OdString name = filer->readString();
  // Only anonymous names matter: the block record's own name is read with the record.
  if (!name.isEmpty() && name.codeUnitAt(0) == OD_T('*')) OdDbBlockBeginImpl::getImpl(this)->m_pendingName = name;
  return eOk;
}

void OdDbBlockBegin::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  if (!isFileFiler(filer)) return;
  // Stays empty when the owner can't be opened or is not a block record. The string is written all
  // the same, since the reader expects one.
  OdString name;
  OdDbObjectPtr owner = recordedOwnerId().fetchObject();
  if (OdDbBlockTableRecord* record = dynamic_cast<OdDbBlockTableRecord*>(owner.heldObject()))
    name = record->recordName();
  filer->writeString(name);
}

bool OdDbBlockBegin::produceWorldGeometryImpl(OdGiWorldDraw*) const { return true; }

// The argument is left untouched, so a caller must look at the result before using the extents.
OdResult OdDbBlockBegin::geometricExtents(OdGeExtents3d&) const {
  requireReadable();
  return static_cast<OdResult>(35);
}

// ---------------------------------------------------------------------------------------------
// DXF: the block record's fields carried by the BLOCK record.

namespace {

using RecordImpl = OdDbBlockTableRecordImpl;

// The same value as bit 16 of group 70, which lets setFlag use one mask for the file and the
// record.
constexpr OdUInt8 kFlagExternallyDependent = 0x10;
// Version codes of old releases: "AC1005" and "AC1007".
constexpr int kVersionAC1005 = 12;
constexpr int kVersionAC1007 = 14;

// A missing owner gives a null pointer, while an owner of another class throws. readDxfFields
// turns that throw into "no record"; the other callers let it pass.
OdDbBlockTableRecordPtr ownerRecord(const OdDbBlockBegin* begin, OdDb::OpenMode mode, bool openErased = false) {
  OdDbObjectPtr owner = begin->recordedOwnerId().fetchObject(mode, openErased);
  if (owner.isNull()) return OdDbBlockTableRecordPtr();
  OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::tryCast(owner.get());
  if (record.isNull()) throw OdError_NotThatKindOfClass(owner->classDescriptor(), OdDbBlockTableRecord::desc());
  return record;
}

// Group 70: the overlay, resolved and referenced bits count only for external references; old
// files know no overlay.
OdInt16 writtenFlags(const RecordImpl* impl, bool overlay, bool externallyDependent) {
  // An external reference with attribute definitions that is resolved gives 2 + 4 + 32 = 38.
  // Without the external reference bit the same record gives 2, whatever its other reference bits
  // say.
  OdInt16 flags = static_cast<OdInt16>(impl->flagBit(RecordImpl::kAnonymous) ? 1 : 0);
  if (impl->flagBit(RecordImpl::kHasAttributeDefinitions)) flags |= 2;
  if (impl->flagBit(RecordImpl::kExternalReference)) {
    flags |= 4;
    if (overlay && impl->flagBit(RecordImpl::kOverlaid)) flags |= 8;
    if (impl->flagBit(RecordImpl::kXrefResolved)) flags |= 32;
    if (impl->flagBit(RecordImpl::kXrefReferenced)) flags |= 64;
  }
  // Left out for old R12-style output, where the caller passes false for versions before AC1007.
  if (externallyDependent && impl->flagBit(kFlagExternallyDependent)) flags |= 16;
  return flags;
}

// Sets or clears the bit, so a flag missing in the file is also removed from the record. It suits
// only bits that have the same value in group 70 and in the record: with 0x14, the mask 0x10 comes
// out set.
void setFlag(RecordImpl* impl, OdUInt8 bit, OdInt16 value) { impl->setFlagBit(bit, (value & bit) != 0); }

// A repair found while reading: noted in the repair report under its kind (when one is given), and
// told to the audit of the load, else to the host.
void reportRead(const OdDbBlockBegin* begin, OdDbDxfFiler* filer, const OdDbRepairKind* kind, const OdString& what,
                const OdString& validation, const OdString& repair) {
  // An entity still being loaded may not belong to a database yet; the filer's target then stands
  // in.
  OdDbDatabase* db = begin->residentDatabase() ? begin->residentDatabase() : filer->targetDatabase();
  OdDbHostAppServices& host = hostServicesFor(db);
  if (kind) odDbNoteObjectRepair(db, begin, *kind, odDbRepairDetail(what, repair));
  OdDbFilerController* controller = filer->attachedController();
  OdDbAuditInfo* audit = controller ? controller->currentAuditInfo() : nullptr;
  // Found and fixed are counted together because the caller carries out the repair whatever the
  // audit's settings.
  if (audit) {
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
    audit->reportObjectError(begin, what, validation, repair);
  } else {
    host.warnObject(describeObject(begin) + OD_T(": ") + what +
                    (repair.isEmpty() ? OdString() : OdString(OD_T(" - ")) + repair));
  }
}

}  // namespace

OdResult OdDbBlockBegin::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbEntity::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the reading ends as a success, and neither the owner nor its fields are
  // touched.
  if (!filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbBlockBegin")))) return eOk;
  // The values are gathered in locals first: the record they belong to may have to be looked up by
  // the name, which can come after other groups.
  OdString path, name, description;
  OdGePoint3d origin;
  OdInt16 flags = 0;
  OdInt16 unloaded = 0;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 1: filer->readStringInto(path); break;
      case 2: filer->readStringInto(name); break;
      // Group 3 repeats the name, as writeDxfFields writes it, so its value is dropped.
      case 3: filer->readString(); break;
      case 4: filer->readStringInto(description); break;
      case 10: origin = filer->readPoint3d(); break;
      case 70: flags = filer->readInt16(); break;
      // Only the lowest bit counts: both 1 and 3 mean unloaded, 2 does not.
      case 71: unloaded = static_cast<OdInt16>(filer->readInt16() & 1); break;
      default: break;
    }
  }
  OdDbDatabase* db = residentDatabase() ? residentDatabase() : filer->targetDatabase();
  OdDbHostAppServices& host = hostServicesFor(db);

  // The record the loader gave the entity wins: anonymous records are found by their numbered
  // names only once the table has numbered them.
  OdDbBlockTableRecordPtr record;
  // An owner that is not a block record is treated like no owner, which lets the search by name
  // below take over instead of ending the load.
  try {
    record = ownerRecord(this, OdDb::kForWrite);
  } catch (const OdError_NotThatKindOfClass&) {
    record = nullptr;
  }
  // Without an owner group the entity's reader leaves the model space as owner.
  if (!record.isNull() && db && record->ownId() == db->idOfModelSpace() && !name.isEmpty() &&
      !OdDbBlockTableRecord::isModelSpaceName(name))
    record = nullptr;
  if (name.isEmpty()) {
    if (!record.isNull() && db && record->ownId() != db->idOfModelSpace() && record->ownId() != db->idOfPaperSpace())
      name = record->recordName();
    else
      name = makeAuditNameWithNumber(0, &host);
    reportRead(this, filer, &kTableRecordRenamed, host.formatCodeMessage(eMsgRecordNameIsEmpty),
               host.formatCodeMessage(eMsgInvalid), name);
  }
  // No usable owner: the record is looked up by name, and if the table has none it is made and
  // added under that name.
  if (record.isNull()) {
    OdDbObjectId id = OdDbBlockTable::recordIdByName(name, db);
    // Without a database there is no table to add to, so the id stays null and the values read are
    // dropped below.
    if (id.isNull() && db) {
      OdDbBlockTableRecordPtr made = OdDbBlockTableRecord::newInstance();
      made->setRecordName(name);
      OdSmartPtr<OdDbBlockTable> table =
          OdDbBlockTable::tryCast(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
      if (table.isNull()) throw OdError(eWrongObjectType);
      id = table->addRecord(made.get());
      // A file may leave out the block's record, which its BLOCK then makes, as in R12 files.
      reportRead(this, filer, nullptr, host.formatCodeMessage(eMsgBlockTableRecordLsIsMissing, name),
                 host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgCreated));
    }
    if (id.isNull()) return eOk;
    // The entity is tied to the record just found or made, so that later calls, the writers among
    // them, reach it through the owner id.
    assignOwnerId(id);
    record = OdDbBlockTableRecord::tryCast(id.fetchObjectOrThrow(OdDb::kForWrite).get());
    if (record.isNull()) return eOk;
  }
  RecordImpl* impl = RecordImpl::getImpl(record.get());
  for (OdUInt8 bit : std::initializer_list<OdUInt8>{RecordImpl::kAnonymous, RecordImpl::kExternalReference,
                                                    RecordImpl::kOverlaid, kFlagExternallyDependent})
    setFlag(impl, bit, flags);
  // Cleared even if bit 32 is set in the file, and the referenced bit is left as it was. The
  // attribute definitions bit is not taken from the file either. applyKeptFieldsToOwner differs:
  // it takes both reference bits from the file.
  impl->setFlagBit(RecordImpl::kXrefResolved, false);
  // Assigned without a test, so a BLOCK without group 4 empties a description the record already
  // had.
  impl->m_description = description;
  impl->m_xrefPath.replaceFileName(path, db, isFileFiler(filer));
  impl->m_origin = origin;
  impl->setStateBit(RecordImpl::kStateUnloaded, unloaded != 0);
  return eOk;
}

void OdDbBlockBegin::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  // A bag filer may also write the block of an erased record; for other filers the owner is opened
  // without erased ones.
  OdDbBlockTableRecordPtr record = ownerRecord(this, OdDb::kForRead, filer->kindOfFiler() == OdDbFiler::kBagFiler);
  if (record.isNull()) throw OdError(eNullObjectId);
  const RecordImpl* impl = RecordImpl::getImpl(record.get());
  filer->writeString(100, OdString(OD_T("AcDbBlockBegin")));
  const OdString name = record->recordName();
  filer->writeName(2, name);
  filer->writeInt16(70, writtenFlags(impl, true, true));
  // Group 71 is written only for unloaded blocks; the reader takes its absence as 0.
  if (impl->stateBit(RecordImpl::kStateUnloaded)) filer->writeInt16(71, 1);
  filer->writePoint3d(10, impl->m_origin);
  filer->writeString(3, name);
  // A block without a path gives its own name instead: "Door" is written in group 1 as "Door".
  const OdString path = impl->m_xrefPath.fileName().isEmpty() ? name : impl->m_xrefPath.fileName();
  OdDbDatabase* db = residentDatabase();
  // From AC1500 on the two spaces are treated like other blocks. Before that they get an empty
  // group 1, so their name does not appear as a path.
  if (filer->fileVersion() >= OdDb::kDwgVersionAC1500) {
    filer->writeString(1, path);
  } else if (db && (record->ownId() == db->idOfModelSpace() || record->ownId() == db->idOfPaperSpace())) {
    filer->writeString(1, OdString());
  } else if (path.isEmpty()) {
    filer->writeName(1, OdString());
  } else {
    filer->writeString(1, path);
  }
  if (!impl->m_description.isEmpty()) filer->writeString(4, impl->m_description);
}

OdResult OdDbBlockBegin::readDxfFieldsR12(OdDbDxfFiler* filer) {
  requireWritable();
  OdDbBlockBeginImpl* self = OdDbBlockBeginImpl::getImpl(this);
  // Starts from fresh defaults, so a group missing in this record can't keep a value from an
  // earlier reading.
  OdDbBlockBeginImpl::Kept kept;
  kept.held = true;
  // R12 records have no subclass markers, so the loop runs up to the next object or the extended
  // data.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 1: filer->readStringInto(kept.path); break;
      case 2: filer->readString(); break;  // the loader names the record
      case 3: filer->readString(); break;
      // The base point comes as three separate numbers here, not as one point as in readDxfFields.
      // A file that leaves out group 30 leaves z at its starting value.
      case 10: kept.origin.x = filer->readDouble(); break;
      case 20: kept.origin.y = filer->readDouble(); break;
      case 30: kept.origin.z = filer->readDouble(); break;
      case 67: filer->readInt16(); break;
      case 70: kept.flags = filer->readInt16(); break;
      // The remaining codes, such as the layer, belong to the common entity data and go to the
      // entity's own reader.
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // The entity's reader makes the model space the owner for now: the loader finds or makes the
  // record of the name, gives it to the entity and then hands it these values.
  self->m_kept = kept;
  return eOk;
}

void OdDbBlockBegin::applyKeptFieldsToOwner() {
  OdDbBlockBeginImpl* self = OdDbBlockBeginImpl::getImpl(this);
  // Makes the call harmless for entities with nothing parked, and for a second call.
  if (!self->m_kept.held) return;
  OdDbBlockTableRecordPtr record = ownerRecord(this, OdDb::kForWrite);
  // Returns before the values are cleared, so they stay parked and a later call can still apply
  // them once there is an owner.
  if (record.isNull()) return;
  const OdDbBlockBeginImpl::Kept kept = self->m_kept;
  // Cleared before the record is changed: the values are handed over once and can't overwrite
  // later edits of the record.
  self->m_kept = OdDbBlockBeginImpl::Kept();
  RecordImpl* impl = RecordImpl::getImpl(record.get());
  for (OdUInt8 bit :
       std::initializer_list<OdUInt8>{RecordImpl::kAnonymous, RecordImpl::kExternalReference, RecordImpl::kOverlaid,
                                      kFlagExternallyDependent, RecordImpl::kXrefResolved, RecordImpl::kXrefReferenced})
    setFlag(impl, bit, kept.flags);
  impl->m_xrefPath.replaceFileName(kept.path, residentDatabase(), true);
  impl->m_origin = kept.origin;
}

// Writes the common entity groups itself instead of calling the base class: of those, just the
// paper space flag and the layer go out.
void OdDbBlockBegin::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbBlockTableRecordPtr record = ownerRecord(this, OdDb::kForRead);
  if (record.isNull()) throw OdError(eNullObjectId);
  const RecordImpl* impl = RecordImpl::getImpl(record.get());
  OdDbDatabase* db = residentDatabase();
  const OdDb::DwgVersion version = filer->fileVersion();
  if (db && record->ownId() == db->idOfPaperSpace()) filer->writeInt16(67, 1);
  OdString layer = OdDbEntityImpl::getImpl(this)->layerName();
  // Layer "0" exists in every drawing, so it is the fallback when the entity has no layer name.
  if (layer.isEmpty()) layer = OD_T("0");
  filer->writeName(8, layer);
  const OdString name = record->recordName();
  filer->writeName(2, name);
  // The overlay bit is held back: an overlaid external reference that would give 4 + 8 = 12 is
  // written as 4.
  filer->writeInt16(70, writtenFlags(impl, false, version >= kVersionAC1007));
  // Releases before AC1005 get a flat base point, so the z of the origin is lost in them.
  if (version < kVersionAC1005)
    filer->writePoint2d(10, OdGeFlatPoint(impl->m_origin.x, impl->m_origin.y));
  else
    filer->writePoint3d(10, impl->m_origin);
  // Groups 3 and 1 are written from AC1007 on. Unlike in writeDxfFields, an empty path stays empty
  // here and is not replaced by the block name.
  if (version >= kVersionAC1007) {
    filer->writeString(3, name);
    const bool space = db && (record->ownId() == db->idOfModelSpace() || record->ownId() == db->idOfPaperSpace());
    const OdString& path = impl->m_xrefPath.fileName();
    if (space)
      filer->writeString(1, OdString());
    else if (path.isEmpty())
      filer->writeName(1, OdString());
    else
      filer->writeString(1, path);
  }
}
