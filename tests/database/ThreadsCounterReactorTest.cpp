// The database module's reactor on the running-threads counter: while the module is loaded, worker
// threads of the modeler's kinds reach the modeler's notices, other threads do not, and after the
// module is unloaded nothing does.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbThreadsCounterReactor.h"
#include "platform/ThreadId.h"
#include "runtime/threads/ThreadsCounter.h"

namespace database_threads_counter_reactor_test {

namespace {

std::vector<std::string> g_heard;

constexpr OdDbModelerThreadNotices kNotices = {
    .modelerThreadsStarted =
        [](int count, const std::uint32_t* ids) {
          g_heard.push_back("started " + std::to_string(count) + " first " + std::to_string(ids[0]));
        },
    .modelerThreadsStopped = [](int count,
                                const std::uint32_t*) { g_heard.push_back("stopped " + std::to_string(count)); },
    .modelerThreadStarted = [] { g_heard.push_back("thread started"); },
    .modelerThreadStopped = [] { g_heard.push_back("thread stopped"); },
};

}  // namespace

class ThreadsCounterReactorTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    g_heard.clear();
    odDbInstallModelerThreadNotices(&kNotices);
  }
  void TearDown() override {
    odDbInstallModelerThreadNotices(nullptr);
    DatabaseModuleFixture::TearDown();
  }
};

TEST_F(ThreadsCounterReactorTest, ModelerHearsOnlyOfItsKindsOfThreads) {
  ThreadsCounterState& counter = runningThreadsCounter();
  struct Case {
    std::uint32_t attributes;
    bool heard;
  } cases[] = {{0x1, true}, {0x2, true}, {0x4, true}, {0x6, true}, {0x8, false}, {0x0, false}};
  std::uint32_t id = 70001;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attributes);
    g_heard.clear();
    const std::uint32_t ids[2] = {id, id + 1};
    id += 2;
    counter.threadsAdded(2, ids, c.attributes);
    counter.threadsRemoved(2, ids);
    const std::vector<std::string> expected =
        c.heard ? std::vector<std::string>{"started 2 first " + std::to_string(ids[0]), "stopped 2"}
                : std::vector<std::string>{};
    EXPECT_EQ(g_heard, expected);
  }
}

TEST_F(ThreadsCounterReactorTest, ThreadsOfTheModelerKindsTellTheirStartAndStop) {
  ThreadsCounterState& counter = runningThreadsCounter();
  const std::uint32_t self[1] = {platformCurrentThreadId()};
  counter.threadsAdded(1, self, 0x4);
  g_heard.clear();
  counter.threadStarted();
  counter.threadStopping();
  counter.threadsRemoved(1, self);
  EXPECT_EQ(g_heard, (std::vector<std::string>{"thread started", "thread stopped", "stopped 1"}));
}

TEST_F(ThreadsCounterReactorTest, UnloadedModuleTellsNobody) {
  m_module = nullptr;
  ASSERT_TRUE(dbtest::stopDatabaseRuntime());
  // The counter outlives the run time; the module's reactor is no longer on it.
  const std::uint32_t ids[1] = {80001};
  runningThreadsCounter().threadsAdded(1, ids, 0x2);
  runningThreadsCounter().threadsRemoved(1, ids);
  EXPECT_TRUE(g_heard.empty());
  m_module = dbtest::startDatabaseRuntime();
  ASSERT_FALSE(m_module.isNull());
}

}  // namespace database_threads_counter_reactor_test
