#pragma once
// The pieces a parallel regeneration is built from: the thread pool service a device keeps while
// it may regenerate in parallel, the units of work (queue items carrying entity nodes or update
// states from one thread to another) and the per-thread work queue that holds them. No thread
// pool module exists in this system, so a device never holds the services; the pieces work on
// any threads.

#include <atomic>
#include <mutex>
#include <vector>

#include "runtime/rx/OdRxObject.h"
#include "runtime/threads/OdRxThreadPoolService.h"
#include "runtime/containers/OdSmartPtr.h"

class OdGsEntityNode;

// A counted work object: the count starts at 1 and changes only atomically.
class RefCountImp {
 public:
  virtual ~RefCountImp() = default;
  virtual void release() {
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  void addRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
  OdUInt32 referenceCount() const { return m_count.load(); }

 private:
  std::atomic<OdUInt32> m_count{1};
};

// A counted pointer to a work object.
template <class T>
class OdGsMtRef {
 public:
  OdGsMtRef() = default;
  // Takes over the reference the object was made with.
  static OdGsMtRef adopt(T* p) {
    OdGsMtRef r;
    r.m_p = p;
    return r;
  }
  explicit OdGsMtRef(T* p) : m_p(p) {
    if (m_p) m_p->addRef();
  }
  OdGsMtRef(const OdGsMtRef& o) : m_p(o.m_p) {
    if (m_p) m_p->addRef();
  }
  OdGsMtRef& operator=(const OdGsMtRef& o) {
    OdGsMtRef(o).swap(*this);
    return *this;
  }
  ~OdGsMtRef() {
    if (m_p) m_p->release();
  }
  void swap(OdGsMtRef& o) { std::swap(m_p, o.m_p); }
  T* get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

class OdGsBaseVectorizer;

// What a unit of work belongs to (an update state of the regeneration).
class OdGsMtState : public RefCountImp {
 public:
  // Whether the nodes handed out with this state are drawn by the state itself on the taking
  // worker's vectorizer (the root state's nodes are the container's children); foreign when
  // that vectorizer is not the one of the thread that handed them out.
  virtual bool regeneratesHandedNodes() const { return false; }
  virtual void regenerateHandedNode(OdGsBaseVectorizer&, OdGsEntityNode*, bool /*foreign*/) {}
  // The deferred work a states item hands out, run once on the taking worker's vectorizer.
  virtual void runDeferredWork(OdGsBaseVectorizer&) {}
  // Marks the state run; false when it had been run already.
  bool markRun() { return !m_run.exchange(true); }

 private:
  std::atomic<bool> m_run{false};
};
using OdGsMtStatePtr = OdGsMtRef<OdGsMtState>;

// The nodes a node item walks: the sibling chain of a container's child list, as positions.
using OdGsMtChain = std::vector<OdGsEntityNode*>;

class OdGsMtQueueItem : public RefCountImp {
 public:
  virtual bool isDone() const = 0;
  virtual bool holdsNodes() const = 0;
  // Moves up to the wanted units into another item placed in the holder and lowers the wanted
  // count by the units moved; false when nothing was moved.
  virtual bool splitOff(OdUInt32* wanted, OdGsMtRef<OdGsMtQueueItem>& holder) = 0;
  virtual OdUInt32 unitCount() const = 0;
  virtual void abandon() = 0;
  // Hands out the next unit; true when the item is exhausted afterwards.
  virtual bool takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) = 0;
  virtual bool firstThreadOnly() const { return false; }
  virtual bool isShared() const = 0;
  virtual void markShared() = 0;
  virtual bool belongsTo(const OdGsMtState* state) const = 0;
};
using OdGsMtQueueItemPtr = OdGsMtRef<OdGsMtQueueItem>;

// A node's flag word tells whether worker 0 alone may regenerate it.
bool odGsMtFirstThreadOnly(const OdGsEntityNode* node);

// Nodes of a chain from a position on.
class OdGsMtQueueNodes : public OdGsMtQueueItem {
 public:
  // A negative count takes the chain to its end; counts are bounded by the chain.
  OdGsMtQueueNodes(const OdGsMtChain* chain, std::size_t first, OdInt64 count, const OdGsMtStatePtr& state,
                   bool shared);

  bool isDone() const override { return unitCount() == 0; }
  bool holdsNodes() const override { return true; }
  bool splitOff(OdUInt32* wanted, OdGsMtQueueItemPtr& holder) override;
  OdUInt32 unitCount() const override;
  void abandon() override;
  bool takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) override;
  bool isShared() const override { return m_shared.load() != 0; }
  void markShared() override { m_shared.store(1); }
  bool belongsTo(const OdGsMtState* state) const override;

 protected:
  // Under the lock: skips first-thread-only nodes, hands out one node; whether units are left.
  bool takeLocked(OdGsEntityNode*& node, OdGsMtStatePtr& state, bool giveStateAtEnd);
  void skipFirstThreadNodes();

  mutable std::mutex m_lock;
  const OdGsMtChain* m_chain;
  std::size_t m_first;
  OdUInt32 m_units;
  OdGsMtStatePtr m_state;
  std::atomic<OdUInt32> m_shared{0};
};

