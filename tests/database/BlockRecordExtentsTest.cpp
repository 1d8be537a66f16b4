// Extents, draw order and drawing of a block: extents of several entity kinds relative to the base
// point, an empty block, the draw order table and its refresh, and a block that shows itself.

#include "BlockRecordTestSupport.h"
#include "database/nongraphical/OdDbSortentsTable.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "gi/interfaces/OdGiPathNode.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_block_record_extents_test {

using blocktest::NotingGeometry;
using blocktest::NotingWorldDraw;

// Appends entities to blocks of a test drawing, then checks the box the record measures and the
// order in which it draws. Measuring goes through drawableExtents, while drawing runs into a
// noting geometry that lists the ids of what it is handed. Blocks that show themselves exercise
// the guard that ends the recursion, both in plain drawing and along a path of nodes that a
// derived geometry keeps. The draw order test fills the block's table and compares the sorted
// walk, the plain walk and the drawing.
class BlockRecordExtentsTest : public BlockRecordFixture {
 protected:
  OdDbObjectId appendLine(const OdDbObjectId& blockId, const OdGePoint3d& start, const OdGePoint3d& end) {
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(start);
    line->assignEndPoint(end);
    return append(blockId, line.get());
  }
  OdDbObjectId appendCircle(const OdDbObjectId& blockId) {
    OdDbCirclePtr circle = OdDbCircle::createObject();
    // With radius 5 the circle covers 45 to 55 in x and y, well away from the other entities, so
    // it alone sets the upper corner there.
    circle->assignCenter(OdGePoint3d(50, 50, 0));
    circle->assignRadius(5);
    return append(blockId, circle.get());
  }
  OdResult extentsOf(const OdDbObjectId& blockId, OdGeExtents3d& extents) {
    return openBlock(blockId, OdDb::kForRead)->drawableExtents(extents);
  }
  // Draws the block and returns the ids noted, in drawing order. The geometry and the world draw
  // point at each other and live on the stack, so they serve this one call and the list is
  // returned by value.
  std::vector<OdDbObjectId> draw(const OdDbObjectId& blockId, OdInt32 regeneration = 2) {
    OdStaticRxObject<NotingGeometry> geometry;
    OdStaticRxObject<NotingWorldDraw> worldDraw;
    worldDraw.geometryPart = &geometry;
    worldDraw.regeneration = regeneration;
    geometry.draw = &worldDraw;
    EXPECT_TRUE(openBlock(blockId, OdDb::kForRead)->produceWorldGeometry(&worldDraw));
    return geometry.drawn;
  }
  static void expectBox(const OdGeExtents3d& box, const OdGePoint3d& low, const OdGePoint3d& high) {
    // The coordinates are streamed because a failed comparison would otherwise report just false.
    EXPECT_TRUE(box.minPoint().isEqualTo(low))
        << box.minPoint().x << " " << box.minPoint().y << " " << box.minPoint().z;
    EXPECT_TRUE(box.maxPoint().isEqualTo(high))
        << box.maxPoint().x << " " << box.maxPoint().y << " " << box.maxPoint().z;
  }
};

TEST_F(BlockRecordExtentsTest, ExtentsCoverTheEntitiesThatHaveAnyRelativeToTheBasePoint) {
  const OdDbObjectId id = makeBlock("Parts");
  appendLine(id, OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0));
  appendCircle(id);  // measured as it draws
  appendBox(id, OdGePoint3d(-1, 0.5, -2), OdGePoint3d(0, 1.5, 3));
  appendLine(id, OdGePoint3d(4, 1, 0), OdGePoint3d(3, -1, 1));
  OdGeExtents3d extents;
  ASSERT_EQ(extentsOf(id, extents), eOk);
  // The low corner takes x and z from the box and y from the second line, which reaches down to
  // -1. The high corner takes 55 from the circle and z 3 from the box.
  expectBox(extents, OdGePoint3d(-1, -1, -2), OdGePoint3d(55, 55, 3));

  // The base point is taken off both corners: -1 becomes -2 and 55 becomes 54, while z stays.
  // Measuring again after the change must not give the earlier box.
  blockImpl(openBlock(id))->m_origin = OdGePoint3d(1, 1, 0);
  ASSERT_EQ(extentsOf(id, extents), eOk);
  expectBox(extents, OdGePoint3d(-2, -2, -2), OdGePoint3d(54, 54, 3));
}

