#pragma once
// The run time started, a stand-in database module holding a class map, and the roots and the
// built-in classes registered as the database module registers them.

#include <gtest/gtest.h>

#include <string>

#include "database/object/OdDbClassRegistration.h"
#include "database/entity/OdDbCurve.h"
#include "database/object/OdDbDwgClassMap.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObject.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "layouts/OdDbPlotSettings.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"

namespace glue_test {

using dbtest::narrow;

class StandInModule : public OdRxModule {
 public:
  void* moduleHandle() const override { return nullptr; }
  void deleteModule() override {}
  void initializeModule() override {}
  void uninitializeModule() override {}
  OdString moduleName() const override { return OdString(OD_T("TD_Db.dll")); }
};

// Started run time with the graphics classes that the database classes derive from.
class RuntimeFixture : public ::testing::Test {
 protected:
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&services()));
    odGiRegisterLibrary();
  }
  void TearDown() override {
    odGiUnregisterLibrary();
    stopObjectRuntime();
  }
};

// Started run time, a module with its map, the bases and the table registered.
class RegisteredClassesFixture : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    map = new OdDbDwgClassMap(&module);
    for (auto init : kBaseInits) init();
    registerDatabaseClasses();
  }
  void TearDown() override {
    unregisterDatabaseClasses();
    // The roots go last, entity before curve before object, as at module shutdown.
    OdDbPlotSettings::rxUninit();
    OdDbEntity::rxUninit();
    OdDbCurve::rxUninit();
    OdDbObject::rxUninit();
    delete map;
    RuntimeFixture::TearDown();
  }

  static constexpr void (*kBaseInits[])() = {OdDbObject::rxInit, OdDbEntity::rxInit, OdDbCurve::rxInit,
                                             OdDbPlotSettings::rxInit};
  OdStaticRxObject<StandInModule> module;
  OdDbDwgClassMap* map = nullptr;
};

}  // namespace glue_test
