/*
 * Regenerates the children of a container on several threads, each worker pairing a vectorizer
 * with a pool thread and a queue of units. makeMtContext accepts or refuses a run and deals out
 * the children; run then launches the workers, serves routines they post to the calling thread,
 * joins them and merges their results into the caller's context. A worker takes its parked unit
 * first, then its own queue, then the shared queues, and at last asks for unstarted items of
 * others before it waits. m_scheduling guards the parked units and the waiting and active counts,
 * from which the end of the run is decided. When every active worker waits and none has work
 * pending, the run is over.
 */
#include "gs/cache/OdGsMtContext.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiContext.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/vectorizer/OdGsBaseVectorizer.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/strings/OdString.h"
#include "runtime/threads/ThreadsCounter.h"

namespace {

bool abortRequested(const OdGsBaseVectorizer& v) { return static_cast<const OdGiCommonDraw&>(v).isAbortRequested(); }

// A worker vectorizer draws for the caller's view, context and model for the length of the run.
class WorkerPass {
 public:
  // The model is set only once the view pass has started, and the destructor undoes the two in
  // reverse. An abort left from earlier is cleared, or the worker would drop its first units.
  WorkerPass(OdGsBaseVectorizer& v, const OdGsRegenContext& caller) : m_v(v) {
    v.useGiContext(caller.vectorizer.drawContext());
    v.startViewPass();
    v.setCurrentModel(&caller.model);
    v.setAbortRequest(false);
  }
  ~WorkerPass() {
    m_v.setCurrentModel(nullptr);
    m_v.finishViewPass();
    // An abort of this run is the caller's from here on.
    m_v.setAbortRequest(false);
  }
  WorkerPass(const WorkerPass&) = delete;
  WorkerPass& operator=(const WorkerPass&) = delete;

 private:
  OdGsBaseVectorizer& m_v;
};

// Switches the database of the drawing context to its several-threads mode for its scope.
class DatabaseThreading {
 public:
  // Without a context or a drawing database the scope does nothing, at its start and at its end.
  DatabaseThreading(OdGsModelRecord& record, OdGiContext* context, OdUInt32 threads)
      : m_record(record), m_database(context ? context->drawingDatabase() : nullptr) {
    if (m_database) m_record.setAccessorThreading(true, m_database, threads);
  }
  ~DatabaseThreading() {
    // Covers a run left by an exception before it called end itself; after a normal end this call
    // finds no database and does nothing.
    try {
      end();
    } catch (...) {
      // A destructor must not throw.
    }
  }
  void end() {
    OdRxObject* database = m_database;
    // Forgotten before the switch, so a second call does nothing even if the first one threw.
    m_database = nullptr;
    if (database) m_record.setAccessorThreading(false, database, 0);
  }
  DatabaseThreading(const DatabaseThreading&) = delete;
  DatabaseThreading& operator=(const DatabaseThreading&) = delete;

 private:
  OdGsModelRecord& m_record;
  OdRxObject* m_database;
};

}  // namespace

// ---- events

void OdGsMtEvent::setEvent() {
  // The event stays set until resetEvent, so a signal given before the other thread starts to wait
  // is not lost.
  std::lock_guard<std::mutex> hold(m_lock);
  m_set = true;
  m_signal.notify_all();
}

void OdGsMtEvent::waitEvent() {
  std::unique_lock<std::mutex> hold(m_lock);
  // The condition is tested again after each wake, which covers wake-ups without a signal.
  m_signal.wait(hold, [this] { return m_set; });
}

void OdGsMtEvent::resetEvent() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_set = false;
}

// ---- accepting a run

OdGsMtContext::OdGsMtContext(OdGsRegenContext& caller, OdGsContainerNode& root)
    : m_caller(caller), m_root(root), m_forcedOnly((caller.passFlags & OdGsRegenContext::kContainerUpToDate) != 0),
      m_rootState(OdGsMtStatePtr::adopt(new OdGsMtState)) {}

// Gives back only the vectorizers borrowed from the view, each freed of its worker index first;
// that of slot 0 belongs to the caller. This also serves a run refused after some were already
// borrowed.
OdGsMtContext::~OdGsMtContext() {
  for (const std::unique_ptr<Slot>& slot : m_slots)
    if (slot->lent && m_view) {
      m_view->assignWorkerIndex(slot->vectorizer, false, 0);
      m_view->releaseVectorizer(slot->vectorizer);
    }
}

OdGsMtContextPtr OdGsMtContext::makeMtContext(OdGsRegenContext& caller, OdGsContainerNode& root) {
  // One parallel run at a time per regeneration; its children are collected before it.
  if (!caller.sharedData || caller.sharedData->mtContext || root.children().empty()) return OdGsMtContextPtr();
  OdGsMtContextPtr context = OdGsMtContextPtr::adopt(new OdGsMtContext(caller, root));
  if (!context->canRunInParallel()) return OdGsMtContextPtr();
  return context;
}

