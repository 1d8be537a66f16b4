// The curve operations "OdCurveFunctions" gives lines and arcs: splitting, extending, offsetting,
// projecting, splines and nearest points, with the inputs they refuse; other curves answer 3.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "entities/curves/OdDbArc.h"
#include "entities/curves/OdDbCircle.h"
#include "entities/curves/OdDbLine.h"
#include "entities/curves/OdDbSpline.h"
#include "geometry/surfaces/OdGePlane.h"
#include "tests/dynblocks/DynBlocksFixture.h"

namespace dynblocks_curve_functions_test {

// Arc angles and arc parameters are assigned in radians, so the tests write degrees times this
// factor: 30 * kDegree is about 0.5236.
constexpr double kDegree = std::numbers::pi / 180;

// The line starts at the origin, runs along X and is 10 long, so a parameter on it equals the x
// coordinate. The split tests rely on that when they turn a cut of 2 into the point (2,0,0). Each
// call makes a new line outside any database, so a test may change it freely.
OdDbLinePtr tenLong() {
  OdDbLinePtr line = OdDbLine::createObject();
  line->assignStartPoint(OdGePoint3d(0, 0, 0));
  line->assignEndPoint(OdGePoint3d(10, 0, 0));
  return line;
}

// Only the radius and the angles are assigned; the expected points count on the centre staying at
// the origin and the normal along Z. The start may be larger than the end: 300 to 30 is an arc of
// 90 degrees across angle 0.
OdDbArcPtr arcOf(double fromDegrees, double toDegrees, double radius = 5) {
  OdDbArcPtr arc = OdDbArc::createObject();
  arc->assignRadius(radius);
  arc->assignStartAngle(fromDegrees * kDegree);
  arc->assignEndAngle(toDegrees * kDegree);
  return arc;
}

// Order and repeats are kept, because the split cases depend on both.
OdGeDoubleArray paramsOf(std::initializer_list<double> values) {
  OdGeDoubleArray out;
  for (double v : values) out.push_back(v);
  return out;
}

// Start and end points of every piece.
std::vector<std::pair<OdGePoint3d, OdGePoint3d>> endsOf(const OdRxObjectPtrArray& pieces) {
  std::vector<std::pair<OdGePoint3d, OdGePoint3d>> out;
  for (const OdRxObjectPtr& piece : pieces) {
    // The cast holds for line pieces only; the arc tests read their pieces themselves.
    OdDbLinePtr line = OdDbLinePtr::cast(piece.get());
    out.push_back({line->fetchStartPoint(), line->fetchEndPoint()});
  }
  return out;
}

// The base fixture is set up before the two modules are loaded. Two tests drop "OdCurveFunctions"
// again, so every test loads it for itself and none depends on the order in which they run.
class CurveFunctionsTest : public dyntest::DynBlocksFixture {
 protected:
  void SetUp() override {
    DynBlocksFixture::SetUp();
    // A failed load must stop the test here: without this module the calls below would answer
    // eNotImplementedYet and hide the real cause.
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("OdCurveFunctions")), false).isNull());
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("GripPoints")), false).isNull());
  }
};

