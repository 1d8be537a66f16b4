// The multi-threaded object pass of the DWG loaders: the objects of the object map are read by
// several threads, each through its own reader of the objects section, object stream and scratch.
// What a record would change outside its own stub waits in its thread's log until the threads are
// done; the calling thread then applies it, completes every object read, in the order of the ids,
// and reads itself every record that a thread gave back.
#include "fileio/dwg/OdDwgFileLoader.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <exception>
#include <mutex>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbOpenRefusal.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/object/OdStubBTree.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdDwgLoaderObjectStream.h"
#include "fileio/dwg/OdObjLoadResolver.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "platform/ThreadParts.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

// The custom flag of a class whose objects the threads may read.
constexpr OdUInt32 kLoadsInParallel = 0x80;

std::atomic<OdUInt64> g_threadedPasses{0};
std::atomic<OdUInt64> g_givenBack{0};
std::atomic<OdUInt32> g_fewestIds{OdDwgFileLoader::kFewestIdsForThreads};

// An object read on a thread that is not kept: no stub holds it, and it is no longer open, so that
// its release neither closes it nor tells anyone, as nothing knew of it.
void discardUnplaced(OdDbObjectPtr& object) {
  if (object.isNull()) return;
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object.heldObject());
  impl->setFlags(OdDbObjectImpl::kOpen | OdDbObjectImpl::kOpenForWrite | OdDbObjectImpl::kModified |
                     OdDbObjectImpl::kGraphicsChanged | OdDbObjectImpl::kAppendPending,
                 false);
  object = nullptr;
}

}  // namespace

OdUInt64 OdDwgFileLoader::threadedPassCount() { return g_threadedPasses.load(std::memory_order_relaxed); }
OdUInt32 OdDwgFileLoader::fewestIdsForThreads() { return g_fewestIds.load(std::memory_order_relaxed); }
void OdDwgFileLoader::setFewestIdsForThreads(OdUInt32 count) { g_fewestIds.store(count, std::memory_order_relaxed); }
OdUInt64 OdDwgFileLoader::givenBackCount() { return g_givenBack.load(std::memory_order_relaxed); }

// The resolver that holds an object a thread of the pass has read, on the object's stub (which is
// still marked as not yet loaded) until the object is first asked for. Then, on the calling thread
// and in the order of a load on one thread, the object takes its place at the stub, what its
// references do is done (owners, marks, owned ids queued), and its after-load step runs. The
// resolvers of a thread live in shared blocks with their reference notes, so that an object read
// costs no heap block of its own, and none to let go on the calling thread.
class OdObjMTLoadResolver final : public OdObjLoadResolver {
 public:
  enum State : OdUInt8 { kWaiting, kPlaced };
  struct Block;

  // Made with one reference, for the caller; the notes are copied into the thread's block.
  static OdObjMTLoadResolver* create(Block*& current, OdDbIdStub* stub, OdUInt64 position, OdDbObjectPtr object,
                                     const std::vector<OdDwgFileSplitStream::ReferenceNote>& notes, bool notConsumed);
  // The thread is done with its block: it hands out no more places.
  static void letGo(Block*& current);

  OdRxObject* queryInterface(const OdRxClass* asked) const override;
  void addReference() override { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override {
    if (m_refs.fetch_add(-1, std::memory_order_acq_rel) == 1) destroyAndFree(true);
  }
  OdInt32 referenceCount() const override { return m_refs.load(std::memory_order_acquire); }
  void destroyAndFree(bool) override;

  OdObjMTLoadResolver(OdDbIdStub* stub, OdUInt64 position, OdDbObjectPtr object, Block* block, OdUInt32 firstNote,
                      OdUInt32 noteCount, bool notConsumed)
      : OdObjLoadResolver(stub, position), m_object(std::move(object)), m_block(block), m_firstNote(firstNote),
        m_noteCount(noteCount), m_notConsumed(notConsumed) {}

 private:
  ~OdObjMTLoadResolver() override { discardUnplaced(m_object); }

  OdDbObjectPtr m_object;
  Block* m_block;
  OdUInt32 m_firstNote;
  OdUInt32 m_noteCount;
  bool m_notConsumed;
  State m_state = kWaiting;
  std::atomic<OdInt32> m_refs{1};
};

struct OdObjMTLoadResolver::Block {
  static constexpr OdUInt32 kCapacity = 64;
  // Places not yet gone, plus one while its thread still hands out places of this block; places
  // never handed out go back when the thread moves on.
  std::atomic<OdInt64> live{kCapacity + 1};
  OdUInt32 used = 0;
  std::vector<OdDwgFileSplitStream::ReferenceNote> notes;  // of all the block's resolvers
  alignas(OdObjMTLoadResolver) unsigned char places[kCapacity][sizeof(OdObjMTLoadResolver)];

