/*
 * Splits drawing work over entity nodes into queue items that several threads can drain, and keeps
 * those items in ordered, locked queues. A node item is a window (first index and unit count) onto
 * a chain it does not own, plus the state needed to process those nodes. Taking a unit moves the
 * window forward, splitting cuts units off its tail, and abandoning empties it. Nodes restricted
 * to the first thread are skipped by the ordinary node items and picked up by OdGsStNodes instead.
 * Where both locks are needed, the queue's is taken before the item's, so item code must not call
 * back into a queue. The thread pool set at the end of the code supplies the thread limits.
 */
#include "gs/cache/OdGsMtServices.h"

#include <algorithm>
#include <thread>

#include "gs/cache/OdGsEntityNode.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {
// Shared by the free functions below and read without a lock, so it has to be set before other
// threads rely on it.
OdSmartPtr<OdRxThreadPoolService> g_pool;
}  // namespace

// A null node counts as unrestricted, so the ordinary items hand out a null chain entry as a unit
// and OdGsStNodes passes over it.
bool odGsMtFirstThreadOnly(const OdGsEntityNode* node) { return node && node->firstThreadOnly(); }

// ---- node items

OdGsMtQueueNodes::OdGsMtQueueNodes(const OdGsMtChain* chain, std::size_t first, OdInt64 count,
                                   const OdGsMtStatePtr& state, bool shared)
    : m_chain(chain), m_first(first), m_units(0), m_state(state), m_shared(shared ? 1 : 0) {
  const std::size_t size = chain ? chain->size() : 0;
  // The start is clamped first so that the subtraction below cannot wrap around. A negative count
  // means everything up to the chain's end: with 10 nodes and first 7, a count of 5 or of -1 gives
  // 3 units.
  if (first > size) m_first = size;
  const std::size_t left = size - m_first;
  m_units = OdUInt32(count < 0 ? left : std::min<std::size_t>(left, std::size_t(count)));
}

// This is an upper bound on the nodes still to be handed out, since first-thread nodes inside the
// window are counted until a take skips them.
OdUInt32 OdGsMtQueueNodes::unitCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_units;
}

bool OdGsMtQueueNodes::belongsTo(const OdGsMtState* state) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_state.get() == state;
}

// Call with m_lock held. It stops at the first node that may run on any thread, or when the window
// is empty.
void OdGsMtQueueNodes::skipFirstThreadNodes() {
  while (m_units > 0 && odGsMtFirstThreadOnly((*m_chain)[m_first])) {
    ++m_first;
    --m_units;
  }
}

// Call with m_lock held. The result tells whether the window is now empty. A null node together
// with a state is possible when only first-thread nodes were left.
bool OdGsMtQueueNodes::takeLocked(OdGsEntityNode*& node, OdGsMtStatePtr& state, bool giveStateAtEnd) {
  node = nullptr;
  skipFirstThreadNodes();
  if (m_units > 0) {
    node = (*m_chain)[m_first];
    ++m_first;
    --m_units;
    // Skipping again after the take makes the result exact: if only first-thread nodes remain, the
    // item reports itself empty now instead of costing the caller another call that yields no
    // node.
    skipFirstThreadNodes();
  }
  if (m_units > 0 || !giveStateAtEnd) {
    state = m_state;
  } else {
    state = m_state;
    // The item lets go of its state with its last unit, so a finished item no longer keeps the
    // state alive and belongsTo() stops matching it.
    m_state = OdGsMtStatePtr();
  }
  return m_units == 0;
}

bool OdGsMtQueueNodes::takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) {
  std::lock_guard<std::mutex> lock(m_lock);
  return takeLocked(node, state, true);
}

void OdGsMtQueueNodes::abandon() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_units = 0;
  m_state = OdGsMtStatePtr();
}

// Gives up to *wanted units to holder and lowers *wanted by the number given, so a caller can go
// on to further items until it reaches zero. Shared items refuse.
bool OdGsMtQueueNodes::splitOff(OdUInt32* wanted, OdGsMtQueueItemPtr& holder) {
  if (!wanted || isShared()) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  if (*wanted == 0 || m_units == 0) return false;
  if (*wanted < m_units) {
    // The item keeps its first units; the last wanted ones move.
    const OdUInt32 moved = *wanted;
    m_units -= moved;
    // The new window starts right behind the units that stay. With first 4, 10 units and 3 wanted,
    // this item keeps 4 to 10 and the new one covers 11 to 13.
    holder = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(m_chain, m_first + m_units, moved, m_state, false));
    *wanted = 0;
    return true;
  }
  // The whole item is handed over as it is, with its window unchanged: 8 wanted from 5 units
  // leaves 3 still to find. No queue entry is removed here.
  const OdUInt32 moved = m_units;
  holder = OdGsMtQueueItemPtr(this);
  *wanted -= moved;
  return true;
}

