#pragma once
// The implementation of the registered application table.

#include "database/tables/OdDbSymbolTableImpl.h"

class OdDbRegAppTable;
class OdDbAuditInfo;

class OdDbRegAppTableImpl : public OdDbSymbolTableImpl {
 public:
  OdDbRegAppTableImpl();

  bool acceptsRecordClass(const OdRxClass* recordClass) const override;
  OdString tableDxfName() const override;

  // "ACAD" must exist and be item 0. With an audit info the findings are reported and fixed as
  // it asks; without one they are fixed silently. The table must be open; it is raised to write
  // only when something is fixed.
  static void checkAcadRegApp(OdDbRegAppTable* table, OdDbAuditInfo* auditInfo);

 protected:
  ~OdDbRegAppTableImpl() override;
};
