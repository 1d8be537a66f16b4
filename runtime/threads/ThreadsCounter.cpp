/*
 * Keeps one process-wide state: a count of running threads, an ordered list of reactors, a map
 * from thread id to attributes, and two hooks for passing work to the main thread. The code that
 * starts workers reports their ids through threadsAdded, which fills the map; each worker then
 * announces itself with threadStarted and threadStopping, which look its attributes up there. One
 * recursive lock guards the list, the map and the hooks, and it stays held while reactors are
 * called. The count is atomic and stands outside that lock. The free functions at the end forward
 * to the single state, which is built on first use.
 */
#include "runtime/threads/ThreadsCounter.h"

#include <map>
#include <thread>

#include "platform/ThreadId.h"
#include "runtime/threads/OdCriticalSectionGuard.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/ThreadsCounterReactor.h"

ThreadsCounterReactor::~ThreadsCounterReactor() = default;
void ThreadsCounterReactor::threadsAdded(int, const std::uint32_t*, std::uint32_t) {}
void ThreadsCounterReactor::threadsRemoved(int, const std::uint32_t*, std::uint32_t) {}
void ThreadsCounterReactor::threadStarted(std::uint32_t, std::uint32_t) {}
void ThreadsCounterReactor::threadStopping(std::uint32_t, std::uint32_t) {}

ThreadsCounterState::MainThreadExecutor::~MainThreadExecutor() = default;

struct ThreadsCounterState::ReactorNode {
  ThreadsCounterReactor* reactor;
  ReactorNode* next;
};

struct ThreadsCounterState::AttributeMap {
  std::map<std::uint32_t, std::uint32_t> entries;
};

// The count starts at 1 for the main thread, which is why runOnMainThread takes a count of 1 or
// less to mean that no worker runs.
ThreadsCounterState::ThreadsCounterState() : m_count(1) {}

// Frees the list nodes but not the reactors they point to; those stay the property of whoever
// added them.
ThreadsCounterState::~ThreadsCounterState() {
  while (m_reactors) {
    ReactorNode* next = m_reactors->next;
    delete m_reactors;
    m_reactors = next;
  }
  delete m_attributes;
  m_attributes = nullptr;
}

ThreadsCounterState::MainThreadCallback ThreadsCounterState::setMainThreadCallback(MainThreadCallback callback) {
  OdCriticalSectionGuard guard(&m_lock);
  MainThreadCallback previous = m_callback;
  m_callback = callback;
  return previous;
}

ThreadsCounterState::MainThreadExecutor* ThreadsCounterState::setMainThreadExecutor(MainThreadExecutor* executor) {
  OdCriticalSectionGuard guard(&m_lock);
  MainThreadExecutor* previous = m_executor;
  m_executor = executor;
  return previous;
}

bool ThreadsCounterState::addReactor(ThreadsCounterReactor* reactor) {
  OdCriticalSectionGuard guard(&m_lock);
  // link is the address of the pointer that leads to the next node, so an empty list and the end
  // of a longer one are handled alike. A new reactor goes to the tail and is therefore told last.
  ReactorNode** link = &m_reactors;
  for (; *link; link = &(*link)->next) {
    if ((*link)->reactor == reactor) return false;
  }
  *link = new ReactorNode{reactor, nullptr};
  return true;
}

bool ThreadsCounterState::removeReactor(ThreadsCounterReactor* reactor) {
  OdCriticalSectionGuard guard(&m_lock);
  // Walking by the address of the incoming pointer lets the head node be unlinked in the same way
  // as a later one.
  for (ReactorNode** link = &m_reactors; *link; link = &(*link)->next) {
    if ((*link)->reactor == reactor) {
      ReactorNode* node = *link;
      *link = node->next;
      delete node;
      return true;
    }
  }
  return false;
}

namespace {
// A null array is accepted when the count is zero or negative, because the loops then read no id;
// the reactors are still told of such a call.
void checkIds(int count, const std::uint32_t* threadIds) {
  if (count > 0 && !threadIds) throw OdError(eInvalidInput);
}
}  // namespace

void ThreadsCounterState::threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes) {
  checkIds(count, threadIds);
  OdCriticalSectionGuard guard(&m_lock);
  // The map is made by the first call, even one with a count of 0, and from then on threadsRemoved
  // and currentAttributes no longer raise eNullPtr.
  if (!m_attributes) m_attributes = new AttributeMap;
  // An id that is already recorded gets the new attributes in place of the old.
  for (int i = 0; i < count; ++i) m_attributes->entries[threadIds[i]] = attributes;
  // The lock is held during the callbacks, so a reactor that calls addReactor or removeReactor on
  // this thread relies on the lock being recursive.
  for (ReactorNode *node = m_reactors, *next; node; node = next) {
    next = node->next;  // a reactor may remove itself
    node->reactor->threadsAdded(count, threadIds, attributes);
  }
}

