// Operations a caller asks of a view and a model: the viewport's clipping planes and frozen layers
// as a drawable sees them, a clone of a view, clip contours from whole device points, dropping the
// viewport geometry, clearing linetype caches and the model's visual style.

#include <vector>

#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiVisualStyleTraits.h"
#include "gi/render/OdGiVisualStyleDataContainer.h"
#include "gs/OdGsClientViewInfo.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_view_operations_test {

using gstest::fakeId;

namespace {

// Draws per viewport only, and notes what its viewport says of clipping and of two layers.
class ClippingProbe : public gstest::TestDrawable {
 public:
  // Set only once a viewport was there to ask, so a test can tell a drawable that was not drawn
  // from one that was answered false. The results are mutable because the drawing methods are
  // const.
  mutable bool asked = false;
  // These start at true and the distances at -1, so the case with both planes off, which expects
  // false and 0, passes only if the viewport wrote every one of them.
  mutable bool answer = true, frontOn = true, backOn = true;
  mutable double front = -1.0, back = -1.0;
  mutable bool firstLayerShows = false, secondLayerShows = false;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  // Returning false says the world drawing did not finish the job, which sends the drawable on to
  // the per-viewport drawing below.
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    OdGiViewport* viewport = draw->currentViewport();
    if (!viewport) return;
    asked = true;
    answer = viewport->frontBackClipping(frontOn, backOn, front, back);
    firstLayerShows = viewport->isLayerVisibleHere(fakeId(1));
    secondLayerShows = viewport->isLayerVisibleHere(fakeId(2));
    // What is kept of a ray depends on the visible field of the view.
    if (ray) draw->viewportGeometry()->drawRayLine(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
    colors = viewport->viewportObjectRef();
  }
  bool ray = false;
  // Holds no reference; the test compares the address with the object it gave and keeps alive
  // itself.
  mutable OdRxObject* colors = nullptr;
};

// Counts the requests to clear its linetype caches.
class CountingView : public OdGsBaseViewVectorizer {
 public:
  int linetypeCacheClears = 0;
  // Counts first and then runs the base method, so the view still clears what it would without the
  // counter.
  void clearLinetypeCache() override {
    ++linetypeCacheClears;
    OdGsBaseViewVectorizer::clearLinetypeCache();
  }
};

class CountingDevice : public OdGsBaseVectorizeDevice {
 protected:
  // Every view made by this device is a CountingView, which is what makes the static_cast in
  // addView() and in the tests valid.
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<CountingView>::createObject().get()); }
};

class VisualStyleObject : public gstest::TestDrawable {
 public:
  OdStaticRxObject<OdGiVisualStyleDataContainer> style;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    // The cast gives null for traits of another kind, and the object then sets nothing.
    if (auto t = OdSmartPtr<OdGiVisualStyleTraits>::cast(traits); !t.isNull()) t->setOdGiVisualStyle(&style);
    return 0;
  }
};

// The model's opener is a plain function that can carry no state, so the style it opens sits in a
// static. TearDown empties it, or the object would live on into the next test.
OdSmartPtr<OdGiDrawable>& heldStyle() {
  static OdSmartPtr<OdGiDrawable> style;
  return style;
}
OdSmartPtr<OdGiDrawable> openStyle(OdDbIdStub* id) {
  // Only the identity of the held style opens it; another id, or no held style, gives a null
  // pointer.
  return heldStyle().get() && heldStyle()->objectIdentity() == id ? heldStyle() : OdSmartPtr<OdGiDrawable>();
}

}  // namespace

class ViewOperationsTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<CountingDevice>::createObject();
    device->setOutputRect({0, 0, 100, 100});
  }
  void TearDown() override {
    heldStyle().releaseHeld();
    device.releaseHeld();
    GsTest::TearDown();
  }
  // Returns a raw pointer that stays valid while the device holds the view, that is until
  // dropView() or TearDown. Each call adds one more view, with the eye 10 above the origin.
  CountingView* addView() {
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    auto* counting = static_cast<CountingView*>(view.get());
    counting->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
    return counting;
  }
  OdSmartPtr<CountingDevice> device;
};

