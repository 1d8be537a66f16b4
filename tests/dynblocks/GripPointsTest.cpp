// Grip points of entity kinds while "GripPoints" runs: what each kind offers as grips and stretch
// points, what moving one grip does to it, and moves the extensions refuse.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <vector>

#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbRay.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/curves/OdDbSpline.h"
#include "entities/planar/OdDbTrace.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "mleader/OdDbMLeader.h"
#include "mleader/OdDbMLeaderImpl.h"
#include "runtime/rx/OdRxClassImpl.h"
#include "text/attributes/OdDbAttribute.h"
#include "tests/dynblocks/DynamicReferenceFixture.h"

namespace dynblocks_grip_test {

using Points = std::vector<OdGePoint3d>;

// Builds small entities with known coordinates, asks them for grips, stretch points or snaps,
// moves some by index and compares the result within a tolerance. Most calls go through the
// entity, which hands them to the extension of its class; a few tests fetch the extension and call
// it directly. Points are checked in order, because the position of a point in the list is the
// index by which it is later moved. The last test drops the module and finds the entity without
// these answers.
Points pointsOf(const OdGePoint3dArray& array) { return Points(array.begin(), array.end()); }

void expectPoints(const Points& got, const Points& wanted, const char* what) {
  // Fatal to this helper alone: it returns before the loop can index past the shorter list, and
  // the calling test goes on.
  ASSERT_EQ(got.size(), wanted.size()) << what;
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_TRUE(got[i].isEqualTo(wanted[i], OdGeTolerance(1e-9, 1e-9)))
        << what << " " << i << ": (" << got[i].x << ", " << got[i].y << ", " << got[i].z << ")";
}

OdDbLinePtr lineOf(const OdGePoint3d& a, const OdGePoint3d& b) {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(a);
  line->assignEndPoint(b);
  return line;
}

// Centre and plane are left at their defaults, the origin and the XY plane, on which the expected
// points rely. The arc runs from (5, 0) to (0, 5).
OdDbArcPtr quarterArc() {
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignRadius(5);
  arc->assignStartAngle(0);
  arc->assignEndAngle(std::numbers::pi / 2);
  return arc;
}

// Side 4, counterclockwise from the origin. The bulge goes to vertex 0 and so bends the edge from
// (0, 0) to (4, 0). A bulge is the tangent of a quarter of the arc's angle: 1 gives a half circle,
// whose middle is (2, -2).
OdDbPolylinePtr square(bool closed, double firstBulge = 0.0) {
  OdDbPolylinePtr polyline = OdDbPolyline::createObject();
  const OdGeFlatPoint corners[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
  for (OdUInt32 i = 0; i < 4; ++i) polyline->insertVertexAt(i, corners[i], i == 0 ? firstBulge : 0.0);
  polyline->assignClosed(closed);
  return polyline;
}

template <class T>
OdSmartPtr<T> quad(double thickness) {
  OdSmartPtr<T> entity = T::createObject();
  // Corners of a trace or solid run in a zigzag: the outline goes 0, 1, 3, 2, so the last two are
  // not in walking order.
  const OdGePoint3d corners[] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}};
  for (OdUInt16 i = 0; i < 4; ++i) entity->assignPointAt(i, corners[i]);
  entity->assignThickness(thickness);
  return entity;
}

OdDbCirclePtr circleOf() {
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignCenter(OdGePoint3d(1, 1, 0));
  circle->assignRadius(2);
  return circle;
}

// A parabola arc whose control points span (0,0) to (2,2).
OdDbSplinePtr splineOf() {
  OdDbSplinePtr spline = OdDbSpline::createObject();
  OdGePoint3dArray controls;
  controls.append(OdGePoint3d(0, 0, 0));
  controls.append(OdGePoint3d(1, 2, 0));
  controls.append(OdGePoint3d(2, 0, 0));
  OdGeDoubleArray knots;
  // Clamped at both ends; degree 2 with 3 control points needs 3 + 2 + 1 = 6 knots.
  for (double k : {0.0, 0.0, 0.0, 1.0, 1.0, 1.0}) knots.append(k);
  spline->assignNurbsDataFromValues(2, false, false, false, controls, knots, OdGeDoubleArray(), 1e-10, 1e-10);
  return spline;
}

class GripPointsTest : public dyntest::DynamicReferenceFixture {};

