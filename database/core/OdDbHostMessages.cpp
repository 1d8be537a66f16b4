/*
 * Falls back to one process-wide host, built on first need, when the database is null or has no
 * services attached.
 */
#include "database/core/OdDbHostMessages.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppServices.h"
#include "runtime/rx/OdStaticRxObject.h"

OdDbHostAppServices& hostServicesFor(const OdDbDatabase* database) {
  if (database) {
    if (OdDbHostAppServices* host = database->appServices()) return *host;
  }
  static OdStaticRxObject<OdDbHostAppServices> quietHost;
  return quietHost;
}
