// The node cache behind a view's update: recordings give the same primitives as direct drawing,
// are played without drawing again, are kept or redrawn as the change and what they depend on
// say, are culled by the view's query shape; the model's view records; the material cache and
// the container's resume point after nodes go.

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

#include "gs/OdGsSectionGeometry.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiLinetypeTraits.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/cache/OdGsModelViewRecord.h"
#include "gs/vectorizer/OdGiBaseVectorizerImpl.h"
#include "gs/cache/OdGsLineweightTracker.h"
#include "gs/cache/OdGsMaterialNode.h"
#include "gs/cache/OdGsRedirectedIds.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/cache/OdGsViewQueryShapes.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_node_cache_test {

namespace {

using gstest::PrimitiveLog;

using TestDevice = gstest::VectorizeTestDevice;

// A circle (or, with sweep, an arc; with a polyline flag, its bounding square too) that counts
// how often it is drawn.
class Circle : public gstest::TestDrawable {
 public:
  OdGePoint3d center;
  double radius = 1.0;
  double sweep = 0.0;
  bool square = false;
  bool empty = false;  // draws nothing
  OdGiBaseVectorizer* abortsIn = nullptr;  // asks this vectorizer to abort while drawing
  OdDbIdStub* layer = nullptr;
  OdDbIdStub* linetype = nullptr;
  bool fails = false;  // throws while drawing, as a damaged entity does
  bool runsOutOfMemory = false;  // an allocation past the memory limit fails while it draws
  bool sectionable = false;
  int lineweight = -1;
  bool asksModelMatrix = false;
  int asksDeviation = -1;  // the kind of deviation it asks, when not negative
  mutable int drawn = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) {
      t->assignLayer(layer);
      t->assignLineWeight(lineweight);
      if (linetype) t->assignLinetype(linetype);
      if (sectionable) t->assignSectionable(true);
    }
    return 0x1;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    ++drawn;
    if (fails) throw OdError(eInvalidInput);
    if (runsOutOfMemory) throw std::bad_alloc();
    if (empty) return true;
    if (asksModelMatrix) (void)draw->worldGeometry()->stackedModelMatrix();
    if (asksDeviation >= 0) (void)draw->tessellationDeviation(OdUInt32(asksDeviation), center);
    const OdGeVector3d z(0, 0, 1);
    if (sweep != 0.0)
      draw->worldGeometry()->drawArcByCenter(center, radius, z, OdGeVector3d(radius, 0, 0), sweep, kGiArcOpen);
    else
      draw->worldGeometry()->drawCircleByCenter(center, radius, z);
    if (abortsIn) abortsIn->setAbortRequest(true);
    if (square) {
      const OdGePoint3d p[5] = {center + OdGeVector3d(-radius, -radius, 0), center + OdGeVector3d(radius, -radius, 0),
                                center + OdGeVector3d(radius, radius, 0), center + OdGeVector3d(-radius, radius, 0),
                                center + OdGeVector3d(-radius, -radius, 0)};
      draw->worldGeometry()->drawPolylinePoints(5, p, nullptr, -1);
    }
    return true;
  }
};

// A linetype record of dashes 0.15 long with gaps as long.
class DashedLinetype : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiLinetypeTraits> linetype = OdSmartPtr<OdGiLinetypeTraits>::cast(traits);
    if (linetype.isNull()) return 0;
    OdGiLinetypeDashArray dashes;
    dashes.append(OdGiLinetypeDash());
    dashes.append(OdGiLinetypeDash());
    dashes[0].length = 0.15;
    dashes[1].length = -0.15;
    linetype->setDashes(dashes);
    linetype->setPatternLength(0.3);
    return 0;
  }
};

// A space: draws its children nested, nothing of its own.
class Space : public gstest::TestDrawable {
 public:
  std::vector<OdSmartPtr<Circle>> children;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (const auto& child : children) draw->worldGeometry()->drawNestedDrawable(child.get());
    return true;
  }
  OdSmartPtr<Circle> add(double x, double y, double r = 1.0) {
    OdSmartPtr<Circle> c = OdRxObjectImpl<Circle>::createObject();
    c->center = OdGePoint3d(x, y, 0);
    c->radius = r;
    children.push_back(c);
    return c;
  }
  int totalDrawn() const {
    int n = 0;
    for (const auto& c : children) n += c->drawn;
    return n;
  }
};

// Asks the vectorizer to abort once it has received a number of primitives.
class AbortingLog : public PrimitiveLog {
 public:
  OdGiBaseVectorizer* vectorizer = nullptr;
  std::size_t abortAfter = 0;
  void receiveCircle(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override {
    PrimitiveLog::receiveCircle(c, r, n, e);
    if (vectorizer && lines.size() == abortAfter) vectorizer->setAbortRequest(true);
  }
};

class NodeCacheTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<TestDevice>::createObject();
    device->setOutputRect({0, 0, 200, 200});
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  }
  void TearDown() override {
    for (OdGsBaseViewVectorizer* v : views)
      v->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    views.clear();
    device.releaseHeld();
    model.releaseHeld();
    GsTest::TearDown();
  }
  // A view over the whole device looking down at the square of the given half width.
  OdGsBaseViewVectorizer* addView(PrimitiveLog& log, double halfWidth = 10.0, double x = 0.0, double y = 0.0) {
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    auto* v = static_cast<OdGsBaseViewVectorizer*>(view.get());
    v->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    lookAt(v, x, y, halfWidth);
    v->vectorizer().vectorizerOutput().routeTo(log);
    views.push_back(v);
    return v;
  }
  static void lookAt(OdGsBaseViewVectorizer* v, double x, double y, double halfWidth) {
    v->placeCamera(OdGePoint3d(x, y, 10), OdGePoint3d(x, y, 0), OdGeVector3d(0, 1, 0), 2 * halfWidth, 2 * halfWidth, 0);
  }
  void redisplay() {
    device->invalidateEverything();
    device->updateDevice(nullptr);
  }
  OdGsContainerNode* root(const OdGiDrawable* d) { return model->rootContainerFor(d); }

  OdSmartPtr<TestDevice> device;
  OdSmartPtr<OdGsBaseModel> model;
  std::vector<OdGsBaseViewVectorizer*> views;
};

TEST_F(NodeCacheTest, RecordingsPlayTheSameStreamAsDirectDrawingAndAreNotRedrawn) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->add(0, 0, 2);
  space->add(3, -4, 1)->square = true;
  space->add(-5, 5, 3)->sweep = 1.5;
  PrimitiveLog direct, cached;
  addView(direct)->attachDrawable(space.get(), nullptr);
  device->updateDevice(nullptr);
  ASSERT_EQ(direct.lines.size(), 4u);
  EXPECT_EQ(space->totalDrawn(), 3);

  views[0]->detachAllDrawables();
  addView(cached)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  EXPECT_EQ(cached.lines, direct.lines);
  EXPECT_EQ(space->totalDrawn(), 6);
  EXPECT_EQ(model->counters().regenerated, 3u);

  // A second display of an unchanged view plays the recordings only.
  cached.lines.clear();
  redisplay();
  EXPECT_EQ(cached.lines, direct.lines);
  EXPECT_EQ(space->totalDrawn(), 6);
  EXPECT_EQ(model->counters().regenerated, 3u);
  EXPECT_EQ(model->counters().played, 6u);
}

TEST_F(NodeCacheTest, OnlyTheModifiedEntityIsDrawnAgain) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 4; ++i) space->add(2.0 * i, 0);
  PrimitiveLog log;
  addView(log)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  const std::vector<std::string> before = log.lines;
  space->children[2]->center = OdGePoint3d(1, 7, 0);
  model->noteModified(space->children[2].get(), space.get());
  log.lines.clear();
  device->updateDevice(nullptr);
  EXPECT_EQ(space->children[0]->drawn, 1);
  EXPECT_EQ(space->children[1]->drawn, 1);
  EXPECT_EQ(space->children[2]->drawn, 2);
  EXPECT_EQ(space->children[3]->drawn, 1);
  ASSERT_EQ(log.lines.size(), 4u);
  for (std::size_t i : {0u, 1u, 3u}) EXPECT_EQ(log.lines[i], before[i]);
  EXPECT_NE(log.lines[2], before[2]);
}

// Notes what the conveyor's stages would learn of the viewport while it is drawn.
class ViewportAsker : public gstest::TestDrawable {
 public:
  mutable std::vector<OdGePoint3d> eyes;
  mutable std::vector<const OdGsView*> views;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    auto* context = dynamic_cast<OdGiConveyorContext*>(draw);
    const OdGiViewport* viewport = context ? context->activeViewportInterface() : nullptr;
    eyes.push_back(viewport ? viewport->eyePoint() : OdGePoint3d(-1, -1, -1));
    views.push_back(context ? context->activeGsView() : nullptr);
    const OdGePoint3d p[2] = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0)};
    draw->worldGeometry()->drawPolylinePoints(2, p, nullptr, -1);
    return true;
  }
};

