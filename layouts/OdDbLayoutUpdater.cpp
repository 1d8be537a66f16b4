// The layout updater, the default paper, the first overall viewport, and the header side of making
// a layout current.

#include "layouts/OdDbLayoutUpdater.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "layouts/OdDbLayoutImpl.h"
#include "layouts/OdDbLayoutViewSync.h"
#include "layouts/OdDbViewport.h"
#include "runtime/errors/OdError.h"

namespace {

// The notices receive a const database, while opening a layout for writing starts from a non-const
// one.
OdDbDatabase* mutableDatabase(const OdDbDatabase* database) { return const_cast<OdDbDatabase*>(database); }

// The block itself must open, or this throws. A null, erased or missing layout id gives a null
// pointer, which callers take as nothing to update.
OdDbLayoutPtr layoutOfBlockForWrite(const OdDbObjectId& blockId) {
  OdDbObjectPtr object = blockId.fetchObjectOrThrow(OdDb::kForRead);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(object.get());
  const OdDbObjectId layoutId = block->layoutId();
  // A space without a live layout has nothing to keep in step.
  if (layoutId.isNull() || layoutId.isErasedOrMissing()) return OdDbLayoutPtr();
  OdDbObjectPtr layoutObject = layoutId.fetchObjectOrThrow(OdDb::kForWrite, true);
  OdDbLayoutPtr layout = OdDbLayout::tryCast(layoutObject.get());
  if (layout.isNull()) throw OdError_NotThatKindOfClass(layoutObject->classDescriptor(), OdDbLayout::desc());
  return layout;
}

// Changes the one bit and keeps the rest: flags 5 with bit 1 switched off become 4. The casts
// bring the int that the bit operators yield back to 16 bits.
void setUpdatedFlag(OdUInt16& flags, OdUInt16 bit, bool on) {
  flags = on ? static_cast<OdUInt16>(flags | bit) : static_cast<OdUInt16>(flags & ~bit);
}

// The callback writes straight to the layout's fields, and is not run when model space has no live
// layout.
template <class Write>
void updateModel(const OdDbDatabase* database, const Write& write) {
  OdDbLayoutPtr layout = modelSpaceLayoutForWrite(mutableDatabase(database));
  if (!layout.isNull()) write(OdDbLayoutImpl::getImpl(layout.get()));
}

// Reaches just the layout of the block that the database currently reports as paper space; layouts
// on other paper blocks keep their values. The callback also gets the layout itself, for work that
// needs more than its fields.
template <class Write>
void updatePaper(const OdDbDatabase* database, const Write& write) {
  OdDbLayoutPtr layout = paperSpaceLayoutForWrite(mutableDatabase(database));
  if (!layout.isNull()) write(layout.get(), OdDbLayoutImpl::getImpl(layout.get()));
}

// The bounds are inclusive: 1e-11 counts as zero, 1e-9 does not.
bool nearZero(double value) { return value >= -1e-10 && value <= 1e-10; }

}  // namespace

// One instance serves every database, so it must hold no state of a single drawing; a notice finds
// its drawing through its argument.
OdDbLayoutUpdater* layoutUpdaterInstance() {
  static OdStaticRxObject<OdDbLayoutUpdater> instance;
  return &instance;
}

// May be called repeatedly for one database: the shared instance is looked up by address first,
// since a second registration would run each notice twice.
void attachLayoutUpdater(OdDbDatabase* database) {
  if (!database) return;
  OdDbLayoutUpdater* updater = layoutUpdaterInstance();
  const OdArray<OdDbDatabaseReactor*>& list = OdDbDatabaseHostedState::of(database)->databaseReactors();
  for (unsigned i = 0; i < list.size(); ++i)
    if (list[i] == updater) return;
  database->appendDatabaseReactor(updater);
}

OdDbLayoutPtr paperSpaceLayoutForWrite(OdDbDatabase* database) {
  return layoutOfBlockForWrite(database->idOfPaperSpace());
}

OdDbLayoutPtr modelSpaceLayoutForWrite(OdDbDatabase* database) {
  return layoutOfBlockForWrite(database->idOfModelSpace());
}

// ---------------------------------------------------------------------------------------------
// Updater notices.