// ---- the dynamic node item

OdGsMtQueueNodesDyn::OdGsMtQueueNodesDyn(const OdGsMtChain* chain, std::size_t first, OdUInt32 count,
                                         const OdGsMtStatePtr& state, bool producerActive)
    : OdGsMtQueueNodes(chain, first, count, state, true), m_producing(producerActive ? 1 : 0) {}

void OdGsMtQueueNodesDyn::append(std::size_t first, OdUInt32 count, OdUInt32 added, bool finish) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // Once production has finished or the item was abandoned, later appends are ignored, so an
    // emptied item cannot come back to life.
    if (!m_producing.load()) return;
    // Leftover units are extended by the added nodes only, while a drained window starts afresh
    // from first and count.
    if (m_units > 0) {
      m_units += added;
    } else {
      m_first = first;
      m_units = count;
    }
    // The chain may hold fewer nodes than a damaged count says.
    const std::size_t size = m_chain ? m_chain->size() : 0;
    if (m_first > size) m_first = size;
    if (m_first + m_units > size) m_units = OdUInt32(size - m_first);
    if (finish) m_producing.store(0);
  }
  // Set after the window is updated, so a thread woken by it finds the new units when it takes the
  // lock.
  m_appended.store(1);
}

bool OdGsMtQueueNodesDyn::isDone() const { return !m_producing.load() && unitCount() == 0; }

bool OdGsMtQueueNodesDyn::takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(m_lock);
      // The state is kept even when the window runs empty, because nodes appended later still need
      // it. It is dropped below once the producer has finished too.
      const bool emptied = takeLocked(node, state, false);
      if (node) {
        if (emptied && !m_producing.load()) {
          m_state = OdGsMtStatePtr();
          return true;
        }
        return false;
      }
      if (!m_producing.load()) {
        m_state = OdGsMtStatePtr();
        return true;
      }
      // Cleared under the lock after finding nothing. An append that changes the window later sets
      // it again afterwards, so no wake-up is lost; a late store from an earlier append only costs
      // one more pass.
      m_appended.store(0);
    }
    // The producer is still collecting: wait for more without holding the lock.
    while (!m_appended.load() && m_producing.load()) std::this_thread::yield();
  }
}

void OdGsMtQueueNodesDyn::abandon() {
  std::lock_guard<std::mutex> lock(m_lock);
  // Ending production as well as setting m_appended releases threads waiting in takeNext(), which
  // then find no units and return.
  m_producing.store(0);
  m_appended.store(1);
  m_units = 0;
  m_state = OdGsMtStatePtr();
}

bool OdGsMtQueueNodesDyn::splitTail(OdUInt32 parts, OdUInt32 kept, std::vector<OdGsMtQueueItemPtr>& out) {
  if (parts == 0) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  // Splitting happens only if the tail averages more than 10 units per part. The 64-bit sum keeps
  // large counts from overflowing.
  if (OdUInt64(kept) + 10ull * parts >= m_units) return false;
  const OdUInt32 rest = m_units - kept;
  std::size_t at = m_first + kept;
  for (OdUInt32 i = 0; i < parts; ++i) {
    // The remainder goes to the leading parts, one unit each: 40 units with 5 kept and 3 parts
    // leave 35, cut into 12, 12 and 11. The parts are not shared, so they can be split further.
    const OdUInt32 size = rest / parts + (i < rest % parts ? 1 : 0);
    out.push_back(OdGsMtQueueItemPtr::adopt(new OdGsMtQueueNodes(m_chain, at, size, m_state, false)));
    at += size;
  }
  m_units = kept;
  return true;
}

// ---- first-thread nodes

OdGsStNodes::OdGsStNodes(const OdGsMtChain* chain, const OdGsMtStatePtr& state) : m_chain(chain), m_state(state) {
  static const OdGsMtChain none;
  if (!m_chain) m_chain = &none;
  advance();
}

// Keeps m_next on a first-thread node or at the chain's end, which lets takeNext() use the index
// directly.
void OdGsStNodes::advance() {
  while (m_next < m_chain->size() && !odGsMtFirstThreadOnly((*m_chain)[m_next])) ++m_next;
}

