#pragma once
// The lock pool of a database in threading mode 1: per-stub locks spread over buckets by the stub's
// address. Entries and their locks are made on first use and go away when their use count falls to 0;
// the entry that each bucket holds in itself keeps its lock for the next stub.

#include "runtime/threads/OdMutex.h"
#include "runtime/base/OdTypes.h"

class OdDbIdStub;

class OdDbStubLockTable {
 public:
  static constexpr unsigned kBucketCount = 97;

  OdDbStubLockTable();
  ~OdDbStubLockTable();
  OdDbStubLockTable(const OdDbStubLockTable&) = delete;
  OdDbStubLockTable& operator=(const OdDbStubLockTable&) = delete;

  static unsigned bucketOf(const OdDbIdStub* stub);
  // Enters the stub's lock (the bucket's lock guards only the entry list).
  void lockStub(const OdDbIdStub* stub);
  void unlockStub(const OdDbIdStub* stub);
  // Entries currently in use in the stub's bucket (for diagnostics and tests).
  int entriesInUse(const OdDbIdStub* stub) const;

 private:
  struct Entry {
    const OdDbIdStub* stub = nullptr;
    OdMutex* lock = nullptr;
    int useCount = 0;
    Entry* next = nullptr;
  };
  struct Bucket {
    OdMutex guard;
    Entry own;  // used whenever it is free
    Entry* head = nullptr;  // entries in use, the bucket's own among them
  };
  Entry* acquireEntry(Bucket& bucket, const OdDbIdStub* stub);
  Bucket* m_buckets;
};

// Holds the stub's lock for its scope when the stub needs one and two or more threads run.
class OdDbStubLockGuard {
 public:
  OdDbStubLockGuard(OdDbStubLockTable* table, OdDbIdStub* stub);
  ~OdDbStubLockGuard();
  OdDbStubLockGuard(const OdDbStubLockGuard&) = delete;
  OdDbStubLockGuard& operator=(const OdDbStubLockGuard&) = delete;

 private:
  OdDbStubLockTable* m_table = nullptr;
  OdDbIdStub* m_stub = nullptr;
};
