// While dynamic blocks are edited, a block reference offers its grips as records: the grips of its
// dynamic block that drive something, the insertion point unless a grip sits on it, and the
// attributes that may be moved. Dragging a dynamic grip reshapes the reference's representation;
// flip grips flip when picked and visibility grips offer their states as menu entries.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "dynblocks/grippoints/OdDbDynBlockReferenceGripPoints.h"
#include "entities/blocks/OdDbBlockReferenceImpl.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiViewport.h"
#include "gi/interfaces/OdGiViewportDraw.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "platform/PopupMenu.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/attributes/OdDbAttribute.h"

namespace dynblocks_reference_grips_test {

using dyntest::idsOf;
using dyntest::make;
using dyntest::open;

// Grip records of one collection; their data is given up as a grip editor does when it is done.
struct Grips {
  // Filled by collect(). The pointers handed out by data() and appData() come from these records,
  // so the Grips object has to outlive every move that uses them.
  OdDbGripDataPtrArray records;
  // Status 1 tells each record that its grip is finished with. Tests keep Grips objects local, so
  // this runs before TearDown drops the modules.
  ~Grips() {
    for (const OdDbGripDataPtr& r : records)
      if (r->statusCallback) r->statusCallback(r.get(), nullptr, 1);
  }
  // The cast is unchecked: it relies on the records coming from the extension under test, which
  // labels them with the class OdDbSBAppData.
  const OdDbSBAppData* data(unsigned i) const { return static_cast<const OdDbSBAppData*>(records[i]->appData); }
  // The indices are positions in records, and the result is what moveGripData takes. An empty list
  // gives an empty array, the case of a drag with no grips.
  OdDbVoidPtrArray appData(std::initializer_list<unsigned> which) const {
    OdDbVoidPtrArray out;
    for (unsigned i : which) out.push_back(records[i]->appData);
    return out;
  }

  int m_plainBlocks = 0;
};

class DynamicReferenceGripsTest : public dyntest::DynamicReferenceFixture {
 public:
  void SetUp() override {
    DynamicReferenceFixture::SetUp();
    // Loaded after the base SetUp has loaded GripPoints, because this module replaces the block
    // reference extension that GripPoints installs.
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("ExDynamicBlocks")), false).isNull());
  }
  void TearDown() override {
    // Dropped in the reverse order of loading. Dropping this module leaves block references with
    // no grip extension at all, which is why GripPoints cannot simply stay loaded for the next
    // test.
    dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
    // The grip-point module puts the block reference's own extension back when it starts again.
    dynamicLinker()->dropModule(OdString(OD_T("GripPoints")));
    DynamicReferenceFixture::TearDown();
  }

  // queryInterface hands back a counted reference; kOdAdopt takes that one over without adding
  // another, so the smart pointer's release balances it.
  static OdSmartPtr<OdDbGripPointsPE> extensionOf(const OdDbEntity* entity) {
    return OdSmartPtr<OdDbGripPointsPE>(
        static_cast<OdDbGripPointsPE*>(entity->queryInterface(OdDbGripPointsPE::desc())), kOdAdopt);
  }

  // Appends the records of one entity to grips. ASSERT_EQ can return only from this helper, not
  // from the calling test, so callers check the number of records themselves before indexing.
  void collect(const OdDbObjectId& id, Grips& grips) {
    OdDbEntityPtr entity = open<OdDbEntity>(id);
    ASSERT_EQ(extensionOf(entity.get())->collectGripData(entity.get(), grips.records, 1.0, 5, OdGeVector3d(0, 0, 1), 0),
              eOk);
  }

  // Drags the chosen grips by an offset given in drawing coordinates, not in those of the block.
  // The entity is opened for writing because the move changes it, and the result code is left for
  // the caller to judge.
  OdResult move(const OdDbObjectId& id, const OdDbVoidPtrArray& data, const OdGeVector3d& offset) {
    OdDbEntityPtr entity = open<OdDbEntity>(id, OdDb::kForWrite);
    return extensionOf(entity.get())->moveGripData(entity.get(), data, offset, 0);
  }

  // A reference of an ordinary block at (5, 5) with four attributes: shown at (6, 6), hidden at
  // (7, 7), locked at (8, 8), shown at (9, 9).
  OdDbObjectId plainReference() {
    OdSmartPtr<OdDbBlockTableRecord> block = OdDbBlockTableRecord::newInstance();
    // The counter keeps the names apart (PLAIN1, PLAIN2 and so on), since one test asks for
    // several references in the same drawing.
    block->setRecordName(OdString(OD_T("PLAIN")) + OdString(std::to_string(++m_plainBlocks).c_str()));
    const OdDbObjectId blockId = open<OdDbBlockTable>(m_db->idOfBlockTable(), OdDb::kForWrite)->addRecord(block.get());
    OdSmartPtr<OdDbBlockReference> reference = OdDbBlockReference::newInstance();
    reference->assignBlockRecord(blockId);
    reference->assignPosition(OdGePoint3d(5, 5, 0));
    const OdDbObjectId id =
        open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(reference.get());
    // The reference is opened again by its id, so the attributes are added to the object as it
    // lives in the drawing.
    reference = open<OdDbBlockReference>(id, OdDb::kForWrite);
    for (int i = 0; i < 4; ++i) {
      OdDbAttributePtr attribute = OdDbAttribute::createObject();
      // With i from 0 to 3 the points run from (6, 6) to (9, 9); i = 1 is the hidden attribute and
      // i = 2 the locked one, which leaves the first and the last as movable.
      attribute->setBasePoint(OdGePoint3d(6 + i, 6 + i, 0));
      attribute->setInvisible(i == 1);
      attribute->setLockPositionInBlock(i == 2);
      reference->addAttribute(attribute.get());
    }
    return id;
  }

  // Lists every attribute in the order it was added, including the hidden and the locked one, so a
  // test can also see that attributes without a grip of their own moved or stayed.
  std::vector<OdGePoint3d> attributePoints(const OdDbObjectId& id) {
    std::vector<OdGePoint3d> out;
    OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(id);
    for (OdDbObjectIteratorPtr it = reference->makeAttributeIterator(); !it->isAtEnd(); it->stepOnce())
      out.push_back(OdDbAttributePtr::cast(it->openCurrent().get())->basePoint());
    return out;
  }

  // Counts the blocks made by plainReference() and is raised before use, so the first name ends in
  // 1.
  int m_plainBlocks = 0;
};

TEST_F(DynamicReferenceGripsTest, TheModuleSwapsTheBlockReferenceExtensionWhileItRuns) {
  const OdDbObjectId id = plainReference();
  OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(id);
  OdGePoint3dArray points;
  // The plain grip and stretch points are not offered while records are.
  EXPECT_EQ(extensionOf(reference.get())->collectGripPoints(reference.get(), points), eNotImplementedYet);
  EXPECT_EQ(extensionOf(reference.get())->collectStretchPoints(reference.get(), points), eNotImplementedYet);
  EXPECT_TRUE(points.isEmpty());
  ASSERT_NE(OdDbSBAppData::desc(), nullptr);
  // The running module has registered the class already, and a second registration is refused with
  // an exception instead of being ignored.
  EXPECT_THROW(OdDbSBAppData::registerClass(), OdError);
  EXPECT_EQ(OdDbSBAppData::desc()->createInstance()->classDescriptor(), OdDbSBAppData::desc());

  // TearDown drops this module again after the test, so dropModule has to accept a module that is
  // no longer loaded.
  dynamicLinker()->dropModule(OdString(OD_T("ExDynamicBlocks")));
  EXPECT_EQ(OdDbSBAppData::desc(), nullptr);
  // The extension is gone rather than restored: the one GripPoints had installed comes back only
  // when that module starts again.
  EXPECT_TRUE(OdDbBlockReference::desc()->extensionFor(OdDbGripPointsPE::desc()).isNull());
  EXPECT_THROW(OdDbSBAppData::unregisterClass(), OdError);
}

