// Block references through the node cache: nested references, a clipped reference and
// multi-inserts give the stream that drawing them directly gives; references with equal traits and
// scale share one drawing of their block, others do not; changes reach every reference that shows
// the changed drawing; lineweights inside a reference are the reference's; the block node's
// bookkeeping of definitions and references.

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "gi/interfaces/OdGiClipBoundary.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gi/interfaces/OdGiViewportGeometry.h"
#include "gs/cache/OdGiIndirectEntityAccessor.h"
#include "gs/cache/OdGsBlockNode.h"
#include "gs/cache/OdGsBlockReferenceNode.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsMInsertBlockNode.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/cache/OdGsViewQueryShapes.h"
#include "gs/cache/OdGsModelRecord.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsSharedReferenceImpl.h"
#include "gs/vectorizer/OdGiBaseVectorizer.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/gs/BlockFixture.h"
#include "tests/gs/GsTestSupport.h"
#include "tests/gs/GsViewDevice.h"
#include "tests/gs/StreamCompare.h"

namespace gs_block_cache_test {

namespace {

using gstest::expectSameStream;
using gstest::PrimitiveLog;

using TestDevice = gstest::ViewDevice;

using gstest::Block;
using gstest::placement;
using gstest::Reference;
using gstest::reference;
using gstest::Shape;
using gstest::shape;
using gstest::Space;
using gstest::TestAccessor;
using gstest::unbounded;

// Holds one device, one model and the views a test adds. Tests that go through several cases call
// TearDown and SetUp between them to start again with an empty cache and an empty view list.
class BlockCacheTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<TestDevice>::createObject();
    device->setOutputRect({0, 0, 400, 400});
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    model->assignEntityAccessor(&accessor);
  }
  // The logs are locals of the tests or of expectCacheGivesDirectStream and are gone by now, so
  // each vectorizer is first routed to the empty geometry. The raw view pointers are dropped
  // before the device that holds the views is released.
  void TearDown() override {
    for (OdGsBaseViewVectorizer* v : views)
      v->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    views.clear();
    device.releaseHeld();
    model.releaseHeld();
    GsTest::TearDown();
  }
  // Adds a view of a 100 by 100 field, seen from z = 10 towards the origin, that writes to the
  // given log. The log must outlive the drawing or be replaced by another route. Views are
  // numbered in the order of these calls, which the tests rely on when they use views[0] and
  // views[1].
  OdGsBaseViewVectorizer* addView(PrimitiveLog& log) {
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    // The device has to take the view over before the local smart pointer ends, because the
    // fixture keeps just a raw pointer.
    device->adoptView(view.get());
    auto* v = static_cast<OdGsBaseViewVectorizer*>(view.get());
    v->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 100, 100, 0);
    v->vectorizer().vectorizerOutput().routeTo(log);
    views.push_back(v);
    return v;
  }
  // The stream of drawing the space directly, then through the cache twice (the second time
  // from the recordings only).
  void expectCacheGivesDirectStream(Space* space) {
    // Needs an empty view list, since it takes views[0] for its direct view. It leaves two views
    // behind, the cached one still showing the space, and both logs end with the call. A test that
    // updates the device afterwards has to route the views that still draw to logs of its own.
    PrimitiveLog direct, cached;
    // A null model means drawing without the cache; the second view gets the same space with the
    // fixture's model.
    addView(direct)->attachDrawable(space, nullptr);
    device->updateDevice(nullptr);
    // Two empty streams would compare equal, so the direct one must hold something. A failure here
    // leaves this helper but not the test that called it.
    ASSERT_FALSE(direct.lines.empty());
    views[0]->detachAllDrawables();
    addView(cached)->attachDrawable(space, model.get());
    device->updateDevice(nullptr);
    expectSameStream(cached.lines, direct.lines);
    cached.lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    expectSameStream(cached.lines, direct.lines);
  }
  // Gives null when the drawable has no node or a node of another kind, so callers check the
  // result before using it.
  OdGsBlockReferenceNode* nodeOf(const OdGiDrawable* d) {
    return dynamic_cast<OdGsBlockReferenceNode*>(const_cast<OdGiDrawable*>(d)->attachedGsNode());
  }

  // Declared before the model, so it is destroyed after it; the model is given its address.
  OdStaticRxObject<TestAccessor> accessor;
  OdSmartPtr<TestDevice> device;
  OdSmartPtr<OdGsBaseModel> model;
  std::vector<OdGsBaseViewVectorizer*> views;
};

// Three levels of blocks, a clipped reference and a multi-insert beside them.
TEST_F(BlockCacheTest, NestedClippedAndMultipleReferencesGiveTheDirectStream) {
  gstest::NestedBlocks blocks;
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  // The smart pointer returned by reference() ends with the statement, so from here on the
  // reference lives through the space's entity list.
  space->entities.push_back(reference(blocks.top.get(), placement(-10, -10)).get());
  space->entities.push_back(reference(blocks.top.get(), placement(10, -5, 0.7)).get());
  OdSmartPtr<Reference> clipped = gstest::clippedReference(blocks.leaf.get(), placement(-20, 15, 0, 3));
  space->entities.push_back(clipped.get());
  OdSmartPtr<Reference> grid = gstest::gridReference(blocks.leaf.get(), placement(20, 20, 0.5));
  space->entities.push_back(grid.get());
  expectCacheGivesDirectStream(space.get());

  // The multi-insert drew its block once and learned its grid.
  auto* mi = dynamic_cast<OdGsMInsertBlockNode*>(nodeOf(grid.get()));
  ASSERT_NE(mi, nullptr);
  EXPECT_EQ(mi->columns(), 3);
  EXPECT_EQ(mi->rows(), 2);
  EXPECT_DOUBLE_EQ(mi->columnSpacing(), 10);
  EXPECT_DOUBLE_EQ(mi->rowSpacing(), 5);
  // Without a clip all cells look alike and one drawing serves the whole grid.
  EXPECT_FALSE(mi->perCell());
  // The clipped reference keeps its own drawing of the block.
  ASSERT_NE(nodeOf(clipped.get())->contents(), nullptr);
  EXPECT_FALSE(nodeOf(clipped.get())->contents()->isSharedReference());
}

