/*
 * Keeps a table's records in two arrays: m_items holds ids in arrival order, and m_sortedIndex
 * holds item numbers ordered by the names the records report. Name lookups binary-search the
 * index, so code that renames or moves items must keep the index in step or clear m_sorted, which
 * makes the next name lookup sort afresh. Records added by appendItemOfNewName wait at the end of
 * the index, found through m_addedNames, until mergeAdded folds them in. A map by stub answers
 * lookups by id. The audit walks both arrays; the save and load passes go record by record.
 */
#include "database/tables/OdDbSymbolTableImpl.h"

#include <algorithm>

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbSymbolTableRecordImpl.h"
#include "platform/CaseMap.h"
#include "runtime/rx/OdBaseDictionaryImpl.h"
#include "runtime/errors/OdError.h"
#include "database/core/OdDbLoadRepair.h"

// "Wall" and "WALL" are equivalent in this order and stand side by side in the index. equal has to
// agree with it, since findInSorted finds the start of such a run with one and its end with the
// other.
bool lessnocase::operator()(const OdString& a, const OdString& b) const { return a.compareIgnoringCase(b) < 0; }
bool lessnocase::equal(const OdString& a, const OdString& b) { return a.compareIgnoringCase(b) == 0; }

namespace {

// Carries a borrowed pointer through the sort's untyped context; the names must outlive the sort
// call.
struct SortContext {
  const std::vector<OdString>* names;
};

// Compares two item numbers by the names at those places. Nothing is bounds-checked here, so
// sortIfNeeded drops entries that are out of range first.
bool nameIndexLess(const void* context, OdUInt32 a, OdUInt32 b) {
  const auto* names = static_cast<const SortContext*>(context)->names;
  return lessnocase()((*names)[a], (*names)[b]);
}

// The key under which names equal without case meet: each unit mapped as the comparison maps it.
std::u16string caseKey(const OdString& name) {
  // Works on a copy, so the caller's name keeps its case. Adding to m_addedNames and looking up in
  // it must both use this key, or "Wall" and "WALL" would hash apart.
  std::u16string key(name.c_str(), static_cast<std::size_t>(name.getLength()));
  caseMapUpperInPlace(key.data(), key.size());
  return key;
}

// Room for one more entry, growing by half again when full: a run of single additions then copies
// each entry a bounded number of times, and the addition that follows cannot fail half-way.
template <class Vector>
void reserveOneMore(Vector& v) {
  if (v.size() < v.capacity()) return;
  // Full vectors of 0, 8 and 20 entries ask for room for 8, 20 and 38. The constant makes the step
  // work for an empty vector, where half the size is 0.
  v.reserve(v.size() + v.size() / 2 + 8);
}

// The lower bound of the name among the first `count` index entries, then the first live record of
// it (or the first of it with includeErased); the rule of OdDbSymbolTableImpl::findName.
bool findInSorted(const OdDbSymbolTableImpl::ItemArray& items, const OdDbSymbolTableImpl::SortedIndex& index,
                  OdUInt32 count, const OdString& name, OdUInt32& position, bool includeErased) {
  const lessnocase less;
  OdUInt32 low = 0;
  OdUInt32 span = count;
  // Entries before low are less than the name; those from low + span up to count are not. With 5
  // entries and the name at entry 3: entry 2 is less, so low is 3 and span 2; entry 4 is not, span
  // 1; entry 3 is not, span 0, which leaves low at 3.
  while (span > 0) {
    const OdUInt32 half = span / 2;
    // Each probe asks the record for its present name, so the result is right only while those
    // names agree with the index order.
    if (less(symbolRecordNameOfId(items[index[low + half]].id), name)) {
      low += half + 1;
      span -= half + 1;
    } else {
      span = half;
    }
  }
  // The test against count comes first because there may be no entry at low. Entry low is already
  // known not to be less than the name, so one comparison the other way settles whether they are
  // equal.
  if (low == count || less(name, symbolRecordNameOfId(items[index[low]].id))) {
    position = low;
    return false;
  }
  const OdUInt32 first = low;
  OdUInt32 walk = first;
  for (; walk < count; ++walk) {
    const OdDbObjectId& id = items[index[walk]].id;
    if (walk != first && !lessnocase::equal(symbolRecordNameOfId(id), name)) break;
    if (!id.isErasedOrMissing()) {
      position = walk;
      return true;
    }
  }
  if (includeErased) {
    position = first;
    return true;
  }
  // Every record of the name is erased, and the position lies just past them, where a new record
  // of that name can be inserted with the order kept. For A, B, B, C with both B erased, looking
  // up B gives 3.
  position = walk;
  return false;
}

}  // namespace

