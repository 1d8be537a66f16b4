// The device's update loop: views updated one after the other, each once; what the device and its
// views treat as invalid; the region the device keeps; viewport ids of views.

#include <cmath>
#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_device_update_test {

namespace {

// Counts the passes of each view.
class CountingView : public OdGsBaseViewVectorizer {
 public:
  int updates = 0;
  void updateView() override {
    if (stateFlags() & kInvalid) ++updates;
    OdGsBaseViewVectorizer::updateView();
  }
};

class TestDevice : public OdGsBaseVectorizeDevice {
 public:
  bool ownLoop = false;
  bool usesOwnUpdateLoop() const override { return ownLoop; }
  bool reversedOrder = false;
  OdInt32 drawingOrderKey(OdInt32 drawingOrderClass) const override {
    return reversedOrder ? 10 - drawingOrderClass : drawingOrderClass;
  }

 protected:
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<CountingView>::createObject().get()); }
};

// An entity that counts how often it is drawn.
class CountedEntity : public gstest::TestDrawable {
 public:
  mutable int drawn = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    ++drawn;
    return true;
  }
};

// An entity that draws one line.
class LineEntity : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d points[] = {{0, 0, 0}, {1, 0, 0}};
    draw->worldGeometry()->drawPolylinePoints(2, points, nullptr, -1);
    return true;
  }
};

// An entity that draws an infinite line or a ray through (0.5, 0) going up and right.
class UnboundedEntity : public gstest::TestDrawable {
 public:
  bool ray = false;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const OdGePoint3d base(0.5, 0, 0), through(0.5, 0.5, 0);
    if (ray)
      draw->worldGeometry()->drawRayLine(base, through);
    else
      draw->worldGeometry()->drawInfiniteLine(base, through);
    return true;
  }
};

// An entity that draws only per viewport: a model line and, in eye coordinates, a line across the
// view whose place it takes from the viewport's device corners.
class ViewportEntity : public gstest::TestDrawable {
 public:
  mutable bool sawViewport = false;
  mutable OdInt32 tag = -2;
  mutable bool perspectiveChanged = true;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    const OdGePoint3d model[] = {{0, 0, 0}, {1, 0, 0}};
    draw->viewportGeometry()->drawPolylinePoints(2, model, nullptr, -1);
    if (OdGiViewport* viewport = draw->currentViewport()) {
      OdGeFlatPoint ll, ur;
      viewport->deviceCorners(ll, ur);
      sawViewport = ur.x > ll.x;
      tag = viewport->viewportTag();
      OdGePoint3d p(1, 2, 3);
      perspectiveChanged =
          viewport->applyPerspectiveTo(p) || viewport->removePerspectiveFrom(p) || p != OdGePoint3d(1, 2, 3);
    }
    const OdGePoint3d eye[] = {{0, -1, 0}, {0, 1, 0}};
    draw->viewportGeometry()->drawPolylineInEyeCoords(2, eye);
  }
};

// An entity that fills what it draws, and one that notes the fill mode it starts with.
class FillingEntity : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    draw->entityTraits()->assignFillMode(kGiFillAlways);
    return true;
  }
};
class FillNotingEntity : public gstest::TestDrawable {
 public:
  mutable OdInt32 fillMode = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    fillMode = draw->entityTraits()->currentFillMode();
    return true;
  }
};

// Keeps the polylines that reach the device.
class DeviceGeometry : public OdGiEmptyGeometry {
 public:
  std::vector<std::vector<OdGePoint3d>> polylines;
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*,
                       OdInt32) override {
    polylines.emplace_back(points, points + count);
  }
};

// A vectorizer bound to a view (none: unbound), drawing with a context of its own.
struct BoundVectorizer {
  explicit BoundVectorizer(OdGsViewImpl* view) {
    v.useGiContext(&context);
    v.attachView(view);
  }
  gstest::TestContext context;
  OdStaticRxObject<OdGiBaseVectorizerImpl> v;
};

class DeviceUpdateTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<TestDevice>::createObject();
  }
  void TearDown() override {
    device.releaseHeld();
    GsTest::TearDown();
  }
  CountingView* addView(const OdGeFlatPoint& ll, const OdGeFlatPoint& ur) {
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    auto* counting = static_cast<CountingView*>(view.get());
    counting->placeNormalizedViewport(ll, ur);
    return counting;
  }
  // A view over the whole device, 100 pixels square, looking down at the square of 4 units about
  // the point.
  CountingView* planView(double x, double y) {
    device->setOutputRect({0, 0, 100, 100});
    CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    view->placeCamera(OdGePoint3d(x, y, 10), OdGePoint3d(x, y, 0), OdGeVector3d(0, 1, 0), 4, 4, 0);
    return view;
  }
  OdSmartPtr<TestDevice> device;
};

TEST_F(DeviceUpdateTest, TwoViewsOverOneModelUpdateOnceEach) {
  OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
  OdSmartPtr<CountedEntity> entity = OdRxObjectImpl<CountedEntity>::createObject();
  CountingView* left = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
  CountingView* right = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 200, 100});
  left->attachDrawable(entity.get(), model.get());
  right->attachDrawable(entity.get(), model.get());
  EXPECT_EQ(static_cast<OdGsBaseModel*>(model.get())->viewCount(), 2);

  OdGsDCRect changed{};
  device->updateDevice(&changed);
  EXPECT_EQ(left->updates, 1);
  EXPECT_EQ(right->updates, 1);
  // The second view, equal in every property the recording depends on, plays the first view's.
  EXPECT_EQ(entity->drawn, 1);
  EXPECT_TRUE(left->isUpToDate());
  EXPECT_TRUE(right->isUpToDate());
  EXPECT_EQ(changed.maxX, 200);
  EXPECT_EQ(device->invalidationMarker(), 0);

  // Nothing changed: a second update draws nothing.
  device->updateDevice(nullptr);
  EXPECT_EQ(entity->drawn, 1);

  // A camera change of one view redraws that view; with view-after-view updates the device keeps
  // no partial region, so the whole device and both views are redrawn.
  left->placeCamera(OdGePoint3d(0, 0, 5), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 3, 3, 0);
  EXPECT_TRUE(device->stateFlags() & OdGsBaseVectorizeDevice::kWhollyInvalid);
  device->updateDevice(nullptr);
  EXPECT_EQ(left->updates, 2);
  EXPECT_EQ(right->updates, 2);
  // What the entity drew (nothing) does not depend on the camera: it is not drawn again.
  EXPECT_EQ(entity->drawn, 1);

  // A suppressed view is left alone.
  right->suppressDisplay();
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_EQ(left->updates, 3);
  EXPECT_EQ(right->updates, 2);
}

TEST_F(DeviceUpdateTest, AnUpdateDrawsIntoTheDeviceInDeviceCoordinates) {
  OdSmartPtr<LineEntity> entity = OdRxObjectImpl<LineEntity>::createObject();
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 100, 100});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
  view->attachDrawable(entity.get(), nullptr);
  DeviceGeometry geometry;
  view->vectorizer().vectorizerOutput().routeTo(geometry);
  device->updateDevice(nullptr);
  ASSERT_EQ(geometry.polylines.size(), 1u);
  ASSERT_EQ(geometry.polylines[0].size(), 2u);
  EXPECT_NEAR(geometry.polylines[0][0].x, 50.0, 1e-9);
  EXPECT_NEAR(geometry.polylines[0][0].y, 50.0, 1e-9);
  EXPECT_NEAR(geometry.polylines[0][1].x, 100.0, 1e-9);
  EXPECT_NEAR(geometry.polylines[0][1].y, 50.0, 1e-9);
  view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
}

TEST_F(DeviceUpdateTest, InfiniteLinesAndRaysReachTheDeviceCutToTheView) {
  // The view shows (-1, -1) to (1, 1) on a 100 x 100 device; the line x = 0.5 maps to x = 75.
  struct Case {
    const char* name;
    bool ray;
    double fromY, toY;
  } cases[] = {
      {"infinite line: bottom to top", false, 0.0, 100.0},
      {"ray: from its start up", true, 50.0, 100.0},
  };
  for (const Case& c : cases) {
    device = OdRxObjectImpl<TestDevice>::createObject();
    OdSmartPtr<UnboundedEntity> entity = OdRxObjectImpl<UnboundedEntity>::createObject();
    entity->ray = c.ray;
    CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, 0, 100, 100});
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
    view->attachDrawable(entity.get(), nullptr);
    DeviceGeometry geometry;
    view->vectorizer().vectorizerOutput().routeTo(geometry);
    device->updateDevice(nullptr);
    ASSERT_EQ(geometry.polylines.size(), 1u) << c.name;
    ASSERT_EQ(geometry.polylines[0].size(), 2u) << c.name;
    const double y0 = std::min(geometry.polylines[0][0].y, geometry.polylines[0][1].y);
    const double y1 = std::max(geometry.polylines[0][0].y, geometry.polylines[0][1].y);
    EXPECT_NEAR(geometry.polylines[0][0].x, 75.0, 1e-6) << c.name;
    EXPECT_NEAR(geometry.polylines[0][1].x, 75.0, 1e-6) << c.name;
    EXPECT_NEAR(y0, c.fromY, 1e-6) << c.name;
    EXPECT_NEAR(y1, c.toY, 1e-6) << c.name;
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
  }
}