TEST_F(DynamicReferenceGripsTest, OrdinaryReferencesOfferTheInsertionPointAndTheirMovableAttributes) {
  {
    const OdDbObjectId id = plainReference();
    Grips grips;
    collect(id, grips);
    // One record for the insertion point and two for the attributes at (6, 6) and (9, 9); the
    // hidden and the locked attribute get none.
    ASSERT_EQ(grips.records.size(), 3u);
    const OdGePoint3d expected[] = {{5, 5, 0}, {6, 6, 0}, {9, 9, 0}};
    for (unsigned i = 0; i < 3; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(grips.records[i]->gripPoint, expected[i]);
      EXPECT_EQ(grips.records[i]->flags, 0x80);
      EXPECT_EQ(grips.records[i]->appDataClass, OdDbSBAppData::desc());
      EXPECT_TRUE(grips.data(i)->grip.isNull());
      // The index is -1 for the insertion point and then counts offered attributes only. The
      // attribute at (9, 9) is the fourth of the reference, yet its index is 1 because two before
      // it were skipped.
      EXPECT_EQ(grips.data(i)->attributeIndex, static_cast<OdInt32>(i) - 1);
    }
    // Other entities and none at all.
    OdDbEntityPtr reference = open<OdDbEntity>(id);
    OdSmartPtr<OdDbGripPointsPE> pe = extensionOf(reference.get());
    OdDbGripDataPtrArray none;
    // A null entity is answered with a result code, whereas the line below, an entity of the wrong
    // class, raises an exception. Neither may leave a record in the array.
    EXPECT_EQ(pe->collectGripData(nullptr, none, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eInvalidInput);
    OdDbLinePtr line = OdDbLine::createObject();
    EXPECT_THROW(pe->collectGripData(line.get(), none, 1.0, 5, OdGeVector3d(0, 0, 1), 0), OdError);
    EXPECT_TRUE(none.isEmpty());
  }

  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Grips holds positions in the collected records: 0 is the insertion point, 1 the attribute at
  // (6, 6) and 2 the one at (9, 9). Position and attributes are the expected state after the drag.
  struct Case {
    const char* what;
    std::initializer_list<unsigned> grips;
    OdGeVector3d offset;
    OdResult result;
    OdGePoint3d position;
    std::vector<OdGePoint3d> attributes;
  };
  // The reference starts at (5, 5), so dragging the insertion grip by (1, 2) gives (6, 7) and adds
  // (1, 2) to all four attributes. With two grips the offset still counts once: the attribute at
  // (6, 6) has its own grip in the drag but ends at (6, 9), not (6, 12).
  const Case cases[] = {
      {"the insertion grip carries every attribute along",
       {0},
       {1, 2, 0},
       eOk,
       {6, 7, 0},
       {{7, 8, 0}, {8, 9, 0}, {9, 10, 0}, {10, 11, 0}}},
      {"an attribute grip moves that attribute only",
       {2},
       {1, 0, 0},
       eOk,
       {5, 5, 0},
       {{6, 6, 0}, {7, 7, 0}, {8, 8, 0}, {10, 9, 0}}},
      {"two grips at once move the whole reference",
       {0, 1},
       {0, 3, 0},
       eOk,
       {5, 8, 0},
       {{6, 9, 0}, {7, 10, 0}, {8, 11, 0}, {9, 12, 0}}},
      {"no grips move nothing", {}, {1, 1, 0}, eOk, {5, 5, 0}, {{6, 6, 0}, {7, 7, 0}, {8, 8, 0}, {9, 9, 0}}},
      {"an offset that is not a number is refused",
       {0},
       {nan, 0, 0},
       eInvalidInput,
       {5, 5, 0},
       {{6, 6, 0}, {7, 7, 0}, {8, 8, 0}, {9, 9, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new reference for each case keeps the drags from adding up, so every expectation starts
    // from (5, 5).
    const OdDbObjectId id = plainReference();
    Grips grips;
    collect(id, grips);
    ASSERT_EQ(grips.records.size(), 3u);
    EXPECT_EQ(move(id, grips.appData(c.grips), c.offset), c.result);
    EXPECT_TRUE(open<OdDbBlockReference>(id)->fetchPosition().isEqualTo(c.position));
    const std::vector<OdGePoint3d> attributes = attributePoints(id);
    ASSERT_EQ(attributes.size(), c.attributes.size());
    for (std::size_t i = 0; i < attributes.size(); ++i)
      EXPECT_TRUE(attributes[i].isEqualTo(c.attributes[i])) << i << ": " << attributes[i].x << "," << attributes[i].y;
  }
}

// A grip stands for a point of its parameter's definition: a one-point parameter's point, or the
// base, the end or a corner of the box of a two-point parameter; without a parameter, the origin.
// Its offset from that point is what a placement keeps.
TEST_F(DynamicReferenceGripsTest, GripsKnowThePointTheyStandForAndTheirOffsetFromIt) {
  // This test works on the definition's elements alone; insert() is not called, because both
  // answers come from the grip and the parameter it is tied to.
  OdSmartPtr<OdDbBlockLinearParameter> width = make<OdDbBlockLinearParameter>();
  width->setDefinitionPoints(OdGePoint3d(1, 2, 0), OdGePoint3d(11, 6, 0));
  const OdInt32 widthId = addNode(width);
  struct Case {
    // Location is where the grip is placed; standsFor is the parameter point that slot answers
    // for.
    OdGePoint3d location, standsFor;
  };
  // With base (1, 2) and end (11, 6), slot 0 is the base, slot 1 the end, slot 2 takes x from the
  // base and y from the end, and slot 3 the reverse. The locations lie off these points by (0.5,
  // 0), (0, 1), (0, 0) and (1, -1), so one zero offset is covered too.
  const Case corners[4] = {{OdGePoint3d(1.5, 2, 0), OdGePoint3d(1, 2, 0)},
                           {OdGePoint3d(11, 7, 0), OdGePoint3d(11, 6, 0)},
                           {OdGePoint3d(1, 6, 0), OdGePoint3d(1, 6, 0)},
                           {OdGePoint3d(12, 1, 0), OdGePoint3d(11, 2, 0)}};
  std::vector<OdSmartPtr<OdDbBlockGrip>> grips;
  for (int slot = 0; slot < 4; ++slot) {
    auto grip = make<OdDbBlockXYGrip>();
    grip->setLocation(corners[slot].location);
    const OdInt32 gripId = addNode(grip);
    // The tie is made twice: the parameter records which node sits in the slot, and the graph gets
    // an edge from the grip to the parameter, the direction in which a drag travels.
    width->setGripNodeId(slot, gripId);
    m_graph->linkNodes(gripId, widthId);
    grips.push_back(grip);
  }
  auto point = make<OdDbBlockPointParameter>();
  point->setDefinitionPoint(OdGePoint3d(4, 4, 0));
  const OdInt32 pointId = addNode(point);
  auto pointGrip = make<OdDbBlockXYGrip>();
  pointGrip->setLocation(OdGePoint3d(5, 4, 0));
  const OdInt32 pointGripId = addNode(pointGrip);
  point->setGripNodeId(pointGripId);
  m_graph->linkNodes(pointGripId, pointId);
  // This grip has neither a slot nor an edge. It stands for the origin, so its offset equals its
  // location, (3, 3).
  auto loose = make<OdDbBlockXYGrip>();
  loose->setLocation(OdGePoint3d(3, 3, 0));
  addNode(loose);

  for (int slot = 0; slot < 4; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(grips[slot]->definitionPosition(), corners[slot].standsFor);
    EXPECT_EQ(grips[slot]->offsetFromDefinition(), corners[slot].location - corners[slot].standsFor);
  }
  EXPECT_EQ(pointGrip->definitionPosition(), OdGePoint3d(4, 4, 0));
  EXPECT_EQ(pointGrip->offsetFromDefinition(), OdGeVector3d(1, 0, 0));
  EXPECT_EQ(loose->definitionPosition(), OdGePoint3d());
  EXPECT_EQ(loose->offsetFromDefinition(), OdGeVector3d(3, 3, 0));
}

TEST_F(DynamicReferenceGripsTest, DynamicGripsThatDriveSomethingAreOfferedAndReshapeTheReference) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0));
  // A width whose end grip moves b; its base grip drives nothing.
  OdSmartPtr<OdDbBlockLinearParameter> width = make<OdDbBlockLinearParameter>();
  width->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  // Sets the name directly in the implementation object; property("Width") finds the distance
  // under this name further down.
  static_cast<OdDbBlockLinearParameterImpl*>(OdDbObjectImpl::getImpl(width.get()))->m_distanceName =
      OdString(OD_T("Width"));
  const OdInt32 widthId = addNode(width);
  OdInt32 widthGrips[2];
  for (int slot = 0; slot < 2; ++slot) {
    auto grip = make<OdDbBlockLinearGrip>();
    // Location is the grip's place in the definition and position the one it holds as the graph
    // runs. Both start at the same point, x = 0 for slot 0 and x = 10 for slot 1.
    grip->setLocation(OdGePoint3d(slot * 10.0, 0, 0));
    grip->setPosition(OdGePoint3d(slot * 10.0, 0, 0));
    widthGrips[slot] = addNode(grip);
    width->setGripNodeId(slot, widthGrips[slot]);
    m_graph->linkNodes(widthGrips[slot], widthId);
  }
  auto moveB = make<OdDbBlockMoveAction>();
  // The selection names the line of the definition, but the drag will move its copy in the
  // representation.
  moveB->setSelectionSet(idsOf({b}));
  // The action listens to the end deltas only. That is what leaves the base grip out of the offer:
  // it has an edge to the width like the end grip, but nothing uses what it changes.
  moveB->connectTo(OdString(OD_T("DeltaX")), widthId, OdString(OD_T("EndXDelta")));
  moveB->connectTo(OdString(OD_T("DeltaY")), widthId, OdString(OD_T("EndYDelta")));
  m_graph->linkNodes(widthId, addNode(moveB));
  // A point at the base point whose grip moves a; it takes the insertion grip's place.
  auto point = make<OdDbBlockPointParameter>();
  const OdInt32 pointId = addNode(point);
  auto pointGrip = make<OdDbBlockXYGrip>();
  const OdInt32 pointGripId = addNode(pointGrip);
  point->setGripNodeId(pointGripId);
  m_graph->linkNodes(pointGripId, pointId);
  auto moveA = make<OdDbBlockMoveAction>();
  moveA->setSelectionSet(idsOf({a}));
  moveA->connectTo(OdString(OD_T("DeltaX")), pointId, OdString(OD_T("XDelta")));
  moveA->connectTo(OdString(OD_T("DeltaY")), pointId, OdString(OD_T("YDelta")));
  m_graph->linkNodes(pointId, addNode(moveA));
  insert();
  {
    OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite);
    // Block point (10, 0) turned by a quarter becomes (0, 10) and, shifted by (5, 5), lands on (5,
    // 15); the origin lands on (5, 5). These are the two points expected below.
    reference->assignPosition(OdGePoint3d(5, 5, 0));
    reference->assignRotation(std::numbers::pi / 2);
  }

  const OdGeTolerance tolerance(1e-9, 1e-9);
  // Two records in this order: the width's end grip, then the point grip. The width's base grip is
  // missing, and so is a separate insertion grip.
  const OdInt32 offered[] = {widthGrips[1], pointGripId};
  const OdGePoint3d where[] = {{5, 15, 0}, {5, 5, 0}};
  {
    Grips grips;
    collect(m_referenceId, grips);
    ASSERT_EQ(grips.records.size(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      ASSERT_FALSE(grips.data(i)->grip.isNull());
      // Comparing node ids shows which graph element a record stands for; position alone would not
      // tell the point grip from an insertion grip, as both would sit at (5, 5).
      EXPECT_EQ(grips.data(i)->grip->nodeId(), offered[i]);
      EXPECT_TRUE(grips.records[i]->gripPoint.isEqualTo(where[i], tolerance))
          << grips.records[i]->gripPoint.x << "," << grips.records[i]->gripPoint.y;
      EXPECT_EQ(grips.records[i]->flags, 0x05);
      EXPECT_EQ(grips.records[i]->hotGripCallback, nullptr);
      EXPECT_EQ(grips.records[i]->menuCallback, nullptr);
    }
    // The reference is turned a quarter: a drag up the page pulls the width's end along +x.
    EXPECT_EQ(move(m_referenceId, grips.appData({0}), OdGeVector3d(0, 2, 0)), eOk);
  }
  // The drag of (0, 2) turns back into (2, 0) in the block, so b goes from x = 10 to x = 12 while
  // a, which no moving action selects, stays.
  std::vector<Shown> shown = shownLines();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].start.isEqualTo(OdGePoint3d(0, 0, 0), tolerance));
  EXPECT_TRUE(shown[1].start.isEqualTo(OdGePoint3d(12, 0, 0), tolerance)) << shown[1].start.x;
  EXPECT_TRUE(shown[1].end.isEqualTo(OdGePoint3d(12, 5, 0), tolerance));
  EXPECT_NEAR(property("Width")->value()->doubleValue(), 12.0, 1e-9);
  // The definition's own line is still at x = 10: only the reference's copy was reshaped.
  EXPECT_EQ(open<OdDbLine>(b)->fetchStartPoint(), OdGePoint3d(10, 0, 0));
  {
    Grips grips;
    collect(m_referenceId, grips);
    ASSERT_EQ(grips.records.size(), 2u);
    // Records collected afresh start from the dragged state: the end at (12, 0) in the block is
    // (5, 17) on the page.
    EXPECT_TRUE(grips.records[0]->gripPoint.isEqualTo(OdGePoint3d(5, 17, 0), tolerance))
        << grips.records[0]->gripPoint.x << "," << grips.records[0]->gripPoint.y;
    // Sideways on the page is along the block's -y: the point grip takes a with it.
    EXPECT_EQ(move(m_referenceId, grips.appData({1}), OdGeVector3d(3, 0, 0)), eOk);
  }
  // The drag of (3, 0) is (0, -3) in the block, so a drops to y = -3.
  shown = shownLines();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[0].start.isEqualTo(OdGePoint3d(0, -3, 0), tolerance))
      << shown[0].start.x << "," << shown[0].start.y;
  EXPECT_TRUE(shown[0].end.isEqualTo(OdGePoint3d(10, -3, 0), tolerance));
  // Although the point grip sits on the insertion point, dragging it changes the block's contents
  // and leaves the reference where it was.
  EXPECT_TRUE(open<OdDbBlockReference>(m_referenceId)->fetchPosition().isEqualTo(OdGePoint3d(5, 5, 0)));

  // A reference of scale 0, as a damaged file may hold, cannot take a drag back into its block.
  OdDbBlockReferenceImpl::getImpl(open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite).get())->m_scale =
      OdGeScale3d(0, 0, 0);
  {
    // The grips can still be collected at scale 0, since mapping block points outward needs no
    // inverse. The drag needs one to get back into the block, so it is refused.
    Grips grips;
    collect(m_referenceId, grips);
    ASSERT_FALSE(grips.records.isEmpty());
    ASSERT_FALSE(grips.data(0)->grip.isNull());
    EXPECT_EQ(move(m_referenceId, grips.appData({0}), OdGeVector3d(0, 2, 0)), eInvalidInput);
  }
  // The refused drag must leave the representation as it was, with b still at x = 12 from the
  // first drag.
  shown = shownLines();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_TRUE(shown[1].start.isEqualTo(OdGePoint3d(12, 0, 0), tolerance)) << shown[1].start.x;
}