// Four references to one block need three drawings: a and b share one, c differs in colour and d
// in scale. The rotation of b belongs to its placement and does not separate it from a.
TEST_F(BlockCacheTest, EqualTraitsAndScaleShareOneDrawingAnotherColourUnderByBlockDoesNot) {
  OdSmartPtr<Shape> circle = shape(0, 0, 1);
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(circle.get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Reference> a = reference(block.get(), placement(0, 0));
  OdSmartPtr<Reference> b = reference(block.get(), placement(10, 0, 1.0));  // rotated: still shared
  OdSmartPtr<Reference> c = reference(block.get(), placement(-10, 0));
  c->color = OdCmRawColor(0xC3000005u);
  OdSmartPtr<Reference> d = reference(block.get(), placement(0, 10, 0, 2));  // another scale
  for (Reference* r : {a.get(), b.get(), c.get(), d.get()}) space->entities.push_back(r);
  expectCacheGivesDirectStream(space.get());

  auto definitionOf = [&](Reference* r) {
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. For a private
    // drawing the result is null, so the failure is reported and the cast is not reached.
    OdGsBlockReferenceNodeImpl* contents = nodeOf(r)->contents();
    EXPECT_TRUE(contents && contents->isSharedReference());
    return contents && contents->isSharedReference() ? static_cast<OdGsSharedReferenceImpl*>(contents)->definition()
                                                     : nullptr;
  };
  EXPECT_EQ(definitionOf(a.get()), definitionOf(b.get()));
  EXPECT_NE(definitionOf(a.get()), definitionOf(c.get()));
  EXPECT_NE(definitionOf(a.get()), definitionOf(d.get()));
  EXPECT_EQ(nodeOf(a.get())->blockNode()->definitionCount(), 3u);
  // The circle was drawn once per definition in the cache, once per reference directly.
  EXPECT_EQ(circle->drawn, 4 + 3);
}

TEST_F(BlockCacheTest, AChangedBlockReachesEveryReferenceThatShowsIt) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  OdSmartPtr<Block> outer = OdRxObjectImpl<Block>::createObject();
  outer->entities.push_back(reference(block.get(), placement(3, 0)).get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->entities.push_back(reference(block.get(), placement(0, 0)).get());
  space->entities.push_back(reference(outer.get(), placement(0, 10)).get());
  PrimitiveLog cached;
  addView(cached)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  // The size of the first full stream, with one circle shown directly and one through the outer
  // block.
  const std::size_t before = cached.lines.size();

  // A new entity in the block: the reference of the space and the one nested in the other block
  // both show it.
  block->entities.push_back(shape(0, 0, 2).get());
  // The device is not invalidated here: the note of the change alone has to bring both references
  // up to date.
  model->noteModified(block.get(), nullptr);
  cached.lines.clear();
  device->updateDevice(nullptr);
  // The new circle appears under two references and each appearance takes two log lines, which
  // makes 4.
  EXPECT_EQ(cached.lines.size(), before + 4);

  PrimitiveLog direct;
  // The cached view is emptied first, so the next update writes to the direct log and leaves the
  // cached stream ready for the comparison.
  views[0]->detachAllDrawables();
  addView(direct)->attachDrawable(space.get(), nullptr);
  device->updateDevice(nullptr);
  expectSameStream(cached.lines, direct.lines);
}

// A shape that fails while it draws.
class FailingShape : public Shape {
 public:
  // Throws before anything is drawn, so the shape adds nothing to the stream. The error code is
  // the one the test looks for in the vectorizer's list.
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { throw OdError(eInvalidInput); }
};

TEST_F(BlockCacheTest, AnEntityFailingInAChangedBlockLeavesTheOthersShown) {
  // The block through the cache, and its twin without the failing entity drawn directly.
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  // Stays empty until the change below. Its references have the same placements as those of the
  // block, so the two streams can be compared line by line.
  OdSmartPtr<Block> twin = OdRxObjectImpl<Block>::createObject();
  for (double x : {0.0, 3.0, 6.0, 9.0}) block->entities.push_back(shape(x, 0, 1).get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Space> twinSpace = OdRxObjectImpl<Space>::createObject();
  space->entities.push_back(reference(block.get(), placement(0, 0)).get());
  space->entities.push_back(gstest::clippedReference(block.get(), placement(-20, 15, 0, 3)).get());
  twinSpace->entities.push_back(reference(twin.get(), placement(0, 0)).get());
  twinSpace->entities.push_back(gstest::clippedReference(twin.get(), placement(-20, 15, 0, 3)).get());
  PrimitiveLog cached;
  addView(cached)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);

  // The first entity goes and one that fails comes in: the node list is made again around it.
  block->entities.erase(block->entities.begin());
  // The twin takes the list between the two edits. Erasing leaves the shapes at x = 3, 6 and 9,
  // and the block then becomes 3, failing, 6, 9. Copying after the insertion would put the failing
  // shape into the twin as well.
  twin->entities = block->entities;
  block->entities.insert(block->entities.begin() + 1, OdRxObjectImpl<FailingShape>::createObject().get());
  model->noteModified(block.get(), nullptr);
  PrimitiveLog direct;
  addView(direct)->attachDrawable(twinSpace.get(), nullptr);
  // Both views belong to one device, so each update fills both logs. The first pass rebuilds the
  // changed contents and the second plays them.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    cached.lines.clear();
    direct.lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    ASSERT_FALSE(direct.lines.empty());
    expectSameStream(cached.lines, direct.lines);
    // The failing entity is reported as a drawable the pass left out, as at the top level; the
    // next pass plays what the contents kept without drawing it again.
    const auto& errors = views[0]->vectorizer().drawableErrors();
    if (pass == 0) {
      ASSERT_FALSE(errors.empty());
      for (const auto& e : errors) EXPECT_EQ(e.result, eInvalidInput);
    } else {
      EXPECT_TRUE(errors.empty());
    }
    // Errors stay in the list until cleared. Without this the second pass would find those of the
    // first.
    views[0]->vectorizer().clearDrawableErrors();
  }
}

TEST_F(BlockCacheTest, AMultiInsertPlaysOneCachedCellAtEveryGridPosition) {
  struct Case {
    const char* what;
    int columns, rows;
    double dx, dy;
  };
  // Besides an ordinary grid the cases take in single columns, rows and cells and a zero spacing
  // in one direction, where cells fall on top of each other and must still all be played.
  const Case cases[] = {
      {"3 x 2", 3, 2, 10, 5},
      {"one column", 1, 4, 0, 3},
      {"one row", 4, 1, 2.5, 0},
      {"rows without spacing", 3, 2, 4, 0},
      {"columns without spacing", 2, 3, 0, 6},
      {"one cell", 1, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<Shape> circle = shape(0, 0, 1);
    OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
    block->entities.push_back(circle.get());
    OdSmartPtr<Reference> grid = reference(block.get(), placement(1, 2, 0.25));
    grid->multi = true;
    grid->columns = c.columns;
    grid->rows = c.rows;
    grid->dx = c.dx;
    grid->dy = c.dy;
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    space->entities.push_back(grid.get());
    expectCacheGivesDirectStream(space.get());
    // Direct drawing visits the shape once per cell and the cache once in all: the 3 x 2 grid
    // gives 6 + 1 = 7, the single cell 1 + 1 = 2.
    EXPECT_EQ(circle->drawn, c.columns * c.rows + 1);
    // The next case needs an empty view list for the helper and a model without nodes. After the
    // last case the fresh set-up is what the test framework tears down.
    TearDown();
    SetUp();
  }
}

TEST_F(BlockCacheTest, UnderAClipEveryCellOfAMultiInsertKeepsItsOwnContent) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  block->entities.push_back(shape(1, 1, 1).get());
  OdSmartPtr<Reference> grid = reference(block.get(), placement(0, 0));
  grid->multi = true;
  // A clip can cut each cell differently, so a recording of one cell could not stand for the
  // others.
  grid->clipped = true;
  grid->columns = 2;
  grid->rows = 2;
  grid->dx = 1;
  grid->dy = 1;
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->entities.push_back(grid.get());
  expectCacheGivesDirectStream(space.get());
  auto* mi = dynamic_cast<OdGsMInsertBlockNode*>(nodeOf(grid.get()));
  ASSERT_NE(mi, nullptr);
  EXPECT_TRUE(mi->perCell());
  EXPECT_EQ(mi->cellCount(), 4u);
  // With content kept per cell, 2 x 2 = 4 of them, the single drawing that an unclipped grid would
  // use stays empty.
  EXPECT_EQ(mi->contents(), nullptr);
}

TEST_F(BlockCacheTest, AttributesFollowTheBlockInEveryCell) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  OdSmartPtr<Shape> tag = shape(0, -2, 0.5);
  tag->color = OdCmRawColor(0xC3000003u);
  OdSmartPtr<Shape> label = shape(0, 2, 0.25);
  struct Case {
    const char* what;
    bool multi, clipped;
  };
  for (const Case& c : {Case{"single", false, false}, Case{"grid", true, false}, Case{"clipped grid", true, true}}) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<Reference> r = reference(block.get(), placement(3, 3, 0.5));
    // The same two attribute shapes serve all three cases, each time under a new model. They
    // differ in position, size and colour, so a wrong order or a missing one shows in the stream.
    r->attributes = {tag.get(), label.get()};
    r->multi = c.multi;
    r->clipped = c.clipped;
    if (c.multi) {
      r->columns = 2;
      r->rows = 2;
      r->dx = 1;
      r->dy = 1.5;
    }
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    space->entities.push_back(r.get());
    expectCacheGivesDirectStream(space.get());
    TearDown();
    SetUp();
  }
}

// An attribute that draws only per viewport (an annotative one), told apart by the accessor.
class ViewportAttribute : public Shape {
 public:
  // A false result from the world pass asks for the viewport pass, where the circle is drawn and
  // counted.
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return false; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    ++drawn;
    draw->viewportGeometry()->drawCircleByCenter(center, radius, OdGeVector3d(0, 0, 1));
  }
};