TEST_F(GripPointsTest, EachKindOffersItsGripsAndMovesThem) {
  struct Case {
    const char* what;
    // A function rather than an entity, so the entity is made inside the loop when its case runs.
    std::function<OdDbEntityPtr()> make;
    // For a polyline the vertices and segment middles alternate: vertex i is grip 2i and the
    // middle of segment i is grip 2i + 1.
    Points grips;
    // Stretch points are numbered on their own: a polyline's vertex 1 is stretch point 1 but grip
    // 2.
    Points stretch;
    // Indices into the grips above. Two that stand for the same thing move it once, as with grips
    // 1 and 5 of the thick trace, or with an arc's centre named together with one of its ends.
    OdArray<int> moved;
    OdGeVector3d offset;
    // The grips after the move.
    Points after;
  };
  // Coordinate of the arc's 45 degree point, about 3.54.
  const double h = 5 * std::sqrt(0.5);
  // Some expected values need working out. The arc's middle is moved to (5, 5); the circle through
  // (5, 0), (5, 5) and (0, 5) has its centre at (2.5, 2.5). The middle of a straight polyline
  // segment ignores the move, while the bent one follows from (2, -2) to (2, -1). The spline
  // itself rises to y = 1, but its extents are those of the control points, 0 to 2, hence a centre
  // at (1, 1).
  const Case cases[] = {
      {"line end",
       [] {
         return OdDbEntityPtr(lineOf({0, 0, 0}, {10, 0, 0}));
       },
       {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}},
       {{0, 0, 0}, {10, 0, 0}},
       dyntest::indices({1}),
       {0, 2, 0},
       {{0, 0, 0}, {10, 2, 0}, {5, 1, 0}}},
      {"line middle moves the whole line",
       [] {
         // Grip 2 carries both ends by the full offset.
         return OdDbEntityPtr(lineOf({0, 0, 0}, {10, 0, 0}));
       },
       {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}},
       {{0, 0, 0}, {10, 0, 0}},
       dyntest::indices({2}),
       {1, 1, 0},
       {{1, 1, 0}, {11, 1, 0}, {6, 1, 0}}},
      {"line grip out of range changes nothing",
       [] {
         // The call still answers eOk. A polyline is stricter and answers eInvalidIndex, as the
         // refused moves further down show.
         return OdDbEntityPtr(lineOf({0, 0, 0}, {10, 0, 0}));
       },
       {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}},
       {{0, 0, 0}, {10, 0, 0}},
       dyntest::indices({7}),
       {1, 1, 0},
       {{0, 0, 0}, {10, 0, 0}, {5, 0, 0}}},
      {"arc centre moves the arc",
       [] { return OdDbEntityPtr(quarterArc()); },
       {{5, 0, 0}, {0, 5, 0}, {h, h, 0}, {0, 0, 0}},
       {{5, 0, 0}, {0, 5, 0}},
       dyntest::indices({3, 0}),
       {1, 0, 0},
       {{6, 0, 0}, {1, 5, 0}, {1 + h, h, 0}, {1, 0, 0}}},
      {"arc middle reshapes it through three points",
       [] { return OdDbEntityPtr(quarterArc()); },
       {{5, 0, 0}, {0, 5, 0}, {h, h, 0}, {0, 0, 0}},
       {{5, 0, 0}, {0, 5, 0}},
       dyntest::indices({2}),
       {5 - h, 5 - h, 0},
       {{5, 0, 0}, {0, 5, 0}, {5, 5, 0}, {2.5, 2.5, 0}}},
      {"closed polyline vertex",
       [] { return OdDbEntityPtr(square(true)); },
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {0, 4, 0}, {0, 2, 0}},
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       dyntest::indices({2}),
       {2, 0, 0},
       {{0, 0, 0}, {3, 0, 0}, {6, 0, 0}, {5, 2, 0}, {4, 4, 0}, {2, 4, 0}, {0, 4, 0}, {0, 2, 0}}},
      {"open polyline has no closing middle",
       [] { return OdDbEntityPtr(square(false)); },
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {0, 4, 0}},
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       dyntest::indices({1}),
       {0, 3, 0},
       {{0, 0, 0}, {2, 0, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {0, 4, 0}}},
      {"bent segment follows its middle grip",
       [] { return OdDbEntityPtr(square(false, 1.0)); },
       {{0, 0, 0}, {2, -2, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {0, 4, 0}},
       {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}},
       dyntest::indices({1}),
       {0, 1, 0},
       {{0, 0, 0}, {2, -1, 0}, {4, 0, 0}, {4, 2, 0}, {4, 4, 0}, {2, 4, 0}, {0, 4, 0}}},
      {"thin solid corner",
       [] { return OdDbEntityPtr(quad<OdDbSolid>(0)); },
       {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}},
       {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}},
       dyntest::indices({1}),
       {1, 0, 0},
       {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {2, 2, 0}}},
      {"thick trace: grips 1 and 5 move corner 1 once",
       [] { return OdDbEntityPtr(quad<OdDbTrace>(2)); },
       {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2}},
       {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2}},
       dyntest::indices({1, 5}),
       {1, 0, 0},
       {{0, 0, 0}, {3, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 2}, {3, 0, 2}, {0, 2, 2}, {2, 2, 2}}},
      {"a move out of the plane lifts every corner",
       [] { return OdDbEntityPtr(quad<OdDbSolid>(0)); },
       {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}},
       {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}},
       dyntest::indices({0}),
       {0, 0, 3},
       {{0, 0, 3}, {2, 0, 3}, {0, 2, 3}, {2, 2, 3}}},
      {"other kinds have the centre of their extents",
       [] { return OdDbEntityPtr(splineOf()); },
       {{1, 1, 0}},
       {{1, 1, 0}},
       dyntest::indices({0}),
       {3, 0, 0},
       {{4, 1, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbEntityPtr entity = c.make();
    m_db->addObjectToDatabase(entity.get());
    OdGePoint3dArray grips, stretch;
    ASSERT_EQ(entity->gripPointList(grips), eOk);
    expectPoints(pointsOf(grips), c.grips, "grips");
    ASSERT_EQ(entity->stretchPointList(stretch), eOk);
    expectPoints(pointsOf(stretch), c.stretch, "stretch points");
    ASSERT_EQ(entity->moveGripPoints(c.moved, c.offset), eOk);
    // A new array, because the call appends: reusing the first one would put the old grips before
    // the new.
    OdGePoint3dArray after;
    ASSERT_EQ(entity->gripPointList(after), eOk);
    expectPoints(pointsOf(after), c.after, "after the move");
  }
}

TEST_F(GripPointsTest, CollectorsAppendAndStretchPointsMoveWhatTheyName) {
  OdDbLinePtr a = lineOf({0, 0, 0}, {1, 0, 0});
  OdDbLinePtr b = lineOf({5, 5, 0}, {6, 5, 0});
  OdGePoint3dArray points;
  a->gripPointList(points);
  b->gripPointList(points);
  // Three grips for each line, the second line's after the first's, so index 3 is the start of b.
  EXPECT_EQ(points.size(), 6u);
  EXPECT_EQ(points[3], OdGePoint3d(5, 5, 0));

  // Stretching the start of the quarter arc by (0, 5) turns its start angle by 45 degrees.
  OdDbArcPtr arc = quarterArc();
  // The start is pulled from (5, 0) to (5, 5), which lies at 45 degrees from the centre. Only the
  // direction counts; the radius stays 5.
  ASSERT_EQ(arc->moveStretchPoints(dyntest::indices({0}), OdGeVector3d(0, 5, 0)), eOk);
  EXPECT_NEAR(arc->fetchStartAngle(), std::numbers::pi / 4, 1e-12);
  EXPECT_NEAR(arc->fetchRadius(), 5, 1e-12);

  // A kind without grips of its own offers the middle of its extents; one without extents none.
  OdGePoint3dArray middle;
  // The circle's extents run from (-1, -1) to (3, 3), with the middle at its centre.
  ASSERT_EQ(circleOf()->gripPointList(middle), eOk);
  ASSERT_EQ(middle.size(), 1u);
  EXPECT_TRUE(middle[0].isEqualTo(OdGePoint3d(1, 1, 0)));
  OdGePoint3dArray none;
  // A ray has no end and so no extents; the failure is reported and the list stays empty.
  EXPECT_EQ(OdDbRay::createObject()->gripPointList(none), eInvalidExtents);
  EXPECT_TRUE(none.isEmpty());

  // A polyline's stretch points are its vertices.
  OdDbPolylinePtr polyline = square(true);
  // Stretch point 3 is the vertex (0, 4). As a grip, index 3 would be the middle of the second
  // edge.
  ASSERT_EQ(polyline->moveStretchPoints(dyntest::indices({3}), OdGeVector3d(-1, 0, 0)), eOk);
  OdGePoint3d moved;
  polyline->fetchPoint3dAt(3, moved);
  EXPECT_EQ(moved, OdGePoint3d(-1, 4, 0));
}

// Corners kept by the caller: the trace and solid work reads and stores only through them.
class HeldCorners : public _DbTraceGPRedir {
 public:
  // 2 by 1 in the XY plane, unlike the 2 by 2 quad of the entities, so the points show which of
  // the two was read.
  OdGePoint3d corners[4] = {{0, 0, 0}, {2, 0, 0}, {0, 1, 0}, {2, 1, 0}};
  double thickness = 0.0;
  // Takes 0 to 3 without a check: grips 4 to 7 of a thick shape have to be turned into corners
  // before they get here.
  void fetchPointAt(int index, OdGePoint3d& point) const override { point = corners[index]; }
  void assignPointAt(int index, const OdGePoint3d& point) override { corners[index] = point; }
  double fetchThickness() const override { return thickness; }
  // Up along z: the thickness puts the upper points at a higher z, and the z part of a move is the
  // part out of the plane.
  void fetchNormal(OdGeVector3d& normal) const override { normal = OdGeVector3d(0, 0, 1); }
};

TEST_F(GripPointsTest, TraceAndSolidExtensionsShareTheirWorkOverACornerAccessor) {
  for (bool trace : {true, false}) {
    SCOPED_TRACE(trace ? "trace" : "solid");
    OdDbEntityPtr entity = trace ? OdDbEntityPtr(quad<OdDbTrace>(0)) : OdDbEntityPtr(quad<OdDbSolid>(0));
    // The query hands over a reference of its own, and adopting it takes that one over without
    // adding another, so it is released once.
    OdSmartPtr<OdDbGripPointsPE> extension = OdSmartPtr<OdDbGripPointsPE>(
        static_cast<OdDbGripPointsPE*>(entity->queryInterface(OdDbGripPointsPE::desc())), kOdAdopt);
    ASSERT_FALSE(extension.isNull());
    // The one object has to be both: the extension that entities ask for and the base that holds
    // the work shared by trace and solid.
    EXPECT_NE(dynamic_cast<OdDbEntityGripPointsPE*>(extension.get()), nullptr);
    auto* work = dynamic_cast<OdDbTraceGripPointsPE_Base*>(extension.get());
    ASSERT_NE(work, nullptr);

    HeldCorners held;
    // The entity was made with thickness 0. Eight points instead of four show that the thickness
    // comes from the accessor.
    held.thickness = 3;
    OdGePoint3dArray grips;
    // A point left in the list beforehand. The count of 8 with corner 0 in front shows that this
    // collector starts the list anew, unlike the entity's grip call, which appends.
    grips.push_back(OdGePoint3d(9, 9, 9));
    ASSERT_EQ(work->collectStretchPoints(held, grips), eOk);
    ASSERT_EQ(grips.size(), 8u);
    EXPECT_EQ(grips[0], OdGePoint3d(0, 0, 0));
    // Corner 3 at (2, 1, 0), raised by the thickness of 3.
    EXPECT_EQ(grips[7], OdGePoint3d(2, 1, 3));
    // Grip 6 names corner 2; the part of the move out of the plane carries every corner.
    ASSERT_EQ(work->moveStretchPointsByIndex(held, dyntest::indices({6}), OdGeVector3d(1, 0, 1)), eOk);
    EXPECT_TRUE(held.corners[2].isEqualTo(OdGePoint3d(1, 1, 1)));
    // Corner 1 was not named, so it takes the z part and nothing of the x part; corner 2 takes
    // both.
    EXPECT_TRUE(held.corners[1].isEqualTo(OdGePoint3d(2, 0, 1)));
    OdGePoint3dArray ends, none;
    ASSERT_EQ(work->getOsnapPoints(held, 1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), ends), eOk);
    // The end snap offers the four base corners, whatever the thickness.
    EXPECT_EQ(ends.size(), 4u);
    ASSERT_EQ(work->getOsnapPoints(held, 2, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), none), eOk);
    EXPECT_TRUE(none.isEmpty());
  }
}

