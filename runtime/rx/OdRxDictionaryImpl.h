#pragma once
// The engine's dictionary: items in index order plus an index array sorted by key.

#include "runtime/rx/OdBaseDictionaryImpl.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/strings/OdString.h"

#include "runtime/threads/OdMutexAux.h"

#include <atomic>
#include <shared_mutex>
#include <thread>

class OdMutex;

// One entry of an OdRxDictionaryImpl.
struct OdRxDictionaryItemImpl {
  OdString key;
  OdRxObjectPtr value;  // null while the item is erased
  OdInt32 nextFree;  // -1 live; else next erased item, -2 at the end
  void clearValue() { value = nullptr; }

  OdRxDictionaryItemImpl(const OdString& k, OdRxObjectPtr v, OdInt32 next)
      : key(k), value(static_cast<OdRxObjectPtr&&>(v)), nextFree(next) {}
  OdRxDictionaryItemImpl(const OdRxDictionaryItemImpl&) = default;
  OdRxDictionaryItemImpl& operator=(const OdRxDictionaryItemImpl&) = default;
  // Moves that cannot fail, so that growing the item array moves items instead of copying each
  // key and value (thousands at start-up). A key here is a copy, so its block is shared or the
  // empty one, and moving it hands the block over without allocating.
  OdRxDictionaryItemImpl(OdRxDictionaryItemImpl&& other) noexcept
      : key(static_cast<OdString&&>(other.key)), value(static_cast<OdRxObjectPtr&&>(other.value)),
        nextFree(other.nextFree) {}
  OdRxDictionaryItemImpl& operator=(OdRxDictionaryItemImpl&& other) noexcept {
    key = static_cast<OdString&&>(other.key);
    value = static_cast<OdRxObjectPtr&&>(other.value);
    nextFree = other.nextFree;
    return *this;
  }
};

// The two key orders: ordinal, or ignoring case.
struct OdRxDictionaryKeyLess {
  bool caseSensitive = true;
  bool operator()(const OdString& a, const OdString& b) const;
  // The key's first units as the order sees them: as they are, or raised.
  OdDictionaryKeyPrefix prefixOf(const OdString& key) const;
};

class OdRxDictionaryImpl : public OdRxDictionary,
                           private OdBaseDictionaryImpl<OdRxDictionaryItemImpl, OdRxDictionaryKeyLess> {
  using Base = OdBaseDictionaryImpl<OdRxDictionaryItemImpl, OdRxDictionaryKeyLess>;

 public:
  enum KeyOrder { kCaseSensitive, kCaseInsensitive };
  // kAlwaysLocked enters its lock on every call; kLockedWhenThreaded only while two or more
  // threads run, and makes its lock on first need.
  enum LockKind { kAlwaysLocked, kLockedWhenThreaded };

  explicit OdRxDictionaryImpl(KeyOrder order = kCaseSensitive, LockKind lock = kLockedWhenThreaded);
  OdRxDictionaryImpl(const OdRxDictionaryImpl&) = delete;
  OdRxDictionaryImpl& operator=(const OdRxDictionaryImpl&) = delete;

  void reserveEntries(OdUInt32 count) override;
  OdRxObjectPtr itemAtIndex(OdUInt32 index) const override;
  OdRxObjectPtr itemByKey(const OdString& key) const override;
  OdRxObjectPtr storeAtIndex(OdUInt32 index, OdRxObject* object) override;
  OdRxObjectPtr storeByKey(const OdString& key, OdRxObject* object, OdUInt32* index = nullptr) override;
  bool renameAtIndex(OdUInt32 index, const OdString& newKey) override;
  OdRxObjectPtr removeAtIndex(OdUInt32 index) override;
  OdRxObjectPtr removeByKey(const OdString& key) override;
  bool hasIndex(OdUInt32 index) const override;
  bool hasKey(const OdString& key) const override;
  OdInt32 indexOfKey(const OdString& key) const override;
  OdString keyAtIndex(OdUInt32 index) const override;
  OdUInt32 entryCount() const override;
  OdRxDictionaryIteratorPtr createIterator(int kind = kRxIterByKey) const override;
  bool isCaseSensitive() const override;

  // The dictionary's lock, under its own rule; iterators hold it for their whole life.
  void enterLock() const;
  void leaveLock() const;

  // For iterators: lengths and entries of the two arrays (callers hold the lock).
  using Item = OdRxDictionaryItemImpl;
  OdUInt32 itemCount() const { return Base::itemCount(); }
  const Item& itemAt(OdUInt32 index) const { return Base::itemAt(index); }
  OdUInt32 sortedCount() const { return Base::sortedCount(); }
  // The item index at a sorted position; OdError_InvalidIndex when it refers outside.
  OdUInt32 sortedItemIndex(OdUInt32 position) const { return Base::sortedItemIndex(position); }
  void ensureSorted() const override { Base::ensureSorted(); }
  // A stamp of its entries as they stand, which no other state of them and no other dictionary of
  // the process shows: taken anew by every store, rename and removal, so what was found in it holds
  // while the stamp stays.
  OdUInt64 changeStamp() const noexcept { return m_stamp.load(std::memory_order_acquire); }

 protected:
  ~OdRxDictionaryImpl() override;
  // For the class dictionary, whose indexes are file class numbers: an entry that no key finds
  // (a copy of entry index), and a copy of the key's entry appended for the key to find from now
  // on (false when the key is absent). OdError_InvalidIndex for an index outside the entries.
  void appendUnlistedCopy(OdUInt32 index);
  bool moveKeyToNewEntry(const OdString& key);
  // Whether the entry at the index is the one its key finds.
  bool isListedEntry(OdUInt32 index) const;
  // For dictionaries whose indexes name their items for good: removal leaves slots empty.
  void keepIndexesOnRemoval() { Base::keepIndexesOnRemoval(); }

 private:
  OdRxObjectPtr removeAt(OdUInt32 position);
  void noteChange() noexcept;

  // A lookup of a dictionary that is always locked, under the shared side of m_readers; false
  // when it must take the whole lock instead (the index needs sorting, or this thread holds it).
  bool sharedLookup(const OdString& key, OdRxObjectPtr* value, bool& found) const;

  LockKind m_lockKind;
  mutable OdMutex* m_mutex = nullptr;  // kAlwaysLocked
  mutable OdMutexAux m_auxMutex;  // kLockedWhenThreaded
  // kAlwaysLocked: the dictionaries that threads share (classes, services), looked up far more
  // often than changed. Whoever holds the lock holds this exclusively, so lookups by key run side
  // by side under its shared side and never meet a change.
  mutable std::shared_mutex m_readers;
  mutable std::atomic<std::thread::id> m_exclusiveOwner{};
  mutable int m_exclusiveDepth = 0;
  std::atomic<OdUInt64> m_stamp;
};
