/*
 * Tests OdGeNurbSurface mainly on an exact rational cylinder of radius 2 and height 3, built by
 * CylinderNet, because points, derivatives, normals and nearest points of a cylinder can be worked
 * out by hand. Further tests cover what the surface stores: the definition, the property words,
 * equality and the refusal of bad input. The last test uses knot vectors with irregular ends and
 * compares the surface with the separate deBoor evaluation.
 */
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGePointOnSurface.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_nurb_surface_test {

namespace {
constexpr double kRadius = 2.0;
constexpr double kHeight = 3.0;
// The cosine of 45 degrees, half of the quarter turn covered by one arc piece; it is the weight of
// the middle points.
const double kHalfRoot = std::sqrt(0.5);

OdGeKnotSequence knots(std::initializer_list<double> values) {
  OdGeKnotSequence k(1e-9);
  for (double v : values) k.append(v);
  return k;
}

// A cylinder of radius 2 about z, rational quadratic around (u in [0, 1], quarter turns) and linear
// along the height (v in [0, 1], z = 3 v). quarters = 4 closes it.
struct CylinderNet {
  int quarters;
  OdGePoint3dArray points;
  OdGeDoubleArray weights;
  OdGeKnotSequence knotsU{1e-9};
  OdGeKnotSequence knotsV{1e-9};
  int countU = 0;

  explicit CylinderNet(int q) : quarters(q) {
    // Each quarter takes two steps and shares its end point with the next: 3 points for one
    // quarter, 9 for four.
    countU = 2 * q + 1;
    for (int i = 0; i < countU; ++i) {
      const double angle = i * std::numbers::pi / 4.0;
      const bool middle = (i % 2) == 1;
      // Middle points are the corners where the end tangents meet, at radius 2 / 0.7071 = 2.828.
      // For one quarter the net runs (2, 0), (2, 2), (0, 2).
      const double r = middle ? kRadius / kHalfRoot : kRadius;
      for (int j = 0; j < 2; ++j) {
        // j is the inner loop, so the two heights of one angle are neighbours: index 2 * i + j.
        points.append(OdGePoint3d(r * std::cos(angle), r * std::sin(angle), j * kHeight));
        weights.append(middle ? kHalfRoot : 1.0);
      }
    }
    for (int c = 0; c < 3; ++c) knotsU.append(0.0);
    // Joints between quarters are double knots. For q = 4 the vector is 0, 0, 0, then 0.25, 0.5
    // and 0.75 twice each, then 1, 1, 1: the 12 knots that 9 points of degree 2 need.
    for (int c = 1; c < q; ++c) {
      knotsU.append(static_cast<double>(c) / q);
      knotsU.append(static_cast<double>(c) / q);
    }
    for (int c = 0; c < 3; ++c) knotsU.append(1.0);
    knotsV = knots({0, 0, 1, 1});
  }

  // The property words are handed on as given, so a test can claim something that the net does not
  // bear out.
  OdGeNurbSurface surface(int propsU = 0, int propsV = 0) const {
    OdGeNurbSurface s;
    s.set(2, 1, propsU, propsV, countU, 2, points, weights, knotsU, knotsV);
    return s;
  }
};

double radialDistance(const OdGePoint3d& p) { return std::hypot(p.x, p.y); }

TEST(GeNurbSurface, EvaluatesTheCylinderWithItsDerivativesAndNormal) {
  const OdGeNurbSurface s = CylinderNet(1).surface();
  const OdGeFlatPoint params[] = {{0.0, 0.0}, {0.3, 0.25}, {0.5, 0.5}, {0.9, 1.0}};
  for (const OdGeFlatPoint& uv : params) {
    SCOPED_TRACE(testing::Message() << uv.x << ", " << uv.y);
    const OdGePoint3d p = s.evalPoint(uv);
    EXPECT_NEAR(radialDistance(p), kRadius, 1e-12);
    EXPECT_NEAR(p.z, kHeight * uv.y, 1e-12);

    // Order 2 comes as Su, Suu, Sv, Svv, Suv: compare with central differences.
    OdGeVector3dArray d;
    OdGeVector3d normal;
    expectNear(s.evalPoint(uv, 2, d, normal), p, 1e-12);
    ASSERT_EQ(d.length(), 5u);
    // At u = 0 the difference also uses u = -h, so the test counts on the evaluation carrying the
    // same curve on slightly past the end of the range.
    const double h = 1e-5;
    auto at = [&](double du, double dv) { return s.evalPoint(OdGeFlatPoint(uv.x + du, uv.y + dv)); };
    const OdGeVector3d su = (at(h, 0) - at(-h, 0)) / (2 * h);
    const OdGeVector3d suu = (at(h, 0).asVector() - 2.0 * p.asVector() + at(-h, 0).asVector()) / (h * h);
    expectNear(d[0], su, 1e-6);
    // Much looser than for su, because dividing by h * h = 1e-10 magnifies the rounding errors of
    // the evaluated points.
    expectNear(d[1], suu, 1e-3);
    // The surface is linear in v with z = 3 v, so Sv is constant and both Svv and Suv vanish.
    expectNear(d[2], OdGeVector3d(0, 0, kHeight), 1e-9);
    expectNear(d[3], OdGeVector3d(0, 0, 0), 1e-9);
    expectNear(d[4], OdGeVector3d(0, 0, 0), 1e-9);
    // Su x Sv points outwards for this net.
    expectNear(normal, OdGeVector3d(p.x, p.y, 0) / kRadius, 1e-12);
  }
}

TEST(GeNurbSurface, DerivativeArraysAndNormalOrientationFollowTheRequest) {
  OdGeNurbSurface s = CylinderNet(1).surface();
  const OdGeFlatPoint uv(0.4, 0.5);
  OdGeVector3dArray d;
  OdGeVector3d normal;
  s.evalPoint(uv, 0, d, normal);
  // Order 0 leaves the array empty but still yields the normal.
  EXPECT_TRUE(d.isEmpty());
  EXPECT_NEAR(normal.length(), 1.0, 1e-12);
  s.evalPoint(uv, 1, d, normal);
  ASSERT_EQ(d.length(), 2u);
  const OdGeVector3d su = d[0], sv = d[1];
  expectNear(sv, OdGeVector3d(0, 0, kHeight), 1e-12);

  s.flipNormal();
  OdGeVector3d flipped;
  s.evalPoint(uv, 1, d, flipped);
  expectNear(flipped, -normal, 1e-15);
  // Flipping changes only the sign of the normal; the derivatives keep their values exactly, so Su
  // x Sv now points against the normal.
  expectNear(d[0], su, 0);
  expectNear(d[1], sv, 0);

  // A negative order is accepted and gives no derivatives, while order 9 is refused.
  s.evalPoint(uv, -1, d, normal);
  EXPECT_TRUE(d.isEmpty());
  EXPECT_EQ(geErrorCodeOf([&] { s.evalPoint(uv, 9, d, normal); }), eInvalidInput);
}

TEST(GeNurbSurface, ClosedDirectionWrapsParametersAndKeepsTheGivenPeriodicity) {
  struct Case {
    const char* name;
    int quarters;
    int givenU;
    bool closed;
    bool periodic;
  };
  // Bit 4 claims periodicity and bit 2 closure. The claim of periodicity is kept only on a net
  // that really closes, and the claim of closure cannot make the quarter closed.
  const Case cases[] = {
      {"full turn", 4, 0, true, false},
      {"full turn said periodic", 4, 4, true, true},
      {"quarter said periodic", 1, 4 | 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdGeNurbSurface s = CylinderNet(c.quarters).surface(c.givenU);
    EXPECT_EQ(s.isClosedInU(), c.closed);
    EXPECT_FALSE(s.isClosedInV());
    double period = 0;
    EXPECT_EQ(s.isPeriodicInU(period), c.periodic);
    // The period answered is the first knot span.
    EXPECT_DOUBLE_EQ(period, 1.0 / c.quarters);
    if (!c.closed) continue;
    // Each value differs from 0.25 by a whole number of turns, the range in u being 1 long: one
    // turn above, one below and a thousand above.
    for (double outside : {1.25, -0.75, 1000.25}) {
      SCOPED_TRACE(outside);
      expectNear(s.evalPoint(OdGeFlatPoint(outside, 0.5)), s.evalPoint(OdGeFlatPoint(0.25, 0.5)), 1e-9);
      OdGeVector3dArray d;
      OdGeVector3d n;
      expectNear(s.evalPoint(OdGeFlatPoint(outside, 0.5), 1, d, n), s.evalPoint(OdGeFlatPoint(0.25, 0.5)), 1e-9);
    }
  }
}

TEST(GeNurbSurface, DefinitionRoundTripKeepsTheCallerOrderOfPointsAndWeights) {
  CylinderNet net(2);
  // The net's own weights repeat, so two of them could change places without being noticed. The
  // factors 1.00, 1.01, 1.02 and so on tell them apart.
  for (unsigned k = 0; k < net.weights.length(); ++k) net.weights[k] *= 1.0 + 0.01 * k;  // all distinct
  const OdGeNurbSurface s = net.surface();
  int du, dv, pu, pv, nu, nv;
  OdGePoint3dArray pts;
  OdGeDoubleArray w;
  OdGeKnotSequence ku, kv;
  s.getDefinition(du, dv, pu, pv, nu, nv, pts, w, ku, kv);
  EXPECT_EQ(du, 2);
  EXPECT_EQ(dv, 1);
  EXPECT_EQ(nu, 5);
  EXPECT_EQ(nv, 2);
  // Points + degree + 1: 5 + 2 + 1 = 8 in u and 2 + 1 + 1 = 4 in v.
  EXPECT_EQ(s.numKnotsInU(), 8);
  EXPECT_EQ(s.numKnotsInV(), 4);
  ASSERT_EQ(pts.length(), net.points.length());
  ASSERT_EQ(w.length(), net.weights.length());
  for (unsigned k = 0; k < pts.length(); ++k) {
    expectNear(pts[k], net.points[k], 1e-12);
    EXPECT_DOUBLE_EQ(w[k], net.weights[k]);
  }
  ASSERT_EQ(ku.length(), net.knotsU.length());
  for (int k = 0; k < ku.length(); ++k) EXPECT_EQ(ku.knotAt(k), net.knotsU.knotAt(k));
  EXPECT_TRUE(s.isRationalAlongU());
  EXPECT_TRUE(s.isRationalAlongV());

  // A polynomial net answers no weights.
  OdGeNurbSurface flat;
  OdGePoint3dArray corners;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) corners.append(OdGePoint3d(i, j, 0));
  flat.set(1, 1, 0, 0, 2, 2, corners, OdGeDoubleArray(), knots({0, 0, 1, 1}), knots({0, 0, 1, 1}));
  OdGeDoubleArray none;
  // A leftover entry shows that getWeights empties the array when it answers false.
  none.append(1.0);
  EXPECT_FALSE(flat.getWeights(none));
  EXPECT_TRUE(none.isEmpty());
  EXPECT_FALSE(flat.isRationalAlongU());
  // The corners span the unit square linearly, so each point equals its parameters.
  expectNear(flat.evalPoint(OdGeFlatPoint(0.25, 0.75)), OdGePoint3d(0.25, 0.75, 0), 1e-15);
}

// The property words follow the net: a full turn around is closed, half a turn and the height are open.
TEST(GeNurbSurface, RecomputedPropertiesFollowTheNet) {
  struct Case {
    int quarters;
    bool closedU;
  } const cases[] = {{4, true}, {2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.quarters);
    OdGeNurbSurface s = CylinderNet(c.quarters).surface();
    // The surface was set with property words 0, so the bits checked below must come from the net
    // itself.
    s.recomputeProperties();
    int du, dv, pu, pv, nu, nv;
    OdGePoint3dArray pts;
    OdGeDoubleArray w;
    OdGeKnotSequence ku, kv;
    s.getDefinition(du, dv, pu, pv, nu, nv, pts, w, ku, kv);
    // Bit 2 stands for closed and bit 1 for open; exactly one of them must be set. The height is
    // always open.
    EXPECT_EQ((pu & 2) != 0, c.closedU) << pu;
    EXPECT_EQ((pu & 1) != 0, !c.closedU) << pu;
    EXPECT_NE(pv & 1, 0) << pv;
    EXPECT_EQ(pv & 2, 0) << pv;
  }
}

TEST(GeNurbSurface, RefusedDefinitionsKeepTheOldSurface) {
  const CylinderNet net(1);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // Each case takes the sound quarter net and spoils one thing: the knots, a point or a weight.
    // An index of -1 leaves that array as it is.
    const char* name;
    OdGeKnotSequence knotsU;
    int pointToSpoil;  // -1: none
    OdGePoint3d spoiled;
    int weightToSpoil;
    double weight;
    int code;
  };
  const OdGePoint3d keep;
  // Three points of degree 2 need 6 knots. The last case has 5 and is reported as invalid input,
  // while wrong values in arrays of the right length count as a modelling failure.
  const Case cases[] = {
      {"decreasing knots", knots({0, 0, 0, 1, 0.5, 1}), -1, keep, -1, 0, eGeneralModelingFailure},
      {"empty knot range", knots({0, 0, 0, 0, 0, 0}), -1, keep, -1, 0, eGeneralModelingFailure},
      {"infinite knot", knots({0, 0, 0, 1, 1, HUGE_VAL}), -1, keep, -1, 0, eGeneralModelingFailure},
      {"zero weight", net.knotsU, -1, keep, 3, 0.0, eGeneralModelingFailure},
      {"negative weight", net.knotsU, -1, keep, 0, -1.0, eGeneralModelingFailure},
      {"NaN weight", net.knotsU, -1, keep, 0, nan, eGeneralModelingFailure},
      {"NaN point", net.knotsU, 2, OdGePoint3d(nan, 0, 0), -1, 0, eGeneralModelingFailure},
      {"knot count", knots({0, 0, 0, 1, 1}), -1, keep, -1, 0, eInvalidInput},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeNurbSurface s = net.surface();
    const OdGePoint3d before = s.evalPoint(OdGeFlatPoint(0.5, 0.5));
    OdGePoint3dArray pts = net.points;
    OdGeDoubleArray w = net.weights;
    if (c.pointToSpoil >= 0) pts[static_cast<unsigned>(c.pointToSpoil)] = c.spoiled;
    if (c.weightToSpoil >= 0) w[static_cast<unsigned>(c.weightToSpoil)] = c.weight;
    EXPECT_EQ(geErrorCodeOf([&] { s.set(2, 1, 0, 0, 3, 2, pts, w, c.knotsU, net.knotsV); }), c.code);
    EXPECT_EQ(s.numControlPointsInU(), 3);
    // Tolerance 0, as the old definition must survive a refused set untouched.
    expectNear(s.evalPoint(OdGeFlatPoint(0.5, 0.5)), before, 0);
  }
}

TEST(GeNurbSurface, ClosestAndFootPointsLieOnTheRadialLine) {
  const OdGeNurbSurface s = CylinderNet(1).surface();
  struct Case {
    const char* name;
    OdGePoint3d point;
    double tolerance;
  };
  // The same outside point appears with two tolerances; as the names say, the looser one brings in
  // the refinement. All points lie within the quarter turn and between heights 0 and 3, so their
  // feet fall inside the patch.
  const Case cases[] = {
      {"outside, search only", OdGePoint3d(3, 1.5, 1), 1e-6},
      {"outside, refined", OdGePoint3d(3, 1.5, 1), 1e-3},
      {"inside, refined", OdGePoint3d(0.5, 0.8, 2.5), 1e-3},
      {"on the surface", OdGePoint3d(kRadius * kHalfRoot, kRadius * kHalfRoot, 0.4), 1e-3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double d = radialDistance(c.point);
    // Moves the point along its radius to distance 2 and keeps z: (3, 1.5, 1) has d = 3.354 and
    // goes to about (1.789, 0.894, 1).
    const OdGePoint3d expected(c.point.x * kRadius / d, c.point.y * kRadius / d, c.point.z);
    OdGePoint3d foot;
    EXPECT_TRUE(s.footPointOf(c.point, foot, OdGeTolerance{1e-10, c.tolerance}));
    expectNear(foot, expected, 1e-6);
    expectNear(s.closestPointTo(c.point), expected, 1e-6);
    const OdGeFlatPoint uv = s.paramOf(c.point);
    expectNear(s.evalPoint(uv), expected, 1e-6);
    expectNear(s.evalPoint(s.paramOfNearest(c.point)), expected, 1e-6);
    OdGePointOnSurface onSurface;
    s.getClosestPointTo(c.point, onSurface);
    // The different searches must also agree on the parameter, not just on the point.
    EXPECT_NEAR(onSurface.surfaceParameter().x, uv.x, 1e-12);
  }
}

TEST(GeNurbSurface, IsoCurvesRunAlongTheirDirection) {
  const OdGeNurbSurface s = CylinderNet(1).surface();
  OdGeNurbCurve3d around, along;
  s.isoCurveAtV(0.5, around);
  s.isoCurveAtU(0.5, along);
  // Fixing v leaves the curve in u, so it takes over the degree 2 and the weights of the arc.
  // Fixing u gives the straight line along the height.
  EXPECT_EQ(around.degree(), 2);
  EXPECT_TRUE(around.isRational());
  EXPECT_EQ(along.degree(), 1);
  for (double t : {0.0, 0.3, 1.0}) {
    expectNear(around.evalPoint(t), s.evalPoint(OdGeFlatPoint(t, 0.5)), 1e-12);
    expectNear(along.evalPoint(t), s.evalPoint(OdGeFlatPoint(0.5, t)), 1e-12);
  }
  // An empty surface leaves the curve alone.
  OdGeNurbCurve3d untouched(around);
  OdGeNurbSurface().isoCurveAtU(0.5, untouched);
  EXPECT_EQ(untouched.numControlPoints(), around.numControlPoints());
}

TEST(GeNurbSurface, EqualityAndCopiesCompareTheWholeNet) {
  const CylinderNet net(1);
  const OdGeNurbSurface s = net.surface();
  OdGeNurbSurface copy(s);
  EXPECT_TRUE(copy.isEqualTo(s));
  OdGeNurbSurface assigned;
  assigned = s;
  EXPECT_TRUE(assigned.isEqualTo(s));

  OdGePoint3dArray moved = net.points;
  // Index 1 is the upper point at angle 0. The shift of 1e-3 counts at the default tolerance but
  // disappears within 1e-2.
  moved[1].z += 1e-3;
  copy.set(2, 1, 0, 0, 3, 2, moved, net.weights, net.knotsU, net.knotsV);
  EXPECT_FALSE(copy.isEqualTo(s));
  EXPECT_TRUE(copy.isEqualTo(s, OdGeTolerance{1e-2, 1e-2}));
  // The copy was deep: the original is unchanged.
  EXPECT_NEAR(s.evalPoint(OdGeFlatPoint(0, 0)).z, 0.0, 1e-15);

  OdGeDoubleArray reweighted = net.weights;
  reweighted[0] = 2.0;
  copy.set(2, 1, 0, 0, 3, 2, net.points, reweighted, net.knotsU, net.knotsV);
  // The weight differs by 1, far more than the loose tolerance.
  EXPECT_FALSE(copy.isEqualTo(s, OdGeTolerance{1e-2, 1e-2}));
  copy.set(2, 1, 0, 0, 3, 2, net.points, OdGeDoubleArray(), net.knotsU, net.knotsV);
  // A net without weights is not equal to a weighted one, even with identical points and knots.
  EXPECT_FALSE(copy.isEqualTo(s, OdGeTolerance{1e-2, 1e-2}));
  EXPECT_TRUE(OdGeNurbSurface().isEqualTo(OdGeNurbSurface()));
}

TEST(GeNurbSurface, EmptySurfaceAnswersNeutralValues) {
  const OdGeNurbSurface s;
  OdGeParamInterval u, v;
  s.getEnvelope(u, v);
  EXPECT_FALSE(u.isBoundedBelow() || u.isBoundedAbove());
  EXPECT_FALSE(v.isBoundedBelow() || v.isBoundedAbove());
  expectNear(s.evalPoint(OdGeFlatPoint(0.5, 0.5)), OdGePoint3d(), 0);
  OdGeVector3dArray d;
  // A leftover entry shows that the array is emptied although there is nothing to evaluate.
  d.append(OdGeVector3d(1, 0, 0));
  s.evalPoint(OdGeFlatPoint(0.5, 0.5), 2, d);
  EXPECT_TRUE(d.isEmpty());
  double period = -1;
  EXPECT_FALSE(s.isPeriodicInU(period));
  EXPECT_EQ(s.degreeInU(), 0);
  EXPECT_EQ(s.numKnotsInV(), 0);
  const OdGeFlatPoint uv = s.paramOfNearest(OdGePoint3d(1, 2, 3));
  EXPECT_EQ(uv.x, 0.0);
  EXPECT_EQ(uv.y, 0.0);
}
}  // namespace

}  // namespace geometry_ge_nurb_surface_test