class AttributeAccessor : public TestAccessor {
 public:
  // Answers for one kind only: an object counts as an attribute if it is a ViewportAttribute, and
  // any other question gets false.
  bool isOfKind(const OdRxObject* object, OdInt32 kind) const override {
    return kind == OdGiIndirectEntityAccessor::kAttribute && dynamic_cast<const ViewportAttribute*>(object);
  }
};

// A reference that draws its attributes without announcing them: the one the accessor takes for
// an attribute and that draws per viewport opens the attribute phase and gets a node of the
// reference's attribute chain, drawn there once; another nested drawable is the reference's own.
TEST_F(BlockCacheTest, AnAttributeDrawnPerViewportBecomesAnAttributeNodeUnannounced) {
  OdStaticRxObject<AttributeAccessor> attributes;
  model->assignEntityAccessor(&attributes);
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  OdSmartPtr<ViewportAttribute> tag = OdRxObjectImpl<ViewportAttribute>::createObject();
  tag->center = OdGePoint3d(0, -2, 0);
  tag->radius = 0.5;
  struct Case {
    const char* what;
    bool announced;
  };
  for (const Case& c : {Case{"unannounced", false}, Case{"announced", true}}) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<Reference> r = reference(block.get(), placement(3, 3, 0.5));
    r->attributes = {tag.get()};
    r->announcesAttributes = c.announced;
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    space->entities.push_back(r.get());
    expectCacheGivesDirectStream(space.get());
    OdGsBlockReferenceNode* node = nodeOf(r.get());
    ASSERT_NE(node, nullptr);
    // One attribute gives one node, announced or not, and playing the cache a second time does not
    // add another.
    EXPECT_EQ(node->attributeNodes().size(), 1u);
    for (OdGsBaseViewVectorizer* v : views) v->detachAllDrawables();
    TearDown();
    SetUp();
    // SetUp made a new model with the fixture's own accessor, so the one that recognises
    // attributes has to be assigned again.
    model->assignEntityAccessor(&attributes);
  }
}

TEST_F(BlockCacheTest, ABlockThatContainsItselfIsDrawnAsDeepAsDirectly) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  OdSmartPtr<Reference> inner = reference(block.get(), placement(2, 0, 0, 0.5));
  // Block and reference now hold each other by counted pointers. The update has to come to an end
  // in spite of the endless nesting and still draw something.
  block->entities.push_back(inner.get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->entities.push_back(reference(block.get(), placement(0, 0)).get());
  PrimitiveLog cached;
  addView(cached)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  EXPECT_FALSE(cached.lines.empty());
  block->entities.clear();  // breaks the cycle of counted pointers
}

// Infinite lines and rays are cut to the view's field: each placement of a block keeps its own
// cut, and a new field cuts them again, in references and on their own.
TEST_F(BlockCacheTest, InfiniteLinesAndRaysAreCutForEachPlacementAndEachField) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  block->entities.push_back(unbounded(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0.3, 0), false).get());
  block->entities.push_back(unbounded(OdGePoint3d(0, 1, 0), OdGeVector3d(0.2, 1, 0), true).get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Reference> a = reference(block.get(), placement(0, 0));
  OdSmartPtr<Reference> b = reference(block.get(), placement(20, 10, 0.8));
  space->entities.push_back(a.get());
  space->entities.push_back(b.get());
  space->entities.push_back(unbounded(OdGePoint3d(-5, 5, 0), OdGeVector3d(1, -1, 0), false).get());
  expectCacheGivesDirectStream(space.get());
  // The cut depends on where the block is placed, so neither reference may show a drawing made for
  // the other, even though their scale and traits are equal.
  EXPECT_FALSE(nodeOf(a.get())->contents()->isSharedReference());
  EXPECT_FALSE(nodeOf(b.get())->contents()->isSharedReference());

  // A narrower field of the same camera: only the field changed.
  auto narrow = [](OdGsBaseViewVectorizer* v) {
    // Position, target and up vector repeat those of addView; the field shrinks from 100 by 100 to
    // 30 by 30.
    v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 30, 30, 0);
  };
  PrimitiveLog cached, direct;
  // The logs of the helper ended with its call, so the cached view is routed to a new one before
  // it draws again.
  views[1]->vectorizer().vectorizerOutput().routeTo(cached);
  narrow(views[1]);
  device->updateDevice(nullptr);
  // Detached before the second update, so that the update writes the direct stream only and the
  // cached log keeps what the first one gave.
  views[1]->detachAllDrawables();
  views[0]->vectorizer().vectorizerOutput().routeTo(direct);
  views[0]->attachDrawable(space.get(), nullptr);
  narrow(views[0]);
  device->updateDevice(nullptr);
  ASSERT_FALSE(direct.lines.empty());
  expectSameStream(cached.lines, direct.lines);
}

TEST_F(BlockCacheTest, TheBlockNodeKeepsOneDefinitionPerKeyAndSwitchesSharing) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  OdGsBlockNode* node = model->record().blockNodeFor(block.get());
  ASSERT_NE(node, nullptr);
  // Asking twice for the same block must give the same node, or its definitions would be split
  // between two.
  EXPECT_EQ(model->record().blockNodeFor(block.get()), node);
  OdGsSharedRefKey k1;
  k1.scale[0] = 2.0;
  OdGsSharedRefKey k2 = k1;
  // Keys are compared with a small tolerance. Shifts of 0.5e-10 in each scale and 0.9e-10 in the
  // linetype scale still find the first definition, while the z scale of 1 + 2e-10 in k3 makes a
  // second one.
  for (double& s : k2.scale) s += 0.5e-10;
  k2.linetypeScale += 0.9e-10;
  const OdGsSharedRefDefinitionPtr first = node->makeDefinition(k1);
  OdGsSharedRefDefinition* d1 = first.get();
  EXPECT_EQ(node->makeDefinition(k2).get(), d1);
  EXPECT_EQ(node->definitionForKey(k2).get(), d1);
  OdGsSharedRefKey k3 = k1;
  k3.scale[2] = 1.0 + 2e-10;
  EXPECT_NE(node->makeDefinition(k3).get(), d1);
  EXPECT_EQ(node->definitionCount(), 2u);

  // Forgetting takes the definition out of the node's table but does not destroy it while counted
  // pointers remain. Its state can therefore still be read, and it is marked as retired. The
  // definition of k3 is the one left in the table.
  OdGsSharedRefDefinitionPtr held(d1);
  node->forgetDefinition(d1);
  EXPECT_TRUE(d1->stateBits() & OdGsSharedRefDefinition::kRetired);
  EXPECT_EQ(node->definitionCount(), 1u);

  // The argument true turns sharing off and false turns it on. The result tells whether that was
  // already the state, so a real change returns false. Turning sharing off also empties the table
  // of definitions.
  EXPECT_TRUE(node->switchSharing(false));  // already on
  EXPECT_FALSE(node->switchSharing(true));
  EXPECT_TRUE(node->sharingOff());
  EXPECT_EQ(node->definitionCount(), 0u);
  EXPECT_TRUE(node->switchSharing(true));  // off twice changes the count once
  EXPECT_FALSE(node->switchSharing(false));
  EXPECT_FALSE(node->sharingOff());
}

// A layer as the cache sees one: a drawable its layer node attaches to.
class LayerDrawable : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
};

// The drawable a test's model opens for an id.
OdGiDrawable*& openableLayer() {
  // The opener is passed to the model as a plain function and cannot capture anything, so the
  // layer reaches it through this static. It outlives the test, which must set it back to null
  // before its layer goes.
  static OdGiDrawable* layer = nullptr;
  return layer;
}

// Opens the layer for one id while a test has set it. Any other id gives a null pointer.
OdSmartPtr<OdGiDrawable> openLayerOnly(OdDbIdStub* id) {
  return id == gstest::fakeId(5) && openableLayer() ? OdSmartPtr<OdGiDrawable>(openableLayer())
                                                    : OdSmartPtr<OdGiDrawable>();
}

