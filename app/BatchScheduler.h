#pragma once
// Runs a batch's jobs on workers and hands each finished job to commit threads, which write it out
// while its worker goes on to the next. The calling thread is the first worker and runs alone the
// jobs sent back to it. A thread that cannot be made leaves fewer of them: at the least the calling
// thread converts and commits everything itself. However the batch ends (every job done, a stop, an
// exception in a job), every thread it made is joined before run returns (platform/ThreadParts.h).

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/ThreadParts.h"

class BatchScheduler {
 public:
  // What a job's conversion asks for next.
  enum class Next {
    kCommit,
    // Convert it again on the calling thread while no other job converts (memory ran out beside
    // others, or it needs what only the calling thread has); then it is committed whatever it says.
    kAgainAlone,
  };
  // Converts a job (an index into the batch's list) on a worker, 0 being the calling thread.
  using Convert = std::function<Next(std::size_t job, int worker)>;
  // Writes out a converted job.
  using Commit = std::function<void(std::size_t job)>;
  // Makes a thread; throws std::system_error when it cannot (the default is std::thread's).
  using ThreadMaker = ::ThreadMaker;

  // jobs: the list's length; workers: how many convert at once (1: the calling thread alone);
  // commitThreads: threads that commit at most (0: each job is committed by its worker before it
  // converts the next); waitingPerWorker: converted jobs waiting for a commit before a worker waits.
  BatchScheduler(std::size_t jobs, int workers, int commitThreads, std::size_t waitingPerWorker = 2);
  ~BatchScheduler() = default;
  BatchScheduler(const BatchScheduler&) = delete;
  BatchScheduler& operator=(const BatchScheduler&) = delete;

  // The order in which workers take the jobs (each index once); list order by default.
  void setOrder(std::vector<std::size_t> order);
  void setThreadMaker(ThreadMaker maker);
  // Runs on the calling thread once the threads are made and before any job starts, the counts
  // below and fewerWorkersNote final; under the scheduler's lock, so it only reads them.
  void setStarted(std::function<void()> started);

  // Runs the batch: returns once every job is committed, or once a stop or the first exception of a
  // conversion or commit ended it (the jobs converting then finish and are committed, no other job
  // starts); that exception is then thrown here. Every thread made is joined first.
  void run(const Convert& convert, const Commit& commit);
  // No job starts after this; callable from any thread.
  void stop();
  bool stopped() const { return m_stop.load(std::memory_order_acquire); }
  // The last run's converting threads (the calling one included) and commit threads.
  int workersRunning() const { return m_workersRunning; }
  int commitThreadsRunning() const { return m_commitThreadsRunning; }
  // When the last run converted on fewer workers than asked, the line that says so and why
  // ("4 workers asked, 1 made: Resource temporarily unavailable"); empty otherwise.
  std::string fewerWorkersNote() const;

 private:
  void workOn(int worker, std::unique_lock<std::mutex>& lock);
  void commitWork(std::unique_lock<std::mutex>& lock);
  // Queues a converted job for the commit threads, or commits it here when there are none.
  void submit(std::unique_lock<std::mutex>& lock, std::size_t job);
  void commitHere(std::unique_lock<std::mutex>& lock, std::size_t job);
  void fail(std::exception_ptr error);
  std::size_t mostWaiting() const;

  const std::size_t m_jobs;
  const int m_workers;
  const int m_commitThreads;
  const std::size_t m_waitingPerWorker;
  std::vector<std::size_t> m_order;
  ThreadMaker m_makeThread;
  std::function<void()> m_started;
  const Convert* m_convert = nullptr;
  const Commit* m_commit = nullptr;

  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::atomic<bool> m_stop{false};
  std::exception_ptr m_error;
  std::size_t m_next = 0;
  int m_busy = 0;
  // Jobs to convert again alone on the calling thread, and whether one is converting.
  std::deque<std::size_t> m_again;
  bool m_paused = false;
  std::deque<std::size_t> m_waiting;
  bool m_noMoreCommits = false;
  int m_workersRunning = 0;
  int m_commitThreadsRunning = 0;
  // Workers still in their loop: the last one to end ends the commit threads.
  int m_workersLeft = 0;
  ThreadPartsMade m_threadsMade;
};
