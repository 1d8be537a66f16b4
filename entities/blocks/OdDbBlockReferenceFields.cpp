// DWG and DXF fields of a block reference, after the common entity fields.
#include <algorithm>
#include <cmath>

#include "database/object/OdAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbEntityFiling.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "entities/blocks/OdDbMInsertBlock.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "entities/planar/OdDbPlanarR12Dxf.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "database/filers/OdDwgStreamThickness.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"

namespace {

// A lone "*" does not count: at least one character must follow the star, as in "*U12".
bool isAnonymousName(const OdString& name) { return name.getLength() > 1 && name.codeUnitAt(0) == OD_T('*'); }

// The record an old file means by the name: anonymous ones as the loader numbered them.
OdDbObjectId recordForOldName(OdDbDxfLoadController* loader, const OdString& name, OdDbDatabase* db) {
  // The number in an anonymous name is the file's own and the record may carry another in the
  // database, so the loader's mapping is asked. Ordinary names, and every name when there is no
  // loader, go to the plain lookup by name.
  if (loader && isAnonymousName(name)) return loader->blockIdForFileName(name);
  return OdDbBlockReference::findBlockRecordIdByName(name, db);
}

// An old INSERT may name a block defined further on in the file: once the file is read, the record
// of the name is bound, made (and reported) when the file never defined it.
class BlockNameDxfLoadResolver : public DxfLoadResolver {
 public:
  // Keeps the reference's id rather than a pointer, because resolve() runs later and opens the
  // reference anew.
  BlockNameDxfLoadResolver(const OdDbObjectId& referenceId, const OdString& name)
      : m_referenceId(referenceId), m_name(name) {}
  void resolve() override {
    // The reference may be gone by the time the resolver runs; then no record is made on its
    // behalf.
    if (m_referenceId.isErasedOrMissing()) return;
    OdDbBlockReferencePtr reference =
        OdDbBlockReference::tryCast(m_referenceId.fetchObjectOrThrow(OdDb::kForWrite).get());
    if (reference.isNull()) return;
    OdDbDatabase* db = m_referenceId.databaseOf();
    // The reader's own lookup failed, but blocks defined after the INSERT can be found by now.
    // Only when this second lookup fails too is an empty record made.
    OdDbObjectId recordId = recordForOldName(OdDbDxfLoadController::loaderOf(filer()), m_name, db);
    // An empty name makes no record, and the reference then keeps its null block id.
    if (recordId.isNull() && db && !m_name.isEmpty()) {
      OdSmartPtr<OdDbBlockTable> table =
          OdDbBlockTable::tryCast(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
      if (table.isNull()) return;
      // For example, "*U7" is cut to "*U" before the record is added, so the number it ends up
      // with need not be 7.
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
      // An anonymous name is given by its stem; the table numbers the record.
      record->setRecordName(m_name.codeUnitAt(0) == OD_T('*') ? m_name.leading(2) : m_name);
      recordId = table->addRecord(record.get());
      OdDbHostAppServices& host = hostServicesFor(db);
      const OdString what = host.formatCodeMessage(eMsgBlockTableRecordLsIsMissing, m_name);
      const OdString created = host.formatCodeMessage(eMsgCreated);
      // The repair is noted whether or not an audit runs. The branch below adds one report to it:
      // an error counted as found and fixed when the filer's controller has an audit, a host
      // warning otherwise.
      odDbNoteObjectRepair(db, reference.get(), kReferenceRepaired, odDbRepairDetail(what, created));
      OdDbFilerController* controller = filer() ? filer()->attachedController() : nullptr;
      if (OdDbAuditInfo* audit = controller ? controller->currentAuditInfo() : nullptr) {
        audit->reportObjectError(reference.get(), what, host.formatCodeMessage(eMsgInvalid), created);
        audit->countFoundErrors(1);
        audit->countFixedErrors(1);
      } else {
        host.warnObject(describeObject(reference.get()) + OD_T(": ") + what + OD_T(" - ") + created);
      }
    }
    // Binding goes through the reference's own method here, whereas the group readers write
    // m_blockId directly.
    if (!recordId.isNull()) reference->assignBlockRecord(recordId);
  }

 private:
  OdDbObjectId m_referenceId;
  OdString m_name;
};

// Takes a const reference yet returns modifiable data, so the const writers and the readers can
// share it.
OdDbBlockReferenceImpl* fieldsImpl(const OdDbBlockReference* object) { return OdDbBlockReferenceImpl::getImpl(object); }

const OdChar* const kBlockReferenceSubclass = OD_T("AcDbBlockReference");

// Gives an empty string for a null block id, a record that does not open, or an object of another
// class, for which openBlockRecord() throws. A DXF write then goes on with an empty group 2
// instead of failing.
OdString blockName(const OdDbBlockReferenceImpl* self) {
  try {
    OdSmartPtr<OdDbBlockTableRecord> record = self->openBlockRecord();
    if (!record.isNull()) return record->recordName();
  } catch (const OdError&) {
  }
  return OdString();
}

// The registered flag after a DWG read, by the filer kind.
void settleRegistration(OdDbBlockReferenceImpl* self, OdDbDwgFiler* filer) {
  // m_registered tells whether the reference's id stands in its block record's
  // m_blockReferenceIds. This switch settles only the flag; the list itself is changed by
  // registerWithBlock().
  switch (filer->kindOfFiler()) {
    case OdDbFiler::kFileFiler:
      // For a file newer than R14 a reference with an id counts as listed already; for R14 and
      // older the flag is false.
      self->m_registered = !self->m_id.isNull() && filer->fileVersion() > OdDb::kDwgVersionR14;
      break;
    case OdDbFiler::kIdFiler:
    case OdDbFiler::kPurgeFiler: break;
    case OdDbFiler::kCopyFiler:
    // The record's list holds the id of the source, not that of the copy, so a copy starts
    // unregistered.
    case OdDbFiler::kDeepCloneFiler: self->m_registered = false; break;
    case OdDbFiler::kIdXlateFiler: {
      // After id translation m_blockId may name another record, so the flag is checked against
      // that record's list. It can only be lowered here: a listed id, or a record that does not
      // open, leaves it as it was.
      OdSmartPtr<OdDbBlockTableRecord> record;
      try {
        record = self->openBlockRecord();
      } catch (const OdError&) {
        record = nullptr;
      }
      if (!record.isNull()) {
        if (!OdDbBlockTableRecordImpl::getImpl(record.get())->m_blockReferenceIds.contains(self->m_id))
          self->m_registered = false;
      }
      break;
    }
    default: self->m_registered = !self->m_id.isNull(); break;
  }
}

// Expects m_position in object coordinates and m_normal in its final form. It must run once per
// load, since a second call would convert an already converted position again.
void finishLoadedPlacement(OdDbBlockReferenceImpl* self, const OdDbObject* reference, OdDbFiler* filer) {
  self->repairZeroScale(reference, filerAuditInfo(filer));
  self->m_rotation = blockref::normalizeRotationAngle(self->m_rotation);
  self->m_position = entfile::ocsToWorld(self->m_position, self->m_normal);
}

}  // namespace

// The order of the reads has to match writeDwgFields() item by item, as the stream carries no tags
// to tell the values apart.
OdResult OdDbBlockReference::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbEntity::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbBlockReferenceImpl* self = fieldsImpl(this);
  // The point comes before the normal that defines its coordinate system, so it waits in a local
  // until the normal is read.
  const OdGePoint3d ocs = filer->readPoint3d();
  self->m_scale = blockref::usesPackedScale(filer) ? blockref::readPackedScaleFactors(filer) : filer->readScale3d();
  self->repairZeroScale(this, filerAuditInfo(filer));
  self->m_rotation = blockref::normalizeRotationAngle(filer->readDouble());
  OdGeVector3d normal;
  readNormalizedExtrusion(filer, normal);
  self->m_normal = entfile::normalized(normal, filer, self);
  self->m_blockId = filer->readHardPointerRef();
  // openBlockRecord() prefers the cached record to the id, so a stale cache would hide the block
  // just read.
  self->m_cachedBlock = nullptr;
  // The flag in the stream says whether attribute ids follow; reading them without it would
  // misplace everything after.
  if (filer->readBool()) self->readDwgIds(filer);
  self->m_position = entfile::ocsToWorld(ocs, self->m_normal);
  // Needs the new m_blockId, because the id translation case opens the record to look at its list.
  settleRegistration(self, filer);
  return eOk;
}

