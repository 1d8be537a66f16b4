// Tolerance comparisons and rounding to 32-bit device integers.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "devices/core/Rounding.h"
#include "devices/core/ScalarTolerance.h"
#include "runtime/errors/OdError.h"

namespace common_numeric_ops_test {

namespace {

// Fixes the edge behaviour of the tolerance comparisons and of three rounding forms: one that
// raises when the result does not fit 32 bits, one that clamps, and one that stays in double.
// Tables of cases run through the functions, and related functions are checked on the same row so
// that they cannot drift apart. NaN and the infinities appear throughout, since ordinary
// comparisons treat them specially.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct ToleranceCase {
  double a;
  double t;
  bool within;
  bool above;
  bool belowNegative;
};

TEST(SharedToleranceTest, ComparisonsAgreeOnEveryCase) {
  const ToleranceCase cases[] = {
      {1e-10, 1e-10, true, false, false},  // the bound itself is within
      {-1e-10, 1e-10, true, false, false}, {2e-10, 1e-10, false, true, false},
      {-2e-10, 1e-10, false, false, true}, {0.0, 0.0, true, false, false},
      {kNaN, 1e-10, true, false, false},  // a NaN is never above or below
      {kInf, 1e300, false, true, false},   {-kInf, 1e300, false, false, true},
      {0.5, -1.0, false, true, true},  // a negative tolerance: nothing is within
  };
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "a=" << c.a << " t=" << c.t);
    EXPECT_EQ(withinTolerance(c.a, c.t), c.within);
    EXPECT_EQ(aboveTolerance(c.a, c.t), c.above);
    EXPECT_EQ(belowNegativeTolerance(c.a, c.t), c.belowNegative);
    // The combined test has no column of its own. For 0.5 with tolerance -1 both sides hold, as
    // 0.5 > -1 and 0.5 < 1.
    EXPECT_EQ(beyondTolerance(c.a, c.t), c.above || c.belowNegative);
  }
}

TEST(SharedToleranceTest, EqualityLooksAtTheDifference) {
  EXPECT_TRUE(equalWithinTolerance(1.0, 1.0 + 1e-12, 1e-10));
  EXPECT_FALSE(equalWithinTolerance(1.0, 1.1, 1e-10));
  EXPECT_TRUE(equalWithinTolerance(kInf, kInf, 0.0));  // inf - inf is NaN, which counts as within
}

struct RoundCase {
  double x;
  OdInt32 expected;
};

TEST(SharedRoundingTest, RoundsHalfAwayFromZero) {
  const RoundCase cases[] = {
      {2.5, 3},
      {-2.5, -3},
      {2.4999, 2},
      {-0.4, 0},
      {-0.0, 0},
      {2147483646.4, 2147483646},
      {-2147483647.4, -2147483647},
      {2147483646.49, 2147483646},
      {-2147483647.5, -2147483647 - 1},  // r is exactly the minimum
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x);
    EXPECT_EQ(roundToInt32(c.x), c.expected);
    // Inside the range the clamping form must give the same result as the raising one.
    EXPECT_EQ(roundToInt32Saturated(c.x), c.expected);
  }
}

TEST(SharedRoundingTest, OutOfRangeRaisesArithmeticOverflow) {
  // The limits are not symmetrical: 2147483647.0 raises although OdInt32 can hold it, while
  // -2147483647.5, which rounds to the minimum, is accepted above.
  const double cases[] = {2147483646.6, 2147483647.0, -2147483647.6, 1e12, -1e12, kInf, -kInf, kNaN};
  for (double x : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << x);
    try {
      roundToInt32(x);
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eAnArithmeticOverflow);
    }
  }
}

TEST(SharedRoundingTest, SaturatedFormClampsInsteadOfRaising) {
  // Infinities go to the nearer limit; NaN has no nearer limit and gives 0.
  const RoundCase cases[] = {
      {1e12, 2147483647},
      {-1e12, -2147483647 - 1},
      {2147483646.6, 2147483647},
      {-2147483647.6, -2147483647 - 1},
      {kInf, 2147483647},
      {-kInf, -2147483647 - 1},
      {kNaN, 0},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x);
    EXPECT_EQ(roundToInt32Saturated(c.x), c.expected);
  }
}

TEST(SharedRoundingTest, HalfUpStaysDouble) {
  // Halves go towards positive infinity here: -2.5 gives -2, where roundToInt32 gives -3. 1e300
  // passes through because no integer conversion takes place.
  const struct {
    double x;
    double expected;
  } cases[] = {{2.5, 3.0}, {-2.5, -2.0}, {-2.6, -3.0}, {2.49, 2.0}, {-0.5, 0.0}, {1e300, 1e300}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "x=" << c.x);
    EXPECT_EQ(roundHalfUp(c.x), c.expected);
  }
  // NaN is unequal even to itself, so EXPECT_EQ could not check this.
  EXPECT_TRUE(std::isnan(roundHalfUp(kNaN)));
}

}  // namespace

}  // namespace common_numeric_ops_test