// The grips of a two-point parameter at the given slots, each at its point of the definition.
template <class TGrip>
std::vector<OdInt32> addGripsTo(dyntest::DynamicReferenceFixture& t, OdDbBlock2PtParameter* parameter,
                                OdInt32 parameterId, std::initializer_list<std::pair<int, OdGePoint3d>> slots) {
  // The ids come back in the order of the list given, not by slot number: a caller that lists only
  // slot 1 finds that grip at index 0.
  std::vector<OdInt32> ids;
  for (const auto& [slot, where] : slots) {
    auto grip = make<TGrip>();
    grip->setLocation(where);
    grip->setPosition(where);
    // The grip needs its node id before it can be put in a slot or linked, so addNode comes first;
    // the parameter must already be a node for the same reason.
    ids.push_back(t.addNode(grip));
    parameter->setGripNodeId(slot, ids.back());
    t.m_graph->linkNodes(ids.back(), parameterId);
  }
  return ids;
}

// Feeds the two offsets of an action from the named outputs of a parameter, x and y being output
// names and not coordinates. It only makes the connections; the edge from parameter to action is
// added separately with linkNodes.
void linkTo(OdDbBlockAction* action, OdInt32 parameter, const char* x, const char* y) {
  action->connectTo(OdString(OD_T("DeltaX")), parameter, OdString(x));
  action->connectTo(OdString(OD_T("DeltaY")), parameter, OdString(y));
}

