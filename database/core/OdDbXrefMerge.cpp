// Merging the root objects, plot style names and dependent records of an external reference into
// its host drawing, and resolving the reference's stored path.

#include "database/core/OdDbXrefMerge.h"

#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdMapping.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/object/OdDbPlaceHolder.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/services/OdFolderPath.h"

namespace {

// The layer name that mapRootObjects looks up in both drawings and gives to the layer it creates.
const OdChar kDefpoints[] = u"Defpoints";

// Stores the pair with flag bytes 0 and 1. A null source is skipped, but a null destination is
// stored as it is, which is why copyWithOwner also tests the value of a pair it finds.
void mapPair(OdDbIdMapping& idMap, const OdDbObjectId& source, const OdDbObjectId& destination) {
  if (source.isNull()) return;
  idMap.storePair(OdDbIdMapPair(source, destination, 0, 1));
}

// The fetched pointer is a temporary that lives until the return value is built, so the table
// stays referenced throughout the cast.
OdDbSymbolTablePtr openTable(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return OdDbSymbolTable::castOrThrow(id.fetchObjectOrThrow(mode).heldObject());
}

OdDbDictionaryPtr openDictionary(const OdDbObjectId& id, OdDb::OpenMode mode) {
  return OdDbDictionaryPtr(OdSmartPtr<OdDbDictionary>::cast(id.fetchObjectOrThrow(mode).heldObject()));
}

// The root objects, in the order in which they are mapped and unmapped after the layers.
struct RootIds {
  // The last slot is a null id, which readers must skip or stop short of.
  OdDbObjectId ids[11];
};
// mapRootObjects pairs the arrays of two drawings by index, so a slot must mean the same object in
// each: ids[1] of the source, its continuous linetype, goes to ids[1] of the destination. Slots 1
// to 3 are linetype records, not tables. A root added here also needs the loop count in
// mapRootObjects raised.
RootIds rootsAfterLayers(OdDbDatabase* db) {
  OdDbDatabaseImpl* impl = db->impl();
  return {{db->idOfLinetypeTable(), impl->m_continuousLinetypeId, impl->m_byBlockLinetypeId, impl->m_byLayerLinetypeId,
           db->idOfRegAppTable(), db->idOfTextStyleTable(), db->idOfViewTable(), db->idOfViewportTable(),
           db->idOfUcsTable(), db->idOfNamedObjectsDictionary(), OdDbObjectId()}};
}

// The block id is kept in the record's implementation object. Both removal functions below select
// records by comparing it.
OdDbObjectId xrefBlockOf(const OdDbSymbolTableRecord* record) {
  return OdDbSymbolTableRecordImpl::getImpl(record)->xrefBlockId();
}

// The folder of a path up to and including its last back-slash, and the rest.
void splitFolder(const OdString& path, OdString& folder, OdString& name) {
  // Starting at -1 makes a path without a back-slash come out as an empty folder and the whole
  // path as name. For "C:\a\b.dwg" last ends at 4, giving the folder "C:\a\" and the name "b.dwg".
  // A forward slash does not count as a separator here.
  int last = -1;
  for (int n = 0; n < path.getLength(); ++n)
    if (path.codeUnitAt(n) == u'\\') last = n;
  folder = path.substring(0, last + 1);
  name = path.substringFrom(last + 1);
}

// The host only supplies the services; the database handed to the search is a separate argument,
// which lets resolveXrefPath search twice with different databases. A missing host or missing
// services gives an empty string, the same answer as a file not found.
OdString locate(OdDbDatabase* host, const OdString& path, OdDbDatabase* searchDatabase) {
  OdDbHostAppServices* services = host ? host->appServices() : nullptr;
  if (!services) return OdString();
  return services->locateFile(path, searchDatabase, 5);
}

}  // namespace

bool isByLayerName(const OdString& name) { return name.compareIgnoringCase(OD_T("ByLayer")) == 0; }

bool isByBlockName(const OdString& name) { return name.compareIgnoringCase(OD_T("ByBlock")) == 0; }

// Takes out the layer table and then the roots listed by rootsAfterLayers, passing over null ids.
// The pairs that mapRootObjects makes for layer zero and "Defpoints" are not among them.
void unmapSourceRootObjects(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  if (!source) throw OdError(eNoDatabase);
  const OdDbObjectId layers = source->idOfLayerTable();
  if (!layers.isNull()) idMap.removePair(layers);
  for (const OdDbObjectId& id : rootsAfterLayers(source).ids)
    if (!id.isNull()) idMap.removePair(id);
}

