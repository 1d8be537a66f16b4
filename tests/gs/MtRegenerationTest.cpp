// Regenerating a model's root container on several threads: a small pool of std::thread workers
// stands in for the pool service. The threaded regeneration of nested, clipped, multi-insert and
// shared references gives the stream of one thread; a shared drawing is drawn by one thread while
// the others wait for it; the workers are limited by the pool and by the vectorizers the view
// lends; the children are cut into one item per worker; views of one model updated at once on a
// view pool each show what they show one after another.

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <stdexcept>
#include <chrono>
#include <cstdio>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <new>
#include <set>
#include <thread>

#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/cache/OdGsMtContext.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "runtime/errors/OdError.h"
#include "runtime/threads/ThreadsCounter.h"
#include "tests/gs/BlockFixture.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/MtTestPool.h"
#include "tests/gs/SelectionPick.h"
#include "tests/gs/StreamCompare.h"

namespace gs_mt_regeneration_test {

namespace {

using gstest::Block;
using gstest::placement;
using gstest::PrimitiveLog;
using gstest::reference;
using gstest::Reference;
using gstest::shape;
using gstest::Shape;
using gstest::Space;

using gstest::LendingDevice;
using gstest::LendingView;
using gstest::StdPool;

// One device and view showing a space, through a fresh model unless drawn directly.
struct Showing {
  OdSmartPtr<LendingDevice> device = OdRxObjectImpl<LendingDevice>::createObject();
  OdSmartPtr<OdGsBaseModel> model;
  LendingView* view = nullptr;
  PrimitiveLog log;
  Showing(Space* space, OdGiIndirectEntityAccessor* accessor, OdUInt32 threads, std::size_t lendable, bool cached) {
    device->setOutputRect({0, 0, 400, 400});
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    view = static_cast<LendingView*>(made.get());
    view->requested = threads;
    view->lend(lendable, log);
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 160, 160, 0);
    if (cached) {
      model = OdRxObjectImpl<OdGsBaseModel>::createObject();
      model->assignEntityAccessor(accessor);
    }
    view->attachDrawable(space, model.get());
  }
  ~Showing() {
    view->unroute();
    view->detachAllDrawables();
    device.releaseHeld();
    model.releaseHeld();
  }
  const std::vector<std::string>& update() {
    log.lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    return log.lines;
  }
};

class MtRegenerationTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    pool = OdRxObjectImpl<StdPool>::createObject();
    odGsSetThreadPoolService(pool.get());
  }
  void TearDown() override {
    odGsSetThreadPoolService(nullptr);
    pool.releaseHeld();
    GsTest::TearDown();
  }
  OdGsBlockReferenceNode* nodeOf(const OdGiDrawable* d) {
    return dynamic_cast<OdGsBlockReferenceNode*>(const_cast<OdGiDrawable*>(d)->attachedGsNode());
  }

  OdStaticRxObject<gstest::TestAccessor> accessor;
  OdSmartPtr<StdPool> pool;
};

// Three levels of blocks placed many times (sharing their drawings), a clipped reference, a
// multi-insert, references with attributes and another colour, a shared block with an infinite
// line (which stops that block's sharing while the threads draw it; left out when not asked for),
// and plain shapes.
struct NestedDrawing : gstest::NestedBlocks {
  OdSmartPtr<Block> lined = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  explicit NestedDrawing(bool withLine = true) {
    lined->entities.push_back(shape(0, 0, 0.5).get());
    lined->entities.push_back(gstest::unbounded(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 1, 0), false).get());
    for (int k = 0; k < 12; ++k) {
      space->entities.push_back(reference(top.get(), placement(-60 + 10 * k, -40, 0.1 * k)).get());
      space->entities.push_back(shape(-60 + 10 * k, 60, 1 + 0.1 * k).get());
      space->entities.push_back(reference(leaf.get(), placement(-60 + 10 * k, 30, 0.2 * k)).get());
    }
    for (int k = 0; k < 4; ++k) {
      OdSmartPtr<Reference> other = reference(top.get(), placement(-40 + 20 * k, 10, 0.5));
      other->color = OdCmRawColor(0xC3000005u);
      other->attributes.push_back(shape(-40 + 20 * k, 12, 0.3).get());
      space->entities.push_back(other.get());
      if (withLine) space->entities.push_back(reference(lined.get(), placement(-40 + 20 * k, -60, 0.3 * k)).get());
    }
    space->entities.push_back(gstest::clippedReference(leaf.get(), placement(-20, 15, 0, 3)).get());
    space->entities.push_back(gstest::gridReference(leaf.get(), placement(20, 20, 0.5)).get());
  }
};

TEST_F(MtRegenerationTest, AThreadedRegenerationGivesTheStreamOfOneThread) {
  NestedDrawing drawing;
  Showing direct(drawing.space.get(), &accessor, 1, 0, false);
  const std::vector<std::string> want = direct.update();
  ASSERT_FALSE(want.empty());
  Showing single(drawing.space.get(), &accessor, 1, 0, true);
  const std::vector<std::string> one = single.update();
  gstest::expectSameStream(one, want);
  EXPECT_EQ(single.device->regenThreadCount(), 1u);

  struct Case {
    OdUInt32 threads;
    unsigned workers;
  };
  for (const Case& c : {Case{2, 2}, Case{3, 3}, Case{4, 3}}) {
    SCOPED_TRACE(c.threads);
    // Fresh models: every round shares out and claims anew.
    for (int round = 0; round < 3; ++round) {
      Showing threaded(drawing.space.get(), &accessor, c.threads, 4, true);
      gstest::expectSameStream(threaded.update(), one);
      EXPECT_EQ(threaded.device->regenThreadCount(), c.workers);
      // Played again from what the workers recorded.
      gstest::expectSameStream(threaded.update(), one);
      // Every child was regenerated: nothing to report.
      EXPECT_TRUE(threaded.view->first().messages.empty());
    }
  }
}

// Holds the first thread that stacks the block's own space (a shared drawing about to be claimed,
// after the look that found it not drawn) until another thread has drawn the block's marker and
// gone on to its next reference, or until another thread starts to draw the marker.
struct LookGate {
  std::mutex lock;
  std::condition_variable changed;
  bool used = false, holding = false, resumeOnStart = false;
  std::thread::id held;
  bool startedElsewhere = false, drawnElsewhere = false, movedOn = false;

