// The batch's scheduling without the page: every job converted and committed once on any number of
// workers and commit threads, fewer threads when they cannot be made, a job sent back converted
// alone on the calling thread, and a batch ended by an exception or a stop with every thread joined.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/BatchScheduler.h"
#include "tests/app/ProcessThreads.h"

namespace app_batch_scheduler_test {

namespace {

using Next = BatchScheduler::Next;

// What a run did to each job, and how many jobs converted at once.
struct Record {
  explicit Record(std::size_t jobs) : converted(jobs), committed(jobs) {}
  std::mutex mutex;
  std::vector<int> converted;
  std::vector<int> committed;
  std::atomic<int> busy{0};
  std::atomic<int> mostBusy{0};

  void converting(std::size_t job) {
    const int now = ++busy;
    for (int most = mostBusy.load(); now > most && !mostBusy.compare_exchange_weak(most, now);) {
    }
    // Long enough for the other workers to take jobs beside this one.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    {
      const std::lock_guard<std::mutex> guard(mutex);
      ++converted[job];
    }
    --busy;
  }
  void committing(std::size_t job) {
    const std::lock_guard<std::mutex> guard(mutex);
    // A job is committed after its conversion, once.
    EXPECT_GT(converted[job], 0) << job;
    ++committed[job];
  }
};

// A maker of threads that makes the given number and then fails as a process at its limit does.
BatchScheduler::ThreadMaker makerOf(int most, std::atomic<int>& made) {
  return [most, &made](std::function<void()> body) {
    if (made.load() >= most) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ++made;
    return std::thread(std::move(body));
  };
}

}  // namespace

TEST(BatchScheduler, EveryJobIsConvertedAndCommittedOnce) {
  struct Case {
    int workers;
    int commitThreads;
  };
  for (const Case c : {Case{1, 0}, Case{1, 1}, Case{2, 0}, Case{4, 1}, Case{4, 3}, Case{9, 8}}) {
    SCOPED_TRACE(testing::Message() << c.workers << " workers, " << c.commitThreads << " commit threads");
    constexpr std::size_t kJobs = 23;
    Record record(kJobs);
    BatchScheduler scheduler(kJobs, c.workers, c.commitThreads);
    // The largest first: any order is taken as given.
    std::vector<std::size_t> order;
    for (std::size_t i = kJobs; i-- > 0;) order.push_back(i);
    scheduler.setOrder(order);
    std::vector<std::size_t> taken;
    const std::thread::id caller = std::this_thread::get_id();
    scheduler.run(
        [&](std::size_t job, int worker) {
          EXPECT_LT(worker, c.workers);
          if (worker == 0) {
            EXPECT_EQ(std::this_thread::get_id(), caller);
          }
          {
            const std::lock_guard<std::mutex> guard(record.mutex);
            taken.push_back(job);
          }
          record.converting(job);
          return Next::kCommit;
        },
        [&](std::size_t job) { record.committing(job); });
    EXPECT_EQ(record.converted, std::vector<int>(kJobs, 1));
    EXPECT_EQ(record.committed, std::vector<int>(kJobs, 1));
    EXPECT_LE(record.mostBusy.load(), c.workers);
    EXPECT_EQ(scheduler.workersRunning(), c.workers);
    EXPECT_EQ(scheduler.commitThreadsRunning(), c.commitThreads);
    if (c.workers == 1) {
      EXPECT_EQ(taken, order);
    }
  }
}

// A process at its limit of threads: the batch converts everything on the threads it could make,
// the calling thread alone at the least.
TEST(BatchScheduler, ThreadsThatCannotBeMadeLeaveFewerWorkers) {
  for (int most = 0; most <= 5; ++most) {
    SCOPED_TRACE(testing::Message() << most << " threads can be made");
    constexpr std::size_t kJobs = 6;
    Record record(kJobs);
    std::atomic<int> made{0};
    const std::size_t threadsBefore = apptest::threadsOfProcess();
    BatchScheduler scheduler(kJobs, 4, 2);
    scheduler.setThreadMaker(makerOf(most, made));
    // Said before any job converts, with the counts final.
    std::string note = "not said";
    int workersAtStart = 0;
    std::atomic<int> convertedAtStart{-1};
    scheduler.setStarted([&] {
      note = scheduler.fewerWorkersNote();
      workersAtStart = scheduler.workersRunning();
      convertedAtStart = record.busy.load();
    });
    scheduler.run(
        [&](std::size_t job, int) {
          record.converting(job);
          return Next::kCommit;
        },
        [&](std::size_t job) { record.committing(job); });
    EXPECT_EQ(record.committed, std::vector<int>(kJobs, 1));
    // Workers are made first, then commit threads.
    EXPECT_EQ(scheduler.workersRunning(), 1 + std::min(most, 3));
    EXPECT_EQ(scheduler.commitThreadsRunning(), std::clamp(most - 3, 0, 2));
    EXPECT_EQ(workersAtStart, scheduler.workersRunning());
    EXPECT_EQ(convertedAtStart.load(), 0);
    // Only fewer workers are news; fewer commit threads change nothing the user asked for.
    const std::string reason =
        std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)).what();
    EXPECT_EQ(note, most >= 3 ? std::string() : "4 workers asked, " + std::to_string(1 + most) + " made: " + reason);
    EXPECT_EQ(scheduler.fewerWorkersNote(), note);
    EXPECT_LE(apptest::threadsOfProcessSettled(threadsBefore), threadsBefore);
  }
}

