/*
 * Checks spheres whose first parameter u is latitude and whose second, v, is longitude, both in
 * radians. The default sphere has radius 1 and its centre at the origin, with north along +y and
 * zero longitude along +x. Parameters are tested both ways, by evaluating a point and then
 * inverting it. The sign of the radius tells which way the normal faces, while its size places the
 * points.
 */
#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeLine3d.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "geometry/surfaces/OdGeSphereImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_sphere_test {

namespace {
constexpr double kPi = std::numbers::pi;

struct EvalCase {
  double u, v;
  OdGePoint3d expected;
};

TEST(GeSphere, DefaultSphereEvaluatesAndInvertsParameters) {
  const OdGeSphere s;
  // At u = 0 a quarter turn of v leads from +x to -z, the direction of north x reference. The
  // point opposite the reference must invert to +pi, not -pi.
  const EvalCase cases[] = {
      {0, 0, OdGePoint3d(1, 0, 0)},        {kPi / 2, 0, OdGePoint3d(0, 1, 0)}, {0, kPi / 2, OdGePoint3d(0, 0, -1)},
      {0, -kPi / 2, OdGePoint3d(0, 0, 1)}, {0, kPi, OdGePoint3d(-1, 0, 0)},    {-kPi / 2, 0, OdGePoint3d(0, -1, 0)},
  };
  for (const EvalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "u=" << c.u << " v=" << c.v);
    expectNear(s.evalPoint(OdGeFlatPoint(c.u, c.v)), c.expected);
    const OdGeFlatPoint p = s.paramOf(c.expected);
    EXPECT_NEAR(p.x, c.u, 1e-9);
    EXPECT_NEAR(p.y, c.v, 1e-9);
  }
}

TEST(GeSphere, ParamOfUsesCentreRadiusAndAxes) {
  // North along +Z, reference along +Y: S = Y x Z = +X.
  const OdGeSphere s(3.0, OdGePoint3d(1, 2, 3), OdGeVector3d(0, 0, 5), OdGeVector3d(0, 2, 0), -kPi / 2, kPi / 2, -kPi,
                     kPi);
  expectNear(s.northAxis(), OdGeVector3d(0, 0, 1));
  expectNear(s.refAxis(), OdGeVector3d(0, 1, 0));
  const double params[][2] = {{0.3, 0.4}, {-1.0, 2.5}, {1.2, -2.9}, {0.0, 0.0}};
  for (const auto& uv : params) {
    const OdGePoint3d p = s.evalPoint(OdGeFlatPoint(uv[0], uv[1]));
    EXPECT_NEAR(p.distanceTo(OdGePoint3d(1, 2, 3)), 3.0, 1e-9);
    const OdGeFlatPoint back = s.paramOf(p);
    EXPECT_NEAR(back.x, uv[0], 1e-9);
    EXPECT_NEAR(back.y, uv[1], 1e-9);
  }
  // On the polar axis the longitude is 0.
  const OdGeFlatPoint pole = s.paramOf(OdGePoint3d(1, 2, 10));
  EXPECT_NEAR(pole.x, kPi / 2, 1e-9);
  EXPECT_EQ(pole.y, 0.0);
}

TEST(GeSphere, SignedRadiusFollowsNormalFlip) {
  OdGeSphere s(-2.0, OdGePoint3d(0, 0, 0));
  EXPECT_EQ(s.radius(), -2.0);
  EXPECT_FALSE(s.isOuterNormal());
  OdGeVector3dArray d;
  d.append(OdGeVector3d(1, 1, 1));
  OdGeVector3d n;
  // Radius -2 still puts the point at (2, 0, 0); the normal is what turns inward. One derivative
  // is asked for, yet d must come back empty.
  const OdGePoint3d p = s.evalPoint(OdGeFlatPoint(0, 0), 1, d, n);
  expectNear(p, OdGePoint3d(2, 0, 0));
  EXPECT_TRUE(d.isEmpty());
  expectNear(n, OdGeVector3d(-1, 0, 0));
  EXPECT_NEAR(s.northPole().distanceTo(OdGePoint3d(0, 0, 0)), 2.0, 1e-12);
  s.flipNormal();
  EXPECT_EQ(s.radius(), 2.0);
  EXPECT_TRUE(s.isOuterNormal());
  s.evalPoint(OdGeFlatPoint(0, 0), 1, d, n);
  expectNear(n, OdGeVector3d(1, 0, 0));
  expectNear(s.northPole(), OdGePoint3d(0, 2, 0));
  expectNear(s.southPole(), OdGePoint3d(0, -2, 0));
}

