/*
 * Checks the small value types of flat geometry, namely vectors, points, matrices and extents,
 * together with parameter intervals, mostly at the edges of their rules: zero vectors,
 * near-singular matrices, missing bounds and differences close to a tolerance. Each test builds
 * its own values and shares no state with the others. Where a call is expected to refuse its
 * input, geErrorCodeOf turns the raised error into a code that can be compared.
 */
#include <cmath>
#include <numbers>

#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/math/OdGeParamInterval.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_flat_records_test {

namespace {
constexpr double kPi = std::numbers::pi;

TEST(GeFlatVectorTest, DirectionAngles) {
  const struct {
    OdGeFlatVector v;
    double angle;
  } cases[] = {{{1, 0}, 0.0},         {{-1, 0}, kPi},    {{0, 1}, kPi / 2},     {{0, -1}, 3 * kPi / 2},
               {{0, 0}, 3 * kPi / 2}, {{1, 1}, kPi / 4}, {{1, -1}, 7 * kPi / 4}};
  // Angles run counterclockwise from the x axis and are not negative: (0, -1) gives 3π/2 where
  // atan2 would give -π/2. The zero vector gives 3π/2 as well, not an error.
  for (const auto& c : cases) {
    EXPECT_NEAR(c.v.angle(), c.angle, 1e-15) << c.v.x << "," << c.v.y;
  }
  // Opposite vectors give -π here, not +π, so callers must expect the negative end of the range.
  EXPECT_DOUBLE_EQ(OdGeFlatVector(1, 0).signedAngleTo(OdGeFlatVector(-1, 0)), -kPi);
  EXPECT_NEAR(OdGeFlatVector(1, 0).signedAngleTo(OdGeFlatVector(0, 1)), kPi / 2, 1e-15);
  EXPECT_EQ(geErrorCodeOf([] { OdGeFlatVector(0, 0).angleBetween(OdGeFlatVector(1, 0)); }), eInvalidInput);
}

TEST(GeFlatVectorTest, ComparisonsDifferFromThreeD) {
  // Equality by distance: (1e-10, 1e-10) is 1.414e-10 away.
  EXPECT_FALSE(OdGeFlatVector(0, 0).isEqualTo(OdGeFlatVector(1e-10, 1e-10)));
  // Perpendicularity of the vectors as they are.
  EXPECT_FALSE(OdGeFlatVector(1000, 0).isPerpendicularTo(OdGeFlatVector(1e-9, 1000)));
  // Two zero vectors count as parallel, but a single zero vector is an error in this overload.
  EXPECT_TRUE(OdGeFlatVector(0, 0).isParallelTo(OdGeFlatVector(0, 0)));
  EXPECT_EQ(geErrorCodeOf([] { OdGeFlatVector(0, 0).isParallelTo(OdGeFlatVector(1, 0)); }), eInvalidInput);
  int status = -1;
  // With a status argument nothing is raised: 1 marks a zero first vector, 2 a zero second one and
  // 0 a valid comparison.
  EXPECT_FALSE(OdGeFlatVector(0, 0).isParallelTo(OdGeFlatVector(1, 0), geDefaultTolerance, status));
  EXPECT_EQ(status, 1);
  EXPECT_FALSE(OdGeFlatVector(1, 0).isParallelTo(OdGeFlatVector(0, 0), geDefaultTolerance, status));
  EXPECT_EQ(status, 2);
  EXPECT_TRUE(OdGeFlatVector(1, 1).isParallelTo(OdGeFlatVector(-2, -2), geDefaultTolerance, status));
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(OdGeFlatVector(1, 1).isSameDirectionAs(OdGeFlatVector(-2, -2)));
  OdGeFlatVector t(1, 0);
  t.turnBy(kPi / 2);
  EXPECT_NEAR(t.x, 0, 1e-15);
  EXPECT_NEAR(t.y, 1, 1e-15);
}

TEST(GeFlatMatrixTest, InverseThresholdAndTransforms) {
  const struct {
    double d;
    bool ok;
  } cases[] = {{1e-100, false}, {-1e-100, false}, {2e-100, true}, {4.0, true}};
  for (const auto& c : cases) {
    OdGeFlatMatrix m;
    m.entry[0][0] = c.d;
    m.entry[0][2] = 3.0;
    OdGeFlatMatrix r;
    // A code of -1 means that nothing was raised. A magnitude of 1e-100 is still refused, whatever
    // its sign, while 2e-100 is inverted.
    EXPECT_EQ(geErrorCodeOf([&] { m.inverted(r); }), c.ok ? -1 : eInvalidInput) << c.d;
    if (c.ok) {
      const OdGeFlatMatrix p = m * r;
      EXPECT_NEAR(p.entry[0][0], 1.0, 1e-12);
      EXPECT_NEAR(p.entry[0][2], 0.0, 1e-12);
    } else {
      // The refused call leaves the result as it was built, with 1 in this entry.
      EXPECT_EQ(r.entry[0][0], 1.0);
    }
  }
  OdGeFlatPoint p(2, 0);
  // The offset from the centre turns from (1, 0) to (0, 1), which puts the point at (1, 1).
  p.transformBy(OdGeFlatMatrix::rotationAbout(kPi / 2, OdGeFlatPoint(1, 0)));
  EXPECT_NEAR(p.x, 1, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  OdGeFlatPoint q(3, 3);
  q.transformBy(OdGeFlatMatrix::makeScaling(2, OdGeFlatPoint(1, 1)));
  // From the centre 1, the offset 2 doubles to 4, giving 5.
  EXPECT_DOUBLE_EQ(q.x, 5);
  EXPECT_TRUE(OdGeFlatMatrix::rotationAbout(0.3).isOrthogonalUniformScale());
  EXPECT_DOUBLE_EQ(OdGeFlatMatrix::makeScaling(3).largestAxisScale(), 3);
}

TEST(GeFlatExtentsTest, IncludePoint) {
  OdGeFlatExtents e;
  EXPECT_FALSE(e.isNonEmpty());
  // The first point becomes both corners, and later points only widen the box.
  e.includePoint(OdGeFlatPoint(2, 3));
  EXPECT_EQ(e.minPoint().x, 2);
  EXPECT_EQ(e.maxPoint().y, 3);
  e.includePoint(OdGeFlatPoint(-1, 5));
  EXPECT_EQ(e.minPoint().x, -1);
  EXPECT_EQ(e.maxPoint().y, 5);
}

TEST(GeParamIntervalTest, BoundsContainmentAndIntersection) {
  OdGeParamInterval below(1e-12);
  below.setLowerBound(0);
  // A length of -1 reports that a bound is missing, here the upper one.
  EXPECT_EQ(below.length(), -1);
  const OdGeParamInterval unit(0, 1, 1e-12);
  EXPECT_TRUE(unit.contains(1 + 1e-12));
  EXPECT_FALSE(unit.contains(1 + 1e-11));
  OdGeParamInterval above(1e-12);
  above.setUpperBound(0);
  EXPECT_TRUE(above.contains(-1e300));

  // Touching at 1 is enough to meet and gives the interval [1, 1], whereas a gap of 1e-7 is far
  // beyond the tolerance. The limits in the row that does not meet are never read.
  const struct {
    OdGeParamInterval other;
    bool meets;
    double lower, upper;
  } cases[] = {
      {OdGeParamInterval(1, 2), true, 1, 1},
      {OdGeParamInterval(1.0000001, 2), false, 0, 0},
      {OdGeParamInterval(1e-12), true, 0, 1},
      {OdGeParamInterval(-5, 0.5), true, 0, 0.5},
  };
  for (const auto& c : cases) {
    OdGeParamInterval r(1e-12);
    EXPECT_EQ(unit.intersectWith(c.other, r), c.meets);
    if (c.meets) {
      EXPECT_TRUE(r.hasBothBounds());
      EXPECT_EQ(r.lowerLimit(), c.lower);
      EXPECT_EQ(r.upperLimit(), c.upper);
    }
  }
  // The upper bounds differ by 1e-11, ten times the tolerance of unit, so that tolerance alone
  // does not decide equality.
  EXPECT_TRUE(unit.isEqualTo(OdGeParamInterval(0, 1 + 1e-11, 5.0)));
  OdGeParamInterval half(1e-12);
  half.setLowerBound(0);
  half.setUpperBound(1);
  EXPECT_TRUE(unit.isEqualTo(half));
  OdGeParamInterval onlyBelow(1e-12);
  onlyBelow.setLowerBound(0);
  EXPECT_FALSE(unit.isEqualTo(onlyBelow));
}
}  // namespace

}  // namespace geometry_ge_flat_records_test
