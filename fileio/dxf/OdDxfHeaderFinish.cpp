// The steps that finish a DXF header once the tables are read: the records that R12 files may lack,
// and the held record names and view settings.

#include "database/blocks/OdDbBlockTable.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/tables/OdDbArrowBlocks.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/tables/OdDbViewportTableRecordImpl.h"
#include "fileio/dxf/DxfHeaderKeptValues.h"
#include "fileio/dxf/OdDxfHeaderReader.h"
#include "runtime/errors/OdError.h"

namespace {

// A table of the database; OdError_NotThatKindOfClass when the object is no symbol table, the
// open's error when it does not open.
OdDbSymbolTablePtr openTable(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return OdDbSymbolTablePtr(id.fetchObjectOrThrow(mode).get());
}

// The first record of the table that is not erased, or the null id.
OdDbObjectId firstRecordId(const OdDbSymbolTable* table) {
  OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true);
  return it->isDone() ? OdDbObjectId() : it->currentId();
}

// In the lookups below a table that the drawing does not have holds no records.

// The record of the name, or else the table's first record.
OdDbObjectId recordOrFirst(const OdDbObjectId& tableId, const OdString& name) {
  if (tableId.isNull()) return OdDbObjectId();
  OdDbSymbolTablePtr table = openTable(tableId, OdDb::kForRead);
  const OdDbObjectId id = table->lookupId(name);
  return id.isNull() ? firstRecordId(table.get()) : id;
}

OdDbObjectId lookUp(const OdDbObjectId& tableId, const OdString& name) {
  if (tableId.isNull()) return OdDbObjectId();
  return openTable(tableId, OdDb::kForRead)->lookupId(name);
}

// A text style: the named record when its object can be had, else the first record.
OdDbObjectId textStyleOrFirst(const OdDbObjectId& tableId, const OdString& name) {
  if (tableId.isNull()) return OdDbObjectId();
  OdDbSymbolTablePtr table = openTable(tableId, OdDb::kForRead);
  const OdDbObjectId id = table->lookupId(name);
  return id.objectAvailable() ? id : firstRecordId(table.get());
}

// The "*Active" record from the held values, when the file has none of its own: one made when the
// tables were completed takes them too. A view size that is not positive (a file without a HEADER
// section, or one that gives no $VIEWSIZE) cannot make a view: the record then keeps the view of a
// new drawing, marked as no view the drawing stored.
void makeActiveViewport(OdDbDatabase* db, const DxfHeaderKeptValues& kept) {
  OdDbViewportTablePtr table(db->idOfViewportTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbViewportTableRecordPtr record;
  if (const OdDbObjectId active = table->activeRecordId(); !active.isNull()) {
    record = OdDbViewportTableRecordPtr::cast(active.fetchObject(OdDb::kForRead));
    if (record.isNull() || !OdDbViewportTableRecordImpl::getImpl(record.get())->m_viewNotStored ||
        !(kept.viewSize > 1e-10))
      return;
    record->upgradeToWrite();
  } else {
    record = OdDbViewportTableRecord::newInstance();
    record->setRecordName(OdString(OD_T("*Active")));
    table->addRecord(record.get());
    if (!(kept.viewSize > 1e-10)) OdDbViewportTableRecord::applyDefaults(record.get(), db->getMEASUREMENT() != 0);
  }
  OdDbViewportTableRecordImpl* impl = OdDbViewportTableRecordImpl::getImpl(record.get());
  impl->m_viewNotStored = !(kept.viewSize > 1e-10);
  if (impl->m_viewNotStored) return;
  record->setCenterPointValue(kept.viewCenter);
  record->setHeightValue(kept.viewSize);
  // The header gives no width: the view keeps the shape of a new drawing's.
  record->setWidthValue(OdDbViewportTableRecord::defaultWidthFor(kept.viewSize));
  record->setViewDirectionValue(kept.viewDirection.asVector());
  record->setSnapOn(kept.snapMode != 0);
  record->setSnapSpacing(kept.snapUnit);
  record->setSnapBase(kept.snapBase);
  record->setSnapAngle(kept.snapAngle);
  record->setSnapStyle(kept.snapStyle != 0);
  record->setSnapIsoPair(kept.snapIsoPair);
  record->setGridOn(kept.gridMode != 0);
  record->setGridSpacing(kept.gridUnit);
  record->setFastZoomOn(kept.fastZoom != 0);
}

}  // namespace

void dxfEnsureLayerZero(OdDbDatabase* db) {
  OdDbSymbolTablePtr layers = openTable(db->idOfLayerTable(), OdDb::kForWrite);
  const OdString zero(OD_T("0"));
  if (!layers->openRecord(zero, OdDb::kForWrite).isNull()) return;
  OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
  layer->setRecordName(zero);
  layers->addRecord(layer.get());
}

