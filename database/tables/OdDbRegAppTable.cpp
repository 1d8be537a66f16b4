/*
 * Supplies the table of application names: which record class it takes, its DXF name, and the
 * check that keeps "ACAD" present and in front. The check looks the name up in the implementation,
 * reports through the audit info if there is one, and repairs through the table's own write
 * operations.
 */
#include "database/tables/OdDbRegAppTable.h"

#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbRegAppTableImpl.h"
#include "database/tables/OdDbRegAppTableRecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbRegAppTable, OdDbRegAppTableImpl, OdDbSymbolTable, OdDbSymbolTable)

namespace {
const OdChar* const kAcad = OD_T("ACAD");
}  // namespace

OdDbRegAppTablePtr OdDbRegAppTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbRegAppTablePtr::cast(desc()->createInstance());
}

OdDbRegAppTableImpl::OdDbRegAppTableImpl() = default;
OdDbRegAppTableImpl::~OdDbRegAppTableImpl() = default;

// While the record class is not registered its descriptor is null and the answer is false, which
// makes addRecord refuse the record with eNotThatKindOfClass.
bool OdDbRegAppTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbRegAppTableRecord::desc();
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString OdDbRegAppTableImpl::tableDxfName() const { return OdString(OD_T("APPID")); }

void OdDbRegAppTableImpl::checkAcadRegApp(OdDbRegAppTable* table, OdDbAuditInfo* auditInfo) {
  if (!table) throw OdError(eNullObjectPointer);
  OdDbRegAppTableImpl* impl = static_cast<OdDbRegAppTableImpl*>(table->requireReadable());
  // An audit that only looks still reports and counts the error but leaves the table as it is.
  const bool fixing = auditInfo ? auditInfo->fixErrors() : true;
  OdDbHostAppServices& host = hostServicesFor(impl->m_pDatabase);
  int errors = 0;

  const OdString acad(kAcad);
  const OdDbObjectId acadId = impl->idOfName(acad);
  if (acadId.isNull()) {
    ++errors;
    if (auditInfo)
      auditInfo->reportObjectError(table, host.formatCodeMessage(eMsgRegAppACADMissing),
                                   host.formatCodeMessage(eMsgInvalid), host.formatCodeMessage(eMsgCreated));
    if (fixing) {
      table->upgradeToWrite();
      OdDbRegAppTableRecordPtr record = OdDbRegAppTableRecord::newInstance();
      // The name must be set before addRecord, which throws on an empty one.
      record->setRecordName(acad);
      table->addRecord(record);
    }
  } else if (impl->idAtIndex(0) != acadId) {
    // With "ACAD" at index 3, the report gives 3 as the found index and 0 as the one it is set to.
    ++errors;
    if (auditInfo)
      auditInfo->reportObjectError(
          table, host.formatCodeMessage(eMsgRegAppACADHasInvalidIndexD, static_cast<int>(impl->indexOfId(acadId))),
          host.formatCodeMessage(eMsgNotD, 0), host.formatCodeMessage(eMsgSetToD, 0));
    if (fixing) {
      table->upgradeToWrite();
      table->requireWritable();
      impl->moveRecordToFront(acadId);
    }
  }
  // At most one of the two branches runs, so errors is 0 or 1 here.
  if (auditInfo && errors) {
    auditInfo->countFoundErrors(errors);
    if (fixing) auditInfo->countFixedErrors(errors);
  }
}
