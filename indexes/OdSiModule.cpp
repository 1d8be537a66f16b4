/*
 * Tracks the running module and registers the tree's class for as long as it runs.
 */
#include "indexes/OdSiModule.h"

#include "indexes/OdSiSpatialIndex.h"
#include "runtime/rx/OdRxStaticModule.h"

namespace {

OdSiModuleObject* g_currentModule = nullptr;

}  // namespace

void OdSiModuleObject::initializeModule() {
  g_currentModule = this;
  odSiRegisterSpatialIndexClass();
}

void OdSiModuleObject::uninitializeModule() {
  odSiUnregisterSpatialIndexClass();
  // A module started later may have replaced the pointer; that one must stay current.
  if (g_currentModule == this) g_currentModule = nullptr;
}

OdRxModule* odSiCreateModule(const OdString& moduleName) {
  return OdRxStaticModule<OdSiModuleObject>::createModule(moduleName);
}

OdSiModuleObject* currentSiModule() { return g_currentModule; }
