#include "database/core/OdDbDimRecomputeModule.h"

#include "database/core/OdDbHostAppServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"

bool loadDimRecomputeModule(OdDbHostAppServices* host) {
  const bool enabled = !host || host->dimBlockRecomputeEnabled();
  if (!enabled) return false;
  OdRxDynamicLinker* linker = dynamicLinker();
  if (!linker) return enabled;
  try {
    // The linker keeps the module loaded; the reference it hands back is not needed.
    linker->loadApplication(OdString(OD_T("RecomputeDimBlock")), true);
  } catch (const OdError&) {
  }
  return enabled;
}
