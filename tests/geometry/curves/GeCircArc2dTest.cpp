/*
 * Checks the planar circular arc through OdGeCircArc2dImpl and, near the end, through the handle
 * OdGeCircArc2d. Tables drive much of the work: an arc is built from a row, and its centre, sweep,
 * end points or crossings are compared with known numbers. Sweep is signed, positive for
 * counter-clockwise, while the parameter of evalPoint and paramOf counts in radians from 0 at the
 * start up to the absolute sweep. Refused input shows up as an error code, a status or a flag, and
 * several tests then confirm that the arc kept its old values.
 */
#include <cmath>
#include <memory>
#include <numbers>

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/curves/OdGeCircArc2d.h"
#include "geometry/curves/OdGeCircArc2dImpl.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLine2dImpl.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_circ_arc2d_test {

namespace {

constexpr double kPi = std::numbers::pi;

void expectNearFlat(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// ---- construction

TEST(GeCircArc2dTest, BulgeConstruction) {
  // The sign of the value sets the direction: positive runs counter-clockwise, so from (0, 0) to
  // (2, 0) the arc dips below the chord through (1, -1). With height false the value is the
  // tangent of a quarter of the sweep: tan(pi/8) gives pi/2 and, over a chord of 2, the radius 1 /
  // sin(pi/4) = sqrt(2). With height true, 1.0 gives the same half circle, which is also 1 high.
  struct Case {
    OdGeFlatPoint s, e;
    double value;
    bool height;
    OdGeFlatPoint centre;
    double radius, sweep;
    OdGeFlatPoint through;  // the point halfway along the arc
  } cases[] = {
      {{1, 0}, {-1, 0}, 1.0, false, {0, 0}, 1.0, kPi, {0, 1}},
      {{1, 0}, {-1, 0}, -1.0, false, {0, 0}, 1.0, -kPi, {0, -1}},
      {{1, 0}, {-1, 0}, 1.0, true, {0, 0}, 1.0, kPi, {0, 1}},
      {{0, 0}, {2, 0}, 1.0, false, {1, 0}, 1.0, kPi, {1, -1}},
      {{0, 0}, {2, 0}, std::tan(kPi / 8), false, {1, 1}, std::sqrt(2.0), kPi / 2, {1, 1 - std::sqrt(2.0)}},
  };
  for (const Case& c : cases) {
    const OdGeCircArc2dImpl arc(c.s, c.e, c.value, c.height);
    expectNearFlat(arc.center(), c.centre);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12);
    EXPECT_NEAR(arc.sweep(), c.sweep, 1e-12);
    expectNearFlat(arc.startPoint(), c.s);
    expectNearFlat(arc.endPoint(), c.e);
    // Half the absolute sweep reaches the middle of a clockwise arc too. This point tells bulges 1
    // and -1 apart, which share centre, radius and end points.
    expectNearFlat(arc.evalPoint(std::fabs(c.sweep) / 2), c.through);
  }
}

// A chord of length zero fixes no circle, a bulge of zero is a straight line, and 1e-11 is refused
// like zero. The input has to be checked before centre or radius is written.
TEST(GeCircArc2dTest, BadBulgeInputReportsInvalidInputAndKeepsArc) {
  struct Case {
    OdGeFlatPoint s, e;
    double value;
  } cases[] = {{{1, 1}, {1, 1}, 1.0}, {{0, 0}, {2, 0}, 0.0}, {{0, 0}, {2, 0}, 1e-11}};
  for (const Case& c : cases) {
    OdGeCircArc2dImpl arc(OdGeFlatPoint(3, 4), 2.0);
    EXPECT_EQ(geErrorCodeOf([&] { arc.set(c.s, c.e, c.value, false); }), eInvalidInput);
    expectNearFlat(arc.center(), OdGeFlatPoint(3, 4));
    EXPECT_EQ(arc.radius(), 2.0);
  }
}

// The arc runs from p1 to p3, and p2 decides which way round. From (2, 0) through (0, 2) to (0,
// -2) the angles are 0, pi/2 and 1.5 pi; the shorter way, -pi/2, would miss p2.
TEST(GeCircArc2dTest, ThreePointConstruction) {
  struct Case {
    OdGeFlatPoint p1, p2, p3;
    OdGeFlatPoint centre;
    double radius, sweep;
  } cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, {0, 0}, 1.0, kPi},  // counter-clockwise half
      {{0, 1}, {1, 0}, {0, -1}, {0, 0}, 1.0, -kPi},  // clockwise half
      {{2, 0}, {0, 2}, {0, -2}, {0, 0}, 2.0, 1.5 * kPi},  // ccw, more than half
      {{0, -2}, {0, 2}, {2, 0}, {0, 0}, 2.0, -1.5 * kPi},  // cw, more than half
  };
  for (const Case& c : cases) {
    OdGeCircArc2dImpl arc;
    int status = -1;
    arc.set(c.p1, c.p2, c.p3, status);
    EXPECT_EQ(status, 0);
    expectNearFlat(arc.center(), c.centre);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12);
    EXPECT_NEAR(arc.sweep(), c.sweep, 1e-12);
    expectNearFlat(arc.startPoint(), c.p1);
    expectNearFlat(arc.endPoint(), c.p3);
    EXPECT_TRUE(arc.isOn(c.p2));
  }
}

TEST(GeCircArc2dTest, CollinearThreePoints) {
  OdGeCircArc2dImpl arc(OdGeFlatPoint(5, 5), 3.0);
  // Starts at the success value, so the 8 has to be written by the call. The overload without a
  // status raises eInvalidInput for the same three points.
  int status = 0;
  arc.set(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1), OdGeFlatPoint(2, 2), status);
  EXPECT_EQ(status, 8);
  expectNearFlat(arc.center(), OdGeFlatPoint(5, 5));
  EXPECT_EQ(arc.radius(), 3.0);
  EXPECT_EQ(geErrorCodeOf([&] { arc.set(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1), OdGeFlatPoint(2, 2)); }),
            eInvalidInput);
}

