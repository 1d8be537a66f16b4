// A model shared by views, driven as a viewer drives it: drawables change, come and go, paths are
// highlighted, layouts switch; what each change invalidates on the device is checked, and the
// nodes the model keeps in its lists.

#include <algorithm>
#include <functional>
#include <chrono>
#include <thread>
#include <cmath>
#include <vector>

#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiMaterialTraits.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gs/cache/OdGsContainerNode.h"
#include "gs/cache/OdGsEntityNode.h"
#include "gs/cache/OdGsHighlightBranch.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "gs/cache/OdGsLayerNode.h"
#include "gs/cache/OdGsLayerTraitsReader.h"
#include "gs/cache/OdGsLightNode.h"
#include "gs/cache/OdGsMaterialNode.h"
#include "gi/clip/OdSiShape.h"
#include "gs/cache/OdGsSpatialIndex.h"
#include "gs/cache/OdGsRegenContext.h"
#include "gs/model/OdGsBaseModel.h"
#include "gs/model/OdGsModelPaths.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace {

// Keeps the device regions it is told, as a window's device does.
class RegionDevice : public gstest::VectorizeTestDevice {
 public:
  bool usesOwnUpdateLoop() const override { return true; }
};

// A small square at a point; what it asks for and answers is set by the test.
class Square : public gstest::TestDrawable {
 public:
  OdGePoint3d at;
  double half = 0.5;
  OdUInt32 attributes = 0x1;
  OdUInt32 kind = 0;
  bool asksMaterial = false;
  mutable int drawn = 0;
  OdUInt32 drawableKind() const override { return kind; }
  int lineweight = -1;  // ByLayer unless set
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    if (asksMaterial && traits) OdSmartPtr<OdGiMaterialTraits>::cast(traits);
    if (lineweight >= 0)
      if (OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits); !t.isNull())
        t->assignLineWeight(lineweight);
    return attributes;
  }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    ++drawn;
    const OdGePoint3d p[5] = {at + OdGeVector3d(-half, -half, 0), at + OdGeVector3d(half, -half, 0),
                              at + OdGeVector3d(half, half, 0), at + OdGeVector3d(-half, half, 0),
                              at + OdGeVector3d(-half, -half, 0)};
    draw->worldGeometry()->drawPolylinePoints(5, p, nullptr, -1);
    return true;
  }
};

// A space: draws its children nested.
class Space : public gstest::TestDrawable {
 public:
  std::vector<OdSmartPtr<Square>> children;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x2; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (const auto& child : children) draw->worldGeometry()->drawNestedDrawable(child.get());
    return true;
  }
  OdSmartPtr<Square> add(double x, double y) {
    OdSmartPtr<Square> s = OdRxObjectImpl<Square>::createObject();
    s->at = OdGePoint3d(x, y, 0);
    children.push_back(s);
    return s;
  }
};

// One element of a highlighted path.
class Element : public OdGiPathNode {
 public:
  Element(const OdGiPathNode* parent, const OdGiDrawable* drawable, OdInt32 marker = 0)
      : m_parent(parent), m_drawable(drawable), m_marker(marker) {}
  const OdGiPathNode* parentNode() const override { return m_parent; }
  OdDbIdStub* drawableObjectId() const override { return m_drawable->objectIdentity(); }
  const OdGiDrawable* drawableObject() const override { return m_drawable; }
  OdInt32 nodeSelectionMarker() const override { return m_marker; }

 private:
  const OdGiPathNode* m_parent;
  const OdGiDrawable* m_drawable;
  OdInt32 m_marker;
};

// A long transaction editing one block, its work set given by the test, and a sort table.
class EditingAccessor : public OdGiIndirectEntityAccessorStub {
 public:
  class Transaction : public OdGiIndirectEntityDataForLongTransaction {
   public:
    EditingAccessor* owner = nullptr;
    OdDbIdStub* destinationBlockId(const OdRxObject*) const override { return owner->block; }
    bool isInWorkSet(const OdRxObject*, OdDbIdStub* id) const override {
      return std::find(owner->workSet.begin(), owner->workSet.end(), id) != owner->workSet.end();
    }
    class Iterator : public WorkSetIterator {
     public:
      explicit Iterator(std::vector<OdDbIdStub*> ids) : m_ids(std::move(ids)) {}
      bool done() const override { return m_at >= m_ids.size(); }
      void step() override { ++m_at; }
      OdDbIdStub* objectId() const override { return m_ids[m_at]; }

     private:
      std::vector<OdDbIdStub*> m_ids;
      std::size_t m_at = 0;
    };
    WorkSetIteratorPtr newWorkSetIterator(const OdGiDrawable*, bool, bool) const override {
      return WorkSetIteratorPtr(new Iterator(owner->workSet));
    }
    OdDbIdStub* activeTransactionId(const OdRxObject*) const override { return owner->activeId; }
  };
  class Sorting : public OdGiIndirectEntityDataForSortents {
   public:
    EditingAccessor* owner = nullptr;
    OdDbIdStub* blockId(const OdRxObject*) const override { return owner->block; }
  };
  EditingAccessor() {
    transaction.owner = this;
    sorting.owner = this;
  }
  bool isOfKind(const OdRxObject* object, OdInt32 kind) const override {
    return (kind == kLongTransaction && object == transactionObject) || (kind == kSortTable && object == sortTable);
  }
  OdGiIndirectEntityDataBase* dataForKind(const OdRxObject* object, OdInt32 kind) const override {
    if (kind == kLongTransaction && (object == transactionObject || !object))
      return const_cast<Transaction*>(&transaction);
    if (kind == kSortTable && object == sortTable) return const_cast<Sorting*>(&sorting);
    return nullptr;
  }
  const OdRxObject* transactionObject = nullptr;
  const OdRxObject* sortTable = nullptr;
  OdDbIdStub* block = nullptr;
  OdDbIdStub* activeId = nullptr;
  std::vector<OdDbIdStub*> workSet;
  Transaction transaction;
  Sorting sorting;
};

// Opens the test's drawables by id and names the drawing they belong to.
class ObjectsContext : public gstest::TestContext {
 public:
  OdRxObject* database = nullptr;
  OdRxObject* drawingDatabase() const override { return database; }
};

gstest::TestContext* g_objects = nullptr;

OdSmartPtr<OdGiDrawable> openFromTest(OdDbIdStub* id) {
  return g_objects ? g_objects->fetchDrawableForId(id) : OdSmartPtr<OdGiDrawable>();
}

class SharedModelTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<RegionDevice>::createObject();
    device->setOutputRect({0, 0, 200, 200});
    model = OdRxObjectImpl<OdGsBaseModel>::createObject();
    g_objects = &objects;
    model->setDrawableOpener(&openFromTest);
    space = OdRxObjectImpl<Space>::createObject();
    space->id = gstest::fakeId(1);
    objects.objects[space->id] = space.get();
  }
  void TearDown() override {
    for (OdGsViewImpl* v : views) static_cast<OdGsBaseViewVectorizer*>(v)->assignDrawingContext(nullptr);
    views.clear();
    device.releaseHeld();
    model.releaseHeld();
    space.releaseHeld();
    objects.objects.clear();
    g_objects = nullptr;
    GsTest::TearDown();
  }
  // A view over the whole device looking down at the square from -10 to 10.
  OdGsViewImpl* addView() {
    OdGsViewPtr view = device->makeView(nullptr, nullptr);
    device->adoptView(view.get());
    auto* v = static_cast<OdGsBaseViewVectorizer*>(view.get());
    v->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    v->placeCamera(OdGePoint3d(0, 0, 10), OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0), 20, 20, 0);
    v->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    v->assignDrawingContext(&objects);
    v->placeOutputRect(0, 0, 200, 200);
    views.push_back(v);
    return v;
  }
  void showSpace() {
    addView()->attachDrawable(space.get(), model.get());
    device->updateDevice(nullptr);
    ASSERT_TRUE(device->invalidRects().empty());
  }
  OdGsContainerNode* root() { return model->existingRootContainer(space.get()); }
  static OdGsEntityNode* nodeOf(const OdGiDrawable* d) { return dynamic_cast<OdGsEntityNode*>(d->attachedGsNode()); }
  static int listed(const OdGsBaseModel& m, int kind) {
    int n = 0;
    for (OdGsNode* node = m.firstNode(kind); node; node = node->nextNode()) ++n;
    return n;
  }
  // The device rectangle of a world square, through the first view.
  OdGsDCRect deviceSquare(const Square& s) const {
    OdGeExtents3d box(s.at - OdGeVector3d(s.half, s.half, 0), s.at + OdGeVector3d(s.half, s.half, 0));
    box.reboxAfterTransform(views[0]->combinedTransform());
    return OdGsDCRect{OdInt32(std::floor(box.minPoint().x)), OdInt32(std::floor(box.minPoint().y)),
                      OdInt32(std::ceil(box.maxPoint().x)), OdInt32(std::ceil(box.maxPoint().y))};
  }
  static bool covers(const OdGsDCRect& outer, const OdGsDCRect& inner) {
    const OdInt32 x0 = std::min(outer.minX, outer.maxX), x1 = std::max(outer.minX, outer.maxX);
    const OdInt32 y0 = std::min(outer.minY, outer.maxY), y1 = std::max(outer.minY, outer.maxY);
    return x0 <= inner.minX && inner.maxX <= x1 && y0 <= inner.minY && inner.maxY <= y1;
  }

  ObjectsContext objects;
  OdSmartPtr<RegionDevice> device;
  OdSmartPtr<OdGsBaseModel> model;
  OdSmartPtr<Space> space;
  std::vector<OdGsViewImpl*> views;
};

