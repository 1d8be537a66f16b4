#pragma once
// What the object core asks of the database that holds an object: its open state, threading mode,
// lock pool, pager and reactors. Kept in one place so the object core does not depend on how the
// database keeps them.

// The small queries are inline: every open and close asks them.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObjectId.h"

class OdDbObject;
class OdDbIdStub;
class OdDbStubLockTable;

namespace OdDbCoreLink {
// The database as an object (null while the database is not an object of its own).
inline OdDbObject* databaseObject(OdDbDatabase* database) { return database; }
inline OdDbDatabaseImpl* databaseImpl(OdDbDatabase* database) { return database ? database->impl() : nullptr; }
// 0 one thread, 1 shared opens under stub locks, 2 deferred release while loading.
inline int threadingMode(const OdDbDatabase* database) {
  const OdDbDatabaseImpl* impl = database ? database->impl() : nullptr;
  return impl ? impl->multiThreadingMode() : 0;
}
inline bool deferredReleaseOn(const OdDbDatabase* database) {
  const OdDbDatabaseImpl* impl = database ? database->impl() : nullptr;
  return impl && impl->deferredRelease();
}
OdDbStubLockTable* stubLockPool(OdDbDatabase* database);
// The undo record of an identity hand-over played back: the old object made again from the record
// takes its id back (OdDbObjectCopy.cpp, beside the record's writer).
void replayIdentityHandBack(OdDbObject* current, class OdDbDwgFiler* undoFiler);
// An object of the database changed (see OdDbDatabaseImpl::changeCount).
inline void noteChange(OdDbDatabase* database) {
  if (OdDbDatabaseImpl* impl = databaseImpl(database)) impl->noteChange();
}
// OdDbObjectId::isErasedOrMissing, answered inline for a stub that holds its object (every open
// and close of a loaded object asks).
inline bool erasedOrMissing(const OdDbIdStub* stub) {
  if (stub && stub->object()) return stub->flagSet(OdDbIdStub::kErasedMask);
  return OdDbObjectId(const_cast<OdDbIdStub*>(stub)).isErasedOrMissing();
}
// Hands the stub of a released object to the object pager, when the database has one: it keeps
// none in this system (the host gives no page controller).
inline void handToPager(OdDbDatabase*, OdDbIdStub*) {}

// Database reactor fan-out: a shared copy of the reactor list, each reactor still registered.
void fireObjectOpenedForModify(OdDbDatabase* database, const OdDbObject* object);
void fireObjectAppended(OdDbDatabase* database, const OdDbObject* object);
void fireObjectUnappended(OdDbDatabase* database, const OdDbObject* object);
void fireObjectReappended(OdDbDatabase* database, const OdDbObject* object);
void fireObjectModified(OdDbDatabase* database, const OdDbObject* object);
void fireObjectErased(OdDbDatabase* database, const OdDbObject* object, bool erased);
}  // namespace OdDbCoreLink
