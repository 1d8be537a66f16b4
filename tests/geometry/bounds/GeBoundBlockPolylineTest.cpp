#include <cmath>
#include <numbers>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_bound_block_polyline_test {

namespace {
constexpr double kPi = std::numbers::pi;

void expectCorners(const OdGeBoundBlock3d& b, const OdGePoint3d& lo, const OdGePoint3d& hi) {
  OdGePoint3d a, c;
  b.getMinMaxPoints(a, c);
  expectNear(a, lo);
  expectNear(c, hi);
}

TEST(GeBoundBlock3dTest, ExtendFromEmpty) {
  OdGeBoundBlock3d b;
  EXPECT_TRUE(b.isBox());
  expectNear(b.lowCorner(), OdGePoint3d(1e20, 1e20, 1e20), 0);
  b.extend(OdGePoint3d(1, 2, 3));
  expectCorners(b, OdGePoint3d(1, 2, 3), OdGePoint3d(1, 2, 3));
  b.extend(OdGePoint3d(-1, 0, 5));
  expectCorners(b, OdGePoint3d(-1, 0, 3), OdGePoint3d(1, 2, 5));
  b.swell(1);
  expectCorners(b, OdGePoint3d(-2, -1, 2), OdGePoint3d(2, 3, 6));
}

TEST(GeBoundBlock3dTest, BaseAndSidesAndTransforms) {
  OdGeBoundBlock3d b(OdGePoint3d(0, 0, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 4, 0), OdGeVector3d(0, 0, 6));
  EXPECT_FALSE(b.isBox());
  expectNear(b.center(), OdGePoint3d(1, 2, 3));
  OdGePoint3d base;
  OdGeVector3d s1, s2, s3;
  b.getBaseAndSides(base, s1, s2, s3);
  expectNear(base, OdGePoint3d(0, 0, 0));
  expectNear(s2, OdGeVector3d(0, 4, 0));
  expectCorners(b, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 4, 6));

  OdGeBoundBlock3d rotated(b);
  rotated.rotateAbout(kPi / 2, geAxisZ);
  EXPECT_FALSE(rotated.isBox());
  expectCorners(rotated, OdGePoint3d(-4, 0, 0), OdGePoint3d(0, 2, 6));
  OdGeBoundBlock3d transformed(b);
  transformed.transformBy(OdGeMatrix3d::makeRotationMatrix(kPi / 2, geAxisZ));
  EXPECT_TRUE(transformed.isBox());
  expectCorners(transformed, OdGePoint3d(-4, 0, 0), OdGePoint3d(0, 2, 6));
  OdGeBoundBlock3d tilted(b);
  tilted.transformBy(OdGeMatrix3d::makeRotationMatrix(kPi / 4, geAxisZ));
  EXPECT_FALSE(tilted.isBox());
  EXPECT_TRUE(tilted.contains(OdGePoint3d(0, 0, 0)));

  // Extending a parallelepiped past its negative face keeps the far face.
  OdGeBoundBlock3d p(OdGePoint3d(0, 0, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 2, 0), OdGeVector3d(0, 0, 2));
  p.extend(OdGePoint3d(-2, 1, 1));
  expectCorners(p, OdGePoint3d(-2, 0, 0), OdGePoint3d(2, 2, 2));

  OdGeBoundBlock3d scaled(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  scaled.scaleAbout(2.0);
  expectCorners(scaled, OdGePoint3d(0, 0, 0), OdGePoint3d(2, 2, 2));
}

TEST(GeBoundBlock3dTest, DegenerateSides) {
  OdGeBoundBlock3d b;
  EXPECT_EQ(geErrorCodeOf([&] {
              b.setBaseAndSides(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(2, 0, 0), OdGeVector3d(0, 0, 1));
            }),
            eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] {
              b.setBaseAndSides(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 1, 0));
            }),
            eInvalidInput);
  b.setBaseAndSides(OdGePoint3d(3, 3, 3), OdGeVector3d(), OdGeVector3d(), OdGeVector3d());
  EXPECT_TRUE(b.isBox());
  expectCorners(b, OdGePoint3d(3, 3, 3), OdGePoint3d(3, 3, 3));
  // One non-zero side: a flat stick with completed directions.
  b.setBaseAndSides(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 4), OdGeVector3d(), OdGeVector3d());
  expectCorners(b, OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 4));
  EXPECT_TRUE(b.contains(OdGePoint3d(0, 0, 2)));
  EXPECT_FALSE(b.contains(OdGePoint3d(0.1, 0, 2)));
}