int nextGroupCodeOrEnd(OdDbDxfFiler* filer) {
  try {
    return filer->nextGroupCode();
  } catch (const OdError& error) {
    // Only the end of the input becomes -1. Another error goes on unchanged, so it is not taken
    // for a table cut short.
    if (error.code() == eUnexpectedEndOfFile) return -1;
    throw;
  }
}

namespace {

const OdDbRepairKind kTableWithoutEnd{"1 table without its end is closed where the next record begins: ",
                                      " tables without their ends are closed where the next record begins, the first ",
                                      OdDbRepairKind::Detail::kAfterColon, 10};

// A table with a null id is noted with an empty handle text, leaving its name to identify it.
void noteTableWithoutEnd(const OdDbDatabase* db, const OdString& tableName, const OdDbObjectId& id,
                         const OdString& recordName) {
  odDbNoteRepair(db, kTableWithoutEnd,
                 OdDbRepair{OdString(OD_T("TABLE \"")) + tableName + OD_T("\""),
                            id.isNull() ? OdString() : handleToText(id.handleValue()),
                            OdString(OD_T("no ENDTAB before ")) + recordName});
}

}  // namespace

bool odDbEndsTableRecords(const OdString& recordName) {
  // Case does not matter here. ENDTAB is not in the list, because it is the regular end of a table
  // and needs no repair note.
  for (const OdChar* name : {OD_T("TABLE"), OD_T("ENDSEC"), OD_T("SECTION"), OD_T("EOF")})
    if (recordName.compareIgnoringCase(name) == 0) return true;
  return false;
}

bool endsTableWithoutEnd(const OdDbSymbolTable* table, OdDbDxfFiler* filer, const OdString& recordName) {
  // An ordinary record leaves here before anything is noted, so this can be asked of each record
  // as it is read.
  if (!odDbEndsTableRecords(recordName)) return false;
  const OdDbSymbolTableImpl* impl = static_cast<const OdDbSymbolTableImpl*>(OdDbObjectImpl::getImpl(table));
  noteTableWithoutEnd(table->residentDatabase(), impl->tableDxfName(), table->ownId(),
                      odDbDxfRecordEndingAt(filer, recordName));
  return true;
}

OdDbSymbolTableImpl::OdDbSymbolTableImpl() = default;
OdDbSymbolTableImpl::~OdDbSymbolTableImpl() = default;

OdDbSymbolTableImpl* OdDbSymbolTableImpl::getImpl(const OdDbSymbolTable* table) {
  return static_cast<OdDbSymbolTableImpl*>(OdDbObjectImpl::getImpl(table));
}

// ---------------------------------------------------------------------------------------------
// Name dictionary.

void OdDbSymbolTableImpl::sortIfNeeded() {
  // With the flag set, only the waiting additions are merged; with it clear, the whole index is
  // sorted again. Either way the index ends in order and m_addedNames ends empty.
  if (m_sorted) {
    if (!m_addedNames.empty()) mergeAdded();
    return;
  }
  // The full sort takes in the waiting additions as well. Their item numbers may also be out of
  // date by now, as after moveRecordToFront.
  m_addedNames.clear();
  // Each record is opened once; the sort then compares the strings.
  std::vector<OdString> names(m_items.size());
  for (std::size_t i = 0; i < m_items.size(); ++i) names[i] = symbolRecordNameOfId(m_items[i].id);
  // Entries that refer outside the items would make the comparison read past the names.
  m_sortedIndex.erase(
      std::remove_if(m_sortedIndex.begin(), m_sortedIndex.end(), [&](OdUInt32 v) { return v >= m_items.size(); }),
      m_sortedIndex.end());
  SortContext context{&names};
  odBaseDictionarySortIndexes(m_sortedIndex.data(), m_sortedIndex.data() + m_sortedIndex.size(), &nameIndexLess,
                              &context);
  m_sorted = true;
  m_addedFrom = m_sortedIndex.size();
}