// Each view counts the uses it makes of a database-resident root container, one per root
// drawable, and gives them back as it lets the drawables go; a drawable of no database takes its
// container out of the model when it leaves the view.
TEST_F(SharedModelTest, ViewsCountTheirUsesOfARootContainer) {
  space->add(0, 0);
  OdGsViewImpl* first = addView();
  OdGsViewImpl* second = addView();
  first->attachDrawable(space.get(), model.get());
  first->attachDrawable(space.get(), model.get());
  second->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  OdGsContainerNode* container = root();
  ASSERT_NE(container, nullptr);
  const std::size_t a = std::size_t(first->localViewportIdIn(model.get()));
  const std::size_t b = std::size_t(second->localViewportIdIn(model.get()));
  ASSERT_GT(container->viewMarks().size(), std::max(a, b));
  EXPECT_EQ(container->viewMarks()[a], 2u);
  EXPECT_EQ(container->viewMarks()[b], 1u);
  EXPECT_EQ(container->markedViewCount(), 2);
  // Asking again for the root counts nothing more.
  for (const OdGsViewDrawableEntry& entry : first->rootDrawables()) EXPECT_EQ(first->rootNodeOf(entry), container);
  EXPECT_EQ(container->viewMarks()[a], 2u);

  EXPECT_TRUE(first->detachDrawable(space.get()));
  EXPECT_EQ(container->viewMarks()[a], 1u);
  EXPECT_TRUE(first->detachDrawable(space.get()));
  EXPECT_EQ(container->viewMarks()[a], 0u);
  EXPECT_EQ(container->markedViewCount(), 1);
  EXPECT_FALSE(first->detachDrawable(space.get()));
  second->detachAllDrawables();
  EXPECT_EQ(container->markedViewCount(), 0);
  EXPECT_TRUE(container->viewMarks().empty());
  EXPECT_THROW(container->removeViewUse(OdInt32(b)), OdError_InvalidIndex);
  EXPECT_EQ(root(), container);

  // A drawable held by pointer: its container goes with its last entry.
  OdSmartPtr<Space> transient = OdRxObjectImpl<Space>::createObject();
  transient->add(3, 3);
  first->attachDrawable(transient.get(), model.get());
  device->updateDevice(nullptr);
  OdGsContainerNode* own = model->existingRootContainer(transient.get());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->markedViewCount(), 1);  // the view that regenerated it uses it
  const int containers = listed(*model, OdGsNode::kContainerNode);
  EXPECT_TRUE(first->detachDrawable(transient.get()));
  EXPECT_EQ(model->existingRootContainer(transient.get()), nullptr);
  EXPECT_EQ(listed(*model, OdGsNode::kContainerNode), containers - 1);
  EXPECT_EQ(transient->referenceCount(), 1);
}

// Clearing a view's marks clears its root containers' and their children's change marks.
TEST_F(SharedModelTest, ClearingAViewsMarksClearsTheRootsChildrenToo) {
  OdSmartPtr<Square> s = space->add(0, 0);
  showSpace();
  OdGsContainerNode* container = root();
  ASSERT_NE(container, nullptr);
  OdGsEntityNode* child = nodeOf(s.get());
  ASSERT_NE(child, nullptr);
  container->setNodeFlags(0x80000000u, true);
  child->setNodeFlags(0x80000000u, true);
  views[0]->clearInvalidMarks();
  EXPECT_EQ(container->nodeFlags() & 0x80000000u, 0u);
  EXPECT_EQ(child->nodeFlags() & 0x80000000u, 0u);
}

// A modified entity repaints only where it was: the device region is the old square's, widened by
// a pixel, and no other entity is drawn again.
TEST_F(SharedModelTest, AModifiedEntityInvalidatesOnlyItsOwnRegion) {
  OdSmartPtr<Square> left = space->add(-5, 0), moved = space->add(5, 5), right = space->add(5, -5);
  showSpace();
  const OdGsDCRect was = deviceSquare(*moved);
  moved->at = OdGePoint3d(0, -6, 0);
  model->noteModified(moved.get(), space.get());
  ASSERT_EQ(device->invalidRects().size(), 1u);
  const OdGsDCRect r = device->invalidRects()[0];
  EXPECT_TRUE(covers(r, was));
  EXPECT_FALSE(covers(r, deviceSquare(*left)));
  EXPECT_FALSE(covers(r, deviceSquare(*right)));
  EXPECT_LE(std::abs(r.maxX - r.minX), (was.maxX - was.minX) + 4);
  EXPECT_TRUE(views[0]->isUpToDate() == false);
  device->updateDevice(nullptr);
  EXPECT_EQ(left->drawn, 1);
  EXPECT_EQ(right->drawn, 1);
  EXPECT_EQ(moved->drawn, 2);
  // Named by its parent's id, the change reaches the model through the opener.
  model->noteModifiedById(left.get(), space->id);
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceSquare(*left)));
}

// An erased entity repaints its region, leaves its container and the model's lists, and its
// drawable holds no node any more; erasing it again does nothing.
TEST_F(SharedModelTest, AnErasedEntityInvalidatesItsRegionAndLeavesTheModel) {
  OdSmartPtr<Square> kept = space->add(-5, 0), erased = space->add(5, 5);
  showSpace();
  EXPECT_EQ(listed(*model, OdGsNode::kEntityNode), 2);
  space->children.pop_back();
  model->noteErased(erased.get(), space.get());
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceSquare(*erased)));
  EXPECT_FALSE(covers(device->invalidRects()[0], deviceSquare(*kept)));
  EXPECT_EQ(root()->children().size(), 1u);
  EXPECT_EQ(erased->attachedGsNode(), nullptr);
  // Not the first child: it is disposed of by the next update pass.
  EXPECT_EQ(root()->droppedCount(), 1u);
  EXPECT_EQ(root()->childCount(), 2u);
  EXPECT_EQ(listed(*model, OdGsNode::kEntityNode), 2);
  device->updateDevice(nullptr);
  EXPECT_EQ(root()->childCount(), 1u);
  EXPECT_EQ(listed(*model, OdGsNode::kEntityNode), 1);
  model->noteErased(erased.get(), space.get());
  EXPECT_TRUE(device->invalidRects().empty());
  EXPECT_EQ(kept->drawn, 1);
}

// Erased without its parent named, an entity still leaves the container that holds it: the
// container never keeps a node that is gone.
TEST_F(SharedModelTest, AnEntityErasedWithoutParentLeavesItsContainer) {
  OdSmartPtr<Square> kept = space->add(-5, 0), erased = space->add(5, 5);
  showSpace();
  space->children.pop_back();
  model->noteErased(erased.get(), nullptr);
  EXPECT_EQ(root()->children().size(), 1u);
  EXPECT_EQ(erased->attachedGsNode(), nullptr);
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceSquare(*erased)));
  device->updateDevice(nullptr);
  EXPECT_EQ(kept->drawn, 1);
}

// An added entity has no region yet: the container that is the view's root is marked changed, the
// view shows everything again, and the mark is gone after the update.
TEST_F(SharedModelTest, AnAddedEntityMarksTheRootContainerChanged) {
  OdSmartPtr<Square> first = space->add(-5, 0);
  showSpace();
  OdSmartPtr<Square> added = space->add(4, 4);
  model->noteAdded(added.get(), space.get());
  EXPECT_TRUE(device->invalidRects().empty());
  EXPECT_TRUE(root()->nodeFlags() & 0x80000000u);
  EXPECT_EQ(root()->children().size(), 2u);
  EXPECT_FALSE(views[0]->isUpToDate());
  device->updateDevice(nullptr);
  EXPECT_EQ(added->drawn, 1);
  EXPECT_EQ(first->drawn, 1);
  EXPECT_FALSE(root()->nodeFlags() & 0x80000000u);
  EXPECT_TRUE(views[0]->isUpToDate());
  // Modified before any view drew it: no region is known, so the container is marked again.
  OdSmartPtr<Square> late = space->add(-4, -4);
  model->noteAdded(late.get(), space.get());
  device->updateDevice(nullptr);
  nodeOf(late.get())->dropCachedData(nullptr, nullptr, 0);
  nodeOf(late.get())->setNodeFlags(0x80, false);
  model->noteModified(late.get(), space.get());
  EXPECT_TRUE(device->invalidRects().empty());
  EXPECT_TRUE(root()->nodeFlags() & 0x80000000u);
}

