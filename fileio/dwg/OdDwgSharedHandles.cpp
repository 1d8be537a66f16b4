// Records of the object map that share a handle. The DXF reader gives a second record of a handle
// one of its own; here every record of the map is read too: the first entity among those of a
// handle keeps it (the chains of R2000 blocks and the neighbours' links name it), each other record
// is given a free handle, and the references to the handle are taken to the record of the kind
// their place needs: a table's entries to its records, a layer reference to the layer, a block's
// entities to the entities, an owner to the record that can own, an owner's entry to the record
// that names it its owner, a layout's block to the block and the block's layout to the layout, an
// entity's layer to the layer.
#include "database/core/OdDbLoadRepair.h"

#include "fileio/dwg/OdDwgFileLoader.h"
#include "fileio/OdDbSharedHandleRecords.h"

#include <iterator>
#include <unordered_set>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbRepairReport.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/header/OdDbHeaderVariables.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbMlineStyle.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdObjectHandle.h"
#include "database/tables/OdDbDimStyleTable.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbLayerTable.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLinetypeTable.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbRegAppTable.h"
#include "database/tables/OdDbTextStyleTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/tables/OdDbUCSTable.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/tables/OdDbVXTable.h"
#include "database/tables/OdDbViewTable.h"
#include "database/tables/OdDbViewportTable.h"
#include "fileio/dwg/OdObjLoadResolver.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/RxInit.h"

void OdDwgFileLoader::placeSharedHandles() {
  if (m_repeatedEntries.empty() || !m_database) return;
  std::vector<std::pair<OdDbIdStub*, OdUInt64>> repeated;
  repeated.swap(m_repeatedEntries);
  OdUInt64 carries = 0;  // the handle the record last described carries
  auto describe = [this, &carries](OdUInt64 position) {
    SharedHandleRecord record;
    record.position = position;
    OdUInt64 firstReference = 0;
    const OdUInt16 type = recordTypeAt(position, carries, &firstReference);
    OdRxClass* cls = nullptr;
    bool entity = false;
    try {
      cls = type ? classDescriptorOfType(type) : nullptr;
    } catch (const OdError&) {
      cls = nullptr;
    }
    if (!cls && type >= 500 && static_cast<OdUInt32>(type - 500) < m_classes.length()) {
      cls = m_classes[type - 500].fileClass.get();
      entity = m_classes[type - 500].isEntity;
    }
    if (!cls && type) {
      cls = standInClassOfType(type);
      entity = cls != nullptr;
    }
    record.traits = odDbSharedHandleTraits(cls) | (entity ? OdUInt32(kSharedEntity) : 0u);
    if (!(record.traits & kSharedEntity)) record.owner = firstReference;
    record.cls = cls;
    record.kind = cls ? cls->dxfName() : OdString();
    if (record.kind.isEmpty()) record.kind = OD_T("record");
    return record;
  };
  OdDbDatabaseFiling* filing = OdDbDatabaseFiling::of(m_database);
  OdObjLoadResolverPool resolvers(m_liveResolvers);
  // The places of each handle's records described, so that a map entry that repeats one is known
  // in constant time however many records carry the handle.
  struct PlaceHash {
    std::size_t operator()(const std::pair<const OdDbIdStub*, OdUInt64>& place) const noexcept {
      return std::hash<const void*>()(place.first) ^ std::hash<OdUInt64>()(place.second * 0x9E3779B97F4A7C15ull);
    }
  };
  std::unordered_set<std::pair<const OdDbIdStub*, OdUInt64>, PlaceHash> described;
  for (const auto& [stub, records] : m_sharedHandles)
    for (const SharedHandleRecord& record : records) described.emplace(stub, record.position);
  for (const auto& [stub, position] : repeated) {
    const OdObjLoadResolver* placed = OdObjLoadResolver::resolverOf(stub);
    if (!placed) continue;
    auto found = m_sharedHandles.find(stub);
    if (found == m_sharedHandles.end()) {
      found = m_sharedHandles.emplace(stub, std::vector<SharedHandleRecord>{describe(placed->position())}).first;
      found->second.front().stub = stub;
      described.emplace(stub, placed->position());
    }
    std::vector<SharedHandleRecord>& records = found->second;
    if (!described.emplace(stub, position).second) continue;
    // A record that carries another handle than the map gives it is damage of the map, not a
    // second record of the handle: the first entry stands.
    SharedHandleRecord repeat = describe(position);
    if (carries == OdUInt64(stub->handle())) records.push_back(repeat);
  }
  for (auto it = m_sharedHandles.begin(); it != m_sharedHandles.end();)
    it = it->second.size() < 2 ? m_sharedHandles.erase(it) : std::next(it);
  for (auto& [keeperStub, records] : m_sharedHandles) {
    OdDbIdStub* keeper = const_cast<OdDbIdStub*>(keeperStub);
    // The first entity keeps the handle: a block's chain and its neighbours' links name it.
    std::size_t keep = 0;
    for (std::size_t i = 0; i < records.size(); ++i)
      if (records[i].traits & kSharedEntity) {
        keep = i;
        break;
      }
    if (keep != 0) {
      std::swap(records[0], records[keep]);
      records[keep].stub = nullptr;
      resolvers.attachTo(keeper, records[0].position);
    }
    records[0].stub = keeper;
    const OdUInt64 handle = OdUInt64(keeper->handle());
    for (std::size_t i = 1; i < records.size(); ++i) {
      const OdObjectHandle given(filing->takeFreeHandle());
      OdDbIdStub* stub = m_database->idFromHandle(given, true).stub();
      if (!stub) continue;
      stub->setFlags(OdDbIdStub::kHandleGiven);
      resolvers.attachTo(stub, records[i].position);
      records[i].stub = stub;
      m_carriedHandles[stub] = handle;
      ++m_stats.mapEntries;
      odDbNoteSharedHandle(m_database, records[i].kind, keeper->handle(), records[0].kind, given);
    }
  }
  m_sharedHandlePicks.clear();
}

