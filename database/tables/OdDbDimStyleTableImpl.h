#pragma once
// The implementation of the dimension style table: the name index and a second id list.

#include "database/tables/OdDbSymbolTableImpl.h"
#include "runtime/containers/OdArray.h"

class OdDbDimStyleTable;

class OdDbDimStyleTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbDimStyleTableImpl();

  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;

  static OdDbDimStyleTableImpl* getImpl(const OdDbDimStyleTable* table);

  // Kept and filed only; nothing here reads it.
  OdArray<OdDbObjectId> m_secondIds;

 protected:
  ~OdDbDimStyleTableImpl() override;
};