void OdDbBlockReference::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbEntity::writeDwgFields(filer);
  OdDbBlockReferenceImpl* self = fieldsImpl(this);
  filer->writePoint3d(self->ocsPosition());
  // The reader makes the same test on its filer, so both sides agree on the form: packed for newer
  // files, three plain values for copies, undo and older files.
  if (blockref::usesPackedScale(filer))
    blockref::writePackedScaleFactors(filer, self->m_scale);
  else
    filer->writeScale3d(self->m_scale);
  filer->writeDouble(self->m_rotation);
  writeNormalizedExtrusion(filer, self->m_normal);
  filer->writeHardPointerRef(self->m_blockId);
  // Written even when false, since readDwgFields() always reads it to decide whether ids follow.
  const bool hasAttributes = self->hasSubEntities();
  filer->writeBool(hasAttributes);
  if (hasAttributes) self->writeDwgIds(filer);
}

void OdDbBlockReference::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbBlockReferenceImpl* self = fieldsImpl(this);
  // A bag filer gets each placement value, defaults included; other filers get a factor only when
  // it differs from exactly 1.0 and the rotation only when it is not 0.
  const bool bag = entfile::isBagFiler(filer);
  filer->writeString(100, OdString(kBlockReferenceSubclass));
  // A sequence end without attributes also counts, because it too is a record that follows the
  // reference.
  const bool follows = self->hasSubEntities() || !self->sequenceEndId().isNull();
  if (follows || filer->writesDefaultValues()) filer->writeInt16(66, follows ? 1 : 0);
  filer->writeName(2, blockName(self));
  filer->writePoint3d(10, self->ocsPosition());
  if (bag || self->m_scale.sx != 1.0) filer->writeDouble(41, self->m_scale.sx);
  if (bag || self->m_scale.sy != 1.0) filer->writeDouble(42, self->m_scale.sy);
  if (bag || self->m_scale.sz != 1.0) filer->writeDouble(43, self->m_scale.sz);
  if (bag || self->m_rotation != 0.0) filer->writeAngle(50, self->m_rotation);
  // A plain reference is a single insert, so the bag shows one column and one row with zero
  // spacing. The newer DXF reader reads these four groups and drops them.
  if (bag) {
    filer->writeInt16(70, 1);
    filer->writeInt16(71, 1);
    filer->writeDouble(44, 0.0);
    filer->writeDouble(45, 0.0);
  }
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, true);
}

