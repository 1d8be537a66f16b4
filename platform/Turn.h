#pragma once
// Pi and a turn, the one home of both for every layer: pi is std::numbers::pi, a turn (2 pi radians)
// kTurn and half a turn kHalfTurn. An angle is brought into one turn through the helpers of
// geometry/math/OdGeBoundedSteps.h; tools/tidy finds a turn written otherwise than as kTurn.
#include <numbers>

inline constexpr double kTurn = 2.0 * std::numbers::pi;
inline constexpr double kHalfTurn = std::numbers::pi;
