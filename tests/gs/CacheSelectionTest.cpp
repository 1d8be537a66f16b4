// Selection through the node cache finds what selecting by drawing every root finds, while only
// the children near the selection area are asked.

#include <iterator>
#include <memory>
#include <set>

#include "gi/stages/OdGiSelectProc.h"
#include "gs/cache/OdGsBlockReferenceDraw.h"
#include "gs/cache/OdGsCacheSelection.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/SelectionPick.h"
#include "tests/gs/GsViewDevice.h"

namespace gs_cache_selection_test {

namespace {

using TestDevice = gstest::ViewDevice;

// A square outline around its centre.
class Square : public gstest::TestDrawable {
 public:
  OdGePoint3d c;
  // Half the side. Centres one unit apart leave a gap 0.2 wide: the square at -0.5 ends at -0.1
  // and the one at 0.5 begins at 0.1. The tests place their misses, the ray and the small nested
  // squares in such gaps.
  double h = 0.4;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    // The first corner is repeated to close the outline. Nothing is filled, so a pick inside the
    // square, away from its sides, meets no geometry.
    const OdGePoint3d p[5] = {c + OdGeVector3d(-h, -h, 0), c + OdGeVector3d(h, -h, 0), c + OdGeVector3d(h, h, 0),
                              c + OdGeVector3d(-h, h, 0), c + OdGeVector3d(-h, -h, 0)};
    draw->worldGeometry()->drawPolylinePoints(5, p, nullptr, -1);
    return true;
  }
};

// An entity that draws its contents nested, as a dimension draws its block or a leader its arrow
// block.
class DimensionLike : public gstest::TestDrawable {
 public:
  OdSmartPtr<Square> contents;
  // The default is the dimension case; a test drops kGiAttrDimension to get the leader case. The
  // value has to be set before the device update that draws the entity.
  OdUInt32 attributes = kGiAttrEntity | kGiAttrCompound | kGiAttrDimension;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return attributes; }
  // Draws nothing of its own, so whatever a selection hits here belongs to the nested square.
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    draw->worldGeometry()->drawNestedDrawable(contents.get());
    return true;
  }
};

// A ray from its base to +x.
class Ray : public gstest::TestDrawable {
 public:
  OdGePoint3d base;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return kGiAttrEntity; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    // The second point only gives the direction; the ray runs on past it.
    draw->worldGeometry()->drawRayLine(base, base + OdGeVector3d(1, 0, 0));
    return true;
  }
};

// The root drawable attached to the views. It holds its children by smart pointer, so the raw
// pointers that the tests compare stay valid until TearDown.
class Space : public gstest::TestDrawable {
 public:
  std::vector<OdSmartPtr<Square>> squares;
  std::vector<OdSmartPtr<DimensionLike>> dimensions;
  std::vector<OdSmartPtr<Ray>> rays;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (const auto& s : squares) draw->worldGeometry()->drawNestedDrawable(s.get());
    for (const auto& d : dimensions) draw->worldGeometry()->drawNestedDrawable(d.get());
    for (const auto& r : rays) draw->worldGeometry()->drawNestedDrawable(r.get());
    return true;
  }
};

using gstest::Picked;

class CacheSelectionTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<TestDevice>::createObject();
    // 200 device units show the 20 drawing units of the camera field set in addView, so one
    // drawing unit is 10 device units.
    device->setOutputRect({0, 0, 200, 200});
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    space = OdRxObjectImpl<Space>::createObject();
    // A 20 x 20 grid of squares one unit apart, seen over -10 .. 10.
    for (int i = 0; i < 20; ++i)
      for (int j = 0; j < 20; ++j) {
        OdSmartPtr<Square> s = OdRxObjectImpl<Square>::createObject();
        // i is the column and j the row, so the square (i, j) sits at index i * 20 + j. For
        // example, i = j = 9 gives index 189 and the centre (-0.5, -0.5).
        s->c = OdGePoint3d(-9.5 + i, -9.5 + j, 0);
        space->squares.push_back(s);
      }
  }
  void TearDown() override {
    // These are raw pointers to views the device holds, so they are dropped before the device
    // goes. The model and then the drawables follow, so that what the views were attached to
    // outlives them.
    views.clear();
    device.releaseHeld();
    model.releaseHeld();
    space.releaseHeld();
    GsTest::TearDown();
  }
  // A null model gives the view that selects by drawing, the reference for the comparisons; the
  // fixture's model gives the view that selects through cached nodes. Both show the same space
  // with the same camera.
  OdGsBaseViewVectorizer* addView(OdGsBaseModel* m) {
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    // The local smart pointer ends with this method, so the raw pointer returned relies on the
    // device having taken the view in.
    device->adoptView(view.get());
    // Unchecked cast: it holds only while TestDevice makes views of this type.
    auto* v = static_cast<OdGsBaseViewVectorizer*>(view.get());
    v->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
    v->attachDrawable(space.get(), m);
    views.push_back(v);
    return v;
  }
  // Points are in device coordinates. The cases use mode 1 for picks and crossing windows, 0 for
  // windows that must hold a square whole, and 2 for fences. Each call starts with an empty
  // reactor, so results never add up across calls.
  std::set<const OdGiDrawable*> select(OdGsBaseViewVectorizer* v, std::vector<OdGeFlatPoint> points, OdInt32 mode) {
    // Through the view, which lends its vectorizer to the cache selection.
    Picked picked;
    v->selectInView(points.data(), int(points.size()), mode, &picked);
    return picked.found;
  }

  OdSmartPtr<TestDevice> device;
  OdSmartPtr<OdGsBaseModel> model;
  OdSmartPtr<Space> space;
  std::vector<OdGsBaseViewVectorizer*> views;
};