namespace geometry_ge_nurb_surface_test {

// Knot vectors whose ends do not repeat degree + 1 times (read from files) give the surface they
// define over their knot range (the NURBS library is handed the same surface with clamped ends), and
// so do those that repeat a start knot more often (the library copied overlapping memory).
TEST(GeNurbSurface, UnclampedKnotsGiveTheSurfaceTheyDefine) {
  struct Case {
    const char* name;
    // Seven knots each, as four points of degree 2 require.
    std::vector<double> knotsV;
  };
  const Case cases[] = {
      {"start short by one", {0, 0, 1, 1, 2, 2, 2}},
      {"both ends open", {0, 1, 2, 3, 4, 5, 6}},
      {"end short by two", {0, 0, 0, 1, 2, 2, 3}},
      {"start repeated past degree + 1", {0, 0, 0, 0, 1, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3dArray net;
    std::vector<OdGePoint3d> row0, row1;
    for (int i = 0; i < 2; ++i)
      for (int j = 0; j < 4; ++j) {
        // The uneven spacing 0, 1, 4, 9 in y and the alternating z make a shifted knot or point
        // change the result visibly.
        const OdGePoint3d p(i, j * j, (i + j) % 2);
        net.append(p);
        (i == 0 ? row0 : row1).push_back(p);
      }
    OdGeKnotSequence kv(1e-9);
    for (double k : c.knotsV) kv.append(k);
    OdGeNurbSurface s;
    s.set(1, 2, 0, 0, 2, 4, net, OdGeDoubleArray(), knots({0, 0, 1, 1}), kv);
    // The surface is defined between knot number degree and knot number n, here 2 and 4, not
    // between the outer knots. The uniform vector 0 to 6 therefore gives the range 2 to 4, and the
    // first case gives 1 to 2.
    const double from = c.knotsV[2], to = c.knotsV[4];
    // Steps of 0.25 are exact in binary, so the loop does reach both ends of the range.
    for (double t = 0.0; t <= 1.0; t += 0.25) {
      const double v = from + t * (to - from);
      for (double u : {0.0, 0.3, 1.0}) {
        // The surface is linear in u, so it is the straight blend of the two row curves, each
        // evaluated on the original knots.
        const OdGePoint3d a = deBoor(2, c.knotsV, row0, v), b = deBoor(2, c.knotsV, row1, v);
        expectNear(s.evalPoint(OdGeFlatPoint(u, v)), a + (b - a) * u, 1e-9);
      }
    }
  }
}

}  // namespace geometry_ge_nurb_surface_test
