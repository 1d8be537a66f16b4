// Dictionary storage, lookups and iterators.

#include "runtime/rx/OdRxDictionaryImpl.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "platform/CaseMap.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdRxIterator, OdRxObject, OD_T("OdRxIterator"))
ODRX_DEFINE_RTTI(OdRxDictionaryIterator, OdRxIterator, OD_T("OdRxDictionaryIterator"))
ODRX_DEFINE_MEMBERS(OdRxDictionary, OdRxObject, OD_T("OdRxDictionary"), newDictionaryObject, 0, 0, 0, OD_T(""),
                    OD_T(""), 0)

static_assert(std::is_nothrow_move_constructible_v<OdRxDictionaryItemImpl> &&
                  std::is_nothrow_move_assignable_v<OdRxDictionaryItemImpl>,
              "a growing item array must move its items, not copy them");

namespace {

// The stamps of every dictionary's states come from one clock.
OdUInt64 nextChangeStamp() noexcept {
  // Relaxed order is enough because only the number's uniqueness matters: the atomic addition
  // never hands two callers the same value. The first stamp given out is 1.
  static std::atomic<OdUInt64> clock{0};
  return clock.fetch_add(1, std::memory_order_relaxed) + 1;
}

// Holds the dictionary's lock for one call.
class LockScope {
 public:
  explicit LockScope(const OdRxDictionaryImpl* d) : m_d(d) { m_d->enterLock(); }
  // Runs on a throw too, so a method that raises an error for a bad index still gives the lock
  // back.
  ~LockScope() { m_d->leaveLock(); }
  LockScope(const LockScope&) = delete;
  LockScope& operator=(const LockScope&) = delete;

 private:
  const OdRxDictionaryImpl* m_d;
};

// Walks either the item array (index order) or the sorted index (key order), skipping erased
// items; holds the dictionary and its lock while it lives.
class OdRxDictionaryIteratorImpl : public OdRxDictionaryIterator {
 public:
  // The lock taken here is given back in the destructor, so the iterator must be destroyed on the
  // thread that made it. Sorting comes before the position is set, since a backward start is
  // counted from the length. On an empty array a backward walk starts at -1, which counts as done.
  OdRxDictionaryIteratorImpl(const OdRxDictionaryImpl* d, bool byKey, bool backward)
      : m_dictionary(d), m_byKey(byKey), m_step(backward ? -1 : 1) {
    d->enterLock();
    if (byKey) d->ensureSorted();
    m_position = backward ? static_cast<OdInt32>(length()) - 1 : 0;
    skipEmpty();
  }
  ~OdRxDictionaryIteratorImpl() override { m_dictionary->leaveLock(); }

  bool isDone() const override { return !inside(); }

