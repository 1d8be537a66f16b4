// Views of a device updated on worker threads: the groups planned from the views' screen
// rectangles, views of one group running at once, overlapping views one after another, every view
// updated once, and the fall back to the calling thread.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <stdexcept>

#include "gs/device/OdGsParallelViewUpdate.h"
#include "platform/ThreadId.h"
#include "runtime/threads/ThreadsCounter.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/MtTestPool.h"

namespace gs_parallel_view_update_test {

namespace {

// Places rectangles on a 100 by 100 device and checks how ParallelViewUpdate orders and groups the
// views, then runs real updates to see which views met and on which threads. The pool stands in
// for the thread service, and its numbers decide how many threads a plan may use. Every view
// writes into one Recorder under that recorder's mutex, so views on different threads can be
// compared afterwards. Planning tests build a plan, collect the views and then plan the groups, in
// that order; the running tests go through updateDevice or runParallelViewUpdate instead.
class TestPool : public OdGsThreadPoolService {
 public:
  unsigned workers = 4;
  unsigned secondLimit = 4;
  // Atomic so that it may be raised from whichever thread asks for a worker.
  std::atomic<int> made{0};
  unsigned processorCount() const override { return workers; }
  unsigned secondWorkerLimit() const override { return secondLimit; }
  OdGsPoolWorkerThreadPtr newWorkerThread() override {
    ++made;
    return std::make_shared<gstest::StdViewWorker>();
  }
};

class RecordingView;

// What the views saw while they updated, shared by all of them.
struct Recorder {
  // Guards every other member, which views on several threads change during an update.
  std::mutex mutex;
  std::condition_variable cv;
  std::set<const RecordingView*> active;
  // A high-water mark that is never lowered, which the wait in updateView relies on.
  std::size_t mostActive = 0;
  // Holds each meeting in both orders, so a lookup need not care which view came first.
  std::set<std::pair<const RecordingView*, const RecordingView*>> seenTogether;
  // Starts far above a real count, so the first sample replaces it.
  int leastRunningThreads = 1 << 30;
};

class RecordingView : public OdGsBaseViewVectorizer {
 public:
  Recorder* recorder = nullptr;
  std::atomic<int> updates{0};
  std::uint32_t threadId = 0;
  // Waits (bounded) until this many views have updated at once, itself included.
  std::size_t together = 1;
  bool throws = false;
  // The default sets no bound of its own and leaves the limit to the pool and the number of views.
  OdUInt32 threadBound = 0xFFFFFFFFu;

  OdUInt32 maxThreadCount() const override { return threadBound; }

  void updateView() override {
    // Counted before anything can throw, so a failing view still shows that it was updated.
    ++updates;
    threadId = platformCurrentThreadId();
    {
      // A unique_lock is needed because wait_for gives up the mutex while it sleeps; otherwise no
      // second view could enter and be counted.
      std::unique_lock<std::mutex> lock(recorder->mutex);
      // Runs before this view joins the active set, so a view is never paired with itself.
      for (const RecordingView* other : recorder->active) {
        recorder->seenTogether.insert({other, this});
        recorder->seenTogether.insert({this, other});
      }
      recorder->active.insert(this);
      recorder->mostActive = std::max(recorder->mostActive, recorder->active.size());
      recorder->cv.notify_all();
      // Tests the high-water mark, not the current number of active views. With together = 3 the
      // third view raises the mark to 3 and may leave before the others wake; they still pass.
      // With the default of 1 nobody waits. After 20 seconds the view goes on, so a wrong plan
      // fails the expectations instead of hanging.
      recorder->cv.wait_for(lock, std::chrono::seconds(20), [this] { return recorder->mostActive >= together; });
      recorder->leastRunningThreads = std::min(recorder->leastRunningThreads, runningThreadsCounter().count());
      recorder->active.erase(this);
      recorder->cv.notify_all();
    }
    // Thrown after the block has released the lock and taken this view out of the active set, so
    // other views are not blocked. The base update is not reached.
    if (throws) throw std::runtime_error("view failed");
    OdGsBaseViewVectorizer::updateView();
  }
  bool ranWith(const RecordingView* other) const {
    std::lock_guard<std::mutex> lock(recorder->mutex);
    return recorder->seenTogether.count({this, other}) != 0;
  }
};

class RecordingDevice : public OdGsBaseVectorizeDevice {
 protected:
  // The static_cast in addView depends on this: every view the device makes is a RecordingView.
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<RecordingView>::createObject().get()); }
};

struct ViewPlacement {
  OdInt32 x0, y0, x1, y1;  // pixels of a 100 by 100 device
  bool primary;
};

class ParallelViewUpdateTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<RecordingDevice>::createObject();
    registerGsThreadPoolService(&pool);
  }
  void TearDown() override {
    // The pool is a member of the fixture and was registered by address, so it is withdrawn before
    // the fixture is destroyed.
    registerGsThreadPoolService(nullptr);
    // These are raw pointers, so they are dropped before the device is released.
    views.clear();
    device.releaseHeld();
    GsTest::TearDown();
  }
  RecordingView* addView(const ViewPlacement& placement) {
    OdGsClientViewInfo info;
    info.flags = placement.primary ? OdGsClientViewInfo::kOverallView : 0;
    OdGsViewPtr view = device->makeView(&info, nullptr);
    device->adoptView(view.get());
    auto* recording = static_cast<RecordingView*>(view.get());
    // Must be set before any update, since updateView uses the recorder without checking it.
    recording->recorder = &recorder;
    recording->placeNormalizedViewport(OdGeFlatPoint(placement.x0 / 100.0, placement.y0 / 100.0),
                                       OdGeFlatPoint(placement.x1 / 100.0, placement.y1 / 100.0));
    views.push_back(recording);
    device->setOutputRect({0, 0, 100, 100});  // places every view on the device
    return recording;
  }
  void addViews(const std::vector<ViewPlacement>& placements) {
    for (const ViewPlacement& placement : placements) addView(placement);
  }
  // Indices (in device order) of the planned view order.
  std::vector<int> plannedOrder(const ParallelViewUpdate& plan) const {
    std::vector<int> order;
    // A planned view that is not in the list gives the index views.size(), which matches no
    // expected order.
    for (OdGsViewImpl* v : plan.views()) order.push_back(int(std::find(views.begin(), views.end(), v) - views.begin()));
    return order;
  }

  TestPool pool;
  Recorder recorder;
  OdSmartPtr<RecordingDevice> device;
  std::vector<RecordingView*> views;
};

// Covers the whole device and so overlaps every other view; as the primary first view it is
// expected in a group of its own.
constexpr ViewPlacement kPaper{0, 0, 100, 100, true};

