/*
 * Exercises the 3D vector, matrix, point and box classes, plus the flat vector and the carrying of
 * a plane's normal through a transform. Most tests run a table of cases through one operation and
 * compare with values worked out by hand, many of them placed on or just beside a tolerance so
 * that a change from "above" to "at least" is noticed. Operations that change their object work on
 * a copy of the table entry. Failures are read in two ways: as a status or bool from the call, or
 * as an error code caught by geErrorCodeOf, which answers -1 when nothing was raised.
 */
#include <cmath>
#include <numbers>
#include <type_traits>

#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/math/OdGeCarriedPlane.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/flat/OdGeFlatVector.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_vector_matrix_test {

// The sizes pin the layouts to bare doubles: 3 for a point or vector, 16 for a matrix, 6 for a
// box. A virtual function or an extra data member would stop the build here.
static_assert(std::is_standard_layout_v<OdGePoint3d> && sizeof(OdGePoint3d) == 24);
static_assert(std::is_standard_layout_v<OdGeVector3d> && sizeof(OdGeVector3d) == 24);
static_assert(std::is_standard_layout_v<OdGeMatrix3d> && sizeof(OdGeMatrix3d) == 128);
static_assert(std::is_standard_layout_v<OdGeExtents3d> && sizeof(OdGeExtents3d) == 48);

namespace {
constexpr double kPi = std::numbers::pi;

struct TransformCase {
  const char* name;
  OdGeMatrix3d matrix;
  OdGePoint3d in;
  OdGePoint3d out;
};

TEST(GeMatrix3dTest, TransformsMapPointsAsExpected) {
  // With 2 in the bottom right corner, w becomes 2 for a point, so (2, 4, 6) must come out as (1,
  // 2, 3).
  OdGeMatrix3d projective;
  projective.entry[3][3] = 2.0;
  // Two rows worked through: scaling by 2 about (1, 1, 1) doubles the offset (1, 2, 3) of the
  // point (2, 3, 4) and gives (3, 5, 7). In the frame case (2, 0, 0) lies one unit along x from
  // the source origin, so it lands one unit along the target's first axis, y, from (0, 0, 5).
  const TransformCase cases[] = {
      {"translation", OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 2, 3)), {1, 1, 1}, {2, 3, 4}},
      {"uniform scale about centre", OdGeMatrix3d::makeUniformScaling(2.0, OdGePoint3d(1, 1, 1)), {2, 3, 4}, {3, 5, 7}},
      {"axis scale", OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 2, 3), OdGePoint3d(0, 0, 0)), {1, 1, 1}, {1, 2, 3}},
      {"rotation about z", OdGeMatrix3d::makeRotationMatrix(kPi / 2, geAxisZ), {1, 0, 0}, {0, 1, 0}},
      {"rotation about long z axis",
       OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, 2)),
       {1, 0, 0},
       {0, 1, 0}},
      {"rotation about -z turns clockwise",
       OdGeMatrix3d::makeRotationMatrix(kPi / 2, OdGeVector3d(0, 0, -1)),
       {1, 0, 0},
       {0, -1, 0}},
      {"rotation about x", OdGeMatrix3d::makeRotationMatrix(kPi / 2, geAxisX), {0, 1, 0}, {0, 0, 1}},
      {"rotation about y", OdGeMatrix3d::makeRotationMatrix(kPi / 2, geAxisY), {0, 0, 1}, {1, 0, 0}},
      {"rotation about centre",
       OdGeMatrix3d::makeRotationMatrix(kPi, geAxisZ, OdGePoint3d(1, 1, 0)),
       {2, 1, 5},
       {0, 1, 5}},
      {"rotation below threshold", OdGeMatrix3d::makeRotationMatrix(5e-11, geAxisZ), {1, 0, 0}, {1, 0, 0}},
      {"frame to frame",
       OdGeMatrix3d::makeFrameToFrame(OdGePoint3d(1, 0, 0), geAxisX, geAxisY, geAxisZ, OdGePoint3d(0, 0, 5), geAxisY,
                                      -geAxisX, geAxisZ),
       {2, 0, 0},
       {0, 1, 5}},
      {"division by w", projective, {2, 4, 6}, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3d p = c.in;
    p.transformBy(c.matrix);
    expectNear(p, c.out);
  }
}

