// The root objects and default records of a new drawing, and those a drawing read from an old file
// gets while it loads.

#include "database/core/OdDbDatabaseInitialContents.h"

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/core/OdDbDimRecomputeModule.h"
#include "database/nongraphical/OdDbMlineStyle.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/header/OdDbDatabaseHeaderAccess.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbLayoutHooks.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/tables/OdDbDimStyleTable.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbFontTable.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbUCSTable.h"
#include "database/tables/OdDbVXTable.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdRxSystemServices.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

// A new object of class T through its registered class: 254 when the class is not registered, 63
// when the class makes something else.
template <class T>
OdSmartPtr<T> makeObject() {
  OdRxClass* cls = T::desc();
  if (!cls) throw OdError(eNotInitializedYet);
  OdRxObjectPtr object = cls->createInstance();
  // A class can be registered and still give no instance; that ends in the same error as a missing
  // class.
  if (object.isNull()) throw OdError(eNotInitializedYet);
  OdSmartPtr<T> typed = OdSmartPtr<T>::cast(object.heldObject());
  if (typed.isNull()) throw OdError_NotThatKindOfClass(nullptr, cls);
  return typed;
}

// Builds an empty table and returns the id the database gives it. The caller has to store that id,
// because the local pointer is released on return and the table is reached only by id afterwards.
template <class T>
OdDbObjectId addTable(OdDbDatabase* db) {
  OdSmartPtr<T> table = makeObject<T>();
  return db->addObjectToDatabase(table.heldObject());
}

// A failed fetch throws, but an object of another class comes back as a null pointer, unlike in
// addToTable, where the cast throws.
template <class T>
OdSmartPtr<T> openForWrite(const OdDbObjectId& id) {
  return OdSmartPtr<T>::cast(id.fetchObjectOrThrow(OdDb::kForWrite).heldObject());
}

// The record gets its name before the caller hands it to a table, so addRecord sees the final
// name. The record is not yet in the database when it is returned.
template <class Record>
OdSmartPtr<Record> namedRecord(const OdChar* name) {
  OdSmartPtr<Record> record = makeObject<Record>();
  record->setRecordName(OdString(name));
  return record;
}

// Opens the table for write for this one record and lets go of it on return, so no table stays
// open between steps. The caller keeps its own pointer to the record and may go on changing it, as
// is done for layer "0" and its plot style.
OdDbObjectId addToTable(const OdDbObjectId& tableId, OdDbSymbolTableRecord* record) {
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(tableId.fetchObjectOrThrow(OdDb::kForWrite).heldObject());
  return table->addRecord(record);
}

// Only the id outlives the call. To add entries later, the new dictionary has to be opened again
// by that id, as addDefaultMlineStyle does.
OdDbObjectId putNewDictionary(OdDbDictionary* named, const OdChar* key) {
  OdSmartPtr<OdDbDictionary> entry = makeObject<OdDbDictionary>();
  return named->putEntry(OdString(key), entry.heldObject());
}

// A space block, renamed to its old-file name when the file version is 16 or lower.
OdDbObjectId addSpaceBlock(const OdDbObjectId& blockTableId, const OdChar* name, const OdChar* oldName,
                           OdInt32 version) {
  OdSmartPtr<OdDbBlockTableRecord> block = namedRecord<OdDbBlockTableRecord>(name);
  const OdDbObjectId id = addToTable(blockTableId, block.heldObject());
  // The rename follows addRecord, so the table takes the block in under its star name whatever the
  // version. For example, version 16 ends as "$MODEL_SPACE", while 18, or the 31 used for a new
  // drawing, keeps "*Model_Space".
  if (version <= 16) block->setRecordName(OdString(oldName));
  return id;
}

// The standard multiline style of the dictionary, current through the header's setter.
void addDefaultMlineStyle(OdDbDatabase* db, const OdDbObjectId& dictionaryId, const OdDbObjectId& byLayerLinetypeId) {
  OdSmartPtr<OdDbDictionary> styles = openForWrite<OdDbDictionary>(dictionaryId);
  OdDbMlineStylePtr style = makeDefaultMlineStyle(byLayerLinetypeId);
  // putEntry runs first, because the setter needs the id that the style gets on joining the
  // dictionary.
  db->setCMLSTYLE(styles->putEntry(OdString(OD_T("Standard")), style.get()));
}

}  // namespace