// The arc's snaps as a caller asks them: end, middle and centre points, the quadrants of the
// drawing's coordinate system, and the perpendicular and tangent points seen from the last point.
TEST_F(GripPointsTest, ArcSnapsAnswerEachModeFromTheLastPointAndTheDrawingsAxes) {
  // The 45 degree point again, and the height of the tangent points: seen from 10 away on a circle
  // of radius 5 the angle has cosine 5 / 10, so 60 degrees, which gives (2.5, 4.33).
  const double h = 5 * std::sqrt(0.5), t = 5 * std::sqrt(3.0) / 2;
  struct Case {
    const char* what;
    int mode;
    // Matters to the perpendicular and tangent modes. It is dropped onto the arc's plane first:
    // (10, 0, 3) gives the points at z = 0 that (10, 0, 0) would.
    OdGePoint3d last;
    OdResult result;
    Points points;
  };
  // Quadrant, perpendicular and tangent points belong to the whole circle, so some lie off the
  // quarter that is drawn. From the centre every direction is perpendicular, and from inside no
  // tangent exists; both answer eNotApplicable. A mode the arc does not serve answers eOk with no
  // points.
  const Case cases[] = {
      {"end points", 1, {}, eOk, {{5, 0, 0}, {0, 5, 0}}},
      {"middle", 2, {}, eOk, {{h, h, 0}}},
      {"centre", 3, {}, eOk, {{0, 0, 0}}},
      {"quadrants of the whole circle", 5, {}, eOk, {{5, 0, 0}, {-5, 0, 0}, {0, 5, 0}, {0, -5, 0}}},
      {"perpendicular from outside", 8, {10, 0, 3}, eOk, {{5, 0, 0}, {-5, 0, 0}}},
      {"perpendicular from the centre has none", 8, {0, 0, 2}, eNotApplicable, {}},
      {"tangents from outside", 9, {10, 0, 0}, eOk, {{2.5, t, 0}, {2.5, -t, 0}}},
      {"tangents from inside have none", 9, {3, 0, 0}, eNotApplicable, {}},
      {"a mode of no answer", 4, {}, eOk, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdGePoint3dArray points;
    // This arc is in no database, so its quadrants follow the world axes.
    EXPECT_EQ(quarterArc()->snapPointList(c.mode, 0, OdGePoint3d(), c.last, OdGeMatrix3d(), points), c.result);
    expectPoints(pointsOf(points), c.points, c.what);
  }

  // In a drawing the quadrants follow its current coordinate system; an arc outside that
  // system's plane has none.
  const OdDbObjectId id =
      dyntest::open<OdDbBlockTableRecord>(m_db->idOfModelSpace(), OdDb::kForWrite)->addEntity(quarterArc().get());
  // Turns the axes by 90 degrees about z. The quadrants keep their order of +x, -x, +y, -y in the
  // new axes, so the list starts at (0, 5).
  m_db->setUcs(OdGePoint3d(), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0), OdDbObjectId(), 0);
  OdGePoint3dArray turned;
  ASSERT_EQ(dyntest::open<OdDbArc>(id)->snapPointList(5, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), turned), eOk);
  expectPoints(pointsOf(turned), {{0, 5, 0}, {0, -5, 0}, {-5, 0, 0}, {5, 0, 0}}, "turned coordinate system");
  // The y axis now points up along world z, so the system's plane is XZ and its axes no longer
  // both lie in the arc's plane.
  m_db->setUcs(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0, 1), OdDbObjectId(), 0);
  OdGePoint3dArray none;
  EXPECT_EQ(dyntest::open<OdDbArc>(id)->snapPointList(5, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), none),
            eInvalidAxis);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(GripPointsTest, BlockReferenceGripsSkipLockedAttributes) {
  // Puts the block reference into the drawing; m_referenceId is opened on the next line.
  insert();
  OdSmartPtr<OdDbBlockReference> reference = dyntest::open<OdDbBlockReference>(m_referenceId, OdDb::kForWrite);
  const OdGePoint3d places[] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
  for (int i = 0; i < 3; ++i) {
    OdSmartPtr<OdDbAttribute> attribute = OdDbAttribute::createObject();
    attribute->setBasePoint(places[i]);
    // Locks the middle one of the three, so a gap in the numbering can be told from a list that is
    // cut off at the end.
    attribute->setLockPositionInBlock(i == 1);
    reference->addAttribute(attribute.get());
  }
  OdGePoint3dArray grips;
  ASSERT_EQ(reference->gripPointList(grips), eOk);
  // The insertion point comes first, then the attributes that may move. The locked one at (2, 0,
  // 0) takes no index, so the third attribute is grip 2.
  expectPoints(pointsOf(grips), {{0, 0, 0}, {1, 0, 0}, {3, 0, 0}}, "grips");
  // Grip 2 is the third attribute; grip 0 carries every attribute along.
  ASSERT_EQ(reference->moveGripPoints(dyntest::indices({2}), OdGeVector3d(0, 1, 0)), eOk);
  // The third attribute goes from (3, 0, 0) to (3, 1, 0) by the first move and with the reference
  // to (4, 1, 0) by this one.
  ASSERT_EQ(reference->moveGripPoints(dyntest::indices({0}), OdGeVector3d(1, 0, 0)), eOk);
  OdGePoint3dArray after;
  reference->gripPointList(after);
  expectPoints(pointsOf(after), {{1, 0, 0}, {2, 0, 0}, {4, 1, 0}}, "after the moves");
}

