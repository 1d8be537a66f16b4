// Filer root: the defaults of its queries.
#include "database/filers/OdDbFiler.h"

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"

ODRX_DEFINE_RTTI(OdDbFiler, OdRxObject, OD_T("OdDbFiler"))

OdResult OdDbFiler::currentStatus() const { return eOk; }

void OdDbFiler::changeStatus(OdResult) {}

OdDbDatabase* OdDbFiler::targetDatabase() const { return nullptr; }

OdDb::DwgVersion OdDbFiler::fileVersion(OdInt32* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = OdDb::kDwgMaintenanceCurrent;
  return OdDb::kDwgVersionCurrent;
}

void OdDbFiler::attachController(OdDbFilerController*) { throw OdError(eNotApplicable); }

OdDbFilerController* OdDbFiler::attachedController() const { return nullptr; }

void odDbRegisterFilerClasses() {
  OdDbFiler::rxInit();
  OdDbDwgFiler::rxInit();
  OdDbDxfFiler::rxInit();
  OdDbFilerController::rxInit();
}

void odDbUnregisterFilerClasses() {
  OdDbFilerController::rxUninit();
  OdDbDxfFiler::rxUninit();
  OdDbDwgFiler::rxUninit();
  OdDbFiler::rxUninit();
}
