#pragma once
// Small helpers shared by the geometry tests.

#include <gtest/gtest.h>

#include <vector>

#include "geometry/math/OdGeMatrix3d.h"
#include "runtime/errors/OdError.h"

// Runs the statement and answers the code of the OdError it raises, or -1 when none is raised.
template <class F>
int geErrorCodeOf(F&& f) {
  try {
    f();
  } catch (const OdError& e) {
    return static_cast<int>(e.code());
  }
  return -1;
}

inline void expectNear(const OdGePoint3d& a, const OdGePoint3d& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

inline void expectNear(const OdGeVector3d& a, const OdGeVector3d& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

#include <string>

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "runtime/strings/OdString.h"

// The text of the not-implemented error the statement raises ("none" when it raises nothing).
template <class F>
std::u16string geNotImplementedTextOf(F&& f) {
  try {
    f();
  } catch (const OdError_GeNotImplemted& e) {
    const OdString text = e.fullDescription();
    return std::u16string(text.wideChars(), text.characterCount());
  } catch (const OdError&) {
    return u"other error";
  }
  return u"none";
}

inline std::u16string geNotImplementedText(const char16_t* method, const char16_t* kind) {
  return std::u16string(u"Not implemented yet method ") + method + u" for Ge type " + kind;
}

// The signed area of a closed polygon of anything with x and y: positive counter-clockwise.
template <class Points>
double signedAreaOf(const Points& pts) {
  double sum = 0.0;
  using Index = decltype(pts.size());
  const Index n = pts.size();
  for (Index i = 0; i < n; ++i) {
    const auto& a = pts[i];
    const auto& b = pts[(i + 1) % n];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum / 2;
}

// A point of a B-spline curve by de Boor's recurrence, for knots of any ends.
inline OdGePoint3d deBoor(int degree, const std::vector<double>& t, std::vector<OdGePoint3d> p, double u) {
  int k = degree;
  while (k + 1 < static_cast<int>(p.size()) && t[static_cast<std::size_t>(k + 1)] <= u) ++k;
  std::vector<OdGePoint3d> d(p.begin() + (k - degree), p.begin() + k + 1);
  for (int r = 1; r <= degree; ++r)
    for (int j = degree; j >= r; --j) {
      const int i = j + k - degree;
      const double a = (u - t[static_cast<std::size_t>(i)]) /
                       (t[static_cast<std::size_t>(i + degree + 1 - r)] - t[static_cast<std::size_t>(i)]);
      d[static_cast<std::size_t>(j)] = d[static_cast<std::size_t>(j - 1)] +
                                       (d[static_cast<std::size_t>(j)] - d[static_cast<std::size_t>(j - 1)]) * a;
    }
  return d[static_cast<std::size_t>(degree)];
}
