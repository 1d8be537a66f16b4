// Initialisation and shutdown of the database module.

#include "database/core/OdDbDatabaseModule.h"

#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

OdDwgModule* g_currentDatabaseModule = nullptr;

const OdChar* const kDbRootModuleName = OD_T("TD_DbRoot.dll");
const OdChar* const kGiModuleName = OD_T("TD_Gi.dll");

}  // namespace

OdDwgModule* currentDatabaseModule() { return g_currentDatabaseModule; }

OdDwgModule::OdDwgModule(const OdRxRegistrationPair* libraries, std::size_t count)
    : m_classMap(this), m_libraries(libraries), m_libraryCount(count) {}

OdDwgModule::~OdDwgModule() {
  // The comparison matters when another module has been initialised since: destroying this one
  // must not clear the pointer to the newer one.
  if (g_currentDatabaseModule == this) g_currentDatabaseModule = nullptr;
}

void OdDwgModule::initializeModule() {
  // Set before the registrations run, so that a library's entry function can already reach this
  // module through currentDatabaseModule().
  g_currentDatabaseModule = this;

  // The modules this one builds on; absent ones are simply not held.
  if (m_dbRootModule.isNull()) m_dbRootModule = dynamicLinker()->findOrLoadModule(OdString(kDbRootModuleName), true);
  if (m_giModule.isNull()) m_giModule = dynamicLinker()->findOrLoadModule(OdString(kGiModuleName), true);

  runRegistrations(m_libraries, m_libraryCount);
}

void OdDwgModule::uninitializeModule() {
  // The exits run while both modules are still held and this one is still current; the references
  // go afterwards, in the reverse of the order they were taken.
  runUnregistrations(m_libraries, m_libraryCount);

  m_giModule = nullptr;
  m_dbRootModule = nullptr;
  g_currentDatabaseModule = nullptr;
}
