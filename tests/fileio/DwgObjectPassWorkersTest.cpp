// The object pass's workers on the threads the system gives: each worker made expands its stripe
// of the pages and reads, the stripes of the threads refused spread over those made; a stripe's
// expansion that throws (memory gone) ends the pass with that exception once every thread is
// joined, never the process.

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <new>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "fileio/dwg/OdDwgFileLoader.h"

namespace fileio_dwg_object_pass_workers_test {

namespace {

ThreadMaker refusingAfter(int most, std::atomic<int>& made) {
  return [most, &made](std::function<void()> body) {
    if (made.load() >= most) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ++made;
    return std::thread(std::move(body));
  };
}

struct Case {
  int canMake;
  OdUInt32 made;
  int throwingStripe;  // -1: none throws
};

}  // namespace

TEST(DwgObjectPassWorkers, EveryPageStripeIsExpandedOnceAndAThrowStaysInThePass) {
  constexpr OdUInt32 kThreads = 4, kPages = 37;
  const Case cases[] = {{10, 4, -1}, {1, 2, -1}, {0, 1, -1}, {10, 4, 2}, {1, 2, 1}, {0, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.canMake << " threads can be made, stripe " << c.throwingStripe << " throws");
    std::atomic<int> threads{0};
    std::mutex lock;
    std::vector<int> expanded(kPages, 0);
    std::set<OdUInt32> read;
    bool thrown = false;
    try {
      runObjectPassWorkers(
          kThreads,
          [&](OdUInt32 stripe, OdUInt32 stripes) {
            if (static_cast<int>(stripe) == c.throwingStripe) throw std::bad_alloc();
            const std::lock_guard<std::mutex> guard(lock);
            for (OdUInt32 page = stripe; page < kPages && stripes > 0; page += stripes) ++expanded[page];
          },
          [&](OdUInt32 worker) {
            const std::lock_guard<std::mutex> guard(lock);
            read.insert(worker);
          },
          refusingAfter(c.canMake, threads));
    } catch (const std::bad_alloc&) {
      thrown = true;
    }
    EXPECT_EQ(thrown, c.throwingStripe >= 0);
    std::set<OdUInt32> workers;
    for (OdUInt32 w = 0; w < c.made; ++w)
      if (static_cast<int>(w) != c.throwingStripe) workers.insert(w);
    EXPECT_EQ(read, workers);
    for (OdUInt32 page = 0; page < kPages; ++page)
      EXPECT_EQ(expanded[page], static_cast<int>(page % c.made) == c.throwingStripe ? 0 : 1) << page;
  }
}

}  // namespace fileio_dwg_object_pass_workers_test