  void afterStack(OdGsBaseVectorizer& v) {
    std::unique_lock<std::mutex> hold(lock);
    const bool other = std::this_thread::get_id() != held;
    if (holding && other && drawnElsewhere) {
      movedOn = true;
      changed.notify_all();
    }
    if (used || v.stackedModelMatrix().translation().length() > 1e-9) return;
    used = holding = true;
    held = std::this_thread::get_id();
    changed.wait_for(hold, std::chrono::seconds(5), [this] { return resumeOnStart ? startedElsewhere : movedOn; });
    holding = false;
  }
  // Whether the marker's drawing, just begun, waits a while for the held thread to come.
  bool markerStarts() {
    std::lock_guard<std::mutex> hold(lock);
    if (!holding || std::this_thread::get_id() == held) return false;
    startedElsewhere = true;
    changed.notify_all();
    return resumeOnStart;
  }
  void markerDrawn() {
    std::lock_guard<std::mutex> hold(lock);
    if (holding && std::this_thread::get_id() != held) drawnElsewhere = true;
  }
};

// An infinite line or a circle that tells the gate when it is drawn.
class GateMarker : public gstest::TestDrawable {
 public:
  LookGate* gate = nullptr;
  bool line = false;
  mutable std::atomic<int> drawn{0};
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (gate && gate->markerStarts()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ++drawn;
    if (line)
      draw->worldGeometry()->drawInfiniteLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0));
    else
      draw->worldGeometry()->drawCircleByCenter(OdGePoint3d(0, 0, 0), 0.75, OdGeVector3d(0, 0, 1));
    if (gate) gate->markerDrawn();
    return true;
  }
};

TEST_F(MtRegenerationTest, WhatAnotherThreadDidToASharedDrawingBetweenALookAndAClaimReachesTheReference) {
  // A thread finds the shared drawing not drawn, and before it claims it the other thread draws
  // it (and, cut lines in it, takes it out of its block), or is still drawing it. Either way the
  // threaded drawing is the drawing of one thread: a reference never shows lines cut for another.
  struct Case {
    const char* name;
    bool line;
    bool resumeOnStart;
  };
  for (const Case& c : {Case{"cut line, drawn meanwhile", true, false}, Case{"cut line, being drawn", true, true},
                        Case{"plain, drawn meanwhile", false, false}, Case{"plain, being drawn", false, true}}) {
    SCOPED_TRACE(c.name);
    LookGate gate;
    gate.resumeOnStart = c.resumeOnStart;
    OdSmartPtr<GateMarker> marker = OdRxObjectImpl<GateMarker>::createObject();
    marker->line = c.line;
    OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
    block->entities.push_back(marker.get());
    block->entities.push_back(shape(1, 0, 0.5).get());
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    std::vector<OdSmartPtr<Reference>> refs;
    for (int k = 0; k < 8; ++k) {
      refs.push_back(reference(block.get(), placement(-60 + 15 * k, -30 + 7 * k, 0.2 * k)));
      space->entities.push_back(refs.back().get());
    }
    Showing direct(space.get(), &accessor, 1, 0, false);
    const std::vector<std::string> want = direct.update();
    ASSERT_FALSE(want.empty());

    Showing threaded(space.get(), &accessor, 2, 2, true);
    threaded.view->hookStacks([&gate](OdGsBaseVectorizer& v) { gate.afterStack(v); });
    marker->gate = &gate;
    marker->drawn = 0;
    gstest::expectSameStream(threaded.update(), want);
    marker->gate = nullptr;
    threaded.view->hookStacks(nullptr);
    ASSERT_EQ(threaded.device->regenThreadCount(), 2u);
    // The order was forced: one thread was held while the other drew.
    EXPECT_TRUE(gate.startedElsewhere);
    if (c.line) {
      // Drawn once shared, then by every reference for its own placement.
      EXPECT_EQ(marker->drawn.load(), int(refs.size()) + 1);
      for (const OdSmartPtr<Reference>& r : refs) {
        ASSERT_NE(nodeOf(r.get())->contents(), nullptr);
        EXPECT_FALSE(nodeOf(r.get())->contents()->isSharedReference());
      }
      EXPECT_TRUE(nodeOf(refs[0].get())->blockNode()->sharingOff());
    } else {
      // Drawn once: the held thread's reference shows the drawing the other thread made.
      EXPECT_EQ(marker->drawn.load(), 1);
      for (const OdSmartPtr<Reference>& r : refs) {
        ASSERT_NE(nodeOf(r.get())->contents(), nullptr);
        EXPECT_TRUE(nodeOf(r.get())->contents()->isSharedReference());
      }
      EXPECT_EQ(nodeOf(refs[0].get())->blockNode()->definitionCount(), 1u);
    }
    // Played again from the cache.
    gstest::expectSameStream(threaded.update(), want);
    EXPECT_TRUE(threaded.view->first().messages.empty());
  }
}

TEST_F(MtRegenerationTest, EachSharedDrawingIsDrawnOnceWhileTheOtherThreadsWaitForIt) {
  OdSmartPtr<Shape> circle = shape(0, 0, 1);
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(circle.get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  std::vector<OdSmartPtr<Reference>> refs;
  for (int k = 0; k < 40; ++k) {
    refs.push_back(reference(block.get(), placement(-70 + 3.5 * k, (k % 5) * 10.0, 0.15 * k)));
    if (k % 4 == 3) refs.back()->color = OdCmRawColor(0xC3000005u);
    space->entities.push_back(refs.back().get());
  }
  Showing threaded(space.get(), &accessor, 3, 2, true);
  threaded.update();
  ASSERT_EQ(threaded.device->regenThreadCount(), 3u);
  // One drawing per colour, whatever thread drew it.
  EXPECT_EQ(circle->drawn.load(), 2);
  for (const OdSmartPtr<Reference>& r : refs) {
    OdGsBlockReferenceNodeImpl* contents = nodeOf(r.get())->contents();
    ASSERT_NE(contents, nullptr);
    EXPECT_TRUE(contents->isSharedReference());
  }
  EXPECT_EQ(nodeOf(refs[0].get())->blockNode()->definitionCount(), 2u);
}

TEST_F(MtRegenerationTest, WorkersAreLimitedByThePoolAndTheVectorizersTheViewLends) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int k = 0; k < 10; ++k) space->entities.push_back(shape(k * 5.0, 0, 1).get());
  Showing direct(space.get(), &accessor, 1, 0, false);
  const std::vector<std::string> want = direct.update();
  struct Case {
    OdUInt32 asked, poolLimit;
    std::size_t lendable;
    bool pool;
    unsigned workers;
  };
  for (const Case& c : {Case{4, 3, 5, true, 3}, Case{4, 3, 1, true, 2}, Case{4, 3, 0, true, 1}, Case{1, 3, 5, true, 1},
                        Case{3, 8, 5, true, 3}, Case{4, 3, 5, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.asked << " " << c.poolLimit << " " << c.lendable << " " << c.pool);
    pool->limit = c.poolLimit;
    odGsSetThreadPoolService(c.pool ? pool.get() : nullptr);
    Showing threaded(space.get(), &accessor, c.asked, c.lendable, true);
    gstest::expectSameStream(threaded.update(), want);
    EXPECT_EQ(threaded.device->regenThreadCount(), c.workers);
  }
}

