/*
 * Registers a plain object class and builds its instances, each paired with an implementation that
 * adds nothing to the common one.
 */
#include "database/tables/CAseDLPNTableRecord.h"

#include "database/object/OdObjectWithImpl.h"

namespace {
// The plain object implementation under its own name.
class CAseDLPNTableRecordImpl : public OdDbObjectImpl {};
}  // namespace

ODRX_DEFINE_MEMBERS(CAseDLPNTableRecord, OdDbObject, OD_T("CAseDLPNTableRecord"), CAseDLPNTableRecord::newPairedObject,
                    19, 0, 1, OD_T("OBJECT_PTR"), OD_T("ASE-LPNTableRecord"), 128)

CAseDLPNTableRecord::CAseDLPNTableRecord(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr CAseDLPNTableRecord::newPairedObject() {
  // Adopting takes over the new object's first reference; adding another would keep it from being
  // freed.
  return OdRxObjectPtr(OdObjectWithImpl<CAseDLPNTableRecord, CAseDLPNTableRecordImpl>::allocatePairedObject(),
                       kOdAdopt);
}
