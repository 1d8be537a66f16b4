// Finding the modeler by its service name, loading its module when first needed, and the worker
// threads kept for it until it is there.
#include <gtest/gtest.h>

#include "app/OdEngineModules.h"
#include "solid/OdModelerService.h"
#include "modeler/OdModelerModule.h"
#include "platform/ThreadId.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "runtime/threads/ThreadsCounter.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace modeler_service_test {

namespace {

const OdRxStaticModuleEntry kWithModeler[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                              {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                              {nullptr, nullptr}};
const OdRxStaticModuleEntry kWithoutModeler[] = {{OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

// Tools that introduce every thread asked about and count what they hear.
int g_introduced = 0;
int g_started = 0;

class CountingTools : public OdModelerTools {
 public:
  ODRX_DECLARE_MEMBERS(CountingTools);
  void threadsStarted(int count, const OdUInt32*) override { g_started += count; }
  bool introduceThread() override {
    ++g_introduced;
    return true;
  }
  bool releaseThread() override { return true; }
};

OdRxObjectPtr newCountingTools() { return OdRxObjectPtr(OdRxObjectImpl<CountingTools>::createObject().get()); }

}  // namespace

ODRX_DEFINE_MEMBERS(CountingTools, OdModelerTools, OD_T("CountingTools"), newCountingTools, 0, 0, 0, OD_T(""), OD_T(""),
                    0)

namespace {

class ModelerServiceTest : public ::testing::Test {
 protected:
  void start(const OdRxStaticModuleEntry* modules) {
    registerStaticModuleTable(modules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(m_module.isNull());
    g_introduced = g_started = 0;
  }
  void TearDown() override {
    serviceDictionary()->removeByKey(OdString(OD_T("OdModelerTools")));
    if (CountingTools::desc()) CountingTools::rxUninit();
    m_module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxModulePtr m_module;
};

}  // namespace

// The first call loads the module and finds the creator; later calls find it loaded. Without the
// module every call answers null; an entry that is no class is an error.
TEST_F(ModelerServiceTest, TheCreatorIsFoundLoadingTheModuleOnce) {
  start(kWithModeler);
  EXPECT_EQ(findModelerCreatorClass(), nullptr);
  OdRxClass* first = obtainModelerCreatorClass();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(dynamicLinker()->moduleByName(OdString(OD_T("ModelerGeometry"))).isNull());
  EXPECT_EQ(obtainModelerCreatorClass(), first);
  EXPECT_TRUE(modelerIsReady());

  serviceDictionary()->storeByKey(OdString(OD_T("OdModelerTools")),
                                  OdRxObjectImpl<CountingTools>::createObject().get());
  EXPECT_THROW(findModelerToolsClass(), OdError);
}

// While batch workers run and no way to the main thread is installed, the module loads on the
// calling thread: solids of a folder conversion draw.
TEST_F(ModelerServiceTest, WorkersLoadTheModuleWithoutAMainThreadWay) {
  start(kWithModeler);
  struct Workers {
    Workers() { runningThreadsCounter().increment(); }
    ~Workers() { runningThreadsCounter().decrement(); }
  } workers;
  ASSERT_GT(runningThreadsCounter().count(), 1);
  EXPECT_NE(obtainModelerCreatorClass(), nullptr);
}

// The creator and every body it makes hold the module: it is not unloaded under them.
TEST_F(ModelerServiceTest, CreatorsAndBodiesKeepTheModuleLoaded) {
  start(kWithModeler);
  OdRxClass* creatorClass = obtainModelerCreatorClass();
  ASSERT_NE(creatorClass, nullptr);
  OdRxModulePtr held = dynamicLinker()->moduleByName(OdString(OD_T("ModelerGeometry")));
  ASSERT_FALSE(held.isNull());
  // The linker keeps the module while it is loaded, whoever refers to it.
  OdRxModule* module = held.get();
  const OdInt32 before = module->referenceCount();
  OdModelerGeometryCreatorPtr creator = OdModelerGeometryCreatorPtr::cast(creatorClass->createInstance());
  ASSERT_FALSE(creator.isNull());
  EXPECT_EQ(module->referenceCount(), before + 1);
  OdModelerGeometryPtr body = creator->createModelerGeometry();
  ASSERT_FALSE(body.isNull());
  EXPECT_EQ(module->referenceCount(), before + 2);
  creator = nullptr;
  held = nullptr;
  EXPECT_EQ(module->referenceCount(), before);
  EXPECT_FALSE(dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry"))));
  body = nullptr;
  EXPECT_EQ(module->referenceCount(), before - 1);
}

TEST_F(ModelerServiceTest, WithoutTheModuleNothingIsFound) {
  start(kWithoutModeler);
  EXPECT_EQ(obtainModelerCreatorClass(), nullptr);
  EXPECT_EQ(obtainModelerCreatorClass(), nullptr);
  EXPECT_TRUE(loadModelerModule().isNull());
}

// Threads started before the modeler is there wait in the table; an end names its group by count
// and first id; the calling thread is introduced to the tools once the modeler is found.
TEST_F(ModelerServiceTest, WaitingThreadsAreKeptUntilTheModelerIsThere) {
  start(kWithModeler);
  const OdUInt32 others[] = {101, 102};
  const OdUInt32 self = platformCurrentThreadId();
  EXPECT_TRUE(noteModelerThreadsStarted(2, others));
  EXPECT_TRUE(noteModelerThreadsStarted(1, &self));
  EXPECT_EQ(pendingModelerThreadCount(), 3);
  const OdUInt32 unknown[] = {102, 101};
  EXPECT_FALSE(noteModelerThreadsEnded(2, unknown));
  EXPECT_EQ(pendingModelerThreadCount(), 3);
  EXPECT_FALSE(noteModelerThreadsEnded(2, others));
  EXPECT_EQ(pendingModelerThreadCount(), 1);
  // No tools: nothing to ask.
  EXPECT_FALSE(askIntroduceModelerThread());
  EXPECT_FALSE(askReleaseModelerThread());

  CountingTools::rxInit();
  serviceDictionary()->storeByKey(OdString(OD_T("OdModelerTools")), CountingTools::desc());
  ASSERT_NE(obtainModelerCreatorClass(), nullptr);
  EXPECT_EQ(g_introduced, 1);
  EXPECT_EQ(pendingModelerThreadCount(), 0);
  EXPECT_TRUE(askIntroduceModelerThread());
  EXPECT_TRUE(askReleaseModelerThread());
  // Once the modeler is there, started threads go to the tools instead of the table.
  EXPECT_TRUE(noteModelerThreadsStarted(2, others));
  EXPECT_EQ(g_started, 2);
  EXPECT_EQ(pendingModelerThreadCount(), 0);
  EXPECT_THROW(noteModelerThreadsStarted(1, nullptr), OdError);
  clearPendingModelerThreads();
}

}  // namespace modeler_service_test
