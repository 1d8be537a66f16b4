/*
 * Checks the reentrant locks, the lock that creates its critical section on demand, and the
 * counter of running threads with its reactors. The lazy lock goes by the process-wide count,
 * which WorkersRunning raises for a scope, so those tests depend on the count being back at one
 * when they start. The counter tests work on a ThreadsCounterState of their own and leave the
 * shared one alone. Work on a second thread goes through onOtherThread, which returns after that
 * thread has ended.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/RecursiveLock.h"
#include "platform/ThreadId.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/OdMutex.h"
#include "runtime/threads/OdMutexAux.h"
#include "runtime/threads/ThreadsCounter.h"
#include "runtime/threads/ThreadsCounterReactor.h"

namespace runtime_lock_test {

namespace {

// Raises the process-wide running-threads count for the scope, as starting workers does.
struct WorkersRunning {
  WorkersRunning() { runningThreadsCounter().increment(); }
  ~WorkersRunning() { runningThreadsCounter().decrement(); }
};

// Runs the function on another thread and waits for it.
template <class F>
void onOtherThread(F f) {
  // The join also makes the plain variables written by the function visible here, so callers read
  // them without atomics.
  std::thread t(f);
  t.join();
}

TEST(Lock, PlainLockIsReentrantAndFullyReleased) {
  // Two unlocks must undo two locks. If one level stayed held, the other thread would wait in
  // lock() for good and the test would hang instead of failing.
  OdMutex m;
  m.lock();
  m.lock();
  m.unlock();
  m.unlock();
  bool entered = false;
  onOtherThread([&] {
    m.lock();
    entered = true;
    m.unlock();
  });
  EXPECT_TRUE(entered);
}

TEST(Lock, RecursiveLockRefusesOtherThreadsWhileHeld) {
  RecursiveLock cs;
  cs.enter();
  EXPECT_TRUE(cs.tryEnter()) << "the owner enters again";
  bool otherGot = true;
  // Asked from another thread, since the owner would simply get in again. The two leave() calls
  // below then answer enter() and tryEnter().
  onOtherThread([&] { otherGot = cs.tryEnter(); });
  EXPECT_FALSE(otherGot);
  cs.leave();
  cs.leave();
  onOtherThread([&] {
    otherGot = cs.tryEnter();
    if (otherGot) cs.leave();
  });
  EXPECT_TRUE(otherGot);
}

TEST(Lock, ThreadIdsAreNonZeroAndDistinct) {
  const std::uint32_t mine = platformCurrentThreadId();
  EXPECT_NE(mine, 0u);
  EXPECT_EQ(platformCurrentThreadId(), mine);
  std::uint32_t other = 0;
  onOtherThread([&] { other = platformCurrentThreadId(); });
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, mine);
}

TEST(LazyLock, SingleThreadedUseNeverCreatesTheCriticalSection) {
  // A count of one means that no workers run. A WorkersRunning still alive elsewhere would make
  // the lock create its critical section and spoil the test.
  ASSERT_EQ(runningThreadsCounter().count(), 1);
  OdMutexAux m;
  m.lock();
  m.lock();
  m.unlock();
  m.unlock();
  EXPECT_FALSE(m.hasCriticalSection());
}

TEST(LazyLock, WithWorkersItIsCreatedOnFirstUseAndReentrant) {
  WorkersRunning workers;
  OdMutexAux m;
  m.lock();
  EXPECT_TRUE(m.hasCriticalSection());
  m.lock();
  m.unlock();
  m.unlock();
  bool entered = false;
  onOtherThread([&] {
    m.lock();
    entered = true;
    m.unlock();
  });
  EXPECT_TRUE(entered);
}

TEST(LazyLock, ThreadsArrivingTogetherCreateOneCriticalSection) {
  // A second creation would be lost and reported by the leak checker.
  WorkersRunning workers;
  for (int round = 0; round < 20; ++round) {
    OdMutexAux m;
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([&] {
        // Each thread reports in and spins until all four have, so that the first lock() calls on
        // a fresh mutex fall as close together as possible.
        ready.fetch_add(1);
        while (ready.load() < 4) {
        }
        m.lock();
        m.unlock();
      });
    }
    for (auto& t : threads) t.join();
    EXPECT_TRUE(m.hasCriticalSection());
  }
}

TEST(LazyLock, LeavesOnlyWhatItEntered) {
  OdMutexAux m;
  // The critical section exists from here on, so the blocks below test whether it was entered and
  // not whether it was made.
  m.ensureCreated();
  {
    // Locked while single-threaded, unlocked while workers run: nothing was entered, so nothing
    // is left, and another thread can take the lock afterwards.
    m.lock();
    WorkersRunning workers;
    m.unlock();
    bool entered = false;
    onOtherThread([&] {
      m.lock();
      entered = true;
      m.unlock();
    });
    EXPECT_TRUE(entered);
  }
  {
    // Entered while workers run, unlocked after they stopped: the critical section is left, so a
    // thread that locks once workers run again is not blocked forever.
    auto* workers = new WorkersRunning;
    m.lock();
    // The object lives on the heap so that the count can fall between lock() and unlock().
    delete workers;
    m.unlock();
    WorkersRunning again;
    bool entered = false;
    onOtherThread([&] {
      m.lock();
      entered = true;
      m.unlock();
    });
    EXPECT_TRUE(entered);
  }
}

struct RecordingReactor : ThreadsCounterReactor {
  std::vector<std::uint32_t> added, removed;
  std::uint32_t addedAttributes = 0, removedAttributes = 0;
  int addedCalls = 0, removedCalls = 0;
  // The attributes start at 99 so that a reported 0 can be told from a call that did not arrive; a
  // thread without an entry is expected to report 0.
  std::uint32_t startedId = 0, startedAttributes = 99, stoppingAttributes = 99;
  void threadsAdded(int count, const std::uint32_t* ids, std::uint32_t attributes) override {
    ++addedCalls;
    added.assign(ids, ids + count);
    addedAttributes = attributes;
  }
  void threadsRemoved(int count, const std::uint32_t* ids, std::uint32_t attributes) override {
    ++removedCalls;
    removed.assign(ids, ids + count);
    removedAttributes = attributes;
  }
  void threadStarted(std::uint32_t id, std::uint32_t attributes) override {
    startedId = id;
    startedAttributes = attributes;
  }
  void threadStopping(std::uint32_t, std::uint32_t attributes) override { stoppingAttributes = attributes; }
};

TEST(ThreadsCounter, StartsAtOne) {
  ThreadsCounterState state;
  EXPECT_EQ(state.count(), 1);
  EXPECT_EQ(state.increment(), 2);
  EXPECT_EQ(state.decrement(), 1);
}

TEST(ThreadsCounter, ReactorsAreListedOnce) {
  ThreadsCounterState state;
  RecordingReactor r;
  EXPECT_TRUE(state.addReactor(&r));
  EXPECT_FALSE(state.addReactor(&r));
  const std::uint32_t ids[] = {11, 12};
  state.threadsAdded(2, ids, 6);
  EXPECT_EQ(r.addedCalls, 1);
  EXPECT_EQ(r.added, (std::vector<std::uint32_t>{11, 12}));
  EXPECT_EQ(r.addedAttributes, 6u);
  EXPECT_TRUE(state.removeReactor(&r));
  EXPECT_FALSE(state.removeReactor(&r));
  state.threadsAdded(2, ids, 6);
  EXPECT_EQ(r.addedCalls, 1) << "a removed reactor hears nothing";
}

// Thread 21 is entered with attributes 2 and thread 22 with 4. Removing 21, 22 and 99 reports 4:
// the entry of 22 is the last one found, and the unknown 99 does not reset it. The removal drops
// the entries, so the same call reports 0 afterwards.
TEST(ThreadsCounter, RemovedThreadsReportTheAttributesOfTheLastIdFound) {
  ThreadsCounterState state;
  RecordingReactor r;
  state.addReactor(&r);
  const std::uint32_t first[] = {21};
  const std::uint32_t second[] = {22};
  state.threadsAdded(1, first, 2);
  state.threadsAdded(1, second, 4);
  const std::uint32_t gone[] = {21, 22, 99};
  state.threadsRemoved(3, gone);
  EXPECT_EQ(r.removed, (std::vector<std::uint32_t>{21, 22, 99}));
  EXPECT_EQ(r.removedAttributes, 4u);
  state.threadsRemoved(3, gone);
  EXPECT_EQ(r.removedAttributes, 0u) << "none found";
}

TEST(ThreadsCounter, WithoutAttributeMapRemovalAndThreadCallsRaiseNullPtr) {
  ThreadsCounterState state;
  RecordingReactor r;
  state.addReactor(&r);
  const std::uint32_t ids[] = {5};
  // Turns a raised OdError into its code and a normal return into 0, so both outcomes can be
  // compared in one line.
  auto code = [](auto f) {
    try {
      f();
    } catch (const OdError& e) {
      return static_cast<int>(e.code());
    }
    return 0;
  };
  EXPECT_EQ(code([&] { state.threadsRemoved(1, ids); }), eNullPtr);
  EXPECT_EQ(code([&] { state.threadStarted(); }), eNullPtr);
  EXPECT_EQ(code([&] { state.threadStopping(); }), eNullPtr);
  state.threadsAdded(1, ids, 3);
  state.freeThreadAttributeMap();
  EXPECT_EQ(code([&] { state.threadsRemoved(1, ids); }), eNullPtr);

  ThreadsCounterState quiet;  // no reactors: thread calls do nothing
  EXPECT_EQ(code([&] { quiet.threadStarted(); }), 0);
}

TEST(ThreadsCounter, WorkerThreadsSeeTheirOwnAttributes) {
  ThreadsCounterState state;
  RecordingReactor r;
  state.addReactor(&r);
  const std::uint32_t main[] = {platformCurrentThreadId()};
  state.threadsAdded(1, main, 0);  // makes the map
  std::uint32_t workerId = 0;
  onOtherThread([&] {
    workerId = platformCurrentThreadId();
    const std::uint32_t ids[] = {workerId};
    state.threadsAdded(1, ids, 7);
    state.threadStarted();
    state.threadStopping();
  });
  EXPECT_EQ(r.startedId, workerId);
  EXPECT_EQ(r.startedAttributes, 7u);
  EXPECT_EQ(r.stoppingAttributes, 7u);
  onOtherThread([&] { state.threadStarted(); });
  EXPECT_EQ(r.startedAttributes, 0u) << "a thread without an entry";
}

int g_ran = 0;
int g_callbackCalls = 0;
void work(void* data) { ++*static_cast<int*>(data); }
// Runs the function itself, so a case that goes through the callback counts one run and one
// callback call.
void callback(ThreadsCounterState::MainThreadFunc f, void* data) {
  ++g_callbackCalls;
  f(data);
}
struct CountingExecutor : ThreadsCounterState::MainThreadExecutor {
  int calls = 0;
  // Counts the request without running the function, which is why the executor case expects no
  // run.
  void runOnMainThread(ThreadsCounterState::MainThreadFunc, void*) override { ++calls; }
};

// With a count of 1 and runHere set, the function runs directly and the hooks are passed over.
// Otherwise the executor comes before the callback, and true is returned when a hook took the
// work. Without hooks runHere decides: the function runs here or not at all, and the answer is
// false both times.
TEST(ThreadsCounter, RunOnMainThread) {
  struct Case {
    const char* name;
    bool runHere;
    int count;
    bool executor;
    bool callback;
    bool returned;
    int ranHere;  // times the function ran, here or through the callback
    int executorCalls;
    int callbackCalls;
  };
  const Case cases[] = {
      {"single thread, run here", true, 1, true, true, false, 1, 0, 0},
      {"workers, executor first", true, 2, true, true, true, 0, 1, 0},
      {"workers, callback", true, 2, false, true, true, 1, 0, 1},
      {"workers, no hooks, run here", true, 2, false, false, false, 1, 0, 0},
      {"not here, no hooks: nothing runs", false, 1, false, false, false, 0, 0, 0},
      {"not here, callback", false, 1, false, true, true, 1, 0, 1},
  };
  for (const Case& c : cases) {
    ThreadsCounterState state;
    if (c.count == 2) state.increment();
    CountingExecutor executor;
    if (c.executor) state.setMainThreadExecutor(&executor);
    if (c.callback) {
      EXPECT_EQ(state.setMainThreadCallback(&callback), nullptr);
    }
    g_ran = 0;
    g_callbackCalls = 0;
    EXPECT_EQ(state.runOnMainThread(&work, &g_ran, c.runHere), c.returned) << c.name;
    EXPECT_EQ(g_ran, c.ranHere) << c.name;
    EXPECT_EQ(executor.calls, c.executorCalls) << c.name;
    EXPECT_EQ(g_callbackCalls, c.callbackCalls) << c.name;
  }
}

}  // namespace

}  // namespace runtime_lock_test
