// The device's transient manager: placement per mode, viewport and sub-mode with the views'
// drawing order, removal releasing a mode's model, free sub-modes, and refreshing.

#include <vector>

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGiTransientManagerPE.h"
#include "gs/device/OdGsTransientManagerImpl.h"
#include "gs/OdGsClientViewInfo.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_transient_manager_test {

namespace {

// Carries no geometry of its own: the tests compare these drawables by pointer, so being distinct
// objects is what matters.
class Transient : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
};

class TestDevice : public OdGsBaseVectorizeDevice {
 public:
  // When set, makeModel() hands back null, which lets a test run the manager in a mode that has no
  // model. It is read on each call, so set it before the first placement.
  bool noModels = false;
  OdGsBaseModelPtr makeModel() override { return noModels ? OdGsBaseModelPtr() : OdGsBaseVectorizeDevice::makeModel(); }

 protected:
  // Views are plain OdGsViewImpl objects; the unchecked cast in addView() relies on that.
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<OdGsViewImpl>::createObject().get()); }
};

class TransientManagerTest : public gstest::GsTest {
 protected:
  // The base set-up runs first here and the base tear-down last, so the device and the drawables
  // exist only between the two.
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<TestDevice>::createObject();
    for (int i = 0; i < 3; ++i) drawables.push_back(OdRxObjectImpl<Transient>::createObject());
  }
  void TearDown() override {
    drawables.clear();
    device.releaseHeld();
    GsTest::TearDown();
  }
  // A view with the given viewport id.
  OdGsViewImpl* addView(OdInt32 id) {
    OdGsClientViewInfo info;
    info.viewportNumber = id;
    info.flags = 0x8;
    OdGsViewPtr view = device->makeView(&info, nullptr);
    device->adoptView(view.get());
    // The device keeps the view it adopted.
    return static_cast<OdGsViewImpl*>(view.heldObject());
  }
  // The cast is unchecked and holds only while the device's manager is an
  // OdGsTransientManagerImpl. The manager is asked for anew on each call, so a replacement
  // assigned to the device is picked up.
  OdGsTransientManagerImpl& manager() { return *static_cast<OdGsTransientManagerImpl*>(device->transientManager()); }
  // Lists the view's root drawables from first to last, one element per record. A drawable
  // attached under two sub-modes therefore shows up twice.
  static std::vector<OdGiDrawable*> order(const OdGsViewImpl* view) {
    std::vector<OdGiDrawable*> out;
    for (const OdGsViewDrawableEntry& e : view->rootDrawables()) out.push_back(e.drawable.get());
    return out;
  }
  OdGiDrawable* d(int i) { return drawables[std::size_t(i)].get(); }

  OdSmartPtr<TestDevice> device;
  std::vector<OdSmartPtr<Transient>> drawables;
};