// Builds the contents in a fixed sequence: tables, named dictionaries, default records, linetypes,
// layouts, then the header variables that point at them. Each step uses ids stored by earlier
// ones, and handles are given out as objects are added, so moving a step changes the handles of
// everything after it. Two flags steer the path: loading leaves out what only a new drawing gets,
// and wanted governs the default records.
void odDbFillInitialContents(OdDbDatabase* db, OdInt32 measurement, OdInt32 fileVersion, bool defaultRecords) {
  OdDbDatabaseImpl* impl = db->impl();
  const bool loading = impl->isBeingLoaded();
  const bool metric = measurement != 0;
  // For a new drawing the arguments are overridden: version becomes 31 and wanted becomes true,
  // whatever was passed. While loading a version 16 file with defaultRecords false, version is 16
  // and wanted is false, so the space blocks get their old names and layer "0" is not made.
  const OdInt32 version = loading ? fileVersion : 31;
  const bool wanted = loading ? defaultRecords : true;

  if (!loading) {
    loadDimRecomputeModule(db->appServices());
    // The reset comes before anything else is stored in the database, so the code page, table ids
    // and current settings written below are not exposed to it.
    impl->resetForMeasurement(measurement);
    impl->m_fileName = OdString();
  } else {
    // INSUNITS 0 means unitless.
    db->setINSUNITS(0);
  }
  if (OdRxSystemServices* system = systemServices()) impl->m_header.DWGCODEPAGE = system->platformCodePage();

  // The tables, in the order that fixes their handles.
  impl->m_blockTableId = addTable<OdDbBlockTable>(db);
  impl->m_layerTableId = addTable<OdDbLayerTable>(db);
  impl->m_textStyleTableId = addTable<OdDbTextStyleTable>(db);
  // A font table that already exists is kept, and then no handle is used up here; the other tables
  // are made anew without a test.
  if (impl->m_fontTableId.isNull()) impl->m_fontTableId = addTable<OdDbFontTable>(db);
  impl->m_linetypeTableId = addTable<OdDbLinetypeTable>(db);
  impl->m_viewTableId = addTable<OdDbViewTable>(db);
  impl->m_ucsTableId = addTable<OdDbUCSTable>(db);
  impl->m_viewportTableId = addTable<OdDbViewportTable>(db);
  impl->m_regAppTableId = addTable<OdDbRegAppTable>(db);
  impl->m_dimStyleTableId = addTable<OdDbDimStyleTable>(db);
  impl->m_vxTableId = addTable<OdDbVXTable>(db);

  OdSmartPtr<OdDbDictionary> named = makeObject<OdDbDictionary>();
  // The dictionary joins the database before its entries do, so it takes a lower handle than they
  // do. It stays open through the local pointer while the entries are added.
  impl->m_namedObjectsDictionaryId = db->addObjectToDatabase(named.heldObject());
  impl->m_groupDictionaryId = putNewDictionary(named.heldObject(), OD_T("ACAD_GROUP"));
  OdSmartPtr<OdDbDictionaryWithDefault> plotStyles = makeObject<OdDbDictionaryWithDefault>();
  impl->m_plotStyleNameDictionaryId = named->putEntry(OdString(OD_T("ACAD_PLOTSTYLENAME")), plotStyles.heldObject());
  OdSmartPtr<OdDbPlaceHolder> normal = makeObject<OdDbPlaceHolder>();
  // The placeholder has to be an entry before it can be the default, since setDefaultId takes its
  // id. From then on, looking up a plot style name that is not in the dictionary yields "Normal".
  const OdDbObjectId normalId = plotStyles->putEntry(OdString(OD_T("Normal")), normal.heldObject());
  plotStyles->setDefaultId(normalId);

  // Stays null unless the default records are made. A new drawing always makes them, so the
  // dimension style below gets a real text style.
  OdDbObjectId standardTextId;
  if (wanted) {
    OdSmartPtr<OdDbLayerTableRecord> layer = namedRecord<OdDbLayerTableRecord>(OD_T("0"));
    impl->m_layerZeroId = addToTable(impl->m_layerTableId, layer.heldObject());
    layer->setPlotStyleNameId(normalId);

    OdSmartPtr<OdDbTextStyleTableRecord> style = makeObject<OdDbTextStyleTableRecord>();
    style->applyDefaults(metric);
    // The name is set after applyDefaults, so the defaults cannot replace it.
    style->setRecordName(OdString(OD_T("Standard")));
    standardTextId = addToTable(impl->m_textStyleTableId, style.heldObject());
    style->setFontFileName(OdString(OD_T("txt")));

    const OdString acad(OD_T("ACAD"));
    OdSmartPtr<OdDbRegAppTable> regApps = openForWrite<OdDbRegAppTable>(impl->m_regAppTableId);
    // The application may be in the table already; its id is then reused, so that "ACAD" is not
    // registered twice.
    impl->m_acadRegAppId = regApps->lookupId(acad);
    if (impl->m_acadRegAppId.isNull()) {
      OdSmartPtr<OdDbRegAppTableRecord> app = namedRecord<OdDbRegAppTableRecord>(OD_T("ACAD"));
      impl->m_acadRegAppId = regApps->addRecord(app.heldObject());
    }

    // The linetypes that follow start at the handle they have in drawings made elsewhere.
    if (impl->nextFreeHandle() == 0x13) impl->setHandleSeed(0x14);
  }

  // ByBlock and ByLayer are made even when the default records are not wanted, because the
  // multiline style and CELTYPE below depend on ByLayer.
  OdSmartPtr<OdDbLinetypeTableRecord> byBlock = namedRecord<OdDbLinetypeTableRecord>(OD_T("ByBlock"));
  addToTable(impl->m_linetypeTableId, byBlock.heldObject());
  OdSmartPtr<OdDbLinetypeTableRecord> byLayer = namedRecord<OdDbLinetypeTableRecord>(OD_T("ByLayer"));
  addToTable(impl->m_linetypeTableId, byLayer.heldObject());
  if (wanted) {
    OdSmartPtr<OdDbLinetypeTableRecord> solid = namedRecord<OdDbLinetypeTableRecord>(OD_T("Continuous"));
    solid->setDescription(OdString(OD_T("Solid line")));
    impl->m_continuousLinetypeId = addToTable(impl->m_linetypeTableId, solid.heldObject());
  }

  impl->m_mlineStyleDictionaryId = putNewDictionary(named.heldObject(), OD_T("ACAD_MLINESTYLE"));
  addDefaultMlineStyle(db, impl->m_mlineStyleDictionaryId, impl->m_byLayerLinetypeId);
  impl->m_plotSettingsDictionaryId = putNewDictionary(named.heldObject(), OD_T("ACAD_PLOTSETTINGS"));
  impl->m_layoutDictionaryId = putNewDictionary(named.heldObject(), OD_T("ACAD_LAYOUT"));
  // Both dictionaries are let go before the layout hooks run, so this function no longer holds
  // them open for write while the layouts are made.
  named = nullptr;
  plotStyles = nullptr;

  // Each space block is followed by its layout, so that the handles run block, layout, block, layout.
  const OdDbLayoutHooks& layouts = odDbLayoutHooks();
  // The block is added while the arguments are evaluated, so it exists before its layout does. The
  // last argument does not follow the order of creation: the first paper space passes 1, model
  // space passes 0 although it comes second, and the extra paper space of a new drawing passes 2.
  layouts.createDefaultLayout(
      db, addSpaceBlock(impl->m_blockTableId, OD_T("*Paper_Space"), OD_T("$PAPER_SPACE"), version), 1);
  const OdDbObjectId modelSpaceId =
      addSpaceBlock(impl->m_blockTableId, OD_T("*Model_Space"), OD_T("$MODEL_SPACE"), version);
  layouts.createDefaultLayout(db, modelSpaceId, 0);

  // Remains null while loading, since the dimension style is made only for a new drawing.
  OdDbObjectId dimStyleId;
  if (!loading) {
    OdSmartPtr<OdDbBlockTableRecord> secondPaper = namedRecord<OdDbBlockTableRecord>(OD_T("*Paper_Space"));
    layouts.createDefaultLayout(db, addToTable(impl->m_blockTableId, secondPaper.heldObject()), 2);

    OdSmartPtr<OdDbDimStyleTableRecord> dimStyle =
        namedRecord<OdDbDimStyleTableRecord>(metric ? OD_T("ISO-25") : OD_T("Standard"));
    // The style carries the dimension variables of the drawing's measurement and its text style.
    OdDbDimStyleTableRecordImpl* dimVars = OdDbDimStyleTableRecordImpl::getImpl(dimStyle.heldObject());
    dimVars->resetForMeasurement(measurement);
    // Set after the reset, which fills the dimension variables and could otherwise overwrite it.
    dimVars->m_DIMTXSTY = standardTextId;
    dimStyleId = addToTable(impl->m_dimStyleTableId, dimStyle.heldObject());
  }

  {
    // The inner block closes the font table again before the next step.
    OdSmartPtr<OdDbFontTable> fonts = openForWrite<OdDbFontTable>(impl->m_fontTableId);
    if (!fonts.isNull()) fonts->addAlternateFontRecord();
  }

  if (!loading) {
    OdSmartPtr<OdDbViewportTableRecord> active = namedRecord<OdDbViewportTableRecord>(OD_T("*Active"));
    OdDbViewportTableRecord::applyDefaults(active.heldObject(), metric);
    addToTable(impl->m_viewportTableId, active.heldObject());
    db->ensureStandardVisualStyles();
    db->createDefaultMaterials();
    createDefaultScaleList(db);
  }

  // The same condition under which these records were made; without it, standardTextId would be
  // null here. DIMTXSTY in the header is separate from the value put in the dimension style above,
  // so both are set.
  if (wanted) {
    db->setCLAYER(impl->m_layerZeroId);
    db->setTEXTSTYLE(standardTextId);
    db->setDIMTXSTY(standardTextId);
  }
  db->setCELTYPE(impl->m_byLayerLinetypeId);
  impl->m_header.DIMSTYLE = dimStyleId;  // stored as it stands: no notice, no undo
  resetHeaderTimeStamps(db);

  // Undo starts recording only now that the root objects exist.
  if (impl->m_undo.suspendCounter != 0) impl->suspendUndo(false);
  // Model space becomes the current space for new and loaded drawings alike.
  impl->m_currentSpaceId = modelSpaceId;
}