TEST_F(DeviceUpdateTest, DrawablesThatDrawPerViewportReachTheDevice) {
  OdSmartPtr<ViewportEntity> entity = OdRxObjectImpl<ViewportEntity>::createObject();
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 100, 100});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
  view->attachDrawable(entity.get(), nullptr);
  DeviceGeometry geometry;
  view->vectorizer().vectorizerOutput().routeTo(geometry);
  device->updateDevice(nullptr);
  EXPECT_TRUE(entity->sawViewport);
  EXPECT_EQ(entity->tag, view->viewportId());
  EXPECT_FALSE(entity->perspectiveChanged);  // a parallel view
  ASSERT_EQ(geometry.polylines.size(), 2u);
  EXPECT_NEAR(geometry.polylines[0][1].x, 100.0, 1e-9);
  // The eye line runs through the view's centre from bottom to top.
  EXPECT_NEAR(geometry.polylines[1][0].x, 50.0, 1e-9);
  EXPECT_NEAR(std::fabs(geometry.polylines[1][1].y - geometry.polylines[1][0].y), 100.0, 1e-9);
  view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
}

TEST_F(DeviceUpdateTest, EveryDrawableStartsUnfilled) {
  OdSmartPtr<FillingEntity> filling = OdRxObjectImpl<FillingEntity>::createObject();
  OdSmartPtr<FillNotingEntity> next = OdRxObjectImpl<FillNotingEntity>::createObject();
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 100, 100});
  view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
  view->attachDrawable(filling.get(), nullptr);
  view->attachDrawable(next.get(), nullptr);
  device->updateDevice(nullptr);
  EXPECT_EQ(next->fillMode, kGiFillNever);
}

TEST_F(DeviceUpdateTest, AViewFrozenLayerChangeAsksForRegeneration) {
  OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
  OdSmartPtr<CountedEntity> entity = OdRxObjectImpl<CountedEntity>::createObject();
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 200, 100});
  view->attachDrawable(entity.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_TRUE(view->isUpToDate());
  view->hideLayerInView(gstest::fakeId(3));
  EXPECT_FALSE(view->isUpToDate());
  device->updateDevice(nullptr);
  // One more frozen layer: the recording is kept without what lies on that layer.
  EXPECT_EQ(entity->drawn, 1);
  EXPECT_TRUE(view->isUpToDate());
  // The same frozen layers again: nothing to draw.
  device->updateDevice(nullptr);
  EXPECT_EQ(entity->drawn, 1);
  // A thawed layer was never recorded: the entity is drawn again.
  view->unhideLayerInView(gstest::fakeId(3));
  EXPECT_FALSE(view->isUpToDate());
  device->updateDevice(nullptr);
  EXPECT_EQ(entity->drawn, 2);
}

TEST_F(DeviceUpdateTest, NearbyInvalidRectanglesMerge) {
  device->ownLoop = true;
  device->setOutputRect({0, 0, 200, 100});
  device->setValid(true);
  struct Step {
    OdGsDCRect add;
    std::vector<OdGsDCRect> after;
  } steps[] = {
      {{10, 10, 20, 20}, {{10, 10, 20, 20}}},
      // Gaps of 30 along x and 40 along y: apart.
      {{50, 60, 60, 70}, {{10, 10, 20, 20}, {50, 60, 60, 70}}},
      {{100, 30, 110, 40}, {{10, 10, 20, 20}, {50, 60, 60, 70}, {100, 30, 110, 40}}},
      // Near the first along x and the third along y; the grown rectangle then meets the second.
      {{25, 25, 30, 30}, {{10, 10, 110, 70}}},
      // Outside the output rectangle: nothing.
      {{300, 300, 400, 400}, {{10, 10, 110, 70}}},
  };
  for (const Step& s : steps) {
    device->invalidateRegion(s.add);
    const auto& rects = device->invalidRects();
    ASSERT_EQ(rects.size(), s.after.size());
    for (std::size_t i = 0; i < rects.size(); ++i) {
      EXPECT_EQ(rects[i].minX, s.after[i].minX);
      EXPECT_EQ(rects[i].minY, s.after[i].minY);
      EXPECT_EQ(rects[i].maxX, s.after[i].maxX);
      EXPECT_EQ(rects[i].maxY, s.after[i].maxY);
    }
  }
  // The whole output rectangle makes the device wholly invalid.
  device->invalidateRegion({200, 100, 0, 0});
  EXPECT_TRUE(device->stateFlags() & OdGsBaseVectorizeDevice::kWhollyInvalid);
  EXPECT_TRUE(device->invalidRects().empty());
}

TEST_F(DeviceUpdateTest, AViewSeesTheInvalidRectanglesCutToItself) {
  device->ownLoop = true;
  // The right half of the device.
  CountingView* view = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 200, 100});
  device->setValid(true);
  const OdGsDCRect b = view->deviceBoundingRect();
  ASSERT_GT(b.minX, 90);
  ASSERT_LT(b.minX, b.maxX);
  // One across the view's left edge, one wholly left of it.
  device->invalidateRegion({b.minX - 20, 10, b.minX + 10, 20});
  device->invalidateRegion({b.minX - 80, 60, b.minX - 60, 70});
  ASSERT_EQ(device->invalidRects().size(), 2u);
  const std::vector<OdGsDCRect> inView = view->invalidRectsInView();
  ASSERT_EQ(inView.size(), 1u);
  EXPECT_EQ(inView[0].minX, b.minX);
  EXPECT_EQ(inView[0].maxX, b.minX + 10);
  EXPECT_EQ(inView[0].minY, std::max(10, b.minY));
  EXPECT_EQ(inView[0].maxY, std::min(20, b.maxY));
  // A view without a device has nothing invalid to show.
  OdGsViewImplPtr alone = OdRxObjectImpl<OdGsViewImpl>::createObject();
  EXPECT_TRUE(alone->invalidRectsInView().empty());
}

TEST_F(DeviceUpdateTest, TheBaseDeviceAnswersItsOptionalQueriesPlainly) {
  EXPECT_EQ(device->drawingOrderKey(7), 7);
  EXPECT_EQ(device->defaultDrawingOrderClass(), 0);
  EXPECT_EQ(device->oneArgumentQuery(5), 0);
  EXPECT_FALSE(device->supportsParallelDisplay());
  try {
    device->unsupportedQuery();
    ADD_FAILURE() << "answered";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
  }
}