TEST_F(TransientManagerTest, PlacementFollowsSubModeOrder) {
  OdGsViewImpl* v0 = addView(0);
  OdGsViewImpl* shadowed = addView(1);
  OdGsViewImpl* v1 = addView(1);  // the later view of a shared id is the one found
  // An empty viewport list stands for every viewport, so d(0) lands in both v0 and v1.
  ASSERT_TRUE(manager().placeTransient(d(0), 4, 5, {}));
  EXPECT_EQ(order(v0), (std::vector<OdGiDrawable*>{d(0)}));
  EXPECT_EQ(order(v1), (std::vector<OdGiDrawable*>{d(0)}));
  EXPECT_TRUE(order(shadowed).empty());
  ASSERT_NE(manager().modeModel(4), nullptr);
  EXPECT_EQ(manager().modeModel(4)->drawingOrderClass(), 5);

  // The first sub-mode-3 transient goes before the sub-mode-5 one; a second is appended.
  ASSERT_TRUE(manager().placeTransient(d(1), 4, 3, {0}));
  // The list is not sorted by sub-mode as a whole: d(2) also has sub-mode 3 but goes to the very
  // end, giving sub-modes 3, 5, 3 and the order d(1), d(0), d(2).
  ASSERT_TRUE(manager().placeTransient(d(2), 4, 3, {0}));
  EXPECT_EQ(order(v0), (std::vector<OdGiDrawable*>{d(1), d(0), d(2)}));

  struct Case {
    const char* what;
    int mode, subMode;
    bool result;
    std::size_t recordsInV0;
  };
  // The rows build on each other and on the three records already in v0, so their order matters:
  // the repeated triple leaves 3, sub-mode 7 adds a fourth, and the two rejected modes leave 4.
  const Case cases[] = {
      {"same triple again changes nothing", 4, 3, true, 3},
      {"another sub-mode attaches again", 4, 7, true, 4},
      {"mode past the last", 6, 0, false, 4},
      {"negative mode", -1, 0, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(manager().placeTransient(d(2), c.mode, c.subMode, {0}), c.result);
    EXPECT_EQ(v0->rootDrawables().size(), c.recordsInV0);
  }
  // A null drawable is refused even though mode 0 and sub-mode 0 are valid.
  EXPECT_FALSE(manager().placeTransient(nullptr, 0, 0, {}));
}

TEST_F(TransientManagerTest, RemovalReleasesTheModeModel) {
  OdGsViewImpl* v0 = addView(0);
  OdGsViewImpl* v1 = addView(1);
  ASSERT_TRUE(manager().placeTransient(d(0), 2, 0, {}));
  ASSERT_TRUE(manager().placeTransient(d(1), 2, 1, {1}));
  // Removal succeeds when there is nothing to remove; a null drawable is what makes it fail.
  EXPECT_TRUE(manager().removeTransient(d(2), {}));  // never placed
  EXPECT_FALSE(manager().removeTransient(nullptr, {}));

  // Takes d(0) out of viewport 1 only. Its record in v0 and d(1) in v1 still belong to mode 2, so
  // the mode's model has to stay.
  EXPECT_TRUE(manager().removeTransient(d(0), {1}));
  EXPECT_EQ(order(v0), (std::vector<OdGiDrawable*>{d(0)}));
  EXPECT_EQ(order(v1), (std::vector<OdGiDrawable*>{d(1)}));
  EXPECT_NE(manager().modeModel(2), nullptr);

  EXPECT_FALSE(manager().removeTransientsOfMode(9, 0, {}));
  // Clears sub-mode 1, which held just d(1) in viewport 1. The placement of d(0) under sub-mode 0
  // keeps the model alive until the next removal, which is the mode's last.
  EXPECT_TRUE(manager().removeTransientsOfMode(2, 1, {}));
  EXPECT_TRUE(order(v1).empty());
  EXPECT_TRUE(manager().removeTransient(d(0), {}));
  EXPECT_TRUE(order(v0).empty());
  EXPECT_EQ(manager().modeModel(2), nullptr);

  // A mode that lost its model gets one again with its next placement.
  ASSERT_TRUE(manager().placeTransient(d(0), 2, 0, {0}));
  ASSERT_NE(manager().modeModel(2), nullptr);
  EXPECT_EQ(manager().modeModel(2)->drawingOrderClass(), 2);
}

TEST_F(TransientManagerTest, FreeSubModes) {
  addView(10);
  addView(20);
  // Occupies sub-modes 0, 1 and 3 in viewport 10, and the next placement occupies 2 in viewport
  // 20. Each viewport alone has gaps, but the first number free in both is 4.
  for (int sub : {0, 1, 3}) {
    ASSERT_TRUE(manager().placeTransient(d(0), 1, sub, {10}));
  }
  ASSERT_TRUE(manager().placeTransient(d(1), 1, 2, {20}));
  struct Case {
    const char* what;
    int mode, asked;
    OdGiViewportIdList viewports;
    // The answer is 1 when the asked sub-mode is free, 2 when it is taken and another is proposed,
    // and 0 for a bad mode.
    int answer, proposed;
  };
  const Case cases[] = {
      {"taken in one, common free above all", 1, 1, {10, 20}, 2, 4},
      {"free in the listed viewport", 1, 2, {10}, 1, 2},
      {"all viewports", 1, 0, {}, 2, 4},
      {"unused mode", 3, 0, {}, 1, 0},
      {"bad mode", 6, 1, {}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The sub-mode goes in as the wish and comes out as the proposal, so each row works on a copy.
    // It comes back unchanged when the wish is free or the mode is bad.
    int sub = c.asked;
    EXPECT_EQ(manager().findFreeSubMode(c.mode, sub, c.viewports), c.answer);
    EXPECT_EQ(sub, c.proposed);
  }
}

TEST_F(TransientManagerTest, RefreshWithoutModelInvalidatesTheViews) {
  device->noModels = true;
  OdGsViewImpl* v0 = addView(0);
  OdGsViewImpl* v1 = addView(1);
  // Placing works without a model: the call succeeds and the drawable is attached to the view all
  // the same.
  ASSERT_TRUE(manager().placeTransient(d(0), 0, 0, {0}));
  EXPECT_EQ(manager().modeModel(0), nullptr);
  EXPECT_EQ(order(v0), (std::vector<OdGiDrawable*>{d(0)}));
  // Both views start out valid, so a set flag afterwards can only come from the refresh.
  for (OdGsViewImpl* v : {v0, v1}) v->setStateFlags(OdGsViewImpl::kInvalid, false);
  // The empty list does not reach beyond the drawable's own placements: d(0) sits in viewport 0
  // alone, so v1 stays valid.
  manager().refreshTransient(d(0), {});
  EXPECT_TRUE(v0->stateFlags() & OdGsViewImpl::kInvalid);
  EXPECT_FALSE(v1->stateFlags() & OdGsViewImpl::kInvalid);
  manager().refreshTransient(nullptr, {});

  // Refreshing in all viewports reaches the views of every placement.
  ASSERT_TRUE(manager().placeTransient(d(0), 0, 0, {1}));
  for (OdGsViewImpl* v : {v0, v1}) v->setStateFlags(OdGsViewImpl::kInvalid, false);
  EXPECT_TRUE(manager().refreshInAllViewportsA(nullptr, d(0)));
  EXPECT_TRUE(v0->stateFlags() & OdGsViewImpl::kInvalid);
  EXPECT_TRUE(v1->stateFlags() & OdGsViewImpl::kInvalid);
  // A null drawable counts as success here, while placing and removing answer false for it.
  EXPECT_TRUE(manager().refreshInAllViewportsB(nullptr, nullptr));
}

TEST_F(TransientManagerTest, TheDeviceClassExtensionFindsAndReplacesTheManager) {
  OdSmartPtr<OdGiTransientManagerPE> pe = OdSmartPtr<OdGiTransientManagerPE>::cast(
      OdGsBaseVectorizeDevice::desc()->extensionFor(OdGiTransientManagerPE::desc()).get());
  ASSERT_FALSE(pe.isNull());
  // Found through the device itself as well.
  OdSmartPtr<OdGiTransientManagerPE> asked = OdSmartPtr<OdGiTransientManagerPE>::cast(device.get());
  EXPECT_EQ(asked.get(), pe.get());

  EXPECT_EQ(pe->transientManagerOf(device.get()), device->transientManager());
  // An object of another class stands in for the device; the extension must answer null for it, as
  // it does for a null pointer.
  OdSmartPtr<Transient> notADevice = OdRxObjectImpl<Transient>::createObject();
  EXPECT_EQ(pe->transientManagerOf(notADevice.get()), nullptr);
  EXPECT_EQ(pe->transientManagerOf(nullptr), nullptr);

  OdGiTransientManagerPtr replacement = createTransientManager(device.get());
  pe->assignTransientManager(device.get(), replacement.get());
  EXPECT_EQ(device->transientManager(), replacement.get());
  // Assigning through an object that is no device does nothing, so the replacement stays in force.
  pe->assignTransientManager(notADevice.get(), nullptr);
  EXPECT_EQ(device->transientManager(), replacement.get());
}

TEST_F(TransientManagerTest, ReplacedManagerLeavesViewsAttached) {
  OdGsViewImpl* v0 = addView(0);
  ASSERT_TRUE(manager().placeTransient(d(0), 0, 0, {}));
  // Swapping the manager does not detach what the old one placed: d(0) is still among the view's
  // root drawables.
  device->assignTransientManager(createTransientManager(device.get()).get());
  EXPECT_EQ(order(v0), (std::vector<OdGiDrawable*>{d(0)}));
}

}  // namespace

}  // namespace gs_transient_manager_test
