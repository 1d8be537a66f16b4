// What a view knows of the extents of its drawables: the passes that regenerate or only measure
// them, the depth range they answer, and the block seen from the eye that a bounds pass gives.

#include <algorithm>
#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "gi/interfaces/OdGiExpansionBudget.h"
#include "gs/model/OdGsBaseModel.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_view_bounds_test {

namespace {

// Draws one line between two points.
class SegmentEntity : public gstest::TestDrawable {
 public:
  OdGePoint3d from, to;
  mutable int drawn = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    ++drawn;
    const OdGePoint3d points[] = {from, to};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    return true;
  }
};

class BoundsDevice : public OdGsBaseVectorizeDevice {
 public:
  bool ownLoop = false;
  bool usesOwnUpdateLoop() const override { return ownLoop; }

 protected:
  OdGsViewImplPtr createView() override {
    return OdGsViewImplPtr(OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject().get());
  }
};

class ViewBoundsTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<BoundsDevice>::createObject();
    model = OdGsModelPtr(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    view = static_cast<OdGsBaseViewVectorizer*>(made.get());
    device->setOutputRect({0, 0, 100, 100});
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
  }
  void TearDown() override {
    view = nullptr;
    device.releaseHeld();
    model.releaseHeld();
    GsTest::TearDown();
  }
  OdSmartPtr<SegmentEntity> segment(const OdGePoint3d& from, const OdGePoint3d& to) {
    OdSmartPtr<SegmentEntity> e = OdRxObjectImpl<SegmentEntity>::createObject();
    e->from = from;
    e->to = to;
    return e;
  }
  OdSmartPtr<BoundsDevice> device;
  OdGsModelPtr model;
  OdGsBaseViewVectorizer* view = nullptr;
};

void expectPoint(const OdGePoint3d& actual, const OdGePoint3d& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-9) << what;
}

TEST_F(ViewBoundsTest, ARegenerationOfEveryViewKeepsTheDepthRangeOfCachedAndDirectDrawables) {
  OdSmartPtr<SegmentEntity> cached = segment(OdGePoint3d(0, 0, -1), OdGePoint3d(1, 1, 0));
  OdSmartPtr<SegmentEntity> direct = segment(OdGePoint3d(2, 2, 3), OdGePoint3d(3, 3, 4));
  view->attachDrawable(cached.get(), model.get());
  view->attachDrawable(direct.get(), nullptr);

  // Nothing measured yet: no answer, the arguments as they were.
  double farthest = 7, nearest = 7;
  EXPECT_FALSE(view->drawablesExtents(farthest, nearest));
  EXPECT_EQ(farthest, 7);
  EXPECT_EQ(nearest, 7);

  device->vectorizeViews();
  // The direct drawable is measured when its extents are asked for, and once.
  EXPECT_EQ(direct->drawn, 0);
  ASSERT_TRUE(view->drawablesExtents(farthest, nearest));
  // The camera looks down the z axis at the origin: eye depth is world z.
  EXPECT_NEAR(farthest, 4, 1e-9);
  EXPECT_NEAR(nearest, -1, 1e-9);
  EXPECT_EQ(cached->drawn, 1);
  ASSERT_TRUE(view->drawablesExtents(farthest, nearest));
  EXPECT_EQ(direct->drawn, 1);

  // Detached, the direct drawable no longer counts once the view is measured again.
  view->detachDrawable(direct.get());
  device->vectorizeViews();
  ASSERT_TRUE(view->drawablesExtents(farthest, nearest));
  EXPECT_NEAR(farthest, 0, 1e-9);
  EXPECT_NEAR(nearest, -1, 1e-9);
}