// The model invalidates one root's definitions of a block for a view by what they depend on; a
// view's reset drops the whole block when a layer its definitions use is stale for the view, and
// otherwise keeps every definition.
TEST_F(BlockCacheTest, TheBlockNodeInvalidatesOneRootForAViewAndResetsForStaleLayers) {
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  // The space is empty: attaching it and updating serve to give the view its number in the model,
  // which the validity calls below need.
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  const OdInt32 i = view->localViewportIdIn(model.get());
  ASSERT_GE(i, 0);
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  OdGsBlockNode* node = model->record().blockNodeFor(block.get());
  ASSERT_NE(node, nullptr);
  OdGsSharedRefKey first, second;
  // The two keys differ in their root alone, which is enough for two definitions.
  first.root = gstest::fakeId(1);
  second.root = gstest::fakeId(2);
  const OdGsSharedRefDefinitionPtr a = node->makeDefinition(first), b = node->makeDefinition(second);
  // Marks both drawings as valid for the view and as depending on the world-to-eye transform, the
  // property that the cases then change or leave alone.
  a->markValid(i, kVpWorldToEye, 1);
  b->markValid(i, kVpWorldToEye, 1);
  struct Case {
    const char* what;
    OdUInt32 mask;
    OdDbIdStub* root;
    bool aValid, bValid;
  };
  // The order counts, because the definitions are not made valid again between cases. The first
  // two must leave both valid, and the last may take away the first definition's validity but not
  // the second's.
  const Case cases[] = {
      {"a mask the drawings do not depend on", kVpClipPlanes, gstest::fakeId(1), true, true},
      {"no root", kVpWorldToEye, nullptr, true, true},
      {"the first root", kVpWorldToEye, gstest::fakeId(1), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    node->invalidateDefinitionsForView(view, c.mask, c.root);
    EXPECT_EQ(a->isValidForView(i), c.aValid);
    EXPECT_EQ(b->isValidForView(i), c.bValid);
  }

  // No layer is stale: the reset keeps the definitions.
  EXPECT_FALSE(node->blockLayerTest(view));
  node->resetViewData(view);
  // With no stale layer the reset does not touch the table, even though the first definition is no
  // longer valid for the view.
  EXPECT_EQ(node->definitionCount(), 2u);
  // References on a layer never read for the view: the reset drops the whole block.
  OdSmartPtr<LayerDrawable> layer = OdRxObjectImpl<LayerDrawable>::createObject();
  // The layer and the opener are in place before the layer node and the key that names the layer's
  // id are made, so the id can be resolved when the layers are tested.
  openableLayer() = layer.get();
  model->setDrawableOpener(&openLayerOnly);
  new OdGsLayerNode(model.get(), layer.get());  // the model owns it
  OdGsSharedRefKey onLayer;
  onLayer.layer = gstest::fakeId(5);
  node->makeDefinition(onLayer);
  EXPECT_TRUE(node->blockLayerTest(view));
  node->resetViewData(view);
  // All three definitions go, including the two whose keys name no such layer. Those two objects
  // live on through the pointers a and b.
  EXPECT_EQ(node->definitionCount(), 0u);
  // Both are reset because the layer is a local, and the static would otherwise point to a
  // destroyed object in later tests.
  model->setDrawableOpener(nullptr);
  openableLayer() = nullptr;
}

// A vectorizer that has every reference of a block drawn on its own, and a device whose views
// lend it.
class UnsharingVectorizer : public OdGsBaseVectorizer {
 public:
  bool allowsSharedBlockDrawings() const override { return false; }
};

class UnsharingView : public OdGsBaseViewVectorizer {
 public:
  // The view owns its vectorizer and attaches itself once. obtainVectorizer then lends the same
  // object whatever its argument says.
  UnsharingView() { m_own.attachView(this); }
  OdGsBaseVectorizer* obtainVectorizer(bool) override { return &m_own; }

 private:
  OdStaticRxObject<UnsharingVectorizer> m_own;
};

class UnsharingDevice : public OdGsBaseVectorizeDevice {
 protected:
  // The returned pointer takes its own count on the view before the temporary that created it
  // ends.
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<UnsharingView>::createObject().get()); }
};

// Two references of one block at one scale share one drawing, unless the vectorizer refuses
// sharing; a highlighted reference keeps its own drawing unless its device draws highlighting
// itself.
TEST_F(BlockCacheTest, SharingFollowsTheVectorizerAndHighlighting) {
  struct Case {
    const char* what;
    bool refusing;
    bool highlighted;
    bool drawsHighlighting;
    bool shared;
  };
  // Each row changes what decides about sharing: the vectorizer's answer, the highlighting, or a
  // device that draws highlighting itself and so lets a highlighted reference share again.
  const Case cases[] = {
      {"a plain vectorizer", false, false, false, true},
      {"a vectorizer refusing sharing", true, false, false, false},
      {"a highlighted reference", false, true, false, false},
      {"a highlighted reference on a device drawing highlighting", false, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case has its own model and device instead of the fixture's, because the kind of device
    // changes from case to case.
    OdSmartPtr<OdGsBaseModel> m = OdRxObjectImpl<OdGsBaseModel>::createObject();
    m->assignEntityAccessor(&accessor);
    OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
    block->entities.push_back(shape(0, 0, 1).get());
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    OdSmartPtr<Reference> a = reference(block.get(), placement(0, 0)), b = reference(block.get(), placement(5, 0));
    space->entities.push_back(a.get());
    space->entities.push_back(b.get());
    OdSmartPtr<OdGsBaseVectorizeDevice> d;
    if (c.refusing)
      d = OdRxObjectImpl<UnsharingDevice>::createObject();
    else
      d = OdRxObjectImpl<TestDevice>::createObject();
    d->setStateFlags(0x18, c.drawsHighlighting);
    d->setOutputRect({0, 0, 100, 100});
    OdGsViewPtr view = d->makeView(nullptr, nullptr);
    d->adoptView(view.get());
    auto* v = static_cast<OdGsBaseVectorizeView*>(view.get());
    v->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 100, 100, 0);
    v->attachDrawable(space.get(), m.get());
    d->updateDevice(nullptr);
    // The branch can be set only after the first update, since the node does not exist before it.
    // The note of the change then makes the next update decide about sharing again.
    if (c.highlighted) {
      // The viewer highlights the first reference's block entities; the next regeneration draws
      // it again.
      nodeOf(a.get())->assignHighlightBranch(makeHighlightBranch(nullptr, 1));
      m->noteModified(a.get(), space.get());
      d->updateDevice(nullptr);
    }
    ASSERT_NE(nodeOf(a.get()), nullptr);
    ASSERT_NE(nodeOf(a.get())->contents(), nullptr);
    EXPECT_EQ(nodeOf(a.get())->contents()->isSharedReference(), c.shared);
    // The space is detached while the model, the device and the drawables are all still alive.
    v->detachAllDrawables();
  }
}

TEST_F(BlockCacheTest, PerViewWordsOfAReference) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Reference> r = reference(block.get(), placement(0, 0));
  // A node built by hand and never drawn, so its words for the views start out unset. Asking for a
  // view that has no word yet is allowed and gives no awareness and no validity.
  OdGsBlockReferenceNode node(model.get(), r.get());
  EXPECT_TRUE(node.hasNoAwarenessForView(0));
  EXPECT_TRUE(node.hasNoAwarenessForView(7));
  EXPECT_FALSE(node.isValidForView(2));
  node.setAwarenessForView(2, 0x80008u);
  // Setting the word for view 2 must not make view 1, which comes before it, look as if it had
  // been drawn.
  EXPECT_TRUE(node.hasNoAwarenessForView(1));
  EXPECT_EQ(node.viewAwareness(2), 0x80008u);
  EXPECT_TRUE(node.regenAlwaysForView(2));
  // Validity is kept apart from the awareness: clearing it leaves the word 0x80008 unchanged, and
  // setting it again needs no new awareness.
  node.setValidForView(false, 2);
  EXPECT_FALSE(node.isValidForView(2));
  EXPECT_EQ(node.viewAwareness(2), 0x80008u);
  node.setValidForView(true, 2);
  EXPECT_TRUE(node.isValidForView(2));
}

