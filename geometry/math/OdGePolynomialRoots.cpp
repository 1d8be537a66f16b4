/*
 * Finds real roots by reducing each degree to a lower one. polynomialRoots strips leading zeros,
 * divides by the leading coefficient and picks a monic solver. The quartic solver shifts away its
 * cubic term, and the depressed quartic uses a root of a cubic to split into two quadratics.
 * Solvers append at the pointer they are given and return a count, so callers can chain them into
 * one array.
 */
#include "geometry/math/OdGePolynomialRoots.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// An absolute limit, also applied to the discriminant, which is the squared distance of the roots:
// roots less than 1e-5 apart merge into one.
constexpr double kDoubleRootSpread = 1e-10;
constexpr double kThirdTurn = 2.0943951023931953;  // 2 pi / 3
}  // namespace

int solveQuadraticMonic(double a, double b, double* roots) {
  const double disc = a * a - 4.0 * b;
  // Also catches a discriminant that rounding pushed just below zero, which would otherwise lose a
  // double root.
  if (std::fabs(disc) < kDoubleRootSpread) {
    roots[0] = -a / 2.0;
    return 1;
  }
  if (disc < 0.0) return 0;
  const double s = std::sqrt(disc);
  // The larger root comes first: x^2 - 3x + 2 has discriminant 1 and gives 2, then 1.
  roots[0] = (s - a) / 2.0;
  roots[1] = (-a - s) / 2.0;
  return 2;
}

int solveCubicMonic(double a, double b, double c, double* roots) {
  const double q = (a * a - 3.0 * b) / 9.0;
  const double s = (2.0 * a * a * a - 9.0 * a * b + 27.0 * c) / 54.0;
  const double shift = a / 3.0;
  // Three distinct real roots; the condition forces q above 0, so the root and the division below
  // are valid. For x^3 - 6x^2 + 11x - 6, q is 1/3, s is 0 and shift is -2, giving 1, 3, 2 in that
  // order.
  if (s * s < q * q * q) {
    const double x = s / (q * std::sqrt(q));
    // Rounding can push x just past -1 or 1, where acos would return NaN.
    const double angle = x <= -1.0 ? std::numbers::pi : (x >= 1.0 ? 0.0 : std::acos(x));
    const double m = -2.0 * std::sqrt(q);
    const double t = angle / 3.0;
    roots[0] = m * std::cos(t) - shift;
    roots[1] = m * std::cos(t + kThirdTurn) - shift;
    roots[2] = m * std::cos(t - kThirdTurn) - shift;
    return 3;
  }
  // Adding the absolute value of s avoids cancellation; the sign is put back on the next line.
  double t = std::cbrt(std::sqrt(s * s - q * q * q) + std::fabs(s));
  if (s < 0.0) t = -t;
  // Near a triple root t vanishes, and q / -t would divide by almost nothing.
  const double b2 = std::fabs(t) > kDoubleRootSpread ? q / -t : 0.0;
  roots[0] = (-t + b2) - shift;
  // The two complex roots come close to a real double root when their imaginary part is small.
  if (std::fabs(-t - b2) < 0.1) {
    // The shared real part of the pair stands in for the double root. x^3 - 3x + 2 has q = s = 1,
    // so t = 1 and b2 = -1, giving -2 and then 1.
    roots[1] = -(-t + b2) / 2.0 - shift;
    return 2;
  }
  return 1;
}

int solveDepressedQuartic(double a, double b, double c, double* roots) {
  if (b != 0.0) {
    double cubic[4];
    // The cubic is -b^2 at zero, so it has a positive root g, and h = sqrt(g) can divide b.
    const int n = solveCubicMonic(2.0 * a, a * a - 4.0 * c, -b * b, cubic);
    double g = cubic[0];
    // Three roots come unsorted, so the largest is picked. With fewer, the first is already the
    // positive one.
    if (n == 3) g = std::max({cubic[0], cubic[1], cubic[2]});
    if (g < 0.0) return 0;
    const double h = std::sqrt(g);
    // For x^4 - 7x^2 + 6x, g is 9 and h is 3: x^2 + 3x gives 0 and -3, x^2 - 3x + 2 gives 2 and 1.
    int count = solveQuadraticMonic(h, (a + g - b / h) / 2.0, roots);
    count += solveQuadraticMonic(-h, (a + g + b / h) / 2.0, roots + count);
    return count;
  }
  double ys[2];
  // Without a linear term this is a quadratic in x^2; negative values have no real root, and a
  // value of 0 yields 0 twice.
  const int n = solveQuadraticMonic(a, c, ys);
  int count = 0;
  for (int i = 0; i < n; ++i) {
    if (ys[i] < 0.0) continue;
    const double r = std::sqrt(ys[i]);
    roots[count++] = r;
    roots[count++] = -r;
  }
  return count;
}

int solveQuarticMonic(double a, double b, double c, double d, double* roots) {
  if (a == 0.0) return solveDepressedQuartic(b, c, d, roots);
  if (d == 0.0) {
    roots[0] = 0.0;
    // A zero constant term means x divides out, leaving a cubic whose roots go behind the 0.
    return 1 + solveCubicMonic(a, b, c, roots + 1);
  }
  const double e = a / 4.0;
  const double p = b - 6.0 * e * e;
  const double q = c + 8.0 * e * e * e - 2.0 * b * e;
  const double r = d + b * e * e - 3.0 * e * e * e * e - c * e;
  const int n = solveDepressedQuartic(p, q, r, roots);
  // The depressed equation was solved for x + a / 4, so the shift is undone here.
  for (int i = 0; i < n; ++i) roots[i] -= e;
  return n;
}

void polynomialRoots(const OdGeDoubleArray& coefficients, OdGeDoubleArray& roots) {
  // Room for the quartic's worst case: a zero root ahead of three cubic ones, or four from two quadratics.
  double found[5] = {0, 0, 0, 0, 0};
  int n = 0;
  const double* k = coefficients.getPtr();
  // A leading coefficient of exactly 0 lowers the degree instead of dividing by it.
  OdGeDoubleArray::size_type count = coefficients.length();
  while (count > 1 && count <= 5 && k[count - 1] == 0.0) --count;
  switch (count) {
    case 2:
      found[0] = -k[0] / k[1];
      n = 1;
      break;
    case 3: n = solveQuadraticMonic(k[1] / k[2], k[0] / k[2], found); break;
    case 4: n = solveCubicMonic(k[2] / k[3], k[1] / k[3], k[0] / k[3], found); break;
    case 5: n = solveQuarticMonic(k[3] / k[4], k[2] / k[4], k[1] / k[4], k[0] / k[4], found); break;
    default: break;
  }
  // Cleared only after the last read of the coefficients, so both arguments may be the same array.
  roots.resize(0);
  for (int i = 0; i < n; ++i)
    if (std::isfinite(found[i])) roots.append(found[i]);
}
