/*
 * Checks a polynomial root solver first and then cylinders, cones and tori against points worked
 * out by hand. The surface tests mostly evaluate a parameter pair, compare the point, and feed it
 * back through the inverse. The line tests for the torus expect the same root order that the
 * solver test pins. Orientation, default height ranges, error codes and the independence of copied
 * handles are covered too. Each test builds its own surfaces, so the tests share no state and can
 * run in any order.
 */
#include <algorithm>
#include <cmath>
#include <vector>
#include <numbers>

#include "geometry/surfaces/OdGeCone.h"
#include "geometry/surfaces/OdGeConeImpl.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeCylinderImpl.h"
#include "geometry/surfaces/OdGeEllipCone.h"
#include "geometry/surfaces/OdGeEllipCylinder.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/math/OdGePolynomialRoots.h"
#include "geometry/surfaces/OdGeTorus.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_analytic_surfaces_test {

namespace {
constexpr double kPi = std::numbers::pi;

// Both ends are set, unlike the interval below; cylinders and cones take it as the height range
// along the axis.
OdGeParamInterval bounded(double lo, double hi) { return OdGeParamInterval(lo, hi, 1e-12); }
// Neither end is set. A cone built with it falls back to the stretch from its apex to its base, as
// the height checks further down show.
OdGeParamInterval unbounded() { return OdGeParamInterval(1e-12); }

// ---- polynomial roots

struct RootsCase {
  const char* name;
  // Lowest power first: {-6, 3} stands for 3x - 6, whose root is 2. The monic solvers tested below
  // take their coefficients from the highest power down instead.
  OdGeDoubleArray coefficients;
  std::vector<double> roots;  // as a set: the closed-form test above pins the order
};

OdGeDoubleArray coeffs(std::initializer_list<double> values) {
  OdGeDoubleArray a;
  for (double v : values) a.append(v);
  return a;
}

TEST(GePolynomialRoots, ClosedFormsInTheirOrder) {
  // Room for the four roots a quartic can have. The count is asserted before any element is read,
  // since slots past the count hold nothing meaningful.
  double r[4];
  // x^2 - 3x + 2 has the roots 1 and 2, and the larger one is expected first.
  ASSERT_EQ(solveQuadraticMonic(-3, 2, r), 2);
  EXPECT_DOUBLE_EQ(r[0], 2);
  EXPECT_DOUBLE_EQ(r[1], 1);
  // x^3 - 6x^2 + 11x - 6 = (x - 1)(x - 2)(x - 3). The expected order 1, 3, 2 is neither ascending
  // nor descending, so a solver change that merely reorders roots fails here.
  ASSERT_EQ(solveCubicMonic(-6, 11, -6, r), 3);
  EXPECT_NEAR(r[0], 1, 1e-12);
  EXPECT_NEAR(r[1], 3, 1e-12);
  EXPECT_NEAR(r[2], 2, 1e-12);
  // x^4 - 5x^2 + 4 gives x^2 = 4 or 1. The larger square comes first, and within each pair the
  // positive root precedes the negative one.
  ASSERT_EQ(solveDepressedQuartic(-5, 0, 4, r), 4);
  EXPECT_DOUBLE_EQ(r[0], 2);
  EXPECT_DOUBLE_EQ(r[1], -2);
  EXPECT_DOUBLE_EQ(r[2], 1);
  EXPECT_DOUBLE_EQ(r[3], -1);
  // A double root of the quadratic in x^2 gives each square root once.
  ASSERT_EQ(solveDepressedQuartic(-2, 0, 1, r), 2);
  EXPECT_DOUBLE_EQ(r[0], 1);
  EXPECT_DOUBLE_EQ(r[1], -1);
}

TEST(GePolynomialRoots, TableAgainstKnownRoots) {
  // A repeated root is listed once: 4 - 4x + x^2 expects a single 2. The scaled row, 2x^2 - 6x +
  // 4, has the same roots as x^2 - 3x + 2, so it fails if the leading coefficient is not divided
  // out.
  const RootsCase cases[] = {
      {"linear", coeffs({-6, 3}), {2}},
      {"quadratic double root", coeffs({4, -4, 1}), {2}},
      {"quadratic without real roots", coeffs({1, 0, 1}), {}},
      {"quadratic scaled", coeffs({4, -6, 2}), {2, 1}},
      // (x - 1)^2 (x + 2): near-double root reported twice through the single real branch.
      {"cubic double root", coeffs({2, -3, 0, 1}), {-2, 1}},
      {"cubic one real root", coeffs({-1, 0, 0, 1}), {1}},
      {"cubic zero constant", coeffs({0, 2, -3, 1}), {2, 0, 1}},
      // (x - 1)(x - 2)(x - 3)(x - 4), shifted through the depressed form.
      {"quartic four roots", coeffs({24, -50, 35, -10, 1}), {2, 1, 4, 3}},
      {"quartic zero root", coeffs({0, -6, 11, -6, 1}), {0, 1, 3, 2}},
      {"quartic no real root", coeffs({1, 0, 0, 0, 1}), {}},
      // Leading zero lowers the degree rather than dividing by it.
      {"leading zero", coeffs({-2, 1, 0}), {2}},
      {"constant only", coeffs({5}), {}},
  };
  for (const RootsCase& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeDoubleArray roots;
    polynomialRoots(c.coefficients, roots);
    // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
    // expected size.
    ASSERT_EQ(roots.length(), c.roots.size());
    // Sorted copies make the comparison independent of order, so the rows may list their roots in
    // any sequence.
    std::vector<double> got(roots.begin(), roots.end()), want = c.roots;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    // The tolerance is loose because a double root is sensitive: a rounding error near 1e-16 in a
    // coefficient can move it by about the square root, 1e-8.
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-7);
  }
}