// Each false return makes makeMtContext give null. The children are dealt out here already, so a
// context that passes is ready for run.
bool OdGsMtContext::canRunInParallel() {
  auto* view = dynamic_cast<OdGsBaseVectorizeView*>(&m_caller.view);
  OdGsBaseVectorizeDevice* device = view ? view->owningDevice() : nullptr;
  if (!device) return false;
  // The device keeps the services only while a pool service exists.
  auto* services = static_cast<OdGsMtServices*>(device->mtServices());
  if (!services || !services->poolService()) return false;
  // The count stays 1 for each refusal that follows and is raised only when the number of workers
  // is known.
  device->setRegenThreadCount(1);
  OdUInt32 n = view->requestedThreadCount();
  if (n < 2) return false;
  m_processed.store(0);
  clampThreadCount(device->stateFlags(), n);
  if (n < 2) return false;
  m_view = view;
  m_pool = services->poolService();
  // The view may lend fewer vectorizers, or the pool fewer threads, than asked for; with one
  // worker there is nothing to share out.
  const OdUInt32 m = prepareWorkers(n);
  if (m < 2) return false;
  device->setRegenThreadCount(m);
  // Entry 0 is the run's own shared queue. rebalance pushes to the front entry and steal treats
  // index 0 apart, so it must be registered before any other.
  m_sharedQueues.push_back(OdGsMtQueuePtr::adopt(new OdGsMtQueue));
  OdUInt32 c = distributeChildren();
  // When worker 0 takes only first-thread children, the ranges lie one slot further on and the
  // slot numbered c holds one too. With 4 workers and 3 ranges in slots 1 to 3, c goes from 3 to 4
  // and nobody starts waiting.
  if (c < m && !m_slots[c]->queue->isEmpty()) ++c;
  // The workers without work start as waiting, to be woken by work handed to them.
  for (OdUInt32 k = c; k < m; ++k) {
    // wakePending tells runWorker to call waitForWork before drawing, and tells waitForWork that
    // this slot is already counted as waiting.
    m_slots[k]->wakePending = true;
    m_slots[k]->waiting = true;
  }
  // m_waiting must equal the number of slots whose waiting mark is set; each later change of the
  // mark adjusts it under m_scheduling.
  m_waiting = OdInt32(m - std::min(c, m));
  return true;
}

// Brings the slots to at most n, slot 0 being the caller's vectorizer and the rest borrowed.
// Returns how many there are, which may be less than n. m_slots and m_poolThreads grow and shrink
// together, because run starts thread k for slot k.
OdUInt32 OdGsMtContext::prepareWorkers(OdUInt32 n) {
  for (const std::unique_ptr<Slot>& slot : m_slots) {
    slot->queue->clear();
    slot->queue->clearChanged();
    slot->event.resetEvent();
  }
  // Surplus slots go from the back, and slot 0 stays unless n is 0.
  while (m_slots.size() > std::max<OdUInt32>(n, 1)) {
    const std::unique_ptr<Slot>& last = m_slots.back();
    if (last->lent) {
      m_view->assignWorkerIndex(last->vectorizer, false, 0);
      m_view->releaseVectorizer(last->vectorizer);
    }
    m_slots.pop_back();
    m_poolThreads.pop_back();
  }
  if (n == 0) {
    m_slots.clear();
    m_poolThreads.clear();
    return 0;
  }
  auto addSlot = [this](OdGsBaseVectorizer* v, bool lent) {
    // A worker is a vectorizer and a thread of the pool.
    OdSmartPtr<OdRxPoolThread> thread = m_pool->newThread();
    // Without a thread no slot is made, and the caller of the lambda still has to give back a
    // borrowed vectorizer.
    if (thread.isNull()) return false;
    auto slot = std::make_unique<Slot>();
    slot->vectorizer = v;
    slot->lent = lent;
    slot->queue = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
    m_slots.push_back(std::move(slot));
    m_poolThreads.push_back(thread);
    return true;
  };
  if (m_slots.empty() && !addSlot(&m_caller.vectorizer, false)) return 0;
  while (m_slots.size() < n) {
    OdGsBaseVectorizer* v = m_view->obtainVectorizer(true);
    // A view that lends one vectorizer gives the one in use again: no more workers.
    const bool inUse = v && std::any_of(m_slots.begin(), m_slots.end(),
                                        [v](const std::unique_ptr<Slot>& s) { return s->vectorizer == v; });
    if (!v || inUse) break;
    if (!addSlot(v, true)) {
      m_view->releaseVectorizer(v);
      break;
    }
  }
  // A worker's index is its place among the slots; the caller's vectorizer keeps its own.
  for (std::size_t k = 1; k < m_slots.size(); ++k)
    m_view->assignWorkerIndex(m_slots[k]->vectorizer, true, static_cast<OdInt32>(k));
  for (const std::unique_ptr<Slot>& slot : m_slots) slot->event.resetEvent();
  return threadCount();
}

OdUInt32 OdGsMtContext::distributeChildren() {
  // The queued ranges point into this copy, so it must outlive them and stay as it is during the
  // run; its size is also what run compares the processed count with.
  m_chain = m_root.children();
  std::size_t b = m_slots.size();
  const std::size_t count = m_chain.size();
  std::size_t firstThread = 0;
  for (const OdGsEntityNode* node : m_chain)
    if (odGsMtFirstThreadOnly(node)) ++firstThread;
  // The children only the first worker may draw go to it; when they are many it takes no part of
  // the others.
  std::size_t offset = 0;
  // The call inside the condition does the queuing and must stay before the size tests, so that it
  // happens whatever they give. With 100 children and 4 workers the limit is (100 / 4) / 2 = 12:
  // 20 first-thread children leave worker 0 out of the ranges, 5 do not.
  if (firstThread > 0 && queueFirstThreadNodes(m_rootState, &m_chain) && b > 1 && firstThread >= (count / b) / 2) {
    --b;
    offset = 1;
  }
  std::size_t first = 0;
  OdUInt32 made = 0;
  for (std::size_t i = 0; i < b && first < count; ++i) {
    // The remainder goes one each to the first ranges: 10 children for 4 workers give 3, 3, 2, 2.
    const std::size_t size = count / b + (i < count % b ? 1 : 0);
    if (size == 0) break;
    m_slots[i + offset]->queue->push(
        OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&m_chain, first, OdInt64(size), m_rootState, false)), false);
    first += size;
    ++made;
  }
  return made;
}

OdUInt32 OdGsMtContext::queuedUnits(OdUInt32 worker) const {
  if (worker >= m_slots.size()) throw OdError(eInvalidIndex);
  std::vector<OdGsMtQueueItemPtr> items;
  m_slots[worker]->queue->collectPending(items);
  OdUInt32 units = 0;
  for (const OdGsMtQueueItemPtr& item : items) units += item->unitCount();
  return units;
}

OdGsBaseModel* OdGsMtContext::rootModel() const { return &m_caller.model; }

