#pragma once
// Generic keyed storage: items in index order plus an array of item indexes sorted by key.
// Indexes of live items never move; erased items stay in place on a free list until reused (or,
// when the dictionary keeps its indexes, stay empty for good).
//
// TItem needs public members `OdString key` and `OdInt32 nextFree` (-1 while live) and a
// `void clearValue()` that releases what the item holds. TKeyLess is a strict weak order on
// OdString: `bool operator()(const OdString&, const OdString&) const`.

#include <vector>

#include "runtime/OdString.h"

// Sorting and the error stay out of line so the template keeps no heavy includes.
using OdBaseDictionaryIndexLess = bool (*)(const void* context, OdUInt32 a, OdUInt32 b);
void odBaseDictionarySortIndexes(OdUInt32* first, OdUInt32* last, OdBaseDictionaryIndexLess less,
                                 const void* context);
[[noreturn]] void odBaseDictionaryThrowInvalidIndex();

template <class TItem, class TKeyLess>
class OdBaseDictionaryImpl {
public:
  using ItemArray = std::vector<TItem>;
  using SortedArray = std::vector<OdUInt32>;
  static constexpr OdInt32 kLive = -1;
  static constexpr OdInt32 kEndOfFreeList = -2;

  explicit OdBaseDictionaryImpl(TKeyLess less = TKeyLess()) : m_less(less) {}
  virtual ~OdBaseDictionaryImpl() = default;
  OdBaseDictionaryImpl(const OdBaseDictionaryImpl&) = delete;
  OdBaseDictionaryImpl& operator=(const OdBaseDictionaryImpl&) = delete;

  // Sorts the index array after a rename; a no-op while it is sorted.
  virtual void ensureSorted() const {
    if (m_isSorted) return;
    odBaseDictionarySortIndexes(m_sorted.data(), m_sorted.data() + m_sorted.size(),
                                &OdBaseDictionaryImpl::indexLess, this);
    m_isSorted = true;
  }

  bool keyLess(const OdString& a, const OdString& b) const { return m_less(a, b); }

  // Position of the first sorted entry whose key does not sort before `key` (where a new key
  // goes); true when that entry's key equals `key` under the order.
  bool findKey(const OdString& key, OdUInt32& position) const {
    ensureSorted();
    OdUInt32 low = 0;
    OdUInt32 count = static_cast<OdUInt32>(m_sorted.size());
    while (count > 0) {
      const OdUInt32 half = count / 2;
      if (m_less(itemAt(sortedItemIndex(low + half)).key, key)) {
        low += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    position = low;
    return low < m_sorted.size() && !m_less(key, itemAt(sortedItemIndex(low)).key);
  }

  // Stores a new item (its key not present, `position` from findKey): reuses the most recently
  // erased slot, else appends. Returns the item's index.
  OdUInt32 addItem(OdUInt32 position, TItem item) {
    if (position > m_sorted.size()) odBaseDictionaryThrowInvalidIndex();
    m_sorted.reserve(m_sorted.size() + 1);  // so the insert below cannot fail half-way
    OdUInt32 index;
    item.nextFree = kLive;
    if (m_erasedCount > 0) {
      index = static_cast<OdUInt32>(m_freeHead);
      TItem& slot = m_items[index];
      const OdInt32 next = slot.nextFree;
      slot = static_cast<TItem&&>(item);
      m_freeHead = next;
      --m_erasedCount;
    } else {
      index = static_cast<OdUInt32>(m_items.size());
      m_items.push_back(static_cast<TItem&&>(item));
    }
    m_sorted.insert(m_sorted.begin() + position, index);
    return index;
  }

  // Drops the item at a sorted position. The last item shrinks the array; any other is cleared
  // and put on the free list, keeping its key until reused. Take what it holds first.
  void removeAtSortedPosition(OdUInt32 position) {
    const OdUInt32 index = sortedItemIndex(position);
    if (index + 1 == m_items.size()) {
      m_items.pop_back();
    } else if (m_keepIndexes) {
      // Left empty and off the free list: no later item is given this index.
      TItem& item = m_items[index];
      item.clearValue();
      item.nextFree = kEndOfFreeList;
    } else {
      TItem& item = m_items[index];
      item.clearValue();
      item.nextFree = m_freeHead;
      m_freeHead = static_cast<OdInt32>(index);
      ++m_erasedCount;
    }
    m_sorted.erase(m_sorted.begin() + position);
  }

  // Gives an item a new key. Refused (false) outside the array and when another item has that
  // key: two equal keys would make lookups pick one at random.
  bool renameItem(OdUInt32 index, const OdString& newKey) {
    if (index >= m_items.size()) return false;
    OdUInt32 position;
    if (findKey(newKey, position) && sortedItemIndex(position) != index) return false;
    m_items[index].key = newKey;
    m_isSorted = false;
    return true;
  }

  // Sorted position of a live item, or false when the index holds no live item.
  bool sortedPositionOf(OdUInt32 index, OdUInt32& position) const {
    if (index >= m_items.size() || m_items[index].nextFree != kLive) return false;
    return findKey(m_items[index].key, position) && sortedItemIndex(position) == index;
  }

  OdUInt32 itemCount() const { return static_cast<OdUInt32>(m_items.size()); }
  const TItem& itemAt(OdUInt32 index) const {
    if (index >= m_items.size()) odBaseDictionaryThrowInvalidIndex();
    return m_items[index];
  }
  TItem& itemAt(OdUInt32 index) {
    if (index >= m_items.size()) odBaseDictionaryThrowInvalidIndex();
    return m_items[index];
  }
  bool isLive(OdUInt32 index) const {
    return index < m_items.size() && m_items[index].nextFree == kLive;
  }
  OdUInt32 sortedCount() const { return static_cast<OdUInt32>(m_sorted.size()); }
  // The item index at a sorted position; OdError_InvalidIndex when it refers outside.
  OdUInt32 sortedItemIndex(OdUInt32 position) const {
    if (position >= m_sorted.size() || m_sorted[position] >= m_items.size())
      odBaseDictionaryThrowInvalidIndex();
    return m_sorted[position];
  }
  OdUInt32 erasedCount() const { return m_erasedCount; }
  OdUInt32 liveCount() const { return static_cast<OdUInt32>(m_items.size()) - m_erasedCount; }
  OdInt32 freeListHead() const { return m_freeHead; }

  // From now on removed items other than the last are left empty instead of being reused, so
  // every index keeps naming the item first stored there.
  void keepIndexesOnRemoval() { m_keepIndexes = true; }
  bool keepsIndexes() const { return m_keepIndexes; }

private:
  static bool indexLess(const void* context, OdUInt32 a, OdUInt32 b) {
    const auto* self = static_cast<const OdBaseDictionaryImpl*>(context);
    return self->m_less(self->m_items[a].key, self->m_items[b].key);
  }

  TKeyLess m_less;
  mutable bool m_isSorted = true;
  ItemArray m_items;
  mutable SortedArray m_sorted;
  OdInt32 m_freeHead = kEndOfFreeList;
  OdUInt32 m_erasedCount = 0;
  bool m_keepIndexes = false;
};
