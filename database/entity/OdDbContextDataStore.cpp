// The context data store of annotative entities: its lists and lookups, and its records in the
// drawing below the entity's extension dictionary.

#include "database/entity/OdDbContextDataStore.h"

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/header/OdDbDimensionDefaults.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/errors/OdError.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiViewportDraw.h"

// Holds an entity's context data in memory as named lists, one for each context collection, and
// keeps them in step with records in the drawing. There the extension dictionary holds a manager
// dictionary, which holds a dictionary per collection, which holds the records. Loading fills the
// lists with copies and remembers the id of each record; edits go to the copies, and
// writeToDatabase carries them back through those ids or adds new records. Drawing code asks for
// the data of the scale in force and falls back to the data flagged as default. Memory filers
// carry the whole store, and their read and write methods have to keep the same field order.
const OdChar* const kAnnotationScalesCollection = OD_T("ACDB_ANNOTATIONSCALES");
const OdChar* const kContextDataManagerEntry = OD_T("AcDbContextDataManager");

namespace {

// Dictionaries hold at most this many records per collection here; a drawing that names more is
// damaged, and its walk stops there.
constexpr OdUInt32 kMaxRecordsPerCollection = 100000;
// Upper bound that readStoreFields gives for the number of lists.
constexpr OdInt32 kMaxCollections = 16;

// Null stays null, so callers can take it as absent, but an object of another class raises an
// error and is not treated as missing.
OdDbDictionaryPtr asDictionary(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object.get());
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

// A null, erased or unopenable id gives a null dictionary; callers decide whether that ends the
// work or means making a new one.
OdDbDictionaryPtr openDictionary(const OdDbObjectId& id, OdDb::OpenMode mode) {
  if (id.isNull() || id.isErasedOrMissing()) return OdDbDictionaryPtr();
  OdDbObjectPtr object;
  if (id.openObject(object, mode) != eOk) return OdDbDictionaryPtr();
  return asDictionary(object);
}

// The dictionary entry of that name, made when absent.
OdDbDictionaryPtr childDictionary(OdDbDictionary* parent, const OdString& name, OdDbObjectId& id) {
  OdDbDictionaryPtr child = asDictionary(parent->openEntry(name, OdDb::kForWrite));
  if (child.isNull()) {
    child = OdDbDictionary::createObject();
    parent->putEntry(name, child.get());
  }
  // The id is taken last because a new dictionary has none until putEntry has placed it in the
  // drawing.
  id = child->ownId();
  return child;
}

}  // namespace

void OdDbContextDataStore::updateFromObject(OdDbObject*) {}

void OdDbContextDataStore::storeWithObject(OdDbObject* object) {
  // Without a drawing there is nowhere to put records; the data then stays in memory only.
  if (isEmpty() || !object || !object->residentDatabase()) return;
  OdDbEntity* entity = object->asEntity();
  if (entity) writeToDatabase(entity);
}

