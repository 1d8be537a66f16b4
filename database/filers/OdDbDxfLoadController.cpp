/*
 * Decides when a fix-up of a DXF read runs: scheduleDxfResolver asks loaderOf for the load behind
 * the filer, then either queues the resolver there or resolves it on the spot. The loader is found
 * by its class descriptor, so while that is null loaderOf reports no load and fix-ups run at once.
 */
#include "database/filers/OdDbDxfLoadController.h"

#include "database/filers/OdDbDxfFiler.h"

ODRX_DEFINE_RTTI(DxfLoadResolver, OdRxObject, OD_T("DxfLoadResolver"))
ODRX_DEFINE_RTTI(OdDbDxfLoadController, OdDbFilerController, OD_T("OdDbDxfLoadController"))

DxfLoadResolver::DxfLoadResolver() = default;
DxfLoadResolver::~DxfLoadResolver() = default;
void DxfLoadResolver::resolve() {}

OdDbDxfLoadController* OdDbDxfLoadController::loaderOf(OdDbDxfFiler* filer) {
  OdDbFilerController* controller = filer ? filer->attachedController() : nullptr;
  if (!controller || !desc()) return nullptr;
  OdRxObject* asked = controller->queryInterface(desc());
  if (!asked) return nullptr;
  asked->releaseReference();  // the controller holds the loader while it loads
  return static_cast<OdDbDxfLoadController*>(asked);
}

void scheduleDxfResolver(DxfLoadResolver* resolver, OdDbDxfFiler* filer) {
  if (!resolver) return;
  if (OdDbDxfLoadController* loader = OdDbDxfLoadController::loaderOf(filer)) {
    loader->queueResolver(resolver);
    return;
  }
  resolver->m_filer = filer;
  resolver->resolve();
  // The filer pointer is not counted, so it is cleared once the call returns and a resolver kept
  // longer cannot reach a filer that is gone.
  resolver->m_filer = nullptr;
}

void odDbRegisterDxfLoadClasses() {
  DxfLoadResolver::rxInit();
  OdDbDxfLoadController::rxInit();
}

void odDbUnregisterDxfLoadClasses() {
  OdDbDxfLoadController::rxUninit();
  DxfLoadResolver::rxUninit();
}
