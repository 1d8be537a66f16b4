#pragma once
// Small helpers shared by the geometry tests.

#include <gtest/gtest.h>

#include "geometry/OdGeMatrix3d.h"
#include "runtime/OdError.h"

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
