#pragma once
// The database module "TD_Db.dll": loading it makes the engine's classes and services known to the
// run time, library by library in the order of the list it is made with (the module table's);
// unloading removes them again in reverse order.

#include <cstddef>

#include "database/object/OdDbDwgClassMap.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdRxRegistrationPair.h"

class OdDwgModule : public OdRxModule {
 public:
  // The entry functions of the libraries and their exits, bottom layer first; the list must outlive
  // the module.
  OdDwgModule(const OdRxRegistrationPair* libraries, std::size_t count);
  ~OdDwgModule() override;

  void initializeModule() override;
  void uninitializeModule() override;

  // The built-in DWG class map, published process-wide while the module exists.
  OdDbDwgClassMap& classMap() noexcept { return m_classMap; }

 private:
  OdDbDwgClassMap m_classMap;
  const OdRxRegistrationPair* m_libraries;
  std::size_t m_libraryCount;
  OdRxModulePtr m_dbRootModule;
  OdRxModulePtr m_giModule;
};

// The module whose initialisation ran last and that has not been uninitialised; null otherwise.
OdDwgModule* currentDatabaseModule();