void dxfCreateR12DefaultRecords(OdDbDatabase* db) {
  if (!db) throw OdError(eNullObjectPointer);
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(db);
  dxfEnsureLayerZero(db);

  OdDbObjectId textStyleId;
  {
    OdDbSymbolTablePtr styles = openTable(db->idOfTextStyleTable(), OdDb::kForWrite);
    const OdString standard(OD_T("Standard"));
    textStyleId = styles->lookupId(standard);
    if (textStyleId.isNull()) {
      OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::newInstance();
      style->setRecordName(standard);
      style->applyDefaults(false);
      textStyleId = styles->addRecord(style.get());
      style->setFontFileName(OdString(OD_T("txt")));
    }
  }

  {
    OdDbSymbolTablePtr apps = openTable(db->idOfRegAppTable(), OdDb::kForWrite);
    const OdString acad(OD_T("ACAD"));
    if (apps->lookupId(acad).isNull()) {
      OdDbRegAppTableRecordPtr app = OdDbRegAppTableRecord::newInstance();
      app->setRecordName(acad);
      apps->addRecord(app.get());
    }
  }

  {
    OdDbSymbolTablePtr linetypes = openTable(db->idOfLinetypeTable(), OdDb::kForWrite);
    const OdString continuous(OD_T("Continuous"));
    OdDbObjectId id = linetypes->lookupId(continuous);
    if (id.isNull()) {
      OdDbLinetypeTableRecordPtr linetype = OdDbLinetypeTableRecord::newInstance();
      linetype->setRecordName(continuous);
      linetype->setDescription(OdString(OD_T("Solid line")));
      id = linetypes->addRecord(linetype.get());
    }
    impl->continuousLinetypeId() = id;
  }

  {
    OdDbSymbolTablePtr dimStyles = openTable(db->idOfDimStyleTable(), OdDb::kForWrite);
    const OdString standard(OD_T("Standard"));
    OdDbObjectId id = dimStyles->lookupId(standard);
    if (id.isNull()) {
      OdDbSymbolTableIteratorPtr it = dimStyles->makeIterator(true, true);
      if (!it->isDone()) {
        // A record of another class raises OdError_NotThatKindOfClass.
        OdDbDimStyleTableRecordPtr first(it->openCurrent(OdDb::kForRead).get());
        id = it->currentId();
      } else {
        OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::newInstance();
        style->setRecordName(standard);
        style->assignDimtxsty(textStyleId);
        id = dimStyles->addRecord(style.get());
      }
    }
    impl->header().DIMSTYLE = id;  // stored as it stands: no notice, no undo
  }
  // Files up to R12 know no multiline styles: the drawing gets the standard one, as a new one does.
  addStandardMlineStyle(db);
}

void dxfApplyKeptHeaderValues(OdDbDatabase* db, const DxfHeaderKeptValues& kept) {
  if (!db) throw OdError(eNullObjectPointer);
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(db);

  // A table the file leaves out, or leaves empty, gives no record: the header keeps its own.
  const OdDbObjectId layer = recordOrFirst(db->idOfLayerTable(), kept.currentLayerName);
  if (!layer.isNull()) db->setCLAYER(layer);
  const OdDbObjectId linetype = recordOrFirst(db->idOfLinetypeTable(), kept.currentLinetypeName);
  if (!linetype.isNull()) db->setCELTYPE(linetype);

  if (!kept.currentMlineStyleName.isEmpty()) {
    const OdDbObjectId dictionaryId = db->idOfMlineStyleDictionary();
    OdSmartPtr<OdDbDictionary> styles =
        OdSmartPtr<OdDbDictionary>::cast(dictionaryId.fetchObject(OdDb::kForRead).get());
    if (!styles.isNull()) {
      const OdDbObjectId id = styles->entryId(kept.currentMlineStyleName);
      if (!id.isNull()) db->setCMLSTYLE(id);
    }
  }

  const OdChar* dot = OD_T(".");
  const OdString* arrows[] = {&kept.arrowBlockName, &kept.firstArrowBlockName, &kept.secondArrowBlockName,
                              &kept.leaderArrowBlockName};
  void (OdDbDatabase::*arrowSetters[])(const OdDbObjectId&) = {&OdDbDatabase::setDIMBLK, &OdDbDatabase::setDIMBLK1,
                                                               &OdDbDatabase::setDIMBLK2, &OdDbDatabase::setDIMLDRBLK};
  for (int i = 0; i < 4; ++i) {
    const OdString& name = *arrows[i];
    if (name.isEmpty() || name.compareWith(dot) == 0) continue;
    const OdDbObjectId id = findOrCreateArrowBlock(db, name);
    if (!id.isNull()) (db->*arrowSetters[i])(id);
  }

  if (!kept.dimStyleName.isEmpty()) {
    const OdDbObjectId id = lookUp(db->idOfDimStyleTable(), kept.dimStyleName);
    if (!id.isNull()) impl->header().DIMSTYLE = id;  // no setter
  }

  if (!kept.currentTextStyleName.isEmpty())
    db->setTEXTSTYLE(textStyleOrFirst(db->idOfTextStyleTable(), kept.currentTextStyleName));
  if (!kept.dimTextStyleName.isEmpty())
    db->setDIMTXSTY(textStyleOrFirst(db->idOfTextStyleTable(), kept.dimTextStyleName));

  {
    const OdDbObjectId ucsTable = db->idOfUcsTable();
    db->setUCSNAME(lookUp(ucsTable, kept.ucsName));
    db->setUCSBASE(lookUp(ucsTable, kept.ucsBaseName));
    db->setPUCSBASE(lookUp(ucsTable, kept.paperUcsBaseName));
    db->setPUCSNAME(lookUp(ucsTable, kept.paperUcsName));
    // The orthographic reference records have no setter: stored directly.
    impl->ucsOrthoRef() = lookUp(ucsTable, kept.ucsOrthoRefName);
    impl->pucsOrthoRef() = lookUp(ucsTable, kept.paperUcsOrthoRefName);
  }

  {
    const OdDbObjectId linetypes = db->idOfLinetypeTable();
    const OdDbObjectId dimLinetype = lookUp(linetypes, kept.dimLinetypeName);
    if (!dimLinetype.isNull()) db->setDIMLTYPE(dimLinetype);
    const OdDbObjectId ext1 = lookUp(linetypes, kept.dimExt1LinetypeName);
    if (!ext1.isNull()) db->setDIMLTEX1(ext1);
    const OdDbObjectId ext2 = lookUp(linetypes, kept.dimExt2LinetypeName);
    if (!ext2.isNull()) db->setDIMLTEX2(ext2);
  }

  makeActiveViewport(db, kept);
}
