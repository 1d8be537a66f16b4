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
  DatabaseThreading(OdGsModelRecord& record, OdGiContext* context, OdUInt32 threads)
      : m_record(record), m_database(context ? context->drawingDatabase() : nullptr) {
    if (m_database) m_record.setAccessorThreading(true, m_database, threads);
  }
  ~DatabaseThreading() {
    try {
      end();
    } catch (...) {
      // A destructor must not throw.
    }
  }
  void end() {
    OdRxObject* database = m_database;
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

OdGsMtContext::OdGsMtContext(OdGsRegenContext& caller, OdGsContainerNode& root)
    : m_caller(caller), m_root(root), m_rootState(OdGsMtStatePtr::adopt(new OdGsMtState)) {}

OdGsMtContext::~OdGsMtContext() {
  for (const std::unique_ptr<Slot>& slot : m_slots)
    if (slot->lent && m_view) {
      m_view->assignWorkerIndex(slot->vectorizer, false, 0);
      m_view->releaseVectorizer(slot->vectorizer);
    }
}

OdGsMtContextPtr OdGsMtContext::makeMtContext(OdGsRegenContext& caller, OdGsContainerNode& root) {
  if (!caller.sharedData || caller.sharedData->mtContext || root.children().empty()) return OdGsMtContextPtr();
  auto* view = dynamic_cast<OdGsBaseVectorizeView*>(&caller.view);
  OdGsBaseVectorizeDevice* device = view ? view->owningDevice() : nullptr;
  if (!device) return OdGsMtContextPtr();
  // The device keeps the services only while a pool service exists.
  auto* services = static_cast<OdGsMtServices*>(device->mtServices());
  if (!services || !services->poolService()) return OdGsMtContextPtr();
  device->setRegenThreadCount(1);
  OdUInt32 n = view->requestedThreadCount();
  if (n < 2) return OdGsMtContextPtr();
  clampThreadCount(device->stateFlags(), n);
  if (n < 2) return OdGsMtContextPtr();
  OdGsMtContextPtr context = OdGsMtContextPtr::adopt(new OdGsMtContext(caller, root));
  context->m_view = view;
  context->m_pool = services->poolService();
  if (context->prepareWorkers(n) < 2) return OdGsMtContextPtr();
  device->setRegenThreadCount(context->threadCount());
  context->distributeChildren();
  return context;
}

OdUInt32 OdGsMtContext::prepareWorkers(OdUInt32 n) {
  auto first = std::make_unique<Slot>();
  first->vectorizer = &m_caller.vectorizer;
  first->queue = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
  m_slots.push_back(std::move(first));
  while (m_slots.size() < n) {
    OdGsBaseVectorizer* v = m_view->obtainVectorizer(true);
    // A view that lends one vectorizer gives the one in use again: no more workers.
    const bool inUse = v && std::any_of(m_slots.begin(), m_slots.end(),
                                        [v](const std::unique_ptr<Slot>& s) { return s->vectorizer == v; });
    if (!v || inUse) break;
    OdSmartPtr<OdRxPoolThread> thread = m_pool->newThread();
    if (thread.isNull()) {
      m_view->releaseVectorizer(v);
      break;
    }
    auto slot = std::make_unique<Slot>();
    slot->vectorizer = v;
    slot->lent = true;
    slot->queue = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
    // A worker's index is its place among the slots; the caller's vectorizer keeps its own.
    m_view->assignWorkerIndex(v, true, static_cast<OdInt32>(m_slots.size()));
    m_slots.push_back(std::move(slot));
    m_poolThreads.push_back(thread);
  }
  return threadCount();
}

void OdGsMtContext::distributeChildren() {
  m_chain = m_root.children();
  std::size_t b = m_slots.size();
  const std::size_t count = m_chain.size();
  std::size_t firstThread = 0;
  for (const OdGsEntityNode* node : m_chain)
    if (odGsMtFirstThreadOnly(node)) ++firstThread;
  // The children only the first worker may draw go to it; when they are many it takes no part of
  // the others.
  std::size_t offset = 0;
  if (firstThread > 0) {
    m_slots[0]->queue->insertAfterFirstThreadItems(OdGsMtQueueItemPtr::adopt(new OdGsStNodes(&m_chain, m_rootState)));
    if (b > 1 && firstThread >= (count / b) / 2) {
      --b;
      offset = 1;
    }
  }
  std::size_t first = 0;
  for (std::size_t i = 0; i < b && first < count; ++i) {
    const std::size_t size = count / b + (i < count % b ? 1 : 0);
    if (size == 0) break;
    m_slots[i + offset]->queue->push(
        OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(&m_chain, first, OdInt64(size), m_rootState, false)), false);
    first += size;
  }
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
thread_local ThreadRun t_run;

// The calling thread works for the run as the worker while the scope lasts.
class ThreadRunScope {
 public:
  ThreadRunScope(OdGsMtContext* context, OdUInt32 worker) : m_saved(t_run) { t_run = ThreadRun{context, worker}; }
  ~ThreadRunScope() { t_run = m_saved; }
  ThreadRunScope(const ThreadRunScope&) = delete;
  ThreadRunScope& operator=(const ThreadRunScope&) = delete;

 private:
  const ThreadRun m_saved;
};
}  // namespace

