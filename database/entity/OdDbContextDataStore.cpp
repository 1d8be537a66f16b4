// The context data store of annotative entities: its lists and lookups, and its records in the
// drawing below the entity's extension dictionary.

#include "database/entity/OdDbContextDataStore.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/entity/OdDbContextDataObject.h"
#include "database/entity/OdDbEntity.h"
#include "database/entity/OdDbEntityImpl.h"
#include "database/entity/OdDbObjectContextInterface.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/proxies/OdDbProxyObject.h"
#include "runtime/errors/OdError.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdResBuf.h"
#include "gi/interfaces/OdGiViewportDraw.h"

const OdChar* const kAnnotationScalesCollection = OD_T("ACDB_ANNOTATIONSCALES");
const OdChar* const kContextDataManagerEntry = OD_T("AcDbContextDataManager");

namespace {

// Dictionaries hold at most this many records per collection here; a drawing that names more is
// damaged, and its walk stops there.
constexpr OdUInt32 kMaxRecordsPerCollection = 100000;
// The collections a drawing knows.
const OdChar* const kScaleViewCollection = OD_T("ACDB_ANNOTATIONSCALE_VIEW_COLLECTION");
constexpr OdInt32 kMaxCollections = 16;

OdDbDictionaryPtr asDictionary(const OdDbObjectPtr& object) {
  if (object.isNull()) return OdDbDictionaryPtr();
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(object.get());
  if (dictionary.isNull()) throw OdError_NotThatKindOfClass(object->classDescriptor(), OdDbDictionary::desc());
  return dictionary;
}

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
  id = child->ownId();
  return child;
}

}  // namespace

void OdDbContextDataStore::updateFromObject(OdDbObject*) {}

void OdDbContextDataStore::storeWithObject(OdDbObject* object) {
  if (isEmpty() || !object || !object->residentDatabase()) return;
  OdDbEntity* entity = object->asEntity();
  if (entity) writeToDatabase(entity);
}

const OdDbContextDataStore::Collection* OdDbContextDataStore::find(const OdString& name) const {
  for (const Collection& collection : m_collections)
    if (collection.name == name) return &collection;
  return nullptr;
}

OdDbContextDataStore::Collection& OdDbContextDataStore::findOrAdd(const OdString& name) {
  if (const Collection* found = find(name)) return const_cast<Collection&>(*found);
  // Kept in name order, as the records are written.
  auto at = m_collections.begin();
  while (at != m_collections.end() && at->name < name) ++at;
  return *m_collections.insert(at, Collection{name, {}, OdRxObjectPtr(), OdDbObjectId()});
}

void OdDbContextDataStore::addContextData(const OdString& collection, OdRxObject* data, bool isDefault) {
  if (!data) return;
  // Lookups refuse an entry of another class; only a record from the drawing is checked here.
  OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(data);
  Entry entry;
  if (!record.isNull() && record->isDatabaseResident()) {
    if (!record->context()) return;
    OdDbObjectContextDataPtr copy = record->duplicate();
    copy->setDefaultFlag(record->fetchDefaultFlag());
    entry.recordId = record->ownId();
    entry.data = OdRxObjectPtr(copy.get());
  } else {
    entry.data = OdRxObjectPtr(data);
  }
  Collection& found = findOrAdd(collection);
  found.entries.push_back(entry);
  if (isDefault || found.defaultData.isNull()) found.defaultData = entry.data;
}

std::size_t OdDbContextDataStore::dataCount(const OdString& collection) const {
  const Collection* found = find(collection);
  return found ? found->entries.size() : 0;
}

OdRxObjectPtr OdDbContextDataStore::defaultData(const OdString& collection) const {
  const Collection* found = find(collection);
  return found ? found->defaultData : OdRxObjectPtr();
}

std::vector<OdRxObjectPtr> OdDbContextDataStore::dataList(const OdString& collection) const {
  std::vector<OdRxObjectPtr> list;
  if (const Collection* found = find(collection))
    for (const Entry& entry : found->entries) list.push_back(entry.data);
  return list;
}