// An entity that fails while it draws.
class Failing : public Shape {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { throw OdError(eInvalidInput); }
};

TEST_F(MtRegenerationTest, EntitiesThatFailOnAnyWorkerAreReportedToTheCaller) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int k = 0; k < 30; ++k) {
    if (k % 10 == 9)
      space->entities.push_back(OdRxObjectImpl<Failing>::createObject().get());
    else
      space->entities.push_back(shape(k * 2.0 - 30, 0, 0.5).get());
  }
  // Drawn directly, the first failure ends the pass: one thread through the cache is the measure.
  Showing single(space.get(), &accessor, 1, 0, true);
  const std::vector<std::string> want = single.update();
  ASSERT_EQ(want.size(), 2u * 27u);
  ASSERT_EQ(single.view->first().drawableErrors().size(), 3u);
  Showing threaded(space.get(), &accessor, 3, 2, true);
  gstest::expectSameStream(threaded.update(), want);
  ASSERT_EQ(threaded.device->regenThreadCount(), 3u);
  const auto& errors = threaded.view->first().drawableErrors();
  ASSERT_EQ(errors.size(), 3u);
  for (const auto& e : errors) EXPECT_EQ(e.result, eInvalidInput);
}

// An entity that asks the vectorizer drawing it to abort, once.
class Aborting : public Shape {
 public:
  mutable std::atomic<bool> armed{true};
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    Shape::produceWorldGeometryImpl(draw);
    if (armed.exchange(false)) static_cast<OdGiBaseVectorizer*>(draw)->setAbortRequest(true);
    return true;
  }
};

TEST_F(MtRegenerationTest, AnAbortOnAnyWorkerLeavesTheViewOutOfDateAndTheNextUpdateFinishes) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Aborting> aborting = OdRxObjectImpl<Aborting>::createObject();
  aborting->center = OdGePoint3d(5, 5, 0);
  for (int k = 0; k < 30; ++k) {
    if (k == 25)
      space->entities.push_back(aborting.get());
    else
      space->entities.push_back(shape(k * 2.0 - 30, 0, 0.5).get());
  }
  Showing direct(space.get(), &accessor, 1, 0, false);
  aborting->armed = false;
  const std::vector<std::string> want = direct.update();
  aborting->armed = true;
  Showing threaded(space.get(), &accessor, 3, 2, true);
  threaded.update();
  ASSERT_EQ(threaded.device->regenThreadCount(), 3u);
  EXPECT_FALSE(threaded.view->isUpToDate());
  OdGsContainerNode* root = threaded.model->rootContainerFor(space.get());
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->viewEntry(threaded.model->localViewportId(threaded.view)) & OdGsContainerNode::kEntryInvalid);
  // The children left undone are told to the caller's vectorizer, with code 0.
  const auto& messages = threaded.view->first().messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].code, 0);
  int notProcessed = -1, count = -1, processed = -1;
  ASSERT_EQ(std::sscanf(messages[0].text.c_str(),
                        "priority={0} Incomplete MT update: %d entities are not processed. Top level nodes: %d, "
                        "processed: %d. \n",
                        &notProcessed, &count, &processed),
            3)
      << messages[0].text;
  EXPECT_EQ(count, 30);
  EXPECT_LT(processed, 30);
  EXPECT_EQ(notProcessed, count - processed);
  EXPECT_EQ(messages[0].text.back(), '\n');
  // The abort was the caller's: cleared, the next update regenerates what is missing.
  threaded.view->first().setAbortRequest(false);
  gstest::expectSameStream(threaded.update(), want);
  EXPECT_TRUE(threaded.view->isUpToDate());
  EXPECT_EQ(messages.size(), 1u);
}

// A shape that notes the threads drawing it; while armed, the first one drawn holds its thread
// until another thread has drawn one of them, which only a split of the block it is in allows.
struct ThreadNotes {
  std::mutex lock;
  std::condition_variable seen;
  std::set<std::thread::id> threads;
  bool armed = false;
  bool held = false;
  void arm(bool on) {
    std::lock_guard<std::mutex> hold(lock);
    threads.clear();
    armed = on;
    held = false;
  }
  // The number of threads that drew a shape since arming.
  std::size_t disarm() {
    std::lock_guard<std::mutex> hold(lock);
    armed = false;
    return threads.size();
  }
};

class NotingShape : public Shape {
 public:
  ThreadNotes* notes = nullptr;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    Shape::produceWorldGeometryImpl(draw);
    std::unique_lock<std::mutex> hold(notes->lock);
    notes->threads.insert(std::this_thread::get_id());
    notes->seen.notify_all();
    if (notes->armed && !notes->held) {
      notes->held = true;
      const std::thread::id self = std::this_thread::get_id();
      // Bounded so that a run that never splits fails instead of hanging.
      notes->seen.wait_for(hold, std::chrono::seconds(30),
                           [&] { return notes->threads.size() > 1 || !notes->threads.count(self); });
    }
    return true;
  }
};

OdSmartPtr<NotingShape> notingShape(ThreadNotes& notes, double x, double y, double radius) {
  OdSmartPtr<NotingShape> s = OdRxObjectImpl<NotingShape>::createObject();
  s->notes = &notes;
  s->center = OdGePoint3d(x, y, 0);
  s->radius = radius;
  return s;
}