TEST(GeBoundBlock3dTest, ContainmentAndDisjointness) {
  const OdGeBoundBlock3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  const OdGeBoundBlock3d close(OdGePoint3d(1 + 1e-11, 0, 0), OdGePoint3d(2, 1, 1));
  EXPECT_FALSE(a.isDisjoint(close, geZeroTolerance));  // boxes always use the default tolerance
  EXPECT_TRUE(a.contains(OdGePoint3d(1 + 1e-11, 0.5, 0.5)));
  EXPECT_FALSE(a.contains(OdGePoint3d(1 + 1e-9, 0.5, 0.5)));
  // A rotated block whose axis-aligned bounds overlap the box, separated along its own axis.
  OdGeBoundBlock3d diamond(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  diamond.rotateAbout(kPi / 4, geAxisZ, OdGePoint3d(0.5, 0.5, 0.5));
  diamond.moveBy(OdGeVector3d(1.1, 1.1, 0));
  EXPECT_TRUE(a.isDisjoint(diamond));
  EXPECT_TRUE(diamond.isDisjoint(a));
  diamond.moveBy(OdGeVector3d(-0.5, -0.5, 0));
  EXPECT_FALSE(a.isDisjoint(diamond));
  OdGeBoundBlock3d copy;
  const OdGeEntity3dImpl* before = copy.implOrNull();
  copy = diamond;
  EXPECT_EQ(copy.implOrNull(), before);
  EXPECT_TRUE(copy.isEqualTo(diamond));
}

OdGePolyline3d makeL() {
  const OdGePoint3d pts[] = {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}};
  return OdGePolyline3d(3, pts);
}

TEST(GePolyline3dTest, ArcLengthParametrisation) {
  const OdGePolyline3d pl = makeL();
  OdGeParamInterval iv;
  pl.getInterval(iv);
  EXPECT_EQ(iv.upperLimit(), 7.0);
  expectNear(pl.evalPoint(5), OdGePoint3d(3, 2, 0));
  EXPECT_DOUBLE_EQ(pl.paramOf(OdGePoint3d(4, 2, 0)), 5);
  EXPECT_DOUBLE_EQ(pl.length(2, 6), 4);
  EXPECT_DOUBLE_EQ(pl.length(), 7);
  expectNear(pl.evalPoint(7.00000000005), OdGePoint3d(3, 4, 0));
  EXPECT_EQ(geErrorCodeOf([&] { pl.evalPoint(7.001); }), eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] { pl.evalPoint(-1); }), eInvalidInput);
  int segment = -5;
  expectNear(pl.pointAtParameter(3, segment), OdGePoint3d(3, 0, 0));
  EXPECT_EQ(segment, 0);
  OdGeVector3dArray d;
  pl.evalPoint(3, 3, d);
  ASSERT_EQ(d.length(), 3u);
  expectNear(d[0], OdGeVector3d(0, 1, 0));  // the following segment at an interior vertex
  expectNear(d[1], OdGeVector3d());
  pl.evalPoint(1, 0, d);
  EXPECT_TRUE(d.isEmpty());
  EXPECT_EQ(geErrorCodeOf([&] { pl.vertexAt(3); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { pl.vertexAt(-1); }), eInvalidIndex);
  OdGePolyline3d moved(pl);
  EXPECT_EQ(geErrorCodeOf([&] { moved.transformBy(OdGeMatrix3d()); }), eNotImplementedYet);
}

