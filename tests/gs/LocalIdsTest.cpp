// The ids a model numbers its views by: dense, reused, shared by views that are the same view,
// and kept by a view until it is destroyed.

#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsBaseModelLocalIds.h"
#include "gs/view/OdGsViewImpl.h"
#include "tests/gs/GsTestSupport.h"

namespace {

class LocalIdsTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<gstest::VectorizeTestDevice>::createObject();
    ids = OdGsBaseModelLocalIdsImpl::createObject();
  }
  void TearDown() override {
    views.clear();
    ids.releaseHeld();
    device.releaseHeld();
    GsTest::TearDown();
  }
  // A view of the device; with a viewport number, the view carries that one instead of a new id.
  OdGsViewImpl* addView(OdInt32 viewportNumber = -1, OdUInt32 flags = 0) {
    OdGsClientViewInfo info;
    info.viewportNumber = viewportNumber;
    info.flags = flags | (viewportNumber >= 0 ? 0x8u : 0u);
    OdGsViewPtr view = device->makeView(&info, nullptr);
    views.push_back(OdGsViewImplPtr(static_cast<OdGsViewImpl*>(view.get())));
    return views.back().get();
  }
  OdSlotManager& slots() { return *static_cast<OdGsBaseModelLocalIdsImpl*>(ids.get()); }

  OdSmartPtr<gstest::VectorizeTestDevice> device;
  OdGsBaseModelLocalIdsPtr ids;
  std::vector<OdGsViewImplPtr> views;
};

TEST_F(LocalIdsTest, IdsAreDenseAndReusedMostRecentlyFreedFirst) {
  OdGsViewImpl* a = addView();
  OdGsViewImpl* b = addView();
  OdGsViewImpl* c = addView();
  OdGsViewImpl* d = addView();
  EXPECT_EQ(ids->viewIdOf(a), -1);
  EXPECT_EQ(ids->maxViewId(), 0);
  EXPECT_EQ(ids->acquireViewId(a), 0);
  EXPECT_EQ(ids->maxViewId(), 0);  // only id 0 handed out
  EXPECT_EQ(ids->acquireViewId(b), 1);
  EXPECT_EQ(ids->maxViewId(), 1);
  EXPECT_EQ(ids->acquireViewId(c), 2);

  // Below the top the id goes on the free list; at the top next id drops, the free list stays.
  ids->releaseViewId(b);
  ids->releaseViewId(c);
  EXPECT_EQ(slots().nextId(), 2);
  ASSERT_EQ(slots().freeIds().length(), 1u);
  EXPECT_EQ(slots().freeIds()[0], 1);
  EXPECT_EQ(ids->viewIdOf(b), -1);

  EXPECT_EQ(ids->acquireViewId(d), 1);
  EXPECT_TRUE(slots().freeIds().isEmpty());

  // A view without an id changes nothing.
  ids->releaseViewId(c);
  EXPECT_EQ(slots().nextId(), 2);
  EXPECT_TRUE(slots().freeIds().isEmpty());

  // Asked again, a view keeps its id: no slot is spent, and one release gives it back.
  EXPECT_EQ(ids->acquireViewId(a), 0);
  EXPECT_EQ(slots().nextId(), 2);
  ids->releaseViewId(a);
  ASSERT_EQ(slots().freeIds().length(), 1u);
  EXPECT_EQ(slots().freeIds()[0], 0);
}

TEST_F(LocalIdsTest, SameViewsShareOneIdUntilTheLastGoes) {
  OdGsViewImpl* a = addView(7);
  OdGsViewImpl* twin = addView(7);
  OdGsViewImpl* other = addView(8);
  ASSERT_TRUE(a->isSameViewAs(twin));
  ASSERT_FALSE(a->isSameViewAs(other));
  EXPECT_EQ(ids->acquireViewId(a), 0);
  EXPECT_EQ(ids->acquireViewId(twin), 0);
  EXPECT_EQ(ids->acquireViewId(other), 1);

  ids->releaseViewId(a);
  EXPECT_EQ(ids->viewIdOf(twin), 0);
  EXPECT_EQ(slots().nextId(), 2);
  EXPECT_TRUE(slots().freeIds().isEmpty());
  ids->releaseViewId(twin);
  ASSERT_EQ(slots().freeIds().length(), 1u);
  EXPECT_EQ(slots().freeIds()[0], 0);
}

