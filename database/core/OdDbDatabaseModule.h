#pragma once
// The database module "TD_Db.dll": loading it makes the database classes and services known to
// the run time; unloading removes them again in reverse order.

#include "database/object/OdDbDwgClassMap.h"
#include "runtime/OdRxModule.h"
#include "runtime/OdRxStaticModule.h"

class OdDwgModule : public OdRxModule {
 public:
  OdDwgModule();
  ~OdDwgModule() override;

  void initializeModule() override;
  void uninitializeModule() override;

  // The built-in DWG class map, published process-wide while the module exists.
  OdDbDwgClassMap& classMap() noexcept { return m_classMap; }

 private:
  OdDbDwgClassMap m_classMap;
  OdRxModulePtr m_dbRootModule;
  OdRxModulePtr m_giModule;
};

// The module whose initialisation ran last and that has not been uninitialised; null otherwise.
OdDwgModule* currentDatabaseModule();

// The entry function of "TD_Db.dll" for a static module table.
OdRxModule* createDatabaseModule(const OdString& moduleName);
