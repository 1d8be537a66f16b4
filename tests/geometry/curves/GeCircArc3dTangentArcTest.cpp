/*
 * Checks the arc that rounds off two curves: a circle of given radius touching both, which starts
 * on the first curve and ends on the second. The pairs are line with line, arc with arc, arc with
 * line, and a polyline with a line. One helper passes in two parameter hints and gets the touching
 * parameters back in the same variables; where no arc can be made, another checks that the arc and
 * both hints kept their earlier values.
 */
#include <cmath>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_circ_arc3d_tangent_arc_test {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

struct Made {
  bool success;
  OdGeCircArc3dImpl arc;
  // Hints on the way in and touching parameters after a success; a refused call has to leave the
  // hints alone.
  double p1, p2;
};

Made rounding(const OdGeCurve3d& c1, const OdGeCurve3d& c2, double radius, double p1, double p2) {
  Made m{false, OdGeCircArc3dImpl(OdGePoint3d(9, 9, 9), OdGeVector3d(0, 1, 0), 7.0), p1, p2};
  // Starts as true, so a refusal only shows if set writes the flag itself.
  bool success = true;
  m.arc.set(c1, c2, radius, m.p1, m.p2, success);
  m.success = success;
  return m;
}

void expectUnchanged(const Made& m, double p1, double p2) {
  EXPECT_FALSE(m.success);
  const OdGeCircArc3dImpl before(OdGePoint3d(9, 9, 9), OdGeVector3d(0, 1, 0), 7.0);
  EXPECT_TRUE(m.arc.isEqualTo(&before));
  EXPECT_EQ(m.p1, p1);
  EXPECT_EQ(m.p2, p2);
}
}  // namespace

TEST(GeCircArc3dTangentArcTest, BetweenTwoLines) {
  const OdGeLine3d yAxis(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0));
  struct Case {
    OdGeVector3d d1;
    double p1;  // hint on the x axis (x = p1 * d1.x)
    OdGePoint3d centre;
    OdGeVector3d normal;
    double sweep;
    double p1Out;
  } cases[] = {
      {{-1, 0, 0}, -5.0, {1, 1, 0}, {0, 0, -1}, kPi / 2, -1.0},
      {{1, 0, 0}, 5.0, {1, 1, 0}, {0, 0, 1}, 3 * kPi / 2, 1.0},  // the sense follows d1 x d2
      {{-1, 0, 0}, 5.0, {-1, 1, 0}, {0, 0, -1}, 3 * kPi / 2, 1.0},  // the hint picks the quadrant
  };
  // In the first case hint -5 along d1 = (-1, 0, 0) means x = 5, so the arc touches at x = 1,
  // which is parameter -1. About the normal d1 x d2 = (0, 0, -1) the way to (0, 1, 0) is a quarter
  // turn; reversing d1 flips the normal and leaves three quarters.
  for (const Case& c : cases) {
    const OdGeLine3d xAxis(OdGePoint3d(0, 0, 0), c.d1);
    const Made m = rounding(xAxis, yAxis, 1.0, c.p1, 5.0);
    ASSERT_TRUE(m.success);
    expectNear(m.arc.center(), c.centre);
    expectNear(m.arc.normal(), c.normal);
    EXPECT_DOUBLE_EQ(m.arc.radius(), 1.0);
    EXPECT_NEAR(m.arc.angleAtEnd() - m.arc.angleAtStart(), c.sweep, 1e-9);
    expectNear(m.arc.startPoint(), OdGePoint3d(c.centre.x, 0, 0));
    expectNear(m.arc.endPoint(), OdGePoint3d(0, 1, 0));
    EXPECT_NEAR(m.p1, c.p1Out, 1e-12);
    EXPECT_NEAR(m.p2, 1.0, 1e-12);
  }

  // Parallel lines, and touching points that fall off a segment, make nothing.
  const OdGeLine3d parallel(OdGePoint3d(0, 3, 0), OdGeVector3d(1, 0, 0));
  const OdGeLine3d xAxis(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  expectUnchanged(rounding(xAxis, parallel, 1.0, 0.0, 0.0), 0.0, 0.0);
  const OdGeLineSeg3d shortSeg(OdGePoint3d(2, 0, 0), OdGePoint3d(5, 0, 0));
  const OdGeLineSeg3d upSeg(OdGePoint3d(0, 0, 0), OdGePoint3d(0, 5, 0));
  // At radius 1 the touching point on the x axis is x = 1 or x = -1, and the segment only begins
  // at x = 2.
  expectUnchanged(rounding(shortSeg, upSeg, 1.0, 0.5, 0.5), 0.5, 0.5);
}

