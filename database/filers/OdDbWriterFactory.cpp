#include "database/filers/OdDbWriterFactory.h"

#include "runtime/errors/OdError.h"

namespace {

OdDbWriterFactory* g_factory = nullptr;

}  // namespace

void odDbInstallWriterFactory(OdDbWriterFactory* factory) { g_factory = factory; }

OdDbWriterFactory& odDbWriterFactory() {
  if (!g_factory) throw OdError(eNotInitializedYet);
  return *g_factory;
}
