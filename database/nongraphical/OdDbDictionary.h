#pragma once
// The database's general named container: names map to ids of database objects, which the dictionary
// normally owns (softly, or hard when asked). Names are compared ignoring letter case.

#include "database/object/OdDbClassGlue.h"
#include "database/object/OdDbObject.h"
#include "database/nongraphical/OdDbDictionaryIterator.h"
#include "runtime/strings/OdString.h"

class OdDbDictionaryImpl;

class OdDbDictionary : public OdDbObject {
 public:
  // Also the public constructor over the paired object's implementation (its object part).
  ODDB_DECLARE_MEMBERS(OdDbDictionary);

  // A new empty dictionary (the paired object), open for write, not in a database.
  static OdSmartPtr<OdDbDictionary> createObject();

  // Overrides of OdDbObject, in their slot order.
  void beforeCloseHook() override;
  OdResult readDwgFields(OdDbDwgFiler* filer) override;
  void writeDwgFields(OdDbDwgFiler* filer) const override;
  OdResult readDxfFields(OdDbDxfFiler* filer) override;
  void writeDxfFields(OdDbDxfFiler* filer) const override;
  int duplicateRecordMode() const override;
  void applyUndoRecord(OdDbDwgFiler* undoFiler, OdRxClass* recordClass) override;
  void notificationHookB(const OdDbObject* object, bool erased) override;
  void notificationHookC(const OdDbObject* object) override;

  // The one virtual operation of its own: stores the merge style (no open check).
  virtual void setOptionWord(OdInt32 mergeStyle);

  // Iteration orders of makeIterator.
  enum IterationOrder { kByName = 0, kByItem = 1 };

  // The id of the entry, or the null id; the status is eOk or 26 "Key not found".
  OdDbObjectId entryId(const OdString& name, OdResult* status = nullptr) const;
  // Null when the name is absent or the object does not open (erased objects are not opened).
  OdDbObjectPtr openEntry(const OdString& name, OdDb::OpenMode mode = OdDb::kForRead) const;
  bool hasName(const OdString& name) const;
  bool hasId(const OdDbObjectId& id) const;
  // The name of the first item with that id (item order, holes and erased entries included), or "".
  OdString nameOf(const OdDbObjectId& id) const;
  OdUInt32 entryCount() const;

  // Adds or replaces an entry and makes the dictionary the object's owner; returns the object's id.
  // OdError 24 for a null object, 138 for an object without id when the dictionary has no database.
  OdDbObjectId putEntry(const OdString& name, OdDbObject* object);
  // The removed entry's id, or the null id when the name is absent. The object is not erased.
  OdDbObjectId removeName(const OdString& name);
  void removeId(const OdDbObjectId& id);
  // False for an empty new name, a missing old name or a new name another entry has.
  bool renameEntry(const OdString& oldName, const OdString& newName);
  // kByName walks in name order; any other value in item order. Erased entries are skipped.
  OdDbDictionaryIteratorPtr makeIterator(int order = kByName) const;

  // Sets or clears hard ownership of the entries.
  void setEntriesHardOwned(bool hard);

 protected:
  ~OdDbDictionary() override;
};

using OdDbDictionaryPtr = OdSmartPtr<OdDbDictionary>;
