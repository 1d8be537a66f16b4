// The root objects of a recovered drawing: the ten symbol tables, the named objects dictionary with
// its standard entries, and the standard records every drawing needs. A missing one is made, at the
// id the database expects when it has one; records of a wrong class are replaced.

#include "fileio/dwg/recover/OdDwgRecover.h"

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableImpl.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryWithDefault.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/tables/OdDbDimStyleTable.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableImpl.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbUCSTable.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbVXTable.h"
#include "database/tables/OdDbVXTableRecord.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "database/tables/OdDbViewportTableRecord.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

namespace {

// One root symbol table: its class, the class of its records and the database's field for its id.
struct RootTableRow {
  // The rows hold the desc functions and not their results, so the table can be constexpr while
  // each descriptor is asked for at the moment of use.
  OdRxClass* (*tableClass)();
  OdRxClass* (*recordClass)();
  // Gives a reference, so whoever calls through this pointer can write a found or newly made id
  // straight into the database.
  OdDbObjectId& (OdDbDatabaseCachedIds::*databaseId)();
};

// The position of a row is its identity: m_rootTables is indexed the same way, and so are the row
// constants below and the bare numbers in recoverDefaultRecords. Moving a row means changing all
// of them together.
constexpr RootTableRow rootTableRows[OdDwgRecover::kRootTableCount] = {
    {&OdDbBlockTable::desc, &OdDbBlockTableRecord::desc, &OdDbDatabaseCachedIds::blockTableId},
    {&OdDbLayerTable::desc, &OdDbLayerTableRecord::desc, &OdDbDatabaseCachedIds::layerTableId},
    {&OdDbTextStyleTable::desc, &OdDbTextStyleTableRecord::desc, &OdDbDatabaseCachedIds::textStyleTableId},
    {&OdDbLinetypeTable::desc, &OdDbLinetypeTableRecord::desc, &OdDbDatabaseCachedIds::linetypeTableId},
    {&OdDbViewTable::desc, &OdDbViewTableRecord::desc, &OdDbDatabaseCachedIds::viewTableId},
    {&OdDbUCSTable::desc, &OdDbUCSTableRecord::desc, &OdDbDatabaseCachedIds::ucsTableId},
    {&OdDbViewportTable::desc, &OdDbViewportTableRecord::desc, &OdDbDatabaseCachedIds::viewportTableId},
    {&OdDbRegAppTable::desc, &OdDbRegAppTableRecord::desc, &OdDbDatabaseCachedIds::regAppTableId},
    {&OdDbDimStyleTable::desc, &OdDbDimStyleTableRecord::desc, &OdDbDatabaseCachedIds::dimStyleTableId},
    {&OdDbVXTable::desc, &OdDbVXTableRecord::desc, &OdDbDatabaseCachedIds::vxTableId},
};

// These must match the positions in rootTableRows, for example 3 for the linetype table. Text
// styles, views, UCSs and viewports have no constant and appear as 2, 4, 5 and 6 in
// recoverDefaultRecords.
constexpr int kBlockRow = 0, kLayerRow = 1, kLinetypeRow = 3, kRegAppRow = 7, kDimStyleRow = 8;

// Separates a live id from the two broken kinds the recovery meets: a null id, and an id that has
// a stub but yields no object. Callers then ask isNull to tell those two apart, because a dead id
// is worth reusing and a null one is not.
bool opens(const OdDbObjectId& id) { return !id.isNull() && !id.fetchObject(OdDb::kForRead).isNull(); }

// Gives null when there is no class dictionary or no such name, so the caller must test the result
// before creating an instance.
OdRxClass* registeredClass(const OdChar* name) {
  OdSmartPtr<OdRxDictionary> classes = classDictionary();
  if (classes.isNull()) return nullptr;
  return static_cast<OdRxClass*>(classes->itemByKey(OdString(name)).heldObject());
}

// Never returns null: an object of another class throws here, so callers can use the result
// without a test. Use opens or lookupRecord where absence is an expected case.
template <class T>
OdSmartPtr<T> openForWrite(const OdDbObjectId& id) {
  OdDbObjectPtr object = id.fetchObjectOrThrow(OdDb::kForWrite);
  OdSmartPtr<T> cast = OdSmartPtr<T>::cast(object);
  if (cast.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), T::desc());
  return cast;
}

}  // namespace