// Angles go in measured along the arc's direction from the reference vector. A clockwise arc
// stores the negated start and a negative sweep, while startAngle and endAngle return the unsigned
// view. A sweep of the wrong sign is shifted by a whole turn: pi/2 to 0 counter-clockwise is -pi/2
// + 2 pi = 1.5 pi, so endAngle reads 2 pi.
TEST(GeCircArc2dTest, FullSetAndAngles) {
  struct Case {
    double a1, a2;
    bool clockwise;
    double start, sweep, startAngle, endAngle;
  } cases[] = {
      {0, kPi / 2, false, 0, kPi / 2, 0, kPi / 2},
      {kPi / 2, 0, false, kPi / 2, 1.5 * kPi, kPi / 2, 2 * kPi},  // negative sweep wraps
      {0, kPi / 2, true, 0, -kPi / 2, 0, kPi / 2},
      {kPi / 2, kPi, true, -kPi / 2, -kPi / 2, kPi / 2, kPi},
      {kPi / 2, 0, true, -kPi / 2, -1.5 * kPi, kPi / 2, 2 * kPi},  // positive sweep wraps
  };
  for (const Case& c : cases) {
    OdGeCircArc2dImpl arc;
    arc.set(OdGeFlatPoint(1, 2), 3.0, c.a1, c.a2, OdGeFlatVector(0, 5), c.clockwise);
    EXPECT_NEAR(arc.storedStartAngle(), c.start, 1e-12);
    EXPECT_NEAR(arc.sweep(), c.sweep, 1e-12);
    EXPECT_NEAR(arc.startAngle(), c.startAngle, 1e-12);
    EXPECT_NEAR(arc.endAngle(), c.endAngle, 1e-12);
    EXPECT_EQ(arc.runsClockwise(), c.clockwise);
    // The vector went in with length 5 and must come back with length 1.
    expectNearFlat(OdGeFlatPoint(0, 0) + arc.referenceVector(), OdGeFlatPoint(0, 1));
  }
  OdGeCircArc2dImpl arc;
  EXPECT_EQ(geErrorCodeOf([&] { arc.set(OdGeFlatPoint(), 1.0, 0, 1, OdGeFlatVector(0, 1e-12), false); }),
            eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] { arc.setReferenceVector(OdGeFlatVector()); }), eInvalidInput);
  // Here the order of the angles sets the direction: 1 to 0 stays a sweep of -1 and makes the arc
  // clockwise, where the full set would wrap it according to its flag.
  arc.setStartEndAngles(1.0, 0.0);
  EXPECT_DOUBLE_EQ(arc.sweep(), -1.0);
  EXPECT_TRUE(arc.runsClockwise());
}

// These angles are counted from the x axis in the direction the arc runs. The clockwise quarter
// with reference (0, 1) starts at the top, three quarters of a clockwise turn from the axis, and
// ends on the axis, given as 2 pi and not 0, so the end stays above the start.
TEST(GeCircArc2dTest, AnglesFromXAxis) {
  struct Case {
    OdGeFlatVector ref;
    double a1, a2;
    bool clockwise;
    double fromX, toX;
  } cases[] = {
      {{1, 0}, 0, 2 * kPi, false, 0, 2 * kPi},
      {{0, 1}, 0, kPi / 2, false, kPi / 2, kPi},
      {{0, 1}, 0, kPi / 2, true, 1.5 * kPi, 2 * kPi},
      {{-1, 0}, kPi / 2, kPi, false, 1.5 * kPi, 2 * kPi},
  };
  for (const Case& c : cases) {
    OdGeCircArc2dImpl arc;
    arc.set(OdGeFlatPoint(), 1.0, c.a1, c.a2, c.ref, c.clockwise);
    EXPECT_NEAR(arc.startAngleFromXAxis(), c.fromX, 1e-12);
    EXPECT_NEAR(arc.endAngleFromXAxis(), c.toX, 1e-12);
  }
}

// ---- queries

TEST(GeCircArc2dTest, ParamOfAndEvalPointAgree) {
  // The two arcs share their angles and run in opposite directions. Radius 2 and a centre off the
  // origin would expose a parameter measured as a length or a centre left out.
  OdGeCircArc2dImpl ccw;
  ccw.set(OdGeFlatPoint(2, 1), 2.0, kPi / 4, kPi, OdGeFlatVector(1, 0), false);
  OdGeCircArc2dImpl cw;
  cw.set(OdGeFlatPoint(2, 1), 2.0, kPi / 4, kPi, OdGeFlatVector(1, 0), true);
  for (const OdGeCircArc2dImpl* arc : {&ccw, &cw}) {
    const double span = std::fabs(arc->sweep());
    for (double t : {0.0, 0.3, span / 2, span - 1e-6}) {
      EXPECT_NEAR(arc->paramOf(arc->evalPoint(t)), t, 1e-9) << t;
      EXPECT_TRUE(arc->isOn(arc->evalPoint(t)));
    }
    EXPECT_NEAR(arc->paramOf(arc->startPoint()), 0.0, 1e-12);
    EXPECT_NEAR(arc->paramOf(arc->endPoint()), span, 1e-9);
  }
  // On a full circle start and end are one point, and paramOf settles on 0, not 2 pi. The centre
  // has no direction from itself, hence no parameter, and is refused.
  const OdGeCircArc2dImpl circle;
  EXPECT_NEAR(circle.paramOf(circle.endPoint()), 0.0, 1e-12);
  EXPECT_EQ(geErrorCodeOf([&] { circle.paramOf(OdGeFlatPoint(0, 0)); }), eInvalidInput);
}