TEST_F(DeviceUpdateTest, RootDrawablesFollowTheDevicesDrawingOrderKeys) {
  device->setStateFlags(OdGsBaseVectorizeDevice::kOrdersRootDrawables, true);
  struct Case {
    const char* name;
    bool reversed;
    std::vector<int> expected;  // the attached drawables, by attach index, in the view's order
  } cases[] = {
      // Attached: class 2, class 1, no model (the default class 0), class 1 again.
      {"classes as keys", false, {2, 1, 3, 0}},
      // A device whose key runs the other way round.
      {"keys reversed", true, {0, 1, 3, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    device->reversedOrder = c.reversed;
    device->dropAllViews();
    CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    OdSmartPtr<OdGsBaseModel> second = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdSmartPtr<OdGsBaseModel> first = OdRxObjectImpl<OdGsBaseModel>::createObject();
    second->assignDrawingOrderClass(2);
    first->assignDrawingOrderClass(1);
    std::vector<OdSmartPtr<CountedEntity>> drawables;
    for (int i = 0; i < 4; ++i) drawables.push_back(OdRxObjectImpl<CountedEntity>::createObject());
    view->attachDrawable(drawables[0].get(), second.get());
    view->attachDrawable(drawables[1].get(), first.get());
    view->attachDrawable(drawables[2].get(), nullptr);
    view->attachDrawable(drawables[3].get(), first.get());
    ASSERT_EQ(view->rootDrawables().size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
      EXPECT_EQ(view->rootDrawables()[i].drawable.get(), drawables[std::size_t(c.expected[i])].get()) << i;
    view->detachAllDrawables();
  }
}

TEST_F(DeviceUpdateTest, ExtentsInvalidateTheirDeviceRegionWithAMargin) {
  device->ownLoop = true;
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 1000, 1000});
  view->placeCamera(OdGePoint3d(500, 500, 10), OdGePoint3d(500, 500, 0), OdGeVector3d(0, 1, 0), 1000, 1000, 0);
  device->setValid(true);
  view->setStateFlags(OdGsViewImpl::kInvalid, false);
  view->invalidateExtentsRegion(OdGeExtents3d(OdGePoint3d(100.2, 10, 0), OdGePoint3d(200.7, 20, 0)), 0);
  ASSERT_EQ(device->invalidRects().size(), 1u);
  const OdGsDCRect r = device->invalidRects()[0];
  EXPECT_EQ(r.minX, 99);
  EXPECT_EQ(r.maxX, 202);
  EXPECT_EQ(r.minY, 9);
  EXPECT_EQ(r.maxY, 21);
  EXPECT_FALSE(view->isUpToDate());
}

// A rectangle given to a view is put in order and cut to the view before the device hears of it.
TEST_F(DeviceUpdateTest, AViewRectangleReachesTheDeviceOrderedAndCutToTheView) {
  device->ownLoop = true;
  device->setOutputRect({0, 0, 1000, 1000});
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 0.5));
  device->setValid(true);
  view->setStateFlags(OdGsViewImpl::kInvalid, false);
  const OdGsDCRect v = view->deviceBoundingRect();
  ASSERT_LT(v.maxX, 1000);
  // Corners swapped, reaching past the view on every side.
  view->invalidateViewRect({v.maxX + 50, v.maxY + 50, v.minX - 50, v.minY - 50});
  ASSERT_EQ(device->invalidRects().size(), 1u);
  OdGsDCRect r = device->invalidRects()[0];
  EXPECT_EQ(r.minX, v.minX);
  EXPECT_EQ(r.minY, v.minY);
  EXPECT_EQ(r.maxX, v.maxX);
  EXPECT_EQ(r.maxY, v.maxY);
  // The view itself stays valid: only the region is redrawn.
  EXPECT_FALSE(view->stateFlags() & OdGsViewImpl::kInvalid);

  // A view already invalid passes nothing on.
  device->setValid(true);
  view->setStateFlags(OdGsViewImpl::kInvalid, true);
  view->invalidateViewRect({v.minX, v.minY, v.minX + 5, v.minY + 5});
  EXPECT_TRUE(device->invalidRects().empty());

  // Without a device the view becomes invalid as a whole.
  OdGsViewImplPtr alone = OdRxObjectImpl<OdGsViewImpl>::createObject();
  alone->setStateFlags(OdGsViewImpl::kInvalid, false);
  alone->invalidateViewRect({0, 0, 5, 5});
  EXPECT_TRUE(alone->stateFlags() & OdGsViewImpl::kInvalid);
}

TEST_F(DeviceUpdateTest, ViewportIdsAreReused) {
  OdGsViewPtr first = device->makeView(nullptr, nullptr);
  OdGsViewPtr second = device->makeView(nullptr, nullptr);
  EXPECT_EQ(static_cast<OdGsViewImpl*>(first.get())->viewportId(), 0);
  EXPECT_EQ(static_cast<OdGsViewImpl*>(second.get())->viewportId(), 1);
  OdGsViewPtr spare = device->makeView(nullptr, nullptr);
  second.releaseHeld();
  // Ids handed out and not given back are in use.
  const struct {
    OdInt32 id;
    bool inUse;
  } ids[] = {{-1, false}, {0, true}, {1, false}, {2, true}, {3, false}};
  for (const auto& c : ids) EXPECT_EQ(device->isViewportIdInUse(c.id), c.inUse) << c.id;
  OdGsViewPtr third = device->makeView(nullptr, nullptr);
  EXPECT_EQ(static_cast<OdGsViewImpl*>(third.get())->viewportId(), 1);
  EXPECT_TRUE(device->isViewportIdInUse(1));
}

TEST_F(DeviceUpdateTest, AViewOutlivesItsDevice) {
  OdGsViewPtr kept;
  {
    OdSmartPtr<TestDevice> shortLived = OdRxObjectImpl<TestDevice>::createObject();
    kept = shortLived->makeView(nullptr, nullptr);
    shortLived->adoptView(kept.get());
  }
  auto* view = static_cast<OdGsViewImpl*>(kept.get());
  EXPECT_EQ(view->owningDevice(), nullptr);
  view->invalidateWholeView();
  kept.releaseHeld();
}

TEST_F(DeviceUpdateTest, RefusesForeignViewsAndBadInput) {
  OdSmartPtr<TestDevice> other = OdRxObjectImpl<TestDevice>::createObject();
  OdGsViewPtr foreign = other->makeView(nullptr, nullptr);
  EXPECT_THROW(device->adoptView(foreign.get()), OdError);
  OdGsViewPtr mine = device->makeView(nullptr, nullptr);
  EXPECT_THROW(device->dropView(mine.get()), OdError_InvalidIndex);
  EXPECT_FALSE(device->dropViewAt(5));
  EXPECT_THROW(device->assignPalette(nullptr, 4), OdError);
  EXPECT_THROW(static_cast<OdGsViewImpl*>(mine.get())->attachDrawable(nullptr, nullptr), OdError);
  const OdInt32 counts[] = {4};
  const OdGeFlatPoint points[] = {OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0)};
  EXPECT_THROW(static_cast<OdGsViewImpl*>(mine.get())->assignClipContours(1, counts, 2, points), OdError);
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

TEST_F(DeviceUpdateTest, RegeneratingEveryViewBeforeShowingAnyShowsWhatAnUpdateShows) {
  struct Run {
    std::vector<std::vector<OdGePoint3d>> shown;
    std::size_t afterRegeneration = 0;
    int drawn = 0;
  };
  const auto run = [this](bool inHalves) {
    Run out;
    device = OdRxObjectImpl<TestDevice>::createObject();
    OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
    OdSmartPtr<ViewportEntity> cached = OdRxObjectImpl<ViewportEntity>::createObject();
    OdSmartPtr<ViewportEntity> direct = OdRxObjectImpl<ViewportEntity>::createObject();
    CountingView* left = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
    CountingView* right = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, 0, 200, 100});
    DeviceGeometry geometry;
    for (CountingView* v : {left, right}) {
      v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
      v->attachDrawable(cached.get(), model.get());
      v->attachDrawable(direct.get(), nullptr);
      v->vectorizer().vectorizerOutput().routeTo(geometry);
    }
    if (inHalves) {
      device->vectorizeViews();
      out.afterRegeneration = geometry.polylines.size();
      device->presentViews();
    } else {
      device->updateDevice(nullptr);
    }
    out.shown = geometry.polylines;
    for (CountingView* v : {left, right}) {
      // The device's own update also marks the device valid again.
      EXPECT_FALSE(v->stateFlags() & (OdGsViewImpl::kInvalid | OdGsViewImpl::kRegenPending)) << inHalves;
      v->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    }
    device->dropAllViews();
    return out;
  };
  const Run whole = run(false);
  const Run halves = run(true);
  ASSERT_EQ(whole.shown.size(), 8u);  // two lines of two entities in two views
  EXPECT_EQ(halves.afterRegeneration, 0u);  // regenerating shows nothing
  ASSERT_EQ(halves.shown.size(), whole.shown.size());
  for (std::size_t i = 0; i < whole.shown.size(); ++i) {
    ASSERT_EQ(halves.shown[i].size(), whole.shown[i].size());
    for (std::size_t k = 0; k < whole.shown[i].size(); ++k)
      EXPECT_TRUE(halves.shown[i][k].isEqualTo(whole.shown[i][k])) << i << " " << k;
  }
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

