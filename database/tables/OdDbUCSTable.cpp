/*
 * Gives the UCS table its class registration, its factory and the filter that lets in
 * OdDbUCSTableRecord and classes derived from it.
 */
#include "database/tables/OdDbUCSTable.h"

#include "database/tables/OdDbUCSTableImpl.h"
#include "database/tables/OdDbUCSTableRecord.h"
#include "database/object/OdObjectWithImpl.h"
#include "runtime/errors/OdError.h"

ODDB_DEFINE_MEMBERS(OdDbUCSTable, OdDbUCSTableImpl, OdDbSymbolTable, OdDbSymbolTable)

OdDbUCSTablePtr OdDbUCSTable::newInstance() {
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbUCSTablePtr::cast(desc()->createInstance());
}

OdDbUCSTableImpl::OdDbUCSTableImpl() = default;
OdDbUCSTableImpl::~OdDbUCSTableImpl() = default;

bool OdDbUCSTableImpl::acceptsRecordClass(const OdRxClass* recordClass) const {
  const OdRxClass* base = OdDbUCSTableRecord::desc();
  // A null descriptor on either side refuses the class, so nothing is accepted while the record
  // class is unregistered.
  return recordClass && base && recordClass->isDerivedFromClass(base);
}

OdString OdDbUCSTableImpl::tableDxfName() const { return OdString(OD_T("UCS")); }
