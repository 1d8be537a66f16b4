#include "database/object/OdDbStubLockTable.h"

#include <cstdint>

#include "database/object/OdDbIdStub.h"
#include "runtime/threads/ThreadsCounter.h"

OdDbStubLockTable::OdDbStubLockTable() : m_buckets(new Bucket[kBucketCount]) {}

OdDbStubLockTable::~OdDbStubLockTable() {
  for (unsigned i = 0; i < kBucketCount; ++i) {
    Bucket& b = m_buckets[i];
    for (Entry* e = b.head; e;) {
      Entry* next = e->next;
      if (e != &b.own) {
        delete e->lock;
        delete e;
      }
      e = next;
    }
    delete b.own.lock;
  }
  delete[] m_buckets;
}

unsigned OdDbStubLockTable::bucketOf(const OdDbIdStub* stub) {
  return static_cast<unsigned>((reinterpret_cast<std::uintptr_t>(stub) / 16) % kBucketCount);
}

OdDbStubLockTable::Entry* OdDbStubLockTable::acquireEntry(Bucket& bucket, const OdDbIdStub* stub) {
  for (Entry* e = bucket.head; e; e = e->next) {
    if (e->stub == stub) {
      ++e->useCount;
      return e;
    }
  }
  Entry* e;
  if (bucket.own.useCount == 0) {
    e = &bucket.own;
  } else {
    e = new Entry();
  }
  if (!e->lock) e->lock = new OdMutex();
  e->stub = stub;
  e->useCount = 1;
  e->next = bucket.head;
  bucket.head = e;
  return e;
}

void OdDbStubLockTable::lockStub(const OdDbIdStub* stub) {
  Bucket& bucket = m_buckets[bucketOf(stub)];
  OdMutex* lock;
  bucket.guard.lock();
  try {
    lock = acquireEntry(bucket, stub)->lock;
  } catch (...) {
    bucket.guard.unlock();
    throw;
  }
  bucket.guard.unlock();
  // The stub's lock is entered outside the bucket's lock, so a long hold blocks only this stub.
  lock->lock();
}

void OdDbStubLockTable::unlockStub(const OdDbIdStub* stub) {
  Bucket& bucket = m_buckets[bucketOf(stub)];
  bucket.guard.lock();
  Entry** link = &bucket.head;
  while (*link && (*link)->stub != stub) link = &(*link)->next;
  Entry* e = *link;
  if (e) {
    e->lock->unlock();
    if (--e->useCount == 0) {
      *link = e->next;
      e->next = nullptr;
      e->stub = nullptr;
      if (e != &bucket.own) {
        delete e->lock;
        delete e;
      }
    }
  }
  bucket.guard.unlock();
}

int OdDbStubLockTable::entriesInUse(const OdDbIdStub* stub) const {
  Bucket& bucket = m_buckets[bucketOf(stub)];
  bucket.guard.lock();
  int n = 0;
  for (Entry* e = bucket.head; e; e = e->next) ++n;
  bucket.guard.unlock();
  return n;
}

OdDbStubLockGuard::OdDbStubLockGuard(OdDbStubLockTable* table, OdDbIdStub* stub) {
  if (table && stub && !stub->flagSet(OdDbIdStub::kNoLock) && runningThreadsCounter().count() > 1) {
    table->lockStub(stub);
    m_table = table;
    m_stub = stub;
  }
}

OdDbStubLockGuard::~OdDbStubLockGuard() {
  if (m_table) m_table->unlockStub(m_stub);
}