TEST_F(NodeCacheTest, TheStagesAskTheViewportOfTheViewBeingDrawn) {
  OdSmartPtr<ViewportAsker> asker = OdRxObjectImpl<ViewportAsker>::createObject();
  PrimitiveLog first, second;
  OdGsBaseViewVectorizer* a = addView(first, 10.0, 0.0, 0.0);
  OdGsBaseViewVectorizer* b = addView(second, 10.0, 4.0, 2.0);
  a->attachDrawable(asker.get(), nullptr);
  b->attachDrawable(asker.get(), nullptr);
  device->updateDevice(nullptr);
  ASSERT_EQ(asker->eyes.size(), 2u);
  EXPECT_EQ(asker->eyes[0], OdGePoint3d(0, 0, 10));
  EXPECT_EQ(asker->eyes[1], OdGePoint3d(4, 2, 10));
  EXPECT_EQ(asker->views[0], a);
  EXPECT_EQ(asker->views[1], b);
  // A vectorizer bound to no view has no viewport to offer.
  OdStaticRxObject<OdGsBaseVectorizer> unbound;
  EXPECT_EQ(static_cast<OdGiConveyorContext&>(unbound).activeViewportInterface(), nullptr);
  EXPECT_EQ(static_cast<OdGiConveyorContext&>(unbound).activeGsView(), nullptr);
}

// Invalidating a model for one view redraws what that view shows and leaves the other view's
// recordings alone; without a view every view draws again.
TEST_F(NodeCacheTest, InvalidatingForAViewRedrawsOnlyThatView) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(3.0 * i, 0);
  PrimitiveLog a, b;
  OdGsBaseViewVectorizer* first = addView(a);
  OdGsBaseViewVectorizer* second = addView(b, 10.0, 5.0, 0.0);
  first->attachDrawable(space.get(), model.get());
  second->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  const OdUInt32 once = model->counters().regenerated;
  ASSERT_EQ(once, 6u);

  struct Step {
    OdGsView* view;
    OdUInt32 regenerated;
  } steps[] = {{first, 3u}, {second, 3u}, {nullptr, 6u}};
  for (const Step& step : steps) {
    const OdUInt32 before = model->counters().regenerated;
    a.lines.clear();
    b.lines.clear();
    model->invalidateForView(step.view);
    redisplay();
    EXPECT_EQ(model->counters().regenerated - before, step.regenerated);
    EXPECT_EQ(a.lines.size(), 3u);
    EXPECT_EQ(b.lines.size(), 3u);
  }

  // A view of another kind is refused; a model without views has nothing to invalidate.
  struct ForeignView : OdGsView {
    OdInt32 clearMode = 2;
    void assignClearMode(OdInt32 mode) override { clearMode = mode; }
  };
  OdGsViewPtr foreign = OdRxObjectImpl<ForeignView>::createObject();
  EXPECT_THROW(model->invalidateForView(foreign.get()), OdError_NotThatKindOfClass);
  OdSmartPtr<OdGsBaseModel> empty = OdRxObjectImpl<OdGsBaseModel>::createObject();
  EXPECT_NO_THROW(empty->invalidateForView(nullptr));
  EXPECT_EQ(empty->viewRecordCount(), 0);
}

TEST_F(NodeCacheTest, SpareMetafilesServeTheMatchingViewsOfANewDevice) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(3.0 * i, 0);
  PrimitiveLog first;
  addView(first)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_EQ(model->counters().regenerated, 3u);
  // The caches go aside, then the device and its view go; a new device of the same class shows
  // the space again.
  const auto renew = [&](PrimitiveLog& log, double x) {
    for (OdGsBaseViewVectorizer* v : views) {
      v->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
      v->detachAllDrawables();
    }
    views.clear();
    device = OdRxObjectImpl<TestDevice>::createObject();
    device->setOutputRect({0, 0, 200, 200});
    addView(log, 10.0, x, 0.0)->attachDrawable(space.get(), model.get());
    device->updateDevice(nullptr);
  };
  model->moveCachesToSpare();
  EXPECT_TRUE(root(space.get())->holdsSpareCache());
  EXPECT_EQ(model->counters().spared, 3u);
  PrimitiveLog second;
  renew(second, 0.0);
  EXPECT_EQ(second.lines, first.lines);
  EXPECT_EQ(model->counters().reused, 3u);
  EXPECT_EQ(model->counters().regenerated, 3u);
  EXPECT_EQ(space->totalDrawn(), 3);

  // Another camera: the recordings depend on the eye transform, so they are drawn again.
  model->moveCachesToSpare();
  PrimitiveLog third;
  renew(third, 5.0);
  EXPECT_EQ(model->counters().reused, 3u);
  EXPECT_EQ(model->counters().regenerated, 6u);

  // Spare caches let go serve nothing; a full invalidation lets them go too.
  model->moveCachesToSpare();
  model->dropSpareCaches();
  EXPECT_FALSE(root(space.get())->holdsSpareCache());
  PrimitiveLog fourth;
  renew(fourth, 5.0);
  EXPECT_EQ(model->counters().regenerated, 9u);
  model->moveCachesToSpare();
  model->invalidateByScope(2);
  EXPECT_FALSE(root(space.get())->holdsSpareCache());
  EXPECT_EQ(model->counters().reused, 3u);
}

// A drawing context that refuses the drawables of a list, while its filter is on.
class FilteringContext : public gstest::TestContext {
 public:
  bool filtering = true;
  std::vector<const OdGiDrawable*> refused;
  mutable int asked = 0;
  bool acceptsDrawable(const OdGiDrawable* drawable) const override {
    if (!drawable) return filtering;
    ++asked;
    return std::find(refused.begin(), refused.end(), drawable) == refused.end();
  }
};

TEST_F(NodeCacheTest, TheDrawingContextsFilterKeepsDrawablesOutOfAPass) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(3.0 * i, 0);
  FilteringContext context;
  context.refused.push_back(space->children[1].get());
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->assignDrawingContext(&context);
  view->attachDrawable(space.get(), nullptr);
  device->updateDevice(nullptr);
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(space->children[1]->drawn, 0);
  EXPECT_GT(context.asked, 0);

  // A context that answers no for null filters nothing and is not asked again.
  context.filtering = false;
  context.asked = 0;
  log.lines.clear();
  redisplay();
  EXPECT_EQ(log.lines.size(), 3u);
  EXPECT_EQ(context.asked, 0);
  view->detachAllDrawables();
  view->assignDrawingContext(nullptr);
}

// A drawing whose block 1 has the live section 9, which cuts one drawable into a given piece.
class SectioningAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  void addReference() override {}
  void releaseReference() override {}
  OdDbIdStub* liveSectionOfBlock(OdDbIdStub* block, OdDbIdStub** settings) const override {
    if (settings) *settings = nullptr;
    return block == gstest::fakeId(1) ? gstest::fakeId(9) : nullptr;
  }
  bool makeSectionGeometry(const OdRxObject* section, const OdGiDrawable* drawable, const OdGeMatrix3d& transform,
                           OdGsSectionGeometry& record, bool*) override {
    ++asked;
    if (section != sectionObject || drawable != cut) return false;
    transforms.push_back(transform);
    record.lists[0].append(OdRxObjectPtr(piece));
    if (fill) {
      record.lists[1].append(OdRxObjectPtr(fill));
      record.firstPercentage = firstPercentage;
      record.secondPercentage = secondPercentage;
    }
    return true;
  }
  const OdRxObject* sectionObject = nullptr;
  const OdGiDrawable* cut = nullptr;
  OdGiDrawable* piece = nullptr;
  OdGiDrawable* fill = nullptr;  // the section fill, when given
  OdInt32 firstPercentage = 50;
  OdInt32 secondPercentage = 50;
  int asked = 0;
  std::vector<OdGeMatrix3d> transforms;
};

TEST_F(NodeCacheTest, ALiveSectionDrawsWhatItMakesOfTheSectionableEntities) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->id = gstest::fakeId(1);
  OdSmartPtr<Circle> cut = space->add(0, 0, 2);
  cut->sectionable = true;
  space->add(5, 0, 1);
  OdSmartPtr<Circle> piece = OdRxObjectImpl<Circle>::createObject();
  piece->center = OdGePoint3d(-4, -4, 0);
  piece->radius = 0.5;
  OdSmartPtr<Circle> section = OdRxObjectImpl<Circle>::createObject();
  section->id = gstest::fakeId(9);
  gstest::TestContext context;
  context.objects[space->id] = space.get();
  context.objects[section->id] = section.get();
  SectioningAccessor accessor;
  accessor.sectionObject = section.get();
  accessor.cut = cut.get();
  accessor.piece = piece.get();
  model->assignEntityAccessor(&accessor);

  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->assignDrawingContext(&context);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  // The sectionable circle is replaced by its piece; the other one is drawn as it is and never
  // offered to the section.
  EXPECT_EQ(cut->drawn, 0);
  EXPECT_EQ(piece->drawn, 1);
  EXPECT_EQ(space->children[1]->drawn, 1);
  EXPECT_EQ(accessor.asked, 1);
  ASSERT_EQ(accessor.transforms.size(), 1u);
  EXPECT_TRUE(accessor.transforms[0].isEqualTo(OdGeMatrix3d()));
  EXPECT_EQ(log.lines.size(), 2u);

  // Declined by the accessor, the drawable is drawn whole.
  accessor.cut = nullptr;
  model->noteModified(cut.get(), space.get());
  device->updateDevice(nullptr);
  EXPECT_EQ(cut->drawn, 1);
  view->detachAllDrawables();
  view->assignDrawingContext(nullptr);
  model->assignEntityAccessor(nullptr);
}

