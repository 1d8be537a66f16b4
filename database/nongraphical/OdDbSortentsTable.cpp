/*
 * Keeps the draw order of a block's entities. An entity is drawn at its own handle unless it was
 * moved to another sort handle. The order is held in two forms: the index of moved entities
 * (movedEntries and its inverse idsBySortHandle), which is what gets filed, and drawList, the full
 * sorted list that the iterator and reassignDrawSlots work on. buildDrawList derives the list from
 * the index and the block's entities; ensureHandleIndex derives the index from the list. At least
 * one of the two must hold the current order at any time, so neither may be cleared before the
 * other is up to date.
 */
#include "database/nongraphical/OdDbSortentsTable.h"

#include <algorithm>

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/nongraphical/OdDbSortentsTableImpl.h"
#include "database/nongraphical/OdDbSortentsTableIterator.h"
#include "database/object/OdDbIdList.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_MEMBERS(OdDbSortentsTable, OdDbObject, OD_T("AcDbSortentsTable"), OdDbSortentsTable::newPairedObject, 20, 0,
                    0x8000, OD_T("SORTENTSTABLE"), OD_T("ObjectDBX Classes"), 0x80)

using SortentsImpl = OdDbSortentsTableImpl;

namespace {
const OdChar* const kSortentsMarker = OD_T("AcDbSortentsTable");

OdDbBlockTableRecordPtr openBlock(const OdDbObjectId& blockId) {
  OdDbObjectPtr object = blockId.fetchObjectOrThrow(OdDb::kForRead);
  return OdDbBlockTableRecord::castOrThrow(object.get());
}

// The dictionary that owns the table; OdError_NotThatKindOfClass when the owner is something else.
OdDbDictionaryPtr openOwnerDictionary(const OdDbObjectId& ownerId) {
  OdDbObjectPtr owner = ownerId.fetchObjectOrThrow(OdDb::kForRead);
  return OdDbDictionaryPtr(owner);
}

// Sorts ascending by own handle by merging the ascending runs of the walk: one pass when sorted.
void collectIdsByHandle(std::vector<OdDbObjectId>& ids) {
  // Positions where an ascending run begins. Handles 1 5 3 4 2 give starts 0, 2, 4; the first pass
  // merges 1 5 with 3 4 and carries the run at 4 over, leaving starts 0, 4; the second pass merges
  // those. An empty vector keeps the single start 0 and skips the loop.
  std::vector<std::size_t> runStarts{0};
  for (std::size_t i = 1; i < ids.size(); ++i)
    if (sortentsOwnHandle(ids[i]) < sortentsOwnHandle(ids[i - 1])) runStarts.push_back(i);
  const SortentsImpl::OwnHandleLess less;
  while (runStarts.size() > 1) {
    std::vector<std::size_t> merged;
    for (std::size_t r = 0; r < runStarts.size(); r += 2) {
      merged.push_back(runStarts[r]);
      // An odd run at the end has no partner: its start is already recorded, so it waits for the
      // next pass.
      if (r + 1 >= runStarts.size()) break;
      const std::size_t end = r + 2 < runStarts.size() ? runStarts[r + 2] : ids.size();
      std::inplace_merge(ids.begin() + static_cast<std::ptrdiff_t>(runStarts[r]),
                         ids.begin() + static_cast<std::ptrdiff_t>(runStarts[r + 1]),
                         ids.begin() + static_cast<std::ptrdiff_t>(end), less);
    }
    runStarts.swap(merged);
  }
}
}  // namespace

// A null id gives 0, which drawEntryLess takes as "no own handle".
OdUInt64 sortentsOwnHandle(const OdDbObjectId& id) { return id.isNull() ? 0 : static_cast<OdUInt64>(id.handleValue()); }

