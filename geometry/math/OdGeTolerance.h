#pragma once
// Tolerance record against which every geometric decision is taken.

struct OdGeTolerance {
  double vectorTolerance;  // directions, vector equality, zero length, matrix entries
  double pointTolerance;  // point equality by distance, on-entity tests

  // Made with parentheses as well as braces: compilers before parenthesised aggregate
  // initialisation refuse OdGeTolerance(a, b) otherwise.
  OdGeTolerance() = default;
  constexpr OdGeTolerance(double vector, double point) : vectorTolerance(vector), pointTolerance(point) {}

  constexpr double equalVector() const { return vectorTolerance; }
  constexpr double equalPoint() const { return pointTolerance; }
  void setEqualVector(double v) { vectorTolerance = v; }
  void setEqualPoint(double v) { pointTolerance = v; }
};

inline constexpr OdGeTolerance geDefaultTolerance{1e-10, 1e-10};
inline constexpr OdGeTolerance geZeroTolerance{0.0, 0.0};

inline constexpr bool toleranceLess(double x, double y, double tolerance) { return x < y - tolerance; }
inline constexpr bool toleranceGreater(double x, double y, double tolerance) { return x > y + tolerance; }
inline constexpr bool toleranceNotGreater(double x, double y, double tolerance) { return x <= y + tolerance; }

// 1 when a - b > tolerance, -1 when a - b < -tolerance, else 0.
inline constexpr int compareWithTolerance(double a, double b, double tolerance) {
  return (a - b > tolerance) ? 1 : ((a - b < -tolerance) ? -1 : 0);
}