TEST_F(MtRegenerationTest, OneReferencesBigBlockIsSharedOutAmongTheWorkers) {
  ThreadNotes notes;
  gstest::NestedBlocks nested;
  // Shapes of their own colour and ByBlock, and references nested in the big block.
  OdSmartPtr<Block> big = OdRxObjectImpl<Block>::createObject();
  for (int k = 0; k < 300; ++k) {
    OdSmartPtr<NotingShape> s = notingShape(notes, (k % 20) * 0.5 - 5, (k / 20) * 0.5 - 4, 0.1 + 0.01 * (k % 7));
    if (k % 3 == 0) s->color = OdCmRawColor(0xC3000000u | OdUInt32(1 + k % 6));
    big->entities.push_back(s.get());
    if (k % 50 == 25) big->entities.push_back(reference(nested.leaf.get(), placement(k * 0.02, 1, 0.4 * k)).get());
  }
  // A lone reference: only a split of its content lets another thread draw a shape.
  OdSmartPtr<Space> lone = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Reference> coloured = reference(big.get(), placement(-30, 20, 0.7, 2));
  coloured->color = OdCmRawColor(0xC3000003u);
  lone->entities.push_back(coloured.get());
  OdSmartPtr<Space> mixed = OdRxObjectImpl<Space>::createObject();
  mixed->entities.push_back(coloured.get());
  // Two references with equal traits: one shared drawing, whose content is shared out as well.
  mixed->entities.push_back(reference(big.get(), placement(30, -20, -0.3)).get());
  mixed->entities.push_back(reference(big.get(), placement(30, 25, 1.1)).get());
  mixed->entities.push_back(gstest::clippedReference(big.get(), placement(-30, -30, 0, 1.5)).get());
  mixed->entities.push_back(gstest::gridReference(nested.top.get(), placement(0, 0, 0.2)).get());

  for (Space* space : {lone.get(), mixed.get()}) {
    const bool gated = space == lone.get();
    SCOPED_TRACE(gated ? "lone reference" : "mixed references");
    Showing direct(space, &accessor, 1, 0, false);
    const std::vector<std::string> want = direct.update();
    ASSERT_FALSE(want.empty());
    Showing single(space, &accessor, 1, 0, true);
    const std::vector<std::string> one = single.update();
    gstest::expectSameStream(one, want);

    for (OdUInt32 threads : {2u, 3u, 4u}) {
      SCOPED_TRACE(threads);
      notes.arm(gated);
      Showing threaded(space, &accessor, threads, 4, true);
      gstest::expectSameStream(threaded.update(), one);
      EXPECT_EQ(threaded.device->regenThreadCount(), std::min(threads, 3u));
      const std::size_t drawers = notes.disarm();
      // Without the hold nothing says which threads draw the shapes.
      if (gated) {
        EXPECT_GT(drawers, 1u);
      }
      gstest::expectSameStream(threaded.update(), one);
    }
  }
}

TEST_F(MtRegenerationTest, ThreadsWaitingForASharedDrawingDrawWhatItsDrawerHandsOut) {
  ThreadNotes notes;
  // Every worker meets the one shared drawing of the block: one draws it, the others wait for it.
  // While the drawer is held on its first shape only a waiting thread can draw another.
  OdSmartPtr<Block> big = OdRxObjectImpl<Block>::createObject();
  for (int k = 0; k < 60; ++k)
    big->entities.push_back(notingShape(notes, (k % 10) * 0.6 - 3, (k / 10) * 0.6 - 2, 0.1 + 0.02 * (k % 5)).get());
  // Blocks that contain each other: drawers of both must not wait for each other.
  OdSmartPtr<Block> a = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Block> b = OdRxObjectImpl<Block>::createObject();
  for (int k = 0; k < 4; ++k) {
    a->entities.push_back(shape(k * 0.5, 0, 0.2).get());
    b->entities.push_back(shape(0, k * 0.5, 0.3).get());
  }
  a->entities.push_back(reference(b.get(), placement(3, 0, 0.2, 0.5)).get());
  b->entities.push_back(reference(a.get(), placement(0, 3, -0.2, 0.5)).get());

  for (OdUInt32 threads : {2u, 3u}) {
    SCOPED_TRACE(threads);
    OdSmartPtr<Space> shared = OdRxObjectImpl<Space>::createObject();
    for (OdUInt32 k = 0; k < threads; ++k)
      shared->entities.push_back(reference(big.get(), placement(-40 + 30.0 * k, 10, 0.3 * k)).get());
    OdSmartPtr<Space> mutual = OdRxObjectImpl<Space>::createObject();
    for (int k = 0; k < 8; ++k)
      mutual->entities.push_back(reference(k % 2 ? a.get() : b.get(), placement(-60 + 15.0 * k, -20, 0.1 * k)).get());
    for (Space* space : {shared.get(), mutual.get()}) {
      const bool gated = space == shared.get();
      SCOPED_TRACE(gated ? "one shared drawing" : "blocks containing each other");
      Showing single(space, &accessor, 1, 0, true);
      const std::vector<std::string> one = single.update();
      ASSERT_FALSE(one.empty());
      for (int round = 0; round < 4; ++round) {
        notes.arm(gated);
        Showing threaded(space, &accessor, threads, 4, true);
        gstest::expectSameStream(threaded.update(), one);
        ASSERT_EQ(threaded.device->regenThreadCount(), threads);
        const std::size_t drawers = notes.disarm();
        if (gated) {
          EXPECT_GT(drawers, 1u);
        }
      }
    }
    shared->entities.clear();
  }
  // Breaks the cycle of counted pointers.
  a->entities.clear();
  b->entities.clear();
}

// A shape of a shared block that holds the thread drawing the block's drawing, once armed,
// until the given number of update states wait for a drawing of the block (bounded: a claim
// nobody waits for fails the test instead of hanging); then that drawing goes on, is abandoned
// or fails, as asked.
class ClaimGate : public Shape {
 public:
  enum class Then { kDraw, kAbort, kThrow };
  mutable std::atomic<bool> armed{false};
  Then then = Then::kDraw;
  std::size_t waitFor = 0;
  OdGsBaseModel* model = nullptr;
  const OdGiDrawable* block = nullptr;
  mutable std::atomic<std::size_t> seen{0};
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    Shape::produceWorldGeometryImpl(draw);
    if (!armed.exchange(false)) return true;
    OdGsBlockNode* node = model->record().blockNodeFor(block);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (node->waitingCount() < waitFor && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    seen = node->waitingCount();
    if (then == Then::kAbort) static_cast<OdGiBaseVectorizer*>(draw)->setAbortRequest(true);
    // Memory that ran out is no drawable's own failure: it ends the drawing and the update.
    if (then == Then::kThrow) throw std::bad_alloc();
    return true;
  }
};

