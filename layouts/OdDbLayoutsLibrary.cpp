#include "layouts/OdDbLayoutsLibrary.h"

#include "database/object/OdDbClassRegistration.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbLayoutManager.h"
#include "layouts/OdDbPlotSettings.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbUnitsFormatter.h"
#include "layouts/OdDbViewport.h"

namespace {

// The layouts' rows of the built-in class table.
constexpr OdDbBuiltinClass kLayoutClasses[] = {ODDB_BUILTIN_CLASS(OdDbViewport), ODDB_BUILTIN_CLASS(OdDbLayout)};

}  // namespace

void odDbRegisterLayoutsLibrary() {
  OdDbPlotSettings::rxInit();
  registerBuiltinClasses(kLayoutClasses);
  OdDbLayoutManagerReactor::rxInit();
  OdDbLayoutManager::rxInit();
  registerPlotSettingsValidatorClasses();
  registerDbUnitsFormatterClass();
}

void odDbUnregisterLayoutsLibrary() {
  unregisterDbUnitsFormatterClass();
  unregisterPlotSettingsValidatorClasses();
  OdDbLayoutManager::rxUninit();
  OdDbLayoutManagerReactor::rxUninit();
  unregisterBuiltinClasses(kLayoutClasses);
  OdDbPlotSettings::rxUninit();
}
