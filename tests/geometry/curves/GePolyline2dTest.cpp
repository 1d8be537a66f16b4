/*
 * Checks 2D polylines made of vertices and optional bulges, one bulge per arc segment, at the
 * level of the implementation and of the public handle. The parameter is arc length from the first
 * vertex, so evaluation, partial areas, sub-chains and sampling all measure their ranges in the
 * same unit. A polyline counts as closed when its first and last vertices coincide, and evaluation
 * then wraps around. Bad parameters and indices raise errors in the access methods, whereas area
 * and sub-chain requests answer false and sampling adds nothing.
 */
#include <cmath>
#include <functional>
#include <string>

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGePolyline2d.h"
#include "geometry/curves/OdGePolyline2dImpl.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_polyline2d_test {

namespace {

// Each coordinate is compared on its own, so the permitted region is a square of half-width eps,
// not a circle.
void expectNear2(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

OdGeFlatPointArray pointsOf(std::initializer_list<OdGeFlatPoint> list) {
  OdGeFlatPointArray a;
  for (const OdGeFlatPoint& p : list) a.append(p);
  return a;
}
OdGeDoubleArray doublesOf(std::initializer_list<double> list) {
  OdGeDoubleArray a;
  for (double d : list) a.append(d);
  return a;
}

// The first vertex is repeated at the end, which is what makes this square closed. The next one
// lacks the repeat, so it has three sides and length 3.
const OdGeFlatPointArray kClosedSquare = pointsOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
const OdGeFlatPointArray kOpenSquare = pointsOf({{0, 0}, {1, 0}, {1, 1}, {0, 1}});

// Returns the end of the interval, which is the total length, and also checks that the interval
// starts at 0 and has two bounds. These checks do not stop the test, so a value is returned even
// when they fail.
double upperOf(const OdGeCurve2dImpl& c) {
  OdGeParamInterval i(1e-12);
  c.getInterval(i);
  EXPECT_TRUE(i.hasBothBounds());
  EXPECT_EQ(i.lowerLimit(), 0.0);
  return i.upperLimit();
}

// The count is passed along, so the copy does not rely on a terminator.
std::u16string textOf(const OdString& s) { return std::u16string(s.wideChars(), s.characterCount()); }

}  // namespace

TEST(GePolyline2d, SquareIntervalEvaluationAndParameters) {
  const OdGePolyline2dImpl sq(kClosedSquare, OdGeDoubleArray());
  EXPECT_NEAR(upperOf(sq), 4.0, 1e-12);
  EXPECT_TRUE(sq.isClosed());
  // On the unit square s = 2.5 is halfway along the third side, from (1, 1) to (0, 1). s = 5.25
  // exceeds the perimeter 4 and wraps to 1.25, a quarter up the second side.
  struct Case {
    double s;
    OdGeFlatPoint p;
  } cases[] = {{0, {0, 0}}, {0.5, {0.5, 0}}, {1, {1, 0}}, {2.5, {0.5, 1}}, {4, {0, 0}}, {5.25, {1, 0.25}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.s);
    expectNear2(sq.evalPoint(c.s), c.p);
  }
  // A shared vertex belongs to the earlier segment; the last vertex is found on the first one.
  EXPECT_NEAR(sq.paramOf(OdGeFlatPoint(1, 0)), 1.0, 1e-12);
  EXPECT_NEAR(sq.paramOf(OdGeFlatPoint(0, 0.5)), 3.5, 1e-12);
  EXPECT_EQ(sq.startParam(), 0.0);
  // The end parameter of a closed polyline is 0 and not 4, so its length has to come from the
  // interval.
  EXPECT_EQ(sq.endParam(), 0.0);
}

TEST(GePolyline2d, BulgedHalfCircle) {
  // A bulge is the tangent of a quarter of the arc's angle, positive when counter-clockwise. A
  // bulge of 1 therefore means half a turn, here from (1, 0) over (0, 1) to (-1, 0), with length
  // pi.
  const OdGePolyline2dImpl half(pointsOf({{1, 0}, {-1, 0}}), doublesOf({1.0}));
  EXPECT_TRUE(half.hasNonZeroBulge());
  EXPECT_NEAR(upperOf(half), M_PI, 1e-9);
  expectNear2(half.evalPoint(M_PI / 2), OdGeFlatPoint(0, 1));
  EXPECT_NEAR(half.paramOf(OdGeFlatPoint(0, 1)), M_PI / 2, 1e-9);
  double area = 0;
  // Equal limits 0 and 0 ask for the whole curve; the chord closes the half disc.
  EXPECT_TRUE(half.areaOf(0, 0, area));
  EXPECT_NEAR(area, M_PI / 2, 1e-9);
}

TEST(GePolyline2d, OutOfRangeParametersAndPoints) {
  const OdGePolyline2dImpl open(kOpenSquare, OdGeDoubleArray());
  const OdGePolyline2dImpl closed(kClosedSquare, OdGeDoubleArray());
  const int invalid = static_cast<int>(eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] { open.evalPoint(-0.5); }), invalid);
  EXPECT_EQ(geErrorCodeOf([&] { open.evalPoint(3.5); }), invalid);
  // The value -1 stands for no error: the closed square wraps 5 to 1, while the open one refuses
  // 3.5.
  EXPECT_EQ(geErrorCodeOf([&] { closed.evalPoint(4.0 + 1.0); }), -1);
  EXPECT_EQ(geErrorCodeOf([&] { open.paramOf(OdGeFlatPoint(5, 5)); }), invalid);
  // Without vertices every vertex access is an invalid index.
  const OdGePolyline2dImpl empty;
  const int badIndex = static_cast<int>(eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { empty.startPoint(); }), badIndex);
  EXPECT_EQ(geErrorCodeOf([&] { empty.paramOf(OdGeFlatPoint()); }), badIndex);
  // Parameter 0 fits the empty range and fails only at the missing vertex, whereas 1 is already
  // refused as out of range. The two error codes show that the range is tested first.
  EXPECT_EQ(geErrorCodeOf([&] { empty.evalPoint(0.0); }), badIndex);
  EXPECT_EQ(geErrorCodeOf([&] { empty.evalPoint(1.0); }), invalid);
  EXPECT_EQ(empty.startParam(), 0.0);
  EXPECT_TRUE(empty.isClosed());
  OdGeFlatPoint p;
  EXPECT_FALSE(empty.hasStartPoint(p));
}

