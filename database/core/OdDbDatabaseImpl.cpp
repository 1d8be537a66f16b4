// The database implementation: construction with the header defaults, the reset for a new drawing,
// the next free handle and the order of destruction.

#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbFilerController.h"

#include "database/object/OdDbIdStub.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClassesDictionaryImpl.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

OdDbDatabaseImpl::OdDbDatabaseImpl() {
  // Undo: only the record-open bit, and no undo until the default contents or a load lower the
  // suspension.
  m_undo.bits = kUndoRecordOpen;
  m_undo.suspendCounter += 1;
  m_handleTree = new OdStubBTree();
  m_header.DWGCODEPAGE = 0;
  // A new database lives in one thread until told otherwise.
  m_multiThreadingMode = 0;
  m_deferredRelease = 0;
  m_classDictionary = OdRxObjectImpl<OdRxClassesDictionaryImpl, OdRxDictionary>::createObject();
  m_contextManager = createObjectByClassName(OdString(OD_T("OdDbObjectContextManager")));
  if (m_contextManager.isNull()) throw OdError(eNotInitializedYet);
  m_constructedFlag = 1;
}

OdDbDatabaseImpl::~OdDbDatabaseImpl() {
  // A controller that someone else still holds must not reach this database once it is gone.
  if (OdRxObject* held = m_filerController.heldObject()) static_cast<OdDbFilerController*>(held)->forgetDatabase();
  m_xrefHostBlock = nullptr;
  // The tree frees every stub and the objects they still hold.
  delete m_handleTree;
  m_handleTree = nullptr;
  // The own stub (handle 0) is not in the tree.
  if (OdDbIdStub* own = m_id.stub()) {
    // Its reference is the database's own count, which is going away with it.
    own->forgetObject();
    OdDbStubExtFactory().freeStub(own);
    m_id.setNull();
  }
  m_filerController = nullptr;
  m_layerStateManager = nullptr;
  delete m_lockPool;
  m_lockPool = nullptr;
}

void OdDbDatabaseImpl::destroyAndFree(bool freeBlock) {
  // The block begins with the dimension part, not with the object part.
  void* block = static_cast<void*>(this);
  this->~OdDbDatabaseImpl();
  if (freeBlock) OdDbObjectImpl::operator delete(block);
}

OdDbDatabaseImpl* OdDbDatabaseImpl::getImpl(const OdDbDatabase* database) {
  return database ? database->impl() : nullptr;
}

void OdDbDatabaseImpl::resetForMeasurement(OdInt32 measurement) {
  OdDimensionInfo::resetForMeasurement(measurement);
  m_header.resetForMeasurement(measurement);
}

OdUInt64 OdDbDatabaseImpl::nextFreeHandle() const {
  const OdUInt64 treeNext = m_handleTree->nextHandle();
  // A seed that leaves no room for new records is none (the loaders name the file's).
  return m_handleSeed > treeNext && m_handleSeed < kOdHandleGrowthLimit ? m_handleSeed : treeNext;
}

OdUInt64 OdDbDatabaseImpl::takeFreeHandle() {
  if (OdDbFileHandleReserver* reserver = m_fileHandleReserver) {
    m_fileHandleReserver = nullptr;
    reserver->reserveFileHandles();
  }
  return nextFreeHandle();
}