TEST_F(ViewOperationsTest, ViewportAnswersTheClippingPlanesAndFrozenLayersOfItsView) {
  struct Case {
    bool nearOn, farOn;
    double nearDistance, farDistance;
  } const cases[] = {{false, false, 0.0, 0.0}, {true, false, 2.5, 0.0}, {false, true, 0.0, -4.0}, {true, true, 1, -1}};
  // Each case gets a view and a probe of its own, so no plane setting or noted answer carries over
  // from the case before.
  for (const Case& c : cases) {
    CountingView* view = addView();
    view->assignNearPlane(c.nearDistance);
    view->enableNearPlane(c.nearOn);
    view->assignFarPlane(c.farDistance);
    view->enableFarPlane(c.farOn);
    view->hideLayerInView(fakeId(1));
    OdSmartPtr<ClippingProbe> probe = OdRxObjectImpl<ClippingProbe>::createObject();
    // With no model the probe is drawn directly, so the update below has to call its drawing
    // method.
    view->attachDrawable(probe.get(), nullptr);
    device->updateDevice(nullptr);
    ASSERT_TRUE(probe->asked);
    // The answer is true when at least one plane is on: false for the first case and true for the
    // other three. The two flags then say which plane it is.
    EXPECT_EQ(probe->answer, c.nearOn || c.farOn);
    EXPECT_EQ(probe->frontOn, c.nearOn);
    EXPECT_EQ(probe->backOn, c.farOn);
    // The distances come back with their sign, as -4.0 does for the far plane in the third case.
    EXPECT_EQ(probe->front, c.nearDistance);
    EXPECT_EQ(probe->back, c.farDistance);
    EXPECT_FALSE(probe->firstLayerShows);  // frozen in this view
    EXPECT_TRUE(probe->secondLayerShows);
    // Dropped so that the next case's update draws that case's view alone.
    device->dropView(view);
  }
}

// A drawable drawn per viewport finds there the contextual colours its view was given, and none in a
// view given none.
TEST_F(ViewOperationsTest, ViewportHandsOnTheContextualColoursOfItsView) {
  OdRxObjectPtr colors = OdRxObjectImpl<OdRxObject>::createObject();
  // The cast gives both list elements one type, which the initializer list needs to deduce its
  // own.
  for (OdRxObject* given : {colors.get(), static_cast<OdRxObject*>(nullptr)}) {
    OdGsClientViewInfo info;
    // The attributes go into the info before makeView() reads it; nothing sets them on the view
    // later.
    info.contextualAttributes = given;
    OdGsViewPtr made = device->makeView(&info, nullptr);
    device->adoptView(made.get());
    auto* view = static_cast<CountingView*>(made.get());
    view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 2, 2, 0);
    OdSmartPtr<ClippingProbe> probe = OdRxObjectImpl<ClippingProbe>::createObject();
    view->attachDrawable(probe.get(), nullptr);
    device->updateDevice(nullptr);
    ASSERT_TRUE(probe->asked);
    // In the second round both sides are null, which is also how the probe starts. The check on
    // asked just above is what shows that the viewport was really questioned.
    EXPECT_EQ(probe->colors, given);
    device->dropView(view);
  }
}

TEST_F(ViewOperationsTest, AViewportOfNoViewClipsNothingAndShowsEveryLayer) {
  // The interface's own answers, which viewports without a view keep.
  class Plain : public OdGiViewport {
   public:
    OdGeMatrix3d modelToEyeMatrix() const override { return OdGeMatrix3d(); }
    OdGeMatrix3d eyeToModelMatrix() const override { return OdGeMatrix3d(); }
    void deviceCorners(OdGeFlatPoint&, OdGeFlatPoint&) const override {}
  };
  OdStaticRxObject<Plain> plain;
  bool frontOn = true, backOn = true;
  // The flags start at true and the distances at 7, so the zeros below show that the outputs are
  // written even though the call returns false.
  double front = 7, back = 7;
  EXPECT_FALSE(plain.frontBackClipping(frontOn, backOn, front, back));
  EXPECT_FALSE(frontOn);
  EXPECT_FALSE(backOn);
  EXPECT_EQ(front, 0.0);
  EXPECT_EQ(back, 0.0);
  EXPECT_TRUE(plain.isLayerVisibleHere(fakeId(1)));
}

