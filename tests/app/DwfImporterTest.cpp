// Obtaining a DWF importer through the module table, with and without the import module.

#include <gtest/gtest.h>

#include "app/DwfImporterAccess.h"
#include "dwf/OdDwfImportModule.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace app_dwf_importer_test {

namespace {

using TD_DWF_IMPORT::OdDwfImport;
using TD_DWF_IMPORT::OdDwfImportModule;
using TD_DWF_IMPORT::OdDwfImportPtr;

// Process-wide count raised only by TestImportModule::createImporter, so importers a test builds
// directly through OdRxObjectImpl are not counted.
int g_importersMade = 0;

class TestImporter : public OdDwfImport {
 public:
  OdUInt32 runImport() override { return 0; }
  OdRxDictionaryPtr importProperties() override { return OdRxDictionaryPtr(); }
  OdUInt32 listPages(OdArray<OdString>&) override { return 0; }
  OdUInt32 importPage(OdUInt32, OdString&) override { return 0; }
};

class TestImportModule : public OdDwfImportModule {
 public:
  // The importer class is registered before the module class, and uninitializeModule takes them
  // back in reverse.
  void initializeModule() override {
    OdDwfImport::rxInit();
    OdDwfImportModule::rxInit();
  }
  void uninitializeModule() override {
    OdDwfImportModule::rxUninit();
    OdDwfImport::rxUninit();
  }
  void createImporter(OdDwfImportPtr& result) override {
    ++g_importersMade;
    result = OdRxObjectImpl<TestImporter, OdDwfImport>::createObject();
  }
};

// Registered under the import module's name, but not an import module.
class ImpostorModule : public OdRxModule {
 public:
  void initializeModule() override {}
  void uninitializeModule() override {}
};

// The pair of nulls ends the table, which is handed over without a length.
const OdRxStaticModuleEntry kWithImporter[] = {
    {OD_T("RE_Doz7Ururiz"), OdRxStaticModule<TestImportModule>::createModule}, {nullptr, nullptr}};
const OdRxStaticModuleEntry kWithImpostor[] = {{OD_T("RE_Doz7Ururiz"), OdRxStaticModule<ImpostorModule>::createModule},
                                               {nullptr, nullptr}};
const OdRxStaticModuleEntry kEmpty[] = {{nullptr, nullptr}};

// Built on the first call and kept until the process ends, so one services object outlasts every
// start and stop of the runtime.
OdStaticRxObject<ExSystemServices>& testServices() {
  static OdStaticRxObject<ExSystemServices> services;
  return services;
}

class DwfImporterTest : public ::testing::Test {
 protected:
  // The table goes in before the runtime starts, and each test picks its own.
  void start(const OdRxStaticModuleEntry* table) {
    registerStaticModuleTable(table);
    ASSERT_TRUE(startObjectRuntime(&testServices()));
  }
  // Runs after the test body has returned, when its local smart pointers have released what they
  // held. An OdError is caught rather than let through, so the table is still cleared for the next
  // test before the failure is reported.
  void TearDown() override {
    bool stopped = true;
    try {
      dynamicLinker()->unloadUnreferenced();
      stopObjectRuntime();
    } catch (const OdError&) {
      stopped = false;
    }
    registerStaticModuleTable(nullptr);
    // Every module reference taken above must have been given back.
    EXPECT_TRUE(stopped);
  }
};

TEST_F(DwfImporterTest, NewImporterFromTheModule) {
  start(kWithImporter);
  g_importersMade = 0;
  OdDwfImportPtr importer;
  acquireDwfImporter(importer);
  ASSERT_FALSE(importer.isNull());
  EXPECT_EQ(g_importersMade, 1);
  // The caller's pointer is the sole holder: neither the module nor acquireDwfImporter keeps a
  // reference.
  EXPECT_EQ(importer->referenceCount(), 1);
  // A second call replaces the held importer with another new one.
  OdDwfImport* first = importer.heldObject();
  acquireDwfImporter(importer);
  EXPECT_EQ(g_importersMade, 2);
  // The old pointer serves only as an address here; its object may already be released.
  EXPECT_NE(importer.heldObject(), first);
  importer = nullptr;
}

TEST_F(DwfImporterTest, NoModuleGivesNullQuietly) {
  start(kEmpty);
  // Starts out holding an importer, so the null below shows that the call clears the pointer
  // instead of leaving it untouched.
  OdDwfImportPtr importer = OdRxObjectImpl<TestImporter, OdDwfImport>::createObject();
  acquireDwfImporter(importer);
  EXPECT_TRUE(importer.isNull());
}

TEST_F(DwfImporterTest, ModuleOfAnotherKindIsRefused) {
  start(kWithImpostor);
  // The import interfaces are registered, as the real module would have them.
  OdDwfImport::rxInit();
  // ImpostorModule registers nothing itself, so the test does it and undoes it in reverse before
  // TearDown stops the runtime.
  OdDwfImportModule::rxInit();
  OdDwfImportPtr importer;
  EXPECT_THROW(acquireDwfImporter(importer), OdError_NotThatKindOfClass);
  EXPECT_TRUE(importer.isNull());
  OdDwfImportModule::rxUninit();
  OdDwfImport::rxUninit();
}

TEST_F(DwfImporterTest, TypedPointerThrowsOrGivesNull) {
  start(kWithImporter);
  OdRxModulePtr module = dynamicLinker()->findOrLoadModule(OdString(OD_T("RE_Doz7Ururiz")), true);
  ASSERT_FALSE(module.isNull());
  EXPECT_FALSE(TD_DWF_IMPORT::OdDwfImportModulePtr(module).isNull());

  OdRxObjectPtr other = OdRxObjectImpl<TestImporter, OdDwfImport>::createObject();
  // The braces matter: with parentheses this statement would declare a new variable named other,
  // and nothing would be converted or thrown.
  EXPECT_THROW(TD_DWF_IMPORT::OdDwfImportModulePtr{other}, OdError_NotThatKindOfClass);
  EXPECT_TRUE(TD_DWF_IMPORT::OdDwfImportModulePtr::cast(other).isNull());
  EXPECT_TRUE(TD_DWF_IMPORT::OdDwfImportModulePtr::cast(OdRxObjectPtr()).isNull());
}

}  // namespace

}  // namespace app_dwf_importer_test
