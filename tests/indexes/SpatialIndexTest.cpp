// The spatial index tree: the deferred build over a cubed box, growth and shrinking of the root,
// queries against a plain scan, and the entities of the shared drawings.

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "gi/interfaces/OdGiModule.h"
#include "indexes/OdSiModule.h"
#include "indexes/OdSiSpatialIndex.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/ThreadsCounter.h"

namespace xref_SpatialIndexTest {

// Test entry with a fixed answer. The index is handed raw pointers to these, so tests hold them in
// locals or in a std::deque, where emplace_back keeps the addresses of earlier elements valid.
struct Box final : OdSiEntity {
  Box(OdGePoint3d a, OdGePoint3d b, bool has = true) : box(a, b), hasBox(has) {}
  bool entityExtents(OdGeExtents3d& out) const override {
    if (hasBox) out = box;
    return hasBox;
  }
  OdGeExtents3d box;
  bool hasBox;
};

// Keeps the reports in order and with repeats. A set here would hide an entry reported twice,
// which the tests detect by comparing this vector's size with that of a set built from it.
struct Collect : OdSiVisitor {
  void visitEntity(OdSiEntity* entry, bool whole) override {
    seen.push_back(entry);
    if (whole) ++wholeCount;
  }
  std::vector<OdSiEntity*> seen;
  int wholeCount = 0;
};

// Computes the expected answer of a query without the tree. Entries without a box or with one out
// of range count as found, because the index reports those to every query. They are tested first,
// so the shape is not asked about a box it cannot judge. Callers pass the index's own tolerance,
// which can differ from the one given to makeIndex.
std::set<OdSiEntity*> scan(const std::deque<Box>& boxes, const OdSiShape& shape, const OdGeTolerance& tol) {
  std::set<OdSiEntity*> out;
  for (const Box& b : boxes)
    if (!b.hasBox || !OdSi::isBoxInRange(b.box) || shape.testBoxSecond(b.box, false, tol))
      out.insert(const_cast<Box*>(&b));
  return out;
}

TEST(SpatialIndex, BuildsOverACubeOfTheCollectedBoxes) {
  OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex(0, 0, 30, 20, 1e-10);
  OdGeExtents3d extents;
  EXPECT_FALSE(index->fetchExtents(extents));
  Box first(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 1, 1));
  index->insertEntity(&first);
  Collect all;
  // The insertion above is only collected; this first query makes the index build its tree.
  index->queryShape(OdSi::overallSpace(), all);
  ASSERT_TRUE(index->fetchExtents(extents));
  // The box measures 2 by 1 by 1. Its longest side, 2, is laid off from the minimum corner on each
  // axis, giving (0,0,0) to (2,2,2).
  EXPECT_EQ(extents.minPoint(), OdGePoint3d(0, 0, 0));
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(2, 2, 2));
  // Twice the 1e-10 given to makeIndex, on a root whose side is 2, so the tolerance has to be read
  // back after the build.
  EXPECT_DOUBLE_EQ(index->indexTolerance().equalPoint(), 2e-10);
  EXPECT_EQ(all.seen.size(), 1u);
  EXPECT_EQ(all.wholeCount, 1);
}

TEST(SpatialIndex, GrowsItsRootDownwardAlongEveryAxis) {
  OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex();
  Box seed(OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2));
  index->insertEntity(&seed);
  OdGeExtents3d extents;
  // Asking for the extents also runs the deferred build, so the next box meets a live root from
  // (1,1,1) to (2,2,2). Were both boxes collected first, the cube over their union would be
  // (-3,0,0) to (2,5,5) instead.
  ASSERT_TRUE(index->fetchExtents(extents));
  Box far(OdGePoint3d(-3, 0, 0), OdGePoint3d(0, 1, 1));
  index->insertEntity(&far);
  ASSERT_TRUE(index->fetchExtents(extents));
  // The maximum corner stays at 2 while the side doubles from 1 until x = -3 is covered: side 2
  // reaches 0, side 4 reaches -2, side 8 reaches -6. y and z go down by the same amount.
  EXPECT_EQ(extents.minPoint(), OdGePoint3d(-6, -6, -6));
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(2, 2, 2));
  Collect all;
  index->queryShape(OdSi::overallSpace(), all);
  EXPECT_EQ(all.seen.size(), 2u);
}

