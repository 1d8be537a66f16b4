/*
 * Default lookups for extended data: names and ids of applications and layers come back empty, and
 * only handles are resolved, through the database.
 */
#include "database/OdDbDatabase.h"
#include "database/OdXDataLookups.h"

bool OdXDataLookups::resolvesRegApps(OdDbDatabase*) { return false; }

OdString OdXDataLookups::regAppName(const OdDbObjectId&) { return OdString(); }

OdDbObjectId OdXDataLookups::regAppId(OdDbDatabase*, const OdString&) { return OdDbObjectId(); }

OdString OdXDataLookups::layerName(OdDbDatabase*, const OdObjectHandle&) { return OdString(); }

OdObjectHandle OdXDataLookups::layerHandle(OdDbDatabase*, const OdString&) { return OdObjectHandle(); }

OdDbObjectId OdXDataLookups::idOfHandle(OdDbDatabase* database, const OdObjectHandle& handle, bool create) {
  // A null database or handle gives a null id before create is considered, so nothing is requested
  // for it.
  if (!database || handle.isNull()) return OdDbObjectId();
  return database->idFromHandle(handle, create);
}
