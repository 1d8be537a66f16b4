// Entities inside block references and beside them, through the node cache: selection finds them
// from the recordings (without drawing anything again) as direct selection finds them by drawing,
// in point picks, windows and crossing windows; a highlight branch down to one entity highlights
// only its geometry, in private and shared contents and two levels down.

#include <algorithm>
#include <cstdio>
#include <set>

#include "gi/stages/OdGiSelectProc.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsCacheSelection.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "gs/cache/OdGsReferenceImpl.h"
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
    grid = gridReference(leaf.get(), placement(25, -25, 0.2, 0.8));
    grid->attributes.push_back(shape(24, -26, 0.4).get());
    loose = shape(20, 20, 0.5);
    for (OdGiDrawable* d : std::initializer_list<OdGiDrawable*>{shared.get(), twin.get(), clipped.get(), deep.get(),
                                                                grid.get(), loose.get()})
      space->entities.push_back(d);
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
    const OdGePoint3d d = OdGeMatrix3d::transformPoint(v->eyeToDeviceTransform() * v->worldToEyeMatrix() * m, p);
    return OdGeFlatPoint(d.x, d.y);
  }
  std::set<const OdGiDrawable*> select(LoggingView* v, std::vector<OdGeFlatPoint> points, OdInt32 mode) {
    Picked picked;
    lastPass = OdGsCacheSelection::selectNodes(v->vectorizer(), points.data(), int(points.size()), mode, &picked);
    return picked.found;
  }

  OdGsCacheSelection::Pass lastPass;
  OdStaticRxObject<gstest::TestAccessor> accessor;
  OdSmartPtr<LoggingDevice> device;
  OdSmartPtr<OdGsBaseModel> model;
  std::vector<LoggingView*> views;
  OdSmartPtr<Block> leaf = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Block> middle = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Shape> big, small, label, loose;
  OdSmartPtr<Reference> inner, other, shared, twin, clipped, deep, grid;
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
  auto around = [&](Reference* r, double from, double to) {
    return std::vector<OdGeFlatPoint>{devicePoint(cached, OdGePoint3d(from, from, 0), {r->xform}),
                                      devicePoint(cached, OdGePoint3d(to, to, 0), {r->xform})};
  };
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
      {"a plain entity", {devicePoint(cached, OdGePoint3d(20.5, 20, 0), {})}, 1, {loose.get()}},
      {"between the shapes", {devicePoint(cached, OdGePoint3d(-0.5, 1.5, 0), {shared->xform})}, 1, {}},
      {"a crossing window around the shared reference's block",
       around(shared.get(), -3, 3),
       1,
       {big.get(), small.get()}},
      // Its attribute lies outside: the reference is not wholly inside, its block's entities are.
      {"a window around the shared reference's block", around(shared.get(), -3, 3), 0, {big.get(), small.get()}},
      // Without attributes, the reference lies wholly inside too.
      {"a window around the clipped reference",
       around(clipped.get(), -1.4, 1.4),
       0,
       {big.get(), small.get(), clipped.get()}},
      {"a window cutting the big circle", around(clipped.get(), -0.5, 1.4), 0, {small.get()}},
      {"a window around the plain entity",
       {devicePoint(cached, OdGePoint3d(19, 19, 0), {}), devicePoint(cached, OdGePoint3d(21.5, 21.5, 0), {})},
       0,
       {loose.get()}},
  };
  auto drawnSoFar = [&] { return big->drawn.load() + small->drawn.load() + label->drawn.load() + loose->drawn.load(); };
  const int drawnBefore = drawnSoFar();
  int recordedReferences = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(select(direct, c.points, c.mode), c.want);
    // Without a cache nothing is selected from a recording.
    EXPECT_EQ(lastPass.recordedReferences, 0);
    const int drawn = drawnSoFar();
    EXPECT_EQ(select(cached, c.points, c.mode), c.want);
    recordedReferences += lastPass.recordedReferences;
    // Nothing was drawn again through the cache.
    EXPECT_EQ(drawnSoFar(), drawn);
  }
  EXPECT_GT(drawnSoFar(), drawnBefore);
  // The references met were selected from their own recordings.
  EXPECT_GT(recordedReferences, 0);
}

