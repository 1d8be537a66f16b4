// Angles, parameters and counts from a drawing, however far they lie: each answer comes in a few
// steps, lies in its range or is NaN, and values near the range keep the results the stepping
// loops gave them.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "geometry/math/OdGeBoundedSteps.h"

namespace geometry_ge_bounded_steps_test {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDenormal = std::numeric_limits<double>::denorm_min();

// The result of the loop the helpers stand for, when it ends soon.
double raisedByLoop(double value, double floor, double period) {
  while (value < floor) value += period;
  return value;
}

TEST(GeBoundedSteps, AnAngleIsStoredAsTheSettersStoreIt) {
  struct Case {
    const char* name;
    double angle;
    double expected;
  };
  const Case exact[] = {
      {"zero", 0.0, 0.0},
      {"a quarter turn back", -kPi / 2, 3 * kPi / 2},
      {"seven half turns", 7 * kPi, std::fmod(7 * kPi, kTwoPi)},
      {"exactly a turn", kTwoPi, 0.0},
      {"exactly a turn back", -kTwoPi, kTwoPi},
      {"a denormal", kDenormal, kDenormal},
      {"a denormal below zero", -kDenormal, kTwoPi},
      {"just under a turn", std::nextafter(kTwoPi, 0.0), std::nextafter(kTwoPi, 0.0)},
  };
  for (const Case& c : exact) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(odgeAngleInTurn(c.angle), c.expected);
  }
  EXPECT_NEAR(odgeAngleInTurn(7 * kPi), kPi, 1e-12);
  const double far[] = {1e300, DBL_MAX, 1e16, 3e5 * kPi / 180, 1e17 * kPi / 180};
  for (double angle : far) {
    SCOPED_TRACE(angle);
    const double a = odgeAngleInTurn(angle);
    EXPECT_GE(a, 0.0);
    EXPECT_LT(a, kTwoPi);
    // The remainder of a negative angle is the turn less that of its opposite.
    EXPECT_EQ(odgeAngleInTurn(-angle), kTwoPi - a);
  }
  for (double angle : {kInf, -kInf, kNaN}) EXPECT_TRUE(std::isnan(odgeAngleInTurn(angle))) << angle;
}