// Compares descriptors for identity, so a class derived from a record class gives -1, as does a
// null class.
int OdDwgRecover::rootTableRowOfRecordClass(const OdRxClass* cls) {
  for (int row = 0; row < kRootTableCount; ++row)
    if (cls && cls == rootTableRows[row].recordClass()) return row;
  return -1;
}

// The row is used as an index unchecked and must lie between 0 and kRootTableCount - 1. The id is
// returned by value, so changing it does not change the database.
OdDbObjectId OdDwgRecover::rootTableIdOfRow(int row) const {
  const RootTableRow& rootRow = rootTableRows[row];
  return (OdDbDatabaseFiling::of(m_database)->*rootRow.databaseId)();
}

// Remembers where the map holds a table of each root class. The first one wins: a second layer
// table later in the map finds firstLocated already set and is ignored. What is kept is an index
// into m_located, so that array must keep its order afterwards.
void OdDwgRecover::noteRootTable(OdUInt32 entryIndex) {
  const OdRxClass* cls = m_located[entryIndex].objectClass;
  if (!cls || !OdDbSymbolTable::desc() || !cls->isDerivedFromClass(OdDbSymbolTable::desc())) return;
  for (int row = 0; row < kRootTableCount; ++row) {
    if (cls != rootTableRows[row].tableClass()) continue;
    if (m_rootTables[row].firstLocated < 0) m_rootTables[row].firstLocated = static_cast<OdInt32>(entryIndex);
    return;
  }
}

// Makes an empty object of the class at the given id, or at the next free handle when the id is
// null. Reusing a dead id matters because other objects of the drawing refer to it, and those
// references then reach the new object.
OdDbObjectId OdDwgRecover::createRootObject(const OdDbObjectId& id, OdRxClass* cls) {
  if (!cls) throw OdError(eNotInitializedYet);
  OdDbObjectId target = id;
  if (target.isNull())
    target = m_database->idFromHandle(OdObjectHandle(OdDbDatabaseFiling::of(m_database)->nextFreeHandle()), true);
  // Reported before the instance is made, so the finding is on record even when the next steps
  // throw.
  reportFinding(message(eMsgRootObjectLs, cls->className()), message(eMsgCreated));
  OdDbObjectPtr object = OdDbObject::castFromRx(cls->createInstance().heldObject());
  if (object.isNull()) throw OdError_NotThatKindOfClass(cls, OdDbObject::desc());
  bindToId(target, object.get());
  return target;
}

// Takes exact class matches in map order. A null class collects nothing, even though entries
// without a class would compare equal to it.
void OdDwgRecover::collectRecordsOfClass(OdRxClass* recordClass, OdArray<OdDbObjectId>& ids) {
  for (const RecoverMapEntry& entry : m_located)
    if (recordClass && entry.objectClass == recordClass) ids.append(entry.id);
}

void OdDwgRecover::loadPendingObjects() {
  // Each id is queued once (its stub is marked), so the list runs dry.
  while (!isLoadQueueEmpty()) takeNextFromQueue().id.fetchObject(OdDb::kForRead);
}

