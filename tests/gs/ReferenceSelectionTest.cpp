// One entity inside block references, through the node cache: selection finds it from the
// references' recordings (without drawing anything again) as direct selection finds it by
// drawing, and a highlight branch down to it highlights only its geometry, in private and shared
// contents and two levels down.

#include <algorithm>
#include <set>

#include "gi/stages/OdGiSelectProc.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsCacheSelection.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "tests/gs/BlockFixture.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/SelectionPick.h"
#include "tests/gs/StreamCompare.h"

namespace gs_reference_selection_test {

namespace {

using namespace gstest;

// Notes in the log where highlighting switches.
class HighlightLoggingVectorizer : public OdGsBaseVectorizer {
public:
  PrimitiveLog* log = nullptr;
  void highlightingChanged() override {
    if (log) log->add(isHighlighting() ? "highlight on" : "highlight off");
  }
};

class LoggingView : public OdGsBaseVectorizeView {
public:
  LoggingView() { m_vectorizer.attachView(this); }
  int maxVectorizerCount() const override { return 1; }
  OdGsBaseVectorizer* obtainVectorizer(bool) override { return &m_vectorizer; }
  void releaseVectorizer(OdGsBaseVectorizer*) override {}
  HighlightLoggingVectorizer& vectorizer() { return m_vectorizer; }

private:
  OdStaticRxObject<HighlightLoggingVectorizer> m_vectorizer;
};

class LoggingDevice : public OdGsBaseVectorizeDevice {
protected:
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<LoggingView>::createObject().get()); }
};

// Leaf shapes in a block placed by a top-level reference (shared with a second one), by a
// clipped reference (private), and two levels down through a middle block; one reference has an
// attribute.
class ReferenceSelectionTest : public gstest::GsTest {
protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<LoggingDevice>::createObject();
    device->setOutputRect({0, 0, 400, 400});
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    model->assignEntityAccessor(&accessor);
    big = shape(0, 0, 1);
    small = shape(1, 0.5, 0.25);
    leaf->entities.push_back(big.get());
    leaf->entities.push_back(small.get());
    inner = reference(leaf.get(), placement(2, 0, 0.3));
    other = reference(leaf.get(), placement(-2, 0, 0.3));
    middle->entities.push_back(inner.get());
    middle->entities.push_back(other.get());
    shared = reference(leaf.get(), placement(-10, -10));
    twin = reference(leaf.get(), placement(-10, 10, 1.0));
    clipped = reference(leaf.get(), placement(10, -10, 0, 2));
    clipped->clipped = true;
    deep = reference(middle.get(), placement(10, 10, -0.4, 1.5));
    label = shape(-20, 0, 0.5);
    shared->attributes.push_back(label.get());
    for (Reference* r : {shared.get(), twin.get(), clipped.get(), deep.get()}) space->entities.push_back(r);
  }
  void TearDown() override {
    for (LoggingView* v : views) v->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    views.clear();
    device.releaseHeld();
    model.releaseHeld();
    GsTest::TearDown();
  }
  LoggingView* addView(OdGsBaseModel* m, PrimitiveLog& log) {
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    auto* v = static_cast<LoggingView*>(view.get());
    v->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 60, 60, 0);
    v->vectorizer().vectorizerOutput().routeTo(log);
    v->vectorizer().log = &log;
    v->attachDrawable(space.get(), m);
    views.push_back(v);
    // The views take the device's rectangle.
    device->setOutputRect({0, 0, 400, 400});
    return v;
  }
  OdGsBlockReferenceNode* nodeOf(const OdGiDrawable* d) {
    return dynamic_cast<OdGsBlockReferenceNode*>(const_cast<OdGiDrawable*>(d)->attachedGsNode());
  }
  // Device points of a point of the leaf block placed by the reference transforms, outermost first.
  OdGeFlatPoint devicePoint(LoggingView* v, const OdGePoint3d& p, std::initializer_list<OdGeMatrix3d> xforms) {
    OdGeMatrix3d m;
    for (const OdGeMatrix3d& x : xforms) m = m * x;
    const OdGePoint3d d =
        OdGeMatrix3d::transformPoint(v->eyeToDeviceTransform() * v->worldToEyeMatrix() * m, p);
    return OdGeFlatPoint(d.x, d.y);
  }
  std::set<const OdGiDrawable*> select(LoggingView* v, std::vector<OdGeFlatPoint> points, OdInt32 mode) {
    Picked picked;
    OdGsCacheSelection::selectNodes(v->vectorizer(), points.data(), int(points.size()), mode, &picked);
    return picked.found;
  }

  OdStaticRxObject<gstest::TestAccessor> accessor;
  OdSmartPtr<LoggingDevice> device;
  OdSmartPtr<OdGsBaseModel> model;
  std::vector<LoggingView*> views;
  OdSmartPtr<Block> leaf = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Block> middle = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Shape> big, small, label;
  OdSmartPtr<Reference> inner, other, shared, twin, clipped, deep;
};