TEST(GePolynomialRoots, RootsSatisfyThePolynomial) {
  // Near-double roots: (x - 1)(x - 1 - e)(x + 3)(x - 5) for small e.
  for (double e : {1e-3, 1e-5}) {
    SCOPED_TRACE(e);
    const double a = 1.0, b = 1.0 + e;
    // Expand (x - a)(x - b) = x^2 - (a + b) x + ab and (x + 3)(x - 5) = x^2 - 2 x - 15.
    const double p1 = -(a + b), p0 = a * b, q1 = -2, q0 = -15;
    // The coefficients of the product of the two quadratics, constant first. As e goes to 0 they
    // approach -15, 28, -10, -4, 1.
    const OdGeDoubleArray k = coeffs({p0 * q0, p0 * q1 + p1 * q0, p0 + q0 + p1 * q1, p1 + q1, 1});
    OdGeDoubleArray roots;
    polynomialRoots(k, roots);
    // The close pair must stay two roots: for e = 1e-5, 1 and 1.00001 may not be merged into one.
    ASSERT_EQ(roots.length(), 4u);
    for (double x : roots) {
      // The factored form avoids the cancellation that the expanded one suffers near 1. For e =
      // 1e-5 a small error d in a root near 1 changes the value by only about 16 * 1e-5 * d, but
      // near 5 by about 128 * d, so the check is much stricter on the outer roots.
      const double value = (x - a) * (x - b) * (x + 3) * (x - 5);
      EXPECT_NEAR(value, 0.0, 1e-8);
    }
  }
}

// ---- cylinders

TEST(GeCylinder, EvaluatesAndInvertsParameters) {
  // The axis of length 3 only gives a direction. Height grows by the radius times u: from the
  // origin at z = 1, u = 1 climbs 2 to z = 3. The row with u = -1 lies below the height range 0 to
  // 10 and is still evaluated, so evaluation does not clamp.
  const OdGeCylinder c(2.0, OdGePoint3d(1, 1, 1), OdGeVector3d(0, 0, 3), OdGeVector3d(1, 0, 0), bounded(0, 10), -kPi,
                       kPi);
  struct Case {
    double u, v;
    OdGePoint3d point;
  } const cases[] = {
      {0, 0, OdGePoint3d(3, 1, 1)},
      {1, kPi / 2, OdGePoint3d(1, 3, 3)},
      {2.5, kPi, OdGePoint3d(-1, 1, 6)},
      {-1, -kPi / 2, OdGePoint3d(1, -1, -1)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.u << "," << k.v);
    expectNear(c.evalPoint(OdGeFlatPoint(k.u, k.v)), k.point);
    // The round trip also fixes the seam: the point opposite the reference axis has to come back
    // as +pi, not -pi.
    const OdGeFlatPoint uv = c.paramOf(k.point);
    EXPECT_NEAR(uv.x, k.u, 1e-12);
    EXPECT_NEAR(uv.y, k.v, 1e-12);
  }
  // A point at 3 pi / 2 from the reference axis comes back as -pi / 2; one on the axis as 0.
  EXPECT_NEAR(c.paramOf(OdGePoint3d(1, -5, 1)).y, -kPi / 2, 1e-12);
  EXPECT_EQ(c.paramOf(OdGePoint3d(1, 1, 7)).y, 0.0);
  OdGeParamInterval u, v;
  // The envelope is in parameters, not lengths: the height range 0 to 10 divided by the radius 2
  // gives u from 0 to 5.
  c.getEnvelope(u, v);
  EXPECT_DOUBLE_EQ(u.lowerLimit(), 0);
  EXPECT_DOUBLE_EQ(u.upperLimit(), 5);
  // Measured from the cylinder's origin, 2.5 * 2 = 5, whereas the point at this u has z = 6
  // because the origin is at z = 1.
  EXPECT_EQ(c.heightAt(2.5), 5.0);
}