// Draws a short line under each of the markers 1, 5, 6, 9, 10 and 2 in turn, noting the
// transparency the vectorizer then draws with.
class MarkedPiece : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) t->assignTransparency(0x02000033u);
    return 0x1;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    auto* v = dynamic_cast<OdGiBaseVectorizer*>(draw);
    for (OdInt32 marker : {1, 5, 6, 9, 10, 2}) {
      draw->entityTraits()->assignSelectionMarker(marker);
      if (v) seen.push_back(v->resolvedTraitsRecord().transparency);
      const OdGePoint3d p[2] = {OdGePoint3d(marker, 0, 0), OdGePoint3d(marker, 1, 0)};
      draw->worldGeometry()->drawPolylinePoints(2, p, nullptr, -1);
    }
    return true;
  }
  mutable std::vector<OdUInt32> seen;
};

TEST_F(NodeCacheTest, TheSectionFillTakesItsTwoTransparenciesByMarker) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->id = gstest::fakeId(1);
  OdSmartPtr<Circle> cut = space->add(0, 0, 2);
  cut->sectionable = true;
  OdSmartPtr<MarkedPiece> kept = OdRxObjectImpl<MarkedPiece>::createObject();
  OdSmartPtr<MarkedPiece> fill = OdRxObjectImpl<MarkedPiece>::createObject();
  OdSmartPtr<Circle> section = OdRxObjectImpl<Circle>::createObject();
  section->id = gstest::fakeId(9);
  gstest::TestContext context;
  context.objects[space->id] = space.get();
  context.objects[section->id] = section.get();
  SectioningAccessor accessor;
  accessor.sectionObject = section.get();
  accessor.cut = cut.get();
  accessor.piece = kept.get();
  accessor.fill = fill.get();
  accessor.firstPercentage = 50;  // alpha 127
  accessor.secondPercentage = 0;  // alpha 255
  model->assignEntityAccessor(&accessor);

  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->assignDrawingContext(&context);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  const OdUInt32 own = 0x02000033u, first = 0x0200007Fu, second = 0x020000FFu;
  // Markers 1, 5, 6, 9, 10, 2: the fill's 5 and 9 take the first, 6 and 10 the second; what a
  // marker set stays until another one changes it.
  EXPECT_EQ(fill->seen, (std::vector<OdUInt32>{own, first, second, first, second, second}));
  // The kept part is no fill: its markers leave its own transparency.
  EXPECT_EQ(kept->seen, (std::vector<OdUInt32>(6, own)));
  view->detachAllDrawables();
  view->assignDrawingContext(nullptr);
  model->assignEntityAccessor(nullptr);
}

TEST(SectionFillTransparencyTest, PercentagesBecomeAlpha) {
  const struct {
    OdInt32 percentage;
    OdUInt32 transparency;
  } cases[] = {{50, 0x0200007Fu},  {0, 0x020000FFu},   {100, 0x02000000u},
               {-20, 0x020000FFu}, {130, 0x02000000u}, {75, 0x0200003Fu}};
  for (const auto& c : cases)
    EXPECT_EQ(OdGsBaseVectorizer::sectionFillTransparency(c.percentage), c.transparency) << c.percentage;
}

OdGiDrawable* g_openedSpace = nullptr;
OdSmartPtr<OdGiDrawable> openSpace(OdDbIdStub* id) {
  return id ? OdSmartPtr<OdGiDrawable>(g_openedSpace) : OdSmartPtr<OdGiDrawable>();
}

TEST_F(NodeCacheTest, AddedAndErasedEntitiesJoinAndLeaveTheCachedSpaceAlone) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(3.0 * i, 0);
  PrimitiveLog log;
  addView(log)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_EQ(log.lines.size(), 3u);
  OdGsContainerNode* container = root(space.get());

  // Before the space collects its children nothing is told; after, the new entity is a child
  // drawn once while the others play from their recordings.
  OdSmartPtr<Circle> added = space->add(0, 5);
  model->noteAdded(added.get(), nullptr);
  EXPECT_EQ(container->children().size(), 3u);
  model->noteAdded(added.get(), space.get());
  model->noteAdded(added.get(), space.get());  // told twice: still one child
  ASSERT_EQ(container->children().size(), 4u);
  EXPECT_NE(added->attachedGsNode(), nullptr);
  log.lines.clear();
  device->updateDevice(nullptr);
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(added->drawn, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(space->children[std::size_t(i)]->drawn, 1);

  // Setting B puts a new child first; the parent named by id is opened through the opener.
  g_openedSpace = space.get();
  model->setDrawableOpener(openSpace);
  model->assignSettingB(1);
  OdSmartPtr<Circle> first = OdRxObjectImpl<Circle>::createObject();
  first->center = OdGePoint3d(-3, -3, 0);
  space->children.insert(space->children.begin(), first);
  model->noteAddedById(first.get(), reinterpret_cast<OdDbIdStub*>(space.get()));
  ASSERT_EQ(container->children().size(), 5u);
  EXPECT_TRUE(container->children().front()->holdsDrawable(first.get()));
  log.lines.clear();
  device->updateDevice(nullptr);
  ASSERT_EQ(log.lines.size(), 5u);
  const std::vector<std::string> five = log.lines;

  // An erased entity leaves the children and its drawable; nothing else draws again.
  OdSmartPtr<Circle> erased = space->children[2];
  space->children.erase(space->children.begin() + 2);
  model->noteErasedById(erased.get(), reinterpret_cast<OdDbIdStub*>(space.get()));
  EXPECT_EQ(container->children().size(), 4u);
  EXPECT_EQ(erased->attachedGsNode(), nullptr);
  model->noteErased(erased.get(), space.get());  // no node any more: nothing happens
  log.lines.clear();
  device->updateDevice(nullptr);
  ASSERT_EQ(log.lines.size(), 4u);
  EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), five[2]), 0);
  EXPECT_EQ(space->totalDrawn(), 4);  // each of the four kept children drawn once
  EXPECT_EQ(erased->drawn, 1);
  g_openedSpace = nullptr;
}

TEST_F(NodeCacheTest, AnInterruptedRegenerationKeepsNothingOfTheInterruptedEntity) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(2.0 * i, 0);
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->attachDrawable(space.get(), model.get());
  space->children[1]->abortsIn = &view->vectorizer();
  device->updateDevice(nullptr);
  EXPECT_EQ(model->counters().regenerated, 1u);
  EXPECT_EQ(space->children[2]->drawn, 0);
  EXPECT_FALSE(view->isUpToDate());
  OdGsContainerNode* container = root(space.get());
  EXPECT_EQ(container->children()[1]->metafileForView(model->localViewportId(view)), nullptr);
  EXPECT_TRUE(container->viewEntry(model->localViewportId(view)) & OdGsContainerNode::kEntryInvalid);

  // The request ended with the pass: the next update goes on where the first stopped; what was
  // recorded is kept.
  EXPECT_FALSE(view->vectorizer().isAbortRequested());
  space->children[1]->abortsIn = nullptr;
  device->updateDevice(nullptr);
  EXPECT_EQ(space->children[0]->drawn, 1);
  EXPECT_EQ(space->children[1]->drawn, 2);
  EXPECT_EQ(space->children[2]->drawn, 1);
  EXPECT_EQ(model->counters().regenerated, 3u);
  EXPECT_TRUE(view->isUpToDate());
}

TEST_F(NodeCacheTest, AFailingEntityIsReportedAndTheOthersAreStillShown) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(2.0 * i, 0);
  space->children[1]->fails = true;
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  EXPECT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(space->children[2]->drawn, 1);
  const auto& errors = view->vectorizer().drawableErrors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].result, eInvalidInput);

  // Regenerated on its own, outside a container, the error reaches the caller.
  OdGsContainerNode* container = root(space.get());
  OdGsRegenContext alone(view->vectorizer(), *view, *model, model->localViewportId(view), space.get());
  EXPECT_THROW(regenerateChild(container->children()[1], alone, nullptr), OdError);
}

// Memory that runs out is not one entity's fault: it fails the whole picture (the conversion
// fails the drawing with the memory limit's message) instead of being reported as a bad entity.
TEST_F(NodeCacheTest, MemoryThatRunsOutWhileAnEntityDrawsReachesTheCaller) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(2.0 * i, 0);
  space->children[1]->runsOutOfMemory = true;
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->attachDrawable(space.get(), model.get());
  EXPECT_THROW(device->updateDevice(nullptr), std::bad_alloc);
  EXPECT_TRUE(view->vectorizer().drawableErrors().empty());
}