TEST(SpatialIndex, ReportsBoxlessEntriesToEveryQueryAndRemovesThem) {
  OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex();
  Box none(OdGePoint3d(), OdGePoint3d(), false);
  Box huge(OdGePoint3d(0, 0, 0), OdGePoint3d(2e10, 1, 1));
  Box plain(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  for (Box* b : {&none, &huge, &plain}) index->insertEntity(b);
  Collect nothing;
  index->queryShape(OdSi::noSpace(), nothing);
  // A shape that matches nothing still gets the entry without a box and the one whose side of 2e10
  // is out of range, in order of insertion; the ordinary box is left out.
  EXPECT_EQ(nothing.seen, (std::vector<OdSiEntity*>{&none, &huge}));
  EXPECT_TRUE(index->removeEntity(&none));
  EXPECT_FALSE(index->removeEntity(&none));
  EXPECT_TRUE(index->removeEntity(&plain));
  OdGeExtents3d extents;
  // The huge entry is still held here, yet it adds nothing to the extents, so with the plain box
  // removed there is no root to report.
  EXPECT_FALSE(index->fetchExtents(extents));
}

TEST(SpatialIndex, KeepsLeavesWithinTheirLimits) {
  struct Case {
    int depth, leaf;
  };
  for (const Case c : {Case{0, 2}, Case{30, 1}, Case{2, 1}}) {
    OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex(0, 0, c.depth, c.leaf, 1e-10);
    std::deque<Box> boxes;
    // Boxes of side 0.5 step along x while y cycles through 0 to 6: i = 10 gives (10,3,0) to
    // (10.5,3.5,0.5), inside the window below. i = 12 and i = 19 start at y = 5 and just touch its
    // edge, so tree and scan must judge contact alike.
    for (int i = 0; i < 50; ++i) boxes.emplace_back(OdGePoint3d(i, i % 7, 0), OdGePoint3d(i + 0.5, i % 7 + 0.5, 0.5));
    for (Box& b : boxes) index->insertEntity(&b);
    OdSi::Extent3d window(OdGeExtents3d(OdGePoint3d(10, 2, 0), OdGePoint3d(20, 5, 1)));
    Collect found;
    index->queryShape(window, found);
    const std::set<OdSiEntity*> got(found.seen.begin(), found.seen.end());
    EXPECT_EQ(got.size(), found.seen.size()) << "an entry was reported twice";
    EXPECT_EQ(got, scan(boxes, window, index->indexTolerance())) << c.depth << "/" << c.leaf;
    for (Box& b : boxes) EXPECT_TRUE(index->removeEntity(&b));
    OdGeExtents3d extents;
    EXPECT_FALSE(index->fetchExtents(extents));
  }
}

TEST(SpatialIndex, PlanarModeNeverCubesZ) {
  OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex(OdSiSpatialIndex::kPlanar);
  Box flat(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 1));
  index->insertEntity(&flat);
  OdGeExtents3d extents;
  ASSERT_TRUE(index->fetchExtents(extents));
  // x has the longest side, 4, and y is widened from 2 to match; z keeps its 1, where cubing would
  // have made it 4.
  EXPECT_EQ(extents.maxPoint(), OdGePoint3d(4, 4, 1));
  // A later box far away in z still goes in and is found.
  Box high(OdGePoint3d(1, 1, 50), OdGePoint3d(2, 2, 60));
  index->insertEntity(&high);
  Collect all;
  index->queryShape(OdSi::overallSpace(), all);
  EXPECT_EQ(all.seen.size(), 2u);
}