// Works in two passes over the rows, lastRow included. The first gives each table an id that opens
// and gathers the ids of its records; the second upgrades the tables and then loads what is still
// queued. A table that cannot be opened even after being made ends the recovery with
// eRecoveryFailed.
void OdDwgRecover::recoverRootTables(int firstRow, int lastRow) {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  for (int row = firstRow; row <= lastRow; ++row) {
    const RootTableRow& rootRow = rootTableRows[row];
    RootTableSlot& slot = m_rootTables[row];
    // A reference into the database, so each assignment below changes the database itself.
    OdDbObjectId& databaseId = (impl->*rootRow.databaseId)();
    // The header was read before the map: of records sharing the handle it names, the table.
    databaseId = sharedRecordOfClass(databaseId, rootRow.tableClass());
    const OdDbObjectId located = slot.firstLocated >= 0 ? m_located[slot.firstLocated].id : OdDbObjectId();
    m_conversionSuppressed = true;
    // With no id in the header, a located table is adopted if it opens, a new one is made at its
    // id if it does not, and a new one gets a free handle if none was located. With a dead id in
    // the header, a table located elsewhere is moved to it, else a new one is made there. For
    // example, if the header names handle 1 and the table opens at handle 8, it ends up at 1.
    if (!opens(databaseId)) {
      if (databaseId.isNull()) {
        if (located.isNull())
          databaseId = createRootObject(OdDbObjectId(), rootRow.tableClass());
        else if (opens(located))
          databaseId = located;
        else
          databaseId = createRootObject(located, rootRow.tableClass());
      } else if (!located.isNull() && located != databaseId && opens(located)) {
        // The table lies under another handle than the header names: it moves to the header's.
        OdDbObjectPtr table = located.fetchObject(OdDb::kForRead);
        // The old stub must let go before the table is bound again, or two ids would hold the same
        // object. The smart pointer keeps the table alive in between.
        located.stub()->replaceObjectReference(nullptr);
        bindToId(databaseId, table.get());
        reportFinding(message(eMsgRootObjectLs, rootRow.tableClass()->className()), message(eMsgCreated));
      } else {
        // Reached when the header names a dead id and no other located table opens. The new table
        // takes that id, so references by the header's handle still arrive.
        databaseId = createRootObject(databaseId, rootRow.tableClass());
      }
    }
    // Tests the outcome of whichever branch ran, since a new or moved table counts only if it can
    // be fetched through its id.
    if (!opens(databaseId)) {
      m_conversionSuppressed = false;
      reportFinding(message(eMsgUnableToRecoverRootTables), message(eMsgFailed));
      throw OdError(eRecoveryFailed);
    }
    m_conversionSuppressed = false;
    slot.recordIds.clear();
    // A table that was read has queued its records, so the queue is the list of its records. A
    // table that was made, or whose map entry is unread or invalid, has no such list.
    const bool tableRead =
        slot.firstLocated >= 0 && m_located[slot.firstLocated].loaded && !m_located[slot.firstLocated].invalid;
    if (tableRead) {
      while (!isLoadQueueEmpty()) slot.recordIds.append(takeNextFromQueue().id);
    } else {
      // Without a list from the table, each map entry of the record class is taken as one of its
      // records. The queue is then emptied so that leftovers do not pass for records of the next
      // row's table.
      collectRecordsOfClass(rootRow.recordClass(), slot.recordIds);
      while (!isLoadQueueEmpty()) takeNextFromQueue();
    }
  }
  // Starts after each table of the range has an id that opens, so no table is upgraded while
  // another of the range is still being settled.
  for (int row = firstRow; row <= lastRow; ++row) {
    // The guard is inside the loop, so a failure in one table does not keep the following ones
    // from being upgraded.
    try {
      const RootTableRow& rootRow = rootTableRows[row];
      OdDbObjectPtr table = (impl->*rootRow.databaseId)().fetchObject(OdDb::kForWrite);
      if (!table.isNull()) table->notifyStubOnce(0, m_version, m_auditInfo);
    } catch (const OdError&) {
      // A table whose records do not all upgrade is kept as it is.
    }
  }
  // Opening and upgrading the tables can queue further ids; they are read here so that the queue
  // is empty when the method returns.
  loadPendingObjects();
}

// -------------------------------------------------------------------------------------------------
// The named objects dictionary.

OdDbObjectPtr OdDwgRecover::createObjectOfClass(OdRxClass* cls) {
  if (!cls) throw OdError(eNotInitializedYet);
  // Puts the class on the drawing's class list before an instance exists. The returned object has
  // no id yet; the caller has to bind it or put it into a dictionary.
  ensureClass(cls);
  OdDbObjectPtr object = OdDbObject::castFromRx(cls->createInstance().heldObject());
  if (object.isNull()) throw OdError_NotThatKindOfClass(cls, OdDbObject::desc());
  return object;
}

