#include "entities/blocks/OdDbMInsertBlock.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "entities/polylines/OdDb2dEntityImpl.h"
#include "entities/blocks/OdDbMInsertBlockImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbMInsertBlock, OdDbMInsertBlockImpl, OdDbBlockReference, OdDbBlockReference)

namespace {

OdDbMInsertBlockImpl* minsertImpl(const OdDbMInsertBlock* object) { return OdDbMInsertBlockImpl::getImpl(object); }

const OdChar* const kMInsertSubclass = OD_T("AcDbMInsertBlock");

// One count finding: the value text, "Not >0" and "Set to 1".
void reportCount(OdDbAuditInfo* auditInfo, const OdDbObject* object, const OdChar* format, int count) {
  OdString value;
  value.printFormatted(format, count);
  auditInfo->reportObjectError(object, value, OdString(OD_T("Not >0")), OdString(OD_T("Set to 1")));
}

}  // namespace

void OdDbMInsertBlockImpl::auditReference(OdDbBlockReference* reference, OdDbAuditInfo* auditInfo) {
  OdDbBlockReferenceImpl::auditReference(reference, auditInfo);
  if (!auditInfo) return;
  const bool fixing = auditInfo->isFixing() && reference->isOpenForWrite();
  int errors = 0;
  if (m_rowCount < 1) {
    ++errors;
    reportCount(auditInfo, reference, OD_T("Number of rows (%d)"), m_rowCount);
    if (fixing) m_rowCount = 1;
  }
  if (m_columnCount < 1) {
    ++errors;
    reportCount(auditInfo, reference, OD_T("Number of columns (%d)"), m_columnCount);
    if (fixing) m_columnCount = 1;
  }
  auditInfo->countFoundErrors(errors);
  if (fixing) auditInfo->countFixedErrors(errors);
}

OdDbMInsertBlockPtr OdDbMInsertBlock::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbMInsertBlockPtr(allocatePairedObject(), kOdAdopt);
}

OdInt16 OdDbMInsertBlock::rowCount() const {
  requireReadable();
  return minsertImpl(this)->m_rowCount;
}
OdInt16 OdDbMInsertBlock::columnCount() const {
  requireReadable();
  return minsertImpl(this)->m_columnCount;
}
double OdDbMInsertBlock::rowSpacing() const {
  requireReadable();
  return minsertImpl(this)->m_rowSpacing;
}
double OdDbMInsertBlock::columnSpacing() const {
  requireReadable();
  return minsertImpl(this)->m_columnSpacing;
}
void OdDbMInsertBlock::setRowCount(OdInt16 count) {
  requireWritable();
  minsertImpl(this)->m_rowCount = count;
}
void OdDbMInsertBlock::setColumnCount(OdInt16 count) {
  requireWritable();
  minsertImpl(this)->m_columnCount = count;
}
void OdDbMInsertBlock::setRowSpacing(double spacing) {
  requireWritable();
  minsertImpl(this)->m_rowSpacing = spacing;
}
void OdDbMInsertBlock::setColumnSpacing(double spacing) {
  requireWritable();
  minsertImpl(this)->m_columnSpacing = spacing;
}

OdGeVector3dArray OdDbMInsertBlock::arrayOffsets() const {
  requireReadable();
  const OdDbMInsertBlockImpl* self = minsertImpl(this);
  const double dx = self->m_columnSpacing / self->m_scale.sx;
  const double dy = self->m_rowSpacing / self->m_scale.sy;
  const int rows = self->m_rowCount < 1 ? 1 : self->m_rowCount;
  const int columns = self->m_columnCount < 1 ? 1 : self->m_columnCount;
  OdGeVector3dArray offsets;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < columns; ++c) offsets.append(OdGeVector3d(c * dx, r * dy, 0.0));
  return offsets;
}

OdResult OdDbMInsertBlock::readDwgFields(OdDbDwgFiler* filer) {
  const OdResult result = OdDbBlockReference::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbMInsertBlockImpl* self = minsertImpl(this);
  self->m_columnCount = filer->readInt16();
  self->m_rowCount = filer->readInt16();
  self->m_columnSpacing = filer->readDouble();
  self->m_rowSpacing = filer->readDouble();
  return eOk;
}