TEST_F(NodeCacheTest, ALayerChangeRedrawsOnlyWhatItsNewTraitsChange) {
  enum Change { kTurnOff, kTurnOn, kRecolour, kFreeze };
  struct Case {
    const char* name;
    Change change;
    bool redrawn;  // the entity on the layer is regenerated
    int drawCalls;  // how often the entity was asked to draw in all
    std::size_t shown;  // primitives after the change
  };
  const Case cases[] = {
      {"turned off: shown again from the recordings", kTurnOff, false, 1, 1},
      {"turned on: its recorded geometry shows", kTurnOn, false, 1, 2},
      {"colour changed: drawn again", kRecolour, true, 2, 2},
      {"frozen: regenerated, and a frozen layer's entity is not asked to draw", kFreeze, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gstest::TestContext context;
    OdSmartPtr<gstest::TestLayer> layer = OdRxObjectImpl<gstest::TestLayer>::createObject();
    layer->id = gstest::fakeId(11);
    layer->flags = c.change == kTurnOn ? 0x40000 | 0x20000 : 0x40000;
    context.objects[layer->id] = layer;
    OdSmartPtr<OdGsBaseModel> m = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    OdSmartPtr<Circle> onLayer = space->add(0, 0), plain = space->add(-4, 0);
    onLayer->layer = layer->id;
    PrimitiveLog log;
    OdGsBaseViewVectorizer* view = addView(log);
    view->assignDrawingContext(&context);
    view->attachDrawable(space.get(), m.get());
    device->updateDevice(nullptr);
    ASSERT_EQ(m->counters().regenerated, 2u);
    EXPECT_EQ(m->layerNodeCount(), 1);
    EXPECT_EQ(log.lines.size(), c.change == kTurnOn ? 1u : 2u);
    switch (c.change) {
      case kTurnOff: layer->flags |= 0x20000; break;
      case kTurnOn: layer->flags &= ~0x20000u; break;
      case kRecolour: layer->color = OdCmRawColor(0xC3000003u); break;
      case kFreeze: layer->flags |= 0x10000; break;
    }
    m->noteModified(layer.get(), nullptr);
    log.lines.clear();
    device->updateDevice(nullptr);
    EXPECT_EQ(onLayer->drawn, c.drawCalls);
    EXPECT_EQ(plain->drawn, 1);
    EXPECT_EQ(m->counters().regenerated, c.redrawn ? 3u : 2u);
    EXPECT_EQ(log.lines.size(), c.shown);
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    view->assignDrawingContext(nullptr);
    device->dropView(view);
    views.clear();
  }
}

// A layer whose traits differ per viewport: it answers them only in the viewport form.
class ViewportLayer : public gstest::TestLayer {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    if (draw && draw->entityTraits()) draw->entityTraits()->assignLineWeight(70);
  }
};

TEST_F(NodeCacheTest, LayerNodesKeepOneRecordOrOnePerViewport) {
  gstest::TestContext context;
  OdSmartPtr<gstest::TestLayer> plainLayer = OdRxObjectImpl<gstest::TestLayer>::createObject();
  OdSmartPtr<ViewportLayer> perViewport = OdRxObjectImpl<ViewportLayer>::createObject();
  plainLayer->id = gstest::fakeId(12);
  perViewport->id = gstest::fakeId(13);
  context.objects[plainLayer->id] = plainLayer;
  context.objects[perViewport->id] = perViewport;
  PrimitiveLog a, b;
  OdGsBaseViewVectorizer* first = addView(a);
  OdGsBaseViewVectorizer* second = addView(b);
  model->addViewReference(first);
  model->addViewReference(second);
  ASSERT_EQ(model->localViewportId(second), 1);  // local viewport id 2
  second->hideLayerInView(perViewport->id);
  OdGsBaseVectorizer& v = second->vectorizer();
  v.useGiContext(&context);

  v.resetAwareness();
  OdGsLayerNode* plain = model->layerNodeFor(plainLayer->id, v);
  ASSERT_NE(plain, nullptr);
  // What is drawn on a layer depends on the viewport only when the layer's traits do.
  EXPECT_EQ(v.awareness() & kVpViewportId, 0u);
  EXPECT_EQ(plain->viewportRecordCount(), 0u);
  EXPECT_EQ(&plain->traitsForViewport(3), &plain->traitsForViewport(0));
  EXPECT_EQ(plain->traitsForViewport(3).lineweight, 25);
  EXPECT_EQ(plain->flags() & OdGsLayerNode::kFrozenInSomeView, 0u);

  OdGsLayerNode* vp = model->layerNodeFor(perViewport->id, v);
  ASSERT_NE(vp, nullptr);
  EXPECT_TRUE(vp->flags() & OdGsLayerNode::kViewportDependent);
  EXPECT_NE(v.awareness() & kVpViewportId, 0u);
  ASSERT_EQ(vp->viewportRecordCount(), 2u);
  EXPECT_EQ(vp->traitsForViewport(1).layerFlags, OdGsLayerNode::kUnread);
  EXPECT_EQ(vp->traitsForViewport(2).lineweight, 70);
  EXPECT_THROW(vp->traitsForViewport(3), OdError_InvalidIndex);
  // Frozen in the second of the two views.
  EXPECT_TRUE(vp->flags() & OdGsLayerNode::kFrozenInSomeView);
  // The same layer again is the same node, its traits read already: the drawing still depends on
  // the viewport.
  v.resetAwareness();
  EXPECT_EQ(model->layerNodeFor(perViewport->id, v), vp);
  EXPECT_NE(v.awareness() & kVpViewportId, 0u);
  EXPECT_EQ(model->layerNodeCount(), 2);
  // A second model showing the layer makes its own node once, however the use alternates.
  OdSmartPtr<OdGsBaseModel> other = OdRxObjectImpl<OdGsBaseModel>::createObject();
  for (int round = 0; round < 3; ++round) {
    EXPECT_NE(other->layerNodeFor(plainLayer->id, v), plain);
    EXPECT_EQ(model->layerNodeFor(plainLayer->id, v), plain);
  }
  EXPECT_EQ(other->layerNodeCount(), 1);
  EXPECT_EQ(model->layerNodeCount(), 2);
  // Dropped without a view: nothing read any more.
  vp->dropCachedData(nullptr, nullptr, 0);
  EXPECT_EQ(vp->viewportRecordCount(), 0u);
  EXPECT_EQ(vp->traitsForViewport(0).layerFlags, OdGsLayerNode::kUnread);
  v.useGiContext(nullptr);
  model->removeViewReference(first);
  model->removeViewReference(second);
}

TEST_F(NodeCacheTest, AChangeRedrawsOnlyTheRecordingsThatDependOnIt) {
  enum Change { kFreezeOther, kFreezeOwn, kThaw, kMoveCamera, kZoom, kZoomOut, kLinetypeScale };
  struct Case {
    const char* name;
    Change change;
    bool drawsGeometry;  // else it draws nothing: its recording depends on no camera
    bool redrawn;
    std::size_t shown;  // primitives the device gets after the change
    bool dashed = false;  // drawn with a linetype whose pattern is 0.3 long
  };
  const Case cases[] = {
      {"another layer frozen: kept", kFreezeOther, true, false, 1},
      {"its own layer frozen: kept without that layer", kFreezeOwn, true, false, 0},
      {"a frozen layer thawed: drawn again", kThaw, true, true, 1},
      {"camera moved, geometry in eye coordinates: drawn again", kMoveCamera, true, true, 1},
      {"camera moved, nothing drawn: kept", kMoveCamera, false, false, 0},
      {"zoom only, the world-to-eye transform holds: kept", kZoom, true, false, 1},
      // A pixel grows from 0.1 to 1: the dashes would only grey the circle, which is drawn solid.
      {"zoomed out, dashes finer than a pixel now: drawn again solid", kZoomOut, true, true, 1, true},
      {"zoomed out, no linetype: kept", kZoomOut, true, false, 1},
      // Dashes four times as long: drawn again with the longer pattern.
      {"linetype scale multiplier changed, dashed: drawn again", kLinetypeScale, true, true, 0, true},
      {"linetype scale multiplier changed, no linetype: kept", kLinetypeScale, true, false, 1},
  };
  OdStaticRxObject<gstest::TestContext> context;
  context.objects[gstest::fakeId(9)] = OdRxObjectImpl<DashedLinetype>::createObject();
  device->assignDrawingContext(&context);
  struct Unassign {
    OdGsBaseVectorizeDevice* device;
    ~Unassign() { device->assignDrawingContext(nullptr); }
  } unassign{device.get()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdGsBaseModel> m = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    OdSmartPtr<Circle> circle = space->add(1, 1);
    circle->empty = !c.drawsGeometry;
    circle->layer = gstest::fakeId(5);
    if (c.dashed) circle->linetype = gstest::fakeId(9);
    PrimitiveLog log;
    OdGsBaseViewVectorizer* view = addView(log);
    device->setOutputRect({0, 0, 200, 200});  // a pixel is a tenth of a unit
    if (c.change == kThaw) view->hideLayerInView(gstest::fakeId(7));
    view->attachDrawable(space.get(), m.get());
    device->updateDevice(nullptr);
    ASSERT_EQ(circle->drawn, 1);
    std::size_t dashes = 0;
    if (c.dashed) {
      dashes = log.lines.size();
      EXPECT_GT(dashes, 10u);  // dashed at first
      // The pattern depends on the view's linetype scale and pixel size, not on the deviation
      // of circles that nothing asked.
      const OdUInt32 aware = m->rootContainerFor(space.get())->children()[0]->awarenessForView(0);
      EXPECT_EQ(aware & (kVpLinetype | kVpDeviation), OdUInt32(kVpLinetype));
    }
    switch (c.change) {
      case kFreezeOther: view->hideLayerInView(gstest::fakeId(7)); break;
      case kFreezeOwn: view->hideLayerInView(gstest::fakeId(5)); break;
      case kThaw: view->unhideLayerInView(gstest::fakeId(7)); break;
      case kMoveCamera: lookAt(view, 3, 0, 10); break;
      case kZoom: lookAt(view, 0, 0, 20); break;
      case kZoomOut: lookAt(view, 0, 0, 100); break;
      case kLinetypeScale: view->assignLinetypeScaleFactor(4.0); break;
    }
    log.lines.clear();
    redisplay();
    EXPECT_EQ(circle->drawn, c.redrawn ? 2 : 1);
    if (c.change == kLinetypeScale && c.dashed) {
      EXPECT_LT(log.lines.size(), dashes);
      EXPECT_GT(log.lines.size(), 1u);
    } else {
      EXPECT_EQ(log.lines.size(), c.shown);
    }
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    device->dropView(view);
    views.clear();
  }
}