void OdDwgFileLoader::placeRecoveredTwin(OdDbIdStub* keeper, const OdRxClass* keeperClass, OdDbIdStub* twin,
                                         const OdRxClass* twinClass) {
  auto recordOf = [](OdDbIdStub* stub, const OdRxClass* cls) {
    SharedHandleRecord record;
    record.stub = stub;
    record.traits = odDbSharedHandleTraits(cls);
    record.cls = cls;
    record.kind = cls ? cls->dxfName() : OdString();
    if (record.kind.isEmpty()) record.kind = OD_T("record");
    return record;
  };
  std::vector<SharedHandleRecord>& records = m_sharedHandles[keeper];
  if (records.empty()) records.push_back(recordOf(keeper, keeperClass));
  records.push_back(recordOf(twin, twinClass));
  m_sharedHandlePicks.clear();
  m_carriedHandles[twin] = OdUInt64(keeper->handle());
  odDbNoteSharedHandle(m_database, records.back().kind, keeper->handle(), records.front().kind, twin->handle());
}

OdDbObjectId OdDwgFileLoader::sharedRecordOfClass(const OdDbObjectId& id, const OdRxClass* cls) const {
  const auto shared = m_sharedHandles.find(id.stub());
  if (shared == m_sharedHandles.end() || !cls) return id;
  for (const SharedHandleRecord& record : shared->second)
    if (record.stub && record.cls && record.cls->isDerivedFromClass(cls)) return OdDbObjectId(record.stub);
  return id;
}

void OdDwgFileLoader::placeHeaderReferences() {
  if (!sharesHandles() || !m_database) return;
  OdDbDatabaseFiling* filing = OdDbDatabaseFiling::of(m_database);
  OdDbHeaderVariables& h = filing->header();
  const std::pair<OdDbObjectId*, OdRxClass*> places[] = {
      {&filing->blockTableId(), OdDbBlockTable::desc()},
      {&filing->layerTableId(), OdDbLayerTable::desc()},
      {&filing->textStyleTableId(), OdDbTextStyleTable::desc()},
      {&filing->linetypeTableId(), OdDbLinetypeTable::desc()},
      {&filing->viewTableId(), OdDbViewTable::desc()},
      {&filing->ucsTableId(), OdDbUCSTable::desc()},
      {&filing->viewportTableId(), OdDbViewportTable::desc()},
      {&filing->regAppTableId(), OdDbRegAppTable::desc()},
      {&filing->dimStyleTableId(), OdDbDimStyleTable::desc()},
      {&filing->vxTableId(), OdDbVXTable::desc()},
      {&filing->namedObjectsDictionaryId(), OdDbDictionary::desc()},
      {&filing->groupDictionaryId(), OdDbDictionary::desc()},
      {&filing->mlineStyleDictionaryId(), OdDbDictionary::desc()},
      {&filing->layoutDictionaryId(), OdDbDictionary::desc()},
      {&filing->plotSettingsDictionaryId(), OdDbDictionary::desc()},
      {&filing->materialDictionaryId(), OdDbDictionary::desc()},
      {&filing->plotStyleNameDictionaryId(), OdDbDictionary::desc()},
      {&filing->modelSpaceId(), OdDbBlockTableRecord::desc()},
      {&filing->byLayerLinetypeId(), OdDbLinetypeTableRecord::desc()},
      {&filing->byBlockLinetypeId(), OdDbLinetypeTableRecord::desc()},
      {&filing->continuousLinetypeId(), OdDbLinetypeTableRecord::desc()},
      {&h.CLAYER, OdDbLayerTableRecord::desc()},
      {&h.TEXTSTYLE, OdDbTextStyleTableRecord::desc()},
      {&h.CELTYPE, OdDbLinetypeTableRecord::desc()},
      {&h.DIMSTYLE, OdDbDimStyleTableRecord::desc()},
      {&h.CMLSTYLE, OdDbMlineStyle::desc()},
      {&h.UCSNAME, OdDbUCSTableRecord::desc()},
      {&h.PUCSNAME, OdDbUCSTableRecord::desc()},
  };
  for (const auto& [id, cls] : places) *id = sharedRecordOfClass(*id, cls);
}