namespace {

// The record a store entry keeps in the drawing, erased; a record already gone is left alone.
void eraseRecord(const OdDbObjectId& id) {
  if (id.isNull() || id.isErasedOrMissing()) return;
  OdDbObjectPtr record;
  // The third argument lets an erased record open too, hence the second test of its state before
  // it is erased.
  if (id.openObject(record, OdDb::kForWrite, true) == eOk && !record.isNull() && !record->isErasedChecked())
    record->setErasedState(true);
}

// Data that is no context record counts as not default and raises no error.
bool isDefaultEntry(const OdRxObjectPtr& data) {
  OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(data.get());
  return !record.isNull() && record->fetchDefaultFlag();
}

// Whether the data reports that context. Two scales without scale objects are told apart by name.
bool belongsTo(const OdRxObjectPtr& data, const OdDbObjectContext* context) {
  OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(data.get());
  // A record whose scale has not been resolved belongs to no context, and a null context finds
  // nothing.
  if (record.isNull() || !context || !record->context()) return false;
  if (context->classDescriptor()->isDerivedFromClass(OdDbAnnotationScale::desc()))
    return record->isForContext(static_cast<const OdDbAnnotationScale*>(context));
  // Contexts other than annotation scales are compared by id alone.
  return record->context()->contextId() == context->contextId();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// A list.

int OdDbContextDataList::indexOfContext(const OdDbObjectContext* context) const {
  // The first match wins; addContextData does not look for an entry that already has the same
  // context.
  for (std::size_t n = 0; n < m_entries.size(); ++n)
    if (belongsTo(m_entries[n].data, context)) return static_cast<int>(n);
  return -1;
}

OdRxObjectPtr OdDbContextDataList::dataForContext(const OdDbObjectContext* context) const {
  const int index = indexOfContext(context);
  return index < 0 ? OdRxObjectPtr() : m_entries[static_cast<std::size_t>(index)].data;
}

// Gives only an entry that carries the flag, and null when none does. The store's method of the
// same name adds a fallback to the first entry.
OdRxObjectPtr OdDbContextDataList::defaultData() const {
  for (const OdDbContextDataEntry& entry : m_entries)
    if (isDefaultEntry(entry.data)) return entry.data;
  return OdRxObjectPtr();
}

void OdDbContextDataList::addContextData(OdRxObject* object) {
  if (!object) return;
  OdDbObjectContextDataPtr record(object);  // OdError_NotThatKindOfClass for another class
  OdDbContextDataEntry entry;
  // A record in a drawing is not held directly: the list keeps a copy to work on, and the id of
  // the record to write back to. Any other object is held itself and has no id until
  // writeToDatabase gives it one.
  if (record->isDatabaseResident()) {
    // A record without a context is passed over silently, so a caller can tell only by the size of
    // the list.
    if (!record->context()) return;
    OdDbObjectContextDataPtr copy = record->duplicate();
    copy->setContext(record->context());
    // duplicate clears the default flag, so it has to be carried over by hand.
    copy->setDefaultFlag(record->fetchDefaultFlag());
    entry.objectId = record->ownId();
    entry.data = OdRxObjectPtr(copy.get());
  } else {
    entry.data = OdRxObjectPtr(object);
  }
  m_entries.push_back(entry);
}

OdResult OdDbContextDataList::makeDefault(const OdDbObjectContext* context) {
  const int index = indexOfContext(context);
  // An unknown context returns before any flag is touched, so the former default survives a failed
  // call.
  if (index < 0) return eKeyNotFound;
  // The flag is set on one entry and cleared on the others in the same pass: with three entries
  // and index 1 they end as false, true, false.
  for (std::size_t n = 0; n < m_entries.size(); ++n)
    odDbContextDataOf(m_entries[n].data)->setDefaultFlag(static_cast<int>(n) == index);
  return eOk;
}

OdResult OdDbContextDataList::removeContext(const OdDbObjectContext* context) {
  const int index = indexOfContext(context);
  if (index < 0) return eKeyNotFound;
  const auto at = m_entries.begin() + index;
  // Read before the entry is erased, since the iterator is no longer valid afterwards.
  const bool wasDefault = isDefaultEntry(at->data);
  // The drawing's record has to go first, while the entry still holds its id.
  eraseRecord(at->objectId);
  m_entries.erase(at);
  // A list that loses its default passes the flag to its first remaining entry: removing A from A
  // (default), B, C makes B the default.
  if (wasDefault && !m_entries.empty()) odDbContextDataOf(m_entries.front().data)->setDefaultFlag(true);
  return eOk;
}

void OdDbContextDataList::removeAllData(bool includeDefault) {
  std::vector<OdDbContextDataEntry> kept;
  // With includeDefault false at most one entry survives. For A (default), B, C (default), A is
  // set aside, B's record is erased, then C takes A's place and A's record is erased, which leaves
  // C.
  for (const OdDbContextDataEntry& entry : m_entries) {
    if (!includeDefault && isDefaultEntry(entry.data)) {
      // The last default wins; one set aside before goes with the others.
      if (!kept.empty()) eraseRecord(kept.front().objectId);
      kept.assign(1, entry);
      continue;
    }
    eraseRecord(entry.objectId);
  }
  m_entries = kept;
}

// ---------------------------------------------------------------------------------------------
// The store.

OdDbContextDataList* OdDbContextDataStore::findList(const OdString& collectionName) const {
  // The map owns the lists through unique pointers, so the pointer returned here stays valid while
  // other lists are added, until clearData removes this one.
  const auto found = m_lists.find(collectionName);
  return found == m_lists.end() ? nullptr : found->second.get();
}

OdResult OdDbContextDataStore::addList(std::unique_ptr<OdDbContextDataList>& list) {
  // The caller's pointer is emptied only on success; after either error it still owns its list.
  if (!list) return eInvalidInput;
  if (findList(list->collectionName())) return eDuplicateKey;
  // The name is taken first, so that nothing needs the list once it has been moved into the map.
  const OdString name = list->collectionName();
  m_lists.emplace(name, std::move(list));
  return eOk;
}

OdDbContextDataList& OdDbContextDataStore::findOrAdd(const OdString& name) {
  if (OdDbContextDataList* found = findList(name)) return *found;
  auto made = std::make_unique<OdDbContextDataList>(name);
  // The reference is taken before addList empties the pointer. The list object itself does not
  // move, and the name cannot be a duplicate because findList has just failed for it.
  OdDbContextDataList& list = *made;
  (void)addList(made);
  return list;
}

void OdDbContextDataStore::addContextData(const OdString& collection, OdRxObject* data, bool isDefault) {
  if (!data) return;
  OdDbContextDataList& list = findOrAdd(collection);
  // The list may decline a record without a context. Comparing sizes keeps the flag from being set
  // on an older entry, or on the back of an empty list.
  const std::size_t before = list.entries().size();
  list.addContextData(data);
  // Only the new entry is flagged here; markDefaultContext is the call that also clears the flag
  // on the others.
  if (isDefault && list.entries().size() > before) odDbContextDataOf(list.entries().back().data)->setDefaultFlag(true);
}

std::size_t OdDbContextDataStore::dataCount(const OdString& collection) const {
  const OdDbContextDataList* found = findList(collection);
  return found ? found->entries().size() : 0;
}

OdRxObjectPtr OdDbContextDataStore::defaultData(const OdString& collection) const {
  const OdDbContextDataList* found = findList(collection);
  if (!found) return OdRxObjectPtr();
  const OdRxObjectPtr flagged = found->defaultData();
  // Without a flagged entry the first one stands in, so the result is null only for a missing or
  // empty list.
  return flagged.isNull() && !found->entries().empty() ? found->entries().front().data : flagged;
}

// The result shares the data objects with the store, so a change made through it changes the
// store.
std::vector<OdRxObjectPtr> OdDbContextDataStore::dataList(const OdString& collection) const {
  std::vector<OdRxObjectPtr> list;
  if (const OdDbContextDataList* found = findList(collection))
    for (const OdDbContextDataEntry& entry : found->entries()) list.push_back(entry.data);
  return list;
}

OdDbObjectId OdDbContextDataStore::recordIdAt(const OdString& collection, std::size_t index) const {
  const OdDbContextDataList* found = findList(collection);
  // Null answers both an index out of range and, through the entry itself, data that has not been
  // written to the drawing yet.
  if (!found || index >= found->entries().size()) return OdDbObjectId();
  return found->entries()[index].objectId;
}

// Forgets the list in memory only; the records stay in the drawing, whereas removeAllData erases
// them.
void OdDbContextDataStore::clearData(const OdString& collection) { m_lists.erase(collection); }

OdResult OdDbContextDataStore::removeContext(const OdString& collection, const OdDbAnnotationScale* context) {
  // A collection that was never added gives the same eKeyNotFound as a context missing from its
  // list.
  OdDbContextDataList* found = findList(collection);
  return found ? found->removeContext(context) : eKeyNotFound;
}

void OdDbContextDataStore::removeAllData(const OdString& collection, bool includeDefault) {
  if (OdDbContextDataList* found = findList(collection)) found->removeAllData(includeDefault);
}

OdRxObjectPtr OdDbContextDataStore::dataForContext(const OdString& collection,
                                                   const OdDbAnnotationScale* context) const {
  const OdDbContextDataList* found = findList(collection);
  return found ? found->dataForContext(context) : OdRxObjectPtr();
}

OdResult OdDbContextDataStore::markDefaultContext(const OdString& collection, const OdDbAnnotationScale* context) {
  OdDbContextDataList* found = findList(collection);
  return found ? found->makeDefault(context) : eKeyNotFound;
}

OdRxObjectPtr OdDbContextDataStore::currentScaleData(const OdDbEntityImpl* impl, const OdDbEntity* entity) {
  if (!impl || !entity || !entity->residentDatabase()) return OdRxObjectPtr();
  const OdDbContextDataStore* store = impl->contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  if (!store || store->dataCount(scales) == 0) return OdRxObjectPtr();
  const OdRxObjectPtr current = entity->residentDatabase()->getCANNOSCALE();
  OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(current.get());
  // A null scale matches no entry, so the answer then comes from the default data.
  const OdRxObjectPtr data = store->dataForContext(scales, scale.get());
  // This is the list's own lookup, which gives null when no entry is flagged, without the fallback
  // to the first entry. The list exists here, because its count was more than zero.
  return data.isNull() ? store->findList(scales)->defaultData() : data;
}

namespace {

// The scale a paper-space viewport names in its "ASDK_XREC_ANNOTATION_SCALE_INFO" record; null
// when it names none.
OdSmartPtr<OdDbAnnotationScale> viewportScale(const OdDbObjectId& viewportId, OdDbDatabase* database) {
  if (viewportId.isNull() || viewportId.isErasedOrMissing()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbObjectPtr viewport = viewportId.fetchObject(OdDb::kForRead);
  if (viewport.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbDictionaryPtr dictionary = openDictionary(viewport->extensionDictionaryId(), OdDb::kForRead);
  // A viewport without an extension dictionary, or without the record looked up next, names no
  // scale; the caller then uses the drawing's scale.
  if (dictionary.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbXrecordPtr record =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ASDK_XREC_ANNOTATION_SCALE_INFO")), OdDb::kForRead));
  if (record.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdResBufPtr item;
  OdResult status = eOk;
  record->itemChain(item, database, &status);
  // The first 340 group decides. The guard ends the walk after 4096 items, so a chain that loops
  // cannot hang the drawing.
  for (int guard = 0; !item.isNull() && guard < 4096; ++guard, item = item->next())
    if (item->typeCode() == 340) return odDbAnnotationScaleOf(item->objectIdValue(database));
  return OdSmartPtr<OdDbAnnotationScale>();
}

}  // namespace

OdSmartPtr<OdDbAnnotationScale> OdDbContextDataStore::scaleInForce(const OdDbEntity* entity, const OdGiCommonDraw* draw,
                                                                   OdInt32 firstKindOfDrawingScale) {
  return scaleInForceIn(entity ? entity->residentDatabase() : nullptr, draw, firstKindOfDrawingScale);
}

OdSmartPtr<OdDbAnnotationScale> OdDbContextDataStore::scaleInForceIn(OdDbDatabase* database, const OdGiCommonDraw* draw,
                                                                     OdInt32 firstKindOfDrawingScale) {
  if (!database) return OdSmartPtr<OdDbAnnotationScale>();
  // A viewport's scale counts only while a layout is active (TILEMODE 0) and the regeneration kind
  // is below the caller's limit. With a limit of 3, kinds 0 to 2 ask the viewport, and 3 and above
  // go straight to the drawing's scale.
  if (draw && draw->regenerationKind() < firstKindOfDrawingScale && database->getTILEMODE() == 0) {
    // Only a viewport draw knows which viewport is being drawn; with another kind of draw the cast
    // gives null and the drawing's scale is used.
    OdSmartPtr<OdGiViewportDraw> viewportDraw = OdSmartPtr<OdGiViewportDraw>::cast(draw);
    if (!viewportDraw.isNull()) {
      OdSmartPtr<OdDbAnnotationScale> scale = viewportScale(OdDbObjectId(viewportDraw->drawnViewportRef()), database);
      if (!scale.isNull()) return scale;
    }
  }
  // The drawing's own scale, not the one a paper-space "CANNOSCALE" gives to the current viewport.
  return OdSmartPtr<OdDbAnnotationScale>::cast(database->attachAnnotationScales().get());
}

// Works as currentScaleData does, but takes the scale from what is being drawn and not from
// CANNOSCALE.
OdRxObjectPtr OdDbContextDataStore::scaleDataInForce(const OdDbEntityImpl* impl, const OdDbEntity* entity,
                                                     const OdGiCommonDraw* draw, OdInt32 firstKindOfDrawingScale) {
  if (!impl || !entity || !entity->residentDatabase()) return OdRxObjectPtr();
  const OdDbContextDataStore* store = impl->contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  if (!store || store->dataCount(scales) == 0) return OdRxObjectPtr();
  const OdSmartPtr<OdDbAnnotationScale> scale = scaleInForce(entity, draw, firstKindOfDrawingScale);
  const OdRxObjectPtr data = store->dataForContext(scales, scale.get());
  return data.isNull() ? store->findList(scales)->defaultData() : data;
}

// ---------------------------------------------------------------------------------------------
// The records in the drawing.

void OdDbContextDataStore::loadFromDatabase(OdDbEntity* entity) {
  if (!entity) return;
  const OdDbObjectId extensionId = entity->extensionDictionaryId();
  OdDbDictionaryPtr extension = openDictionary(extensionId, OdDb::kForRead);
  if (extension.isNull()) return;
  // The id is kept in the store because writeToDatabase later opens the manager through it; when
  // it does not open there, a new manager is made.
  m_managerId = extension->entryId(OdString(kContextDataManagerEntry));
  // The extension dictionary is released here, as only the manager is needed from now on.
  extension = OdDbDictionaryPtr();
  OdDbDictionaryPtr manager = openDictionary(m_managerId, OdDb::kForRead);
  if (manager.isNull()) return;
  if (OdDbDatabase* database = entity->residentDatabase())
    fillCollectionsFromScaleList(database->idOfScaleListDictionary(false));

  OdDbDictionaryIteratorPtr names = manager->makeIterator(OdDbDictionary::kByItem);
  for (OdUInt32 guard = 0; !names->isDone() && guard < kMaxRecordsPerCollection; ++guard, names->advance()) {
    const OdString name = names->entryName();
    OdDbContextDataList& list = findOrAdd(name);
    // Loading replaces the contents of a list. Without this a second load would add each record
    // again.
    list.entries().clear();
    list.setDictionaryId(names->entryObjectId());
    OdDbDictionaryPtr records = openDictionary(list.dictionaryId(), OdDb::kForRead);
    // The list stays in the store, empty, when its dictionary does not open.
    if (records.isNull()) continue;
    // Entries to drop are collected first, because removing them during the walk would change the
    // dictionary under its iterator.
    std::vector<OdDbObjectId> strays;
    OdDbDictionaryIteratorPtr walk = records->makeIterator(OdDbDictionary::kByItem);
    for (OdUInt32 n = 0; !walk->isDone() && n < kMaxRecordsPerCollection; ++n, walk->advance()) {
      OdDbObjectPtr object = walk->openEntryObject(OdDb::kForRead);
      OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(object.get());
      // Records of kinds not built here load as proxies: they stay for the next save.
      if (record.isNull() && !OdSmartPtr<OdDbProxyObject>::cast(object.get()).isNull()) continue;
      if (!record.isNull()) record->resolveContext();
      // An entry that does not open ends here too, since its record is null and it is no proxy.
      // What remains without a scale is taken out of the dictionary after the walk.
      if (record.isNull() || !record->context()) {
        strays.push_back(walk->entryObjectId());
        continue;
      }
      // The record is in the drawing, so the list takes a copy together with the record's id.
      list.addContextData(record.get());
    }
    // The iterator is released before the dictionary it walks is opened for write.
    walk = OdDbDictionaryIteratorPtr();
    // A dictionary with nothing to drop is never upgraded, so plain loading leaves it unmodified.
    if (strays.empty()) continue;
    records->upgradeToWrite();
    for (const OdDbObjectId& id : strays) records->removeId(id);
  }
}

OdResult OdDbContextDataStore::writeToDatabase(OdDbEntity* entity) {
  // Tested before the entity, so an empty store succeeds even with a null entity and makes no
  // dictionaries.
  if (isEmpty()) return eOk;
  if (!entity) return eNullObjectPointer;
  OdDbDatabase* database = entity->residentDatabase();
  if (!database) return eObjectNotInDatabase;
  // The records follow the entity: their writing is no step of its own to undo.
  OdDbUndoSuppressionGuard suppressed(database);

  OdDbDictionaryPtr manager = openDictionary(m_managerId, OdDb::kForWrite);
  // No manager opens when the entity has not been written yet, or when its id was cleared by a
  // copy. The dictionaries are then made from the top down.
  if (manager.isNull()) {
    entity->ensureExtensionDictionary();
    OdDbDictionaryPtr extension = openDictionary(entity->extensionDictionaryId(), OdDb::kForWrite);
    if (extension.isNull()) throw OdError(eNotOpenedForWrite);
    manager = childDictionary(extension.get(), OdString(kContextDataManagerEntry), m_managerId);
    // The entries may still hold ids of records below another manager. Making each list's
    // dictionary first gives the owner id that those records are checked against.
    for (auto& named : m_lists) {
      OdDbContextDataList& list = *named.second;
      OdDbObjectId dictionaryId;
      OdDbDictionaryPtr records = childDictionary(manager.get(), list.collectionName(), dictionaryId);
      list.setDictionaryId(dictionaryId);
      for (OdDbContextDataEntry& entry : list.entries()) {
        if (entry.objectId.isNull()) continue;
        OdDbObjectPtr record;
        // An id is kept only if its record is live and owned by this list's dictionary. Otherwise
        // it is cleared, and the loop below adds a new record instead of overwriting one that
        // belongs to another entity.
        if (entry.objectId.openObject(record, OdDb::kForWrite, true) != eOk || record.isNull() ||
            record->isErasedChecked() || record->recordedOwnerId() != dictionaryId)
          entry.objectId = OdDbObjectId();
      }
    }
  }

  for (auto& named : m_lists) {
    OdDbContextDataList& list = *named.second;
    for (OdDbContextDataEntry& entry : list.entries()) {
      OdDbObjectContextDataPtr data = odDbContextDataOf(entry.data);
      // A live record is updated in place, so its id and its place in the dictionary do not
      // change.
      if (!entry.objectId.isNull() && !entry.objectId.isErasedOrMissing()) {
        OdDbObjectPtr object;
        // The classes have to be equal, since copyRecordFrom takes over values laid out for the
        // same class.
        if (entry.objectId.openObject(object, OdDb::kForWrite) == eOk && !object.isNull() &&
            object->classDescriptor() == data->classDescriptor()) {
          OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(object.get());
          record->upgradeToWrite();
          record->copyRecordFrom(*data);
        }
        // Whatever came of the update, an entry with a live id gets no second record.
        continue;
      }
      // The drawing receives a duplicate and the store keeps its own object, so later edits in
      // memory do not reach the drawing before the next write. The duplicate comes without the
      // default flag, which is set next.
      OdDbObjectContextDataPtr copy = data->duplicate();
      copy->setDefaultFlag(data->fetchDefaultFlag());
      OdDbDictionaryPtr records = openDictionary(list.dictionaryId(), OdDb::kForWrite);
      // The list may have been added after the manager was made, or its dictionary may be gone; it
      // is made here on first need.
      if (records.isNull()) {
        OdDbObjectId dictionaryId;
        records = childDictionary(manager.get(), list.collectionName(), dictionaryId);
        list.setDictionaryId(dictionaryId);
      }
      // The name "*" leaves the choice of a name to the dictionary, as loading walks the entries
      // and never asks for a record by name. Keeping the returned id makes the next write update
      // this record and not add another.
      entry.objectId = records->putEntry(OdString(OD_T("*")), copy.get());
    }
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// The store through memory filers.

void OdDbContextDataStore::writeStoreFields(const OdDbEntityImpl* impl, OdDbDwgFiler* filer) {
  const OdDbContextDataStore* store = impl ? impl->contextDataStore() : nullptr;
  // The flag comes first and is filed even without a store, because the reader stops there when it
  // is false.
  filer->writeBool(store != nullptr);
  if (!store) return;
  filer->writeHardPointerRef(store->m_managerId);
  filer->writeInt32(static_cast<OdInt32>(store->m_lists.size()));
  OdDbDatabase* target = filer->targetDatabase();
  for (const auto& named : store->m_lists) {
    const OdDbContextDataList& list = *named.second;
    // A drawing whose context manager does not know the collection gets an empty one of the scales.
    if (target && !odDbContextCollection(target, list.collectionName())) {
      // The number of lists is already filed, so a list that is left out still needs a name, a
      // null id and a zero count; otherwise the reader would take the next list's fields for this
      // one.
      filer->writeString(OdString(kAnnotationScalesCollection));
      filer->writeHardPointerRef(OdDbObjectId());
      filer->writeInt32(0);
      continue;
    }
    filer->writeString(list.collectionName());
    filer->writeHardPointerRef(list.dictionaryId());
    filer->writeInt32(static_cast<OdInt32>(list.entries().size()));
    for (const OdDbContextDataEntry& entry : list.entries()) {
      OdDbObjectContextDataPtr data = odDbContextDataOf(entry.data);
      // The context is filed by name, because the reader looks it up in its own drawing's
      // collection. Data without a context files an empty string.
      filer->writeString(data->context() ? data->context()->getName() : OdString());
      filer->writeHardPointerRef(entry.objectId);
      // Files the record's fields without the object part, which matches the call to
      // readContextFieldsDwg on the reading side.
      data->writeContextFieldsDwg(filer);
    }
  }
}

void OdDbContextDataStore::readStoreFields(OdDbEntityImpl* impl, OdDbEntity* entity, OdDbDwgFiler* filer) {
  // The flag is read before impl is tested, so it is consumed in either case.
  if (!filer->readBool() || !impl) return;
  impl->resetScaleMap();
  OdDbContextDataStore* store = impl->contextDataStore();
  const bool copy = filer->kindOfFiler() == OdDbFiler::kCopyFiler;
  const OdDbObjectId managerId = filer->readHardPointerRef();
  // A copied entity must not share dictionaries with its source, so the id is read to keep the
  // stream in step and then dropped. writeToDatabase makes a new manager for the copy.
  store->m_managerId = copy ? OdDbObjectId() : managerId;
  const OdInt32 lists = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxCollections));
  OdDbDatabase* database = filer->targetDatabase();
  for (OdInt32 n = 0; n < lists; ++n) {
    const OdString name = filer->readString();
    OdDbContextDataList& list = store->findOrAdd(name);
    // The list may hold entries from before the read, for instance when undo restores an entity;
    // they would otherwise stay beside the filed ones.
    list.entries().clear();
    const OdDbObjectId dictionaryId = filer->readHardPointerRef();
    list.setDictionaryId(copy ? OdDbObjectId() : dictionaryId);
    const OdInt32 entries = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxRecordsPerCollection));
    // Without a target drawing there are no collections to search, and the data keeps only the
    // scale id it reads.
    OdDbObjectContextCollection* contexts = database ? odDbContextCollection(database, name) : nullptr;
    for (OdInt32 e = 0; e < entries; ++e) {
      const OdString contextName = filer->readString();
      const OdDbObjectId recordId = filer->readHardPointerRef();
      // The context of that name in the list's collection, else the collection's current one.
      OdDbObjectContextPtr found;
      if (contexts) {
        found = contexts->contextByName(contextName);
        // A name unknown in this drawing falls back to the entity's current context, so data can
        // arrive under another scale than the one it left with.
        if (found.isNull() && entity) found = contexts->currentContextFor(entity);
      }
      OdSmartPtr<OdDbAnnotationScale> context = OdSmartPtr<OdDbAnnotationScale>::cast(found.get());
      // The entity decides the class of the record, and that class decides which fields the next
      // call reads; it has to be the class that was written.
      OdDbObjectContextDataPtr data = OdDbObjectContexts::createContextData(entity, context.get());
      data->readContextFieldsDwg(filer);
      // Has to follow the read, which clears the context and replaces the scale id with the filed
      // one. With a context found, the data then points to the scale of this drawing.
      if (!context.isNull()) data->setContext(context.get());
      // For a copy the record id is dropped as well, so the first write adds records of the copy's
      // own.
      list.entries().push_back(OdDbContextDataEntry{copy ? OdDbObjectId() : recordId, OdRxObjectPtr(data.get())});
    }
  }
}