OdGsMtContext* OdGsMtContext::forThisThread(OdUInt32& worker) {
  worker = t_run.worker;
  return t_run.context;
}

void OdGsMtContext::queueItemFirst(OdUInt32 worker, const OdGsMtQueueItemPtr& item,
                                   const std::vector<OdGsMtQueue*>& definitionQueues) {
  if (worker >= m_slots.size() || !item) throw OdError(eInvalidIndex);
  m_slots[worker]->queue->push(item, true);
  if (!definitionQueues.empty()) {
    // Taken from there by workers that wait for the drawing: each unit is handed out once.
    item->markShared();
    for (OdGsMtQueue* queue : definitionQueues) queue->push(item, true);
  }
  std::lock_guard<std::mutex> hold(m_scheduling);
  OdUInt32 left = item->unitCount();
  for (OdUInt32 k = 0; k < m_slots.size() && left > 0; ++k) {
    Slot& slot = *m_slots[k];
    if (k == worker || !slot.waiting || slot.woken || !slot.active) continue;
    item->markShared();
    slot.queue->push(item, false);
    slot.woken = true;
    slot.event.notify_all();
    --left;
  }
}

void OdGsMtContext::registerQueue(const OdGsMtQueuePtr& queue) {
  if (!queue) return;
  std::lock_guard<std::mutex> hold(m_sharedQueueLock);
  m_sharedQueues.push_back(queue);
}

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
  for (std::size_t k = adopted.size(); k > 0; --k) own.push(adopted[k - 1], true);
  return true;
}

void OdGsMtContext::helpWith(OdUInt32 worker, const std::vector<OdGsMtQueueItemPtr>& items, OdGsBaseVectorizer& v) {
  if (worker >= m_slots.size()) throw OdError(eInvalidIndex);
  for (const OdGsMtQueueItemPtr& item : items) {
    // Each take hands out a unit or ends the item: bounded by its units.
    for (OdUInt32 guard = item->unitCount() + 1; guard > 0; --guard) {
      OdGsEntityNode* node = nullptr;
      OdGsMtStatePtr state;
      const bool exhausted = item->takeNext(node, state);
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
    if (node) state.regenerateHandedNode(v, node, false);
    if (exhausted) break;
  }
  m_slots[worker]->queue->remove(item.get());
}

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
  if (it != m_threads.end() && it->second == context) m_threads.erase(it);
}

