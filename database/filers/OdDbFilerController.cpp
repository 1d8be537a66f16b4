// Filer controller: the base answers of its table and its id queue.
#include "database/filers/OdDbFilerController.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbZombie.h"
#include "database/object/OdStubBTree.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/threads/ThreadsCounter.h"

ODRX_DEFINE_RTTI(OdDbFilerController, OdRxObject, OD_T("OdDbFilerController"))

namespace {
// Transient stub marks of a load: queued for loading, and referenced by a hard pointer or owner.
constexpr OdUInt32 kStubQueuedFlag = 0x20;
constexpr OdUInt32 kStubHardReferencedFlag = 0x40;
}  // namespace

OdDbFilerController::OdDbFilerController() = default;

OdDbFilerController::~OdDbFilerController() {
  clearLoadMarks();
  if (m_stream) m_stream->releaseReference();
}

OdDb::DwgVersion OdDbFilerController::fileVersion(OdInt32* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = m_maintenanceVersion;
  return m_version;
}

OdResult OdDbFilerController::readObjectAtPosition(OdUInt64, OdDbObjectPtr&) { return eUnsupportedMethod; }

void OdDbFilerController::attachStream(OdStreamBuf* stream) {
  if (stream == m_stream) return;
  if (stream) stream->addReference();
  OdStreamBuf* old = m_stream;
  m_stream = stream;
  if (old) old->releaseReference();
}

void OdDbFilerController::attachStreamWithValue(OdStreamBuf* stream, OdInt32 value) {
  attachStream(stream);
  m_streamValue = value;
}

void OdDbFilerController::readPreviewImages() {}

void OdDbFilerController::readVbaProject(OdUInt32, OdArray<OdUInt8>&) {}

void OdDbFilerController::keepVbaProject(const OdArray<OdUInt8>&) {}

void OdDbFilerController::readPreviewAtHeaderAddress() {}

void OdDbFilerController::attachDatabase(OdDbDatabase* database, OdDbHostAppProgressMeter* meter) {
  m_database = database;
  // This controller becomes the database's current one (counted), releasing any other.
  if (database) {
    OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(database);
    if (impl && impl->filerController().heldObject() != this) impl->filerController() = OdRxObjectPtr(this);
  }
  m_meter = meter;
}

void OdDbFilerController::runLoad() {}

void OdDbFilerController::takeDatabaseState() {
  // A save writes the database's current version pair.
  if (m_database) m_version = static_cast<OdDb::DwgVersion>(m_database->currentFileVersion(&m_maintenanceVersion));
  clearLoadMarks();
  if (!m_database) return;
  OdString name;
  try {
    if (m_stream) name = m_stream->streamName();
  } catch (const OdError&) {
    // A memory stream has no name.
  }
  startProgress(hostServicesFor(m_database).formatCodeMessage(eMsgSavingToLs, name));
}

void OdDbFilerController::endOperation() { stopProgress(); }

OdInt32 OdDbFilerController::objectIdCount() const {
  OdDbDatabaseImpl* impl = m_database ? OdDbDatabaseImpl::getImpl(m_database) : nullptr;
  return impl ? impl->handleTree().stubCount() : 0;
}

void OdDbFilerController::startProgress(const OdString& text) {
  if (!m_meter && m_database) m_meter = hostServicesFor(m_database).meterObject();
  if (!m_meter) return;
  m_meter->meterBegin(text);
  m_meter->meterLimit(objectIdCount());
}

void OdDbFilerController::stopProgress() {
  OdDbHostAppProgressMeter* meter = m_meter;
  m_meter = nullptr;
  if (!meter) return;
  meter->meterEnd();
  if (m_database) hostServicesFor(m_database).dropMeterObject(meter);
}

bool OdDbFilerController::pagesObjects() const { return true; }

void OdDbFilerController::useAuditInfo(OdDbAuditInfo* auditInfo) { m_auditInfo = auditInfo; }

OdDbAuditInfo* OdDbFilerController::currentAuditInfo() const { return m_auditInfo; }

void OdDbFilerController::setPassword(const OdString&) {}

OdDbDatabase* OdDbFilerController::loadHeaderOnly(OdDbHostAppServices*) { return nullptr; }

void OdDbFilerController::recordStubWithoutOwner(OdDbIdStub*) {}

bool OdDbFilerController::convertsHeaderVariables() const { return false; }

