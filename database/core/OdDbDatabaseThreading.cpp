// The database's threading switch, and how it carries the mode to the databases of attached
// external references.

#include <algorithm>

#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"

namespace {

// References of references are switched too; a deeper chain (or a loop the mode check does not
// end) stops here.
constexpr int kMaxReferenceDepth = 64;
thread_local int t_referenceDepth = 0;

class ReferenceDepth {
 public:
  ReferenceDepth() { ++t_referenceDepth; }
  ~ReferenceDepth() { --t_referenceDepth; }
  ReferenceDepth(const ReferenceDepth&) = delete;
  ReferenceDepth& operator=(const ReferenceDepth&) = delete;
  static bool exceeded() { return t_referenceDepth >= kMaxReferenceDepth; }
};

// The databases attached to the block records of the drawing (erased records skipped).
std::vector<OdDbDatabase*> attachedDatabases(OdDbDatabase* db) {
  std::vector<OdDbDatabase*> found;
  OdDbBlockTablePtr table = OdDbBlockTable::tryCast(db->idOfBlockTable().fetchObject().get());
  if (table.isNull()) return found;
  for (OdDbSymbolTableIteratorPtr it = table->makeIterator(true, true); !it->isDone(); it->advance(true, true)) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::tryCast(it->openCurrent().get());
    if (record.isNull()) continue;
    OdDbDatabase* attached = record->fetchXrefDatabase();
    if (attached && attached != db && std::find(found.begin(), found.end(), attached) == found.end())
      found.push_back(attached);
  }
  return found;
}

// The databases attached to the block records the drawing has in memory, found through its handles
// without opening anything: usable while a record is open for write and while the drawing goes.
std::vector<OdDbDatabase*> attachedToLoadedRecords(OdDbDatabaseImpl* impl, bool skipErased) {
  std::vector<OdDbDatabase*> found;
  OdStubBTree::Iterator it;
  for (it.start(impl->handleTree()); !it.done(); it.next()) {
    const OdDbIdStub* stub = it.current();
    if (!stub->object() || (skipErased && stub->flagSet(OdDbIdStub::kErasedMask))) continue;
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::tryCast(stub->object());
    if (record.isNull()) continue;
    OdDbDatabase* attached = OdDbBlockTableRecordImpl::getImpl(record.get())->xrefDatabase();
    if (attached && attached->impl() != impl && std::find(found.begin(), found.end(), attached) == found.end())
      found.push_back(attached);
  }
  return found;
}

bool holds(const std::vector<const OdDbDatabase*>& list, const OdDbDatabase* db) {
  return std::find(list.begin(), list.end(), db) != list.end();
}

void forget(std::vector<const OdDbDatabase*>& list, const OdDbDatabase* db) {
  list.erase(std::remove(list.begin(), list.end(), db), list.end());
}

// Keeps the attached database in mode 1 for its host: true when the host now holds it there. One
// the application keeps in mode 1 itself is left to the application.
bool holdInThreadingMode(OdDbDatabase* attached) {
  OdDbDatabaseImpl* impl = attached->impl();
  if (impl->multiThreadingMode() == 1) {
    if (impl->m_threadingHolds == 0) return false;
    ++impl->m_threadingHolds;
    return true;
  }
  if (!OdDbDatabaseImpl::switchThreadingMode(attached, 1)) return false;
  impl->m_threadingHolds = 1;
  return true;
}

// The host lets go of the attached database; the last host to do so turns it back to 0.
void releaseFromThreadingMode(OdDbDatabase* attached) {
  OdDbDatabaseImpl* impl = attached->impl();
  if (impl->m_threadingHolds == 0) return;
  if (--impl->m_threadingHolds == 0 && impl->multiThreadingMode() == 1)
    OdDbDatabaseImpl::switchThreadingMode(attached, 0);
}

}  // namespace

bool OdDbDatabaseImpl::switchThreadingMode(OdDbDatabase* db, OdInt32 mode) {
  OdDbDatabaseImpl* impl = db->impl();
  if (mode == impl->m_multiThreadingMode) return false;
  const OdInt32 previous = impl->m_multiThreadingMode;
  impl->m_multiThreadingMode = mode;
  if (mode == 1) {
    // Threads share the objects: what a partial load left on the file is read first.
    if (!impl->filerController().isNull()) db->completeLoadFromController();
    if (!impl->m_lockPool) impl->m_lockPool = new OdDbStubLockTable();
  } else if (mode == 0 && previous == 1) {
    delete impl->m_lockPool;
    impl->m_lockPool = nullptr;
    impl->unpinObjects();
  }
  impl->m_deferredRelease = 0;
  if ((mode != 0 && mode != 1) || ReferenceDepth::exceeded()) return true;
  ReferenceDepth deeper;
  std::vector<const OdDbDatabase*>& held = impl->m_threadedAttachments;
  if (mode == 1) {
    for (OdDbDatabase* attached : attachedDatabases(db))
      if (!holds(held, attached) && holdInThreadingMode(attached)) held.push_back(attached);
  } else {
    // Only databases still attached are followed; the others were let go when detached.
    for (OdDbDatabase* attached : attachedDatabases(db))
      if (holds(held, attached)) releaseFromThreadingMode(attached);
    held.clear();
  }
  return true;
}

void OdDbDatabaseImpl::holdAttachedInThreadingMode(OdDbDatabase* attached) {
  if (!attached || m_multiThreadingMode != 1 || holds(m_threadedAttachments, attached)) return;
  if (holdInThreadingMode(attached)) m_threadedAttachments.push_back(attached);
}

void OdDbDatabaseImpl::releaseAttachedFromThreadingMode(OdDbDatabase* detached) {
  if (!detached || !holds(m_threadedAttachments, detached)) return;
  // Another record of this drawing may attach it too: the hold is the drawing's, not the record's.
  const std::vector<OdDbDatabase*> attached = attachedToLoadedRecords(this, true);
  if (std::find(attached.begin(), attached.end(), detached) != attached.end()) return;
  forget(m_threadedAttachments, detached);
  releaseFromThreadingMode(detached);
}

void OdDbDatabaseImpl::unpinObjects() {
  // Objects pinned while several threads ran give back the reference they were pinned with.
  OdStubBTree::Iterator it;
  for (it.start(handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (!stub->flagSet(OdDbIdStub::kPinned)) continue;
    stub->setFlags(OdDbIdStub::kPinned | OdDbIdStub::kNoLock, false);
    if (OdRxObject* object = stub->object()) object->releaseReference();
  }
}

void OdDbDatabaseImpl::leaveThreadingModeOnDestruction() {
  if (m_multiThreadingMode != 1) return;
  // Only databases the records still hold are followed: those are alive until the records go.
  if (!m_threadedAttachments.empty()) {
    for (OdDbDatabase* attached : attachedToLoadedRecords(this, false))
      if (holds(m_threadedAttachments, attached)) releaseFromThreadingMode(attached);
    m_threadedAttachments.clear();
  }
  unpinObjects();
}

OdInt32 OdDbDatabase::integerDatabaseOp(OdInt32 mode) {
  // Set here, the mode is the application's: hosts no longer turn it back.
  m_pDbImpl->m_threadingHolds = 0;
  return OdDbDatabaseImpl::switchThreadingMode(this, mode) ? 1 : 0;
}