TEST(GeCylinder, OrientationFollowsRadiusSignAndFlag) {
  OdGeCylinder c(-2.0, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), unbounded(), -kPi, kPi);
  // The accessor gives the magnitude of the -2 passed in.
  EXPECT_EQ(c.radius(), 2.0);
  EXPECT_TRUE(c.isOuterNormal());
  OdGeVector3dArray d;
  OdGeVector3d n;
  c.evalPoint(OdGeFlatPoint(0, 0), 1, d, n);
  expectNear(n, OdGeVector3d(1, 0, 0));
  c.flipNormal();
  EXPECT_FALSE(c.isOuterNormal());
  c.evalPoint(OdGeFlatPoint(0, 0), 1, d, n);
  expectNear(n, OdGeVector3d(-1, 0, 0));
  // A negative stored radius keeps its sign through setRadius.
  c.assignOuterNormal(false);
  c.setRadius(5);
  EXPECT_TRUE(c.isOuterNormal());  // negative radius with the flag reversed points outward
  EXPECT_EQ(c.radius(), 5.0);
  EXPECT_TRUE(c.cylinderImpl()->isClosedInV());
  // 6.28 falls about 0.003 short of a full turn, which is enough to leave the surface open.
  c.setAngles(0, 6.28);
  EXPECT_FALSE(c.cylinderImpl()->isClosedInV());
}

TEST(GeCylinder, ReferenceAxisTakesPrecedence) {
  // The reference axis is only scaled to unit length, while the symmetry axis gives way: (1, 0, 1)
  // loses its part along x and becomes (0, 0, 1).
  const OdGeCylinder c(1.0, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 1), OdGeVector3d(2, 0, 0), unbounded(), 0, 1);
  expectNear(c.refAxis(), OdGeVector3d(1, 0, 0));
  expectNear(c.axisOfSymmetry(), OdGeVector3d(0, 0, 1));
  // A zero reference axis has no direction to normalise, so construction has to fail with error
  // code 5.
  EXPECT_EQ(
      geErrorCodeOf([] { OdGeCylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(), unbounded(), 0, 1); }),
      5);
}

TEST(GeCylinder, FootPointIsTheOrthogonalProjection) {
  const OdGeCylinder c(2.0, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), bounded(0, 4), 0,
                       kPi / 2);
  OdGePoint3d foot;
  // The foot sits at angle -pi/2, outside the range 0 to pi/2, and is accepted. The height range 0
  // to 4 does count, which is why the point at z = 5 fails below.
  ASSERT_TRUE(c.footPointOf(OdGePoint3d(0, -5, 3), foot));  // the angle range is not consulted
  expectNear(foot, OdGePoint3d(0, -2, 3));
  EXPECT_FALSE(c.footPointOf(OdGePoint3d(3, 0, 5), foot));  // above the height
  // From the axis every direction is equally near, so there is no single foot point.
  EXPECT_FALSE(c.footPointOf(OdGePoint3d(0, 0, 1), foot));  // on the axis
}

struct LineCase {
  const char* name;
  // Two points on the line, not a point and a direction.
  OdGePoint3d p0, p1;
  // True bounds the curve to the stretch from p0 to p1; false takes the infinite line through
  // them.
  bool segment;
  int count;
  // Compared only as far as count reaches, so rows with fewer hits leave the rest as {}.
  OdGePoint3d first, second;
};