// Relies on the entries before m_addedFrom being in name order already. It leaves m_sorted alone,
// so if that part was out of order, the clear flag still brings a full sort later.
void OdDbSymbolTableImpl::mergeAdded() {
  if (m_addedFrom > m_sortedIndex.size()) m_addedFrom = m_sortedIndex.size();
  std::vector<OdString> names(m_items.size());
  for (std::size_t i = 0; i < m_items.size(); ++i) names[i] = symbolRecordNameOfId(m_items[i].id);
  // A later addition goes before an earlier one of an equal name, as an insertion at the lower
  // bound of its name puts it; and before the sorted entries of that name (std::merge takes equal
  // entries from its first range first).
  SortedIndex added(m_sortedIndex.begin() + static_cast<std::ptrdiff_t>(m_addedFrom), m_sortedIndex.end());
  // Items 4, 5 and 6 added with the names B, A and B become 6, 5, 4 here; the stable sort then
  // gives 5, 6, 4, with the later B ahead of the earlier one.
  std::reverse(added.begin(), added.end());
  const auto less = [&](OdUInt32 a, OdUInt32 b) {
    return a < names.size() && b < names.size() && lessnocase()(names[a], names[b]);
  };
  std::stable_sort(added.begin(), added.end(), less);
  SortedIndex merged;
  // Reserves the old capacity rather than the old size, so that the swap does not give up the
  // spare room made by reserveOneMore.
  merged.reserve(m_sortedIndex.capacity());
  std::merge(added.begin(), added.end(), m_sortedIndex.begin(),
             m_sortedIndex.begin() + static_cast<std::ptrdiff_t>(m_addedFrom), std::back_inserter(merged), less);
  m_sortedIndex.swap(merged);
  m_addedNames.clear();
  m_addedFrom = m_sortedIndex.size();
}

// The index is an item number in arrival order, not a position in the sorted index. An item that
// was cleared gives the null id.
OdDbObjectId OdDbSymbolTableImpl::idAtIndex(OdUInt16 index) const {
  if (index >= m_items.size()) throw OdError_InvalidIndex();
  return m_items[index].id;
}

OdInt16 OdDbSymbolTableImpl::indexOfId(const OdDbObjectId& id) const {
  OdUInt32 item = 0;
  return findItemOfId(id, item) ? static_cast<OdInt16>(item) : OdInt16(-1);
}

OdString OdDbSymbolTableImpl::nameAtIndex(OdUInt16 index) const {
  if (index >= m_items.size()) throw OdError_InvalidIndex();
  return symbolRecordNameOfId(m_items[index].id);
}

// findName yields a place in the sorted index, which is turned into the item number that idAtIndex
// and nameAtIndex take. The lookup may sort or merge first, hence no const.
OdInt16 OdDbSymbolTableImpl::indexOfName(const OdString& name) {
  OdUInt32 position = 0;
  if (!findName(name, position, false)) return -1;
  return static_cast<OdInt16>(m_sortedIndex[position]);
}

bool OdDbSymbolTableImpl::checksUniqueName(const OdDbSymbolTableRecord*) const { return true; }

// A null class or a null base descriptor counts as not accepted instead of being dereferenced.
bool OdDbSymbolTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbSymbolTableRecord::desc();
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString OdDbSymbolTableImpl::tableDxfName() const { return OdString(OD_T("SYMBOL_TABLE_RECORD")); }

// ---------------------------------------------------------------------------------------------
// Lookups.

bool OdDbSymbolTableImpl::findName(const OdString& name, OdUInt32& position, bool includeErased) {
  // Positions make sense only in a fully ordered index, so additions are merged first. A position
  // taken before this call may therefore no longer hold after it.
  sortIfNeeded();
  return findInSorted(m_items, m_sortedIndex, static_cast<OdUInt32>(m_sortedIndex.size()), name, position,
                      includeErased);
}

OdDbObjectId OdDbSymbolTableImpl::liveIdOfName(const OdString& name) {
  // While the flag is set, waiting additions stay unmerged, and the two parts are searched one
  // after the other.
  if (!m_sorted) sortIfNeeded();
  if (!m_addedNames.empty()) {
    // The latest live addition of the name comes first in the index once merged.
    OdUInt32 latest = 0;
    bool found = false;
    const auto range = m_addedNames.equal_range(caseKey(name));
    for (auto it = range.first; it != range.second; ++it) {
      const OdUInt32 item = it->second;
      // An addition may have been erased since. It is passed over, because the sorted part may
      // still have a live record of the name.
      if (item >= m_items.size() || m_items[item].id.isErasedOrMissing()) continue;
      // The hash gives equal keys in no dependable order, so the highest item number tells which
      // addition came last.
      if (!found || item > latest) latest = item;
      found = true;
    }
    if (found) return m_items[latest].id;
  }
  OdUInt32 position = 0;
  // The binary search is limited to the ordered part; the entries behind it are in arrival order
  // and were covered by the hash above.
  if (!findInSorted(m_items, m_sortedIndex, sortedPartCount(), name, position, false)) return OdDbObjectId();
  return m_items[m_sortedIndex[position]].id;
}

