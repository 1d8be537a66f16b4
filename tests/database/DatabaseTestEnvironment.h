#pragma once
// A run time with the database module "TD_Db.dll" loaded through the dynamic linker, for tests that
// need databases. The module is unloaded and the run time stopped after each test.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabaseModule.h"
#include "runtime/ExSystemServices.h"
#include "runtime/OdFileBuf.h"
#include "runtime/OdError.h"
#include "runtime/OdRxDynamicLinker.h"
#include "runtime/OdStaticRxObject.h"
#include "runtime/OdString.h"
#include "runtime/RxInit.h"

namespace dbtest {

inline const OdRxStaticModuleEntry kDatabaseModules[] = {
    {OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

inline OdStaticRxObject<ExSystemServices>& services() {
  static OdStaticRxObject<ExSystemServices> s;
  return s;
}

inline OdString moduleName() { return OdString(OD_T("TD_Db.dll")); }

// A new database made through its class, holding the creator's reference.
inline OdDbDatabasePtr newDatabase() {
  OdRxObjectPtr object = createObjectByClassName(OdString(OD_T("OdDbDatabase")));
  return OdDbDatabasePtr(object);
}

// A new database loaded from the drawing file at the path; OdError when it does not load.
inline OdDbDatabasePtr loadDrawingFile(const std::string& path) {
  OdDbDatabasePtr db = newDatabase();
  OdSmartPtr<OdRdFileBuf> file = OdRdFileBuf::createObject();
  std::vector<OdChar> units(path.begin(), path.end());
  units.push_back(0);
  file->open(OdString(units.data()), 1, 0x80000000u, 3);
  db->readDrawingStream(file.get(), false, nullptr, OdString());
  return db;
}

}  // namespace dbtest

class DatabaseModuleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    registerStaticModuleTable(dbtest::kDatabaseModules);
    ASSERT_TRUE(startObjectRuntime(&dbtest::services()));
    m_module = dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false);
    ASSERT_FALSE(m_module.isNull());
  }
  void TearDown() override {
    m_module = nullptr;
    try {
      dynamicLinker()->dropModule(dbtest::moduleName());
      stopObjectRuntime();
    } catch (const OdError&) {
      ADD_FAILURE() << "the run time did not stop cleanly";
    }
    registerStaticModuleTable(nullptr);
  }

  OdRxModulePtr m_module;
};

// The module fixture with a new database holding its initial contents.
class NewDatabaseFixture : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createInitialContents(0);
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
};