// Order of drawList, and the order lowerBound searches by. With sort handle 0x20 on both sides,
// the entity whose own handle is 0x20 gets key 0x1F and one moved there from 0x35 gets key 0x20,
// so the first goes before the second. Two entities moved onto 0x20 both get 0x20 and are
// equivalent, which means a search cannot tell them apart.
bool drawEntryLess(const OdDbSortentsDrawEntry& a, const OdDbSortentsDrawEntry& b) {
  if (a.sortHandle != b.sortHandle) return a.sortHandle < b.sortHandle;
  const OdUInt64 ownA = sortentsOwnHandle(a.id);
  const OdUInt64 ownB = sortentsOwnHandle(b.id);
  // An entry without an own handle is equivalent to others on its sort handle. Past this test a
  // sort handle equal to the own handle is nonzero, so the subtraction below cannot wrap.
  if (ownA == 0 || ownB == 0) return false;
  // An entity at its own handle goes before those moved onto that handle.
  const OdUInt64 keyA = a.sortHandle - (a.sortHandle == ownA ? 1 : 0);
  const OdUInt64 keyB = b.sortHandle - (b.sortHandle == ownB ? 1 : 0);
  return keyA < keyB;
}

// The implementation.

SortentsImpl::OdDbSortentsTableImpl() = default;
SortentsImpl::~OdDbSortentsTableImpl() = default;

SortentsImpl* SortentsImpl::getImpl(const OdDbSortentsTable* table) {
  return static_cast<SortentsImpl*>(OdDbObjectImpl::getImpl(table));
}

// Finds the block by going up two levels: the table's owner is a dictionary, and that dictionary's
// owner is the block. The result is stored in blockId, and only when it really is a block table
// record; otherwise the id held before is returned unchanged. Throws when the owner cannot be
// opened or is no dictionary.
OdDbObjectId SortentsImpl::resolveBlockId(const OdDbSortentsTable* table) {
  // Any available object ends the search here, whatever its class; callers check the class
  // themselves.
  if (blockId.objectAvailable()) return blockId;
  const OdDbObjectId ownerId = table->recordedOwnerId();
  // A table outside any dictionary has nothing to resolve from.
  if (ownerId.isNull()) return blockId;
  OdDbDictionaryPtr dictionary = openOwnerDictionary(ownerId);
  const OdDbObjectId candidate = dictionary->recordedOwnerId();
  OdDbObjectPtr object = candidate.fetchObject(OdDb::kForRead);
  if (!OdDbBlockTableRecord::tryCast(object.get()).isNull()) blockId = candidate;
  return blockId;
}

// Merges the block's entities, sorted by own handle, with the moved ones, sorted by sort handle.
// With unmoved entities 0x10 and 0x30 and entity 0x50 moved to 0x10, the list becomes 0x10, 0x50,
// 0x30 with sort handles 0x10, 0x10, 0x30.
void SortentsImpl::buildDrawList(const OdDbSortentsTable* table) {
  // A list already built is kept as it is, so a change to the index or to the block's entities
  // shows only after the list has been dropped.
  if (!drawList.empty()) return;
  OdDbBlockTableRecordPtr block = openBlock(resolveBlockId(table));
  std::vector<OdDbObjectId> ids = OdDbBlockTableRecordImpl::getImpl(block.get())->m_entities.entityIds();
  collectIdsByHandle(ids);
  if (ids.empty()) return;

  // Flag the moved ids; moved entities no longer in the block leave the inverse index.
  std::vector<bool> moved(ids.size(), false);
  auto entry = movedEntries.begin();
  const OwnHandleLess less;
  // Walks ids and movedEntries side by side, which needs both in own handle order. An id found
  // only in the block is unmoved, one found only in movedEntries has left the block, and one found
  // in both is flagged.
  for (std::size_t i = 0; i < ids.size() || entry != movedEntries.end();) {
    if (entry == movedEntries.end() || (i < ids.size() && less(ids[i], entry->first))) {
      ++i;
    } else if (i >= ids.size() || less(entry->first, ids[i])) {
      auto node = idsBySortHandle.find(entry->second);
      if (node != idsBySortHandle.end()) {
        // Only the inverse index is trimmed; movedEntries still holds the id. An emptied list is
        // erased with its key.
        node->second.remove(entry->first);
        if (node->second.empty()) idsBySortHandle.erase(node);
      }
      ++entry;
    } else {
      moved[i] = true;
      ++i;
      ++entry;
    }
  }

  drawList.reserve(ids.size());
  auto appendNode = [this](const std::pair<const OdUInt64, std::list<OdDbObjectId>>& node) {
    for (const OdDbObjectId& id : node.second)
      if (id.objectAvailable()) drawList.push_back({node.first, id});
  };
  std::size_t i = 0;
  auto node = idsBySortHandle.begin();
  auto nextUnmoved = [&]() {
    while (i < ids.size() && moved[i]) ++i;
  };
  for (nextUnmoved(); i < ids.size() && node != idsBySortHandle.end(); nextUnmoved()) {
    const OdUInt64 own = sortentsOwnHandle(ids[i]);
    // On equal handles the unmoved entity goes first, as drawEntryLess demands; with a strict
    // comparison here the list would not be sorted for lowerBound.
    if (own <= node->first) {
      drawList.push_back({own, ids[i]});
      ++i;
    } else {
      appendNode(*node);
      ++node;
    }
  }
  for (; i < ids.size(); ++i)
    if (!moved[i]) drawList.push_back({sortentsOwnHandle(ids[i]), ids[i]});
  for (; node != idsBySortHandle.end(); ++node) appendNode(*node);
}