OdUInt64 OdDwgFileLoader::carriedHandle(const OdDbIdStub* stub) const {
  if (m_carriedHandles.empty()) return 0;
  const auto found = m_carriedHandles.find(stub);
  return found == m_carriedHandles.end() ? 0 : found->second;
}

OdDbObjectId OdDwgFileLoader::traceReference(const OdDbObjectId& found, OdUInt8 code, const OdDbObjectId& reader,
                                             OdUInt64 position, ReferenceTrail& trail) const {
  if (trail.record != reader.stub() || position <= trail.lastPosition) {
    trail.record = reader.stub();
    trail.lastPosition = 0;
    trail.references = OdDbReferenceTrail();
    trail.occurrences.clear();
  }
  const OdDbReferenceTrail before = trail.references;
  trail.lastPosition = position;
  trail.references.add(code);

  const auto shared = m_sharedHandles.find(found.stub());
  if (shared == m_sharedHandles.end()) return found;
  OdUInt32 readerTraits = 0;
  if (m_database && reader == OdDbDatabaseFiling::of(m_database)->databaseObjectId()) {
    readerTraits = kSharedHeader;
  } else if (const OdDbIdStub* stub = reader.stub()) {
    const OdRxObject* object = stub->flagSet(OdDbIdStub::kPendingLoad) ? nullptr : stub->object();
    readerTraits = object ? odDbSharedHandleTraits(object->classDescriptor()) : 0;
  }
  const OdDbIdStub* self = reader.stub();
  const OdUInt64 readerHandle = !self ? 0 : carriedHandle(self) ? carriedHandle(self) : OdUInt64(self->handle());
  // An owner's list (a table's records, a dictionary's entries, a block's entities) takes each record
  // of the handle once; every other place takes the one that fits it best.
  const OdUInt32 repeats = trail.occurrences.next(found.stub());
  OdUInt32 occurrence = (code == 2 || code == 3) && !(readerTraits & kSharedHeader) ? repeats : 0;
  // The chain of an R13 to R2000 block: the block names its first and last entity, each entity its
  // neighbours (the soft pointers after its extension dictionary, before its layer). Where several
  // entities carry the handle a neighbour link cannot tell which it names: it leads nowhere, and the
  // chain is completed from its last entity and the entities that name the block their owner.
  // Whether more than one entity carries the handle: the first two found tell, however many carry it.
  const auto severalEntities = [&shared] {
    int entities = 0;
    for (const SharedHandleRecord& record : shared->second)
      if ((record.traits & kSharedEntity) && ++entities > 1) return true;
    return false;
  };
  if (m_version <= OdDb::kDwgVersionR2000 && (code == 4 || code >= 6) && (readerTraits & kSharedEntity) == 0) {
    if ((readerTraits & kSharedBlockRecord) && repeats > 0 && severalEntities()) occurrence = kOdDbLastOccurrence;
  } else if (m_version <= OdDb::kDwgVersionR2000 && (code == 4 || code >= 6) && !before.onlySoftPointers &&
             before.hardPointers == 0) {
    if (severalEntities()) return OdDbObjectId();
  }
  return odDbSharedHandleChoice(shared->second, m_sharedHandlePicks, found, code, self, readerTraits, readerHandle,
                                before, occurrence);
}