TEST_F(GripPointsTest, UnsoundMovesAreRefusedAndLeaveTheEntity) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<OdDbEntityPtr()> make;
    // The polyline case {0, 8} puts a good index before a bad one: the whole list must be judged
    // before the first vertex moves.
    OdArray<int> moved;
    OdGeVector3d offset;
    OdResult result;
  };
  // The offsets are NaN, infinity, and 1e300, which is finite and still refused. A closed square
  // has grips 0 to 7, so 8 is past the end; an open one has 0 to 6, so 7, the closing middle, is
  // refused there even when the first segment is bent.
  const Case cases[] = {
      {"line by NaN",
       [] {
         return OdDbEntityPtr(lineOf({0, 0, 0}, {10, 0, 0}));
       },
       dyntest::indices({0}),
       {nan, 0, 0},
       eInvalidInput},
      {"arc by 1e300", [] { return OdDbEntityPtr(quarterArc()); }, dyntest::indices({3}), {1e300, 0, 0}, eInvalidInput},
      {"circle by infinity",
       [] { return OdDbEntityPtr(circleOf()); },
       dyntest::indices({0}),
       {0, std::numeric_limits<double>::infinity(), 0},
       eInvalidInput},
      {"solid by NaN",
       [] { return OdDbEntityPtr(quad<OdDbSolid>(1)); },
       dyntest::indices({0}),
       {0, 0, nan},
       eInvalidInput},
      {"polyline vertex past the end",
       [] { return OdDbEntityPtr(square(true)); },
       dyntest::indices({0, 8}),
       {1, 0, 0},
       eInvalidIndex},
      {"open polyline closing middle",
       [] { return OdDbEntityPtr(square(false, 1.0)); },
       dyntest::indices({7}),
       {1, 0, 0},
       eInvalidIndex},
      {"negative polyline grip",
       [] { return OdDbEntityPtr(square(true)); },
       dyntest::indices({-1}),
       {1, 0, 0},
       eInvalidIndex},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbEntityPtr entity = c.make();
    OdGePoint3dArray before, after;
    entity->gripPointList(before);
    OdResult result = eOk;
    // A refusal may come back as a result or be thrown; both end up in one code, so the table need
    // not say which.
    try {
      result = entity->moveGripPoints(c.moved, c.offset);
    } catch (const OdError& error) {
      result = error.code();
    }
    EXPECT_EQ(result, c.result);
    entity->gripPointList(after);
    // Checks that nothing was applied before the refusal.
    expectPoints(pointsOf(after), pointsOf(before), "unchanged");
  }
}

