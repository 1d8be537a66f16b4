#pragma once
// Clamping the ends of a knot vector by knot insertion, for B-spline curves and nets.

#include <algorithm>
#include <cstddef>
#include <vector>

// Knot insertion on one direction of a tensor net, so that both ends of its knot vector carry the
// degree + 1 equal knots the NURBS library expects (it copies overlapping memory on other ends). The
// net keeps its shape over the knot range [t(degree), t(count)]; what lies outside is dropped.
struct OdGeClampedNet {
  std::vector<double> knots;
  int degree = 0;
  int count = 0;  // control points along this direction
  int across = 0;  // control points along the other one
  int stride = 3;  // doubles a point
  bool alongU = true;
  std::vector<double> coefficients;  // (j * countU + i) * stride, i along U

  double* point(std::vector<double>& c, int along, int other, int countAlong) const {
    const int i = alongU ? along : other, j = alongU ? other : along;
    const int countU = alongU ? countAlong : across;
    return c.data() + static_cast<std::size_t>(j * countU + i) * stride;
  }
  int multiplicity(double u) const {
    int m = 0;
    for (double k : knots) m += k == u ? 1 : 0;
    return m;
  }
  // Boehm's insertion of u, which lies in [knots[degree], knots[count]].
  void insert(double u) {
    int k = degree;
    while (k + 1 < count && knots[static_cast<std::size_t>(k + 1)] <= u) ++k;
    std::vector<double> next(static_cast<std::size_t>(count + 1) * across * stride);
    for (int other = 0; other < across; ++other)
      for (int i = 0; i <= count; ++i) {
        double* q = point(next, i, other, count + 1);
        if (i <= k - degree) {
          std::copy_n(point(coefficients, i, other, count), stride, q);
        } else if (i > k) {
          std::copy_n(point(coefficients, i - 1, other, count), stride, q);
        } else {
          const double a = (u - knots[static_cast<std::size_t>(i)]) /
                           (knots[static_cast<std::size_t>(i + degree)] - knots[static_cast<std::size_t>(i)]);
          const double* p0 = point(coefficients, i - 1, other, count);
          const double* p1 = point(coefficients, i, other, count);
          for (int d = 0; d < stride; ++d) q[d] = (1.0 - a) * p0[d] + a * p1[d];
        }
      }
    knots.insert(knots.begin() + k + 1, u);
    coefficients.swap(next);
    ++count;
  }
  // Keeps the points [first, first + kept) and the knots [first, first + kept + degree + 1).
  void keep(int first, int kept) {
    std::vector<double> next(static_cast<std::size_t>(kept) * across * stride);
    for (int other = 0; other < across; ++other)
      for (int i = 0; i < kept; ++i)
        std::copy_n(point(coefficients, first + i, other, count), stride, point(next, i, other, kept));
    knots = std::vector<double>(knots.begin() + first, knots.begin() + first + kept + degree + 1);
    coefficients.swap(next);
    count = kept;
  }
  void clampStart() {
    const double start = knots[static_cast<std::size_t>(degree)];
    while (multiplicity(start) < degree + 1) insert(start);
    // The kept net begins degree knots before the last start knot.
    int lastStart = 0;
    for (int k = 0; k < static_cast<int>(knots.size()); ++k)
      if (knots[static_cast<std::size_t>(k)] == start) lastStart = k;
    if (lastStart - degree > 0) keep(lastStart - degree, count - (lastStart - degree));
  }
  void clampEnd() {
    const double end = knots[static_cast<std::size_t>(count)];
    while (multiplicity(end) < degree + 1) insert(end);
    // And ends before the first end knot.
    int firstEnd = 0;
    while (knots[static_cast<std::size_t>(firstEnd)] < end) ++firstEnd;
    if (firstEnd < count) keep(0, firstEnd);
  }
  void clamp() {
    clampStart();
    clampEnd();
  }
  // Exactly degree + 1 equal knots in front: the library copies overlapping memory for more as well.
  bool clamped() const {
    return multiplicity(knots[static_cast<std::size_t>(degree)]) >= degree + 1 &&
           knots.front() == knots[static_cast<std::size_t>(degree)] &&
           knots[static_cast<std::size_t>(degree + 1)] != knots.front() &&
           knots.back() == knots[static_cast<std::size_t>(count)];
  }
};
