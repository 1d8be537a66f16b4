/*
 * Checks a set of three scale factors against the matrices it is written to and read from. Factors
 * go into a matrix and must act on points as a scaling about the origin. In the other direction, a
 * translation * rotation * scaling product is split into factors and a rigid remainder, and
 * multiplying the two must restore the original mapping. A last table checks when the factors
 * count as proportional under a given tolerance.
 */
#include <cmath>

#include "geometry/math/OdGeScaleFactors.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_scale_factors_test {

namespace {
TEST(GeScaleFactors, MatrixRoundTrips) {
  const OdGeScaleFactors s(2, -3, 0.5);
  OdGeMatrix3d a, b;
  s.toMatrix(a);
  s.setMatrix(b);
  EXPECT_TRUE(a.isEqualTo(b));
  expectNear(OdGePoint3d(1, 1, 1).transformBy(a), OdGePoint3d(2, -3, 0.5), 0);
  expectNear(OdGePoint3d(0, 0, 0).transformBy(a), OdGePoint3d(0, 0, 0), 0);

  const OdGeScaleFactors doubled = s.scaledBy(2);
  EXPECT_EQ(doubled.sx, 4);
  EXPECT_EQ(doubled.sy, -6);
  EXPECT_EQ(doubled.sz, 1);
  EXPECT_EQ(OdGeScaleFactors(s.asScale3d()).sy, -3);
}

TEST(GeScaleFactors, ExtractionRemovesTheScalingAndKeepsRotationAndOrigin) {
  const OdGeMatrix3d rotation = OdGeMatrix3d::makeRotationMatrix(0.7, OdGeVector3d(1, 2, 3).normal());
  const OdGeVector3d shift(5, -4, 2);
  struct Case {
    const char* name;
    OdGeVector3d factors;
    OdGeVector3d extracted;  // what extractAndRemove answers
  };
  const Case cases[] = {
      {"uniform", OdGeVector3d(2, 2, 2), OdGeVector3d(2, 2, 2)},
      {"non-uniform", OdGeVector3d(2, 3, 4), OdGeVector3d(2, 3, 4)},
      // A mirror shows as a negative x factor, whichever axis was mirrored.
      {"mirrored in y", OdGeVector3d(2, -3, 4), OdGeVector3d(-2, 3, 4)},
      {"mirrored in x", OdGeVector3d(-2, 3, 4), OdGeVector3d(-2, 3, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The scaling stands rightmost, so it acts first and its factors are the lengths of the matrix
    // axes. To the left of the rotation, unequal factors would leave axes that are no longer
    // perpendicular.
    OdGeMatrix3d m = OdGeMatrix3d::makeTranslationMatrix(shift) * rotation * OdGeMatrix3d::makeAxisScaling(c.factors);
    OdGeScaleFactors plain;
    // extractFrom has to run before extractAndRemove, which changes m. It reports plain axis
    // lengths, so (2, -3, 4) reads as (2, 3, 4) and the mirror is lost.
    plain.extractFrom(m);
    EXPECT_NEAR(plain.sx, std::fabs(c.factors.x), 1e-12);
    EXPECT_NEAR(plain.sy, std::fabs(c.factors.y), 1e-12);
    EXPECT_NEAR(plain.sz, std::fabs(c.factors.z), 1e-12);

    OdGeScaleFactors s;
    s.extractAndRemove(m);
    EXPECT_NEAR(s.sx, c.extracted.x, 1e-12);
    EXPECT_NEAR(s.sy, c.extracted.y, 1e-12);
    EXPECT_NEAR(s.sz, c.extracted.z, 1e-12);
    // What remains is a rigid motion: unit axes, the translation unchanged, and putting the factors
    // back gives the original matrix.
    EXPECT_NEAR(m.axisX().length(), 1.0, 1e-12);
    EXPECT_NEAR(m.axisY().length(), 1.0, 1e-12);
    EXPECT_NEAR(m.axisZ().length(), 1.0, 1e-12);
    // The sign of a mirror goes into the factors, not the remainder. For (2, -3, 4) the
    // determinant is -24, the extracted (-2, 3, 4) also multiply to -24, and so m is left with +1.
    EXPECT_NEAR(m.determinantOf3x3(), 1.0, 1e-12);
    expectNear(m.translation(), shift, 1e-12);
    OdGeMatrix3d scaling;
    s.toMatrix(scaling);
    // For the y mirror m is not the input rotation but that rotation times diag(-1, -1, 1), so the
    // test compares the rebuilt product.
    const OdGeMatrix3d rebuilt = m * scaling;
    const OdGeMatrix3d original =
        OdGeMatrix3d::makeTranslationMatrix(shift) * rotation * OdGeMatrix3d::makeAxisScaling(c.factors);
    const OdGePoint3d probe(0.3, -1.2, 2.5);
    expectNear(OdGePoint3d(probe).transformBy(rebuilt), OdGePoint3d(probe).transformBy(original), 1e-12);
  }
}

TEST(GeScaleFactors, ProportionalIgnoresSigns) {
  struct Case {
    OdGeScaleFactors s;
    double tolerance;
    bool proportional;
  };
  // The same factors can change answer with the tolerance: 2 and 2.001 differ by 0.001, which 1e-2
  // accepts and 1e-10 does not.
  const Case cases[] = {
      {{2, 2, 2}, 1e-10, true},    {{2, -2, 2}, 1e-10, true}, {{2, 2, 2.001}, 1e-10, false},
      {{2, 2, 2.001}, 1e-2, true}, {{1, 2, 1}, 0.5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s.sx << " " << c.s.sy << " " << c.s.sz);
    EXPECT_EQ(c.s.isProportional(c.tolerance), c.proportional);
  }
}
}  // namespace

}  // namespace geometry_ge_scale_factors_test