TEST_F(DeviceUpdateTest, AShownBorderIsAClosedOutlineInDeviceCoordinatesUnlessPlotting) {
  struct Case {
    const char* name;
    bool shown;
    bool contours;
    bool plotting;
    std::size_t outlines;
  } cases[] = {
      {"hidden", false, false, false, 0},
      {"the viewport's rectangle", true, false, false, 1},
      {"two clip contours", true, true, false, 2},
      {"plotting", true, false, true, 0},
  };
  // Also when the device regenerates every view before showing any.
  for (bool ownLoop : {false, true})
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SCOPED_TRACE(ownLoop ? "all views at once" : "view after view");
      device = OdRxObjectImpl<TestDevice>::createObject();
      device->ownLoop = ownLoop;
      CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
      device->setOutputRect({0, 100, 200, 0});
      view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 1, 0);
      gstest::TestContext context;
      context.plotting = c.plotting;
      view->assignDrawingContext(&context);
      view->showBorder(c.shown);
      view->assignBorderStyle(0x0000FF, 1);
      if (c.contours) {
        const OdInt32 counts[] = {3, 4};
        const OdGeFlatPoint points[] = {{0, 0}, {10, 0}, {0, 10}, {20, 20}, {30, 20}, {30, 30}, {20, 30}};
        view->assignClipContours(2, counts, 7, points);
      }
      DeviceGeometry geometry;
      view->vectorizer().vectorizerOutput().routeTo(geometry);
      device->updateDevice(nullptr);
      view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
      view->assignDrawingContext(nullptr);
      ASSERT_EQ(geometry.polylines.size(), c.outlines);
      for (const auto& outline : geometry.polylines) {
        ASSERT_GE(outline.size(), 4u);
        EXPECT_TRUE(outline.front().isEqualTo(outline.back()));  // closed
      }
      if (c.outlines == 1) {
        ASSERT_EQ(geometry.polylines[0].size(), 5u);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (const OdGePoint3d& p : geometry.polylines[0])
          minX = std::min(minX, p.x), maxX = std::max(maxX, p.x), minY = std::min(minY, p.y),
          maxY = std::max(maxY, p.y);
        EXPECT_NEAR(minX, 0.0, 1e-9);
        EXPECT_NEAR(maxX, 200.0, 1e-9);
        EXPECT_NEAR(minY, 0.0, 1e-9);
        EXPECT_NEAR(maxY, 100.0, 1e-9);
      }
      if (c.contours) {
        EXPECT_EQ(geometry.polylines[1].size(), 5u);
      }
      device->dropAllViews();
    }
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// Notes the worker index of the vectorizer that draws it.
class WorkerNotingEntity : public gstest::TestDrawable {
 public:
  const OdGsBaseVectorizer* watched = nullptr;
  mutable std::vector<OdInt32> seen;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    seen.push_back(watched->workerIndex());
    return true;
  }
};

TEST_F(DeviceUpdateTest, VectorizersLentForUpdatesAreNumberedAndTheNumbersGoBack) {
  CountingView* first = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
  CountingView* second = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 200, 100});
  OdSmartPtr<WorkerNotingEntity> a = OdRxObjectImpl<WorkerNotingEntity>::createObject();
  OdSmartPtr<WorkerNotingEntity> b = OdRxObjectImpl<WorkerNotingEntity>::createObject();
  a->watched = &first->vectorizer();
  b->watched = &second->vectorizer();
  first->attachDrawable(a.get(), nullptr);
  second->attachDrawable(b.get(), nullptr);

  // View after view: every pass starts the count again.
  device->updateDevice(nullptr);
  EXPECT_EQ(a->seen, std::vector<OdInt32>{0});
  EXPECT_EQ(b->seen, std::vector<OdInt32>{0});
  EXPECT_EQ(device->lentWorkerCount(), 0u);
  EXPECT_EQ(first->vectorizer().workerIndex(), 0);

  // While the views are updated in parallel the count goes on across passes, and the passes that
  // end leave it alone.
  device->setStateFlags(OdGsBaseVectorizeDevice::kParallelUpdate, true);
  first->displayPass();
  second->displayPass();
  EXPECT_EQ(a->seen.back(), 0);
  EXPECT_EQ(b->seen.back(), 1);
  EXPECT_EQ(device->lentWorkerCount(), 2u);
  device->setStateFlags(OdGsBaseVectorizeDevice::kParallelUpdate, false);
  first->displayPass();
  EXPECT_EQ(a->seen.back(), 2);
  EXPECT_EQ(device->lentWorkerCount(), 0u);

  // Passes that do not update take no number.
  first->regenerationPass();
  EXPECT_EQ(device->lentWorkerCount(), 0u);

  // A worker's index as the node cache gives it.
  OdGsBaseVectorizer& v = first->vectorizer();
  const struct {
    bool forUpdate;
    OdInt32 index;
    OdInt32 expected;
  } cases[] = {{true, 3, 3}, {true, -1, 0}, {true, -1, 1}, {false, 5, 0}};
  for (const auto& c : cases) {
    first->assignWorkerIndex(&v, c.forUpdate, c.index);
    EXPECT_EQ(v.workerIndex(), c.expected) << c.forUpdate << " " << c.index;
  }
  EXPECT_EQ(device->lentWorkerCount(), 0u);
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// Notes the rendering style and regeneration kind of the view it is drawn in.
class StyleNotingEntity : public gstest::TestDrawable {
 public:
  const OdGsViewImpl* watched = nullptr;
  mutable std::vector<std::pair<OdInt32, OdInt32>> seen;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    seen.emplace_back(watched->renderingStyle(), watched->regenerationKind());
    return true;
  }
};

TEST_F(DeviceUpdateTest, AModelWithARenderModeOfItsOwnDrawsItsEntriesInIt) {
  const struct {
    OdInt32 renderMode;
    OdInt32 style, kind;  // of the view while the model's entity is drawn
  } cases[] = {{7, 0, 2}, {0, 0, 2}, {2, 2, 3}, {5, 5, 4}};
  using Seen = std::vector<std::pair<OdInt32, OdInt32>>;
  for (const auto& c : cases) {
    device = OdRxObjectImpl<TestDevice>::createObject();
    CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, 0, 100, 100});
    OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    model->assignSettingA(c.renderMode);
    OdSmartPtr<StyleNotingEntity> own = OdRxObjectImpl<StyleNotingEntity>::createObject();
    OdSmartPtr<StyleNotingEntity> plain = OdRxObjectImpl<StyleNotingEntity>::createObject();
    own->watched = plain->watched = view;
    view->attachDrawable(own.get(), model.get());
    view->attachDrawable(plain.get(), nullptr);
    device->updateDevice(nullptr);
    EXPECT_EQ(own->seen, (Seen{{c.style, c.kind}})) << c.renderMode;
    // The other entries, and the view afterwards, keep the view's style; nothing is invalidated.
    EXPECT_EQ(plain->seen, (Seen{{0, 2}})) << c.renderMode;
    EXPECT_EQ(view->renderingStyle(), 0);
    EXPECT_EQ(view->regenerationKind(), 2);
    EXPECT_FALSE(view->stateFlags() & OdGsViewImpl::kInvalid) << c.renderMode;
    device->dropAllViews();
  }
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

TEST_F(DeviceUpdateTest, ModeFlagsChooseTheUpdateLoopAndItsTiming) {
  const struct {
    const char* name;
    bool ownLoop;
    OdUInt32 modes;
    bool rectangle;
    bool allAtOnce;  // every view regenerated before any is shown
    OdUInt32 modesAfter;
  } cases[] = {
      {"plain", false, 0, false, false, 0},
      {"timing needs the all-views loop", false, 0x10, false, false, 0},
      {"asked for all views at once", false, 0x20, false, true, 0x20},
      {"timed", true, 0x10, false, true, 0x10},
      {"a rectangle turns threads and timing off", true, 0x13, true, true, 0x2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    device = OdRxObjectImpl<TestDevice>::createObject();
    device->ownLoop = c.ownLoop;
    device->setModeFlags(c.modes, true);
    CountingView* left = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
    CountingView* right = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, 0, 200, 100});
    OdSmartPtr<CountedEntity> a = OdRxObjectImpl<CountedEntity>::createObject();
    OdSmartPtr<CountedEntity> b = OdRxObjectImpl<CountedEntity>::createObject();
    left->attachDrawable(a.get(), nullptr);
    right->attachDrawable(b.get(), nullptr);
    OdGsDCRect changed{};
    device->updateDevice(c.rectangle ? &changed : nullptr);
    // The view-after-view loop goes through each view's own update; the other does not.
    EXPECT_EQ(left->updates + right->updates, c.allAtOnce ? 0 : 2);
    EXPECT_GE(a->drawn, 1);
    EXPECT_GE(b->drawn, 1);
    EXPECT_EQ(device->modeFlags(), c.modesAfter);
    EXPECT_TRUE(device->isEverythingValid());
    const OdGsBaseVectorizeDevice::UpdateTimes& times = device->updateTimes();
    if (c.modesAfter & OdGsBaseVectorizeDevice::kModeTimed) {
      EXPECT_GE(times.vectorization, 0.0);
      EXPECT_GE(times.total, times.vectorization);
      EXPECT_DOUBLE_EQ(times.display, times.total - times.vectorization);
    } else {
      EXPECT_EQ(times.total, 0.0);
    }
    device->dropAllViews();
  }
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

