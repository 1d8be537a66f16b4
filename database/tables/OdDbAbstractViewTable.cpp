/*
 * Registers the abstract view table class with the runtime and supplies the function that creates
 * it. A new table is built together with its OdDbAbstractViewTableImpl, which adds no state of its
 * own to the plain table implementation.
 */
#include "database/tables/OdDbAbstractViewTable.h"

#include "database/tables/OdDbAbstractViewTableImpl.h"
#include "database/object/OdObjectWithImpl.h"

ODRX_DEFINE_MEMBERS(OdDbAbstractViewTable, OdDbSymbolTable, OD_T("AcDbAbstractViewTable"),
                    OdDbAbstractViewTable::newPairedObject, 19, 0, 0, OD_T(""), OD_T(""), 128)

OdDbAbstractViewTable::OdDbAbstractViewTable(OdDbObjectImpl* impl) : OdDbSymbolTable(impl) {}

OdRxObjectPtr OdDbAbstractViewTable::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbAbstractViewTable, OdDbAbstractViewTableImpl>::allocatePairedObject(),
                       kOdAdopt);
}

OdDbAbstractViewTableImpl::OdDbAbstractViewTableImpl() = default;
OdDbAbstractViewTableImpl::~OdDbAbstractViewTableImpl() = default;