TEST(GeCylinder, IntersectsLinesAtKnownPoints) {
  const OdGeCylinder c(2.0, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), bounded(-5, 5), -kPi,
                       kPi);
  // Where there are two hits, they are listed in the direction from p0 to p1. The segment row
  // starts on the axis, so of the two crossings at x = -2 and x = 2 only the second lies on it.
  const LineCase cases[] = {
      {"through the axis", {-5, 0, 1}, {5, 0, 1}, false, 2, {-2, 0, 1}, {2, 0, 1}},
      {"tangent", {-5, 2, 0}, {5, 2, 0}, false, 1, {0, 2, 0}, {}},
      {"miss", {-5, 3, 0}, {5, 3, 0}, false, 0, {}, {}},
      {"above the height", {-5, 0, 6}, {5, 0, 6}, false, 0, {}, {}},
      {"segment ends inside", {0, 0, 0}, {5, 0, 0}, true, 1, {2, 0, 0}, {}},
      {"oblique", {-4, 0, -4}, {4, 0, 4}, false, 2, {-2, 0, -2}, {2, 0, 2}},
      // Along the axis, on the surface: the height's ends.
      {"in the surface", {2, 0, 0}, {2, 0, 1}, false, 2, {2, 0, -5}, {2, 0, 5}},
  };
  for (const LineCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Starts at a value no row expects, so a call that reports a miss without writing 0 is caught.
    int count = -1;
    OdGePoint3d a, b;
    bool hit;
    if (k.segment) {
      hit = c.intersectWith(OdGeLineSeg3d(k.p0, k.p1), count, a, b);
    } else {
      hit = c.intersectWith(OdGeLine3d(k.p0, k.p1), count, a, b);
    }
    EXPECT_EQ(hit, k.count > 0);
    ASSERT_EQ(count, k.count);
    if (count > 0) expectNear(a, k.first);
    if (count > 1) expectNear(b, k.second);
  }
  // A partial angle range rejects points at negative angles.
  const OdGeCylinder quarter(2.0, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), bounded(-5, 5), 0,
                             kPi / 2);
  int count = 0;
  OdGePoint3d a, b;
  // The line x = 1 meets the circle at y = -sqrt(3) and +sqrt(3), that is at -60 and +60 degrees.
  // Only the second is in range, and it must move up into the first output point although it comes
  // later on the line.
  EXPECT_TRUE(quarter.intersectWith(OdGeLine3d(OdGePoint3d(1, -5, 0), OdGePoint3d(1, 5, 0)), count, a, b));
  EXPECT_EQ(count, 1);
  expectNear(a, OdGePoint3d(1, std::sqrt(3.0), 0));
}

TEST(GeEllipCylinder, EvaluatesNormalsAndSignFlips) {
  OdGeEllipCylinder e(1.0, 3.0, OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), bounded(0, 2), -kPi,
                      kPi);
  // Here u is the height itself: u = 1 gives z = 1, without the scaling by radius that the
  // circular cylinder applies. The major radius 3, the second argument, lies along the reference
  // axis.
  expectNear(e.evalPoint(OdGeFlatPoint(1, 0)), OdGePoint3d(3, 0, 1));
  expectNear(e.evalPoint(OdGeFlatPoint(0, kPi / 2)), OdGePoint3d(0, 1, 0));
  // The angle belongs to the ellipse's parametrisation, not to the polar direction. This point's
  // polar angle is about 0.27, so the inverse has to divide x and y by their radii to recover 0.7.
  const OdGeFlatPoint uv = e.paramOf(OdGePoint3d(3 * std::cos(0.7), std::sin(0.7), 1.5));
  EXPECT_NEAR(uv.x, 1.5, 1e-12);
  EXPECT_NEAR(uv.y, 0.7, 1e-12);
  // A new elliptical cylinder gets a negative major radius: its normal points at the axis.
  OdGeVector3dArray d;
  // A leftover entry, so that the later emptiness check proves the call clears the array; no
  // derivative is delivered even though one order is requested.
  d.append(OdGeVector3d(1, 1, 1));
  OdGeVector3d n;
  e.evalPoint(OdGeFlatPoint(0, 0), 1, d, n);
  expectNear(n, OdGeVector3d(-1, 0, 0));
  EXPECT_TRUE(d.isEmpty());
  e.assignOuterNormal(true);
  e.evalPoint(OdGeFlatPoint(0, 0), 1, d, n);
  expectNear(n, OdGeVector3d(1, 0, 0));
  OdGePoint3d foot;
  EXPECT_TRUE(e.boundedFootPointOf(OdGePoint3d(6, 0, 1), foot));
  expectNear(foot, OdGePoint3d(3, 0, 1));
  // The height 3 is past the upper limit 2, and the bounded form refuses it instead of clamping.
  EXPECT_FALSE(e.boundedFootPointOf(OdGePoint3d(6, 0, 3), foot));
}

// ---- cones