TEST_F(DeviceUpdateTest, ADeviceTakesAModelShownElsewhereOnlyWhenItShapesGeometryAlike) {
  const struct {
    const char* name;
    OdUInt32 otherFlags;  // capabilities of the device asked
    bool otherPlots;  // its context draws for plotting (the first device's does not)
    bool accepted;
  } cases[] = {
      {"alike", 0, false, true},
      {"caches block geometry", 0x40, false, false},
      {"another shaping capability", 0x8, false, false},
      {"a capability that shapes nothing", 0x2, false, true},
      {"plots with another context", 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    gstest::TestContext firstContext, otherContext;
    otherContext.plotting = c.otherPlots;
    device->assignDrawingContext(&firstContext);
    OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    // A model no view shows yet goes anywhere.
    EXPECT_TRUE(device->acceptsModel(model.get()));
    CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    OdSmartPtr<CountedEntity> entity = OdRxObjectImpl<CountedEntity>::createObject();
    view->attachDrawable(entity.get(), model.get());

    OdSmartPtr<TestDevice> other = OdRxObjectImpl<TestDevice>::createObject();
    other->assignDrawingContext(&otherContext);
    other->setStateFlags(c.otherFlags, true);
    EXPECT_EQ(other->acceptsModel(model.get()), c.accepted);
    EXPECT_TRUE(device->acceptsModel(model.get()));
    other->assignDrawingContext(nullptr);
    device->dropAllViews();
    device->assignDrawingContext(nullptr);
  }
  // Only models of the graphics system's own kind.
  OdSmartPtr<OdGsModel> foreign = OdRxObjectImpl<OdGsModel>::createObject();
  EXPECT_FALSE(device->acceptsModel(foreign.get()));
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

TEST_F(DeviceUpdateTest, AViewIsUnknownToItsModelsUntilOneKeepsARecordOfIt) {
  CountingView* cached = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
  CountingView* direct = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 200, 100});
  OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  OdSmartPtr<CountedEntity> a = OdRxObjectImpl<CountedEntity>::createObject();
  OdSmartPtr<CountedEntity> b = OdRxObjectImpl<CountedEntity>::createObject();
  cached->attachDrawable(a.get(), model.get());
  cached->attachDrawable(b.get(), model.get());
  direct->attachDrawable(a.get(), nullptr);
  // The records are made by the view's first pass.
  EXPECT_TRUE(cached->vectorizer().isViewUnknownToModels());
  device->updateDevice(nullptr);
  ASSERT_TRUE(model->hasViewRecord(cached->localViewportIdIn(model.get())));
  EXPECT_FALSE(cached->vectorizer().isViewUnknownToModels());
  EXPECT_TRUE(direct->vectorizer().isViewUnknownToModels());
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// Moves what follows, then fails before it pops the move; or draws a helper that does so.
class FailingEntity : public gstest::TestDrawable {
 public:
  bool odError = true;
  bool runsOutOfMemory = false;
  // Drawn nested in place of failing itself, as an entity draws a helper entity without an id.
  const FailingEntity* helper = nullptr;
  mutable int drawn = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    ++drawn;
    if (helper) {
      draw->worldGeometry()->drawNestedDrawable(helper);
      return true;
    }
    draw->worldGeometry()->stackMatrix(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0.5, 0.5, 0)));
    if (runsOutOfMemory) throw std::bad_alloc();
    if (odError) throw OdError(eInvalidInput);
    throw std::runtime_error("broken");
  }
};

// Drawn straight to the device or regenerated by the node cache, a drawable that fails is left out
// and named once, what it stacked popped, and the drawables after it are drawn as without it;
// memory that runs out fails the whole update.
TEST_F(DeviceUpdateTest, ADrawableThatFailsIsLeftOutNamedOnceAndTheOthersAreDrawnAsBefore) {
  std::vector<std::pair<OdDbIdStub*, OdResult>> told;
  const auto run = [this, &told](FailingEntity* failing, bool cached,
                                 std::vector<OdGsBaseVectorizer::DrawableError>& errors) {
    device = OdRxObjectImpl<TestDevice>::createObject();
    CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, 0, 100, 100});
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
    OdSmartPtr<LineEntity> line = OdRxObjectImpl<LineEntity>::createObject();
    OdSmartPtr<OdGsBaseModel> model;
    if (cached) model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    // The failing drawable is a database object, opened by id.
    gstest::TestContext context;
    view->assignDrawingContext(&context);
    if (failing) {
      context.objects[failing->id] = failing;
      view->attachDrawable(failing, model.get());
    }
    view->attachDrawable(line.get(), model.get());
    DeviceGeometry geometry;
    view->vectorizer().vectorizerOutput().routeTo(geometry);
    if (failing && failing->runsOutOfMemory) {
      EXPECT_THROW(device->updateDevice(nullptr), std::bad_alloc);
    } else {
      EXPECT_NO_THROW(device->updateDevice(nullptr));
      EXPECT_TRUE(device->isEverythingValid());
    }
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    errors = view->vectorizer().drawableErrors();
    told = context.leftOut;
    view->detachAllDrawables();
    view->assignDrawingContext(nullptr);
    device->dropAllViews();
    return geometry.polylines;
  };
  OdDbIdStub* const ids = gstest::fakeId(7);
  const struct {
    const char* name;
    bool odError, memory;
    OdResult reported;
    bool nested;
  } cases[] = {{"OdError", true, false, eInvalidInput, false},
               {"another exception", false, false, OdError::fromMessage(OD_T("Unknown error")).code(), false},
               {"a helper's OdError", true, false, eInvalidInput, true},
               {"memory that ran out", true, true, eOk, false}};
  for (const bool cached : {false, true}) {
    SCOPED_TRACE(cached ? "through the cache" : "drawn directly");
    std::vector<OdGsBaseVectorizer::DrawableError> errors;
    const auto alone = run(nullptr, cached, errors);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(told.empty());
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      OdSmartPtr<FailingEntity> failing = OdRxObjectImpl<FailingEntity>::createObject();
      OdSmartPtr<FailingEntity> helper = OdRxObjectImpl<FailingEntity>::createObject();
      failing->odError = helper->odError = c.odError;
      failing->runsOutOfMemory = c.memory;
      failing->id = ids;
      if (c.nested) failing->helper = helper.get();
      const auto shown = run(failing.get(), cached, errors);
      EXPECT_EQ(failing->drawn, 1);
      EXPECT_EQ(helper->drawn, c.nested ? 1 : 0);
      if (c.memory) {
        EXPECT_TRUE(errors.empty());
        EXPECT_TRUE(told.empty());
        continue;
      }
      ASSERT_EQ(errors.size(), 1u);
      // Drawn directly, the helper fails by itself; the cache regenerates the entity as a whole.
      EXPECT_EQ(errors[0].id, c.nested && !cached ? nullptr : ids);
      EXPECT_EQ(errors[0].result, c.reported);
      // The drawing context hears of it once, to name it: a helper by the entity that drew it.
      ASSERT_EQ(told.size(), 1u);
      EXPECT_EQ(told[0].first, ids);
      EXPECT_EQ(told[0].second, c.reported);
      // The line after it is where it is without the failing drawable: the move was undone.
      ASSERT_EQ(shown.size(), alone.size());
      ASSERT_EQ(shown[0].size(), alone[0].size());
      for (std::size_t k = 0; k < alone[0].size(); ++k) EXPECT_TRUE(shown[0][k].isEqualTo(alone[0][k])) << k;
    }
  }
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

TEST_F(DeviceUpdateTest, AViewKeepsTheEntityAccessorOfItsDrawingContext) {
  // The accessor's class is registered by the library that offers accessors.
  const bool registers = OdGiIndirectEntityAccessor::desc() == nullptr;
  if (registers) OdGiIndirectEntityAccessor::rxInit();
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  OdStaticRxObject<OdGiIndirectEntityAccessorStub> accessor;
  gstest::AccessorContext offering, plain;
  offering.accessor = &accessor;
  const struct {
    const char* name;
    OdGiContext* context;
    const OdGiIndirectEntityAccessor* kept;
  } steps[] = {{"offers one", &offering, &accessor},
               {"offers none", &plain, nullptr},
               {"offers one again", &offering, &accessor},
               {"no context", nullptr, nullptr}};
  for (const auto& step : steps) {
    device->updateDevice(nullptr);
    view->assignDrawingContext(step.context);
    EXPECT_EQ(view->indirectEntityAccessor(), step.kept) << step.name;
    // A new context redraws the view.
    EXPECT_TRUE(view->stateFlags() & OdGsViewImpl::kInvalid) << step.name;
  }
  device->dropAllViews();
  if (registers) OdGiIndirectEntityAccessor::rxUninit();
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// Notes the world-to-eye and eye-to-world transforms its viewport answers.
class TransformNotingEntity : public gstest::TestDrawable {
 public:
  mutable OdGeMatrix3d toEye, toWorld;
  mutable bool asked = false;
  mutable std::vector<bool> idsInUse;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    if (const OdGiViewport* viewport = draw->currentViewport()) {
      toEye = viewport->worldToEyeMatrix();
      toWorld = viewport->eyeToWorldMatrix();
      asked = true;
      for (OdUInt32 id : {0u, 1u, 0xFFFFFFFFu}) idsInUse.push_back(draw->isViewportIdInUse(id));
    }
  }
};