void ThreadsCounterState::threadsRemoved(int count, const std::uint32_t* threadIds) {
  checkIds(count, threadIds);
  OdCriticalSectionGuard guard(&m_lock);
  if (!m_attributes) throw OdError(eNullPtr);
  // The reactors get one value for the whole batch. With 7 recorded as 1, 8 as 2 and 9 unknown,
  // removing 7, 8, 9 passes 2; if none of the ids is known, it passes 0.
  std::uint32_t attributes = 0;
  for (int i = 0; i < count; ++i) {
    auto it = m_attributes->entries.find(threadIds[i]);
    if (it != m_attributes->entries.end()) {
      attributes = it->second;
      m_attributes->entries.erase(it);
    }
  }
  for (ReactorNode *node = m_reactors, *next; node; node = next) {
    next = node->next;  // a reactor may remove itself
    node->reactor->threadsRemoved(count, threadIds, attributes);
  }
}

// Takes no lock itself; notifyReactors calls it with the lock held. A thread missing from the map
// has attributes 0, while a missing map raises.
std::uint32_t ThreadsCounterState::currentAttributes() {
  if (!m_attributes) throw OdError(eNullPtr);
  auto it = m_attributes->entries.find(platformCurrentThreadId());
  return it == m_attributes->entries.end() ? 0 : it->second;
}

void ThreadsCounterState::notifyReactors(void (ThreadsCounterReactor::*notice)(std::uint32_t, std::uint32_t)) {
  OdCriticalSectionGuard guard(&m_lock);
  // This test has to come before currentAttributes: without reactors a thread may start or stop
  // even when no map exists, and nothing is raised.
  if (!m_reactors) return;
  const std::uint32_t attributes = currentAttributes();
  const std::uint32_t id = platformCurrentThreadId();
  for (ReactorNode *node = m_reactors, *next; node; node = next) {
    next = node->next;  // a reactor may remove itself
    (node->reactor->*notice)(id, attributes);
  }
}

void ThreadsCounterState::threadStarted() { notifyReactors(&ThreadsCounterReactor::threadStarted); }

void ThreadsCounterState::threadStopping() { notifyReactors(&ThreadsCounterReactor::threadStopping); }

// Picks where func runs. With runHere set and a count of 1 it runs at once on the caller. With a
// count of 3 it goes to the executor, else to the callback, else it runs on the calling thread
// after all. With runHere false and no hook it does not run.
bool ThreadsCounterState::runOnMainThread(MainThreadFunc func, void* data, bool runHere) {
  if (!func) return false;
  if (runHere && count() <= 1) {
    func(data);
    return false;
  }
  MainThreadExecutor* executor;
  MainThreadCallback callback;
  {
    // The hooks are copied under the lock and called after its release, so func and the hook do
    // not run inside this locked section.
    OdCriticalSectionGuard guard(&m_lock);
    executor = m_executor;
    callback = m_callback;
  }
  if (executor) {
    executor->runOnMainThread(func, data);
    return true;
  }
  if (callback) {
    callback(func, data);
    return true;
  }
  if (runHere) func(data);
  return false;
}

// Once the map is gone, threadsRemoved raises eNullPtr until threadsAdded makes a new one.
void ThreadsCounterState::freeThreadAttributeMap() {
  OdCriticalSectionGuard guard(&m_lock);
  delete m_attributes;
  m_attributes = nullptr;
}

namespace {
// Set once the state is made: the lock of every engine mutex asks for the count, so the made state is
// found without the guard of a function static.
ThreadsCounterState* g_runningThreads = nullptr;

[[gnu::noinline, gnu::cold]] ThreadsCounterState& makeRunningThreadsCounter() {
  static ThreadsCounterState state;
  // The function static makes sure the state is constructed once even if several threads arrive
  // together; each of them stores the same address. The release store pairs with the acquire load
  // in runningThreadsCounter, so a thread that sees the pointer also sees the finished object.
  __atomic_store_n(&g_runningThreads, &state, __ATOMIC_RELEASE);
  return state;
}
}  // namespace

ThreadsCounterState& runningThreadsCounter() {
  if (ThreadsCounterState* state = __atomic_load_n(&g_runningThreads, __ATOMIC_ACQUIRE)) return *state;
  return makeRunningThreadsCounter();
}

bool runOnMainThread(ThreadsCounterState::MainThreadFunc func, void* data, bool runHere) {
  return runningThreadsCounter().runOnMainThread(func, data, runHere);
}

void yieldThread() { std::this_thread::yield(); }

void freeThreadAttributeMap() { runningThreadsCounter().freeThreadAttributeMap(); }
