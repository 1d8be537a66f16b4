#include "app/BatchScheduler.h"

#include <algorithm>
#include <numeric>
#include <utility>

BatchScheduler::BatchScheduler(std::size_t jobs, int workers, int commitThreads, std::size_t waitingPerWorker)
    : m_jobs(jobs), m_workers(std::max(workers, 1)), m_commitThreads(std::max(commitThreads, 0)),
      m_waitingPerWorker(std::max<std::size_t>(waitingPerWorker, 1)),
      m_makeThread([](std::function<void()> body) { return std::thread(std::move(body)); }) {}

BatchScheduler::~BatchScheduler() {
  // run joins its threads on every way out; this only covers a run that could not reach its end.
  stop();
  {
    const std::lock_guard<std::mutex> guard(m_mutex);
    m_noMoreCommits = true;
  }
  m_changed.notify_all();
  for (std::thread& thread : m_threads)
    if (thread.joinable()) thread.join();
}

void BatchScheduler::setOrder(std::vector<std::size_t> order) { m_order = std::move(order); }

void BatchScheduler::setThreadMaker(ThreadMaker maker) { m_makeThread = std::move(maker); }

void BatchScheduler::stop() {
  {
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
  return m_waitingPerWorker * static_cast<std::size_t>(std::max(m_workersRunning, 1));
}

void BatchScheduler::commitHere(std::unique_lock<std::mutex>& lock, std::size_t job) {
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

void BatchScheduler::commitWork() {
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_changed.wait(lock, [&] { return m_noMoreCommits || !m_waiting.empty(); });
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
  std::unique_lock<std::mutex> lock(m_mutex);
  std::size_t workerThreads = 0;
  try {
    // Made while the lock is held: the threads start once the counts are final.
    m_threads.reserve(static_cast<std::size_t>(m_workers - 1 + m_commitThreads));
    m_workersRunning = 1;
    m_commitThreadsRunning = 0;
    for (int worker = 1; worker < m_workers && m_jobs > 1; ++worker) {
      try {
        m_threads.push_back(m_makeThread([this, worker] {
          try {
            std::unique_lock<std::mutex> own(m_mutex);
            workOn(worker, own);
          } catch (...) {
            const std::lock_guard<std::mutex> guard(m_mutex);
            fail(std::current_exception());
          }
        }));
      } catch (...) {
        break;  // no more threads: the ones made and this one convert
      }
      ++m_workersRunning;
    }
    workerThreads = m_threads.size();
    for (int i = 0; i < m_commitThreads; ++i) {
      try {
        m_threads.push_back(m_makeThread([this] {
          try {
            commitWork();
          } catch (...) {
            const std::lock_guard<std::mutex> guard(m_mutex);
            fail(std::current_exception());
          }
        }));
      } catch (...) {
        break;  // the workers commit what the threads made do not
      }
      ++m_commitThreadsRunning;
    }
    workOn(0, lock);
  } catch (...) {
    if (!lock.owns_lock()) lock.lock();
    fail(std::current_exception());
  }
  if (!lock.owns_lock()) lock.lock();
  workerThreads = std::min(workerThreads, m_threads.size());
  // The workers end first, so that what they converted reaches the commit threads' queue.
  lock.unlock();
  for (std::size_t i = 0; i < workerThreads; ++i) m_threads[i].join();
  lock.lock();
  m_noMoreCommits = true;
  m_changed.notify_all();
  lock.unlock();
  for (std::size_t i = workerThreads; i < m_threads.size(); ++i) m_threads[i].join();
  m_threads.clear();
  if (m_error) std::rethrow_exception(m_error);
}