namespace blockref {

void readBlockReferenceDxfGroups(OdDbBlockReference* reference, OdDbDxfFiler* filer) {
  OdDbBlockReferenceImpl* self = fieldsImpl(reference);
  // Starts from the present position in object coordinates, so a record without group 10 still
  // goes through the same conversion at the end. Other groups that are absent likewise keep their
  // current values.
  OdGePoint3d position = self->ocsPosition();
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 66: self->m_dxfAttributesFollow = filer->readInt16() != 0; break;
      case 2: {
        const OdString name = filer->readString();
        // Unlike the R12 reader, this lookup is by name for anonymous blocks as well; the loader's
        // mapping comes in only when the queued resolver runs.
        self->m_blockId = OdDbBlockReference::findBlockRecordIdByName(name, filer->targetDatabase());
        self->m_cachedBlock = nullptr;
        // A block the file lacks is made empty and named once every block is read, as in R12 files.
        OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer);
        // The resolver finds the reference again by its id, so one without an id cannot be queued
        // and keeps a null block.
        if (self->m_blockId.isNull() && !self->m_id.isNull() && loader)
          loader->queueResolver(OdRxObjectImpl<BlockNameDxfLoadResolver>::createObject(self->m_id, name).get());
        break;
      }
      case 10: position = filer->readPoint3d(); break;
      case 41: self->m_scale.sx = filer->readDouble(); break;
      case 42: self->m_scale.sy = filer->readDouble(); break;
      case 43: self->m_scale.sz = filer->readDouble(); break;
      case 50: self->m_rotation = filer->readAngle(); break;
      // The value has to be consumed although it is not used, or the next group code would be read
      // from the wrong place.
      case 44:
      case 45: filer->readDouble(); break;
      case 70:
      case 71: filer->readInt16(); break;
      case 210: self->m_normal = entfile::normalized(filer->readVector3d(), filer, self); break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  // m_position holds object coordinates only until the next call turns them into world ones.
  // Converting in case 10 would use the old normal whenever group 210 comes later.
  self->m_position = position;
  finishLoadedPlacement(self, reference, filer);
}

}  // namespace blockref

OdResult OdDbBlockReference::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  // Without the block reference marker the remaining groups are not read, the fields stay as they
  // were, and the read still succeeds.
  if (!filer->isAtSubclassMarker(OdLiteralString(kBlockReferenceSubclass))) return eOk;
  blockref::readBlockReferenceDxfGroups(this, filer);
  return eOk;
}

void OdDbBlockReference::writeDxfFieldsR12(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFieldsR12(filer);
  const OdDbBlockReferenceImpl* self = fieldsImpl(this);
  const bool follows = self->hasSubEntities() || !self->sequenceEndId().isNull();
  // Group 66 is left out rather than written as 0 when nothing follows.
  if (follows) filer->writeInt16(66, 1);
  filer->writeName(2, blockName(self));
  filer->writePoint3d(10, self->ocsPosition());
  if (self->m_scale.sx != 1.0) filer->writeDouble(41, self->m_scale.sx);
  if (self->m_scale.sy != 1.0) filer->writeDouble(42, self->m_scale.sy);
  if (self->m_scale.sz != 1.0) filer->writeDouble(43, self->m_scale.sz);
  if (self->m_rotation != 0.0) filer->writeAngle(50, self->m_rotation);
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, false);
}