TEST_F(BlockRecordExtentsTest, OneLineFromTheBasePoint) {
  const OdDbObjectId id = makeBlock("One");
  appendLine(id, OdGePoint3d(1, 1, 0), OdGePoint3d(2, 2, 0));
  blockImpl(openBlock(id))->m_origin = OdGePoint3d(1, 1, 0);
  OdGeExtents3d extents;
  ASSERT_EQ(extentsOf(id, extents), eOk);
  // The line starts at the base point, so its box starts at zero.
  expectBox(extents, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
}

TEST_F(BlockRecordExtentsTest, BlocksWithoutMeasurableEntitiesHaveInvalidEmptyExtents) {
  const OdDbObjectId empty = makeBlock("Empty");
  const OdDbObjectId erased = makeBlock("Erased");
  const OdDbObjectId line = appendLine(erased, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  // This block still has an entity appended to it, but an erased one gives no extents, so it
  // counts as empty.
  ASSERT_EQ(line.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true), eOk);
  for (const OdDbObjectId& id : {empty, erased}) {
    // Starts from a valid box, so the check below shows that measuring resets what the caller
    // passed in.
    OdGeExtents3d extents(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
    EXPECT_EQ(extentsOf(id, extents), eInvalidExtents);
    EXPECT_FALSE(extents.isNonEmpty());
  }
}

TEST_F(BlockRecordExtentsTest, BlockThatShowsItselfIsMeasuredAndDrawnOnce) {
  const OdDbObjectId id = makeBlock("Self");
  const OdDbObjectId show = append(id, blocktest::ShowBlockEntity::create(id).get());
  const OdDbObjectId box = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 2));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);  // the guards are cleared after each pass
    OdGeExtents3d extents;
    ASSERT_EQ(extentsOf(id, extents), eOk);
    expectBox(extents, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 2));
    // The entity is noted, then the block it shows. The guard keeps that inner pass from adding
    // anything, and the box follows once from the outer pass.
    EXPECT_EQ(draw(id), (std::vector<OdDbObjectId>{show, id, box}));
  }
}

// A vectorizer's draw path: each nested drawable's node is pushed before the drawable draws.
class PathNode : public OdGiPathNode {
 public:
  PathNode(const PathNode* parent, const OdGiDrawable* drawable) : m_parent(parent), m_drawable(drawable) {}
  const OdGiPathNode* parentNode() const override { return m_parent; }
  // The cast needs a drawable that is a database object, which holds for the records and entities
  // drawn here.
  OdDbIdStub* drawableObjectId() const override { return static_cast<const OdDbObject*>(m_drawable)->ownId().stub(); }
  const OdGiDrawable* drawableObject() const override { return m_drawable; }

 private:
  const PathNode* m_parent;
  const OdGiDrawable* m_drawable;
};

class PathNotingGeometry : public NotingGeometry {
 public:
  // Nodes live on the call stack and link to the one above, so the path is valid for as long as
  // the nested drawing runs. The parent is put back afterwards, so that the next drawable does not
  // appear to be inside this one.
  void drawNestedDrawable(const OdGiDrawable* drawable) override {
    PathNode node(m_top, drawable);
    m_top = &node;
    NotingGeometry::drawNestedDrawable(drawable);
    m_top = static_cast<const PathNode*>(node.parentNode());
  }
  const OdGiPathNode* activeDrawPath() const override { return m_top; }

 private:
  // Null while nothing is being drawn, which also makes it the parent of the outermost node.
  const PathNode* m_top = nullptr;
};