// A drawing that asked its model matrix is kept as the view changes, the matrix being none of the
// view's; one that asked a deviation is drawn again when that deviation changes.
TEST_F(NodeCacheTest, RecordingsThatAskedTheModelMatrixOrADeviationAreKeptAsThatDependsOnTheView) {
  enum Asks { kModelMatrix, kCurveDeviation, kCircleDeviation };
  const struct {
    const char* name;
    Asks asks;
    int drawnAfterZoom;
  } cases[] = {
      {"model matrix", kModelMatrix, 1},
      {"deviation of curves", kCurveDeviation, 2},
      {"deviation of circles", kCircleDeviation, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdGsBaseModel> m = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    OdSmartPtr<Circle> circle = space->add(1, 1);
    if (c.asks == kModelMatrix)
      circle->asksModelMatrix = true;
    else
      circle->asksDeviation = c.asks == kCurveDeviation ? 1 : 0;
    PrimitiveLog log;
    OdGsBaseViewVectorizer* view = addView(log);
    view->attachDrawable(space.get(), m.get());
    device->updateDevice(nullptr);
    EXPECT_EQ(circle->drawn, 1);
    lookAt(view, 0, 0, 40);
    redisplay();
    EXPECT_EQ(circle->drawn, c.drawnAfterZoom);
    // Shown by both displays.
    EXPECT_EQ(log.lines.size(), 2u);
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    device->dropView(view);
    views.clear();
  }
}

TEST_F(NodeCacheTest, ACameraChangeOfOneViewOverASharedModelRedrawsItsRecordingsOnly) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 3; ++i) space->add(3.0 * i, 1);
  PrimitiveLog first, second;
  OdGsBaseViewVectorizer* a = addView(first);
  OdGsBaseViewVectorizer* b = addView(second);
  a->attachDrawable(space.get(), model.get());
  b->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  // The second view is equal in what the recordings depend on: it borrows them.
  EXPECT_EQ(space->totalDrawn(), 3);
  EXPECT_EQ(model->counters().borrowed, 3u);
  EXPECT_EQ(first.lines, second.lines);

  // Camera and target moved together: a camera-only change.
  lookAt(a, 2, 2, 10);
  redisplay();
  const OdGsModelViewRecord* record = model->viewRecord(model->localViewportId(a));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->changedMask & (kVpWorldToEye | kVpCameraPosition | kVpCameraTarget),
            OdUInt32(kVpWorldToEye | kVpCameraPosition | kVpCameraTarget));
  EXPECT_EQ(record->changedMask & kVpViewDirection, 0u);
  EXPECT_EQ(model->viewRecord(model->localViewportId(b))->changedMask, 0u);
  EXPECT_EQ(space->totalDrawn(), 6);
}

TEST_F(NodeCacheTest, TheDisplayPlaysOnlyTheChildrenTheViewsShapeMeets) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 20; ++j) space->add(10.0 * i, 10.0 * j, 1.0);
  PrimitiveLog log;
  // A window of 60 x 60 around (100, 100): a tenth of the field.
  OdGsBaseViewVectorizer* view = addView(log, 30.0, 100.0, 100.0);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  std::size_t meeting = 0;
  for (const auto& c : space->children)
    if (std::fabs(c->center.x - 100.0) <= 31.0 && std::fabs(c->center.y - 100.0) <= 31.0) ++meeting;
  EXPECT_EQ(meeting, 49u);
  EXPECT_EQ(root(space.get())->shownByLastDisplay(), meeting);
  EXPECT_EQ(log.lines.size(), meeting);

  // The view's box, cut to the depth of the circles.
  OdGeExtents3d extents;
  ASSERT_TRUE(root(space.get())->cachedExtents(extents));
  ViewQueryShapes shapes;
  const OdSiShape& shape = *shapes.buildForDeviceRect(*view, extents, 0, nullptr);
  EXPECT_TRUE(shape.testBoxSecond(OdGeExtents3d(OdGePoint3d(129, 129, -5), OdGePoint3d(140, 140, 5)), false,
                                  geDefaultTolerance));
  EXPECT_FALSE(
      shape.testBoxSecond(OdGeExtents3d(OdGePoint3d(131, 60, 0), OdGePoint3d(140, 140, 0)), false, geDefaultTolerance));
  EXPECT_TRUE(
      shape.testBoxFirst(OdGeExtents3d(OdGePoint3d(71, 71, 0), OdGePoint3d(129, 129, 0)), false, geDefaultTolerance));
  EXPECT_FALSE(
      shape.testBoxSecond(OdGeExtents3d(OdGePoint3d(90, 90, 5), OdGePoint3d(95, 95, 6)), false, geDefaultTolerance));
}

TEST_F(NodeCacheTest, HighlightedChildrenAreShownLast) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 4; ++i) space->add(2.0 * i, 0);
  PrimitiveLog log;
  addView(log)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  const std::vector<std::string> plain = log.lines;
  ASSERT_EQ(plain.size(), 4u);
  OdGsContainerNode* container = root(space.get());
  // As the model highlights them: the container counts its highlighted children.
  container->children()[0]->markHighlighted(true, true);
  container->children()[2]->markHighlighted(true, false);
  EXPECT_TRUE(container->adjustHighlightedChildren(2, true, false));
  log.lines.clear();
  redisplay();
  EXPECT_EQ(log.lines, (std::vector<std::string>{plain[1], plain[3], plain[0], plain[2]}));
}

// Notes for each circle whether the vectorizer drew it highlighted.
class HighlightLog : public PrimitiveLog {
 public:
  const OdGsBaseVectorizer* vectorizer = nullptr;
  std::string marks;
  void receiveCircle(const OdGePoint3d& c, double r, const OdGeVector3d& n, const OdGeVector3d* e) override {
    PrimitiveLog::receiveCircle(c, r, n, e);
    marks += vectorizer && vectorizer->isHighlighting() ? 'h' : '-';
  }
};

TEST_F(NodeCacheTest, HighlightingIsInForceOnlyWhileTheHighlightedNodesPlay) {
  struct Case {
    const char* name;
    std::function<void(OdGsContainerNode&)> mark;
    std::string marks;  // in the order shown: highlighted children last
  };
  const Case cases[] = {
      {"nothing highlighted", [](OdGsContainerNode&) {}, "----"},
      {"one child as a whole",
       [](OdGsContainerNode& c) {
         c.children()[1]->markHighlighted(true, true);
         c.adjustHighlightedChildren(1, true, false);
       },
       "---h"},
      {"the container as a whole", [](OdGsContainerNode& c) { c.markHighlighted(true, true); }, "hhhh"},
      {"the container in part, one child as a whole",
       [](OdGsContainerNode& c) {
         c.markHighlighted(true, false);
         c.children()[2]->markHighlighted(true, true);
       },
       "---h"},
      {"a child in part: its selection markers decide",
       [](OdGsContainerNode& c) {
         c.children()[0]->markHighlighted(true, false);
         c.children()[0]->assignHighlightBranch(makeHighlightBranch(nullptr, 5));
       },
       "----"},
      {"a child whose branch leads on to nested drawables: they decide",
       [](OdGsContainerNode& c) {
         c.children()[3]->markHighlighted(true, false);
         OdGsHighlightBranchPtr branch = makeHighlightBranch(nullptr, 0);
         branch->childForId(gstest::fakeId(40));
         c.children()[3]->assignHighlightBranch(branch);
       },
       "----"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdGsBaseModel> m = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    for (int i = 0; i < 4; ++i) space->add(2.0 * i, 0);
    HighlightLog log;
    OdGsBaseViewVectorizer* view = addView(log);
    log.vectorizer = &view->vectorizer();
    view->attachDrawable(space.get(), m.get());
    device->updateDevice(nullptr);
    c.mark(*m->rootContainerFor(space.get()));
    log.marks.clear();
    redisplay();
    EXPECT_EQ(log.marks, c.marks);
    EXPECT_FALSE(view->vectorizer().isHighlighting());
    EXPECT_EQ(view->vectorizer().currentHighlightBranch(), nullptr);
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    device->dropView(view);
    views.clear();
  }
}

TEST_F(NodeCacheTest, NodesKnowTheWidestStandardLineweightTheyDrewWith) {
  struct Case {
    int lineweight;
    OdUInt32 index;
  };
  const Case cases[] = {{35, 9}, {211, 23}, {5, 1}, {33, 0}};
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (const Case& c : cases) space->add(double(c.lineweight), 0)->lineweight = c.lineweight;
  PrimitiveLog log;
  addView(log)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsContainerNode* container = root(space.get());
  ASSERT_EQ(container->children().size(), 4u);
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].lineweight);
    EXPECT_EQ(container->children()[i]->lineweightIndex(), cases[i].index);
  }
  EXPECT_EQ(container->lineweightIndex(), 23u);
  EXPECT_EQ(lineweightFromIndex(9), 35);
  EXPECT_EQ(lineweightFromIndex(24), 0);
  // Dropping the drawings keeps the lineweight (where the node was drawn is repainted with it);
  // the next drawing in the one view sets it.
  container->children()[1]->dropCachedData(container, nullptr, OdGsBaseModel::kEverything);
  EXPECT_EQ(container->children()[1]->lineweightIndex(), 23u);
  space->children[1]->lineweight = 35;
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_EQ(container->children()[1]->lineweightIndex(), 9u);
}