OdUInt32 OdDbSymbolTableImpl::sortedPartCount() const {
  // m_addedFrom has a meaning only while additions wait. With 100 ordered entries and 3 additions
  // this gives 100, and 103 once they are merged.
  const std::size_t part = m_addedNames.empty() ? m_sortedIndex.size() : std::min(m_addedFrom, m_sortedIndex.size());
  return static_cast<OdUInt32>(part);
}

OdDbObjectId OdDbSymbolTableImpl::anyIdOfName(const OdString& name) {
  // A live record in either part wins over an erased one, so both parts are searched for a live
  // one before an erased one is accepted.
  const OdDbObjectId live = liveIdOfName(name);
  if (!live.isNull()) return live;
  // None is live: in the merged order the latest addition of the name comes first, then the
  // sorted entries of that name. Merging for every lookup would cost the whole table each time
  // a loader adds a record and then asks for a name.
  if (!m_addedNames.empty()) {
    OdUInt32 latest = 0;
    bool found = false;
    const auto range = m_addedNames.equal_range(caseKey(name));
    for (auto it = range.first; it != range.second; ++it) {
      if (it->second >= m_items.size()) continue;
      if (!found || it->second > latest) latest = it->second;
      found = true;
    }
    if (found) return m_items[latest].id;
  }
  OdUInt32 position = 0;
  if (!findInSorted(m_items, m_sortedIndex, sortedPartCount(), name, position, true)) return OdDbObjectId();
  return m_items[m_sortedIndex[position]].id;
}

OdUInt32 OdDbSymbolTableImpl::appendItemOfNewName(const OdDbObjectId& id, const OdString& name) {
  // A sort that is due must happen before the run begins, since the binary search and mergeAdded
  // both need the entries before m_addedFrom in order.
  if (!m_sorted) sortIfNeeded();
  // Set at the start of a run only. Moving it with later additions would count unordered entries
  // as sorted.
  if (m_addedNames.empty()) m_addedFrom = m_sortedIndex.size();
  // Both arrays get their room before anything is entered, so the two push_back calls below do not
  // reallocate.
  reserveOneMore(m_items);
  reserveOneMore(m_sortedIndex);
  const OdUInt32 index = static_cast<OdUInt32>(m_items.size());
  // The name is entered first: if that fails, nothing else has changed.
  m_addedNames.emplace(caseKey(name), index);
  m_items.push_back(OdSymbolTableItem{id});
  m_sortedIndex.push_back(index);
  noteEntryAdded(index);
  return index;
}

OdDbObjectId OdDbSymbolTableImpl::idOfName(const OdString& name) { return liveIdOfName(name); }

void OdDbSymbolTableImpl::rebuildItemOfStub() {
  // Goes by the index entries, so an item without one is not in the map. The first entry of a stub
  // is kept; a second item with the same stub clears the exact flag, and findItemOfId then scans.
  m_itemOfStub.clear();
  m_itemOfStubExact = true;
  for (OdUInt32 entry : m_sortedIndex) {
    if (entry >= m_items.size() || m_items[entry].id.isNull()) continue;
    const OdDbObjectId& id = m_items[entry].id;
    if (id.databaseOf() != m_pDatabase) m_itemOfStubExact = false;
    const auto placed = m_itemOfStub.emplace(id.stub(), entry);
    if (!placed.second && placed.first->second != entry) m_itemOfStubExact = false;
  }
}

void OdDbSymbolTableImpl::replaceItemId(OdUInt32 item, const OdDbObjectId& id) {
  if (item >= m_items.size()) throw OdError_InvalidIndex();
  const OdDbObjectId old = m_items[item].id;
  m_items[item].id = id;
  // The map follows the one item: rebuilding it would cost the whole table.
  if (!old.isNull() && old.databaseOf() == m_pDatabase) {
    const auto found = m_itemOfStub.find(old.stub());
    // With duplicates, the map may name another item that still holds the old id, so the entry is
    // erased only when it points at this item.
    if (found != m_itemOfStub.end() && found->second == item) m_itemOfStub.erase(found);
  }
  noteEntryAdded(item);
}

