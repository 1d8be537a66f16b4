/*
 * Tests B-spline basis functions on knot sequences in three layers: the search for the span that
 * holds a parameter, the recursive functions for single values and derivatives, and the table that
 * gives the nonzero functions of a span together with their derivatives. The layers check one
 * another: values must sum to 1, derivatives must match finite differences, and the table must
 * match the recursive functions. A table is handed out through a pointer, and the caller gives it
 * back with freeDoubleTable.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "geometry/nurbs/OdGeBSplineBasis.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_b_spline_basis_test {

namespace {
OdGeKnotSequence knots(std::vector<double> v) { return OdGeKnotSequence(static_cast<int>(v.size()), v.data()); }

// Ten knots at degree 3 give 10 - 3 - 1 = 6 basis functions, numbered 0 to 5. The spans with a
// length start at the knot indices 3, 4 and 5.
const std::vector<double> kCubic = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3};

TEST(GeBSplineBasisTest, KnotSpanSearch) {
  // The answer is the index s with k[s] <= u < k[s + 1], so u = 1.0 already belongs to span 4. The
  // end of the range would have no span under that rule and is given to the last one, 5.
  // Parameters out of range, NaN, negative degrees and short sequences give -1.
  const struct {
    std::vector<double> k;
    int p;
    double u;
    int span;
  } cases[] = {
      {kCubic, 3, 0.0, 3},
      {kCubic, 3, -5e-11, 3},  // snapped to the start
      {kCubic, 3, 0.5, 3},
      {kCubic, 3, 1.0, 4},
      {kCubic, 3, 1.5, 4},
      {kCubic, 3, 2.0, 5},
      {kCubic, 3, 3.0, 5},
      {kCubic, 3, 3.0 + 5e-11, 5},
      {kCubic, 3, 3.1, -1},
      {kCubic, 3, -0.1, -1},
      {kCubic, 3, std::numeric_limits<double>::quiet_NaN(), -1},
      {{0, 0, 1, 1}, 1, 0.5, 1},
      {{0, 1, 2, 3}, 0, 2.5, 2},
      {{0, 0, 1}, 1, 0.5, -1},  // too few knots for a span of this degree
      {{}, 0, 0.0, -1},
      {kCubic, -1, 1.0, -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findKnotSpan(c.u, knots(c.k), c.p), c.span) << c.u << " p=" << c.p;
  }
}

TEST(GeBSplineBasisTest, UnorderedKnotsEndTheSearch) {
  // A corrupt knot list must not make the search loop.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(findKnotSpan(0.5, knots({0, 0, nan, nan, 1, 1}), 1), -1);
  // Span 1 runs from 0 to 5 and really holds 0.5, so it is found despite the disorder behind it.
  EXPECT_EQ(findKnotSpan(0.5, knots({0, 0, 5, -3, 1, 1}), 1), 1);
}

TEST(GeBSplineBasisTest, PartitionOfUnityAndEnds) {
  const OdGeKnotSequence k = knots(kCubic);
  // 0.125 is an exact binary fraction, so the loop reaches 3.0 without rounding and includes the
  // end of the range.
  for (double u = 0.0; u <= 3.0; u += 0.125) {
    double sum = 0.0;
    for (int i = 0; i <= 5; ++i) {
      const double v = basisFunctionValue(k, i, 3, u);
      EXPECT_GE(v, -1e-15) << u;
      sum += v;
    }
    EXPECT_NEAR(sum, 1.0, 1e-12) << u;
  }
  for (int i = 0; i <= 5; ++i) {
    // The last function must be 1 at the closed end. A strictly half-open span rule would make the
    // whole row 0 there.
    EXPECT_DOUBLE_EQ(basisFunctionValue(k, i, 3, 3.0), i == 5 ? 1.0 : 0.0) << i;
    EXPECT_DOUBLE_EQ(basisFunctionValue(k, i, 3, 0.0), i == 0 ? 1.0 : 0.0) << i;
  }
}

TEST(GeBSplineBasisTest, KnownValues) {
  const OdGeKnotSequence k = knots(kCubic);
  // The values at u = 1 can be checked together: 1/4 + 7/12 + 1/6 = 1, with function 4 still at 0.
  const struct {
    int i;
    double u;
    double value;
  } cases[] = {
      {0, 0.5, 0.125},  // (1-u)^3
      {3, 1.0, 1.0 / 6.0},  // uniform cubic over 0,1,2,3 at its first interior knot
      {2, 1.0, 7.0 / 12.0}, {1, 1.0, 0.25}, {4, 1.0, 0.0}, {5, 2.5, 0.125},  // (u-2)^3
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(basisFunctionValue(k, c.i, 3, c.u), c.value, 1e-12) << c.i << " " << c.u;
  }
}

TEST(GeBSplineBasisTest, RecursiveDerivativesMatchFiniteDifferences) {
  const OdGeKnotSequence k = knots(kCubic);
  const double h = 1e-5;
  for (int i = 0; i <= 5; ++i) {
    // The parameters keep well over h away from the knots, so both samples of a difference lie in
    // the same polynomial piece.
    for (double u : {0.3, 0.9, 1.4, 2.2, 2.7}) {
      const double d1 = (basisFunctionValue(k, i, 3, u + h) - basisFunctionValue(k, i, 3, u - h)) / (2 * h);
      const double d2 =
          (basisFunctionFirstDerivative(k, i, 3, u + h) - basisFunctionFirstDerivative(k, i, 3, u - h)) / (2 * h);
      EXPECT_NEAR(basisFunctionFirstDerivative(k, i, 3, u), d1, 1e-6) << i << " " << u;
      EXPECT_NEAR(basisFunctionSecondDerivative(k, i, 3, u), d2, 1e-6) << i << " " << u;
    }
  }
  EXPECT_EQ(basisFunctionSecondDerivative(k, 0, 1, 0.5), 0.0);
  EXPECT_EQ(basisFunctionFirstDerivative(k, 0, 0, 0.5), 0.0);
}

TEST(GeBSplineBasisTest, KnotIndexOutsideSequenceRaises) {
  const OdGeKnotSequence k = knots(kCubic);
  // Function i of degree p uses the knots i to i + p + 1. For i = 7 and p = 3 that is up to 11,
  // while the last index is 9.
  EXPECT_EQ(geErrorCodeOf([&] { basisFunctionValue(k, 7, 3, 1.0); }), 28);
  EXPECT_EQ(geErrorCodeOf([&] { basisFunctionFirstDerivative(k, -1, 3, 1.0); }), 28);
}

TEST(GeBSplineBasisTest, TableForLinearSpan) {
  double** t = nullptr;
  // Rows are derivative orders and columns are the functions that are nonzero on the span. On 0 to
  // 1 these are 1 - u and u, hence 1 and 0 at u = 0 and the slopes -1 and 1. A null row pointer
  // ends the table.
  ASSERT_EQ(basisFunctionsWithDerivatives(knots({0, 0, 1, 1}), 1, 0.0, 1, t), 1);
  ASSERT_NE(t, nullptr);
  EXPECT_DOUBLE_EQ(t[0][0], 1.0);
  EXPECT_DOUBLE_EQ(t[0][1], 0.0);
  EXPECT_DOUBLE_EQ(t[1][0], -1.0);
  EXPECT_DOUBLE_EQ(t[1][1], 1.0);
  EXPECT_EQ(t[2], nullptr);
  freeDoubleTable(&t);
  EXPECT_EQ(t, nullptr);
}

TEST(GeBSplineBasisTest, TableMatchesRecursiveFunctions) {
  const OdGeKnotSequence k = knots(kCubic);
  for (double u : {0.0, 0.4, 1.0, 1.7, 2.6, 3.0}) {
    double** t = nullptr;
    const int s = basisFunctionsWithDerivatives(k, 3, u, 3, t);
    ASSERT_GE(s, 3) << u;
    ASSERT_NE(t, nullptr);
    const double h = 1e-5;
    for (int j = 0; j <= 3; ++j) {
      // Column j belongs to function s - p + j, which turns the table's local column into the
      // index the recursive functions expect.
      const int i = s - 3 + j;
      EXPECT_NEAR(t[0][j], basisFunctionValue(k, i, 3, u), 1e-12) << u << " " << j;
      if (u > 0.0 && u < 3.0) {
        EXPECT_NEAR(t[1][j], basisFunctionFirstDerivative(k, i, 3, u), 1e-9) << u << " " << j;
        EXPECT_NEAR(t[2][j], basisFunctionSecondDerivative(k, i, 3, u), 1e-9) << u << " " << j;
      }
      if (u != std::floor(u)) {  // the third derivative jumps at the knots
        const double d2 =
            (basisFunctionSecondDerivative(k, i, 3, u + h) - basisFunctionSecondDerivative(k, i, 3, u - h)) / (2 * h);
        // The third derivative of a cubic is constant within a span, so a difference of second
        // derivatives is enough to check it.
        EXPECT_NEAR(t[3][j], d2, 1e-5) << u << " " << j;
      }
    }
    freeDoubleTable(&t);
  }
}

TEST(GeBSplineBasisTest, MoreDerivativesThanDegreeGivesZeroRows) {
  // Rows past the degree used to be written beyond the table; now they exist and hold zeros.
  const OdGeKnotSequence k = knots({0, 0, 0, 1, 2, 2, 2});
  double** t = nullptr;
  ASSERT_EQ(basisFunctionsWithDerivatives(k, 2, 0.5, 5, t), 2);
  ASSERT_NE(t, nullptr);
  for (int row = 0; row <= 5; ++row) {
    ASSERT_NE(t[row], nullptr) << row;
  }
  EXPECT_EQ(t[6], nullptr);
  double sum = 0.0;
  for (int j = 0; j <= 2; ++j) sum += t[0][j];
  EXPECT_NEAR(sum, 1.0, 1e-12);
  for (int j = 0; j <= 2; ++j) EXPECT_NEAR(t[1][j], basisFunctionFirstDerivative(k, j, 2, 0.5), 1e-12) << j;
  for (int row = 3; row <= 5; ++row)
    for (int j = 0; j <= 2; ++j) {
      // A quadratic has no derivatives above the second, so these rows must be exact zeros, not
      // small rounding residues.
      EXPECT_EQ(t[row][j], 0.0) << row << " " << j;
    }
  freeDoubleTable(&t);
}

TEST(GeBSplineBasisTest, ZeroLengthSpanGivesFiniteTable) {
  // An over-repeated end knot makes the last span empty; its terms are zero, not a division by zero.
  double** t = nullptr;
  // The answer 2 names the span from knot 2 to knot 3, both of which are 1, so its length is zero.
  ASSERT_EQ(basisFunctionsWithDerivatives(knots({0, 0, 1, 1, 1}), 1, 1.0, 1, t), 2);
  for (int row = 0; row <= 1; ++row)
    for (int j = 0; j <= 1; ++j) {
      EXPECT_TRUE(std::isfinite(t[row][j])) << row << " " << j;
    }
  freeDoubleTable(&t);
}

TEST(GeBSplineBasisTest, OutsideRangeMakesNoTable) {
  double** t = reinterpret_cast<double**>(&t);  // stale value must be cleared
  // On failure the span is -1 and the pointer is null, so there is nothing for the caller to free.
  EXPECT_EQ(basisFunctionsWithDerivatives(knots(kCubic), 3, 4.0, 1, t), -1);
  EXPECT_EQ(t, nullptr);
}

TEST(GeBSplineBasisTest, DoubleTableLayoutAndErrors) {
  double** t = allocateDoubleTable(3, 4);
  ASSERT_NE(t, nullptr);
  // The rows lie one after another in a single block, 4 values apart, followed by a null row
  // pointer. Code may therefore walk the whole table from t[0].
  EXPECT_EQ(t[1], t[0] + 4);
  EXPECT_EQ(t[2], t[0] + 8);
  EXPECT_EQ(t[3], nullptr);
  EXPECT_EQ(t[2][3], 0.0);
  freeDoubleTable(&t);
  EXPECT_EQ(t, nullptr);
  freeDoubleTable(&t);  // a cleared pointer is ignored
  freeDoubleTable(nullptr);
  EXPECT_EQ(geErrorCodeOf([] { allocateDoubleTable(0, 3); }), 5);
  EXPECT_EQ(geErrorCodeOf([] { allocateDoubleTable(3, -1); }), 5);
  // 2^20 rows of 2^20 values make 2^40, which wraps to 0 in 32 bits. The size has to be checked
  // before such a product is used for an allocation.
  EXPECT_EQ(geErrorCodeOf([] { allocateDoubleTable(1 << 20, 1 << 20); }), 5);
}
}  // namespace

}  // namespace geometry_ge_b_spline_basis_test
