#pragma once
// The implementation object of a dictionary: the entry storage first, then the common object part,
// then the dictionary's own fields.

#include "database/nongraphical/OdDbDictionaryStorage.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"

class OdDbDictionary;
class OdDbDwgFiler;

class OdDbDictionaryImpl : public OdDbDictionaryStorage, public OdDbObjectImpl {
 public:
  // Bits of the dictionary flags.
  enum DictFlags : OdUInt8 {
    kHardOwner = 0x1,
    // The index changed while no undo recorder was active: positions in older undo records are stale.
    kIndexChangedWithoutUndo = 0x2
  };

  // Opcodes of the dictionary's undo records (after the class address).
  enum UndoOpcode : OdInt16 { kUndoAdded = 0, kUndoReplaced = 1, kUndoRemoved = 2, kUndoRenamed = 3 };

  OdDbDictionaryImpl();

  // Frees the whole block, not only the object part.
  void destroyAndFree(bool freeBlock) override;
  void auditImpl(OdDbAuditInfo* auditInfo) override;
  // Entries whose object does not open (the file names an object it does not hold), reported about
  // the dictionary's object and, when fixing, removed; the number of errors found. The dictionary is
  // to be open for write for a fix.
  int checkEntryObjects(const OdDbObject* self, OdDbAuditInfo* auditInfo, bool fixing);
  void downgradeForSave(OdDbObject* object, int format, int version) override;
  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;

  // The dictionary implementation behind a dictionary's object part; no check.
  static OdDbDictionaryImpl* getImpl(const OdDbDictionary* dictionary);

  // The first sorted position whose item has that id (no sorting needed).
  bool findId(const OdDbObjectId& id, OdUInt32& position) const;
  // Appends an item and its index at the end; the index stays sorted only when it was empty.
  void appendUnsorted(const OdString& name, const OdDbObjectId& id);
  // Turns the entry at a sorted position into a hole, with an undo record when a recorder is given.
  void removeAtPosition(OdUInt32 position, OdDbDwgFiler* undoRecorder);
  // Moves an entry to a new name in the index; false when the old name is absent or another entry
  // has the new one.
  bool renameKey(const OdString& oldName, const OdString& newName);
  // A name beginning with "*" becomes the next "*A<n>"; any other name is returned unchanged.
  OdString assignAnonymousName(const OdString& name);
  OdDbDictionaryIteratorPtr newIterator(int order, bool skipErased) const;

  bool isHardOwner() const { return (m_dictFlags & kHardOwner) != 0; }
  void setDictFlag(OdUInt8 bit, bool on) {
    m_dictFlags = on ? static_cast<OdUInt8>(m_dictFlags | bit) : static_cast<OdUInt8>(m_dictFlags & ~bit);
  }
  // Marks that the index changed without an undo record.
  void noteChangeWithoutUndo() { setDictFlag(kIndexChangedWithoutUndo, true); }

  // Storage access for filing and undo.
  ItemArray& itemArray() { return m_items; }
  IndexArray& indexArray() {
    mergeAdded();
    return m_sortedIndex;
  }
  void setSortedFlag(bool sorted) {
    mergeAdded();
    m_isSorted = sorted;
  }
  void clearEntries();

  OdInt32 m_mergeStyle = 1;
  OdInt32 m_anonymousCounter = 0;
  OdUInt8 m_dictFlags = 0;

 protected:
  ~OdDbDictionaryImpl() override;
};
