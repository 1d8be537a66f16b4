/*
 * Checks how a plane is fitted to points and curves, how a polygon's normal and doubled area get
 * their sign, and which edges of a surface close or collapse. The fitting calls return a status
 * and write the plane to a reference argument, so tests use ASSERT where later checks read that
 * plane. In these cases 0 means success, 13 goes with empty, null or collinear input, 14 with a
 * single distinct point or a lone segment, and 12 with something off the plane. The curve arrays
 * hold pointers to curves on the stack and own nothing.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePointSetPlane.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_point_set_plane_test {

namespace {
constexpr double kPi = std::numbers::pi;

OdGePoint3dArray pointsOf(std::initializer_list<OdGePoint3d> list) {
  OdGePoint3dArray a;
  for (const OdGePoint3d& p : list) a.append(p);
  return a;
}

OdGeTolerance pointTolerance(double t) { return OdGeTolerance{1e-10, t}; }

struct StatusCase {
  const char* name;
  std::vector<OdGePoint3d> points;
  double tolerance;
  OdInt32 status;
};

TEST(GePointSetPlane, PlaneThroughPointsStatuses) {
  // Tolerance decides several cases: a point 0.001 off the plane fails against 1e-4 while one
  // 0.00001 off passes, and a triangle just 1e-5 high counts as collinear.
  const StatusCase cases[] = {
      {"empty", {}, 1e-10, 13},
      {"collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, 1e-10, 13},
      {"near collinear within tolerance", {{0, 0, 0}, {10, 0, 0}, {5, 1e-5, 0}}, 1e-4, 13},
      {"coincident", {{1, 2, 3}, {1, 2, 3}, {1, 2, 3}}, 1e-10, 14},
      {"one point", {{1, 2, 3}}, 1e-10, 14},
      {"square at z=5", {{0, 0, 5}, {2, 0, 5}, {2, 2, 5}, {0, 2, 5}}, 1e-10, 0},
      // x and y ranges tie: the y pair is taken, the plane is z = 0, the last point is off it.
      {"tie takes y pair", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 0.001}}, 1e-4, 12},
      {"off plane within tolerance", {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 0.00001}}, 1e-4, 0},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePlane plane;
    // data() of an empty vector may or may not be null, so null is passed outright to make that
    // case certain.
    EXPECT_EQ(computePlaneThroughPoints(c.points.empty() ? nullptr : c.points.data(), static_cast<int>(c.points.size()),
                                        plane, pointTolerance(c.tolerance)),
              c.status);
  }
  OdGePlane plane;
  EXPECT_EQ(computePlaneThroughPoints(OdGePoint3dArray(), plane), 13);
}

TEST(GePointSetPlane, FittedPlanePassesThroughPoints) {
  const OdGePoint3dArray pts = pointsOf({{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.5, 0.5, 0}});
  OdGePlane plane;
  ASSERT_EQ(computePlaneThroughPoints(pts, plane), 0);
  for (const OdGePoint3d& p : pts) {
    EXPECT_TRUE(plane.isOn(p, geDefaultTolerance));
  }
  const OdGeVector3d n = plane.normal();
  // All four points satisfy x + y + z = 1, so each normal component is 1/sqrt(3) in size. The
  // absolute value leaves open which way the plane faces.
  EXPECT_NEAR(std::fabs(n.x), 1 / std::sqrt(3.0), 1e-12);
  EXPECT_TRUE(n.isParallelTo(OdGeVector3d(1, 1, 1)));
}

TEST(GePointSetPlane, PointsNormal) {
  OdGeVector3d n(9, 9, 9);
  // Counter-clockwise and clockwise orders on z = 5 give opposite normals.
  EXPECT_EQ(computePointsNormal(pointsOf({{0, 0, 5}, {4, 0, 5}, {0, 1, 5}}), &n), 0);
  // Saved because the test asserts that the two windings give opposite signs, not which of them
  // gives +1.
  const double z = n.z;
  EXPECT_EQ(std::fabs(z), 1.0);
  EXPECT_EQ(n.x, 0.0);
  EXPECT_EQ(computePointsNormal(pointsOf({{0, 0, 5}, {4, 0, 5}, {0, -1, 5}}), &n), 0);
  EXPECT_EQ(n.z, -z);
  // A normal within tolerance of +z comes back exactly +z.
  const OdGeTolerance loose{1e-3, 1e-3};
  // The point at x = -100 is 0.01 high, a tilt of 0.01 / 100 = 1e-4, within 1e-3. The checks below
  // are exact because a snapped normal must carry no leftover x or y.
  EXPECT_EQ(computePointsNormal(pointsOf({{0, 0, 0}, {-100, 0, 0.01}, {0, 100, 0}}), &n, loose), 0);
  EXPECT_EQ(n.x, 0.0);
  EXPECT_EQ(n.y, 0.0);
  EXPECT_EQ(n.z, 1.0);
  // The output pointer may be null when just the status is wanted.
  EXPECT_EQ(computePointsNormal(pointsOf({{0, 0, 0}, {1, 0, 0}}), nullptr), 13);
  EXPECT_EQ(computePointsNormal(pointsOf({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}), nullptr), 0);
}

TEST(GePointSetPlane, DoubledAreaXY) {
  struct AreaCase {
    const char* name;
    OdGePoint3dArray points;
    double area;
  };
  // The sign follows the winding: the unit square gives 2 * 1 = 2, and the clockwise triangle of
  // area 2 gives -4. Repeating the first point adds an edge of no length, so the result stays 2.
  const AreaCase cases[] = {
      {"ccw square", pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}), 2.0},
      {"closed square", pointsOf({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}), 2.0},
      {"cw triangle, z ignored", pointsOf({{0, 0, 3}, {0, 2, -1}, {2, 0, 7}}), -4.0},
      {"single point", pointsOf({{3, 4, 0}}), 0.0},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(polygonDoubledAreaXY(c.points), c.area);
  }
  // An empty polygon is an error, unlike a single point, whose area is 0.
  EXPECT_EQ(geErrorCodeOf([] { polygonDoubledAreaXY(OdGePoint3dArray()); }), 28);
}

TEST(GePointSetPlane, PlaneOfCurveLoopOrientsNormal) {
  // A square loop in the plane x = 2, counter-clockwise about +x.
  const OdGePoint3d a(2, 0, 0), b(2, 1, 0), c(2, 1, 1), d(2, 0, 1);
  const OdGeLineSeg3d s1(a, b), s2(b, c), s3(c, d), s4(d, a);
  const OdGeCurve3d* ccw[] = {&s1, &s2, &s3, &s4};
  OdGePlane plane;
  ASSERT_EQ(planeOfCurveLoop(ccw, 4, plane), 0);
  expectNear(plane.normal(), OdGeVector3d(1, 0, 0));
  EXPECT_TRUE(plane.isOn(OdGePoint3d(2, 7, -3)));

  // The same square walked backwards: each segment is reversed and so is their order, which turns
  // the normal to -x.
  const OdGeLineSeg3d r1(a, d), r2(d, c), r3(c, b), r4(b, a);
  const OdGeCurve3d* cw[] = {&r1, &r2, &r3, &r4};
  ASSERT_EQ(planeOfCurveLoop(cw, 4, plane), 0);
  expectNear(plane.normal(), OdGeVector3d(-1, 0, 0));

  // A loop leaving the plane: the fit fails or the curves do not lie in it.
  const OdGeLineSeg3d bent(c, OdGePoint3d(3, 0, 1));
  const OdGeCurve3d* nonPlanar[] = {&s1, &s2, &bent, &s4, &s3};
  EXPECT_EQ(planeOfCurveLoop(nonPlanar, 5, plane), 12);
  EXPECT_EQ(planeOfCurveLoop(nullptr, 3, plane), 13);
  const OdGeCurve3d* single[] = {&s1};
  EXPECT_EQ(planeOfCurveLoop(single, 1, plane), 14);
}

TEST(GePointSetPlane, FirstArcDecidesPlane) {
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(5, 5, 5));
  const OdGeCircArc3d circle(OdGePoint3d(0, 0, 3), OdGeVector3d(0, 1, 0), 2.0);
  const OdGeCurve3d* curves[] = {&seg, &circle};
  OdGePlane plane;
  // The circle lies in y = 0 while the segment runs to y = 5, yet the status is 0. Success here
  // does not mean that the other curves lie in the plane.
  ASSERT_EQ(planeOfCurves(curves, 2, plane), 0);
  EXPECT_TRUE(plane.normal().isParallelTo(OdGeVector3d(0, 1, 0)));
  EXPECT_TRUE(plane.isOn(OdGePoint3d(0, 0, 3)));
}

TEST(GePointSetPlane, CurvesLieInPlaneByKind) {
  const OdGePlane xy;
  const OdGeLineSeg3d flat(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0));
  const OdGeLineSeg3d lifted(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0.5));
  // Facing -z must not matter. The raised circle below has a matching direction but its centre at
  // z = 1, so both direction and centre have to be tested.
  const OdGeCircArc3d flatCircle(OdGePoint3d(3, 3, 0), OdGeVector3d(0, 0, -1), 1.0);
  const OdGeCircArc3d tiltedCircle(OdGePoint3d(3, 3, 0), OdGeVector3d(0, 1, 1), 1.0);
  const OdGeCircArc3d raisedCircle(OdGePoint3d(3, 3, 1), OdGeVector3d(0, 0, 1), 1.0);
  const OdGeLine3d unbounded(OdGePoint3d(0, 0, 9), OdGeVector3d(0, 0, 1));  // not a kind that is tested
  const double knotValues[] = {0, 0, 1, 2, 2};
  const OdGeKnotSequence knots(5, knotValues);
  const OdGeNurbCurve3d flatSpline(1, knots, pointsOf({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), OdGeDoubleArray());
  // Only the middle control point leaves the plane: every control point is tested, not just the ends.
  const OdGeNurbCurve3d bentSpline(1, knots, pointsOf({{0, 0, 0}, {1, 1, 0.5}, {2, 0, 0}}), OdGeDoubleArray());
  struct Case {
    const char* name;
    const OdGeCurve3d* curve;
    OdInt32 status;
  };
  const Case cases[] = {
      {"flat segment", &flat, 0},           {"lifted segment", &lifted, 12},      {"flat circle", &flatCircle, 0},
      {"tilted circle", &tiltedCircle, 12}, {"raised circle", &raisedCircle, 12}, {"unbounded line", &unbounded, 0},
      {"flat spline", &flatSpline, 0},      {"bent spline", &bentSpline, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first curve lies in the plane, so a 12 can come from the second alone, which shows that
    // the search goes past the first entry.
    const OdGeCurve3d* list[] = {&flat, c.curve};
    EXPECT_EQ(curvesLieInPlane(list, 2, xy), c.status);
  }
}

TEST(GePointSetPlane, SphereClosureFlags) {
  OdUInt32 u = 0, v = 0;
  const OdGeSphere sphere(2.0, OdGePoint3d(1, 1, 1));
  ASSERT_TRUE(surfaceClosureFlags(sphere, u, v));
  // u runs from pole to pole, so both its ends collapse to a point; v goes once round and closes.
  EXPECT_EQ(u, static_cast<OdUInt32>(kGeSurfaceOpen | kGeSurfacePolesAtBoth));
  EXPECT_EQ(v, static_cast<OdUInt32>(kGeSurfaceClosed | kGeSurfaceNoPole));

  // Northern half, half a turn: the north pole is the only collapsed edge; nothing closes.
  const OdGeSphere cap(1.0, OdGePoint3d(), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0), 0.0, kPi / 2, 0.0, kPi);
  ASSERT_TRUE(surfaceClosureFlags(cap, u, v));
  EXPECT_EQ(u, static_cast<OdUInt32>(kGeSurfaceOpen | kGeSurfacePoleAtMax));
  EXPECT_EQ(v, static_cast<OdUInt32>(kGeSurfaceOpen | kGeSurfaceNoPole));
}

TEST(GePointSetPlane, UnboundedSurfaceGivesNoFlags) {
  // Arbitrary starting values show that a false return leaves both outputs as they were, so a
  // caller must check the result before reading the flags.
  OdUInt32 u = 77, v = 88;
  EXPECT_FALSE(surfaceClosureFlags(OdGePlane(), u, v));
  EXPECT_EQ(u, 77u);
  EXPECT_EQ(v, 88u);
}
}  // namespace

}  // namespace geometry_ge_point_set_plane_test