// Here the exact flag can only go from true to false; rebuildItemOfStub and clearItems set it
// again. For an id already in the map, the earlier item stays.
void OdDbSymbolTableImpl::noteEntryAdded(OdUInt32 item) {
  if (item >= m_items.size() || m_items[item].id.isNull()) return;
  const OdDbObjectId& id = m_items[item].id;
  if (id.databaseOf() != m_pDatabase) m_itemOfStubExact = false;
  const auto placed = m_itemOfStub.emplace(id.stub(), item);
  if (!placed.second && placed.first->second != item) m_itemOfStubExact = false;
}

bool OdDbSymbolTableImpl::findItemOfId(const OdDbObjectId& id, OdUInt32& item) const {
  // Ids of the table's own database compare by stub, which the map answers for.
  if (!id.isNull() && m_pDatabase && id.databaseOf() == m_pDatabase) {
    // While the map is exact, a stub it lacks is a final no, which spares a scan of the whole
    // index.
    if (m_itemOfStubExact) {
      const auto found = m_itemOfStub.find(id.stub());
      if (found == m_itemOfStub.end()) return false;
      if (found->second < m_items.size() && m_items[found->second].id.stub() == id.stub()) {
        item = found->second;
        return true;
      }
      // An item was changed behind the map: the scan answers.
    }
  }
  // A null id, an id of another database and an inexact map also end up here; the scan compares
  // whole ids instead of stubs.
  OdUInt32 position = 0;
  if (!findIdByScan(id, position)) return false;
  item = m_sortedIndex[position];
  return true;
}

bool OdDbSymbolTableImpl::findId(const OdDbObjectId& id, OdUInt32* position) const {
  OdUInt32 item = 0;
  if (!findItemOfId(id, item)) return false;
  if (!position) return true;
  // The map leads to the item, not to its place in the index, so a position costs a linear walk.
  // Passing null for it avoids that.
  for (OdUInt32 i = 0; i < m_sortedIndex.size(); ++i) {
    if (m_sortedIndex[i] == item) {
      *position = i;
      return true;
    }
  }
  // The item found has no index entry, but another item with the same id may have one.
  return findIdByScan(id, *position);
}

