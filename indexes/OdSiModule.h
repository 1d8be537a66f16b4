#pragma once
// The spatial index module "DU_VurozedArido.dll": while it runs, the tree's class is registered and
// the graphics cache's containers index their children with the tree. The graphics-interface
// module loads it when it starts and releases it when it stops.

#include "runtime/rx/OdRxModule.h"
#include "runtime/strings/OdString.h"

class OdSiModuleObject : public OdRxModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;
};

// The module's entry function (for a static module table).
OdRxModule* odSiCreateModule(const OdString& moduleName);
// The module now running, or null.
OdSiModuleObject* currentSiModule();