TEST_F(BlockCacheTest, ReferenceTransformsDecomposeIntoPlacementAndScale) {
  struct Case {
    const char* what;
    OdGeMatrix3d m;
    bool ok;
    double sx, sy, sz;
  };
  OdGeMatrix3d skew;
  // The second axis becomes (0.5, 1, 0), whose dot product with the first is 0.5. The axes are no
  // longer perpendicular, so no rotation with three scales can describe the matrix.
  skew.entry[0][1] = 0.5;
  // The z axis has length 0 and gives no direction, so this matrix is refused as well.
  OdGeMatrix3d flat = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 1, 0));
  const Case cases[] = {
      {"rotated and moved", placement(3, 4, 0.7), true, 1, 1, 1},
      {"scaled", placement(0, 0, 0, 2.5), true, 2.5, 2.5, 2.5},
      {"mirrored keeps lengths", OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-2, 1, 1)), true, 2, 1, 1},
      {"skewed", skew, false, 0, 0, 0},
      {"degenerate", flat, false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGePoint3d origin;
    OdGeVector3d axes[3];
    double scales[3];
    ASSERT_EQ(OdGsBlockReferenceNode::decomposeReferenceTransform(c.m, origin, axes, scales), c.ok);
    // For a refused matrix the outputs carry no promise and are not looked at. For the others the
    // scales are axis lengths, so a factor of -2 is reported as 2.
    if (!c.ok) continue;
    EXPECT_NEAR(scales[0], c.sx, 1e-12);
    EXPECT_NEAR(scales[1], c.sy, 1e-12);
    EXPECT_NEAR(scales[2], c.sz, 1e-12);
  }
}

// A shape drawn with a wide lineweight.
class WideShape : public Shape {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    const OdUInt32 flags = Shape::setDrawTraitsImpl(traits);
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    // Assigned after the base class has set its own traits, so this value is the one that stays.
    // Traits of another kind make the cast null and are left alone.
    if (!t.isNull()) t->assignLineWeight(211);
    return flags;
  }
};

// The widest lineweight inside a reference (its block, a nested block, its attribute) is the
// reference's and its container's, so that repainted areas take in the wide lines.
TEST_F(BlockCacheTest, TheWidestLineweightInsideAReferenceIsTheReferences) {
  OdSmartPtr<WideShape> wide = OdRxObjectImpl<WideShape>::createObject();
  wide->center = OdGePoint3d(0, 0, 0);
  wide->radius = 2;
  OdSmartPtr<Block> holding = OdRxObjectImpl<Block>::createObject();
  holding->entities.push_back(wide.get());
  OdSmartPtr<Block> outer = OdRxObjectImpl<Block>::createObject();
  outer->entities.push_back(reference(holding.get(), placement(1, 1)).get());
  OdSmartPtr<Block> thin = OdRxObjectImpl<Block>::createObject();
  thin->entities.push_back(shape(0, 0, 2).get());
  struct Case {
    const char* what;
    OdSmartPtr<Reference> top;
  };
  // The block of this reference has only thin content, so a wide result can come from nowhere but
  // the attribute.
  OdSmartPtr<Reference> withAttribute = reference(thin.get(), placement(0, 0));
  withAttribute->attributes.push_back(wide.get());
  const Case cases[] = {
      {"in its block", reference(holding.get(), placement(0, 0))},
      {"in its private block", gstest::clippedReference(holding.get(), placement(0, 0))},
      {"in a nested block", reference(outer.get(), placement(-1, -1))},
      {"as its attribute", withAttribute},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
    space->entities.push_back(c.top.get());
    PrimitiveLog log;
    OdGsBaseViewVectorizer* view = addView(log);
    view->attachDrawable(space.get(), model.get());
    device->updateDevice(nullptr);
    OdGsBlockReferenceNode* node = nodeOf(c.top.get());
    ASSERT_NE(node, nullptr);
    // 23 is the index under which the cache keeps the lineweight 211. The wide shape lies at a
    // different depth in each case, and the index has to travel up to the reference and from there
    // to the root container.
    EXPECT_EQ(node->lineweightIndex(), 23u);
    OdGsContainerNode* root = model->rootContainerFor(space.get());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->lineweightIndex(), 23u);
    // The log ends with this round of the loop, so the view is routed away from it and dropped
    // from the device. The model stays, and later cases meet the node of the shared block again.
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
    device->dropView(view);
    views.clear();
  }
}

// A shape that notes the colour, layer and lineweight it is drawn under.
class NotingShape : public Shape {
 public:
  using Note = std::tuple<const NotingShape*, OdUInt32, OdDbIdStub*, OdInt32>;
  // Must point to a set before the shape is drawn. A set, not a list, because the cache draws a
  // shared shape fewer times than direct drawing does, and repeated equal notes must not make the
  // two results differ.
  std::set<Note>* notes = nullptr;
  OdInt32 lineweight = -2;  // ByBlock
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    const OdUInt32 flags = Shape::setDrawTraitsImpl(traits);
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) t->assignLineWeight(lineweight);
    return flags;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (auto* v = dynamic_cast<OdGiBaseVectorizer*>(draw)) {
      // Read while the shape is being drawn, when ByBlock and layer "0" are already resolved
      // against the reference around it.
      const OdGiEffectiveTraitsData& e = v->effectiveTraits();
      notes->insert({this, e.color.rawValue(), e.layer, e.lineweight});
    }
    return Shape::produceWorldGeometryImpl(draw);
  }
};

