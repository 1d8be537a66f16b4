// Parts run side by side on the threads the system gives: fewer when it refuses some (each part
// told how many run), every thread joined however the parts end, and the first exception thrown
// then; the encoders' bands on the spare cores go the same way.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/CoreBudget.h"
#include "platform/ThreadParts.h"

namespace platform_thread_parts_test {

namespace {

// Makes `most` threads, then refuses as a process at its limit of threads does.
ThreadMaker refusingAfter(int most, std::atomic<int>& made) {
  return [most, &made](std::function<void()> body) {
    if (made.load() >= most) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ++made;
    return std::thread(std::move(body));
  };
}

}  // namespace

TEST(ThreadParts, ThreadsRefusedLeaveFewerPartsThatAllKnowHowMany) {
  struct Case {
    int asked, canMake, made;
  };
  const Case cases[] = {{4, 10, 4}, {4, 3, 4}, {4, 2, 3}, {4, 0, 1}, {1, 10, 1}, {0, 10, 1}, {-3, 10, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.asked << " asked, " << c.canMake << " can be made");
    std::atomic<int> threads{0};
    std::mutex lock;
    std::vector<int> ran;
    std::set<std::thread::id> on;
    std::vector<int> toldMade;
    int startedMade = -1;
    bool partBeforeStart = false;
    const std::thread::id caller = std::this_thread::get_id();
    const ThreadPartsMade made = runThreadParts(
        c.asked,
        [&](int part, int count) {
          const std::lock_guard<std::mutex> guard(lock);
          if (startedMade < 0) partBeforeStart = true;
          ran.push_back(part);
          on.insert(std::this_thread::get_id());
          toldMade.push_back(count);
          EXPECT_EQ(part == 0, std::this_thread::get_id() == caller) << part;
        },
        [&](const ThreadPartsMade& counts) {
          const std::lock_guard<std::mutex> guard(lock);
          startedMade = counts.made;
        },
        refusingAfter(c.canMake, threads));
    EXPECT_EQ(made.asked, std::max(c.asked, 1));
    EXPECT_EQ(made.made, c.made);
    EXPECT_EQ(startedMade, c.made);
    EXPECT_FALSE(partBeforeStart);
    std::sort(ran.begin(), ran.end());
    std::vector<int> every(static_cast<std::size_t>(c.made));
    for (int i = 0; i < c.made; ++i) every[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(ran, every);
    EXPECT_EQ(on.size(), static_cast<std::size_t>(c.made));
    EXPECT_EQ(toldMade, std::vector<int>(static_cast<std::size_t>(c.made), c.made));
    // The system's own words for the refusal, kept for the caller to say.
    if (c.made < made.asked)
      EXPECT_EQ(made.refusal,
                std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again)).what());
    else
      EXPECT_TRUE(made.refusal.empty()) << made.refusal;
  }
}

// Whichever part throws first, on a thread made or on the calling one, its exception is the one
// thrown, and only once every part has ended: the others are never cut off or left running.
TEST(ThreadParts, TheFirstExceptionIsThrownOnceEveryPartHasEnded) {
  for (const int thrower : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "part " << thrower << " throws first");
    std::atomic<bool> firstThrown{false};
    std::atomic<int> ended{0};
    try {
      runThreadParts(4, [&](int part, int) {
        struct Ends {
          std::atomic<int>& count;
          ~Ends() { ++count; }
        } ends{ended};
        if (part == thrower) {
          firstThrown = true;
          throw std::out_of_range("the first");
        }
        // The others throw later, or end a while after the first threw.
        while (!firstThrown) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (part == 3) throw std::bad_alloc();
      });
      ADD_FAILURE() << "nothing was thrown";
    } catch (const std::out_of_range& error) {
      EXPECT_STREQ(error.what(), "the first");
      EXPECT_EQ(ended.load(), 4);
    } catch (...) {
      ADD_FAILURE() << "not the first exception";
    }
  }
}

// What runs once the threads are made throws: no part runs, and its exception is thrown with
// every thread made joined.
TEST(ThreadParts, AStartThatThrowsRunsNoPart) {
  std::atomic<int> ran{0};
  std::atomic<int> threads{0};
  EXPECT_THROW(runThreadParts(
                   3, [&](int, int) { ++ran; },
                   [](const ThreadPartsMade& made) {
                     EXPECT_EQ(made.made, 3);
                     throw std::runtime_error("no start");
                   },
                   refusingAfter(5, threads)),
               std::runtime_error);
  EXPECT_EQ(ran.load(), 0);
  EXPECT_EQ(threads.load(), 2);
}

// Bands on the spare cores: one that throws ends the run with its exception once the other threads
// are done, no band is done twice, and every core taken is given back.
TEST(ThreadParts, BandsOnSpareCoresGiveTheirCoresBackWhenOneThrows) {
  const int spare = takeSpareCores(1 << 20);
  giveBackCores(spare);
  constexpr std::size_t kBands = 64;
  std::vector<std::atomic<int>> done(kBands);
  EXPECT_THROW(runOnSpareCores(kBands, 4,
                               [&](std::size_t band) {
                                 if (band == 5) throw std::length_error("band 5");
                                 ++done[band];
                               }),
               std::length_error);
  for (std::size_t band = 0; band < kBands; ++band) EXPECT_LE(done[band].load(), 1) << band;
  const int after = takeSpareCores(1 << 20);
  giveBackCores(after);
  EXPECT_EQ(after, spare);
}

}  // namespace platform_thread_parts_test
