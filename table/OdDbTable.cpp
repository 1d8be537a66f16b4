// The table entity: class glue, life cycle, filing entry points, drawing, copying and audit.

#include "table/OdDbTable.h"

#include <cmath>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbIdMapping.h"
#include "database/object/OdDbObjectXData.h"
#include "database/object/OdObjectWithImpl.h"
#include "table/OdDbCellStyleMap.h"
#include "table/OdDbDataTable.h"
#include "table/OdDbTableImpl.h"
#include "table/OdDbTableStyle.h"
#include "table/OdTableLimits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "database/object/OdObjectHandle.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbTable, OdDbTableImpl, OdDbBlockReference, OdDbBlockReference)

namespace {

// The pointer comes back non-const even for a const table, which lets the const drawing method
// keep its transient block in the implementation.
OdDbTableImpl* impl(const OdDbTable* table) { return OdDbTableImpl::getImpl(table); }

}  // namespace

namespace odtable {
const OdChar* const kTitleStyle = OD_T("_TITLE");
const OdChar* const kHeaderStyle = OD_T("_HEADER");
const OdChar* const kDataStyle = OD_T("_DATA");
}  // namespace odtable

void CellContentLayout::releaseEntity() { entity = nullptr; }

// The content is made here through its registered class, so OdDbTableContent has to be registered
// before the first table is made.
OdDbTableImpl::OdDbTableImpl() : m_content(newOdDbTableContent()) {}

OdDbTableImpl::~OdDbTableImpl() {
  m_blockIterator = nullptr;
  m_content = nullptr;
  m_transientBlock = nullptr;
}

OdRxClass* registerTableClass() {
  // The check has to come before the assignment, since it looks at the descriptor that the next
  // statement overwrites.
  rxInitCheck(OdDbTable::g_classDesc);
  OdDbTable::g_classDesc =
      createClassDescriptor(OD_T("AcDbTable"), OdDbBlockReference::desc(), &OdDbTable::pseudoConstructor, 25, 0, 0x401,
                            OD_T("ACAD_TABLE"), OD_T("ObjectDBX Classes"), 0x83);
  return OdDbTable::g_classDesc;
}

OdRxObjectPtr OdDbTable::pseudoConstructor() { return newPairedObject(); }

void OdDbTable::rxInit() { registerTableClass(); }

void OdDbTable::unregisterClass() {
  rxUninitCheck(g_classDesc);
  // Retired first and set to null after, so that g_classDesc does not go on pointing at a retired
  // descriptor.
  retireClassDescriptor(g_classDesc);
  g_classDesc = nullptr;
}

void OdDbTable::rxUninit() { unregisterClass(); }

OdDbTablePtr OdDbTable::createObject() { return newOdDbTable(); }

OdDbTablePtr newOdDbTable() { return odtable::createThrough<OdDbTable>(OdDbTable::desc()); }
OdDbTableContentPtr newOdDbTableContent() { return odtable::createThrough<OdDbTableContent>(OdDbTableContent::desc()); }
OdDbTableGeometryPtr newOdDbTableGeometry() {
  return odtable::createThrough<OdDbTableGeometry>(OdDbTableGeometry::desc());
}
OdDbDataTablePtr newOdDbDataTable() { return odtable::createThrough<OdDbDataTable>(OdDbDataTable::desc()); }

OdDbTablePtr OdDbTable::tryCast(const OdRxObject* object) {
  // A null object and an unregistered class both answer a null pointer rather than an error, so
  // callers test isNull.
  if (!object || !desc()) return OdDbTablePtr();
  return OdDbTablePtr::cast(object);
}

OdDbTable::~OdDbTable() = default;

OdDbTableContentPtr OdDbTable::tableContent() const { return impl(this)->tableContent(); }

// ---------------------------------------------------------------------------------------------------
// Filing

OdResult OdDbTable::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  // The base class's fields stand first in the stream. When reading them fails, the table's own
  // fields are not read at all.
  const OdResult result = OdDbBlockReference::readDwgFields(filer);
  if (result != eOk) return result;
  OdDbTableImpl* self = impl(this);
  // writeDwgFields makes the same choice by the same test. The two have to agree, or the fields
  // read would not be those written. R2007 itself still takes the legacy form.
  if (OdInt32(filer->fileVersion()) <= OdDb::kDwgVersionR2007)
    self->readLegacyDwg(filer);
  else
    self->readContentDwg(filer);
  // A copy never shares the block of its source; it gets its own when regenerated.
  if (filer->kindOfFiler() == OdDbFiler::kCopyFiler) assignBlockRecord(OdDbObjectId());
  return eOk;
}

