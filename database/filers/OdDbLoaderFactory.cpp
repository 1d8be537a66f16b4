/*
 * Keeps one borrowed factory pointer, replaced by each install call, and throws when asked for it
 * unset.
 */
#include "database/filers/OdDbLoaderFactory.h"

#include "runtime/errors/OdError.h"

namespace {

OdDbLoaderFactory* g_factory = nullptr;

}  // namespace

void odDbInstallLoaderFactory(OdDbLoaderFactory* factory) { g_factory = factory; }

OdDbLoaderFactory& odDbLoaderFactory() {
  if (!g_factory) throw OdError(eNotInitializedYet);
  return *g_factory;
}