void OdDbLayoutUpdater::onChanged_INSBASE(const OdDbDatabase* db) {
  // As in the other notices, the new value is read back from the database, so the header is the
  // source and the layout the copy. Variables of model space go to the model layout, those with a
  // leading P to the paper one.
  updateModel(db, [&](OdDbLayoutImpl* l) { l->m_insertionBase = db->getINSBASE(); });
}
void OdDbLayoutUpdater::onChanged_EXTMIN(const OdDbDatabase* db) {
  updateModel(db, [&](OdDbLayoutImpl* l) { l->m_extentsMin = db->getEXTMIN(); });
}
void OdDbLayoutUpdater::onChanged_EXTMAX(const OdDbDatabase* db) {
  updateModel(db, [&](OdDbLayoutImpl* l) { l->m_extentsMax = db->getEXTMAX(); });
}
void OdDbLayoutUpdater::onChanged_LIMMIN(const OdDbDatabase* db) {
  updateModel(db, [&](OdDbLayoutImpl* l) { l->m_limitsMin = db->getLIMMIN(); });
}
void OdDbLayoutUpdater::onChanged_LIMMAX(const OdDbDatabase* db) {
  updateModel(db, [&](OdDbLayoutImpl* l) { l->m_limitsMax = db->getLIMMAX(); });
}
void OdDbLayoutUpdater::onChanged_LIMCHECK(const OdDbDatabase* db) {
  updateModel(db, [&](OdDbLayoutImpl* l) {
    setUpdatedFlag(l->m_layoutFlags, OdDbLayoutImpl::kLimcheck, db->getLIMCHECK() != 0);
  });
}
void OdDbLayoutUpdater::onChanged_PINSBASE(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout*, OdDbLayoutImpl* l) { l->m_insertionBase = db->getPINSBASE(); });
}
void OdDbLayoutUpdater::onChanged_PLIMCHECK(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout*, OdDbLayoutImpl* l) {
    setUpdatedFlag(l->m_layoutFlags, OdDbLayoutImpl::kLimcheck, db->getPLIMCHECK() != 0);
  });
}
void OdDbLayoutUpdater::onChanged_PEXTMIN(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout*, OdDbLayoutImpl* l) { l->m_extentsMin = db->getPEXTMIN(); });
}
void OdDbLayoutUpdater::onChanged_PEXTMAX(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout*, OdDbLayoutImpl* l) { l->m_extentsMax = db->getPEXTMAX(); });
}
void OdDbLayoutUpdater::onChanged_PLIMMIN(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout*, OdDbLayoutImpl* l) { l->m_limitsMin = db->getPLIMMIN(); });
}
void OdDbLayoutUpdater::onChanged_PLIMMAX(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout*, OdDbLayoutImpl* l) { l->m_limitsMax = db->getPLIMMAX(); });
}
void OdDbLayoutUpdater::onChanged_PUCSNAME(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout*, OdDbLayoutImpl* l) { l->m_namedUcsId = db->getPUCSNAME(); });
}
void OdDbLayoutUpdater::onChanged_PSLTSCALE(const OdDbDatabase* db) {
  updatePaper(db, [&](OdDbLayout* layout, OdDbLayoutImpl* l) {
    // The viewport lists are brought up to date before the flag changes; this is the one notice
    // that touches more than a single field.
    OdDbLayoutImpl::refreshViewportLists(layout);
    setUpdatedFlag(l->m_layoutFlags, OdDbLayoutImpl::kPsltscale, db->getPSLTSCALE() != 0);
  });
}

// ---------------------------------------------------------------------------------------------
// New objects by class.

OdSmartPtr<OdDbViewport> newViewportInstance() {
  OdRxClass* cls = OdDbViewport::desc();
  // The instance is made through the class descriptor, which is null until the class is
  // registered; that case is reported as not initialized.
  if (!cls) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = cls->createInstance();
  if (object.isNull()) throw OdError(eNotInitializedYet);
  OdSmartPtr<OdDbViewport> viewport = OdSmartPtr<OdDbViewport>::cast(object);
  if (viewport.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), cls);
  return viewport;
}

OdSmartPtr<OdDbViewportTableRecord> newViewportTableRecordInstance() {
  OdRxClass* cls = OdDbViewportTableRecord::desc();
  if (!cls) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = cls->createInstance();
  if (object.isNull()) throw OdError(eNotInitializedYet);
  OdSmartPtr<OdDbViewportTableRecord> record = OdDbViewportTableRecord::tryCast(object.get());
  if (record.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), cls);
  return record;
}

// ---------------------------------------------------------------------------------------------
// Default paper and the first overall viewport.