// An editor drags one grip of each kind of parameter; the graph runs and the actions it drives
// reshape the reference's lines a (0,0)-(10,0) and b (10,0)-(10,5).
TEST_F(DynamicReferenceGripsTest, DraggingAParameterGripReshapesTheReferenceThroughItsActions) {
  using Lines = std::vector<std::pair<OdGePoint3d, OdGePoint3d>>;
  // Expected holds the lines in the order a, b, each as start and end in block coordinates. The
  // reference is inserted unturned at the origin, so drag offsets mean the same in the block and
  // on the page.
  struct Case {
    const char* what;
    // Builds the graph and answers the node of the grip to drag.
    std::function<OdInt32(DynamicReferenceGripsTest&, OdDbObjectId a, OdDbObjectId b)> build;
    OdGeVector3d drag;
    Lines expected;
  };
  // The functions receive the fixture as an argument because the table is built once, while the
  // graph they fill is made anew for every case.
  const Case cases[] = {
      {"a centred linear end grip counts only the drag along its line, half at each end",
       [](DynamicReferenceGripsTest& t, OdDbObjectId a, OdDbObjectId b) {
         auto width = make<OdDbBlockLinearParameter>();
         width->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
         // Centres the distance about its midpoint. The drag (3, 4) counts as 3 along the line,
         // and half of it, 1.5, goes to the end: 10 becomes 11.5.
         width->setBaseLocation(1);
         const OdInt32 id = t.addNode(width);
         const auto grips = addGripsTo<OdDbBlockLinearGrip>(t, width.get(), id, {{0, {0, 0, 0}}, {1, {10, 0, 0}}});
         auto stretch = make<OdDbBlockStretchAction>();
         stretch->setSelectionSet(idsOf({a, b}));
         // Index 0 is a line's start and 1 its end. Line a gives only its end to the stretch, so
         // its start stays at the origin; b gives both and so shifts whole, keeping its length of
         // 5.
         stretch->addStretchEntity(a, dyntest::indices({1}));
         stretch->addStretchEntity(b, dyntest::indices({0, 1}));
         linkTo(stretch.get(), id, "EndXDelta", "EndYDelta");
         t.m_graph->linkNodes(id, t.addNode(stretch));
         return grips[1];
       },
       {3, 4, 0},
       {{{0, 0, 0}, {11.5, 0, 0}}, {{11.5, 0, 0}, {11.5, 5, 0}}}},
      {"a linear distance keeps to the nearest value of its list",
       [](DynamicReferenceGripsTest& t, OdDbObjectId, OdDbObjectId b) {
         auto width = make<OdDbBlockLinearParameter>();
         width->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
         OdDbBlockParamValueSet& set = width->distanceValueSet();
         // Restricts the distance to listed values. The drag asks for 10 + 3.4 = 13.4, which is
         // 1.4 from 12 and 1.6 from 15, so 12 wins and b moves by 2 rather than by 3.4.
         set.flags = OdDbBlockParamValueSet::kList;
         set.values.push_back(12.0);
         set.values.push_back(15.0);
         const OdInt32 id = t.addNode(width);
         const auto grips = addGripsTo<OdDbBlockLinearGrip>(t, width.get(), id, {{1, {10, 0, 0}}});
         auto move = make<OdDbBlockMoveAction>();
         move->setSelectionSet(idsOf({b}));
         linkTo(move.get(), id, "EndXDelta", "EndYDelta");
         t.m_graph->linkNodes(id, t.addNode(move));
         return grips[0];
       },
       {3.4, 0, 0},
       {{{0, 0, 0}, {10, 0, 0}}, {{12, 0, 0}, {12, 5, 0}}}},
      {"a polar end grip moves freely: the polar stretch turns both sets and stretches along the new line",
       [](DynamicReferenceGripsTest& t, OdDbObjectId a, OdDbObjectId b) {
         auto polar = make<OdDbBlockPolarParameter>();
         // The drag takes the end from (10, 0) to (0, 5): a quarter turn, with the length going
         // from 10 to 5.
         polar->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
         const OdInt32 id = t.addNode(polar);
         const auto grips = addGripsTo<OdDbBlockPolarGrip>(t, polar.get(), id, {{1, {10, 0, 0}}});
         auto stretch = make<OdDbBlockPolarStretchAction>();
         // Line b is turned but not stretched: (10, 0) goes to (0, 10) and (10, 5) to (-5, 10).
         // Line a is turned to end at (0, 10), and then its end point is pulled back by 5 to (0,
         // 5).
         stretch->setRotateOnlySet(idsOf({b}));
         stretch->addStretchEntity(a, dyntest::indices({1}));
         // This action takes the parameter's new end point itself, not a pair of offsets, so
         // linkTo does not serve here.
         stretch->connectTo(OdString(OD_T("UpdatedEnd")), id, OdString(OD_T("UpdatedEnd")));
         t.m_graph->linkNodes(id, t.addNode(stretch));
         return grips[0];
       },
       {-10, 5, 0},
       {{{0, 0, 0}, {0, 5, 0}}, {{0, 10, 0}, {-5, 10, 0}}}},
      {"a rotation end grip turns the selection about the rotate action's own base point",
       [](DynamicReferenceGripsTest& t, OdDbObjectId a, OdDbObjectId) {
         auto angle = make<OdDbBlockRotationParameter>();
         angle->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
         angle->setAngleDefinitionPoint(OdGePoint3d(10, 0, 0));
         const OdInt32 id = t.addNode(angle);
         const auto grips = addGripsTo<OdDbBlockRotationGrip>(t, angle.get(), id, {{1, {10, 0, 0}}});
         auto rotate = make<OdDbBlockRotateAction>();
         rotate->setSelectionSet(idsOf({a}));
         // The drag brings the end to (0, 10), a quarter turn seen from the parameter's base at
         // the origin. The action turns about (10, 0) instead, so a keeps its end there and its
         // start swings from (0, 0) to (10, -10).
         rotate->setBasePoint(OdGePoint3d(10, 0, 0));
         rotate->connectTo(OdString(OD_T("DeltaRotation")), id, OdString(OD_T("AngleDelta")));
         t.m_graph->linkNodes(id, t.addNode(rotate));
         return grips[0];
       },
       {-10, 10, 0},
       {{{10, -10, 0}, {10, 0, 0}}, {{10, 0, 0}, {10, 5, 0}}}},
      {"an XY corner grip at base x and end y changes those two coordinates only",
       [](DynamicReferenceGripsTest& t, OdDbObjectId a, OdDbObjectId) {
         auto xy = make<OdDbBlockXYParameter>();
         xy->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 5, 0));
         const OdInt32 id = t.addNode(xy);
         const auto grips = addGripsTo<OdDbBlockXYGrip>(
             t, xy.get(), id, {{0, {0, 0, 0}}, {1, {10, 5, 0}}, {2, {0, 5, 0}}, {3, {10, 0, 0}}});
         auto move = make<OdDbBlockMoveAction>();
         move->setSelectionSet(idsOf({a}));
         // Slot 2 is the corner with the base's x and the end's y, so its drag shows up in these
         // two outputs. Connecting one of each lets the move of a, by (-2, 3), prove that both
         // changed.
         linkTo(move.get(), id, "BaseXDelta", "EndYDelta");
         t.m_graph->linkNodes(id, t.addNode(move));
         return grips[2];
       },
       {-2, 3, 0},
       {{{-2, 3, 0}, {8, 3, 0}}, {{10, 0, 0}, {10, 5, 0}}}},
  };
  const OdGeTolerance tolerance(1e-9, 1e-9);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty drawing and graph, so the fixture is taken down and set up again
    // within the test. The first TearDown answers the SetUp run before the test body, and the last
    // SetUp is answered by the one after it.
    TearDown();
    SetUp();
    const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
    const OdDbObjectId b = addLine(OdGePoint3d(10, 0, 0), OdGePoint3d(10, 5, 0));
    // Building comes before insert(), so the reference is made over a complete graph.
    const OdInt32 dragged = c.build(*this, a, b);
    insert();
    {
      Grips grips;
      collect(m_referenceId, grips);
      // Starts one past the last index as the mark for not found, which the ASSERT_LT below turns
      // into a failure before the index is used.
      unsigned which = grips.records.size();
      // The grip is looked up by node id because its index differs from case to case. The null
      // test comes first, since a record for the insertion point has no graph element to ask.
      for (unsigned i = 0; i < grips.records.size(); ++i)
        if (!grips.data(i)->grip.isNull() && grips.data(i)->grip->nodeId() == dragged) which = i;
      ASSERT_LT(which, grips.records.size()) << "the grip is not offered";
      ASSERT_EQ(move(m_referenceId, grips.appData({which}), c.drag), eOk);
    }
    const std::vector<Shown> shown = shownLines();
    ASSERT_EQ(shown.size(), c.expected.size());
    for (std::size_t i = 0; i < shown.size(); ++i) {
      EXPECT_TRUE(shown[i].start.isEqualTo(c.expected[i].first, tolerance))
          << i << ": " << shown[i].start.x << "," << shown[i].start.y;
      EXPECT_TRUE(shown[i].end.isEqualTo(c.expected[i].second, tolerance))
          << i << ": " << shown[i].end.x << "," << shown[i].end.y;
    }
    // The definition keeps its shape.
    EXPECT_EQ(open<OdDbLine>(a)->fetchEndPoint(), OdGePoint3d(10, 0, 0));
  }
}