void mapRootObjects(OdDbIdMapping& idMap) {
  OdDbDatabase* destination = idMap.destinationDatabase();
  // The destination is tested before the source, so a mapping with neither database returns
  // quietly instead of throwing.
  if (!destination) return;
  OdDbDatabase* source = idMap.originDatabase();
  if (!source) throw OdError(eNoDatabase);
  if (destination == source) return;

  mapPair(idMap, source->idOfLayerTable(), destination->idOfLayerTable());
  const OdDbObjectId sourceZero = source->impl()->m_layerZeroId;
  // An erased or missing layer zero in the source gets no pair.
  if (!sourceZero.isErasedOrMissing()) mapPair(idMap, sourceZero, destination->impl()->m_layerZeroId);

  const OdString defpoints(kDefpoints);
  const OdDbObjectId sourceDefpoints = openTable(source->idOfLayerTable(), OdDb::kForRead)->lookupId(defpoints);
  if (!sourceDefpoints.isNull()) {
    // Opened for reading first and upgraded only when a layer has to be added, so a destination
    // that already has "Defpoints" is not opened for writing.
    OdDbSymbolTablePtr layers = openTable(destination->idOfLayerTable(), OdDb::kForRead);
    OdDbObjectId destinationDefpoints = layers->lookupId(defpoints);
    if (destinationDefpoints.isNull()) {
      layers->upgradeToWrite();
      // The new layer receives only its name; the properties of the source's layer are not carried
      // over. The pair is stored after addRecord, which yields the id to map to.
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
      layer->setRecordName(defpoints);
      destinationDefpoints = layers->addRecord(layer);
    }
    mapPair(idMap, sourceDefpoints, destinationDefpoints);
  }

  const RootIds from = rootsAfterLayers(source);
  const RootIds to = rootsAfterLayers(destination);
  // Ten of the eleven slots are mapped; the eleventh is null on both sides. Slots that are null in
  // the source are skipped by mapPair.
  for (int n = 0; n < 10; ++n) mapPair(idMap, from.ids[n], to.ids[n]);
}

// Source placeholders are never copied. With source entries A and B and a destination that has
// only A, A maps to the existing entry, while B gets a new placeholder under the same name and
// maps to that. The destination dictionary is open for writing throughout because any entry may
// need adding.
void mergePlotStyleNames(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!source || !destination) throw OdError(eNoDatabase);
  OdDbDictionaryPtr from = openDictionary(source->idOfPlotStyleNameDictionary(false), OdDb::kForRead);
  OdDbDictionaryPtr to = openDictionary(destination->idOfPlotStyleNameDictionary(true), OdDb::kForWrite);
  for (OdDbDictionaryIteratorPtr it = from->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    const OdString name = it->entryName();
    OdDbObjectId target = to->entryId(name);
    if (target.isNull()) {
      OdDbPlaceHolderPtr placeholder = OdDbPlaceHolder::newInstance();
      target = to->putEntry(name, placeholder);
    }
    mapPair(idMap, it->entryObjectId(), target);
  }
}

namespace {

// Pairs of the dictionaries that both drawings share carry both flag bytes.
void mapSharedDictionary(OdDbIdMapping& idMap, const OdDbObjectId& source, const OdDbObjectId& destination) {
  idMap.storePair(OdDbIdMapPair(source, destination, 1, 1));
}

// A null result covers both an id the mapping does not hold and one paired with null.
OdDbObjectId copiedIdOf(const OdDbIdMapping& idMap, const OdDbObjectId& source) {
  OdDbIdMapPair pair(source);
  return idMap.lookUpPair(pair) ? pair.value : OdDbObjectId();
}

// Each record of the source table that the filter keeps copied with the destination table as
// owner; the adjustment sees every copy made.
template <typename Keep, typename Adjust>
void copyTableRecords(OdDbIdMapping& idMap, const OdDbObjectId& from, const OdDbObjectId& to, OdDb::OpenMode mode,
                      Keep&& keep, Adjust&& adjust) {
  OdDbSymbolTablePtr table = openTable(from, OdDb::kForRead);
  // The ids are gathered before anything is copied, so the iteration is finished by the time
  // cloning starts. This matters if both ids name a table that cloning changes.
  std::vector<OdDbObjectId> ids;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance())
    ids.push_back(it->currentId());
  for (const OdDbObjectId& id : ids) {
    // The mode applies to the source records, not to the copies: registered applications are
    // opened for reading, layers for writing.
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(id.fetchObjectOrThrow(mode).get());
    if (!keep(record.get())) continue;
    OdDbObjectPtr copy = copyWithOwner(record.get(), idMap, to);
    // Cloning may yield no object, in which case the adjustment is not called.
    if (!copy.isNull()) adjust(copy.get());
  }
}

}  // namespace