namespace {
struct ThreadRun {
  OdGsMtContext* context = nullptr;
  OdUInt32 worker = 0;
};
// The run this thread works for and its index there; a null context means that it works for none.
thread_local ThreadRun t_run;

// The calling thread works for the run as the worker while the scope lasts.
class ThreadRunScope {
 public:
  // The earlier value is kept and put back, so scopes may be nested on one thread.
  ThreadRunScope(OdGsMtContext* context, OdUInt32 worker) : m_saved(t_run) { t_run = ThreadRun{context, worker}; }
  ~ThreadRunScope() { t_run = m_saved; }
  ThreadRunScope(const ThreadRunScope&) = delete;
  ThreadRunScope& operator=(const ThreadRunScope&) = delete;

 private:
  const ThreadRun m_saved;
};

// The run whose calling thread runs what workers post, while it waits.
std::atomic<OdGsMtContext*> g_hookOwner{nullptr};
// One posted routine at a time, process-wide.
std::recursive_mutex g_postLock;
}  // namespace

// The worker index is 0 also on a thread outside a run, so the returned context must be tested
// first.
OdGsMtContext* OdGsMtContext::forThisThread(OdUInt32& worker) {
  worker = t_run.worker;
  return t_run.context;
}

// ---- producers

void OdGsMtContext::pushToDefinitionQueues(const OdGsMtQueueItemPtr& item, const std::vector<OdGsMtQueue*>& queues) {
  // Taken from there by workers that wait for the drawing: each unit is handed out once.
  for (OdGsMtQueue* queue : queues) queue->push(item, true);
}

// Takes one unit out of the slot's queue and reserves it for that worker, which proves to
// endWhenAllWait that work is left. Callers hold m_scheduling, and a slot that already has a
// parked unit keeps it.
void OdGsMtContext::refillParked(Slot& slot) {
  if (slot.parked.any()) return;
  Unit unit;
  if (slot.queue->takeNextUnit(unit.state, unit.node, unit.runState)) slot.parked = std::move(unit);
}

// Queues a range of the chain, split among the producer and the workers waiting now. A negative
// count means everything from first on, and a range beyond the chain is cut to its end. Returns
// false when no unit is left to queue.
bool OdGsMtContext::queueNodes(OdUInt32 worker, const OdGsMtChain* chain, std::size_t first, OdInt64 count,
                               const OdGsMtStatePtr& state, const std::vector<OdGsMtQueue*>& definitionQueues) {
  if (worker >= m_slots.size() || !chain) throw OdError(eInvalidIndex);
  const bool shared = !definitionQueues.empty();
  const std::size_t size = chain->size();
  if (first > size) first = size;
  const std::size_t units = count < 0 ? size - first : std::min<std::size_t>(size - first, std::size_t(count));
  if (units == 0) return false;
  if (units > 1) {
    std::unique_lock<std::mutex> hold(m_scheduling);
    if (m_waiting > 0) {
      // One part for each waiting worker and one for the producer: 10 units with 2 waiting make
      // parts of 4, 3 and 3, in slot order.
      const std::size_t parts = std::size_t(m_waiting) + 1;
      std::size_t at = first;
      std::size_t part = 0;
      std::vector<OdGsMtQueueItemPtr> defined;
      for (OdUInt32 k = 0; k < m_slots.size() && part < parts; ++k) {
        Slot& slot = *m_slots[k];
        if (k != worker && !slot.waiting) continue;
        const std::size_t n = units / parts + (part < units % parts ? 1 : 0);
        // With fewer units than parts the later shares are empty, and those workers are left
        // asleep.
        if (n == 0) break;
        OdGsMtQueueItemPtr item = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(chain, at, OdInt64(n), state, shared));
        slot.queue->push(item, true);
        if (shared) {
          definitionQueues.front()->push(item, true);
          defined.push_back(item);
        }
        // The unit is parked before the event is set, so the woken worker finds it even if others
        // have emptied its queue.
        refillParked(slot);
        if (k != worker) slot.event.setEvent();
        at += n;
        ++part;
      }
      // The remaining definition queues are filled without the scheduling lock, which the other
      // workers need for taking parked units.
      hold.unlock();
      for (const OdGsMtQueueItemPtr& item : defined)
        for (std::size_t q = 1; q < definitionQueues.size(); ++q) definitionQueues[q]->push(item, true);
      return true;
    }
  }
  // A single unit, or a range queued while nobody waits, stays whole with the producer; rebalance
  // can still spread it later.
  OdGsMtQueueItemPtr item =
      OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(chain, first, OdInt64(units), state, shared));
  m_slots[worker]->queue->push(item, true);
  pushToDefinitionQueues(item, definitionQueues);
  return true;
}