// A polar end grip dragged onto its base point leaves the polar stretch no direction: the geometry
// library's error hook hears of it, and with a hook that lets the work go on nothing is stretched.
std::vector<OdInt32> g_reported;
// The hook is a plain function pointer and can carry no state, so the codes go to a global list.
// Returning normally is what lets the library carry on after the error.
void recordGeometryError(OdInt32 code) { g_reported.push_back(code); }

TEST_F(DynamicReferenceGripsTest, APolarStretchWithNoDirectionTellsTheGeometryErrorHook) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  auto polar = make<OdDbBlockPolarParameter>();
  polar->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  const OdInt32 id = addNode(polar);
  const OdInt32 grip = addGripsTo<OdDbBlockPolarGrip>(*this, polar.get(), id, {{1, {10, 0, 0}}})[0];
  auto stretch = make<OdDbBlockPolarStretchAction>();
  stretch->addStretchEntity(a, dyntest::indices({1}));
  stretch->connectTo(OdString(OD_T("UpdatedEnd")), id, OdString(OD_T("UpdatedEnd")));
  m_graph->linkNodes(id, addNode(stretch));
  insert();
  // The offset (-10, 0) puts the polar end at (0, 0), on top of its base, so there is no line left
  // whose direction could be used.
  auto dragOntoBase = [&] {
    Grips grips;
    collect(m_referenceId, grips);
    for (unsigned i = 0; i < grips.records.size(); ++i)
      if (!grips.data(i)->grip.isNull() && grips.data(i)->grip->nodeId() == grip)
        return move(m_referenceId, grips.appData({i}), OdGeVector3d(-10, 0, 0));
    ADD_FAILURE() << "the polar grip is not offered";
    return eInvalidInput;
  };
  // The hook is shared by the whole process, so the installed one is remembered and put back on
  // both ways out; otherwise later tests would report into this list.
  void (*const installed)(OdInt32) = OdGeGlobalHooks::reportError;
  g_reported.clear();
  OdGeGlobalHooks::reportError = &recordGeometryError;
  // Starts as a failure, so eOk below can only come from a drag that really ran.
  OdResult result = eInvalidInput;
  try {
    result = dragOntoBase();
  } catch (...) {
    OdGeGlobalHooks::reportError = installed;
    throw;
  }
  OdGeGlobalHooks::reportError = installed;
  // The drag itself succeeds. The trouble is seen only in the hook's list, which may hold other
  // codes too, so the check searches it instead of comparing it whole.
  EXPECT_EQ(result, eOk);
  EXPECT_NE(std::find(g_reported.begin(), g_reported.end(), static_cast<OdInt32>(eInvalidInput)), g_reported.end());
  const std::vector<Shown> shown = shownLines();
  // The end stays at (10, 0): without a direction the stretch leaves the point alone instead of
  // shrinking the line to nothing.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].end.isEqualTo(OdGePoint3d(10, 0, 0), OdGeTolerance(1e-9, 1e-9)))
      << shown[0].end.x << "," << shown[0].end.y;
}