// Which node the model makes for a drawable, by what the drawable answers.
TEST_F(SharedModelTest, TheNodeMadeFollowsWhatTheDrawableAsks) {
  struct Case {
    const char* what;
    OdUInt32 attributes;
    OdUInt32 kind;
    bool asksMaterial;
    int nodeKind;
    bool light;
  };
  const Case cases[] = {
      {"draws others, even asking for material traits", 0x2, 0, true, OdGsNode::kContainerNode, false},
      {"a light", 0x1, 2, false, OdGsNode::kEntityNode, true},
      {"asks for material traits", 0x1, 0, true, OdGsNode::kMaterialNode, false},
      {"a plain entity", 0x1, 0, false, OdGsNode::kEntityNode, false},
      {"answers nothing", 0x0, 0, false, OdGsNode::kEntityNode, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdSmartPtr<Square> d = OdRxObjectImpl<Square>::createObject();
    d->attributes = c.attributes;
    d->kind = c.kind;
    d->asksMaterial = c.asksMaterial;
    OdGsNode* node = model->makeNodeFor(d.get());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->nodeKind(), c.nodeKind);
    EXPECT_EQ(dynamic_cast<OdGsLightNode*>(node) != nullptr, c.light);
    EXPECT_EQ(model->makeNodeFor(d.get()), node);  // made once
    EXPECT_EQ(model->firstNode(c.nodeKind), node);  // newest first in its list
    if (c.nodeKind != OdGsNode::kContainerNode) model->detachNode(node);
    EXPECT_EQ(d->attachedGsNode(), nullptr);
  }
}

// The traits check notes which listed classes the drawable asked for; a path element from a node
// names a database-resident drawable by id, any other by pointer.
TEST_F(SharedModelTest, TheTraitsCheckAndThePathElementsOfNodes) {
  const OdRxClass* classes[2] = {OdGiLayerTraits::desc(), OdGiMaterialTraits::desc()};
  OdSmartPtr<Square> d = OdRxObjectImpl<Square>::createObject();
  {
    OdGsCheckTraits check(classes, 2);
    d->setDrawTraits(&check);
    EXPECT_EQ(check.hitBits(), 0);
  }
  d->asksMaterial = true;
  OdGsCheckTraits check(classes, 2);
  d->setDrawTraits(&check);
  EXPECT_EQ(check.hitBits(), 2);
  const PathNodeFromCache transient(nullptr, d.get());
  EXPECT_EQ(transient.drawableObject(), d.get());
  EXPECT_EQ(transient.drawableObjectId(), nullptr);
  const PathNodeFromCache resident(&transient, space.get());
  EXPECT_EQ(resident.drawableObjectId(), space->id);
  EXPECT_EQ(resident.drawableObject(), nullptr);
  EXPECT_EQ(resident.parentNode(), &transient);
  EXPECT_EQ(resident.nodeSelectionMarker(), 0);
}

// A drawable that became a light, or that answers as a container, is handled by its new kind: the
// light's node is made again, a container's change stops at the attribute check.
TEST_F(SharedModelTest, ANodeOfTheWrongKindIsMadeAgain) {
  OdSmartPtr<Square> lamp = space->add(0, 0);
  showSpace();
  ASSERT_EQ(dynamic_cast<OdGsLightNode*>(nodeOf(lamp.get())), nullptr);
  lamp->kind = 1;
  model->noteModified(lamp.get(), space.get());
  EXPECT_NE(dynamic_cast<OdGsLightNode*>(nodeOf(lamp.get())), nullptr);
  EXPECT_TRUE(nodeOf(lamp.get())->isLightNode());
  ASSERT_EQ(root()->children().size(), 1u);
  EXPECT_EQ(root()->children()[0], nodeOf(lamp.get()));
  EXPECT_EQ(root()->lights().size(), 1u);
}

// An entity node marked to check that its drawable stays an entity marks its container when the
// drawable no longer answers 0x10; a container's own change stops at its attribute flag.
TEST_F(SharedModelTest, TheAttributeChecksOfAModifiedNode) {
  OdSmartPtr<Square> plain = space->add(0, 0);
  showSpace();
  OdGsEntityNode* node = nodeOf(plain.get());
  ASSERT_TRUE(node->nodeFlags() & 0x80);
  node->setNodeFlags(OdGsEntityNode::kChangeChecksEntity, true);
  plain->attributes = 0x11;
  model->noteModified(plain.get(), space.get());
  EXPECT_FALSE(root()->nodeFlags() & 0x80000000u);
  device->updateDevice(nullptr);
  plain->attributes = 0x1;
  model->noteModified(plain.get(), space.get());
  EXPECT_TRUE(root()->nodeFlags() & 0x80000000u);
  device->updateDevice(nullptr);
  const int drawnBefore = plain->drawn;
  model->noteModified(space.get(), nullptr);
  EXPECT_EQ(root()->children().size(), 1u);
  EXPECT_TRUE(views[0]->isUpToDate());
  device->updateDevice(nullptr);
  EXPECT_EQ(plain->drawn, drawnBefore);
}

// The long transaction: added, it marks the block it edits; changed, the entities of its work set
// are marked and repainted and those that left it unmarked; erased, every mark goes.
TEST_F(SharedModelTest, ALongTransactionMarksItsBlockAndWorkSet) {
  OdSmartPtr<Square> in = space->add(-5, -5), out = space->add(5, 5);
  in->id = gstest::fakeId(2);
  out->id = gstest::fakeId(3);
  objects.objects[in->id] = in.get();
  objects.objects[out->id] = out.get();
  showSpace();
  OdStaticRxObject<EditingAccessor> accessor;
  OdSmartPtr<Square> transaction = OdRxObjectImpl<Square>::createObject();
  accessor.transactionObject = transaction.get();
  accessor.block = space->id;
  accessor.workSet = {in->id};
  model->assignEntityAccessor(&accessor);

  model->noteAdded(transaction.get(), nullptr);
  EXPECT_EQ(model->longTransactionMarker(), 1);
  EXPECT_TRUE(root()->nodeFlags() & 0x200);

  model->noteModified(transaction.get(), nullptr);
  EXPECT_TRUE(nodeOf(in.get())->nodeFlags() & 0x200);
  EXPECT_FALSE(nodeOf(out.get())->nodeFlags() & 0x200);
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceSquare(*in)));
  device->updateDevice(nullptr);

  accessor.workSet = {out->id};
  model->noteModified(transaction.get(), nullptr);
  EXPECT_FALSE(nodeOf(in.get())->nodeFlags() & 0x200);
  EXPECT_TRUE(nodeOf(out.get())->nodeFlags() & 0x200);
  EXPECT_EQ(device->invalidRects().size(), 2u);

  model->noteErased(transaction.get(), nullptr);
  EXPECT_EQ(model->longTransactionMarker(), 0);
  EXPECT_FALSE(root()->nodeFlags() & 0x200);
  EXPECT_FALSE(nodeOf(out.get())->nodeFlags() & 0x200);
  model->assignEntityAccessor(nullptr);
}