TEST_F(ViewOperationsTest, CloneTakesTheSettingsAndTheRootDrawablesWhenAsked) {
  CountingView* view = addView();
  // Moves the eye away from where a new view has it, so that a copied camera and one left alone
  // can be told apart below.
  view->placeCamera(OdGePoint3d(5, 6, 20), OdGePoint3d(5, 6, 0), OdGeVector3d(0, 1, 0), 8, 4, 0);
  view->hideLayerInView(fakeId(3));
  OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
  OdSmartPtr<gstest::TestDrawable> cached = OdRxObjectImpl<ClippingProbe>::createObject();
  OdSmartPtr<gstest::TestDrawable> direct = OdRxObjectImpl<ClippingProbe>::createObject();
  // One root goes in with a model and one without, so the clone has to keep each drawable paired
  // with its own model, in the order they were attached.
  view->attachDrawable(cached.get(), model.get());
  view->attachDrawable(direct.get(), nullptr);

  OdGsViewPtr full = view->cloneView(true, true);
  // The device's view is reached through the OdGsViewPtr interface; the eye point, layers and
  // roots are read from OdGsViewImpl, hence the cast and the null check.
  auto* copy = dynamic_cast<OdGsViewImpl*>(full.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, view);
  EXPECT_EQ(copy->owningDevice(), device.get());
  EXPECT_EQ(copy->eyePoint(), OdGePoint3d(5, 6, 20));
  EXPECT_FALSE(copy->isLayerNotFrozen(fakeId(3)));
  ASSERT_EQ(copy->rootDrawables().size(), 2u);
  // The clone shares the drawables and the model of its source: the addresses are equal, nothing
  // is duplicated.
  EXPECT_EQ(copy->rootDrawables()[0].drawable.get(), cached.get());
  EXPECT_EQ(copy->rootDrawables()[0].model.get(), model.get());
  EXPECT_EQ(copy->rootDrawables()[1].drawable.get(), direct.get());
  EXPECT_TRUE(copy->rootDrawables()[1].model.isNull());
  // The clone is made, not shown: the device keeps only its own view.
  EXPECT_EQ(device->viewCount(), 1);

  // With both flags off the clone is still made, but with its own camera, with layer 3 showing and
  // with no roots.
  OdGsViewPtr bare = view->cloneView(false, false);
  auto* plain = dynamic_cast<OdGsViewImpl*>(bare.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_NE(plain->eyePoint(), OdGePoint3d(5, 6, 20));
  EXPECT_TRUE(plain->isLayerNotFrozen(fakeId(3)));
  EXPECT_TRUE(plain->rootDrawables().empty());

  // A view of no device has nowhere to make its clone.
  OdGsViewImplPtr loose = OdRxObjectImpl<OdGsViewImpl>::createObject();
  // The answer is a null pointer, not an exception.
  EXPECT_TRUE(loose->cloneView(true, true).isNull());
}

TEST_F(ViewOperationsTest, ClipContoursFromWholeDevicePoints) {
  CountingView* view = addView();
  // One contour of four points. The counts say how many points belong to each contour, and the
  // total is passed beside them.
  const OdInt32 counts[] = {4};
  const OdGsDCPoint square[] = {{10, 10}, {60, 10}, {60, 60}, {10, 60}};
  view->assignClipContoursAlt(1, counts, 4, square);
  ASSERT_EQ(view->clipContourPoints().size(), 4u);
  EXPECT_EQ(view->clipContourPoints()[2].x, 60.0);
  EXPECT_EQ(view->clipContourPoints()[2].y, 60.0);
  // The square spans 10 to 60 both ways: (30, 30) is inside, and (80, 30) lies beyond its right
  // edge.
  EXPECT_TRUE(view->containsDevicePoint(OdGeFlatPoint(30, 30)));
  EXPECT_FALSE(view->containsDevicePoint(OdGeFlatPoint(80, 30)));
  // Counts beyond the points, and a negative point count, are refused and change nothing.
  const OdInt32 tooMany[] = {5};
  // A contour count of 5 asks for more than the 4 points passed. The size check after both throws
  // shows that the earlier contour is still in place.
  EXPECT_THROW(view->assignClipContoursAlt(1, tooMany, 4, square), OdError);
  EXPECT_THROW(view->assignClipContoursAlt(1, counts, -1, square), OdError);
  EXPECT_EQ(view->clipContourPoints().size(), 4u);
}

TEST_F(ViewOperationsTest, DroppingTheViewportGeometryRedrawsTheView) {
  CountingView* view = addView();
  OdSmartPtr<ClippingProbe> probe = OdRxObjectImpl<ClippingProbe>::createObject();
  // The ray makes the recorded geometry depend on the view's visible field.
  probe->ray = true;
  // The model is needed here: it holds the recording. Attached without one, the probe would be
  // drawn again by each redraw and the test could not tell playing from drawing.
  OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
  view->attachDrawable(probe.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_TRUE(view->isUpToDate());
  // Cached: another update plays the recording.
  probe->asked = false;
  // Forces a redraw, so that asked staying false means the recording was played and not that the
  // view was skipped as up to date.
  view->invalidateWholeView();
  device->updateDevice(nullptr);
  ASSERT_FALSE(probe->asked);
  // This alone marks the view as out of date; the test does not invalidate it again before the
  // next update.
  view->dropViewportGeometryCache();
  EXPECT_FALSE(view->isUpToDate());
  device->updateDevice(nullptr);
  // The per-viewport drawing is made anew, not played from the cache.
  EXPECT_TRUE(probe->asked);
}

TEST_F(ViewOperationsTest, ALinetypeInvalidationClearsTheLinetypeCachesOfEveryViewOfTheModel) {
  CountingView* first = addView();
  CountingView* second = addView();
  CountingView* other = addView();
  OdGsModelPtr model(OdRxObjectImpl<OdGsBaseModel>::createObject().get());
  OdSmartPtr<ClippingProbe> probe = OdRxObjectImpl<ClippingProbe>::createObject();
  first->attachDrawable(probe.get(), model.get());
  second->attachDrawable(probe.get(), model.get());
  // The same drawable, but without the model, so this view must not be reached by the model's
  // invalidation.
  other->attachDrawable(probe.get(), nullptr);
  // No update runs in between: the model calls its views directly. Scope 4 raises both counts to
  // 1, and scope 0 after it leaves them there.
  static_cast<OdGsBaseModel*>(model.get())->invalidateByScope(4);
  EXPECT_EQ(first->linetypeCacheClears, 1);
  EXPECT_EQ(second->linetypeCacheClears, 1);
  EXPECT_EQ(other->linetypeCacheClears, 0);
  // The other scopes leave the caches alone.
  static_cast<OdGsBaseModel*>(model.get())->invalidateByScope(0);
  EXPECT_EQ(first->linetypeCacheClears, 1);
}

TEST_F(ViewOperationsTest, TheModelKeepsTheVisualStyleOfAnId) {
  OdSmartPtr<VisualStyleObject> style = OdRxObjectImpl<VisualStyleObject>::createObject();
  style->id = fakeId(5);
  // Type 3 here and type 10 for the style stored later, so the type that is copied tells which of
  // the two the model holds.
  style->style.applyStyleType(3);
  heldStyle() = style;
  OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  // Set before an id is assigned, because the model reads the style of that id through this
  // opener.
  model->setDrawableOpener(&openStyle);
  OdStaticRxObject<OdGiVisualStyleDataContainer> copy;
  // Without a style the copy reports false, so a caller has to check the result before using copy.
  EXPECT_FALSE(model->copyVisualStyleInto(copy));
  EXPECT_EQ(model->visualStyleId(), nullptr);

  model->assignVisualStyleById(fakeId(5));
  EXPECT_EQ(model->visualStyleId(), fakeId(5));
  ASSERT_TRUE(model->copyVisualStyleInto(copy));
  EXPECT_EQ(copy.styleType(), 3);

  // A stored style replaces the one read; none leaves the model without a style to copy.
  OdStaticRxObject<OdGiVisualStyleDataContainer> other;
  other.applyStyleType(10);
  model->storeVisualStyle(&other);
  ASSERT_TRUE(model->copyVisualStyleInto(copy));
  EXPECT_EQ(copy.styleType(), 10);
  model->storeVisualStyle(nullptr);
  EXPECT_FALSE(model->copyVisualStyleInto(copy));

  // A null id is accepted: it clears the id and leaves nothing to copy.
  model->assignVisualStyleById(nullptr);
  EXPECT_EQ(model->visualStyleId(), nullptr);
  EXPECT_FALSE(model->copyVisualStyleInto(copy));
}

}  // namespace gs_view_operations_test