TEST_F(CurveFunctionsTest, LinesSplitAtTheirParametersAndExtendOnlyOutwards) {
  struct Case {
    const char* what;
    OdGeDoubleArray params;
    OdResult result;
    std::vector<double> cuts;  // start and end parameter of each piece
  };
  // Parameters 2 and 5 give the pieces 0 to 2 and 2 to 5, and the stretch from 5 to 10 gets none.
  // With 0, 0, 4 both zeros coincide with the start, which leaves the single piece 0 to 4. A
  // refusal at 10.5 keeps the piece already cut at 3.
  const Case cases[] = {
      {"no piece after the last parameter", paramsOf({2, 5}), eOk, {0, 2, 2, 5}},
      {"a repeated parameter makes no piece", paramsOf({0, 0, 4}), eOk, {0, 4}},
      {"past the end: refused after the earlier pieces", paramsOf({3, 10.5}), eInvalidInput, {0, 3}},
      {"before the start", paramsOf({-1}), eInvalidInput, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdRxObjectPtrArray pieces;
    EXPECT_EQ(tenLong()->splitAtParams(c.params, pieces), c.result);
    const auto ends = endsOf(pieces);
    // Each piece uses two cuts, and a wrong count has to end the test before the loop indexes past
    // either list.
    ASSERT_EQ(ends.size() * 2, c.cuts.size());
    for (std::size_t i = 0; i < ends.size(); ++i) {
      EXPECT_EQ(ends[i].first, OdGePoint3d(c.cuts[2 * i], 0, 0));
      EXPECT_EQ(ends[i].second, OdGePoint3d(c.cuts[2 * i + 1], 0, 0));
    }
  }
  // Points split the same way.
  OdGePoint3dArray points;
  points.push_back(OdGePoint3d(4, 0, 0));
  // This point is 3 away from the line, so it is refused after the first point has already
  // produced the piece 0 to 4.
  points.push_back(OdGePoint3d(4, 3, 0));
  OdRxObjectPtrArray pieces;
  EXPECT_EQ(tenLong()->splitAtPoints(points, pieces), eInvalidInput);
  EXPECT_EQ(pieces.size(), 1u);

  OdDbLinePtr line = tenLong();
  // Parameter 10 is the line's own end and would add no length. Parameter -2 lies before the
  // start, so it is the start that moves.
  EXPECT_EQ(line->extendToParam(10), eInvalidInput);
  EXPECT_EQ(line->extendToParam(-2), eOk);
  EXPECT_EQ(line->fetchStartPoint(), OdGePoint3d(-2, 0, 0));
  // With false the end is the one to move. (5,0,0) would shorten the line and (12,1,0) is off its
  // direction; only (12,0,0) lengthens it.
  EXPECT_EQ(line->extendToPoint(false, OdGePoint3d(5, 0, 0)), eInvalidInput);
  EXPECT_EQ(line->extendToPoint(false, OdGePoint3d(12, 1, 0)), eInvalidInput);
  EXPECT_EQ(line->extendToPoint(false, OdGePoint3d(12, 0, 0)), eOk);
  EXPECT_EQ(line->fetchEndPoint(), OdGePoint3d(12, 0, 0));

  // A line of no length cannot be split; its nearest point is its start.
  OdDbLinePtr dot = OdDbLine::createObject();
  // The array still holds the piece from the point split, so only the result code is checked here.
  EXPECT_EQ(dot->splitAtParams(paramsOf({0}), pieces), eDegenerateGeometry);
  OdGePoint3d nearest;
  EXPECT_EQ(dot->nearestPoint(OdGePoint3d(3, 3, 3), false, nearest), eOk);
  EXPECT_EQ(nearest, OdGePoint3d(0, 0, 0));
}

TEST_F(CurveFunctionsTest, LinesOffsetProjectAndFindNearestPoints) {
  // Outside a database the offset goes along the normal; a normal along the line is refused.
  OdRxObjectPtrArray offsets;
  ASSERT_EQ(tenLong()->offsetCurves(2, offsets), eOk);
  EXPECT_EQ(endsOf(offsets)[0].first, OdGePoint3d(0, 0, 2));
  // In a drawing with the world UCS a positive distance goes to the left.
  OdDbLinePtr resident = tenLong();
  m_db->addObjectToDatabase(resident.get());
  OdRxObjectPtrArray left;
  ASSERT_EQ(resident->offsetCurves(2, left), eOk);
  EXPECT_TRUE(endsOf(left)[0].first.isEqualTo(OdGePoint3d(0, 2, 0)));
  OdRxObjectPtrArray byNormal;
  EXPECT_EQ(tenLong()->offsetCurvesForNormal(OdGeVector3d(1, 0, 0), 1, byNormal), eInvalidInput);
  // The normal is 3 long but the line moves by 1, so only the direction of the normal counts. The
  // refused call before must leave the array empty, as index 0 below is read as this call's line.
  ASSERT_EQ(tenLong()->offsetCurvesForNormal(OdGeVector3d(0, 0, 3), 1, byNormal), eOk);
  EXPECT_EQ(endsOf(byNormal)[0].second, OdGePoint3d(10, 0, 1));

  OdDbCurvePtr projected;
  const OdGePlane ground(OdGePoint3d(0, 0, -5), OdGeVector3d(0, 0, 1));
  // The direction (1,0,0) runs parallel to the plane and can never reach it.
  EXPECT_EQ(tenLong()->projectedCurve(ground, OdGeVector3d(1, 0, 0), projected), eInvalidInput);
  ASSERT_EQ(tenLong()->projectedCurve(ground, OdGeVector3d(1, 0, 1), projected), eOk);
  // From the origin along (1,0,1) the plane z = -5 is met after -5 steps, at (-5,0,-5).
  EXPECT_TRUE(OdDbLinePtr::cast(projected.get())->fetchStartPoint().isEqualTo(OdGePoint3d(-5, 0, -5)));

  OdGePoint3d nearest;
  // The foot of the point is at x = 14. Without extension it is held to the end at 10; with
  // extension it stays at 14.
  ASSERT_EQ(tenLong()->nearestPoint(OdGePoint3d(14, 3, 0), false, nearest), eOk);
  EXPECT_EQ(nearest, OdGePoint3d(10, 0, 0));
  ASSERT_EQ(tenLong()->nearestPoint(OdGePoint3d(14, 3, 0), true, nearest), eOk);
  EXPECT_EQ(nearest, OdGePoint3d(14, 0, 0));
  // Looking down at the line from above a point beside it finds the point below.
  ASSERT_EQ(tenLong()->nearestPointAlongDirection(OdGePoint3d(3, 0, 7), OdGeVector3d(0, 0, -1), false, nearest), eOk);
  EXPECT_TRUE(nearest.isEqualTo(OdGePoint3d(3, 0, 0)));

  OdSmartPtr<OdDbSpline> spline;
  ASSERT_EQ(tenLong()->makeSplineEntity(spline), eOk);
  OdGePoint3d end;
  spline->fetchEndPoint(end);
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(10, 0, 0)));
}

