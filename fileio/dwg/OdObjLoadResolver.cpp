// Paging objects in through their stubs.
#include "fileio/dwg/OdObjLoadResolver.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/memory/OdAlloc.h"
#include "runtime/rx/OdRxObjectImpl.h"

#include <atomic>
#include <new>

namespace {

// A resolver living in a pool block; its count reaching zero hands its place back to the block.
class PooledResolver final : public OdObjLoadResolver {
 public:
  // Made with one reference, which its stub takes over.
  PooledResolver(OdDbIdStub* stub, OdUInt64 position, OdObjLoadResolverPool::Block* block)
      : OdObjLoadResolver(stub, position), m_block(block) {}

  void addReference() override { m_refs.fetch_add(1, std::memory_order_relaxed); }
  void releaseReference() override {
    if (m_refs.fetch_add(-1, std::memory_order_acq_rel) == 1) destroyAndFree(true);
  }
  OdInt32 referenceCount() const override { return m_refs.load(std::memory_order_acquire); }
  void destroyAndFree(bool) override;

 private:
  ~PooledResolver() override = default;

  OdObjLoadResolverPool::Block* m_block;
  std::atomic<OdInt32> m_refs{1};
};

}  // namespace

struct OdObjLoadResolverPool::Block {
  static constexpr OdUInt32 kCapacity = 64;
  // Places not yet gone, plus one while the pool still hands out places of this block: every place
  // counts from the start, and those never handed out go back when the pool moves on, so that a
  // resolver made costs no count of its own.
  std::atomic<OdInt64> live{kCapacity + 1};
  OdUInt32 used = 0;
  OdObjLoadResolverPool::LiveCount tally;  // the pool's count of live blocks, if it keeps one
  alignas(PooledResolver) unsigned char places[kCapacity][sizeof(PooledResolver)];

  // Default-initialised: the places are raw until a resolver is made in them.
  static Block* create() { return ::new (kitAllocOrThrow(sizeof(Block))) Block; }
  // The pool moves on: its hold and the places it did not hand out.
  void releaseByPool() { release(kCapacity - used + 1); }
  void release(OdInt64 count = 1) {
    if (live.fetch_add(-count, std::memory_order_acq_rel) == count) {
      if (tally) tally->fetch_add(-1, std::memory_order_acq_rel);
      this->~Block();
      kitOperatorDelete(this);
    }
  }
};

void PooledResolver::destroyAndFree(bool) {
  OdObjLoadResolverPool::Block* block = m_block;
  this->~PooledResolver();
  block->release();
}

OdObjLoadResolverPool::~OdObjLoadResolverPool() {
  if (m_block) m_block->releaseByPool();
}

void OdObjLoadResolverPool::attachTo(OdDbIdStub* stub, OdUInt64 position) {
  if (!stub) return;
  if (!m_block || m_block->used == Block::kCapacity) {
    Block* fresh = Block::create();
    fresh->tally = m_live;
    if (m_live) m_live->fetch_add(1, std::memory_order_relaxed);
    if (m_block) m_block->releaseByPool();
    m_block = fresh;
  }
  Block* block = m_block;
  OdObjLoadResolver* resolver = ::new (block->places[block->used++]) PooledResolver(stub, position, block);
  stub->adoptObjectReference(resolver);
  stub->setFlags(OdDbIdStub::kPendingLoad);
  stub->setFlags(OdDbIdStub::kReadByLoader, false);
}

OdObjLoadResolver* OdObjLoadResolver::resolverOf(const OdDbIdStub* stub) {
  if (!stub || !stub->flagSet(OdDbIdStub::kPendingLoad)) return nullptr;
  // Only resolvers are held by a stub marked as not yet loaded.
  return static_cast<OdObjLoadResolver*>(stub->object());
}

namespace {
thread_local bool* t_refusedLoads = nullptr;
}  // namespace

void OdObjLoadResolver::refuseLoadsOnThisThread(bool* refused) { t_refusedLoads = refused; }

bool OdObjLoadResolver::refusesOnThisThread() {
  bool* refused = t_refusedLoads;
  if (!refused) return false;
  *refused = true;
  return true;
}

OdRxObject* OdObjLoadResolver::queryInterface(const OdRxClass* asked) const {
  if (refusesOnThisThread()) return nullptr;
  OdDbIdStub* stub = m_stub;
  if (!stub || stub->flagSet(kLoadingFlag)) return nullptr;
  OdDbDatabase* database = stub->database();
  if (!database) return nullptr;
  OdDbDatabaseFiling* dbImpl = OdDbDatabaseFiling::of(database);
  if (!dbImpl || dbImpl->filerController().isNull()) return nullptr;
  // Only filer controllers are kept as the database's current controller. The database may let it
  // go while the object is read: a read outside the controller's own load holds it.
  auto* const controller = static_cast<OdDbFilerController*>(dbImpl->filerController().heldObject());
  const OdSmartPtr<OdDbFilerController> hold(controller->isHeldByLoad() ? nullptr : controller);
  const OdUInt64 position = m_position;
  // The stub loses its resolver for the read; this one stays alive until we return, on the stub's
  // reference when the stub held it.
  OdRxObject* const resolver = const_cast<OdObjLoadResolver*>(this);
  OdRxObjectPtr self;
  if (stub->object() == this) {
    stub->forgetObject();
    self = OdRxObjectPtr(resolver, kOdAdopt);
  } else {
    self = resolver;
  }
  stub->setFlags(kLoadingFlag);
  OdDbIdStub* const outerStub = controller->stubBeingRead();
  controller->setStubBeingRead(stub);
  OdDbObjectPtr object;
  try {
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
  // The read's own reference goes to the caller.
  return object.surrender();
}