// Both views must be added before updateDevice, which draws the space and so gives the cached view
// its nodes to select from.
TEST_F(CacheSelectionTest, FindsWhatDirectSelectionFinds) {
  OdGsBaseViewVectorizer* direct = addView(nullptr);
  OdGsBaseViewVectorizer* cached = addView(model.get());
  device->setOutputRect({0, 0, 200, 200});
  device->updateDevice(nullptr);
  // The crossing window from (-4.05, -4.05) to (-1.05, -2.05) meets centres -3.5, -2.5, -1.5 in x
  // and -3.5, -2.5 in y, so 6 squares. Ended at (-1.5, -2.5), a window holds whole only x centres
  // -3.5 and -2.5 in the row at -3.5, so 2. The pick at x = -0.12 is 0.02 from the side at -0.1,
  // within half its width of 0.05.
  struct Case {
    const char* what;
    std::vector<OdGePoint3d> points;  // in the drawing
    OdInt32 mode;
    // A fixed count besides the comparison, so that two views which both find nothing, or both
    // find too much, do not pass.
    std::size_t found;
  };
  // Squares span 0.8 around centres at -9.5, -8.5, ... 9.5; a pick is one device unit wide.
  const Case cases[] = {
      {"pick on an edge", {{-0.12, -0.5, 0}}, 1, 1},
      {"pick between squares", {{-0.05, 0.02, 0}}, 1, 0},
      {"crossing window", {{-4.05, -4.05, 0}, {-1.05, -2.05, 0}}, 1, 6},
      {"window", {{-4.05, -4.05, 0}, {-1.05, -2.05, 0}}, 0, 6},
      {"window cutting squares", {{-4.05, -4.05, 0}, {-1.5, -2.5, 0}}, 0, 2},
      {"fence", {{-9.95, 9.5, 0}, {9.95, 9.5, 0}}, 2, 20},
      {"window off the squares", {{-10, -10, 0}, {-9.95, -9.95, 0}}, 0, 0},
  };
  // World to eye is applied first, then eye to device. The cached view's matrix serves the direct
  // view too, because addView gives both the same viewport and camera.
  const OdGeMatrix3d toDevice = cached->eyeToDeviceTransform() * cached->worldToEyeMatrix();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdGeFlatPoint> points;
    for (const OdGePoint3d& p : c.points) {
      const OdGePoint3d d = OdGeMatrix3d::transformPoint(toDevice, p);
      points.push_back(OdGeFlatPoint(d.x, d.y));
    }
    const std::set<const OdGiDrawable*> want = select(direct, points, c.mode);
    const std::set<const OdGiDrawable*> got = select(cached, points, c.mode);
    EXPECT_EQ(got, want);
    EXPECT_EQ(want.size(), c.found);
    // Only the neighbourhood of the area was asked.
    Picked picked;
    // Calls the cache selection itself, since the view's entry point does not hand back the number
    // of candidates here. Asking all children would give 400, one for each square.
    EXPECT_LT(OdGsCacheSelection::selectNodes(cached->vectorizer(), points.data(), int(points.size()), c.mode, &picked)
                  .candidates,
              60);
  }
}

