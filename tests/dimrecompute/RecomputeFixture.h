#pragma once
// The run time with the database module and "RecomputeDimBlock" in the static module table, and a
// new database whose dimensions the module rebuilds.

#include <gtest/gtest.h>

#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "dimrecompute/OdRecomputeDimBlockModule.h"
#include "dimension/OdDbDimension.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace recompute_test {

inline const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                                 {OD_T("RecomputeDimBlock"), createRecomputeDimBlockModule},
                                                 {nullptr, nullptr}};

inline bool startRuntime() {
  registerStaticModuleTable(kModules);
  if (!startObjectRuntime(&dbtest::services())) return false;
  return !dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false).isNull();
}

inline bool stopRuntime() {
  bool clean = true;
  try {
    dynamicLinker()->dropModule(OdString(OD_T("RecomputeDimBlock")));
    dynamicLinker()->dropModule(dbtest::moduleName());
    stopObjectRuntime();
  } catch (const OdError&) {
    clean = false;
  }
  registerStaticModuleTable(nullptr);
  return clean;
}

// A new drawing; the module is loaded by its initial contents.
class RecomputeFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startRuntime());
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createInitialContents(0);
  }
  void TearDown() override {
    m_db = nullptr;
    if (!stopRuntime()) ADD_FAILURE() << "the run time did not stop cleanly";
  }
  // A new dimension of the kind in model space, open for write.
  template <class T>
  OdSmartPtr<T> add() {
    OdSmartPtr<T> dimension = T::createObject();
    dimension->applyDatabaseDefaults(m_db.get());
    m_db->addObjectToDatabase(dimension.get(), OdDbDatabaseCachedIds::of(m_db)->modelSpaceId());
    return dimension;
  }
  OdDbDatabasePtr m_db;
};

}  // namespace recompute_test