bool OdGsMtContext::run() {
  OdGsRegenSharedData& shared = *m_caller.sharedData;
  // Made here: the workers only find it.
  m_caller.model.record();
  m_processed.store(0);
  m_done = false;
  m_aborted = false;
  m_waiting = 0;
  m_active = threadCount();
  m_arguments.clear();
  m_budget = OdGiExpansionBudget::current();
  for (OdUInt32 i = 0; i < threadCount(); ++i) m_arguments.push_back(WorkerArgument{this, i});
  // The drawing's database guards its objects for several drawing threads while the run lasts:
  // with its one-thread guards a block drawn on two workers at once comes out empty on one.
  DatabaseThreading threading(m_caller.model.record(), m_caller.vectorizer.drawContext(), threadCount());
  registerContext(&m_caller);
  shared.mtContext = this;
  // Shared structures take their locks while the run lasts.
  runningThreadsCounter().increment();
  std::size_t launched = 0;
  try {
    for (; launched < m_poolThreads.size(); ++launched)
      m_poolThreads[launched]->runAsync(&OdGsMtContext::runWorker, &m_arguments[launched + 1]);
  } catch (...) {
    std::lock_guard<std::mutex> hold(m_scheduling);
    if (!m_error) m_error = std::current_exception();
    // Workers that never started are not waited for.
    for (std::size_t k = launched + 1; k < m_slots.size(); ++k) {
      m_slots[k]->active = false;
      --m_active;
    }
  }
  runWorker(&m_arguments[0]);
  for (std::size_t k = 0; k < launched; ++k) m_poolThreads[k]->waitDone();
  threading.end();
  runningThreadsCounter().decrement();
  shared.mtContext = nullptr;
  {
    std::lock_guard<std::mutex> hold(m_threadsLock);
    m_threads.clear();
  }
  m_caller.awareness |= m_awareness;
  if (m_extents.isNonEmpty()) m_caller.extents.includeExtents(m_extents);
  m_caller.lineweightIndex = std::max(m_caller.lineweightIndex, m_lineweightIndex);
  for (const OdGsBaseVectorizer::DrawableError& e : m_errors) m_caller.vectorizer.reportDrawableError(e.id, e.result);
  m_errors.clear();
  // A worker's abort ends the caller's pass as an abort on one thread does: the view stays out of
  // date and the next update goes on.
  if (m_aborted) m_caller.vectorizer.setAbortRequest(true);
  if (m_error) std::rethrow_exception(m_error);
  const std::size_t processed = m_processed.load();
  if (processed != m_chain.size()) reportIncomplete(processed);
  return !m_aborted && processed == m_chain.size();
}

void OdGsMtContext::reportIncomplete(std::size_t processed) {
  const long long count = static_cast<long long>(m_chain.size());
  const long long done = static_cast<long long>(processed);
  char text[200];
  std::snprintf(text, sizeof text,
                "priority={0} Incomplete MT update: %lld entities are not processed. Top level nodes: %lld, "
                "processed: %lld. \n",
                count - done, count, done);
  m_caller.vectorizer.reportRegenMessage(0, OdError::fromMessage(OdString(text)));
}

void OdGsMtContext::runWorker(void* argument) {
  const WorkerArgument& a = *static_cast<const WorkerArgument*>(argument);
  OdGsMtContext& self = *a.context;
  if (a.index >= self.m_slots.size()) return;
  try {
    std::optional<OdGiExpansionBudget::Scope> budget;
    if (a.index > 0 && self.m_budget) budget.emplace(*self.m_budget);
    self.runThread(a.index);
  } catch (...) {
    std::lock_guard<std::mutex> hold(self.m_scheduling);
    if (!self.m_error) self.m_error = std::current_exception();
  }
  self.workerEnded(a.index);
}

void OdGsMtContext::runThread(OdUInt32 i) {
  Slot& slot = *m_slots[i];
  OdGsBaseVectorizer& v = *slot.vectorizer;
  std::unique_ptr<WorkerPass> pass;
  std::unique_ptr<OdGsRegenContext> own;
  OdGsRegenContext* x = &m_caller;
  if (i > 0) {
    pass = std::make_unique<WorkerPass>(v, m_caller);
    own = std::make_unique<OdGsRegenContext>(v, *m_caller.sharedData, m_caller.viewIndex, m_caller.root);
    own->changedMask = m_caller.changedMask;
    own->passFlags = m_caller.passFlags;
    // Branches are not handed between threads: nothing to record of them.
    v.setRecordingMark(false);
    x = own.get();
  }
  ThreadRunScope current(this, i);
  OdGsEntityNode* node = nullptr;
  OdGsMtStatePtr state;
  while (nextUnit(i, node, state)) {
    if (state && state->regeneratesHandedNodes()) {
      // A node of a reference another worker draws: that worker waits for it.
      state->regenerateHandedNode(v, node, true);
      continue;
    }
    if (abortRequested(v) || !regenerateChild(node, *x, &m_root)) {
      std::lock_guard<std::mutex> hold(m_scheduling);
      m_aborted = true;
      endAll();
      break;
    }
    m_processed.fetch_add(1);
  }
  if (own) {
    gather(*own);
    // Drawables that failed on this worker are reported where the caller looks for them.
    std::lock_guard<std::mutex> hold(m_gatherLock);
    m_errors.insert(m_errors.end(), v.drawableErrors().begin(), v.drawableErrors().end());
    v.clearDrawableErrors();
  }
}

