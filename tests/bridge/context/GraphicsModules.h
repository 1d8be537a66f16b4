#pragma once
// The graphics interface module loaded beside a running database module, for tests that measure or
// vectorize (its conveyor stage classes and text extents cache), and the plot style services.

#include "app/OdEngineModules.h"
#include "gi/interfaces/OdGiModule.h"
#include "layouts/OdPsPlotStyleServicesImpl.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace bridge_graphics_modules {

inline const OdChar* giModuleName() { return OD_T("TD_Gi.dll"); }

inline OdRxModule* plotStyleServicesModule(const OdString&) { return &OdPsPlotStyleServicesImpl::instance(); }

// The modules these tests load by name: the database, the graphics interface and the plot style
// services.
inline void registerTestModules() {
  static const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                                   {OD_T("TD_Gi.dll"), odGiCreateModule},
                                                   {OD_T("PlotStyleServices"), plotStyleServicesModule},
                                                   {nullptr, nullptr}};
  registerStaticModuleTable(kModules);
}

// Null when it does not load.
inline OdRxModulePtr loadGiModule() {
  registerTestModules();
  return dynamicLinker()->findOrLoadModule(OdString(giModuleName()), true);
}

inline void dropGiModule() { dynamicLinker()->dropModule(OdString(giModuleName())); }

}  // namespace bridge_graphics_modules