// A rotate action's own base point is carried by the move of another grip and kept with the
// reference, so a later rotation turns about where the base point went.
TEST_F(DynamicReferenceGripsTest, ARotateActionsBasePointFollowsAMoveAndIsKeptForTheNextDrag) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  auto angle = make<OdDbBlockRotationParameter>();
  angle->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  angle->setAngleDefinitionPoint(OdGePoint3d(10, 0, 0));
  const OdInt32 angleId = addNode(angle);
  const OdInt32 angleGrip = addGripsTo<OdDbBlockRotationGrip>(*this, angle.get(), angleId, {{1, {10, 0, 0}}})[0];
  auto rotate = make<OdDbBlockRotateAction>();
  rotate->setSelectionSet(idsOf({a}));
  // The base point lies on the line, away from the parameter's own base at the origin, so a turn
  // about the wrong one of the two would give different coordinates.
  rotate->setBasePoint(OdGePoint3d(1, 0, 0));
  rotate->connectTo(OdString(OD_T("DeltaRotation")), angleId, OdString(OD_T("AngleDelta")));
  m_graph->linkNodes(angleId, addNode(rotate));
  // A point parameter whose grip moves only the rotate action.
  auto point = make<OdDbBlockPointParameter>();
  point->setDefinitionPoint(OdGePoint3d(0, 2, 0));
  const OdInt32 pointId = addNode(point);
  auto pointGrip = make<OdDbBlockXYGrip>();
  pointGrip->setLocation(OdGePoint3d(0, 2, 0));
  pointGrip->setPosition(OdGePoint3d(0, 2, 0));
  const OdInt32 pointGripId = addNode(pointGrip);
  point->setGripNodeId(pointGripId);
  m_graph->linkNodes(pointGripId, pointId);
  auto carry = make<OdDbBlockMoveAction>();
  // The selection holds the rotate action itself and no line. This needs the action's object id,
  // so the action has to be added to the graph before this point.
  carry->setSelectionSet(idsOf({rotate->ownId()}));
  linkTo(carry.get(), pointId, "XDelta", "YDelta");
  m_graph->linkNodes(pointId, addNode(carry));
  insert();

  const OdGeTolerance tolerance(1e-9, 1e-9);
  // Collects new records for every drag. Nothing is carried over in the grip data, so the second
  // drag can know of the moved base point only from what was kept with the reference.
  auto drag = [&](OdInt32 gripId, const OdGeVector3d& offset) {
    Grips grips;
    collect(m_referenceId, grips);
    for (unsigned i = 0; i < grips.records.size(); ++i)
      if (!grips.data(i)->grip.isNull() && grips.data(i)->grip->nodeId() == gripId)
        return move(m_referenceId, grips.appData({i}), offset);
    ADD_FAILURE() << "grip " << gripId << " is not offered";
    return eInvalidInput;
  };
  // Moves the base point of the rotation from (1, 0) to (6, 0).
  ASSERT_EQ(drag(pointGripId, OdGeVector3d(5, 0, 0)), eOk);
  std::vector<Shown> shown = shownLines();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].start.isEqualTo(OdGePoint3d(0, 0, 0), tolerance)) << "the move carries no line";
  // A quarter turn about (6, 0), not about the definition's (1, 0).
  ASSERT_EQ(drag(angleGrip, OdGeVector3d(-10, 10, 0)), eOk);
  // Seen from (6, 0), the start lies at (-6, 0) and the end at (4, 0). A quarter turn makes these
  // (0, -6) and (0, 4), hence (6, -6) and (6, 4). About the old point (1, 0) the start would have
  // gone to (1, -1).
  shown = shownLines();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].start.isEqualTo(OdGePoint3d(6, -6, 0), tolerance))
      << shown[0].start.x << "," << shown[0].start.y;
  EXPECT_TRUE(shown[0].end.isEqualTo(OdGePoint3d(6, 4, 0), tolerance)) << shown[0].end.x << "," << shown[0].end.y;
}

TEST_F(DynamicReferenceGripsTest, FlipGripsFlipWhenPickedAndVisibilityGripsOfferTheirStates) {
  // Line a starts off the mirror line at x = 1, so each flip shows as a change of sign; b belongs
  // to the visibility states and lies on the mirror line.
  const OdDbObjectId a = addLine(OdGePoint3d(1, 0, 0), OdGePoint3d(10, 2, 0));
  const OdDbObjectId b = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0));
  auto flip = make<OdDbBlockFlipParameter>();
  // These two points give the mirror line, the y axis, so a flip turns x into -x and keeps y.
  flip->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  flip->setFlipName(OdString(OD_T("Flip")));
  const OdInt32 flipId = addNode(flip);
  auto flipGrip = make<OdDbBlockFlipGrip>();
  const OdInt32 flipGripId = addNode(flipGrip);
  flip->setGripNodeId(0, flipGripId);
  m_graph->linkNodes(flipGripId, flipId);
  auto mirror = make<OdDbBlockFlipAction>();
  mirror->setSelectionSet(idsOf({a}));
  mirror->connectTo(OdString(OD_T("Flip")), flipId, OdString(OD_T("Flip")));
  m_graph->linkNodes(flipId, addNode(mirror));
  auto visibility = make<OdDbBlockVisibilityParameter>();
  visibility->setVisibilityName(OdString(OD_T("Visibility")));
  // Only b is under the control of the states; a is not listed and so is not hidden by either of
  // them.
  visibility->setControlledEntities(idsOf({b}));
  // The second state hides b and the flip grip.
  visibility->addState({OdString(OD_T("Shown")), idsOf({b}), idsOf({flipGrip->ownId()})});
  // Lists neither entities nor elements. The visibility grip is named in neither state and yet
  // must stay on offer, or the user could not leave this state.
  visibility->addState({OdString(OD_T("Hidden")), {}, {}});
  const OdInt32 visibilityId = addNode(visibility);
  const OdInt32 visibilityGripId = addNode(make<OdDbBlockVisibilityGrip>());
  visibility->setGripNodeId(visibilityGripId);
  m_graph->linkNodes(visibilityGripId, visibilityId);
  insert();

  // Where in a collection the flip and the menu grips are; past the end when not there.
  auto find = [](const Grips& grips, unsigned& flipAt, unsigned& menuAt) {
    // The index past the end stands for not found, so callers must compare with the size before
    // using either value. A record is told by its callback: hot grip for the flip, menu for the
    // visibility.
    flipAt = menuAt = grips.records.size();
    for (unsigned i = 0; i < grips.records.size(); ++i) {
      if (grips.records[i]->hotGripCallback) flipAt = i;
      if (grips.records[i]->menuCallback) menuAt = i;
    }
  };
  Grips grips;
  collect(m_referenceId, grips);
  unsigned flipAt, menuAt;
  find(grips, flipAt, menuAt);
  ASSERT_LT(flipAt, grips.records.size());
  ASSERT_LT(menuAt, grips.records.size());
  EXPECT_EQ(grips.records[flipAt]->flags, 0x05);
  EXPECT_EQ(grips.records[menuAt]->flags, 0x47);
  // The record names the property VisibilityState, not the name Visibility given to the parameter
  // above.
  EXPECT_EQ(grips.data(menuAt)->propertyName, OdString(OD_T("VisibilityState")));
  ASSERT_EQ(grips.data(menuAt)->values.size(), 2u);
  EXPECT_EQ(grips.data(menuAt)->values[0], OdString(OD_T("Shown")));
  EXPECT_EQ(grips.data(menuAt)->values[1], OdString(OD_T("Hidden")));

  // Each pick flips and asks for the grips again; the second brings the line back. A pick with
  // bit 0 of the flags does nothing.
  const OdGeTolerance tolerance(1e-9, 1e-9);
  // The start of a at x = 1 goes to -1 with the first pick and back to 1 with the second. The same
  // record serves both picks, so it has to stay usable after it has reshaped the reference.
  const OdGePoint3d flippedStarts[] = {{-1, 0, 0}, {1, 0, 0}};
  for (const OdGePoint3d& start : flippedStarts) {
    EXPECT_EQ(grips.records[flipAt]->hotGripCallback(grips.records[flipAt].get(), nullptr, 0), 316);
    EXPECT_TRUE(shownLines()[0].start.isEqualTo(start, tolerance)) << shownLines()[0].start.x;
  }
  // The result differs as well: eOk and not 316, so no new grips are asked for when nothing has
  // changed.
  EXPECT_EQ(grips.records[flipAt]->hotGripCallback(grips.records[flipAt].get(), nullptr, 1), eOk);
  EXPECT_TRUE(shownLines()[0].start.isEqualTo(OdGePoint3d(1, 0, 0), tolerance));

  // Menu entry k + 1 chooses value k; 0 and entries past the end choose nothing. A state that
  // does not display the flip grip takes it out of the grips.
  struct Choice {
    // Shown tells both whether b is visible and whether the flip grip is offered after the
    // command, as the two go together in these states.
    unsigned command;
    bool shown;
  };
  // The order matters: 2 hides b first, so that 0 and 3 are tried while it is hidden and a wrong
  // fallback to the first state would show. Choosing 1 at the end brings everything back.
  const Choice choices[] = {{2, false}, {0, false}, {3, false}, {1, true}};
  for (const Choice& c : choices) {
    SCOPED_TRACE(c.command);
    // The callback fills both: the menu, which the caller has to destroy, and the function that
    // takes the chosen entry's number.
    void* menu = nullptr;
    void (*command)(unsigned int) = nullptr;
    EXPECT_EQ(grips.records[menuAt]->menuCallback(grips.records, nullptr, nullptr, menu, command), eOk);
    ASSERT_NE(menu, nullptr);
    // Both states are listed in every round, whichever one is current.
    ASSERT_EQ(ui::popupMenuOf(menu)->itemCount(), 2u);
    // Items are counted from 0 and commands from 1, which leaves 0 free to mean that nothing was
    // chosen. Item 1 is therefore command 2.
    EXPECT_EQ(ui::popupMenuOf(menu)->item(1).commandId, 2u);
    EXPECT_EQ(ui::popupMenuOf(menu)->item(1).text, u"Hidden");
    // The menu goes before the command is run, so the command may not depend on it.
    ui::destroyPopupMenu(menu);
    ASSERT_NE(command, nullptr);
    command(c.command);
    EXPECT_EQ(shownLines()[1].visible, c.shown);
    // The earlier records were made when the flip grip was displayed; only a new collection shows
    // whether the present state still offers it.
    Grips again;
    collect(m_referenceId, again);
    unsigned againFlip, againMenu;
    find(again, againFlip, againMenu);
    EXPECT_EQ(againFlip < again.records.size(), c.shown);
    EXPECT_LT(againMenu, again.records.size());
  }
  // Hiding b acted on its copy in the representation; the line of the definition stays visible
  // throughout.
  EXPECT_EQ(open<OdDbLine>(b)->effectiveVisibility(), 0);
}