bool applyDefaultPaper(OdDbLayout* layout, OdDbDatabase* database) {
  OdDbLayoutImpl* self = OdDbLayoutImpl::getImpl(layout);
  // One near-zero side is enough to replace the whole paper setup: a sheet 210 wide and 0 high
  // gets all the defaults. False means that the layout had a usable size and nothing was changed.
  if (!nearZero(self->m_paperHeight) && !nearZero(self->m_paperWidth)) return false;
  self->m_plotType = 5;
  self->m_plotRotation = 1;
  self->m_deviceName = OdString(OD_T("none_device"));
  if (database->getMEASUREMENT() == 1) {
    self->m_paperHeight = 297.0;
    self->m_paperWidth = 210.0;
    self->m_paperUnits = 1;
    self->m_leftMargin = 7.5;
    self->m_bottomMargin = 20.0;
    self->m_rightMargin = 7.5;
    self->m_topMargin = 20.0;
    self->m_canonicalMediaName = OdString(OD_T("ISO_A4_(210.00_x_297.00_MM)"));
    // The limits lie along the turned sheet, with x on the 297 side, and start at the printable
    // corner: x runs from -20 to 297 - 20 = 277, y from -7.5 to 210 - 7.5 = 202.5.
    database->setPLIMMIN(OdGeFlatPoint(-20.0, -7.5));
    database->setPLIMMAX(OdGeFlatPoint(277.0, 202.5));
  } else {
    self->m_paperHeight = 279.4;
    self->m_paperWidth = 215.9;
    self->m_leftMargin = 6.35;
    self->m_bottomMargin = 6.35;
    self->m_rightMargin = 6.35001;
    self->m_topMargin = 6.35001;
    self->m_canonicalMediaName = OdString(OD_T("Letter_(8.50_x_11.00_Inches)"));
    // The paper size and margins above are in millimetres, these limits in inches: 6.35 / 25.4 =
    // 0.25, so x ends at 11 - 0.25 = 10.75 and y at 8.5 - 0.25 = 8.25.
    database->setPLIMMIN(OdGeFlatPoint(-0.25, -0.25));
    database->setPLIMMAX(OdGeFlatPoint(10.75, 8.25));
  }
  return true;
}

// Reads the paper limits from the header, so default paper has to be applied beforehand. With the
// metric defaults the span is 297 by 210 and the centre (128.5, 97.5); the viewport then becomes
// 314.226 by 222.18.
void setUpOverallViewport(OdDbLayout* layout, OdDbDatabase* database, OdDbViewport* viewport) {
  const OdGeFlatPoint low = database->getPLIMMIN();
  const OdGeFlatPoint high = database->getPLIMMAX();
  double width = high.x - low.x;
  double height = high.y - low.y;
  // If either span is empty, both sides come from the paper size, while the centre is still
  // measured from the lower limit.
  if (nearZero(width) || nearZero(height)) {
    const OdDbLayoutImpl* self = OdDbLayoutImpl::getImpl(layout);
    width = self->m_paperWidth;
    height = self->m_paperHeight;
  }
  const OdGePoint3d center(low.x + width / 2.0, low.y + height / 2.0, 0.0);
  viewport->setCenterPointValue(center);
  viewport->setViewCenterValue(OdGeFlatPoint(center.x, center.y));
  // Enlarged after the centre is fixed, so the extra 5.8 percent spreads evenly on both sides. The
  // view height equals the viewport height, which shows paper space at one to one.
  width *= 1.058;
  height *= 1.058;
  viewport->setWidthValue(width);
  viewport->setHeightValue(height);
  viewport->setViewHeightValue(height);
  viewport->closeAfterUse();
}

// ---------------------------------------------------------------------------------------------
// The header side of making a layout current.