// isOn needs the right distance from the centre and a place within the sweep: (1.1, 0) fails on
// the first, (-1, 0) on the second. End points count, and the tolerance covers them: (1, -1e-11)
// lies just before the start of the counter-clockwise quarter and still passes.
TEST(GeCircArc2dTest, PointTests) {
  OdGeCircArc2dImpl quarter;  // (1, 0) to (0, 1)
  quarter.set(OdGeFlatPoint(), 1.0, 0, kPi / 2, OdGeFlatVector(1, 0), false);
  OdGeCircArc2dImpl cwQuarter;  // (1, 0) to (0, -1)
  cwQuarter.set(OdGeFlatPoint(), 1.0, 0, kPi / 2, OdGeFlatVector(1, 0), true);
  const double r = std::sqrt(0.5);
  struct Case {
    OdGeFlatPoint p;
    bool onCcw, onCw;
  } cases[] = {
      {{r, r}, true, false},  {{r, -r}, false, true},  {{1, 0}, true, true},     {{0, 1}, true, false},
      {{0, -1}, false, true}, {{-1, 0}, false, false}, {{1.1, 0}, false, false}, {{1, -1e-11}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(quarter.isOn(c.p), c.onCcw) << c.p.x << "," << c.p.y;
    EXPECT_EQ(cwQuarter.isOn(c.p), c.onCw) << c.p.x << "," << c.p.y;
  }
  // isInside looks at the whole disc: (0.5, -0.5) is outside the quarter's sector but less than 1
  // from the centre.
  EXPECT_TRUE(quarter.isInside(OdGeFlatPoint(0.5, -0.5)));
  EXPECT_FALSE(quarter.isInside(OdGeFlatPoint(2, 0)));
}

// Reversing swaps the end points and the direction. The complement keeps both end points and goes
// round the other way: a sweep of 1.5 becomes 1.5 - 2 pi, about -4.78. A full turn becomes a full
// turn backwards, not an empty arc.
TEST(GeCircArc2dTest, ReverseComplementAndClosed) {
  OdGeCircArc2dImpl arc;
  arc.set(OdGeFlatPoint(1, 1), 2.0, 0.5, 2.0, OdGeFlatVector(1, 1), false);
  const OdGeFlatPoint s = arc.startPoint(), e = arc.endPoint();
  arc.reverseParam();
  expectNearFlat(arc.startPoint(), e);
  expectNearFlat(arc.endPoint(), s);
  EXPECT_TRUE(arc.runsClockwise());
  arc.reverseParam();
  expectNearFlat(arc.startPoint(), s);
  expectNearFlat(arc.endPoint(), e);

  arc.setToComplement();
  EXPECT_NEAR(arc.sweep(), 1.5 - 2 * kPi, 1e-12);
  expectNearFlat(arc.startPoint(), s);
  expectNearFlat(arc.endPoint(), e);

  OdGeCircArc2dImpl circle;
  EXPECT_TRUE(circle.isClosed());
  circle.setToComplement();
  EXPECT_NEAR(circle.sweep(), -2 * kPi, 1e-15);
  circle.setStartEndAngles(0, 2 * kPi - 1e-3);
  EXPECT_FALSE(circle.isClosed());
}

// A copy is changed in one field and restored by assignment before the next change, so a
// comparison that skipped the radius, the reference vector or the angles would fail. An entity of
// another kind compares unequal without an error.
TEST(GeCircArc2dTest, EqualityComparesEveryField) {
  const OdGeCircArc2dImpl base(OdGeFlatPoint(1, 2), 3.0);
  OdGeCircArc2dImpl other(base);
  EXPECT_TRUE(base.isEqualTo(&other));
  other.setRadius(3.001);
  EXPECT_FALSE(base.isEqualTo(&other));
  other = base;
  other.setReferenceVector(OdGeFlatVector(0, 1));
  EXPECT_FALSE(base.isEqualTo(&other));
  other = base;
  other.setStartEndAngles(0, kPi);
  EXPECT_FALSE(base.isEqualTo(&other));
  const OdGeLineSeg2dImpl seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0));
  EXPECT_FALSE(base.isEqualTo(&seg));
  // The caller owns the object that copy returns, so the unique_ptr frees it.
  std::unique_ptr<OdGeEntity2dImpl> copy(base.copy());
  EXPECT_TRUE(base.isEqualTo(copy.get()));
}

TEST(GeCircArc2dTest, TransformsMoveScaleAndMirror) {
  OdGeCircArc2dImpl arc;  // quarter from (1, 0) to (0, 1)
  arc.set(OdGeFlatPoint(), 1.0, 0, kPi / 2, OdGeFlatVector(1, 0), false);
  // The matrices in this test are made by changing single entries or by setToTranslation, so they
  // rely on a default matrix being the identity.
  OdGeFlatMatrix m;
  m.setToTranslation(OdGeFlatVector(3, 4));
  arc.transformBy(m);
  expectNearFlat(arc.center(), OdGeFlatPoint(3, 4));

  OdGeFlatMatrix scale;  // non-uniform: the larger factor wins
  scale.entry[0][0] = 2.0;
  scale.entry[1][1] = 3.0;
  // Factors 2 and 3 would turn the circle into an ellipse; it stays a circle, and its radius goes
  // from 1 to 3.
  OdGeCircArc2dImpl c2;
  c2.transformBy(scale);
  EXPECT_DOUBLE_EQ(c2.radius(), 3.0);

  OdGeFlatMatrix mirror;  // about the x axis
  mirror.entry[1][1] = -1.0;
  // The mirror moves (0, 1) to (0, -1) and leaves (1, 0), so the direction has to flip. Kept
  // counter-clockwise, the arc would cover the other three quarters.
  OdGeCircArc2dImpl q;
  q.set(OdGeFlatPoint(), 1.0, 0, kPi / 2, OdGeFlatVector(1, 0), false);
  q.transformBy(mirror);
  EXPECT_TRUE(q.runsClockwise());
  expectNearFlat(q.startPoint(), OdGeFlatPoint(1, 0));
  expectNearFlat(q.endPoint(), OdGeFlatPoint(0, -1));

  OdGeFlatMatrix collapse;
  collapse.entry[0][0] = 0.0;
  collapse.entry[1][1] = 0.0;
  // With both factors zero no radius is left. The refusal has to come before the centre is moved,
  // which would otherwise land on (0, 0).
  OdGeCircArc2dImpl keep(OdGeFlatPoint(1, 1), 2.0);
  EXPECT_EQ(geErrorCodeOf([&] { keep.transformBy(collapse); }), eInvalidInput);
  expectNearFlat(keep.center(), OdGeFlatPoint(1, 1));
}