// Brings the database's id and the dictionary's entry together. A database id that opens is used
// first, then an entry that opens, and otherwise a new object is made. On return databaseId has
// been set through the reference, so the caller need not store anything.
void OdDwgRecover::ensureDictionaryEntry(OdDbDictionary* dictionary, OdDbObjectId& databaseId, const OdChar* className,
                                         const OdChar* entryName) {
  const OdString name(entryName);
  const OdDbObjectId entryId = dictionary->entryId(name);
  if (opens(databaseId)) {
    // An entry whose id does not open counts as absent, and the name is put again for the object
    // the database knows.
    if (!opens(entryId)) dictionary->putEntry(name, databaseId.fetchObject(OdDb::kForWrite).get());
    return;
  }
  if (opens(entryId)) {
    databaseId = entryId;
    return;
  }
  reportFinding(message(eMsgLsLs_771, OdString(className), name), message(eMsgCreated));
  OdRxClass* cls = registeredClass(className);
  if (!cls) throw OdError(eNotInitializedYet);
  OdDbObjectPtr object = OdDbObject::castFromRx(cls->createInstance().heldObject());
  if (object.isNull()) throw OdError_NotThatKindOfClass(cls, OdDbObject::desc());
  // A dead id is reused where there is one, the database's before the dictionary's, so that
  // references to it elsewhere in the drawing reach the new object.
  if (!databaseId.isNull()) {
    bindToId(databaseId, object.get());
  } else if (!entryId.isNull()) {
    // The dead entry goes first, so that the putEntry below adds the name afresh instead of
    // meeting the old entry.
    dictionary->removeId(entryId);
    bindToId(entryId, object.get());
  }
  // The id comes from putEntry in all three cases, including the one where the object had none
  // before.
  databaseId = dictionary->putEntry(name, object.get());
}

// Either trace is enough, and the id need not open. An R14 file with neither the id nor the name
// gets no such dictionary, while a later file with neither gets one made.
bool OdDwgRecover::plotDictionariesApply(OdDbDictionary* named, const OdDbObjectId& databaseId,
                                         const OdChar* entryName) const {
  // Files up to R14 carry them only when they name them.
  return m_version > OdDb::kDwgVersionR14 || !databaseId.isNull() || named->hasName(OdString(entryName));
}

// Goes from the outside in: first the named objects dictionary, then its entries, then the
// standard content of those entries. The ids are passed by reference, so whatever is found or made
// is stored in the database at once.
void OdDwgRecover::recoverNamedObjects() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbObjectId& namedId = impl->namedObjectsDictionaryId();
  // Opening an existing dictionary may queue the objects it names, and these are loaded before the
  // entries are examined. A new one is empty and has nothing to load.
  if (!opens(namedId))
    namedId = createRootObject(namedId, OdDbDictionary::desc());
  else
    loadPendingObjects();
  OdSmartPtr<OdDbDictionary> named = openForWrite<OdDbDictionary>(namedId);
  ensureDictionaryEntry(named.get(), impl->groupDictionaryId(), OD_T("AcDbDictionary"), OD_T("ACAD_GROUP"));
  ensureDictionaryEntry(named.get(), impl->mlineStyleDictionaryId(), OD_T("AcDbDictionary"), OD_T("ACAD_MLINESTYLE"));

  OdSmartPtr<OdDbDictionary> styles = openForWrite<OdDbDictionary>(impl->mlineStyleDictionaryId());
  const OdString standard(OD_T("Standard"));
  if (!styles->hasName(standard)) {
    reportFinding(message(eMsgMLineStyleStandard), message(eMsgCreated));
    OdDbMlineStylePtr style = makeDefaultMlineStyle(impl->byLayerLinetypeId());
    styles->putEntry(standard, style.get());
  }
  // Releases the dictionary, which is open for writing, before the work on the next ones begins.
  styles = nullptr;

  if (plotDictionariesApply(named.get(), impl->plotStyleNameDictionaryId(), OD_T("ACAD_PLOTSTYLENAME"))) {
    // Takes over the id of the entry when the header has none. If that id turns out dead,
    // ensureDictionaryEntry then binds the new dictionary to it and leaves the entry in place.
    if (impl->plotStyleNameDictionaryId().isNull())
      impl->plotStyleNameDictionaryId() = named->entryId(OdString(OD_T("ACAD_PLOTSTYLENAME")));
    // ensureDictionaryEntry creates the object without touching the drawing's class list, so the
    // class has to be added beforehand.
    ensureClass(OdDbDictionaryWithDefault::desc());
    ensureDictionaryEntry(named.get(), impl->plotStyleNameDictionaryId(), OD_T("AcDbDictionaryWithDefault"),
                          OD_T("ACAD_PLOTSTYLENAME"));
    OdSmartPtr<OdDbDictionaryWithDefault> names =
        openForWrite<OdDbDictionaryWithDefault>(impl->plotStyleNameDictionaryId());
    const OdDbObjectId defaultId = names->defaultId();
    // A dictionary of this class needs a live default. A dead default id is bound to the new
    // placeholder, so objects already naming it keep a valid reference; a null one gets its id
    // from putEntry.
    if (!opens(defaultId)) {
      reportFinding(message(eMsgPlotStyleNormal), message(eMsgCreated));
      OdDbObjectPtr placeholder = createObjectOfClass(OdDbPlaceHolder::desc());
      if (!defaultId.isNull()) bindToId(defaultId, placeholder.get());
      names->setDefaultId(names->putEntry(OdString(OD_T("Normal")), placeholder.get()));
    }
  }
  if (plotDictionariesApply(named.get(), impl->plotSettingsDictionaryId(), OD_T("ACAD_PLOTSETTINGS"))) {
    if (impl->plotSettingsDictionaryId().isNull())
      impl->plotSettingsDictionaryId() = named->entryId(OdString(OD_T("ACAD_PLOTSETTINGS")));
    ensureDictionaryEntry(named.get(), impl->plotSettingsDictionaryId(), OD_T("AcDbDictionary"),
                          OD_T("ACAD_PLOTSETTINGS"));
  }
  if (plotDictionariesApply(named.get(), impl->layoutDictionaryId(), OD_T("ACAD_LAYOUT"))) {
    if (impl->layoutDictionaryId().isNull()) impl->layoutDictionaryId() = named->entryId(OdString(OD_T("ACAD_LAYOUT")));
    ensureDictionaryEntry(named.get(), impl->layoutDictionaryId(), OD_T("AcDbDictionary"), OD_T("ACAD_LAYOUT"));
  }
  // The dictionary is released before the queued objects are read.
  named = nullptr;
  loadPendingObjects();
}

