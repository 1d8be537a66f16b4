/*
 * Spreads jobs over converting and committing threads that share one mutex and one condition
 * variable. Workers take indices from m_order, convert with the lock released, then queue the job
 * for a commit or commit it themselves. A job may instead go through m_again to the calling
 * thread, which pauses the other workers while it converts. The last worker to leave lets the
 * commit threads end, and the first exception stops the batch.
 */
#include "app/BatchScheduler.h"

#include <algorithm>
#include <numeric>
#include <utility>

// The lower bounds keep a batch moving: with waitingPerWorker 0, submit would wait for ever for
// room in the queue.
BatchScheduler::BatchScheduler(std::size_t jobs, int workers, int commitThreads, std::size_t waitingPerWorker)
    : m_jobs(jobs), m_workers(std::max(workers, 1)), m_commitThreads(std::max(commitThreads, 0)),
      m_waitingPerWorker(std::max<std::size_t>(waitingPerWorker, 1)) {}

void BatchScheduler::setOrder(std::vector<std::size_t> order) { m_order = std::move(order); }

void BatchScheduler::setThreadMaker(ThreadMaker maker) { m_makeThread = std::move(maker); }

void BatchScheduler::setStarted(std::function<void()> started) { m_started = std::move(started); }

std::string BatchScheduler::fewerWorkersNote() const {
  // One job needs no second thread, so with 4 workers set it asks for 1 and gives no note.
  const int asked = m_jobs > 1 ? m_workers : 1;
  if (m_workersRunning >= asked) return std::string();
  return std::to_string(asked) + " workers asked, " + std::to_string(m_workersRunning) +
         " made: " + m_threadsMade.refusal;
}

void BatchScheduler::stop() {
  {
    // Without the lock the flag could change between a waiter's check and its sleep, and the
    // wake-up would be lost.
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_stop.store(true, std::memory_order_release);
  }
  m_changed.notify_all();
}

void BatchScheduler::fail(std::exception_ptr error) {
  if (!m_error) m_error = std::move(error);
  m_stop.store(true, std::memory_order_release);
  m_changed.notify_all();
}

std::size_t BatchScheduler::mostWaiting() const {
  // With 2 per worker and 4 workers running the limit is 8, so a ninth job waits in submit.
  return m_waitingPerWorker * static_cast<std::size_t>(std::max(m_workersRunning, 1));
}

void BatchScheduler::commitHere(std::unique_lock<std::mutex>& lock, std::size_t job) {
  // Other threads go on during the commit; its exception is kept until the lock is back, because
  // fail needs it held.
  lock.unlock();
  std::exception_ptr error;
  try {
    (*m_commit)(job);
  } catch (...) {
    error = std::current_exception();
  }
  lock.lock();
  if (error) fail(error);
}

void BatchScheduler::submit(std::unique_lock<std::mutex>& lock, std::size_t job) {
  if (m_commitThreadsRunning == 0) {
    commitHere(lock, job);
    return;
  }
  // The commit threads run until every worker has ended: the queue always drains.
  m_changed.wait(lock, [&] { return m_waiting.size() < mostWaiting(); });
  m_waiting.push_back(job);
  m_changed.notify_all();
}

void BatchScheduler::commitWork(std::unique_lock<std::mutex>& lock) {
  for (;;) {
    m_changed.wait(lock, [&] { return m_noMoreCommits || !m_waiting.empty(); });
    // Empty here means m_noMoreCommits is set; a stop alone does not end this loop, so queued jobs
    // are still committed.
    if (m_waiting.empty()) return;
    const std::size_t job = m_waiting.front();
    m_waiting.pop_front();
    m_changed.notify_all();
    commitHere(lock, job);
  }
}

