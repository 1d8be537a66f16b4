/*
 * Turns an angle measured from the major axis into the ellipse parameter with atan2, then shifts
 * it by whole turns towards the input.
 */
#include "geometry/curves/OdGeEllipseAngles.h"

#include <cmath>
#include <numbers>

#include "platform/Turn.h"

namespace {
constexpr double kAngleTolerance = 1e-10;

double nearestBranch(double r, double x) {
  auto wholeTurns = [](double difference) {
    const double q = difference / kTurn;
    double n = std::floor(q);
    if (q - n >= 0.5) n += 1.0;
    return n;
  };
  // With a = 7 and k = 0.5, atan2 gives about 1.05; the gap of 5.95 rounds to one turn, so about
  // 7.33 is returned.
  if (x > r && x - r >= std::numbers::pi) return r + kTurn * wholeTurns(x - r);
  if (r >= x && r - x >= std::numbers::pi) return r - kTurn * wholeTurns(r - x);
  return r;
}
}  // namespace

double odgeEllipseParamFromAngle(double a, double k) {
  if (std::fabs(a) <= kAngleTolerance) return 0.0;
  if (std::fabs(a - kTurn) <= kAngleTolerance) return kTurn;
  return nearestBranch(std::atan2(std::sin(a), k * std::cos(a)), a);
}