// A root whose container is first made while a long transaction edits it marks the model, as a
// long transaction reaching the model does.
TEST_F(SharedModelTest, ARootEditedByALongTransactionMarksTheModel) {
  OdStaticRxObject<EditingAccessor> accessor;
  OdSmartPtr<Square> transaction = OdRxObjectImpl<Square>::createObject();
  transaction->id = gstest::fakeId(9);
  objects.objects[transaction->id] = transaction.get();
  accessor.transactionObject = transaction.get();
  accessor.activeId = transaction->id;
  model->assignEntityAccessor(&accessor);
  struct Case {
    const char* name;
    OdDbIdStub* editedBlock;
    OdInt32 marker;
  } cases[] = {{"another block is edited", gstest::fakeId(7), 0}, {"the root is edited", space->id, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    accessor.block = c.editedBlock;
    OdGsViewImpl* view = addView();
    view->attachDrawable(space.get(), model.get());
    ASSERT_EQ(root(), nullptr);
    ASSERT_NE(view->rootNodeOf(view->rootDrawables().front()), nullptr);
    EXPECT_EQ(model->longTransactionMarker(), c.marker);
    view->detachAllDrawables();
    model->destroyAllNodes();
  }
  model->assignEntityAccessor(nullptr);
}

// A sort table changing draws its block again.
TEST_F(SharedModelTest, AChangedDrawOrderDrawsItsBlockAgain) {
  OdSmartPtr<Square> a = space->add(-5, 0), b = space->add(5, 0);
  showSpace();
  OdStaticRxObject<EditingAccessor> accessor;
  OdSmartPtr<Square> table = OdRxObjectImpl<Square>::createObject();
  accessor.sortTable = table.get();
  accessor.block = space->id;
  model->assignEntityAccessor(&accessor);
  std::swap(space->children[0], space->children[1]);
  model->noteModified(table.get(), nullptr);
  EXPECT_TRUE(root()->nodeFlags() & 0x80000000u);
  EXPECT_FALSE(root()->childrenCollected());
  // The children are collected again in the new order; what they recorded still serves.
  device->updateDevice(nullptr);
  ASSERT_EQ(root()->children().size(), 2u);
  EXPECT_EQ(root()->children()[0], nodeOf(b.get()));
  EXPECT_EQ(root()->children()[1], nodeOf(a.get()));
  EXPECT_EQ(a->drawn, 1);
  EXPECT_EQ(b->drawn, 1);
  model->assignEntityAccessor(nullptr);
}

// Highlighting a path: on a device that redraws highlight changes only the extents of the node
// below the root are repainted; on one that does not, the node is treated as modified.
TEST_F(SharedModelTest, HighlightingAPathRepaintsWhatChanged) {
  OdSmartPtr<Square> s = space->add(3, 3);
  showSpace();
  const Element top(nullptr, space.get());
  const Element marked(&top, s.get(), 5);
  device->setStateFlags(0x18, true);
  model->highlightPath(marked, true);
  OdGsEntityNode* node = nodeOf(s.get());
  ASSERT_NE(node->highlightBranch(), nullptr);
  EXPECT_EQ(node->highlightBranch()->markers(), std::vector<OdInt32>{5});
  EXPECT_TRUE(node->nodeFlags() & 0x4);
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceSquare(*s)));
  device->updateDevice(nullptr);
  EXPECT_EQ(s->drawn, 1);  // repainted from what was recorded

  // Highlighting again changes nothing and repaints nothing.
  model->highlightPath(marked, true);
  EXPECT_TRUE(device->invalidRects().empty());

  // Without the device's support the change is a modification: the entity draws again.
  device->setStateFlags(0x18, false);
  model->highlightPath(marked, false);
  EXPECT_EQ(node->highlightBranch(), nullptr);
  EXPECT_FALSE(node->nodeFlags() & 0x4);
  device->updateDevice(nullptr);
  EXPECT_EQ(s->drawn, 2);

  // Marker 0 highlights the whole node; a marker then changes nothing.
  device->setStateFlags(0x18, true);
  model->highlightPath(Element(&top, s.get(), 0), true);
  EXPECT_TRUE(node->nodeFlags() & 0x8);
  device->updateDevice(nullptr);
  model->highlightPath(marked, true);
  EXPECT_TRUE(device->invalidRects().empty());
  EXPECT_EQ(node->highlightBranch(), nullptr);
}

// A path through an entity below the leaf builds the branch down to the leaf's marker; taking it
// off drops the branches left empty.
TEST_F(SharedModelTest, HighlightBranchesFollowThePathDown) {
  OdSmartPtr<Square> outer = space->add(0, 0);
  showSpace();
  OdSmartPtr<Square> inner = OdRxObjectImpl<Square>::createObject();
  const Element top(nullptr, space.get());
  const Element mid(&top, outer.get(), 2);
  const Element leaf(&mid, inner.get(), 7);
  device->setStateFlags(0x18, true);
  model->highlightPath(leaf, true);
  OdGsEntityNode* node = nodeOf(outer.get());
  ASSERT_NE(node->highlightBranch(), nullptr);
  EXPECT_EQ(node->highlightBranch()->markers(), std::vector<OdInt32>{2});
  const OdGsHighlightBranch* child = node->highlightBranch()->findChildByDrawable(inner.get());
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->markers(), std::vector<OdInt32>{7});
  model->highlightPath(leaf, false);
  EXPECT_EQ(node->highlightBranch(), nullptr);
  EXPECT_FALSE(node->nodeFlags() & 0x4);
  // Unhighlighting what has no branch changes nothing and repaints nothing.
  device->updateDevice(nullptr);
  model->highlightPath(leaf, false);
  EXPECT_TRUE(device->invalidRects().empty());
}

// A view is counted once per drawable it shows with the model, and so is its module.
TEST_F(SharedModelTest, ViewsAndModulesAreCountedPerDrawable) {
  OdGsViewImpl* view = addView();
  OdSmartPtr<Space> other = OdRxObjectImpl<Space>::createObject();
  view->attachDrawable(space.get(), model.get());
  view->attachDrawable(other.get(), model.get());
  EXPECT_EQ(model->viewUses(view), 2);
  EXPECT_EQ(model->moduleUses(view->module()), 2);
  EXPECT_EQ(model->moduleCount(), 1);
  view->detachDrawable(other.get());
  EXPECT_EQ(model->viewCount(), 1);
  EXPECT_EQ(model->viewUses(view), 1);
  view->detachDrawable(space.get());
  EXPECT_EQ(model->viewCount(), 0);
  EXPECT_EQ(model->moduleCount(), 0);
  EXPECT_EQ(model->firstViewDevice(), nullptr);
  model->invalidateForView(nullptr);  // no views: nothing happens
}

// What each invalidation scope does.
TEST_F(SharedModelTest, InvalidationScopes) {
  OdSmartPtr<Square> s = space->add(0, 0);
  showSpace();
  gstest::TestContext context;
  // Any drawable opens as the material.
  context.objects[gstest::fakeId(30)] = s.get();
  model->materialCache().setCurrentMaterial(&context, gstest::fakeId(30), false);
  OdGsMaterialNode* material = model->materialCache().findNode(gstest::fakeId(30));
  ASSERT_TRUE(material && material->isValid());
  EXPECT_GT(model->viewRecordCount(), 0);

  model->invalidateByScope(0);
  EXPECT_GT(model->viewRecordCount(), 0);
  EXPECT_THROW(model->invalidateByScope(7), OdError);
  model->invalidateByScope(3);
  EXPECT_FALSE(material->isValid());
  model->invalidateByScope(1);
  EXPECT_EQ(model->viewRecordCount(), 0);

  device->updateDevice(nullptr);
  ASSERT_TRUE(nodeOf(s.get())->metafileForView(0));
  const int drawn = s->drawn;
  model->invalidateByScope(2);
  EXPECT_FALSE(nodeOf(s.get())->metafileForView(0));
  EXPECT_EQ(model->viewRecordCount(), 0);
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_EQ(s->drawn, drawn + 1);
}

// A layer modified twice is pending once, and every view record is marked invalid; listed nodes
// are invalidated and the list empties. Deleting a layer node counts it out.
TEST_F(SharedModelTest, ModifiedLayersArePendingOnce) {
  showSpace();
  OdSmartPtr<gstest::TestLayer> layer = OdRxObjectImpl<gstest::TestLayer>::createObject();
  auto* node = new OdGsLayerNode(model.get(), layer.get());
  EXPECT_EQ(listed(*model, OdGsNode::kLayerNode), 1);
  model->noteModified(layer.get(), nullptr);
  model->noteModified(layer.get(), nullptr);
  EXPECT_TRUE(model->hasPendingLayers());
  EXPECT_TRUE(node->flags() & OdGsLayerNode::kPending);
  for (const OdGsModelViewRecord& r : model->viewRecords())
    if (r.view) {
      EXPECT_TRUE(r.validity & OdGsBaseModel::kRecordInvalid);
    }
  model->invalidateListedNodes();
  EXPECT_FALSE(model->hasPendingLayers());
  EXPECT_FALSE(node->flags() & OdGsLayerNode::kPending);
  model->detachNode(node);
  EXPECT_EQ(listed(*model, OdGsNode::kLayerNode), 0);
  EXPECT_EQ(layer->attachedGsNode(), nullptr);
}

// A layout switch that the model cannot check invalidates everything and answers false; the block
// change resets the layout words.
TEST_F(SharedModelTest, ALayoutSwitchWithoutALayoutInvalidatesEverything) {
  OdSmartPtr<Square> s = space->add(0, 0);
  showSpace();
  model->assignLayoutWord(0, 4);
  EXPECT_FALSE(model->handleLayoutSwitch(gstest::fakeId(40), &OdGiIndirectEntityAccessorStub::instance()));
  EXPECT_EQ(model->layoutWord(0), 0);
  EXPECT_EQ(model->viewRecordCount(), 0);
  EXPECT_FALSE(nodeOf(s.get())->metafileForView(0));
  model->assignLayoutWord(1, 2);
  model->handleLayoutBlockChange(gstest::fakeId(40), &OdGiIndirectEntityAccessorStub::instance());
  EXPECT_EQ(model->layoutWord(1), 0);
}

// Deleting the model deletes every node it lists, children with their containers.
TEST_F(SharedModelTest, DestroyingTheNodesEmptiesEveryList) {
  space->add(0, 0);
  space->add(2, 2);
  showSpace();
  OdSmartPtr<Square> loose = OdRxObjectImpl<Square>::createObject();
  model->makeNodeFor(loose.get());
  EXPECT_EQ(listed(*model, OdGsNode::kEntityNode), 3);
  views[0]->detachAllDrawables();
  model->destroyAllNodes();
  for (int kind = 0; kind < 5; ++kind) EXPECT_EQ(model->firstNode(kind), nullptr);
  EXPECT_EQ(loose->attachedGsNode(), nullptr);
  EXPECT_EQ(space->children[0]->attachedGsNode(), nullptr);
}

