/*
 * Finds the host of a database; without one, callers share a single default host, built on first
 * use.
 */
#include "database/OdDbHostMessages.h"

#include "database/OdDbDatabase.h"
#include "database/OdDbHostAppServices.h"
#include "runtime/OdStaticRxObject.h"

OdDbHostAppServices& hostServicesFor(const OdDbDatabase* database) {
  if (database) {
    if (OdDbHostAppServices* host = database->appServices()) return *host;
  }
  static OdStaticRxObject<OdDbHostAppServices> quietHost;
  return quietHost;
}
