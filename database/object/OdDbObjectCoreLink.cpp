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

template <class Call>
void fanOut(OdDbDatabase* database, Call call) {
  OdDbDatabaseImpl* impl = database ? database->impl() : nullptr;
  if (!impl || impl->databaseReactors().isEmpty()) return;
  const OdArray<OdDbDatabaseReactor*>& attached = impl->databaseReactors();
  // One reactor is still attached when it is called: no copy of the list is needed for it.
  if (attached.length() == 1) {
    call(attached[0]);
    return;
  }
  const OdArray<OdDbDatabaseReactor*> copy = impl->databaseReactors();
  for (OdDbDatabaseReactor* r : copy) {
    bool live = false;
    for (const OdDbDatabaseReactor* x : static_cast<const OdArray<OdDbDatabaseReactor*>&>(impl->databaseReactors()))
      if (x == r) {
        live = true;
        break;
      }
    if (live) call(r);
  }
}

}  // namespace

void fireObjectOpenedForModify(OdDbDatabase* db, const OdDbObject* object) {
  fanOut(db, [&](OdDbDatabaseReactor* r) { r->objectOpenedForModifyNotice(db, object); });
}
void fireObjectAppended(OdDbDatabase* db, const OdDbObject* object) {
  fanOut(db, [&](OdDbDatabaseReactor* r) { r->objectAppendedNotice(db, object); });
}
void fireObjectUnappended(OdDbDatabase* db, const OdDbObject* object) {
  fanOut(db, [&](OdDbDatabaseReactor* r) { r->objectUnappendedNotice(db, object); });
}
void fireObjectReappended(OdDbDatabase* db, const OdDbObject* object) {
  fanOut(db, [&](OdDbDatabaseReactor* r) { r->objectReappendedNotice(db, object); });
}
void fireObjectModified(OdDbDatabase* db, const OdDbObject* object) {
  fanOut(db, [&](OdDbDatabaseReactor* r) { r->objectModifiedNotice(db, object); });
}
void fireObjectErased(OdDbDatabase* db, const OdDbObject* object, bool erased) {
  fanOut(db, [&](OdDbDatabaseReactor* r) { r->objectErasedNotice(db, object, erased); });
}

}  // namespace OdDbCoreLink