// A job sent back is converted again on the calling thread while no other converts, and committed
// once, whatever its second conversion says; alone from the start, it is not converted again.
TEST(BatchScheduler, AJobSentBackIsConvertedAloneOnTheCallingThread) {
  for (const int workers : {1, 3}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    constexpr std::size_t kJobs = 9;
    Record record(kJobs);
    std::atomic<int> secondRunsBeside{0};
    const std::thread::id caller = std::this_thread::get_id();
    BatchScheduler scheduler(kJobs, workers, 2);
    scheduler.run(
        [&](std::size_t job, int worker) {
          int before = 0;
          {
            const std::lock_guard<std::mutex> guard(record.mutex);
            before = record.converted[job];
          }
          if (before == 1 && (record.busy.load() != 0 || std::this_thread::get_id() != caller || worker != 0))
            ++secondRunsBeside;
          record.converting(job);
          return job == 4 || job == 7 ? Next::kAgainAlone : Next::kCommit;
        },
        [&](std::size_t job) { record.committing(job); });
    EXPECT_EQ(secondRunsBeside.load(), 0);
    EXPECT_EQ(record.committed, std::vector<int>(kJobs, 1));
    const int again = workers > 1 ? 2 : 1;
    EXPECT_EQ(record.converted[4], again);
    EXPECT_EQ(record.converted[7], again);
  }
}

// A worker throws in the middle of the batch: no job starts after it, the jobs converting beside it
// are committed, every thread the batch made is joined, and the exception reaches the caller. A
// commit that throws ends the batch the same way.
TEST(BatchScheduler, AnExceptionEndsTheBatchWithEveryThreadJoined) {
  for (const bool inCommit : {false, true}) {
    SCOPED_TRACE(inCommit ? "a commit throws" : "a worker throws");
    constexpr std::size_t kJobs = 40;
    Record record(kJobs);
    std::atomic<bool> thrown{false};
    std::atomic<std::size_t> thrower{kJobs};
    std::atomic<int> startedAfter{0};
    const std::size_t threadsBefore = apptest::threadsOfProcess();
    BatchScheduler scheduler(kJobs, 4, 2);
    try {
      scheduler.run(
          [&](std::size_t job, int worker) {
            // A job taken before the scheduler learnt of the exception may come here after it.
            if (scheduler.stopped()) ++startedAfter;
            record.converting(job);
            // The first job past the fifth that a thread of the batch's own takes.
            if (!inCommit && job >= 5 && worker != 0 && !thrown.exchange(true)) {
              thrower = job;
              throw std::runtime_error("worker failed");
            }
            return Next::kCommit;
          },
          [&](std::size_t job) {
            if (inCommit && job == 5) {
              thrower = job;
              throw std::runtime_error("commit failed");
            }
            record.committing(job);
          });
      ADD_FAILURE() << "the exception did not reach the caller";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), inCommit ? "commit failed" : "worker failed");
    }
    EXPECT_TRUE(scheduler.stopped());
    EXPECT_LE(apptest::threadsOfProcessSettled(threadsBefore), threadsBefore);
    // Only the jobs the workers had taken when the scheduler learnt of the exception, one each at
    // the most, may start after it: the thrower's own takes none, and a commit thread is no worker.
    EXPECT_LE(startedAfter.load(), inCommit ? 4 : 3);
    int converted = 0;
    for (std::size_t job = 0; job < kJobs; ++job) {
      converted += record.converted[job];
      if (job != thrower.load()) {
        EXPECT_EQ(record.committed[job], record.converted[job]) << job;
      }
    }
    EXPECT_LT(converted, static_cast<int>(kJobs));
  }
}

// A stop asked from anywhere: no job starts after it, and the run ends without an exception.
TEST(BatchScheduler, AStopStartsNoFurtherJob) {
  constexpr std::size_t kJobs = 30;
  Record record(kJobs);
  BatchScheduler scheduler(kJobs, 3, 1);
  std::atomic<int> startedAfter{0};
  scheduler.run(
      [&](std::size_t job, int) {
        if (scheduler.stopped()) ++startedAfter;
        record.converting(job);
        if (job == 2) scheduler.stop();
        return Next::kCommit;
      },
      [&](std::size_t job) { record.committing(job); });
  // Those the other two workers had taken as it came.
  EXPECT_LE(startedAfter.load(), 2);
  int converted = 0;
  for (std::size_t job = 0; job < kJobs; ++job) {
    converted += record.converted[job];
    EXPECT_EQ(record.committed[job], record.converted[job]) << job;
  }
  EXPECT_LT(converted, static_cast<int>(kJobs));
}

}  // namespace app_batch_scheduler_test