// A layer whose traits depend on the viewport reads the view it is drawn for: its camera, pixel
// density, deviation, field and the context's isolines, as the view answers them.
class ViewportLayer : public gstest::TestDrawable {
 public:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  void produceViewportGeometryImpl(OdGiViewportDraw* draw) const override {
    const OdGiViewport* vp = draw->currentViewport();
    eye = vp->eyePoint();
    target = vp->lookAtPoint();
    up = vp->upDirection();
    direction = vp->viewDirectionVector();
    perspective = vp->projectsInPerspective();
    tag = vp->viewportTag();
    vp->pixelDensityAt(OdGePoint3d(1, 2, 0), density, false);
    vp->deviceCorners(lowerLeft, upperRight);
    deviation = draw->tessellationDeviation(0, OdGePoint3d(1, 2, 0));
    isolines = draw->isolineCount();
    aborting = draw->isAbortRequested();
  }
  mutable OdGePoint3d eye, target;
  mutable OdGeVector3d up, direction;
  mutable bool perspective = true, aborting = true;
  mutable OdInt32 tag = -2;
  mutable OdGeFlatPoint density, lowerLeft, upperRight;
  mutable double deviation = -1;
  mutable OdUInt32 isolines = 0;
};

class IsolineContext : public gstest::TestContext {
 public:
  OdUInt32 isolineSetting() const override { return 9; }
};

TEST_F(SharedModelTest, AViewportDependentLayerReadsTheViewItIsDrawnFor) {
  OdGsViewImpl* view = addView();
  view->placeCamera(OdGePoint3d(3, 4, 10), OdGePoint3d(3, 4, 0), OdGeVector3d(0, 1, 0), 8, 6, 0);
  IsolineContext context;
  static_cast<OdGsBaseViewVectorizer*>(view)->assignDrawingContext(&context);
  OdSmartPtr<ViewportLayer> layer = OdRxObjectImpl<ViewportLayer>::createObject();
  OdGiLayerTraitsData traits;
  odGsReadLayerTraitsForView(*layer, *view, traits);
  EXPECT_TRUE(layer->eye.isEqualTo(OdGePoint3d(3, 4, 10)));
  EXPECT_TRUE(layer->target.isEqualTo(OdGePoint3d(3, 4, 0)));
  EXPECT_TRUE(layer->up.isEqualTo(OdGeVector3d(0, 1, 0)));
  EXPECT_TRUE(layer->direction.isEqualTo(OdGeVector3d(0, 0, -10)));
  EXPECT_FALSE(layer->perspective);
  EXPECT_EQ(layer->tag, view->viewportId());
  const OdGeFlatPoint density = view->pixelsPerUnitAt(OdGePoint3d(1, 2, 0), false);
  EXPECT_DOUBLE_EQ(layer->density.x, density.x);
  EXPECT_DOUBLE_EQ(layer->density.y, density.y);
  EXPECT_GT(layer->density.x, 0.0);
  EXPECT_DOUBLE_EQ(layer->deviation, view->deviationFor(0, OdGePoint3d(1, 2, 0), true));
  EXPECT_NEAR(layer->upperRight.x - layer->lowerLeft.x, view->visibleWidth(), 1e-9);
  EXPECT_NEAR(layer->upperRight.y - layer->lowerLeft.y, view->visibleHeight(), 1e-9);
  EXPECT_EQ(layer->isolines, 9u);
  EXPECT_FALSE(layer->aborting);
  static_cast<OdGsBaseViewVectorizer*>(view)->assignDrawingContext(&objects);
}

// A square that asks to be drawn every time, one that stops the update while it draws, and one
// that takes a moment to draw.
class Stopper : public Square {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (auto* v = dynamic_cast<OdGiBaseVectorizer*>(draw)) v->setAbortRequest(true);
    return Square::produceWorldGeometryImpl(draw);
  }
};

class Slow : public Square {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    return Square::produceWorldGeometryImpl(draw);
  }
};

// A volatile entity is drawn again in every update, also when its container is up to date, but
// not while the view selects; its recording says so.
TEST_F(SharedModelTest, AVolatileEntityIsDrawnInEveryUpdate) {
  OdSmartPtr<Square> steady = space->add(-5, 0), moving = space->add(5, 0);
  moving->attributes = 0x101;
  showSpace();
  OdGsEntityNode* node = nodeOf(moving.get());
  EXPECT_TRUE(node->nodeFlags() & OdGsEntityNode::kVolatile);
  EXPECT_FALSE(nodeOf(steady.get())->nodeFlags() & OdGsEntityNode::kVolatile);
  EXPECT_TRUE(node->awarenessForView(0) & OdGsEntityNode::kRegenEveryUpdate);
  EXPECT_TRUE(root()->viewEntry(0) & OdGsEntityNode::kRegenEveryUpdate);
  for (int pass = 2; pass <= 3; ++pass) {
    device->invalidateEverything();
    device->updateDevice(nullptr);
    EXPECT_EQ(moving->drawn, pass);
    EXPECT_EQ(steady->drawn, 1);
  }
  views[0]->setStateFlags(OdGsViewImpl::kSelecting, true);
  device->invalidateEverything();
  device->updateDevice(nullptr);
  views[0]->setStateFlags(OdGsViewImpl::kSelecting, false);
  EXPECT_EQ(moving->drawn, 3);
  // No longer asking, it is cached as any other.
  moving->attributes = 0x1;
  model->noteModified(moving.get(), space.get());
  device->updateDevice(nullptr);
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_EQ(moving->drawn, 4);
  EXPECT_FALSE(node->nodeFlags() & OdGsEntityNode::kVolatile);
}

// An abort while the third of five children draws keeps the first two, leaves the third to fifth
// out of date for the view and the entry stale and aware of everything.
TEST_F(SharedModelTest, AnAbortBetweenChildrenLeavesTheRestOutOfDate) {
  for (int i = 0; i < 5; ++i) {
    OdSmartPtr<Square> s =
        i == 2 ? OdSmartPtr<Square>(OdRxObjectImpl<Stopper>::createObject()) : OdRxObjectImpl<Square>::createObject();
    s->at = OdGePoint3d(-8 + 4 * i, 0, 0);
    space->children.push_back(s);
  }
  addView()->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_NE(root(), nullptr);
  EXPECT_EQ(root()->viewEntry(0), 0x80000000u | 0x1ffffffu);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(nodeOf(space->children[std::size_t(i)].get())->metafileForView(0) != nullptr, i < 2);
  }
}

// A container whose drawable asks to stop while its children are collected keeps none and
// collects them at the next pass.
class StoppingSpace : public Space {
 public:
  OdGiBaseVectorizer* stop = nullptr;
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    if (stop) stop->setAbortRequest(true);
    return Space::produceWorldGeometryImpl(draw);
  }
};

TEST_F(SharedModelTest, AnAbortWhileCollectingKeepsNoChildren) {
  OdSmartPtr<StoppingSpace> stopping = OdRxObjectImpl<StoppingSpace>::createObject();
  stopping->add(0, 0);
  stopping->add(3, 3);
  OdGsViewImpl* view = addView();
  view->attachDrawable(stopping.get(), model.get());
  stopping->stop = &static_cast<OdGsBaseViewVectorizer*>(view)->vectorizer();
  device->updateDevice(nullptr);
  OdGsContainerNode* container = model->existingRootContainer(stopping.get());
  ASSERT_NE(container, nullptr);
  EXPECT_FALSE(container->childrenCollected());
  EXPECT_TRUE(container->children().empty());
  stopping->stop = nullptr;
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_TRUE(container->childrenCollected());
  EXPECT_EQ(container->children().size(), 2u);
  EXPECT_EQ(stopping->children[1]->drawn, 1);
}

// After an addition at the front the next update puts the children back into the drawable's own
// order; a child the drawable no longer draws falls out.
TEST_F(SharedModelTest, TheDrawOrderIsRestoredAfterAnAdditionAtTheFront) {
  OdSmartPtr<Square> a = space->add(-5, 0), b = space->add(0, 0), c = space->add(5, 0);
  showSpace();
  OdSmartPtr<Square> added = space->add(0, 5);
  model->assignSettingB(1);
  model->noteAdded(added.get(), space.get());
  ASSERT_EQ(root()->children().size(), 4u);
  EXPECT_EQ(root()->children().front(), nodeOf(added.get()));
  EXPECT_TRUE(root()->children().front()->nodeFlags() & OdGsEntityNode::kFrontInsertion);
  space->children.erase(space->children.begin() + 1);  // b is no longer drawn
  device->updateDevice(nullptr);
  ASSERT_EQ(root()->children().size(), 3u);
  EXPECT_EQ(root()->children()[0], nodeOf(a.get()));
  EXPECT_EQ(root()->children()[1], nodeOf(c.get()));
  EXPECT_EQ(root()->children()[2], nodeOf(added.get()));
  EXPECT_FALSE(root()->children()[2]->nodeFlags() & OdGsEntityNode::kFrontInsertion);
  // b's node falls out of the list and stays with the model, for b drawn again.
  ASSERT_NE(nodeOf(b.get()), nullptr);
  EXPECT_FALSE(nodeOf(b.get())->nodeFlags() & OdGsEntityNode::kLinked);
}