bool OdGsMtContext::takeOwn(OdUInt32 i, OdGsEntityNode*& node, OdGsMtStatePtr& state) {
  OdGsMtQueue& queue = *m_slots[i]->queue;
  // Each take hands out a unit, or an item's state at its end, or removes an item: at most two
  // takes per item without a node.
  const std::size_t bound = 2 * queue.itemCount() + 2;
  for (std::size_t guard = 0; guard <= bound; ++guard) {
    bool runState = false;
    node = nullptr;
    state = OdGsMtStatePtr();
    if (!queue.takeNextUnit(state, node, runState)) return false;
    if (node) return true;
  }
  return false;
}

bool OdGsMtContext::rebalance(OdUInt32 i) {
  std::vector<OdGsMtQueueItemPtr> pending;
  for (OdUInt32 k = 0; k < m_slots.size(); ++k)
    if (k != i) m_slots[k]->queue->collectPending(pending);
  {
    std::lock_guard<std::mutex> hold(m_sharedQueueLock);
    for (const OdGsMtQueuePtr& queue : m_sharedQueues) queue->collectPending(pending);
  }
  OdGsMtQueue& own = *m_slots[i]->queue;
  bool joined = false;
  for (const OdGsMtQueueItemPtr& item : pending) {
    if (own.holds(item.get())) continue;
    // The item stays where it was too: both workers take its units, each unit once.
    item->markShared();
    own.push(item, false);
    joined = true;
  }
  return joined;
}

bool OdGsMtContext::nextUnit(OdUInt32 i, OdGsEntityNode*& node, OdGsMtStatePtr& state) {
  if (takeOwn(i, node, state)) return true;
  Slot& slot = *m_slots[i];
  std::unique_lock<std::mutex> hold(m_scheduling);
  // Every pass takes work, joins pending items or waits until all work ended: the items are
  // bounded, and a worker waits at most once per pass.
  for (;;) {
    if (m_done) return false;
    if (takeOwn(i, node, state)) return true;
    if (rebalance(i)) continue;
    // Nothing pending anywhere: the last worker to get here ends the run.
    slot.waiting = true;
    ++m_waiting;
    if (m_waiting >= m_active) {
      endAll();
    } else {
      slot.event.wait(hold, [this, &slot] { return m_done || slot.woken; });
    }
    slot.woken = false;
    slot.waiting = false;
    --m_waiting;
  }
}

void OdGsMtContext::endAll() {
  m_done = true;
  for (const std::unique_ptr<Slot>& slot : m_slots) slot->event.notify_all();
}

void OdGsMtContext::workerEnded(OdUInt32 i) {
  std::lock_guard<std::mutex> hold(m_scheduling);
  Slot& slot = *m_slots[i];
  if (!slot.active) return;
  slot.active = false;
  --m_active;
  // A worker that left by an error may leave the others waiting for it.
  if (m_active > 0 && m_waiting >= m_active) endAll();
}

void OdGsMtContext::gather(const OdGsRegenContext& worker) {
  std::lock_guard<std::mutex> hold(m_gatherLock);
  m_awareness |= worker.awareness;
  if (worker.extents.isNonEmpty()) m_extents.includeExtents(worker.extents);
  m_lineweightIndex = std::max(m_lineweightIndex, worker.lineweightIndex);
}
