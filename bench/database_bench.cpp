// Finding stubs by handle, and the open-change-close cycle every setter of a drawing object runs.

#include <benchmark/benchmark.h>

#include "database/core/OdDbDatabase.h"
#include "app/OdEngineModules.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

// Times a handle tree alone, for lookups and for building, and then opening and closing one
// dictionary for writing. The tree runs need no object runtime. The last run starts the runtime,
// loads the database module and creates a database, and takes these down again once its smart
// pointers are gone.
void BM_HandleTreeFind(benchmark::State& state) {
  const OdUInt64 count = static_cast<OdUInt64>(state.range(0));
  OdStubBTree tree;
  for (OdUInt64 h = 1; h <= count; ++h) tree.addStub(nullptr, h);
  OdUInt64 h = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tree.find(h));
    // Walks the handles in a ring, so each lookup asks for one that was added: with count 1000,
    // 999 leads to 1000 and 1000 back to 1.
    h = h % count + 1;
  }
}
BENCHMARK(BM_HandleTreeFind)->Arg(1000)->Arg(100000);

void BM_HandleTreeInsert(benchmark::State& state) {
  const OdUInt64 count = static_cast<OdUInt64>(state.range(0));
  for (auto _ : state) {
    OdStubBTree tree;
    for (OdUInt64 h = 1; h <= count; ++h) tree.addStub(nullptr, h);
    benchmark::DoNotOptimize(tree.stubCount());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}
BENCHMARK(BM_HandleTreeInsert)->Arg(100000);

// The pair of nulls marks the end, as the table is passed without a length.
const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

void BM_OpenForWriteAndClose(benchmark::State& state) {
  static OdStaticRxObject<ExSystemServices> services;
  registerStaticModuleTable(kModules);
  startObjectRuntime(&services);
  {
    OdRxModulePtr module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
    const OdDbObjectId id = db->addObjectToDatabase(OdDbDictionary::createObject());
    for (auto _ : state) {
      // The smart pointer dies at the end of the pass, so the close is timed together with the
      // open.
      OdDbObjectPtr object = id.fetchObject(OdDb::kForWrite);
      object->requireWritable(true, true);
      benchmark::DoNotOptimize(object.get());
    }
  }
  // The inner block has already released db and module here.
  dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
  stopObjectRuntime();
}
BENCHMARK(BM_OpenForWriteAndClose);

}  // namespace