// The index counts as a reference of its own from the start, before any smart pointer holds it.
TEST(SpatialIndex, AnAllocatedIndexHoldsOneReference) {
  OdSiSpatialIndex* raw = OdSiSpatialIndex::allocateIndex(OdSiSpatialIndex::kPlanar, 4, 3, 2, 1e-6);
  ASSERT_NE(raw, nullptr);
  EXPECT_EQ(raw->referenceCount(), 1);
  // kOdAdopt takes over the reference counted above instead of adding a second one that nobody
  // would release.
  OdSiSpatialIndexPtr index(raw, kOdAdopt);
  EXPECT_EQ(index->depthLimit(), 3u);
  EXPECT_EQ(index->leafCapacity(), 2u);
  EXPECT_DOUBLE_EQ(index->indexTolerance().vectorTolerance, 1e-6);
}

// With the lock options set and worker threads counted, writers on several threads and readers
// that meet the deferred build on several threads leave every entry in the tree exactly once.
class SpatialIndexThreads : public ::testing::Test {
 protected:
  // Counts a worker thread as running, the condition under which the lock options are tested.
  // TearDown has to undo it, since the counter is shared by the process and later tests would
  // otherwise run with it raised.
  void SetUp() override { runningThreadsCounter().increment(); }
  void TearDown() override { runningThreadsCounter().decrement(); }
  static constexpr int kThreads = 4;
  static constexpr int kPerThread = 1500;
  // The moduli 97, 89 and 7 share no factor, so positions repeat only after 60431 boxes and the
  // 6000 used here all differ. i = 100, for instance, starts at (3,11,2).
  static std::deque<Box> boxes(int count) {
    std::deque<Box> out;
    for (int i = 0; i < count; ++i)
      out.emplace_back(OdGePoint3d(i % 97, i % 89, i % 7), OdGePoint3d(i % 97 + 0.5, i % 89 + 0.5, i % 7 + 0.5));
    return out;
  }
  // Returns the distinct entries and puts the raw number of reports into reports; the two differ
  // when an entry was reported more than once.
  static std::set<OdSiEntity*> everything(OdSiSpatialIndex& index, std::size_t& reports) {
    Collect all;
    index.queryShape(OdSi::overallSpace(), all);
    reports = all.seen.size();
    return {all.seen.begin(), all.seen.end()};
  }
};

TEST_F(SpatialIndexThreads, WritersTakeTurns) {
  OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex(OdSiSpatialIndex::kLockWriters);
  Box seed(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  index->insertEntity(&seed);
  OdGeExtents3d extents;
  ASSERT_TRUE(index->fetchExtents(extents));  // live from here: every insertion goes into the tree
  std::deque<Box> all = boxes(kThreads * kPerThread);
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      // Thread t owns the indices from t * 1500 to t * 1500 + 1499, so the threads share the index
      // but no entry.
      for (int i = 0; i < kPerThread; ++i) index->insertEntity(&all[static_cast<std::size_t>(t * kPerThread + i)]);
      // Every other entry of this thread goes again.
      for (int i = 0; i < kPerThread; i += 2)
        EXPECT_TRUE(index->removeEntity(&all[static_cast<std::size_t>(t * kPerThread + i)]));
    });
  for (std::thread& w : writers) w.join();
  std::size_t reports = 0;
  const std::set<OdSiEntity*> found = everything(*index, reports);
  EXPECT_EQ(reports, found.size());
  // 4 * 1500 = 6000 entries went in, half were taken out again, and the seed remains: 3001.
  EXPECT_EQ(found.size(), 1u + kThreads * kPerThread / 2);
  EXPECT_EQ(found.count(&all[1]), 1u);
  EXPECT_EQ(found.count(&all[0]), 0u);
}

TEST_F(SpatialIndexThreads, ReadersShareOneDeferredBuild) {
  OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex(OdSiSpatialIndex::kLockReaders);
  std::deque<Box> all = boxes(kThreads * kPerThread);
  // One thread inserts before any reader starts and nothing asks for the tree in between, so the
  // readers find the build still pending.
  for (Box& b : all) index->insertEntity(&b);
  std::vector<std::size_t> seen(kThreads);
  std::vector<std::size_t> distinct(kThreads);
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t)
    readers.emplace_back([&, t] {
      distinct[static_cast<std::size_t>(t)] = everything(*index, seen[static_cast<std::size_t>(t)]).size();
    });
  for (std::thread& r : readers) r.join();
  for (int t = 0; t < kThreads; ++t) {
    // Entries put in by two builds would raise this count above 6000, and a query on a half-built
    // tree would lower it.
    EXPECT_EQ(seen[static_cast<std::size_t>(t)], all.size()) << "reader " << t;
    EXPECT_EQ(distinct[static_cast<std::size_t>(t)], all.size()) << "reader " << t;
  }
}

