// The dynamic linker: name normalisation, loading, failures, dropping and reactors.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDLinkerReactor.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace runtime_module_test {

namespace {

using dbtest::narrow;

std::vector<std::string>& moduleLog() {
  static std::vector<std::string> log;
  return log;
}

int g_plainInits = 0;
OdRxModule* g_markerSeenByFailingInit = nullptr;

class PlainModule : public OdRxModule {
 public:
  void initializeModule() override { ++g_plainInits; }
  void uninitializeModule() override {}
};

class FailingModule : public OdRxModule {
 public:
  void initializeModule() override {
    g_markerSeenByFailingInit = currentInitializingModule();
    throw OdError(eInvalidInput);
  }
  void uninitializeModule() override {}
};

// Loads another module while it initialises, and fails on unloading.
class NestingModule : public OdRxModule {
 public:
  void initializeModule() override {
    m_plain = dynamicLinker()->findOrLoadModule(OdString(OD_T("PlainModule")), false);
  }
  void uninitializeModule() override {
    m_plain = nullptr;
    throw OdError(eNotApplicable);
  }

 private:
  OdRxModulePtr m_plain;
};

OdRxModule* makeUnlisted(const OdString& name) { return new OdRxStaticModule<PlainModule>(name); }

const OdRxStaticModuleEntry kModules[] = {{OD_T("PlainModule"), OdRxStaticModule<PlainModule>::createModule},
                                          {OD_T("WinGDI.txv"), OdRxStaticModule<PlainModule>::createModule},
                                          {OD_T("FailingModule"), OdRxStaticModule<FailingModule>::createModule},
                                          {OD_T("NestingModule"), OdRxStaticModule<NestingModule>::createModule},
                                          {nullptr, nullptr}};

class RecordingReactor : public OdRxDLinkerReactor {
 public:
  void moduleWillLoad(const OdString& name) override { moduleLog().push_back("will load " + narrow(name)); }
  void moduleLoaded(OdRxModule* m) override { moduleLog().push_back("loaded " + narrow(m->moduleName())); }
  void moduleLoadAborted(const OdString& name) override { moduleLog().push_back("aborted " + narrow(name)); }
  void moduleWillUnload(OdRxModule* m) override { moduleLog().push_back("will unload " + narrow(m->moduleName())); }
  void moduleUnloaded(const OdString& name) override { moduleLog().push_back("unloaded " + narrow(name)); }
  void moduleUnloadAborted(OdRxModule* m) override {
    moduleLog().push_back("unload aborted " + narrow(m->moduleName()));
  }
};

class ModuleTest : public ::testing::Test {
 protected:
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  void SetUp() override {
    moduleLog().clear();
    g_plainInits = 0;
    registerStaticModuleTable(kModules);
    ASSERT_TRUE(startObjectRuntime(&services()));
    linker = dynamicLinker();
  }
  void TearDown() override {
    linker->removeReactor(&reactor);
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }
  OdRxDynamicLinker* linker = nullptr;
  OdStaticRxObject<RecordingReactor> reactor;
};

TEST(ModuleNameTest, Normalisation) {
  struct Case {
    const OdChar* name;
    const char* key;
    const char* full;
    bool directory;
  };
  const Case cases[] = {
      {OD_T("WinGDIIMG"), "WinGDIIMG.tx", "WinGDIIMG.tx", false},
      {OD_T("WinGDI.txv"), "WinGDI.txv", "WinGDI.txv", false},
      {OD_T("C:\\mods\\Plain"), "Plain.tx", "C:\\mods\\Plain.tx", true},
      {OD_T("a/b\\c/Plain.dll"), "Plain.dll", "a/b\\c/Plain.dll", true},
      {OD_T("dir.v2/Plain"), "Plain.tx", "dir.v2/Plain.tx", true},
  };
  for (const Case& c : cases) {
    OdString full;
    bool directory = !c.directory;
    EXPECT_EQ(narrow(normaliseModuleName(OdString(c.name), &full, &directory)), c.key);
    EXPECT_EQ(narrow(full), c.full);
    EXPECT_EQ(directory, c.directory);
  }
}

TEST_F(ModuleTest, RequestsShareOneInitialisedModule) {
  linker->addReactor(&reactor);
  OdRxModulePtr a = linker->findOrLoadModule(OdString(OD_T("PlainModule")), false);
  ASSERT_FALSE(a.isNull());
  EXPECT_EQ(a->referenceCount(), 1);
  OdRxModulePtr b = linker->findOrLoadModule(OdString(OD_T("plainmodule.tx")), false);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->referenceCount(), 2);
  EXPECT_EQ(g_plainInits, 1);
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"will load PlainModule.tx", "loaded PlainModule.tx"}));
  EXPECT_EQ(linker->moduleByName(OdString(OD_T("PlainModule"))), a);
  OdString name;
  EXPECT_EQ(linker->moduleAt(0, name), a);
  EXPECT_EQ(narrow(name), "PlainModule.tx");
  EXPECT_TRUE(linker->moduleAt(1, name).isNull());
  EXPECT_TRUE(name.isEmpty());

  // Referenced modules stay.
  EXPECT_FALSE(linker->dropModule(OdString(OD_T("PlainModule"))));
  b = nullptr;
  EXPECT_FALSE(linker->dropModule(OdString(OD_T("PlainModule"))));
  a = nullptr;
  EXPECT_TRUE(linker->dropModule(OdString(OD_T("PlainModule"))));
  EXPECT_EQ(linker->moduleCount(), 0u);
  EXPECT_EQ(moduleLog().back(), "unloaded PlainModule.tx");
}

