// The lock pool of threading mode 1: entries per stub in 97 buckets, the bucket's own entry reused.

#include <gtest/gtest.h>

#include <cstdint>

#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbStubLockTable.h"
#include "database/object/OdStubBTree.h"
#include "runtime/threads/ThreadsCounter.h"

namespace database_stub_lock_test {

namespace {

// Addresses that are only hashed, never followed.
const OdDbIdStub* fakeStub(std::uintptr_t address) { return reinterpret_cast<const OdDbIdStub*>(address); }

TEST(StubLockTest, BucketIsAddressOverSixteenModuloBuckets) {
  const struct {
    std::uintptr_t address;
    // Integer division drops the low four bits, so 16 and 31 share bucket 1. 16 * 97 wraps to 0,
    // and 16 * 98 + 5 gives 98 % 97 = 1.
    unsigned bucket;
  } cases[] = {{0, 0}, {16, 1}, {31, 1}, {16 * 97, 0}, {16 * 98 + 5, 1}, {16 * 96, 96}};
  for (const auto& c : cases) {
    EXPECT_EQ(OdDbStubLockTable::bucketOf(fakeStub(c.address)), c.bucket) << c.address;
  }
}

TEST(StubLockTest, EntriesComeAndGoWithTheirUse) {
  OdDbStubLockTable table;
  const OdDbIdStub* a = fakeStub(0x1000);
  // Adding 16 * 97 raises the quotient by exactly 97, so the remainder stays the same: 0x1000 / 16
  // = 256, and 256 % 97 = 62 for all three addresses.
  const OdDbIdStub* b = fakeStub(0x1000 + 16 * 97);  // same bucket
  const OdDbIdStub* c = fakeStub(0x1000 + 2 * 16 * 97);
  ASSERT_EQ(OdDbStubLockTable::bucketOf(a), OdDbStubLockTable::bucketOf(c));

  table.lockStub(a);
  table.lockStub(a);  // the same thread again: the same entry
  // entriesInUse counts the whole bucket of the stub, not the stub's own locks, so asking with a
  // also counts b and c later on.
  EXPECT_EQ(table.entriesInUse(a), 1);
  table.lockStub(b);
  EXPECT_EQ(table.entriesInUse(a), 2);
  table.unlockStub(a);
  // Two locks need two unlocks; after the second one a's entry is free and only b's remains.
  table.unlockStub(a);
  EXPECT_EQ(table.entriesInUse(a), 1);
  table.lockStub(c);  // takes the bucket's own entry again
  EXPECT_EQ(table.entriesInUse(a), 2);
  table.unlockStub(b);
  table.unlockStub(c);
  EXPECT_EQ(table.entriesInUse(a), 0);
  table.unlockStub(c);  // not held: nothing happens
  EXPECT_EQ(table.entriesInUse(a), 0);
}

TEST(StubLockTest, GuardLocksOnlyWithSeveralThreadsAndWhenTheStubNeedsIt) {
  OdDbStubExtFactory factory;
  // A real stub is needed here, unlike the fake addresses above, because its flags are set and
  // read.
  OdDbIdStub* stub = factory.createStub(nullptr, OdObjectHandle(0x10));
  OdDbStubLockTable table;
  ThreadsCounterState& threads = runningThreadsCounter();
  // The thread counter is shared by the process, so it is put back at the end for the tests that
  // follow.
  const int before = threads.count();
  const struct {
    int threads;
    bool noLockFlag;
    bool locked;
  } cases[] = {{1, false, false}, {2, false, true}, {2, true, false}};
  for (const auto& c : cases) {
    while (threads.count() < c.threads) threads.increment();
    while (threads.count() > c.threads) threads.decrement();
    stub->setFlags(OdDbIdStub::kNoLock, c.noLockFlag);
    {
      // The guard's own scope makes its destructor run before the check that the bucket is empty
      // again.
      OdDbStubLockGuard guard(&table, stub);
      EXPECT_EQ(table.entriesInUse(stub), c.locked ? 1 : 0) << c.threads << c.noLockFlag;
    }
    EXPECT_EQ(table.entriesInUse(stub), 0);
  }
  while (threads.count() < before) threads.increment();
  while (threads.count() > before) threads.decrement();
  factory.freeStub(stub);
}

}  // namespace

}  // namespace database_stub_lock_test
