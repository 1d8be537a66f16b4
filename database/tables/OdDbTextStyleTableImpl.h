#pragma once
// The implementation of the text style table; it keeps nothing beyond the base table.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbTextStyleTable;

class OdDbTextStyleTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbTextStyleTableImpl();

  // Shape files take no part in the duplicate-name check.
  bool checksUniqueName(const OdDbSymbolTableRecord* record) const override;
  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;

  static OdDbTextStyleTableImpl* getImpl(const OdDbTextStyleTable* table);

  // Appends a live id to the items without a sorted-index entry (shape files).
  void appendUnindexedItem(const OdDbObjectId& id) { m_items.push_back(OdSymbolTableItem{id}); }

 protected:
  ~OdDbTextStyleTableImpl() override;
};