TEST_F(DeviceUpdateTest, AViewportAnswersItsViewsTransformsBetweenWorldAndEye) {
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  device->setOutputRect({0, 0, 100, 100});
  // Seen from the side and turned: neither transform is the identity.
  view->placeCamera(OdGePoint3d(10, 2, 3), OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 1), 4, 4, 0);
  OdSmartPtr<TransformNotingEntity> entity = OdRxObjectImpl<TransformNotingEntity>::createObject();
  view->attachDrawable(entity.get(), nullptr);
  device->updateDevice(nullptr);
  ASSERT_TRUE(entity->asked);
  EXPECT_TRUE(entity->toEye.isEqualTo(view->worldToEyeMatrix()));
  EXPECT_TRUE(entity->toWorld.isEqualTo(view->eyeToWorldMatrix()));
  // The device has handed out one id, this view's.
  EXPECT_EQ(entity->idsInUse, (std::vector<bool>{true, false, false}));
  // The target is the eye origin.
  OdGePoint3d target(1, 2, 3);
  target.transformBy(entity->toEye);
  EXPECT_TRUE(target.isEqualTo(OdGePoint3d(0, 0, 0)));
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// The view-bound base alone, without the node cache: it answers the bound view to the stages and
// notes the frozen-layer question until the next binding.
TEST_F(DeviceUpdateTest, TheViewBoundBaseAnswersItsViewAndNotesWhatItWasAsked) {
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  OdStaticRxObject<OdGiBaseVectorizerImpl> v;
  EXPECT_EQ(v.activeGsView(), nullptr);
  EXPECT_EQ(v.activeViewportInterface(), nullptr);
  EXPECT_TRUE(v.isLayerVisibleInView(gstest::fakeId(3)));
  v.attachView(view);
  EXPECT_EQ(v.activeGsView(), view);
  EXPECT_NE(v.activeViewportInterface(), nullptr);
  view->hideLayerInView(gstest::fakeId(3));
  EXPECT_FALSE(v.isLayerVisibleInView(gstest::fakeId(3)));
  EXPECT_TRUE(v.isLayerVisibleInView(gstest::fakeId(4)));
  EXPECT_EQ(v.awareness(), OdUInt32(kVpFrozenLayers));
  v.attachView(view);
  EXPECT_EQ(v.awareness(), 0u);
}

// The pixel size below which a linetype pattern is drawn solid follows the view: a zoom between
// passes halves it, and another view bound answers its own.
TEST_F(DeviceUpdateTest, TheLinetypeThresholdFollowsTheViewFromPassToPass) {
  device->setOutputRect({0, 0, 100, 100});
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  CountingView* half = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 0.5));
  OdStaticRxObject<OdGiBaseVectorizerImpl> v;
  EXPECT_LT(v.linetypeDensityThreshold(), 0.0);
  v.attachView(view);
  v.startViewPass();
  const double wide = v.linetypeDensityThreshold();
  ASSERT_GT(wide, 0.0);
  EXPECT_EQ(v.linetypeDensityThreshold(), wide);
  v.finishViewPass();
  view->zoomBy(2.0);
  v.startViewPass();
  EXPECT_NEAR(v.linetypeDensityThreshold(), wide / 2.0, wide * 1e-9);
  v.finishViewPass();
  // The same field on half as many pixels: each pixel twice as large.
  v.attachView(half);
  v.startViewPass();
  EXPECT_NEAR(v.linetypeDensityThreshold(), wide * 2.0, wide * 1e-9);
  v.finishViewPass();
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// An accessor whose section geometry maps are plain objects it counts.
class MapMakingAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  int made = 0;
  OdRxObjectPtr newSectionGeometryMap() override {
    ++made;
    return OdRxObjectPtr(OdRxObjectImpl<OdRxObject>::createObject().get());
  }
};

class MapContext : public gstest::TestContext {
 public:
  OdRxObject* accessor = nullptr;
  OdRxObject* queryInterface(const OdRxClass* asked) const override {
    if (accessor && asked == OdGiIndirectEntityAccessor::desc()) {
      accessor->addReference();
      return accessor;
    }
    return gstest::TestContext::queryInterface(asked);
  }
};

// Asks its device for the shared section map each time it is drawn.
class MapAskingEntity : public gstest::TestDrawable {
 public:
  OdGsBaseVectorizeDevice* device = nullptr;
  mutable std::vector<OdRxObject*> seen;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override {
    seen.push_back(device->sharedSectionMap().get());
    return true;
  }
};

TEST_F(DeviceUpdateTest, OneSectionMapIsSharedWhileSeveralViewsUpdate) {
  const bool registers = OdGiIndirectEntityAccessor::desc() == nullptr;
  if (registers) OdGiIndirectEntityAccessor::rxInit();
  OdStaticRxObject<MapMakingAccessor> accessor;
  MapContext offering, plain;
  offering.accessor = &accessor;

  // Outside a pass of several views there is no map, and the accessor is not asked.
  device->assignDrawingContext(&offering);
  EXPECT_TRUE(device->sharedSectionMap().isNull());
  EXPECT_EQ(accessor.made, 0);
  device->setStateFlags(OdGsBaseVectorizeDevice::kSeveralViews, true);
  const OdRxObjectPtr first = device->sharedSectionMap();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(device->sharedSectionMap().get(), first.get());
  EXPECT_EQ(accessor.made, 1);
  device->dropSharedSectionMap();
  EXPECT_NE(device->sharedSectionMap().get(), first.get());
  EXPECT_EQ(accessor.made, 2);
  device->dropSharedSectionMap();
  // A context without an accessor gives none.
  device->assignDrawingContext(&plain);
  EXPECT_TRUE(device->sharedSectionMap().isNull());
  device->setStateFlags(OdGsBaseVectorizeDevice::kSeveralViews, false);

  // Two views, view after view and all at once: one map for the whole pass, none left after it.
  for (bool ownLoop : {false, true}) {
    SCOPED_TRACE(ownLoop ? "all views at once" : "view after view");
    device->ownLoop = ownLoop;
    device->assignDrawingContext(&offering);
    accessor.made = 0;
    OdSmartPtr<MapAskingEntity> entity = OdRxObjectImpl<MapAskingEntity>::createObject();
    entity->device = device.get();
    CountingView* left = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(0.5, 1));
    CountingView* right = addView(OdGeFlatPoint(0.5, 0), OdGeFlatPoint(1, 1));
    device->setOutputRect({0, 0, 200, 100});
    // Cached, so that all views at once draw while regenerating, before any view is shown.
    OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
    left->attachDrawable(entity.get(), model.get());
    right->attachDrawable(entity.get(), model.get());
    device->updateDevice(nullptr);
    ASSERT_GE(entity->seen.size(), 1u);
    for (OdRxObject* seen : entity->seen) EXPECT_EQ(seen, entity->seen[0]);
    EXPECT_NE(entity->seen[0], nullptr);
    EXPECT_EQ(accessor.made, 1);
    EXPECT_FALSE(device->stateFlags() & OdGsBaseVectorizeDevice::kSeveralViews);
    device->setStateFlags(OdGsBaseVectorizeDevice::kSeveralViews, true);
    EXPECT_NE(device->sharedSectionMap().get(), nullptr);
    EXPECT_EQ(accessor.made, 2);
    device->setStateFlags(OdGsBaseVectorizeDevice::kSeveralViews, false);
    device->dropSharedSectionMap();
    device->dropAllViews();
  }
  device->assignDrawingContext(nullptr);
  if (registers) OdGiIndirectEntityAccessor::rxUninit();
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// Each camera query notes the one view property it reads and nothing else, so that the cache
// keeps what asked for the eye point when only the up direction turns.
TEST_F(DeviceUpdateTest, EachViewportQueryNotesTheViewPropertyItReads) {
  CountingView* view = planView(1, 2);
  BoundVectorizer bound(view);
  OdGiBaseVectorizerImpl& v = bound.v;
  v.startViewPass();
  const OdGiViewport* viewport = v.activeViewportInterface();
  ASSERT_NE(viewport, nullptr);
  const struct {
    const char* name;
    std::function<void(const OdGiViewport&)> ask;
    OdUInt32 noted;
  } cases[] = {
      {"eye point", [](const OdGiViewport& p) { (void)p.eyePoint(); }, kVpCameraPosition},
      {"look-at point", [](const OdGiViewport& p) { (void)p.lookAtPoint(); }, kVpCameraTarget},
      {"up direction", [](const OdGiViewport& p) { (void)p.upDirection(); }, kVpCameraUp},
      {"view direction", [](const OdGiViewport& p) { (void)p.viewDirectionVector(); }, kVpViewDirection},
      {"world to eye", [](const OdGiViewport& p) { (void)p.worldToEyeMatrix(); }, kVpWorldToEye},
      {"eye to world", [](const OdGiViewport& p) { (void)p.eyeToWorldMatrix(); }, kVpWorldToEye},
      {"model to eye", [](const OdGiViewport& p) { (void)p.modelToEyeMatrix(); }, kVpWorldToEye | kVpModelMatrix},
      {"eye to model", [](const OdGiViewport& p) { (void)p.eyeToModelMatrix(); }, kVpWorldToEye | kVpModelMatrix},
      {"device corners",
       [](const OdGiViewport& p) {
         OdGeFlatPoint ll, ur;
         p.deviceCorners(ll, ur);
       },
       kVpVisibleWindow},
      {"clipping planes",
       [](const OdGiViewport& p) {
         bool front = false, back = false;
         double frontDistance = 0, backDistance = 0;
         (void)p.frontBackClipping(front, back, frontDistance, backDistance);
       },
       kVpClipPlanes},
      {"pixel density in a parallel view",
       [](const OdGiViewport& p) {
         OdGeFlatPoint density;
         p.pixelDensityAt(OdGePoint3d(0, 0, 0), density, false);
       },
       kVpRenderStyle},
      {"viewport tag", [](const OdGiViewport& p) { (void)p.viewportTag(); }, 0u},
      {"perspective or not", [](const OdGiViewport& p) { (void)p.projectsInPerspective(); }, 0u},
  };
  for (const auto& c : cases) {
    v.resetAwareness();
    c.ask(*viewport);
    EXPECT_EQ(v.awareness(), c.noted) << c.name;
  }
  // The camera values are the view's.
  EXPECT_TRUE(viewport->eyePoint().isEqualTo(OdGePoint3d(1, 2, 10)));
  EXPECT_TRUE(viewport->lookAtPoint().isEqualTo(OdGePoint3d(1, 2, 0)));
  EXPECT_TRUE(viewport->upDirection().isEqualTo(OdGeVector3d(0, 1, 0)));
  v.finishViewPass();
}