TEST(GeMatrix3dTest, RotationThresholdsAndHugeAngle) {
  // Entries are addressed as [row][column], so [1][0] holds the sine of a turn about z.
  const OdGeMatrix3d tiny = OdGeMatrix3d::makeRotationMatrix(1e-10, geAxisZ);
  EXPECT_EQ(tiny.entry[1][0], std::sin(1e-10));  // exactly 1e-10 rotates
  // An enormous angle and an axis without direction are refused with an error instead of giving a
  // meaningless matrix.
  EXPECT_EQ(geErrorCodeOf([] { OdGeMatrix3d::makeRotationMatrix(2e10, geAxisZ); }), eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([] { OdGeMatrix3d::makeRotationMatrix(1.0, OdGeVector3d(0, 0, 0)); }), eInvalidInput);
}

struct InverseCase {
  const char* name;
  double diagonal;  // 3x3 part = diagonal * identity
  bool invertible;
};

TEST(GeMatrix3dTest, InverseAndSingularMatrices) {
  // The determinant of d times the identity is d cubed, so 1e-100 gives 1e-300 and this cube root
  // gives 1e-301. The two cases sit on either side of the limit below which a matrix counts as
  // singular.
  const double cubeRoot301 = std::cbrt(1e-301);
  const InverseCase cases[] = {
      {"regular", 2.0, true},
      {"determinant 1e-300", 1e-100, true},
      {"determinant 1e-301", cubeRoot301, false},
      {"zero", 0.0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeMatrix3d m = OdGeMatrix3d::makeUniformScaling(c.diagonal);
    m.setTranslation(OdGeVector3d(1, 2, 3));
    OdGeMatrix3d r;
    // A wrong entry is planted in the target, so an inverse that left part of r unwritten would
    // fail the product check.
    r.entry[0][1] = 42.0;
    if (c.invertible) {
      EXPECT_EQ(geErrorCodeOf([&] { m.inverted(r); }), -1);
      EXPECT_TRUE(OdGeMatrix3d().isEqualTo(m * r, OdGeTolerance{1e-9, 1e-9}));
    } else {
      EXPECT_EQ(geErrorCodeOf([&] { m.inverted(r); }), eDegenerateGeometry);
      // The same limit passed explicitly: invertInto reports a singular matrix by returning false
      // where inverted raises eDegenerateGeometry.
      EXPECT_FALSE(m.invertInto(r, 1e-300));
    }
  }
}

TEST(GeMatrix3dTest, InverseIgnoresProjectiveRowAndAliases) {
  OdGeMatrix3d m = OdGeMatrix3d::makeRotationMatrix(0.3, OdGeVector3d(1, 2, 3), OdGePoint3d(4, 5, 6));
  // The copy is taken before the bottom row is altered. The inverse must match this affine matrix,
  // since the projective entries are left out of the inversion and the result gets a bottom row of
  // 0, 0, 0, 1.
  const OdGeMatrix3d affine = m;
  m.entry[3][0] = 0.5;
  m.entry[3][3] = 3.0;
  OdGeMatrix3d r;
  m.inverted(r);
  EXPECT_EQ(r.entry[3][0], 0.0);
  EXPECT_EQ(r.entry[3][3], 1.0);
  EXPECT_TRUE((affine * r).isEqualTo(OdGeMatrix3d(), OdGeTolerance{1e-12, 1e-12}));
  OdGeMatrix3d same = affine;
  same.invertInPlace();
  EXPECT_TRUE(same.isEqualTo(r, OdGeTolerance{1e-15, 1e-15}));
  OdGeMatrix3d prod = affine;
  // Target and both operands are the same object, so the product has to be complete before the
  // first entry is overwritten.
  prod.assignProduct(prod, prod);
  EXPECT_TRUE(prod.isEqualTo(affine * affine, OdGeTolerance{1e-15, 1e-15}));
}

// The x axis of the frame is the reference axis crossed with the normal. A reference nearly
// parallel to the normal would make that product almost zero, which is why normals close to z
// switch to y.
TEST(GeMatrix3dTest, FramesOfNormalsChooseReference) {
  // (0.01, 0.01, 1) is close to z: the y axis is the reference; (0.02, 0, 1) is not.
  const OdGeMatrix3d a = OdGeMatrix3d::normalFrameToWorld(OdGeVector3d(0.01, 0.01, 1));
  const OdGeVector3d na = OdGeVector3d(0.01, 0.01, 1).normal();
  expectNear(a.axisX(), geAxisY.crossProduct(na).normal());
  const OdGeMatrix3d b = OdGeMatrix3d::normalFrameToWorld(OdGeVector3d(0.02, 0, 1));
  const OdGeVector3d nb = OdGeVector3d(0.02, 0, 1).normal();
  expectNear(b.axisX(), geAxisZ.crossProduct(nb).normal());
  expectNear(b.axisZ(), nb);
  EXPECT_TRUE(b.hasPerpendicularAxes());
  // perpendicular() follows the same rule as the frame, so both give the same x axis for one
  // normal. Code that mixes the two depends on this agreement.
  expectNear(OdGeVector3d(0.02, 0, 1).perpendicular(), b.axisX());
  const OdGeMatrix3d back = OdGeMatrix3d::worldToNormalFrame(OdGeVector3d(0.02, 0, 1));
  EXPECT_TRUE((back * b).isEqualTo(OdGeMatrix3d(), OdGeTolerance{1e-12, 1e-12}));
}

TEST(GeMatrix3dTest, Queries) {
  OdGeMatrix3d m;
  // A corner entry other than 1 does not count as perspective, although it does divide transformed
  // points, as the "division by w" case shows. The other entries of the bottom row do count, even
  // at 1e-9.
  m.entry[3][3] = 5.0;
  EXPECT_FALSE(m.hasPerspective());
  m.entry[3][1] = 1e-9;
  EXPECT_TRUE(m.hasPerspective());

  OdGeMatrix3d s = OdGeMatrix3d::makeUniformScaling(3.0);
  EXPECT_TRUE(s.isOrthogonalUniformScale());
  EXPECT_DOUBLE_EQ(s.largestAxisScale(), 3.0);
  EXPECT_FALSE(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 2, 1)).isOrthogonalUniformScale());
  OdGeMatrix3d flat;
  // The x and y axes are parallel here, so the three axes span no volume even though none of them
  // is zero.
  flat.setFromAxes(geOriginPoint, geAxisX, geAxisX * 2.0, geAxisZ);
  EXPECT_TRUE(flat.hasDegenerateAxes());
  EXPECT_FALSE(s.hasDegenerateAxes());

  OdGeMatrix3d snap;
  // The two entries lie on either side of the snapping limit: 1e-11 becomes an exact zero, while
  // 1e-9 has to survive unchanged.
  snap.entry[0][1] = 1e-11;
  snap.entry[0][2] = 1e-9;
  snap.snapSmallEntriesToZero();
  EXPECT_EQ(snap.entry[0][1], 0.0);
  EXPECT_EQ(snap.entry[0][2], 1e-9);

  OdGeMatrix3d t;
  // The transpose covers the full 4x4 matrix, so a translation entry moves into the bottom row.
  t.entry[0][3] = 7.0;
  t.transposeInPlace();
  EXPECT_EQ(t.entry[3][0], 7.0);
  EXPECT_EQ(t.entry[0][3], 0.0);
}