// Cloning works through the mapping, so the owner's pair has to exist before makeWblockCopy runs.
// An existing pair with a non-null value wins over ownerId; a missing pair, or one whose value is
// null, is replaced by recorded owner to ownerId. An object without a recorded owner is cloned
// with no pair added.
OdDbObjectPtr copyWithOwner(const OdDbObject* object, OdDbIdMapping& idMap, const OdDbObjectId& ownerId) {
  if (!object) throw OdError(eNullObjectPointer);
  const OdDbObjectId recordedOwner = object->recordedOwnerId();
  OdDbIdMapPair ownerPair(recordedOwner);
  if (!recordedOwner.isNull() && (!idMap.lookUpPair(ownerPair) || ownerPair.value.isNull()))
    mapPair(idMap, recordedOwner, ownerId);
  // Opened before the copy and held until the function returns, although the pointer itself is not
  // used again.
  OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForRead);
  return object->makeWblockCopy(idMap, true);
}

void mergeMaterials(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!source || !destination) throw OdError(eNoDatabase);
  const OdDbObjectId fromId = source->idOfMaterialDictionary(false);
  if (fromId.isErasedOrMissing()) return;
  const OdDbObjectId toId = destination->idOfMaterialDictionary(true);
  // The dictionaries are paired before the first entry is cloned, so the mapping already knows the
  // owner of the entries.
  mapSharedDictionary(idMap, fromId, toId);
  OdDbDictionaryPtr from = openDictionary(fromId, OdDb::kForRead);
  OdDbDictionaryPtr to = openDictionary(toId, OdDb::kForWrite);
  for (OdDbDictionaryIteratorPtr it = from->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance()) {
    const OdString name = it->entryName();
    OdDbObjectId target = to->entryId(name);
    if (target.isNull()) {
      OdDbObjectPtr entry = it->entryObjectId().fetchObjectOrThrow(OdDb::kForRead);
      entry->makeWblockCopy(idMap, true);
      // The clone's own return value is not used; its id is read back from the mapping. An entry
      // that the mapping does not know afterwards is left out of the dictionary and gets no pair
      // here.
      const OdDbObjectId copied = copiedIdOf(idMap, it->entryObjectId());
      if (copied.isNull()) continue;
      OdDbObjectPtr copy = copied.fetchObjectOrThrow(OdDb::kForWrite);
      target = to->putEntry(name, copy.get());
    }
    // Reached both for a name the destination already had, where nothing is cloned, and for a
    // fresh copy just entered under its name.
    mapPair(idMap, it->entryObjectId(), target);
  }
}

// Unlike mergeMaterials, this compares no names and calls no putEntry: each entry is cloned
// through the mapping, whether or not the destination has one of that name.
void mergeScaleList(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!source || !destination) throw OdError(eNoDatabase);
  const OdDbObjectId fromId = source->idOfScaleListDictionary(false);
  if (fromId.isNull()) return;
  const OdDbObjectId toId = destination->idOfScaleListDictionary(true);
  mapSharedDictionary(idMap, fromId, toId);
  OdDbDictionaryPtr from = openDictionary(fromId, OdDb::kForRead);
  // Ids are collected first so that no dictionary iterator is active while entries are cloned.
  std::vector<OdDbObjectId> ids;
  for (OdDbDictionaryIteratorPtr it = from->makeIterator(OdDbDictionary::kByItem); !it->isDone(); it->advance())
    ids.push_back(it->entryObjectId());
  // Keeps the destination list open while its entries are cloned.
  OdDbObjectPtr owner = toId.fetchObjectOrThrow(OdDb::kForRead);
  for (const OdDbObjectId& id : ids) id.fetchObjectOrThrow(OdDb::kForRead)->makeWblockCopy(idMap, true);
}

