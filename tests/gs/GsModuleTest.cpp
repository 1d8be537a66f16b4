// The graphics-system module: reactors told in list order with removals and additions during a
// notification, the counted hold on the core module, and devices and views bound to their module.

#include <string>
#include <vector>

#include "gs/device/OdGsBaseModule.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_gs_module_test {

namespace {

// Checks how a graphics-system module builds views and devices, tells its reactors and counts its
// users. The test module supplies the objects through its factory overrides; creating or
// destroying a view then reaches the registered reactors, whose lines gather in the fixture's
// shared log and are compared with the expected order. The fixture owns the module through one
// counted pointer, which must be released before the base class stops the run time. Reactors are
// taken off the module again before the local pointers that own them go.
class TestView : public OdGsViewImpl {};
class TestDevice : public OdGsBaseVectorizeDevice {};

class TestModule : public OdGsBaseModule {
 public:
  // Makes the device factory answer a view, so that a test can see createDevice refuse an object
  // of the wrong class.
  bool deviceIsView = false;
  void* moduleHandle() const override { return nullptr; }
  void deleteModule() override {}
  OdString moduleName() const override { return OdString(OD_T("TestGs")); }

 protected:
  OdRxObjectPtr createDeviceObject() override {
    if (deviceIsView) return OdRxObjectPtr(OdRxObjectImpl<TestView>::createObject().get());
    return OdRxObjectPtr(OdRxObjectImpl<TestDevice>::createObject().get());
  }
  OdRxObjectPtr createViewObject() override { return OdRxObjectPtr(OdRxObjectImpl<TestView>::createObject().get()); }
  OdRxObjectPtr createBitmapDeviceObject() override { return OdRxObjectPtr(); }
  OdRxObjectPtr createBitmapViewObject() override { return createViewObject(); }
};

// Logs "name:event"; on viewCreated it may remove a reactor or add one.
class LogReactor : public OdGsModuleReactor {
 public:
  std::string name;
  std::vector<std::string>* log = nullptr;
  OdGsBaseModule* module = nullptr;
  OdGsModuleReactor* removeOnCreate = nullptr;
  OdGsModuleReactor* addOnCreate = nullptr;
  void viewCreated(OdGsView*) override {
    log->push_back(name + ":created");
    if (removeOnCreate) module->removeReactor(removeOnCreate);
    if (addOnCreate) module->addReactor(addOnCreate);
    // Both requests are cleared after one use, so the second view of a case shows the list the
    // first one left behind.
    removeOnCreate = addOnCreate = nullptr;
  }
  void viewToBeDestroyed(OdGsView*) override { log->push_back(name + ":destroyed"); }
  void moduleToBeUnloaded(OdGsModule*) override { log->push_back(name + ":unloaded"); }
};

class GsModuleTest : public gstest::GsTest {
 protected:
  // The module goes here, while the run time is still up; left to the member's destructor, it
  // would go after stopObjectRuntime. The module reference must not be used afterwards.
  void TearDown() override {
    held.releaseHeld();
    gstest::GsTest::TearDown();
  }
  OdSmartPtr<LogReactor> reactor(const char* name) {
    OdSmartPtr<LogReactor> r = OdRxObjectImpl<LogReactor>::createObject();
    r->name = name;
    r->log = &log;
    r->module = held.get();
    return r;
  }
  bool coreLoaded() const { return !dynamicLinker()->moduleByName(OdString(OD_T("TD_Gs.dll"))).isNull(); }
  // Declared before module, which binds to the object it points to; members are initialised in
  // this order.
  OdSmartPtr<TestModule> held = OdRxObjectImpl<TestModule>::createObject();
  TestModule& module = *held;
  std::vector<std::string> log;
};

TEST_F(GsModuleTest, ReactorsChangedDuringANotification) {
  struct Case {
    const char* what;
    int removerOf;  // index of the reactor the first removes, -1 none (0 is itself)
    bool firstAddsExtra;
    std::vector<std::string> first, second;
  };
  const Case cases[] = {
      {"plain", -1, false, {"a:created", "b:created"}, {"a:created", "b:created"}},
      {"removes itself", 0, false, {"a:created", "b:created"}, {"b:created"}},
      {"removes the next before its turn", 1, false, {"a:created"}, {"a:created"}},
      {"adds one", -1, true, {"a:created", "b:created"}, {"a:created", "b:created", "c:created"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto a = reactor("a"), b = reactor("b"), extra = reactor("c");
    module.addReactor(a.get());
    module.addReactor(b.get());
    module.addReactor(a.get());  // twice leaves one entry
    EXPECT_EQ(module.reactorCount(), 2);
    if (c.removerOf == 0) a->removeOnCreate = a.get();
    if (c.removerOf == 1) a->removeOnCreate = b.get();
    if (c.firstAddsExtra) a->addOnCreate = extra.get();
    log.clear();
    OdGsViewImplPtr v1 = module.createView();
    EXPECT_EQ(log, c.first);
    log.clear();
    // The second view meets the list as the first notification left it: in the adding case c is
    // registered while a is told, misses v1 and logs for v2.
    OdGsViewImplPtr v2 = module.createView();
    EXPECT_EQ(log, c.second);
    // The extra reactor is removed in every case, registered or not. With the list empty, v1 and
    // v2 are destroyed at the end of the iteration without telling a reactor.
    for (OdGsModuleReactor* r : {static_cast<OdGsModuleReactor*>(a.get()), static_cast<OdGsModuleReactor*>(b.get()),
                                 static_cast<OdGsModuleReactor*>(extra.get())})
      module.removeReactor(r);
    module.removeReactor(a.get());  // not registered: nothing
    EXPECT_EQ(module.reactorCount(), 0);
  }
}

TEST_F(GsModuleTest, CoreModuleHeldPerInitialisation) {
  auto r = reactor("r");
  module.addReactor(r.get());
  EXPECT_FALSE(coreLoaded());
  module.initializeModule();
  // Two initialisations take two holds: the first uninitialise leaves TD_Gs.dll loaded, the second
  // lets it go.
  module.initializeModule();
  EXPECT_TRUE(coreLoaded());
  module.uninitializeModule();
  EXPECT_TRUE(coreLoaded());
  module.uninitializeModule();
  EXPECT_FALSE(coreLoaded());
  // Reactors hear of each uninitialise, not just of the one that unloads the core, hence two
  // lines.
  EXPECT_EQ(log, (std::vector<std::string>{"r:unloaded", "r:unloaded"}));
  try {
    module.uninitializeModule();
    FAIL() << "uninitialising without the core module must fail";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  module.removeReactor(r.get());
}

TEST_F(GsModuleTest, DevicesAndViewsHoldTheirModule) {
  auto r = reactor("r");
  module.addReactor(r.get());
  // Counts are compared with this starting value, so the test does not depend on how many holders
  // the module already has: the device adds one, the view a second.
  const OdInt32 before = module.referenceCount();
  {
    OdGsDevicePtr device = module.createDevice();
    ASSERT_FALSE(device.isNull());
    auto* base = dynamic_cast<OdGsBaseVectorizeDevice*>(device.get());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->module(), held.get());
    EXPECT_EQ(module.referenceCount(), before + 1);
    {
      // The device's views come from its module, which tells its reactors.
      OdGsViewPtr view = device->makeView(nullptr, nullptr);
      ASSERT_FALSE(view.isNull());
      EXPECT_EQ(static_cast<OdGsViewImpl*>(view.get())->module(), held.get());
      EXPECT_EQ(module.referenceCount(), before + 2);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"r:created", "r:destroyed"}));
  }
  EXPECT_EQ(module.referenceCount(), before);
  EXPECT_TRUE(module.createBitmapDevice().isNull());
  module.deviceIsView = true;
  EXPECT_THROW(module.createDevice(), OdError_NotThatKindOfClass);
  module.removeReactor(r.get());
}

}  // namespace

}  // namespace gs_gs_module_test
