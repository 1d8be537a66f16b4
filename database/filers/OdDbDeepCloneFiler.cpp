// The deep and wblock clone filers.
#include "database/filers/OdDbDeepCloneFilerImpl.h"

#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"

// Collects the objects to be cloned with a source object and then clones them. As an object writes
// itself into the filer, the reference writers store each id in the memory image, and those for
// the references this kind of clone follows also record a pair in the id map and append the id to
// a queue. processQueue then walks that queue from its start, opens each object and has it copy
// itself into the same id map. The deep filer follows soft and hard owners; the wblock filer
// follows hard owners and hard pointers, and only marks soft owners.
ODRX_DEFINE_RTTI(OdDbDeepCloneFiler, OdDbDwgFiler, OD_T("OdDbDeepCloneFiler"))
ODRX_DEFINE_RTTI(OdDbWblockCloneFiler, OdDbDeepCloneFiler, OD_T("OdDbWblockCloneFiler"))

namespace {
constexpr OdUInt32 kClonePageSize = 256;
}  // namespace

template <class TInterface>
OdDbCloneFilerCore<TInterface>::OdDbCloneFilerCore(OdDbIdMapping* idMap) : m_idMap(idMap) {
  // Must come before the map is asked for its destination database below.
  if (m_idMap.isNull()) throw OdError(eInvalidInput);
  this->setPageSize(kClonePageSize);
  m_queue.setPageSize(kClonePageSize);
  this->setTargetDatabase(m_idMap->destinationDatabase());
}

template <class TInterface>
OdDbCloneFilerCore<TInterface>::~OdDbCloneFilerCore() = default;

template <class TInterface>
OdDbDatabase* OdDbCloneFilerCore<TInterface>::targetDatabase() const {
  return m_idMap->destinationDatabase();
}

template <class TInterface>
void OdDbCloneFilerCore<TInterface>::restartQueue() {
  // Only the read cursor goes back: the ids and the set of those already queued stay, so a second
  // pass meets the same ids again.
  m_queueRead = 0;
}

template <class TInterface>
bool OdDbCloneFilerCore<TInterface>::nextQueued(OdDbObjectId& id) {
  // The length is asked afresh on each call, so ids appended between calls are still met. With
  // 8-byte pointers and two ids the stream holds 16 bytes: reads start at 0 and 8, and at 16 the
  // sum 24 exceeds 16 and ends the walk.
  if (m_queueRead + kOdMemoryImagePointerSize > m_queue.streamLength()) return false;
  // enqueue leaves the stream at its end, so the read place is kept apart and sought each time.
  m_queue.seekTo(static_cast<OdInt64>(m_queueRead), OdStreamBuf::kSeekFromStart);
  OdDbIdStub* stub = nullptr;
  m_queue.readBytes(&stub, kOdMemoryImagePointerSize);
  m_queueRead += kOdMemoryImagePointerSize;
  id = OdDbObjectId(stub);
  return true;
}

template <class TInterface>
OdDbIdMapping& OdDbCloneFilerCore<TInterface>::idMapping() {
  return *m_idMap.heldObject();
}

template <class TInterface>
bool OdDbCloneFilerCore<TInterface>::isCloneable(const OdDbObjectId& id) {
  return !id.isNull() && !id.isErasedOrMissing();
}

template <class TInterface>
void OdDbCloneFilerCore<TInterface>::enqueue(const OdDbObjectId& id) {
  // One id reached through several references would otherwise be cloned as often.
  if (!m_queued.insert(id.stub()).second) return;
  OdDbIdStub* stub = id.stub();
  m_queue.seekTo(0, OdStreamBuf::kSeekFromEnd);
  m_queue.writeBytes(&stub, kOdMemoryImagePointerSize);
}

template <class TInterface>
void OdDbCloneFilerCore<TInterface>::writeOwnedReference(const OdDbObjectId& id) {
  // Written even for a null or erased id, so that a reader finds one pointer-sized entry for every
  // reference.
  this->writeRawId(id);
  if (!isCloneable(id)) return;
  OdDbIdMapPair pair(id);
  const bool found = m_idMap->lookUpPair(pair);
  // A pair without a value is only recorded, not cloned, and is treated below like one not found;
  // enqueue drops the repeat.
  if (found && !pair.value.isNull()) {
    if (pair.flag2) return;
    pair.flag2 = 1;
    m_idMap->storePair(pair);
    return;
  }
  enqueue(id);
  pair.flag2 = 1;
  m_idMap->storePair(pair);
}

template <class TInterface>
void OdDbCloneFilerCore<TInterface>::queueUnlessCloned(const OdDbObjectId& id) {
  if (!isCloneable(id)) return;
  OdDbIdMapPair pair(id);
  const bool found = m_idMap->lookUpPair(pair);
  if (found && !pair.value.isNull()) return;
  enqueue(id);
  // A pair recorded as owned keeps that mark.
  if (!found) m_idMap->storePair(pair);
}

