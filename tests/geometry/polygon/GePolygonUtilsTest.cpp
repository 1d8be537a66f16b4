#include <cmath>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/polygon/OdGePolygonUtils.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_polygon_utils_test {

namespace {
constexpr double kPi = std::numbers::pi;

OdGeFlatPointArray flatPoints(std::initializer_list<OdGeFlatPoint> list) {
  OdGeFlatPointArray out;
  for (const OdGeFlatPoint& p : list) out.append(p);
  return out;
}

double area(const OdGeFlatPointArray& p) { return std::fabs(signedAreaOf(p)); }

const OdGeFlatPointArray kSquare = flatPoints({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
// Open at the top between x = 1 and x = 2.
const OdGeFlatPointArray kU = flatPoints({{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}});

TEST(GePolygonUtilsTest, PointInPolygon) {
  const struct {
    OdGeFlatPoint p;
    int answer;
  } cases[] = {
      {{2, 2}, 1}, {{5, 2}, 0}, {{4, 2}, 2}, {{0, 0}, 2}, {{2, 4 + 5e-11}, 2}, {{2, 4 + 1e-6}, 0}, {{-1, 4}, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(pointInPolygon(c.p, kSquare.getPtr(), 4), c.answer) << c.p.x << " " << c.p.y;
  EXPECT_EQ(pointInPolygon(OdGeFlatPoint(1.5, 2), kU.getPtr(), 8), 0);  // in the notch
  EXPECT_EQ(pointInPolygon(OdGeFlatPoint(0.5, 2), kU.getPtr(), 8), 1);
  EXPECT_EQ(pointInPolygon(OdGeFlatPoint(2, 2), kSquare.getPtr(), 0), 0);  // an empty polygon
}

TEST(GePolygonUtilsTest, SegmentsAndSelfIntersection) {
  OdGeFlatPoint x;
  EXPECT_TRUE(segmentsIntersect2d(OdGeLineSeg2d({0, 0}, {2, 2}), OdGeLineSeg2d({0, 2}, {2, 0}), &x));
  expectNear(OdGePoint3d(x.x, x.y, 0), OdGePoint3d(1, 1, 0), 1e-15);
  EXPECT_TRUE(segmentsIntersect2d({0, 0}, {1, 0}, {1, 0}, {1, 5}));  // touching ends count
  EXPECT_FALSE(segmentsIntersect2d({0, 0}, {1, 0}, {1.1, 0}, {1.1, 5}));
  EXPECT_TRUE(segmentsIntersect2d({0, 0}, {2, 0}, {1, 0}, {3, 0}));  // overlapping, no point asked
  EXPECT_FALSE(segmentsIntersect2d({0, 0}, {2, 0}, {1, 0}, {3, 0}, &x));  // parallel: no point
  EXPECT_FALSE(segmentsIntersect2d({0, 0}, {2, 0}, {0, 1}, {2, 1}));

  const OdGeFlatPointArray bowtie = flatPoints({{0, 0}, {4, 4}, {4, 0}, {0, 4}});
  // A vertex resting on a non-adjacent edge is an intersection too.
  const OdGeFlatPointArray dent = flatPoints({{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}});
  EXPECT_FALSE(isSelfIntersecting(kSquare.getPtr(), 4));
  EXPECT_FALSE(isSelfIntersecting(kU.getPtr(), 8));
  EXPECT_TRUE(isSelfIntersecting(bowtie.getPtr(), 4));
  EXPECT_TRUE(isSelfIntersecting(dent.getPtr(), 5));
  EXPECT_FALSE(isSelfIntersecting(bowtie.getPtr(), 3));
  const OdGePoint3d lifted[] = {{0, 0, 1}, {4, 4, 2}, {4, 0, 3}, {0, 4, 4}};
  EXPECT_TRUE(isSelfIntersecting(lifted, 4));

  // A large circle is tested in about n log n.
  std::vector<OdGeFlatPoint> circle;
  for (int i = 0; i < 200000; ++i) circle.emplace_back(std::cos(2 * kPi * i / 2e5), std::sin(2 * kPi * i / 2e5));
  EXPECT_FALSE(isSelfIntersecting(circle.data(), static_cast<int>(circle.size())));
  std::swap(circle[10], circle[100000]);
  EXPECT_TRUE(isSelfIntersecting(circle.data(), static_cast<int>(circle.size())));
}

TEST(GePolygonUtilsTest, InsertSelfCrossings) {
  OdGePoint3dArray pts;
  for (const OdGePoint3d& p :
       {OdGePoint3d(9, 9, 9), OdGePoint3d(0, 0, 0), OdGePoint3d(4, 4, 0), OdGePoint3d(4, 0, 0), OdGePoint3d(0, 4, 0)})
    pts.append(p);
  // The bow-tie after one leading point: its crossing goes into both crossing edges.
  EXPECT_EQ(insertSelfCrossings(pts, 1, 4), 6);
  ASSERT_EQ(pts.length(), 7u);
  const OdGePoint3d expected[] = {{9, 9, 9}, {0, 0, 0}, {2, 2, 0}, {4, 4, 0}, {4, 0, 0}, {2, 2, 0}, {0, 4, 0}};
  for (unsigned i = 0; i < 7; ++i) expectNear(pts[i], expected[i], 1e-15);
  EXPECT_EQ(insertSelfCrossings(pts, 1, 6), 6);  // now it only touches itself

  OdGePoint3dArray square;
  for (const OdGePoint3d& p : {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(1, 1, 0), OdGePoint3d(0, 1, 0)})
    square.append(p);
  EXPECT_EQ(insertSelfCrossings(square, 0, 4), 4);
  EXPECT_EQ(insertSelfCrossings(square, 2, 4), 4);  // a range beyond the array changes nothing
}

TEST(GePolygonUtilsTest, ClipByPlaneAndHalfPlane) {
  OdGePoint3dArray square;
  for (const OdGeFlatPoint& p : kSquare) square.append(OdGePoint3d(p.x, p.y, 0));
  OdGePoint3dArray out;
  clipPolygonByPlane(square, out, OdGePoint3d(1, 0, 0), OdGeVector3d(-2, 0, 0));  // keep x <= 1
  ASSERT_EQ(out.length(), 4u);
  for (const OdGePoint3d& p : out) {
    EXPECT_LE(p.x, 1.0 + 1e-12);
  }
  clipPolygonByPlane(square, out, OdGePoint3d(-1, 0, 0), OdGeVector3d(1, 0, 0));
  EXPECT_EQ(out.length(), 4u);  // wholly kept
  clipPolygonByPlane(square, out, OdGePoint3d(9, 0, 0), OdGeVector3d(1, 0, 0));
  EXPECT_TRUE(out.isEmpty());

  OdGeFlatPointArray half;
  clipPolygonByHalfPlane(kSquare.getPtr(), 4, half, OdGeFlatPoint(0, 0), OdGeFlatVector(1, 1));
  // The vertex at the origin is clipped like any other: all of the square lies on the side x + y >= 0.
  EXPECT_NEAR(area(half), 16.0, 1e-12);
  clipPolygonByHalfPlane(kSquare.getPtr(), 4, half, OdGeFlatPoint(0, 0), OdGeFlatVector(-1, 1));
  EXPECT_NEAR(area(half), 8.0, 1e-12);
  EXPECT_EQ(half.length(), 3u);
}

TEST(GePolygonUtilsTest, BoundaryThroughPlane) {
  const OdGeFlatPoint corners[] = {{0, 0}, {2, 3}};
  OdGeFlatPointArray out;
  const OdGePlane raised(OdGePoint3d(0, 0, 5), OdGeVector3d(0, 0, 1));
  mapBoundaryThroughPlane(corners, 2, out, raised, OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 1, 0)));
  ASSERT_EQ(out.length(), 4u);
  expectNear(OdGePoint3d(out[1].x, out[1].y, 0), OdGePoint3d(1, 4, 0));
  expectNear(OdGePoint3d(out[3].x, out[3].y, 0), OdGePoint3d(3, 1, 0));

  // A tilted plane: the matrix reads the z each point reaches on it.
  const OdGePlane tilted(OdGePoint3d(0, 0, 0), OdGeVector3d(-1, 0, 1));
  OdGeMatrix3d zToX;
  zToX.entry[0][0] = 0;
  zToX.entry[0][2] = 1;
  const OdGeFlatPoint p[] = {{3, 7}, {1, 1}, {2, 5}};
  mapBoundaryThroughPlane(p, 3, out, tilted, zToX);
  EXPECT_NEAR(out[0].x, 3.0, 1e-12);  // z = x on this plane
  EXPECT_NEAR(out[2].x, 2.0, 1e-12);

  // Front and back clipping keep front <= z <= back: a plane parallel to the xy plane is all or nothing.
  clipBoundaryFrontBack(corners, 2, out, raised, OdGeMatrix3d(), true, 6.0, false, 0.0);
  EXPECT_TRUE(out.isEmpty());
  clipBoundaryFrontBack(corners, 2, out, raised, OdGeMatrix3d(), false, 0.0, true, 4.0);
  EXPECT_TRUE(out.isEmpty());
  clipBoundaryFrontBack(corners, 2, out, raised, OdGeMatrix3d(), true, 4.0, true, 6.0);
  EXPECT_EQ(out.length(), 4u);
  // On the tilted plane z = x, seen through the matrix that maps z to x, a front at z = 1 keeps the
  // part from z = 1 on.
  const OdGeFlatPoint box[] = {{0, 0}, {3, 2}};
  clipBoundaryFrontBack(box, 2, out, tilted, zToX, true, 1.0, false, 0.0);
  EXPECT_FALSE(out.isEmpty());
  for (const OdGeFlatPoint& q : out) {
    EXPECT_GE(q.x, 1.0 - 1e-9);
  }
}

TEST(GePolygonUtilsTest, SplitByLine) {
  struct Case {
    const char* name;
    OdGeFlatPointArray polygon;
    OdGeFlatPoint q;
    OdGeFlatVector m;
    bool changed;
    std::vector<double> areas;
  } cases[] = {
      {"wholly kept", kSquare, {-1, 0}, {1, 0}, false, {16}},
      {"wholly on the other side", kSquare, {9, 0}, {1, 0}, true, {}},
      {"cut in half", kSquare, {2, 0}, {1, 0}, true, {8}},
      {"U cut across both arms", kU, {0, 2}, {0, 1}, true, {1, 1}},
      {"U cut below the notch", kU, {0, 0.5}, {0, -1}, true, {1.5}},
      {"a vertex on the cut line", flatPoints({{0, 0}, {4, 0}, {4, 2}, {4, 4}, {0, 4}}), {0, 2}, {0, 1}, true, {8}},
      {"nested cuts join",
       flatPoints({{0, -1}, {0, 5}, {10, 5}, {10, -1}, {7, -1}, {7, 2}, {3, 2}, {3, -1}}),
       {0, 0},
       {0, 1},
       true,
       {42}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdArray<OdGeFlatPointArray> pieces;
    EXPECT_EQ(splitPolygonByLine(c.polygon, pieces, c.q, c.m), c.changed);
    ASSERT_EQ(pieces.length(), c.areas.size());
    for (unsigned i = 0; i < pieces.length(); ++i) {
      EXPECT_NEAR(area(pieces[i]), c.areas[i], 1e-12);
      for (const OdGeFlatPoint& p : pieces[i]) {
        EXPECT_GE((p - c.q).dot(c.m), -1e-12);
      }
    }
  }
  // The array form gathers the pieces of every polygon.
  OdArray<OdGeFlatPointArray> polygons, pieces;
  polygons.append(kSquare);
  polygons.append(kU);
  EXPECT_TRUE(splitPolygonByLine(polygons, pieces, OdGeFlatPoint(0, 2), OdGeFlatVector(0, 1)));
  EXPECT_EQ(pieces.length(), 3u);

  // The 3d form with a plane.
  OdGePoint3dArray square3d;
  for (const OdGeFlatPoint& p : kSquare) square3d.append(OdGePoint3d(p.x, p.y, 1));
  OdArray<OdGePoint3dArray> pieces3d;
  EXPECT_TRUE(splitPolygonByPlane(square3d, pieces3d, OdGePoint3d(1, 0, 0), OdGeVector3d(-3, 0, 0)));
  ASSERT_EQ(pieces3d.length(), 1u);
  for (const OdGePoint3d& p : pieces3d[0]) {
    EXPECT_LE(p.x, 1.0 + 1e-12);
  }
  EXPECT_EQ(pieces3d[0].length(), 4u);
}

TEST(GePolygonUtilsTest, ClipSegmentByPolygon) {
  struct Case {
    const char* name;
    OdGeFlatPoint a, b;
    bool changed;
    std::vector<double> lengths;
  } cases[] = {
      {"wholly inside", {1, 1}, {3, 2}, false, {std::sqrt(5.0)}},
      {"wholly outside", {5, 5}, {6, 7}, true, {}},
      {"across the square", {-1, 2}, {5, 2}, true, {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdArray<OdGeLineSeg2d> parts;
    EXPECT_EQ(clipSegmentByPolygon(OdGeLineSeg2d(c.a, c.b), kSquare, parts), c.changed);
    ASSERT_EQ(parts.length(), c.lengths.size());
    for (unsigned i = 0; i < parts.length(); ++i) {
      EXPECT_NEAR(parts[i].length(), c.lengths[i], 1e-12);
    }
  }
  // Across both arms of the U: two parts, in order from the start.
  OdArray<OdGeLineSeg2d> parts;
  EXPECT_TRUE(clipSegmentByPolygon(OdGeLineSeg2d({-1, 2}, {4, 2}), kU, parts));
  ASSERT_EQ(parts.length(), 2u);
  EXPECT_NEAR(parts[0].startPoint().x, 0.0, 1e-12);
  EXPECT_NEAR(parts[0].endPoint().x, 1.0, 1e-12);
  EXPECT_NEAR(parts[1].startPoint().x, 2.0, 1e-12);
  EXPECT_NEAR(parts[1].endPoint().x, 3.0, 1e-12);
}
}  // namespace

}  // namespace geometry_ge_polygon_utils_test