TEST(GeMatrix3dTest, VectorsIgnoreTranslation) {
  const OdGeMatrix3d m = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(5, 5, 5));
  OdGeVector3d v(1, 2, 3);
  v.transformBy(m);
  expectNear(v, OdGeVector3d(1, 2, 3));
  // A quarter turn about z maps (x, y) to (-y, x), so (1, 2, 3) becomes (-2, 1, 3).
  v.rotateAbout(kPi / 2, geAxisZ);
  expectNear(v, OdGeVector3d(-2, 1, 3));
}

struct NormaliseCase {
  const char* name;
  OdGeVector3d v;
  OdGeTolerance tol;
  // 0 means the vector was normalised; 1 means it was not longer than the tolerance and stays as
  // it was.
  int status;
};

// A plane carried by a transform keeps a normal square to it: under a scale that differs per axis
// the normal carried itself would not be; a mirror turns the side it faces; a transform that flattens
// the plane leaves no normal.
TEST(GeMatrix3dTest, ThePlanesNormalIsCarriedSquareToThePlane) {
  // Scaling y by 3 shows why a normal can't be carried like a direction. (0, 1, 1) would become
  // (0, 3, 1), whose dot product with the carried in-plane direction (0, 3, -1) is 8, while (0, 1,
  // 3) gives 3 - 3 = 0.
  const OdGeMatrix3d stretched = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 3, 1));
  const OdGeMatrix3d turned = OdGeMatrix3d::makeRotationMatrix(std::numbers::pi / 2, OdGeVector3d(1, 0, 0));
  const OdGeMatrix3d mirrored = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(-1, 1, 1));
  // This matrix has no inverse, so a method built on inverting it would fail. The plane with
  // normal y keeps both of its directions and still has a normal; the plane with normal z
  // collapses to a line and has none.
  const OdGeMatrix3d flattened = OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 0, 1));
  const struct {
    const char* name;
    OdGeMatrix3d xform;
    OdGeVector3d normal;
    OdGeVector3d carried;
  } cases[] = {
      // The plane of (1, 0, 0) and (0, 1, -1) becomes that of (1, 0, 0) and (0, 3, -1).
      {"stretched", stretched, {0, 1, 1}, OdGeVector3d(0, 1, 3).normal()},
      {"turned", turned, {0, 0, 1}, {0, -1, 0}},
      {"turned and stretched", stretched * turned, {0, 0, 1}, {0, -1, 0}},
      {"flattened across the plane", flattened, {0, 1, 0}, {0, 1, 0}},
  };
  for (const auto& c : cases) {
    const OdGeVector3d n = odgeNormalOfCarriedPlane(c.xform, c.normal);
    // isParallelTo also accepts the opposite direction, so this table fixes the line of the normal
    // but not the side it faces.
    EXPECT_TRUE(n.isParallelTo(c.carried)) << c.name << ": " << n.x << ", " << n.y << ", " << n.z;
    EXPECT_NEAR(n.length(), 1.0, 1e-12) << c.name;
  }
  // Mirrored, the plane is the same and its normal may face either way.
  EXPECT_TRUE(odgeNormalOfCarriedPlane(mirrored, OdGeVector3d(0, 0, 1)).isParallelTo(OdGeVector3d(0, 0, 1)));
  // A lost plane is reported as a zero vector rather than an error, and so is a zero normal given
  // as input. Callers have to test the length before using the result as a direction.
  EXPECT_TRUE(odgeNormalOfCarriedPlane(flattened, OdGeVector3d(0, 0, 1)).length() == 0.0);
  EXPECT_TRUE(odgeNormalOfCarriedPlane(OdGeMatrix3d(), OdGeVector3d()).length() == 0.0);
}