// A ray has no extents of its own: the cache keeps what the view shows of it, and finds it where
// it crosses the area, far from its base, as drawing every root finds it.
TEST_F(CacheSelectionTest, ARayIsFoundWhereItCrossesTheArea) {
  OdSmartPtr<Ray> ray = OdRxObjectImpl<Ray>::createObject();
  // The base lies far left of the visible -10 .. 10. At y = -3 the ray runs through the gap from
  // -3.1 to -2.9, touching no square.
  ray->base = OdGePoint3d(-30, -3, 0);  // between two rows of squares
  // The ray joins the space before the views are attached and updated, so that the update draws it
  // with the squares.
  space->rays.push_back(ray);
  OdGsBaseViewVectorizer* direct = addView(nullptr);
  OdGsBaseViewVectorizer* cached = addView(model.get());
  device->updateDevice(nullptr);
  const OdGeMatrix3d toDevice = cached->eyeToDeviceTransform() * cached->worldToEyeMatrix();
  struct Case {
    const char* what;
    OdGePoint3d a, b;
    std::size_t found;
  };
  // Both windows stay inside the gap between -3.1 and -2.9, so no square can be hit. The first
  // spans y from -3.05 to -2.95 and contains the ray at -3; the second starts at -2.95, just above
  // it.
  const Case cases[] = {{"crossing window over the ray", {-4.05, -3.05, 0}, {-1.05, -2.95, 0}, 1},
                        {"crossing window beside it", {-4.05, -2.95, 0}, {-1.05, -2.92, 0}, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<OdGeFlatPoint> points;
    for (const OdGePoint3d& p : {c.a, c.b}) {
      const OdGePoint3d d = OdGeMatrix3d::transformPoint(toDevice, p);
      points.push_back(OdGeFlatPoint(d.x, d.y));
    }
    const std::set<const OdGiDrawable*> want = select(direct, points, 1);
    EXPECT_EQ(select(cached, points, 1), want);
    EXPECT_EQ(want.size(), c.found);
    if (c.found) {
      // The count alone would also accept a square found in place of the ray.
      EXPECT_EQ(want.count(ray.get()), 1u);
    }
  }
}

// The selection of the whole space reports what a dimension or a leader nests; the cache, whose
// recording of them is flat, does the same.
TEST_F(CacheSelectionTest, NestingEntitiesAreSelectedByWhatTheyNest) {
  struct Case {
    const char* what;
    OdUInt32 attributes;
    OdGePoint3d at;  // in a gap between the grid's squares
  };
  const Case cases[] = {
      {"dimension", kGiAttrEntity | kGiAttrCompound | kGiAttrDimension, {0, 0, 0}},
      {"leader", kGiAttrEntity | kGiAttrCompound, {1, 0, 0}},
  };
  // The nesting entities are added in the order of the cases, so cases[i] and space->dimensions[i]
  // belong together in the loop below.
  for (const Case& c : cases) {
    OdSmartPtr<DimensionLike> nesting = OdRxObjectImpl<DimensionLike>::createObject();
    nesting->attributes = c.attributes;
    nesting->contents = OdRxObjectImpl<Square>::createObject();
    nesting->contents->c = c.at;
    // A square 0.1 wide fits in the 0.2 gap and leaves 0.05 free on each side.
    nesting->contents->h = 0.05;
    space->dimensions.push_back(nesting);
  }
  OdGsBaseViewVectorizer* direct = addView(nullptr);
  OdGsBaseViewVectorizer* cached = addView(model.get());
  device->setOutputRect({0, 0, 200, 200});
  device->updateDevice(nullptr);
  const OdGeMatrix3d toDevice = cached->eyeToDeviceTransform() * cached->worldToEyeMatrix();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].what);
    // A point on the left side of the small square, slightly below its middle. For the leader at
    // (1, 0) that is (0.95, -0.02). The pick reaches 0.05 around it, short of the grid squares'
    // corners.
    const OdGePoint3d d = OdGeMatrix3d::transformPoint(toDevice, cases[i].at + OdGeVector3d(-0.05, -0.02, 0));
    const std::vector<OdGeFlatPoint> pick = {OdGeFlatPoint(d.x, d.y)};
    // The nested square is expected, not the entity that nests it.
    const std::set<const OdGiDrawable*> want = {space->dimensions[i]->contents.get()};
    EXPECT_EQ(select(direct, pick, 1), want);
    EXPECT_EQ(select(cached, pick, 1), want);
  }
}