// Rebuilds the index from drawList after the list was edited directly. With no list there is
// nothing to add and the index is simply marked valid.
void SortentsImpl::ensureHandleIndex(const OdDbSortentsTable*) {
  if (indexValid) return;
  // Only entries away from their own handle count as moved, so an entity put back on its own
  // handle drops out of the index and is not filed.
  for (const OdDbSortentsDrawEntry& e : drawList)
    if (e.sortHandle != sortentsOwnHandle(e.id)) assignSortHandle(e.sortHandle, e.id);
  indexValid = true;
}

// Moves an entity to a sort handle and keeps both maps in step. Any earlier assignment is taken
// out first: emplace does not overwrite an existing key, and the id would otherwise stay listed
// under its old handle too. Entities on one handle keep the order in which they were assigned.
void SortentsImpl::assignSortHandle(OdUInt64 sortHandle, const OdDbObjectId& id) {
  auto found = movedEntries.find(id);
  if (found != movedEntries.end()) {
    auto node = idsBySortHandle.find(found->second);
    // The id may be absent from the inverse index, since buildDrawList removes entities that have
    // left the block from it.
    if (node != idsBySortHandle.end()) {
      node->second.remove(found->first);
      if (node->second.empty()) idsBySortHandle.erase(node);
    }
    movedEntries.erase(found);
  }
  idsBySortHandle[sortHandle].push_back(id);
  movedEntries.emplace(id, sortHandle);
}

// Reads the index only, so callers run ensureHandleIndex first.
OdUInt64 SortentsImpl::sortKeyOf(const OdDbObjectId& id) const {
  auto found = movedEntries.find(id);
  return found != movedEntries.end() ? found->second : sortentsOwnHandle(id);
}

// First entry not ordered before the given key and id, or the list size when there is none.
// drawList must be sorted by drawEntryLess.
std::size_t SortentsImpl::lowerBound(OdUInt64 key, const OdDbObjectId& id) const {
  const OdDbSortentsDrawEntry probe{key, id};
  return static_cast<std::size_t>(std::lower_bound(drawList.begin(), drawList.end(), probe, drawEntryLess) -
                                  drawList.begin());
}

void SortentsImpl::dropDrawList(const OdDbSortentsTable* table) {
  // Must come before the clear: after reassignDrawSlots or a fixing audit the new order exists in
  // drawList alone and would be lost with it.
  ensureHandleIndex(table);
  drawList.clear();
}

