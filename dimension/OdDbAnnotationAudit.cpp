/*
 * Runs the base entity audit, then checks that the style reference opens as a dimension style
 * record, and finishes with the override check, which works from the entity's id. Without an audit
 * info or entity, only the base audit runs.
 */
#include "dimension/OdDbAnnotationAudit.h"

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntity.h"
#include "database/header/OdDimOverrides.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "dimension/OdDbDimStyleOverrides.h"

void auditAnnotationStyle(DimStyleRef<OdDbEntityImpl>* impl, OdDbEntity* entity, OdDbAuditInfo* auditInfo) {
  impl->OdDbEntityImpl::auditImpl(auditInfo);
  if (!auditInfo || !entity) return;
  if (OdDbDimStyleTableRecord::tryCast(impl->m_dimStyleId.fetchObject(OdDb::kForRead).get()).isNull()) {
    OdDbHostAppServices& host = hostServicesFor(impl->m_pDatabase);
    const OdDbObjectId first = firstLiveStyle(impl->m_pDatabase);
    const OdString firstName = first.isNull() ? OdString() : symbolRecordNameOfId(first);
    // A bad reference is reported and counted whether or not it gets fixed. The change below also
    // needs fixing to be on and a live style to exist, so found errors can exceed fixed ones.
    auditInfo->reportObjectError(entity,
                                 host.formatCodeMessage(eMsgDimensionStyleLs, describeObjectId(impl->m_dimStyleId)),
                                 host.formatCodeMessage(eMsgInvalid), firstName);
    auditInfo->countFoundErrors(1);
    if (auditInfo->fixErrors() && !first.isNull()) {
      entity->upgradeToWrite();
      impl->m_dimStyleId = first;
      auditInfo->countFixedErrors(1);
    }
  }
  auditToleranceDimOverrides(auditInfo, impl->m_id);
}
