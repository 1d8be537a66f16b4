// Paging objects in through their stubs.
#include "fileio/dwg/OdObjLoadResolver.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/OdRxObjectImpl.h"

OdRxObjectPtr OdObjLoadResolver::createObject(OdDbIdStub* stub, OdUInt64 position) {
  return OdRxObjectImpl<OdObjLoadResolver, OdRxObject>::createObject(stub, position);
}

void OdObjLoadResolver::attachTo(OdDbIdStub* stub, OdUInt64 position) {
  if (!stub) return;
  OdRxObjectPtr resolver = createObject(stub, position);
  stub->replaceObjectReference(resolver.heldObject());
  stub->setFlags(OdDbIdStub::kPendingLoad);
  stub->setFlags(OdDbIdStub::kReadByLoader, false);
}

OdObjLoadResolver* OdObjLoadResolver::resolverOf(const OdDbIdStub* stub) {
  if (!stub || !stub->flagSet(OdDbIdStub::kPendingLoad)) return nullptr;
  // Only resolvers are held by a stub marked as not yet loaded.
  return static_cast<OdObjLoadResolver*>(stub->object());
}

OdRxObject* OdObjLoadResolver::queryInterface(const OdRxClass* asked) const {
  OdDbIdStub* stub = m_stub;
  if (!stub || stub->flagSet(kLoadingFlag)) return nullptr;
  OdDbDatabase* database = stub->database();
  if (!database) return nullptr;
  OdDbDatabaseImpl* dbImpl = OdDbDatabaseImpl::getImpl(database);
  if (!dbImpl || dbImpl->filerController().isNull()) return nullptr;
  // Only filer controllers are kept as the database's current controller.
  OdSmartPtr<OdDbFilerController> controller(static_cast<OdDbFilerController*>(dbImpl->filerController().heldObject()));
  const OdUInt64 position = m_position;
  // The stub loses its resolver for the read; keep this one alive until we return.
  OdRxObjectPtr self(const_cast<OdObjLoadResolver*>(this));
  stub->setFlags(kLoadingFlag);
  OdDbIdStub* const outerStub = controller->stubBeingRead();
  controller->setStubBeingRead(stub);
  OdDbObjectPtr object;
  try {
    if (stub->object() == this) stub->replaceObjectReference(nullptr);
    object = controller->readOneObject(position);
  } catch (...) {
    controller->setStubBeingRead(outerStub);
    stub->setFlags(kLoadingFlag, false);
    throw;
  }
  controller->setStubBeingRead(outerStub);
  stub->setFlags(kLoadingFlag, false);
  // A record that names another object than this stub's leaves this one without an object.
  if (!object.isNull() && OdDbObjectImpl::getImpl(object.heldObject())->m_id.stub() != stub) object = nullptr;
  if (object.isNull()) {
    stub->setFlags(OdDbIdStub::kPendingLoad, false);
    return nullptr;
  }
  OdDbObject* result = object.heldObject();
  // The loaded object answers for its own classes.
  // Asked for the object itself (every load of the file): no walk up its classes.
  if (asked && asked != OdDbObject::desc()) return result->queryInterface(asked);
  result->addReference();
  return result;
}