TEST(GePolyline2d, PointAccessAndCopies) {
  OdGePolyline2d pl;
  *pl.polylineImpl() = OdGePolyline2dImpl(kOpenSquare, OdGeDoubleArray());
  EXPECT_EQ(pl.pointCount(), 4);
  expectNear2(pl.pointAt(2), OdGeFlatPoint(1, 1));
  EXPECT_EQ(geErrorCodeOf([&] { pl.pointAt(4); }), static_cast<int>(eInvalidIndex));
  EXPECT_EQ(geErrorCodeOf([&] { pl.pointAt(-1); }), static_cast<int>(eInvalidIndex));
  // Writing past the end reports eInvalidInput, while reading past it reports eInvalidIndex.
  EXPECT_EQ(geErrorCodeOf([&] { pl.setPointAt(4, OdGeFlatPoint()); }), static_cast<int>(eInvalidInput));

  OdGePolyline2d copy(pl);
  pl.setPointAt(2, OdGeFlatPoint(7, 7));
  expectNear2(copy.pointAt(2), OdGeFlatPoint(1, 1));  // shared arrays were made unique first
  expectNear2(pl.pointAt(2), OdGeFlatPoint(7, 7));
  EXPECT_FALSE(copy.isEqualTo(pl));
  copy = pl;
  EXPECT_TRUE(copy.isEqualTo(pl));
}