// References to one block, equal but for their placement, one per worker.
struct GatedDrawing {
  OdSmartPtr<ClaimGate> gate = OdRxObjectImpl<ClaimGate>::createObject();
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  std::vector<OdSmartPtr<Reference>> refs;
  explicit GatedDrawing(OdUInt32 count) {
    gate->radius = 0.7;
    // Alone in its block: the claimant draws it itself (two plain entities would be handed out).
    block->entities.push_back(gate.get());
    gate->block = block.get();
    for (OdUInt32 k = 0; k < count; ++k) {
      refs.push_back(reference(block.get(), placement(-40 + 30.0 * k, 10, 0.4 * k)));
      space->entities.push_back(refs.back().get());
    }
  }
  void arm(Showing& threaded, ClaimGate::Then then, std::size_t waiting) {
    gate->model = threaded.model.get();
    gate->then = then;
    gate->waitFor = waiting;
    gate->seen = 0;
    gate->armed = true;
  }
};

TEST_F(MtRegenerationTest, ThreadsMeetingAClaimedDrawingWaitInItsStateAndAreServedWhenTheClaimEnds) {
  for (OdUInt32 threads : {2u, 3u}) {
    SCOPED_TRACE(threads);
    GatedDrawing drawing(threads);
    Showing single(drawing.space.get(), &accessor, 1, 0, true);
    const std::vector<std::string> one = single.update();
    ASSERT_FALSE(one.empty());
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      Showing threaded(drawing.space.get(), &accessor, threads, 4, true);
      drawing.arm(threaded, ClaimGate::Then::kDraw, threads - 1);
      const int before = drawing.gate->drawn.load();
      gstest::expectSameStream(threaded.update(), one);
      ASSERT_EQ(threaded.device->regenThreadCount(), threads);
      // Every other worker waited for the claimant's drawing and took it when served.
      EXPECT_EQ(drawing.gate->seen.load(), threads - 1);
      EXPECT_EQ(drawing.gate->drawn.load() - before, 1);
      const OdGsBlockReferenceNode* first = nodeOf(drawing.refs[0].get());
      ASSERT_NE(first, nullptr);
      ASSERT_TRUE(first->contents() && first->contents()->isSharedReference());
      const OdGsSharedRefDefinition* def = static_cast<OdGsSharedReferenceImpl*>(first->contents())->definition();
      for (const OdSmartPtr<Reference>& r : drawing.refs) {
        OdGsBlockReferenceNodeImpl* contents = nodeOf(r.get())->contents();
        ASSERT_TRUE(contents && contents->isSharedReference());
        EXPECT_EQ(static_cast<OdGsSharedReferenceImpl*>(contents)->definition(), def);
      }
      EXPECT_EQ(first->blockNode()->definitionCount(), 1u);
      EXPECT_EQ(first->blockNode()->waitingCount(), 0u);
      EXPECT_TRUE(threaded.view->isUpToDate());
      gstest::expectSameStream(threaded.update(), one);
    }
  }
}

TEST_F(MtRegenerationTest, AClaimantWhoseDrawingFailsServesItsWaitersAndTheDrawingIsMadeAgain) {
  for (ClaimGate::Then then : {ClaimGate::Then::kAbort, ClaimGate::Then::kThrow}) {
    const bool aborts = then == ClaimGate::Then::kAbort;
    SCOPED_TRACE(aborts ? "abandoned" : "failed");
    for (OdUInt32 threads : {2u, 3u}) {
      SCOPED_TRACE(threads);
      GatedDrawing drawing(threads);
      Showing single(drawing.space.get(), &accessor, 1, 0, true);
      const std::vector<std::string> one = single.update();
      Showing threaded(drawing.space.get(), &accessor, threads, 4, true);
      drawing.arm(threaded, then, threads - 1);
      if (aborts) {
        threaded.update();
        EXPECT_FALSE(threaded.view->isUpToDate());
      } else {
        EXPECT_THROW(threaded.update(), std::bad_alloc);
      }
      EXPECT_EQ(drawing.gate->seen.load(), threads - 1);
      const OdGsBlockReferenceNode* first = nodeOf(drawing.refs[0].get());
      ASSERT_NE(first, nullptr);
      // Nothing waits on. After an abandoned drawing the served waiters draw the block again, one
      // of them claiming it anew; an update that failed as a whole stops them as well.
      EXPECT_EQ(first->blockNode()->waitingCount(), 0u);
      if (aborts) {
        EXPECT_GE(drawing.gate->drawn.load(), 3);
      }
      // The next update draws what the failure left out.
      gstest::expectSameStream(threaded.update(), one);
      EXPECT_TRUE(threaded.view->isUpToDate());
      gstest::expectSameStream(threaded.update(), one);
    }
  }
}

TEST_F(MtRegenerationTest, ADrawingClaimedInsideAClaimedDrawingIsDrawnOnceForAllItsWaiters) {
  OdSmartPtr<Shape> innerShape = shape(0, 0, 0.4);
  OdSmartPtr<Block> inner = OdRxObjectImpl<Block>::createObject();
  inner->entities.push_back(innerShape.get());
  for (OdUInt32 threads : {2u, 3u}) {
    SCOPED_TRACE(threads);
    GatedDrawing drawing(threads);
    // The inner block twice at one scale in the outer one: one inner drawing, drawn by the outer
    // drawing's claimant while it holds that claim.
    drawing.block->entities.push_back(reference(inner.get(), placement(2, 0, 0.3)).get());
    drawing.block->entities.push_back(reference(inner.get(), placement(-2, 1, 1.1)).get());
    Showing single(drawing.space.get(), &accessor, 1, 0, true);
    const std::vector<std::string> one = single.update();
    Showing threaded(drawing.space.get(), &accessor, threads, 4, true);
    drawing.arm(threaded, ClaimGate::Then::kDraw, threads - 1);
    const int before = innerShape->drawn.load();
    gstest::expectSameStream(threaded.update(), one);
    EXPECT_EQ(drawing.gate->seen.load(), threads - 1);
    EXPECT_EQ(innerShape->drawn.load() - before, 1);
    EXPECT_EQ(threaded.model->record().blockNodeFor(inner.get())->definitionCount(), 1u);
    EXPECT_TRUE(threaded.view->isUpToDate());
    gstest::expectSameStream(threaded.update(), one);
  }
}

