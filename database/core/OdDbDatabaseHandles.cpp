// The database's side of ids and handles.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "runtime/OdError.h"

bool odDbIsReadingFile(const OdDbDatabase* database) {
  const OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(database);
  return impl && impl->isBeingLoaded();
}

void OdDbDatabase::idFromHandle(OdDbObjectId& id, const OdObjectHandle& handle, bool create) {
  id.setNull();
  if (handle.isNull()) {
    if (create) throw OdError(eInvalidInput);
    return;
  }
  OdStubBTree& tree = OdDbDatabaseImpl::getImpl(this)->handleTree();
  id = OdDbObjectId(create ? tree.findOrAddStub(this, handle) : tree.find(handle));
}

OdDbObjectId OdDbDatabase::idFromHandle(const OdObjectHandle& handle, bool create) {
  OdDbObjectId id;
  idFromHandle(id, handle, create);
  return id;
}
