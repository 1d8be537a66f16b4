#pragma once
// The position of a symbol table iterator over the table's items.

#include "database/object/OdDbObjectId.h"
#include "database/object/OdDbObject.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "runtime/containers/OdSmartPtr.h"

class OdDbSymbolTableIterator;
class OdDbSymbolTableIteratorImpl;

// A new iterator object over the implementation, which it takes over (deleted when this throws).
OdSmartPtr<OdDbSymbolTableIterator> odDbNewSymbolTableIterator(OdDbSymbolTableIteratorImpl* impl);

class OdDbSymbolTableIteratorImpl {
 public:
  OdDbSymbolTableIteratorImpl() = default;
  virtual ~OdDbSymbolTableIteratorImpl();
  OdDbSymbolTableIteratorImpl(const OdDbSymbolTableIteratorImpl&) = delete;
  OdDbSymbolTableIteratorImpl& operator=(const OdDbSymbolTableIteratorImpl&) = delete;

  // Binds the iterator to a table (a reference is held so the items outlive the iterator).
  void attachTable(OdDbObject* table, const OdDbSymbolTableImpl::ItemArray* items);

  virtual void restart(bool atBeginning, bool skipErased);
  virtual bool isDone() const;
  virtual OdDbObjectId currentId() const;
  virtual void advance(bool forward, bool skipErased);
  virtual bool seekToId(const OdDbObjectId& id);

  // The item steps themselves, for derived iterators.
  void restartItems(bool atBeginning, bool skipErased);
  bool itemsDone() const;
  OdDbObjectId currentItemId() const;
  // Moves one step; true while the index stays in range.
  bool stepItems(bool forward, bool skipErased);
  bool seekItem(const OdDbObjectId& id);
  void skipErasedItems();

 protected:
  OdUInt32 itemCount() const;

  // Fields, in order.
  const OdDbSymbolTableImpl::ItemArray* m_items = nullptr;
  OdUInt32 m_index = 0;
  OdInt32 m_step = 1;
  bool m_skipErased = true;
  OdDbObjectPtr m_table;
};