// A device that times its updates learns what the containers' update passes took.
TEST_F(SharedModelTest, ATimedUpdateAddsTheContainersRegenerationTime) {
  OdSmartPtr<Slow> slow = OdRxObjectImpl<Slow>::createObject();
  space->children.push_back(slow);
  addView()->attachDrawable(space.get(), model.get());
  device->setModeFlags(OdGsBaseVectorizeDevice::kModeTimed, true);
  device->updateDevice(nullptr);
  EXPECT_GE(device->updateTimes().regeneration, 1.0);
  EXPECT_LE(device->updateTimes().regeneration, device->updateTimes().total);
}

// The block a long transaction edits marks its work set when its children are first collected.
TEST_F(SharedModelTest, TheEditedBlockMarksItsWorkSetWhenCollected) {
  OdSmartPtr<Square> in = space->add(-5, 0), out = space->add(5, 0);
  in->id = gstest::fakeId(2);
  out->id = gstest::fakeId(3);
  objects.objects[in->id] = in.get();
  objects.objects[out->id] = out.get();
  OdStaticRxObject<EditingAccessor> accessor;
  OdSmartPtr<Square> transaction = OdRxObjectImpl<Square>::createObject();
  transaction->id = gstest::fakeId(4);
  objects.objects[transaction->id] = transaction.get();
  accessor.transactionObject = transaction.get();
  accessor.block = space->id;
  accessor.activeId = transaction->id;
  accessor.workSet = {in->id};
  model->assignEntityAccessor(&accessor);
  objects.database = transaction.get();  // any object stands for the drawing here
  model->rootContainerFor(space.get());
  model->noteAdded(transaction.get(), nullptr);
  ASSERT_TRUE(root()->nodeFlags() & 0x200);
  showSpace();
  EXPECT_TRUE(nodeOf(in.get())->nodeFlags() & 0x200);
  EXPECT_FALSE(nodeOf(out.get())->nodeFlags() & 0x200);
  model->assignEntityAccessor(nullptr);
}

// An index that keeps its entries in a list, as a stand-in for the tree the indexes library
// installs: it answers exactly the entries whose boxes meet the shape, and counts its queries.
class ListIndex : public OdGsSpatialIndex {
 public:
  static inline int queries = 0;
  static inline ListIndex* last = nullptr;
  ListIndex() { last = this; }
  ~ListIndex() override {
    if (last == this) last = nullptr;
  }
  bool fileEntry(const void* entry, const OdGeExtents3d& extents) override {
    if (!extents.isNonEmpty()) return false;
    for (auto& e : entries)
      if (e.first == entry) {
        e.second = extents;
        return true;
      }
    entries.emplace_back(entry, extents);
    return true;
  }
  void removeEntry(const void* entry) override {
    entries.erase(std::remove_if(entries.begin(), entries.end(), [entry](const auto& e) { return e.first == entry; }),
                  entries.end());
  }
  void queryShape(const OdSiShape& shape, std::vector<const void*>& found) override {
    ++queries;
    for (const auto& e : entries)
      if (shape.testBoxSecond(e.second, false, geDefaultTolerance)) found.push_back(e.first);
  }
  std::size_t entryCount() const override { return entries.size(); }
  bool indexExtents(OdGeExtents3d& extents) override {
    extents = OdGeExtents3d();
    for (const auto& e : entries) extents.includeExtents(e.second);
    return !entries.empty();
  }
  std::vector<std::pair<const void*, OdGeExtents3d>> entries;
};

std::unique_ptr<OdGsSpatialIndex> makeListIndex() { return std::make_unique<ListIndex>(); }

class Blank : public Square {
 public:
  bool produceWorldGeometryImpl(OdGiWorldDraw*) const override { return true; }
};

// With an index installed, a container files its children's extents after each update pass, and
// the display meets only the children near the view: moved children move in the index, erased
// ones leave it.
TEST_F(SharedModelTest, TheContainersSpatialIndexFollowsItsChildren) {
  odGsSetSpatialIndexFactory(&makeListIndex);
  ListIndex::queries = 0;
  OdSmartPtr<Square> shown = space->add(1, 1), far = space->add(60, 60), farther = space->add(-70, 40);
  // Drawing nothing, it stays out of the index.
  OdSmartPtr<Blank> blank = OdRxObjectImpl<Blank>::createObject();
  space->children.push_back(blank);
  OdGsViewImpl* view = addView();
  view->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_NE(ListIndex::last, nullptr);
  EXPECT_EQ(root()->spatialIndex(), ListIndex::last);
  EXPECT_EQ(ListIndex::last->entryCount(), 3u);
  EXPECT_FALSE(nodeOf(shown.get())->isEmptyNode());
  EXPECT_TRUE(nodeOf(blank.get())->isEmptyNode());
  EXPECT_FALSE(nodeOf(blank.get())->nodeFlags() & OdGsEntityNode::kInSpatialIndex);
  for (const Square* s : {shown.get(), far.get(), farther.get()})
    EXPECT_TRUE(nodeOf(s)->nodeFlags() & OdGsEntityNode::kInSpatialIndex);
  EXPECT_GT(ListIndex::queries, 0);
  EXPECT_EQ(root()->shownByLastDisplay(), 1u);

  far->at = OdGePoint3d(-2, -2, 0);
  model->noteModified(far.get(), space.get());
  device->updateDevice(nullptr);
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_EQ(root()->shownByLastDisplay(), 2u);
  OdGeExtents3d filed;
  for (const auto& e : ListIndex::last->entries)
    if (e.first == nodeOf(far.get())) filed = e.second;
  EXPECT_TRUE(filed.containsPoint(OdGePoint3d(-2, -2, 0)));

  space->children.erase(space->children.begin() + 2);
  model->noteErased(farther.get(), space.get());
  EXPECT_EQ(ListIndex::last->entryCount(), 2u);
  odGsSetSpatialIndexFactory(nullptr);
}

// A square drawn on a layer.
class LayeredSquare : public Square {
 public:
  OdDbIdStub* layer = nullptr;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits* traits) const override {
    OdSmartPtr<OdGiSubEntityTraits> t = OdSmartPtr<OdGiSubEntityTraits>::cast(traits);
    if (!t.isNull()) t->assignLayer(layer);
    return attributes;
  }
};

// What a recording knows of its layers: whether one shows, one was not read again since it
// changed, one is frozen in some view; a node whose recording has a stale layer drops it for the
// view and repaints where it was.
TEST_F(SharedModelTest, ARecordingKnowsTheStateOfItsLayers) {
  OdSmartPtr<gstest::TestLayer> layer = OdRxObjectImpl<gstest::TestLayer>::createObject();
  layer->id = gstest::fakeId(50);
  objects.objects[layer->id] = layer.get();
  OdSmartPtr<LayeredSquare> s = OdRxObjectImpl<LayeredSquare>::createObject();
  s->at = OdGePoint3d(4, 4, 0);
  s->layer = layer->id;
  space->children.push_back(s);
  showSpace();
  OdGsEntityNode* node = nodeOf(s.get());
  const OdGsEntityNode::MetafilePtr m = node->metafileForView(0);
  ASSERT_TRUE(m);
  OdGsLayerNode* layerNode = nullptr;
  for (const OdGsMetafileChain& chunk : m->chunks)
    if (chunk.layerNode) layerNode = chunk.layerNode;
  ASSERT_NE(layerNode, nullptr);
  EXPECT_TRUE(m->hasVisibleChunk(false, 0));
  EXPECT_FALSE(m->hasStaleLayer(0));
  EXPECT_FALSE(m->hasFlaggedLayer());

  // Off: shown only to the kind that meets what is off; not plottable: hidden from a plot.
  OdGiLayerTraitsData& record = layerNode->traitsForViewport(0);
  const OdUInt32 flags = record.layerFlags;
  record.layerFlags = (flags | kGiLayerOff);
  EXPECT_FALSE(m->hasVisibleChunk(false, 0));
  EXPECT_TRUE(m->hasVisibleChunk(false, 3));
  record.layerFlags = flags & ~OdUInt32(kGiLayerOff | kGiLayerPlottable);
  EXPECT_TRUE(m->hasVisibleChunk(false, 0));
  EXPECT_FALSE(m->hasVisibleChunk(true, 0));
  record.layerFlags = flags;
  layerNode->setFlags(OdGsLayerNode::kFrozenInSomeView, true);
  EXPECT_TRUE(m->hasFlaggedLayer());
  layerNode->setFlags(OdGsLayerNode::kFrozenInSomeView, false);

  // A layer read again since the recording: a fresh node state leaves the node's recording alone.
  node->resetViewData(views[0]);
  EXPECT_TRUE(node->metafileForView(0));
  EXPECT_TRUE(device->invalidRects().empty());
  // Its traits were dropped: the recording is stale, goes, and its region is repainted.
  layerNode->dropCachedData(nullptr, nullptr, 0);
  EXPECT_TRUE(m->hasStaleLayer(0));
  node->resetViewData(views[0]);
  EXPECT_FALSE(node->metafileForView(0));
  ASSERT_EQ(device->invalidRects().size(), 1u);
  EXPECT_TRUE(covers(device->invalidRects()[0], deviceSquare(*s)));
}