// Use only while drawList holds the order, or when the index is about to be filled anew as in
// readDwgFields.
void SortentsImpl::clearIndex() {
  movedEntries.clear();
  idsBySortHandle.clear();
  indexValid = false;
}

// Checks the block reference first, since the draw list cannot be built without it, then looks for
// sort handles shared by several entities and, when fixing, spreads them out so that each entry
// has a handle of its own while the order stays the same.
void SortentsImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo || m_id.isNull()) return;
  OdDbSortentsTablePtr table = OdDbSortentsTablePtr::cast(m_id.fetchObject(OdDb::kForRead, true));
  if (table.isNull()) return;
  const bool fixing = auditInfo->fixErrors();
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);

  OdDbObjectId resolved = blockId;
  try {
    resolved = resolveBlockId(table.get());
  } catch (const OdError&) {
    // An owner that is no dictionary leaves the block unresolved: reported below.
  }
  OdDbObjectPtr blockObject = resolved.fetchObject(OdDb::kForRead);
  if (OdDbBlockTableRecord::tryCast(blockObject.get()).isNull()) {
    auditInfo->countFoundErrors(1);
    auditInfo->reportObjectError(table.get(),
                                 host.formatCodeMessage(eMsgBlockTableRecordLs, describeObjectId(resolved)),
                                 host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgRepaired));
    if (!fixing) return;
    // The lookup is repeated here because resolveBlockId returns a stored id that is available
    // even when it names an object of another class.
    OdDbDictionaryPtr dictionary = openOwnerDictionary(table->recordedOwnerId());
    const OdDbObjectId candidate = dictionary->recordedOwnerId();
    OdDbObjectPtr object = candidate.fetchObject(OdDb::kForRead);
    if (OdDbBlockTableRecord::tryCast(object.get()).isNull()) return;
    blockId = candidate;
    auditInfo->countFixedErrors(1);
  }

  buildDrawList(table.get());
  int runs = 0;
  if (!drawList.empty()) {
    // The lowest handle the next entry may take. When fixing, handles 10 10 10 11 become 10 11 12
    // 13: the run is spread to 12, running becomes 13, and the entry at 11 is pushed up to 13.
    OdUInt64 running = drawList.front().sortHandle;
    for (std::size_t start = 0; start < drawList.size();) {
      // The end of the run is found before any handle in it changes, because the comparison needs
      // the handles as they were.
      std::size_t end = start + 1;
      while (end < drawList.size() && drawList[end].sortHandle == drawList[start].sortHandle) ++end;
      // Happens only after an earlier run was spread past this entry. Such an entry is not counted
      // as an error of its own, and runs is already nonzero, so the index is cleared below.
      if (fixing && drawList[start].sortHandle < running) drawList[start].sortHandle = running++;
      if (end - start > 1) {
        ++runs;
        // Each handle in parentheses, as an id is shown.
        const auto shown = [](OdObjectHandle handle) { return OdString(OD_T("(")) + handleToText(handle) + OD_T(")"); };
        auditInfo->reportObjectError(
            table.get(), host.formatCodeMessage(eMsgLs_526, shown(drawList[start + 1].sortHandle)),
            host.formatCodeMessage(eMsgDuplicateKeysWereFound), host.formatCodeMessage(eMsgLs_526, shown(running)));
        if (fixing)
          for (std::size_t k = start + 1; k < end; ++k) drawList[k].sortHandle = drawList[k - 1].sortHandle + 1;
      }
      running = drawList[end - 1].sortHandle + 1;
      start = end;
    }
  }
  if (runs) {
    // One error is counted for each run of equal handles, not for each entity in it.
    auditInfo->countFoundErrors(runs);
    if (fixing) {
      auditInfo->countFixedErrors(runs);
      // The maps still hold the old handles; the next ensureHandleIndex refills them from the
      // corrected list.
      clearIndex();
    }
  }
}

// The table.

OdDbSortentsTable::OdDbSortentsTable(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbSortentsTable::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbSortentsTable, SortentsImpl>::allocatePairedObject(), kOdAdopt);
}

