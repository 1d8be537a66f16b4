/*
 * Runs four registrations in a fixed order and undoes them in exactly the reverse one, so a step
 * added to one function needs its mirror in the other.
 */
#include "layouts/OdDbLayoutsModule.h"

#include "layouts/OdDbLayoutManager.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "layouts/OdDbUnitsFormatter.h"

void odDbRegisterLayoutClasses() {
  OdDbLayoutManagerReactor::rxInit();
  OdDbLayoutManager::rxInit();
  registerPlotSettingsValidatorClasses();
  registerDbUnitsFormatterClass();
}

void odDbUnregisterLayoutClasses() {
  unregisterDbUnitsFormatterClass();
  unregisterPlotSettingsValidatorClasses();
  OdDbLayoutManager::rxUninit();
  OdDbLayoutManagerReactor::rxUninit();
}