// A node names its drawable by id when the drawable lives in a database, else by the drawable
// itself; detaching it forgets both.
TEST_F(SharedModelTest, ANodeNamesItsDrawableByIdOrItself) {
  OdSmartPtr<Square> resident = space->add(-5, 0), transient = space->add(5, 0);
  resident->id = gstest::fakeId(30);
  objects.objects[resident->id] = resident.get();
  showSpace();
  struct Case {
    const char* what;
    const Square* square;
    OdGsNode::DrawableRef ref;
  };
  const Case cases[] = {
      {"by id", resident.get(), {resident->id, nullptr}},
      {"by itself", transient.get(), {nullptr, transient.get()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGsEntityNode* node = nodeOf(c.square);
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->cachedDrawableRef() == c.ref);
    EXPECT_EQ((node->nodeFlags() & OdGsEntityNode::kPersistentId) != 0, c.ref.id != nullptr);
    node->detachDrawable();
    EXPECT_TRUE(node->cachedDrawableRef() == OdGsNode::DrawableRef());
    EXPECT_FALSE(node->nodeFlags() & OdGsEntityNode::kPersistentId);
  }
  const OdGsNode::DrawableRef rootRef = root()->cachedDrawableRef();
  EXPECT_EQ(rootRef.id, space->id);
  EXPECT_EQ(rootRef.drawable, nullptr);
}

bool withinTenBillion(const OdGeExtents3d& box) {
  return box.minPoint().x > -1e10 && box.minPoint().y > -1e10 && box.minPoint().z > -1e10 && box.maxPoint().x < 1e10 &&
         box.maxPoint().y < 1e10 && box.maxPoint().z < 1e10;
}

// Extents beyond the index's range are unbounded: the node never reports them (its container's
// extents leave them out) and it is shown whatever the view's shape.
TEST_F(SharedModelTest, UnboundedExtentsAreNeverReportedButTheNodeIsShown) {
  odGsSetExtentsRangeTest(&withinTenBillion);
  odGsSetSpatialIndexFactory(&makeListIndex);
  OdSmartPtr<Square> near = space->add(0, 0), far = space->add(0, 0);
  far->half = 4e10;
  showSpace();
  OdGsEntityNode* node = nodeOf(far.get());
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(node->nodeFlags() & OdGsEntityNode::kExtentsValid);
  EXPECT_TRUE(node->nodeFlags() & OdGsEntityNode::kExtentsUnbounded);
  OdGeExtents3d box;
  EXPECT_FALSE(node->cachedExtents(box));
  EXPECT_FALSE(node->nodeFlags() & OdGsEntityNode::kInSpatialIndex);
  EXPECT_TRUE(nodeOf(near.get())->nodeFlags() & OdGsEntityNode::kInSpatialIndex);
  ASSERT_TRUE(root()->cachedExtents(box));
  EXPECT_LT(box.maxPoint().x, 1.0);
  // A pass over a part of the view that only the far square covers shows it alone.
  const OdUInt64 before = model->counters().played;
  views[0]->invalidateExtentsRegion(OdGeExtents3d(OdGePoint3d(8, 8, 0), OdGePoint3d(9, 9, 0)), 0);
  device->updateDevice(nullptr);
  EXPECT_EQ(model->counters().played - before, 1u);
  odGsSetSpatialIndexFactory(nullptr);
  odGsSetExtentsRangeTest(nullptr);
}

// The widest lineweight of a node follows its drawing while one view shows it; across the
// recordings of several views it only grows.
TEST_F(SharedModelTest, TheWidestLineweightFollowsOneViewAndOnlyGrowsAcrossViews) {
  OdSmartPtr<Square> s = space->add(0, 0);
  s->lineweight = 100;
  showSpace();
  OdGsEntityNode* node = nodeOf(s.get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->packedStateValue(), 100u);
  s->lineweight = 25;
  model->noteModified(s.get(), space.get());
  device->updateDevice(nullptr);
  EXPECT_EQ(node->packedStateValue(), 25u);
  // A second view: one recording per view.
  s->lineweight = 100;
  model->noteModified(s.get(), space.get());
  addView()->attachDrawable(space.get(), model.get());
  device->updateDevice(nullptr);
  ASSERT_EQ(node->metafileSlot().entries().size(), 2u);
  EXPECT_EQ(node->packedStateValue(), 100u);
  s->lineweight = 25;
  model->noteModified(s.get(), space.get());
  device->updateDevice(nullptr);
  EXPECT_EQ(node->packedStateValue(), 100u);
  // The node's extents are the union of the views' recordings.
  OdGeExtents3d box;
  ASSERT_TRUE(node->cachedExtents(box));
  EXPECT_NEAR(box.minPoint().x, -0.5, 1e-6);
  EXPECT_NEAR(box.maxPoint().y, 0.5, 1e-6);
}

// Selection of a node by the view's walk: a node marked for the short cut is missed at once; one
// whose recording has no extents misses; any other is drawn for the selection.
TEST_F(SharedModelTest, SelectingANodeTakesItsShortCuts) {
  OdSmartPtr<Square> s = space->add(0, 0);
  OdSmartPtr<Blank> blank = OdRxObjectImpl<Blank>::createObject();
  space->children.push_back(blank);
  blank->attributes = 0x1;
  showSpace();
  OdGsBaseVectorizer& v = static_cast<OdGsBaseViewVectorizer*>(views[0])->vectorizer();
  struct Case {
    const char* what;
    const Square* square;
    bool shortcut;
    bool missed;
    int drawn;
  };
  const Case cases[] = {
      {"marked for the short cut", s.get(), true, true, 0},
      {"drawn", s.get(), false, false, 1},
      {"a recording without extents", blank.get(), false, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGsEntityNode* node = nodeOf(c.square);
    ASSERT_NE(node, nullptr);
    node->setNodeFlags(OdGsEntityNode::kSelectionShortcut, c.shortcut);
    node->setNodeFlags(OdGsEntityNode::kSelectionMissed, false);
    const int before = c.square->drawn;
    v.startViewPass();
    node->selectNode(v);
    v.finishViewPass();
    EXPECT_EQ((node->nodeFlags() & OdGsEntityNode::kSelectionMissed) != 0, c.missed);
    EXPECT_EQ(c.square->drawn - before, c.drawn);
    node->setNodeFlags(OdGsEntityNode::kSelectionShortcut, false);
  }
}

// Counts what reaches the output.
class CountingGeometry : public OdGiEmptyGeometry {
 public:
  int polylines = 0;
  void receivePolyline(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*, OdInt32) override {
    ++polylines;
  }
};

// A play for kind 3 under the vectorizer's kind-three filters: what depends on the view is left
// out on request, and so is what is not marked for it.
TEST_F(SharedModelTest, APlayForKindThreeFollowsTheVectorizersFilters) {
  OdSmartPtr<Square> s = space->add(0, 0);
  showSpace();
  OdGsEntityNode* node = nodeOf(s.get());
  ASSERT_NE(node, nullptr);
  auto* view = static_cast<OdGsBaseViewVectorizer*>(views[0]);
  OdGsBaseVectorizer& v = view->vectorizer();
  CountingGeometry counted;
  v.vectorizerOutput().routeTo(counted);
  struct Case {
    const char* what;
    int kind;
    OdUInt32 filters;
    int played;
  };
  const Case cases[] = {
      {"display", 0, 0, 1},
      {"kind 3", 3, 0, 1},
      {"kind 3, view dependent left out: this one is not", 3, OdGsBaseVectorizer::kSkipViewDependent, 1},
      {"kind 3, marked only", 3, OdGsBaseVectorizer::kMarkedOnly, 0},
      {"display ignores the filters", 0, OdGsBaseVectorizer::kMarkedOnly, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    counted.polylines = 0;
    v.setKindThreeFilter(OdGsBaseVectorizer::kSkipViewDependent | OdGsBaseVectorizer::kMarkedOnly, false);
    v.setKindThreeFilter(c.filters, true);
    v.startViewPass();
    node->playForKind(v, c.kind);
    v.finishViewPass();
    EXPECT_EQ(counted.polylines, c.played);
  }
  v.setKindThreeFilter(OdGsBaseVectorizer::kSkipViewDependent | OdGsBaseVectorizer::kMarkedOnly, false);
  v.vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
}

// Whether a node's play needs its highlighting decided.
TEST_F(SharedModelTest, APlayNeedsAHighlightScopeOnlyWhereHighlightingCanChange) {
  OdSmartPtr<Square> s = space->add(0, 0);
  showSpace();
  OdGsEntityNode* node = nodeOf(s.get());
  ASSERT_NE(node, nullptr);
  OdGsBaseVectorizer& v = static_cast<OdGsBaseViewVectorizer*>(views[0])->vectorizer();
  OdGsHighlightBranchPtr branch = makeHighlightBranch(nullptr, 3);
  struct Case {
    const char* what;
    std::function<void()> set, reset;
    bool needed;
  };
  const Case cases[] = {
      {"nothing", [] {}, [] {}, false},
      {"the vectorizer highlights", [&] { v.setHighlightingFlag(true); }, [&] { v.setHighlightingFlag(false); }, true},
      {"the node is highlighted", [&] { node->markHighlighted(true, true); },
       [&] { node->markHighlighted(false, false); }, true},
      {"the node holds a branch", [&] { node->assignHighlightBranch(branch); },
       [&] { node->assignHighlightBranch(nullptr); }, true},
      {"a current branch outside any drawable", [&] { v.setCurrentHighlightBranch(branch.get()); },
       [&] { v.setCurrentHighlightBranch(nullptr); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.set();
    EXPECT_EQ(OdGsEntityNode::needsHighlightScope(*node, v), c.needed);
    c.reset();
  }
  // A current branch on the path of a drawable being drawn.
  v.setCurrentHighlightBranch(branch.get());
  OdGiLocalDrawableDesc desc(v.descriptorSlot());
  EXPECT_TRUE(OdGsEntityNode::needsHighlightScope(*node, v));
  v.setCurrentHighlightBranch(nullptr);
}

// A traversal's bit of a node's pass mask: set after a regeneration, cleared once by a visit.
TEST_F(SharedModelTest, ATraversalClearsItsPassBitOnce) {
  OdSmartPtr<Square> s = space->add(0, 0);
  showSpace();
  OdGsEntityNode* node = nodeOf(s.get());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->passMask(), 0x7fffffff);
  EXPECT_TRUE(node->clearPassBit(3));
  EXPECT_FALSE(node->clearPassBit(3));
  EXPECT_EQ(node->passMask(), 0x7fffffff & ~0x8);
  node->setPassBit(3);
  node->setPassBit(3);
  EXPECT_EQ(node->passMask(), 0x7fffffff);
}

// The view entries of a container: a missing one and one marked stale are stale, so is one aware
// of what the view changed; marking an index beyond the entries makes the words between stale.
TEST_F(SharedModelTest, TheViewEntriesOfAContainer) {
  space->add(0, 0);
  showSpace();
  // The view's changed mask of its second update is empty.
  device->invalidateEverything();
  device->updateDevice(nullptr);
  OdGsContainerNode* c = root();
  EXPECT_FALSE(c->viewEntryIsStale(0));
  EXPECT_TRUE(c->viewEntryIsStale(1));
  const OdUInt32 word = c->viewEntry(0);
  c->markViewEntry(true, 3);
  EXPECT_EQ(c->viewEntry(0), word);
  EXPECT_EQ(c->viewEntry(1), 0xFFFFFFFFu);
  EXPECT_EQ(c->viewEntry(2), 0xFFFFFFFFu);
  EXPECT_EQ(c->viewEntry(3), 0x7FFFFFFFu);
  c->storeViewDependencies(3, 0x4);
  EXPECT_EQ(c->viewEntry(3), 0x4u);
  c->storeViewDependencies(5, 0x8);
  EXPECT_EQ(c->viewEntry(4), 0xFFFFFFFFu);
  EXPECT_EQ(c->viewEntry(5), 0x8u);
  c->markViewEntry(false, -1);
  EXPECT_EQ(c->viewEntry(5), 0x80000008u);
  EXPECT_TRUE(c->viewEntryIsStale(0));
  // A view that uses the container gets an entry (stale) at its next update pass.
  c->addViewUse(7);
  EXPECT_EQ(c->markedViewCount(), 2);
  {
    // A regeneration of the container sizes its per-view arrays by the last view that uses it,
    // and its root state knows how many views do.
    OdGsRegenSharedData shared(c, *views[0], *model);
    EXPECT_EQ(shared.highestViewIndex, 7);
    EXPECT_EQ(shared.rootState->rootValue(), 2u);
  }
  device->invalidateEverything();
  device->updateDevice(nullptr);
  EXPECT_EQ(c->viewEntry(7), 0xFFFFFFFFu);
  EXPECT_EQ(c->viewEntry(6), 0xFFFFFFFFu);
  c->removeViewUse(7);
  EXPECT_EQ(c->markedViewCount(), 1);
  // An invalidation for the view that meets what its entry depends on makes it aware of everything.
  c->storeViewDependencies(0, kVpCameraPosition);
  c->markViewEntry(true, 0);
  c->dropCachedData(nullptr, views[0], kVpRenderStyle);
  EXPECT_EQ(c->viewEntry(0), OdUInt32(kVpCameraPosition));
  c->dropCachedData(nullptr, views[0], kVpCameraPosition);
  EXPECT_EQ(c->viewEntry(0), 0x80000000u | 0x1ffffffu);
}

// The container counts its highlighted children; its own highlighting follows.
TEST_F(SharedModelTest, TheContainerCountsItsHighlightedChildren) {
  space->add(0, 0);
  showSpace();
  OdGsContainerNode* c = root();
  struct Step {
    OdUInt32 count;
    bool on, whole;
    bool changed;
    OdUInt32 flags;  // highlighted, as a whole
    std::size_t highlighted;
  };
  const Step steps[] = {
      {2, true, false, true, 0x4, 2},  {1, true, true, false, 0xC, 3},   {1, false, true, false, 0x4, 2},
      {2, false, false, true, 0x0, 0}, {1, false, false, false, 0x0, 0},
  };
  int n = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(n++);
    EXPECT_EQ(c->adjustHighlightedChildren(s.count, s.on, s.whole), s.changed);
    EXPECT_EQ(c->nodeFlags() & 0xC, s.flags);
    EXPECT_EQ(c->highlightedCount(), s.highlighted);
  }
}

// Dirty rectangles widened by the widest lineweight: by half its pixels rounded up, when it is
// wider than one pixel.
TEST_F(SharedModelTest, ADirtyRectangleIsWidenedByTheWidestLineweight) {
  OdGsViewImpl* view = addView();
  const OdGsDCRect r{10, 10, 20, 20};
  int checked = 0;
  for (OdUInt32 index = 0; index <= 23; ++index) {
    const int w = index ? view->lineweightToPixels(lineweightFromIndex(index)) : 0;
    const OdGsDCRect wide = OdGsContainerNode::widenRectByLineweight(r, *view, index);
    const int by = w > 1 ? w / 2 + w % 2 : 0;
    EXPECT_EQ(wide.minX, 10 - by) << index;
    EXPECT_EQ(wide.maxY, 20 + by) << index;
    if (w == 3) {
      EXPECT_EQ(wide.maxX, 22);
    }
    checked += w > 1 ? 1 : 0;
  }
  EXPECT_GT(checked, 0);
}

// The first child dropped leaves the list at once; a later one when the next update pass comes.
TEST_F(SharedModelTest, TheFirstChildDroppedLeavesAtOnceTheOthersAtTheNextPass) {
  OdSmartPtr<Square> first = space->add(-5, 0), second = space->add(5, 0);
  showSpace();
  OdGsContainerNode* c = root();
  OdGsEntityNode* a = nodeOf(first.get());
  OdGsEntityNode* b = nodeOf(second.get());
  EXPECT_TRUE(c->dropChild(b));
  EXPECT_TRUE(b->nodeFlags() & OdGsEntityNode::kDroppedPending);
  EXPECT_FALSE(b->nodeFlags() & OdGsEntityNode::kLinked);
  EXPECT_EQ(c->childCount(), 2u);
  EXPECT_FALSE(c->dropChild(b));
  EXPECT_TRUE(c->dropChild(a));
  EXPECT_FALSE(a->nodeFlags() & OdGsEntityNode::kDroppedPending);
  EXPECT_EQ(c->childCount(), 1u);
  EXPECT_TRUE(c->nodeFlags() & OdGsContainerNode::kChangeMark);
  device->updateDevice(nullptr);
  EXPECT_EQ(c->childCount(), 0u);
  // The first stays the model's, attached to its drawable, until the model lets it go.
  EXPECT_EQ(nodeOf(first.get()), a);
  EXPECT_EQ(nodeOf(second.get()), nullptr);
}

// A device that draws highlighting and markers itself (its flags 0x8 and 0x10) has its entities
// drawn without descriptor or highlight scope, and its display ordered.
TEST_F(SharedModelTest, ADeviceThatRedrawsHighlightingItselfIsToldSoByTheContexts) {
  OdGsViewImpl* view = addView();
  OdGsBaseVectorizer& v = static_cast<OdGsBaseViewVectorizer*>(view)->vectorizer();
  for (OdUInt32 flags : {0x0u, 0x8u, 0x18u}) {
    SCOPED_TRACE(flags);
    device->setStateFlags(0x18, false);
    device->setStateFlags(flags, true);
    const OdGsRegenContext regen(v, *view, *model, 0, nullptr);
    const OdGsDisplayContext display(v, *view, *model, 0);
    EXPECT_EQ((regen.passFlags & OdGsRegenContext::kDirectDrawing) != 0, flags == 0x18u);
    EXPECT_EQ(display.orderedDisplay, flags == 0x18u ? 1u : 0u);
  }
  device->setStateFlags(0x18, false);
}

}  // namespace