// A viewer picking the attributes of a reference one by one learns each one's own selection
// marker, by position, as a highlight branch names them, whether the pick draws the reference or
// plays what the cache recorded of it; the reference's own entities keep theirs.
TEST_F(ReferenceSelectionTest, EachPickedAttributeCarriesItsOwnMarker) {
  class Paths : public SelectionReactor {
   public:
    std::vector<std::pair<const OdGiDrawable*, OdInt32>> leaves;
    OdInt32 pathSelected(const OdGiPathNode& path, const OdGiViewport*) override {
      if (path.drawableObject())
        leaves.emplace_back(OdGsDrawableWrapper::unwrapped(path.drawableObject()), path.nodeSelectionMarker());
      return -1;
    }
    void drawableSelected(const OdGiDrawableDesc&) override {}
  };
  OdSmartPtr<Reference> tagged = reference(leaf.get(), placement(0, 22));
  const OdSmartPtr<Shape> tags[] = {shape(-6, 22, 0.5), shape(-3, 22, 0.5), shape(3, 22, 0.5)};
  for (const OdSmartPtr<Shape>& t : tags) tagged->attributes.push_back(t.get());
  space->entities.push_back(tagged.get());
  PrimitiveLog directLog, cachedLog;
  LoggingView* direct = addView(nullptr, directLog);
  LoggingView* cached = addView(model.get(), cachedLog);
  device->updateDevice(nullptr);
  for (LoggingView* v : {direct, cached}) {
    SCOPED_TRACE(v == direct ? "drawn" : "from the cache");
    std::vector<int> drawnBefore;
    for (const OdSmartPtr<Shape>& t : tags) drawnBefore.push_back(t->drawn.load());
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      for (OdInt32 position = 1; position <= 3; ++position) {
        SCOPED_TRACE(position);
        const Shape& tag = *tags[position - 1];
        const OdGePoint3d rim = tag.center + OdGeVector3d(tag.radius, 0, 0);
        OdGeFlatPoint at = devicePoint(v, rim, {});
        Paths paths;
        OdGsCacheSelection::selectNodes(v->vectorizer(), &at, 1, 1, &paths);
        ASSERT_EQ(paths.leaves.size(), 1u);
        EXPECT_EQ(paths.leaves[0].first, &tag);
        EXPECT_EQ(paths.leaves[0].second, position);
      }
    }
    // From the cache the attributes are played from their recordings, not drawn again.
    if (v == cached) {
      for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(tags[k]->drawn.load(), drawnBefore[k]);
    }
  }
}

// Point picks on everything the view shows, and windows and crossing windows around, across and
// beside every top-level drawable: the cache finds what drawing every child finds, also inside
// the multi-insert grid (drawn, as its cells are not recorded apart).
TEST_F(ReferenceSelectionTest, SelectionThroughTheCacheFindsWhatDirectSelectionFinds) {
  PrimitiveLog directLog, cachedLog;
  LoggingView* direct = addView(nullptr, directLog);
  LoggingView* cached = addView(model.get(), cachedLog);
  device->updateDevice(nullptr);
  std::vector<std::pair<std::vector<OdGeFlatPoint>, OdInt32>> picks;
  for (const std::string& line : cachedLog.lines) {
    double x = 0, y = 0;
    const std::size_t at = line.find('(');
    if (at == std::string::npos || std::sscanf(line.c_str() + at, "(%lf,%lf", &x, &y) != 2) continue;
    // The first point of a polyline lies on it; a circle is picked on its rim.
    double r = 0;
    const std::size_t radius = line.find(" r");
    if (line.rfind("circle", 0) == 0 && radius != std::string::npos) std::sscanf(line.c_str() + radius, " r%lf", &r);
    picks.push_back({{OdGeFlatPoint(x + r, y)}, 1});
  }
  const OdGeMatrix3d toDevice = cached->eyeToDeviceTransform() * cached->worldToEyeMatrix();
  for (const OdSmartPtr<OdGiDrawable>& e : space->entities) {
    OdGsEntityNode* node = dynamic_cast<OdGsEntityNode*>(e->attachedGsNode());
    ASSERT_NE(node, nullptr);
    OdGeExtents3d box;
    ASSERT_TRUE(node->cachedExtents(box));
    box.reboxAfterTransform(toDevice);
    const OdGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    const double mid = (lo.x + hi.x) / 2;
    for (OdInt32 mode : {0, 1}) {
      picks.push_back({{OdGeFlatPoint(lo.x - 2, lo.y - 2), OdGeFlatPoint(hi.x + 2, hi.y + 2)}, mode});
      picks.push_back({{OdGeFlatPoint(lo.x - 2, lo.y - 2), OdGeFlatPoint(mid, hi.y + 2)}, mode});
      picks.push_back({{OdGeFlatPoint(mid, lo.y + 1), OdGeFlatPoint(hi.x + 2, hi.y - 1)}, mode});
    }
  }
  ASSERT_GT(picks.size(), 40u);
  int found = 0;
  for (const auto& pick : picks) {
    SCOPED_TRACE(testing::Message() << "mode " << pick.second << " at " << pick.first[0].x << ", " << pick.first[0].y);
    const std::set<const OdGiDrawable*> want = select(direct, pick.first, pick.second);
    EXPECT_EQ(select(cached, pick.first, pick.second), want);
    if (!want.empty()) ++found;
  }
  // Most picks find something: the comparison is not one of empty answers.
  EXPECT_GT(found, int(picks.size()) * 3 / 4);
}