TEST(GeVector3dTest, NormaliseWithStatus) {
  // The extreme rows guard the length calculation: squaring 1e300 overflows to infinity and
  // squaring 1e-300 underflows to zero, so a plain root of the sum of squares would fail both.
  // Length has to exceed the tolerance, not merely reach it.
  const NormaliseCase cases[] = {
      {"unit", {3, 4, 0}, geDefaultTolerance, 0},
      {"too short", {1e-11, 0, 0}, geDefaultTolerance, 1},
      {"exactly at tolerance", {1e-10, 0, 0}, geDefaultTolerance, 1},
      {"tiny but zero tolerance", {1e-300, 0, 0}, geZeroTolerance, 0},
      {"zero with zero tolerance", {0, 0, 0}, geZeroTolerance, 1},
      {"huge components", {1e300, 1e300, 0}, geDefaultTolerance, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeVector3d v = c.v;
    // -1 is neither of the expected codes, so a status that was not written is noticed.
    int status = -1;
    v.normalizeWithStatus(c.tol, status);
    EXPECT_EQ(status, c.status);
    if (c.status == 0)
      EXPECT_NEAR(v.length(), 1.0, 1e-15);
    else
      EXPECT_TRUE(v.isEqualTo(c.v, geZeroTolerance));
    OdGeVector3d w = c.v;
    // A fresh copy is needed because v may already have unit length. makeUnitLength applies the
    // same limit but raises eInvalidInput where the other call sets status 1.
    EXPECT_EQ(geErrorCodeOf([&] { w.makeUnitLength(c.tol); }), c.status == 0 ? -1 : eInvalidInput);
  }
  EXPECT_DOUBLE_EQ(OdGeVector3d(1e300, 1e300, 1e300).length(), std::sqrt(3.0) * 1e300);
  EXPECT_EQ(OdGeVector3d(0, 0, 0).length(), 0.0);
  OdGeVector3d r(0, 3, 4);
  // The length 5 does not exceed the limit 5, so the answer is 0 and r stays as it was. The next
  // call proves that: had r been normalised here, its length would be 1 and the answer with limit
  // 4 could not be 5.
  EXPECT_EQ(r.normalizeReturningLength(5.0), 0.0);
  EXPECT_EQ(r.normalizeReturningLength(4.0), 5.0);
}

struct DirectionCase {
  const char* name;
  OdGeVector3d a;
  OdGeVector3d b;
  OdGeTolerance tol;
  bool parallel;
  bool sameDirection;
  bool perpendicular;
  // 0 when both vectors are usable, 1 when the first is too short, 2 when the second is. With two
  // zero vectors the first is reported.
  int status;
};

TEST(GeVector3dTest, ParallelAndPerpendicularUnderTolerances) {
  const OdGeTolerance loose{1e-3, 1e-3};
  // Zero vectors have fixed answers: two of them are parallel, equally directed and perpendicular
  // at once, while one zero vector against a real one is perpendicular only. Code that treats
  // these relations as exclusive has to look at the status first.
  const DirectionCase cases[] = {
      {"same", {1, 0, 0}, {5, 0, 0}, geDefaultTolerance, true, true, false, 0},
      {"opposite", {1, 0, 0}, {-2, 0, 0}, geDefaultTolerance, true, false, false, 0},
      {"slightly off, strict", {1, 0, 0}, {1, 1e-6, 0}, geDefaultTolerance, false, false, false, 0},
      {"slightly off, loose", {1, 0, 0}, {1, 1e-6, 0}, loose, true, true, false, 0},
      {"orthogonal", {1, 0, 0}, {0, 0, 3}, geDefaultTolerance, false, false, true, 0},
      {"nearly orthogonal, loose", {1, 0, 0}, {1e-4, 1, 0}, loose, false, false, true, 0},
      {"nearly orthogonal, strict", {1, 0, 0}, {1e-4, 1, 0}, geDefaultTolerance, false, false, false, 0},
      {"two zeros", {0, 0, 0}, {0, 0, 0}, geDefaultTolerance, true, true, true, 1},
      {"zero first", {0, 0, 0}, {1, 0, 0}, geDefaultTolerance, false, false, true, 1},
      {"zero second", {1, 0, 0}, {0, 0, 0}, geDefaultTolerance, false, false, true, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int status = -1;
    EXPECT_EQ(c.a.isParallelTo(c.b, c.tol, status), c.parallel);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(c.a.isSameDirectionAs(c.b, c.tol), c.sameDirection);
    int sameStatus = -1;
    EXPECT_EQ(c.a.isSameDirectionAs(c.b, c.tol, sameStatus), c.sameDirection);
    EXPECT_EQ(sameStatus, c.status);
    EXPECT_EQ(c.a.isPerpendicularTo(c.b, c.tol), c.perpendicular);
  }
}

TEST(GeVector3dTest, AnglesAndPerpendiculars) {
  // A zero vector has no angle, yet the answer is 0 and no error is raised, unlike perpendicular()
  // further down.
  EXPECT_EQ(OdGeVector3d(0, 0, 0).angleBetween(geAxisX), 0.0);
  EXPECT_NEAR(geAxisX.angleBetween(geAxisY), kPi / 2, 1e-15);
  EXPECT_NEAR(geAxisX.angleBetween(-geAxisX), kPi, 1e-15);
  // The third argument decides the side from which the turn is counted. x cross y is +z, which
  // points against -z, so the plain angle of pi/2 becomes 2 pi - pi/2 = 3 pi/2.
  EXPECT_NEAR(geAxisX.angleAround(geAxisY, -geAxisZ), 3 * kPi / 2, 1e-15);
  EXPECT_NEAR(geAxisX.angleAround(geAxisY, geAxisZ), kPi / 2, 1e-15);
  // a triple product of exactly -1e-10 keeps the plain angle
  EXPECT_NEAR(geAxisX.angleAround(geAxisY, OdGeVector3d(0, 0, -1e-10)), kPi / 2, 1e-15);

  expectNear(OdGeVector3d(0, 0, 5).perpendicular(), OdGeVector3d(1, 0, 0));
  expectNear(OdGeVector3d(1, 0, 0).perpendicular(), OdGeVector3d(0, 1, 0));
  EXPECT_EQ(geErrorCodeOf([] { OdGeVector3d(0, 0, 0).perpendicular(); }), eInvalidInput);
  // The length of the removed direction plays no part: along (0, 0, 7) just the z part of (1, 2,
  // 3) disappears.
  expectNear(OdGeVector3d(1, 2, 3).withoutComponentAlong(OdGeVector3d(0, 0, 7)), OdGeVector3d(1, 2, 0));
  EXPECT_EQ(geErrorCodeOf([] { geAxisX.withoutComponentAlong(OdGeVector3d(0, 0, 0)); }), eInvalidInput);
  // == and != compare under the default tolerance, so a difference of 1e-11 is equal and one of
  // 1e-9 is not.
  EXPECT_TRUE(OdGeVector3d(1, 1, 1) == OdGeVector3d(1 + 1e-11, 1, 1));
  EXPECT_TRUE(OdGeVector3d(1, 1, 1) != OdGeVector3d(1 + 1e-9, 1, 1));
}

// Vectors against a plane's axes, and the matrices built from vectors and planes.
TEST(GeVector3dTest, PlaneAxesAndMatrices) {
  // The plane z = 2 with u axis (0, 1, 0): its second axis is normal x u = (-1, 0, 0).
  const OdGePlane plane(OdGePoint3d(0, 0, 2), OdGeVector3d(0, 1, 0), OdGeVector3d(-1, 0, 0));
  struct Case {
    OdGeVector3d v;
    OdGeFlatVector inPlane;
    double angle;
  } const cases[] = {
      {{0, 1, 0}, {1, 0}, 0.0},
      {{-1, 0, 0}, {0, 1}, kPi / 2},
      {{1, 0, 5}, {0, -1}, 3 * kPi / 2},  // the normal part is dropped
      {{0, -2, 0}, {-2, 0}, kPi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.v.x << "," << c.v.y << "," << c.v.z);
    // The result holds the dot products with the two axes. For (1, 0, 5) they are 0 and -1, which
    // is the angle 3 pi/2 and not -pi/2. Lengths are kept, as (0, -2, 0) gives (-2, 0), and the
    // plane's origin at z = 2 has no influence.
    const OdGeFlatVector w = c.v.convertToPlaneAxes(plane);
    EXPECT_NEAR(w.x, c.inPlane.x, 1e-15);
    EXPECT_NEAR(w.y, c.inPlane.y, 1e-15);
    EXPECT_NEAR(c.v.angleInPlaneAxes(plane), c.angle, 1e-15);
  }

  expectNear(OdGePoint3d(1, 1, 1).transformBy(OdGeVector3d(1, 2, 3).asTranslationMatrix()), OdGePoint3d(2, 3, 4), 0);
  OdGeMatrix3d mirror;
  // Mirroring in z = 2 sends z to 4 - z, so 5 becomes -1 while x and y stay.
  mirror.setToReflectionInPlane(plane);
  expectNear(OdGePoint3d(1, 1, 5).transformBy(mirror), OdGePoint3d(1, 1, -1));
  OdGeVector3d product;
  product.setToProduct(
      OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(9, 9, 9)) * OdGeMatrix3d::makeUniformScaling(2.0),
      OdGeVector3d(1, 2, 3));
  expectNear(product, OdGeVector3d(2, 4, 6), 0);  // the translation does not move vectors
}

TEST(GeFlatVectorTest, NormalizeWithStatus) {
  struct Case {
    OdGeFlatVector v;
    int status;
    OdGeFlatVector result;
  } const cases[] = {
      {{3, 4}, 0, {0.6, 0.8}}, {{1e-11, 0}, 1, {1e-11, 0}}, {{1e-10, 0}, 1, {1e-10, 0}},  // not above the tolerance
  };
  // The flat vector uses the same status codes as the 3D one: (3, 4) has length 5 and becomes
  // (0.6, 0.8), whereas a vector of exactly 1e-10 is refused and kept.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v.x);
    OdGeFlatVector v = c.v;
    int status = -1;
    v.normalizeWithStatus(geDefaultTolerance, status);
    EXPECT_EQ(status, c.status);
    EXPECT_NEAR(v.x, c.result.x, 1e-15);
    EXPECT_NEAR(v.y, c.result.y, 1e-15);
  }
}