OdDbLoadHandover OdDbFilerController::handOver() {
  OdDbLoadHandover handover;
  handover.version = fileVersion(&handover.maintenance);
  const OdInt32 version = handover.version;
  // Only a file of R13 on lists its tables' records by handle: an old one keeps records of its own
  // out of the tables (its placeholders). Its objects are brought up by the conversion.
  handover.listsTableRecordsByHandle = version > OdDb::kDwgVersionR12;
  handover.upgradesObjectsAsRead = version > OdDb::kDwgVersionR12;
  handover.takesParkedHeaderVariables = convertsHeaderVariables();
  if (!handover.takesParkedHeaderVariables) {
    // A recovering load leaves the newer variable stores alone.
    const bool recovering = currentAuditInfo() != nullptr;
    handover.parksHeaderRoundTrip = version <= OdDb::kDwgVersionR14;
    handover.parksOldVariableDictionary = version <= OdDb::kDwgVersionR2000;
    handover.parksVariableDictionary = version > OdDb::kDwgVersionR2000 && !recovering;
    handover.parks2007HeaderVariables =
        version > OdDb::kDwgVersionR12 && version < OdDb::kDwgVersionR2007 && !recovering;
  }
  return handover;
}

void OdDbFilerController::resolveDeferredReferences() {}

bool OdDbFilerController::leavesOut(const OdDbObjectId&) const { return false; }
void OdDbFilerController::orderEntityChain(const OdDbObjectId&, std::vector<OdDbObjectId>&) const {}

void OdDbFilerController::noteOwnedIdWritten(const OdDbObjectId&) {}

void OdDbFilerController::setFileVersion(OdDb::DwgVersion version, OdInt32 maintenanceVersion) {
  m_version = version;
  m_maintenanceVersion = maintenanceVersion;
}

void OdDbFilerController::setLoadThreads(OdInt32 count) {
  m_threadCount = count > 1 ? count : 1;
  m_multiThreaded = m_threadCount > 1 ? 1 : 0;
}

namespace {
// The queue lock, taken only while worker threads run: with one thread its lock and unlock do nothing,
// and every object of a load is queued and taken once.
class QueueGuard {
 public:
  explicit QueueGuard(OdMutexAux& lock) : m_lock(runningThreadsCounter().count() < 2 ? nullptr : &lock) {
    if (m_lock) m_lock->lock();
  }
  ~QueueGuard() {
    if (m_lock) m_lock->unlock();
  }
  QueueGuard(const QueueGuard&) = delete;
  QueueGuard& operator=(const QueueGuard&) = delete;

 private:
  OdMutexAux* m_lock;
};
}  // namespace

void OdDbFilerController::queueForLoading(const OdDbObjectId& id, OdInt32 kind) {
  QueueGuard guard(m_queueLock);
  m_queue.push_back(OdDbTypedId{id, kind});
}

OdDbTypedId OdDbFilerController::takeNextFromQueue() {
  QueueGuard guard(m_queueLock);
  OdDbTypedId entry;
  if (m_queueHead < m_queue.size()) {
    entry = m_queue[m_queueHead++];
    // Drop the consumed front once the queue runs dry, so it does not grow without end.
    if (m_queueHead == m_queue.size()) {
      m_queue.clear();
      m_queueHead = 0;
    }
  }
  return entry;
}

void OdDbFilerController::clearLoadMarks() {
  if (!m_database) return;
  OdDbDatabaseImpl* impl = OdDbDatabaseImpl::getImpl(m_database);
  if (!impl || !impl->m_handleTree) return;
  impl->handleTree().forEachStub(
      [](OdDbIdStub* stub, void*) { stub->setFlags(kStubQueuedFlag | kStubHardReferencedFlag, false); }, nullptr);
}

void OdDbFilerController::queueProxyForRestore(const OdDbObjectId& id) {
  if (id.isErasedOrMissing()) return;
  m_spareLock.lock();
  m_proxiesToRestore.append(id);
  m_spareLock.unlock();
}

void OdDbFilerController::restoreQueuedProxies() {
  m_restoreWait = 0;
  m_spareLock.lock();
  const OdArray<OdDbObjectId> waiting = m_proxiesToRestore;
  m_proxiesToRestore.clear();
  m_spareLock.unlock();
  for (const OdDbObjectId& id : waiting) {
    OdDbObjectPtr proxy;
    if (id.isErasedOrMissing() || id.openObject(proxy, OdDb::kForWrite) != eOk || !odDbProxyStuffOf(proxy.get()))
      continue;
    const OdResult result = restoreFromProxy(proxy.get(), this);
    OdDbIdStub* stub = id.stub();
    if (result == eObjectToBeDeleted) {
      // Erased for good by the failed restore; its owner's entry then names an erased id.
      proxy = nullptr;
      if (stub) stub->replaceObjectReference(nullptr);
      continue;
    }
    if (!stub || stub->object() == static_cast<OdRxObject*>(proxy.get())) continue;
    // The real object now holds the id and finishes its load as a loaded object does.
    proxy = nullptr;
    stub->setFlags(OdDbIdStub::kUpgraded, false);
    OdDbObjectPtr restored;
    if (id.openObject(restored, OdDb::kForWrite) == eOk && restored)
      restored->notifyStubOnce(0, static_cast<int>(m_version), nullptr);
  }
}