// The queries of the drawing context note the model matrices (unless the draw flags carry 0x2),
// the deviation of the kind asked and a fill set; without a view nothing is noted.
TEST_F(DeviceUpdateTest, TheDrawingQueriesNoteTheirDependencies) {
  CountingView* view = planView(0, 0);
  BoundVectorizer bound(nullptr);
  OdGiBaseVectorizerImpl& v = bound.v;
  const auto deviation = [](OdUInt32 kind) {
    return [kind](OdGiBaseVectorizerImpl& w) {
      (void)static_cast<const OdGiWorldDraw&>(w).tessellationDeviation(kind, OdGePoint3d(1, 1, 0));
    };
  };
  const struct {
    const char* name;
    bool bound;
    OdUInt32 drawFlags;
    std::function<void(OdGiBaseVectorizerImpl&)> ask;
    OdUInt32 noted;
  } cases[] = {
      {"model matrix", true, 0, [](OdGiBaseVectorizerImpl& w) { (void)w.stackedModelMatrix(); }, kVpModelMatrix},
      {"inverse model matrix", true, 0, [](OdGiBaseVectorizerImpl& w) { (void)w.stackedInverseModelMatrix(); },
       kVpModelMatrix},
      {"model matrix under draw flag 0x2", true, 0x2, [](OdGiBaseVectorizerImpl& w) { (void)w.stackedModelMatrix(); },
       0u},
      {"model to eye under draw flag 0x2", true, 0x2,
       [](OdGiBaseVectorizerImpl& w) { (void)w.activeViewportInterface()->modelToEyeMatrix(); }, kVpWorldToEye},
      {"deviation of circles", true, 0, deviation(0), 0x40u},
      {"deviation of curves", true, 0, deviation(1), 0x80u},
      {"deviation of kind 4", true, 0, deviation(4), 0x400u},
      // 0x40 shifted by 5 would be the camera position's bit.
      {"deviation of no kind", true, 0, deviation(5), 0u},
      {"fill set", true, 0, [](OdGiBaseVectorizerImpl& w) { w.assignFillMode(kGiFillAlways); }, kVpRenderStyle},
      {"model matrix without a view", false, 0, [](OdGiBaseVectorizerImpl& w) { (void)w.stackedModelMatrix(); }, 0u},
      {"deviation without a view", false, 0, deviation(1), 0u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    v.attachView(c.bound ? view : nullptr);
    v.startViewPass();
    v.assignDrawFlags(c.drawFlags);
    v.resetAwareness();
    c.ask(v);
    EXPECT_EQ(v.awareness(), c.noted);
    v.finishViewPass();
  }
  v.attachView(nullptr);
}

// The deviation query answers the view's: half a pixel at the point for what is drawn directly, the
// pass's value (the power of two below it) while a node is recorded, the base's 0 without a view.
TEST_F(DeviceUpdateTest, TheDeviationQueryAnswersTheViewsDeviation) {
  // 100 pixels over 4 units: half a pixel is 0.02 units.
  CountingView* view = planView(0, 0);
  device->setOutputRect({0, 0, 100, 100});
  BoundVectorizer bound(view);
  OdGiBaseVectorizerImpl& v = bound.v;
  const struct {
    const char* name;
    bool bound;
    bool inNode;
    OdUInt32 kind;
    double answer;
  } cases[] = {
      {"curves drawn directly", true, false, 1, 0.02},
      {"circles drawn directly", true, false, 0, 0.02},
      {"curves recorded in a node", true, true, 1, 0.015625},
      {"kind 4 recorded in a node", true, true, 4, 0.015625},
      {"no kind", true, false, 5, 0.0},
      {"without a view", false, false, 1, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    v.attachView(c.bound ? view : nullptr);
    v.startViewPass();
    const OdUInt32 switches = v.drawingSwitches();
    if (c.inNode) v.setDrawingSwitches(switches | OdGiBaseVectorizerImpl::kNodeInProcess);
    const double answer = static_cast<const OdGiWorldDraw&>(v).tessellationDeviation(c.kind, OdGePoint3d(1, 1, 0));
    EXPECT_NEAR(answer, c.answer, 1e-12);
    v.setDrawingSwitches(switches);
    v.finishViewPass();
  }
  v.attachView(nullptr);
}

// Records the fill each drawing started with, and what the vectorizer noted by then.
class FillProbe : public gstest::TestDrawable {
 public:
  OdGiBaseVectorizerImpl* vectorizer = nullptr;
  OdInt32 setsFill = 0;  // assigned as it draws when not 0
  mutable OdInt32 started = 0;
  mutable OdInt32 fill = 0;
  mutable OdUInt32 noted = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    started = draw->entityTraits()->currentFillMode();
    if (setsFill != 0) draw->entityTraits()->assignFillMode(setsFill);
    fill = draw->entityTraits()->currentFillMode();
    noted = vectorizer->awareness();
    return true;
  }
};

// A block reference of an empty block: compound, and nothing inside.
class EmptyCompound : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity | kGiAttrCompound; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
};

// Each drawable starts unfilled in the wireframe styles and filled in the hidden and shaded ones,
// also after a compound drawable, whose end resets the traits; that start notes nothing (the
// regeneration kind tells the two apart), a fill the drawable sets holds and notes the rendering
// style.
TEST_F(DeviceUpdateTest, EachDrawableStartsWithTheFillOfTheRenderingStyle) {
  BoundVectorizer bound(planView(0, 0));
  OdGiBaseVectorizerImpl& v = bound.v;
  CountingView* view = static_cast<CountingView*>(v.view());
  const struct {
    OdInt32 style;
    bool afterCompound;
    OdInt32 setsFill;
    OdInt32 started;
    OdInt32 fill;
    OdUInt32 noted;
  } cases[] = {
      {0, false, 0, kGiFillNever, kGiFillNever, 0u},
      {1, false, 0, kGiFillNever, kGiFillNever, 0u},
      {2, false, 0, kGiFillAlways, kGiFillAlways, 0u},
      {3, false, 0, kGiFillAlways, kGiFillAlways, 0u},
      {6, false, 0, kGiFillAlways, kGiFillAlways, 0u},
      {0, true, 0, kGiFillNever, kGiFillNever, 0u},
      {2, true, 0, kGiFillAlways, kGiFillAlways, 0u},
      {4, true, 0, kGiFillAlways, kGiFillAlways, 0u},
      {0, false, kGiFillAlways, kGiFillNever, kGiFillAlways, kVpRenderStyle},
      {4, false, kGiFillNever, kGiFillAlways, kGiFillNever, kVpRenderStyle},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "style " << c.style << (c.afterCompound ? ", after a compound" : "") << ", set "
                                    << c.setsFill);
    view->setRenderingStyle(c.style);
    v.startViewPass();
    // The fill of the drawable before must not carry over.
    v.assignFillMode(c.started == kGiFillAlways ? kGiFillNever : kGiFillAlways);
    if (c.afterCompound) {
      OdSmartPtr<EmptyCompound> before = OdRxObjectImpl<EmptyCompound>::createObject();
      v.drawNestedDrawable(before.get());
    }
    v.resetAwareness();
    OdSmartPtr<FillProbe> probe = OdRxObjectImpl<FillProbe>::createObject();
    probe->vectorizer = &v;
    probe->setsFill = c.setsFill;
    v.drawNestedDrawable(probe.get());
    EXPECT_EQ(probe->started, c.started);
    EXPECT_EQ(probe->fill, c.fill);
    // The layer's visibility in the view is asked as the traits are resolved.
    EXPECT_EQ(probe->noted & ~OdUInt32(kVpFrozenLayers), c.noted);
    v.finishViewPass();
  }
  v.attachView(nullptr);
}