// An index over a container's children that answers the entries meeting the shape, and names
// what each query found.
class ListIndex : public OdGsSpatialIndex {
 public:
  // The index is created through the factory and owned elsewhere, so the test reaches the newest
  // one through this pointer.
  static inline ListIndex* last = nullptr;
  ListIndex() { last = this; }
  ~ListIndex() override {
    // Only the newest index clears the pointer; an older one destroyed later must not hide its
    // successor.
    if (last == this) last = nullptr;
  }
  // Empty extents are refused with false. Filing an entry again replaces its old box, so an entry
  // is listed once at most and entryCount counts distinct entries.
  bool fileEntry(const void* entry, const OdGeExtents3d& extents) override {
    if (!extents.isNonEmpty()) return false;
    removeEntry(entry);
    entries.emplace_back(entry, extents);
    return true;
  }
  // Removing an entry that is not filed does nothing, which fileEntry relies on for a first
  // filing.
  void removeEntry(const void* entry) override {
    std::erase_if(entries, [entry](const auto& e) { return e.first == entry; });
  }
  // Results are appended to what the caller already has in found, so lastFound is the growth of
  // the list and not its size.
  void queryShape(const OdSiShape& shape, std::vector<const void*>& found) override {
    ++queries;
    const std::size_t before = found.size();
    for (const auto& e : entries)
      if (shape.testBoxSecond(e.second, false, geDefaultTolerance)) found.push_back(e.first);
    lastFound = found.size() - before;
  }
  std::size_t entryCount() const override { return entries.size(); }
  // The caller's extents are reset first, so old content does not leak into the union. With no
  // entries the result is false.
  bool indexExtents(OdGeExtents3d& extents) override {
    extents = OdGeExtents3d();
    for (const auto& e : entries) extents.includeExtents(e.second);
    return !entries.empty();
  }
  std::vector<std::pair<const void*, OdGeExtents3d>> entries;
  // Runs on over the life of the index; the test compares it before and after a selection.
  int queries = 0;
  std::size_t lastFound = 0;
};

std::unique_ptr<OdGsSpatialIndex> makeListIndex() { return std::make_unique<ListIndex>(); }

// With an index installed a pick asks the container's index with the view's query shape around
// the pick, and only the children it names are asked; a child kept from the display is not
// picked.
TEST_F(CacheSelectionTest, APickAsksTheContainersIndexAndSkipsSuppressedChildren) {
  // Installed before the views are added and updated, so that the container gets a ListIndex. The
  // factory is global, and the guard's destructor takes it out again even when an ASSERT leaves
  // the test early, so later tests do not inherit it.
  odGsSetSpatialIndexFactory(&makeListIndex);
  struct Uninstall {
    ~Uninstall() { odGsSetSpatialIndexFactory(nullptr); }
  } uninstall;
  OdGsBaseViewVectorizer* direct = addView(nullptr);
  OdGsBaseViewVectorizer* cached = addView(model.get());
  device->setOutputRect({0, 0, 200, 200});
  device->updateDevice(nullptr);
  // Read only after the update, by which time the index must have been made. The entry count of
  // 400 confirms that it is the index over the squares.
  ListIndex* index = ListIndex::last;
  ASSERT_NE(index, nullptr);
  ASSERT_EQ(index->entryCount(), space->squares.size());
  const OdGeMatrix3d toDevice = cached->eyeToDeviceTransform() * cached->worldToEyeMatrix();
  auto devicePoints = [&](std::initializer_list<OdGePoint3d> at) {
    std::vector<OdGeFlatPoint> points;
    for (const OdGePoint3d& p : at) {
      const OdGePoint3d d = OdGeMatrix3d::transformPoint(toDevice, p);
      points.push_back(OdGeFlatPoint(d.x, d.y));
    }
    return points;
  };
  const std::vector<OdGeFlatPoint> pick = devicePoints({{-0.12, -0.5, 0}});
  const std::vector<OdGeFlatPoint> window = devicePoints({{-4.05, -4.05, 0}, {-1.05, -2.05, 0}});
  for (const auto& points : {pick, window}) {
    const int queries = index->queries;
    const std::set<const OdGiDrawable*> got = select(cached, points, 1);
    // Exactly one query for a selection, whether a pick or a window. It is checked before the
    // direct view selects, so only the cached selection is counted.
    EXPECT_EQ(index->queries, queries + 1);
    EXPECT_LT(index->lastFound, 60u);
    EXPECT_EQ(got, select(direct, points, 1));
  }
  const std::set<const OdGiDrawable*> hit = select(cached, pick, 1);
  // Stops the test here if the pick found nothing, since the next line dereferences the first
  // element.
  ASSERT_EQ(hit.size(), 1u);
  auto* node = dynamic_cast<OdGsEntityNode*>((*hit.begin())->attachedGsNode());
  ASSERT_NE(node, nullptr);
  // There is no device update between setting the flag and selecting, so the selection itself must
  // heed it. Clearing it brings the same square back, which shows that the node was skipped and
  // not lost.
  node->setNodeFlags(OdGsEntityNode::kDisplaySuppressed, true);
  EXPECT_TRUE(select(cached, pick, 1).empty());
  node->setNodeFlags(OdGsEntityNode::kDisplaySuppressed, false);
  EXPECT_EQ(select(cached, pick, 1), hit);
}

