#pragma once
// The iterator of the block table: model space, paper space, then the items.

#include "database/tables/OdDbSymbolTableIterator.h"

class OdDbBlockTableIterator : public OdDbSymbolTableIterator {
 public:
  // Registered as "OdDbBlockTableIterator".
  ODRX_DECLARE_MEMBERS(OdDbBlockTableIterator);

 protected:
  explicit OdDbBlockTableIterator(OdDbSymbolTableIteratorImpl* impl);
  ~OdDbBlockTableIterator() override = default;
};

using OdDbBlockTableIteratorPtr = OdSmartPtr<OdDbBlockTableIterator>;
