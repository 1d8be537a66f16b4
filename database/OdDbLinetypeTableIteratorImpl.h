#pragma once
// The position of a linetype table iterator: one of the two fixed records, or in the items.

#include "database/OdDbSymbolTableIteratorImpl.h"

class OdDbLinetypeTableImpl;
class OdDbLinetypeTableIterator;

class OdDbLinetypeTableIteratorImpl : public OdDbSymbolTableIteratorImpl {
 public:
  enum State : OdInt32 { kAtByBlock = 0, kAtByLayer = 1, kInItems = 2, kBeforeByBlock = 3 };

  explicit OdDbLinetypeTableIteratorImpl(const OdDbLinetypeTableImpl* table) : m_tableImpl(table) {}

  void restart(bool atBeginning, bool skipErased) override;
  bool isDone() const override;
  OdDbObjectId currentId() const override;
  void advance(bool forward, bool skipErased) override;
  bool seekToId(const OdDbObjectId& id) override;

  State state() const noexcept { return m_state; }

 private:
  State m_state = kAtByBlock;
  const OdDbLinetypeTableImpl* m_tableImpl;
};

// A new linetype table iterator object over the implementation, which it takes over.
OdSmartPtr<OdDbLinetypeTableIterator> odDbNewLinetypeTableIterator(OdDbLinetypeTableIteratorImpl* impl);