TEST(GeCircArc3dTangentArcTest, BetweenTwoArcs) {
  const OdGeCircArc3d left(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 5.0);
  const OdGeCircArc3d right(OdGePoint3d(6, 0, 0), OdGeVector3d(0, 0, 1), 5.0);
  const double root7 = std::sqrt(7.0);
  struct Case {
    double radius, hintY;
    OdGePoint3d centre;
  } cases[] = {
      {1.0, 4.0, {3, root7, 0}},
      {1.0, -4.0, {3, -root7, 0}},
      {-1.0, 4.0, {3, root7, 0}},  // the sign of the radius does not matter here
  };
  // A circle of radius 1 inside both has its centre 5 - 1 = 4 from each centre, so x = 3 and y is
  // plus or minus sqrt(16 - 9) = root7. The hints aim at (3, 4) or (3, -4), where the circles
  // cross, and so choose the sign.
  for (const Case& c : cases) {
    const double p1 = std::atan2(c.hintY, 3.0), p2 = std::atan2(c.hintY, -3.0);
    const Made m = rounding(left, right, c.radius, p1, p2);
    ASSERT_TRUE(m.success);
    expectNear(m.arc.center(), c.centre);
    EXPECT_DOUBLE_EQ(m.arc.radius(), 1.0);
    // Touching from inside both circles: each touching point is the radius beyond the centre.
    const OdGePoint3d t1 = m.arc.startPoint(), t2 = m.arc.endPoint();
    EXPECT_NEAR(t1.distanceTo(OdGePoint3d(0, 0, 0)), 5.0, 1e-9);
    EXPECT_NEAR(t2.distanceTo(OdGePoint3d(6, 0, 0)), 5.0, 1e-9);
    expectNear(left.evalPoint(m.p1), t1);
    expectNear(right.evalPoint(m.p2), t2);
    const double sweep = m.arc.angleAtEnd() - m.arc.angleAtStart();
    EXPECT_GE(sweep, 0.0);
    EXPECT_LT(sweep, kTwoPi);
  }

  // Candidate centres whose touching directions fall outside an arc's range are dropped.
  const OdGeCircArc3d lowerRight(OdGePoint3d(6, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 5.0, kPi,
                                 3 * kPi / 2);
  const OdGeCircArc3d upperLeft(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 5.0, 0.0, kPi / 2);
  // The centre above the x axis lies outside lowerRight's range and the one below outside
  // upperLeft's, so neither candidate is left.
  expectUnchanged(rounding(upperLeft, lowerRight, 1.0, 0.5, 4.0), 0.5, 4.0);
  // Arcs in different planes make nothing.
  const OdGeCircArc3d tilted(OdGePoint3d(6, 0, 0), OdGeVector3d(0, 1, 0), 5.0);
  expectUnchanged(rounding(left, tilted, 1.0, 0.0, 0.0), 0.0, 0.0);
}

TEST(GeCircArc3dTangentArcTest, BetweenArcAndLine) {
  const OdGeCircArc3d circle(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 5.0);
  const OdGeLine3d line(OdGePoint3d(0, 3, 0), OdGeVector3d(1, 0, 0));
  const double root12 = std::sqrt(12.0);
  struct Case {
    bool arcFirst;
    double lineHint;
    OdGePoint3d centre;
  } cases[] = {
      {true, 10.0, {root12, 2, 0}},
      {true, -10.0, {-root12, 2, 0}},
      {false, -10.0, {-root12, 2, 0}},
      {false, 10.0, {root12, 2, 0}},
  };
  // The centre is 1 below the line, at y = 2, and 5 - 1 = 4 from the origin, so x is plus or minus
  // sqrt(16 - 4) = root12. The arc hint stays 0, which leaves the side to the line hint.
  for (const Case& c : cases) {
    const Made m =
        c.arcFirst ? rounding(circle, line, 1.0, 0.0, c.lineHint) : rounding(line, circle, 1.0, c.lineHint, 0.0);
    ASSERT_TRUE(m.success);
    expectNear(m.arc.center(), c.centre);
    expectNear(m.arc.normal(), OdGeVector3d(0, 0, 1));
    const OdGePoint3d onArc = OdGePoint3d() + c.centre.asVector().normal() * 5.0;
    const OdGePoint3d onLine(c.centre.x, 3, 0);
    expectNear(m.arc.startPoint(), c.arcFirst ? onArc : onLine);
    expectNear(m.arc.endPoint(), c.arcFirst ? onLine : onArc);
    EXPECT_NEAR(c.arcFirst ? m.p2 : m.p1, c.centre.x, 1e-12);
    expectNear(circle.evalPoint(c.arcFirst ? m.p1 : m.p2), onArc);
  }

  // A line leaving the circle's plane makes nothing.
  const OdGeLine3d steep(OdGePoint3d(0, 3, 0), OdGeVector3d(1, 0, 1));
  expectUnchanged(rounding(circle, steep, 1.0, 0.0, 0.0), 0.0, 0.0);
  expectUnchanged(rounding(steep, circle, 1.0, 0.0, 0.0), 0.0, 0.0);
}

TEST(GeCircArc3dTangentArcTest, OtherPairsAndTangencyTest) {
  OdGePoint3dArray points;
  points.append(OdGePoint3d(0, 0, 0));
  points.append(OdGePoint3d(4, 0, 0));
  const OdGePolyline3d polyline(points);
  const OdGeLine3d line(OdGePoint3d(0, 1, 0), OdGeVector3d(0, 1, 0));
  // The polyline is one straight piece at right angles to the line, yet no arc is expected in
  // either order.
  expectUnchanged(rounding(polyline, line, 1.0, 0.0, 0.0), 0.0, 0.0);
  expectUnchanged(rounding(line, polyline, 1.0, 0.0, 0.0), 0.0, 0.0);

  const OdGeCircArc3dImpl quarter(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 5.0, 0.0,
                                  kPi / 2);
  struct Case {
    OdGePoint3d point;
    double radius;
    bool on;
  } cases[] = {
      {{2, 2, 0}, -1.0, true},
      {{-2, 2, 0}, -1.0, false},
      {{4, 0, 0}, 1.0, true},
      {{0, -4, 0}, 1.0, false},
  };
  // Only the direction from the centre counts: (2, 2, 0) is well inside the circle but points to
  // pi/4. (4, 0, 0) points to angle 0, and that end belongs to the range.
  for (const Case& c : cases)
    EXPECT_EQ(OdGeCircArc3dImpl::isTangencyPointOn(c.point, c.radius, quarter), c.on) << c.point.x << " " << c.point.y;
  // A point at the centre has no direction to test, so it raises an error instead of giving false.
  EXPECT_EQ(geErrorCodeOf([&] { OdGeCircArc3dImpl::isTangencyPointOn(OdGePoint3d(), 1.0, quarter); }), eInvalidInput);
}

}  // namespace geometry_ge_circ_arc3d_tangent_arc_test