OdDbObjectId OdDbContextDataStore::recordIdAt(const OdString& collection, std::size_t index) const {
  const Collection* found = find(collection);
  if (!found || index >= found->entries.size()) return OdDbObjectId();
  return found->entries[index].recordId;
}

void OdDbContextDataStore::clearData(const OdString& collection) {
  for (std::size_t n = 0; n < m_collections.size(); ++n)
    if (m_collections[n].name == collection) {
      m_collections.erase(m_collections.begin() + static_cast<std::ptrdiff_t>(n));
      return;
    }
}

namespace {

// The record a store entry keeps in the drawing, erased; a record already gone is left alone.
void eraseRecord(const OdDbObjectId& id) {
  if (id.isNull() || id.isErasedOrMissing()) return;
  OdDbObjectPtr record;
  if (id.openObject(record, OdDb::kForWrite, true) == eOk && !record.isNull() && !record->isErasedChecked())
    record->setErasedState(true);
}

bool isDefaultEntry(const OdRxObjectPtr& data) {
  OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(data.get());
  return !record.isNull() && record->fetchDefaultFlag();
}

}  // namespace

OdResult OdDbContextDataStore::removeContext(const OdString& collection, const OdDbAnnotationScale* context) {
  Collection* found = const_cast<Collection*>(find(collection));
  if (!found || !context) return eKeyNotFound;
  for (std::size_t n = 0; n < found->entries.size(); ++n) {
    OdDbObjectContextDataPtr data = OdDbObjectContextDataPtr::cast(found->entries[n].data.get());
    if (data.isNull() || !data->isForContext(context)) continue;
    const bool wasDefault = data->fetchDefaultFlag() || found->defaultData.get() == found->entries[n].data.get();
    eraseRecord(found->entries[n].recordId);
    found->entries.erase(found->entries.begin() + static_cast<std::ptrdiff_t>(n));
    if (wasDefault) {
      found->defaultData = found->entries.empty() ? OdRxObjectPtr() : found->entries.front().data;
      if (!found->entries.empty()) odDbContextDataOf(found->defaultData)->setDefaultFlag(true);
    }
    return eOk;
  }
  return eKeyNotFound;
}

void OdDbContextDataStore::removeAllData(const OdString& collection, bool includeDefault) {
  Collection* found = const_cast<Collection*>(find(collection));
  if (!found) return;
  std::vector<Entry> kept;
  for (const Entry& entry : found->entries) {
    if (!includeDefault && isDefaultEntry(entry.data)) {
      // The last default wins; one set aside before goes with the others.
      if (!kept.empty()) eraseRecord(kept.front().recordId);
      kept.assign(1, entry);
      continue;
    }
    eraseRecord(entry.recordId);
  }
  found->entries = kept;
  found->defaultData = kept.empty() ? OdRxObjectPtr() : kept.front().data;
}

OdRxObjectPtr OdDbContextDataStore::dataForContext(const OdString& collection,
                                                   const OdDbAnnotationScale* context) const {
  const Collection* found = find(collection);
  if (!found || !context) return OdRxObjectPtr();
  // An entry of another kind serves no context.
  for (const Entry& entry : found->entries) {
    OdDbObjectContextDataPtr data = OdDbObjectContextDataPtr::cast(entry.data.get());
    if (!data.isNull() && data->isForContext(context)) return entry.data;
  }
  return OdRxObjectPtr();
}

OdResult OdDbContextDataStore::markDefaultContext(const OdString& collection, const OdDbAnnotationScale* context) {
  Collection* found = const_cast<Collection*>(find(collection));
  const OdRxObjectPtr chosen = dataForContext(collection, context);
  if (!found || chosen.isNull()) return eKeyNotFound;
  for (const Entry& entry : found->entries)
    odDbContextDataOf(entry.data)->setDefaultFlag(entry.data.get() == chosen.get());
  found->defaultData = chosen;
  return eOk;
}

