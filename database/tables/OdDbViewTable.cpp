/*
 * Gives the view table its class registration, its factory and the filter that lets in
 * OdDbViewTableRecord and classes derived from it.
 */
#include "database/tables/OdDbViewTable.h"

#include "database/tables/OdDbViewTableImpl.h"
#include "database/tables/OdDbViewTableRecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbViewTable, OdDbViewTableImpl, OdDbAbstractViewTable, OdDbAbstractViewTable)

OdDbViewTablePtr OdDbViewTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbViewTablePtr::cast(desc()->createInstance());
}

OdDbViewTableImpl::OdDbViewTableImpl() = default;
OdDbViewTableImpl::~OdDbViewTableImpl() = default;

bool OdDbViewTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbViewTableRecord::desc();
  // isDerivedFromClass needs both descriptors; when one is null the class is refused rather than
  // the call made.
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString OdDbViewTableImpl::tableDxfName() const { return OdString(OD_T("VIEW")); }
