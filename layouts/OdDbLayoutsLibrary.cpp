#include "layouts/OdDbLayoutsLibrary.h"

#include "database/core/OdDbLayoutHooks.h"
#include "database/object/OdDbClassRegistration.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutActivation.h"
#include "layouts/OdDbLayoutManager.h"
#include "layouts/OdDbLayoutPaperPE.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbViewSysVars.h"
#include "layouts/OdDbViewport.h"

namespace {

// The layouts' rows of the built-in class table.
constexpr OdDbBuiltinClass kLayoutClasses[] = {ODDB_BUILTIN_CLASS(OdDbViewport), ODDB_BUILTIN_CLASS(OdDbLayout)};

OdRxObjectPtr newValidatorWithLists() {
  OdDbPlotSettingsValidatorPtr validator = newPlotSettingsValidator();
  validator->rebuildLists(nullptr);
  return OdRxObjectPtr(validator.get());
}

constexpr OdDbLayoutHooks kHooks = {activateLayout,         addLayout,
                                    changeLayoutName,       deleteLayoutByName,
                                    relinkLayoutsAndBlocks, odDbCreateDefaultLayouts,
                                    newValidatorWithLists};

}  // namespace

void odDbRegisterLayoutsLibrary() {
  OdDbPlotSettings::rxInit();
  registerBuiltinClasses(kLayoutClasses);
  OdDbLayoutPaperPE::rxInit();
  OdDbLayoutManagerReactor::rxInit();
  OdDbLayoutManager::rxInit();
  registerPlotSettingsValidatorClasses();
  registerViewSysvars();
  odDbInstallLayoutHooks(&kHooks);
}

void odDbUnregisterLayoutsLibrary() {
  odDbInstallLayoutHooks(nullptr);
  unregisterPlotSettingsValidatorClasses();
  OdDbLayoutManager::rxUninit();
  OdDbLayoutManagerReactor::rxUninit();
  OdDbLayoutPaperPE::rxUninit();
  unregisterBuiltinClasses(kLayoutClasses);
  OdDbPlotSettings::rxUninit();
}
