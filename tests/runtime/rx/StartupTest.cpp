// Start-up and shutdown of the run time with a static module table.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/services/ExSystemServices.h"
#include "runtime/editor/OdEdCommandStack.h"
#include "runtime/rx/OdRxProtocolReactorManagerFactory.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace runtime_startup_test {

namespace {

std::vector<std::string>& startupLog() {
  static std::vector<std::string> log;
  return log;
}

using dbtest::narrow;

// A class of the base module, made by name.
class StartupGadget : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(StartupGadget);
};
OdRxObjectPtr makeGadget() { return OdRxObjectImpl<StartupGadget, OdRxObject>::createObject(); }
ODRX_DEFINE_MEMBERS(StartupGadget, OdRxObject, OD_T("StartupGadget"), makeGadget, 0, 0, 0, OD_T(""), OD_T(""), 0)

// A class of the second module that derives from the first module's class.
class StartupSprocket : public StartupGadget {
 public:
  ODRX_DECLARE_MEMBERS(StartupSprocket);
};
OdRxObjectPtr makeSprocket() { return OdRxObjectImpl<StartupSprocket, OdRxObject>::createObject(); }
ODRX_DEFINE_MEMBERS(StartupSprocket, StartupGadget, OD_T("StartupSprocket"), makeSprocket, 0, 0, 0, OD_T(""), OD_T(""),
                    0)

// Protocol class and its extension object.
class StartupProtocol : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(StartupProtocol);
};
ODRX_DEFINE_RTTI(StartupProtocol, OdRxObject, OD_T("StartupProtocol"))

class GadgetModule : public OdRxModule {
 public:
  void initializeModule() override {
    StartupGadget::rxInit();
    startupLog().push_back("init gadget");
  }
  void uninitializeModule() override {
    StartupGadget::rxUninit();
    startupLog().push_back("uninit gadget");
  }
};

class SprocketModule : public OdRxModule {
 public:
  void initializeModule() override {
    StartupSprocket::rxInit();
    startupLog().push_back("init sprocket");
  }
  void uninitializeModule() override {
    StartupSprocket::rxUninit();
    startupLog().push_back("uninit sprocket");
  }
};

const OdRxStaticModuleEntry kStartupModules[] = {
    {OD_T("GadgetModule"), OdRxStaticModule<GadgetModule>::createModule},
    {OD_T("SprocketModule"), OdRxStaticModule<SprocketModule>::createModule},
    {nullptr, nullptr}};

OdStaticRxObject<ExSystemServices>& startupServices() {
  static OdStaticRxObject<ExSystemServices> services;
  return services;
}

class StartupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startupLog().clear();
    registerStaticModuleTable(kStartupModules);
  }
  void TearDown() override {
    // A failed test must not leave the run time up for the next one.
    for (int i = 0; i < 4; ++i) {
      try {
        stopObjectRuntime();
      } catch (const OdError&) {
        break;
      }
    }
    registerStaticModuleTable(nullptr);
  }
};

