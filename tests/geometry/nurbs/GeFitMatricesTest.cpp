/*
 * Checks the tridiagonal solver and the dense matrix against results small enough to work out by
 * hand. The band tests fill a system row by row, solve it for whole points and compare each
 * coordinate. The dense tests invert a matrix in place, then use it to multiply a point array. In
 * both, the caller sizes the result beforehand, and a wrong size is refused by an exception from
 * the solver but by a false return from the product.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "geometry/nurbs/OdGeBandMatrix.h"
#include "geometry/nurbs/OdGeMatrix.h"
#include "runtime/errors/OdError.h"

namespace {

// The tolerance is absolute and per coordinate, which suits the single-digit values used here; a
// NaN coordinate makes the comparison false.
bool samePoint(const OdGePoint3d& a, const OdGePoint3d& b) {
  return std::abs(a.x - b.x) < 1e-12 && std::abs(a.y - b.y) < 1e-12 && std::abs(a.z - b.z) < 1e-12;
}

// The two-point interpolation with both end tangents: rows (1,0), (-1,1,0), (0,-1,1), (0,1).
TEST(GeFitMatrices, BandSystemGivesTwoPointInterpolation) {
  OdGeBandMatrix m(4);
  m.diagonal(0) = 1;
  m.upper(0) = 0;
  m.lower(1) = -1;
  m.diagonal(1) = 1;
  m.upper(1) = 0;
  m.lower(2) = 0;
  // Row 2 reads q3 - q2 = h1, so q2 = p1 - h1; in x that is 7 - (-2) = 9.
  m.diagonal(2) = -1;
  m.upper(2) = 1;
  m.lower(3) = 0;
  m.diagonal(3) = 1;
  const OdGePoint3d p0(1, 2, 3), p1(7, -1, 4);
  const OdGePoint3d h0(0.5, 0.25, 0), h1(-2, 1, 1);
  OdGePoint3dArray rhs;
  rhs.push_back(p0);
  rhs.push_back(h0);
  rhs.push_back(h1);
  rhs.push_back(p1);
  OdGePoint3dArray q;
  q.resize(4);
  solveTridiagonal(m, rhs, q);
  EXPECT_TRUE(samePoint(q[0], p0));
  EXPECT_TRUE(samePoint(q[1], OdGePoint3d(p0.x + h0.x, p0.y + h0.y, p0.z + h0.z)));
  EXPECT_TRUE(samePoint(q[2], OdGePoint3d(p1.x - h1.x, p1.y - h1.y, p1.z - h1.z)));
  EXPECT_TRUE(samePoint(q[3], p1));
}

TEST(GeFitMatrices, BandSolveOfEmptyMatrixDoesNothingAndShortResultIsRefused) {
  OdGeBandMatrix empty(0);
  OdGePoint3dArray none;
  solveTridiagonal(empty, none, none);
  EXPECT_TRUE(none.isEmpty());
  OdGeBandMatrix m(3);
  OdGePoint3dArray rhs, result;
  rhs.resize(3);
  result.resize(2);
  EXPECT_THROW(solveTridiagonal(m, rhs, result), OdError);
}

TEST(GeFitMatrices, DenseInvertAndProduct) {
  OdGeMatrix identity(3);
  identity.setToIdentity();
  ASSERT_TRUE(identity.invert());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_DOUBLE_EQ(identity.element(j, i), i == j ? 1.0 : 0.0);

  OdGePoint3dArray points, result;
  points.push_back(OdGePoint3d(1, 2, 3));
  points.push_back(OdGePoint3d(4, 5, 6));
  points.push_back(OdGePoint3d(-1, 0, 9));
  // The result must already hold one point per row.
  EXPECT_FALSE(identity.multiplyPoints(points, result));
  result.resize(3);
  ASSERT_TRUE(identity.multiplyPoints(points, result));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(samePoint(result[i], points[i]));
  OdGePoint3dArray two;
  two.resize(2);
  // Starts as a copy of the good result, so the loop below shows that a refused product writes
  // nothing.
  OdGePoint3dArray untouched(result);
  EXPECT_FALSE(identity.multiplyPoints(two, untouched));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(samePoint(untouched[i], points[i]));

  // A permuted, scaled matrix comes back as its inverse.
  OdGeMatrix m(2);
  // element takes the column first, then the row: this is rows (0, 2) and (4, 0), whose inverse
  // has rows (0, 1/4) and (1/2, 0).
  m.element(0, 0) = 0;
  m.element(1, 0) = 2;
  m.element(0, 1) = 4;
  m.element(1, 1) = 0;
  ASSERT_TRUE(m.invert());
  EXPECT_DOUBLE_EQ(m.element(0, 0), 0.0);
  EXPECT_DOUBLE_EQ(m.element(1, 0), 0.25);
  EXPECT_DOUBLE_EQ(m.element(0, 1), 0.5);
  EXPECT_DOUBLE_EQ(m.element(1, 1), 0.0);
}

TEST(GeFitMatrices, SingularMatrixAndBadIndex) {
  OdGeMatrix m(2);
  m.element(0, 0) = 1;
  m.element(1, 0) = 2;
  m.element(0, 1) = 0;
  m.element(1, 1) = 0;  // a zero row
  EXPECT_FALSE(m.invert());
  EXPECT_THROW(m.element(2, 1), OdError);
  EXPECT_THROW(m.element(0, -1), OdError);
}

}  // namespace