void OdDbTable::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbBlockReference::writeDwgFields(filer);
  const OdDbTableImpl* self = impl(this);
  if (OdInt32(filer->fileVersion()) <= OdDb::kDwgVersionR2007)
    self->writeLegacyDwg(filer);
  else
    self->writeContentDwg(filer);
}

OdResult OdDbTable::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult result = OdDbBlockReference::readDxfFields(filer);
  if (result != eOk) return result;
  // Data without the table's own section is accepted: the block reference fields are read and the
  // content stays as it was.
  if (!filer->isAtSubclassMarker(OdString(OD_T("AcDbTable")))) return eOk;
  impl(this)->readTableDxf(this, filer);
  return eOk;
}

void OdDbTable::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbBlockReference::writeDxfFields(filer);
  impl(this)->writeTableDxf(this, filer);
}

// ---------------------------------------------------------------------------------------------------
// Life cycle

void OdDbTable::beforeCloseHook() {
  OdDbTableImpl* self = impl(this);
  OdDbDatabase* db = residentDatabase();
  const bool loading = db && db->isBeingLoaded();
  // Nothing is regenerated while the database is being loaded or when undo made the change; only
  // the flags are cleared and the base class called.
  if (!loading && !changedByUndo()) {
    // Attaches the table to its style as a persistent reactor, or detaches it. A null style id, or
    // an object that is no table style, is passed over.
    auto withStyle = [&](bool attach) {
      OdDbObjectId styleId;
      try {
        styleId = self->m_content->tableStyleId();
        OdDbObjectPtr style = styleId.isNull() ? OdDbObjectPtr() : styleId.fetchObject(OdDb::kForWrite);
        if (style.isNull() || OdDbTableStyle::tryCast(style.get()).isNull()) return;
        if (attach)
          style->attachPersistentReactor(ownId());
        else
          style->detachPersistentReactor(ownId());
      } catch (const OdError&) {
        // A style that does not open is skipped.
      }
    };
    if (isErasedChecked()) {
      if (isEraseStateDifferent()) withStyle(false);
    } else {
      const bool pending = notifyPendingFlagSet();
      if (pending) {
        // Clearing the id makes rebuildTableBlock create a block of the table's own. With
        // kBlockCloned, set by attachToOwnerAfterCopy, the block id is kept.
        if (!(self->m_implFlags & OdDbTableImpl::kBlockCloned)) assignBlockRecord(OdDbObjectId());
        // This must come before the rebuild, which returns without a block when a pending table
        // has no style.
        if (self->m_content->tableStyleId().isNull()) self->applyDefaultTableStyle(db ? db : self->database());
        if (self->m_implFlags & OdDbTableImpl::kFreshlyMade) odtable::initializeRowRoles(this);
      }
      if (changedFlagSet()) {
        // The legacy form is brought up to date from the content before the block is built from
        // that same content.
        self->convertContentToLegacy(self->m_content.get(), false);
        rebuildTableBlock(false);
      }
      // The reactor is attached last because the style may have been assigned only a few lines
      // above. A table without an id has nothing to register with the style.
      if ((pending || isEraseStateDifferent()) && !ownId().isNull()) withStyle(true);
    }
  }
  // Both flags hold for one close only. Left set, they would carry the treatment of a new or
  // cloned table into a later close.
  self->m_implFlags &= OdUInt8(~(OdDbTableImpl::kFreshlyMade | OdDbTableImpl::kBlockCloned));
  OdDbBlockReference::beforeCloseHook();
}

// Does nothing, and so keeps the base class's defaults from being applied to a table.
void OdDbTable::applyClassDefaults(OdDbDatabase*, bool) {}

// ---------------------------------------------------------------------------------------------------
// Drawing