TEST_F(StartupTest, WholeLifeOfTheRunTime) {
  EXPECT_THROW(dynamicLinker(), OdError);
  ASSERT_TRUE(startObjectRuntime(&startupServices()));

  // The registry and its dictionaries.
  OdRxDictionaryPtr classes = classDictionary();
  ASSERT_FALSE(classes.isNull());
  EXPECT_FALSE(classes->isCaseSensitive());
  EXPECT_FALSE(serviceDictionary().isNull());
  EXPECT_TRUE(serviceDictionary()->hasKey(OdString(OD_T("ProtocolReactorManager"))));
  // The graphics classes are the graphics library's to register.
  EXPECT_FALSE(classes->hasKey(OdString(OD_T("OdGiContext"))));
  EXPECT_FALSE(registeredCommands().isNull());
  // Registered before the class dictionary existed.
  EXPECT_TRUE(createObjectByClassName(OdString(OD_T("OdRxDictionary"))).isNull());
  EXPECT_FALSE(makeDictionaryObject().isNull());

  // Creation by class name, any case.
  OdRxObjectPtr stack = createObjectByClassName(OdString(OD_T("odEdCommandStack")));
  ASSERT_FALSE(stack.isNull());
  EXPECT_TRUE(stack->supportsInterface(OdEdCommandStack::desc()));

  // Modules by name and by name with ".tx".
  OdRxModule* gadget = loadModuleByName(OdString(OD_T("GadgetModule")));
  ASSERT_NE(gadget, nullptr);
  // The entry function is asked with the table key.
  EXPECT_EQ(narrow(gadget->moduleName()), "GadgetModule.tx");
  EXPECT_EQ(loadModuleByName(OdString(OD_T("GadgetModule.tx"))), gadget);
  OdRxModule* sprocket = loadModuleByName(OdString(OD_T("SprocketModule.tx")));
  ASSERT_NE(sprocket, nullptr);
  EXPECT_EQ(startupLog(), (std::vector<std::string>{"init gadget", "init sprocket"}));
  EXPECT_EQ(dynamicLinker()->moduleCount(), 2u);

  // The modules' classes are in the class dictionary and make objects.
  OdRxObjectPtr made = createObjectByClassName(OdString(OD_T("StartupSprocket")));
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made->classDescriptor(), StartupSprocket::desc());
  EXPECT_EQ(StartupSprocket::desc()->owningModule(), sprocket);
  EXPECT_TRUE(made->supportsInterface(StartupGadget::desc()));

  // A protocol extension on the base class is found through the derived object.
  StartupProtocol::rxInit();
  OdRxObjectPtr extension = OdRxObjectImpl<StartupProtocol, OdRxObject>::createObject();
  EXPECT_TRUE(StartupGadget::desc()->addExtension(StartupProtocol::desc(), extension).isNull());
  OdRxObjectPtr found(made->queryInterface(StartupProtocol::desc()), kOdAdopt);
  EXPECT_EQ(found.heldObject(), extension.heldObject());
  EXPECT_EQ(StartupGadget::desc()->removeExtension(StartupProtocol::desc()), extension);
  StartupProtocol::rxUninit();
  made = nullptr;

  // A held module locks the run time.
  OdRxModulePtr holder(gadget);
  try {
    stopObjectRuntime();
    ADD_FAILURE() << "stop must refuse while a module is referenced";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eExtendedError);
    const std::string text = narrow(e.fullDescription());
    EXPECT_EQ(text, "Can't unload locked modules\nLocked modules:\nGadgetModule.tx:1\n");
  }
  // Nothing was torn down: the dependent module went, the held one stays.
  EXPECT_FALSE(classDictionary().isNull());
  EXPECT_EQ(dynamicLinker()->moduleCount(), 1u);
  EXPECT_EQ(startupLog().back(), "uninit sprocket");

  holder = nullptr;
  stopObjectRuntime();
  EXPECT_EQ(startupLog().back(), "uninit gadget");
  EXPECT_THROW(dynamicLinker(), OdError);
  EXPECT_THROW(systemRegistry(), OdError);
  EXPECT_THROW(classDictionary(), OdError);
  EXPECT_EQ(StartupGadget::desc(), nullptr);
}

TEST_F(StartupTest, DependentModuleUnloadsBeforeItsBase) {
  ASSERT_TRUE(startObjectRuntime(&startupServices()));
  loadModuleByName(OdString(OD_T("GadgetModule")));
  loadModuleByName(OdString(OD_T("SprocketModule")));
  // The sprocket class holds the gadget module; key order alone would drop gadget first.
  EXPECT_EQ(loadModuleByName(OdString(OD_T("GadgetModule")))->referenceCount(), 1);
  stopObjectRuntime();
  EXPECT_EQ(startupLog(),
            (std::vector<std::string>{"init gadget", "init sprocket", "uninit sprocket", "uninit gadget"}));
}

