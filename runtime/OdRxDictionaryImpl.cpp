// Dictionary storage, lookups and iterators.

#include "runtime/OdRxDictionaryImpl.h"

#include <algorithm>

#include "platform/CaseMap.h"
#include "runtime/OdError.h"
#include "runtime/OdMutex.h"
#include "runtime/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdRxIterator, OdRxObject, OD_T("OdRxIterator"))
ODRX_DEFINE_RTTI(OdRxDictionaryIterator, OdRxIterator, OD_T("OdRxDictionaryIterator"))
ODRX_DEFINE_MEMBERS(OdRxDictionary, OdRxObject, OD_T("OdRxDictionary"), newDictionaryObject, 0, 0,
                    0, OD_T(""), OD_T(""), 0)

namespace {

// Free-list links are item indices from 0 up or -2, so -1 cannot be mistaken for a link.
constexpr OdInt32 kLive = -1;
constexpr OdInt32 kEndOfFreeList = -2;

// Holds the dictionary's lock for one call.
class LockScope {
public:
  explicit LockScope(const OdRxDictionaryImpl* d) : m_d(d) { m_d->enterLock(); }
  ~LockScope() { m_d->leaveLock(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

private:
  const OdRxDictionaryImpl* m_d;
};

// Walks either the item array (index order) or the sorted index (key order), skipping erased
// items; holds the dictionary and its lock while it lives.
class DictionaryIterator : public OdRxDictionaryIterator {
public:
  DictionaryIterator(const OdRxDictionaryImpl* d, bool byKey, bool backward)
      : m_dictionary(d), m_byKey(byKey), m_step(backward ? -1 : 1) {
    // The lock comes first because ensureSorted may reorder the shared index, and the length that
    // places a backward walk must not change in between. With five items a backward walk starts at
    // 4; with none it starts at -1 and is done at once.
    d->enterLock();
    if (byKey) d->ensureSorted();
    m_position = backward ? static_cast<OdInt32>(length()) - 1 : 0;
    skipEmpty();
  }
  // The destructor body runs before the members are destroyed, so m_dictionary still holds its
  // reference while the lock is released.
  ~DictionaryIterator() override { m_dictionary->leaveLock(); }

  bool isDone() const override { return !inside(); }

  bool advance() override {
    const OdUInt32 n = length();
    if (n == 0) return false;
    // Suppose a backward walk stands on item 4 of 5 and that item is popped. The length is now 4
    // and the position lies outside, so without this branch the walk would end with items 3 to 0
    // unvisited.
    if (m_step < 0 && static_cast<OdUInt32>(m_position) == n) {
      // The array shrank under a backward walk: go on from its new end.
      m_position = static_cast<OdInt32>(n) - 1;
      skipEmpty();
      return inside();
    }
    if (!inside()) return false;
    m_position += m_step;
    skipEmpty();
    return inside();
  }

  OdRxObjectPtr currentObject() const override { return item().value; }
  OdString currentKey() const override { return item().key; }
  OdUInt32 currentIndex() const override { return itemIndex(); }

private:
  OdUInt32 length() const {
    return m_byKey ? m_dictionary->sortedCount() : m_dictionary->itemCount();
  }
  // The cast turns -1 into 4294967295, so this one comparison catches a walk that has run off
  // either end.
  bool inside() const { return static_cast<OdUInt32>(m_position) < length(); }
  OdUInt32 itemIndex() const {
    // The three current... methods all pass through here, so reading from a finished walk raises
    // OdError_InvalidIndex.
    if (!inside()) throw OdError_InvalidIndex();
    const OdUInt32 p = static_cast<OdUInt32>(m_position);
    return m_byKey ? m_dictionary->sortedItemIndex(p) : p;
  }
  const OdRxDictionaryImpl::Item& item() const { return m_dictionary->itemAt(itemIndex()); }
  void skipEmpty() {
    while (inside() && item().value.isNull()) m_position += m_step;
  }

  OdSmartPtr<const OdRxDictionaryImpl> m_dictionary;
  bool m_byKey;
  OdInt32 m_step;
  OdInt32 m_position = 0;
};

}  // namespace

OdRxObjectPtr newDictionaryObject() {
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxObject>::createObject(
      OdRxDictionaryImpl::kCaseSensitive, OdRxDictionaryImpl::kLockedWhenThreaded);
}

// Unlike newDictionaryObject, this makes a dictionary in which keys differing only in case name
// the same entry.
OdRxDictionaryPtr newRegistryDictionary() {
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>::createObject(
      OdRxDictionaryImpl::kCaseInsensitive, OdRxDictionaryImpl::kAlwaysLocked);
}

OdRxDictionaryImpl::OdRxDictionaryImpl(KeyOrder order, LockKind lock)
    : m_order(order), m_lockKind(lock) {
  if (m_lockKind == kAlwaysLocked) m_mutex = new OdMutex();
}

OdRxDictionaryImpl::~OdRxDictionaryImpl() { delete m_mutex; }

// m_mutex is set in the constructor and stays put until the destructor, so enterLock and leaveLock
// pick the same lock. That lock must admit its holder again: removeAtIndex calls hasIndex while
// already inside it.
void OdRxDictionaryImpl::enterLock() const {
  if (m_mutex)
    m_mutex->lock();
  else
    m_auxMutex.lock();
}

void OdRxDictionaryImpl::leaveLock() const {
  if (m_mutex)
    m_mutex->unlock();
  else
    m_auxMutex.unlock();
}

bool OdRxDictionaryImpl::keyLess(const OdString& a, const OdString& b) const {
  if (m_order == kCaseSensitive) return a.compareWith(b) < 0;
  return compareIgnoringCaseUnits(a.wideChars(), static_cast<std::size_t>(a.characterCount()),
                                  b.wideChars(), static_cast<std::size_t>(b.characterCount())) < 0;
}

// Asks the ordering itself: "A" sorts before "a" when case counts, while the two compare equal
// when it does not.
bool OdRxDictionaryImpl::isCaseSensitive() const {
  return keyLess(OdString(OD_T("A")), OdString(OD_T("a")));
}

// Can run on a const dictionary because the index and its flag are mutable. Only a rename clears
// the flag; storing and removing keep the order by inserting or erasing at the position findKey
// gave.
void OdRxDictionaryImpl::ensureSorted() const {
  if (m_isSorted) return;
  std::sort(m_sorted.begin(), m_sorted.end(), [this](OdUInt32 a, OdUInt32 b) {
    return keyLess(m_items[a].key, m_items[b].key);
  });
  m_isSorted = true;
}

OdUInt32 OdRxDictionaryImpl::sortedItemIndex(OdUInt32 position) const {
  if (position >= m_sorted.size() || m_sorted[position] >= m_items.size())
    throw OdError_InvalidIndex();
  return m_sorted[position];
}

// On a miss, position is where the key would have to be inserted: with "A" and "C" stored, looking
// for "B" gives false and position 1. storeByKey relies on this. Callers hold the lock, since the
// search may sort first.
bool OdRxDictionaryImpl::findKey(const OdString& key, OdUInt32& position) const {
  ensureSorted();
  auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), key,
                             [this](OdUInt32 item, const OdString& k) {
                               return keyLess(m_items[item].key, k);
                             });
  position = static_cast<OdUInt32>(it - m_sorted.begin());
  // lower_bound yields the first key not less than the wanted one; if the wanted key is not less
  // than it either, the two are equal under the dictionary's own ordering.
  return it != m_sorted.end() && !keyLess(key, m_items[*it].key);
}