// The entities of every shared drawing: each window finds what a scan of the same boxes finds.
class SpatialIndexOnDrawings : public DatabaseModuleFixture {};

TEST_F(SpatialIndexOnDrawings, FindsWhatAScanFinds) {
  if (corpus::sharedDrawings().empty()) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int drawings = 0;
  for (const corpus::Drawing& drawing : corpus::sharedDrawings()) {
    SCOPED_TRACE(drawing.file);
    int error = 0;
    OdDbDatabasePtr db = corpus::loadDrawing(drawing.file, error);
    if (db.isNull()) continue;
    std::deque<Box> boxes;
    OdDbBlockTableRecordPtr space =
        OdDbBlockTableRecord::castOrThrow(db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbObjectPtr entity = it->openCurrent(OdDb::kForRead);
      if (entity.isNull()) continue;
      OdGeExtents3d box;
      bool has = false;
      // An entity whose extents fail, throw or come out empty stays in the test as a boxless
      // entry, which index and scan must then both report for every window.
      try {
        has = entity->drawableExtents(box) == eOk && box.isNonEmpty();
      } catch (const OdError&) {
      }
      boxes.emplace_back(box.minPoint(), box.maxPoint(), has);
    }
    if (boxes.empty()) continue;
    ++drawings;
    OdSiSpatialIndexPtr index = OdSiSpatialIndex::makeIndex(6, static_cast<unsigned>(boxes.size()), 30, 20, 1e-10);
    for (Box& b : boxes) index->insertEntity(&b);
    OdGeExtents3d all;
    if (!index->fetchExtents(all)) continue;
    const OdGePoint3d lo = all.minPoint();
    const OdGePoint3d hi = all.maxPoint();
    const OdGePoint3d mid = all.center();
    // The first three windows meet at the root's centre, so entities lying across it belong to
    // more than one. The last spans the middle half of each axis: for a root from 0 to 8 it runs
    // from 2 to 6.
    const OdGeExtents3d windows[] = {OdGeExtents3d(lo, mid), OdGeExtents3d(mid, hi),
                                     OdGeExtents3d(OdGePoint3d(lo.x, mid.y, lo.z), OdGePoint3d(mid.x, hi.y, hi.z)),
                                     OdGeExtents3d(lo + (mid - lo) * 0.5, mid + (hi - mid) * 0.5)};
    for (const OdGeExtents3d& w : windows) {
      OdSi::Extent3d window(w);
      Collect found;
      index->queryShape(window, found);
      const std::set<OdSiEntity*> got(found.seen.begin(), found.seen.end());
      EXPECT_EQ(got.size(), found.seen.size());
      EXPECT_EQ(got, scan(boxes, window, index->indexTolerance()));
    }
  }
  // Keeps the test from passing when no drawing with entities could be loaded.
  EXPECT_GT(drawings, 0);
}

}  // namespace xref_SpatialIndexTest