TEST_F(ViewBoundsTest, ABoundsPassGivesTheBlockSeenFromTheEye) {
  struct Case {
    const char* name;
    OdGePoint3d position;
    OdGeVector3d up;
    bool box;  // still an axis-aligned box in eye coordinates
    double sizes[3];  // its extent along eye x, y and z (boxes only)
  };
  // The drawables span (0, 0, -1) to (2, 1, 3): sizes 2, 1 and 4.
  const Case cases[] = {
      {"top", OdGePoint3d(0, 0, 10), OdGeVector3d(0, 1, 0), true, {2, 1, 4}},
      {"side", OdGePoint3d(10, 0, 0), OdGeVector3d(0, 0, 1), true, {1, 4, 2}},
      {"turned", OdGePoint3d(0, 0, 10), OdGeVector3d(1, 1, 0), false, {0, 0, 0}},
  };
  OdSmartPtr<SegmentEntity> cached = segment(OdGePoint3d(0, 0, -1), OdGePoint3d(1, 1, 0));
  OdSmartPtr<SegmentEntity> direct = segment(OdGePoint3d(2, 0, 3), OdGePoint3d(2, 1, 3));
  view->attachDrawable(cached.get(), model.get());
  view->attachDrawable(direct.get(), nullptr);
  for (const Case& c : cases) {
    view->placeCamera(c.position, OdGePoint3d(0, 0, 0), c.up, 20, 20, 0);
    OdGeBoundBlock3d block;
    ASSERT_TRUE(view->collideInView(block)) << c.name;
    EXPECT_EQ(block.isBox(), c.box) << c.name;
    if (c.box) {
      const OdGeVector3d size = block.highCorner() - block.lowCorner();
      EXPECT_NEAR(std::fabs(size.x), c.sizes[0], 1e-9) << c.name;
      EXPECT_NEAR(std::fabs(size.y), c.sizes[1], 1e-9) << c.name;
      EXPECT_NEAR(std::fabs(size.z), c.sizes[2], 1e-9) << c.name;
    }
    // The block is the world box seen from the eye: its corners go back into the world box.
    OdGePoint3d low = block.lowCorner(), high = block.highCorner();
    if (c.box) {
      low.transformBy(view->eyeToWorldMatrix());
      high.transformBy(view->eyeToWorldMatrix());
      OdGeExtents3d world;
      world.setFromCorners(low, high);
      expectPoint(world.minPoint(), OdGePoint3d(0, 0, -1), c.name);
      expectPoint(world.maxPoint(), OdGePoint3d(2, 1, 3), c.name);
    }
  }
  // A view never updated has no cached extents: each pass measures the drawable by drawing it once,
  // and the device is not touched.
  EXPECT_EQ(cached->drawn, 3);
  EXPECT_TRUE(device->stateFlags() & OdGsBaseVectorizeDevice::kWhollyInvalid);
}

TEST_F(ViewBoundsTest, ABoundsPassLeavesAValidDeviceValidAndUsesWhatAnUpdateCached) {
  OdSmartPtr<SegmentEntity> cached = segment(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 0));
  view->attachDrawable(cached.get(), model.get());
  for (bool ownLoop : {false, true}) {
    device->ownLoop = ownLoop;
    device->invalidateEverything();
    device->updateDevice(nullptr);
    ASSERT_TRUE(device->isEverythingValid()) << ownLoop;
    const int drawnBefore = cached->drawn;
    OdGeBoundBlock3d block;
    ASSERT_TRUE(view->collideInView(block)) << ownLoop;
    expectPoint(block.lowCorner(), OdGePoint3d(0, 0, 0), "low");
    expectPoint(block.highCorner(), OdGePoint3d(4, 2, 0), "high");
    // An up-to-date view takes the extents of its cached node and draws nothing again.
    EXPECT_EQ(cached->drawn, drawnBefore) << ownLoop;
    EXPECT_FALSE(device->stateFlags() & OdGsBaseVectorizeDevice::kWhollyInvalid) << ownLoop;
    EXPECT_TRUE(device->invalidRects().empty()) << ownLoop;
  }
}

// Takes one drawable for a layout.
class LayoutAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  const OdRxObject* layout = nullptr;
  bool isOfKind(const OdRxObject* object, OdInt32 kind) const override {
    return kind == kLayout && object && object == layout;
  }
};