// Groups the states by definition queue, one item for each queue and one for the states without.
// Items with a definition go to that queue as well as to a worker, while the item without one is
// cut up among the workers that take part.
void OdGsMtContext::queueStates(OdUInt32 worker, const std::vector<std::pair<OdGsMtStatePtr, OdGsMtQueue*>>& states) {
  if (worker >= m_slots.size()) throw OdError(eInvalidIndex);
  if (states.empty()) return;
  // Each definition's states side by side, those of none first.
  std::vector<std::pair<OdGsMtStatePtr, OdGsMtQueue*>> sorted(states);
  // States of one queue must be neighbours for the grouping loop below. std::less gives unrelated
  // pointers a consistent order, and the stable sort keeps the given order within a group.
  std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    if (!a.second || !b.second) return !a.second && b.second;
    return std::less<OdGsMtQueue*>()(a.second, b.second);
  });
  std::vector<OdGsMtQueueItemPtr> listed;
  OdGsMtQueueItemPtr apart;
  for (std::size_t k = 0; k < sorted.size();) {
    std::size_t end = k;
    std::vector<OdGsMtStatePtr> run;
    while (end < sorted.size() && sorted[end].second == sorted[k].second) run.push_back(sorted[end++].first);
    OdGsMtQueue* queue = sorted[k].second;
    OdGsMtQueueItemPtr item = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueStates(std::move(run), queue != nullptr));
    if (queue) {
      queue->push(item, false);
      listed.push_back(item);
    } else {
      apart = item;
    }
    k = end;
  }
  Slot& own = *m_slots[worker];
  std::unique_lock<std::mutex> hold(m_scheduling);
  if (m_waiting == 0) {
    hold.unlock();
    for (const OdGsMtQueueItemPtr& item : listed) own.queue->push(item, false);
    own.queue->push(apart, false);
    return;
  }
  // The producer takes a share only if it has nothing queued; otherwise all of this goes to the
  // waiting workers.
  const bool ownTakes = own.queue->isEmpty();
  const OdUInt32 parts = OdUInt32(m_waiting) + (ownTakes ? 1 : 0);
  const OdUInt32 units = apart ? apart->unitCount() : 0;
  std::size_t nextListed = 0;
  OdUInt32 part = 0;
  for (OdUInt32 k = 0; k < m_slots.size() && part < parts; ++k) {
    Slot& slot = *m_slots[k];
    if (k == worker ? !ownTakes : !slot.waiting) continue;
    if (nextListed < listed.size()) slot.queue->push(listed[nextListed++], true);
    if (apart) {
      OdGsMtQueueItemPtr piece;
      // The last part takes what remains of the item instead of a split. 7 units in 3 parts are
      // split off as 3 and 2, and the last worker gets the item with the remaining 2.
      if (part + 1 == parts) {
        piece = apart;
      } else {
        OdUInt32 wanted = units / parts + (part < units % parts ? 1 : 0);
        if (wanted > 0) apart->splitOff(&wanted, piece);
      }
      if (piece) slot.queue->push(piece, true);
    }
    refillParked(slot);
    if (k != worker) slot.event.setEvent();
    ++part;
  }
  hold.unlock();
  // What no worker took stays with the producer.
  for (; nextListed < listed.size(); ++nextListed) own.queue->push(listed[nextListed], false);
}

// Puts the item at the head of the producer's queue and offers the same item to waiting workers.
void OdGsMtContext::queueItemFirst(OdUInt32 worker, const OdGsMtQueueItemPtr& item,
                                   const std::vector<OdGsMtQueue*>& definitionQueues) {
  if (worker >= m_slots.size() || !item) throw OdError(eInvalidIndex);
  m_slots[worker]->queue->push(item, true);
  if (!definitionQueues.empty()) {
    item->markShared();
    pushToDefinitionQueues(item, definitionQueues);
  }
  // At most one worker is woken for each unit: 3 units with 5 workers waiting wake 3.
  OdUInt32 left = item->unitCount();
  if (left == 0) return;
  std::lock_guard<std::mutex> hold(m_scheduling);
  for (OdUInt32 k = 0; k < m_slots.size() && left > 0; ++k) {
    Slot& slot = *m_slots[k];
    if (k == worker || !slot.waiting || !slot.active) continue;
    // The item stays in the producer's queue too: each unit is handed out once.
    item->markShared();
    slot.queue->push(item, false);
    slot.event.setEvent();
    --left;
  }
}

// Returns false when the chain has no child reserved for the first worker, and then nothing is
// queued.
bool OdGsMtContext::queueFirstThreadNodes(const OdGsMtStatePtr& state, const OdGsMtChain* chain) {
  if (m_slots.empty() || !chain) return false;
  auto* made = new OdGsStNodes(chain, state);
  // The pointer owns the item before it is tested, so the early return below frees it.
  OdGsMtQueueItemPtr item = OdGsMtQueueItemPtr::adopt(made);
  if (!made->holdsAny()) return false;
  Slot& first = *m_slots[0];
  first.queue->insertAfterFirstThreadItems(item);
  std::lock_guard<std::mutex> hold(m_scheduling);
  // Only a waiting first worker has to be woken; a busy one comes to the item in its own queue.
  if (first.waiting) {
    refillParked(first);
    first.event.setEvent();
  }
  return true;
}

void OdGsMtContext::registerQueue(const OdGsMtQueuePtr& queue) {
  if (!queue) return;
  std::lock_guard<std::mutex> hold(m_sharedQueueLock);
  m_sharedQueues.push_back(queue);
}

// Removes a single entry, searching from the latest registered, since the most recent queues are
// at the back.
void OdGsMtContext::unregisterQueue(const OdGsMtQueue* queue) {
  std::lock_guard<std::mutex> hold(m_sharedQueueLock);
  for (std::size_t k = m_sharedQueues.size(); k > 0; --k) {
    if (m_sharedQueues[k - 1].get() != queue) continue;
    m_sharedQueues.erase(m_sharedQueues.begin() + std::ptrdiff_t(k - 1));
    return;
  }
}

bool OdGsMtContext::adoptQueue(OdUInt32 worker, OdGsMtQueue& queue, std::vector<OdGsMtQueueItemPtr>& adopted) {
  if (worker >= m_slots.size()) throw OdError(eInvalidIndex);
  adopted.clear();
  queue.collectPending(adopted);
  if (adopted.empty()) return false;
  OdGsMtQueue& own = *m_slots[worker]->queue;
  // Pushed to the front from last to first, so the adopted items keep their order: for A, B first
  // B goes in, then A before it.
  for (std::size_t k = adopted.size(); k > 0; --k) own.push(adopted[k - 1], true);
  return true;
}