TEST_F(GripPointsTest, PolygonMeshOffersItsVerticesAndSnapsToItsEdges) {
  struct Case {
    const char* what;
    OdUInt16 flags;
    // Edge middles offered to the snap.
    std::size_t edges;
  };
  // Open both ways, 3 rows of 3 edges and 4 columns of 2 make 9 + 8 = 17. Closing N adds one edge
  // for each row, 17 + 3 = 20; closing M adds one for each column, 17 + 4 = 21; both together make
  // 24.
  const Case cases[] = {
      {"open both ways", 0x10, 17},
      {"closed in N", 0x10 | 0x20, 20},
      {"closed in M", 0x10 | 0x01, 21},
      {"closed both ways", 0x10 | 0x21, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 3 rows of 4 vertices on the unit grid.
    OdSmartPtr<OdDbPolygonMesh> mesh = OdDbPolygonMesh::createObject();
    mesh->assignMVertexCount(3);
    mesh->assignNVertexCount(4);
    mesh->assignFlags(c.flags);
    m_db->addObjectToDatabase(mesh.get());
    // The expected positions in the order the vertices are appended: row r, column k is at r * 4 +
    // k, with x the column and y the row.
    Points grid;
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 4; ++k) {
        OdSmartPtr<OdDbPolygonMeshVertex> vertex = OdDbPolygonMeshVertex::createObject();
        vertex->assignPosition(OdGePoint3d(k, r, 0));
        mesh->appendMeshVertex(vertex.get());
        grid.push_back(OdGePoint3d(k, r, 0));
      }
    OdGePoint3dArray grips;
    ASSERT_EQ(mesh->gripPointList(grips), eOk);
    expectPoints(pointsOf(grips), grid, "grips");

    OdSmartPtr<OdDbGripPointsPE> extension = OdSmartPtr<OdDbGripPointsPE>(
        static_cast<OdDbGripPointsPE*>(mesh->queryInterface(OdDbGripPointsPE::desc())), kOdAdopt);
    ASSERT_FALSE(extension.isNull());
    OdGePoint3dArray middles;
    ASSERT_EQ(extension->getOsnapPoints(mesh.get(), 2, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), middles), eOk);
    EXPECT_EQ(middles.size(), c.edges);
    // Going from vertex to vertex, the edge along the row comes before the edge to the next row,
    // so the first two middles both start at vertex 0.
    EXPECT_EQ(middles[0], OdGePoint3d(0.5, 0, 0));
    EXPECT_EQ(middles[1], OdGePoint3d(0, 0.5, 0));

    // Vertex 5 is row 1, column 1; an index past the last vertex changes nothing.
    ASSERT_EQ(mesh->moveGripPoints(dyntest::indices({5, 40}), OdGeVector3d(0, 0, 2)), eOk);
    // Changes the one expected point; index 40 has none, and the call answers eOk all the same.
    grid[5].z = 2;
    OdGePoint3dArray after;
    ASSERT_EQ(mesh->gripPointList(after), eOk);
    expectPoints(pointsOf(after), grid, "after the move");

    // A mesh has no parts with grips of their own.
    OdDbFullSubentPath path;
    // The path holds the mesh's id and names no part within it.
    path.ids.push_back(mesh->ownId());
    OdDbGripDataPtrArray records;
    EXPECT_EQ(extension->collectSubentGripData(mesh.get(), path, records, 1.0, 5, OdGeVector3d(0, 0, 1), 0),
              eNotApplicable);
    EXPECT_TRUE(records.isEmpty());
    OdDbFullSubentPathArray paths;
    paths.push_back(path);
    OdDbVoidPtrArray data;
    // One entry for one path, so the call is well formed and the refusal is about the kind of
    // entity.
    data.push_back(nullptr);
    EXPECT_EQ(extension->moveSubentGripData(mesh.get(), paths, data, OdGeVector3d(0, 0, 1), 0), eNotApplicable);
  }
}