// ---- sampling, length, area, bounds

TEST(GeCircArc2dTest, SampleCountsAndParameters) {
  // There is one more point than there are intervals. Deviation 0 gives steps of pi/16, so a
  // quarter has 8 intervals and 9 points; 4.0 is capped at pi/2, a single interval. At 1e-7 the
  // step stops at 2 pi / 1000, which holds a full circle to 1000 intervals.
  struct Case {
    double a2;
    double from, to, deviation;
    unsigned points;
  } cases[] = {
      {kPi / 2, 0, kPi / 2, 0.0, 9},  // step pi/16
      {kPi / 2, 0, 0, 0.0, 9},  // both zero: the whole arc
      {kPi / 2, 0, kPi / 2, 4.0, 2},  // step pi/2
      {2 * kPi, 0, 2 * kPi, 1e-7, 1001},  // smallest step
      {kPi / 2, 0.1, 0.1, 0.0, 2},  // empty range still gives one interval
  };
  for (const Case& c : cases) {
    OdGeCircArc2dImpl arc;
    arc.set(OdGeFlatPoint(1, 1), 1.0, 0, c.a2, OdGeFlatVector(1, 0), false);
    OdGeFlatPointArray pts;
    OdGeDoubleArray ts;
    arc.appendSamplesByDeviation(c.from, c.to, c.deviation, pts, &ts);
    ASSERT_EQ(pts.length(), c.points) << c.a2 << " " << c.deviation;
    ASSERT_EQ(ts.length(), c.points);
    for (unsigned i = 0; i < pts.length(); ++i) {
      expectNearFlat(pts[i], arc.evalPoint(ts[i]), 1e-9);
    }
  }
  // Between its limits the step is 2 acos(1 - x), about 0.283 for 0.01. For 1e-6 that would be
  // about 0.0028, so the floor 2 pi / 1000, about 0.0063, applies. For 0.5 it would be 2 pi / 3,
  // but pi/4 is expected.
  EXPECT_DOUBLE_EQ(OdGeCircArc2dImpl::arcSampleStep(-1.0), kPi / 16);
  EXPECT_DOUBLE_EQ(OdGeCircArc2dImpl::arcSampleStep(1e-6), 2 * kPi / 1000);
  EXPECT_DOUBLE_EQ(OdGeCircArc2dImpl::arcSampleStep(2.0), kPi / 2);
  EXPECT_DOUBLE_EQ(OdGeCircArc2dImpl::arcSampleStep(0.5), kPi / 4);
  EXPECT_DOUBLE_EQ(OdGeCircArc2dImpl::arcSampleStep(0.01), 2 * std::acos(0.99));
}

// The range is given in arc parameters, positive on a clockwise arc too: 0.5 to 2.5 stands for the
// angles -0.5 to -2.5. Adding the parameter without the sign would put the second point above the
// x axis.
TEST(GeCircArc2dTest, ClockwiseSamplesFollowTheArc) {
  OdGeCircArc2dImpl arc;
  arc.set(OdGeFlatPoint(), 2.0, 0, kPi, OdGeFlatVector(1, 0), true);
  OdGeFlatPointArray pts;
  OdGeDoubleArray ts;
  arc.appendSamplesByDeviation(0.5, 2.5, 0.0, pts, &ts);
  ASSERT_GE(pts.length(), 2u);
  expectNearFlat(pts[0], arc.evalPoint(0.5));
  expectNearFlat(pts[pts.length() - 1], arc.evalPoint(2.5));
  EXPECT_LT(pts[1].y, 0.0);  // heading clockwise, below the x axis
}

// Even steps of pi/2 would need more than 6e11 points. The count has to be checked before anything
// is appended, as the array must still be empty after the error.
TEST(GeCircArc2dTest, HugeSampleCountIsRefused) {
  const OdGeCircArc2dImpl circle(OdGeFlatPoint(), 1e12);
  OdGeFlatPointArray pts;
  EXPECT_EQ(geErrorCodeOf([&] { circle.appendSamplesByDeviation(0, 1e12, 1e-3, pts, nullptr); }), eInvalidInput);
  EXPECT_EQ(pts.length(), 0u);
}

