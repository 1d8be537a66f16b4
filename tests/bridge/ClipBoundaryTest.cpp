// Clip loops of viewport clip entities: how runs join into loops, meshes and shells, and the loops
// of real entities drawn through the builder.

#include "bridge/layout/ClippingBoundaryBuilder.h"
#include "entities/curves/OdDbCircle.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "runtime/errors/OdError.h"
#include "tests/bridge/LayoutTestSupport.h"

namespace bridge_clip_boundary_test {

using namespace viewtest;

// A closed 10 by 10 square of straight segments, with a constant width.
class Square : public OdGiPolyline {
 public:
  // Set by a test before the square is handed over; constantWidthValue and both ends of widthsAt
  // report it, so the two answers cannot disagree.
  double width = 0.0;
  OdUInt32 vertexCount() const override { return 4; }
  bool isClosedLoop() const override { return true; }
  OdGeVector3d planeNormal() const override { return OdGeVector3d(0, 0, 1); }
  double thicknessValue() const override { return 0.0; }
  double constantWidthValue() const override { return width; }
  bool hasVertexWidths() const override { return false; }
  double elevationValue() const override { return 0.0; }
  OdInt32 segmentKind(OdUInt32) const override { return kLine; }
  void lineSegment2d(OdUInt32 index, OdGeLineSeg2d& segment) const override {
    OdGeFlatPoint a, b;
    point2dAt(index, a);
    // The modulo closes the square: segment 3 runs from (0,10) back to (0,0).
    point2dAt((index + 1) % 4, b);
    segment.set(a, b);
  }
  // The arc getters can stay empty because segmentKind answers kLine for every index.
  void arcSegment3d(OdUInt32, OdGeCircArc3d&) const override {}
  void arcSegment2d(OdUInt32, OdGeCircArc2d&) const override {}
  void point2dAt(OdUInt32 index, OdGeFlatPoint& point) const override {
    static const OdGeFlatPoint corners[4] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    point = corners[index % 4];
  }
  void widthsAt(OdUInt32, double& start, double& end) const override { start = end = width; }
};

class ClipLoops : public layouthelpertest::GraphicsDatabaseFixture {};

TEST_F(ClipLoops, RunsJoinIntoLoops) {
  ClippingBoundaryBuilder builder;
  // loops() gives const access only; the cast lets the test feed runs straight into the collector.
  // The reference points into the builder, so it must not outlive it.
  ClippingBoundaryBuilder::Loops& loops = const_cast<ClippingBoundaryBuilder::Loops&>(builder.loops());
  const OdGePoint3d a(0, 0, 0), b(1, 0, 0), c(1, 1, 0), d(5, 5, 0);
  const OdGePoint3d single[1] = {a};
  // One point makes no segment, so no loop is opened.
  loops.emitPolylinePoints(1, single);
  EXPECT_EQ(loops.loopCount, 0);
  const OdGePoint3d first[2] = {a, b};
  const OdGePoint3d next[3] = {b, c, a};  // continues the loop and closes it on its start
  loops.emitPolylinePoints(2, first);
  loops.emitPolylinePoints(3, next);
  ASSERT_EQ(loops.loopCount, 1);
  // The shared point b is stored once: 2 + 3 - 1 = 4 vertices, a, b, c, a.
  EXPECT_EQ(loops.loopVertexCounts[0], 4);
  // A run that starts where the last ended but closes on itself starts a loop of its own.
  const OdGePoint3d closed[3] = {a, d, a};
  loops.emitPolylinePoints(3, closed);
  EXPECT_EQ(loops.loopCount, 2);
  // Nothing is merged this time: 4 points of the first loop plus all 3 of the closed run, with a
  // stored again.
  EXPECT_EQ(loops.loopPoints.size(), 7u);
}

TEST_F(ClipLoops, MeshCornersNeedFourVertices) {
  ClippingBoundaryBuilder builder;
  ClippingBoundaryBuilder::Loops& loops = const_cast<ClippingBoundaryBuilder::Loops&>(builder.loops());
  const OdGePoint3d grid[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  struct Case {
    OdInt32 rows, columns, loops;
  };
  // -2 by -2 has the product 4, so a test on the product alone would let it through. The accepted
  // 2 by 2 mesh must stay last, as the checks after the loop read the points it leaves.
  for (const Case& c : {Case{1, 3, 0}, Case{0, 4, 0}, Case{-2, -2, 0}, Case{2, 2, 1}}) {
    loops.reset();
    loops.receiveMesh(c.rows, c.columns, grid, nullptr, nullptr, nullptr);
    EXPECT_EQ(loops.loopCount, c.loops) << c.rows << " x " << c.columns;
  }
  ASSERT_EQ(loops.loopPoints.size(), 5u);
  // The third point is the corner diagonally opposite grid[0]. Taking the vertices in storage
  // order would put grid[2] here and make the outline cross itself.
  EXPECT_TRUE(loops.loopPoints[2].isEqualTo(grid[3]));
  EXPECT_TRUE(loops.loopPoints[4].isEqualTo(grid[0]));
}

TEST_F(ClipLoops, ClosedPolylineWithAndWithoutWidth) {
  for (double width : {0.0, 2.0}) {
    OdStaticRxObject<Square> square;
    square.width = width;
    ClippingBoundaryBuilder builder;
    ClippingBoundaryBuilder::Loops& loops = const_cast<ClippingBoundaryBuilder::Loops&>(builder.loops());
    loops.receiveLwPolyline(square, nullptr, 0, 0);
    EXPECT_EQ(builder.loops().loopCount, 1) << width;
    const std::vector<OdGePoint3d>& points = builder.loops().loopPoints;
    // Four corners plus the repeated start, for width 2 as for width 0: the width adds neither
    // points nor a second loop.
    ASSERT_EQ(points.size(), 5u) << width;
    EXPECT_TRUE(points.front().isEqualTo(points.back())) << width;
  }
}

TEST_F(ClipLoops, CircleFollowsViewDeviation) {
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(0, 0, 0));
  circle->assignRadius(10);
  OdDbObjectId id;
  {
    OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForWrite).get());
    id = paper->addEntity(circle.get());
  }
  // Drops the test's own pointer to the circle first, since buildLoops gets only the id and has to
  // reach the entity through the database.
  circle = nullptr;
  ClippingBoundaryBuilder builder;
  ASSERT_TRUE(builder.buildLoops(id));
  EXPECT_EQ(builder.loops().loopCount, 1);
  // Just a lower bound, so the test does not depend on the exact number of segments the circle is
  // divided into.
  EXPECT_GE(builder.loops().loopPoints.size(), 8u);
  // Not an entity: refused.
  EXPECT_THROW(builder.buildLoops(m_db->idOfViewportTable()), OdError_NotThatKindOfClass);
  // A null id is answered with false, unlike the object of the wrong class above, which throws.
  EXPECT_FALSE(builder.buildLoops(OdDbObjectId()));
}

}  // namespace bridge_clip_boundary_test