// The member bodies stand only in this file and the header declares these two forms extern, so
// another interface needs its own line here.
template class OdDbCloneFilerCore<OdDbDeepCloneFiler>;
template class OdDbCloneFilerCore<OdDbWblockCloneFiler>;

namespace {
// Clones every queued object that opens, while the queue may still grow.
template <class TFiler, class TCopy>
void runQueue(TFiler& filer, TCopy copy) {
  filer.restartQueue();
  OdDbObjectId id;
  while (filer.nextQueued(id)) {
    OdDbObjectPtr object;
    // An object that does not open is passed over without an error; its pair stays in the map.
    if (id.openObject(object, OdDb::kForRead, false) != eOk || object.isNull()) continue;
    copy(*object.heldObject(), filer.idMapping());
  }
}
}  // namespace

// Deep clone.

OdDbDeepCloneFilerImpl::OdDbDeepCloneFilerImpl(OdDbIdMapping* idMap) : OdDbCloneFilerCore(idMap) {}
OdDbDeepCloneFilerImpl::~OdDbDeepCloneFilerImpl() = default;

OdDbFiler::FilerKind OdDbDeepCloneFilerImpl::kindOfFiler() const { return kDeepCloneFiler; }

void OdDbDeepCloneFilerImpl::writeSoftOwnerRef(const OdDbObjectId& id) { writeOwnedReference(id); }
void OdDbDeepCloneFilerImpl::writeHardOwnerRef(const OdDbObjectId& id) { writeOwnedReference(id); }

void OdDbDeepCloneFilerImpl::noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  // Pointer references are ignored: a deep copy goes on pointing at the same objects.
  if (kind == OdDb::kSoftOwnerRef || kind == OdDb::kHardOwnerRef) queueUnlessCloned(id);
}

void OdDbDeepCloneFilerImpl::processQueue() {
  runQueue(*this, [](const OdDbObject& object, OdDbIdMapping& idMap) { object.makeDeepCopy(idMap, false); });
}

// Wblock clone.

OdDbWblockCloneFilerImpl::OdDbWblockCloneFilerImpl(OdDbIdMapping* idMap) : OdDbCloneFilerCore(idMap) {}
OdDbWblockCloneFilerImpl::~OdDbWblockCloneFilerImpl() = default;

OdDbFiler::FilerKind OdDbWblockCloneFilerImpl::kindOfFiler() const { return kWblockCloneFiler; }

void OdDbWblockCloneFilerImpl::writeSoftOwnerRef(const OdDbObjectId& id) {
  writeRawId(id);
  if (!isCloneable(id)) return;
  OdDbIdMapPair pair(id);
  // The result is not needed, as the pair is stored either way. The mark does not keep the id from
  // being cloned: a later hard owner reference still queues it while the pair has no value.
  m_idMap->lookUpPair(pair);
  if (pair.flag2) return;
  pair.flag2 = 1;
  m_idMap->storePair(pair);
}

void OdDbWblockCloneFilerImpl::writeHardOwnerRef(const OdDbObjectId& id) { writeOwnedReference(id); }

void OdDbWblockCloneFilerImpl::writeHardPointerRef(const OdDbObjectId& id) {
  writeRawId(id);
  // Queued without the owned mark, unlike a hard owner.
  queueUnlessCloned(id);
}

void OdDbWblockCloneFilerImpl::noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) {
  if (kind == OdDb::kHardPointerRef || kind == OdDb::kHardOwnerRef) queueUnlessCloned(id);
}

void OdDbWblockCloneFilerImpl::processQueue() {
  runQueue(*this, [](const OdDbObject& object, OdDbIdMapping& idMap) { object.makeWblockCopy(idMap, false); });
}

// Makers and registration.

OdDbDeepCloneFilerPtr newDeepCloneFiler(OdDbIdMapping* idMap) {
  if (!idMap) throw OdError(eInvalidInput);
  // The pointer adopts the new object's first reference instead of adding another.
  return OdDbDeepCloneFilerPtr(static_cast<OdDbDeepCloneFiler*>(new OdRxObjectImpl<OdDbDeepCloneFilerImpl>(idMap)),
                               kOdAdopt);
}

OdDbWblockCloneFilerPtr newWblockCloneFiler(OdDbIdMapping* idMap) {
  if (!idMap) throw OdError(eInvalidInput);
  return OdDbWblockCloneFilerPtr(
      static_cast<OdDbWblockCloneFiler*>(new OdRxObjectImpl<OdDbWblockCloneFilerImpl>(idMap)), kOdAdopt);
}

void registerDeepCloneFilerClass() { OdDbDeepCloneFiler::rxInit(); }
void unregisterDeepCloneFilerClass() { OdDbDeepCloneFiler::rxUninit(); }
void registerWblockCloneFilerClass() { OdDbWblockCloneFiler::rxInit(); }
void unregisterWblockCloneFilerClass() { OdDbWblockCloneFiler::rxUninit(); }
