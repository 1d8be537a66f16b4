// The block nesting audit over a chain of blocks, each inserting the next, closed into one cycle:
// its time grows with the number of blocks, not with its square.

#include <benchmark/benchmark.h>

#include <vector>

#include "app/OdEngineModules.h"
#include "database/audit/OdDbBlockCycleAudit.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseModule.h"
#include "database/object/OdDbAuditInfo.h"
#include "entities/blocks/OdDbBlockReference.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

// The pair of null pointers ends the table. The name must match the one given to findOrLoadModule
// and dropModule below.
const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

// Inserts block into owner by way of a new reference. The owner's record is opened for writing and
// a failed open or cast throws.
OdDbObjectId addReference(const OdDbObjectId& owner, const OdDbObjectId& block) {
  OdDbBlockTableRecordPtr holder = OdDbBlockTableRecord::castOrThrow(owner.fetchObjectOrThrow(OdDb::kForWrite).get());
  OdDbBlockReferencePtr reference = OdDbBlockReference::newInstance();
  const OdDbObjectId id = holder->addEntity(reference.get());
  reference->assignBlockRecord(block);
  return id;
}

void BM_BlockCycleAuditOfAChain(benchmark::State& state) {
  // Static, because the library calls this function again for each size while the runtime is
  // started and stopped every time.
  static OdStaticRxObject<ExSystemServices> services;
  registerStaticModuleTable(kModules);
  startObjectRuntime(&services);
  {
    // The module and the database live in this inner scope so that their pointers are released
    // before the module is dropped and the runtime stopped.
    OdRxModulePtr module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
    db->createInitialContents(0);
    const int depth = static_cast<int>(state.range(0));
    std::vector<OdDbObjectId> blocks;
    {
      OdDbBlockTablePtr table = OdDbBlockTable::tryCast(db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
      for (int i = 0; i < depth; ++i) {
        OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
        OdString name;
        name.printFormatted(OD_T("B%d"), i);
        block->setRecordName(name);
        blocks.push_back(table->addRecord(block.get()));
      }
    }
    addReference(db->idOfModelSpace(), blocks.front());
    // With a depth of 3 the model space inserts B0, B0 inserts B1 and B1 inserts B2; the line
    // after the loop closes the cycle from B2 to B0.
    for (int i = 0; i + 1 < depth; ++i) addReference(blocks[i], blocks[i + 1]);
    addReference(blocks.back(), blocks.front());
    for (auto _ : state) {
      // Reported only: the cycle stays for the next round.
      OdDbAuditInfo audit(false);
      auditBlockReferenceCycles(db.get(), &audit);
      benchmark::DoNotOptimize(audit.foundErrorTotal());
    }
    state.SetComplexityN(depth);
  }
  dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
  stopObjectRuntime();
}
// Runs 1000, 1024, 4096, 16384 and 64000 blocks and fits the times to a linear curve. The fit is
// only reported; a poor one does not fail the run.
BENCHMARK(BM_BlockCycleAuditOfAChain)->RangeMultiplier(4)->Range(1000, 64000)->Complexity(benchmark::oN);

}  // namespace