// Entities in a block drawn through the cache resolve ByBlock traits and layer "0" against the
// reference that shows them, as drawing directly does: in shared and private drawings, in a
// multi-insert, and through nested references whose own traits may be ByBlock.
TEST_F(BlockCacheTest, BlockContentsTakeTheTraitsOfTheReferenceThatShowsThem) {
  constexpr OdUInt32 kByBlock = 0xC1000000u, kByLayer = 0xC0000000u;
  constexpr OdUInt32 kRed = 0xC3000001u, kBlue = 0xC3000005u, kCyan = 0xC3000004u;
  gstest::TestContext context;
  OdDbIdStub* zero = gstest::fakeId(21);
  OdDbIdStub* cyanLayer = gstest::fakeId(22);
  // Two layers: "0" with the colour 0xC3000007 and the one the references lie on, with cyan. An
  // entity that stays on layer "0" by mistake gives itself away by that first colour.
  for (auto [id, flags, color, lineweight] :
       {std::tuple{zero, 0x40000u | 0x8000u, 0xC3000007u, 18}, std::tuple{cyanLayer, 0x40000u, kCyan, 35}}) {
    OdSmartPtr<gstest::TestLayer> layer = OdRxObjectImpl<gstest::TestLayer>::createObject();
    layer->id = id;
    layer->flags = flags;
    layer->color = OdCmRawColor(color);
    layer->lineweight = lineweight;
    context.objects[id] = layer;
  }
  std::set<NotingShape::Note> direct, cached;
  std::set<NotingShape::Note>* notes = &direct;
  auto noting = [&](double x, OdUInt32 color, OdDbIdStub* layer) {
    OdSmartPtr<NotingShape> s = OdRxObjectImpl<NotingShape>::createObject();
    s->center = OdGePoint3d(x, 0, 0);
    s->color = OdCmRawColor(color);
    s->layer = layer;
    s->notes = notes;
    return s;
  };
  // A leaf block of a ByBlock shape on layer "0"; the inner block holds it through a ByBlock
  // reference on layer "0", which passes the outer reference's colour and layer on, and through
  // a blue one.
  OdSmartPtr<NotingShape> byBlock = noting(0, kByBlock, zero), onZero = noting(2, kByLayer, zero);
  // The leaf block is used by all the top references and both nested ones, so every difference in
  // the notes comes from the references and not from the shapes.
  OdSmartPtr<Block> leaf = OdRxObjectImpl<Block>::createObject();
  leaf->entities.push_back(byBlock.get());
  leaf->entities.push_back(onZero.get());
  OdSmartPtr<Block> inner = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Reference> passing = reference(leaf.get(), placement(0, 3));
  passing->color = OdCmRawColor(kByBlock);
  passing->layer = zero;
  OdSmartPtr<Reference> blue = reference(leaf.get(), placement(0, 6));
  blue->color = OdCmRawColor(kBlue);
  blue->layer = cyanLayer;
  inner->entities.push_back(passing.get());
  inner->entities.push_back(blue.get());

  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  auto place = [&](const OdSmartPtr<Reference>& r, OdUInt32 color, OdDbIdStub* layer) {
    r->color = OdCmRawColor(color);
    r->layer = layer;
    space->entities.push_back(r.get());
    return r;
  };
  OdSmartPtr<Reference> red1 = place(reference(leaf.get(), placement(0, 0)), kRed, cyanLayer);
  OdSmartPtr<Reference> red2 = place(reference(leaf.get(), placement(10, 0)), kRed, cyanLayer);
  OdSmartPtr<Reference> byLayer = place(reference(leaf.get(), placement(20, 0)), kByLayer, cyanLayer);
  place(gstest::clippedReference(leaf.get(), placement(30, 0)), kBlue, cyanLayer);
  // The grid is ByLayer on the cyan layer, so its ByBlock shape must be noted in cyan, like the
  // one under byLayer.
  place(gstest::gridReference(leaf.get(), placement(40, 0)), kByLayer, cyanLayer);
  place(reference(inner.get(), placement(50, 0)), kRed, cyanLayer);

  PrimitiveLog directLog, cachedLog;
  OdGsBaseViewVectorizer* view = addView(directLog);
  view->assignDrawingContext(&context);
  view->attachDrawable(space.get(), nullptr);
  device->updateDevice(nullptr);
  view->detachAllDrawables();
  notes = &cached;
  // The same shapes are drawn again, so their notes are turned to the other set between the two
  // runs. Otherwise both runs would write into the direct set.
  for (NotingShape* s : {byBlock.get(), onZero.get()}) s->notes = notes;
  OdGsBaseViewVectorizer* through = addView(cachedLog);
  through->assignDrawingContext(&context);
  through->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  expectSameStream(cachedLog.lines, directLog.lines);

  struct Want {
    const NotingShape* shape;
    OdUInt32 color;
    OdDbIdStub* layer;
  };
  // The first row is the ByBlock shape under a red reference. The second is the ByLayer shape on
  // layer "0", which moves to the reference's layer and takes its cyan. The third is the ByBlock
  // shape under the ByLayer reference, the fourth under a blue one.
  const Want want[] = {
      {byBlock.get(), kRed, cyanLayer},
      {onZero.get(), kCyan, cyanLayer},
      {byBlock.get(), kCyan, cyanLayer},
      {byBlock.get(), kBlue, cyanLayer},
  };
  for (const auto* got : {&direct, &cached}) {
    SCOPED_TRACE(got == &direct ? "direct" : "cached");
    for (const Want& w : want) {
      const bool found = std::any_of(got->begin(), got->end(), [&](const NotingShape::Note& n) {
        return std::get<0>(n) == w.shape && std::get<1>(n) == w.color && std::get<2>(n) == w.layer;
      });
      EXPECT_TRUE(found) << std::hex << w.color;
    }
    // Nothing falls back to the colour of no reference.
    for (const NotingShape::Note& n : *got) EXPECT_NE(std::get<1>(n), 0xC3000007u);
  }
  // Compares the whole notes including the lineweight, so a combination that appears in one way of
  // drawing only is caught too.
  EXPECT_EQ(cached, direct);
  // References with equal traits share a drawing; one of another colour under ByBlock does not.
  ASSERT_TRUE(nodeOf(red1.get())->contents()->isSharedReference());
  // Both checks stand before the lambda below, whose cast is valid for shared references only.
  ASSERT_TRUE(nodeOf(byLayer.get())->contents()->isSharedReference());
  auto definitionOf = [&](Reference* r) {
    return static_cast<OdGsSharedReferenceImpl*>(nodeOf(r)->contents())->definition();
  };
  EXPECT_EQ(definitionOf(red1.get()), definitionOf(red2.get()));
  EXPECT_NE(definitionOf(red1.get()), definitionOf(byLayer.get()));

  // The context is a local of the test while the views live until TearDown, so both views have to
  // let go of it here.
  for (OdGsBaseViewVectorizer* v : {view, through}) v->assignDrawingContext(nullptr);
  through->detachAllDrawables();
}

// A shape that asks the vectorizer drawing it to stop, while armed.
class StoppingShape : public Shape {
 public:
  mutable bool armed = true;
  // The circle is drawn before the stop is asked for, so the interrupted drawing holds real
  // content that could be mistaken for a complete one.
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    Shape::produceWorldGeometryImpl(draw);
    if (armed) static_cast<OdGiBaseVectorizer*>(draw)->setAbortRequest(true);
    return true;
  }
};

// A drawing stopped inside a block leaves the references that hold it, at every level, out of
// date for the view: none of them takes what was drawn before the stop as its drawing, and the
// next update draws them whole.
TEST_F(BlockCacheTest, AStopInsideABlockLeavesEveryReferenceAroundItToTheNextUpdate) {
  OdSmartPtr<Block> inner = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<StoppingShape> stopping = OdRxObjectImpl<StoppingShape>::createObject();
  stopping->center = OdGePoint3d(1, 0, 0);
  inner->entities.push_back(shape(0, 0, 1).get());
  // Placed between two ordinary shapes: one is drawn before the stop and one would come after it.
  inner->entities.push_back(stopping.get());
  inner->entities.push_back(shape(2, 0, 1).get());
  OdSmartPtr<Block> outer = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Reference> nested = reference(inner.get(), placement(1, 1));
  outer->entities.push_back(shape(0, 3, 1).get());
  outer->entities.push_back(nested.get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Reference> top = reference(outer.get(), placement(-5, -5, 0.3));
  space->entities.push_back(top.get());
  PrimitiveLog direct, cached;
  // Disarmed for the direct run, which supplies the complete stream to compare with, and armed
  // again for the first cached run.
  stopping->armed = false;
  addView(direct)->attachDrawable(space.get(), nullptr);
  device->updateDevice(nullptr);
  views[0]->detachAllDrawables();
  stopping->armed = true;
  addView(cached)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  const OdInt32 i = model->localViewportId(views[1]);
  OdGsBlockReferenceNode* topNode = nodeOf(top.get());
  ASSERT_NE(topNode, nullptr);
  // The stop happens two levels below this reference. Were it valid here, the next update would
  // play the incomplete drawing.
  EXPECT_FALSE(topNode->isValidForView(i));
  stopping->armed = false;
  // What the stopped update wrote is thrown away, and the comparison is made with the next update
  // alone.
  cached.lines.clear();
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_TRUE(topNode->isValidForView(i));
  expectSameStream(cached.lines, direct.lines);
  // From the recordings now.
  cached.lines.clear();
  device->invalidateEverything();
  device->updateDevice(nullptr);
  expectSameStream(cached.lines, direct.lines);
}

}  // namespace

}  // namespace gs_block_cache_test

namespace gs_block_cache_test {

namespace {

TEST_F(BlockCacheTest, AReferenceRecordsANestedMetafileWhereItsContentPlays) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<OdGiDrawable> ref = reference(block.get(), placement(0, 0));
  space->entities.push_back(ref.get());
  PrimitiveLog cached;
  OdGsBaseViewVectorizer* view = addView(cached);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsBlockReferenceNode* node = nodeOf(ref.get());
  ASSERT_NE(node, nullptr);
  const OdInt32 i = model->localViewportId(view);
  // What the reference recorded for this view. The block's content is not in it as geometry: a
  // marker chunk holds its place, so that the content is played at that point in the order.
  const OdGsEntityNode::MetafilePtr m = node->metafileForView(i);
  ASSERT_NE(m, nullptr);
  int markers = 0;
  for (const OdGsMetafileChain& chunk : m->chunks)
    if (chunk.isNestedMarker()) {
      ++markers;
      EXPECT_TRUE(chunk.geometry() == nullptr);
      EXPECT_EQ(chunk.metafile->classDescriptor(), OdGsNestedMetafile::desc());
    }
  // Exactly one marker, since with two the content would be played twice and with none it would be
  // missing.
  EXPECT_EQ(markers, 1);