TEST_F(MtRegenerationTest, TheChildrenAreCutIntoOneItemPerWorker) {
  struct Case {
    OdUInt32 workers;
    std::vector<int> firstThreadOnly;  // positions among 10 children
    std::vector<OdUInt32> units;  // of each worker's queue
  };
  // Children only the first worker may draw go to it apart; when they are at least half a part
  // ((10 / 4) / 2 is 1), it takes no part of the others. Parts count chain positions.
  for (const Case& c :
       {Case{3, {}, {4, 3, 3}}, Case{4, {2, 7}, {0, 4, 3, 3}}, Case{3, {9}, {0, 5, 5}}, Case{2, {9}, {5, 5}}}) {
    SCOPED_TRACE(c.workers);
    pool->limit = c.workers;
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    for (int k = 0; k < 10; ++k) {
      OdSmartPtr<Shape> s = shape(k * 5.0, 0, 1);
      if (std::count(c.firstThreadOnly.begin(), c.firstThreadOnly.end(), k)) s->category = 0;
      space->entities.push_back(s.get());
    }
    Showing showing(space.get(), &accessor, c.workers, 3, true);
    showing.update();
    OdGsContainerNode* root = showing.model->rootContainerFor(space.get());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->children().size(), 10u);
    OdGsBaseVectorizer& v = *showing.view->obtainVectorizer(true);
    v.useGiContext(showing.view->drawingContext());
    const OdInt32 index = showing.model->localViewportId(showing.view);
    OdGsRegenSharedData shared(root, *showing.view, *showing.model);
    OdGsRegenContext regen(v, shared, index, space.get());
    OdGsMtContextPtr context = OdGsMtContext::makeMtContext(regen, *root);
    ASSERT_TRUE(context);
    ASSERT_EQ(context->threadCount(), c.workers);
    for (OdUInt32 w = 0; w < c.workers; ++w) EXPECT_EQ(context->queuedUnits(w), c.units[w]) << w;
    EXPECT_THROW(context->queuedUnits(c.workers), OdError);
    // The lent vectorizers go back to the view with the context.
    context = OdGsMtContextPtr();
    showing.view->releaseVectorizer(&v);
    EXPECT_EQ(showing.view->obtainVectorizer(true), &showing.view->first());
    showing.view->releaseVectorizer(&showing.view->first());
  }
}

// A shape that notes the thread that drew it last.
class ThreadShape : public Shape {
 public:
  mutable std::mutex lock;
  mutable std::thread::id thread;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    Shape::produceWorldGeometryImpl(draw);
    std::lock_guard<std::mutex> hold(lock);
    thread = std::this_thread::get_id();
    return true;
  }
};

TEST_F(MtRegenerationTest, ChildrenOnlyTheFirstWorkerMayDrawAreAllDrawnByIt) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  std::vector<OdSmartPtr<ThreadShape>> apart;
  for (int k = 0; k < 30; ++k) {
    OdSmartPtr<ThreadShape> s = OdRxObjectImpl<ThreadShape>::createObject();
    s->center = OdGePoint3d(k * 2.0 - 30, (k % 3) * 4.0, 0);
    // The last ones fall into the other workers' parts.
    if (k >= 24) {
      s->category = 0;
      apart.push_back(s);
    }
    space->entities.push_back(s.get());
  }
  Showing single(space.get(), &accessor, 1, 0, true);
  const std::vector<std::string> one = single.update();
  Showing threaded(space.get(), &accessor, 3, 2, true);
  gstest::expectSameStream(threaded.update(), one);
  ASSERT_EQ(threaded.device->regenThreadCount(), 3u);
  // Every worker runs on a thread of the pool: the calling thread only waits.
  std::set<std::thread::id> threads;
  for (const OdSmartPtr<ThreadShape>& s : apart) {
    std::lock_guard<std::mutex> hold(s->lock);
    threads.insert(s->thread);
  }
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

// A shape that, drawn on a worker of a parallel run, once hands work to the run.
class ProducingShape : public Shape {
 public:
  std::function<void(OdGsMtContext&, OdUInt32)> produce;
  mutable std::atomic<bool> produced{false};
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    Shape::produceWorldGeometryImpl(draw);
    OdUInt32 worker = 0;
    OdGsMtContext* context = OdGsMtContext::forThisThread(worker);
    if (context && produce && !produced.exchange(true)) produce(*context, worker);
    return true;
  }
};

// Counts the nodes handed to it and the runs of its deferred work, which may fail.
class CountingState : public OdGsMtState {
 public:
  bool regeneratesHandedNodes() const override { return true; }
  void regenerateHandedNode(OdGsBaseVectorizer&, OdGsEntityNode* node, bool) override {
    std::lock_guard<std::mutex> hold(lock);
    ++nodes[node];
  }
  void runDeferredWork(OdGsBaseVectorizer&) override {
    runs.fetch_add(1);
    if (fails) throw std::runtime_error("deferred work failed");
  }
  std::mutex lock;
  std::map<const OdGsEntityNode*, int> nodes;
  std::atomic<int> runs{0};
  bool fails = false;
};

struct ProducingDrawing {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<ProducingShape> producer = OdRxObjectImpl<ProducingShape>::createObject();
  ProducingDrawing() {
    for (int k = 0; k < 40; ++k) {
      if (k == 7) {
        producer->center = OdGePoint3d(-30, 20, 0);
        space->entities.push_back(producer.get());
      }
      space->entities.push_back(shape(k * 1.5 - 30, (k % 4) * 3.0, 0.5).get());
    }
  }
};

TEST_F(MtRegenerationTest, WorkAWorkerHandsOutIsDoneOnceWhoeverTakesIt) {
  ProducingDrawing drawing;
  Showing threaded(drawing.space.get(), &accessor, 3, 2, true);
  OdGsMtChain chain;
  auto nodes = OdGsMtRef<CountingState>::adopt(new CountingState);
  std::vector<OdGsMtRef<CountingState>> states;
  for (int k = 0; k < 7; ++k) states.push_back(OdGsMtRef<CountingState>::adopt(new CountingState));
  auto definition = OdGsMtQueuePtr::adopt(new OdGsMtQueue);
  drawing.producer->produce = [&](OdGsMtContext& context, OdUInt32 worker) {
    chain = threaded.model->rootContainerFor(drawing.space.get())->children();
    // From the third position to the end, split among the workers that wait, if any.
    EXPECT_TRUE(context.queueNodes(worker, &chain, 2, -1, OdGsMtStatePtr(nodes.get())));
    EXPECT_FALSE(context.queueNodes(worker, &chain, chain.size(), 3, OdGsMtStatePtr(nodes.get())));
    // Three states of a shared drawing's queue, the others of none.
    context.registerQueue(definition);
    std::vector<std::pair<OdGsMtStatePtr, OdGsMtQueue*>> list;
    for (std::size_t k = 0; k < states.size(); ++k)
      list.emplace_back(OdGsMtStatePtr(states[k].get()), k % 2 ? definition.get() : nullptr);
    context.queueStates(worker, list);
  };
  threaded.update();
  ASSERT_EQ(threaded.device->regenThreadCount(), 3u);
  ASSERT_TRUE(drawing.producer->produced.load());
  ASSERT_EQ(chain.size(), 41u);
  EXPECT_EQ(nodes->nodes.size(), chain.size() - 2);
  for (std::size_t k = 2; k < chain.size(); ++k) EXPECT_EQ(nodes->nodes[chain[k]], 1) << k;
  for (const OdGsMtRef<CountingState>& state : states) EXPECT_EQ(state->runs.load(), 1);
}