TEST(GePolyline3dTest, RepeatedVertexAndSampling) {
  const OdGePoint3d pts[] = {{0, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 2, 0}};
  const OdGePolyline3d pl(4, pts);
  expectNear(pl.evalPoint(1), OdGePoint3d(1, 0, 0));
  OdGeVector3dArray d;
  pl.evalPoint(1, 1, d);
  expectNear(d[0], OdGeVector3d(0, 1, 0));  // never the zero-length segment
  OdGePoint3dArray samples;
  OdGeDoubleArray params;
  const OdGePolyline3d l = makeL();
  l.sampleByDeviation(0, 7, 0.5, samples, &params);
  ASSERT_EQ(samples.length(), 3u);
  expectNear(samples[1], OdGePoint3d(3, 0, 0));
  EXPECT_EQ(params[2], 7.0);
  l.sampleByDeviation(1, 5, 0.5, samples, &params);
  ASSERT_EQ(samples.length(), 3u);
  expectNear(samples[0], OdGePoint3d(1, 0, 0));
  expectNear(samples[2], OdGePoint3d(3, 2, 0));
  // A point equally near two segments takes the earlier one.
  EXPECT_DOUBLE_EQ(l.paramOf(OdGePoint3d(4, -1, 0)), 3);
  expectNear(l.closestPointTo(OdGePoint3d(5, 1, 0)), OdGePoint3d(3, 1, 0));
}

TEST(GePolyline3dTest, PlanarityAreaAndEquality) {
  const OdGePoint3d sq[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}};
  const OdGePolyline3d square(5, sq);
  double area = 0;
  EXPECT_TRUE(square.areaOf(0, 4, area));
  EXPECT_DOUBLE_EQ(area, 1);
  EXPECT_TRUE(square.areaOf(2, 2, area));
  EXPECT_DOUBLE_EQ(area, 1);
  EXPECT_TRUE(square.areaOf(1, 3, area));  // the triangle cut off by the chord
  EXPECT_DOUBLE_EQ(area, 0.5);
  const OdGePoint3d bent[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {0, 0, 5}};
  EXPECT_FALSE(OdGePolyline3d(5, bent).areaOf(0, 0, area));
  OdGePlane plane;
  EXPECT_TRUE(square.liesInPlane(plane));
  EXPECT_TRUE(plane.normal().isParallelTo(geAxisZ));
  OdGeLine3d line;
  EXPECT_FALSE(square.liesOnLine(line));
  const OdGePoint3d straight[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
  EXPECT_TRUE(OdGePolyline3d(3, straight).liesOnLine(line));
  // A chain that comes back to its start along one line.
  const OdGePoint3d backAndForth[] = {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}};
  EXPECT_TRUE(OdGePolyline3d(3, backAndForth).liesOnLine(line));
  EXPECT_TRUE(line.isOn(OdGePoint3d(5, 0, 0)));

  OdGePolyline3d copy(square);
  EXPECT_TRUE(copy.isEqualTo(square));
  copy.setVertexAt(2, OdGePoint3d(1, 2, 0));
  expectNear(copy.vertexAt(2), OdGePoint3d(1, 2, 0));
  expectNear(square.vertexAt(2), OdGePoint3d(1, 1, 0));  // the source keeps its vertices
  OdGeParamInterval iv;
  copy.getInterval(iv);
  EXPECT_EQ(iv.upperLimit(), 4.0);  // lengths are not recomputed
  EXPECT_FALSE(copy.isEqualTo(square));
  EXPECT_EQ(geErrorCodeOf([&] { copy.setVertexAt(5, OdGePoint3d()); }), eInvalidInput);

  const OdGePolyline3d empty(0, nullptr);
  EXPECT_EQ(geErrorCodeOf([&] { empty.orthoBoundBlock(); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { empty.liesOnLine(line); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { OdGePolyline3d(-3, sq); }), eInvalidInput);
  const OdGeBoundBlock3d box = square.orthoBoundBlock();
  expectNear(box.highCorner(), OdGePoint3d(1, 1, 0));
}

TEST(GePolyline3dTest, ApproximatesCurves) {
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 0, 3));
  const OdGePolyline3d approx(seg, 0.1);
  EXPECT_EQ(approx.vertexCount(), 2);
  expectNear(approx.vertexAt(1), OdGePoint3d(0, 0, 3));
  const OdGeLine3d endless(OdGePoint3d(0, 0, 0), geAxisX);
  EXPECT_EQ(geErrorCodeOf([&] { OdGePolyline3d(endless, 0.1); }), eInvalidInput);
}
}  // namespace

}  // namespace geometry_ge_bound_block_polyline_test