void OdRxDictionaryImpl::reserveEntries(OdUInt32) {}

OdRxObjectPtr OdRxDictionaryImpl::itemAtIndex(OdUInt32 index) const {
  LockScope lock(this);
  if (index >= m_items.size()) return OdRxObjectPtr();
  return m_items[index].value;
}

OdRxObjectPtr OdRxDictionaryImpl::itemByKey(const OdString& key) const {
  LockScope lock(this);
  OdUInt32 position;
  if (!findKey(key, position)) return OdRxObjectPtr();
  return m_items[sortedItemIndex(position)].value;
}

OdRxObjectPtr OdRxDictionaryImpl::storeAtIndex(OdUInt32 index, OdRxObject* object) {
  LockScope lock(this);
  // An erased item is on the free list and out of the sorted index: it is not an entry.
  if (index >= m_items.size() || m_items[index].nextFree != kLive) throw OdError(eKeyNotFound);
  // Taking a reference before the overwrite keeps the old object alive for the caller.
  OdRxObjectPtr previous = m_items[index].value;
  m_items[index].value = object;
  return previous;
}

OdRxObjectPtr OdRxDictionaryImpl::storeByKey(const OdString& key, OdRxObject* object,
                                             OdUInt32* index) {
  LockScope lock(this);
  OdUInt32 position;
  OdUInt32 itemIndex;
  OdRxObjectPtr previous;
  if (findKey(key, position)) {
    itemIndex = sortedItemIndex(position);
    previous = m_items[itemIndex].value;
    // Only the value changes, so a case-insensitive dictionary keeps the spelling under which the
    // key was first stored.
    m_items[itemIndex].value = object;
  } else {
    m_sorted.reserve(m_sorted.size() + 1);  // so that the insert below cannot fail half-way
    if (m_erasedCount > 0) {
      // Reuses the most recently erased slot. With slots 2 and then 5 erased, m_freeHead is 5 and
      // its nextFree is 2; the new entry takes slot 5 and the head moves to 2. The link must be
      // read before kLive overwrites it.
      itemIndex = static_cast<OdUInt32>(m_freeHead);
      Item& item = m_items[itemIndex];
      item.key = key;
      item.value = object;
      --m_erasedCount;
      m_freeHead = item.nextFree;
      item.nextFree = kLive;
    } else {
      itemIndex = static_cast<OdUInt32>(m_items.size());
      m_items.push_back(Item{key, OdRxObjectPtr(object), kLive});
    }
    m_sorted.insert(m_sorted.begin() + position, itemIndex);
  }
  if (index) *index = itemIndex;
  return previous;
}

