#pragma once
// Storage of a named-object dictionary: the entries in the order they were added, plus an index of
// item numbers kept in case-insensitive name order. Removed entries stay behind as holes (empty name,
// null id) so that item numbers, which undo records hold, never move.

#include <memory>
#include <string>
#include <unordered_set>

#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"
#include "database/object/OdDbObjectId.h"

// One entry: a name and the id of the object it names.
struct OdDbDictItem {
  OdString name;
  OdDbObjectId id;
};

// Name order of dictionaries: the platform's case-insensitive comparison.
struct OdDbDictNameLess {
  bool operator()(const OdString& a, const OdString& b) const;
};

class OdDbDictionaryStorage {
 public:
  using ItemArray = OdArray<OdDbDictItem>;
  using IndexArray = OdArray<OdUInt32>;

  OdDbDictionaryStorage() = default;
  virtual ~OdDbDictionaryStorage();
  OdDbDictionaryStorage(const OdDbDictionaryStorage&) = delete;
  OdDbDictionaryStorage& operator=(const OdDbDictionaryStorage&) = delete;

  // Brings the index into name order (stable: equal names keep their relative order).
  virtual void ensureSorted() const;

  // The lower-bound position of the key in the sorted index (where a new entry of that name goes);
  // true when the entry at that position has the key.
  bool findKey(const OdString& key, OdUInt32& position) const;

  // Whether an entry has the key, without putting the index in order when the entries added since
  // it was last in order are all additions of new names.
  bool holdsKey(const OdString& key) const;
  // Appends an entry of a name that no entry has: a run of additions goes to the end of the index
  // and is merged in when the index is next used in order, so that N additions cost N log N rather
  // than a move of the index for each.
  void appendNewName(const OdString& name, const OdDbObjectId& id);

  // The item number at a sorted position; OdError_InvalidIndex when either number is out of range.
  OdUInt32 itemIndexAt(OdUInt32 position) const;
  // The item at a sorted position, range-checked as above.
  const OdDbDictItem& itemAtPosition(OdUInt32 position) const;
  // The item of an item number; OdError_InvalidIndex outside the array.
  const OdDbDictItem& item(OdUInt32 index) const;
  OdDbDictItem& itemForWrite(OdUInt32 index);

  OdUInt32 itemCount() const { return m_items.length(); }
  OdUInt32 sortedCount() const { return m_sortedIndex.length(); }
  bool isSorted() const { return m_isSorted; }

  // Room for one more item and one more index entry, growing by half again when full: a run of
  // single additions (a dictionary being read) then copies each entry a bounded number of times,
  // and the addition that follows cannot leave the index behind the items.
  void reserveOneMore();

  // Raw access for filing and undo, which must see holes and keep positions.
  const ItemArray& items() const { return m_items; }
  const IndexArray& sortedIndex() const {
    mergeAdded();
    return m_sortedIndex;
  }

 protected:
  static bool nameLess(const OdString& a, const OdString& b) { return OdDbDictNameLess()(a, b); }
  // Puts the additions of appendNewName in their places; the index is then as a sorted insertion
  // of each would have left it.
  void mergeAdded() const {
    if (addingNames()) ensureSorted();
  }
  // The index is out of order for another reason than additions: the next use sorts it whole.
  void forgetAdded() const {
    m_addedNames.reset();
    m_addedFrom = 0;
  }
  bool addingNames() const noexcept { return m_addedNames && !m_addedNames->empty(); }

  mutable bool m_isSorted = true;
  ItemArray m_items;
  mutable IndexArray m_sortedIndex;
  // While additions are pending: the index entries before this one are in order, and the names of
  // the later ones, case-mapped, tell whether a name is among them (made for the first addition:
  // most dictionaries, entries of others among them, never have one).
  mutable OdUInt32 m_addedFrom = 0;
  mutable std::unique_ptr<std::unordered_set<std::u16string>> m_addedNames;
};
