#pragma once
// The position of a block table iterator: one of the two space blocks, or in the items.

#include "database/nongraphical/OdDbFixedPairIteratorImpl.h"

class OdDbBlockTableImpl;
class OdDbBlockTableIterator;

class OdDbBlockTableIteratorImpl : public OdDbFixedPairIteratorImpl {
 public:
  static constexpr State kAtModelSpace = kAtFirst;
  static constexpr State kAtPaperSpace = kAtSecond;

  explicit OdDbBlockTableIteratorImpl(const OdDbBlockTableImpl* table) : m_tableImpl(table) {}

  bool seekToId(const OdDbObjectId& id) override;

 private:
  OdDbObjectId firstFixedId() const override;
  OdDbObjectId secondFixedId() const override;

  const OdDbBlockTableImpl* m_tableImpl;
};

// A new block table iterator object over the implementation, which it takes over.
OdSmartPtr<OdDbBlockTableIterator> odDbNewBlockTableIterator(OdDbBlockTableIteratorImpl* impl);