bool OdDbSymbolTableImpl::findIdByScan(const OdDbObjectId& id, OdUInt32& position) const {
  for (OdUInt32 i = 0; i < m_sortedIndex.size(); ++i) {
    const OdUInt32 entry = m_sortedIndex[i];
    if (entry < m_items.size() && m_items[entry].id == id) {
      position = i;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Changes.

void OdDbSymbolTableImpl::appendItem(const OdDbObjectId& id) {
  const bool wasEmpty = m_sortedIndex.empty();
  reserveOneMore(m_sortedIndex);
  m_items.push_back(OdSymbolTableItem{id});
  m_sortedIndex.push_back(static_cast<OdUInt32>(m_items.size() - 1));
  noteEntryAdded(static_cast<OdUInt32>(m_items.size() - 1));
  // One entry alone is in order. Otherwise the new record's name is not read here; the clear flag
  // leaves its placing to the next name lookup, which sorts the whole index.
  m_sorted = wasEmpty;
  if (wasEmpty) m_addedFrom = m_sortedIndex.size();
}

void OdDbSymbolTableImpl::appendNullItem() { m_items.push_back(OdSymbolTableItem{}); }

OdUInt32 OdDbSymbolTableImpl::insertItemSorted(const OdDbObjectId& id, OdUInt32 position) {
  // Merging shifts entries, so the position must come from a findName made after the last
  // addition. That call has merged already, and nothing is left to do here.
  if (!m_addedNames.empty()) mergeAdded();
  // A position equal to the size is valid: it is the place of a name that sorts after all others.
  if (position > m_sortedIndex.size()) throw OdError_InvalidIndex();
  reserveOneMore(m_sortedIndex);  // so the insert below cannot fail half-way
  m_items.push_back(OdSymbolTableItem{id});
  const OdUInt32 index = static_cast<OdUInt32>(m_items.size() - 1);
  m_sortedIndex.insert(m_sortedIndex.begin() + position, index);
  noteEntryAdded(index);
  m_addedFrom = m_sortedIndex.size();
  return index;
}

OdResult OdDbSymbolTableImpl::renameItem(const OdString& oldName, const OdString& newName,
                                         const OdDbObjectId& recordId) {
  // The lower bound of the old name, then the entry of this record among the equal names.
  OdUInt32 position = 0;
  findName(oldName, position, true);
  OdUInt32 entry = position;
  bool found = false;
  for (; entry < m_sortedIndex.size(); ++entry) {
    const OdDbObjectId& id = m_items[m_sortedIndex[entry]].id;
    if (id == recordId) {
      found = true;
      break;
    }
    if (!lessnocase::equal(symbolRecordNameOfId(id), oldName)) break;
  }
  if (!found) return eKeyNotFound;

  const OdUInt32 value = m_sortedIndex[entry];
  // Taken out before the new name is looked up, so that the record is not found as its own
  // duplicate: changing "wall" to "WALL" would otherwise be refused. newPosition then refers to
  // the shortened index, the one it is inserted into.
  m_sortedIndex.erase(m_sortedIndex.begin() + entry);
  const bool renamedIsErased = recordId.isErasedOrMissing();
  OdUInt32 newPosition = 0;
  // An erased record may take a name that is in use. A live one is refused, and its entry goes
  // back to the place it came from.
  if (findName(newName, newPosition, renamedIsErased) && !renamedIsErased) {
    m_sortedIndex.insert(m_sortedIndex.begin() + entry, value);
    return eDuplicateRecordName;
  }
  m_sortedIndex.insert(m_sortedIndex.begin() + newPosition, value);
  setNameOfItem(recordId, newName);
  return eOk;
}

// The index is not touched. renameItem moves the entry itself; another caller has to keep the
// order or clear the sorted flag.
void OdDbSymbolTableImpl::setNameOfItem(const OdDbObjectId& item, const OdString& newName) {
  OdDbObjectPtr object = item.fetchObjectOrThrow(OdDb::kForWrite, true);
  OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(object.heldObject());
  OdDbSymbolTableRecordImpl::getImpl(record.heldObject())->storeName(newName);
}

void OdDbSymbolTableImpl::moveRecordToFront(const OdDbObjectId& id) {
  OdUInt32 position = 0;
  if (!findId(id, &position)) return;
  const OdUInt32 moved = m_sortedIndex[position];
  // The record is already in front, and leaving here spares a new sort.
  if (moved == 0) return;
  // With the index 2, 0, 1 and item 1 to be moved, items 0 and 1 swap, the loop turns entry 0 into
  // 1, and the last place becomes 0, giving 2, 1, 0. Writing that place before the loop would
  // leave two zeros to choose between.
  std::swap(m_items[0], m_items[moved]);
  for (OdUInt32& entry : m_sortedIndex) {
    if (entry == 0) {
      entry = moved;
      break;
    }
  }
  m_sortedIndex[position] = 0;
  // The order by name is still right, but m_addedNames may hold item numbers from before the swap.
  // The full sort that this brings discards them.
  m_sorted = false;
  itemIdsChanged();
}

void OdDbSymbolTableImpl::clearItem(OdUInt32 itemIndex) {
  if (itemIndex >= m_items.size()) throw OdError_InvalidIndex();
  // Otherwise m_addedNames could keep the number of the cleared item, and erasing an index entry
  // would shift the place m_addedFrom stands for.
  if (!m_addedNames.empty()) mergeAdded();
  // The item is emptied, not removed, so the item numbers that other index entries hold stay
  // valid.
  m_items[itemIndex].id = OdDbObjectId();
  itemIdsChanged();
  auto it = std::find(m_sortedIndex.begin(), m_sortedIndex.end(), itemIndex);
  if (it != m_sortedIndex.end()) m_sortedIndex.erase(it);
  m_addedFrom = m_sortedIndex.size();
}

void OdDbSymbolTableImpl::clearItems() {
  m_items.clear();
  m_sortedIndex.clear();
  m_addedNames.clear();
  m_addedFrom = 0;
  m_sorted = true;
  m_itemOfStub.clear();
  m_itemOfStubExact = true;
}

// Null items between records stay, since removing them would renumber those behind. The index
// needs no change: appendNullItem makes no entry, and clearItem drops the one it finds.
void OdDbSymbolTableImpl::dropTrailingNullItems() {
  while (!m_items.empty() && m_items.back().id.isNull()) m_items.pop_back();
}

void OdDbSymbolTableImpl::collectXrefBlocksOfLongNames(std::vector<OdDbObjectId>& xrefBlocks) const {
  for (const OdSymbolTableItem& item : m_items) {
    OdDbObjectPtr object = item.id.fetchObject(OdDb::kForRead, false);
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.heldObject());
    if (!record.isNull()) OdDbSymbolTableRecordImpl::getImpl(record)->noteLongDependentName(xrefBlocks);
  }
}

void OdDbSymbolTableImpl::markUnsorted(OdDbObject* table) {
  if (!table) return;
  OdDbSymbolTablePtr asTable = OdDbSymbolTable::tryCast(table);
  if (asTable.isNull()) return;
  getImpl(asTable.heldObject())->clearSortedFlag();
}

OdString OdDbSymbolTableImpl::formatMessage(const OdDbObject* object, OdResult code, const OdString& argument) {
  OdDbDatabase* db = object ? OdDbObjectImpl::getImpl(object)->m_pDatabase : nullptr;
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  // With no host to supply the text, the argument alone comes back, which may be empty.
  if (!host) return argument;
  return argument.isEmpty() ? host->formatCodeMessage(code) : host->formatCodeMessage(code, argument);
}

void OdDbSymbolTableImpl::reportRecordRead(OdDbDxfFiler* filer, const OdDbObject* table, const OdDbObject* record,
                                           const OdString& message, OdResult fixCode, const OdString& fixArgument) {
  OdString fix = formatMessage(table, fixCode);
  // A given argument is the whole fix text and replaces the message of fixCode; it is not filled
  // into it.
  if (!fixArgument.isEmpty()) fix = fixArgument;
  // A record given a name of its own is kept under it; one ignored is left out.
  odDbNoteObjectRepair(OdDbObjectImpl::getImpl(table)->m_pDatabase, record,
                       fixArgument.isEmpty() ? kTableRecordLeftOutForItsName : kTableRecordRenamed, message);
  // With an audit, the problem counts as found and fixed at once, and no warning is sent. Without
  // one, the host gets a single text made of the record, the message and the fix.
  if (OdDbAuditInfo* audit = filerAuditInfo(filer)) {
    audit->countFoundErrors(1);
    audit->countFixedErrors(1);
    audit->reportObjectError(record, message, formatMessage(table, eMsgInvalid), fix);
    return;
  }
  OdDbDatabase* db = OdDbObjectImpl::getImpl(table)->m_pDatabase;
  OdDbHostAppServices* host = db ? db->appServices() : nullptr;
  if (!host) return;
  OdString text = describeObject(record);
  text += OdString(OD_T(": "));
  text += message;
  text += OdString(OD_T(" - "));
  text += fix;
  host->warnObject(text);
}

// ---------------------------------------------------------------------------------------------
// Audit, save and load.

void OdDbSymbolTableImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbObjectImpl::auditImpl(auditInfo);
  if (!auditInfo || m_id.isNull()) return;
  OdDbObjectPtr table = m_id.fetchObject(OdDb::kForRead, true);
  if (table.isNull()) return;
  const bool fixing = auditInfo->fixErrors();
  const int totalBefore = auditInfo->foundErrorTotal();
  const OdString invalid = formatMessage(table, eMsgInvalid);
  const OdString removed = formatMessage(table, eMsgRemoved);
  int errors = 0;

  // Entry walk: every id once, of the table's record class.
  const OdUInt32 count = itemCount();
  for (OdUInt32 i = 0; i < count && i < m_items.size(); ++i) {
    const OdDbObjectId id = m_items[i].id;
    if (id.isErasedOrMissing()) continue;
    OdDbIdStub* stub = id.stub();
    // The mark on the stub reveals a repeated id without searching the earlier items: for X, Y, X
    // the third item is reported and the first is kept.
    if (stub->flagSet(OdDbSymbolTableRecordImpl::kStubVisited)) {
      ++errors;
      auditInfo->reportObjectError(table, formatMessage(table, eMsgMultipleEntriesOfReferenceLs, describeObjectId(id)),
                                   invalid, removed);
      // clearItem does not shift the items behind, so i and count still fit while the walk goes
      // on.
      if (fixing) clearItem(i);
      continue;
    }
    stub->setFlags(OdDbSymbolTableRecordImpl::kStubVisited);
    OdDbObjectPtr object = id.fetchObject(OdDb::kForRead, false);
    if (object.isNull() || !acceptsRecordClass(object->classDescriptor())) {
      ++errors;
      const OdString what = object.isNull() ? describeObjectId(id) : describeObject(object);
      auditInfo->reportObjectError(table, formatMessage(table, eMsgEntryObjectLs, what), invalid, removed);
      if (fixing) clearItem(i);
    }
    OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::tryCast(object.heldObject());
    if (!record.isNull()) {
      OdDbSymbolTableRecordImpl* recordImpl = OdDbSymbolTableRecordImpl::getImpl(record);
      recordImpl->auditXrefDependence(auditInfo);
      recordImpl->auditName(auditInfo);
    }
  }
  // The running total also shows what the checks of the single records counted themselves, so
  // names changed there lead to a new sort too.
  if (fixing && (errors > 0 || auditInfo->foundErrorTotal() > totalBefore)) m_sorted = false;
  for (const OdSymbolTableItem& item : m_items)
    if (OdDbIdStub* stub = item.id.stub()) stub->setFlags(OdDbSymbolTableRecordImpl::kStubVisited, false);

  // Duplicate names: of two records of one name the one added later gets a generated name.
  if (checksUniqueName(nullptr)) {
    // Equal names have to be neighbours, because each record is compared only with the last one
    // kept.
    sortIfNeeded();
    OdDbSymbolTableRecordPtr kept;
    OdUInt32 keptItem = 0;
    OdString keptName;
    const SortedIndex order = m_sortedIndex;  // fixes below do not move entries
    for (OdUInt32 itemIndex : order) {
      if (itemIndex >= m_items.size()) continue;
      OdDbObjectPtr object = m_items[itemIndex].id.fetchObject(OdDb::kForRead, false);
      if (object.isNull()) continue;
      OdDbSymbolTableRecordPtr record = OdDbSymbolTableRecord::castOrThrow(object.heldObject());
      if (!checksUniqueName(record)) continue;
      const OdString name = OdDbSymbolTableRecordImpl::getImpl(record)->nameValue();
      // Empty names and names that begin with an asterisk may repeat. Such a record simply becomes
      // the kept one.
      const bool duplicate =
          !kept.isNull() && !name.isEmpty() && name.codeUnitAt(0) != OD_T('*') && lessnocase::equal(name, keptName);
      if (!duplicate) {
        kept = record;
        keptItem = itemIndex;
        keptName = name;
        continue;
      }
      ++errors;
      OdDbSymbolTableRecordPtr victim = record;
      // The higher item number loses, whatever the index order. If items 7 and 3 share a name and
      // 7 comes first, 7 is kept until 3 is met; then 7 becomes the victim and 3 the kept record.
      if (keptItem > itemIndex) {
        victim = kept;
        kept = record;
        keptItem = itemIndex;
        keptName = name;
      }
      OdDbSymbolTableRecordImpl* victimImpl = OdDbSymbolTableRecordImpl::getImpl(victim);
      const OdString newName = odDbAuditGeneratedName(static_cast<OdUInt64>(victimImpl->m_id.handleValue()));
      auditInfo->reportObjectError(victim, formatMessage(table, eMsgDuplicateRecordNameLs, victimImpl->nameValue()),
                                   invalid, newName);
      if (fixing) {
        victim->upgradeToWrite();
        victim->requireWritable(true, true);
        victimImpl->storeName(newName);
        // The new name no longer fits the entry's place. The walk goes on over its copy of the
        // order, and the next name lookup sorts.
        m_sorted = false;
      }
    }
  }
  // When nothing is being fixed, the errors count as found only.
  if (errors > 0) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}

void OdDbSymbolTableImpl::downgradeForSave(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::downgradeForSave(object, format, version);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(object);
  if (table.isNull()) return;
  // Goes over the records that are not erased; one that cannot be opened for writing is passed
  // over, and the rest are still converted.
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance()) {
    OdDbObjectPtr record = it->currentId().fetchObject(OdDb::kForWrite, false);
    if (record.isNull()) continue;
    OdDbObjectImpl::getImpl(record)->downgradeForSave(record, format, version);
  }
}

void OdDbSymbolTableImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDbObjectImpl::upgradeAfterLoad(object, format, version);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(object);
  if (table.isNull()) return;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance()) {
    OdDbObjectPtr record = it->currentId().fetchObject(OdDb::kForWrite, false);
    // Unlike the save pass, this goes through the record object and does not call the pass of its
    // implementation directly.
    if (!record.isNull()) record->notifyStubOnce(format, version, nullptr);
  }
}