// The area is r * r / 2 * (angle - sin(angle)), negative for a clockwise arc. Equal parameters
// mean a full turn, not zero, and 3 pi is reduced to pi. The last row passes falling parameters
// and gets the same positive area as 0 to pi/2, about 1.14.
TEST(GeCircArc2dTest, AreaBetweenChordAndArc) {
  OdGeCircArc2dImpl ccw(OdGeFlatPoint(), 2.0);
  OdGeCircArc2dImpl cw(ccw);
  cw.setStartEndAngles(0, -2 * kPi);
  struct Case {
    const OdGeCircArc2dImpl* arc;
    double a, b, area;
  } cases[] = {
      {&ccw, 0, kPi, 2 * kPi},  // half disc of radius 2
      {&ccw, 3, 3, 4 * kPi},  // full circle
      {&cw, 0, 0, -4 * kPi},
      {&ccw, 0, 2 * kPi + kPi, 2 * kPi},  // whole turns dropped
      {&ccw, kPi / 2, 0, 4 * (kPi / 2 - 1) / 2},
  };
  for (const Case& c : cases) {
    double v = 0;
    EXPECT_TRUE(c.arc->areaOf(c.a, c.b, v));
    EXPECT_NEAR(v, c.area, 1e-12);
  }
}

// End points alone do not give the box. From 1.5 pi to pi/2 both ends have x = 5, and x = 6 comes
// from the crossing at angle 2 pi, which a search stopping short of a whole turn would lose.
TEST(GeCircArc2dTest, ExtentsOfArcs) {
  struct Case {
    double a1, a2;
    bool clockwise;
    OdGeFlatPoint lo, hi;
  } cases[] = {
      {0, 2 * kPi, false, {4, 4}, {6, 6}},         {0, kPi / 2, false, {5, 5}, {6, 6}},
      {kPi / 2, 1.5 * kPi, false, {4, 4}, {5, 6}}, {0, kPi / 2, true, {5, 4}, {6, 5}},
      {1.5 * kPi, kPi / 2, false, {5, 4}, {6, 6}},  // passes angle 0 after a whole turn
  };
  for (const Case& c : cases) {
    OdGeCircArc2dImpl arc;
    arc.set(OdGeFlatPoint(5, 5), 1.0, c.a1, c.a2, OdGeFlatVector(1, 0), c.clockwise);
    OdGeFlatExtents ext;
    arc.addToExtents(ext);
    expectNearFlat(ext.minPoint(), c.lo);
    expectNearFlat(ext.maxPoint(), c.hi);
  }
}

// Up to a half circle, side1 is the chord from start to end and side2 the height towards the arc,
// 1 - k for a quarter. At 1.5 pi the arc is wider than its chord, so side1 grows to the diameter,
// the base lies one radius from the chord's midpoint (0.5, -0.5), and the height is 1 + k.
TEST(GeCircArc2dTest, OrientedBoundBlock) {
  const double k = std::sqrt(0.5);
  struct Case {
    double a1, a2;
    bool clockwise;
    OdGeFlatPoint base;
    OdGeFlatVector side1, side2;
  } cases[] = {
      {0, kPi / 2, false, {1, 0}, {-1, 1}, {k * (1 - k), k * (1 - k)}},  // sagitta
      {0, kPi, false, {1, 0}, {-2, 0}, {0, 1}},
      {0, kPi, true, {1, 0}, {-2, 0}, {0, -1}},
      {0, 1.5 * kPi, false, {0.5 + k, -0.5 + k}, {-2 * k, -2 * k}, {-k * (k + 1), k * (k + 1)}},
  };
  for (const Case& c : cases) {
    OdGeCircArc2dImpl arc;
    arc.set(OdGeFlatPoint(), 1.0, c.a1, c.a2, OdGeFlatVector(1, 0), c.clockwise);
    const OdGeBoundBlock2d block = arc.boundBlock();
    OdGeFlatPoint base;
    OdGeFlatVector s1, s2;
    block.getBaseAndSides(base, s1, s2);
    expectNearFlat(base, c.base);
    expectNearFlat(OdGeFlatPoint() + s1, OdGeFlatPoint() + c.side1);
    expectNearFlat(OdGeFlatPoint() + s2, OdGeFlatPoint() + c.side2);
  }
}

// ---- intersections and tangents

TEST(GeCircArc2dTest, ArcArcIntersections) {
  // A touch counts once, and coincident circles count 0 although they share their points. The
  // order of two crossings is part of the check: y = -sqrt(0.75) comes first.
  struct Case {
    OdGeFlatPoint c2;
    double r2;
    int count;
    OdGeFlatPoint p1, p2;
  } cases[] = {
      {{3, 0}, 2.0, 1, {1, 0}, {0, 0}},  // external touch
      {{0.5, 0}, 0.5, 1, {1, 0}, {0, 0}},  // internal touch
      {{1, 0}, 1.0, 2, {0.5, -std::sqrt(0.75)}, {0.5, std::sqrt(0.75)}},  // later candidate first
      {{0, 0}, 1.0, 0, {0, 0}, {0, 0}},  // coincident
      {{0, 0}, 2.0, 0, {0, 0}, {0, 0}},  // concentric
      {{5, 0}, 1.0, 0, {0, 0}, {0, 0}},  // apart
      {{0.1, 0}, 0.2, 0, {0, 0}, {0, 0}},  // inside
  };
  const OdGeCircArc2dImpl unit;
  for (const Case& c : cases) {
    const OdGeCircArc2dImpl other(c.c2, c.r2);
    int count = -1;
    // Rows with fewer than two crossings expect (0, 0) in the unused outputs, so the call has to
    // reset them.
    OdGeFlatPoint p1(9, 9), p2(9, 9);
    EXPECT_EQ(unit.intersectWith(&other, count, p1, p2), c.count > 0);
    EXPECT_EQ(count, c.count);
    expectNearFlat(p1, c.p1);
    expectNearFlat(p2, c.p2);
  }
  // Restricted to the upper half only one of the two crossings remains.
  OdGeCircArc2dImpl upper;
  upper.setStartEndAngles(0, kPi);
  const OdGeCircArc2dImpl other(OdGeFlatPoint(1, 0), 1.0);
  int count = 0;
  OdGeFlatPoint p1, p2;
  // The lower crossing, first on the full circle, is now off the arc, so the remaining one has to
  // arrive in p1.
  EXPECT_TRUE(upper.intersectWith(&other, count, p1, p2));
  EXPECT_EQ(count, 1);
  expectNearFlat(p1, OdGeFlatPoint(0.5, std::sqrt(0.75)));
}

