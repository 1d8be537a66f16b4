// The database's side of ids and handles.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "runtime/errors/OdError.h"

// Tells whether a database is being read, false for null, and turns handles into ids through the
// database's handle tree.
bool odDbIsReadingFile(const OdDbDatabase* database) {
  const OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(database);
  return impl && impl->isBeingLoaded();
}

OdDbObjectId OdDbDatabase::idFromHandle(const OdObjectHandle& handle, bool create) {
  if (handle.isNull()) {
    // No stub is made for the null handle, so asking to create one throws, while a plain lookup
    // answers a null id.
    if (create) throw OdError(eInvalidInput);
    return OdDbObjectId();
  }
  OdStubBTree& tree = impl()->handleTree();
  return OdDbObjectId(create ? tree.findOrAddStub(this, handle) : tree.find(handle));
}

void OdDbDatabase::idFromHandle(OdDbObjectId& id, const OdObjectHandle& handle, bool create) {
  // Cleared first, so that a throw from the lookup leaves the caller a null id, not the old one.
  id.setNull();
  id = idFromHandle(handle, create);
}