OdDbSortentsTablePtr OdDbSortentsTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbSortentsTablePtr::cast(desc()->createInstance());
}

// Although const, this may store a newly resolved block id in the implementation.
OdDbObjectId OdDbSortentsTable::owningBlockId() const {
  requireReadable();
  return SortentsImpl::getImpl(this)->resolveBlockId(this);
}

void OdDbSortentsTable::collectDrawOrder(OdArray<OdDbObjectId>& ids) const {
  requireReadable();
  ids.clear();
  SortentsImpl* impl = SortentsImpl::getImpl(this);
  const OdDbObjectId blockId = impl->resolveBlockId(this);
  // Opened only as a check: it throws for a missing block or another class before createObject
  // stores the id in the table.
  openBlock(blockId);
  OdDbSortedEntitiesIteratorPtr it =
      OdDbSortedEntitiesIterator::createObject(const_cast<OdDbSortentsTable*>(this), blockId, true, true);
  for (; !it->isDone(); it->advance(true, true)) ids.push_back(it->currentId());
}

// Sorts the caller's ids by sort handle using the index alone, so they need not belong to the
// block. If 0x40 was moved to 0x10, the ids 0x20, 0x40 come out as 0x40, 0x20. Ids with equal keys
// keep the order given.
void OdDbSortentsTable::arrangeIdsByDrawOrder(OdArray<OdDbObjectId>& ids) const {
  requireReadable();
  SortentsImpl* impl = SortentsImpl::getImpl(this);
  impl->ensureHandleIndex(this);
  OdDbObjectId* first = ids.empty() ? nullptr : ids.asArrayPtr();
  OdDbObjectId* last = first ? first + ids.size() : nullptr;
  const bool anyMoved = std::any_of(
      first, last, [impl](const OdDbObjectId& id) { return impl->movedEntries.find(id) != impl->movedEntries.end(); });
  // Without moved ids the sort key is the own handle, so the map lookups can be spared.
  if (!anyMoved) {
    std::stable_sort(first, last, SortentsImpl::OwnHandleLess());
    return;
  }
  std::stable_sort(first, last, [impl](const OdDbObjectId& a, const OdDbObjectId& b) {
    return impl->sortKeyOf(a) < impl->sortKeyOf(b);
  });
}

// Hands the slots these entities now occupy back to them in the order given, leaving all other
// entities in place. In a list A B C D, the ids D, A occupy slots 3 and 0; D takes slot 0 and A
// takes slot 3, giving D B C A. An id not in the list throws eKeyNotFound before any slot has
// changed.
void OdDbSortentsTable::reassignDrawSlots(const OdArray<OdDbObjectId>& ids) {
  requireWritable();
  SortentsImpl* impl = SortentsImpl::getImpl(this);
  impl->buildDrawList(this);
  if (impl->drawList.empty()) return;
  // The search below takes its keys from the index, which must therefore agree with the list.
  impl->ensureHandleIndex(this);

  OdDbIdList<std::vector<OdDbObjectId>> order;
  std::vector<std::size_t> positions;
  for (const OdDbObjectId& id : ids) {
    // A repeated id would take two slots and push another entity out of the list.
    if (order.contains(id)) continue;
    const OdDbSortentsDrawEntry probe{impl->sortKeyOf(id), id};
    std::size_t pos = impl->lowerBound(probe.sortHandle, id);
    // Entities moved onto one handle are equivalent: look for this one among them.
    while (pos < impl->drawList.size() && !drawEntryLess(probe, impl->drawList[pos]) && impl->drawList[pos].id != id)
      ++pos;
    if (pos >= impl->drawList.size() || impl->drawList[pos].id != id) throw OdError(eKeyNotFound);
    order.push_back(id);
    positions.push_back(pos);
  }
  // Sorted so that the first id given receives the frontmost slot.
  std::sort(positions.begin(), positions.end());
  // Only the ids change places; the sort handles stay with their slots, which keeps them
  // ascending.
  for (std::size_t k = 0; k < positions.size(); ++k) impl->drawList[positions[k]].id = order[k];
  impl->clearIndex();
}

