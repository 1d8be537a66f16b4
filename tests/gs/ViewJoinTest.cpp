// The multi-threaded view join: how many vectorizers it lends, and the extra views it makes for
// them through its device and lends again.

#include <gtest/gtest.h>

#include <set>

#include "gs/cache/OdGsMtServices.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeViewJoinMT.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxVariant.h"
#include "runtime/rx/RxInit.h"
#include "tests/gs/BlockFixture.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/MtTestPool.h"

namespace gs_view_join_test {

namespace {

// A device of joined views, with "MaxRegenThreads" among its properties when it is given one.
class JoinDevice : public OdGsBaseVectorizeDevice {
 public:
  // Null until a test stores a dictionary here, so a fresh device answers deviceProperties() with
  // null.
  OdRxDictionaryPtr properties;
  // Counts the views a caller makes and also those the join makes for its extra vectorizers, so a
  // test takes the count first and compares the difference.
  int viewsMade = 0;
  OdRxDictionary* deviceProperties() override { return properties.get(); }

 protected:
  OdGsViewImplPtr createView() override {
    ++viewsMade;
    return OdGsViewImplPtr(OdRxObjectImpl<OdGsBaseVectorizeViewJoinMT>::createObject().get());
  }
};

class ViewJoinTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<JoinDevice>::createObject();
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    // The device's hold on the adopted view is what keeps the raw pointer in view valid once made
    // goes out of scope at the end of SetUp.
    device->adoptView(made.get());
    view = static_cast<OdGsBaseVectorizeViewJoinMT*>(made.get());
  }
  void TearDown() override {
    // Cleared before the device is released, because the view it points to goes with the device.
    view = nullptr;
    device.releaseHeld();
    GsTest::TearDown();
  }
  // Builds a new dictionary on each call and replaces the previous one. It writes to the fixture's
  // device only, so another device has to be handed the same dictionary.
  void giveMaxRegenThreads(OdInt16 count) {
    device->properties = makeDictionaryObject();
    OdSmartPtr<OdRxVariant> value = OdRxVariant::createObject();
    value->setInt16(count);
    device->properties->storeByKey(OdString(OD_T("MaxRegenThreads")), value.get());
  }
  OdSmartPtr<JoinDevice> device;
  OdGsBaseVectorizeViewJoinMT* view = nullptr;
};

// The limit is 1 without threaded regeneration, 4 with it when there is no dictionary, and 2 once
// the dictionary says 2. Clearing the mode brings back 1 although the dictionary is still there,
// so the mode is decided before the property counts.
TEST_F(ViewJoinTest, TheLimitFollowsTheDevicesThreadingAndItsMaxRegenThreads) {
  EXPECT_EQ(view->vectorizerLimit(), 1u);
  device->setModeFlags(OdGsBaseVectorizeDevice::kModeThreadedRegen, true);
  EXPECT_EQ(view->vectorizerLimit(), 4u);
  giveMaxRegenThreads(2);
  EXPECT_EQ(view->vectorizerLimit(), 2u);
  EXPECT_EQ(view->requestedThreadCount(), 2u);
  EXPECT_EQ(view->maxVectorizerCount(), 2);
  device->setModeFlags(OdGsBaseVectorizeDevice::kModeThreadedRegen, false);
  EXPECT_EQ(view->vectorizerLimit(), 1u);
}

// The device stays in its default mode, where vectorizerLimit() is 1, and three vectorizers are
// still lent: obtainVectorizer(true) is not held to that limit here.
TEST_F(ViewJoinTest, ExtraVectorizersAreMadeOnceAndLentAgain) {
  const int before = device->viewsMade;
  OdGsBaseVectorizer* own = view->obtainVectorizer(true);
  OdGsBaseVectorizer* second = view->obtainVectorizer(true);
  OdGsBaseVectorizer* third = view->obtainVectorizer(true);
  EXPECT_EQ(own, &view->vectorizer());
  EXPECT_EQ(std::set<OdGsBaseVectorizer*>({own, second, third}).size(), 3u);
  EXPECT_EQ(view->vectorizerUseCount(), 3u);
  // Three are lent but only two views are made, since the first vectorizer lent is the view's own.
  EXPECT_EQ(device->viewsMade - before, 2);
  // The extra vectorizers draw for this view, which keeps its own viewport number.
  EXPECT_EQ(second->view(), view);
  EXPECT_EQ(third->view(), view);
  // A release names no vectorizer; each call takes one from the use count, 3 down to 0. Lending
  // then starts over in the same order: own, second, third.
  for (int k = 0; k < 3; ++k) view->releaseVectorizer(nullptr);
  EXPECT_EQ(view->vectorizerUseCount(), 0u);
  EXPECT_EQ(view->obtainVectorizer(true), own);
  EXPECT_EQ(view->obtainVectorizer(true), second);
  EXPECT_EQ(view->obtainVectorizer(true), third);
  EXPECT_EQ(view->extraVectorizerCount(), 2u);
  EXPECT_EQ(device->viewsMade - before, 2);
  for (int k = 0; k < 3; ++k) view->releaseVectorizer(nullptr);
}

// A threaded regeneration through a pool takes as many workers as the view lends vectorizers.
TEST_F(ViewJoinTest, AThreadedRegenerationRunsOnTheVectorizersTheJoinLends) {
  OdSmartPtr<gstest::StdPool> pool = OdRxObjectImpl<gstest::StdPool>::createObject();
  // The service gets a raw pointer, so pool is declared outside the inner block. The threaded
  // device is gone before the service is set back to null, and the pool is released after that.
  odGsSetThreadPoolService(pool.get());
  {
    OdSmartPtr<JoinDevice> threaded = OdRxObjectImpl<JoinDevice>::createObject();
    threaded->setModeFlags(OdGsBaseVectorizeDevice::kModeThreadedRegen, true);
    giveMaxRegenThreads(3);
    threaded->properties = device->properties;
    threaded->setOutputRect({0, 0, 200, 200});
    OdGsViewPtr made = threaded->makeView(nullptr, nullptr);
    threaded->adoptView(made.get());
    auto* joined = static_cast<OdGsBaseVectorizeViewJoinMT*>(made.get());
    joined->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    joined->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 100, 100, 0);
    OdSmartPtr<gstest::Space> space = OdRxObjectImpl<gstest::Space>::createObject();
    // Twelve drawables with first arguments from -40 to 37, more than the three workers that are
    // to share them.
    for (int k = 0; k < 12; ++k) space->entities.push_back(gstest::shape(-40 + 7 * k, 0, 1).get());
    // Declared before the model that is given its address, so it is destroyed after the model.
    OdStaticRxObject<gstest::TestAccessor> accessor;
    OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    model->assignEntityAccessor(&accessor);
    joined->attachDrawable(space.get(), model.get());
    threaded->updateDevice(nullptr);
    // MaxRegenThreads of 3 gives three workers: the view's own vectorizer and two extra ones. All
    // are returned by the end of the update, so the use count is 0.
    EXPECT_EQ(threaded->regenThreadCount(), 3u);
    EXPECT_EQ(joined->extraVectorizerCount(), 2u);
    EXPECT_EQ(joined->vectorizerUseCount(), 0u);
    // The view and its device were declared first and outlive the space, the model and the
    // accessor, so the view lets go of the drawable and its model while the accessor still exists.
    joined->detachAllDrawables();
  }
  odGsSetThreadPoolService(nullptr);
}

}  // namespace

}  // namespace gs_view_join_test