TEST(GePolyline2d, MirrorNegatesBulges) {
  OdGePolyline2dImpl pl(pointsOf({{0, 0}, {2, 0}}), doublesOf({0.5}));
  OdGeFlatMatrix mirror;
  // Flipping y reverses the turning sense, so each bulge has to change sign or the arc would swing
  // to the wrong side of its chord. A rotation keeps the sense, so the value stays at -0.5.
  mirror.entry[1][1] = -1.0;
  pl.transformBy(mirror);
  EXPECT_EQ(pl.bulges()[0], -0.5);
  pl.transformBy(OdGeFlatMatrix::rotationAbout(1.0));
  EXPECT_EQ(pl.bulges()[0], -0.5);
}

TEST(GePolyline2d, AreasWholeAndPartial) {
  struct Case {
    const char* name;
    OdGeFlatPointArray v;
    OdGeDoubleArray b;
    double start, end, area;
  } cases[] = {
      {"closed square", kClosedSquare, {}, 0, 0, 1.0},
      {"open square closes", kOpenSquare, {}, 0, 0, 1.0},
      {"whole range", kOpenSquare, {}, 0, 3, 1.0},
      {"two sides", kOpenSquare, {}, 0, 2, 0.5},
      {"half of each of two sides", kOpenSquare, {}, 0.5, 1.5, 0.125},
      {"quarter arc", pointsOf({{1, 0}, {-1, 0}}), doublesOf({1.0}), 0, M_PI / 2, M_PI / 4 - 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdGePolyline2dImpl pl(c.v, c.b);
    // No case expects -1, so an area that was never written shows up.
    double area = -1;
    EXPECT_TRUE(pl.areaOf(c.start, c.end, area));
    EXPECT_NEAR(area, c.area, 1e-9);
  }
  const OdGePolyline2dImpl pl(kOpenSquare, OdGeDoubleArray());
  double area = 0;
  // A reversed range and one past the length 3 are both refused with false, not with an error.
  EXPECT_FALSE(pl.areaOf(2, 1, area));
  EXPECT_FALSE(pl.areaOf(3, 3.5, area));
}

TEST(GePolyline2d, SubChainOfBulgedSegments) {
  // Two half circles: the part from the middle of the first to the middle of the second.
  const OdGeFlatPointArray v = pointsOf({{1, 0}, {-1, 0}, {-3, 0}});
  const OdGeDoubleArray b = doublesOf({1.0, -1.0});
  OdGeFlatPointArray pts;
  OdGeDoubleArray bulges;
  // Each half circle has length pi, so the range cuts both in the middle. A cut arc needs a new
  // bulge from its remaining angle: a quarter turn gives tan(pi / 8), about 0.414, not half of 1.
  // The second arc runs clockwise, so its middle is below, at (-2, -1).
  ASSERT_TRUE(polylineSubChain(v, b, M_PI / 2, 3 * M_PI / 2, pts, bulges));
  ASSERT_EQ(pts.length(), 3u);
  expectNear2(pts[0], OdGeFlatPoint(0, 1));
  expectNear2(pts[1], OdGeFlatPoint(-1, 0));
  expectNear2(pts[2], OdGeFlatPoint(-2, -1));
  // The result has one bulge per point, and the last is 0 because no segment follows it.
  ASSERT_EQ(bulges.length(), 3u);
  EXPECT_NEAR(bulges[0], std::tan(M_PI / 8), 1e-9);
  EXPECT_NEAR(bulges[1], -std::tan(M_PI / 8), 1e-9);
  EXPECT_EQ(bulges[2], 0.0);
  EXPECT_FALSE(polylineSubChain(v, b, -1, 1, pts, bulges));
  EXPECT_FALSE(polylineSubChain(pointsOf({{0, 0}}), b, 0, 1, pts, bulges));
}

TEST(GePolyline2d, SamplingRangesAndParameters) {
  const OdGePolyline2dImpl sq(kClosedSquare, OdGeDoubleArray());
  OdGeFlatPointArray pts;
  OdGeDoubleArray params;
  // Segments are sampled one by one with both ends, so the vertex at parameter 1 appears twice.
  sq.appendSamplesByDeviation(0.5, 1.5, 0.01, pts, &params);
  ASSERT_EQ(pts.length(), 4u);
  expectNear2(pts[0], OdGeFlatPoint(0.5, 0));
  expectNear2(pts[1], OdGeFlatPoint(1, 0));
  expectNear2(pts[2], OdGeFlatPoint(1, 0));
  expectNear2(pts[3], OdGeFlatPoint(1, 0.5));
  ASSERT_EQ(params.length(), 4u);
  EXPECT_NEAR(params[0], 0.5, 1e-12);
  EXPECT_NEAR(params[3], 1.5, 1e-12);

  pts.clear();
  sq.appendSamplesByDeviation(2, 1, 0.01, pts, nullptr);
  EXPECT_TRUE(pts.isEmpty());
  // Sampling does not wrap: 9 to 10 adds nothing even though evaluation would accept these values
  // on a closed square.
  sq.appendSamplesByDeviation(9, 10, 0.01, pts, nullptr);
  EXPECT_TRUE(pts.isEmpty());
  sq.appendSamplesByDeviation(0, 0, 0.01, pts, nullptr);
  EXPECT_EQ(pts.length(), 8u);  // every side, both ends

  // An arc segment samples within the deviation and reports polyline parameters.
  const OdGePolyline2dImpl half(pointsOf({{1, 0}, {-1, 0}}), doublesOf({1.0}));
  pts.clear();
  params.clear();
  // Samples are appended, so both arrays are emptied first to keep points and parameters paired by
  // index.
  half.appendSamplesByDeviation(0, 0, 1e-3, pts, &params);
  ASSERT_GT(pts.length(), 2u);
  ASSERT_EQ(params.length(), pts.length());
  for (unsigned i = 0; i < pts.length(); ++i) {
    EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y), 1.0, 1e-9);
    expectNear2(half.evalPoint(params[i]), pts[i], 1e-9);
  }
  EXPECT_NEAR(params.last(), M_PI, 1e-9);
}