// -------------------------------------------------------------------------------------------------
// Standard records.

void OdDwgRecover::checkRecordClasses(int row) {
  OdRxClass* expected = rootTableRows[row].recordClass();
  const RootTableSlot& slot = m_rootTables[row];
  const OdDbObjectId owner = slot.firstLocated >= 0 ? m_located[slot.firstLocated].id : rootTableIdOfRow(row);
  // Walks the ids gathered by recoverRootTables, so that method has to run first for this row.
  for (const OdDbObjectId& id : slot.recordIds) {
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead);
    OdSmartPtr<OdDbSymbolTableRecord> record = OdSmartPtr<OdDbSymbolTableRecord>::cast(object);
    // A null object casts to a null record, so the first test also protects the use of object in
    // the last. Objects that are no symbol table records at all are left alone.
    if (record.isNull() || !expected || object->classDescriptor() == expected) continue;
    const OdString expectedName = expected->className();
    reportFinding(message(eMsgInvalidClassTypeOfLs, describeObject(object.get())), expectedName, expectedName);
    OdSmartPtr<OdDbSymbolTableRecord> replacement =
        OdSmartPtr<OdDbSymbolTableRecord>::cast(OdDbObject::castFromRx(expected->createInstance().heldObject()));
    if (replacement.isNull()) continue;
    // The name is all that is carried over. A text style record called Walls in the layer table
    // becomes a layer called Walls with default properties.
    replacement->setRecordName(record->recordName());
    forgetReplaced(object.get());
    // The replacement takes the same id, so references to the record stay good. It does not pass
    // through the table's addRecord, which is why its owner is set by hand on the next line.
    bindToId(id, replacement.get());
    replacement->assignOwnerId(owner);
  }
}

namespace {

// For records that belong in the table's ordinary list. It does not look for an existing record of
// that name; callers check with lookupRecord first.
template <class Record>
OdDbObjectId addNamedRecord(const OdDbObjectId& tableId, const OdChar* name) {
  OdSmartPtr<OdDbSymbolTable> table = openForWrite<OdDbSymbolTable>(tableId);
  OdSmartPtr<Record> record = Record::newInstance();
  record->setRecordName(OdString(name));
  return table->addRecord(record.get());
}

// Null can mean that the name is not there or that the table does not open. Callers treat both as
// absent, and in the second case the openForWrite that follows throws.
OdDbObjectId lookupRecord(const OdDbObjectId& tableId, const OdChar* name) {
  OdSmartPtr<OdDbSymbolTable> table = OdSmartPtr<OdDbSymbolTable>::cast(tableId.fetchObject(OdDb::kForRead));
  return table.isNull() ? OdDbObjectId() : table->lookupId(OdString(name));
}

}  // namespace