TEST_F(ViewBoundsTest, ABoundsPassLeavesTheLayoutsOut) {
  const bool registers = OdGiIndirectEntityAccessor::desc() == nullptr;
  if (registers) OdGiIndirectEntityAccessor::rxInit();
  OdStaticRxObject<LayoutAccessor> accessor;
  gstest::AccessorContext context;
  context.accessor = &accessor;
  view->assignDrawingContext(&context);

  // The sheet of a layout between two drawables of its contents.
  OdSmartPtr<SegmentEntity> first = segment(OdGePoint3d(2, 2, 0), OdGePoint3d(3, 3, 0));
  OdSmartPtr<SegmentEntity> sheet = segment(OdGePoint3d(-50, -50, 0), OdGePoint3d(50, 50, 0));
  OdSmartPtr<SegmentEntity> last = segment(OdGePoint3d(4, 1, 0), OdGePoint3d(5, 2, 0));
  accessor.layout = sheet.get();
  for (bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "cached" : "direct");
    OdGsModel* m = cached ? model.get() : nullptr;
    view->attachDrawable(first.get(), m);
    view->attachDrawable(sheet.get(), m);
    view->attachDrawable(last.get(), m);
    OdGeBoundBlock3d block;
    ASSERT_TRUE(view->collideInView(block));
    expectPoint(block.lowCorner(), OdGePoint3d(2, 1, 0), "low");
    expectPoint(block.highCorner(), OdGePoint3d(5, 3, 0), "high");
    // The layout is back in its place afterwards.
    const std::vector<OdGsViewDrawableEntry>& entries = view->rootDrawables();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].drawable.get(), first.get());
    EXPECT_EQ(entries[1].drawable.get(), sheet.get());
    EXPECT_EQ(entries[2].drawable.get(), last.get());
    EXPECT_EQ(entries[1].model.get(), m);
    // A layout alone gives no block.
    view->detachDrawable(first.get());
    view->detachDrawable(last.get());
    EXPECT_FALSE(view->collideInView(block));
    EXPECT_EQ(view->rootDrawables().size(), 1u);
    view->detachAllDrawables();
  }
  view->assignDrawingContext(nullptr);
  if (registers) OdGiIndirectEntityAccessor::rxUninit();
}

TEST_F(ViewBoundsTest, AViewWithoutDrawablesOrWithAPointOnlyHasNoBlock) {
  OdGeBoundBlock3d block;
  EXPECT_FALSE(view->collideInView(block));
  double farthest = 0, nearest = 0;
  EXPECT_FALSE(view->drawablesExtents(farthest, nearest));

  // A single point has extents but no size.
  OdSmartPtr<SegmentEntity> point = segment(OdGePoint3d(1, 1, 1), OdGePoint3d(1, 1, 1));
  view->attachDrawable(point.get(), nullptr);
  EXPECT_FALSE(view->collideInView(block));
  ASSERT_TRUE(view->drawablesExtents(farthest, nearest));
  EXPECT_NEAR(farthest, 1, 1e-9);
  EXPECT_NEAR(nearest, 1, 1e-9);

  // Plain views measure nothing.
  OdGsViewImplPtr plain(OdRxObjectImpl<OdGsViewImpl>::createObject().get());
  EXPECT_FALSE(plain->collideInView(block));
}

}  // namespace

}  // namespace gs_view_bounds_test

namespace gs_view_bounds_test {

namespace {

// Nests one drawable: each nesting spends one unit of the budget in force.
class NestingEntity : public SegmentEntity {
 public:
  OdSmartPtr<SegmentEntity> inner;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    SegmentEntity::produceWorldGeometryImpl(draw);
    draw->worldGeometry()->drawNestedDrawable(inner.get());
    return true;
  }
};

TEST_F(ViewBoundsTest, MeasuringADirectDrawableLeavesTheDrawingsExpansionBudgetAlone) {
  OdSmartPtr<NestingEntity> outer = OdRxObjectImpl<NestingEntity>::createObject();
  outer->from = OdGePoint3d(0, 0, 0);
  outer->to = OdGePoint3d(1, 1, 0);
  outer->inner = segment(OdGePoint3d(0, 0, 5), OdGePoint3d(1, 1, 5));
  view->attachDrawable(outer.get(), nullptr);
  OdGiExpansionBudget budget(100);
  OdGiExpansionBudget::Scope scope(budget);
  OdGeBoundBlock3d block;
  ASSERT_TRUE(view->collideInView(block));
  // The nested drawable was measured (its z reaches the box) on a budget of its own.
  double farthest = 0, nearest = 0;
  ASSERT_TRUE(view->drawablesExtents(farthest, nearest));
  EXPECT_NEAR(farthest, 5, 1e-9);
  EXPECT_EQ(budget.spent(), 0u);
  EXPECT_EQ(OdGiExpansionBudget::current(), &budget);
}

}  // namespace

}  // namespace gs_view_bounds_test