// Draws units of the given items on this thread until each item is exhausted or gives no node.
// Others may take from the same items meanwhile, so fewer units than counted may be left.
void OdGsMtContext::helpWith(OdUInt32 worker, const std::vector<OdGsMtQueueItemPtr>& items, OdGsBaseVectorizer& v) {
  if (worker >= m_slots.size()) throw OdError(eInvalidIndex);
  for (const OdGsMtQueueItemPtr& item : items) {
    // Each take hands out a unit or ends the item: bounded by its units.
    for (OdUInt32 guard = item->unitCount() + 1; guard > 0; --guard) {
      OdGsEntityNode* node = nullptr;
      OdGsMtStatePtr state;
      const bool exhausted = item->takeNext(node, state);
      // The node is drawn before exhausted is tested, because the last take may bring a node and
      // the end together.
      if (node && state && state->regeneratesHandedNodes()) state->regenerateHandedNode(v, node, true);
      if (exhausted || !node) break;
    }
    // What another worker still takes stays where it is.
    if (item->isDone()) m_slots[worker]->queue->remove(item.get());
  }
}

void OdGsMtContext::processOwnItems(OdUInt32 worker, const OdGsMtQueueItemPtr& item, OdGsMtState& state,
                                    OdGsBaseVectorizer& v) {
  if (worker >= m_slots.size() || !item) throw OdError(eInvalidIndex);
  // Each take hands out a unit or ends the item: bounded by its units.
  for (OdUInt32 guard = item->unitCount() + 1; guard > 0; --guard) {
    OdGsEntityNode* node = nullptr;
    OdGsMtStatePtr held;
    const bool exhausted = item->takeNext(node, held);
    // Drawn through the state passed in, not through the one the take returns, and with false
    // where helpWith passes true.
    if (node) state.regenerateHandedNode(v, node, false);
    if (exhausted) break;
  }
  m_slots[worker]->queue->remove(item.get());
}

// Null for a thread that has no registered context.
OdGsRegenContext* OdGsMtContext::contextForThread() const {
  std::lock_guard<std::mutex> hold(m_threadsLock);
  auto it = m_threads.find(std::this_thread::get_id());
  return it == m_threads.end() ? nullptr : it->second;
}

void OdGsMtContext::registerContext(OdGsRegenContext* context) {
  std::lock_guard<std::mutex> hold(m_threadsLock);
  m_threads[std::this_thread::get_id()] = context;
}

void OdGsMtContext::unregisterContext(OdGsRegenContext* context) {
  std::lock_guard<std::mutex> hold(m_threadsLock);
  auto it = m_threads.find(std::this_thread::get_id());
  // Another context registered for the thread since then is left in place.
  if (it != m_threads.end() && it->second == context) m_threads.erase(it);
}

// ---- the run

bool OdGsMtContext::run() {
  OdGsRegenSharedData& shared = *m_caller.sharedData;
  // Made here: the workers only find it.
  m_caller.model.record();
  m_aborted.store(false);
  m_arguments.clear();
  m_budget = OdGiExpansionBudget::current();
  // The list is complete before the first launch, because each worker gets a pointer into it and
  // later growth could move the entries.
  for (OdUInt32 i = 0; i < threadCount(); ++i) m_arguments.push_back(WorkerArgument{this, i});
  // The drawing's database guards its objects for several drawing threads while the run lasts:
  // with its one-thread guards a block drawn on two workers at once comes out empty on one.
  DatabaseThreading threading(m_caller.model.record(), m_caller.vectorizer.drawContext(), threadCount());
  // Worker 0 changes the caller's context as it draws: the others start from what it was.
  m_changedMask = m_caller.changedMask;
  m_passFlags = m_caller.passFlags;
  // The lent vectorizers start their passes of the view here, one after the other: a pass start
  // sets up the view.
  std::vector<std::unique_ptr<WorkerPass>> passes;
  for (std::size_t k = 1; k < m_slots.size(); ++k)
    passes.push_back(std::make_unique<WorkerPass>(*m_slots[k]->vectorizer, m_caller));
  m_callingThread = std::this_thread::get_id();
  m_wakeCaller.resetEvent();
  {
    std::lock_guard<std::mutex> hold(m_scheduling);
    // Counts every worker before any is launched, so the first to finish cannot bring the count to
    // zero while others are still to start.
    m_active = OdInt32(threadCount());
  }
  ThreadsCounterState& counter = runningThreadsCounter();
  // The callback is installed only when the counter is at most 1; m_hookInstalled remembers this,
  // so that the earlier callback is put back only by a run that replaced it.
  if (counter.count() <= 1) {
    m_savedHook = counter.setMainThreadCallback(&OdGsMtContext::postToCallingThread);
    m_hookInstalled = true;
    g_hookOwner.store(this);
  }
  // Shared structures take their locks while the run lasts.
  counter.increment();
  shared.mtContext = this;
  std::size_t launched = 0;
  try {
    // Worker 0 runs on a pool thread too, with the caller's vectorizer, while the calling thread
    // stays free for posted routines. launched counts the successful starts and so marks the
    // workers to be joined.
    for (; launched < m_poolThreads.size(); ++launched)
      m_poolThreads[launched]->runAsync(&OdGsMtContext::runWorker, &m_arguments[launched]);
  } catch (...) {
    std::lock_guard<std::mutex> hold(m_scheduling);
    if (!m_error) m_error = std::current_exception();
    // Workers that never started are not waited for.
    for (std::size_t k = launched; k < m_slots.size(); ++k) {
      // An unstarted worker is taken out of both counts, or the others would wait for it forever.
      Slot& slot = *m_slots[k];
      slot.active = false;
      --m_active;
      if (slot.waiting) {
        slot.waiting = false;
        --m_waiting;
      }
    }
    // With nobody active no worker will signal the end, so it is signalled here. Otherwise the
    // lower count may mean that all remaining workers wait already.
    if (m_active == 0)
      m_wakeCaller.setEvent();
    else
      endWhenAllWait(m_waiting, nullptr);
  }
  waitAsCallingThread();
  // The event only says that the last worker has signed off; its thread may still be returning, so
  // it is joined before the passes and the context are taken down.
  for (std::size_t k = 0; k < launched; ++k) m_poolThreads[k]->waitDone();
  m_wakeCaller.resetEvent();
  passes.clear();
  threading.end();
  counter.decrement();
  if (m_hookInstalled) {
    g_hookOwner.store(nullptr);
    counter.setMainThreadCallback(m_savedHook);
    m_hookInstalled = false;
  }
  shared.mtContext = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_threadsLock);
    m_threads.clear();
  }
  // From here on only the calling thread touches the gathered results, so they are merged without
  // the lock.
  m_caller.awareness |= m_awareness;
  if (m_extents.isNonEmpty()) m_caller.extents.includeExtents(m_extents);
  m_caller.lineweightIndex = std::max(m_caller.lineweightIndex, m_lineweightIndex);
  for (const OdGsBaseVectorizer::DrawableError& e : m_errors) m_caller.vectorizer.reportDrawableError(e.id, e.result);
  m_errors.clear();
  // A worker's abort ends the caller's pass as an abort on one thread does: the view stays out of
  // date and the next update goes on.
  const bool aborted = m_aborted.load();
  if (aborted) m_caller.vectorizer.setAbortRequest(true);
  // Rethrown only now, after the callback, the counter, the passes and the shared data have been
  // put back.
  if (m_error) std::rethrow_exception(m_error);
  const OdInt32 processed = m_processed.load();
  // Only direct children of the root count as processed; nested nodes and states do not.
  if (std::size_t(processed) != m_chain.size()) reportIncomplete(processed);
  // The children no worker regenerated are left to the caller, which regenerates them in turn.
  return !aborted && std::size_t(processed) == m_chain.size();
}