// Looks in the database's field, then in the linetype table's own field, and makes the record if
// neither opens. These two linetypes are not searched by name.
void OdDwgRecover::ensureLinetype(const OdChar* name, bool byBlock) {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  OdDbObjectId& databaseId = byBlock ? impl->byBlockLinetypeId() : impl->byLayerLinetypeId();
  if (opens(databaseId)) return;
  OdSmartPtr<OdDbLinetypeTable> table = openForWrite<OdDbLinetypeTable>(impl->linetypeTableId());
  OdDbLinetypeTableImpl* tableImpl = OdDbLinetypeTableImpl::getImpl(table.get());
  OdDbObjectId& tableId = byBlock ? tableImpl->m_byBlockId : tableImpl->m_byLayerId;
  if (opens(tableId)) {
    databaseId = tableId;
    return;
  }
  reportFinding(message(byBlock ? eMsgLineTypeByBlock : eMsgLineTypeByLayer), message(eMsgCreated));
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  record->setRecordName(OdString(name));
  // At a reused id the owner must be assigned separately; addObjectToDatabase takes the owner
  // along with the record.
  if (!databaseId.isNull()) {
    bindToId(databaseId, record.get());
    record->assignOwnerId(impl->linetypeTableId());
  } else {
    databaseId = m_database->addObjectToDatabase(record.get(), impl->linetypeTableId());
  }
  // The fixed records stay apart from the table's list.
  tableId = databaseId;
}

// Unlike ByBlock and ByLayer, this linetype is an ordinary record, so it is found by name and
// added through addRecord. When the database's id is dead, it is overwritten with the id found or
// made.
void OdDwgRecover::ensureContinuousLinetype() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  if (opens(impl->continuousLinetypeId())) return;
  const OdDbObjectId found = lookupRecord(impl->linetypeTableId(), OD_T("Continuous"));
  if (!found.isNull()) {
    impl->continuousLinetypeId() = found;
    return;
  }
  reportFinding(message(eMsgLineTypeContinuous), message(eMsgCreated));
  OdSmartPtr<OdDbSymbolTable> table = openForWrite<OdDbSymbolTable>(impl->linetypeTableId());
  OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
  record->setRecordName(OdString(OD_T("Continuous")));
  record->setDescription(OdString(OD_T("Solid line")));
  impl->continuousLinetypeId() = table->addRecord(record.get());
}

// A layer 0 found by name is left as it is. A new one also gets the default plot style, provided
// that the plot style dictionary and its default open.
void OdDwgRecover::ensureLayerZero() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  if (!lookupRecord(impl->layerTableId(), OD_T("0")).isNull()) return;
  reportFinding(message(eMsgLayerZero), message(eMsgCreated));
  const OdDbObjectId layerId = addNamedRecord<OdDbLayerTableRecord>(impl->layerTableId(), OD_T("0"));
  impl->layerZeroId() = layerId;
  // Drawings up to R14 may have no such dictionary; the layer then stays without a plot style and
  // this is not an error.
  OdDbObjectPtr names = impl->plotStyleNameDictionaryId().fetchObject(OdDb::kForRead);
  if (names.isNull()) return;
  OdSmartPtr<OdDbDictionaryWithDefault> withDefault = OdSmartPtr<OdDbDictionaryWithDefault>::cast(names);
  if (withDefault.isNull())
    throw OdError_NotThatKindOfClass(names->classDescriptor(), OdDbDictionaryWithDefault::desc());
  OdDbObjectPtr normal = withDefault->defaultId().fetchObject(OdDb::kForRead);
  if (normal.isNull()) return;
  if (OdSmartPtr<OdDbPlaceHolder>::cast(normal).isNull())
    throw OdError_NotThatKindOfClass(normal->classDescriptor(), OdDbPlaceHolder::desc());
  openForWrite<OdDbLayerTableRecord>(layerId)->setPlotStyleNameId(normal->ownId());
}