void copyRegisteredApplications(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!source || !destination) throw OdError(eNoDatabase);
  // The filter keeps all records and the adjustment does nothing, so the copies stay as cloning
  // made them.
  copyTableRecords(
      idMap, source->idOfRegAppTable(), destination->idOfRegAppTable(), OdDb::kForRead,
      [](OdDbSymbolTableRecord*) { return true; }, [](OdDbObject*) {});
}

void copyLayersAsDependent(OdDbIdMapping& idMap) {
  OdDbDatabase* source = idMap.originDatabase();
  OdDbDatabase* destination = idMap.destinationDatabase();
  if (!source || !destination) throw OdError(eNoDatabase);
  // Read once, before the copying. The lambda below holds it by reference, which works because
  // copyTableRecords calls it before this function returns.
  OdDbObjectId referenceBlock;
  idMap.extraId(referenceBlock);
  copyTableRecords(
      idMap, source->idOfLayerTable(), destination->idOfLayerTable(), OdDb::kForWrite,
      [](OdDbSymbolTableRecord* layer) { return !layer->isDependent(); },
      [&referenceBlock](OdDbObject* copy) {
        OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(copy);
        OdDbSymbolTableRecordImpl::getImpl(record.get())->assignXrefBlockId(referenceBlock, record.get());
      });
}

// Selects by block id alone, without asking whether a record is dependent, so a null blockId would
// match records whose xref block id is null. The iterator and openCurrent are both told to include
// erased records; those are visited but not erased a second time.
void eraseDependentRecords(const OdDbObjectId& tableId, const OdDbObjectId& blockId) {
  OdDbSymbolTablePtr table = openTable(tableId, OdDb::kForRead);
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, false); !it->isDone(); it->advance(true, false)) {
    OdDbSymbolTableRecordPtr record = it->openCurrent(OdDb::kForWrite, true);
    if (record.isNull() || xrefBlockOf(record) != blockId) continue;
    if (!record->isErasedChecked()) record->setErasedState(true);
  }
}

// In contrast to eraseDependentRecords, this visits the table with the default iteration and also
// requires the record to be dependent. Records are opened for reading and upgraded only when they
// are to be erased. Without a filer, resolved records are left untouched.
void purgeDependentRecords(const OdDbObjectId& tableId, const OdDbObjectId& blockId, OdDbDwgFiler* filer) {
  OdDbSymbolTablePtr table = openTable(tableId, OdDb::kForRead);
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
    OdDbSymbolTableRecordPtr record = it->openCurrent(OdDb::kForRead);
    if (record.isNull() || !record->isDependent() || xrefBlockOf(record) != blockId) continue;
    if (!record->isResolved()) {
      record->upgradeToWrite();
      record->setErasedState(true);
    } else if (filer) {
      record->writeDwgFields(filer);
    }
  }
}

void resolveXrefPath(OdString& storedPath, OdString& foundPath, OdDbDatabase* searchDatabase,
                     OdDbDatabase* hostDatabase) {
  foundPath = locate(hostDatabase, storedPath, searchDatabase);
  // A path holding ':' stays exactly as stored, and foundPath keeps the result of the first
  // search, even an empty one.
  if (storedPath.indexOfChar(u':') >= 0) return;
  if (foundPath.isEmpty()) {
    // The second search leaves storedPath alone, so a reference that needed it keeps its original
    // text.
    foundPath = locate(hostDatabase, storedPath, hostDatabase);
    return;
  }
  OdString hostFolder;
  OdString hostName;
  splitFolder(hostDatabase ? hostDatabase->storedNameString() : OdString(), hostFolder, hostName);
  OdString foundFolder;
  OdString foundName;
  splitFolder(foundPath, foundFolder, foundName);
  OdString relative;
  // Both folders have their dot segments collapsed before they are compared. With the host in
  // "C:\job\" and the file found in "C:\job\refs\", the stored path becomes the relative folder
  // followed directly by the file name; no separator is added here. If any of the three calls
  // fails, the path as found is stored instead.
  if (collapseDotSegments(hostFolder) && collapseDotSegments(foundFolder) &&
      relativeFolderPath(hostFolder, foundFolder, relative)) {
    storedPath = relative + foundName;
  } else {
    storedPath = foundPath;
  }
}

void reportCircularReference(OdDbHostAppServices* services, const OdString& from, const OdString& to) {
  // Without services there is nobody to tell, and the report is dropped without an error.
  if (!services) return;
  services->warnObject(services->formatCodeMessage(eMsgBreakingCircularReferenceFromLsToLs, from, to));
}
