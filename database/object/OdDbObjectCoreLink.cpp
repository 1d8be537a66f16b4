/*
 * Forwards object events to a database's implementation and looks up its stub lock table. Each
 * fire function goes through listening(), which yields the implementation only when the database
 * has at least one reactor, so a null database, a missing implementation or an empty reactor list
 * turns the call into a no-op. The matching notify call on the implementation does the rest, with
 * the object pointer handed on as received.
 */
#include "database/object/OdDbObjectCoreLink.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "runtime/containers/OdArray.h"

namespace OdDbCoreLink {

OdDbStubLockTable* stubLockPool(OdDbDatabase* database) {
  const OdDbDatabaseImpl* impl = database ? database->impl() : nullptr;
  return impl ? impl->lockPool() : nullptr;
}

namespace {

// The database's implementation when it has reactors to tell; null otherwise.
OdDbDatabaseImpl* listening(OdDbDatabase* database) {
  // The implementation is checked before its reactor list is read, so callers may pass a null
  // database.
  OdDbDatabaseImpl* impl = database ? database->impl() : nullptr;
  return impl && !impl->databaseReactors().isEmpty() ? impl : nullptr;
}

}  // namespace

void fireObjectOpenedForModify(OdDbDatabase* db, const OdDbObject* object) {
  if (OdDbDatabaseImpl* impl = listening(db)) impl->notifyObjectOpenedForWrite(db, object);
}
void fireObjectAppended(OdDbDatabase* db, const OdDbObject* object) {
  if (OdDbDatabaseImpl* impl = listening(db)) impl->notifyObjectAdded(db, object);
}
void fireObjectUnappended(OdDbDatabase* db, const OdDbObject* object) {
  if (OdDbDatabaseImpl* impl = listening(db)) impl->notifyObjectAppendUndone(db, object);
}
void fireObjectReappended(OdDbDatabase* db, const OdDbObject* object) {
  if (OdDbDatabaseImpl* impl = listening(db)) impl->notifyObjectAppendRedone(db, object);
}
void fireObjectModified(OdDbDatabase* db, const OdDbObject* object) {
  if (OdDbDatabaseImpl* impl = listening(db)) impl->notifyObjectModified(db, object);
}
// The flag travels with the event, so a listener must read it to tell which way the erased state
// went.
void fireObjectErased(OdDbDatabase* db, const OdDbObject* object, bool erased) {
  if (OdDbDatabaseImpl* impl = listening(db)) impl->notifyObjectEraseChanged(db, object, erased);
}

}  // namespace OdDbCoreLink