namespace {

OdSmartPtr<OdDbViewport> openViewportForRead(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbViewport> viewport = OdSmartPtr<OdDbViewport>::cast(object);
  if (viewport.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewport::desc());
  return viewport;
}

void applyModelLayout(OdDbDatabase* database) {
  OdDbObjectPtr object = database->idOfViewportTable().fetchObjectOrThrow(OdDb::kForRead);
  OdDbViewportTablePtr table = OdDbViewportTable::tryCast(object.get());
  if (table.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbViewportTable::desc());
  OdDbObjectId active = table->activeRecordId();
  // A table without an active record gets one, so the sync below has a record to read from. The
  // table was opened for reading and is upgraded only in this case, before the record is added.
  if (active.isNull()) {
    OdSmartPtr<OdDbViewportTableRecord> record = newViewportTableRecordInstance();
    record->setRecordName(OdString(OD_T("*Active")));
    table->upgradeToWrite();
    active = table->addRecord(record.get());
  }
  OdDbObjectPtr recordObject = active.fetchObjectOrThrow(OdDb::kForRead);
  layoutSyncActiveRecordToHeader(recordObject.get());
}

// Copies the layout's settings to the header, then the view of its first viewport, then that of a
// further viewport if there is one. A layout without viewports gets an overall one, except when
// the database was changed by undo.
void applyPaperLayout(OdDbLayout* layout, OdDbLayoutImpl* self, OdDbDatabase* database) {
  database->setPSLTSCALE((self->m_layoutFlags & OdDbLayoutImpl::kPsltscale) ? 1 : 0);
  database->setPLIMCHECK((self->m_layoutFlags & OdDbLayoutImpl::kLimcheck) ? 1 : 0);
  database->setPINSBASE(self->m_insertionBase);

  OdDbObjectIteratorPtr it = layout->newViewportIterator();
  OdSmartPtr<OdDbViewport> overall;
  if (it->isAtEnd() && !database->changedByUndo()) {
    OdDbObjectPtr blockObject = self->m_blockRecordId.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockObject.get());
    OdSmartPtr<OdDbViewport> viewport = newViewportInstance();
    // The viewport joins the block first, so that it belongs to the database when its defaults and
    // layer name are resolved. Default paper comes before the sizing, which reads the limits it
    // may set.
    block->addEntity(viewport.get());
    viewport->applyDatabaseDefaults(database);
    viewport->setLayerByName(OdString(OD_T("0")));
    applyDefaultPaper(layout, database);
    setUpOverallViewport(layout, database, viewport.get());
    overall = viewport;
  } else {
    if (!it->isAtEnd()) overall = openViewportForRead(it->currentId());
    if (applyDefaultPaper(layout, database)) {
      if (!overall.isNull()) {
        // Replaces the limits that the default paper just set. The plot origin is subtracted with
        // its axes crossed, matching the rotation set there: a lower limit of (-20, -7.5) with
        // origin (3, 5) gives (-25, -10.5).
        database->setPLIMMIN(
            OdGeFlatPoint(self->m_limitsMin.x - self->m_plotOriginY, self->m_limitsMin.y - self->m_plotOriginX));
        database->setPLIMMAX(
            OdGeFlatPoint(self->m_limitsMax.x - self->m_plotOriginY, self->m_limitsMax.y - self->m_plotOriginX));
      }
    } else {
      database->setPLIMMIN(self->m_limitsMin);
      database->setPLIMMAX(self->m_limitsMax);
    }
  }
  database->setPEXTMIN(self->m_extentsMin);
  database->setPEXTMAX(self->m_extentsMax);
  // Reached without a viewport after an undo that left the layout with none; limits and extents
  // are in the header by then, and there is no view to copy.
  if (overall.isNull()) return;
  layoutSyncPaperViewportToHeader(overall.get());
  overall = nullptr;

  // Moves past the overall viewport. Only if another follows is the model view in the header
  // replaced, by the viewport that leads the current-first order.
  it->stepOnce(true, true);
  if (!it->isAtEnd()) {
    OdDbObjectIteratorPtr current = layout->newCurrentFirstViewportIterator();
    if (!current->isAtEnd()) {
      OdSmartPtr<OdDbViewport> first = openViewportForRead(current->currentId());
      layoutSyncModelViewportToHeader(first.get());
    }
  }
}

}  // namespace

void OdDbLayoutImpl::applyToDatabase() {
  // The layout is open: its stub holds it.
  OdDbLayoutPtr layoutPtr = m_id.isNull() ? OdDbLayoutPtr() : OdDbLayout::tryCast(m_id.stub()->object());
  OdDbLayout* layout = layoutPtr.get();
  OdDbDatabase* database = layout ? layout->residentDatabase() : nullptr;
  if (!database) throw OdError(eNoDatabase);
  if (isModelLayout())
    applyModelLayout(database);
  else
    applyPaperLayout(layout, this, database);
  // Set last, so a throw while the header is being filled leaves no switch to announce.
  m_pendingFlags |= kAnnounceSwitch;
}