TEST(GeExtents3dTest, EmptyStateAndGrowth) {
  OdGeExtents3d e;
  // An empty box has its minimum far above its maximum. The first point is then lower than the one
  // and higher than the other, so it replaces both corners without a special case.
  EXPECT_EQ(e.minPoint().x, 1e20);
  EXPECT_EQ(e.maxPoint().z, -1e20);
  EXPECT_FALSE(e.isNonEmpty());
  e.includePoint(OdGePoint3d(1, 2, 3));
  EXPECT_TRUE(e.isNonEmpty());
  expectNear(e.minPoint(), OdGePoint3d(1, 2, 3), 0);
  expectNear(e.maxPoint(), OdGePoint3d(1, 2, 3), 0);
  // The box grows to cover itself and a copy of itself moved by the vector: (1, 2, 3) joined with
  // (2, 1, 3) gives the corners (1, 1, 3) and (2, 2, 3).
  e.includeTranslated(OdGeVector3d(1, -1, 0));
  expectNear(e.minPoint(), OdGePoint3d(1, 1, 3), 0);
  expectNear(e.maxPoint(), OdGePoint3d(2, 2, 3), 0);
  OdGeExtents3d other;
  other.includeExtents(e);
  expectNear(other.maxPoint(), OdGePoint3d(2, 2, 3), 0);
  e.includeExtents(OdGeExtents3d());
  expectNear(e.minPoint(), OdGePoint3d(1, 1, 3), 0);
}