TEST_F(CurveFunctionsTest, ArcsSplitOffsetAndExtendByAngle) {
  OdRxObjectPtrArray pieces;
  // The arc's own start and end are among the parameters and add no empty pieces: 30, 60, 120 give
  // 30 to 60 and 60 to 120.
  ASSERT_EQ(arcOf(30, 120)->splitAtParams(paramsOf({30 * kDegree, 60 * kDegree, 120 * kDegree}), pieces), eOk);
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_NEAR(OdDbArcPtr::cast(pieces[1].get())->fetchStartAngle(), 60 * kDegree, 1e-12);
  // An arc across angle 0 has no parameter both above its start and below its end.
  OdRxObjectPtrArray across;
  EXPECT_EQ(arcOf(300, 30)->splitAtParams(paramsOf({330 * kDegree}), across), eInvalidInput);
  // Points split it; the angles of the pieces come back into one turn.
  OdGePoint3dArray points;
  points.push_back(OdGePoint3d(5, 0, 0));
  // The point sits at angle 0, so the piece runs from 300 to 360 degrees and its end is stored as
  // 0. One piece in the array also shows that the refused split above added nothing.
  ASSERT_EQ(arcOf(300, 30)->splitAtPoints(points, across), eOk);
  ASSERT_EQ(across.size(), 1u);
  EXPECT_NEAR(OdDbArcPtr::cast(across[0].get())->fetchEndAngle(), 0, 1e-9);
  // The copies keep the arc's other data.
  OdDbArcPtr thick = arcOf(0, 90);
  thick->assignThickness(3);
  OdRxObjectPtrArray offsets;
  // An offset of -5 would shrink the radius 5 to nothing and is refused, while -2.5 leaves 2.5.
  EXPECT_EQ(thick->offsetCurves(-5, offsets), eInvalidInput);
  ASSERT_EQ(thick->offsetCurves(-2.5, offsets), eOk);
  OdDbArcPtr half = OdDbArcPtr::cast(offsets[0].get());
  EXPECT_DOUBLE_EQ(half->fetchRadius(), 2.5);
  EXPECT_DOUBLE_EQ(half->fetchThickness(), 3);
  OdRxObjectPtrArray against;
  // A normal opposite to the arc's is accepted; one lying in the arc's plane is not.
  ASSERT_EQ(thick->offsetCurvesForNormal(OdGeVector3d(0, 0, -1), 1, against), eOk);
  EXPECT_EQ(thick->offsetCurvesForNormal(OdGeVector3d(1, 0, 0), 1, against), eInvalidInput);

  OdDbArcPtr arc = arcOf(0, 90);
  EXPECT_EQ(arc->extendToPoint(false, OdGePoint3d(0, 5, 0)), eInvalidInput);  // its own end
  EXPECT_EQ(arc->extendToPoint(false, OdGePoint3d(0, 6, 0)), eInvalidInput);  // off the circle
  // The new end is at 180 degrees, which is why the next call finds 90 degrees inside the arc and
  // refuses it.
  ASSERT_EQ(arc->extendToPoint(false, OdGePoint3d(-5, 0, 0)), eOk);
  EXPECT_NEAR(arc->fetchEndAngle(), std::numbers::pi, 1e-9);
  EXPECT_EQ(arc->extendToParam(std::numbers::pi / 2), eInvalidInput);
  ASSERT_EQ(arc->extendToParam(-0.5), eOk);
  // A start of -0.5 is stored within one turn, as about 5.783.
  EXPECT_NEAR(arc->fetchStartAngle(), 2 * std::numbers::pi - 0.5, 1e-12);
}

