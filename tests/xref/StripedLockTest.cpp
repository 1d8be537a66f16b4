// The database's striped lock: taken only while the database runs multi-threaded with more than
// one thread, and then it keeps a second thread out of the same stripe until the first leaves.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/threads/ThreadsCounter.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/xref/XrefFixtures.h"
#include "database/core/OdStripedLockGuard.h"

namespace xref_striped_lock_test {

using namespace std::chrono_literals;

// Keys two apart in the same stripe and one in the next.
struct Keys {
  alignas(16) char block[16 * (OdStripedLockGuard::kStripeCount + 1)];
  const void* first() const { return &block[0]; }
  const void* sameStripe() const { return &block[16 * OdStripedLockGuard::kStripeCount]; }
  const void* otherStripe() const { return &block[16]; }
};

// The database's threading mode and the running-threads count for one scope.
class Threading {
 public:
  Threading(OdDbDatabase* db, OdInt32 mode, int extraThreads) : m_db(db), m_extra(extraThreads) {
    m_db->integerDatabaseOp(mode);
    for (int i = 0; i < m_extra; ++i) runningThreadsCounter().increment();
  }
  ~Threading() {
    for (int i = 0; i < m_extra; ++i) runningThreadsCounter().decrement();
    m_db->integerDatabaseOp(0);
  }
  Threading(const Threading&) = delete;
  Threading& operator=(const Threading&) = delete;

 private:
  OdDbDatabase* m_db;
  int m_extra;
};

class StripedLock : public NewDatabaseFixture {
 protected:
  // Whether a guard on the key, taken on another thread, got in while this thread holds its own.
  bool entersBeside(const void* key) {
    std::atomic<bool> entered{false};
    std::promise<void> leave;
    std::shared_future<void> left = leave.get_future().share();
    std::thread other([&] {
      OdStripedLockGuard guard(key, m_db.get());
      entered = true;
      left.wait();
    });
    // A guard that waits would only get in after ours is gone; long enough to see it wait.
    for (int i = 0; i < 50 && !entered; ++i) std::this_thread::sleep_for(10ms);
    const bool got = entered;
    m_held->unlock();
    leave.set_value();
    other.join();
    EXPECT_TRUE(entered);
    return got;
  }
  OdStripedLockGuard* m_held = nullptr;
};

TEST_F(StripedLock, LocksOnlyWhenSeveralThreadsShareAThreadedDatabase) {
  struct Case {
    const char* what;
    OdInt32 mode;
    int extraThreads;
    bool locks;
  };
  const Case cases[] = {{"one thread, plain database", 0, 0, false},
                        {"several threads, plain database", 0, 1, false},
                        {"one thread, threaded database", 1, 0, false},
                        {"several threads, threaded database", 1, 1, true}};
  Keys keys;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Threading threading(m_db.get(), c.mode, c.extraThreads);
    {
      OdStripedLockGuard guard(keys.first(), m_db.get());
      EXPECT_EQ(guard.isLocked(), c.locks);
      // Nothing to lock without a key or a database.
      EXPECT_FALSE(OdStripedLockGuard(nullptr, m_db.get()).isLocked());
      EXPECT_FALSE(OdStripedLockGuard(keys.first(), nullptr).isLocked());
      // The same thread may take its stripe again.
      EXPECT_EQ(OdStripedLockGuard(keys.sameStripe(), m_db.get()).isLocked(), c.locks);
      m_held = &guard;
      EXPECT_EQ(entersBeside(keys.sameStripe()), !c.locks);
    }
    {
      OdStripedLockGuard guard(keys.first(), m_db.get());
      m_held = &guard;
      EXPECT_TRUE(entersBeside(keys.otherStripe()));
    }
  }
}

// A file search that takes its time, long enough for a second drawing thread to reach the same
// reference while the first one still loads it.
class SlowFolderHost : public xreftest::FolderHost {
 public:
  OdString locateFile(const OdString& fileName, OdDbDatabase* database, OdInt32 hint) override {
    std::this_thread::sleep_for(100ms);
    return xreftest::FolderHost::locateFile(fileName, database, hint);
  }
};

// Two threads that draw one external reference at once load its drawing once: the second waits
// for the first and then finds the drawing attached.
TEST_F(StripedLock, ThreadsMeetingOneReferenceLoadItOnce) {
  xreftest::ScratchFolder folder("striped_lock");
  OdStaticRxObject<SlowFolderHost> host;
  xreftest::writeDrawing(folder.path() / "walls.dwg", &host, {{"WALLS", 0, 0, 10, 10}}, {});
  xreftest::writeDrawing(folder.path() / "host.dwg", &host, {{"0", 0, 0, 1, 0}},
                         {{"WALLS", "walls.dwg", false, 20, 0}});
  OdDbDatabasePtr drawing = dbtest::loadDrawingFile((folder.path() / "host.dwg").string(), &host);
  ASSERT_FALSE(drawing.isNull());
  const OdDbObjectId blockId = xreftest::blockNamed(drawing.get(), "WALLS")->ownId();
  host.searches = 0;
  std::vector<OdResult> results(2, eNotImplementedYet);
  {
    Threading threading(drawing.get(), 1, 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t)
      threads.emplace_back([&, t] {
        OdDbBlockTableRecordPtr block =
            OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
        results[t] = OdDbBlockTableRecord::loadXrefContents(block.get());
      });
    for (std::thread& t : threads) t.join();
  }
  EXPECT_EQ(results[0], eOk);
  EXPECT_EQ(results[1], eOk);
  EXPECT_EQ(host.searches, 1);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get());
  EXPECT_EQ(block->xrefStatus(), 1);
  EXPECT_TRUE(xreftest::hasLayer(drawing.get(), "WALLS|WALLS"));
}

}  // namespace xref_striped_lock_test
