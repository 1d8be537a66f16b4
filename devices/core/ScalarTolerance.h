#pragma once
// Comparisons of one value against a tolerance, written so that the same rule holds everywhere.
// Every test is made with plain < and >, so a NaN is never above or below: it counts as within.

inline constexpr bool aboveTolerance(double a, double t) { return a > t; }
inline constexpr bool belowNegativeTolerance(double a, double t) { return a < -t; }
inline constexpr bool beyondTolerance(double a, double t) { return a > t || a < -t; }
inline constexpr bool withinTolerance(double a, double t) { return !(a > t) && !(a < -t); }
inline constexpr bool equalWithinTolerance(double a, double b, double t) { return withinTolerance(a - b, t); }
