/*
 * Starts the object run time for each test, gives the test a new database, and stops the run time
 * afterwards. The fixture registers the static module table, starts the run time and loads the
 * modules, and only then registers the probe class and creates the database; teardown goes the
 * opposite way. Probe expressions append a line to one shared log for the callbacks they override,
 * and SetUp clears that log, so a test can compare it with the order it expects.
 */
#pragma once
// The run time with the database module and "TD_DynBlocks" loaded, and a new database; a probe
// expression class that logs what the graph sends it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdObjectWithImpl.h"
#include "dynblocks/curves/OdCurveFunctionsModule.h"
#include "dynblocks/graph/OdDbEvalGraph.h"
#include "dynblocks/graph/TD_DynBlocksModule.h"
#include "dynblocks/grippoints/OdDbDynBlockReferenceGripPoints.h"
#include "dynblocks/grippoints/OdGripPointsModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace dyntest {

// The table is passed without a count, so the null pair marks its end.
inline const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                                 {OD_T("TD_DynBlocks"), createDynBlocksModule},
                                                 {OD_T("GripPoints"), createGripPointsModule},
                                                 {OD_T("OdCurveFunctions"), createCurveFunctionsModule},
                                                 {OD_T("ExDynamicBlocks"), createDynamicBlocksEditingModule},
                                                 {nullptr, nullptr}};

// What the probes heard, in order: "eval 3", "start 3", "abort 3", "end 3", "edge 1>2" ...
inline std::vector<std::string>& heard() {
  static std::vector<std::string> log;
  return log;
}

class ProbeExpr : public OdDbEvalExpr {
 public:
  ODDB_DECLARE_MEMBERS(ProbeExpr);
  static void rxInit() {
    // The parent descriptor comes from OdDbEvalExpr, so SetUp runs this only after startRuntime
    // has succeeded.
    g_classDesc = createClassDescriptor(OD_T("DynTestProbeExpr"), OdDbEvalExpr::desc(), newPairedObject, 25, 55, 0,
                                        OD_T("DYNTESTPROBE"), OD_T("Tests"), 0);
  }
  static void rxUninit() {
    retireClassDescriptor(g_classDesc);
    g_classDesc = nullptr;
  }
  // Creation goes through the class descriptor, so rxInit must have run. A probe made with fails =
  // true still logs "eval" before evaluate returns false.
  static OdSmartPtr<ProbeExpr> make(bool fails = false) {
    OdSmartPtr<ProbeExpr> probe = OdSmartPtr<ProbeExpr>::cast(desc()->createInstance().get());
    probe->m_fails = fails;
    return probe;
  }
  bool evaluate(const OdDbEvalContext*) override {
    note("eval");
    return !m_fails;
  }
  void onEvaluationStart(bool) override { note("start"); }
  void onEvaluationEnd(bool) override { note("end"); }
  void onEvaluationAbort(bool) override { note("abort"); }
  // The removed node's id comes first and the listener's own id last: node 3 told about node 5
  // logs "gone 5 3".
  void onAdjacentNodeRemove(OdInt32 id) override { note("gone " + std::to_string(id)); }

 private:
  void note(const std::string& what) {
    heard().push_back(what + " " + std::to_string(OdDbEvalExprImpl::getImpl(this)->m_nodeId));
  }
  bool m_fails = false;
};

inline bool startRuntime() {
  registerStaticModuleTable(kModules);
  if (!startObjectRuntime(&dbtest::services())) return false;
  if (dynamicLinker()->findOrLoadModule(dbtest::moduleName(), false).isNull()) return false;
  return !dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_DynBlocks")), false).isNull();
}

// An OdError skips the remaining drops and makes the result false; the module table is cleared
// either way.
inline bool stopRuntime() {
  bool clean = true;
  try {
    dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
    dynamicLinker()->dropModule(OdString(OD_T("OdCurveFunctions")));
    dynamicLinker()->dropModule(OdString(OD_T("GripPoints")));
    dynamicLinker()->dropModule(OdString(OD_T("TD_DynBlocks")));
    dynamicLinker()->dropModule(dbtest::moduleName());
    stopObjectRuntime();
  } catch (const OdError&) {
    clean = false;
  }
  registerStaticModuleTable(nullptr);
  return clean;
}

class DynBlocksFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startRuntime());
    ProbeExpr::rxInit();
    heard().clear();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_db->createInitialContents(0);
  }
  void TearDown() override {
    // The database goes first, while the classes and modules its objects depend on are still
    // there.
    m_db = nullptr;
    ProbeExpr::rxUninit();
    if (!stopRuntime()) ADD_FAILURE() << "the run time did not stop cleanly";
  }
  OdDbDatabasePtr m_db;
};

}  // namespace dyntest