  void release(OdInt64 count = 1) {
    if (live.fetch_add(-count, std::memory_order_acq_rel) == count) delete this;
  }
};

OdObjMTLoadResolver* OdObjMTLoadResolver::create(Block*& current, OdDbIdStub* stub, OdUInt64 position,
                                                 OdDbObjectPtr object,
                                                 const std::vector<OdDwgFileSplitStream::ReferenceNote>& notes,
                                                 bool notConsumed) {
  if (!current || current->used == Block::kCapacity) {
    Block* fresh = new Block;
    letGo(current);
    current = fresh;
  }
  Block* block = current;
  const OdUInt32 first = static_cast<OdUInt32>(block->notes.size());
  block->notes.insert(block->notes.end(), notes.begin(), notes.end());
  return ::new (block->places[block->used++]) OdObjMTLoadResolver(stub, position, std::move(object), block, first,
                                                                  static_cast<OdUInt32>(notes.size()), notConsumed);
}

void OdObjMTLoadResolver::letGo(Block*& current) {
  if (current) current->release(Block::kCapacity - current->used + 1);
  current = nullptr;
}

void OdObjMTLoadResolver::destroyAndFree(bool) {
  Block* block = m_block;
  this->~OdObjMTLoadResolver();
  block->release();
}

struct OdDwgFileLoader::Worker {
  OdStreamBuf* stream = nullptr;
  bool checkCrc = false;
  std::unique_ptr<OdDwgFileSplitStream> split;
  RecordBytes record;
  ClassCaches caches;
  OdDwgLoadStatistics stats;
  OdDbIdStub* expected = nullptr;
  OdObjLoadResolver* resolver = nullptr;  // the expected stub's own
  bool refused = false;
  std::vector<OdDwgFileSplitStream::ReferenceNote> notes;  // of the record being read
  OdUInt32 givenBack = 0;
  struct Waiting {
    OdDbIdStub* stub;
    OdRxObjectPtr resolver;
  };
  std::vector<Waiting> waiting;  // the objects read, for their stubs
  OdObjMTLoadResolver::Block* block = nullptr;  // where the thread's resolvers go