// An end-point snap overrule on lines: it offers one marked point of its own before the line's.
class MarkedLineSnaps : public OdDbOsnapOverrule {
 public:
  OdResult snapPointList(const OdDbEntity* entity, int snapMode, OdInt64 gsMarker, const OdGePoint3d& pickPoint,
                         const OdGePoint3d& lastPoint, const OdGeMatrix3d& worldToEye,
                         OdGePoint3dArray& points) override {
    ++calls;
    // Far from any geometry used here, so a marked point cannot be taken for a real snap.
    points.push_back(OdGePoint3d(-99, -99, -99));
    // Goes on to the line's own snap, which appends behind the mark. Without this call the marks
    // would be all that is collected.
    return OdDbOsnapOverrule::snapPointList(entity, snapMode, gsMarker, pickPoint, lastPoint, worldToEye, points);
  }
  int calls = 0;
};

// The pieces that a mesh and a multileader snap through are asked as entities, so an overrule on
// the pieces' class is heard there as it is for a line alone.
TEST_F(GripPointsTest, PiecesOfASnapHearTheOverrulesOfTheirClass) {
  OdSmartPtr<MarkedLineSnaps> overrule = OdRxObjectImpl<MarkedLineSnaps>::createObject();
  // The list node lives on the stack of this test, so the class must not point at it once the test
  // is over.
  OdRxOverruleNode node{overrule.get(), nullptr};
  // A reference to the list head in the line's class: assigning to it hooks the overrule in
  // directly.
  OdRxOverruleNode*& head = rxClassWithOverrules(OdDbLine::desc())->overruleList(kOdDbOsnapOverruleList);
  head = &node;
  // Overrules are heard only while this switch, shared by the whole program, is on.
  OdRxOverrule::setOverruling(true);
  // Undoes the hook on every way out, also when an ASSERT returns early. Declared after the
  // overrule and its node, it is destroyed before them. It sets the head to null and not to a
  // saved value, so the test counts on a list that was empty.
  struct Restore {
    OdRxOverruleNode*& head;
    ~Restore() {
      OdRxOverrule::setOverruling(false);
      head = nullptr;
    }
  } restore{head};

  // A 2 x 2 mesh open both ways has 4 edges; each is a line whose snap the overrule hears.
  OdSmartPtr<OdDbPolygonMesh> mesh = OdDbPolygonMesh::createObject();
  mesh->assignMVertexCount(2);
  mesh->assignNVertexCount(2);
  mesh->assignFlags(0x10);
  m_db->addObjectToDatabase(mesh.get());
  for (const OdGePoint3d& p :
       {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)}) {
    OdSmartPtr<OdDbPolygonMeshVertex> vertex = OdDbPolygonMeshVertex::createObject();
    vertex->assignPosition(p);
    mesh->appendMeshVertex(vertex.get());
  }
  OdGePoint3dArray points;
  ASSERT_EQ(mesh->snapPointList(2, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), points), eOk);
  // Once for each edge, not once for the mesh.
  EXPECT_EQ(overrule->calls, 4);
  // The mark stands before each middle, so every edge was asked by itself, in the order of the
  // mesh walk.
  expectPoints(pointsOf(points),
               {{-99, -99, -99},
                {0.5, 0, 0},
                {-99, -99, -99},
                {0, 0.5, 0},
                {-99, -99, -99},
                {1, 0.5, 0},
                {-99, -99, -99},
                {0.5, 1, 0}},
               "mesh edge middles");

  // An entity that snaps by explosion asks each of its pieces the same way.
  OdDbMLeaderPtr leader = OdDbMLeader::createObject();
  // The leader is put together in its implementation: one root at (10, 0, 0) with a landing along
  // x, and one leader line of two vertices leading to it.
  OdDbMLeaderImpl* self = OdDbMLeaderImpl::getImpl(leader.get());
  MLeaderRoot root;
  root.connectionPointSet = root.doglegVectorSet = true;
  root.connectionPoint = OdGePoint3d(10, 0, 0);
  root.direction = OdGeVector3d(1, 0, 0);
  root.landingDistance = 10.0;
  MLeaderLine line;
  line.vertices.append(OdGePoint3d(0, -10, 0));
  line.vertices.append(OdGePoint3d(2, -8, 0));
  root.lines.append(line);
  self->m_context.m_roots.append(root);
  self->m_landingLength = 10.0;
  self->m_leaderLineType = 1;
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(leader->explodeToList(pieces), eOk);
  int lines = 0;
  // Counts the pieces that are lines, the one class the overrule is hooked to; other pieces do not
  // call it.
  for (const OdRxObjectPtr& piece : pieces) lines += OdDbLinePtr::cast(piece.get()).isNull() ? 0 : 1;
  // With no line among the pieces, the comparisons below would hold as 0 == 0 and prove nothing.
  ASSERT_GT(lines, 0);
  // Drops the 4 calls made for the mesh.
  overrule->calls = 0;
  OdGePoint3dArray leaderPoints;
  ASSERT_EQ(leader->snapPointList(1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), leaderPoints), eOk);
  EXPECT_EQ(overrule->calls, lines);
  int marked = 0;
  // Exact comparison is enough, as the mark is stored and never computed with.
  for (const OdGePoint3d& p : leaderPoints) marked += p == OdGePoint3d(-99, -99, -99) ? 1 : 0;
  EXPECT_EQ(marked, lines);
}

