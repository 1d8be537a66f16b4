#pragma once
// The iterator of the linetype table: ByBlock, ByLayer, then the items.

#include "database/tables/OdDbSymbolTableIterator.h"

class OdDbLinetypeTableIterator : public OdDbSymbolTableIterator {
 public:
  // Registered as "OdDbLinetypeTableIterator".
  ODRX_DECLARE_MEMBERS(OdDbLinetypeTableIterator);

 protected:
  explicit OdDbLinetypeTableIterator(OdDbSymbolTableIteratorImpl* impl);
  ~OdDbLinetypeTableIterator() override = default;
};

using OdDbLinetypeTableIteratorPtr = OdSmartPtr<OdDbLinetypeTableIterator>;
