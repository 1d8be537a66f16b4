/*
 * Turns a relative chord deviation into an angle step from 2*acos(1 - ratio), limited to pi/4,
 * with fixed steps for ratios that are not positive, tiny, or at least 2.
 */
#include "geometry/curves/OdGeArcSampleStep.h"

#include <cmath>
#include <numbers>

#include "platform/Turn.h"

double arcSampleStep(double ratio) {
  constexpr double pi = std::numbers::pi;
  if (!(ratio > 0.0)) return pi / 16.0;
  if (ratio < 5e-6) return kTurn / 1000.0;
  if (ratio >= 2.0) return pi / 2.0;
  const double step = 2.0 * std::acos(1.0 - ratio);
  return step > pi / 4.0 ? pi / 4.0 : step;
}
