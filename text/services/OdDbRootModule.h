#pragma once
// The font root module "TD_DbRoot.dll": its initialisation registers the font classes, the
// TrueType engine service "TT_FONT_ENGINE", the font table and the font services
// "OdDbFontServices"; its uninitialisation takes them down again. The database module acquires it
// when it starts and releases it when it stops.

#include "runtime/rx/OdRxModule.h"

class OdDbRootModuleObject : public OdRxModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;
};

// Loads the module by name (through its static entry when it is not loaded yet) and adds a
// reference; the module is initialised once.
void acquireRootModule();
// OdError 254 without a module; unloads it when the last reference goes.
void releaseRootModule();
// The entry function of the module, for a host's static module table.
OdRxModule* createRootModule(const OdString& requestedName);
