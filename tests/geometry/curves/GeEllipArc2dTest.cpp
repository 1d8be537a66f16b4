/*
 * Exercises the planar elliptical arc, which is given by a centre, two axes, two radii and a start
 * and end angle. Point parameters count from the start angle, so parameter 0 is the start point
 * whatever that angle is. Expected values come from the ellipse equation, from known points, or
 * from comparing an arc before and after a mirror, stretch or reversal. Intersections return a
 * count with two output points, of which just the first count are meaningful.
 */
#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeEllipArc2d.h"
#include "geometry/curves/OdGeEllipArc2dImpl.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/flat/OdGeFlatMatrix.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_ellip_arc2d_test {

namespace {
constexpr double kPi = std::numbers::pi;

// Compares each coordinate by itself with an absolute tolerance, so results far from the origin
// get no extra room.
void expectFlat(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST(GeEllipArc2d, DefaultIsTheFullUnitCircle) {
  const OdGeEllipArc2d e;
  EXPECT_EQ(e.startAng(), 0.0);
  EXPECT_EQ(e.endAng(), 2 * kPi);
  EXPECT_TRUE(e.isClosed());
  EXPECT_TRUE(e.isCircular());
  expectFlat(e.evalPoint(kPi / 2), OdGeFlatPoint(0, 1));
}

TEST(GeEllipArc2d, AnglesWrapToAPositiveSweep) {
  OdGeEllipArc2d e;
  // The end lies below the start and is raised by one turn: 1 + 6.283 - 3 gives a sweep of about
  // 4.283.
  e.setAngles(3, 1);
  EXPECT_NEAR(e.endAng() - e.startAng(), 1 + 2 * kPi - 3, 1e-15);
  // Equal angles mean an empty arc here, not a full turn.
  e.setAngles(1, 1);
  EXPECT_EQ(e.endAng() - e.startAng(), 0.0);
  e.setAngles(5, -1e9);  // many turns below: reached in one step, not one turn at a time
  // At this size rounding blurs the exact end angle, so just the range of the sweep is checked.
  EXPECT_GE(e.endAng(), e.startAng());
  EXPECT_LT(e.endAng() - e.startAng(), 2 * kPi);
}

TEST(GeEllipArc2d, ParamOfInvertsEvalPointForBothSenses) {
  // Each arc sweeps 3.5, so the largest parameter tested, 3.4, still lies on it. Pointing the
  // minor axis at -y is what makes the second arc run clockwise.
  struct Case {
    const char* name;
    OdGeFlatVector minor;
    double start, end;
  } const cases[] = {
      {"counter-clockwise", {0, 1}, 0.5, 4.0},
      {"clockwise", {0, -1}, 0.5, 4.0},
      {"from a negative start", {0, 1}, -2.0, 1.5},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const OdGeEllipArc2d e(OdGeFlatPoint(1, 2), OdGeFlatVector(1, 0), k.minor, 3.0, 1.0, k.start, k.end);
    for (double p : {0.0, 0.7, 2.0, 3.4}) {
      SCOPED_TRACE(p);
      const OdGeFlatPoint q = e.evalPoint(p);
      EXPECT_NEAR(e.paramOf(q), p, 1e-9);
      EXPECT_TRUE(e.isOn(q, OdGeTolerance{1e-9, 1e-9}));
    }
  }
}

TEST(GeEllipArc2d, TransformKeepsTheArcAndSwapsLongerAxes) {
  // A partial arc survives a mirror: same point set, angles on the new frame.
  OdGeEllipArc2d arc(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 2.0, 1.0, 0.3, 2.0);
  // The interior point matters: the arc's ends alone would also fit the other part of the ellipse
  // between them.
  const OdGeFlatPoint s = arc.startPoint(), m = arc.evalPoint(0.8), e = arc.endPoint();
  OdGeFlatMatrix mirror;
  mirror.setFromAxesAndOrigin(OdGeFlatPoint(0, 0), OdGeFlatVector(-1, 0), OdGeFlatVector(0, 1));
  arc.transformBy(mirror);
  // The start maps to the mirrored start and parameter 0.8 to the same mirrored point, so the
  // mirror does not reverse the direction of travel.
  expectFlat(arc.startPoint(), OdGeFlatPoint(-s.x, s.y));
  expectFlat(arc.endPoint(), OdGeFlatPoint(-e.x, e.y));
  expectFlat(arc.evalPoint(0.8), OdGeFlatPoint(-m.x, m.y));
  // Stretching y by 5 makes the minor image the longer one: the axes swap.
  OdGeEllipArc2d full(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 2.0, 1.0);
  OdGeFlatMatrix stretch;
  stretch.setFromAxesAndOrigin(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 5));
  full.transformBy(stretch);
  // The images of the axes have lengths 2 and 1 * 5 = 5, so the second becomes the major axis. The
  // new minor axis is -x, a quarter turn on from +y, which keeps the counter-clockwise sense.
  EXPECT_NEAR(full.majorRadius(), 5.0, 1e-12);
  EXPECT_NEAR(full.minorRadius(), 2.0, 1e-12);
  expectFlat(OdGeFlatPoint(full.majorAxis().x, full.majorAxis().y), OdGeFlatPoint(0, 1));
  expectFlat(OdGeFlatPoint(full.minorAxis().x, full.minorAxis().y), OdGeFlatPoint(-1, 0));
  // A full ellipse keeps its range 0 to a full turn instead of taking on a shifted start from the
  // swap.
  EXPECT_EQ(full.startAng(), 0.0);
  EXPECT_EQ(full.endAng(), 2 * kPi);
}

TEST(GeEllipArc2d, IntersectsLines) {
  const OdGeEllipArc2d e(OdGeFlatPoint(1, 1), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 3.0, 2.0);
  struct Case {
    const char* name;
    OdGeFlatPoint a, b;
    int count;
    OdGeFlatPoint first, second;
  } const cases[] = {
      {"major axis", {-5, 1}, {5, 1}, 2, {4, 1}, {-2, 1}},
      {"minor axis", {1, -5}, {1, 5}, 2, {1, 3}, {1, -1}},
      {"tangent", {-5, 3}, {5, 3}, 1, {1, 3}, {}},
      {"miss", {-5, 4}, {5, 4}, 0, {}, {}},
      {"oblique through centre", {-2, -1}, {4, 3}, 2, {}, {}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    int count = -1;
    OdGeFlatPoint p, q;
    // The two points just define an infinite line. The return value must agree with the count.
    EXPECT_EQ(e.intersectWith(OdGeLine2d(k.a, k.b), count, p, q), k.count > 0);
    ASSERT_EQ(count, k.count);
    // A point at the origin in the table means that no position is expected. The oblique case
    // relies on this and is checked by the ellipse equation below instead.
    if (k.first.x != 0 || k.first.y != 0) expectFlat(p, k.first);
    if (count > 1 && (k.second.x != 0 || k.second.y != 0)) expectFlat(q, k.second);
    for (const OdGeFlatPoint& r : {p, q}) {
      // Stops before output points that were not filled in; the count is used up by this loop.
      if (count-- <= 0) break;
      // Shifting by the centre (1, 1) and dividing by the radii 3 and 2 maps the ellipse to the
      // unit circle.
      const double x = (r.x - 1) / 3, y = (r.y - 1) / 2;
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-9);
    }
  }
  // Only the arc's part counts.
  const OdGeEllipArc2d upper(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 3.0, 2.0, 0.0, kPi);
  int count = 0;
  OdGeFlatPoint p, q;
  // The line x = 1 meets the whole ellipse at y of about 1.886 and -1.886, and just the upper
  // point lies on this half.
  EXPECT_TRUE(upper.intersectWith(OdGeLine2d(OdGeFlatPoint(1, -5), OdGeFlatPoint(1, 5)), count, p, q));
  EXPECT_EQ(count, 1);
  EXPECT_GT(p.y, 0.0);
  // A segment that stops short of the ellipse does not meet it.
  EXPECT_FALSE(e.intersectWith(OdGeLineSeg2d(OdGeFlatPoint(1, 1), OdGeFlatPoint(2, 1)), count, p, q));
}

TEST(GeEllipArc2d, InsideTest) {
  const OdGeEllipArc2d e(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 3.0, 1.0);
  EXPECT_TRUE(e.isInside(OdGeFlatPoint(0.5, 0.5)));
  EXPECT_TRUE(e.isInside(OdGeFlatPoint(2.9, 0)));
  // Inside the bounding box but outside the curve: 4/9 + 0.81 is about 1.25, more than 1.
  EXPECT_FALSE(e.isInside(OdGeFlatPoint(2.0, 0.9)));
  EXPECT_FALSE(e.isInside(OdGeFlatPoint(0, 3.1)));
}

TEST(GeEllipArc2d, SamplesFollowTheDeviationRule) {
  const OdGeEllipArc2d e(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 4.0, 2.0, 0.5, 2.5);
  OdGeFlatPointArray points;
  // This earlier entry must survive, so point i + 1 belongs to parameter i in the checks below.
  points.append(OdGeFlatPoint(9, 9));
  OdGeDoubleArray params;
  e.appendSamplesByDeviation(0.0, 2.0, 0.0, points, &params);
  // Deviation 0 becomes 2 / 500 = 0.004; the step is a fifth of the circle step for it.
  const double step = 2.0 * std::acos(1.0 - 0.004 / 2.0) / 5.0;
  // The step is about 0.0253, and 2 / 0.0253 is just over 79, so 80 intervals are used. That makes
  // 81 parameters, and 82 points with the earlier entry.
  const unsigned n = static_cast<unsigned>(std::ceil(2.0 / step));
  ASSERT_EQ(points.length(), n + 2);
  ASSERT_EQ(params.length(), n + 1);
  expectFlat(points[0], OdGeFlatPoint(9, 9));
  for (unsigned i = 0; i <= n; ++i) expectFlat(points[i + 1], e.evalPoint(params[i]), 1e-9);
  EXPECT_NEAR(params[n], 2.0, 1e-12);
}

TEST(GeEllipArc2d, ExtentsAreExact) {
  OdGeFlatExtents quarter;
  OdGeEllipArc2d(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 3.0, 1.0, 0.0, kPi / 2)
      .addToExtents(quarter);
  // The quarter runs from (3, 0) to (0, 1). The whole ellipse would reach down to (-3, -1), so
  // extremes off the arc must be left out.
  expectFlat(quarter.minPoint(), OdGeFlatPoint(0, 0));
  expectFlat(quarter.maxPoint(), OdGeFlatPoint(3, 1));
  // A rotated full ellipse: half widths sqrt(a^2 cos^2 + b^2 sin^2) and the like.
  const double t = 0.6;
  OdGeFlatExtents rotated;
  OdGeEllipArc2d(OdGeFlatPoint(1, 1), OdGeFlatVector(std::cos(t), std::sin(t)),
                 OdGeFlatVector(-std::sin(t), std::cos(t)), 3.0, 1.0)
      .addToExtents(rotated);
  // For the turn of 0.6 the half widths are about 2.540 and 1.884.
  const double wx = std::sqrt(9 * std::cos(t) * std::cos(t) + std::sin(t) * std::sin(t));
  const double wy = std::sqrt(9 * std::sin(t) * std::sin(t) + std::cos(t) * std::cos(t));
  expectFlat(rotated.minPoint(), OdGeFlatPoint(1 - wx, 1 - wy));
  expectFlat(rotated.maxPoint(), OdGeFlatPoint(1 + wx, 1 + wy));
}

TEST(GeEllipArc2d, FromCircularArcsOfBothSenses) {
  for (bool clockwise : {false, true}) {
    SCOPED_TRACE(clockwise);
    // The angles of the circular arc count from the reference vector +y, so the ends are compared
    // as points and not as angles.
    const OdGeCircArc2d arc(OdGeFlatPoint(2, 0), 2.0, 0.25, 1.5, OdGeFlatVector(0, 1), clockwise);
    const OdGeEllipArc2d e(arc);
    OdGeFlatPoint as, ae;
    arc.hasStartPoint(as);
    arc.hasEndPoint(ae);
    expectFlat(e.startPoint(), as);
    expectFlat(e.endPoint(), ae);
    EXPECT_EQ(e.isClockWise(), clockwise);
  }
}

TEST(GeEllipArc2d, ReverseSwapsTheEnds) {
  OdGeEllipArc2d e(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 3.0, 1.0, 0.4, 2.2);
  const OdGeFlatPoint s = e.startPoint(), m = e.evalPoint(0.5), end = e.endPoint();
  e.reverseParam();
  expectFlat(e.startPoint(), end);
  expectFlat(e.endPoint(), s);
  // The sweep is 2.2 - 0.4 = 1.8, so the point that was at 0.5 is now at 1.3.
  expectFlat(e.evalPoint(1.8 - 0.5), m);
}

TEST(GeEllipArc2d, ParametersOnTheArcRunFromZeroWhateverTheStartAngle) {
  // Parameters count from the start angle, so the range tested is [0, sweep], not [start, start + sweep].
  const OdGeEllipArc2d e(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1), 3.0, 1.0, 3.0, 4.0);
  // 3.5 lies between the angles 3 and 4 but beyond the sweep of 1, so it is off the arc.
  const struct {
    double param;
    bool on;
  } cases[] = {{0.0, true}, {0.5, true}, {1.0, true}, {3.5, false}, {-0.1, false}, {1.1, false}};
  for (const auto& c : cases) EXPECT_EQ(e.isOn(c.param), c.on) << c.param;
}