TEST_F(NodeCacheTest, TheResumePointOfAnInterruptedDisplayNeverNamesADroppedChild) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  for (int i = 0; i < 4; ++i) space->add(2.0 * i, 0);
  AbortingLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsContainerNode* container = root(space.get());
  ASSERT_EQ(container->children().size(), 4u);

  struct Case {
    const char* name;
    std::function<void(OdGsContainerNode&, OdGsEntityNode*)> remove;
  };
  const Case cases[] = {
      {"drop", [](OdGsContainerNode& c, OdGsEntityNode* n) { EXPECT_TRUE(c.dropChild(n)); }},
      {"purge",
       [&space](OdGsContainerNode& c, OdGsEntityNode*) {
         // The database tells the node its drawable is gone; purging disposes of it.
         c.children()[1]->drawableGone();
         space->children[2]->attachGsNode(nullptr);
         c.purgeChildren();
       }},
      {"release", [](OdGsContainerNode& c, OdGsEntityNode*) { c.releaseSubnodes(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (container->children().size() < 2) break;
    log.lines.clear();
    log.vectorizer = &view->vectorizer();
    log.abortAfter = 1;
    redisplay();
    view->vectorizer().setAbortRequest(false);
    log.vectorizer = nullptr;
    const OdGsEntityNode* stopped = container->resumePoint();
    ASSERT_NE(stopped, nullptr);
    ASSERT_EQ(stopped, container->children()[1]);
    c.remove(*container, container->children()[1]);
    EXPECT_EQ(container->resumePoint(), nullptr);
  }
}

// A material that sets its diffuse colour into the traits it is asked for.
class Material : public gstest::TestDrawable {
 public:
  OdUInt32 diffuse = 0xC2FF0000u;
  mutable int reads = 0;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    if (OdSmartPtr<OdGiMaterialTraits> m = OdSmartPtr<OdGiMaterialTraits>::cast(traits); !m.isNull()) {
      ++reads;
      OdGiMaterialColor color;
      color.color = OdCmRawColor(diffuse);
      m->assignDiffuse(color, OdGiMaterialMapData());
    }
    return 0;
  }
};

// The model's material cache as a vectorizer switching materials uses it: the traits are read
// once and kept until everything is invalidated, each view has its item record, playing the node
// hands the traits to the vectorizer, and a material that cannot be opened gets no node.
TEST_F(NodeCacheTest, TheMaterialCacheReadsAMaterialOnceAndHandsItsTraitsOn) {
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  gstest::TestContext context;
  // As while the view draws: its vectorizer works with the view's context.
  view->vectorizer().useGiContext(&context);
  OdSmartPtr<Material> wood = OdRxObjectImpl<Material>::createObject();
  OdSmartPtr<Material> stone = OdRxObjectImpl<Material>::createObject();
  stone->diffuse = 0xC20000FFu;
  context.objects[gstest::fakeId(40)] = wood.get();
  context.objects[gstest::fakeId(41)] = stone.get();
  OdGsBaseVectorizer& v = view->vectorizer();
  OdGsMaterialCache& cache = model->materialCache();

  OdGsMaterialNode* node = cache.setCurrentMaterial(v, gstest::fakeId(40), false);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->traits().diffuse.color.rawValue(), 0xC2FF0000u);
  EXPECT_TRUE(node->itemAsked());
  EXPECT_EQ(node->itemCount(), 1u);
  EXPECT_EQ(&node->itemForVectorizer(v), &node->itemForVectorizer(v));
  struct Case {
    const char* what;
    int id;
    bool keep;
    int woodReads, stoneReads;
  };
  const Case cases[] = {
      {"the current material again", 40, false, 1, 0},
      {"a material never seen, kept", 41, true, 1, 1},
      {"a material seen before, kept", 40, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_NE(cache.setCurrentMaterial(v, gstest::fakeId(c.id), c.keep), nullptr);
    EXPECT_EQ(cache.currentNode()->materialId(), gstest::fakeId(c.id));
    EXPECT_EQ(wood->reads, c.woodReads);
    EXPECT_EQ(stone->reads, c.stoneReads);
  }
  EXPECT_EQ(cache.nodeCount(), 2);
  // An update that finds the traits valid only clears the mark.
  node->updateTraits(v);
  EXPECT_FALSE(node->itemAsked());

  // Playing hands the node's traits to the vectorizer as its working material traits.
  OdGsDisplayContext display(v, *view, *model, model->localViewportId(view));
  node->playCached(display);
  EXPECT_EQ(v.materialTraitsCache().cachedId(), gstest::fakeId(40));
  EXPECT_EQ(v.materialTraitsCache().data().diffuse.color.rawValue(), 0xC2FF0000u);

  // A view's invalidation leaves the traits; a full one reads them again at the next switch.
  node->dropCachedData(nullptr, view, OdGsBaseModel::kEverything);
  EXPECT_TRUE(node->isValid());
  wood->diffuse = 0xC200FF00u;
  cache.invalidateAll();
  EXPECT_FALSE(node->isValid());
  EXPECT_EQ(node->itemCount(), 0u);
  EXPECT_EQ(cache.setCurrentMaterial(v, gstest::fakeId(40), false), node);
  EXPECT_EQ(wood->reads, 2);
  EXPECT_EQ(node->traits().diffuse.color.rawValue(), 0xC200FF00u);

  // Nothing to open: no node, and the current one stays.
  EXPECT_EQ(cache.setCurrentMaterial(v, gstest::fakeId(49), false), nullptr);
  EXPECT_EQ(cache.nodeCount(), 2);
  EXPECT_EQ(cache.currentNode(), node);
}

TEST_F(NodeCacheTest, TheMaterialCacheForgetsAnUnlinkedCurrentNode) {
  gstest::TestContext context;
  OdSmartPtr<Material> woodMaterial = OdRxObjectImpl<Material>::createObject();
  OdSmartPtr<Material> stoneMaterial = OdRxObjectImpl<Material>::createObject();
  context.objects[gstest::fakeId(20)] = woodMaterial.get();
  context.objects[gstest::fakeId(21)] = stoneMaterial.get();
  OdGsMaterialCache& cache = model->materialCache();
  OdGsMaterialNode* wood = cache.setCurrentMaterial(&context, gstest::fakeId(20), false);
  EXPECT_EQ(cache.setCurrentMaterial(&context, gstest::fakeId(20), false), wood);
  EXPECT_EQ(wood->readCount(), 1);
  OdGsMaterialNode* stone = cache.setCurrentMaterial(&context, gstest::fakeId(21), true);
  EXPECT_EQ(stone->readCount(), 1);
  EXPECT_EQ(cache.nodeCount(), 2);
  // The model unlinks the erased material's node and disposes of it.
  model->detachNode(stone);
  EXPECT_EQ(cache.currentNode(), nullptr);
  EXPECT_EQ(cache.nodeCount(), 1);
  // The same id again makes a new node rather than reaching the disposed one.
  OdGsMaterialNode* again = cache.setCurrentMaterial(&context, gstest::fakeId(21), true);
  EXPECT_EQ(again->readCount(), 1);
  EXPECT_EQ(cache.findNode(gstest::fakeId(20)), wood);
}

// An id redirected to a material finds that material's node, and a new node holds the material
// the id stands for; a redirection without target counts as no material.
TEST_F(NodeCacheTest, TheMaterialCacheFollowsRedirectedIds) {
  gstest::TestContext context;
  OdSmartPtr<Material> wood = OdRxObjectImpl<Material>::createObject();
  OdSmartPtr<Material> stone = OdRxObjectImpl<Material>::createObject();
  context.objects[gstest::fakeId(20)] = wood.get();
  context.objects[gstest::fakeId(21)] = stone.get();
  // Ids 30 and 31 stand for 20 and 21; 32 is redirected to nothing.
  odGsSetIdResolver([](OdDbIdStub* id) -> OdDbIdStub* {
    if (id == gstest::fakeId(30)) return gstest::fakeId(20);
    if (id == gstest::fakeId(31)) return gstest::fakeId(21);
    if (id == gstest::fakeId(32)) return nullptr;
    return id;
  });
  struct Uninstall {
    ~Uninstall() { odGsSetIdResolver(nullptr); }
  } uninstall;
  OdGsMaterialCache& cache = model->materialCache();
  EXPECT_EQ(cache.findNode(gstest::fakeId(30)), nullptr);
  OdGsMaterialNode* woodNode = cache.setCurrentMaterial(&context, gstest::fakeId(20), false);
  ASSERT_NE(woodNode, nullptr);
  EXPECT_EQ(cache.findNode(gstest::fakeId(30)), woodNode);
  EXPECT_EQ(cache.setCurrentMaterial(&context, gstest::fakeId(30), true), woodNode);
  EXPECT_EQ(wood->reads, 1);
  OdGsMaterialNode* stoneNode = cache.setCurrentMaterial(&context, gstest::fakeId(31), false);
  ASSERT_NE(stoneNode, nullptr);
  EXPECT_EQ(stoneNode->materialId(), gstest::fakeId(21));
  EXPECT_EQ(cache.findNode(gstest::fakeId(21)), stoneNode);
  EXPECT_EQ(cache.nodeCount(), 2);
  EXPECT_EQ(cache.findNode(gstest::fakeId(32)), nullptr);
  EXPECT_EQ(cache.setCurrentMaterial(&context, gstest::fakeId(32), false), nullptr);
  EXPECT_EQ(cache.nodeCount(), 2);
}

TEST_F(NodeCacheTest, ViewRecordsCompareByProperty) {
  const OdUInt32 kEveryDeviation = 0x40 | 0x80 | 0x100 | 0x200 | 0x400;
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  OdGsModelViewRecord fresh, first, same;
  first.takeFromView(*view);
  same.takeFromView(*view);
  EXPECT_EQ(fresh.differenceMask(first), OdUInt32(kVpEverything));
  EXPECT_EQ(first.differenceMask(same), 0u);

  struct Case {
    const char* name;
    std::function<void()> change;
    OdUInt32 set, clear;
  };
  const Case cases[] = {
      {"camera and target moved together", [&] { lookAt(view, 4, 4, 10); },
       kVpWorldToEye | kVpCameraPosition | kVpCameraTarget,
       kVpViewDirection | kVpVisibleWindow | kEveryDeviation | kVpLinetype},
      // Each kind's deviation under its own bit; linetype patterns follow the pixel size.
      {"zoom", [&] { lookAt(view, 0, 0, 15); }, kVpVisibleWindow | kEveryDeviation | kVpLinetype,
       kVpWorldToEye | kVpCameraPosition},
      {"front plane on", [&] { view->assignNearPlane(2.0), view->enableNearPlane(true); }, kVpClipPlanes, 0},
      {"frozen layer", [&] { view->hideLayerInView(gstest::fakeId(3)); }, kVpFrozenLayers, kVpClipPlanes},
      {"linetype scale multiplier", [&] { view->assignLinetypeScaleFactor(2.0); }, kVpLinetype,
       kEveryDeviation | kVpVisibleWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    lookAt(view, 0, 0, 10);
    view->enableNearPlane(false);
    view->unhideAllLayersInView();
    view->assignLinetypeScaleFactor(1.0);
    OdGsModelViewRecord before, after;
    before.takeFromView(*view);
    c.change();
    after.takeFromView(*view);
    const OdUInt32 mask = before.differenceMask(after);
    EXPECT_EQ(mask & c.set, c.set);
    EXPECT_EQ(mask & c.clear, 0u);
  }
}

}  // namespace

}  // namespace gs_node_cache_test