// The node item that the child collection keeps feeding while workers already take from it.
class OdGsMtQueueNodesDyn : public OdGsMtQueueNodes {
 public:
  OdGsMtQueueNodesDyn(const OdGsMtChain* chain, std::size_t first, OdUInt32 count, const OdGsMtStatePtr& state,
                      bool producerActive);

  // The chain grew by added nodes (from first with count when the item was empty); finish ends
  // the production.
  void append(std::size_t first, OdUInt32 count, OdUInt32 added, bool finish);
  bool isDone() const override;
  bool takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) override;
  void abandon() override;
  bool producerActive() const { return m_producing.load() != 0; }
  // Keeps the first kept units and cuts the rest into parts consecutive unshared items of at
  // least ten units; nothing unless kept + 10 x parts is below the unit count.
  bool splitTail(OdUInt32 parts, OdUInt32 kept, std::vector<OdGsMtQueueItemPtr>& out);

 private:
  std::atomic<OdUInt32> m_producing;
  std::atomic<OdUInt32> m_appended{0};
};

// The first-thread-only nodes of a chain; only worker 0 takes from it.
class OdGsStNodes : public OdGsMtQueueItem {
 public:
  OdGsStNodes(const OdGsMtChain* chain, const OdGsMtStatePtr& state);
  bool isDone() const override { return m_next >= m_chain->size(); }
  bool holdsNodes() const override { return true; }
  bool splitOff(OdUInt32*, OdGsMtQueueItemPtr&) override { return false; }
  OdUInt32 unitCount() const override { return 0; }
  void abandon() override;
  bool takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) override;
  bool firstThreadOnly() const override { return true; }
  bool isShared() const override { return false; }
  void markShared() override {}
  bool belongsTo(const OdGsMtState* state) const override { return m_state.get() == state; }
  bool holdsAny() const { return !isDone(); }

 private:
  void advance();
  const OdGsMtChain* m_chain;
  std::size_t m_next = 0;
  OdGsMtStatePtr m_state;
};

// Update states whose deferred work is to run; handed out last first.
class OdGsMtQueueStates : public OdGsMtQueueItem {
 public:
  OdGsMtQueueStates(std::vector<OdGsMtStatePtr> states, bool shared);
  bool isDone() const override { return unitCount() == 0; }
  bool holdsNodes() const override { return false; }
  bool splitOff(OdUInt32* wanted, OdGsMtQueueItemPtr& holder) override;
  OdUInt32 unitCount() const override;
  void abandon() override {}
  bool takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) override;
  bool isShared() const override { return m_shared.load() != 0; }
  void markShared() override { m_shared.store(1); }
  bool belongsTo(const OdGsMtState*) const override { return false; }

 private:
  std::atomic<OdUInt32> m_shared;
  mutable std::mutex m_lock;
  std::vector<OdGsMtStatePtr> m_states;
};

class OdGsMtQueue : public RefCountImp {
 public:
  bool isEmpty() const;
  bool peekFirst(OdGsMtQueueItemPtr& item) const;
  void push(const OdGsMtQueueItemPtr& item, bool toFront);
  void insertAfterFirstThreadItems(const OdGsMtQueueItemPtr& item);
  // Copies the other queue's undone items here (front or end, in their order); false when it
  // holds none. Takes the other queue's lock first.
  bool moveFrom(OdGsMtQueue& other, bool toFront);
  void collectUnstarted(std::vector<OdGsMtQueueItemPtr>& list) const;
  // Appends every item that still has units, shared or not.
  void collectPending(std::vector<OdGsMtQueueItemPtr>& list) const;
  bool holds(const OdGsMtQueueItem* item) const;
  void removeAt(std::size_t index);
  void remove(const OdGsMtQueueItem* item);
  // The units of the first item when it holds nodes of the state: abandoned and removed.
  OdUInt32 dropFirstOwnedBy(const OdGsMtState* state);
  OdGsEntityNode* takeFirstOwnedBy(const OdGsMtState* state);
  // The next unit of the first item; runState when it is a state whose deferred work is to run.
  bool takeNextUnit(OdGsMtStatePtr& state, OdGsEntityNode*& node, bool& runState);
  std::size_t itemCount() const;
  bool changed() const;
  void clearChanged();
  void clear();

 private:
  mutable std::mutex m_lock;
  std::vector<OdGsMtQueueItemPtr> m_items;
  bool m_changed = false;
};
using OdGsMtQueuePtr = OdGsMtRef<OdGsMtQueue>;

class OdGsMtServices : public OdRxObject {
 public:
  OdGsMtServices(OdRxThreadPoolService* pool);
  OdUInt32 threadLimit() const { return m_limit; }
  OdRxThreadPoolService* poolService() const { return m_pool.get(); }

 private:
  OdUInt32 m_limit;
  OdSmartPtr<OdRxThreadPoolService> m_pool;
};

// The pool service the module found at start-up; null in this system.
OdRxThreadPoolService* odGsThreadPoolService();
void odGsSetThreadPoolService(OdRxThreadPoolService* service);
// A services object for a device when a pool service exists; null otherwise.
OdSmartPtr<OdGsMtServices> makeMtServices();
// 1 without a pool service; otherwise the asked count lowered to the pool's limit (its flagged
// limit for a device with flag 0x4).
void clampThreadCount(OdUInt32 deviceFlags, OdUInt32& requested);
