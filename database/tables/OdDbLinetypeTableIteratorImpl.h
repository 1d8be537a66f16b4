#pragma once
// The position of a linetype table iterator: one of the two fixed records, or in the items.

#include "database/nongraphical/OdDbFixedPairIteratorImpl.h"

class OdDbLinetypeTableImpl;
class OdDbLinetypeTableIterator;

class OdDbLinetypeTableIteratorImpl : public OdDbFixedPairIteratorImpl {
 public:
  static constexpr State kAtByBlock = kAtFirst;
  static constexpr State kAtByLayer = kAtSecond;

  explicit OdDbLinetypeTableIteratorImpl(const OdDbLinetypeTableImpl* table) : m_tableImpl(table) {}

  bool seekToId(const OdDbObjectId& id) override;

 private:
  OdDbObjectId firstFixedId() const override;
  OdDbObjectId secondFixedId() const override;

  const OdDbLinetypeTableImpl* m_tableImpl;
};

// A new linetype table iterator object over the implementation, which it takes over.
OdSmartPtr<OdDbLinetypeTableIterator> odDbNewLinetypeTableIterator(OdDbLinetypeTableIteratorImpl* impl);