namespace gs_metafile_slot_test {

namespace {

using Slot = OdGsEntityNode::MetafileSlot;
using Metafile = OdGsEntityNode::Metafile;
using MetafilePtr = OdGsEntityNode::MetafilePtr;

MetafilePtr metafile(OdUInt32 awareness) {
  auto m = std::make_shared<Metafile>();
  m->awareness = awareness;
  return m;
}

TEST(MetafileSlotTest, KindsMoveFromATaggedSingleToAnArrayByKind) {
  Slot slot;
  EXPECT_EQ(slot.lookup(0, 2), nullptr);
  const MetafilePtr a = metafile(0x2), b = metafile(0x2), c = metafile(0x2);
  ASSERT_TRUE(slot.setForKind(a, 2));
  EXPECT_TRUE(slot.isKindTaggedSingle());
  EXPECT_EQ(slot.mode(), Slot::kKind2 | Slot::kKindAware);
  EXPECT_EQ(slot.lookup(5, 2), a);
  EXPECT_EQ(slot.lookup(0, 3), nullptr);
  int kind = 0;
  EXPECT_EQ(slot.singleWithKind(kind), a);
  EXPECT_EQ(kind, 2);

  // The same kind again stays a tagged single.
  ASSERT_TRUE(slot.setForKind(b, 2));
  EXPECT_TRUE(slot.isKindTaggedSingle());
  EXPECT_EQ(slot.lookup(0, 2), b);

  // Another kind makes the array by kind.
  ASSERT_TRUE(slot.setForKind(c, 4));
  EXPECT_TRUE(slot.isPerKind());
  EXPECT_EQ(slot.mode(), Slot::kArray | Slot::kKind2 | Slot::kKind4 | Slot::kKindAware);
  EXPECT_EQ(slot.lookup(0, 2), b);
  EXPECT_EQ(slot.lookup(0, 3), nullptr);
  EXPECT_EQ(slot.lookup(0, 4), c);
  EXPECT_EQ(slot.awarenessAt(0), 6u);

  // Kinds without a place are refused and leave the slot as it was.
  EXPECT_FALSE(slot.setForKind(a, 7));
  EXPECT_FALSE(slot.setForKind(a, 1));
  EXPECT_EQ(slot.lookup(0, 4), c);

  slot.clear();
  EXPECT_EQ(slot.mode(), 0);
  EXPECT_TRUE(slot.entries().empty());
}

TEST(MetafileSlotTest, ArraysAndSingles) {
  struct Case {
    const char* name;
    std::function<void(Slot&)> fill;
    bool array;
    std::size_t length;
  };
  const MetafilePtr m = metafile(0x2);
  const Case cases[] = {
      {"empty", [](Slot&) {}, true, 0},
      {"plain single released", [&](Slot& s) { s.holdPlainSingle(m); }, true, 0},
      {"kind 3 to its place", [&](Slot& s) { s.setForKind(m, 3); }, true, 2},
      {"kind 4 to its place", [&](Slot& s) { s.setForKind(m, 4); }, true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Slot slot;
    c.fill(slot);
    slot.makeArray();
    EXPECT_EQ(slot.isArray(), c.array);
    EXPECT_EQ(slot.entries().size(), c.length);
    if (c.length) {
      EXPECT_EQ(slot.entries().back(), m);
    }
    EXPECT_EQ(slot.single(), nullptr);
  }

  Slot perView;
  perView.becomePerView({});
  perView.setAt(3, m);
  EXPECT_TRUE(perView.isPerView());
  ASSERT_EQ(perView.entries().size(), 4u);
  EXPECT_EQ(perView.entries()[1], nullptr);
  EXPECT_EQ(perView.awarenessAt(3), 0x2u);
  EXPECT_EQ(perView.awarenessAt(1), 0u);
  EXPECT_EQ(perView.awarenessAt(9), 0u);
  EXPECT_EQ(perView.lookup(3, 4), m);  // the kind does not matter per view
  EXPECT_FALSE(perView.setForKind(m, 2));

  Slot plain;
  plain.holdPlainSingle(m);
  EXPECT_EQ(plain.lookup(8, 3), m);  // serves every view
  EXPECT_EQ(plain.awarenessAt(0), 0x2u);
}

TEST(MetafileSlotTest, EmptyMetafilesAreSharedPerAwareness) {
  const MetafilePtr a = OdGsEntityNode::sharedEmptyMetafile(0x2);
  EXPECT_EQ(OdGsEntityNode::sharedEmptyMetafile(0x2), a);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->chunks.empty());
  EXPECT_NE(OdGsEntityNode::sharedEmptyMetafile(0x20002), a);
  EXPECT_EQ(OdGsEntityNode::sharedEmptyMetafile(0x8 | 0x2), nullptr);
}

}  // namespace

}  // namespace gs_metafile_slot_test

namespace gs_node_cache_test {

namespace {

TEST_F(NodeCacheTest, EntitiesDrawingNothingShareOneEmptyMetafile) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->add(0, 0)->empty = true;
  space->add(2, 0)->empty = true;
  space->add(4, 0);
  PrimitiveLog a, b, c;
  OdGsBaseViewVectorizer* first = addView(a);
  OdGsBaseViewVectorizer* second = addView(b, 5.0);
  first->attachDrawable(space.get(), model.get());
  second->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsContainerNode* container = root(space.get());
  ASSERT_EQ(container->children().size(), 3u);
  OdGsEntityNode* none = container->children()[0];
  OdGsEntityNode* alsoNone = container->children()[1];
  const OdInt32 i = model->localViewportId(first), j = model->localViewportId(second);
  ASSERT_NE(none->metafileForView(i), nullptr);
  EXPECT_EQ(none->metafileForView(i), alsoNone->metafileForView(j));
  // Aware of the frozen layers too, so kept per view; something drawn depends on the camera.
  EXPECT_TRUE(none->metafileSlot().isPerView());
  EXPECT_TRUE(container->children()[2]->metafileSlot().isPerView());

