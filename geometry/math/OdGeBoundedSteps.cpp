#include "geometry/math/OdGeBoundedSteps.h"

#include <cmath>
#include <limits>

#include "platform/Turn.h"

namespace {
// Beyond a turn by less than this, a sweep is kept as it is: writers store a full circle as 0 to
// 360 degrees, give or take the last digits.
constexpr double kTurnTolerance = 1e-6;
// Nearby values step as the loops did, so that their results stay bit for bit.
constexpr int kPlainSteps = 8;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

bool usablePeriod(double period) { return period > 0.0 && std::isfinite(period); }

// fmod(angle, 2pi), which is the angle itself within a turn either way: the library call is spared
// for those, most angles a drawing draws.
double turnRemainder(double angle) { return angle > -kTurn && angle < kTurn ? angle : std::fmod(angle, kTurn); }

// The remainder of value - bound by the period, with the sign of value - bound, also when the
// difference overflows.
double remainderFrom(double value, double bound, double period) {
  const double difference = value - bound;
  if (std::isfinite(difference)) return std::fmod(difference, period);
  const double r = std::fmod(std::fmod(value, period) - std::fmod(bound, period), period);
  if (value < bound) return r > 0.0 ? r - period : r;
  return r < 0.0 ? r + period : r;
}
}  // namespace

double odgeAngleInTurn(double angle, OdGeTurnEdge edge) {
  switch (edge) {
    case OdGeTurnEdge::kSetter:
    case OdGeTurnEdge::kWholeTurnStays:
      if (angle < 0.0) return turnRemainder(angle) + kTurn;
      if (angle > kTurn || (angle == kTurn && edge == OdGeTurnEdge::kSetter)) return std::fmod(angle, kTurn);
      return angle;
    case OdGeTurnEdge::kRemainder:
    case OdGeTurnEdge::kBelowTurn:
    case OdGeTurnEdge::kAboveZero:
    case OdGeTurnEdge::kAboutZero: break;
  }
  double r = turnRemainder(angle);
  if (r < 0.0) r += kTurn;
  switch (edge) {
    case OdGeTurnEdge::kBelowTurn: return r >= kTurn ? 0.0 : r;
    case OdGeTurnEdge::kAboveZero: return r == 0.0 ? kTurn : r;
    case OdGeTurnEdge::kAboutZero: return r >= kTurn / 2.0 ? r - kTurn : r;
    default: return r;
  }
}

double odgeDegreesWithinTurn(double degrees) { return std::fmod(degrees, 360.0) * std::numbers::pi / 180.0; }

double odgeRaiseByPeriods(double value, double floor, double period) {
  if (!(value < floor)) return value;
  if (!std::isfinite(value) || !std::isfinite(floor) || !usablePeriod(period)) return kNaN;
  for (int i = 0; i < kPlainSteps && value < floor; ++i) value += period;
  if (!(value < floor)) return value;
  // In (-period, 0]: value lies that far below a whole number of periods above the floor.
  const double r = remainderFrom(value, floor, period);
  return r == 0.0 ? floor : floor + (r + period);
}

double odgeLowerByPeriods(double value, double ceiling, double period) {
  if (!(value > ceiling)) return value;
  if (!std::isfinite(value) || !std::isfinite(ceiling) || !usablePeriod(period)) return kNaN;
  for (int i = 0; i < kPlainSteps && value > ceiling; ++i) value -= period;
  if (!(value > ceiling)) return value;
  const double r = remainderFrom(value, ceiling, period);
  return r == 0.0 ? ceiling : ceiling + (r - period);
}

double odgeSweepWithinTurn(double sweep) {
  if (!(std::fabs(sweep) > kTurn + kTurnTolerance)) return sweep;
  if (!std::isfinite(sweep)) return kNaN;
  const double r = std::fmod(sweep, kTurn);
  const double left = std::fabs(r);
  if (left <= kTurnTolerance || kTurn - left <= kTurnTolerance) return std::copysign(kTurn, sweep);
  return r;
}

bool odgeWholeTurns(double sweep) {
  if (!(sweep >= kTurn - kTurnTolerance) || !std::isfinite(sweep)) return false;
  return std::fabs(std::remainder(sweep, kTurn)) <= kTurnTolerance;
}

void odgeArcAnglesWithinTurn(double& start, double& end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  double sweep = end - start;
  if (!std::isfinite(sweep)) {
    // Both finite but farther apart than the largest number: the sweep of their remainders, the
    // way the two run.
    const bool up = end > start;
    sweep = odgeAngleInTurn(end) - odgeAngleInTurn(start);
    if (up && sweep < 0.0) sweep += kTurn;
    if (!up && sweep > 0.0) sweep -= kTurn;
  }
  const double within = odgeSweepWithinTurn(sweep);
  const bool far = std::fabs(start) > kTurn;
  if (!far && within == sweep) return;
  if (far) start = odgeAngleInTurn(start);
  end = start + within;
}

double odgeArcSweep(double start, double end) {
  if (!std::isfinite(start) || !std::isfinite(end)) return kNaN;
  double sweep = end - start;
  // Farther apart than the largest number: more than a turn, or below zero by whole turns and the
  // difference of the two remainders.
  if (sweep == std::numeric_limits<double>::infinity()) return kTurn;
  if (!std::isfinite(sweep)) sweep = odgeAngleInTurn(end) - odgeAngleInTurn(start);
  if (sweep < 0.0) sweep = odgeRaiseByPeriods(sweep, 0.0, kTurn);
  return sweep < kTurn ? sweep : kTurn;
}

unsigned odgeBoundedCount(double count, unsigned limit) {
  if (!(count > 0.0)) return 0;
  if (!(count < static_cast<double>(limit))) return limit;
  return static_cast<unsigned>(count);
}