// No lock is taken, so calls must not overlap. The state is copied out before the item drops its
// own reference on the last node.
bool OdGsStNodes::takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) {
  node = nullptr;
  if (m_next >= m_chain->size()) {
    state = m_state;
    return true;
  }
  node = (*m_chain)[m_next++];
  advance();
  state = m_state;
  if (isDone()) m_state = OdGsMtStatePtr();
  return isDone();
}

void OdGsStNodes::abandon() {
  m_next = m_chain->size();
  m_state = OdGsMtStatePtr();
}

// ---- states items

OdGsMtQueueStates::OdGsMtQueueStates(std::vector<OdGsMtStatePtr> states, bool shared)
    : m_shared(shared ? 1 : 0), m_states(std::move(states)) {}

OdUInt32 OdGsMtQueueStates::unitCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return OdUInt32(m_states.size());
}

// States leave from the back. On an empty item, state is left untouched, so the caller has to
// clear it beforehand, as takeNextUnit() does.
bool OdGsMtQueueStates::takeNext(OdGsEntityNode*& node, OdGsMtStatePtr& state) {
  std::lock_guard<std::mutex> lock(m_lock);
  node = nullptr;
  if (!m_states.empty()) {
    state = m_states.back();
    m_states.pop_back();
  }
  return m_states.empty();
}

bool OdGsMtQueueStates::splitOff(OdUInt32* wanted, OdGsMtQueueItemPtr& holder) {
  if (!wanted || isShared()) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  if (*wanted == 0 || m_states.empty()) return false;
  if (*wanted >= m_states.size()) {
    *wanted -= OdUInt32(m_states.size());
    holder = OdGsMtQueueItemPtr(this);
    return true;
  }
  // The last *wanted states are copied before the resize drops them here: of 5 states with 2
  // wanted, 3 stay.
  std::vector<OdGsMtStatePtr> moved(m_states.end() - *wanted, m_states.end());
  m_states.resize(m_states.size() - *wanted);
  *wanted = 0;
  holder = OdGsMtQueueItemPtr::adopt(new OdGsMtQueueStates(std::move(moved), false));
  return true;
}

// ---- queues

bool OdGsMtQueue::isEmpty() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_items.empty();
}

std::size_t OdGsMtQueue::itemCount() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_items.size();
}

bool OdGsMtQueue::changed() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_changed;
}

void OdGsMtQueue::clearChanged() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_changed = false;
}

// Only the queue's references go. The items are not abandoned, so a thread already holding one can
// go on taking units from it.
void OdGsMtQueue::clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_items.clear();
}

bool OdGsMtQueue::peekFirst(OdGsMtQueueItemPtr& item) const {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_items.empty()) return false;
  item = m_items.front();
  return true;
}

void OdGsMtQueue::push(const OdGsMtQueueItemPtr& item, bool toFront) {
  if (!item) return;
  std::lock_guard<std::mutex> lock(m_lock);
  m_items.insert(toFront ? m_items.begin() : m_items.end(), item);
  m_changed = true;
}

// Passes only the unbroken run of first-thread node items at the front; one standing behind any
// other item is not looked for.
void OdGsMtQueue::insertAfterFirstThreadItems(const OdGsMtQueueItemPtr& item) {
  if (!item) return;
  std::lock_guard<std::mutex> lock(m_lock);
  auto at = m_items.begin();
  while (at != m_items.end() && (*at)->holdsNodes() && (*at)->firstThreadOnly()) ++at;
  m_items.insert(at, item);
  m_changed = true;
}

// Copies references to the unfinished items in their order and leaves the other queue's list as it
// is. The two locks are held one after the other, so opposite moves between two queues cannot
// deadlock.
bool OdGsMtQueue::moveFrom(OdGsMtQueue& other, bool toFront) {
  if (&other == this) return false;
  std::vector<OdGsMtQueueItemPtr> undone;
  {
    std::lock_guard<std::mutex> source(other.m_lock);
    for (const OdGsMtQueueItemPtr& item : other.m_items)
      if (!item->isDone()) undone.push_back(item);
  }
  if (undone.empty()) return false;
  std::lock_guard<std::mutex> lock(m_lock);
  m_items.insert(toFront ? m_items.begin() : m_items.end(), undone.begin(), undone.end());
  m_changed = true;
  return true;
}

// Picks the items that splitOff() can accept: not shared and with units left. The list is appended
// to, and counts may change once the lock is released.
void OdGsMtQueue::collectUnstarted(std::vector<OdGsMtQueueItemPtr>& list) const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const OdGsMtQueueItemPtr& item : m_items)
    if (!item->isShared() && item->unitCount() > 0) list.push_back(item);
}

void OdGsMtQueue::collectPending(std::vector<OdGsMtQueueItemPtr>& list) const {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const OdGsMtQueueItemPtr& item : m_items)
    if (item->unitCount() > 0) list.push_back(item);
}

