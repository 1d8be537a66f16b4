/*
 * Keeps one program-wide writer factory as a plain pointer, which must be installed before
 * odDbWriterFactory is called, or that throws.
 */
#include "database/filers/OdDbWriterFactory.h"

#include "runtime/errors/OdError.h"

namespace {

OdDbWriterFactory* g_writerFactory = nullptr;

}  // namespace

void odDbInstallWriterFactory(OdDbWriterFactory* factory) { g_writerFactory = factory; }

OdDbWriterFactory& odDbWriterFactory() {
  if (!g_writerFactory) throw OdError(eNotInitializedYet);
  return *g_writerFactory;
}
