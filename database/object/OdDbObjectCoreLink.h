#pragma once
// What the object core asks of the database that holds an object: its open state, threading mode,
// lock pool, pager and reactors. Kept in one place so the object core does not depend on how the
// database keeps them.

#include "database/object/OdDbObjectId.h"

class OdDbDatabase;
class OdDbDatabaseImpl;
class OdDbObject;
class OdDbIdStub;
class OdDbStubLockTable;

namespace OdDbCoreLink {
// The database as an object (null while the database is not an object of its own).
OdDbObject* databaseObject(OdDbDatabase* database);
OdDbDatabaseImpl* databaseImpl(OdDbDatabase* database);
// 0 one thread, 1 shared opens under stub locks, 2 deferred release while loading.
int threadingMode(const OdDbDatabase* database);
bool deferredReleaseOn(const OdDbDatabase* database);
OdDbStubLockTable* stubLockPool(OdDbDatabase* database);
// Hands the stub of a released object to the object pager, when the database has one.
void handToPager(OdDbDatabase* database, OdDbIdStub* stub);

// Database reactor fan-out: a shared copy of the reactor list, each reactor still registered.
void fireObjectOpenedForModify(OdDbDatabase* database, const OdDbObject* object);
void fireObjectAppended(OdDbDatabase* database, const OdDbObject* object);
void fireObjectUnappended(OdDbDatabase* database, const OdDbObject* object);
void fireObjectReappended(OdDbDatabase* database, const OdDbObject* object);
void fireObjectModified(OdDbDatabase* database, const OdDbObject* object);
void fireObjectErased(OdDbDatabase* database, const OdDbObject* object, bool erased);
}  // namespace OdDbCoreLink
