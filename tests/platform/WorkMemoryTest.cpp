// The memory of a drawing's work: what a thread allocates while an account is given to it counts
// there (and in the parts it starts), a limit refuses what would pass it and then lets the work
// unwind, and what a scope leaves uncounted is neither counted nor refused.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "platform/AddressSanitizer.h"
#include "platform/ThreadParts.h"
#include "platform/UncountedMemory.h"
#include "platform/WorkMemory.h"

namespace platform_work_memory_test {

namespace {

constexpr std::size_t kBlock = 256 << 10;

TEST(WorkMemory, ALimitCountsWhatItsThreadMakesAndFreesAndRefusesWhatPassesIt) {
  MemoryAccount account(MemoryAccount::kLimit, 8 * kBlock);
  {
    const CountedMemory counted(&account);
    std::vector<void*> blocks;
    for (int i = 0; i < 6; ++i) blocks.push_back(countedAllocate(kBlock));
    for (void* block : blocks) ASSERT_NE(block, nullptr);
    EXPECT_GE(account.held(), 6 * kBlock);
    EXPECT_LT(account.held(), 7 * kBlock);
    // Past the limit: refused, and said so.
    void* tooMuch = countedAllocate(4 * kBlock);
    EXPECT_EQ(tooMuch, nullptr);
    EXPECT_TRUE(account.refusedByLimit());
    EXPECT_FALSE(account.refusedBySystem());
    EXPECT_EQ(account.refusals(), 1u);
    // The work that met it unwinds within a little more.
    void* unwinding = countedAllocate(kBlock);
    EXPECT_NE(unwinding, nullptr);
    countedFree(unwinding);
    // Grown in place or moved, a block counts at its new size; shrunk, it gives back.
    blocks[0] = countedReallocate(blocks[0], 2 * kBlock);
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_GE(account.held(), 7 * kBlock);
    blocks[0] = countedReallocate(blocks[0], kBlock / 4);
    ASSERT_NE(blocks[0], nullptr);
    EXPECT_LT(account.held(), 6 * kBlock);
    for (void* block : blocks) countedFree(block);
    EXPECT_LT(account.held(), std::uint64_t(kMemoryReserve) * 2);
    // Once unwound, the limit holds as before.
    account.endRefusal();
    EXPECT_EQ(countedAllocate(9 * kBlock), nullptr);
    EXPECT_EQ(account.refusals(), 2u);
  }
  // Its scope ended, nothing this thread makes counts there.
  const std::uint64_t held = account.held();
  void* after = countedAllocate(kBlock);
  EXPECT_EQ(account.held(), held);
  countedFree(after);
}

TEST(WorkMemory, WhatAScopeLeavesUncountedIsNeitherCountedNorRefused) {
  MemoryAccount account(MemoryAccount::kLimit, 2 * kBlock);
  const CountedMemory counted(&account);
  std::vector<void*> blocks;
  {
    const UncountedMemory host;
    EXPECT_EQ(countingAccount(), nullptr);
    EXPECT_EQ(workAccount(), &account);
    for (int i = 0; i < 8; ++i) blocks.push_back(countedAllocate(kBlock));
  }
  for (void* block : blocks) EXPECT_NE(block, nullptr);
  EXPECT_LT(account.held(), std::uint64_t(kMemoryReserve));
  EXPECT_FALSE(account.refusedByLimit());
  EXPECT_EQ(countingAccount(), &account);
  {
    const UncountedMemory host;
    for (void* block : blocks) countedFree(block);
  }
}

#if !defined(RASTOVA_ADDRESS_SANITIZER) && !defined(RASTOVA_THREAD_SANITIZER)
// The program's operator new counts the C++ containers of the work too.
TEST(WorkMemory, TheProgramsOperatorNewCountsAndThrowsWhenRefused) {
  MemoryAccount account(MemoryAccount::kLimit, 4 * kBlock);
  const CountedMemory counted(&account);
  auto kept = std::make_unique<std::vector<char>>(2 * kBlock);
  EXPECT_GE(account.held(), 2 * kBlock);
  EXPECT_THROW(std::vector<char>(8 * kBlock), std::bad_alloc);
  EXPECT_TRUE(account.refusedByLimit());
  kept.reset();
  EXPECT_LT(account.held(), 2 * kBlock);
}
#endif

// The parts of a run count into the caller's account: one drawing's work on several threads.
TEST(WorkMemory, ThreadPartsCountIntoTheCallersAccount) {
  MemoryAccount account(MemoryAccount::kLimit, 64 * kBlock);
  std::vector<void*> blocks(4, nullptr);
  {
    const CountedMemory counted(&account);
    runThreadParts(4, [&](int part, int) { blocks[std::size_t(part)] = countedAllocate(kBlock); });
  }
  std::size_t made = 0;
  for (void* block : blocks) made += block ? 1 : 0;
  EXPECT_GE(account.held(), made * kBlock);
  for (void* block : blocks) std::free(block);
  // A thread of its own, started without the account, counts nothing there.
  const std::uint64_t held = account.held();
  std::thread([&] {
    const CountedMemory counted(nullptr);
    std::free(countedAllocate(kBlock));
  }).join();
  EXPECT_EQ(account.held(), held);
}

// A bound on what the process holds resident looks at it for a large block at once, and at the
// small ones now and then.
TEST(WorkMemory, ABoundOnResidentMemoryRefusesOnceTheProcessHoldsMore) {
  EXPECT_GT(residentMemory(), 0u);
  MemoryAccount none(MemoryAccount::kResidentBound, 1);
  const CountedMemory counted(&none);
  EXPECT_EQ(countedAllocate(kBlock), nullptr);
  EXPECT_TRUE(none.refusedByLimit());
  // Small blocks pass until the next look.
  void* small = countedAllocate(64);
  EXPECT_NE(small, nullptr);
  countedFree(small);
  bool refusedLater = false;
  for (int i = 0; i < 2 * kResidentStep && !refusedLater; ++i) {
    void* block = countedAllocate(64);
    refusedLater = !block;
    countedFree(block);
  }
  EXPECT_TRUE(refusedLater);
}

}  // namespace

}  // namespace platform_work_memory_test
