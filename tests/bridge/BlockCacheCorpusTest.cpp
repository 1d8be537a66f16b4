// Every loading drawing shows its model space through the node cache with block reference nodes
// (own geometry, shared or private block contents, attribute nodes, multi-insert cells) as it shows
// it when each reference is recorded whole as one entity; drawings with references regenerate on
// several threads as on one, and select through the cache as by drawing.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <set>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/context/OdGsIndirectEntityAccessorForDbDatabase.h"
#include "database/blocks/OdDbBlockTable.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/object/OdDbObjectIterator.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsCacheSelection.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/bridge/context/GraphicsCorpusTest.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/GsViewDevice.h"
#include "tests/gs/MtTestPool.h"
#include "tests/gs/SelectionPick.h"
#include "tests/gs/StreamCompare.h"
#include "tests/support/DrawingCorpus.h"

namespace bridge_block_cache_corpus_test {

namespace {

using LogDevice = gstest::ViewDevice;

class BlockCacheCorpusTest : public bridge_graphics_modules::GraphicsCorpusTest {};

int blockReferencesIn(OdDbDatabase* db) {
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
  if (space.isNull()) return 0;
  int found = 0;
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    OdSmartPtr<OdGiDrawable> drawable = OdSmartPtr<OdGiDrawable>::cast(entity.get());
    if (!drawable.isNull() &&
        OdGsIndirectEntityAccessorForDbDatabase::instance().isBlockReference(drawable.get(), nullptr))
      ++found;
  }
  return found;
}

// The model space of the drawing as one view shows it, with or without a graphics model; the
// view takes in everything the space holds. With threads, the view asks for them and lends a
// vectorizer to each further worker.
struct Showing {
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  OdSmartPtr<OdGsBaseVectorizeDevice> device;
  OdGsBaseModelPtr model;
  gstest::PrimitiveLog log;
  OdGsBaseVectorizeView* view = nullptr;
  OdDbBlockTableRecordPtr space;