bool OdDbTable::produceWorldGeometryImpl(OdGiWorldDraw* worldDraw) const {
  requireReadable();
  if (!worldDraw) return true;
  OdDbTableImpl* self = impl(this);
  if (!ownId().isNull()) {
    // The stored block when it is there; a block that is missing or does not open is made anew
    // from the content for the picture (the drawing itself is not changed).
    OdSmartPtr<OdDbBlockTableRecord> record;
    try {
      record = self->openBlockRecord();
    } catch (const OdError&) {
    }
    if (!record.isNull()) return OdDbBlockReference::produceWorldGeometryImpl(worldDraw);
  }
  // Built once and used again by later draws. A failed build leaves the pointer null, so the next
  // draw tries again, and this one shows nothing.
  if (self->m_transientBlock.isNull()) {
    try {
      OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
      block->setRecordName(OdString(OD_T("*T")));
      if (self->buildBlock(const_cast<OdDbTable*>(this), block.get()) == eOk) self->m_transientBlock = block;
    } catch (const OdError&) {
      self->m_transientBlock = nullptr;
    }
  }
  if (self->m_transientBlock.isNull()) return true;
  const OdGeMatrix3d xform =
      blockref::composeTransform(self->m_position, self->m_scale, self->m_rotation, self->m_normal);
  OdGiGeometry* geometry = worldDraw->worldGeometry();
  if (!geometry) return true;
  // The transient block is drawn in its own coordinates, so the reference's transform is stacked
  // around it. The matrix is taken off on an exception too, or whatever is drawn next would be
  // transformed as well.
  const bool push = !xform.isEqualTo(OdGeMatrix3d());
  if (push) geometry->stackMatrix(xform);
  try {
    geometry->drawNestedDrawable(self->m_transientBlock.get());
  } catch (...) {
    if (push) geometry->unstackMatrix();
    throw;
  }
  if (push) geometry->unstackMatrix();
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Copying and audit

OdResult OdDbTable::transformedCopyDefault(const OdGeMatrix3d& xform, OdDbEntityPtr& copy) const {
  requireReadable();
  OdRxObjectPtr clone = cloneObject();
  OdDbTablePtr table = tryCast(clone.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(clone.isNull() ? nullptr : clone->classDescriptor(), desc());
  const OdResult result = table->applyTransform(xform);
  // copy is assigned only once the transform has succeeded; on an error the caller's pointer is
  // left alone.
  if (result != eOk) return result;
  copy = OdDbEntityPtr(table.get());
  transformXDataPoints(table.get(), xform);
  return eOk;
}

void OdDbTable::attachToOwnerAfterCopy(OdDbIdMapPair& idPair, OdDbObject* owner, OdDbIdMapping& idMap) {
  OdDbEntity::attachToOwnerAfterCopy(idPair, owner, idMap);
  OdDbTableImpl* self = impl(this);
  // Cleared first, so that an earlier value does not survive the return below when there is no
  // source table.
  self->m_implFlags &= OdUInt8(~OdDbTableImpl::kBlockCloned);
  OdDbTablePtr source = tryCast(idPair.key.fetchObject(OdDb::kForRead).get());
  if (source.isNull()) return;
  OdDbIdMapPair block(source->fetchBlockRecordId());
  // The flag is set only when the mapping knows the source's block and the pair has flag1 set.
  // beforeCloseHook then keeps the block id instead of clearing it.
  if (!block.key.isNull() && idMap.lookUpPair(block) && block.flag1) self->m_implFlags |= OdDbTableImpl::kBlockCloned;
}

void OdDbTableImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  if (!m_pDatabase) throw OdError(eNoDatabase);
  OdDbTablePtr table = OdDbTable::tryCast(m_id.fetchObject(OdDb::kForRead).get());
  OdDbBlockReferenceImpl::auditImpl(auditInfo);
  if (table.isNull() || !auditInfo) return;
  const OdDbObjectId styleId = m_content->tableStyleId();
  bool valid = false;
  try {
    // The throwing open turns a style id that cannot be opened into an OdError. The catch counts
    // that as invalid, just like an object of another class.
    OdDbObjectPtr style = styleId.fetchObjectOrThrow(OdDb::kForRead);
    valid = !OdDbTableStyle::tryCast(style.get()).isNull();
  } catch (const OdError&) {
    valid = false;
  }
  if (valid) return;
  OdString name;
  name.printFormatted(OD_T("TableStyle (%ls)"), handleToText(styleId.handleValue()).c_str());
  auditInfo->reportObjectError(table.get(), name, OdString(OD_T("Invalid")), OdString(OD_T("Set to Default")));
  auditInfo->countFoundErrors(1);
  if (auditInfo->isFixing()) {
    // The table was opened for reading above; that pointer is let go before the implementation is
    // changed.
    table = nullptr;
    applyDefaultTableStyle(m_pDatabase);
    auditInfo->countFixedErrors(1);
  }
}
