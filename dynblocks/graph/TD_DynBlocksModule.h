#pragma once
// The module "TD_DynBlocks": registers the dynamic-block classes with their record names while it
// is loaded, so that the loaders make these objects by name and queries by class work.

#include "runtime/rx/OdRxModule.h"

class TD_DynBlocksModule : public OdRxModule {
 public:
  // OdError 312 when a class is registered already (the rows before it stay registered).
  void initializeModule() override;
  // OdError 254 when a class is not registered.
  void uninitializeModule() override;
  void startModule();
  void stopModule();
};

// The static module table's entry for "TD_DynBlocks".
OdRxModule* createDynBlocksModule(const OdString& moduleName);