TEST(GeSphere, ClosureAndEnvelope) {
  OdGeSphere s;
  EXPECT_TRUE(s.isClosedInV());
  EXPECT_FALSE(s.isClosedInU());
  EXPECT_TRUE(s.isClosed());
  // Halving the longitude range opens v, while the latitude limits keep their defaults.
  s.setAnglesInV(0, kPi);
  EXPECT_FALSE(s.isClosedInV());
  OdGeParamInterval u, v;
  s.getEnvelope(u, v);
  EXPECT_TRUE(u.hasBothBounds());
  EXPECT_DOUBLE_EQ(u.lowerLimit(), -kPi / 2);
  EXPECT_DOUBLE_EQ(u.upperLimit(), kPi / 2);
  EXPECT_DOUBLE_EQ(v.lowerLimit(), 0.0);
  EXPECT_DOUBLE_EQ(v.upperLimit(), kPi);
}

struct LineCase {
  const char* name;
  OdGePoint3d base;
  OdGeVector3d dir;
  int count;
  OdGePoint3d first, second;
};

TEST(GeSphere, IntersectsLines) {
  const OdGeSphere s;
  // Of two hits, the one farther along the direction comes first: starting from x = -5, the exit
  // at t = 6 precedes the entry at t = 4. With direction (0, 0, -3) the parameters are 8/3 and 2.
  const LineCase cases[] = {
      {"through", OdGePoint3d(-5, 0, 0), OdGeVector3d(1, 0, 0), 2, OdGePoint3d(1, 0, 0), OdGePoint3d(-1, 0, 0)},
      {"unscaled direction", OdGePoint3d(0, 0, 7), OdGeVector3d(0, 0, -3), 2, OdGePoint3d(0, 0, -1),
       OdGePoint3d(0, 0, 1)},
      {"tangent", OdGePoint3d(-5, 1, 0), OdGeVector3d(1, 0, 0), 1, OdGePoint3d(0, 1, 0), OdGePoint3d()},
      {"miss", OdGePoint3d(-5, 2, 0), OdGeVector3d(1, 0, 0), 0, OdGePoint3d(), OdGePoint3d()},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts at -1 so that a miss has to write 0.
    int count = -1;
    OdGePoint3d a, b;
    const bool hit = s.intersectWith(OdGeLine3d(c.base, c.dir), count, a, b);
    EXPECT_EQ(hit, c.count > 0);
    EXPECT_EQ(count, c.count);
    if (c.count >= 1) expectNear(a, c.first);
    if (c.count == 2) expectNear(b, c.second);
  }
}

TEST(GeSphere, EqualityCopyAndKind) {
  OdGeSphere a(2.0, OdGePoint3d(1, 1, 1));
  OdGeSphere b(a);
  EXPECT_TRUE(a.isEqualTo(b));
  EXPECT_EQ(a.entityKind(), static_cast<OdUInt32>(OdGe::kSphere));
  EXPECT_TRUE(a.matchesKind(OdGe::kSurface));
  EXPECT_TRUE(a.matchesKind(1));
  EXPECT_FALSE(a.matchesKind(OdGe::kPlane));
  // A change of 1e-6 is beyond the default tolerance. Below, c shares centre and radius with a and
  // differs in its latitude range, which is enough to make them unequal.
  b.setRadius(2.0 + 1e-6);
  EXPECT_FALSE(a.isEqualTo(b));
  EXPECT_DOUBLE_EQ(a.radius(), 2.0);  // the copy is independent
  OdGeSphere c(2.0, OdGePoint3d(1, 1, 1));
  c.setAnglesInU(0, 1);
  EXPECT_FALSE(a.isEqualTo(c));
  // copy() hands over a heap object that the caller must delete.
  OdGeEntity3d* d = a.copy();
  EXPECT_TRUE(d->isEqualTo(a));
  delete d;
}

TEST(GeSphere, BadAxesAndUnsupportedOperations) {
  EXPECT_EQ(
      geErrorCodeOf([] { OdGeSphere s(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 0), OdGeVector3d(1, 0, 0), 0, 1, 0, 1); }),
      5);
  OdGeSphere s;
  EXPECT_EQ(geErrorCodeOf([&] { s.transformBy(OdGeMatrix3d()); }), 3);
  EXPECT_EQ(geErrorCodeOf([&] { s.closestPointTo(OdGePoint3d(3, 0, 0)); }), 3);
  // This overload has no normal argument and raises an error when a derivative is asked for, where
  // the one used in SignedRadiusFollowsNormalFlip empties the array.
  EXPECT_EQ(geErrorCodeOf([&] {
              OdGeVector3dArray d;
              s.evalPoint(OdGeFlatPoint(0, 0), 1, d);
            }),
            3);
  OdGePoint3d foot;
  // footPointOf answers where closestPointTo raises an error: (0, 0, -4) is pulled in to radius 1.
  EXPECT_TRUE(s.footPointOf(OdGePoint3d(0, 0, -4), foot));
  expectNear(foot, OdGePoint3d(0, 0, -1));
}
}  // namespace

}  // namespace geometry_ge_sphere_test
