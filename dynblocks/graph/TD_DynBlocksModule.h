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

// The module a drawing's class record asks for by its application name when the loaders meet a
// class they lack: the dynamic-block classes come with "ObjectDBX Classes". It loads
// "TD_DynBlocks" and holds it while it is loaded itself, so that the graphs, parameters, actions
// and representations of a drawing load as themselves.
class OdDynBlocksClassModule : public OdRxModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;

 private:
  OdRxModulePtr m_dynBlocks;
};

// The application name of the dynamic-block classes, the table name of the module above.
inline constexpr const OdChar* kDynBlocksClassApplication = OD_T("ObjectDBX Classes");

// The static module table's entry for kDynBlocksClassApplication.
OdRxModule* createDynBlocksClassModule(const OdString& moduleName);