TEST(GeCone, EvaluatesApexHeightAndOrientation) {
  // R = 1, c = 0.8, s = 0.6: apex 4/3 below the base.
  OdGeCone c(0.8, 0.6, OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), unbounded(), -kPi, kPi);
  expectNear(c.apex(), OdGePoint3d(0, 0, -4.0 / 3));
  OdGeParamInterval h;
  c.getHeight(h);
  // With no interval given, the height runs from the apex to the base circle at 0.
  EXPECT_DOUBLE_EQ(h.lowerLimit(), -4.0 / 3);
  EXPECT_DOUBLE_EQ(h.upperLimit(), 0);
  // The lower limit -5 lies beyond the apex, so it is cut back to -4/3; the upper limit 3 is taken
  // as given.
  c.setHeightRange(bounded(-5, 3));
  c.getHeight(h);
  EXPECT_DOUBLE_EQ(h.lowerLimit(), -4.0 / 3);
  EXPECT_DOUBLE_EQ(h.upperLimit(), 3);
  c.setHeightRange(OdGeParamInterval(1e-12).setLowerBound(1));  // one side only: kept as it was
  c.getHeight(h);
  EXPECT_DOUBLE_EQ(h.upperLimit(), 3);

  // u runs along the slanted generator: the radius is 1 + 0.6u and the height 0.8u. For u = -1
  // that leaves radius 0.4 at z = -0.8, and v = pi puts it at x = -0.4.
  struct Case {
    double u, v;
    OdGePoint3d point;
  } const cases[] = {
      {0, 0, OdGePoint3d(1, 0, 0)},
      {1, 0, OdGePoint3d(1.6, 0, 0.8)},
      {1, kPi / 2, OdGePoint3d(0, 1.6, 0.8)},
      {-1, kPi, OdGePoint3d(-0.4, 0, -0.8)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.u << "," << k.v);
    expectNear(c.evalPoint(OdGeFlatPoint(k.u, k.v)), k.point);
    const OdGeFlatPoint uv = c.paramOf(k.point);
    EXPECT_NEAR(uv.x, k.u, 1e-12);
    EXPECT_NEAR(uv.y, k.v, 1e-12);
  }
  const OdGeFlatPoint apexParam = c.paramOf(c.apex());
  // The radius 1 + 0.6u reaches zero at u = -1 / 0.6. No angle is defined there, so v falls back
  // to exactly 0.
  EXPECT_NEAR(apexParam.x, -1 / 0.6, 1e-12);
  EXPECT_EQ(apexParam.y, 0.0);
  OdGeVector3dArray d;
  OdGeVector3d n;
  c.evalPoint(OdGeFlatPoint(0, 0), 0, d, n);
  expectNear(n, OdGeVector3d(0.8, 0, -0.6));  // away from the axis, perpendicular to the generator
  EXPECT_TRUE(c.isOuterNormal());
  EXPECT_TRUE(c.isClosed());
  // A range only 1e-12 short of a full turn already counts as open.
  c.setAngles(0, 2 * kPi - 1e-12);
  EXPECT_FALSE(c.isClosed());
}

TEST(GeCone, NegativeCosineIsInnerUntilFlipped) {
  OdGeCone c(-0.6, 0.8, OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), unbounded(), -kPi,
             kPi);
  EXPECT_FALSE(c.isOuterNormal());
  EXPECT_FALSE(c.hasOuterNormal());
  c.flipNormal();
  EXPECT_TRUE(c.isOuterNormal());
  EXPECT_TRUE(c.hasOuterNormal());
  // Positive although the stored cosine is negative.
  EXPECT_NEAR(c.halfAngleTangent(), 0.8 / 0.6, 1e-15);
  // The handle hands out the stored cosine and sine, signs kept, and the apex on their side.
  double cosine = 0.0, sine = 0.0;
  c.halfAngleCosSin(cosine, sine);
  // Still -0.6 after flipNormal: turning the normal leaves the stored cosine alone.
  EXPECT_EQ(cosine, -0.6);
  EXPECT_EQ(sine, 0.8);
  // The apex is at -R * cosine / sine = 0.6 / 0.8 = 0.75, so the negative cosine puts it above the
  // base.
  expectNear(c.apexPoint(), OdGePoint3d(0, 0, 0.75));
  expectNear(c.apexPoint(), c.apex());
  // Parameter times signed cosine, 2 * -0.6, so heights fall as u grows on this cone.
  EXPECT_NEAR(c.heightForParameter(2.0), -1.2, 1e-15);
  // The call is expected to end in the not-implemented error, whose text names the method and the
  // entity kind, so no line is supplied.
  EXPECT_EQ(geNotImplementedTextOf([&] {
              int count;
              OdGePoint3d a, b;
              c.coneImpl()->intersectWith(nullptr, count, a, b);
            }),
            geNotImplementedText(u"OdGeConeImpl::intersectWith", u"kCone"));
}