  ~Worker() { OdObjMTLoadResolver::letGo(block); }
};

OdDbIdStub* OdDwgFileLoader::workerExpectedStub(Worker& worker) { return worker.expected; }

OdRxObject* OdObjMTLoadResolver::queryInterface(const OdRxClass* asked) const {
  // Another thread of the pass asking (a reader that opens an id) reads its record again later.
  if (refusesOnThisThread()) return nullptr;
  auto* self = const_cast<OdObjMTLoadResolver*>(this);
  OdDbIdStub* stub = this->stub();
  if (!stub || stub->flagSet(kLoadingFlag) || m_state != kWaiting || m_object.isNull()) return nullptr;
  OdDbDatabase* database = stub->database();
  OdDbDatabaseFiling* dbImpl = OdDbDatabaseFiling::of(database);
  if (!dbImpl || dbImpl->filerController().isNull()) return nullptr;
  // Only the loader that read the object leaves resolvers of this kind on its stubs.
  auto* const loader = static_cast<OdDwgFileLoader*>(dbImpl->filerController().heldObject());
  const OdSmartPtr<OdDbFilerController> hold(loader->isHeldByLoad() ? nullptr : loader);
  // The stub loses this resolver for the object; this one stays alive until we return.
  OdRxObjectPtr keep;
  if (stub->object() == self) {
    stub->forgetObject();
    keep = OdRxObjectPtr(static_cast<OdRxObject*>(self), kOdAdopt);
  } else {
    keep = static_cast<OdRxObject*>(self);
  }
  self->m_state = kPlaced;
  OdDbObjectPtr object = std::move(self->m_object);
  stub->setFlags(kLoadingFlag);
  OdDbIdStub* const outerStub = loader->stubBeingRead();
  loader->setStubBeingRead(stub);
  try {
    stub->bindObject(object.heldObject());
    stub->setFlags(OdDbIdStub::kPendingLoad, false);
    for (OdUInt32 i = 0; i < m_noteCount; ++i)
      OdDwgFileSplitStream::replayReferenceNote(m_block->notes[m_firstNote + i], loader);
    loader->completeLoadedObject(object.heldObject(), m_notConsumed);
  } catch (...) {
    loader->setStubBeingRead(outerStub);
    stub->setFlags(kLoadingFlag, false);
    throw;
  }
  loader->setStubBeingRead(outerStub);
  stub->setFlags(kLoadingFlag, false);
  if (asked && asked != OdDbObject::desc()) return object->queryInterface(asked);
  return object.surrender();
}

bool OdDwgFileLoader::classLoadsInParallel(OdUInt32 type) const {
  // Proxy records restore the objects they stand for, which reaches other objects: one thread.
  if (type == 498 || type == 499) return false;
  OdRxClass* cls = nullptr;
  try {
    cls = classDescriptorOfType(type);
  } catch (const OdError&) {
    return false;
  }
  if (!cls || (cls->customFlags() & kLoadsInParallel) == 0) return false;
  // A text style's reader registers its font files with the database: one thread.
  const OdRxClass* textStyle = OdDbTextStyleTableRecord::desc();
  return !(textStyle && cls->isDerivedFromClass(textStyle));
}

OdResult OdDwgFileLoader::readObjectOnWorker(OdDwgFileSplitStream* stream, OdUInt16 type, const OdDbObjectId& id,
                                             Worker& worker) {
  // Only classes that read in parallel, each an instance of its own; proxies and stand-ins wait.
  if (!classLoadsInParallel(type)) return eWrongObjectType;
  OdRxClass* cls = classDescriptorOfType(type);
  OdDbObjectPtr object = instanceOfClass(cls, worker.caches);
  if (object.isNull()) return eWrongObjectType;
  OdDbIdStub* stub = id.stub();
  // The object knows its id and database, as bound; the stub keeps its resolver meanwhile.
  OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object.heldObject());
  impl->m_id = id;
  impl->m_pDatabase = m_database;
  OdResult status = eOk;
  stream->takeNonFiniteReals();
  try {
    status = readObjectFieldsIn(object.heldObject(), stream, worker.caches);
  } catch (...) {
    discardUnplaced(object);
    throw;
  }
  // A record holding a number that is not finite is the calling thread's, which leaves it out.
  OdString misread;
  const bool notConsumed = recordNotConsumed(stream);
  // A record that is left out (a number that is not finite, an entity that does not read to its
  // size) is the calling thread's.
  // So is an entity whose record names no owner that can hold it.
  const OdDbObjectId owner = stub->ownerId();
  const bool ownerless = worker.caches.lastTestedIsEntity && (owner.isNull() || owner == id);
  if (status != eOk || worker.refused || stream->takeNonFiniteReals() != 0 || ownerless ||
      (notConsumed && worker.caches.lastTestedIsEntity && recordMisread(stream, misread))) {
    discardUnplaced(object);
    return eWrongObjectType;
  }
  ++worker.stats.objectsRead;
  if (notConsumed) ++worker.stats.recordsNotConsumed;
  // The object waits on its stub, which takes it when the threads are done; no stub changes while
  // they read.
  worker.waiting.push_back(
      {stub, OdRxObjectPtr(OdObjMTLoadResolver::create(worker.block, stub, worker.resolver->position(),
                                                       std::move(object), worker.notes, notConsumed),
                           kOdAdopt)});
  worker.notes.clear();
  return eOk;
}

OdSmartPtr<OdStreamBuf> OdDwgFileLoader::newObjectsReader(OdUInt32) { return OdSmartPtr<OdStreamBuf>(); }

OdDwgFileLoader::ObjectStreamMaker OdDwgFileLoader::objectStreamMaker() const {
  return objectStreamMakerOf<OdDwgFileSplitStream>();
}

OdStreamBuf* OdDwgFileLoader::objectsSectionUnwrapped() const {
  if (m_objectsCrc) return m_objectsCrc->wrappedStream();
  return m_objects.get();
}

