#pragma once
// The engine's dictionary: items in index order plus an index array sorted by key.

#include <vector>

#include "runtime/OdRxDictionary.h"
#include "runtime/OdString.h"

#include "runtime/OdMutexAux.h"

class OdMutex;

class OdRxDictionaryImpl : public OdRxDictionary {
public:
  enum KeyOrder { kCaseSensitive, kCaseInsensitive };
  // kAlwaysLocked enters its lock on every call; kLockedWhenThreaded only while two or more
  // threads run, and makes its lock on first need.
  enum LockKind { kAlwaysLocked, kLockedWhenThreaded };

  explicit OdRxDictionaryImpl(KeyOrder order = kCaseSensitive,
                              LockKind lock = kLockedWhenThreaded);
  OdRxDictionaryImpl(const OdRxDictionaryImpl&) = delete;
  OdRxDictionaryImpl& operator=(const OdRxDictionaryImpl&) = delete;

  void reserveEntries(OdUInt32 count) override;
  OdRxObjectPtr itemAtIndex(OdUInt32 index) const override;
  OdRxObjectPtr itemByKey(const OdString& key) const override;
  OdRxObjectPtr storeAtIndex(OdUInt32 index, OdRxObject* object) override;
  OdRxObjectPtr storeByKey(const OdString& key, OdRxObject* object,
                           OdUInt32* index = nullptr) override;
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
  struct Item {
    OdString key;
    OdRxObjectPtr value;   // null while the item is erased
    OdInt32 nextFree;      // -1 live; else next erased item, -2 at the end
  };
  OdUInt32 itemCount() const { return static_cast<OdUInt32>(m_items.size()); }
  const Item& itemAt(OdUInt32 index) const { return m_items[index]; }
  OdUInt32 sortedCount() const { return static_cast<OdUInt32>(m_sorted.size()); }
  // The item index at a sorted position; OdError_InvalidIndex when it refers outside.
  OdUInt32 sortedItemIndex(OdUInt32 position) const;
  void ensureSorted() const;

protected:
  ~OdRxDictionaryImpl() override;

private:
  bool keyLess(const OdString& a, const OdString& b) const;
  bool findKey(const OdString& key, OdUInt32& position) const;
  OdRxObjectPtr removeAtSortedPosition(OdUInt32 position);

  KeyOrder m_order;
  LockKind m_lockKind;
  mutable bool m_isSorted = true;
  std::vector<Item> m_items;
  mutable std::vector<OdUInt32> m_sorted;
  OdInt32 m_freeHead = -2;
  OdUInt32 m_erasedCount = 0;
  mutable OdMutex* m_mutex = nullptr;  // kAlwaysLocked
  mutable OdMutexAux m_auxMutex;       // kLockedWhenThreaded
};
