#include "platform/ThreadParts.h"

#include "platform/WorkMemory.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// Holds the threads made until the count is final, and keeps the first exception of a part.
struct Gate {
  std::mutex lock;
  std::condition_variable opened;
  bool open = false;
  bool cancelled = false;
  std::exception_ptr first;

  void keep(std::exception_ptr error) {
    const std::lock_guard<std::mutex> guard(lock);
    if (!first) first = std::move(error);
  }
  void release(bool cancel) {
    {
      const std::lock_guard<std::mutex> guard(lock);
      open = true;
      cancelled = cancel;
    }
    opened.notify_all();
  }
  // False when the run was called off before any part started.
  bool wait() {
    std::unique_lock<std::mutex> guard(lock);
    opened.wait(guard, [&] { return open; });
    return !cancelled;
  }

  // A part's thread that has ended waits until the caller is about to join it, rather than ending
  // on its own: the process never holds a thread that ended and was not joined, even when a signal
  // ends it while other parts run (the batch's stop), and a thread checker finds none.
  int joinedBelow = 1;
  void waitForJoin(int index) {
    std::unique_lock<std::mutex> guard(lock);
    opened.wait(guard, [&] { return index < joinedBelow; });
  }
  void join(std::thread& thread, int index) {
    {
      const std::lock_guard<std::mutex> guard(lock);
      joinedBelow = index + 1;
    }
    opened.notify_all();
    if (thread.joinable()) thread.join();
  }
};

// Joins every thread on each way out of the run, an exception in this thread's part too.
struct Joined {
  Gate& gate;
  std::vector<std::thread>& threads;
  ~Joined() {
    for (std::size_t i = 0; i < threads.size(); ++i) gate.join(threads[i], static_cast<int>(i) + 1);
  }
};

}  // namespace

ThreadPartsMade runThreadParts(int asked, const std::function<void(int part, int made)>& part,
                               const std::function<void(const ThreadPartsMade&)>& started, const ThreadMaker& maker) {
  ThreadPartsMade result;
  result.asked = std::max(asked, 1);
  Gate gate;
  std::vector<std::thread> threads;
  int made = 1;
  auto guarded = [&](int index) {
    try {
      part(index, made);
    } catch (...) {
      gate.keep(std::current_exception());
    }
  };
  {
    const Joined joined{gate, threads};
    try {
      threads.reserve(static_cast<std::size_t>(result.asked - 1));
    } catch (const std::exception& error) {
      // Not even the list of threads: this thread does everything.
      result.refusal = error.what();
    }
    // The parts are the caller's work: its account counts their memory.
    MemoryAccount* const account = countingAccount();
    for (int index = 1; index < result.asked && result.refusal.empty(); ++index) {
      std::function<void()> body = [&gate, &guarded, index, account] {
        {
          const CountedMemory counted(account);
          if (gate.wait()) guarded(index);
        }
        gate.waitForJoin(index);
      };
      try {
        threads.push_back(maker ? maker(std::move(body)) : std::thread(std::move(body)));
      } catch (const std::exception& error) {
        result.refusal = error.what();
        if (result.refusal.empty()) result.refusal = "no reason given";
      } catch (...) {
        result.refusal = "no reason given";
      }
    }
    made = static_cast<int>(threads.size()) + 1;
    result.made = made;
    if (started) {
      try {
        started(result);
      } catch (...) {
        gate.release(true);
        throw;  // after every thread made is joined
      }
    }
    gate.release(false);
    guarded(0);
  }
  if (gate.first) std::rethrow_exception(gate.first);
  return result;
}
