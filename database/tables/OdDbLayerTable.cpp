// The layer table: which records it accepts and the audit that keeps layer "0" first.
#include "database/tables/OdDbLayerTable.h"

#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/tables/OdDbLayerTableImpl.h"
#include "database/tables/OdDbLayerTableRecord.h"
#include "database/tables/OdDbLayerTableRecordImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbLayerTable, OdDbLayerTableImpl, OdDbSymbolTable, OdDbSymbolTable)

OdDbLayerTablePtr OdDbLayerTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbLayerTablePtr::cast(desc()->createInstance());
}

OdDbLayerTableImpl::OdDbLayerTableImpl() = default;
OdDbLayerTableImpl::~OdDbLayerTableImpl() = default;

OdDbLayerTableImpl* OdDbLayerTableImpl::getImpl(const OdDbLayerTable* table) {
  return static_cast<OdDbLayerTableImpl*>(OdDbObjectImpl::getImpl(table));
}

// Climbs the parent chain from the given class, so a class derived from the layer record passes
// once the walk reaches it. A null class, or a layer record class that is not registered, ends the
// loop before its first step and gives false.
bool OdDbLayerTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* layerClass = OdDbLayerTableRecord::desc();
  for (const OdRxClass* c = recordClass; c && layerClass; c = c->parentClass())
    if (c == layerClass) return true;
  return false;
}

OdString OdDbLayerTableImpl::tableDxfName() const { return OdString(OD_T("LAYER")); }

// The base audit runs first, then the check for layer "0". The table is opened through its own id
// because the check needs the table object to name in its reports and to upgrade. It is opened for
// read only, so an audit that finds nothing wrong never asks for write access here.
void OdDbLayerTableImpl::auditImpl(OdDbAuditInfo* auditInfo) {
  OdDbSymbolTableImpl::auditImpl(auditInfo);
  if (!auditInfo) return;
  OdDbObjectPtr object = m_id.fetchObject(OdDb::kForRead);
  OdDbSymbolTablePtr table = OdDbSymbolTable::tryCast(object.heldObject());
  if (table.isNull()) return;
  const bool fix = auditInfo->fixErrors();
  const int errors = checkLayerZero(table.get(), auditInfo, fix);
  if (errors) {
    auditInfo->countFoundErrors(errors);
    // The check repairs what it reports whenever fixing is on, so the same number serves both
    // counts.
    if (fix) auditInfo->countFixedErrors(errors);
  }
}

// The two faults exclude each other, so the result is 0 or 1. With fix false the fault is reported
// and counted but the table stays as it was.
int OdDbLayerTableImpl::checkLayerZero(OdDbSymbolTable* table, OdDbAuditInfo* auditInfo, bool fix) {
  OdDbHostAppServices& host = hostServicesFor(m_pDatabase);
  int errors = 0;
  const OdString zeroName(OD_T("0"));

  const OdDbObjectId zeroId = idOfName(zeroName);
  if (zeroId.isNull()) {
    ++errors;
    auditInfo->reportObjectError(table, host.formatCodeMessage(eMsgLayer0Missing), host.formatCodeMessage(eMsgInvalid),
                                 host.formatCodeMessage(eMsgCreated));
    if (fix) {
      table->upgradeToWrite();
      OdDbLayerTableRecordPtr layer = OdDbLayerTableRecord::newInstance();
      // The name is set before the record is added, so that it joins the table as "0".
      layer->setRecordName(zeroName);
      table->addRecord(layer.heldObject());
      layer->setPlotStyleNameId(defaultPlotStyleEntryOf(m_pDatabase));
    }
  } else if (m_items.empty() || m_items[0].id != zeroId) {
    ++errors;
    // The position goes into the message only. If "0" stands at index 3, the report gives 3 as
    // found and 0 as expected, and a fix then moves the record by its id.
    const int index = indexOfId(zeroId);
    auditInfo->reportObjectError(table, host.formatCodeMessage(eMsgLayer0HasInvalidIndexD, index),
                                 host.formatCodeMessage(eMsgNotD, 0), host.formatCodeMessage(eMsgSetToD, 0));
    if (fix) {
      table->upgradeToWrite();
      table->requireWritable();
      moveRecordToFront(zeroId);
    }
  }
  return errors;
}