// Settles the paper and model space blocks. Paper space is known here through the block table's
// field alone, while model space has an id in both the table and the database, and the two are
// made equal.
void OdDwgRecover::ensureSpaceBlocks() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  const bool withLayouts = m_version > OdDb::kDwgVersionR14;
  OdSmartPtr<OdDbBlockTable> table = openForWrite<OdDbBlockTable>(impl->blockTableId());
  OdDbBlockTableImpl* tableImpl = OdDbBlockTableImpl::getImpl(table.get());
  const OdDbObjectId tableId = impl->blockTableId();
  auto openBlock = [](const OdDbObjectId& id) {
    return OdDbBlockTableRecord::tryCast(id.fetchObject(OdDb::kForRead).get());
  };
  // A new space block at the id when there is one, else under a new handle.
  auto makeSpaceBlock = [&](const OdChar* name, const OdDbObjectId& at) {
    OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
    block->setRecordName(OdString(name));
    if (at.isNull()) return m_database->addObjectToDatabase(block.get(), tableId);
    bindToId(at, block.get());
    block->assignOwnerId(tableId);
    return at;
  };

  // A pointer to the table's own field, so that the id of a new block is written back into the
  // block table.
  OdDbObjectId* paperField = tableImpl->paperSpaceIdField();
  if (OdDbBlockTableRecordPtr paper = openBlock(*paperField)) {
    if (withLayouts && paper->layoutId().isNull())
      reportFinding(message(eMsgPaperSpaceHasNoLayout), message(eMsgCreated));
  } else {
    reportFinding(message(eMsgPaperSpace), message(eMsgCreated));
    *paperField = makeSpaceBlock(OD_T("*Paper_Space"), *paperField);
  }

  OdDbObjectId* modelField = tableImpl->modelSpaceIdField();
  // The database's id has precedence: if it opens, the table's field is overwritten with it and no
  // search follows.
  if (OdDbBlockTableRecordPtr model = openBlock(impl->modelSpaceId())) {
    *modelField = impl->modelSpaceId();
    if (withLayouts && model->layoutId().isNull())
      reportFinding(message(eMsgModelSpaceHasNoLayout), message(eMsgCreated));
    return;
  }
  reportFinding(message(eMsgModelSpace), message(eMsgCreated));
  // The database's id did not open, so a block that the table still knows is adopted. Otherwise a
  // new block is made at the database's old id, or under a new handle when that id is null.
  if (!openBlock(*modelField).isNull())
    impl->modelSpaceId() = *modelField;
  else
    impl->modelSpaceId() = makeSpaceBlock(OD_T("*Model_Space"), impl->modelSpaceId());
  *modelField = impl->modelSpaceId();
}

// Linetypes are settled before layers, because layers refer to them. In each table the classes are
// checked before standard records are looked up or made.
void OdDwgRecover::recoverDefaultRecords() {
  OdDbDatabaseFiling* impl = OdDbDatabaseFiling::of(m_database);
  auto check = [&](int row) {
    checkRecordClasses(row);
    loadPendingObjects();
  };
  // The class check comes before the lookup, so that an ACAD entry of a wrong class has already
  // been replaced, under the same name, when it is searched for.
  check(kRegAppRow);
  if (lookupRecord(impl->regAppTableId(), OD_T("ACAD")).isNull()) {
    reportFinding(message(eMsgRegAppACAD), message(eMsgCreated));
    impl->acadRegAppId() = addNamedRecord<OdDbRegAppTableRecord>(impl->regAppTableId(), OD_T("ACAD"));
  }
  // Text styles, UCSs, viewports and views, in this order. Their record classes are checked, but
  // no standard record is added to them here.
  for (int row : {2, 5, 6, 4}) check(row);
  check(kLinetypeRow);
  ensureLinetype(OD_T("ByBlock"), true);
  ensureLinetype(OD_T("ByLayer"), false);
  ensureContinuousLinetype();
  check(kLayerRow);
  ensureLayerZero();
  // Called without the load that check adds. Ids queued by the block records wait until the two
  // space blocks are settled, and the last check then reads them.
  checkRecordClasses(kBlockRow);
  ensureSpaceBlocks();
  check(kDimStyleRow);
}