OdResult OdDbBlockReference::readDxfFieldsR12(OdDbDxfFiler* filer) {
  // A later kind made on a reference (a table) has no R12 form: it reads its groups as its later
  // form has them.
  if (classDescriptor() != OdDbBlockReference::desc() && classDescriptor() != OdDbMInsertBlock::desc())
    return OdDbEntity::readDxfFieldsR12(filer);
  // Only the two exact classes get here; a class derived from either one has gone to the entity's
  // reader above.
  requireWritable();
  OdDbBlockReferenceImpl* self = fieldsImpl(this);
  self->m_dxfGraphics.clear();
  OdGePoint3d position = self->ocsPosition();
  // The zero vector stands for "no extrusion given". A file that gives a zero extrusion is treated
  // the same way, and the present normal stays.
  OdGeVector3d normal(0.0, 0.0, 0.0);
  bool haveZ = false;
  double elevation = 0.0;
  // There is no subclass marker to stop at, so the loop runs to the next record or the extended
  // data, and the default case takes the common entity groups.
  while (!filer->atNextObjectStart() && !filer->atXdataStart()) {
    const int code = filer->nextGroupCode();
    // A bag filer hands over the whole point or extrusion under the x group.
    if (entfile::readR12Coordinate(filer, code, 10, position, haveZ) ||
        entfile::readR12Coordinate(filer, code, 210, normal))
      continue;
    switch (code) {
      case 2: {
        const OdString name = filer->readString();
        OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer);
        // The reference's own database comes first; the filer's target serves a reference that is
        // in none.
        self->m_blockId =
            recordForOldName(loader, name, self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase());
        self->m_cachedBlock = nullptr;
        if (self->m_blockId.isNull() && !self->m_id.isNull() && loader)
          loader->queueResolver(OdRxObjectImpl<BlockNameDxfLoadResolver>::createObject(self->m_id, name).get());
        break;
      }
      case 38: elevation = filer->readDouble(); break;
      case 41: self->m_scale.sx = filer->readDouble(); break;
      case 42: self->m_scale.sy = filer->readDouble(); break;
      case 43: self->m_scale.sz = filer->readDouble(); break;
      case 50: self->m_rotation = filer->readAngle(); break;
      // The four multi-insert groups go through virtual hooks: a plain reference ignores them, and
      // a derived class can store them.
      case 44: self->setColumnSpacingHook(filer->readDouble()); break;
      case 45: self->setRowSpacingHook(filer->readDouble()); break;
      case 70: self->setColumnCountHook(filer->readInt16()); break;
      case 71: self->setRowCountHook(filer->readInt16()); break;
      case 66: self->m_dxfAttributesFollow = filer->readInt16() != 0; break;
      default: self->readDxfGroupImpl(filer, code, nullptr); break;
    }
  }
  self->m_dxfGraphics.clear();
  if (normal.x != 0.0 || normal.y != 0.0 || normal.z != 0.0) self->m_normal = entfile::normalized(normal, filer, self);
  // Group 38 counts only when the point came without its own z. With 10 = 5, 20 = 7 and 38 = 3 the
  // position is (5, 7, 3); with 30 = 0 also present, z stays 0.
  if (!haveZ && std::fabs(elevation) > 1e-10) position.z = elevation;
  self->m_position = position;
  finishLoadedPlacement(self, this, filer);
  return eOk;
}

OdResult OdDbBlockReference::readDxf(OdDbDxfFiler* filer) {
  OdDbBlockReferenceImpl* self = fieldsImpl(this);
  // Cleared first because the group readers set it only when group 66 occurs; a value left from an
  // earlier read would otherwise pass for an announcement.
  self->m_dxfAttributesFollow = false;
  const OdResult result = OdDbEntity::readDxf(filer);
  if (result != eOk) return result;
  // Attributes that follow are read whether or not group 66 said so.
  const bool announced = self->m_dxfAttributesFollow;
  // The flag belongs to the record just read, so it is reset before the attribute records are
  // taken in.
  self->m_dxfAttributesFollow = false;
  return self->readFollowingDxfRecords(this, filer, OD_T("ATTRIB"), announced);
}

void OdDbBlockReference::writeDxf(OdDbDxfFiler* filer) const {
  // The reference's own record must be complete before its attributes, as readDxf() expects them
  // right behind it.
  OdDbEntity::writeDxf(filer);
  fieldsImpl(this)->writeSubEntitiesDxf(filer);
}