OdResult OdDwgFileLoader::loadRecordOnWorker(OdUInt64 position, Worker& worker) {
  OdDwgFileSplitStream& stream = *worker.split;
  try {
    OdStreamBuf* in = worker.stream;
    const OdUInt64 length = in->streamLength();
    if (position >= m_sections[2].address || position >= length) return eWrongObjectType;
    in->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
    OdUInt64 left = length - position;
    const bool from2010 = m_version >= OdDb::kDwgVersionR2010;
    OdUInt8 head[20];
    unsigned headLength = 0;
    const OdUInt64 size = dwgbytes::decodeUnsignedMS(
        [&] {
          in->readBytes(head + headLength, 2);
          headLength += 2;
          return dwgbytes::getU16(head + headLength - 2);
        },
        from2010 ? 5 : 2, left);
    const OdUInt64 handleBits = from2010 ? dwgbytes::decodeUnsignedMC([&] {
      const OdUInt8 byte = in->readOneByte();
      head[headLength++] = byte;
      if (left) --left;
      return byte;
    })
                                         : 0;
    if (left < 2 || size > left - 2 || handleBits > size * 8 || size > 0xFFFFFFFDu) return eWrongObjectType;
    OdUInt8* bytes = worker.record.reserve(static_cast<OdUInt32>(size + 2));
    in->readBytes(bytes, static_cast<OdUInt32>(size + 2));
    if (worker.checkCrc) {
      OdUInt16 crc = OdStreamWithCrc16::update(0xC0C1, head, headLength);
      crc = OdStreamWithCrc16::update(crc, bytes, size + 2);
      if (crc != 0) return eWrongObjectType;
    }
    worker.record.setLength(static_cast<OdUInt32>(size));
    stream.openObjectBytes(worker.record.data(), worker.record.length(), worker.record.paddedLength(), this);
    worker.notes.clear();
    stream.setReferenceLog(&worker.notes);
    if (from2010) {
      stream.setHandleStreamStart(static_cast<OdUInt64>(worker.record.length()) * 8 - handleBits);
      stream.splitAtDataEnd();
    }
    OdDbObjectId id;
    const OdResult result = createObjectOfTypeIn(&stream, &id, nullptr, &worker);
    stream.setReferenceLog(nullptr);
    stream.closeStream();
    return result;
  } catch (...) {
    // Whatever went wrong is met again, and reported, when the calling thread reads the record.
    stream.setReferenceLog(nullptr);
    try {
      stream.closeStream();
    } catch (...) {
    }
    return eWrongObjectType;
  }
}

void runObjectPassWorkers(OdUInt32 threads, const std::function<void(OdUInt32 stripe, OdUInt32 stripes)>& expandStripe,
                          const std::function<void(OdUInt32 worker)>& read, const ThreadMaker& maker) {
  runThreadParts(
      static_cast<int>(std::min<OdUInt32>(threads, INT_MAX)),
      [&](int part, int made) {
        // The stripes of the threads not made are spread over those made.
        if (expandStripe) expandStripe(static_cast<OdUInt32>(part), static_cast<OdUInt32>(made));
        read(static_cast<OdUInt32>(part));
      },
      {}, maker);
}