// Each stored id is tested first, so existing tables are kept and a second call adds nothing. The
// font and VX tables are not made here either.
void odDbAddMissingSymbolTables(OdDbDatabase* db) {
  OdDbDatabaseImpl* impl = db->impl();
  if (impl->m_layerTableId.isNull()) impl->m_layerTableId = addTable<OdDbLayerTable>(db);
  if (impl->m_textStyleTableId.isNull()) impl->m_textStyleTableId = addTable<OdDbTextStyleTable>(db);
  if (impl->m_linetypeTableId.isNull()) impl->m_linetypeTableId = addTable<OdDbLinetypeTable>(db);
  if (impl->m_viewTableId.isNull()) impl->m_viewTableId = addTable<OdDbViewTable>(db);
  if (impl->m_ucsTableId.isNull()) impl->m_ucsTableId = addTable<OdDbUCSTable>(db);
  if (impl->m_viewportTableId.isNull()) impl->m_viewportTableId = addTable<OdDbViewportTable>(db);
  if (impl->m_regAppTableId.isNull()) impl->m_regAppTableId = addTable<OdDbRegAppTable>(db);
  if (impl->m_dimStyleTableId.isNull()) impl->m_dimStyleTableId = addTable<OdDbDimStyleTable>(db);
}

void OdDbDatabase::createInitialContents(OdInt32 measurement) {
  // Passes true for the default records, so even during a load this entry point makes layer "0"
  // and the rest. A loader that wants them left out calls odDbFillInitialContents itself.
  odDbFillInitialContents(this, measurement, m_pDbImpl->loadedFileVersion(), true);
}
