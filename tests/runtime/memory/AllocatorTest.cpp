/*
 * Tests two allocators with the same interface, one that takes blocks from chunks and one that
 * serves equal requests from pages. Requests go to a pool chosen by the calling thread: the
 * default pool at first, or a pool of its own once the thread's id is registered. The tests follow
 * chunk, page and pool counts to see when memory is shared, reused and given back, also when a
 * different thread frees it. The last ones cover the list of live allocators and the bank that
 * mixes both kinds by a bit mask.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/ThreadId.h"
#include "runtime/memory/ChunkAllocator.h"
#include "runtime/memory/EnhAllocator.h"
#include "runtime/memory/MtAllocator.h"
#include "runtime/memory/MtAllocatorBank.h"
#include "runtime/memory/MtEnhAllocator.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/ThreadsCounter.h"

namespace runtime_allocator_test {

namespace {

// Keeps the count of running threads raised for a whole scope. Declared before the threads are
// started, it is destroyed after they have been joined, and an early return from a failed
// assertion still lowers the count.
struct WorkersRunning {
  WorkersRunning() { runningThreadsCounter().increment(); }
  ~WorkersRunning() { runningThreadsCounter().decrement(); }
};

bool aligned16(const void* p) { return reinterpret_cast<std::uintptr_t>(p) % 16 == 0; }

// Fills every block with its own byte and checks that no block overwrote another.
template <class Alloc>
void allocateFillAndCheck(Alloc& alloc, const std::vector<std::size_t>& sizes) {
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    // A request for zero bytes must also give an aligned pointer that is not null.
    void* p = alloc.allocate(sizes[i]);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(aligned16(p)) << "size " << sizes[i];
    // The fill value is i + 1 cut to one byte, so block 255 gets 0 and block 256 gets 1 again.
    // Blocks next to each other in the list still differ, even with 3000 of them.
    std::memset(p, static_cast<int>(i + 1), sizes[i]);
    blocks.push_back(p);
  }
  // Checking starts after all blocks are filled, because a later fill could spill into a block
  // that was written earlier.
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    const auto* bytes = static_cast<const unsigned char*>(blocks[i]);
    for (std::size_t k = 0; k < sizes[i]; ++k) {
      if (bytes[k] != static_cast<unsigned char>(i + 1)) {
        ADD_FAILURE() << "block " << i << " overwritten at " << k;
        break;
      }
    }
  }
  for (void* p : blocks) alloc.release(p);
}

TEST(Allocator, BlocksAreAlignedAndSeparate) {
  // The sizes lie on and around multiples of 8 and 16, where rounding changes, and include zero
  // and one very large request. Some small sizes come back after the big ones.
  const std::vector<std::size_t> sizes = {0,  1,  4,   5,    8,    12, 15, 16,     17, 24,
                                          31, 33, 100, 1000, 4096, 5,  8,  150000, 3,  7};
  MtAllocator chunks;
  allocateFillAndCheck(chunks, sizes);
  MtEnhAllocator pages;
  allocateFillAndCheck(pages, sizes);
  // Many blocks of one size, across page boundaries.
  allocateFillAndCheck(pages, std::vector<std::size_t>(3000, 40));
  allocateFillAndCheck(chunks, std::vector<std::size_t>(3000, 40));
}

TEST(Allocator, NullReleaseDoesNothing) {
  MtAllocator chunks;
  chunks.release(nullptr);
  MtEnhAllocator pages;
  pages.release(nullptr);
}

TEST(ChunkPool, ChunksGoBackWhenTheirLastBlockIsFreed) {
  MtAllocator a;
  ChunkAllocator* pool = a.defaultPool();
  void* one = a.allocate(10);
  EXPECT_EQ(pool->chunkCount(), 1);
  a.release(one);
  EXPECT_EQ(pool->chunkCount(), 0) << "one block freed gives its chunk back";

  void* small1 = a.allocate(64);
  void* small2 = a.allocate(64);
  EXPECT_EQ(pool->chunkCount(), 1) << "small blocks share the head chunk";
  // One byte more than a standard chunk can hold, so it cannot share a chunk.
  void* big = a.allocate(ChunkAllocator::kStandardDataSize + 1);
  EXPECT_EQ(pool->chunkCount(), 2) << "an oversized request gets a chunk of its own";
  // The first chunk still has room, but the oversized one is now at the head and full. The request
  // therefore opens a third chunk and does not go back to the first.
  void* small3 = a.allocate(64);
  EXPECT_EQ(pool->chunkCount(), 3) << "the full head chunk makes the next request start another";
  a.release(big);
  EXPECT_EQ(pool->chunkCount(), 2);
  // small2 lies in the same chunk and is still live, so the chunk count must not drop yet.
  a.release(small1);
  EXPECT_EQ(pool->chunkCount(), 2) << "a chunk with live blocks stays";
  a.release(small2);
  a.release(small3);
  EXPECT_EQ(pool->chunkCount(), 0);
}

TEST(ChunkPool, FillingAChunkStartsANewOne) {
  MtAllocator a;
  std::vector<void*> blocks;
  // 1000-byte requests: a standard chunk holds fewer than 110 of them.
  for (int i = 0; i < 110; ++i) blocks.push_back(a.allocate(1000));
  // The last requests no longer fit in the first chunk and open a second one, which is enough for
  // the rest.
  EXPECT_EQ(a.defaultPool()->chunkCount(), 2);
  for (void* p : blocks) a.release(p);
  EXPECT_EQ(a.defaultPool()->chunkCount(), 0);
}

TEST(EnhPool, FreedBlocksAreReused) {
  MtEnhAllocator a;
  void* x = a.allocate(24);
  void* y = a.allocate(24);
  // y is still live and keeps the page from being given back, so the freed place is there for the
  // next request.
  a.release(x);
  EXPECT_EQ(a.allocate(24), x) << "the freed block is served again";
  a.release(y);
  void* z = a.allocate(24);
  EXPECT_EQ(z, y);
  // The allocation checked above returned x again, so x is live and has to be released a second
  // time. z stands for y in the same way.
  a.release(x);
  a.release(z);
  EXPECT_EQ(a.defaultPool()->pageCount(), 0) << "an empty page goes back at once";
}

TEST(EnhPool, EachRequestedSizeHasItsOwnBucket) {
  MtEnhAllocator a;
  EXPECT_EQ(EnhAllocator::strideFor(5), EnhAllocator::strideFor(8));
  void* five = a.allocate(5);
  void* eight = a.allocate(8);
  // Buckets are kept by requested size and not by stride, so two small blocks already need two
  // pages.
  EXPECT_EQ(a.defaultPool()->bucketCount(), 2) << "5 and 8 bytes share a stride but not a bucket";
  EXPECT_EQ(a.defaultPool()->pageCount(), 2);
  a.release(five);
  a.release(eight);
  EXPECT_FALSE(a.defaultPool()->holdsMemory());
}

TEST(EnhPool, FullPagesComeBackIntoUse) {
  MtEnhAllocator a;
  // The number of 1000-byte blocks that fill one page. Allocating one more puts a single block on
  // a second page. The test takes blocks[3] as lying on the first page, which needs at least four
  // blocks per page.
  const std::size_t perPage = EnhAllocator::kPageDataSize / EnhAllocator::strideFor(1000);
  std::vector<void*> blocks;
  for (std::size_t i = 0; i < perPage + 1; ++i) blocks.push_back(a.allocate(1000));
  EXPECT_EQ(a.defaultPool()->pageCount(), 2);
  void* fromFullPage = blocks[3];
  a.release(fromFullPage);
  // The first page is free again: draining the second page's free blocks brings it back.
  std::vector<void*> more;
  bool reused = false;
  // The second page has perPage - 1 free places, which are used up first. If a page held 10
  // blocks, nine requests would drain it and the tenth would get the freed block, so perPage
  // rounds are just enough.
  for (std::size_t i = 0; i < perPage && !reused; ++i) {
    more.push_back(a.allocate(1000));
    reused = more.back() == fromFullPage;
  }
  EXPECT_TRUE(reused);
  EXPECT_EQ(a.defaultPool()->pageCount(), 2);
  // The freed block was handed out again and is now in the second list, so it is skipped here to
  // avoid releasing it twice.
  for (void* p : blocks)
    if (p != fromFullPage) a.release(p);
  for (void* p : more) a.release(p);
  EXPECT_EQ(a.defaultPool()->pageCount(), 0);
}

// Runs the same registration steps on either allocator. The ids are made up and no threads are
// started, because registration works on the numbers alone. A pool with thread id 0 is free, and
// the steps build on the state left by the ones before.
template <class Alloc>
void checkPoolRegistration() {
  Alloc a;
  auto* defaultPool = a.defaultPool();
  EXPECT_FALSE(a.hasThreadPools());
  const std::uint32_t two[] = {101, 102};
  a.registerThreadPools(2, two);
  EXPECT_TRUE(a.hasThreadPools());
  EXPECT_EQ(a.poolCount(), 2);
  EXPECT_EQ(a.poolOfThread(101), defaultPool) << "the default pool is handed out first";
  auto* second = a.poolOfThread(102);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->threadId(), 102u);

  a.releaseThreadPools(2, two);
  EXPECT_FALSE(a.hasThreadPools());
  EXPECT_EQ(a.poolCount(), 2) << "released pools stay";
  EXPECT_EQ(second->threadId(), 0u);

  // After the release both pools are free and empty. The new id takes the default pool, and the
  // other one is dropped during this registration, so second must not be used from here on.
  const std::uint32_t one[] = {103};
  a.registerThreadPools(1, one);
  EXPECT_EQ(a.poolOfThread(103), defaultPool) << "existing pools are reused first";
  EXPECT_EQ(a.poolCount(), 1) << "free pools without memory are dropped";

  // Registering an id twice keeps its pool; nothing is handed out and the default pool stays.
  a.registerThreadPools(1, one);
  EXPECT_EQ(a.poolCount(), 1);
  a.releaseThreadPools(1, one);
  // Zero marks a free pool, so it is not accepted as a thread id and registering it changes
  // nothing.
  const std::uint32_t none[] = {0};
  a.registerThreadPools(1, none);
  EXPECT_EQ(a.poolCount(), 1);
  EXPECT_FALSE(a.hasThreadPools());
}

TEST(ThreadPools, RegisterReleaseAndReuse) {
  checkPoolRegistration<MtAllocator>();
  checkPoolRegistration<MtEnhAllocator>();
}

TEST(ThreadPools, FreePoolsWithMemoryAreKept) {
  MtAllocator a;
  const std::uint32_t mainThread = platformCurrentThreadId();
  // The first id is given the default pool, so the calling thread is put second to get a pool of
  // its own.
  const std::uint32_t two[] = {201, mainThread};
  a.registerThreadPools(2, two);
  ChunkAllocator* mine = a.poolOfThread(mainThread);
  ASSERT_NE(mine, a.defaultPool());
  void* block = a.allocate(32);
  EXPECT_EQ(mine->chunkCount(), 1) << "a registered thread allocates from its own pool";
  EXPECT_FALSE(a.defaultPool()->holdsMemory());
  // Releasing the registration leaves the block alive. Its pool becomes free but still holds
  // memory.
  a.releaseThreadPools(2, two);

  const std::uint32_t other[] = {204};
  a.registerThreadPools(1, other);
  EXPECT_EQ(a.poolCount(), 2) << "a free pool that holds memory is not dropped";
  a.releaseThreadPools(1, other);
  // The block finds its way back to its own pool although the calling thread is no longer
  // registered.
  a.release(block);
  EXPECT_FALSE(mine->holdsMemory());
  // Free pools are dropped during registration and not when their last block is released. The pool
  // behind mine goes away here, so the pointer must not be used afterwards.
  a.registerThreadPools(1, other);
  EXPECT_EQ(a.poolCount(), 1) << "once empty it is";
  a.releaseThreadPools(1, other);
}

TEST(ThreadPools, RegisteredThreadsAllocateFromTheirOwnPools) {
  WorkersRunning workers;
  MtEnhAllocator a;
  // Leaves the default pool holding memory when it is later handed to the first registered thread.
  void* mainBlock = a.allocate(48);  // the default pool, before any thread holds it
  constexpr int kThreads = 3;
  std::uint32_t ids[kThreads] = {};
  std::vector<void*> blocks[kThreads];
  std::atomic<int> registered{0};
  std::vector<std::thread> threads;
  std::atomic<int> idsKnown{0};
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      ids[t] = platformCurrentThreadId();
      // Raised after the id has been stored, so the main thread reads the ids when all of them are
      // in place.
      idsKnown.fetch_add(1);
      // Waits until the pools are registered. A thread that allocated earlier would take its
      // blocks from the default pool, and the page count below would be wrong.
      while (registered.load() == 0) {
      }
      for (int i = 0; i < 500; ++i) blocks[t].push_back(a.allocate(48));
    });
  }
  while (idsKnown.load() < kThreads) {
  }
  a.registerThreadPools(kThreads, ids);
  registered.store(1);
  for (auto& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) {
    EnhAllocator* pool = a.poolOfThread(ids[t]);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->threadId(), ids[t]);
    for (int u = 0; u < t; ++u) {
      EXPECT_NE(pool, a.poolOfThread(ids[u]));
    }
  }
  // The default pool serves the first thread, so three threads need three pools and not four.
  EXPECT_EQ(a.poolCount(), kThreads);
  // The last thread does not have the default pool, so mainBlock cannot affect its page count. Its
  // 500 blocks of 48 bytes fit on one page.
  EnhAllocator* last = a.poolOfThread(ids[kThreads - 1]);
  EXPECT_EQ(last->pageCount(), 1) << "each thread's blocks are in its own pool";
  // Blocks are freed by another thread than the one that took them.
  for (auto& list : blocks)
    for (void* p : list) a.release(p);
  a.release(mainBlock);
  EXPECT_EQ(last->pageCount(), 0);
  EXPECT_FALSE(a.defaultPool()->holdsMemory());
  a.releaseThreadPools(kThreads, ids);
}

TEST(ThreadPools, TheDefaultPoolIsSharedSafelyWhileWorkersRun) {
  WorkersRunning workers;
  MtAllocator chunks;
  MtEnhAllocator pages;
  std::vector<std::thread> threads;
  // No ids are registered, so all four threads work in the default pool of each allocator at the
  // same time.
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::vector<void*> mine;
      for (int i = 0; i < 2000; ++i) {
        mine.push_back(chunks.allocate(16 + t));
        mine.push_back(pages.allocate(16 + t));
        // The requests are 16 to 19 bytes long, so writing 16 bytes stays inside each block.
        std::memset(mine[mine.size() - 1], t, 16);
        std::memset(mine[mine.size() - 2], t, 16);
      }
      // Blocks were stored in pairs, chunk block first, so even positions belong to one allocator
      // and odd ones to the other.
      for (std::size_t i = 0; i < mine.size(); i += 2) {
        chunks.release(mine[i]);
        pages.release(mine[i + 1]);
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(chunks.defaultPool()->chunkCount(), 0);
  EXPECT_FALSE(pages.defaultPool()->holdsMemory());
}

TEST(ThreadPools, TheAllocatorListReachesEveryLiveAllocator) {
  MtAllocator a;
  MtEnhAllocator b;
  const std::uint32_t ids[] = {301};
  // A static call that is given no allocator, yet it reaches both local ones, as well as others
  // alive in the process. The id is therefore released through the matching call for all.
  IAllocatorImp::registerThreadPoolsOfAll(1, ids);
  EXPECT_NE(a.poolOfThread(301), nullptr);
  EXPECT_NE(b.poolOfThread(301), nullptr);
  IAllocatorImp::releaseThreadPoolsOfAll(1, ids);
  EXPECT_EQ(a.poolOfThread(301), nullptr);
  EXPECT_EQ(b.poolOfThread(301), nullptr);
}

TEST(AllocatorBank, MaskChoosesTheKind) {
  struct Case {
    int count;
    std::uint32_t mask;
    std::vector<bool> enhanced;
  };
  // Bit i of the mask makes allocator i the page-based kind. With count 2 and mask 2, bit 0 is
  // clear and bit 1 is set, which gives false, true. Bits beyond the count have no effect, as in
  // the empty bank with mask 1.
  const Case cases[] = {
      {2, 2, {false, true}}, {1, 1, {true}}, {2, 3, {true, true}}, {3, 0, {false, false, false}}, {0, 1, {}},
  };
  for (const Case& c : cases) {
    MtAllocatorBank bank(c.count, c.mask);
    ASSERT_EQ(bank.count(), static_cast<int>(c.enhanced.size()));
    for (int i = 0; i < bank.count(); ++i) {
      IAllocatorImp* alloc = bank.allocatorAt(i);
      EXPECT_EQ(dynamic_cast<MtEnhAllocator*>(alloc) != nullptr, c.enhanced[i]) << c.count << "/" << c.mask;
      EXPECT_EQ(dynamic_cast<MtAllocator*>(alloc) != nullptr, !c.enhanced[i]);
      void* p = alloc->allocate(20);
      alloc->release(p);
    }
    // The count is the first index past the end. For the empty bank this is index 0, so even that
    // one must throw.
    EXPECT_THROW(bank.allocatorAt(bank.count()), OdError_InvalidIndex);
    EXPECT_THROW(bank.allocatorAt(-1), OdError_InvalidIndex);
  }
}

}  // namespace

}  // namespace runtime_allocator_test