// A highlight branch down to one entity lights only that entity's geometry; a branch holding
// marker p lights the reference's p-th attribute (in every cell of a multi-insert); a reference
// highlighted as a whole lights its block's entities, nested references' and its attributes.
TEST_F(ReferenceSelectionTest, HighlightingInsideReferencesLightsWhatItNames) {
  PrimitiveLog log;
  LoggingView* view = addView(model.get(), log);
  device->updateDevice(nullptr);
  const std::vector<std::string> plain = log.lines;
  ASSERT_FALSE(plain.empty());
  struct Case {
    const char* what;
    Reference* top;
    std::vector<const OdGiDrawable*> path;  // below the top reference
    OdInt32 marker;  // of the top reference's branch, 0 for none
    bool whole;
    std::size_t lit;  // highlighted lines
    const char* radius;  // of every highlighted circle, when one
  };
  const Case cases[] = {
      {"shared contents", shared.get(), {small.get()}, 0, false, 2, "r1.66667"},
      {"private contents", clipped.get(), {small.get()}, 0, false, 2, "r3.33333"},
      {"two levels down", deep.get(), {inner.get(), small.get()}, 0, false, 2, nullptr},
      {"an attribute by its position", shared.get(), {}, 1, false, 2, "r3.33333"},
      {"no attribute at that position", shared.get(), {}, 2, false, 0, nullptr},
      {"an attribute of every cell", grid.get(), {}, 1, false, 12, "r2.66667"},
      {"a reference as a whole", shared.get(), {}, 0, true, 6, nullptr},
      {"nested references as a whole", deep.get(), {}, 0, true, 8, nullptr},
      {"a multi-insert as a whole", grid.get(), {}, 0, true, 36, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGsBlockReferenceNode* node = nodeOf(c.top);
    ASSERT_NE(node, nullptr);
    node->markHighlighted(true, c.whole);
    if (!c.whole) {
      OdGsHighlightBranchPtr branch = makeHighlightBranchForDrawable(c.top, c.marker);
      OdGsHighlightBranch* at = branch.get();
      for (const OdGiDrawable* d : c.path) at = at->childForDrawable(d);
      node->assignHighlightBranch(branch);
    }
    log.lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    // Highlighting changes no geometry.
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
    EXPECT_EQ(lit.size(), c.lit);
    for (std::size_t k = 0; k + 1 < lit.size() && lit.size() == c.lit; k += 2) {
      // Each shape's circle, then its line.
      EXPECT_EQ(lit[k].rfind("circle", 0), 0u) << lit[k];
      EXPECT_EQ(lit[k + 1].rfind("polyline", 0), 0u) << lit[k + 1];
      if (c.radius) {
        EXPECT_NE(lit[k].find(c.radius), std::string::npos) << lit[k];
      }
    }
    EXPECT_FALSE(view->vectorizer().isHighlighting());
    node->markHighlighted(false, false);
  }
}

}  // namespace

}  // namespace gs_reference_selection_test
