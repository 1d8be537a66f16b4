// Registration of the underlay definitions and references, and of the host interfaces through
// which they reach the underlay modules.

#include "underlays/OdDbUnderlayDefinition.h"
#include "underlays/OdDbUnderlayReference.h"

namespace {
bool g_registeredInterfaces = false;
}  // namespace

void odDbRegisterUnderlayClasses() {
  g_registeredInterfaces = registerUnderlayInterfaceClasses();
  OdDbUnderlayDefinition::rxInit();
  OdDbDwfDefinition::rxInit();
  OdDbDgnDefinition::rxInit();
  OdDbPdfDefinition::rxInit();
  OdDbUnderlayReference::rxInit();
  OdDbDwfReference::rxInit();
  OdDbDgnReference::rxInit();
  OdDbPdfReference::rxInit();
}

void odDbUnregisterUnderlayClasses() {
  OdDbPdfReference::rxUninit();
  OdDbDgnReference::rxUninit();
  OdDbDwfReference::rxUninit();
  OdDbUnderlayReference::rxUninit();
  OdDbPdfDefinition::rxUninit();
  OdDbDgnDefinition::rxUninit();
  OdDbDwfDefinition::rxUninit();
  OdDbUnderlayDefinition::rxUninit();
  if (g_registeredInterfaces) unregisterUnderlayInterfaceClasses();
  g_registeredInterfaces = false;
  // A later start looks for the modules again.
  odDbResetUnderlayModuleSearches();
}