// The edges differ only in what whole turns, and remainders that round to one, become.
TEST(GeBoundedSteps, EachEdgeOfATurnLandsWhereItsNameSays) {
  using E = OdGeTurnEdge;
  const double tinyBack = -1e-17;  // its remainder rounds to a whole turn
  struct Case {
    const char* name;
    double angle;
    E edge;
    double expected;
  };
  const Case cases[] = {
      {"setter: a turn gives 0", kTwoPi, E::kSetter, 0.0},
      {"setter: a turn back gives a turn", -kTwoPi, E::kSetter, kTwoPi},
      {"whole turn stays: a turn", kTwoPi, E::kWholeTurnStays, kTwoPi},
      {"whole turn stays: two turns", 2 * kTwoPi, E::kWholeTurnStays, 0.0},
      {"whole turn stays: a quarter back", -kPi / 2, E::kWholeTurnStays, 3 * kPi / 2},
      {"remainder: a turn back gives 0", -kTwoPi, E::kRemainder, 0.0},
      {"remainder: a tiny angle back rounds to a turn", tinyBack, E::kRemainder, kTwoPi},
      {"below turn: a tiny angle back gives 0", tinyBack, E::kBelowTurn, 0.0},
      {"below turn: a turn gives 0", kTwoPi, E::kBelowTurn, 0.0},
      {"above zero: zero gives a turn", 0.0, E::kAboveZero, kTwoPi},
      {"above zero: a turn back gives a turn", -kTwoPi, E::kAboveZero, kTwoPi},
      {"above zero: a quarter back", -kPi / 2, E::kAboveZero, 3 * kPi / 2},
      {"about zero: a half turn gives its opposite", kPi, E::kAboutZero, -kPi},
      {"about zero: a quarter back stays", -kPi / 2, E::kAboutZero, -kPi / 2},
      {"about zero: three quarters", 3 * kPi / 2, E::kAboutZero, 3 * kPi / 2 - kTwoPi},
      {"about zero: a tiny angle back rounds to 0", tinyBack, E::kAboutZero, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(odgeAngleInTurn(c.angle, c.edge), c.expected);
  }
  // Within a turn every edge keeps the angle; far angles land in range; none is a number when the
  // angle is not.
  for (E edge : {E::kSetter, E::kWholeTurnStays, E::kRemainder, E::kBelowTurn, E::kAboveZero, E::kAboutZero}) {
    SCOPED_TRACE(static_cast<int>(edge));
    EXPECT_EQ(odgeAngleInTurn(1.0, edge), 1.0);
    for (double angle : {1e300, -1e300, DBL_MAX, -1e17}) {
      const double a = odgeAngleInTurn(angle, edge);
      EXPECT_GE(a, edge == E::kAboutZero ? -kPi : 0.0) << angle;
      EXPECT_LE(a, kTwoPi) << angle;
    }
    for (double angle : {kInf, -kInf, kNaN}) EXPECT_TRUE(std::isnan(odgeAngleInTurn(angle, edge))) << angle;
  }
  // Within a turn either way the remainder is the library's to the last bit, the sign of zero too.
  for (double angle :
       {-0.0, 0.0, kDenormal, -kDenormal, std::nextafter(kTwoPi, 0.0), -std::nextafter(kTwoPi, 0.0), -kPi, 3.0, -3.0}) {
    double r = std::fmod(angle, kTwoPi);
    if (r < 0.0) r += kTwoPi;
    const double a = odgeAngleInTurn(angle, E::kRemainder);
    EXPECT_EQ(a, r) << angle;
    EXPECT_EQ(std::signbit(a), std::signbit(r)) << angle;
  }
}

TEST(GeBoundedSteps, AValueIsMovedByWholePeriodsPastItsBound) {
  struct Case {
    const char* name;
    double value, bound, period;
  };
  // Near ones: the loop's very result.
  const Case near[] = {
      {"above already", 1.0, 0.0, kTwoPi},       {"on the bound", 0.0, 0.0, kTwoPi},
      {"half a turn below", -kPi, 0.0, kTwoPi},  {"a turn below", -kTwoPi, 0.0, kTwoPi},
      {"three turns below", -19.0, 0.5, kTwoPi}, {"a period of one", -7.25, 0.0, 1.0},
      {"far from zero", 1e6 - 3.0, 1e6, kTwoPi}, {"below a negative bound", -10.0, -kPi, kTwoPi},
  };
  for (const Case& c : near) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(odgeRaiseByPeriods(c.value, c.bound, c.period), raisedByLoop(c.value, c.bound, c.period));
    EXPECT_EQ(odgeLowerByPeriods(-c.value, -c.bound, c.period), -raisedByLoop(c.value, c.bound, c.period));
  }
  // Far ones, where the loop takes long or never ends: within one period past the bound.
  const Case far[] = {
      {"an angle of -1e10", -1e10, 0.0, kTwoPi},
      {"an angle of -1e16 (adding a turn no longer changes it)", -1e16, 0.0, kTwoPi},
      {"-1e300", -1e300, 0.0, kTwoPi},
      {"-1e300 below a far bound", -1e300, 1e300, kTwoPi},
      {"a difference beyond the largest number", -DBL_MAX, DBL_MAX, kTwoPi},
      {"a knot period", -5e20, 3.0, 0.125},
      {"a denormal period", -1.0, 0.0, kDenormal},
  };
  for (const Case& c : far) {
    SCOPED_TRACE(c.name);
    const double up = odgeRaiseByPeriods(c.value, c.bound, c.period);
    EXPECT_GE(up, c.bound);
    EXPECT_LE(up, c.bound + c.period);
    const double down = odgeLowerByPeriods(-c.value, -c.bound, c.period);
    EXPECT_LE(down, -c.bound);
    EXPECT_GE(down, -c.bound - c.period);
  }
  // No answer: NaN, so that the caller leaves the value out.
  const Case none[] = {
      {"-inf", -kInf, 0.0, kTwoPi},      {"a NaN bound under inf", -1.0, kInf, kTwoPi},
      {"a period of 0", -1.0, 0.0, 0.0}, {"a negative period", -1.0, 0.0, -kTwoPi},
      {"a NaN period", -1.0, 0.0, kNaN}, {"an infinite period", -1.0, 0.0, kInf},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(std::isnan(odgeRaiseByPeriods(c.value, c.bound, c.period)));
    EXPECT_TRUE(std::isnan(odgeLowerByPeriods(-c.value, -c.bound, c.period)));
  }
  // A value that is no number never passes a bound: it comes back as it went in.
  EXPECT_TRUE(std::isnan(odgeRaiseByPeriods(kNaN, 0.0, kTwoPi)));
  EXPECT_TRUE(std::isnan(odgeLowerByPeriods(kNaN, 0.0, kTwoPi)));
}