TEST_F(ModuleTest, NamesMatchTheTableWholeOrWithTx) {
  EXPECT_FALSE(linker->findOrLoadModule(OdString(OD_T("WinGDI.txv")), true).isNull());
  EXPECT_TRUE(linker->findOrLoadModule(OdString(OD_T("WinGDI")), true).isNull());
  try {
    linker->findOrLoadModule(OdString(OD_T("Missing")), false);
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), static_cast<OdResult>(57));
  }
  // With a directory only already loaded modules are found.
  EXPECT_TRUE(linker->findOrLoadModule(OdString(OD_T("mods/PlainModule")), true).isNull());
  OdRxModulePtr plain = linker->findOrLoadModule(OdString(OD_T("PlainModule")), true);
  EXPECT_EQ(linker->findOrLoadModule(OdString(OD_T("mods/PlainModule")), true), plain);
}

TEST_F(ModuleTest, FailedInitialisation) {
  linker->addReactor(&reactor);
  // As if a module being initialised loaded the failing one.
  OdRxModule* outer = makeUnlisted(OdString(OD_T("Outer")));
  setCurrentInitializingModule(outer);
  // Not silent: rethrown, nothing entered.
  try {
    linker->findOrLoadModule(OdString(OD_T("FailingModule")), false);
    ADD_FAILURE();
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_NE(g_markerSeenByFailingInit, nullptr);
  EXPECT_EQ(currentInitializingModule(), outer);  // the saved marker comes back
  EXPECT_EQ(linker->moduleCount(), 0u);
  EXPECT_EQ(moduleLog().back(), "aborted FailingModule.tx");
  setCurrentInitializingModule(nullptr);
  outer->deleteModule();

  // Silent: the requested key is remembered without a module and not tried again.
  EXPECT_TRUE(linker->findOrLoadModule(OdString(OD_T("FailingModule")), true).isNull());
  EXPECT_EQ(linker->moduleCount(), 1u);
  g_markerSeenByFailingInit = nullptr;
  EXPECT_TRUE(linker->findOrLoadModule(OdString(OD_T("FailingModule")), false).isNull());
  EXPECT_EQ(g_markerSeenByFailingInit, nullptr);
  EXPECT_TRUE(linker->dropModule(OdString(OD_T("FailingModule"))));
  EXPECT_EQ(linker->moduleCount(), 0u);
}

TEST_F(ModuleTest, NestedLoadAndFailedUnload) {
  OdRxModulePtr nesting = linker->findOrLoadModule(OdString(OD_T("NestingModule")), false);
  ASSERT_FALSE(nesting.isNull());
  EXPECT_EQ(linker->moduleCount(), 2u);
  EXPECT_EQ(linker->moduleByName(OdString(OD_T("PlainModule")))->referenceCount(), 2);
  nesting = nullptr;
  linker->addReactor(&reactor);
  // The failing unload is reported and the module is still disposed of; the restart then
  // drops the module it held.
  EXPECT_TRUE(linker->unloadUnreferenced());
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"will unload NestingModule.tx", "unload aborted NestingModule.tx",
                                                   "will unload PlainModule.tx", "unloaded PlainModule.tx"}));
}

TEST_F(ModuleTest, LoadModuleByNameWithAnEntryFunction) {
  OdRxModule* listed = loadModuleByName(OdString(OD_T("Whatever")), OdRxStaticModule<NestingModule>::createModule);
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(narrow(listed->moduleName()), "NestingModule.tx");
  OdRxModule* unlisted = loadModuleByName(OdString(OD_T("TD_Db.dll")), makeUnlisted);
  ASSERT_NE(unlisted, nullptr);
  EXPECT_EQ(unlisted->referenceCount(), 0);
  EXPECT_EQ(loadModuleByName(OdString(OD_T("TD_Db.dll")), makeUnlisted), unlisted);
  EXPECT_EQ(loadModuleByName(OdString(OD_T("TD_Db.dll"))), unlisted);
  // The nesting module fails to unload; its message goes to the services' text display.
  EXPECT_TRUE(linker->unloadUnreferenced());
}

TEST_F(ModuleTest, SecondObjectForAKnownNameIsDisposedOf) {
  OdRxModulePtr loaded = linker->findOrLoadModule(OdString(OD_T("PlainModule")), false);
  OdRxModule* duplicate = makeUnlisted(OdString(OD_T("PlainModule.tx")));
  // The known module answers; the duplicate is neither initialised nor leaked.
  EXPECT_EQ(linker->registerModule(duplicate, false), loaded.heldObject());
  EXPECT_EQ(g_plainInits, 1);
  EXPECT_EQ(linker->moduleCount(), 1u);
}

TEST_F(ModuleTest, ReactorRemovedDuringNotificationIsSkipped) {
  class Remover : public RecordingReactor {
   public:
    OdRxDLinkerReactor* other = nullptr;
    void moduleWillLoad(const OdString& name) override {
      RecordingReactor::moduleWillLoad(name);
      dynamicLinker()->removeReactor(other);
    }
  };
  OdStaticRxObject<Remover> remover;
  remover.other = &reactor;
  linker->addReactor(&remover);
  linker->addReactor(&reactor);
  linker->addReactor(&reactor);  // once only
  linker->findOrLoadModule(OdString(OD_T("PlainModule")), false);
  EXPECT_EQ(moduleLog(), (std::vector<std::string>{"will load PlainModule.tx", "loaded PlainModule.tx"}));
  linker->removeReactor(&remover);
}

}  // namespace

}  // namespace runtime_module_test