TEST_F(CurveFunctionsTest, ArcsFindNearestPointsOnTheArcOrItsCircle) {
  OdDbArcPtr arc = arcOf(0, 90);
  OdGePoint3d nearest;
  ASSERT_EQ(arc->nearestPoint(OdGePoint3d(-10, 0, 0), true, nearest), eOk);
  EXPECT_TRUE(nearest.isEqualTo(OdGePoint3d(-5, 0, 0)));
  // The closest point of the full circle is near angle 180, off this arc, so the nearer of the
  // arc's two ends answers.
  ASSERT_EQ(arc->nearestPoint(OdGePoint3d(-10, 0.1, 0), false, nearest), eOk);
  EXPECT_TRUE(nearest.isEqualTo(OdGePoint3d(0, 5, 0), OdGeTolerance(1e-6, 1e-6)));
  // From above, the arc's point under the pick.
  const double h = 5 * std::sqrt(0.5);
  ASSERT_EQ(arc->nearestPointAlongDirection(OdGePoint3d(4, 4, 9), OdGeVector3d(0, 0, -1), false, nearest), eOk);
  // The view meets the arc's plane at (4,4,0), about 5.657 from the centre; brought back to radius
  // 5 that is about (3.536, 3.536, 0).
  EXPECT_TRUE(nearest.isEqualTo(OdGePoint3d(h, h, 0), OdGeTolerance(1e-6, 1e-6)));
  // Edge-on: the circle's far point along the view behind the pick across it.
  ASSERT_EQ(arc->nearestPointAlongDirection(OdGePoint3d(3, -9, 0), OdGeVector3d(0, 1, 0), false, nearest), eOk);
  // The view line x = 3 crosses the circle at y = -4 and y = 4, and the second crossing is the one
  // on the arc.
  EXPECT_TRUE(nearest.isEqualTo(OdGePoint3d(3, 4, 0)));
  // A zero vector gives no direction to look along.
  EXPECT_EQ(arc->nearestPointAlongDirection(OdGePoint3d(3, -9, 0), OdGeVector3d(), false, nearest), eInvalidInput);

  OdSmartPtr<OdDbSpline> spline;
  ASSERT_EQ(arc->makeSplineEntity(spline), eOk);
  OdGePoint3d end;
  spline->fetchEndPoint(end);
  EXPECT_TRUE(end.isEqualTo(OdGePoint3d(0, 5, 0), OdGeTolerance(1e-9, 1e-9)));

  // Curves without an extension of their own answer 3.
  OdDbCirclePtr circle = OdDbCircle::createObject();
  circle->assignRadius(1);
  EXPECT_EQ(circle->nearestPoint(OdGePoint3d(), false, nearest), eNotImplementedYet);
  OdRxObjectPtrArray none;
  EXPECT_EQ(circle->offsetCurves(1, none), eNotImplementedYet);
}

// The arc's nearest-point snap looks along the view through the arc's curve operations.
TEST_F(CurveFunctionsTest, ArcNearestSnapLooksAlongTheView) {
  OdDbArcPtr arc = arcOf(0, 90);
  // The grip extension is held across the unload below, so the same object answers with and
  // without the curve operations.
  OdSmartPtr<OdDbGripPointsPE> grips(static_cast<OdDbGripPointsPE*>(arc->queryInterface(OdDbGripPointsPE::desc())),
                                     kOdAdopt);
  ASSERT_FALSE(grips.isNull());
  OdGePoint3dArray points;
  ASSERT_EQ(grips->getOsnapPoints(arc.get(), 10, 0, OdGePoint3d(4, 4, 9), OdGePoint3d(), OdGeMatrix3d(), points), eOk);
  ASSERT_EQ(points.size(), 1u);
  const double h = 5 * std::sqrt(0.5);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(h, h, 0), OdGeTolerance(1e-6, 1e-6)));
  ASSERT_TRUE(dynamicLinker()->dropModule(OdString(OD_T("OdCurveFunctions"))));
  OdGePoint3dArray none;
  // Without the curve operations the snap still answers eOk but adds no point.
  ASSERT_EQ(grips->getOsnapPoints(arc.get(), 10, 0, OdGePoint3d(4, 4, 9), OdGePoint3d(), OdGeMatrix3d(), none), eOk);
  EXPECT_TRUE(none.isEmpty());
}

TEST_F(CurveFunctionsTest, StoppedModuleLeavesLinesWithoutOperations) {
  ASSERT_TRUE(dynamicLinker()->dropModule(OdString(OD_T("OdCurveFunctions"))));
  OdGePoint3d nearest;
  EXPECT_EQ(tenLong()->nearestPoint(OdGePoint3d(), false, nearest), eNotImplementedYet);
  // The extension's class description goes away with the module.
  EXPECT_EQ(OdDbCurvePE_Line::desc(), nullptr);
}

}  // namespace dynblocks_curve_functions_test
