#pragma once
// Generic keyed storage: items in index order plus an array of item indexes sorted by key.
// Indexes of live items never move; erased items stay in place on a free list until reused (or,
// when the dictionary keeps its indexes, stay empty for good).
//
// TItem needs public members `OdString key` and `OdInt32 nextFree` (-1 while live) and a
// `void clearValue()` that releases what the item holds. TKeyLess is a strict weak order on
// OdString: `bool operator()(const OdString&, const OdString&) const`; it may also give keys a
// prefix, `OdDictionaryKeyPrefix prefixOf(const OdString&) const`, which searches compare first.

#include <cstdint>
#include <vector>

#include "runtime/strings/OdString.h"

// The first eight units of a key as its order sees them (units past its end count as 0), packed
// so that two prefixes that differ order their keys as the full comparison would; equal prefixes
// leave it to the full comparison. Most keys differ within eight units, so most comparisons of a
// search are of two integers, and touch no key.
struct OdDictionaryKeyPrefix {
  std::uint64_t high = 0;  // units 0..3, the first highest
  std::uint64_t low = 0;  // units 4..7
  friend bool operator==(const OdDictionaryKeyPrefix&, const OdDictionaryKeyPrefix&) = default;
  friend bool operator<(const OdDictionaryKeyPrefix& a, const OdDictionaryKeyPrefix& b) {
    return a.high != b.high ? a.high < b.high : a.low < b.low;
  }
};

