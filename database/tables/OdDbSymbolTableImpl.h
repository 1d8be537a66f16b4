#pragma once
// The implementation of every symbol table: the record ids in the order they came, and an index of
// those items sorted by the records' names. Names are kept only for records added since the index
// was last put in order: a run of additions (a table being read) goes to the end of the index and
// is found through a hash of those names, and the first lookup by position merges the run in, so
// loading N records costs N log N rather than a move of the index per record.

#include <string>
#include <unordered_map>
#include <vector>

#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbObjectImpl.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;
class OdDbSymbolTable;
class OdDbSymbolTableRecord;
class OdDbObject;
class OdRxClass;
class OdDbDxfFiler;

// The next DXF group code, or -1 at the end of the input (a table cut short).
int nextGroupCodeOrEnd(OdDbDxfFiler* filer);
// Whether a record met among a table's records ends them as the table's ENDTAB would: one that
// starts another table or a section, or ends the file.
bool odDbEndsTableRecords(const OdString& recordName);
// A record met among a table's records that starts another table or a section, or ends the file:
// the table's ENDTAB is missing, and the table ends there as at its ENDTAB, the record (whose group
// 0 the filer hands back) read next; the repair is noted. False for any other record.
bool endsTableWithoutEnd(const OdDbSymbolTable* table, OdDbDxfFiler* filer, const OdString& recordName);

// One item of a table: the id of a record, or the null id.
struct OdSymbolTableItem {
  OdDbObjectId id;
};

// The name ordering of the tables: the one case-insensitive comparison of the system.
struct lessnocase {
  bool operator()(const OdString& a, const OdString& b) const;
  static bool equal(const OdString& a, const OdString& b);
};

class OdDbSymbolTableImpl : public OdDbObjectImpl {
 public:
  using ItemArray = std::vector<OdSymbolTableItem>;
  using SortedIndex = std::vector<OdUInt32>;

  OdDbSymbolTableImpl();

  // Name-dictionary operations, in their fixed order.
  virtual void sortIfNeeded();
  // OdError_InvalidIndex past the end.
  virtual OdDbObjectId idAtIndex(OdUInt16 index) const;
  // -1 when absent.
  virtual OdInt16 indexOfId(const OdDbObjectId& id) const;
  // OdError_InvalidIndex past the end.
  virtual OdString nameAtIndex(OdUInt16 index) const;
  // The first non-erased record of the name; -1 when absent.
  virtual OdInt16 indexOfName(const OdString& name);
  // Whether the record (null: the table) takes part in the duplicate-name check of audit.
  virtual bool checksUniqueName(const OdDbSymbolTableRecord* record) const;
  virtual bool acceptsRecordClass(const OdRxClass* recordClass) const;
  // The name written in DXF group 2.
  virtual OdString tableDxfName() const;

  // Overrides of OdDbObjectImpl.
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  static OdDbSymbolTableImpl* getImpl(const OdDbSymbolTable* table);

