/*
 * Checks the building of approximate spline surfaces in two ways: by offsetting a control net
 * along its normals and by rolling a ball between two supporting planes. The offset tests build
 * small nets with gridSurface and compare each moved point with a position known in advance. The
 * blend tests use the Blend setup, whose section is a circular arc with a chosen sweep; they check
 * one section first and then the whole surface, including its weights and knots. Degenerate input
 * is covered for both.
 */
#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "geometry/surfaces/OdGeNurbSurfaceApprox.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_nurb_surface_approx_test {

namespace {
constexpr double kPi = std::numbers::pi;

// A bilinear-degree grid of nu x nv points; point (i, j) from the generator.
template <class F>
OdGeNurbSurface gridSurface(int nu, int nv, F pointAt) {
  OdGePoint3dArray pts;
  OdGeDoubleArray w;
  for (int i = 0; i < nu; ++i)
    for (int j = 0; j < nv; ++j) {
      // Points are stored row by row with j running fastest, so point (i, j) has index i * nv + j.
      pts.append(pointAt(i, j));
      // Each weight differs from the others, from 1.0 up to 1.8 for a 3 x 3 net, so a mixed-up
      // order cannot pass unnoticed.
      w.append(1.0 + 0.1 * (i * nv + j));
    }
  // Degree 1 where there are two or more points, else degree 0.
  auto knots = [](int n) {
    // Gives n + deg + 1 knots with clamped ends: n = 3 gives 0, 0, 1, 2, 2 and n = 1 gives 0, 1.
    const int deg = n > 1 ? 1 : 0;
    OdGeKnotSequence k;
    for (int c = 0; c <= deg; ++c) k.append(0.0);
    for (int c = 1; c < n - deg; ++c) k.append(c);
    for (int c = 0; c <= deg; ++c) k.append(n > 1 ? n - 1 : 1);
    return k;
  };
  OdGeNurbSurface s;
  // The degrees follow the same rule as in knots; if the two differed, the number of knots would
  // not fit the net.
  s.set(nu > 1 ? 1 : 0, nv > 1 ? 1 : 0, 0, 0, nu, nv, pts, w, knots(nu), knots(nv));
  return s;
}

TEST(GeNurbSurfaceApproxTest, OffsetMovesControlNetAlongItsNormal) {
  struct Case {
    const char* name;
    bool swapAxes;  // x along v, y along u: the normal flips
    bool repeatRow;  // a duplicated row: the neighbour search must walk past it
    double distance;
    double expectedZ;
  };
  const Case cases[] = {
      {"flat", false, false, 2.0, 2.0},
      {"negative distance", false, false, -1.5, -1.5},
      {"swapped axes", true, false, 2.0, -2.0},
      {"coincident row", false, true, 2.0, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto at = [&](int i, int j) {
      double x = i, y = j;
      // Row 2 moves to x = 1, so the net keeps a direction along u, but the step from row 0 to row
      // 1 has no length.
      if (c.repeatRow && i >= 1) x = i - 1;  // rows 0 and 1 coincide
      // Exchanging x and y reverses the cross product of the u and v directions from +z to -z, so
      // a distance of 2 ends at z = -2.
      if (c.swapAxes) std::swap(x, y);
      return OdGePoint3d(x, y, 0);
    };
    OdGeNurbSurface s = gridSurface(3, 3, at);
    OdGeDoubleArray before;
    s.getWeights(before);
    ASSERT_TRUE(offsetNurbSurfaceByControlNet(s, c.distance));
    OdGePoint3dArray pts;
    s.getControlPoints(pts);
    ASSERT_EQ(pts.length(), 9u);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) {
        const OdGePoint3d p = at(i, j);
        // The weights differ from 1, yet the full distance is expected, so the offset must act on
        // the real positions and not on coordinates multiplied by their weights.
        expectNear(pts[static_cast<unsigned>(i * 3 + j)], OdGePoint3d(p.x, p.y, c.expectedZ));
      }
    OdGeDoubleArray after;
    s.getWeights(after);
    ASSERT_EQ(after.length(), before.length());
    for (unsigned k = 0; k < before.length(); ++k) {
      EXPECT_EQ(after[k], before[k]);
    }
    int du, dv, pu, pv, nu, nv;
    OdGePoint3dArray unused;
    OdGeDoubleArray w;
    OdGeKnotSequence ku, kv;
    s.getDefinition(du, dv, pu, pv, nu, nv, unused, w, ku, kv);
    EXPECT_EQ(nu, 3);
    EXPECT_EQ(nv, 3);
    EXPECT_EQ(du, 1);
    // These are the knots gridSurface made for three points; the offset may change neither them
    // nor the degree.
    const double expectedKnots[] = {0, 0, 1, 2, 2};
    ASSERT_EQ(ku.length(), 5);
    ASSERT_EQ(kv.length(), 5);
    for (int q = 0; q < 5; ++q) {
      EXPECT_EQ(ku.knotAt(q), expectedKnots[q]);
      EXPECT_EQ(kv.knotAt(q), expectedKnots[q]);
    }
  }
}

TEST(GeNurbSurfaceApproxTest, OffsetAveragesNormalsOfAFoldedNet) {
  // A roof folded along the middle column: the ridge moves straight up, the sides along their normals.
  auto at = [](int i, int j) { return OdGePoint3d(i, j, j == 1 ? 1.0 : 0.0); };
  OdGeNurbSurface s = gridSurface(2, 3, at);
  ASSERT_TRUE(offsetNurbSurfaceByControlNet(s, 1.0));
  OdGePoint3dArray pts;
  s.getControlPoints(pts);
  // With u along x, the side from (0, 0, 0) to (0, 1, 1) has the normal (0, -h, h) and the other
  // side (0, h, h), both of length 1.
  const double h = std::sqrt(0.5);
  expectNear(pts[0], OdGePoint3d(0, -h, h));
  // The mean of both side normals is (0, 0, h), shorter than 1. It has to be normalised again for
  // the ridge to rise by the full distance, from z = 1 to z = 2.
  expectNear(pts[1], OdGePoint3d(0, 1, 2));
  expectNear(pts[2], OdGePoint3d(0, 2 + h, h));
}

TEST(GeNurbSurfaceApproxTest, OffsetRefusesNetWithoutNormal) {
  struct Case {
    const char* name;
    int nu, nv;
    bool collapsed;  // all points coincide, else collinear
  };
  // Coincident points give no direction at all, collinear ones give parallel directions along u
  // and v, and a single row has no direction along u. No cross product is left in any of them.
  const Case cases[] = {{"all coincident", 3, 3, true}, {"collinear", 3, 3, false}, {"single row", 1, 4, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto at = [&](int i, int j) { return c.collapsed ? OdGePoint3d(1, 2, 3) : OdGePoint3d(i + j, 0, 0); };
    OdGeNurbSurface s = gridSurface(c.nu, c.nv, at);
    OdGePoint3dArray before, after;
    s.getControlPoints(before);
    EXPECT_FALSE(offsetNurbSurfaceByControlNet(s, 2.0));
    s.getControlPoints(after);
    ASSERT_EQ(after.length(), before.length());
    // A refusal must leave the net exactly as it was, hence the tolerance 0.
    for (unsigned k = 0; k < before.length(); ++k) expectNear(after[k], before[k], 0);
  }
}

// Ball of radius 1 rolling along z at x = 0, y = 1 between the plane y = 0 and a plane whose normal
// makes the given angle with +y, so the section sweeps that angle.
struct Blend {
  // m is the unit normal of the second plane, which passes through the ball's foot (0, 1, 0) - m
  // and so lies at distance 1 from the centre. For a sweep of pi / 2, m is (1, 0, 0) and the plane
  // is x = -1.
  explicit Blend(double sweep)
      : m(std::sin(sweep), std::cos(sweep), 0), supportA(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0)),
        supportB(OdGePoint3d(0, 1, 0) - m, m), spine(OdGePoint3d(0, 1, 0), OdGePoint3d(0, 1, 10)) {}
  // Must stay declared before the planes: members are initialised in declaration order and
  // supportB is computed from m.
  OdGeVector3d m;
  OdGePlane supportA, supportB;
  OdGeLineSeg3d spine;
};

TEST(GeNurbSurfaceApproxTest, SectionArcTakesTheShortWayBetweenFeet) {
  const double sweeps[] = {kPi / 3, 2 * kPi / 3, kPi / 2};
  for (double sweep : sweeps) {
    SCOPED_TRACE(sweep);
    Blend b(sweep);
    OdGeCircArc3d arc;
    double s = 0, f = 0;
    // The spine parameter 0.5 places the section at z = 5, half way along the spine. The arc's
    // radius comes out as +1 although -1.0 is passed.
    ASSERT_TRUE(rollingBallSectionArc(b.supportA, b.supportB, b.spine, 0.5, -1.0, 0.0, arc, s, f));
    // Going the long way round would give 2 pi minus the sweep instead.
    EXPECT_NEAR(f - s, sweep, 1e-9);
    EXPECT_NEAR(arc.radius(), 1.0, 1e-12);
    expectNear(arc.center(), OdGePoint3d(0, 1, 5));
    expectNear(arc.evalPoint(s), OdGePoint3d(0, 0, 5));
    expectNear(arc.evalPoint(f), OdGePoint3d(0, 1, 5) - b.m);
    // Only the axis is fixed; the normal may point either way along the spine.
    EXPECT_NEAR(std::fabs(arc.normal().z), 1.0, 1e-12);
  }
}

TEST(GeNurbSurfaceApproxTest, SectionArcEdgeCases) {
  {
    SCOPED_TRACE("same foot point: the normal is the spine tangent");
    Blend b(0.0);
    OdGeCircArc3d arc;
    double s = 0, f = 0;
    // The same plane is passed twice, so both feet coincide and cannot define the plane of the
    // arc.
    ASSERT_TRUE(rollingBallSectionArc(b.supportA, b.supportA, b.spine, 0.25, 1.0, 0.0, arc, s, f));
    expectNear(arc.normal(), OdGeVector3d(0, 0, 1));
  }
  {
    SCOPED_TRACE("a tiny sweep is widened");
    // The planes differ by only 0.0005, and the arc comes back with a sweep of 0.0025. The
    // returned parameters and the arc's own angles must agree on it.
    Blend b(0.0005);
    OdGeCircArc3d arc;
    double s = 0, f = 0;
    ASSERT_TRUE(rollingBallSectionArc(b.supportA, b.supportB, b.spine, 0.25, 1.0, 0.0, arc, s, f));
    EXPECT_NEAR(f - s, 0.0025, 1e-9);
    EXPECT_NEAR(arc.angleAtEnd() - arc.angleAtStart(), 0.0025, 1e-9);
  }
}

TEST(GeNurbSurfaceApproxTest, BlendBuildsRationalGridOverSections) {
  struct Case {
    double sweep;
    bool vAlongArcs;
    int perSection;
  };
  // An arc of k pieces needs 2k + 1 points: pi / 3 is covered by one piece, 2 pi / 3 by two.
  const Case cases[] = {{kPi / 3, false, 3}, {kPi / 3, true, 3}, {2 * kPi / 3, false, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sweep << " " << c.vAlongArcs);
    Blend b(c.sweep);
    OdGeNurbSurface s;
    bool built = false;
    // The result is stored outside the lambda because geErrorCodeOf returns only the code. If the
    // call had raised an error, built would have stayed false.
    ASSERT_EQ(
        geErrorCodeOf([&] { built = rollingBallBlendSurface(s, b.spine, b.supportA, b.supportB, 1.0, c.vAlongArcs); }),
        -1);
    ASSERT_TRUE(built);
    int du, dv, pu, pv, nu, nv;
    OdGePoint3dArray pts;
    OdGeDoubleArray w;
    OdGeKnotSequence ku, kv;
    s.getDefinition(du, dv, pu, pv, nu, nv, pts, w, ku, kv);
    // From here on the checks speak of arc and spine directions, so both settings of vAlongArcs
    // share them.
    const int arcCount = c.vAlongArcs ? nv : nu, spineCount = c.vAlongArcs ? nu : nv;
    const OdGeKnotSequence& arcKnots = c.vAlongArcs ? kv : ku;
    const OdGeKnotSequence& spineKnots = c.vAlongArcs ? ku : kv;
    EXPECT_EQ(c.vAlongArcs ? dv : du, 2);
    EXPECT_EQ(c.vAlongArcs ? du : dv, 3);
    EXPECT_EQ(arcCount, c.perSection);
    // A straight spine samples to its two ends; the two inserted midpoints make four sections.
    ASSERT_EQ(spineCount, 4);
    ASSERT_EQ(pts.length(), static_cast<unsigned>(arcCount * spineCount));
    ASSERT_EQ(w.length(), pts.length());

    const int k = (c.perSection - 1) / 2;
    // Half the angle of one piece: pi / 6 in all three cases.
    const double half = c.sweep / (2 * k);
    // The first midpoint, 5, splits 0 to 10; the second, 7.5, splits 5 to 10.
    const double sectionZ[] = {0, 5, 7.5, 10};
    for (int i = 0; i < spineCount; ++i)
      for (int j = 0; j < arcCount; ++j) {
        // v runs fastest in the point array, so the arc index is the inner one only when v follows
        // the arcs.
        const unsigned at = static_cast<unsigned>(c.vAlongArcs ? i * arcCount + j : j * spineCount + i);
        // Angle from the foot on y = 0, turning towards the other foot.
        const double a = j * half;
        // Odd points are the corners where the end tangents of a piece meet. For half = pi / 6
        // they lie at 1.1547 from the centre and carry the weight 0.866, which makes the quadratic
        // piece an exact circle.
        const double len = (j % 2) ? 1.0 / std::cos(half) : 1.0;
        expectNear(pts[at], OdGePoint3d(-std::sin(a) * len, 1 - std::cos(a) * len, sectionZ[i]));
        EXPECT_NEAR(w[at], (j % 2) ? std::cos(half) : 1.0, 1e-12);
      }

    // 2k + 1 points of degree 2 need 2k + 4 knots: 6 for one piece, 8 for two, where 0.5 is
    // repeated between the pieces.
    ASSERT_EQ(arcKnots.length(), 2 * k + 4);
    for (int q = 0; q < 3; ++q) {
      EXPECT_EQ(arcKnots.knotAt(q), 0.0);
      EXPECT_EQ(arcKnots.knotAt(arcKnots.length() - 1 - q), 1.0);
    }
    if (k == 2) {
      EXPECT_NEAR(arcKnots.knotAt(3), 0.5, 1e-15);
      EXPECT_NEAR(arcKnots.knotAt(4), 0.5, 1e-15);
    }
    // Four sections of degree 3 need 8 knots, which leaves none inside.
    const double spineExpected[] = {0, 0, 0, 0, 1, 1, 1, 1};
    ASSERT_EQ(spineKnots.length(), 8);
    for (int q = 0; q < 8; ++q) {
      EXPECT_NEAR(spineKnots.knotAt(q), spineExpected[q], 1e-12);
    }
  }
}

TEST(GeNurbSurfaceApproxTest, BlendRefusesSpineWithoutTwoDistinctSamples) {
  Blend b(kPi / 3);
  // The line has no ends to sample, and the collapsed segment has two equal ones. Both raise an
  // error instead of returning false.
  const OdGeLine3d unbounded(OdGePoint3d(0, 1, 0), OdGeVector3d(0, 0, 1));
  const OdGeLineSeg3d collapsed(OdGePoint3d(0, 1, 0), OdGePoint3d(0, 1, 0));
  OdGeNurbSurface s;
  EXPECT_EQ(geErrorCodeOf([&] { rollingBallBlendSurface(s, unbounded, b.supportA, b.supportB, 1.0, false); }),
            eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { rollingBallBlendSurface(s, collapsed, b.supportA, b.supportB, 1.0, false); }),
            eInvalidIndex);
  // The surface is still empty, so nothing was stored before the error.
  EXPECT_EQ(s.numControlPointsInU(), 0);
}
}  // namespace

}  // namespace geometry_ge_nurb_surface_approx_test
