#pragma once
// The implementation of a font record: no name validation and no name audit.

#include "database/tables/OdDbSymbolTableRecordImpl.h"

class OdDbFontTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  OdDbFontTableRecordImpl();

  void validateName(const OdString& name) const override;
  void auditName(OdDbAuditInfo* auditInfo) override;

 protected:
  ~OdDbFontTableRecordImpl() override;
};