// The graphics cache's spatial index over the tree: an entry is found where it was filed, moves
// with its extents, leaves when taken out, and extents beyond the tree's range are not filed.
namespace gs_spatial_index_over_tree {

TEST(GsSpatialIndexOverTree, EntriesAreFoundWhereTheyWereFiled) {
  std::unique_ptr<OdGsSpatialIndex> index = odSiMakeGsSpatialIndex();
  // The index files const void pointers, so the addresses of these serve as keys and their values
  // do not matter.
  int a = 0, b = 0, c = 0;
  const auto box = [](double x, double y) {
    return OdGeExtents3d(OdGePoint3d(x - 1, y - 1, 0), OdGePoint3d(x + 1, y + 1, 0));
  };
  const auto near = [&](double x, double y) {
    std::vector<const void*> found;
    index->queryShape(OdSi::Extent3d(box(x, y)), found);
    std::sort(found.begin(), found.end());
    return found;
  };
  // The addresses of a and b have no fixed order, so found and expected keys are both sorted
  // before they are compared.
  const auto sorted = [](std::vector<const void*> v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  EXPECT_TRUE(index->fileEntry(&a, box(0, 0)));
  EXPECT_TRUE(index->fileEntry(&b, box(50, 50)));
  EXPECT_FALSE(index->fileEntry(&c, OdGeExtents3d(OdGePoint3d(0, 0, 0), OdGePoint3d(1e12, 1, 0))));
  EXPECT_FALSE(index->fileEntry(&c, OdGeExtents3d()));
  // The two refused calls for c left nothing behind.
  EXPECT_EQ(index->entryCount(), 2u);
  EXPECT_EQ(near(0, 0), sorted({&a}));
  EXPECT_EQ(near(50, 50), sorted({&b}));
  // Moved: found at its new place only; filed again unchanged: nothing moves.
  EXPECT_TRUE(index->fileEntry(&a, box(50, 51)));
  EXPECT_TRUE(index->fileEntry(&a, box(50, 51)));
  EXPECT_EQ(index->entryCount(), 2u);
  EXPECT_TRUE(near(0, 0).empty());
  // a now covers 49 to 51 in x and 50 to 52 in y, b covers 49 to 51 on both, so a window around
  // (50,50) meets both.
  EXPECT_EQ(near(50, 50), sorted({&a, &b}));
  // Extents that became invalid take the entry out.
  EXPECT_FALSE(index->fileEntry(&b, OdGeExtents3d()));
  EXPECT_EQ(near(50, 50), sorted({&a}));
  index->removeEntry(&a);
  index->removeEntry(&a);
  EXPECT_EQ(index->entryCount(), 0u);
  EXPECT_TRUE(near(50, 50).empty());
}

// Children regenerated on worker threads file, move and take out their entries at once, and the
// display pass then queries from several threads: every entry is found exactly where it was last
// filed, and the count agrees.
TEST(GsSpatialIndexOverTree, ThreadsFileAndQueryTogether) {
  runningThreadsCounter().increment();
  // The decrement sits in a destructor because a failed ASSERT returns from the test at once, and
  // the raised counter would stay for later tests.
  struct Stop {
    ~Stop() { runningThreadsCounter().decrement(); }
  } stop;
  std::unique_ptr<OdGsSpatialIndex> index = odSiMakeGsSpatialIndex();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 800;
  std::vector<int> keys(kThreads * kPerThread);
  // 61 * 53 = 3233 exceeds the 3200 keys, so no two boxes share a place. i = 62 lies at (1,9), and
  // with a shift of 500 at (501,9).
  const auto box = [](int i, double shift) {
    const double x = i % 61 + shift, y = i % 53;
    return OdGeExtents3d(OdGePoint3d(x, y, 0), OdGePoint3d(x + 0.5, y + 0.5, 0.5));
  };
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t)
    writers.emplace_back([&, t] {
      for (int i = t * kPerThread; i < (t + 1) * kPerThread; ++i) EXPECT_TRUE(index->fileEntry(&keys[i], box(i, 0)));
      // Every second entry moves far away, every fourth leaves.
      for (int i = t * kPerThread; i < (t + 1) * kPerThread; i += 2)
        EXPECT_TRUE(index->fileEntry(&keys[i], box(i, 500)));
      for (int i = t * kPerThread; i < (t + 1) * kPerThread; i += 4) index->removeEntry(&keys[i]);
    });
  for (std::thread& w : writers) w.join();
  ASSERT_EQ(index->entryCount(), static_cast<std::size_t>(kThreads * kPerThread * 3 / 4));
  // The near window covers x from -1 to 100 and the far one from 499 to 600, so a moved entry that
  // still turns up near was left behind at its old place.
  const OdSi::Extent3d nearWindow(OdGeExtents3d(OdGePoint3d(-1, -1, -1), OdGePoint3d(100, 100, 1)));
  const OdSi::Extent3d farWindow(OdGeExtents3d(OdGePoint3d(499, -1, -1), OdGePoint3d(600, 100, 1)));
  std::vector<std::vector<const void*>> nearFound(kThreads), farFound(kThreads);
  std::vector<std::thread> readers;
  for (int t = 0; t < kThreads; ++t)
    readers.emplace_back([&, t] {
      index->queryShape(nearWindow, nearFound[static_cast<std::size_t>(t)]);
      index->queryShape(farWindow, farFound[static_cast<std::size_t>(t)]);
    });
  for (std::thread& r : readers) r.join();
  std::set<const void*> expectNear, expectFar;
  for (int i = 0; i < kThreads * kPerThread; ++i) {
    // Multiples of 4 were taken out, 800 of them; the remaining 800 even indices moved far, and
    // the 1600 odd ones stayed near.
    if (i % 4 == 0) continue;
    (i % 2 == 0 ? expectFar : expectNear).insert(&keys[i]);
  }
  for (int t = 0; t < kThreads; ++t) {
    SCOPED_TRACE(t);
    const std::vector<const void*>& n = nearFound[static_cast<std::size_t>(t)];
    const std::vector<const void*>& f = farFound[static_cast<std::size_t>(t)];
    EXPECT_EQ(n.size(), expectNear.size());
    EXPECT_EQ(std::set<const void*>(n.begin(), n.end()), expectNear);
    EXPECT_EQ(f.size(), expectFar.size());
    EXPECT_EQ(std::set<const void*>(f.begin(), f.end()), expectFar);
  }
}

// Registering the tree installs it as the graphics cache's index; unregistering takes it away.
TEST(GsSpatialIndexOverTree, RegisteringTheTreeInstallsTheFactory) {
  odSiRegisterSpatialIndexClass();
  EXPECT_EQ(odGsSpatialIndexFactory(), &odSiMakeGsSpatialIndex);
  // Has to be undone here, since the module test further down starts by expecting no factory.
  odSiUnregisterSpatialIndexClass();
  EXPECT_EQ(odGsSpatialIndexFactory(), nullptr);
}

// The graphics-interface module loads the spatial index module when it starts and lets it go when
// it stops: while it runs the tree is registered and the graphics cache indexes with it.
class SpatialIndexModuleTest : public DatabaseModuleFixture {};

TEST_F(SpatialIndexModuleTest, TheGraphicsModuleLoadsItAndLetsItGo) {
  ASSERT_EQ(spatialIndexModule(), nullptr);
  EXPECT_EQ(odGsSpatialIndexFactory(), nullptr);
  loadGiModule();
  ASSERT_NE(spatialIndexModule(), nullptr);
  EXPECT_TRUE(spatialIndexModule()->moduleName() == OdString(OD_T("DU_VurozedArido.dll")));
  EXPECT_NE(currentSiModule(), nullptr);
  EXPECT_NE(OdSiSpatialIndex::desc(), nullptr);
  EXPECT_EQ(odGsSpatialIndexFactory(), &odSiMakeGsSpatialIndex);
  // Another holder keeps it past the graphics module's stop.
  ASSERT_TRUE(loadSpatialIndexModule());
  // One reference belongs to the graphics module, the other to the load just above.
  EXPECT_EQ(spatialIndexModule()->referenceCount(), 2);
  releaseGiModule();
  ASSERT_NE(spatialIndexModule(), nullptr);
  EXPECT_NE(OdSiSpatialIndex::desc(), nullptr);
  releaseSpatialIndexModule();
  EXPECT_EQ(spatialIndexModule(), nullptr);
  EXPECT_EQ(currentSiModule(), nullptr);
  EXPECT_EQ(OdSiSpatialIndex::desc(), nullptr);
  EXPECT_EQ(odGsSpatialIndexFactory(), nullptr);
  // Nobody holds the module now, so one more release must throw; ADD_FAILURE marks the case where
  // it returns normally.
  try {
    releaseSpatialIndexModule();
    ADD_FAILURE() << "a module never held was released";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotInitializedYet);
  }
  // A later start loads it again.
  loadGiModule();
  EXPECT_NE(OdSiSpatialIndex::desc(), nullptr);
  releaseGiModule();
  EXPECT_EQ(spatialIndexModule(), nullptr);
}

}  // namespace gs_spatial_index_over_tree