TEST_F(ReferenceSelectionTest, SelectionFindsTheEntityInsideAReferenceFromTheRecordings) {
  PrimitiveLog directLog, cachedLog;
  LoggingView* direct = addView(nullptr, directLog);
  LoggingView* cached = addView(model.get(), cachedLog);
  device->updateDevice(nullptr);
  ASSERT_TRUE(nodeOf(shared.get())->contents()->isSharedReference());
  ASSERT_FALSE(nodeOf(clipped.get())->contents()->isSharedReference());
  // A point on the circle of the small shape (radius 0.25 around (1, 0.5)) of the leaf block.
  const OdGePoint3d onSmall(1.25, 0.5, 0);
  struct Case {
    const char* what;
    std::vector<OdGeFlatPoint> points;
    OdInt32 mode;
    std::set<const OdGiDrawable*> want;
  };
  const Case cases[] = {
      {"the small circle of a shared reference", {devicePoint(cached, onSmall, {shared->xform})}, 1, {small.get()}},
      // The point lies on the right end of the reference's extents.
      {"the small circle of the clipped reference", {devicePoint(cached, onSmall, {clipped->xform})}, 1, {small.get()}},
      {"two levels down", {devicePoint(cached, onSmall, {deep->xform, inner->xform})}, 1, {small.get()}},
      {"an attribute", {devicePoint(cached, OdGePoint3d(-19.5, 0, 0), {})}, 1, {label.get()}},
      {"between the shapes", {devicePoint(cached, OdGePoint3d(-0.5, 1.5, 0), {shared->xform})}, 1, {}},
      {"a crossing window around the shared reference's block",
       {devicePoint(cached, OdGePoint3d(-3, -3, 0), {shared->xform}),
        devicePoint(cached, OdGePoint3d(3, 3, 0), {shared->xform})},
       1,
       {big.get(), small.get()}},
  };
  const int drawnBefore = big->drawn.load() + small->drawn.load() + label->drawn.load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(select(direct, c.points, c.mode), c.want);
    const int drawn = big->drawn.load() + small->drawn.load() + label->drawn.load();
    EXPECT_EQ(select(cached, c.points, c.mode), c.want);
    // Nothing was drawn again through the cache.
    EXPECT_EQ(big->drawn.load() + small->drawn.load() + label->drawn.load(), drawn);
    if (!c.want.empty()) { EXPECT_GT(OdGsCacheSelection::lastRecordedReferences(), 0); }
  }
  EXPECT_GT(big->drawn.load() + small->drawn.load() + label->drawn.load(), drawnBefore);
}

TEST_F(ReferenceSelectionTest, AHighlightBranchHighlightsOnlyTheEntityItLeadsTo) {
  PrimitiveLog log;
  LoggingView* view = addView(model.get(), log);
  device->updateDevice(nullptr);
  const std::vector<std::string> plain = log.lines;
  ASSERT_FALSE(plain.empty());
  struct Case {
    const char* what;
    Reference* top;
    std::vector<const OdGiDrawable*> path;  // below the top reference
  };
  const Case cases[] = {
      {"shared contents", shared.get(), {small.get()}},
      {"private contents", clipped.get(), {small.get()}},
      {"two levels down", deep.get(), {inner.get(), small.get()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGsBlockReferenceNode* node = nodeOf(c.top);
    ASSERT_NE(node, nullptr);
    OdGsHighlightBranchPtr branch = makeHighlightBranchForDrawable(c.top);
    OdGsHighlightBranch* at = branch.get();
    for (const OdGiDrawable* d : c.path) at = at->childForDrawable(d);
    node->markHighlighted(true, false);
    node->assignHighlightBranch(branch);
    log.lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    // Highlighting changes no geometry; only the small shape's circle and line are highlighted.
    std::vector<std::string> geometry, lit;
    bool on = false;
    for (const std::string& line : log.lines) {
      if (line == "highlight on" || line == "highlight off") {
        on = line == "highlight on";
        continue;
      }
      geometry.push_back(line);
      if (on) lit.push_back(line);
    }
    // Highlighted children are shown after the others.
    std::vector<std::string> sortedPlain = plain;
    std::sort(sortedPlain.begin(), sortedPlain.end());
    std::sort(geometry.begin(), geometry.end());
    EXPECT_EQ(geometry, sortedPlain);
    ASSERT_EQ(lit.size(), 2u);
    EXPECT_EQ(lit[0].rfind("circle", 0), 0u) << lit[0];
    EXPECT_EQ(lit[1].rfind("polyline", 0), 0u) << lit[1];
    EXPECT_FALSE(view->vectorizer().isHighlighting());
    node->markHighlighted(false, false);
  }
}

}  // namespace

}  // namespace gs_reference_selection_test
