#pragma once
// The graphics interface module loaded beside a running database module, for tests that measure or
// vectorize: its conveyor stage classes and text extents cache.

#include "app/OdEngineModules.h"
#include "gi/interfaces/OdGiModule.h"
#include "runtime/OdRxDynamicLinker.h"
#include "runtime/OdString.h"
#include "runtime/RxInit.h"

namespace bridge_graphics_modules {

inline const OdChar* giModuleName() { return OD_T("TD_Gi.dll"); }

// Null when it does not load.
inline OdRxModulePtr loadGiModule() {
  static const OdRxStaticModuleEntry kModules[] = {
      {OD_T("TD_Db.dll"), createEngineModule}, {OD_T("TD_Gi.dll"), odGiCreateModule}, {nullptr, nullptr}};
  registerStaticModuleTable(kModules);
  return dynamicLinker()->findOrLoadModule(OdString(giModuleName()), true);
}

inline void dropGiModule() { dynamicLinker()->dropModule(OdString(giModuleName())); }

}  // namespace bridge_graphics_modules