// A record kept while its reference is reset still holds the context it was made in.
TEST_F(DynamicReferenceGripsTest, GripsKeptPastAResetStayUsable) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  OdSmartPtr<OdDbBlockLinearParameter> width = make<OdDbBlockLinearParameter>();
  width->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  static_cast<OdDbBlockLinearParameterImpl*>(OdDbObjectImpl::getImpl(width.get()))->m_distanceName =
      OdString(OD_T("Width"));
  const OdInt32 widthId = addNode(width);
  auto grip = make<OdDbBlockLinearGrip>();
  grip->setLocation(OdGePoint3d(10, 0, 0));
  grip->setPosition(OdGePoint3d(10, 0, 0));
  const OdInt32 gripId = addNode(grip);
  width->setGripNodeId(1, gripId);
  m_graph->linkNodes(gripId, widthId);
  auto stretch = make<OdDbBlockStretchAction>();
  stretch->setSelectionSet(idsOf({a}));
  stretch->addStretchEntity(a, dyntest::indices({1}));
  stretch->connectTo(OdString(OD_T("DeltaX")), widthId, OdString(OD_T("EndXDelta")));
  stretch->connectTo(OdString(OD_T("DeltaY")), widthId, OdString(OD_T("EndYDelta")));
  m_graph->linkNodes(widthId, addNode(stretch));
  insert();
  Grips grips;
  collect(m_referenceId, grips);
  // The width's end grip comes first and the insertion point second, as no grip of the block sits
  // at the origin to replace it.
  ASSERT_EQ(grips.records.size(), 2u);
  EXPECT_EQ(move(m_referenceId, grips.appData({0}), OdGeVector3d(4, 0, 0)), eOk);
  EXPECT_TRUE(shownLines().front().end.isEqualTo(OdGePoint3d(14, 0, 0), OdGeTolerance(1e-9, 1e-9)));
  {
    // The inner block closes the reference before the next move opens it for writing again.
    OdSmartPtr<OdDbBlockReference> reference = open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite);
    OdDbDynBlockReference(reference.get()).resetBlock();
  }
  // The data collected before the reset is used on purpose: the call must still succeed, although
  // the state those grips were made for has been discarded.
  EXPECT_EQ(move(m_referenceId, grips.appData({0}), OdGeVector3d(1, 0, 0)), eOk);
  // Grips collected afresh start from the definition.
  Grips again;
  collect(m_referenceId, again);
  ASSERT_EQ(again.records.size(), 2u);
  // The grip is back at 10, not at 14 from the first drag, nor shifted by the 1 dragged with the
  // kept record.
  EXPECT_TRUE(again.records[0]->gripPoint.isEqualTo(OdGePoint3d(10, 0, 0), OdGeTolerance(1e-9, 1e-9)))
      << again.records[0]->gripPoint.x;
}

// A viewport of 10 pixels per unit seen from above, and the polygons and colours drawn into it.
class GlyphCanvas : public OdGiViewportDraw {
 public:
  // Both matrices are the identity, so eye coordinates equal drawing coordinates and the polygons
  // can be compared with grip points directly.
  class View : public OdGiViewport {
   public:
    // Pixels per drawing unit in both directions. A test may set it to 0 to play a viewport that
    // cannot tell its pixel size.
    double density = 10.0;
    OdGeMatrix3d modelToEyeMatrix() const override { return OdGeMatrix3d(); }
    OdGeMatrix3d eyeToModelMatrix() const override { return OdGeMatrix3d(); }
    void deviceCorners(OdGeFlatPoint& lowerLeft, OdGeFlatPoint& upperRight) const override {
      lowerLeft = OdGeFlatPoint(0, 0);
      upperRight = OdGeFlatPoint(800, 600);
    }
    void pixelDensityAt(const OdGePoint3d&, OdGeFlatPoint& d, bool) const override {
      d = OdGeFlatPoint(density, density);
    }
  };
  class Geometry : public OdGiViewportGeometry {
   public:
    std::vector<std::vector<OdGePoint3d>> polygons;
    void drawPolygonInEyeCoords(OdInt32 count, const OdGePoint3d* points) override {
      // The points are copied, as the array belongs to the caller and need not last beyond the
      // call.
      polygons.emplace_back(points, points + count);
    }
  };
  class Traits : public OdGiSubEntityTraits {
   public:
    // The value -1 means that nothing was assigned. The colour setter takes an unsigned number, so
    // no call can produce it and a glyph drawn without setting a colour can be recognised.
    int color = -1, fill = -1;
    void assignColorIndex(OdUInt16 index) override { color = index; }
    void assignFillMode(OdInt32 mode) override { fill = mode; }
  };
  OdGiViewport* currentViewport() const override { return &view; }
  OdGiViewportGeometry* viewportGeometry() const override { return &geometry; }
  OdGiSubEntityTraits* entityTraits() const override { return &traits; }
  // These are mutable because the const accessors above hand out pointers that drawing writes
  // through. As static objects they live and end with the canvas, not with a reference count.
  mutable OdStaticRxObject<View> view;
  mutable OdStaticRxObject<Geometry> geometry;
  mutable OdStaticRxObject<Traits> traits;
};
using Canvas = OdStaticRxObject<GlyphCanvas>;