TEST_F(StartupTest, NestedStartsAreCounted) {
  ASSERT_TRUE(startObjectRuntime(&startupServices()));
  OdRxDictionary* registry = systemRegistry();
  EXPECT_FALSE(startObjectRuntime(&startupServices()));
  EXPECT_EQ(systemRegistry(), registry);
  stopObjectRuntime();  // only releases the nested start
  EXPECT_EQ(systemRegistry(), registry);
  EXPECT_EQ(systemServices(), &startupServices());
  stopObjectRuntime();
  EXPECT_THROW(systemServices(), OdError);
  try {
    stopObjectRuntime();
    ADD_FAILURE() << "stop without start";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
}

TEST_F(StartupTest, LoadModuleFileFollowsTheStaticTable) {
  ASSERT_TRUE(startObjectRuntime(&startupServices()));
  EXPECT_EQ(startupServices().loadModuleFile(OdString(OD_T("NoSuchModule.tx")), true), nullptr);
  EXPECT_THROW(startupServices().loadModuleFile(OdString(OD_T("NoSuchModule.tx")), false), OdError_FileNotFound);
  EXPECT_EQ(loadModuleByName(OdString(OD_T("NoSuchModule"))), nullptr);
  stopObjectRuntime();
}

// A reactor kind and a reactor of it.
class StartupReactorKind : public OdRxProtocolReactor {
 public:
  ODRX_DECLARE_MEMBERS(StartupReactorKind);
};
ODRX_DEFINE_RTTI(StartupReactorKind, OdRxProtocolReactor, OD_T("StartupReactorKind"))

TEST_F(StartupTest, ProtocolReactorManagers) {
  ASSERT_TRUE(startObjectRuntime(&startupServices()));
  StartupReactorKind::rxInit();
  StartupProtocol::rxInit();
  OdRxProtocolReactorManagerFactoryPtr factory =
      OdRxProtocolReactorManagerFactoryPtr(serviceDictionary()->itemByKey(OdString(OD_T("ProtocolReactorManager"))));
  ASSERT_FALSE(factory.isNull());
  OdRxProtocolReactorManager* manager = factory->managerFor(StartupProtocol::desc());
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(factory->managerFor(StartupProtocol::desc()), manager);

  OdRxProtocolReactorList* list = manager->reactorListFor(StartupReactorKind::desc());
  EXPECT_EQ(manager->reactorListFor(StartupReactorKind::desc()), list);
  EXPECT_EQ(list->reactorClass(), StartupReactorKind::desc());
  OdRxProtocolReactorIteratorPtr empty = list->newIterator();
  EXPECT_TRUE(empty->done());
  EXPECT_EQ(empty->object(), nullptr);

  OdStaticRxObject<StartupReactorKind> reactor;
  OdStaticRxObject<OdRxProtocolReactor> plain;  // not of the list's kind
  EXPECT_FALSE(list->addReactor(&plain));
  EXPECT_TRUE(list->addReactor(&reactor));
  OdRxProtocolReactorIteratorPtr it = list->newIterator();
  EXPECT_EQ(it->object(), &reactor);
  EXPECT_FALSE(it->next());
  EXPECT_TRUE(it->done());
  list->removeReactor(&reactor);
  it->start();
  EXPECT_TRUE(it->done());

  OdRxProtocolReactorListIteratorPtr lists = manager->newListIterator();
  EXPECT_EQ(lists->object(), list);
  EXPECT_FALSE(lists->next());

  // A foreign extension under the manager protocol is refused.
  OdRxObjectPtr foreign = OdRxObjectImpl<StartupReactorKind, OdRxObject>::createObject();
  StartupGadget::rxInit();
  StartupGadget::desc()->addExtension(OdRxProtocolReactorManager::desc(), foreign);
  EXPECT_THROW(factory->managerFor(StartupGadget::desc()), OdError_NotThatKindOfClass);
  StartupGadget::rxUninit();
  StartupProtocol::rxUninit();
  StartupReactorKind::rxUninit();
  stopObjectRuntime();
}

}  // namespace

}  // namespace runtime_startup_test
