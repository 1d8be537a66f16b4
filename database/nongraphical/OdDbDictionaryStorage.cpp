#include "database/nongraphical/OdDbDictionaryStorage.h"

#include <algorithm>

#include "platform/CaseMap.h"
#include "runtime/errors/OdError.h"

bool OdDbDictNameLess::operator()(const OdString& a, const OdString& b) const {
  return compareIgnoringCaseText(a.c_str(), b.c_str()) < 0;
}

OdDbDictionaryStorage::~OdDbDictionaryStorage() = default;

namespace {

template <class Array>
void reserveOneMoreIn(Array& array) {
  const OdUInt32 length = array.length();
  if (length < array.physicalLength()) return;
  array.reserve(length + length / 2 + 8);
}

}  // namespace

void OdDbDictionaryStorage::reserveOneMore() {
  reserveOneMoreIn(m_items);
  reserveOneMoreIn(m_sortedIndex);
}

namespace {

// The name as the case-insensitive comparison sees it: up to its first null, each unit upper-cased.
std::u16string caseKey(const OdString& name) {
  const OdChar* text = name.c_str();
  std::size_t length = 0;
  while (text[length]) ++length;
  std::u16string key(text, length);
  caseMapUpperInPlace(key.data(), key.size());
  return key;
}

}  // namespace

void OdDbDictionaryStorage::ensureSorted() const {
  if (m_isSorted) return;
  const OdUInt32 count = m_sortedIndex.length();
  const bool added = addingNames();
  const OdUInt32 addedFrom = added ? m_addedFrom : 0;
  forgetAdded();
  if (count > 1) {
    const OdDbDictItem* items = m_items.getPtr();
    const OdUInt32 itemCount = m_items.length();
    // An index that points outside the items would make the sort read out of bounds.
    for (OdUInt32 i = 0; i < count; ++i)
      if (m_sortedIndex[i] >= itemCount) throw OdError_InvalidIndex();
    OdUInt32* first = m_sortedIndex.asArrayPtr();
    const auto less = [items](OdUInt32 a, OdUInt32 b) { return nameLess(items[a].name, items[b].name); };
    if (added && addedFrom <= count) {
      // The names added are new: merged behind no equal name, they land where an insertion puts them.
      std::stable_sort(first + addedFrom, first + count, less);
      std::inplace_merge(first, first + addedFrom, first + count, less);
    } else if (!std::is_sorted(first, first + count, less)) {
      // A file written in name order (the usual one) needs no sort.
      std::stable_sort(first, first + count, less);
    }
  }
  m_isSorted = true;
}

bool OdDbDictionaryStorage::holdsKey(const OdString& key) const {
  if (m_isSorted || addingNames()) {
    if (addingNames() && m_addedNames->count(caseKey(key))) return true;
    // The sorted part alone, by halves.
    const OdUInt32 sorted = m_isSorted ? m_sortedIndex.length() : m_addedFrom;
    const auto nameAt = [this](OdUInt32 position) -> const OdString& {
      const OdUInt32 index = m_sortedIndex[position];
      if (index >= m_items.length()) throw OdError_InvalidIndex();
      return m_items[index].name;
    };
    OdUInt32 low = 0, count = sorted;
    while (count > 0) {
      const OdUInt32 half = count / 2;
      if (nameLess(nameAt(low + half), key)) {
        low += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    return low < sorted && !nameLess(key, nameAt(low));
  }
  OdUInt32 position = 0;
  return findKey(key, position);
}

void OdDbDictionaryStorage::appendNewName(const OdString& name, const OdDbObjectId& id) {
  reserveOneMore();
  if (m_isSorted) {
    m_addedFrom = m_sortedIndex.length();
    m_isSorted = false;
  } else if (!addingNames()) {
    // Out of order already for another reason: the next use sorts the index whole.
    m_items.append(OdDbDictItem{name, id});
    m_sortedIndex.append(m_items.length() - 1);
    return;
  }
  // The name is entered first: if that fails, nothing else has changed.
  if (!m_addedNames) m_addedNames = std::make_unique<std::unordered_set<std::u16string>>();
  m_addedNames->insert(caseKey(name));
  m_items.append(OdDbDictItem{name, id});
  m_sortedIndex.append(m_items.length() - 1);
}

bool OdDbDictionaryStorage::findKey(const OdString& key, OdUInt32& position) const {
  ensureSorted();
  OdUInt32 low = 0;
  OdUInt32 count = m_sortedIndex.length();
  while (count > 0) {
    const OdUInt32 half = count / 2;
    if (nameLess(itemAtPosition(low + half).name, key)) {
      low += half + 1;
      count -= half + 1;
    } else {
      count = half;
    }
  }
  position = low;
  return low < m_sortedIndex.length() && !nameLess(key, itemAtPosition(low).name);
}

OdUInt32 OdDbDictionaryStorage::itemIndexAt(OdUInt32 position) const {
  // Positions are those of the index in order.
  mergeAdded();
  if (position >= m_sortedIndex.length()) throw OdError_InvalidIndex();
  const OdUInt32 index = m_sortedIndex[position];
  if (index >= m_items.length()) throw OdError_InvalidIndex();
  return index;
}

const OdDbDictItem& OdDbDictionaryStorage::itemAtPosition(OdUInt32 position) const {
  return m_items[itemIndexAt(position)];
}

const OdDbDictItem& OdDbDictionaryStorage::item(OdUInt32 index) const {
  if (index >= m_items.length()) throw OdError_InvalidIndex();
  return m_items[index];
}

OdDbDictItem& OdDbDictionaryStorage::itemForWrite(OdUInt32 index) {
  if (index >= m_items.length()) throw OdError_InvalidIndex();
  return m_items[index];
}