OdRxObjectPtr OdDbContextDataStore::currentScaleData(const OdDbEntityImpl* impl, const OdDbEntity* entity) {
  if (!impl || !entity || !entity->residentDatabase()) return OdRxObjectPtr();
  const OdDbContextDataStore* store = impl->contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  if (!store || store->dataCount(scales) == 0) return OdRxObjectPtr();
  const OdRxObjectPtr current = entity->residentDatabase()->getCANNOSCALE();
  OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(current.get());
  const OdRxObjectPtr data = store->dataForContext(scales, scale.get());
  return data.isNull() ? store->defaultData(scales) : data;
}

namespace {

// The scale a paper-space viewport names in its "ASDK_XREC_ANNOTATION_SCALE_INFO" record; null
// when it names none.
OdSmartPtr<OdDbAnnotationScale> viewportScale(const OdDbObjectId& viewportId, OdDbDatabase* database) {
  if (viewportId.isNull() || viewportId.isErasedOrMissing()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbObjectPtr viewport = viewportId.fetchObject(OdDb::kForRead);
  if (viewport.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbDictionaryPtr dictionary = openDictionary(viewport->extensionDictionaryId(), OdDb::kForRead);
  if (dictionary.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdDbXrecordPtr record =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ASDK_XREC_ANNOTATION_SCALE_INFO")), OdDb::kForRead));
  if (record.isNull()) return OdSmartPtr<OdDbAnnotationScale>();
  OdResBufPtr item;
  OdResult status = eOk;
  record->itemChain(item, database, &status);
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
  if (draw && draw->regenerationKind() < firstKindOfDrawingScale && database->getTILEMODE() == 0) {
    OdSmartPtr<OdGiViewportDraw> viewportDraw = OdSmartPtr<OdGiViewportDraw>::cast(draw);
    if (!viewportDraw.isNull()) {
      OdSmartPtr<OdDbAnnotationScale> scale = viewportScale(OdDbObjectId(viewportDraw->drawnViewportRef()), database);
      if (!scale.isNull()) return scale;
    }
  }
  // The drawing's own scale, not the one a paper-space "CANNOSCALE" gives to the current viewport.
  return OdSmartPtr<OdDbAnnotationScale>::cast(database->attachAnnotationScales().get());
}

OdRxObjectPtr OdDbContextDataStore::scaleDataInForce(const OdDbEntityImpl* impl, const OdDbEntity* entity,
                                                     const OdGiCommonDraw* draw, OdInt32 firstKindOfDrawingScale) {
  if (!impl || !entity || !entity->residentDatabase()) return OdRxObjectPtr();
  const OdDbContextDataStore* store = impl->contextDataStore();
  const OdString scales(kAnnotationScalesCollection);
  if (!store || store->dataCount(scales) == 0) return OdRxObjectPtr();
  const OdSmartPtr<OdDbAnnotationScale> scale = scaleInForce(entity, draw, firstKindOfDrawingScale);
  const OdRxObjectPtr data = store->dataForContext(scales, scale.get());
  return data.isNull() ? store->defaultData(scales) : data;
}

// ---------------------------------------------------------------------------------------------
// The records in the drawing.

void OdDbContextDataStore::loadFromDatabase(OdDbEntity* entity) {
  if (!entity) return;
  const OdDbObjectId extensionId = entity->extensionDictionaryId();
  OdDbDictionaryPtr extension = openDictionary(extensionId, OdDb::kForRead);
  if (extension.isNull()) return;
  m_managerId = extension->entryId(OdString(kContextDataManagerEntry));
  extension = OdDbDictionaryPtr();
  OdDbDictionaryPtr manager = openDictionary(m_managerId, OdDb::kForRead);
  if (manager.isNull()) return;

  OdDbDictionaryIteratorPtr names = manager->makeIterator(OdDbDictionary::kByItem);
  for (OdUInt32 guard = 0; !names->isDone() && guard < kMaxRecordsPerCollection; ++guard, names->advance()) {
    const OdString name = names->entryName();
    Collection& collection = findOrAdd(name);
    collection.entries.clear();
    collection.defaultData = OdRxObjectPtr();
    collection.dictionaryId = names->entryObjectId();
    OdDbDictionaryPtr records = openDictionary(collection.dictionaryId, OdDb::kForRead);
    if (records.isNull()) continue;
    std::vector<OdDbObjectId> strays;
    OdDbDictionaryIteratorPtr walk = records->makeIterator(OdDbDictionary::kByItem);
    for (OdUInt32 n = 0; !walk->isDone() && n < kMaxRecordsPerCollection; ++n, walk->advance()) {
      OdDbObjectPtr object = walk->openEntryObject(OdDb::kForRead);
      OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(object.get());
      // Records of kinds not built here load as proxies: they stay for the next save.
      if (record.isNull() && !OdSmartPtr<OdDbProxyObject>::cast(object.get()).isNull()) continue;
      if (!record.isNull()) record->resolveContext();
      if (record.isNull() || !record->context()) {
        strays.push_back(walk->entryObjectId());
        continue;
      }
      addContextData(name, record.get(), record->fetchDefaultFlag());
    }
    walk = OdDbDictionaryIteratorPtr();
    if (strays.empty()) continue;
    records->upgradeToWrite();
    for (const OdDbObjectId& id : strays) records->removeId(id);
  }
  // A collection named twice, or one left without records, answers nothing.
  for (std::size_t n = m_collections.size(); n-- > 0;)
    if (m_collections[n].entries.empty()) m_collections.erase(m_collections.begin() + static_cast<std::ptrdiff_t>(n));
}

OdResult OdDbContextDataStore::writeToDatabase(OdDbEntity* entity) {
  if (isEmpty()) return eOk;
  if (!entity) return eNullObjectPointer;
  OdDbDatabase* database = entity->residentDatabase();
  if (!database) return eObjectNotInDatabase;

  OdDbDictionaryPtr manager = openDictionary(m_managerId, OdDb::kForWrite);
  if (manager.isNull()) {
    entity->ensureExtensionDictionary();
    OdDbDictionaryPtr extension = openDictionary(entity->extensionDictionaryId(), OdDb::kForWrite);
    if (extension.isNull()) throw OdError(eNotOpenedForWrite);
    manager = childDictionary(extension.get(), OdString(kContextDataManagerEntry), m_managerId);
    for (Collection& collection : m_collections) {
      OdDbDictionaryPtr records = childDictionary(manager.get(), collection.name, collection.dictionaryId);
      for (Entry& entry : collection.entries) {
        if (entry.recordId.isNull()) continue;
        OdDbObjectPtr record;
        if (entry.recordId.openObject(record, OdDb::kForWrite, true) != eOk || record.isNull() ||
            record->isErasedChecked() || record->recordedOwnerId() != collection.dictionaryId)
          entry.recordId = OdDbObjectId();
      }
    }
  }

  for (Collection& collection : m_collections) {
    for (Entry& entry : collection.entries) {
      OdDbObjectContextDataPtr data = odDbContextDataOf(entry.data);
      if (!entry.recordId.isNull() && !entry.recordId.isErasedOrMissing()) {
        OdDbObjectPtr object;
        if (entry.recordId.openObject(object, OdDb::kForWrite) == eOk && !object.isNull() &&
            object->classDescriptor() == data->classDescriptor()) {
          OdDbObjectContextDataPtr record = OdDbObjectContextDataPtr::cast(object.get());
          record->upgradeToWrite();
          record->copyRecordFrom(*data);
        }
        continue;
      }
      OdDbObjectContextDataPtr copy = data->duplicate();
      copy->setDefaultFlag(data->fetchDefaultFlag());
      OdDbDictionaryPtr records = openDictionary(collection.dictionaryId, OdDb::kForWrite);
      if (records.isNull()) records = childDictionary(manager.get(), collection.name, collection.dictionaryId);
      entry.recordId = records->putEntry(OdString(OD_T("*")), copy.get());
    }
  }
  return eOk;
}

// ---------------------------------------------------------------------------------------------
// The store through memory filers.

void OdDbContextDataStore::writeStoreFields(const OdDbEntityImpl* impl, OdDbDwgFiler* filer) {
  const OdDbContextDataStore* store = impl ? impl->contextDataStore() : nullptr;
  filer->writeBool(store != nullptr);
  if (!store) return;
  filer->writeHardPointerRef(store->m_managerId);
  filer->writeInt32(static_cast<OdInt32>(store->m_collections.size()));
  for (const Collection& collection : store->m_collections) {
    // A drawing that does not know the collection gets an empty one of the scales.
    if (filer->targetDatabase() && collection.name != OdString(kAnnotationScalesCollection) &&
        collection.name != OdString(kScaleViewCollection)) {
      filer->writeString(OdString(kAnnotationScalesCollection));
      filer->writeHardPointerRef(OdDbObjectId());
      filer->writeInt32(0);
      continue;
    }
    filer->writeString(collection.name);
    filer->writeHardPointerRef(collection.dictionaryId);
    filer->writeInt32(static_cast<OdInt32>(collection.entries.size()));
    for (const Entry& entry : collection.entries) {
      OdDbObjectContextDataPtr data = odDbContextDataOf(entry.data);
      filer->writeString(data->context() ? data->context()->getName() : OdString());
      filer->writeHardPointerRef(entry.recordId);
      data->writeContextFieldsDwg(filer);
    }
  }
}

void OdDbContextDataStore::readStoreFields(OdDbEntityImpl* impl, OdDbEntity* entity, OdDbDwgFiler* filer) {
  if (!filer->readBool() || !impl) return;
  impl->resetScaleMap();
  OdDbContextDataStore* store = impl->contextDataStore();
  const bool copy = filer->kindOfFiler() == OdDbFiler::kCopyFiler;
  const OdDbObjectId managerId = filer->readHardPointerRef();
  store->m_managerId = copy ? OdDbObjectId() : managerId;
  const OdInt32 collections = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxCollections));
  OdDbDatabase* database = filer->targetDatabase();
  for (OdInt32 n = 0; n < collections; ++n) {
    const OdString name = filer->readString();
    Collection& collection = store->findOrAdd(name);
    collection.entries.clear();
    collection.defaultData = OdRxObjectPtr();
    const OdDbObjectId dictionaryId = filer->readHardPointerRef();
    collection.dictionaryId = copy ? OdDbObjectId() : dictionaryId;
    const OdInt32 entries = static_cast<OdInt32>(filed::readDwgItemCount(filer, 0, kMaxRecordsPerCollection));
    for (OdInt32 e = 0; e < entries; ++e) {
      const OdString contextName = filer->readString();
      const OdDbObjectId recordId = filer->readHardPointerRef();
      // The scale of that name in the drawing, else the scale in force.
      OdSmartPtr<OdDbAnnotationScale> context;
      if (database) context = odDbAnnotationScaleOf(odDbScaleListEntryNamed(database, contextName));
      if (context.isNull() && database)
        context = OdSmartPtr<OdDbAnnotationScale>::cast(database->getCANNOSCALE().get());
      OdDbObjectContextDataPtr data = OdDbObjectContextInterface::createContextData(entity, context.get());
      data->readContextFieldsDwg(filer);
      if (!context.isNull()) data->setContext(context.get());
      collection.entries.push_back(Entry{copy ? OdDbObjectId() : recordId, OdRxObjectPtr(data.get())});
      if (collection.defaultData.isNull() || data->fetchDefaultFlag())
        collection.defaultData = collection.entries.back().data;
    }
  }
}