TEST_F(ParallelViewUpdateTest, GroupsFollowScreenOverlap) {
  struct Case {
    const char* name;
    unsigned threads;
    std::vector<ViewPlacement> views;
    std::vector<int> order;
    std::vector<unsigned> sizes;
  };
  // The order lists view indices and the sizes cut that list into groups. Order {0, 1, 3, 4, 2}
  // with sizes {1, 3, 1} means view 0 alone, then 1, 3 and 4 together, then 2, which shares x 20
  // to 30 with view 1 and has to wait for it. In the first two cases the strips are 48 to 50 and
  // 47 to 50, so one pixel decides between sharing a group and running apart.
  const Case cases[] = {
      {"a shared strip of 2 pixels is no overlap",
       2,
       {kPaper, {0, 0, 50, 100, false}, {48, 0, 100, 100, false}},
       {0, 1, 2},
       {1, 2}},
      {"3 pixels each way separate",
       2,
       {kPaper, {0, 0, 50, 100, false}, {47, 0, 100, 100, false}},
       {0, 1, 2},
       {1, 1, 1}},
      {"a view never passes an earlier view it overlaps",
       3,
       {kPaper, {0, 0, 30, 30, false}, {20, 0, 50, 30, false}, {60, 0, 80, 30, false}, {0, 60, 30, 90, false}},
       {0, 1, 3, 4, 2},
       {1, 3, 1}},
      {"a later overlap closes nothing early",
       2,
       {kPaper, {0, 0, 20, 20, false}, {30, 0, 50, 20, false}, {40, 0, 60, 20, false}},
       {0, 1, 2, 3},
       {1, 2, 1}},
      {"without overlap runs of the thread count",
       3,
       {kPaper,
        {0, 0, 8, 8, false},
        {10, 0, 18, 8, false},
        {20, 0, 28, 8, false},
        {30, 0, 38, 8, false},
        {40, 0, 48, 8, false},
        {50, 0, 58, 8, false},
        {60, 0, 68, 8, false}},
       {0, 1, 2, 3, 4, 5, 6, 7},
       {1, 3, 3, 1}},
      {"a primary last view goes last on its own",
       2,
       {kPaper, {0, 0, 30, 30, false}, {20, 0, 50, 30, false}, {60, 0, 80, 30, false}, kPaper},
       {0, 1, 3, 2, 4},
       {1, 2, 1, 1}},
      {"a non-primary first view cuts runs whatever overlaps",
       2,
       {{0, 0, 50, 50, false}, {0, 0, 50, 50, false}, {0, 0, 50, 50, false}},
       {0, 1, 2},
       {2, 1}},
      {"fewer threads than views needed are bounded by the views",
       8,
       {kPaper, {0, 0, 10, 10, false}, {20, 0, 30, 10, false}},
       {0, 1, 2},
       {1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty device, because the expected indices count from its first
    // view.
    device->dropAllViews();
    views.clear();
    pool.workers = c.threads;
    addViews(c.views);
    ParallelViewUpdate plan(*device);
    // The flag is up as soon as a plan exists; the check after the loop shows it is down once the
    // last plan has left its scope.
    EXPECT_NE(device->stateFlags() & OdGsBaseVectorizeDevice::kParallelUpdate, 0u);
    plan.collectViewsToUpdate();
    ASSERT_TRUE(plan.planParallelGroups());
    EXPECT_EQ(plannedOrder(plan), c.order);
    EXPECT_EQ(plan.groupSizes(), c.sizes);
  }
  EXPECT_EQ(device->stateFlags() & OdGsBaseVectorizeDevice::kParallelUpdate, 0u);
}

TEST_F(ParallelViewUpdateTest, ClipContoursNarrowTheRectangleThatOverlaps) {
  pool.workers = 2;
  addViews({kPaper, {0, 0, 60, 60, false}, {40, 0, 100, 60, false}});
  // The second view shows only its right part, clear of the first view.
  const OdInt32 counts[] = {4};
  // The viewports share x 40 to 60, but this contour starts at 70 while the first view ends at 60.
  // Both views therefore fit into one group after the paper view.
  const OdGeFlatPoint points[] = {{70, 0}, {100, 0}, {100, 60}, {70, 60}};
  views[2]->assignClipContours(1, counts, 4, points);
  ParallelViewUpdate plan(*device);
  plan.collectViewsToUpdate();
  ASSERT_TRUE(plan.planParallelGroups());
  EXPECT_EQ(plan.groupSizes(), (std::vector<unsigned>{1, 2}));
}

TEST_F(ParallelViewUpdateTest, WorkerLimitFollowsTheDeviceCapability) {
  pool.workers = 6;
  pool.secondLimit = 2;
  unsigned count = 5;
  // The count is changed in place: 5 is within the 6 workers and stays.
  threadPoolWorkerLimit(*device, count);
  EXPECT_EQ(count, 5u);
  // With this flag the second limit of 2 applies, although the pool still reports 6 workers.
  device->setStateFlags(OdGsBaseVectorizeDevice::kSecondPoolLimit, true);
  threadPoolWorkerLimit(*device, count);
  EXPECT_EQ(count, 2u);
  registerGsThreadPoolService(nullptr);
  // Reset because the previous call lowered it to 2; without a registered pool it must fall to 1.
  count = 5;
  threadPoolWorkerLimit(*device, count);
  EXPECT_EQ(count, 1u);
}

// The first view to update bounds how many run at once, before the pool and the view count do.
TEST_F(ParallelViewUpdateTest, TheFirstViewBoundsTheThreadCount) {
  struct Case {
    const char* name;
    OdUInt32 firstBound, secondBound;
    bool planned;
    std::vector<unsigned> sizes;
  } cases[] = {
      {"no bound: the pool's four threads, cut by the five views", 0xFFFFFFFFu, 0xFFFFFFFFu, true, {4, 1}},
      {"the first view asks for two", 2, 0xFFFFFFFFu, true, {2, 2, 1}},
      {"only the first view counts", 0xFFFFFFFFu, 2, true, {4, 1}},
      {"a view that runs alone declines", 1, 0xFFFFFFFFu, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->dropAllViews();
    views.clear();
    pool.workers = 4;
    // The views are 10 pixels wide with gaps of 10, so no overlap interferes and the thread count
    // alone cuts the five views: 4 gives {4, 1}, 2 gives {2, 2, 1}.
    for (int i = 0; i < 5; ++i) addView({i * 20, 0, i * 20 + 10, 10, false});
    views[0]->threadBound = c.firstBound;
    views[1]->threadBound = c.secondBound;
    ParallelViewUpdate plan(*device);
    plan.collectViewsToUpdate();
    EXPECT_EQ(plan.planParallelGroups(), c.planned);
    // A declined plan leaves no groups behind, hence the empty list in the last case.
    EXPECT_EQ(plan.groupSizes(), c.sizes);
  }
}

TEST_F(ParallelViewUpdateTest, GroupsRunTogetherAndOverlappingViewsApart) {
  pool.workers = 3;
  addViews({kPaper, {0, 0, 30, 30, false}, {20, 0, 50, 30, false}, {60, 0, 80, 30, false}, {0, 60, 30, 90, false}});
  RecordingView* suppressed = addView({50, 50, 60, 60, false});
  suppressed->suppressDisplay();
  // Has no width, so nothing of it can show.
  RecordingView* offDevice = addView({0, 0, 0, 10, false});
  RecordingView *paper = views[0], *a = views[1], *b = views[2], *c = views[3], *d = views[4];
  // A, C and D each wait until all three update at once.
  a->together = c->together = d->together = 3;
  const int runningBefore = runningThreadsCounter().count();

  device->updateDevice(nullptr);

  for (RecordingView* v : {paper, a, b, c, d}) EXPECT_EQ(v->updates, 1);
  EXPECT_TRUE(a->ranWith(c) && a->ranWith(d) && c->ranWith(d));
  EXPECT_FALSE(a->ranWith(b));
  EXPECT_FALSE(paper->ranWith(a) || paper->ranWith(b));
  // The group's first view stays on the calling thread, the others go to workers.
  EXPECT_EQ(a->threadId, platformCurrentThreadId());
  EXPECT_NE(c->threadId, platformCurrentThreadId());
  EXPECT_NE(d->threadId, platformCurrentThreadId());
  EXPECT_NE(c->threadId, d->threadId);
  // Three views at once need two workers beside the calling thread, and the groups of one view ask
  // for none.
  EXPECT_EQ(pool.made, 2);
  EXPECT_GE(recorder.leastRunningThreads, 1);
  EXPECT_EQ(runningThreadsCounter().count(), runningBefore);
  // Views that cannot show are settled without being drawn.
  EXPECT_EQ(suppressed->updates, 0);
  EXPECT_EQ(offDevice->updates, 0);
  EXPECT_FALSE(suppressed->stateFlags() & OdGsViewImpl::kInvalid);
  EXPECT_EQ(device->displayThreadCount(), 3u);
  EXPECT_EQ(device->stateFlags() & OdGsBaseVectorizeDevice::kParallelUpdate, 0u);
  EXPECT_TRUE(device->isEverythingValid());
}

TEST_F(ParallelViewUpdateTest, WorkersRunWhileTheEngineLocks) {
  pool.workers = 2;
  // No full-device view here: it would update alone, and its sample would lower the minimum
  // checked below.
  addViews({{0, 0, 40, 40, false}, {50, 0, 90, 40, false}});
  views[0]->together = views[1]->together = 2;
  device->updateDevice(nullptr);
  EXPECT_TRUE(views[0]->ranWith(views[1]));
  EXPECT_GE(recorder.leastRunningThreads, 2);
}

TEST_F(ParallelViewUpdateTest, DeclinedPlanUpdatesOnTheCallingThread) {
  struct Case {
    const char* name;
    unsigned workers;
    int views;
  };
  const Case cases[] = {{"one usable thread", 1, 3}, {"one view needs work", 4, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->dropAllViews();
    views.clear();
    pool.workers = c.workers;
    pool.made = 0;
    // Neighbours overlap by 20 pixels, but with one thread or one view the plan is declined
    // anyway.
    for (int i = 0; i < c.views; ++i) addView({i * 10, 0, i * 10 + 30, 30, false});
    ParallelViewUpdate plan(*device);
    // Declining is not a failure: the views are updated here, one by one, and the call still
    // returns true.
    EXPECT_TRUE(plan.runParallelViewUpdate());
    for (RecordingView* v : views) {
      EXPECT_EQ(v->updates, 1);
      EXPECT_EQ(v->threadId, platformCurrentThreadId());
    }
    EXPECT_EQ(pool.made, 0);
    EXPECT_EQ(device->displayThreadCount(), 1u);
  }
}

TEST_F(ParallelViewUpdateTest, FailingViewsLeaveTheOthersUpdated) {
  pool.workers = 3;
  addViews({{0, 0, 20, 20, false}, {30, 0, 50, 20, false}, {60, 0, 80, 20, false}});
  const int runningBefore = runningThreadsCounter().count();

  // A worker's failure reaches the caller too, once every view is done.
  views[1]->throws = true;
  EXPECT_THROW(device->updateDevice(nullptr), std::runtime_error);
  for (RecordingView* v : views) EXPECT_EQ(v->updates, 1);
  EXPECT_EQ(runningThreadsCounter().count(), runningBefore);

  // The calling thread's failure reaches the caller once the workers are done.
  for (RecordingView* v : views) {
    v->updates = 0;
    v->throws = false;
    // The first update left views valid, so they are invalidated to give the second one work.
    v->invalidateWholeView();
  }
  views[0]->throws = true;
  EXPECT_THROW(device->updateDevice(nullptr), std::runtime_error);
  for (RecordingView* v : views) EXPECT_EQ(v->updates, 1);
  // Only the two worker views are checked, since the throw in views[0] skips its base update.
  EXPECT_FALSE(views[1]->stateFlags() & OdGsViewImpl::kInvalid);
  EXPECT_FALSE(views[2]->stateFlags() & OdGsViewImpl::kInvalid);
  EXPECT_EQ(runningThreadsCounter().count(), runningBefore);
  EXPECT_EQ(device->stateFlags() & OdGsBaseVectorizeDevice::kParallelUpdate, 0u);
}

}  // namespace

}  // namespace gs_parallel_view_update_test