// When threads share the drawing, the draw path guards the block: the node of its own drawing does
// not stop it, an enclosing node of the same block does.
TEST_F(BlockRecordExtentsTest, SharedDrawingGuardsTheBlockByTheEnclosingPath) {
  const OdDbObjectId id = makeBlock("Self");
  const OdDbObjectId show = append(id, blocktest::ShowBlockEntity::create(id).get());
  const OdDbObjectId box = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 2));
  ASSERT_EQ(m_db->integerDatabaseOp(1), 1);
  OdStaticRxObject<PathNotingGeometry> geometry;
  OdStaticRxObject<NotingWorldDraw> worldDraw;
  worldDraw.geometryPart = &geometry;
  geometry.draw = &worldDraw;
  // Enters through the geometry instead of asking the record to draw, so the block's own node is
  // on the path before it starts.
  geometry.drawNestedDrawable(openBlock(id, OdDb::kForRead).get());
  m_db->integerDatabaseOp(0);
  // The first id is the outer drawing, which its own node does not stop. The second is the block
  // shown by its entity, where the enclosing node of the same block ends the recursion, so the box
  // appears once.
  EXPECT_EQ(geometry.drawn, (std::vector<OdDbObjectId>{id, show, id, box}));
}

TEST_F(BlockRecordExtentsTest, GuardIsClearedWhenMeasuringFails) {
  const OdDbObjectId id = makeBlock("Broken");
  appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  // Shows a block that does not open: its extents raise the open error.
  const OdDbObjectId broken = append(id, blocktest::ShowBlockEntity::create(OdDbObjectId()).get());
  OdGeExtents3d extents;
  EXPECT_THROW(extentsOf(id, extents), OdError);
  // With the failing entity erased the box can be measured again. A guard left set by the
  // exception would make the block pass for one still being measured.
  ASSERT_EQ(broken.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true), eOk);
  EXPECT_EQ(extentsOf(id, extents), eOk);
}

TEST_F(BlockRecordExtentsTest, DrawOrderTableIsMadeOnlyWhenAskedAndOrdersTheSortedWalk) {
  const OdDbObjectId id = makeBlock("Ordered");
  const OdDbObjectId a = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  const OdDbObjectId b = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  const OdDbObjectId c = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  {
    OdDbBlockTableRecordPtr block = openBlock(id);
    EXPECT_TRUE(block->sortentsTable(false).isNull());
    // Asking without creating must not leave an extension dictionary behind either.
    EXPECT_TRUE(block->extensionDictionaryId().isNull());
  }
  // Without a table the sorted walk falls back on the list order.
  EXPECT_EQ(listOf(id, true), (std::vector<OdDbObjectId>{a, b, c}));
  {
    OdDbBlockTableRecordPtr block = openBlock(id);
    OdDbSortentsTablePtr table = block->sortentsTable(true);
    ASSERT_FALSE(table.isNull());
    EXPECT_EQ(table->owningBlockId(), id);
    EXPECT_FALSE(block->extensionDictionaryId().isNull());
    OdArray<OdDbObjectId> order;
    order.append(c);
    order.append(b);
    order.append(a);
    // Hands over the entities in reverse, so the sorted order cannot be mistaken for the list
    // order.
    table->reassignDrawSlots(order);
  }
  EXPECT_EQ(listOf(id, true), (std::vector<OdDbObjectId>{c, b, a}));
  EXPECT_EQ(listOf(id, false), (std::vector<OdDbObjectId>{a, b, c}));
  // The default regeneration value draws by the table, unlike the value 5 below.
  EXPECT_EQ(draw(id), (std::vector<OdDbObjectId>{c, b, a}));
  // Drawing for extents keeps the list order.
  EXPECT_EQ(draw(id, 5), (std::vector<OdDbObjectId>{a, b, c}));

  // An entity added later joins the cached order when the block is closed.
  const OdDbObjectId d = appendBox(id, OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  // The new entity has no place in the order given above, so it comes last.
  EXPECT_EQ(listOf(id, true), (std::vector<OdDbObjectId>{c, b, a, d}));
  // Asking again finds the same table.
  OdDbBlockTableRecordPtr block = openBlock(id);
  OdDbSortentsTablePtr again = block->sortentsTable(false);
  ASSERT_FALSE(again.isNull());
}

}  // namespace database_block_record_extents_test