  bool advance() override {
    const OdUInt32 n = length();
    if (n == 0) return false;
    // If a walk stands at 4 and removals cut the length from 5 to 4, its position equals the
    // length without the walk being over; it resumes at 3. A forward walk in the same place is
    // finished.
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
  OdUInt32 length() const { return m_byKey ? m_dictionary->sortedCount() : m_dictionary->itemCount(); }
  // The cast turns -1 into the largest unsigned value, so this one comparison catches both a
  // backward walk past the start and a forward walk past the end.
  bool inside() const { return static_cast<OdUInt32>(m_position) < length(); }
  OdUInt32 itemIndex() const {
    if (!inside()) throw OdError_InvalidIndex();
    const OdUInt32 p = static_cast<OdUInt32>(m_position);
    return m_byKey ? m_dictionary->sortedItemIndex(p) : p;
  }
  const OdRxDictionaryImpl::Item& item() const { return m_dictionary->itemAt(itemIndex()); }
  // A null value is the mark looked for, so an entry stored with a null object is passed over just
  // like an erased one.
  void skipEmpty() {
    while (inside() && item().value.isNull()) m_position += m_step;
  }

  // Holds a reference, so the dictionary and its lock still exist when the destructor calls
  // leaveLock, even if everyone else has let go.
  OdSmartPtr<const OdRxDictionaryImpl> m_dictionary;
  bool m_byKey;
  OdInt32 m_step;
  OdInt32 m_position = 0;
};

}  // namespace

OdRxObjectPtr newDictionaryObject() {
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxObject>::createObject(OdRxDictionaryImpl::kCaseSensitive,
                                                                      OdRxDictionaryImpl::kLockedWhenThreaded);
}

OdRxDictionaryPtr newRegistryDictionary() {
  return OdRxObjectImpl<OdRxDictionaryImpl, OdRxDictionary>::createObject(OdRxDictionaryImpl::kCaseInsensitive,
                                                                          OdRxDictionaryImpl::kAlwaysLocked);
}

namespace {

// A key's units, read straight from its block when they exist already (nearly always): lookups at
// start-up and exit compare tens of thousands of keys.
const OdChar* keyUnits(const OdString& key, std::size_t& length) {
  const OdStringBlock* block = key.stringBlock();
  // Asking a narrow key for its wide units stores them in its block, which copies of the key may
  // share. That is why sharedLookup turns such keys away before any comparison gets here.
  if (!block->wide) {
    const OdChar* units = key.wideChars();
    length = static_cast<std::size_t>(key.characterCount());
    return units;
  }
  length = static_cast<std::size_t>(block->length);
  return block->wide;
}

}  // namespace

bool OdRxDictionaryKeyLess::operator()(const OdString& a, const OdString& b) const {
  if (caseSensitive) return a.compareWith(b) < 0;
  std::size_t aLength = 0;
  std::size_t bLength = 0;
  const OdChar* aUnits = keyUnits(a, aLength);
  const OdChar* bUnits = keyUnits(b, bLength);
  return compareIgnoringCaseUnits(aUnits, aLength, bUnits, bLength) < 0;
}

namespace {

// A one in each 16-bit lane: multiplying it by a small constant puts that constant in all four
// lanes.
constexpr std::uint64_t kLanes = 0x0001000100010001u;

// Four units, each below 0x80, with their small letters raised all at once: a unit plus 0x1F
// reaches 0x80 from 'a' on, plus 0x05 from past 'z', and no lane carries into the next.
constexpr std::uint64_t raisedAscii(std::uint64_t units) {
  // The top bit marks a small letter: 'a' (0x61) gives 0x80 from the first sum and 0x66 from the
  // second, so its bit stays. Shifted right by two it becomes 0x20, and 0x61 - 0x20 is 'A'. For
  // '{' (0x7B) the second sum is 0x80 as well, which clears the mark.
  const std::uint64_t small = (units + 0x1Fu * kLanes) & ~(units + 0x05u * kLanes) & (0x80u * kLanes);
  return units - (small >> 2);
}
// The first and last small letters change, while the characters just outside their range, a
// capital, 0x7F and zero stay as they are.
static_assert(raisedAscii(0x0061'007A'0041'0040u) == 0x0041'005A'0041'0040u);
static_assert(raisedAscii(0x0060'007B'007F'0000u) == 0x0060'007B'007F'0000u);

// Four units read from memory, the first in the highest lane.
std::uint64_t firstHighest(const OdChar* units) {
  std::uint64_t w;
  std::memcpy(&w, units, sizeof w);
  // Units A B C D load as D C B A from the highest lane down. Swapping the halves gives B A D C,
  // and swapping within each half gives A B C D, so comparing two such numbers compares the units
  // from first to last.
  if constexpr (std::endian::native == std::endian::little) {
    w = (w >> 32) | (w << 32);
    w = ((w & 0xFFFF0000FFFF0000u) >> 16) | ((w & 0x0000FFFF0000FFFFu) << 16);
  }
  return w;
}

}  // namespace

// Packs the first eight units into two numbers, padding a shorter key with zeros so that it sorts
// before its longer continuations. Equal prefixes settle nothing: "ClassName1" and "ClassName2"
// share "ClassNam" and still need the full comparison.
OdDictionaryKeyPrefix OdRxDictionaryKeyLess::prefixOf(const OdString& key) const {
  std::size_t length = 0;
  const OdChar* units = keyUnits(key, length);
  OdChar first[8] = {};
  if (length >= 8) {
    std::memcpy(first, units, sizeof first);
  } else {
    for (std::size_t i = 0; i < length; ++i) first[i] = units[i];
  }
  std::uint64_t high = firstHighest(first);
  std::uint64_t low = firstHighest(first + 4);
  if (!caseSensitive) {
    // The mask finds any unit at or above 0x80. One such unit sends all eight through the case
    // map, because the lane arithmetic holds only below that limit. The result must agree with
    // compareIgnoringCaseUnits, or prefixes and full keys would sort differently.
    if (((high | low) & (0xFF80u * kLanes)) == 0) {
      high = raisedAscii(high);
      low = raisedAscii(low);
    } else {
      for (OdChar& unit : first) unit = caseMapToUpper(unit);
      high = firstHighest(first);
      low = firstHighest(first + 4);
    }
  }
  return OdDictionaryKeyPrefix{high, low};
}

OdRxDictionaryImpl::OdRxDictionaryImpl(KeyOrder order, LockKind lock)
    : Base(OdRxDictionaryKeyLess{order == kCaseSensitive}), m_lockKind(lock), m_stamp(nextChangeStamp()) {
  // A null m_mutex is how enterLock, leaveLock and sharedLookup recognise the other lock kind, so
  // it must stay as set here for the dictionary's whole life.
  if (m_lockKind == kAlwaysLocked) m_mutex = new OdMutex();
}

void OdRxDictionaryImpl::noteChange() noexcept { m_stamp.store(nextChangeStamp(), std::memory_order_release); }

OdRxDictionaryImpl::~OdRxDictionaryImpl() { delete m_mutex; }

// Takes the recursive m_mutex first and m_readers at the outermost level only, because a
// shared_mutex cannot be locked twice by one thread. When removeAtIndex calls hasIndex, the depth
// goes 1, 2, 1, 0 and m_readers is locked once.
void OdRxDictionaryImpl::enterLock() const {
  if (!m_mutex) {
    m_auxMutex.lock();
    return;
  }
  m_mutex->lock();
  // Only this thread can have stored its own id.
  if (m_exclusiveOwner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
    ++m_exclusiveDepth;
    return;
  }
  m_readers.lock();
  m_exclusiveOwner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  m_exclusiveDepth = 1;
}

void OdRxDictionaryImpl::leaveLock() const {
  if (!m_mutex) {
    m_auxMutex.unlock();
    return;
  }
  if (--m_exclusiveDepth == 0) {
    // The id must go before the lock does: if it stayed, this thread's next enterLock would take
    // itself for a nested call and skip m_readers, letting readers run beside a change.
    m_exclusiveOwner.store(std::thread::id(), std::memory_order_relaxed);
    m_readers.unlock();
  }
  m_mutex->unlock();
}

// The return value says whether the question was answered here, and found carries the answer. A
// thread that holds the lock exclusively must not ask for the shared side, since it would wait for
// itself.
bool OdRxDictionaryImpl::sharedLookup(const OdString& key, OdRxObjectPtr* value, bool& found) const {
  if (!m_mutex || m_exclusiveOwner.load(std::memory_order_relaxed) == std::this_thread::get_id()) return false;
  // A key held as narrow text gets its wide units on first use, which changes a block that other
  // threads' copies of the key may share: made under the whole lock, as before. Stored keys have
  // theirs from the store on.
  if (!key.stringBlock()->wide) return false;
  const std::shared_lock<std::shared_mutex> shared(m_readers);
  // Sorting rewrites the index array, which other readers may be using under the shared side, so
  // an unsorted index is left to the caller's full lock.
  if (!Base::isSorted()) return false;
  OdUInt32 position;
  found = findKey(key, position);
  if (found && value) *value = Base::itemAt(Base::sortedItemIndex(position)).value;
  return true;
}

// Asks the order itself: "A" sorts before "a" by unit value (0x41 against 0x61), but the two are
// equal when case is ignored, which gives false.
bool OdRxDictionaryImpl::isCaseSensitive() const { return keyLess(OdString(OD_T("A")), OdString(OD_T("a"))); }

void OdRxDictionaryImpl::reserveEntries(OdUInt32 count) {
  LockScope lock(this);
  reserveItems(count);
}

OdRxObjectPtr OdRxDictionaryImpl::itemAtIndex(OdUInt32 index) const {
  LockScope lock(this);
  if (index >= Base::itemCount()) return OdRxObjectPtr();
  return Base::itemAt(index).value;
}

OdRxObjectPtr OdRxDictionaryImpl::itemByKey(const OdString& key) const {
  OdRxObjectPtr value;
  bool found = false;
  if (sharedLookup(key, &value, found)) return value;
  LockScope lock(this);
  OdUInt32 position;
  if (!findKey(key, position)) return OdRxObjectPtr();
  return Base::itemAt(Base::sortedItemIndex(position)).value;
}

OdRxObjectPtr OdRxDictionaryImpl::storeAtIndex(OdUInt32 index, OdRxObject* object) {
  LockScope lock(this);
  // An erased item is on the free list and out of the sorted index: it is not an entry.
  if (!isLive(index)) throw OdError(eKeyNotFound);
  Item& item = Base::itemAt(index);
  // This reference goes to the caller, so if it is the last one, the old object is destroyed after
  // this call has released its lock.
  OdRxObjectPtr previous = item.value;
  item.value = object;
  noteChange();
  return previous;
}

OdRxObjectPtr OdRxDictionaryImpl::storeByKey(const OdString& key, OdRxObject* object, OdUInt32* index) {
  LockScope lock(this);
  OdUInt32 position;
  OdUInt32 itemIndex;
  OdRxObjectPtr previous;
  const OdDictionaryKeyPrefix prefix = keyPrefix(key);
  // On a miss, position is the place in the sorted index where the key belongs, and addItem uses
  // it together with the prefix already computed. Nothing may change the index between the two
  // calls.
  if (findKey(key, position, prefix)) {
    itemIndex = Base::sortedItemIndex(position);
    Item& item = Base::itemAt(itemIndex);
    previous = item.value;
    item.value = object;
  } else {
    itemIndex = addItem(position, Item{key, OdRxObjectPtr(object), kLive}, prefix);
  }
  noteChange();
  if (index) *index = itemIndex;
  return previous;
}

bool OdRxDictionaryImpl::renameAtIndex(OdUInt32 index, const OdString& newKey) {
  LockScope lock(this);
  noteChange();
  return renameItem(index, newKey);
}

// Takes a position in the sorted index, not an item index, and expects the caller to hold the
// lock. The reference is copied first because removal clears the item's value.
OdRxObjectPtr OdRxDictionaryImpl::removeAt(OdUInt32 position) {
  OdRxObjectPtr removed = Base::itemAt(Base::sortedItemIndex(position)).value;
  removeAtSortedPosition(position);
  noteChange();
  return removed;
}

OdRxObjectPtr OdRxDictionaryImpl::removeByKey(const OdString& key) {
  LockScope lock(this);
  OdUInt32 position;
  if (!findKey(key, position)) return OdRxObjectPtr();
  return removeAt(position);
}

OdRxObjectPtr OdRxDictionaryImpl::removeAtIndex(OdUInt32 index) {
  LockScope lock(this);
  if (!hasIndex(index)) return OdRxObjectPtr();
  OdUInt32 position;
  // An unlisted copy passes the hasIndex test but has no place in the sorted index, so it stays
  // where it is and null is returned.
  if (!sortedPositionOf(index, position)) return OdRxObjectPtr();
  return removeAt(position);
}

// An entry stored with a null object has no index by this test, although hasKey still finds its
// key.
bool OdRxDictionaryImpl::hasIndex(OdUInt32 index) const {
  LockScope lock(this);
  return index < Base::itemCount() && !Base::itemAt(index).value.isNull();
}

bool OdRxDictionaryImpl::hasKey(const OdString& key) const {
  bool found = false;
  if (sharedLookup(key, nullptr, found)) return found;
  LockScope lock(this);
  OdUInt32 position;
  return findKey(key, position);
}

OdInt32 OdRxDictionaryImpl::indexOfKey(const OdString& key) const {
  LockScope lock(this);
  OdUInt32 position;
  if (!findKey(key, position)) return -1;
  return static_cast<OdInt32>(Base::sortedItemIndex(position));
}

OdString OdRxDictionaryImpl::keyAtIndex(OdUInt32 index) const {
  LockScope lock(this);
  if (index >= Base::itemCount()) throw OdError_InvalidIndex();
  return Base::itemAt(index).key;
}

void OdRxDictionaryImpl::appendUnlistedCopy(OdUInt32 index) {
  LockScope lock(this);
  if (index >= Base::itemCount()) throw OdError_InvalidIndex();
  const Item& source = Base::itemAt(index);
  // The new item is complete before the append starts, which matters because growing the array
  // would leave source referring to moved storage.
  appendUnlistedItem(Item{source.key, source.value, kLive});
  noteChange();
}

bool OdRxDictionaryImpl::moveKeyToNewEntry(const OdString& key) {
  LockScope lock(this);
  OdUInt32 position;
  if (!findKey(key, position)) return false;
  const Item& source = Base::itemAt(Base::sortedItemIndex(position));
  // The old entry keeps its index, key and object but is no longer found by key. With ten items
  // and the key at index 3, the copy becomes entry 10, the key now leads to 10, and index 3 still
  // returns the object.
  relistAt(position, appendUnlistedItem(Item{source.key, source.value, kLive}));
  noteChange();
  return true;
}

bool OdRxDictionaryImpl::isListedEntry(OdUInt32 index) const {
  LockScope lock(this);
  OdUInt32 position;
  return sortedPositionOf(index, position);
}

OdUInt32 OdRxDictionaryImpl::entryCount() const {
  LockScope lock(this);
  return liveCount();
}

OdRxDictionaryIteratorPtr OdRxDictionaryImpl::createIterator(int kind) const {
  // An unknown kind is refused before an iterator exists, so no lock is taken for a null result.
  if (kind < kRxIterByKey || kind > kRxIterByIndexBackward) return OdRxDictionaryIteratorPtr();
  return OdRxObjectImpl<OdRxDictionaryIteratorImpl, OdRxDictionaryIterator>::createObject(
      this, kind == kRxIterByKey, kind == kRxIterByIndexBackward);
}