TEST(GeBoundedSteps, ASweepKeepsAtMostOneTurn) {
  struct Case {
    const char* name;
    double sweep;
    double expected;
  };
  const Case cases[] = {
      {"within a turn", 1.0, 1.0},
      {"a whole turn", kTwoPi, kTwoPi},
      {"a turn back", -kTwoPi, -kTwoPi},
      {"a turn as 360.0000025 degrees", kTwoPi + 4.4e-8, kTwoPi + 4.4e-8},
      {"two turns", 2 * kTwoPi, kTwoPi},
      {"two turns back, give or take", -2 * kTwoPi - 1e-9, -kTwoPi},
      {"two turns less a little", 2 * kTwoPi - 1e-9, kTwoPi},
      {"a turn and a half", 3 * kPi, std::fmod(3 * kPi, kTwoPi)},
      {"1e5 degrees", 1e5 * kPi / 180, std::fmod(1e5 * kPi / 180, kTwoPi)},
      {"a denormal", kDenormal, kDenormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(odgeSweepWithinTurn(c.sweep), c.expected);
  }
  for (double sweep : {1e300, -1e300, DBL_MAX}) {
    const double s = odgeSweepWithinTurn(sweep);
    EXPECT_LE(std::fabs(s), kTwoPi) << sweep;
    EXPECT_EQ(std::signbit(s), std::signbit(sweep)) << sweep;
  }
  EXPECT_TRUE(std::isnan(odgeSweepWithinTurn(kInf)));
  EXPECT_TRUE(std::isnan(odgeSweepWithinTurn(-kInf)));
  EXPECT_TRUE(std::isnan(odgeSweepWithinTurn(kNaN)));
}

// What an R12 arc keeps as a whole circle: angles whole turns apart, give or take the tolerance of a
// sweep's turn; any other pair has each angle brought into its turn.
TEST(GeBoundedSteps, WholeTurnsAreToldWithinTheTurnsTolerance) {
  const struct {
    const char* name;
    double sweep;
    bool whole;
  } cases[] = {
      {"a whole turn", kTwoPi, true},
      {"90 to 450 degrees", 450 * kPi / 180 - 90 * kPi / 180, true},
      {"two turns", 2 * kTwoPi, true},
      {"a turn as 360.0000025 degrees", kTwoPi + 4.4e-8, true},
      {"a turn less a little", kTwoPi - 1e-9, true},
      {"400 degrees", 400 * kPi / 180, false},
      {"a turn and a half", 3 * kPi, false},
      {"nothing", 0.0, false},
      {"a turn back", -kTwoPi, false},
      {"a turn beyond the tolerance", kTwoPi + 1e-5, false},
  };
  for (const auto& c : cases) EXPECT_EQ(odgeWholeTurns(c.sweep), c.whole) << c.name;
  for (double sweep : {kInf, -kInf, kNaN}) EXPECT_FALSE(odgeWholeTurns(sweep)) << sweep;
}

TEST(GeBoundedSteps, AnArcsAnglesKeepTheirTurnAndItsSweep) {
  struct Case {
    const char* name;
    double start, end;
  };
  // Within a turn, as the files of other programs hold them: unchanged.
  const Case kept[] = {
      {"a quarter", 0.0, kPi / 2},
      {"a whole circle", 0.0, kTwoPi},
      {"end below start", 5.0, 1.0},
      {"start below zero", -1.2, 0.1},
      {"360.0000025 degrees", 0.0, kTwoPi + 4.4e-8},
  };
  for (const Case& c : kept) {
    SCOPED_TRACE(c.name);
    double s = c.start, e = c.end;
    odgeArcAnglesWithinTurn(s, e);
    EXPECT_EQ(s, c.start);
    EXPECT_EQ(e, c.end);
  }
  // Far ones: the start in [0, 2pi], the sweep within a turn, the direction kept.
  const Case far[] = {
      {"end 1e5 degrees", 0.0, 1e5 * kPi / 180},
      {"end -1e300", 0.0, -1e300},
      {"start 1e300", 1e300, 0.0},
      {"both far", -1e300, 1e300},
      {"beyond the largest", -DBL_MAX, DBL_MAX},
      {"two turns", 1.0, 1.0 + 2 * kTwoPi},
  };
  for (const Case& c : far) {
    SCOPED_TRACE(c.name);
    double s = c.start, e = c.end;
    odgeArcAnglesWithinTurn(s, e);
    EXPECT_GE(s, -kTwoPi);
    EXPECT_LE(s, kTwoPi);
    EXPECT_LE(std::fabs(e - s), kTwoPi + 1e-9);
    EXPECT_EQ(e >= s, c.end >= c.start);
  }
  double s = 0.0, e = 1.0 + 2 * kTwoPi;
  odgeArcAnglesWithinTurn(s, e);
  EXPECT_NEAR(e, 1.0, 1e-12);
  // Whole turns: one whole circle.
  s = 1.0, e = 1.0 + 3 * kTwoPi;
  odgeArcAnglesWithinTurn(s, e);
  EXPECT_DOUBLE_EQ(e - s, kTwoPi);
  // Not finite: left to the caller's refusal.
  for (double bad : {kInf, -kInf, kNaN}) {
    double a = 0.0, b = bad;
    odgeArcAnglesWithinTurn(a, b);
    EXPECT_EQ(a, 0.0);
    EXPECT_TRUE(!std::isfinite(b));
    a = bad, b = 1.0;
    odgeArcAnglesWithinTurn(a, b);
    EXPECT_EQ(b, 1.0);
  }
}

// The sweep an arc draws from its stored pair: end - start, raised by whole turns while negative,
// at most a turn.
TEST(GeBoundedSteps, AnArcsSweepIsWhatItsStoredPairDraws) {
  struct Case {
    const char* name;
    double start, end, sweep;
  };
  const Case cases[] = {
      {"a quarter", 0.0, kPi / 2, kPi / 2},
      {"equal angles", 1.0, 1.0, 0.0},
      {"0 to 2pi", 0.0, kTwoPi, kTwoPi},
      {"-pi to pi", -kPi, kPi, kTwoPi},
      {"pi/2 to 5pi/2", kPi / 2, 5 * kPi / 2, kTwoPi},
      {"two turns", 0.0, 2 * kTwoPi, kTwoPi},
      {"end below start", 3 * kPi / 2, kPi / 2, kPi},
      {"a turn back", kTwoPi, 0.0, 0.0},
      {"-300000 degrees", 0.0, -3e5 * kPi / 180, std::fmod(-3e5 * kPi / 180, kTwoPi) + kTwoPi},
      {"beyond the largest, up", -DBL_MAX, DBL_MAX, kTwoPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(odgeArcSweep(c.start, c.end), c.sweep, 1e-9);
  }
  const double down = odgeArcSweep(DBL_MAX, -DBL_MAX);
  EXPECT_GE(down, 0.0);
  EXPECT_LT(down, kTwoPi);
  for (double bad : {kInf, -kInf, kNaN}) {
    EXPECT_TRUE(std::isnan(odgeArcSweep(0.0, bad))) << bad;
    EXPECT_TRUE(std::isnan(odgeArcSweep(bad, 0.0))) << bad;
  }
}

TEST(GeBoundedSteps, AnAngleInDegreesKeepsItsRemainderAndSign) {
  struct Case {
    double degrees;
    double radians;
  };
  const Case cases[] = {
      {0.0, 0.0}, {90.0, kPi / 2}, {-30.0, -kPi / 6}, {450.0, kPi / 2}, {-720.0, 0.0}, {359.0, kTwoPi * 359 / 360},
  };
  for (const Case& c : cases) EXPECT_NEAR(odgeDegreesWithinTurn(c.degrees), c.radians, 1e-12) << c.degrees;
  // Far angles give their own remainder, which a conversion first would overflow.
  for (double far : {1e308, -1e308, DBL_MAX, -DBL_MAX}) {
    const double r = odgeDegreesWithinTurn(far);
    EXPECT_NEAR(r, std::fmod(far, 360.0) * kPi / 180.0, 1e-12) << far;
    EXPECT_LT(std::fabs(r), kTwoPi) << far;
  }
  for (double bad : {kInf, -kInf, kNaN}) EXPECT_TRUE(std::isnan(odgeDegreesWithinTurn(bad))) << bad;
}

TEST(GeBoundedSteps, ACountIsCheckedBeforeTheCast) {
  struct Case {
    double count;
    unsigned expected;
  };
  const Case cases[] = {
      {kNaN, 0},      {-kInf, 0},  {-1.0, 0},     {0.0, 0},     {0.5, 0},       {3.7, 3},
      {1000.0, 1000}, {1e6, 1000}, {1e300, 1000}, {kInf, 1000}, {1000.5, 1000}, {999.99, 999},
  };
  for (const Case& c : cases) EXPECT_EQ(odgeBoundedCount(c.count, 1000), c.expected) << c.count;
  EXPECT_EQ(odgeBoundedCount(4294967296.0, UINT_MAX), UINT_MAX);
  EXPECT_EQ(odgeBoundedCount(1e17, UINT_MAX), UINT_MAX);
  EXPECT_EQ(odgeBoundedCount(4294967294.5, UINT_MAX), 4294967294u);
}

}  // namespace

}  // namespace geometry_ge_bounded_steps_test