// A segment is cut at its ends, a line is not. At height 0.5 the circle is met at x = +-0.866: the
// segment from -2 to 2 takes both, the one from 0 to 2 takes one. A segment ending on the circle
// counts that end. Without a direction the result is 0, even for a point on the circle.
TEST(GeCircArc2dTest, ArcLineIntersections) {
  const OdGeCircArc2dImpl unit;
  OdGeCircArc2dImpl upper;
  upper.setStartEndAngles(0, kPi);
  struct Case {
    const OdGeCircArc2dImpl* arc;
    OdGeLinearEnt2dImpl* line;
    int count;
  };
  OdGeLineSeg2dImpl crossing(OdGeFlatPoint(-2, 0.5), OdGeFlatPoint(2, 0.5));
  OdGeLineSeg2dImpl inside(OdGeFlatPoint(-0.5, 0), OdGeFlatPoint(0.5, 0));
  OdGeLineSeg2dImpl halfIn(OdGeFlatPoint(0, 0.5), OdGeFlatPoint(2, 0.5));
  OdGeLineSeg2dImpl fromCentre(OdGeFlatPoint(0, 0), OdGeFlatPoint(0, 1));  // ends on the circle
  OdGeLineSeg2dImpl degenerate(OdGeFlatPoint(1, 0), OdGeFlatPoint(1, 0));
  OdGeLine2dImpl tangentLine(OdGeFlatPoint(5, 1), OdGeFlatVector(-3, 0));
  OdGeLine2dImpl farLine(OdGeFlatPoint(0, 2), OdGeFlatVector(1, 0));
  OdGeLine2dImpl below(OdGeFlatPoint(0, -0.5), OdGeFlatVector(1, 0));
  OdGeLine2dImpl zeroDir(OdGeFlatPoint(0, 0), OdGeFlatVector(0, 0));
  const Case cases[] = {
      {&unit, &crossing, 2},   {&unit, &inside, 0},      {&unit, &halfIn, 1},  {&unit, &fromCentre, 1},
      {&unit, &degenerate, 0}, {&unit, &tangentLine, 1}, {&unit, &farLine, 0}, {&upper, &below, 0},
      {&upper, &crossing, 2},  {&unit, &zeroDir, 0},
  };
  for (const Case& c : cases) {
    int count = -1;
    OdGeFlatPoint p1, p2;
    EXPECT_EQ(c.arc->intersectWith(c.line, count, p1, p2), c.count > 0) << (&c - cases);
    EXPECT_EQ(count, c.count) << (&c - cases);
    if (count > 0) {
      EXPECT_TRUE(c.arc->isOn(p1, OdGeTolerance{1e-9, 1e-9}));
      EXPECT_TRUE(c.line->isOn(p1, OdGeTolerance{1e-9, 1e-9}));
    }
  }
  // A root exactly at the end parameter is not taken.
  OdGeLineSeg2dImpl atEnd(OdGeFlatPoint(-1, -1), OdGeFlatPoint(-1, 1));
  int count = 0;
  OdGeFlatPoint p1, p2;
  // The segment touches the circle at (-1, 0), angle pi, where the upper half ends. The arc's end
  // is left out, whereas a segment's own end, as in fromCentre, counts.
  EXPECT_FALSE(upper.intersectWith(&atEnd, count, p1, p2));
}

TEST(GeCircArc2dTest, CircleLineRoots) {
  OdGeFlatPoint r1, r2;
  EXPECT_EQ(OdGeCircArc2dImpl::circleLineRoots(OdGeFlatPoint(0, 3), OdGeFlatPoint(1, 3), 0, 0, 1, r1, r2), 0);
  // The line y = x + 1 passes about 0.71 from the centre (1, 1), so there are two roots. They are
  // tested by distance and by y - x, which leaves their order free.
  ASSERT_EQ(OdGeCircArc2dImpl::circleLineRoots(OdGeFlatPoint(0, 1), OdGeFlatPoint(1, 2), 1, 1, 1, r1, r2), 2);
  EXPECT_NEAR(r1.distanceTo(OdGeFlatPoint(1, 1)), 1.0, 1e-12);
  EXPECT_NEAR(r2.distanceTo(OdGeFlatPoint(1, 1)), 1.0, 1e-12);
  EXPECT_NEAR(r1.y - r1.x, 1.0, 1e-12);
  EXPECT_NEAR(r2.y - r2.x, 1.0, 1e-12);
  EXPECT_EQ(OdGeCircArc2dImpl::circleLineRoots(OdGeFlatPoint(1, 1), OdGeFlatPoint(1, 1), 0, 0, 5, r1, r2), 0);
}

// The status tells where the point lies: 10 on the circle, 11 inside it, centre included, 9
// outside. A line results from 10 alone, at right angles to the radius: at (3, 1) that is (0, 1),
// the counter-clockwise direction. Otherwise the caller's line stays as it was.
TEST(GeCircArc2dTest, TangentStatuses) {
  const OdGeCircArc2dImpl circle(OdGeFlatPoint(1, 1), 2.0);
  struct Case {
    OdGeFlatPoint p;
    bool ok;
    int status;
  } cases[] = {{{3, 1}, true, 10}, {{1, 1}, false, 11}, {{2, 1}, false, 11}, {{4, 1}, false, 9}};
  for (const Case& c : cases) {
    OdGeLine2d line(OdGeFlatPoint(7, 7), OdGeFlatVector(1, 0));
    int status = 0;
    EXPECT_EQ(circle.tangent(c.p, line, geDefaultTolerance, status), c.ok);
    EXPECT_EQ(status, c.status);
    if (c.ok) {
      expectNearFlat(line.basePoint(), c.p);
      expectNearFlat(OdGeFlatPoint() + line.direction(), OdGeFlatPoint(0, 1));
    } else {
      expectNearFlat(line.basePoint(), OdGeFlatPoint(7, 7));
    }
  }
}