// A fill with a plane is drawn filled only while the view looks along the plane's normal, as the
// plane lies in the world; the answer depends on the view direction.
TEST_F(DeviceUpdateTest, AFillWithAPlaneHoldsOnlyWhileTheViewLooksAlongItsNormal) {
  device->setOutputRect({0, 0, 100, 100});
  const OdGeVector3d z(0, 0, 1);
  const OdGeVector3d slanted = OdGeVector3d(1, 0, 1) / std::sqrt(2.0);
  OdGeMatrix3d stretch;  // twice as long in x: the slanted plane's normal becomes (1, 0, 2)
  stretch.entry[0][0] = 2.0;
  const struct {
    const char* name;
    OdGeVector3d towardsEye;
    const OdGeVector3d* plane;
    OdInt32 fill;
    const OdGeMatrix3d* model;
    OdInt32 renderingStyle;
    OdInt32 drawn;
  } cases[] = {
      {"plan view", z, &z, kGiFillAlways, nullptr, 0, kGiFillAlways},
      {"plan view from below", -z, &z, kGiFillAlways, nullptr, 0, kGiFillAlways},
      {"oblique view", OdGeVector3d(1, -1, 1), &z, kGiFillAlways, nullptr, 0, kGiFillNever},
      {"seen edge-on", OdGeVector3d(1, 0, 0), &z, kGiFillAlways, nullptr, 0, kGiFillNever},
      {"oblique view along a slanted plane's normal", OdGeVector3d(1, 0, 1), &slanted, kGiFillAlways, nullptr, 0,
       kGiFillAlways},
      {"stretched slanted plane, seen along its normal", OdGeVector3d(1, 0, 2), &slanted, kGiFillAlways, &stretch, 0,
       kGiFillAlways},
      {"stretched slanted plane, seen along the stretched vector", OdGeVector3d(2, 0, 1), &slanted, kGiFillAlways,
       &stretch, 0, kGiFillNever},
      {"no plane, oblique view", OdGeVector3d(1, -1, 1), nullptr, kGiFillAlways, nullptr, 0, kGiFillAlways},
      {"plane, not filled", z, &z, kGiFillNever, nullptr, 0, kGiFillNever},
      {"oblique view, shaded", OdGeVector3d(1, -1, 1), &z, kGiFillAlways, nullptr, 2, kGiFillAlways},
  };
  for (const auto& c : cases) {
    CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    const OdGeVector3d up =
        c.towardsEye.isParallelTo(OdGeVector3d(0, 1, 0)) ? OdGeVector3d(1, 0, 0) : OdGeVector3d(0, 1, 0);
    view->placeCamera(OdGePoint3d(0, 0, 0) + c.towardsEye * 10.0, OdGePoint3d(0, 0, 0), up, 4, 4, 0);
    view->setRenderingStyle(c.renderingStyle);
    BoundVectorizer bound(view);
    OdGiBaseVectorizerImpl& v = bound.v;
    v.startViewPass();
    if (c.model) v.stackMatrix(*c.model);
    v.assignFillMode(c.fill);
    v.assignFillPlane(c.plane);
    v.resetAwareness();
    EXPECT_EQ(v.effectiveTraits().fillType, c.drawn) << c.name;
    const bool tested = c.plane && c.fill == kGiFillAlways && c.renderingStyle == 0;
    EXPECT_EQ((v.awareness() & kVpViewDirection) != 0, tested) << c.name;
    // Taking the plane away gives the fill back.
    v.assignFillPlane(nullptr);
    EXPECT_EQ(v.effectiveTraits().fillType, c.fill) << c.name;
    if (c.model) v.unstackMatrix();
    v.finishViewPass();
    device->dropView(view);
  }
}

}  // namespace

}  // namespace gs_device_update_test

namespace gs_device_update_test {

namespace {

// Draws by the regeneration kind it is handed: a face for the hidden and shaded kinds, else its
// outline; in a foreground colour (method 0xC4) of the index given.
class KindDrawingEntity : public gstest::TestDrawable {
 public:
  OdUInt16 foregroundIndex = 1;
  mutable OdInt32 kind = -1;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    kind = draw->regenerationKind();
    draw->entityTraits()->assignTrueColor(OdCmRawColor(0xC4000000u | foregroundIndex));
    const OdGePoint3d points[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    if (kind == kGiRegenHideOrShade || kind == kGiRegenRender)
      draw->worldGeometry()->drawPolygonPoints(3, points);
    else
      draw->worldGeometry()->drawPolylinePoints(3, points, nullptr, -1);
    return true;
  }
};

// What reaches the device: the kind of each primitive and the colour it is drawn in.
class TraitsNotingGeometry : public OdGiEmptyGeometry {
 public:
  explicit TraitsNotingGeometry(OdGiBaseVectorizer& v) : m_v(v) {}
  std::vector<std::pair<char, OdUInt32>> seen;
  void receivePolyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*, OdInt32) override {
    seen.emplace_back('l', m_v.effectiveTraits().color.rawValue());
  }
  void receivePolygon(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*) override {
    seen.emplace_back('f', m_v.effectiveTraits().color.rawValue());
  }

 private:
  OdGiBaseVectorizer& m_v;
};

TEST_F(DeviceUpdateTest, DrawablesAreHandedTheKindOfTheViewsStyleAndForegroundColoursReachTheDeviceByIt) {
  const struct {
    OdInt32 style;
    OdUInt16 index;
    OdInt32 kind;
    char primitive;  // 'l' an outline, 'f' a face
    OdUInt32 color;
  } cases[] = {
      {0, 1, kGiRegenStandardDisplay, 'l', 0xC2FF0000u},  // index 1's palette colour
      {0, 5, kGiRegenStandardDisplay, 'l', 0xC20000FFu},
      {0, 0, kGiRegenStandardDisplay, 'l', 0xC3000007u},  // no palette row: index 7
      {0, 300, kGiRegenStandardDisplay, 'l', 0xC3000007u},
      {1, 1, kGiRegenStandardDisplay, 'l', 0xC3000007u},
      {2, 1, kGiRegenHideOrShade, 'f', 0xC3000007u},
      {3, 1, kGiRegenRender, 'f', 0xC3000007u},
      {6, 1, kGiRegenRender, 'f', 0xC3000007u},
  };
  for (const auto& c : cases) {
    device = OdRxObjectImpl<TestDevice>::createObject();
    CountingView* view = planView(0.5, 0.5);
    view->setRenderingStyle(c.style);
    OdSmartPtr<KindDrawingEntity> entity = OdRxObjectImpl<KindDrawingEntity>::createObject();
    entity->foregroundIndex = c.index;
    view->attachDrawable(entity.get(), nullptr);
    TraitsNotingGeometry geometry(view->vectorizer());
    view->vectorizer().vectorizerOutput().routeTo(geometry);
    device->updateDevice(nullptr);
    const std::string name = "style " + std::to_string(c.style) + ", index " + std::to_string(c.index);
    EXPECT_EQ(entity->kind, c.kind) << name;
    ASSERT_EQ(geometry.seen.size(), 1u) << name;
    EXPECT_EQ(geometry.seen[0].first, c.primitive) << name;
    EXPECT_EQ(geometry.seen[0].second, c.color) << name;
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
  }
  // Asking the kind makes what was drawn depend on it.
  CountingView* view = addView(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  OdStaticRxObject<OdGiBaseVectorizerImpl> v;
  v.attachView(view);
  view->setRenderingStyle(2);
  EXPECT_EQ(v.regenerationKind(), kGiRegenHideOrShade);
  EXPECT_EQ(v.awareness(), OdUInt32(kVpRegenKind));
}

}  // namespace

}  // namespace gs_device_update_test