TEST(GeCone, FootPointAlongTheGenerator) {
  const OdGeCone c(0.8, 0.6, OdGePoint3d(0, 0, 0), 1.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), unbounded(), -kPi,
                   kPi);
  OdGePoint3d foot;
  // The generator at v = 0 runs from the apex (0, 0, -4/3) along (0.6, 0, 0.8).
  const OdGePoint3d apex = c.apex();
  // Comes to (1.8, 0, 1.07). The offset added below is perpendicular to the generator, which makes
  // this point the exact foot. It also lies above the default height range, which ends at 0, so
  // the query does not consult that range.
  const OdGePoint3d on = apex + OdGeVector3d(0.6, 0, 0.8) * 3.0;
  ASSERT_TRUE(c.footPointOf(on + OdGeVector3d(0.8, 0, -0.6) * 0.5, foot));
  expectNear(foot, on);
  // Beyond the apex the other nappe answers.
  const OdGePoint3d below = apex - OdGeVector3d(0.6, 0, 0.8) * 2.0;
  ASSERT_TRUE(c.footPointOf(below + OdGeVector3d(-0.8, 0, 0.6) * 0.25, foot));
  expectNear(foot, below);
  // Unlike a point on the cylinder's axis, the apex lies on the surface and is its own foot.
  ASSERT_TRUE(c.footPointOf(apex, foot));
  expectNear(foot, apex);
}

TEST(GeEllipCone, RadiiShrinkToTheApex) {
  const OdGeEllipCone e(0.8, 0.6, OdGePoint3d(0, 0, 0), 1.0, 2.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                        unbounded(), -kPi, kPi);
  OdGePoint3d apex;
  e.apexPoint(apex);
  // The major radius 2 sets the apex distance, 2 * 0.8 / 0.6. The minor radius shrinks in
  // proportion and reaches zero at the same height.
  expectNear(apex, OdGePoint3d(0, 0, -2.0 * 0.8 / 0.6));
  EXPECT_EQ(e.radiusRatio(), 0.5);
  // At the apex height every v gives the axis point.
  for (double v : {0.0, 1.0, 3.0}) expectNear(e.evalPoint(OdGeFlatPoint(apex.z, v)), apex);
  // Height 0.8: major radius 2 + 0.8 * 0.75 = 2.6, minor 1.3.
  expectNear(e.evalPoint(OdGeFlatPoint(0.8, 0)), OdGePoint3d(2.6, 0, 0.8));
  // u is the height here, so 0.8 gives z = 0.8; on the circular cone above, u = 1 was needed for
  // that.
  expectNear(e.evalPoint(OdGeFlatPoint(0.8, kPi / 2)), OdGePoint3d(0, 1.3, 0.8));
  const OdGeFlatPoint uv = e.paramOf(OdGePoint3d(2.6 * std::cos(2.0), 1.3 * std::sin(2.0), 0.8));
  EXPECT_NEAR(uv.x, 0.8, 1e-12);
  EXPECT_NEAR(uv.y, 2.0, 1e-12);
  OdGeParamInterval h;
  e.getHeight(h);
  EXPECT_NEAR(h.lowerLimit(), apex.z, 1e-12);
  EXPECT_EQ(h.upperLimit(), 0.0);
}

TEST(GeEllipCone, HalfAngleFromTheStoredSine) {
  struct Case {
    double cosine, sine;
    double halfAngle, tangent;
  } const cases[] = {
      {0.8, 0.6, std::asin(0.6), 0.75},
      {-0.8, 0.6, std::asin(0.6), 0.75},  // the tangent takes |cosine|
      {0.6, 0.8, std::asin(0.8), 0.8 / 0.6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.cosine << "," << k.sine);
    const OdGeEllipCone e(k.cosine, k.sine, OdGePoint3d(), 1.0, 2.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                          unbounded(), -kPi, kPi);
    // Taken from the sine alone, so both signs of the cosine give asin(0.6), about 0.64. An angle
    // built from both values would exceed pi/2 for the second row.
    EXPECT_NEAR(e.halfAngle(), k.halfAngle, 1e-15);
    EXPECT_NEAR(e.halfAngleTangent(), k.tangent, 1e-15);
  }
}

