#pragma once
// The position of a block table iterator: one of the two space blocks, or in the items.

#include "database/OdDbSymbolTableIteratorImpl.h"

class OdDbBlockTableImpl;
class OdDbBlockTableIterator;

class OdDbBlockTableIteratorImpl : public OdDbSymbolTableIteratorImpl {
 public:
  enum State : OdInt32 { kAtModelSpace = 0, kAtPaperSpace = 1, kInItems = 2, kBeforeFirst = 3 };

  explicit OdDbBlockTableIteratorImpl(const OdDbBlockTableImpl* table) : m_tableImpl(table) {}

  void restart(bool atBeginning, bool skipErased) override;
  bool isDone() const override;
  OdDbObjectId currentId() const override;
  void advance(bool forward, bool skipErased) override;
  bool seekToId(const OdDbObjectId& id) override;

  State state() const noexcept { return m_state; }

 private:
  State m_state = kAtModelSpace;
  const OdDbBlockTableImpl* m_tableImpl;
};

// A new block table iterator object over the implementation, which it takes over.
OdSmartPtr<OdDbBlockTableIterator> odDbNewBlockTableIterator(OdDbBlockTableIteratorImpl* impl);