TEST_F(LocalIdsTest, TheFirstPrimaryViewFlaggedAsSharingIsTheSameAsEveryViewOfItsDevice) {
  OdGsViewImpl* primary = addView(-1, 0x2 | 0x4);
  OdGsViewImpl* plain = addView();
  OdGsViewImpl* flaggedOnly = addView(-1, 0x4);
  device->adoptView(primary);
  device->adoptView(plain);
  device->adoptView(flaggedOnly);
  EXPECT_TRUE(primary->isSameViewAs(plain));
  EXPECT_FALSE(plain->isSameViewAs(primary));
  // Not the first primary view: the flag alone is not enough.
  EXPECT_FALSE(flaggedOnly->isSameViewAs(plain));
  // Both directions are asked, so the plain view gets the primary view's id.
  EXPECT_EQ(ids->acquireViewId(primary), 0);
  EXPECT_EQ(ids->acquireViewId(plain), 0);

  // Another device's view is never the same view.
  OdSmartPtr<gstest::VectorizeTestDevice> otherDevice = OdRxObjectImpl<gstest::VectorizeTestDevice>::createObject();
  OdGsViewPtr foreign = otherDevice->makeView(nullptr, nullptr);
  EXPECT_FALSE(primary->isSameViewAs(foreign.get()));
  EXPECT_EQ(ids->acquireViewId(static_cast<OdGsViewImpl*>(foreign.get())), 1);
  ids->releaseViewId(static_cast<OdGsViewImpl*>(foreign.get()));
}

TEST_F(LocalIdsTest, AReferenceViewLendsItsIdWithoutCountingIt) {
  OdGsBaseModelPtr model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  OdGsViewImpl* a = addView();
  OdGsViewImpl* b = addView();
  OdGsViewImpl* c = addView();
  OdGsViewImpl* d = addView();
  OdGsViewImpl* lender = addView();
  OdGsViewImpl* idle = addView();
  for (OdGsViewImpl* v : {a, b, c, lender}) model->localViewportId(v);
  ASSERT_EQ(model->localIds()->viewIdOf(lender), 3);
  EXPECT_EQ(model->viewportIdFor(d, lender), 3);
  EXPECT_EQ(model->maxLocalViewportId(), 3);
  EXPECT_EQ(model->viewportIdFor(d, a), 3);  // keeps the id it has
  // A reference without an id: as a plain request.
  EXPECT_EQ(model->viewportIdFor(idle, addView()), 4);
  EXPECT_EQ(model->localViewportId(idle), 4);
}

TEST_F(LocalIdsTest, AViewKeepsItsIdAfterDetachingAndGivesItBackWhenDestroyed) {
  OdGsBaseModelPtr model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  OdGsViewImpl* a = addView();
  OdGsViewImpl* b = addView();
  model->addViewReference(a);
  model->addViewReference(b);
  ASSERT_EQ(model->localViewportId(b), 1);
  EXPECT_EQ(model->localViewportId(a), 0);
  EXPECT_EQ(b->localViewportIdIn(model.get()), 1);

  model->removeViewReference(b);
  EXPECT_EQ(model->localIds()->viewIdOf(b), 1);

  // The registry outlives the model while a view holds an id from it.
  OdGsBaseModelLocalIdsPtr registry(model->localIds());
  model->removeViewReference(a);
  model.releaseHeld();
  views.clear();  // destroys the views
  const auto* slotsLeft = static_cast<OdGsBaseModelLocalIdsImpl*>(registry.get());
  EXPECT_EQ(registry->viewIdOf(a), -1);
  EXPECT_EQ(registry->viewIdOf(b), -1);
  EXPECT_EQ(slotsLeft->nextId(), 1);  // 0 went first, onto the free list
  ASSERT_EQ(slotsLeft->freeIds().length(), 1u);
  EXPECT_EQ(slotsLeft->freeIds()[0], 0);
}

}  // namespace