void OdDbSortentsTable::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  SortentsImpl* impl = SortentsImpl::getImpl(this);
  impl->ensureHandleIndex(this);
  const OdDbFiler::FilerKind kind = filer->kindOfFiler();
  const bool cloning = kind == OdDbFiler::kDeepCloneFiler || kind == OdDbFiler::kWblockCloneFiler;
  // The count must match the pairs written below. A clone filer gets a count of 0, the block
  // reference and no pairs.
  filer->writeInt32(cloning ? 0 : static_cast<OdInt32>(impl->movedEntries.size()));
  OdDbObjectId blockId = impl->blockId;
  try {
    blockId = impl->resolveBlockId(this);
  } catch (const OdError&) {
    // Saving goes on with the id as stored; the audit reports an owner that is no dictionary.
  }
  filer->writeSoftPointerRef(blockId);
  if (cloning) return;
  for (const auto& entry : impl->movedEntries) {
    filer->writeHandle(OdObjectHandle(entry.second));
    filer->writeSoftPointerRef(entry.first);
  }
}

OdResult OdDbSortentsTable::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  if (status != eOk) return status;
  SortentsImpl* impl = SortentsImpl::getImpl(this);
  // Both forms are emptied: a list left over would make buildDrawList return early and hide the
  // order read here.
  impl->drawList.clear();
  impl->clearIndex();
  const OdInt32 count = filer->readInt32();
  // The block reference stands between the count and the pairs, so it is read before the count is
  // judged.
  impl->blockId = filer->readSoftPointerRef();
  if (!filed::countFits(count)) return eObjectImproperlyRead;
  for (OdInt32 i = 0; i < count; ++i) {
    const OdUInt64 sortHandle = filer->readHandle();
    const OdDbObjectId id = filer->readSoftPointerRef();
    // A count beyond the data stops at the data's end.
    if (filer->currentStatus() != eOk) break;
    impl->assignSortHandle(sortHandle, id);
  }
  // The maps now hold the order as filed, and drawList is built from them on first use.
  impl->indexValid = true;
  return eOk;
}

void OdDbSortentsTable::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  SortentsImpl* impl = SortentsImpl::getImpl(this);
  filer->writeString(100, OdString(kSortentsMarker));
  filer->writeObjectId(330, impl->resolveBlockId(this));
  impl->ensureHandleIndex(this);
  for (const auto& entry : impl->movedEntries) {
    filer->writeObjectId(331, entry.first);
    filer->writeHandle(5, OdObjectHandle(entry.second));
  }
}