  // The display context plays the content of a reference only.
  OdGsDisplayContext display(view->vectorizer(), *view, *model, i);
  OdGsNestedMetafilePtr nested = OdGsNestedMetafile::createObject();
  EXPECT_FALSE(display.displayNestedMetafile(node, nullptr));
  EXPECT_FALSE(display.displayNestedMetafile(nullptr, nested.get()));
  OdSmartPtr<OdGiDrawable> loose = shape(5, 5, 1);
  OdGsEntityNode plain(model.get(), loose.get());
  EXPECT_FALSE(display.displayNestedMetafile(&plain, nested.get()));
  const std::size_t before = cached.lines.size();
  EXPECT_TRUE(display.displayNestedMetafile(node, nested.get()));
  // The reference draws nothing of its own: its content again.
  EXPECT_EQ(cached.lines.size(), 2 * before);
}

}  // namespace

// A reference the vectorizer leaves out (it is invisible) is valid for the view without extents,
// aware of what the vectorizer asked; the next update does not draw it again.
class HiddenReference : public Reference {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    return Reference::setDrawTraitsImpl(traits) | kGiAttrInvisible;
  }
};

TEST_F(BlockCacheTest, AReferenceTheVectorizerLeavesOutIsValidWithoutExtents) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Shape> inside = shape(0, 0, 1);
  block->entities.push_back(inside.get());
  OdSmartPtr<HiddenReference> hidden = OdRxObjectImpl<HiddenReference>::createObject();
  // Filled in by hand, because the helper reference() makes a plain Reference and not this class.
  hidden->block = block;
  hidden->xform = placement(3, 3);
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->entities.push_back(hidden.get());
  PrimitiveLog log;
  addView(log)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsBlockReferenceNode* node = nodeOf(hidden.get());
  ASSERT_NE(node, nullptr);
  const OdInt32 i = model->localViewportId(views[0]);
  // Valid although nothing was drawn: if being left out meant being out of date, each update would
  // try the reference again. The awareness tells when that decision has to be made anew.
  EXPECT_TRUE(node->isValidForView(i));
  EXPECT_FALSE(node->hasNoAwarenessForView(i));
  OdGeExtents3d box;
  EXPECT_FALSE(node->cachedExtents(box));
  EXPECT_TRUE(node->isEmptyNode());
  // The block is never entered for a hidden reference, so its shape is not drawn even once to be
  // recorded.
  EXPECT_EQ(inside->drawn, 0);
  EXPECT_TRUE(log.lines.empty());
  // Past the words: no awareness.
  EXPECT_TRUE(node->hasNoAwarenessForView(i + 5));
  EXPECT_FALSE(node->isValidForView(i + 5));
}

// A shape drawn anew at every update.
class VolatileShape : public Shape {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    return Shape::setDrawTraitsImpl(traits) | 0x100;
  }
};

// A reference whose block holds something drawn at every update draws again for that only: the
// block's other entities stay as they were recorded.
TEST_F(BlockCacheTest, AReferenceDrawnAgainOnlyForWhatIsDrawnEveryTimeKeepsTheRest) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Shape> steady = shape(0, 0, 1);
  OdSmartPtr<VolatileShape> moving = OdRxObjectImpl<VolatileShape>::createObject();
  moving->center = OdGePoint3d(2, 0, 0);
  block->entities.push_back(steady.get());
  block->entities.push_back(moving.get());
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  OdSmartPtr<Reference> r = reference(block.get(), placement(3, 3));
  space->entities.push_back(r.get());
  PrimitiveLog log;
  addView(log)->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_EQ(steady->drawn, 1);
  ASSERT_EQ(moving->drawn, 1);
  OdGsBlockReferenceNode* node = nodeOf(r.get());
  ASSERT_NE(node, nullptr);
  const OdInt32 i = model->localViewportId(views[0]);
  // The need to draw at each update comes from the shape inside the block and has to reach the
  // reference, or the update would play the old recording.
  EXPECT_TRUE(node->regenAlwaysForView(i));
  // The count starts at 2 because the first update already drew both shapes once. After each pass
  // the moving shape has been drawn pass times, the steady one still once.
  for (int pass = 2; pass <= 3; ++pass) {
    log.lines.clear();
    device->invalidateEverything();
    device->updateDevice(nullptr);
    EXPECT_EQ(moving->drawn, pass);
    EXPECT_EQ(steady->drawn, 1);
    EXPECT_FALSE(log.lines.empty());
  }
}

// The attribute nodes stand for the reference's attributes in order; a reference whose attribute
// list changed loses its attribute nodes when its drawing is dropped, an unchanged one keeps them.
class ListingAccessor : public TestAccessor {
 public:
  class Data : public OdGiIndirectEntityDataForBlockRef {
   public:
    class Iterator : public AttribIterator {
     public:
      // Takes its own copy of the ids, so a test may change the list without disturbing an
      // iteration under way. objectId may be asked only while done() is false.
      explicit Iterator(std::vector<OdDbIdStub*> ids) : m_ids(std::move(ids)) {}
      void start() override { m_at = 0; }
      bool done() const override { return m_at >= m_ids.size(); }
      void step() override { ++m_at; }
      OdDbIdStub* objectId() const override { return m_ids[m_at]; }
      // Offers no entity, so the attributes are known through their ids alone.
      OdSmartPtr<OdGiDrawable> entity() const override { return OdSmartPtr<OdGiDrawable>(); }

     private:
      std::vector<OdDbIdStub*> m_ids;
      std::size_t m_at = 0;
    };
    std::vector<OdDbIdStub*> ids;
    // The id reported as the referenced block, null unless a test sets it.
    OdDbIdStub* block = nullptr;
    OdDbIdStub* blockId(const OdRxObject*) const override { return block; }
    OdGeMatrix3d& blockTransform(OdGeMatrix3d& matrix, const OdRxObject*) const override { return matrix; }
    AttribIteratorPtr newAttribIterator(const OdGiDrawable*, bool) const override {
      return AttribIteratorPtr(new Iterator(ids));
    }
  };
  // Returns the same data for any object asked about as a block reference and null for other
  // kinds. The cast is needed because the method is const while the result is not.
  OdGiIndirectEntityDataBase* dataForKind(const OdRxObject*, OdInt32 kind) const override {
    return kind == kBlockReference ? const_cast<Data*>(&data) : nullptr;
  }
  Data data;
};