TEST(GeExtents3dTest, ReboxAfterTransform) {
  OdGeExtents3d e;
  // The corners are given in mixed order and have to be sorted per axis, here to (0, 0, 0) and (2,
  // 2, 1).
  e.setFromCorners(OdGePoint3d(2, 2, 0), OdGePoint3d(0, 0, 1));
  // The new box encloses the turned corners: (2, 0) goes to (h, h), (0, 2) to (-h, h) and (2, 2)
  // to (0, 2h). It is wider than the old one, so turning it back would not restore the original
  // box.
  e.reboxAfterTransform(OdGeMatrix3d::makeRotationMatrix(kPi / 4, geAxisZ));
  const double h = std::sqrt(2.0);
  expectNear(e.minPoint(), OdGePoint3d(-h, 0, 0));
  expectNear(e.maxPoint(), OdGePoint3d(h, 2 * h, 1));
  // The empty box stays empty instead of turning into a huge box.
  OdGeExtents3d empty;
  empty.reboxAfterTransform(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(1, 1, 1)));
  EXPECT_FALSE(empty.isNonEmpty());
}

TEST(GeExtents3dTest, RelationsUnderTolerance) {
  const OdGeExtents3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  const OdGeExtents3d touching(OdGePoint3d(1 + 1e-11, 0, 0), OdGePoint3d(2, 1, 1));
  const OdGeExtents3d apart(OdGePoint3d(1.5, 0, 0), OdGePoint3d(2, 1, 1));
  const OdGeExtents3d inner(OdGePoint3d(0.2, 0.2, 0.2), OdGePoint3d(0.8, 0.8, 0.8));
  EXPECT_FALSE(a.isDisjoint(touching));
  EXPECT_TRUE(a.isDisjoint(touching, geZeroTolerance));
  // The gap between a and apart is 0.5. Boxes are disjoint when the gap exceeds the tolerance, so
  // 0.4 separates them and 0.5 does not.
  EXPECT_TRUE(a.isDisjoint(apart, OdGeTolerance{0.4, 0.4}));
  EXPECT_FALSE(a.isDisjoint(apart, OdGeTolerance{0.5, 0.5}));
  EXPECT_TRUE(a.containsPoint(OdGePoint3d(1 + 1e-11, 0.5, 0.5)));
  EXPECT_FALSE(a.containsPoint(OdGePoint3d(1 + 1e-9, 0.5, 0.5)));
  // Without an output box the answer describes the relation: 1 for apart, 2 when the argument lies
  // inside this box, 3 when this box lies inside the argument, 4 when they meet otherwise.
  EXPECT_EQ(a.intersectWith(apart), 1);
  EXPECT_EQ(a.intersectWith(inner), 2);
  EXPECT_EQ(inner.intersectWith(a), 3);
  EXPECT_EQ(a.intersectWith(touching), 4);
  OdGeExtents3d out;
  // With an output box the codes differ: boxes that are apart now give 0 instead of 1, and an
  // inner box gives 4 instead of 2. The two forms can't be exchanged without changing the caller's
  // tests.
  EXPECT_EQ(a.intersectWith(apart, &out), 0);
  EXPECT_EQ(a.intersectWith(inner, &out), 4);
  expectNear(out.minPoint(), inner.minPoint(), 0);
  expectNear(a.center(), OdGePoint3d(0.5, 0.5, 0.5), 0);
}

TEST(GePoint3dTest, RangeTransformTouchesExactlyTheRange) {
  OdGePoint3d points[] = {{1, 2, 3}, {-4, 0, 5}, {7, 7, 7}};
  const OdGeMatrix3d m = OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(10, 0, -1));
  // The end pointer is exclusive, so the third point keeps its value. The call returns a reference
  // to the matrix it was given, not to a copy.
  const OdGeMatrix3d& back = transformPointRange(points, points + 2, m);
  EXPECT_EQ(&back, &m);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(11, 2, 2)));
  EXPECT_TRUE(points[1].isEqualTo(OdGePoint3d(6, 0, 4)));
  EXPECT_TRUE(points[2].isEqualTo(OdGePoint3d(7, 7, 7)));
  // Equal pointers form an empty range, so the first point must not be moved a second time.
  transformPointRange(points, points, m);
  EXPECT_TRUE(points[0].isEqualTo(OdGePoint3d(11, 2, 2)));
}

}  // namespace

}  // namespace geometry_ge_vector_matrix_test