TEST_F(DynamicReferenceGripsTest, GripGlyphsShowTheKindOfGripAndItsStatus) {
  const OdDbObjectId a = addLine(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  // A width along y whose end grip at (0, 10) moves a, and a flip across y with its grip at (3, 0).
  OdSmartPtr<OdDbBlockLinearParameter> width = make<OdDbBlockLinearParameter>();
  width->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  const OdInt32 widthId = addNode(width);
  auto widthGrip = make<OdDbBlockLinearGrip>();
  widthGrip->setLocation(OdGePoint3d(0, 10, 0));
  widthGrip->setPosition(OdGePoint3d(0, 10, 0));
  // The length of 2 is deliberate: the arrowhead must come out at the size asked for, so the
  // orientation may count as a direction only.
  widthGrip->setOrientation(OdGeVector3d(0, 2, 0));
  const OdInt32 widthGripId = addNode(widthGrip);
  width->setGripNodeId(1, widthGripId);
  m_graph->linkNodes(widthGripId, widthId);
  auto move = make<OdDbBlockMoveAction>();
  move->setSelectionSet(idsOf({a}));
  move->connectTo(OdString(OD_T("DeltaX")), widthId, OdString(OD_T("EndXDelta")));
  move->connectTo(OdString(OD_T("DeltaY")), widthId, OdString(OD_T("EndYDelta")));
  m_graph->linkNodes(widthId, addNode(move));
  auto flip = make<OdDbBlockFlipParameter>();
  flip->setDefinitionPoints(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 10, 0));
  flip->setFlipName(OdString(OD_T("Flip")));
  const OdInt32 flipId = addNode(flip);
  auto flipGrip = make<OdDbBlockFlipGrip>();
  flipGrip->setLocation(OdGePoint3d(3, 0, 0));
  flipGrip->setPosition(OdGePoint3d(3, 0, 0));
  flipGrip->setOrientation(OdGeVector3d(1, 0, 0));
  const OdInt32 flipGripId = addNode(flipGrip);
  flip->setGripNodeId(0, flipGripId);
  m_graph->linkNodes(flipGripId, flipId);
  auto mirror = make<OdDbBlockFlipAction>();
  mirror->setSelectionSet(idsOf({a}));
  mirror->connectTo(OdString(OD_T("Flip")), flipId, OdString(OD_T("Flip")));
  m_graph->linkNodes(flipId, addNode(mirror));
  insert();
  // Moving the reference to x = 100 separates drawing coordinates from block coordinates. The
  // three glyphs are then at (100, 0), (100, 10) and (103, 0), far enough apart to be found by
  // position.
  open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite)->assignPosition(OdGePoint3d(100, 0, 0));

  Grips grips;
  collect(m_referenceId, grips);
  // Grip size 5 at 10 pixels per unit: half a unit.
  const double s = 0.5;
  // Finds a record by its point and draws it with the given status. The pointer argument after the
  // status is null here, so the glyph appears at the grip's own point.
  auto glyphAt = [&](const OdGePoint3d& at, int status, GlyphCanvas& canvas) {
    for (const OdDbGripDataPtr& r : grips.records)
      if (r->gripPoint.isEqualTo(at)) {
        ASSERT_NE(r->viewportDrawCallback, nullptr);
        r->viewportDrawCallback(r.get(), &canvas, nullptr, status, nullptr, 5);
        return;
      }
    ADD_FAILURE() << "no grip at " << at.x << "," << at.y;
  };
  const OdGeTolerance tolerance(1e-9, 1e-9);
  {
    // The arrowhead of the width grip points along its orientation.
    Canvas canvas;
    glyphAt(OdGePoint3d(100, 10, 0), 0, canvas);
    ASSERT_EQ(canvas.geometry.polygons.size(), 1u);
    ASSERT_EQ(canvas.geometry.polygons[0].size(), 3u);
    // Point 0 is the tip, half a unit above the grip at (100, 10.5). Using the orientation's full
    // length of 2 would put it at (100, 11).
    EXPECT_TRUE(canvas.geometry.polygons[0][0].isEqualTo(OdGePoint3d(100, 10 + s, 0), tolerance));
    EXPECT_EQ(canvas.traits.color, 4);
    EXPECT_EQ(canvas.traits.fill, 1);
  }
  {
    // The flip grip's arrow of seven points: the tip a half-size ahead along the grip's
    // orientation, the wings three quarters of it across.
    Canvas canvas;
    glyphAt(OdGePoint3d(103, 0, 0), 2, canvas);
    ASSERT_EQ(canvas.geometry.polygons.size(), 1u);
    const std::vector<OdGePoint3d>& arrow = canvas.geometry.polygons[0];
    ASSERT_EQ(arrow.size(), 7u);
    const OdGePoint3d q(103, 0, 0);
    // In the order of the points, 2 is the tip and 1 and 3 are the wings; u runs to the tip and n
    // to one wing.
    const OdGeVector3d u = arrow[2] - q, n = arrow[1] - q;
    EXPECT_NEAR(u.length(), s, 1e-9);
    // The absolute value accepts a tip on either side of the grip along x, so the test fixes the
    // axis but not the sense.
    EXPECT_NEAR(std::fabs(u.x), s, 1e-9);
    EXPECT_NEAR(n.length(), 0.75 * s, 1e-9);
    EXPECT_NEAR(u.dot(n), 0.0, 1e-9);
    // The second wing mirrors the first through the grip point. Each is 0.75 * 0.5 = 0.375 away
    // from it.
    EXPECT_TRUE(arrow[3].isEqualTo(q - n, tolerance));
    EXPECT_EQ(canvas.traits.color, 6);
  }
  {
    // The insertion grip is a square; its colour follows the status.
    struct Case {
      int status, color;
    };
    // Status 3 looks like status 0, and the unknown status 9 assigns no colour while the square is
    // still drawn. At status 0 this grip takes colour 5 where the width grip took 4.
    for (const Case c : {Case{0, 5}, Case{1, 1}, Case{2, 6}, Case{3, 5}, Case{9, -1}}) {
      SCOPED_TRACE(c.status);
      Canvas canvas;
      glyphAt(OdGePoint3d(100, 0, 0), c.status, canvas);
      ASSERT_EQ(canvas.geometry.polygons.size(), 1u);
      // Half a unit to each side gives corners at x 99.5 and 100.5 and y -0.5 and 0.5, listed from
      // the lower left by way of the upper left.
      const std::vector<OdGePoint3d> square = {{100 - s, -s, 0}, {100 - s, s, 0}, {100 + s, s, 0}, {100 + s, -s, 0}};
      for (std::size_t i = 0; i < 4; ++i) EXPECT_TRUE(canvas.geometry.polygons[0][i].isEqualTo(square[i], tolerance));
      EXPECT_EQ(canvas.traits.color, c.color);
    }
  }
  {
    // A viewport that cannot tell its pixel size, and a point no drawing can reach, draw nothing.
    Canvas canvas;
    canvas.view.density = 0.0;
    glyphAt(OdGePoint3d(100, 0, 0), 0, canvas);
    EXPECT_TRUE(canvas.geometry.polygons.empty());
    // The density is put back first, so that only the point can be the reason for the empty result
    // that follows.
    canvas.view.density = 10.0;
    const OdGePoint3d far(std::numeric_limits<double>::quiet_NaN(), 0, 0);
    // Called directly because glyphAt passes no point. The one given here takes the place of the
    // grip's own, and as it is not a number there is nowhere to draw.
    grips.records[0]->viewportDrawCallback(grips.records[0].get(), &canvas, nullptr, 0, &far, 5);
    EXPECT_TRUE(canvas.geometry.polygons.empty());
  }
}

}  // namespace dynblocks_reference_grips_test