void BatchScheduler::workOn(int worker, std::unique_lock<std::mutex>& lock) {
  const bool caller = worker == 0;
  for (;;) {
    if (caller && !m_again.empty()) {
      const std::size_t job = m_again.front();
      m_again.pop_front();
      if (stopped()) continue;  // the batch ended: it stays unconverted
      // Paused workers take no new job, and the caller is not counted in m_busy here, so the count
      // can reach 0.
      m_paused = true;
      m_changed.wait(lock, [&] { return m_busy == 0; });
      lock.unlock();
      std::exception_ptr error;
      try {
        (*m_convert)(job, 0);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      // Lifted before submit, which may wait for room, so the others convert meanwhile.
      m_paused = false;
      m_changed.notify_all();
      if (error)
        fail(error);
      else
        submit(lock, job);
      continue;
    }
    if (!stopped() && m_next < m_jobs && (caller || !m_paused)) {
      const std::size_t job = m_order[m_next++];
      ++m_busy;
      lock.unlock();
      Next next = Next::kCommit;
      std::exception_ptr error;
      try {
        next = (*m_convert)(job, worker);
      } catch (...) {
        error = std::current_exception();
      }
      lock.lock();
      // The lock stays held from here to the push into m_again, so the caller cannot find both
      // m_busy 0 and m_again empty in between and leave too early.
      --m_busy;
      m_changed.notify_all();
      if (error) {
        fail(error);
      } else if (next == Next::kAgainAlone && m_workersRunning > 1) {
        // Alone already when nothing else converts: converting again would end the same way.
        m_again.push_back(job);
      } else {
        submit(lock, job);
      }
      continue;
    }
    if (stopped() || m_next >= m_jobs) {
      // Other workers leave at once; the caller stays while one is busy, as that job may yet be
      // sent back.
      if (!caller || (m_busy == 0 && m_again.empty())) return;
    }
    m_changed.wait(lock);
  }
}

void BatchScheduler::run(const Convert& convert, const Commit& commit) {
  m_convert = &convert;
  m_commit = &commit;
  if (m_order.size() != m_jobs) {
    m_order.resize(m_jobs);
    std::iota(m_order.begin(), m_order.end(), std::size_t{0});
  }
  {
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_workersRunning = 1;
    m_commitThreadsRunning = 0;
    m_workersLeft = 1;
    m_noMoreCommits = false;
    m_threadsMade = ThreadPartsMade();
  }
  // Parts 0 to workers - 1 convert (0 on this thread), the others commit. Threads are made for the
  // workers first: those the system refuses are commit threads first.
  const int workers = m_jobs > 1 ? m_workers : 1;
  try {
    runThreadParts(
        workers + m_commitThreads,
        [&](int part, int) {
          std::unique_lock<std::mutex> lock(m_mutex);
          const bool converts = part < m_workersRunning;
          try {
            if (converts)
              workOn(part, lock);
            else
              commitWork(lock);
          } catch (...) {
            if (!lock.owns_lock()) lock.lock();
            fail(std::current_exception());
          }
          if (!lock.owns_lock()) lock.lock();
          // The last worker to end lets the commit threads end once the queue is empty.
          if (converts && --m_workersLeft == 0) {
            m_noMoreCommits = true;
            m_changed.notify_all();
          }
        },
        [&](const ThreadPartsMade& made) {
          const std::lock_guard<std::mutex> guard(m_mutex);
          m_threadsMade = made;
          // With 4 workers and 2 commit threads asked, 5 made gives 4 and 1; 3 made gives 3 and 0,
          // and each worker then commits its own jobs.
          m_workersRunning = std::min(made.made, workers);
          m_workersLeft = m_workersRunning;
          m_commitThreadsRunning = made.made - m_workersRunning;
          if (m_started) m_started();
        },
        m_makeThread);
  } catch (...) {
    // A conversion's or commit's exception is kept already; this is one of the start.
    const std::lock_guard<std::mutex> guard(m_mutex);
    fail(std::current_exception());
  }
  if (m_error) std::rethrow_exception(m_error);
}