TEST_F(MtRegenerationTest, TheCallingThreadRunsWhatWorkersPostToIt) {
  ProducingDrawing drawing;
  std::thread::id drawnOn;
  std::thread::id ranOn;
  bool handed = false;
  auto note = [](void* where) { *static_cast<std::thread::id*>(where) = std::this_thread::get_id(); };
  drawing.producer->produce = [&](OdGsMtContext&, OdUInt32) {
    drawnOn = std::this_thread::get_id();
    handed = runOnMainThread(note, &ranOn, false);
  };
  Showing threaded(drawing.space.get(), &accessor, 3, 2, true);
  threaded.update();
  ASSERT_TRUE(drawing.producer->produced.load());
  EXPECT_TRUE(handed);
  EXPECT_NE(drawnOn, std::this_thread::get_id());
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  // The hook went with the run: asked on another thread now, the routine runs there.
  std::thread other([&] { handed = runOnMainThread(note, &ranOn, true); });
  other.join();
  EXPECT_FALSE(handed);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST_F(MtRegenerationTest, AWorkerEndedByAnErrorLeavesNoOtherWaitingAndTheErrorReachesTheCaller) {
  ProducingDrawing drawing;
  auto failing = OdGsMtRef<CountingState>::adopt(new CountingState);
  failing->fails = true;
  drawing.producer->produce = [&](OdGsMtContext& context, OdUInt32 worker) {
    context.queueStates(worker, {{OdGsMtStatePtr(failing.get()), nullptr}});
  };
  Showing threaded(drawing.space.get(), &accessor, 3, 2, true);
  EXPECT_THROW(threaded.update(), std::runtime_error);
  EXPECT_EQ(failing->runs.load(), 1);
  // The next update runs in parallel again and finishes.
  drawing.producer->produce = nullptr;
  Showing single(drawing.space.get(), &accessor, 1, 0, true);
  gstest::expectSameStream(threaded.update(), single.update());
}

// Views side by side, view k showing space k mod n through that space's model, each view with a
// camera of its own (a view given another's recordings would show them elsewhere), updated one
// after another or, with a view pool registered, at once on the pool's threads.
struct SideBySide {
  OdSmartPtr<LendingDevice> device = OdRxObjectImpl<LendingDevice>::createObject();
  std::vector<OdSmartPtr<OdGsBaseModel>> models;
  std::vector<LendingView*> views;
  std::vector<std::unique_ptr<PrimitiveLog>> logs;
  SideBySide(const std::vector<Space*>& spaces, OdGiIndirectEntityAccessor* accessor, std::size_t count,
             OdUInt32 threads) {
    device->setOutputRect({0, 0, OdInt32(100 * count), 100});
    for (std::size_t m = 0; m < spaces.size(); ++m) {
      models.push_back(OdRxObjectImpl<OdGsBaseModel>::createObject());
      models.back()->assignEntityAccessor(accessor);
    }
    for (std::size_t k = 0; k < count; ++k) {
      logs.push_back(std::make_unique<PrimitiveLog>());
      OdGsViewPtr made = device->makeView(nullptr, nullptr);
      device->adoptView(made.get());
      auto* view = static_cast<LendingView*>(made.get());
      view->requested = threads;
      view->lend(threads > 1 ? 2 : 0, *logs.back());
      const double x0 = double(k) / double(count), x1 = double(k + 1) / double(count);
      view->placeNormalizedViewport(OdGeFlatPoint(x0, 0), OdGeFlatPoint(x1, 1));
      const OdGePoint3d target(-10.0 + 7.0 * double(k), 4.0 * double(k), 0);
      const double field = 160.0 - 25.0 * double(k);
      view->placeCamera(target + OdGeVector3d(0, 0, 10), target, OdGeVector3d(0, 1, 0), field, field, 0);
      view->attachDrawable(spaces[k % spaces.size()], models[k % spaces.size()].get());
      views.push_back(view);
    }
  }
  ~SideBySide() {
    for (LendingView* view : views) {
      view->unroute();
      view->detachAllDrawables();
    }
    device.releaseHeld();
    models.clear();
  }
  SideBySide(const SideBySide&) = delete;
  SideBySide& operator=(const SideBySide&) = delete;
  std::vector<std::vector<std::string>> update() {
    for (auto& log : logs) log->lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    std::vector<std::vector<std::string>> drawn;
    for (const auto& log : logs) drawn.push_back(log->lines);
    return drawn;
  }
};

// The view pool is registered for a scope.
class ViewPoolScope {
 public:
  explicit ViewPoolScope(OdGsThreadPoolService& pool) { registerGsThreadPoolService(&pool); }
  ~ViewPoolScope() { registerGsThreadPoolService(nullptr); }
  ViewPoolScope(const ViewPoolScope&) = delete;
  ViewPoolScope& operator=(const ViewPoolScope&) = delete;
};

// The views of a model update the same reference nodes and the same shared drawings of its
// blocks, each for its own view index; views of two models go on beside each other, each with a
// parallel regeneration of its own too.
TEST_F(MtRegenerationTest, ViewsUpdatedAtOnceEachShowWhatTheyShowOneAfterAnother) {
  NestedDrawing drawings[2];
  std::vector<const Reference*> tops[2];
  for (int m = 0; m < 2; ++m) {
    for (const OdSmartPtr<OdGiDrawable>& e : drawings[m].space->entities)
      if (const auto* r = dynamic_cast<const Reference*>(e.get()); r && r->block == drawings[m].top && !r->clipped)
        tops[m].push_back(r);
    ASSERT_FALSE(tops[m].empty());
  }
  gstest::StdViewPool viewPool;
  struct Case {
    std::size_t views, models;
    OdUInt32 threads;  // of each view's own regeneration
  };
  for (const Case& c : {Case{2, 1, 1}, Case{3, 1, 1}, Case{4, 1, 1}, Case{3, 1, 2}, Case{4, 2, 2}}) {
    SCOPED_TRACE(testing::Message() << c.views << " views of " << c.models << " models, " << c.threads
                                    << " threads each");
    std::vector<Space*> spaces;
    for (std::size_t m = 0; m < c.models; ++m) spaces.push_back(drawings[m].space.get());
    SideBySide apart(spaces, &accessor, c.views, c.threads);
    const std::vector<std::vector<std::string>> want = apart.update();
    EXPECT_EQ(apart.device->displayThreadCount(), 1u);
    for (std::size_t k = 1; k < c.views; ++k) ASSERT_NE(want[k], want[0]);
    // Fresh models: every round grows every store for each view anew.
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      SideBySide together(spaces, &accessor, c.views, c.threads);
      ViewPoolScope pooled(viewPool);
      std::vector<std::vector<std::string>> got = together.update();
      ASSERT_EQ(together.device->displayThreadCount(), unsigned(c.views));
      for (std::size_t k = 0; k < c.views; ++k) {
        SCOPED_TRACE(testing::Message() << "view " << k);
        gstest::expectSameStream(got[k], want[k]);
      }
      // One reference node and one shared drawing serve every view of the model.
      for (std::size_t m = 0; m < c.models; ++m) {
        const OdGsBlockReferenceNode* node = nodeOf(tops[m].front());
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(node->contents() && node->contents()->isSharedReference());
        const OdGsSharedRefDefinition* def = static_cast<OdGsSharedReferenceImpl*>(node->contents())->definition();
        for (std::size_t k = m; k < c.views; k += c.models) {
          const OdInt32 i = together.models[m]->localViewportId(together.views[k]);
          EXPECT_TRUE(node->isValidForView(i)) << i;
          EXPECT_TRUE(def->isValidForView(i)) << i;
          EXPECT_TRUE(together.views[k]->isUpToDate());
        }
        for (const Reference* r : tops[m]) {
          const OdGsBlockReferenceNodeImpl* contents = nodeOf(r)->contents();
          ASSERT_TRUE(contents && contents->isSharedReference());
          EXPECT_EQ(static_cast<const OdGsSharedReferenceImpl*>(contents)->definition() == def,
                    r->color == tops[m].front()->color);
        }
        EXPECT_EQ(node->blockNode()->waitingCount(), 0u);
      }
      // Played again, at once, from what the views recorded.
      got = together.update();
      for (std::size_t k = 0; k < c.views; ++k) {
        SCOPED_TRACE(testing::Message() << "view " << k << " played again");
        gstest::expectSameStream(got[k], want[k]);
      }
    }
  }
}