// A copied handle owns its own implementation: changing one leaves the other.
TEST(GeAnalyticSurfaceHandles, CopiesAreIndependent) {
  OdGeCone cone(0.8, 0.6, OdGePoint3d(1, 2, 3), 1.0, OdGeVector3d(0, 0, 2), OdGeVector3d(1, 0, 0), unbounded(), -kPi,
                kPi);
  OdGeCone coneCopy(cone);
  EXPECT_NE(coneCopy.impl(), cone.impl());
  // The axis was passed with length 2 and is stored as a unit vector.
  expectNear(coneCopy.symmetryAxis(), OdGeVector3d(0, 0, 1));
  coneCopy.setHeightRange(bounded(0, 1));
  OdGeParamInterval h;
  cone.getHeight(h);
  EXPECT_DOUBLE_EQ(h.lowerLimit(), -4.0 / 3);
  // Narrowing the copy's height range to 0 to 1 must not move its apex, which depends on the
  // radius and the half angle only.
  expectNear(coneCopy.apex(), cone.apex());

  OdGeCylinder cylinder(2.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), bounded(0, 10), -kPi, kPi);
  OdGeCylinder cylinderCopy(cylinder);
  cylinderCopy.setRadius(5.0);
  EXPECT_EQ(cylinder.radius(), 2.0);
  EXPECT_EQ(cylinderCopy.radius(), 5.0);

  const OdGeEllipCylinder ellipCylinder(1.0, 2.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                        bounded(0, 1), -kPi, kPi);
  const OdGeEllipCylinder ellipCylinderCopy(ellipCylinder);
  EXPECT_NE(ellipCylinderCopy.impl(), ellipCylinder.impl());
  // Zero tolerance: the copy has to reproduce the point exactly, not just closely.
  expectNear(ellipCylinderCopy.evalPoint(OdGeFlatPoint(0.5, 1.0)), ellipCylinder.evalPoint(OdGeFlatPoint(0.5, 1.0)), 0);

  const OdGeEllipCone ellipCone(0.8, 0.6, OdGePoint3d(), 1.0, 2.0, OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                unbounded(), -kPi, kPi);
  const OdGeEllipCone ellipConeCopy(ellipCone);
  EXPECT_NE(ellipConeCopy.impl(), ellipCone.impl());
  EXPECT_EQ(ellipConeCopy.radiusRatio(), 0.5);

  OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  OdGeTorus torusCopy(torus);
  // Only the copy is narrowed to 0 to 1; the original must still start at -pi.
  torusCopy.setAngleRangeInU(0, 1);
  double start = 0, end = 0;
  torus.angleRangeInU(start, end);
  EXPECT_EQ(start, -kPi);
  torusCopy.angleRangeInU(start, end);
  EXPECT_EQ(end, 1.0);
}

// ---- torus

TEST(GeTorus, DefaultTorusAnswers) {
  // The default has major radius 1 and minor radius 0.5 about the z axis. u turns around the tube
  // and v around the axis, so u = pi/2 at v = 0 is the top of the tube, (1, 0, 0.5).
  const OdGeTorus t;
  const OdGeFlatPoint uv = t.paramOf(OdGePoint3d(1.5, 0, 0));
  EXPECT_NEAR(uv.x, 0, 1e-12);
  EXPECT_NEAR(uv.y, 0, 1e-12);
  expectNear(t.evalPoint(OdGeFlatPoint(kPi / 2, 0)), OdGePoint3d(1, 0, 0.5));
  struct Case {
    double u, v;
  } const cases[] = {{0.3, 0.4}, {-2.0, 1.5}, {3.0, -3.0}, {-0.5, 2.9}};
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.u << "," << k.v);
    const OdGePoint3d p = t.evalPoint(OdGeFlatPoint(k.u, k.v));
    const double rho = std::hypot(p.x, p.y);
    // Independent of the parametrisation: the distance from the circle of tube centres, radius 1
    // in the plane z = 0, must equal the minor radius.
    EXPECT_NEAR(std::hypot(rho - 1.0, p.z), 0.5, 1e-12);
    const OdGeFlatPoint back = t.paramOf(p);
    EXPECT_NEAR(back.x, k.u, 1e-9);
    EXPECT_NEAR(back.y, k.v, 1e-9);
  }
}