// Sorting and the error stay out of line so the template keeps no heavy includes.
using OdBaseDictionaryIndexLess = bool (*)(const void* context, OdUInt32 a, OdUInt32 b);
void odBaseDictionarySortIndexes(OdUInt32* first, OdUInt32* last, OdBaseDictionaryIndexLess less, const void* context);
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
    odBaseDictionarySortIndexes(m_sorted.data(), m_sorted.data() + m_sorted.size(), &OdBaseDictionaryImpl::indexLess,
                                this);
    m_isSorted = true;
  }

  // Whether lookups need no sorting first (a reader that may not sort checks this).
  bool isSorted() const { return m_isSorted; }
  bool keyLess(const OdString& a, const OdString& b) const { return m_less(a, b); }
  // The key's prefix under the order (all zero when the order gives none).
  OdDictionaryKeyPrefix keyPrefix(const OdString& key) const { return prefixOf(key); }

  // Position of the first sorted entry whose key does not sort before `key` (where a new key
  // goes); true when that entry's key equals `key` under the order.
  bool findKey(const OdString& key, OdUInt32& position) const { return findKey(key, position, prefixOf(key)); }
  // The same with the key's prefix (keyPrefix) at hand.
  bool findKey(const OdString& key, OdUInt32& position, const OdDictionaryKeyPrefix& probe) const {
    ensureSorted();
    OdUInt32 low = 0;
    OdUInt32 count = static_cast<OdUInt32>(m_sorted.size());
    while (count > 0) {
      const OdUInt32 half = count / 2;
      const OdUInt32 index = sortedItemIndex(low + half);
      const bool before =
          kHasPrefix && m_prefixes[index] != probe ? m_prefixes[index] < probe : m_less(itemAt(index).key, key);
      if (before) {
        low += half + 1;
        count -= half + 1;
      } else {
        count = half;
      }
    }
    position = low;
    if (low >= m_sorted.size()) return false;
    // The entry there does not sort before the key: it is the key unless the key sorts before it.
    const OdUInt32 index = sortedItemIndex(low);
    if (kHasPrefix && m_prefixes[index] != probe) return false;
    return !m_less(key, itemAt(index).key);
  }

  // Stores a new item (its key not present, `position` from findKey): reuses the most recently
  // erased slot, else appends. Returns the item's index.
  OdUInt32 addItem(OdUInt32 position, TItem item) {
    const Prefix prefix = prefixOf(item.key);
    return addItem(position, static_cast<TItem&&>(item), prefix);
  }
  // The same with the prefix of the item's key (keyPrefix) at hand.
  OdUInt32 addItem(OdUInt32 position, TItem item, const OdDictionaryKeyPrefix& prefix) {
    if (position > m_sorted.size()) odBaseDictionaryThrowInvalidIndex();
    // Room first, so the inserts below cannot fail half-way; doubling keeps a run of stores
    // (thousands at start-up) from copying the arrays at every one.
    if (m_sorted.size() == m_sorted.capacity()) m_sorted.reserve(m_sorted.size() < 8 ? 8 : 2 * m_sorted.size());
    if (kHasPrefix && m_prefixes.size() == m_prefixes.capacity())
      m_prefixes.reserve(m_prefixes.size() < 8 ? 8 : 2 * m_prefixes.size());
    OdUInt32 index;
    item.nextFree = kLive;
    if (m_erasedCount > 0) {
      index = static_cast<OdUInt32>(m_freeHead);
      TItem& slot = m_items[index];
      const OdInt32 next = slot.nextFree;
      slot = static_cast<TItem&&>(item);
      m_freeHead = next;
      --m_erasedCount;
      if constexpr (kHasPrefix) m_prefixes[index] = prefix;
    } else {
      index = static_cast<OdUInt32>(m_items.size());
      m_items.push_back(static_cast<TItem&&>(item));
      if constexpr (kHasPrefix) m_prefixes.push_back(prefix);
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
      if constexpr (kHasPrefix) m_prefixes.pop_back();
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
    const Prefix prefix = prefixOf(newKey);
    m_items[index].key = newKey;
    if constexpr (kHasPrefix) m_prefixes[index] = prefix;
    m_isSorted = false;
    return true;
  }

  // Sorted position of a live item, or false when the index holds no live item.
  bool sortedPositionOf(OdUInt32 index, OdUInt32& position) const {
    if (index >= m_items.size() || m_items[index].nextFree != kLive) return false;
    return findKey(m_items[index].key, position) && sortedItemIndex(position) == index;
  }

  // Appends an item that no key finds: the sorted index does not list it. Returns its index.
  OdUInt32 appendUnlistedItem(TItem item) {
    const Prefix prefix = prefixOf(item.key);
    item.nextFree = kLive;
    const OdUInt32 index = static_cast<OdUInt32>(m_items.size());
    m_items.push_back(static_cast<TItem&&>(item));
    if constexpr (kHasPrefix) m_prefixes.push_back(prefix);
    return index;
  }
  // Makes the key at a sorted position find another item of the same key.
  void relistAt(OdUInt32 position, OdUInt32 index) {
    if (position >= m_sorted.size() || index >= m_items.size()) odBaseDictionaryThrowInvalidIndex();
    m_sorted[position] = index;
  }

  // Room for this many items in all, so that storing them moves none.
  void reserveItems(OdUInt32 count) {
    m_items.reserve(count);
    m_sorted.reserve(count);
    if constexpr (kHasPrefix) m_prefixes.reserve(count);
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
  bool isLive(OdUInt32 index) const { return index < m_items.size() && m_items[index].nextFree == kLive; }
  OdUInt32 sortedCount() const { return static_cast<OdUInt32>(m_sorted.size()); }
  // The item index at a sorted position; OdError_InvalidIndex when it refers outside.
  OdUInt32 sortedItemIndex(OdUInt32 position) const {
    if (position >= m_sorted.size() || m_sorted[position] >= m_items.size()) odBaseDictionaryThrowInvalidIndex();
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
  using Prefix = OdDictionaryKeyPrefix;
  static constexpr bool kHasPrefix = requires(const TKeyLess& less, const OdString& key) { less.prefixOf(key); };

  Prefix prefixOf(const OdString& key) const {
    if constexpr (kHasPrefix) {
      return m_less.prefixOf(key);
    } else {
      return Prefix{};
    }
  }

  static bool indexLess(const void* context, OdUInt32 a, OdUInt32 b) {
    const auto* self = static_cast<const OdBaseDictionaryImpl*>(context);
    if constexpr (kHasPrefix) {
      if (self->m_prefixes[a] != self->m_prefixes[b]) return self->m_prefixes[a] < self->m_prefixes[b];
    }
    return self->m_less(self->m_items[a].key, self->m_items[b].key);
  }

  TKeyLess m_less;
  mutable bool m_isSorted = true;
  ItemArray m_items;
  std::vector<Prefix> m_prefixes;  // by item index, while TKeyLess gives prefixes
  mutable SortedArray m_sorted;
  OdInt32 m_freeHead = kEndOfFreeList;
  OdUInt32 m_erasedCount = 0;
  bool m_keepIndexes = false;
};