  // The sorted-index position of the name (a lower bound when false). Among several records of
  // one name the first live one wins; an erased one only with includeErased and no live one.
  bool findName(const OdString& name, OdUInt32& position, bool includeErased);
  // The first non-erased record of the name, else the null id.
  OdDbObjectId idOfName(const OdString& name);
  // The sorted-index position of the first entry whose item equals the id.
  bool findId(const OdDbObjectId& id, OdUInt32* position = nullptr) const;
  // The item of that entry: what findId's position leads to, without finding the position.
  bool findItemOfId(const OdDbObjectId& id, OdUInt32& item) const;
  // After an item's id was changed in place: the map of ids is made afresh.
  void itemIdsChanged() { rebuildItemOfStub(); }
  // Puts another record's id in the item, the index and its name's place left as they are.
  void replaceItemId(OdUInt32 item, const OdDbObjectId& id);
  // Appends to the items and to the end of the index; the index stays sorted only when the table
  // was empty.
  void appendItem(const OdDbObjectId& id);
  // Appends a null item (no index entry).
  void appendNullItem();
  // Appends the item and inserts its index entry at a lower bound from findName.
  OdUInt32 insertItemSorted(const OdDbObjectId& id, OdUInt32 position);
  // The first non-erased record of the name (null when none), without putting the index in order.
  OdDbObjectId liveIdOfName(const OdString& name);
  // The record findName with includeErased would give, without putting the index in order: the
  // first live one of the name, else the first erased one.
  OdDbObjectId anyIdOfName(const OdString& name);
  // Appends the item of a record whose name no live record has; its index entry goes where
  // insertItemSorted would have put it once the index is next put in order.
  OdUInt32 appendItemOfNewName(const OdDbObjectId& id, const OdString& name);
  // 0, 26 when the record is not in the index, 104 when the new name is taken.
  OdResult renameItem(const OdString& oldName, const OdString& newName, const OdDbObjectId& recordId);
  // Stores the name in the record with no check.
  void setNameOfItem(const OdDbObjectId& item, const OdString& newName);
  // Swaps the record's item with item 0 (each index entry keeps its record).
  void moveRecordToFront(const OdDbObjectId& id);
  // Clears the item to null and drops the first index entry that refers to it.
  void clearItem(OdUInt32 itemIndex);
  // Empties both arrays; the index is then sorted.
  void clearItems();
  // Drops null items from the end.
  void dropTrailingNullItems();

  // A problem with a record read from DXF: counted and printed by the recovery audit when there is
  // one (message, "Invalid", the fix text), else a warning to the host services.
  static void reportRecordRead(OdDbDxfFiler* filer, const OdDbObject* table, const OdDbObject* record,
                               const OdString& message, OdResult fixCode, const OdString& fixArgument = OdString());
  // A message of the table's host services (the argument fills a %ls when given).
  static OdString formatMessage(const OdDbObject* object, OdResult code, const OdString& argument = OdString());

  // Lets every record mark the xref block of its long dependent name (save to old versions).
  void collectXrefBlocksOfLongNames(std::vector<OdDbObjectId>& xrefBlocks) const;

  // Clears the sorted flag of the table the object is (nothing for another object).
  static void markUnsorted(OdDbObject* table);
  void clearSortedFlag() noexcept { m_sorted = false; }
  bool isSorted() const noexcept { return m_sorted; }

  const ItemArray& items() const noexcept { return m_items; }
  const SortedIndex& sortedIndex() const noexcept { return m_sortedIndex; }
  OdUInt32 itemCount() const noexcept { return static_cast<OdUInt32>(m_items.size()); }

 protected:
  ~OdDbSymbolTableImpl() override;

  // Fields, in order.
  bool m_sorted = true;
  ItemArray m_items;
  SortedIndex m_sortedIndex;

 private:
  // Merges the index entries added by appendItemOfNewName into the sorted part.
  void mergeAdded();
  // The item of each id that an index entry refers to, so that a table being read finds each new
  // record absent at once. It follows the additions; other changes mark it for a rebuild.
  void noteEntryAdded(OdUInt32 item);
  void rebuildItemOfStub();
  bool findIdByScan(const OdDbObjectId& id, OdUInt32& position) const;
  // The entries of the index that are in order (those before the additions).
  OdUInt32 sortedPartCount() const;

  // The index entries from this one on were added after the index was last in order; the names
  // of their records, case-mapped, find them meanwhile.
  std::size_t m_addedFrom = 0;
  std::unordered_multimap<std::u16string, OdUInt32> m_addedNames;

  // Changes keep the map, so that lookups, which may come from several readers at once, change nothing.
  std::unordered_map<OdDbIdStub*, OdUInt32> m_itemOfStub;
  // False when two items hold one id or an item is of another database: lookups then scan.
  bool m_itemOfStubExact = true;
};