// The entity's own grip operations reach the class's extension: an arc's grip records carry their
// index plus 1 and move like its grip points; operations no extension of the class replaces
// answer 3.
TEST_F(GripPointsTest, EntityGripOperationsReachTheExtensionOfTheirClass) {
  OdDbArcPtr arc = quarterArc();
  OdDbGripDataPtrArray records;
  ASSERT_EQ(arc->gripData(records, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eOk);
  OdGePoint3dArray grips;
  ASSERT_EQ(arc->gripPointList(grips), eOk);
  ASSERT_EQ(records.size(), 4u);
  for (unsigned i = 0; i < 4; ++i) {
    // The index is kept in the pointer itself, shifted by 1 so that a null pointer is no grip. The
    // value is a number and must not be followed as an address.
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(records[i]->appData), static_cast<std::intptr_t>(i + 1));
    EXPECT_TRUE(records[i]->gripPoint.isEqualTo(grips[i]));
  }

  struct Case {
    const char* what;
    std::vector<std::intptr_t> appData;
    std::vector<int> sameAsIndices;  // the grip point move it must equal
  };
  // Grips are valued 1 to 4 here, so 0 and 5 lie just outside. The large value has 4 in its lower
  // 32 bits: cut down to an int before the range check, it would pass for the centre and move the
  // arc.
  const Case cases[] = {{"no grips: nothing moves", {}, {}},
                        {"the centre moves the arc", {4}, {3}},
                        {"the end reshapes it", {2}, {1}},
                        {"the middle reshapes it", {3}, {2}},
                        {"values that are no grip move nothing", {0, 5, (std::intptr_t(1) << 40) + 4}, {-1, -1, -1}}};
  const OdGeVector3d offset(0.5, 0.25, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Two equal arcs, one moved by record and one by index, so the test needs no coordinates of
    // its own.
    OdDbArcPtr byData = quarterArc();
    OdDbArcPtr byIndex = quarterArc();
    OdDbVoidPtrArray data;
    for (std::intptr_t v : c.appData) data.push_back(reinterpret_cast<void*>(v));
    OdGeIntArray indices;
    for (int i : c.sameAsIndices) indices.push_back(i);
    ASSERT_EQ(byData->moveGripData(data, offset, 0), eOk);
    ASSERT_EQ(byIndex->moveGripPoints(indices, offset), eOk);
    OdGePoint3dArray got, wanted;
    byData->gripPointList(got);
    byIndex->gripPointList(wanted);
    expectPoints(pointsOf(got), pointsOf(wanted), "after the move");
  }
  // Values that are no grip leave the arc as it was.
  OdDbArcPtr untouched = quarterArc();
  OdDbVoidPtrArray bad;
  bad.push_back(reinterpret_cast<void*>((std::intptr_t(1) << 40) + 4));
  // A value that is no grip is passed over and not reported: the answer is eOk.
  ASSERT_EQ(untouched->moveGripData(bad, offset, 0), eOk);
  OdGePoint3dArray after;
  untouched->gripPointList(after);
  // These are the grips of the first arc, which has not been moved since they were taken.
  expectPoints(pointsOf(after), pointsOf(grips), "a bad value");

  // A polyline has no grip records, and no extension answers the snap with an insertion matrix.
  OdDbPolylinePtr polyline = square(false);
  OdDbGripDataPtrArray none;
  // Missing records are reported by the result; an empty list with eOk would say that the entity
  // has no grips.
  EXPECT_EQ(polyline->gripData(none, 1.0, 5, OdGeVector3d(0, 0, 1), 0), eNotImplementedYet);
  EXPECT_TRUE(none.isEmpty());
  OdGePoint3dArray snaps;
  EXPECT_EQ(arc->snapPointListWithMatrix(1, 0, OdGePoint3d(), OdGePoint3d(), OdGeMatrix3d(), snaps, OdGeMatrix3d()),
            eNotImplementedYet);
}

TEST_F(GripPointsTest, StoppedModuleLeavesNoExtensions) {
  // Made while the module is still there: the extension is looked up at the call, so an entity
  // that already exists loses its answers too.
  OdDbLinePtr line = lineOf({0, 0, 0}, {1, 0, 0});
  ASSERT_TRUE(dynamicLinker()->dropModule(OdString(OD_T("GripPoints"))));
  OdGePoint3dArray points;
  // Not even the middle of the extents is offered, because that answer comes from the module as
  // well.
  EXPECT_EQ(line->gripPointList(points), eNotImplementedYet);
  EXPECT_TRUE(points.isEmpty());
}

}  // namespace dynblocks_grip_test