// A null point array, a count of zero and a null reactor are each refused with an OdError, one
// fault at a time with the other arguments valid. The view needs no update first.
TEST_F(CacheSelectionTest, RefusesAPassWithoutPointsOrReactor) {
  OdGsBaseViewVectorizer* v = addView(model.get());
  Picked picked;
  const OdGeFlatPoint p(1, 1);
  EXPECT_THROW(OdGsCacheSelection::selectNodes(v->vectorizer(), nullptr, 1, 1, &picked), OdError);
  EXPECT_THROW(OdGsCacheSelection::selectNodes(v->vectorizer(), &p, 0, 1, &picked), OdError);
  EXPECT_THROW(OdGsCacheSelection::selectNodes(v->vectorizer(), &p, 1, 1, nullptr), OdError);
}

// A host's filter of what a selection hits: while the view selects by it, a drawable it accepts
// is hit wherever the area meets its box, without its geometry being asked.
class AcceptsOne : public OdGsViewDrawableFilter {
 public:
  const OdGiDrawable* accepted = nullptr;
  // Mutable because acceptsDrawable is const; it records each question, so the test can tell
  // whether the filter was consulted at all and with which kind.
  mutable std::vector<OdInt32> kindsAsked;
  bool acceptsDrawable(const OdGiDrawable* drawable, OdInt32 testKind) const override {
    kindsAsked.push_back(testKind);
    return drawable == accepted;
  }
};

TEST_F(CacheSelectionTest, AViewSelectingByItsFilterHitsWhatTheFilterAccepts) {
  OdGsBaseViewVectorizer* cached = addView(model.get());
  device->setOutputRect({0, 0, 200, 200});
  device->updateDevice(nullptr);
  auto filter = std::make_shared<AcceptsOne>();
  // The centre of the square at (-0.5, -0.5): inside its box, away from its outline.
  const OdGeMatrix3d toDevice = cached->eyeToDeviceTransform() * cached->worldToEyeMatrix();
  // The outline is 0.4 away, 4 device units, while the pick reaches half a unit. Only the filter
  // can therefore make this pick a hit.
  const OdGePoint3d centre = OdGeMatrix3d::transformPoint(toDevice, OdGePoint3d(-0.5, -0.5, 0));
  const std::vector<OdGeFlatPoint> pick = {OdGeFlatPoint(centre.x, centre.y)};
  // Column 9, row 9 of the grid, whose centre is (-9.5 + 9, -9.5 + 9) = (-0.5, -0.5).
  const OdGiDrawable* square = space->squares[9 * 20 + 9].get();
  struct Case {
    const char* name;
    bool flag, withFilter;
    const OdGiDrawable* accepted;
    std::set<const OdGiDrawable*> found;
  } cases[] = {
      {"no filter: the outline is not met", true, false, nullptr, {}},
      {"the filter accepts the square", true, true, square, {square}},
      {"the filter accepts another one", true, true, space->squares[0].get(), {}},
      {"the view does not select by the filter", false, true, square, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filter->accepted = c.accepted;
    // One filter object serves all cases, so its record is emptied before each selection.
    filter->kindsAsked.clear();
    cached->setDrawableFilter(c.withFilter ? filter : nullptr);
    cached->setStateFlags(OdGsViewImpl::kSelectsByFilter, c.flag);
    EXPECT_EQ(select(cached, pick, 1), c.found);
    for (OdInt32 kind : filter->kindsAsked) EXPECT_EQ(kind, OdGsViewImpl::kSelectionHitTest);
    // The filter is asked exactly when it is installed and the view's flag is on; either one alone
    // leaves the hit to the geometry.
    EXPECT_EQ(filter->kindsAsked.empty(), !(c.flag && c.withFilter));
  }
  cached->setDrawableFilter(nullptr);
  // With the filter removed, and the flag left off by the last case, the answer is false and not a
  // blanket acceptance.
  EXPECT_FALSE(cached->filterAcceptsDrawable(square, OdGsViewImpl::kSelectionHitTest));
}

}  // namespace

}  // namespace gs_cache_selection_test