bool OdDwgFileLoader::runThreadedPass() {
  m_passThreads = 1;
  if (!m_database || isPartialLoad() || isRecovering() || m_version < OdDb::kDwgVersionR2004) return false;
  if (m_stats.mapEntries < fewestIdsForThreads()) return false;
  // References to a handle that records share are taken to the record they need as each is read.
  if (sharesHandles()) return false;
  OdDbHostAppServices* host = m_database->appServices();
  const int offered = host ? host->threadCountFor(2) : 1;
  if (offered < 2) return false;
  setLoadThreads(offered);
  struct ContextGone {
    OdDwgFileLoader& loader;
    ~ContextGone() {
      delete loader.m_mtContext;
      loader.m_mtContext = nullptr;
    }
  } contextGone{*this};
  try {
    prepareObjectPass(offered);
  } catch (const OdError&) {
    return false;
  }
  const OdUInt32 threads = static_cast<OdUInt32>(m_mtContext->streams.size());
  if (threads < 2) return false;
  for (const OdSmartPtr<OdStreamBuf>& reader : m_mtContext->streams)
    if (reader.isNull()) return false;

  // Every id still on the file, in the order of the handles.
  OdDbDatabaseFiling* dbImpl = OdDbDatabaseFiling::of(m_database);
  std::vector<OdDbIdStub*> ids;
  OdStubBTree::Iterator it;
  for (it.start(dbImpl->handleTree()); !it.done(); it.next()) {
    OdDbIdStub* stub = it.current();
    if (stub && stub->flagSet(OdDbIdStub::kPendingLoad) && OdObjLoadResolver::resolverOf(stub)) ids.push_back(stub);
  }
  m_passThreads = threads;
  // The readers' write checks clear this bit of the database once; cleared here, they only look.
  OdDbDatabaseUndoState::of(m_database)->setUndoRecordOpen(false);
  // While the threads read, the database is in its load mode: an open of any object (none is
  // pinned) is refused, and the reader that asked gives its record back; releases only count down.
  struct LoadMode {
    OdDbDatabaseHostedState* impl;
    OdInt32 mode;
    bool deferred;
    explicit LoadMode(OdDbDatabaseHostedState* i)
        : impl(i), mode(i->multiThreadingMode()), deferred(i->deferredRelease()) {
      impl->setMultiThreadingMode(2);
      impl->setDeferredRelease(true);
    }
    ~LoadMode() {
      impl->setDeferredRelease(deferred);
      impl->setMultiThreadingMode(mode);
    }
  };
  std::unique_ptr<LoadMode> loadMode(new LoadMode(OdDbDatabaseHostedState::of(m_database)));

  std::vector<std::unique_ptr<Worker>> workers;
  for (OdUInt32 t = 0; t < threads; ++t) {
    auto worker = std::make_unique<Worker>();
    worker->stream = m_mtContext->streams[t].get();
    worker->checkCrc = m_mtContext->checkCrc;
    worker->split.reset(objectStreamMaker()());
    workers.push_back(std::move(worker));
  }
  const OdUInt32 job = m_mtContext->jobSize ? m_mtContext->jobSize : 1;
  std::mutex next;
  std::mutex meterLock;
  size_t nextId = 0;
  // The job of each thread: batches of ids from the shared place in the list. A thread changes no
  // stub but the one it reads, and that one only by placing the object read on it.
  auto run = [&](Worker& worker) {
    OdObjLoadResolver::refuseLoadsOnThisThread(&worker.refused);
    odDbNoteRefusedOpensOnThisThread(&worker.refused);
    const OdDbPairedMemoryScope sharedBlocks;
    for (;;) {
      size_t begin = 0, end = 0;
      {
        std::lock_guard<std::mutex> guard(next);
        begin = nextId;
        end = std::min(ids.size(), begin + job);
        nextId = end;
      }
      if (begin >= end) break;
      struct BatchSteps {
        OdDbHostAppProgressMeter* meter;
        std::mutex& lock;
        size_t count;
        // The meter is shared by the threads: a batch's steps go in together.
        ~BatchSteps() {
          if (!meter || !count) return;
          std::lock_guard<std::mutex> guard(lock);
          for (size_t n = 0; n < count; ++n) meter->meterAdvance();
        }
      } steps{m_meter, meterLock, end - begin};
      for (size_t i = begin; i < end; ++i) {
        OdDbIdStub* stub = ids[i];
        worker.expected = stub;
        worker.resolver = OdObjLoadResolver::resolverOf(stub);
        worker.refused = false;
        if (!worker.resolver) continue;
        // The stub's resolver stays alive while its record is read.
        const OdRxObjectPtr keep(static_cast<OdRxObject*>(worker.resolver));
        if (loadRecordOnWorker(worker.resolver->position(), worker) != eOk) ++worker.givenBack;
      }
    }
    worker.expected = nullptr;
    worker.resolver = nullptr;
    odDbNoteRefusedOpensOnThisThread(nullptr);
    OdObjLoadResolver::refuseLoadsOnThisThread(nullptr);
  };
  runObjectPassWorkers(threads, m_mtContext->expandStripe, [&](OdUInt32 worker) { run(*workers[worker]); });
  loadMode.reset();
  // The objects read wait on their stubs from now on.
  for (const auto& worker : workers)
    for (Worker::Waiting& entry : worker->waiting)
      if (entry.stub->flagSet(OdDbIdStub::kPendingLoad)) entry.stub->replaceObjectReference(entry.resolver.get());
  for (const auto& worker : workers) {
    m_stats.objectsRead += worker->stats.objectsRead;
    m_stats.recordsNotConsumed += worker->stats.recordsNotConsumed;
    m_stats.objectsGivenBack += worker->givenBack;
    g_givenBack.fetch_add(worker->givenBack, std::memory_order_relaxed);
  }
  g_threadedPasses.fetch_add(1, std::memory_order_relaxed);
  return true;
}
