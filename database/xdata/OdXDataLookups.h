#pragma once
// The lookups extended data makes in its database: registered applications and layers. They
// answer "not found" until the symbol tables land, which callers already handle.

#include "database/object/OdDbObjectId.h"
#include "database/object/OdObjectHandle.h"
#include "runtime/strings/OdString.h"

class OdDbDatabase;

namespace OdXDataLookups {
// Whether the database can name its registered applications by id and find them by name; entries go
// keyed by id only then.
bool resolvesRegApps(OdDbDatabase* database);
// The id of a handle in the database (null for none); with create an unknown handle gets a stub.
OdDbObjectId idOfHandle(OdDbDatabase* database, const OdObjectHandle& handle, bool create);
// The registered application's name; empty when the id does not lead to one.
OdString regAppName(const OdDbObjectId& id);
// The registered application of that name; null when there is none.
OdDbObjectId regAppId(OdDbDatabase* database, const OdString& name);
// Adds the application to the database's table when missing; nothing without a database or a
// table (OdError_NotThatKindOfClass when the table's id leads to another class).
void registerApp(OdDbDatabase* database, const OdString& name);
// The layer's name; empty when the handle is unknown or the record does not open.
OdString layerName(OdDbDatabase* database, const OdObjectHandle& handle);
// The layer's handle; zero when the layer table has no such name.
OdObjectHandle layerHandle(OdDbDatabase* database, const OdString& name);
}  // namespace OdXDataLookups