// A viewer picks in one view on a thread of its own while another view of the same model is
// drawn again and again: each pick takes its turn with the other view's passes and finds what it
// finds with the other view at rest.
TEST_F(MtRegenerationTest, APickInOneViewWhileAnotherViewOfTheModelUpdatesFindsWhatItFindsAlone) {
  NestedDrawing drawing(false);
  // Each view on a device of its own: what one view's device invalidates leaves the other alone.
  Showing picked(drawing.space.get(), &accessor, 2, 2, true);
  Showing other(drawing.space.get(), &accessor, 2, 2, false);
  other.view->detachAllDrawables();
  other.view->attachDrawable(drawing.space.get(), picked.model.get());
  picked.update();
  other.update();
  LendingView* picking = picked.view;
  LendingView* updating = other.view;
  ASSERT_TRUE(picking->isUpToDate());
  struct Window {
    const char* name;
    OdGePoint3d from, to;  // in the world
    OdGeFlatPoint points[2];
  };
  Window windows[] = {{"the top references' row", OdGePoint3d(-70, -50, 0), OdGePoint3d(60, -30, 0), {}},
                      {"the middle", OdGePoint3d(-30, 0, 0), OdGePoint3d(30, 40, 0), {}},
                      {"the whole view", OdGePoint3d(-200, -200, 0), OdGePoint3d(200, 200, 0), {}}};
  const OdGeMatrix3d toDevice = picking->eyeToDeviceTransform() * picking->worldToEyeMatrix();
  for (Window& w : windows) {
    const OdGePoint3d a = OdGeMatrix3d::transformPoint(toDevice, w.from),
                      b = OdGeMatrix3d::transformPoint(toDevice, w.to);
    w.points[0] = OdGeFlatPoint(std::min(a.x, b.x), std::min(a.y, b.y));
    w.points[1] = OdGeFlatPoint(std::max(a.x, b.x), std::max(a.y, b.y));
  }
  std::vector<std::set<const OdGiDrawable*>> want;
  for (const Window& w : windows) {
    gstest::Picked found;
    picking->selectInView(w.points, 2, 0, &found);
    EXPECT_FALSE(found.found.empty()) << w.name;
    want.push_back(found.found);
  }
  ASSERT_NE(want[0], want[2]);
  ASSERT_NE(want[1], want[2]);

  // The viewer's thread uses the engine: it is counted, as every such thread is.
  runningThreadsCounter().increment();
  std::atomic<bool> done{false};
  std::atomic<int> picks{0};
  std::vector<std::string> wrong;
  std::thread viewer([&] {
    while (!done.load() || picks.load() < 30) {
      const std::size_t k = std::size_t(picks.load()) % std::size(windows);
      gstest::Picked found;
      picking->selectInView(windows[k].points, 2, 0, &found);
      if (found.found != want[k] && wrong.size() < 5) wrong.push_back(windows[k].name);
      ++picks;
      // A viewer's picks come with pauses: the updates get their turns.
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });
  while (picks.load() == 0) std::this_thread::yield();
  for (int round = 0; round < 12; ++round) {
    {
      // Another camera and nothing kept: the other view's pass draws every node anew.
      const OdGsViewModelsHeld held(*updating);
      const OdGePoint3d target(3.0 * (round % 4), -2.0 * (round % 3), 0);
      updating->placeCamera(target + OdGeVector3d(0, 0, 10), target, OdGeVector3d(0, 1, 0), 140.0 - 5 * round,
                            140.0 - 5 * round, 0);
      picked.model->invalidateForView(updating);
    }
    other.device->updateDevice(nullptr);
  }
  done = true;
  viewer.join();
  runningThreadsCounter().decrement();
  EXPECT_GE(picks.load(), 30);
  EXPECT_TRUE(wrong.empty()) << wrong.front();
}

}  // namespace

}  // namespace gs_mt_regeneration_test