// ---- fillets

TEST(GeCircArc2dTest, FilletOfTwoSegments) {
  // A circle of radius 1 touches these legs at (1, 0) and (0, 1). The fillet runs
  // counter-clockwise from the first curve to the second, so swapping them changes the sweep from
  // 1.5 pi to pi/2.
  const OdGeLineSeg2d a(OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 0));
  const OdGeLineSeg2d b(OdGeFlatPoint(0, 0), OdGeFlatPoint(0, 10));
  struct Case {
    const OdGeCurve2d* c1;
    const OdGeCurve2d* c2;
    OdGeFlatPoint start;
    double sweep;
  } cases[] = {{&a, &b, {1, 0}, 1.5 * kPi}, {&b, &a, {0, 1}, kPi / 2}};
  for (const Case& c : cases) {
    OdGeCircArc2dImpl fillet;
    // The parameters go in as hints and come out as the touching points: one unit along a segment
    // of length 10 is 0.1.
    double p1 = 0.05, p2 = 0.05;
    bool ok = false;
    fillet.set(*c.c1, *c.c2, 1.0, p1, p2, ok);
    ASSERT_TRUE(ok);
    expectNearFlat(fillet.center(), OdGeFlatPoint(1, 1));
    EXPECT_NEAR(fillet.radius(), 1.0, 1e-12);
    expectNearFlat(fillet.startPoint(), c.start);
    EXPECT_NEAR(fillet.sweep(), c.sweep, 1e-12);
    EXPECT_NEAR(p1, 0.1, 1e-12);
    EXPECT_NEAR(p2, 0.1, 1e-12);
  }
}

// Radius 1 fits none of these pairs. Parallels 3 apart need 1.5; shortB ends at y = 0.5, short of
// the touching point at y = 1; the circle stays 4 away from the line, more than the fillet's
// diameter. The flag starts true, so failure has to be written.
TEST(GeCircArc2dTest, FilletFailuresLeaveArcUnchanged) {
  const OdGeLineSeg2d a(OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 0));
  const OdGeLineSeg2d parallel(OdGeFlatPoint(0, 3), OdGeFlatPoint(10, 3));
  const OdGeLineSeg2d shortB(OdGeFlatPoint(5, 0.5), OdGeFlatPoint(5, 0.2));  // too short to touch
  const OdGeLine2d line(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0));
  const OdGeCircArc2d farCircle(OdGeFlatPoint(0, 5), 1.0, 0, 2 * kPi, OdGeFlatVector(1, 0), false);
  struct Case {
    const OdGeCurve2d* c1;
    const OdGeCurve2d* c2;
  } cases[] = {{&a, &parallel}, {&a, &shortB}, {&line, &farCircle}};
  for (const Case& c : cases) {
    OdGeCircArc2dImpl fillet(OdGeFlatPoint(9, 9), 4.0);
    double p1 = 0.5, p2 = 0.5;
    bool ok = true;
    fillet.set(*c.c1, *c.c2, 1.0, p1, p2, ok);
    EXPECT_FALSE(ok) << (&c - cases);
    expectNearFlat(fillet.center(), OdGeFlatPoint(9, 9));
    EXPECT_EQ(fillet.radius(), 4.0);
    EXPECT_EQ(p1, 0.5);
  }
}

// Several circles of radius 0.5 touch both curves, and the hints choose one. Inside both, its
// centre is 2 - 0.5 = 1.5 from either centre; these are 2 apart, so it sits at x = 1, y = +-h,
// with h about 1.118.
TEST(GeCircArc2dTest, FilletOfTwoCirclesFollowsHints) {
  const OdGeCircArc2d c1(OdGeFlatPoint(0, 0), 2.0, 0, 2 * kPi, OdGeFlatVector(1, 0), false);
  const OdGeCircArc2d c2(OdGeFlatPoint(2, 0), 2.0, 0, 2 * kPi, OdGeFlatVector(1, 0), false);
  const double h = std::sqrt(1.5 * 1.5 - 1.0);
  struct Case {
    double hint;
    OdGeFlatPoint centre;
  } cases[] = {{kPi / 2, {1, h}}, {1.5 * kPi, {1, -h}}};
  for (const Case& c : cases) {
    OdGeCircArc2dImpl fillet;
    double p1 = c.hint, p2 = c.hint;
    bool ok = false;
    fillet.set(c1, c2, 0.5, p1, p2, ok);
    ASSERT_TRUE(ok);
    expectNearFlat(fillet.center(), c.centre);
    EXPECT_NEAR(fillet.radius(), 0.5, 1e-12);
    // Each end touches its circle.
    expectNearFlat(fillet.startPoint(), c1.evalPoint(p1));
    expectNearFlat(fillet.endPoint(), c2.evalPoint(p2));
    EXPECT_NEAR(fillet.startPoint().distanceTo(OdGeFlatPoint(0, 0)), 2.0, 1e-9);
    EXPECT_NEAR(fillet.endPoint().distanceTo(OdGeFlatPoint(2, 0)), 2.0, 1e-9);
  }
}