bool OdGsMtQueue::holds(const OdGsMtQueueItem* item) const {
  std::lock_guard<std::mutex> lock(m_lock);
  return std::any_of(m_items.begin(), m_items.end(), [item](const OdGsMtQueueItemPtr& p) { return p.get() == item; });
}

void OdGsMtQueue::removeAt(std::size_t index) {
  OdGsMtQueueItemPtr gone;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (index >= m_items.size()) return;
    // This reference keeps the item alive past the erase, so it can be abandoned after the queue
    // lock is released.
    gone = m_items[index];
    m_items.erase(m_items.begin() + std::ptrdiff_t(index));
  }
  gone->abandon();
}

void OdGsMtQueue::remove(const OdGsMtQueueItem* item) {
  OdGsMtQueueItemPtr gone;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    auto it =
        std::find_if(m_items.begin(), m_items.end(), [item](const OdGsMtQueueItemPtr& p) { return p.get() == item; });
    if (it == m_items.end()) return;
    gone = *it;
    m_items.erase(it);
  }
  gone->abandon();
}

OdUInt32 OdGsMtQueue::dropFirstOwnedBy(const OdGsMtState* state) {
  OdGsMtQueueItemPtr first;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_items.empty() || !m_items.front()->holdsNodes() || !m_items.front()->belongsTo(state)) return 0;
    first = m_items.front();
    m_items.erase(m_items.begin());
  }
  // Read before abandon(), which sets a node item's count to zero.
  const OdUInt32 units = first->unitCount();
  first->abandon();
  return units;
}

OdGsEntityNode* OdGsMtQueue::takeFirstOwnedBy(const OdGsMtState* state) {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_items.empty() || !m_items.front()->holdsNodes() || !m_items.front()->belongsTo(state)) return nullptr;
  OdGsEntityNode* node = nullptr;
  OdGsMtStatePtr held;
  if (m_items.front()->takeNext(node, held)) m_items.erase(m_items.begin());
  return node;
}

// The front item is used without the queue lock, kept alive by the local reference, so several
// threads can draw from it at once. False means the queue is empty or its front item has nothing
// to give yet is not done.
bool OdGsMtQueue::takeNextUnit(OdGsMtStatePtr& state, OdGsEntityNode*& node, bool& runState) {
  // Every pass removes an item or answers: bounded by the items present.
  for (;;) {
    OdGsMtQueueItemPtr item;
    if (!peekFirst(item)) return false;
    node = nullptr;
    state = OdGsMtStatePtr();
    const bool exhausted = item->takeNext(node, state);
    // Neither node nor state means the item was already emptied, for instance by another thread.
    if (!node && !state) {
      if (!item->isDone()) return false;
      remove(item.get());
      continue;
    }
    // True only for a bare state from an item that does not hold nodes. A node item can return a
    // state with a null node, and then this stays false.
    runState = !item->holdsNodes() && state && !node;
    if (exhausted) {
      std::lock_guard<std::mutex> lock(m_lock);
      // Searched by identity because other threads may have removed the item or put another in
      // front of it meanwhile.
      auto it = std::find_if(m_items.begin(), m_items.end(),
                             [&](const OdGsMtQueueItemPtr& p) { return p.get() == item.get(); });
      if (it != m_items.end()) m_items.erase(it);
    }
    return true;
  }
}

// ---- services

OdGsMtServices::OdGsMtServices(OdRxThreadPoolService* pool)
    : m_limit(pool ? pool->regularThreadCount() : 0), m_pool(pool) {}

OdRxThreadPoolService* odGsThreadPoolService() { return g_pool.get(); }
void odGsSetThreadPoolService(OdRxThreadPoolService* service) { g_pool = service; }

// Returns a null pointer when no pool is set, so callers must test the result.
OdSmartPtr<OdGsMtServices> makeMtServices() {
  if (g_pool.isNull()) return OdSmartPtr<OdGsMtServices>();
  return OdRxObjectImpl<OdGsMtServices>::createObject(g_pool.get());
}

// Lowers the request but does not raise it: with a limit of 4, 8 becomes 4 and 2 stays 2. Without
// a pool the result is 1 whatever was asked.
void clampThreadCount(OdUInt32 deviceFlags, OdUInt32& requested) {
  if (g_pool.isNull()) {
    requested = 1;
    return;
  }
  const OdUInt32 limit = (deviceFlags & 0x4) ? g_pool->flaggedThreadCount() : g_pool->regularThreadCount();
  if (limit < requested) requested = limit;
}