TEST(GeTorus, ShapesByRadii) {
  // With both radii positive, a major radius above the minor one gives a ring, equal radii a horn
  // and a smaller major radius an outer spindle. None of these rows is an inner spindle.
  struct Case {
    double major, minor;
    bool ring, horn, outerSpindle, notPlainRing;
  } const cases[] = {
      {2, 0.5, true, false, false, false},
      {1, 1, false, true, false, true},
      {1, 2, false, false, true, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.major << "/" << k.minor);
    const OdGeTorus t(k.major, k.minor, OdGePoint3d(), OdGeVector3d(0, 0, 1));
    EXPECT_EQ(t.isRingShape(), k.ring);
    EXPECT_EQ(t.isHornShape(), k.horn);
    EXPECT_EQ(t.isOuterSpindle(), k.outerSpindle);
    EXPECT_EQ(t.isNotPlainRing(), k.notPlainRing);
    EXPECT_FALSE(t.isInnerSpindle());
  }
}

TEST(GeTorus, FlippedNormalsPointAtTheTubeCentre) {
  OdGeTorus t;
  EXPECT_TRUE(t.hasOuterNormal());
  t.flipNormal();
  EXPECT_FALSE(t.hasOuterNormal());
  // The flip is held in the sign of the minor radius, so code that needs the tube's size must take
  // the magnitude.
  EXPECT_EQ(t.minorRadiusValue(), -0.5);
  OdGeVector3dArray d;
  OdGeVector3d n;
  t.evalPoint(OdGeFlatPoint(0, 0), 0, d, n);
  expectNear(n, OdGeVector3d(-1, 0, 0));
}

TEST(GeTorus, IntersectsLinesInRootOrder) {
  const OdGeTorus t;
  int count = 0;
  OdGePoint3d p[4];
  ASSERT_TRUE(t.intersectWith(OdGeLine3d(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0)), count, p[0], p[1], p[2], p[3]));
  ASSERT_EQ(count, 4);
  // Along the x axis the torus equation becomes x^4 - 2.5x^2 + 0.5625 = 0, so x^2 = 2.25 or 0.25.
  // The points follow the quartic solver's order, larger square first and plus before minus, not
  // their order along the line.
  const double xs[] = {1.5, -1.5, 0.5, -0.5};
  for (int i = 0; i < 4; ++i) expectNear(p[i], OdGePoint3d(xs[i], 0, 0));

  // The vertical line at x = 1 runs through the tube's centre and leaves it at z = -0.5 and 0.5.
  // The axis itself stays at least 1 from the tube's centre circle, so it misses the tube of
  // radius 0.5.
  struct Case {
    const char* name;
    OdGePoint3d base;
    OdGeVector3d dir;
    int count;
  } const cases[] = {
      {"along the axis misses", {0, 0, -3}, {0, 0, 1}, 0},
      {"vertical through the tube", {1, 0, -3}, {0, 0, 1}, 2},
      {"tangent to the top", {-3, 0, 0.5}, {1, 0, 0}, 2},  // touches at x = +-1 (double roots)
      {"above the torus", {-3, 0, 0.6}, {1, 0, 0}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    count = -1;
    t.intersectWith(OdGeLine3d(k.base, k.dir), count, p[0], p[1], p[2], p[3]);
    EXPECT_EQ(count, k.count);
    for (int i = 0; i < count; ++i) {
      const double rho = std::hypot(p[i].x, p[i].y);
      EXPECT_NEAR(std::hypot(rho - 1.0, p[i].z), 0.5, 1e-6);
    }
  }
  // Only the part of the tube inside the angle ranges counts.
  OdGeTorus half;
  // The points at x = 1.5 and 0.5 both have v = 0, on the edge of the range, which counts as
  // inside. Those at negative x have v = pi and are dropped, and the survivors close up into the
  // first two slots in their old order.
  half.setAngleRangeInV(0, kPi / 2);
  count = 0;
  half.intersectWith(OdGeLine3d(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0)), count, p[0], p[1], p[2], p[3]);
  EXPECT_EQ(count, 2);
  expectNear(p[0], OdGePoint3d(1.5, 0, 0));
  expectNear(p[1], OdGePoint3d(0.5, 0, 0));
}

TEST(GeTorus, ZeroMajorRadiusFailsToEvaluate) {
  // Built outside the lambda, so construction itself has to succeed; only the evaluation is
  // expected to raise error code 5.
  const OdGeTorus t(0.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(geErrorCodeOf([&] { t.evalPoint(OdGeFlatPoint(0, 0)); }), 5);
}

}  // namespace
}  // namespace geometry_ge_analytic_surfaces_test