void OdGsMtContext::waitAsCallingThread() {
  // Woken for each posted routine, and when the last worker ended.
  for (;;) {
    m_wakeCaller.waitEvent();
    // Reset before the posted routine is read, so a post arriving after the read sets the event
    // again and is not lost.
    m_wakeCaller.resetEvent();
    ThreadsCounterState::MainThreadFunc routine = nullptr;
    void* argument = nullptr;
    {
      std::lock_guard<std::mutex> hold(m_postLock);
      routine = m_posted;
      argument = m_postedArgument;
    }
    // A wake without a routine is the end of the workers. A worker that posts stays active until
    // its routine is done, so the two cannot come together for it.
    if (!routine) return;
    m_routineDone.resetEvent();
    std::exception_ptr error;
    try {
      routine(argument);
    } catch (...) {
      // Kept and handed to the posting thread, which rethrows it; the waiting loop itself must go
      // on serving.
      error = std::current_exception();
    }
    {
      std::lock_guard<std::mutex> hold(m_postLock);
      // Cleared before the poster is released, otherwise the next wake would run the same routine
      // again.
      m_posted = nullptr;
      m_postedArgument = nullptr;
      m_postedError = error;
    }
    m_routineDone.setEvent();
  }
}

// Has the calling thread of the run execute the routine and blocks until it is done, so the
// argument need only live as long as this call.
void OdGsMtContext::postToCallingThread(ThreadsCounterState::MainThreadFunc routine, void* argument) {
  OdGsMtContext* self = g_hookOwner.load();
  // Where no run waits for it, or on the waiting thread itself, the routine runs here.
  if (!self || std::this_thread::get_id() == self->m_callingThread) {
    routine(argument);
    return;
  }
  // Held through the whole exchange, because there is one place for a posted routine and one event
  // for its completion.
  std::lock_guard<std::recursive_mutex> one(g_postLock);
  ThreadsCounterState::MainThreadFunc savedRoutine = nullptr;
  void* savedArgument = nullptr;
  {
    std::lock_guard<std::mutex> hold(self->m_postLock);
    savedRoutine = std::exchange(self->m_posted, routine);
    savedArgument = std::exchange(self->m_postedArgument, argument);
    self->m_postedError = nullptr;
  }
  self->m_wakeCaller.setEvent();
  self->m_routineDone.waitEvent();
  self->m_routineDone.resetEvent();
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> hold(self->m_postLock);
    self->m_posted = savedRoutine;
    self->m_postedArgument = savedArgument;
    error = std::exchange(self->m_postedError, nullptr);
  }
  // The routine's exception surfaces in the thread that posted it, as if it had run there.
  if (error) std::rethrow_exception(error);
}

// With 10 top-level nodes and 7 processed the message reports 3 entities left. Text longer than
// the buffer is cut by snprintf.
void OdGsMtContext::reportIncomplete(OdInt32 processed) {
  const long long count = static_cast<long long>(m_chain.size());
  const long long done = static_cast<long long>(processed);
  char text[200];
  std::snprintf(text, sizeof text,
                "priority={0} Incomplete MT update: %lld entities are not processed. Top level nodes: %lld, "
                "processed: %lld. \n",
                count - done, count, done);
  m_slots.front()->vectorizer->reportRegenMessage(0, OdError::fromMessage(OdString(text)));
}

void OdGsMtContext::runWorker(void* argument) {
  const WorkerArgument& a = *static_cast<const WorkerArgument*>(argument);
  OdGsMtContext& self = *a.context;
  try {
    if (a.index >= self.m_slots.size()) throw OdError(eInvalidIndex);
    // The caller's expansion budget, captured in run, is entered on this thread for as long as the
    // worker runs.
    std::optional<OdGiExpansionBudget::Scope> budget;
    if (self.m_budget) budget.emplace(*self.m_budget);
    // A worker that starts without work first waits for some.
    if (!self.m_slots[a.index]->wakePending || self.waitForWork(a.index)) self.runThread(a.index);
  } catch (...) {
    std::lock_guard<std::mutex> hold(self.m_scheduling);
    // Only the first error is kept for run to rethrow; later ones are dropped.
    if (!self.m_error) self.m_error = std::current_exception();
  }
  // Reached after an error as well: without it m_active would never come to zero and the calling
  // thread would wait forever.
  if (a.index < self.m_slots.size()) self.workerEnded(a.index);
}

