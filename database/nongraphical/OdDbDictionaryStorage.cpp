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

void OdDbDictionaryStorage::ensureSorted() const {
  if (m_isSorted) return;
  const OdUInt32 count = m_sortedIndex.length();
  if (count > 1) {
    const OdDbDictItem* items = m_items.getPtr();
    const OdUInt32 itemCount = m_items.length();
    // An index that points outside the items would make the sort read out of bounds.
    for (OdUInt32 i = 0; i < count; ++i)
      if (m_sortedIndex[i] >= itemCount) throw OdError_InvalidIndex();
    OdUInt32* first = m_sortedIndex.asArrayPtr();
    std::stable_sort(first, first + count,
                     [items](OdUInt32 a, OdUInt32 b) { return nameLess(items[a].name, items[b].name); });
  }
  m_isSorted = true;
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