TEST_F(BlockCacheTest, AttributeNodesStayWhileTheAttributeListIsUnchanged) {
  OdStaticRxObject<ListingAccessor> listing;
  model->assignEntityAccessor(&listing);
  gstest::TestContext objects;
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  OdSmartPtr<Shape> tag = shape(0, -2, 0.5), label = shape(0, 2, 0.25);
  tag->id = gstest::fakeId(51);
  label->id = gstest::fakeId(52);
  // The accessor supplies ids only, so the drawing context is given the shapes that belong to
  // them.
  objects.objects[tag->id] = tag.get();
  objects.objects[label->id] = label.get();
  OdSmartPtr<Reference> r = reference(block.get(), placement(3, 3));
  r->attributes = {tag.get(), label.get()};
  listing.data.ids = {tag->id, label->id};
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->entities.push_back(r.get());
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->assignDrawingContext(&objects);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsBlockReferenceNode* node = nodeOf(r.get());
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(node->attributeNodes().size(), 2u);
  EXPECT_EQ(node->firstAttributeNode(), node->attributeNodes().front());
  EXPECT_NE(node->firstContentNode(), nullptr);
  struct Case {
    const char* what;
    std::vector<OdDbIdStub*> listed;
    bool kept;
  };
  const Case cases[] = {
      {"unchanged", {tag->id, label->id}, true},
      {"reordered", {label->id, tag->id}, false},
      {"one removed", {tag->id}, false},
      {"one added", {tag->id, label->id, gstest::fakeId(53)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case before may have dropped the attribute nodes. The full list and a new update bring
    // both back, so each case starts from the same two nodes.
    listing.data.ids = {tag->id, label->id};
    device->invalidateEverything();
    device->updateDevice(nullptr);
    ASSERT_EQ(node->attributeNodes().size(), 2u);
    const OdGsEntityNode* first = node->attributeNodes().front();
    // The list changes after the drawing, so the nodes now stand for the older one. Number and
    // order both count: swapping two ids is as much a change as removing one, and the added id 53
    // needs no object behind it.
    listing.data.ids = c.listed;
    EXPECT_EQ(node->attributesMatch(r.get()), c.kept);
    node->dropCachedData(model->rootContainerFor(space.get()), nullptr, 0);
    if (c.kept) {
      ASSERT_EQ(node->attributeNodes().size(), 2u);
      // The same node object, not a new one made for the same attribute.
      EXPECT_EQ(node->attributeNodes().front(), first);
    } else {
      EXPECT_TRUE(node->attributeNodes().empty());
    }
  }
  view->detachAllDrawables();
  // The context is a local of the test and must not stay assigned to a view that lives until
  // TearDown.
  view->assignDrawingContext(nullptr);
}

// An attribute draws lit while the reference's highlight branch names its position, and only then.
class LitProbe : public Shape {
 public:
  // One entry for each time the shape is drawn. Comparing it with a vector of one element checks
  // the number of drawings along with the highlighting. It is mutable because drawing is a const
  // method.
  mutable std::vector<bool> lit;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    const auto* v = dynamic_cast<const OdGsBaseVectorizer*>(draw);
    // A drawing object that is not a cache vectorizer makes the cast null and counts as unlit.
    lit.push_back(v && v->isHighlighting());
    return Shape::produceWorldGeometryImpl(draw);
  }
};

TEST_F(BlockCacheTest, AnAttributeNamedByTheReferencesBranchDrawsLit) {
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  block->entities.push_back(shape(0, 0, 1).get());
  OdSmartPtr<LitProbe> tag = OdRxObjectImpl<LitProbe>::createObject();
  OdSmartPtr<LitProbe> label = OdRxObjectImpl<LitProbe>::createObject();
  OdSmartPtr<Reference> r = reference(block.get(), placement(3, 3));
  r->attributes = {tag.get(), label.get()};
  OdSmartPtr<Space> space = OdRxObjectImpl<Space>::createObject();
  space->entities.push_back(r.get());
  PrimitiveLog log;
  OdGsBaseViewVectorizer* view = addView(log);
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsBlockReferenceNode* node = nodeOf(r.get());
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(tag->lit, std::vector<bool>{false});
  ASSERT_EQ(label->lit, std::vector<bool>{false});
  struct Case {
    const char* what;
    // The marker names an attribute by its position counted from 1: 1 is the tag, 2 the label, and
    // 9 lies past both, so neither is lit.
    OdInt32 marker;
    bool tagLit, labelLit;
  };
  for (const Case& c : {Case{"second named", 2, false, true}, Case{"first named", 1, true, false},
                        Case{"none named", 9, false, false}}) {
    SCOPED_TRACE(c.what);
    node->assignHighlightBranch(makeHighlightBranchForDrawable(r.get(), c.marker));
    tag->lit.clear();
    label->lit.clear();
    // Assigning a branch does not draw anything by itself. The note of the change makes the next
    // update draw the attributes again, with both records cleared beforehand.
    model->noteModified(r.get(), space.get());
    device->updateDevice(nullptr);
    // The branch is stored in the node, so the change must be handled without replacing the node,
    // or the highlighting would be lost with it.
    ASSERT_EQ(nodeOf(r.get()), node);
    EXPECT_EQ(tag->lit, std::vector<bool>{c.tagLit});
    EXPECT_EQ(label->lit, std::vector<bool>{c.labelLit});
  }
  node->assignHighlightBranch(nullptr);
  view->detachAllDrawables();
}

// A block reference whose block is already on the drawable path is its own indirect owner.
TEST_F(BlockCacheTest, AReferenceToABlockOnThePathIsItsOwnIndirectOwner) {
  OdStaticRxObject<ListingAccessor> listing;
  model->assignEntityAccessor(&listing);
  OdSmartPtr<Block> block = OdRxObjectImpl<Block>::createObject();
  OdSmartPtr<Reference> r = reference(block.get(), placement(0, 0));
  listing.data.block = gstest::fakeId(54);
  // The head of the path. Each local descriptor links itself in front of the one before it, so
  // inner ends up as the head with outer behind it.
  OdGiDrawableDesc* slot = nullptr;
  OdGiLocalDrawableDesc outer(slot);
  outer.objectId = gstest::fakeId(55);
  OdGiLocalDrawableDesc inner(slot);
  inner.objectId = gstest::fakeId(56);
  EXPECT_FALSE(pathContainsIndirectOwner(slot, r.get(), *model));
  // The block's id is now on the outer descriptor and not on the head, so finding it takes a walk
  // along the whole path.
  outer.objectId = gstest::fakeId(54);
  EXPECT_TRUE(pathContainsIndirectOwner(slot, r.get(), *model));
  // Not a reference: never.
  EXPECT_FALSE(pathContainsIndirectOwner(slot, block.get(), *model));
}

// The traits a reference is keyed by: the plot style only when asked for.
TEST_F(BlockCacheTest, ATraitsSnapshotCopiesThePlotStyleOnlyWhenAsked) {
  OdGiEffectiveTraitsData traits;
  traits.layer = gstest::fakeId(57);
  traits.lineweight = 35;
  traits.plotStyleKind = 1;
  traits.plotStyleId = gstest::fakeId(58);
  for (bool copy : {false, true}) {
    const OdGsTraitsSnapshot snapshot(7, traits, OdGePoint3d(1, 2, 3), copy);
    EXPECT_EQ(snapshot.key, 7u);
    EXPECT_EQ(snapshot.layer, traits.layer);
    EXPECT_EQ(snapshot.lineweight, 35);
    // Without the copy the kind reads 2 and the id null, whatever the traits hold, so references
    // that differ in plot style alone get equal snapshots. With it the 1 and the id of the traits
    // come through.
    EXPECT_EQ(snapshot.plotStyleKind, copy ? 1 : 2);
    EXPECT_EQ(snapshot.plotStyle, copy ? traits.plotStyleId : nullptr);
    EXPECT_TRUE(snapshot.point.isEqualTo(OdGePoint3d(1, 2, 3)));
  }
}

// A query shape moved into a reference's space: the shared shapes stay, any other is a moved
// clone the holder keeps.
TEST_F(BlockCacheTest, AQueryShapeIsMovedByACloneTheHolderKeeps) {
  // Owns the moved clone. The pointer returned for a moved shape is valid as long as this holder
  // keeps it.
  std::unique_ptr<OdSiShape> holder;
  const OdGeMatrix3d moved = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, 0));
  // The whole space and the empty one stay the same under any movement, so they come back as they
  // are and the holder remains empty.
  EXPECT_EQ(transformedQueryShape(&OdSi::overallSpace(), holder, moved), &OdSi::overallSpace());
  EXPECT_EQ(transformedQueryShape(&OdSi::noSpace(), holder, moved), &OdSi::noSpace());
  EXPECT_EQ(holder, nullptr);
  const OdSi::BBox box(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1));
  const OdSiShape* shape = transformedQueryShape(&box, holder, moved);
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape, holder.get());
  // The unit box moved by 10 covers x from 10 to 11, which takes in 10.2 to 10.8. The original
  // ends at x = 1 and must still miss these extents, which shows that the clone was moved and not
  // the box itself.
  const OdGeExtents3d there(OdGePoint3d(10.2, 0.2, 0.2), OdGePoint3d(10.8, 0.8, 0.8));
  EXPECT_TRUE(shape->testBoxSecond(there, false, geDefaultTolerance));
  EXPECT_FALSE(box.testBoxSecond(there, false, geDefaultTolerance));
}

}  // namespace gs_block_cache_test