// Worker 0 draws straight into the caller's regeneration context, while the others get their own,
// started from the mask and flags saved before the launch. Those contexts are merged at the end by
// gather.
void OdGsMtContext::runThread(OdUInt32 i) {
  Slot& slot = *m_slots[i];
  OdGsBaseVectorizer& v = *slot.vectorizer;
  std::unique_ptr<OdGsRegenContext> own;
  OdGsRegenContext* x = &m_caller;
  // Worker 0 works in the caller's regen context: the caller's vectorizer keeps its pass.
  struct CallerContextHere {
    OdGsMtContext& self;
    OdGsRegenContext* context;
    // Runs on an exception too, so that the thread does not stay registered with the caller's
    // context.
    ~CallerContextHere() {
      if (context) self.unregisterContext(context);
    }
  } callerHere{*this, nullptr};
  if (i > 0) {
    own = std::make_unique<OdGsRegenContext>(v, *m_caller.sharedData, m_caller.viewIndex, m_caller.root);
    own->changedMask = m_changedMask;
    own->passFlags = m_passFlags;
    if (m_forcedOnly) own->passFlags |= OdGsRegenContext::kContainerUpToDate;
    // Branches are not handed between threads: nothing to record of them.
    v.setRecordingMark(false);
    x = own.get();
  } else {
    registerContext(&m_caller);
    callerHere.context = &m_caller;
  }
  ThreadRunScope current(this, i);
  do {
    processUnits(i, *x);
  } while (waitForWork(i));
  // Worker 0 has no context of its own, so there is nothing to merge for it.
  if (own) {
    gather(*own);
    // Drawables that failed on this worker are reported where the caller looks for them.
    std::lock_guard<std::mutex> hold(m_gatherLock);
    m_errors.insert(m_errors.end(), v.drawableErrors().begin(), v.drawableErrors().end());
    v.clearDrawableErrors();
  }
}

void OdGsMtContext::processUnits(OdUInt32 i, OdGsRegenContext& x) {
  Slot& slot = *m_slots[i];
  OdGsBaseVectorizer& v = x.vectorizer;
  for (;;) {
    Unit unit;
    while (getNextWork(i, unit)) {
      // Units of the root state are the container's children and are counted; other states bring
      // nodes or deferred work of nested drawings.
      const bool root = unit.state.get() == m_rootState.get();
      if (unit.node && unit.state && unit.state->regeneratesHandedNodes()) {
        // A node of a reference another worker draws: that worker waits for it, aborted or not.
        unit.state->regenerateHandedNode(v, unit.node, true);
      } else if (abortRequested(v)) {
        m_aborted.store(true);
        // Queued items are dropped one after another instead of leaving at once, so the queue
        // empties and the worker reaches the normal end of the run.
        slot.queue->dropFirstOwnedBy(unit.state.get());
      } else if (unit.node && root) {
        if (regenerateChild(unit.node, x, &m_root))
          m_processed.fetch_add(1);
        else
          m_aborted.store(true);
      } else if (unit.runState && unit.state && unit.state->markRun()) {
        // Reached only when markRun returns true, so the state decides which of its takers runs
        // the deferred work.
        unit.state->runDeferredWork(v);
      }
      // Lets go of the state before the next search, which may take long or end in waiting.
      unit = Unit();
    }
    if (!slot.parked.any()) {
      Unit next;
      if (slot.queue->takeNextUnit(next.state, next.node, next.runState)) {
        std::lock_guard<std::mutex> hold(m_scheduling);
        slot.parked = std::move(next);
      }
    }
    // The last look is made under the lock: a unit parked here by another worker in the meantime
    // sends the loop round again.
    std::lock_guard<std::mutex> hold(m_scheduling);
    if (!slot.parked.any()) return;
  }
}

// A parked unit comes first, since it was already taken out of its queue and no other worker can
// draw it.
bool OdGsMtContext::takeOwnOrParked(OdUInt32 i, Unit& unit) {
  Slot& slot = *m_slots[i];
  {
    std::lock_guard<std::mutex> hold(m_scheduling);
    if (slot.parked.any()) {
      unit = std::move(slot.parked);
      slot.parked = Unit();
      return true;
    }
  }
  // Each take hands out a unit, or an item's state at its end, or removes an item: bounded by
  // the items present.
  const std::size_t bound = 2 * slot.queue->itemCount() + 2;
  for (std::size_t guard = 0; guard <= bound; ++guard) {
    Unit next;
    if (!slot.queue->takeNextUnit(next.state, next.node, next.runState)) return false;
    if (next.node || next.runState) {
      unit = std::move(next);
      return true;
    }
  }
  return false;
}

// Tries the cheap sources first and asks the other workers only when those are empty. After the
// rebalancing both sources are tried once more, because work may have come to either.
bool OdGsMtContext::getNextWork(OdUInt32 i, Unit& unit) {
  if (takeOwnOrParked(i, unit) || steal(i, unit)) return true;
  Slot& slot = *m_slots[i];
  // Set before the lock is awaited, so a rebalance another worker is making meanwhile also serves
  // this one.
  slot.needsWork.store(1);
  try {
    std::lock_guard<std::mutex> hold(m_scheduling);
    rebalance(i);
  } catch (...) {
    // No work moved: the worker asks again or waits.
  }
  slot.needsWork.store(0);
  return takeOwnOrParked(i, unit) || steal(i, unit);
}