  // With whole references the model answers no object kinds: every reference is a plain entity.
  Showing(OdDbDatabase* db, bool wholeReferences, OdUInt32 threads = 1) {
    context.bindDatabase(db, false);
    if (threads > 1)
      device = OdRxObjectImpl<gstest::LendingDevice>::createObject();
    else
      device = OdRxObjectImpl<LogDevice>::createObject();
    device->assignDrawingContext(&context);
    device->setOutputRect({0, 0, 800, 800});
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    view = static_cast<OdGsBaseVectorizeView*>(made.get());
    if (threads > 1) {
      auto* lending = static_cast<gstest::LendingView*>(view);
      lending->requested = threads;
      lending->lend(threads - 1, log);
    } else {
      static_cast<OdGsBaseViewVectorizer*>(view)->vectorizer().vectorizerOutput().routeTo(log);
    }
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    if (wholeReferences) model->assignEntityAccessor(&OdGiIndirectEntityAccessorStub::instance());
    view->attachDrawable(space.get(), model.get());
  }
  ~Showing() {
    if (auto* lending = dynamic_cast<gstest::LendingView*>(view))
      lending->unroute();
    else
      static_cast<OdGsBaseViewVectorizer*>(view)->vectorizer().vectorizerOutput().routeTo(
          OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    device.releaseHeld();
    model.releaseHeld();
  }
  void lookAt(const OdGeExtents3d& e) {
    const OdGePoint3d c = e.minPoint() + (e.maxPoint() - e.minPoint()) * 0.5;
    const OdGeVector3d size = e.maxPoint() - e.minPoint();
    const double field = std::max({size.x, size.y, 1.0}) * 1.5;
    view->placeCamera(c + OdGeVector3d(0, 0, 1), c, OdGeVector3d(0, 1, 0), field, field, 0);
  }
  // Updates once, then looks at the extents the root container found and updates again; false
  // without a root container.
  bool lookAtEverything(OdGeExtents3d& extents) {
    update();
    OdGsContainerNode* root = model->rootContainerFor(space.get());
    if (!root) return false;
    if (!root->cachedExtents(extents)) extents = OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
    lookAt(extents);
    update();
    return true;
  }
  void update() {
    log.lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
  }
};

// A std::thread pool serves the engine for the scope.
struct PoolInstalled {
  OdSmartPtr<gstest::StdPool> pool = OdRxObjectImpl<gstest::StdPool>::createObject();
  PoolInstalled() { odGsSetThreadPoolService(pool.get()); }
  ~PoolInstalled() { odGsSetThreadPoolService(nullptr); }
  PoolInstalled(const PoolInstalled&) = delete;
  PoolInstalled& operator=(const PoolInstalled&) = delete;
};

TEST_P(BlockCacheCorpusTest, ReferenceNodesGiveTheStreamOfWholeReferences) {
  ASSERT_FALSE(giModule().isNull());
  if (const char* why = corpus::faultLeftToItsPart("BlockCacheCorpusTest", GetParam().file)) GTEST_SKIP() << why;
  const corpus::LoadedDrawing& loaded = corpus::loaded(GetParam().file);
  if (loaded.db.isNull()) return;  // drawings that do not load are the loaders' business
  OdDbDatabase* db = loaded.db.get();
  // Drawings without references check that plain entities are unchanged by the cache.
  RecordProperty("blockReferences", blockReferencesIn(db));
  try {
    Showing cached(db, false);
    OdGeExtents3d extents;
    ASSERT_TRUE(cached.lookAtEverything(extents));
    Showing whole(db, true);
    whole.lookAt(extents);
    whole.update();
    gstest::expectSameStream(cached.log.lines, whole.log.lines);
    // Played again from the recordings only.
    const std::vector<std::string> first = cached.log.lines;
    cached.update();
    EXPECT_EQ(cached.log.lines, first);
  } catch (const OdError& e) {
    ADD_FAILURE() << "failed with " << e.code();
  }
}

// Drawings with block references regenerate on three workers of a std::thread pool as on one
// thread: shared drawings claimed by one worker, the others waiting for them.
TEST_P(BlockCacheCorpusTest, AThreadedRegenerationGivesTheStreamOfOneThread) {
  ASSERT_FALSE(giModule().isNull());
  const corpus::LoadedDrawing& loaded = corpus::loaded(GetParam().file);
  if (loaded.db.isNull()) return;  // drawings that do not load are the loaders' business
  OdDbDatabase* db = loaded.db.get();
  if (blockReferencesIn(db) == 0) return;  // the threads meet no shared structure worth the run
  const PoolInstalled installed;
  try {
    Showing single(db, false);
    OdGeExtents3d extents;
    ASSERT_TRUE(single.lookAtEverything(extents));
    // The run leaves the database's threading mode as the application had it.
    for (OdInt32 mode : {0, 1}) {
      SCOPED_TRACE(mode);
      db->integerDatabaseOp(mode);
      Showing threaded(db, false, 3);
      threaded.lookAt(extents);
      threaded.update();
      const bool parallel = single.model->rootContainerFor(single.space.get())->children().size() >= 2;
      if (parallel) {
        EXPECT_EQ(threaded.device->regenThreadCount(), 3u);
      }
      gstest::expectSameStream(threaded.log.lines, single.log.lines);
      EXPECT_EQ(OdDbDatabaseHostedState::of(db)->multiThreadingMode(), mode);
      db->integerDatabaseOp(0);
    }
  } catch (const OdError& e) {
    ADD_FAILURE() << "failed with " << e.code();
  }
}

// Marks every block of the drawing as being drawn, as it is while another thread is inside the
// block's drawing, and clears the marks again at the end.
struct BlocksBeingDrawn {
  std::vector<OdDbBlockTableRecordPtr> records;
  explicit BlocksBeingDrawn(OdDbDatabase* db) {
    OdSmartPtr<OdDbBlockTable> table = OdSmartPtr<OdDbBlockTable>::cast(db->idOfBlockTable().fetchObject());
    if (table.isNull()) return;
    for (OdDbSymbolTableIteratorPtr it = table->makeIterator(); !it->isDone(); it->advance()) {
      if (it->currentId() == db->idOfModelSpace()) continue;
      OdDbBlockTableRecordPtr record = OdDbBlockTableRecordPtr::cast(it->openCurrent().get());
      if (record.isNull()) continue;
      OdDbBlockTableRecordImpl::getImpl(record.get())->setStateBit(OdDbBlockTableRecordImpl::kStateBeingDrawn, true);
      records.push_back(record);
    }
  }
  ~BlocksBeingDrawn() {
    for (const OdDbBlockTableRecordPtr& record : records)
      OdDbBlockTableRecordImpl::getImpl(record.get())->setStateBit(OdDbBlockTableRecordImpl::kStateBeingDrawn, false);
  }
};

// A block that one worker is drawing draws on another worker at the same time too: the workers
// share the drawing's database, which guards a block against drawing itself by the draw path then.
TEST_P(BlockCacheCorpusTest, ABlockBeingDrawnOnOneWorkerDrawsOnAnother) {
  ASSERT_FALSE(giModule().isNull());
  const corpus::LoadedDrawing& loaded = corpus::loaded(GetParam().file);
  if (loaded.db.isNull()) return;  // drawings that do not load are the loaders' business
  OdDbDatabase* db = loaded.db.get();
  if (blockReferencesIn(db) == 0) return;
  const PoolInstalled installed;
  try {
    Showing single(db, false);
    OdGeExtents3d extents;
    ASSERT_TRUE(single.lookAtEverything(extents));
    if (single.model->rootContainerFor(single.space.get())->children().size() < 2) return;
    Showing threaded(db, false, 3);
    threaded.lookAt(extents);
    {
      BlocksBeingDrawn marked(db);
      threaded.update();
    }
    EXPECT_EQ(threaded.device->regenThreadCount(), 3u);
    gstest::expectSameStream(threaded.log.lines, single.log.lines);
  } catch (const OdError& e) {
    ADD_FAILURE() << "failed with " << e.code();
  }
}

// In drawings with block references, selecting through the cache (references and plain entities
// from their recordings) finds the objects that selecting by drawing the whole space finds: point
// picks on shown geometry, and windows and crossing windows over a grid of the view.
TEST_P(BlockCacheCorpusTest, SelectionThroughTheCacheFindsWhatDirectSelectionFinds) {
  ASSERT_FALSE(giModule().isNull());
  const corpus::LoadedDrawing& loaded = corpus::loaded(GetParam().file);
  if (loaded.db.isNull()) return;  // drawings that do not load are the loaders' business
  OdDbDatabase* db = loaded.db.get();
  if (blockReferencesIn(db) == 0) return;
  try {
    Showing cached(db, false);
    OdGeExtents3d extents;
    ASSERT_TRUE(cached.lookAtEverything(extents));
    Showing direct(db, false);
    direct.view->detachAllDrawables();
    direct.view->attachDrawable(direct.space.get(), nullptr);
    direct.lookAt(extents);
    direct.update();
    std::vector<std::pair<std::vector<OdGeFlatPoint>, OdInt32>> picks;
    const std::size_t step = std::max<std::size_t>(1, cached.log.lines.size() / 24);
    for (std::size_t i = 0; i < cached.log.lines.size(); i += step) {
      const std::string& line = cached.log.lines[i];
      double x = 0, y = 0;
      const std::size_t at = line.find('(');
      if (line.rfind("polyline", 0) == 0 && at != std::string::npos &&
          std::sscanf(line.c_str() + at, "(%lf,%lf", &x, &y) == 2)
        picks.push_back({{OdGeFlatPoint(x, y)}, 1});
    }
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        for (OdInt32 mode : {0, 1})
          picks.push_back(
              {{OdGeFlatPoint(100 + 200 * i, 100 + 200 * j), OdGeFlatPoint(300 + 200 * i, 300 + 200 * j)}, mode});
    auto select = [](Showing& s, const std::vector<OdGeFlatPoint>& points, OdInt32 mode) {
      gstest::Picked picked;
      OdGsCacheSelection::selectNodes(static_cast<OdGsBaseViewVectorizer*>(s.view)->vectorizer(), points.data(),
                                      int(points.size()), mode, &picked);
      return picked.ids;
    };
    int found = 0;
    for (const auto& pick : picks) {
      SCOPED_TRACE(testing::Message() << "mode " << pick.second << " at " << pick.first[0].x << ", "
                                      << pick.first[0].y);
      const std::set<OdDbIdStub*> want = select(direct, pick.first, pick.second);
      EXPECT_EQ(select(cached, pick.first, pick.second), want);
      if (!want.empty()) ++found;
    }
    RecordProperty("picksFindingSomething", found);
  } catch (const OdError& e) {
    ADD_FAILURE() << "failed with " << e.code();
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, BlockCacheCorpusTest, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

// A block holding a dimension (whose own block is one line from (0,0) to (10,0)) and a line
// from (0,5) to (10,5), inserted once at (100,0) and once scaled by 2 at (200,0).
std::string nestedDimensionDrawing() {
  std::string s = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1009\n0\nENDSEC\n0\nSECTION\n2\nBLOCKS\n";
  s += "0\nBLOCK\n8\n0\n2\n*D1\n70\n1\n10\n0\n20\n0\n30\n0\n3\n*D1\n"
       "0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n0\n31\n0\n0\nENDBLK\n8\n0\n";
  s += "0\nBLOCK\n8\n0\n2\nHOLDER\n70\n0\n10\n0\n20\n0\n30\n0\n3\nHOLDER\n"
       "0\nDIMENSION\n8\n0\n2\n*D1\n10\n10\n20\n0\n30\n0\n"
       "11\n5\n21\n1\n31\n0\n70\n33\n1\n\n13\n0\n23\n0\n33\n0\n14\n10\n24\n0\n34\n0\n"
       "0\nLINE\n8\n0\n10\n0\n20\n5\n30\n0\n11\n10\n21\n5\n31\n0\n0\nENDBLK\n8\n0\n0\nENDSEC\n";
  s += "0\nSECTION\n2\nENTITIES\n"
       "0\nINSERT\n8\n0\n2\nHOLDER\n10\n100\n20\n0\n30\n0\n"
       "0\nINSERT\n8\n0\n2\nHOLDER\n10\n200\n20\n0\n30\n0\n41\n2\n42\n2\n43\n2\n0\nENDSEC\n0\nEOF\n";
  return s;
}

class NestedDimensionSelectionTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    if (HasFatalFailure()) return;
    m_gi = bridge_graphics_modules::loadGiModule();
  }
  void TearDown() override {
    m_gi = nullptr;
    bridge_graphics_modules::dropGiModule();
    DatabaseModuleFixture::TearDown();
  }
  OdRxModulePtr m_gi;
};

// A dimension inside a block reference is selected by what its own block draws, through the
// cache as when the whole space is drawn.
TEST_F(NestedDimensionSelectionTest, DimensionsInsideReferencesAreSelectedByWhatTheyNest) {
  ASSERT_FALSE(m_gi.isNull());
  OdDbDatabasePtr db = dbtest::newDatabase();
  std::string bytes = nestedDimensionDrawing();
  db->readDrawingStream(OdFlatMemStream::createOver(bytes.data(), bytes.size()).get(), false, nullptr, OdString());
  Showing cached(db.get(), false);
  OdGeExtents3d extents;
  ASSERT_TRUE(cached.lookAtEverything(extents));
  Showing direct(db.get(), false);
  direct.view->detachAllDrawables();
  direct.view->attachDrawable(direct.space.get(), nullptr);
  direct.lookAt(extents);
  direct.update();
  auto select = [](Showing& s, const OdGePoint3d& world, OdInt32 mode) {
    const OdGeMatrix3d toDevice = s.view->eyeToDeviceTransform() * s.view->worldToEyeMatrix();
    const OdGePoint3d a = OdGeMatrix3d::transformPoint(toDevice, world + OdGeVector3d(-0.5, -0.5, 0));
    const OdGePoint3d b = OdGeMatrix3d::transformPoint(toDevice, world + OdGeVector3d(0.5, 0.5, 0));
    const std::vector<OdGeFlatPoint> points = {OdGeFlatPoint(a.x, a.y), OdGeFlatPoint(b.x, b.y)};
    gstest::Picked picked;
    OdGsCacheSelection::selectNodes(static_cast<OdGsBaseViewVectorizer*>(s.view)->vectorizer(), points.data(),
                                    int(points.size()), mode, &picked);
    return picked.ids;
  };
  struct Case {
    const char* what;
    OdGePoint3d at;
  } cases[] = {
      {"the dimension's line in the plain reference", {105, 0, 0}},
      {"the block's own line in the plain reference", {105, 5, 0}},
      {"the dimension's line in the scaled reference", {210, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (OdInt32 mode : {0, 1}) {
      const std::set<OdDbIdStub*> want = select(direct, c.at, mode);
      if (mode == 1) {
        EXPECT_FALSE(want.empty());
      }
      EXPECT_EQ(select(cached, c.at, mode), want);
    }
  }
}

// A pool whose threads note the threading modes of the drawings when the run hands them work.
struct ModeProbe {
  std::vector<OdDbDatabase*> drawings;
  std::mutex lock;
  std::vector<std::vector<OdInt32>> seen;
  void note() {
    std::vector<OdInt32> modes;
    for (OdDbDatabase* db : drawings) modes.push_back(OdDbDatabaseHostedState::of(db)->multiThreadingMode());
    std::lock_guard<std::mutex> hold(lock);
    seen.push_back(modes);
  }
};

class ProbingThread : public gstest::StdPoolThread {
 public:
  ModeProbe* probe = nullptr;
  void runAsync(Routine routine, void* argument) override {
    probe->note();
    gstest::StdPoolThread::runAsync(routine, argument);
  }
};

class ProbingPool : public gstest::StdPool {
 public:
  ModeProbe probe;
  OdSmartPtr<OdRxPoolThread> newThread() override {
    OdSmartPtr<ProbingThread> thread = OdRxObjectImpl<ProbingThread>::createObject();
    thread->probe = &probe;
    return OdSmartPtr<OdRxPoolThread>(thread.get());
  }
};

// A drawing with another drawing attached as an external reference.
class ReferencedDrawingThreadingTest : public bridge_graphics_modules::GraphicsCorpusTest {};

TEST_P(ReferencedDrawingThreadingTest, AThreadedRunSwitchesTheAttachedDrawingAndTurnsBackOnlyWhatItSwitched) {
  ASSERT_FALSE(giModule().isNull());
  int error = 0;
  OdDbDatabasePtr host = corpus::loadDrawing(GetParam().file, error);
  ASSERT_FALSE(host.isNull()) << error;
  OdDbDatabasePtr attached = corpus::loadDrawing("2000_Line.dwg", error);
  ASSERT_FALSE(attached.isNull()) << error;
  try {
    OdDbObjectId record;
    {
      OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
      block->setRecordName(OdString(OD_T("ATTACHED")));
      OdSmartPtr<OdDbSymbolTable> table =
          OdDbSymbolTable::castOrThrow(host->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
      record = table->addRecord(block.get());
      OdDbBlockTableRecordImpl::getImpl(block.get())->setFlagBit(OdDbBlockTableRecordImpl::kExternalReference, true);
      block->setXrefDatabase(attached.get());
    }
    OdSmartPtr<ProbingPool> pool = OdRxObjectImpl<ProbingPool>::createObject();
    pool->probe.drawings = {host.get(), attached.get()};
    struct Installed {
      explicit Installed(OdRxThreadPoolService* service) { odGsSetThreadPoolService(service); }
      ~Installed() { odGsSetThreadPoolService(nullptr); }
    } installed(pool.get());
    // The attached drawing's mode as the application keeps it.
    for (OdInt32 kept : {0, 1}) {
      SCOPED_TRACE(kept);
      attached->integerDatabaseOp(kept);
      pool->probe.seen.clear();
      {
        Showing threaded(host.get(), false, 3);
        OdGeExtents3d extents;
        ASSERT_TRUE(threaded.lookAtEverything(extents));
        ASSERT_EQ(threaded.device->regenThreadCount(), 3u);
      }
      ASSERT_FALSE(pool->probe.seen.empty());
      for (const std::vector<OdInt32>& modes : pool->probe.seen) EXPECT_EQ(modes, (std::vector<OdInt32>{1, 1}));
      EXPECT_EQ(OdDbDatabaseHostedState::of(host)->multiThreadingMode(), 0);
      EXPECT_EQ(OdDbDatabaseHostedState::of(attached)->multiThreadingMode(), kept);
    }
    attached->integerDatabaseOp(0);
    OdDbBlockTableRecord::castOrThrow(record.fetchObjectOrThrow(OdDb::kForWrite).get())->setXrefDatabase(nullptr);
  } catch (const OdError& e) {
    ADD_FAILURE() << "failed with " << e.code();
  }
}

// One drawing whose model space holds enough for a parallel run; skipped without the test drawings.
std::vector<corpus::Drawing> referencingDrawing() {
  for (const corpus::Drawing& d : corpus::parameters())
    if (d.file == "example_2000.dwg") return {d};
  return {corpus::Drawing()};
}

INSTANTIATE_TEST_SUITE_P(Drawing, ReferencedDrawingThreadingTest, ::testing::ValuesIn(referencingDrawing()),
                         corpus::testName);

}  // namespace

}  // namespace bridge_block_cache_corpus_test
