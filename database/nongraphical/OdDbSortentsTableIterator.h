#pragma once
// The entities of a block in draw order, walked over a draw order table's draw list.

#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbSortentsTable.h"

class OdDbBlockTableRecord;

class OdDbSortedEntitiesIterator : public OdDbObjectIterator {
 public:
  // A new iterator over the table's list for the block, on the first (or last) entry.
  static OdSmartPtr<OdDbSortedEntitiesIterator> createObject(OdDbSortentsTable* table, const OdDbObjectId& blockId,
                                                             bool atBeginning = true, bool skipErased = true);

  void rewindTo(bool atBeginning = true, bool skipErased = true) override { restart(atBeginning, skipErased); }
  bool isAtEnd() const override { return isDone(); }
  OdDbObjectId currentId() const override;
  OdSmartPtr<OdDbObject> openCurrent(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) override {
    return openCurrentEntity(mode, openErased);
  }
  void stepOnce(bool forward = true, bool skipErased = true) override { advance(forward, skipErased); }
  bool findObject(const OdDbObject* object) override { return moveToEntity(object); }
  bool findId(const OdDbObjectId& id) override { return moveToId(id); }
  // Builds the list, stores both flags and goes to the id.
  virtual void repositionAt(const OdDbObjectId& id, bool forward, bool skipErased);

  void restart(bool atBeginning = true, bool skipErased = true);
  bool isDone() const;
  // Null when the open fails; OdError_NotThatKindOfClass for an object that is not an entity.
  OdDbEntityPtr openCurrentEntity(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false);
  // The flags of this call decide the skip; the stored ones stay.
  void advance(bool forward = true, bool skipErased = true);
  bool moveToEntity(const OdDbObject* entity);
  // The first entry at or after the id's place in the list (the first entry for the null id).
  bool moveToId(const OdDbObjectId& id);

 protected:
  OdDbSortedEntitiesIterator() = default;
  void skip(bool forward, bool skipErased);
  std::size_t entryCount() const;

  OdDbSortentsTablePtr m_table;
  // -1 before the first entry; the entry count past the last.
  std::ptrdiff_t m_position = 0;
  bool m_forward = true;
  bool m_skipErased = true;
};

using OdDbSortedEntitiesIteratorPtr = OdSmartPtr<OdDbSortedEntitiesIterator>;
