#pragma once
// The implementation of the view-like tables: the plain table implementation.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbAbstractViewTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbAbstractViewTableImpl();

 protected:
  ~OdDbAbstractViewTableImpl() override;
};