  // A view of another kind of regeneration draws the entity again: nothing again, the same empty.
  OdGsBaseViewVectorizer* shaded = addView(c);
  shaded->setRenderingStyle(3);
  ASSERT_EQ(shaded->regenerationKind(), 4);
  shaded->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  const OdInt32 k = model->localViewportId(shaded);
  ASSERT_NE(none->metafileForView(k), nullptr);
  EXPECT_EQ(none->metafileForView(k), none->metafileForView(i));
  EXPECT_EQ(none->metafileForView(i), alsoNone->metafileForView(j));
  EXPECT_EQ(space->children[0]->drawn, 2);

  // The first views still play what they played before.
  a.lines.clear();
  b.lines.clear();
  c.lines.clear();
  redisplay();
  EXPECT_EQ(a.lines.size(), 1u);
  EXPECT_EQ(b.lines.size(), 1u);
  EXPECT_EQ(c.lines.size(), 1u);
}

}  // namespace

}  // namespace gs_node_cache_test

namespace gs_node_cache_test {

namespace {

// A drawing whose block 1 has the live section 9 with the settings 8.
class LiveSectionAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  void addReference() override {}
  void releaseReference() override {}
  OdDbIdStub* liveSectionOfBlock(OdDbIdStub* block, OdDbIdStub** settings) const override {
    ++queries;
    if (settings) *settings = block == gstest::fakeId(1) ? gstest::fakeId(8) : nullptr;
    return block == gstest::fakeId(1) ? gstest::fakeId(9) : nullptr;
  }
  bool isLiveSection(const OdRxObject* object) const override { return object && object == section; }
  const OdRxObject* section = nullptr;
  mutable int queries = 0;
};

// A circle whose drawing depends on the live section.
class SectionAwareCircle : public Circle {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (auto* v = dynamic_cast<OdGiBaseVectorizerImpl*>(draw)) v->addAwareness(0x800000);
    return Circle::produceWorldGeometryImpl(draw);
  }
};

OdGiDrawable* g_sectionBlock = nullptr;
OdSmartPtr<OdGiDrawable> openSectionBlock(OdDbIdStub* id) {
  return id == gstest::fakeId(1) ? OdSmartPtr<OdGiDrawable>(g_sectionBlock) : OdSmartPtr<OdGiDrawable>();
}

TEST_F(NodeCacheTest, ASectionChangeRedrawsWhatDependsOnTheSection) {
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->id = gstest::fakeId(1);
  OdSmartPtr<SectionAwareCircle> aware = OdRxObjectImpl<SectionAwareCircle>::createObject();
  space->children.push_back(OdSmartPtr<Circle>(aware.get()));
  OdSmartPtr<Circle> plain = space->add(5, 0, 1);
  OdSmartPtr<Circle> section = OdRxObjectImpl<Circle>::createObject(),
                     settings = OdRxObjectImpl<Circle>::createObject(), other = OdRxObjectImpl<Circle>::createObject();
  section->id = gstest::fakeId(9);
  settings->id = gstest::fakeId(8);
  other->id = gstest::fakeId(7);
  gstest::TestContext context;
  context.objects[space->id] = space.get();
  LiveSectionAccessor accessor;
  accessor.section = section.get();
  model->assignEntityAccessor(&accessor);
  g_sectionBlock = space.get();
  model->setDrawableOpener(&openSectionBlock);

  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->assignDrawingContext(&context);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_EQ(aware->drawn, 1);
  ASSERT_EQ(plain->drawn, 1);
  OdGsModelRecord& record = model->record();

  const struct {
    const char* name;
    bool cached;
    bool flag;
    const OdGiDrawable* changed;
    const OdGiDrawable* opened;
    bool redrawn;
  } cases[] = {{"another drawable", true, true, other.get(), nullptr, false},
               {"the section, its block given", true, false, section.get(), space.get(), true},
               {"the section, its block opened", true, false, section.get(), nullptr, true},
               {"the settings", true, false, settings.get(), nullptr, true},
               {"not cached, not asked to look", false, false, section.get(), nullptr, false},
               {"not cached, no live section", false, true, other.get(), nullptr, false},
               {"not cached, the live section", false, true, section.get(), nullptr, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.cached) {
      ASSERT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), gstest::fakeId(9));
    } else {
      // A change of the section empties the cache; given a block without a node, nothing is
      // drawn again for it.
      ASSERT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), gstest::fakeId(9));
      record.noteSectionChange(false, section.get(), other.get());
    }
    const int awareBefore = aware->drawn, plainBefore = plain->drawn, queriesBefore = accessor.queries;
    record.noteSectionChange(c.flag, c.changed, c.opened);
    device->updateDevice(nullptr);
    EXPECT_EQ(aware->drawn - awareBefore, c.redrawn ? 1 : 0);
    EXPECT_EQ(plain->drawn, plainBefore);
    if (c.cached) {
      // After a refresh the section is asked for again; otherwise the cache answers.
      record.liveSectionOfRoot(gstest::fakeId(1));
      EXPECT_EQ(accessor.queries - queriesBefore, c.redrawn ? 1 : 0);
    }
  }
  // The model's notice of a modified drawable passes it on, with its parent as the block.
  for (bool cached : {true, false}) {
    SCOPED_TRACE(cached ? "notice, cached" : "notice, not cached");
    ASSERT_EQ(record.liveSectionOfRoot(gstest::fakeId(1)), gstest::fakeId(9));
    if (!cached) record.noteSectionChange(false, section.get(), other.get());
    const int awareBefore = aware->drawn, plainBefore = plain->drawn;
    model->noteModified(section.get(), space.get());
    device->updateDevice(nullptr);
    EXPECT_EQ(aware->drawn - awareBefore, 1);
    EXPECT_EQ(plain->drawn, plainBefore);
  }
  view->detachAllDrawables();
  view->assignDrawingContext(nullptr);
  model->assignEntityAccessor(nullptr);
  model->setDrawableOpener(nullptr);
  g_sectionBlock = nullptr;
}

}  // namespace

}  // namespace gs_node_cache_test

namespace gs_node_cache_test {

namespace {

// Draws per viewport, after asking the viewport one camera value; it draws nothing, so that its
// recording depends on what it asked alone.
class CameraAsker : public Circle {
 public:
  enum Query { kNothing, kEye, kTarget, kUp, kDirection } query = kNothing;
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    ++drawn;
    const OdGiViewport* viewport = draw->currentViewport();
    if (!viewport) return;
    switch (query) {
      case kNothing: break;
      case kEye: (void)viewport->eyePoint(); break;
      case kTarget: (void)viewport->lookAtPoint(); break;
      case kUp: (void)viewport->upDirection(); break;
      case kDirection: (void)viewport->viewDirectionVector(); break;
    }
  }
};

TEST_F(NodeCacheTest, WhatAskedACameraValueIsDrawnAgainWhenThatValueChanges) {
  enum Change { kPan, kRoll, kDolly };
  const struct {
    const char* name;
    Change change;
    CameraAsker::Query query;
    bool redrawn;
  } cases[] = {
      {"eye point, panned", kPan, CameraAsker::kEye, true},
      {"eye point, rolled", kRoll, CameraAsker::kEye, false},
      {"eye point, moved nearer", kDolly, CameraAsker::kEye, true},
      {"look-at point, panned", kPan, CameraAsker::kTarget, true},
      {"look-at point, moved nearer", kDolly, CameraAsker::kTarget, false},
      {"up direction, rolled", kRoll, CameraAsker::kUp, true},
      {"up direction, panned", kPan, CameraAsker::kUp, false},
      {"view direction, moved nearer", kDolly, CameraAsker::kDirection, true},
      {"view direction, panned", kPan, CameraAsker::kDirection, false},
      {"nothing asked, rolled", kRoll, CameraAsker::kNothing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdGsBaseModel> m = OdRxObjectImpl<OdGsBaseModel>::createObject();
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    OdSmartPtr<CameraAsker> asker = OdRxObjectImpl<CameraAsker>::createObject();
    asker->query = c.query;
    space->children.push_back(OdSmartPtr<Circle>(asker.get()));
    PrimitiveLog log;
    OdGsBaseViewVectorizer* view = addView(log);
    view->attachDrawable(space.get(), m.get());
    device->updateDevice(nullptr);
    ASSERT_EQ(asker->drawn, 1);
    switch (c.change) {
      case kPan: lookAt(view, 3, 0, 10); break;
      case kRoll:
        view->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), 20, 20, 0);
        break;
      case kDolly:
        view->placeCamera(OdGePoint3d(0, 0, 30), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
        break;
    }
    redisplay();
    EXPECT_EQ(asker->drawn, c.redrawn ? 2 : 1);
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    device->dropView(view);
    views.clear();
  }
}

}  // namespace

}  // namespace gs_node_cache_test
