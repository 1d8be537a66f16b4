#pragma once
// The process-wide running-threads counter: how many threads use the engine (1 unless worker
// threads run), the thread reactors, the per-thread attributes and the main-thread hooks.

#include <cstdint>

#include "platform/Atomic.h"
#include "platform/RecursiveLock.h"

class ThreadsCounterReactor;

class ThreadsCounterState {
 public:
  using MainThreadFunc = void (*)(void* data);
  using MainThreadCallback = void (*)(MainThreadFunc func, void* data);
  // Supplied by a thread-pool service: runs work on the main thread.
  class MainThreadExecutor {
   public:
    virtual ~MainThreadExecutor();
    virtual void runOnMainThread(MainThreadFunc func, void* data) = 0;
  };

  ThreadsCounterState();
  ~ThreadsCounterState();
  ThreadsCounterState(const ThreadsCounterState&) = delete;
  ThreadsCounterState& operator=(const ThreadsCounterState&) = delete;

  // The running-threads count; read and changed only atomically. The code that starts and ends
  // worker threads changes it on the main thread, outside every locked section.
  int count() const noexcept { return m_count.value(); }
  int increment() noexcept { return m_count.increment(); }
  int decrement() noexcept { return m_count.decrement(); }

  // Both return the previous hook.
  MainThreadCallback setMainThreadCallback(MainThreadCallback callback);
  MainThreadExecutor* setMainThreadExecutor(MainThreadExecutor* executor);

  // False when the reactor is already listed (add) or not listed (remove).
  bool addReactor(ThreadsCounterReactor* reactor);
  bool removeReactor(ThreadsCounterReactor* reactor);

  // Records the attributes of every listed thread, then tells the reactors in list order.
  void threadsAdded(int count, const std::uint32_t* threadIds, std::uint32_t attributes);
  // Erases the listed threads and tells the reactors, with the attributes of the last id found.
  // Raises OdError 416 when no thread was ever added.
  void threadsRemoved(int count, const std::uint32_t* threadIds);
  // Called on the worker thread itself; only when reactors are listed.
  void threadStarted();
  void threadStopping();

  bool runOnMainThread(MainThreadFunc func, void* data, bool runHere);
  void freeThreadAttributeMap();

 private:
  struct ReactorNode;
  struct AttributeMap;

  std::uint32_t currentAttributes();
  // Tells every reactor, in order, that the calling thread starts or stops.
  void notifyReactors(void (ThreadsCounterReactor::*notice)(std::uint32_t, std::uint32_t));

  OdAtomicCounter m_count;
  MainThreadCallback m_callback = nullptr;
  MainThreadExecutor* m_executor = nullptr;
  RecursiveLock m_lock;
  ReactorNode* m_reactors = nullptr;
  AttributeMap* m_attributes = nullptr;
};

ThreadsCounterState& runningThreadsCounter();

// Runs the function on the main thread when hooks for that are set. Returns true when it was
// handed to a hook, false when it ran here or did not run.
bool runOnMainThread(ThreadsCounterState::MainThreadFunc func, void* data, bool runHere);

// Gives up the rest of the time slice.
void yieldThread();

void freeThreadAttributeMap();