// Takes over items from the shared queues that changed, latest registered first, so nested
// definitions come before the root's queue.
bool OdGsMtContext::steal(OdUInt32 i, Unit& unit) {
  std::vector<OdGsMtQueuePtr> kept;
  bool rootOnly = false;
  {
    std::lock_guard<std::mutex> hold(m_sharedQueueLock);
    for (std::size_t k = m_sharedQueues.size(); k > 0; --k) {
      if (!m_sharedQueues[k - 1]->changed()) continue;
      if (k == 1) {
        kept.push_back(m_sharedQueues[0]);
        rootOnly = true;
      } else {
        // The counted pointers are copied under the lock and used after it, so a queue
        // unregistered meanwhile stays alive.
        kept.assign(m_sharedQueues.begin(), m_sharedQueues.begin() + std::ptrdiff_t(k));
      }
      break;
    }
  }
  if (kept.empty()) return false;
  OdGsMtQueue& own = *m_slots[i]->queue;
  if (rootOnly) return own.moveFrom(*kept.front(), true) && takeOwnOrParked(i, unit);
  for (std::size_t k = kept.size(); k > 0; --k) {
    OdGsMtQueue& queue = *kept[k - 1];
    if (queue.changed() && own.moveFrom(queue, true) && takeOwnOrParked(i, unit)) return true;
  }
  return false;
}

// Collects the unstarted items of the other active workers and offers them to every worker asking
// for work. The caller holds m_scheduling, which keeps the parked units and active marks steady.
bool OdGsMtContext::rebalance(OdUInt32 i) {
  Slot& slot = *m_slots[i];
  // A cleared mark means that another worker's rebalance has already served this one.
  if (!slot.needsWork.load()) return false;
  if (slot.parked.any()) return true;
  std::vector<OdGsMtQueueItemPtr> collected;
  for (OdUInt32 k = 0; k < m_slots.size(); ++k)
    if (k != i && m_slots[k]->active) m_slots[k]->queue->collectUnstarted(collected);
  if (collected.empty()) {
    // Nothing can be handed out, so the requests are withdrawn, except for slots with a parked
    // unit.
    for (const std::unique_ptr<Slot>& other : m_slots)
      if (!other->parked.any()) other->needsWork.store(0);
    return false;
  }
  // Marked before the items enter further queues, since from then on several workers may take from
  // the same item.
  for (const OdGsMtQueueItemPtr& item : collected) item->markShared();
  {
    std::lock_guard<std::mutex> hold(m_sharedQueueLock);
    for (const OdGsMtQueueItemPtr& item : collected) m_sharedQueues.front()->push(item, false);
  }
  // Every worker that asks for work gets them all, each from its own place on: the items hand
  // out each unit once.
  std::size_t start = 0;
  for (const std::unique_ptr<Slot>& other : m_slots) {
    if (!other->needsWork.load()) continue;
    other->needsWork.store(0);
    for (std::size_t k = 0; k < collected.size(); ++k)
      other->queue->push(collected[(start + k) % collected.size()], false);
    // Starting at different places spreads the takers: with items A, B, C one worker gets A, B, C
    // and the next B, C, A.
    ++start;
    refillParked(*other);
  }
  return true;
}

// Ends the run if all active workers wait and none has a wake or a unit outstanding; callers hold
// m_scheduling. A caller about to wait counts itself in waitingNow: with 4 active and 3 waiting,
// the fourth passes 4. It names itself in except, as it needs no wake.
bool OdGsMtContext::endWhenAllWait(OdInt32 waitingNow, const Slot* except) {
  if (waitingNow != m_active) return false;
  for (const std::unique_ptr<Slot>& other : m_slots)
    if (other->waiting && (other->wakePending || other->parked.any())) return false;
  m_done.store(1);
  for (const std::unique_ptr<Slot>& other : m_slots)
    if (other.get() != except && other->waiting) other->event.setEvent();
  return true;
}

// Returns true when the worker should look for work again, which does not promise that it finds
// any, and false when the run is over.
bool OdGsMtContext::waitForWork(OdUInt32 i) {
  Slot& slot = *m_slots[i];
  bool woken = false;
  bool parked = false;
  {
    std::lock_guard<std::mutex> hold(m_scheduling);
    woken = std::exchange(slot.wakePending, false);
    parked = slot.parked.any();
    if (m_done.load() && !slot.waiting) return parked;
    // A slot that began as waiting is already in m_waiting and adds nothing; any other adds
    // itself.
    if (!parked && endWhenAllWait(m_waiting + (woken ? 0 : 1), &slot)) {
      if (slot.waiting) {
        slot.waiting = false;
        --m_waiting;
      }
      return false;
    }
    if (!parked && m_done.load()) return false;
    // A unit parked since the last search is work enough, so the worker goes back without being
    // counted as waiting.
    if (parked && !woken) return true;
    if (!slot.waiting) {
      slot.waiting = true;
      ++m_waiting;
    }
  }
  if (!parked) {
    // Waits without holding m_scheduling, which producers need for parking a unit and setting the
    // event.
    slot.event.waitEvent();
    slot.event.resetEvent();
  }
  std::lock_guard<std::mutex> hold(m_scheduling);
  if (slot.waiting) {
    slot.waiting = false;
    --m_waiting;
  }
  // A parked unit is still drawn after the end was declared.
  return slot.parked.any() || !m_done.load();
}

void OdGsMtContext::workerEnded(OdUInt32 i) {
  Slot& slot = *m_slots[i];
  std::lock_guard<std::mutex> hold(m_scheduling);
  // An inactive slot was already taken out of the counts, and m_active must not drop twice for it.
  if (!slot.active) return;
  --m_active;
  if (slot.waiting) {
    --m_waiting;
    slot.waiting = false;
  }
  slot.active = false;
  if (m_active == 0) {
    // The last worker wakes the calling thread with no routine posted, which waitAsCallingThread
    // takes as the end.
    m_wakeCaller.setEvent();
    return;
  }
  // A worker that left by an error may leave the others waiting for it.
  if (!m_done.load()) endWhenAllWait(m_waiting, nullptr);
}

// Flags are joined, extents united and the greatest lineweight kept, so the order in which workers
// finish does not matter.
void OdGsMtContext::gather(const OdGsRegenContext& worker) {
  std::lock_guard<std::mutex> hold(m_gatherLock);
  m_awareness |= worker.awareness;
  if (worker.extents.isNonEmpty()) m_extents.includeExtents(worker.extents);
  m_lineweightIndex = std::max(m_lineweightIndex, worker.lineweightIndex);
}