TEST(GePolyline2d, ApproximationOfACurve) {
  const OdGeCircArc2dImpl circle(OdGeFlatPoint(0, 0), 1.0);
  const OdGePolyline2dImpl pl(&circle, 1e-3);
  ASSERT_GT(pl.pointCount(), 8);
  // No bulges means that the circle is replaced by straight chords. Chords that stay within 1e-3
  // of it lose about 2 * pi * 2/3 * 1e-3 = 0.004 of area, which the 0.01 below covers.
  EXPECT_TRUE(pl.bulges().isEmpty());
  double area = 0;
  EXPECT_TRUE(pl.areaOf(0, 0, area));
  EXPECT_NEAR(area, M_PI, 0.01);

  const OdGeLine2d line(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0));
  // A line has no finite interval to sample, so the constructor raises eInvalidInput.
  EXPECT_EQ(geErrorCodeOf([&] { OdGePolyline2d unbounded(line, 1e-3); }), static_cast<int>(eInvalidInput));
}

TEST(GePolyline2d, KindsAndBaseQueries) {
  const OdGePolyline2dImpl pl(kOpenSquare, OdGeDoubleArray());
  for (OdUInt32 k :
       {OdUInt32(OdGe::kPolyline2d), OdUInt32(OdGe::kSplineEnt2d), OdUInt32(OdGe::kCurve2d), OdUInt32(OdGe::kEntity2d)})
    EXPECT_TRUE(pl.matchesKind(k)) << k;
  EXPECT_FALSE(pl.matchesKind(OdGe::kEntity3d));
  // The text names the base class that holds the body but the kind of the actual object. Without
  // the explicit failure, a call that raised nothing would pass unnoticed.
  try {
    pl.knotAt(0);
    ADD_FAILURE() << "no error";
  } catch (const OdError_GeNotImplemted& e) {
    EXPECT_EQ(textOf(e.fullDescription()),
              u"Not implemented yet method OdGeSplineEnt2dImpl::knotAt for Ge type kPolyline2d");
  }
  expectNear2(pl.startPoint(), OdGeFlatPoint(0, 0));
  expectNear2(pl.endPoint(), OdGeFlatPoint(0, 1));
  EXPECT_NEAR(pl.endParam(), 3.0, 1e-12);
}

}  // namespace geometry_ge_polyline2d_test