OdResult OdDbSortentsTable::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker the fields are read only if the record can be gone through again; otherwise
  // the call ends with eOk and nothing more is read.
  if (!filer->isAtSubclassMarker(OdLiteralString(kSortentsMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  SortentsImpl* impl = SortentsImpl::getImpl(this);
  OdDbObjectId current;
  while (!filer->atDataSectionEnd()) {
    switch (filer->nextGroupCode()) {
      case 330: impl->blockId = filer->readObjectId(); break;
      // The entity comes before its handle, so it is remembered until the group 5 that completes
      // the pair.
      case 331: current = filer->readObjectId(); break;
      case 5: impl->assignSortHandle(filer->readHandle(), current); break;
      default: break;
    }
  }
  impl->indexValid = true;
  return eOk;
}

// The iterator.

OdDbSortedEntitiesIteratorPtr OdDbSortedEntitiesIterator::createObject(OdDbSortentsTable* table,
                                                                       const OdDbObjectId& blockId, bool atBeginning,
                                                                       bool skipErased) {
  OdDbSortedEntitiesIteratorPtr it = OdRxObjectImpl<OdDbSortedEntitiesIterator>::createObject();
  it->m_table = table;
  SortentsImpl::getImpl(table)->blockId = blockId;
  it->restart(atBeginning, skipErased);
  return it;
}

std::size_t OdDbSortedEntitiesIterator::entryCount() const {
  return SortentsImpl::getImpl(m_table.get())->drawList.size();
}

void OdDbSortedEntitiesIterator::restart(bool atBeginning, bool skipErased) {
  SortentsImpl::getImpl(m_table.get())->buildDrawList(m_table.get());
  m_forward = atBeginning;
  m_skipErased = skipErased;
  // On an empty list the backward start is -1, which is already past the front.
  m_position = atBeginning ? 0 : static_cast<std::ptrdiff_t>(entryCount()) - 1;
  skip(m_forward, m_skipErased);
}

bool OdDbSortedEntitiesIterator::isDone() const {
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(entryCount());
  if (count == 0) return true;
  // The end is judged by the direction set in restart or repositionAt; the direction passed to
  // advance does not alter it.
  return m_forward ? m_position >= count : m_position < 0;
}

OdDbObjectId OdDbSortedEntitiesIterator::currentId() const {
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(entryCount());
  if (m_position < 0 || m_position >= count) return OdDbObjectId();
  return SortentsImpl::getImpl(m_table.get())->drawList[static_cast<std::size_t>(m_position)].id;
}

OdDbEntityPtr OdDbSortedEntitiesIterator::openCurrentEntity(OdDb::OpenMode mode, bool openErased) {
  OdDbObjectPtr object = currentId().fetchObject(mode, openErased);
  if (object.isNull()) return OdDbEntityPtr();
  // Unlike a cast, this conversion throws when the object is of another class.
  return OdDbEntityPtr(object);
}

// The position stays within -1 and the entry count, so one step back from either end lands on an
// entry again, from which skip goes on.
void OdDbSortedEntitiesIterator::advance(bool forward, bool skipErased) {
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(entryCount());
  if (forward) {
    if (m_position < count) ++m_position;
  } else if (m_position >= 0) {
    --m_position;
  }
  skip(forward, skipErased);
}

void OdDbSortedEntitiesIterator::skip(bool forward, bool skipErased) {
  const std::vector<OdDbSortentsDrawEntry>& list = SortentsImpl::getImpl(m_table.get())->drawList;
  const std::ptrdiff_t count = static_cast<std::ptrdiff_t>(list.size());
  while (m_position >= 0 && m_position < count) {
    const OdDbObjectId& id = list[static_cast<std::size_t>(m_position)].id;
    // Null ids are passed over in any case, erased or missing ones only on request.
    if (!id.isNull() && !(skipErased && id.isErasedOrMissing())) return;
    m_position += forward ? 1 : -1;
  }
}

bool OdDbSortedEntitiesIterator::moveToEntity(const OdDbObject* entity) {
  return moveToId(entity ? entity->ownId() : OdDbObjectId());
}

// Stops at the first entry not ordered before the id's place; for an id outside the list that is
// the entry that would follow it. A null id goes to the front whatever the direction. The result
// is true in each case, so it does not tell whether the id was found.
bool OdDbSortedEntitiesIterator::moveToId(const OdDbObjectId& id) {
  SortentsImpl* impl = SortentsImpl::getImpl(m_table.get());
  if (id.isNull()) {
    m_position = 0;
  } else {
    impl->ensureHandleIndex(m_table.get());
    m_position = static_cast<std::ptrdiff_t>(impl->lowerBound(impl->sortKeyOf(id), id));
  }
  skip(m_forward, m_skipErased);
  return true;
}

void OdDbSortedEntitiesIterator::repositionAt(const OdDbObjectId& id, bool forward, bool skipErased) {
  // The list may have been dropped since the last use, and the position is an index into it.
  // Direction and erased handling are set before the move because moveToId passes them to skip.
  SortentsImpl::getImpl(m_table.get())->buildDrawList(m_table.get());
  m_forward = forward;
  m_skipErased = skipErased;
  moveToId(id);
}
