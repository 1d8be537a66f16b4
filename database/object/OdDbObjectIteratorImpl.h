#pragma once
// The entity iterators that entity lists make: over a list of ids, over a list of objects that are
// not in a database, and over the old file format's chain of linked entities.
//
// A list iterator refers to its container's list without holding it: it is used while the
// container lives and its list is changed only by appending.

#include "database/object/OdDbObjectIterator.h"
#include "database/object/OdLinkedArray.h"
#include "runtime/memory/OdMemoryAllocator.h"

using OdDbEntityIdList = OdLinkedArray<OdDbObjectId, OdMemoryAllocator<OdDbObjectId>>;

// The slots of a list that a non-resident owner fills hold object pointers in place of ids.
inline OdDbObjectId entityListSlotOf(OdDbObject* object) noexcept {
  return OdDbObjectId(reinterpret_cast<OdDbIdStub*>(object));
}
inline OdDbObject* entityListObjectOf(const OdDbObjectId& slot) noexcept {
  return reinterpret_cast<OdDbObject*>(slot.stub());
}

class OdDbObjectIteratorImpl : public OdDbObjectIterator {
 public:
  // A new iterator at its end; OdError 20 for a null list.
  static OdDbObjectIteratorPtr createObject(OdDbEntityIdList* list);

  explicit OdDbObjectIteratorImpl(OdDbEntityIdList* list) : m_list(list) {}
  OdDbObjectIteratorImpl(const OdDbObjectIteratorImpl&) = default;

  void rewindTo(bool atBeginning = true, bool skipErased = true) override;
  bool isAtEnd() const override;
  OdDbObjectId currentId() const override;
  OdSmartPtr<OdDbObject> openCurrent(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) override;
  void stepOnce(bool forward = true, bool skipErased = true) override;
  bool findObject(const OdDbObject* object) override;
  bool findId(const OdDbObjectId& id) override;
  // While the current entry's id is erased or missing, moves in that direction.
  virtual void skipErasedEntries(bool forward);

  // A new iterator on the same list at the same position.
  OdRxObjectPtr cloneObject() const override;

  const OdDbEntityIdList::Position& position() const noexcept { return m_position; }

 protected:
  void step(bool forward) noexcept;
  OdDbObjectId slotAtPosition() const;

  OdDbEntityIdList* m_list;
  OdDbEntityIdList::Position m_position;
};

class OdDbNonDBROObjectIteratorImpl : public OdDbObjectIteratorImpl {
 public:
  static OdDbObjectIteratorPtr createObject(OdDbEntityIdList* list);

  using OdDbObjectIteratorImpl::OdDbObjectIteratorImpl;

  // OdError 4: the entries have no ids.
  OdDbObjectId currentId() const override;
  // The stored object itself, whatever the mode.
  OdSmartPtr<OdDbObject> openCurrent(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) override;
  // By pointer.
  bool findObject(const OdDbObject* object) override;
  // Entries are compared as stored, never looked into: no id is found among objects.
  bool findId(const OdDbObjectId& id) override;
  void skipErasedEntries(bool forward) override;
  OdRxObjectPtr cloneObject() const override;
};

class OdDbAc15ListObjectIteratorImpl : public OdDbObjectIterator {
 public:
  static OdDbObjectIteratorPtr createObject(const OdDbObjectId& firstId, const OdDbObjectId& lastId);

  OdDbAc15ListObjectIteratorImpl(const OdDbObjectId& firstId, const OdDbObjectId& lastId)
      : m_firstId(firstId), m_lastId(lastId) {}
  OdDbAc15ListObjectIteratorImpl(const OdDbAc15ListObjectIteratorImpl&) = default;

  void rewindTo(bool atBeginning = true, bool skipErased = true) override;
  bool isAtEnd() const override;
  OdDbObjectId currentId() const override;
  OdSmartPtr<OdDbObject> openCurrent(OdDb::OpenMode mode = OdDb::kForRead, bool openErased = false) override;
  void stepOnce(bool forward = true, bool skipErased = true) override;
  bool findObject(const OdDbObject* object) override;
  bool findId(const OdDbObjectId& id) override;
  OdRxObjectPtr cloneObject() const override;

 private:
  // While the current id is erased or missing, follows the links; an object that does not open ends
  // the walk.
  void skipErased(bool forward);

  OdDbObjectId m_currentId;
  OdDbObjectId m_firstId;
  OdDbObjectId m_lastId;
};