bool OdRxDictionaryImpl::renameAtIndex(OdUInt32 index, const OdString& newKey) {
  LockScope lock(this);
  if (index >= m_items.size()) return false;
  // Two live items with one key would break the lookups: refuse a key that another item has.
  OdUInt32 position;
  // Finding the item itself is allowed, so a case-insensitive dictionary can rename "Line" to
  // "LINE" in place.
  if (findKey(newKey, position) && sortedItemIndex(position) != index) return false;
  m_items[index].key = newKey;
  // The new key may belong elsewhere in the order; the next search or walk by key sorts again.
  m_isSorted = false;
  return true;
}

// Indices of the other items must survive a removal, so an inner slot is put on the free list
// instead of closing the gap. Only the last slot is really dropped. Sorted positions after the
// removed one do move down by one.
OdRxObjectPtr OdRxDictionaryImpl::removeAtSortedPosition(OdUInt32 position) {
  const OdUInt32 itemIndex = sortedItemIndex(position);
  OdRxObjectPtr removed = m_items[itemIndex].value;
  if (itemIndex + 1 == m_items.size()) {
    m_items.pop_back();
  } else {
    Item& item = m_items[itemIndex];
    item.value = nullptr;
    item.nextFree = m_freeHead;
    m_freeHead = static_cast<OdInt32>(itemIndex);
    ++m_erasedCount;
  }
  m_sorted.erase(m_sorted.begin() + position);
  return removed;
}

OdRxObjectPtr OdRxDictionaryImpl::removeByKey(const OdString& key) {
  LockScope lock(this);
  OdUInt32 position;
  if (!findKey(key, position)) return OdRxObjectPtr();
  return removeAtSortedPosition(position);
}

OdRxObjectPtr OdRxDictionaryImpl::removeAtIndex(OdUInt32 index) {
  LockScope lock(this);
  if (!hasIndex(index)) return OdRxObjectPtr();
  OdUInt32 position;
  // Removal works on a sorted position, so the item's own key is searched to find it; a hit on a
  // different item removes nothing.
  if (!findKey(m_items[index].key, position) || sortedItemIndex(position) != index)
    return OdRxObjectPtr();
  return removeAtSortedPosition(position);
}

bool OdRxDictionaryImpl::hasIndex(OdUInt32 index) const {
  LockScope lock(this);
  return index < m_items.size() && !m_items[index].value.isNull();
}

bool OdRxDictionaryImpl::hasKey(const OdString& key) const {
  LockScope lock(this);
  OdUInt32 position;
  return findKey(key, position);
}

OdInt32 OdRxDictionaryImpl::indexOfKey(const OdString& key) const {
  LockScope lock(this);
  OdUInt32 position;
  if (!findKey(key, position)) return -1;
  return static_cast<OdInt32>(sortedItemIndex(position));
}

OdString OdRxDictionaryImpl::keyAtIndex(OdUInt32 index) const {
  LockScope lock(this);
  if (index >= m_items.size()) throw OdError_InvalidIndex();
  return m_items[index].key;
}

// Erased slots still occupy the item array: five slots with two erased make three entries.
OdUInt32 OdRxDictionaryImpl::entryCount() const {
  return static_cast<OdUInt32>(m_items.size()) - m_erasedCount;
}

// A kind outside the known range gives a null pointer. Otherwise the new iterator keeps the
// dictionary locked until it is released, so it should be short-lived.
OdRxDictionaryIteratorPtr OdRxDictionaryImpl::createIterator(int kind) const {
  if (kind < kRxIterByKey || kind > kRxIterByIndexBackward) return OdRxDictionaryIteratorPtr();
  return OdRxObjectImpl<DictionaryIterator, OdRxDictionaryIterator>::createObject(
      this, kind == kRxIterByKey, kind == kRxIterByIndexBackward);
}