void OdDbMInsertBlock::writeDwgFields(OdDbDwgFiler* filer) const {
  OdDbBlockReference::writeDwgFields(filer);
  const OdDbMInsertBlockImpl* self = minsertImpl(this);
  filer->writeInt16(self->m_columnCount);
  filer->writeInt16(self->m_rowCount);
  filer->writeDouble(self->m_columnSpacing);
  filer->writeDouble(self->m_rowSpacing);
}

void OdDbMInsertBlock::writeDxfFields(OdDbDxfFiler* filer) const {
  OdDbEntity::writeDxfFields(filer);
  const OdDbMInsertBlockImpl* self = minsertImpl(this);
  filer->writeString(100, OdString(kMInsertSubclass));
  if (self->hasSubEntities()) filer->writeInt16(66, 1);
  OdString name;
  try {
    OdSmartPtr<OdDbBlockTableRecord> record = self->openBlockRecord();
    if (!record.isNull()) name = record->recordName();
  } catch (const OdError&) {
  }
  filer->writeName(2, name);
  filer->writePoint3d(10, self->ocsPosition());
  if (self->m_scale.sx != 1.0) filer->writeDouble(41, self->m_scale.sx);
  if (self->m_scale.sy != 1.0) filer->writeDouble(42, self->m_scale.sy);
  const bool zFirst = filer->fileVersion() >= 17;
  if (zFirst && self->m_scale.sz != 1.0) filer->writeDouble(43, self->m_scale.sz);
  if (self->m_rotation != 0.0) filer->writeAngle(50, self->m_rotation);
  if (!zFirst && self->m_scale.sz != 1.0) filer->writeDouble(43, self->m_scale.sz);
  filer->writeInt16(70, self->m_columnCount);
  filer->writeInt16(71, self->m_rowCount);
  if (self->m_columnSpacing != 0.0) filer->writeDouble(44, self->m_columnSpacing);
  if (self->m_rowSpacing != 0.0) filer->writeDouble(45, self->m_rowSpacing);
  entfile::writeNormalUnlessDefault(filer, 210, self->m_normal, false);
}

OdResult OdDbMInsertBlock::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbEntity::readDxfFields(filer);
  if (result != eOk) return result;
  if (!filer->isAtSubclassMarker(OdLiteralString(kMInsertSubclass))) {
    // A plain INSERT record made into a multi-insert keeps its block reference groups.
    if (filer->isAtSubclassMarker(OdLiteralString(OD_T("AcDbBlockReference"))))
      blockref::readBlockReferenceDxfGroups(this, filer);
    return eOk;
  }
  OdDbMInsertBlockImpl* self = minsertImpl(this);
  OdGePoint3d position = self->ocsPosition();
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    switch (code) {
      case 2: {
        OdDbDatabase* db = self->m_pDatabase ? self->m_pDatabase : filer->targetDatabase();
        assignBlockRecord(findBlockRecordIdByName(filer->readString(), db));
        break;
      }
      case 10: position = filer->readPoint3d(); break;
      case 41: self->m_scale.sx = filer->readDouble(); break;
      case 42: self->m_scale.sy = filer->readDouble(); break;
      case 43: self->m_scale.sz = filer->readDouble(); break;
      case 44: self->m_columnSpacing = filer->readDouble(); break;
      case 45: self->m_rowSpacing = filer->readDouble(); break;
      case 50: self->m_rotation = blockref::normalizeRotationAngle(filer->readAngle()); break;
      case 70: self->m_columnCount = filer->readInt16(); break;
      case 71: self->m_rowCount = filer->readInt16(); break;
      case 210: self->m_normal = entfile::normalized(filer->readVector3d(), filer, self); break;
      default: break;
    }
  }
  self->repairZeroScale(this, filerAuditInfo(filer));
  self->m_position = entfile::ocsToWorld(position, self->m_normal);
  return eOk;
}

OdResult OdDbMInsertBlock::applyTransformDefault(const OdGeMatrix3d& xform) {
  const OdResult result = OdDbBlockReference::applyTransformDefault(xform);
  if (result != eOk) return result;
  OdDbMInsertBlockImpl* self = minsertImpl(this);
  const double scale = xform.largestAxisScale();
  self->m_columnSpacing *= scale;
  self->m_rowSpacing *= scale;
  return eOk;
}

OdResult OdDbMInsertBlock::explodeIntoOwner(OdDbBlockTableRecord*, OdArray<OdDbObjectId>*) const {
  return eCanNotExplodeEntity;
}