TEST(GeEllipArc2d, SetReplacesEverythingAndCopiesStayApart) {
  OdGeEllipArc2d e;
  e.set(OdGeFlatPoint(1, 2), OdGeFlatVector(0, 1), OdGeFlatVector(-1, 0), 3.0, 1.0, 0.0, kPi);
  expectFlat(e.center(), OdGeFlatPoint(1, 2));
  EXPECT_EQ(e.majorRadius(), 3.0);
  EXPECT_EQ(e.minorRadius(), 1.0);
  // The major axis is +y with radius 3, so the start is (1, 2 + 3) and the end, half a turn on, is
  // (1, 2 - 3).
  expectFlat(e.startPoint(), OdGeFlatPoint(1, 5));
  expectFlat(e.endPoint(), OdGeFlatPoint(1, -1));
  EXPECT_FALSE(e.isClosed());

  // The point test of 2d curves answers the parameter too.
  struct PointCase {
    OdGeFlatPoint point;
    bool on;
    double param;
  } const pointCases[] = {
      {{0, 2}, true, kPi / 2},
      {{1, -1}, true, kPi},  // the end point
      {{2, 2}, false, 3 * kPi / 2},  // on the ellipse, outside the arc
  };
  for (const PointCase& c : pointCases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    // An impossible value shows whether the parameter was written. It must be set even when the
    // answer is false, as for the third point.
    double param = -1.0;
    EXPECT_EQ(e.isOn(c.point, param), c.on);
    EXPECT_NEAR(param, c.param, 1e-9);
  }

  OdGeEllipArc2d copy(e);
  // Distinct implementations are what let the copy be shortened below without moving the end of
  // the original.
  EXPECT_NE(copy.ellipImpl(), e.ellipImpl());
  copy.setAngles(0.0, kPi / 2);
  expectFlat(copy.endPoint(), OdGeFlatPoint(0, 2));
  expectFlat(e.endPoint(), OdGeFlatPoint(1, -1));
}

}  // namespace
}  // namespace geometry_ge_ellip_arc2d_test
