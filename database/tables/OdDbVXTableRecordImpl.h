#pragma once
// The implementation of a VX record: no name checks, since its names are not real names.

#include "database/tables/OdDbSymbolTableRecordImpl.h"

class OdDbVXTableRecordImpl : public OdDbSymbolTableRecordImpl {
 public:
  enum : OdUInt8 { kOn = 0x01 };

  OdDbVXTableRecordImpl();

  void upgradeAfterLoad(OdDbObject* object, int format, int version) override;
  void validateName(const OdString& name) const override;
  void auditName(OdDbAuditInfo* auditInfo) override;

 protected:
  ~OdDbVXTableRecordImpl() override;
};