TEST(GeCircArc2dTest, FilletOfLineAndCircle) {
  const OdGeLineSeg2d seg(OdGeFlatPoint(-10, 0), OdGeFlatPoint(10, 0));
  const OdGeCircArc2d circle(OdGeFlatPoint(0, 3), 1.0, 0, 2 * kPi, OdGeFlatVector(1, 0), false);
  OdGeCircArc2dImpl fillet;
  // The circle's lowest point (0, 2) is two above the segment, so a fillet of radius 1 just fits
  // between them. It touches the segment at its middle, hence 0.5.
  double p1 = 0.5, p2 = 1.5 * kPi;
  bool ok = false;
  fillet.set(seg, circle, -1.0, p1, p2, ok);
  ASSERT_TRUE(ok);
  expectNearFlat(fillet.center(), OdGeFlatPoint(0, 1));
  expectNearFlat(fillet.startPoint(), OdGeFlatPoint(0, 0));
  expectNearFlat(fillet.endPoint(), OdGeFlatPoint(0, 2));
  EXPECT_NEAR(fillet.sweep(), kPi, 1e-12);
  EXPECT_NEAR(p1, 0.5, 1e-12);
  expectNearFlat(circle.evalPoint(p2), OdGeFlatPoint(0, 2));
}

TEST(GeCircArc2dTest, TangentToThreeCurvesIsNotImplemented) {
  const OdGeCircArc2d c;
  OdGeCircArc2dImpl arc;
  double a = 0, b = 0, d = 0;
  bool ok = false;
  EXPECT_EQ(geErrorCodeOf([&] { arc.set(c, c, c, a, b, d, ok); }), eNotImplementedYet);
}

// ---- public handle

TEST(GeCircArc2dTest, PublicDefaultIsUnitCircle) {
  // Start and end are one point here, so the angles 0 and 2 pi are what mark the arc as a full
  // circle.
  const OdGeCircArc2d arc;
  expectNearFlat(arc.center(), OdGeFlatPoint(0, 0));
  EXPECT_EQ(arc.radius(), 1.0);
  expectNearFlat(OdGeFlatPoint() + arc.referenceVector(), OdGeFlatPoint(1, 0));
  EXPECT_FALSE(arc.runsClockwise());
  expectNearFlat(arc.startPoint(), OdGeFlatPoint(1, 0));
  expectNearFlat(arc.endPoint(), OdGeFlatPoint(1, 0));
  EXPECT_EQ(arc.startAngleFromXAxis(), 0.0);
  EXPECT_NEAR(arc.endAngleFromXAxis(), 2 * kPi, 1e-15);
  EXPECT_EQ(arc.entityKind(), static_cast<OdUInt32>(OdGe::kCircArc2d));
  EXPECT_TRUE(arc.matchesKind(OdGe::kCurve2d));
}

TEST(GeCircArc2dTest, PublicConstructorsAndCopies) {
  const OdGeCircArc2d ccw(OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0), 1.0, false);
  expectNearFlat(ccw.center(), OdGeFlatPoint(1, 0));
  EXPECT_FALSE(ccw.runsClockwise());
  EXPECT_TRUE(ccw.isOn(OdGeFlatPoint(1, -1)));
  const OdGeCircArc2d cw(OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0), -1.0, false);
  EXPECT_TRUE(cw.runsClockwise());
  EXPECT_TRUE(cw.isOn(OdGeFlatPoint(1, 1)));
  expectNearFlat(cw.endPoint(), OdGeFlatPoint(2, 0));

  const OdGeCircArc2d three(OdGeFlatPoint(1, 0), OdGeFlatPoint(0, 1), OdGeFlatPoint(-1, 0));
  EXPECT_NEAR(three.radius(), 1.0, 1e-12);
  OdGeCircArc2d copy(three);
  EXPECT_TRUE(copy.isEqualTo(three));
  // A change to the copy must not reach the original; two handles working on one arc would still
  // compare equal.
  copy.set(OdGeFlatPoint(5, 5), 2.0, 0, 1, OdGeFlatVector(1, 0), false);
  EXPECT_FALSE(copy.isEqualTo(three));
  copy = three;
  EXPECT_TRUE(copy.isEqualTo(three));

  // A constructor returns no status, so collinear points and a chord of length zero surface as
  // errors.
  EXPECT_EQ(geErrorCodeOf([] { OdGeCircArc2d bad(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1), OdGeFlatPoint(2, 2)); }),
            eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([] { OdGeCircArc2d bad(OdGeFlatPoint(1, 1), OdGeFlatPoint(1, 1), 1.0, false); }),
            eInvalidInput);
}

TEST(GeCircArc2dTest, PublicIntersectionsReachEveryLinearKind) {
  const OdGeCircArc2d arc;
  const OdGeLineSeg2d seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(3, 0));
  const OdGeLine2d line(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0));
  int count = 0;
  OdGeFlatPoint p1, p2;
  EXPECT_TRUE(arc.intersectWith(seg, count, p1, p2));
  EXPECT_EQ(count, 1);
  expectNearFlat(p1, OdGeFlatPoint(1, 0));
  EXPECT_TRUE(arc.intersectWith(line, count, p1, p2));
  EXPECT_EQ(count, 2);
  // Counter-clockwise from the top goes left, so this arc covers x <= 0 and misses the right-hand
  // crossing at x = 0.866.
  const OdGeCircArc2d other(OdGeFlatPoint(0, 2), OdGeFlatPoint(0, 0), 1.0, false);
  EXPECT_TRUE(arc.intersectWith(other, count, p1, p2));
  EXPECT_EQ(count, 1);
  expectNearFlat(p1, OdGeFlatPoint(-std::sqrt(0.75), 0.5));  // the left half circle about (0, 1)
  OdGeFlatExtents ext;
  arc.addToExtents(ext);
  expectNearFlat(ext.minPoint(), OdGeFlatPoint(-1, -1));
}

}  // namespace

}  // namespace geometry_ge_circ_arc2d_test
