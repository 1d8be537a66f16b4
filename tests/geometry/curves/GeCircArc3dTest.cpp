/*
 * Checks a circular arc in space, given by a centre, a normal, a reference vector, a radius and
 * two angles that run counter-clockwise about the normal from the reference vector. Most tests
 * build the impl class directly, change or query it, and compare points, angles and sweeps with
 * values worked out by hand; a few go through the handle class that wraps it. Bad input shows up
 * in three ways, depending on the call: a raised error code, a status value or a false result.
 */
#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_circ_arc3d_test {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

OdGePoint3d onUnitCircle(double angle) { return OdGePoint3d(std::cos(angle), std::sin(angle), 0.0); }
}  // namespace

TEST(GeCircArc3dTest, DefaultIsTheUnitCircle) {
  OdGeCircArc3dImpl arc;
  EXPECT_EQ(arc.entityKind(), 11u);
  EXPECT_TRUE(arc.matchesKind(11));
  // An arc answers to further kinds besides its own 11.
  EXPECT_TRUE(arc.matchesKind(15));
  EXPECT_TRUE(arc.matchesKind(1));
  EXPECT_FALSE(arc.matchesKind(17));
  expectNear(arc.startPoint(), OdGePoint3d(1, 0, 0));
  expectNear(arc.endPoint(), OdGePoint3d(1, 0, 0));
  EXPECT_TRUE(arc.isClosed());
  EXPECT_DOUBLE_EQ(arc.angleAtEnd(), kTwoPi);
  EXPECT_NEAR(arc.length(), kTwoPi, 1e-12);

  OdGeCircArc3d handle;
  EXPECT_EQ(handle.entityKind(), 11u);
  EXPECT_DOUBLE_EQ(handle.radius(), 1.0);
  expectNear(handle.normal(), OdGeVector3d(0, 0, 1));
}

TEST(GeCircArc3dTest, StartEndAngles) {
  struct Case {
    double start, end, sweep;
  } cases[] = {
      {3 * kPi / 2, kPi / 2, kPi},  // wraps once: counter-clockwise from 3pi/2 to 5pi/2
      {1.0, 1.0, 0.0},
      {0.0, kPi / 2, kPi / 2},
      {-1.0, 2.0, 3.0},
  };
  // The start angle is kept as given, and an end below it moves up by a full turn: pi/2 becomes
  // 5pi/2, which makes the sweep pi. Equal angles are left equal and mean an empty sweep, not a
  // full circle.
  for (const Case& c : cases) {
    OdGeCircArc3dImpl arc;
    arc.setStartEndAngles(c.start, c.end);
    EXPECT_DOUBLE_EQ(arc.angleAtStart(), c.start);
    EXPECT_NEAR(arc.angleAtEnd() - arc.angleAtStart(), c.sweep, 1e-12) << c.start << " " << c.end;
  }
}

TEST(GeCircArc3dTest, LengthsAndArcParameters) {
  OdGeCircArc3dImpl unit;
  // The length is signed: radius times (to - from) gives 1 * (1 - 2) = -1.
  EXPECT_DOUBLE_EQ(unit.length(2.0, 1.0), -1.0);
  OdGeCircArc3dImpl arc(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.0, kPi);
  EXPECT_NEAR(arc.length(), 2 * kPi, 1e-12);
  // A length of 4 on radius 2 is 2 radians, added to or taken from the parameter 1. The result -1
  // lies before the arc's start and is not clamped.
  EXPECT_DOUBLE_EQ(arc.paramAtArc(1.0, 4.0, true), 3.0);
  EXPECT_DOUBLE_EQ(arc.paramAtArc(1.0, 4.0, false), -1.0);
}

TEST(GeCircArc3dTest, ParamOf) {
  // The half circle on the left: from pi/2 to 3pi/2.
  OdGeCircArc3dImpl arc(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, kPi / 2, 3 * kPi / 2);
  struct Case {
    OdGePoint3d point;
    double param;
  } cases[] = {
      {OdGePoint3d(0, 0, 3), 0.0},  // on the axis through the centre
      {OdGePoint3d(-2, 0, 5), kPi},  // only the direction counts
      {onUnitCircle(kPi / 2 - 1e-11), kPi / 2 - 1e-11},  // within the band below the start
      {OdGePoint3d(1, 0, 0), 0.0},  // outside the range: below the start
      {onUnitCircle(-kPi / 4), -kPi / 4},
  };
  // A point outside the range is not moved to the nearer end: (1, 0, 0) gives 0 although the arc
  // starts at pi/2. A point on the axis has no direction and gives 0 too, so the result alone does
  // not show that a point is on the arc; isOn does.
  for (const Case& c : cases) {
    EXPECT_NEAR(arc.paramOf(c.point), c.param, 1e-12) << c.point.x << " " << c.point.y;
  }

  // A start angle far from zero still answers within the arc's range.
  OdGeCircArc3dImpl far(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 1000 * kTwoPi,
                        1000 * kTwoPi + kPi);
  // The direction alone gives pi/2, so 1000 whole turns have to be added. The tolerance is wider
  // here because doubles near 6283 are already about 1e-12 apart.
  EXPECT_NEAR(far.paramOf(OdGePoint3d(0, 1, 0)), 1000 * kTwoPi + kPi / 2, 1e-9);
}

TEST(GeCircArc3dTest, IsOnWithParameter) {
  OdGeCircArc3dImpl arc(OdGePoint3d(1, 1, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.0, kPi / 2);
  struct Case {
    OdGePoint3d point;
    bool on;
    double param;
  } cases[] = {
      {OdGePoint3d(3, 1, 0), true, 0.0},     {OdGePoint3d(1 + std::sqrt(2.0), 1 + std::sqrt(2.0), 0), true, kPi / 4},
      {OdGePoint3d(1, 3, 0), true, kPi / 2}, {OdGePoint3d(-1, 1, 0), false, 0.0},  // on the circle, outside the range
      {OdGePoint3d(2, 1, 0), false, 0.0},  // in range, off the circle
      {OdGePoint3d(3, 1, 1), false, 0.0},  // above the plane
  };
  for (const Case& c : cases) {
    // A value that no case expects, which shows that a miss leaves the caller's parameter
    // untouched.
    double param = -7.0;
    EXPECT_EQ(arc.isOn(c.point, param), c.on) << c.point.x << " " << c.point.y;
    EXPECT_NEAR(param, c.on ? c.param : -7.0, 1e-12);
    EXPECT_EQ(arc.isOn(c.point), c.on);
  }
}

TEST(GeCircArc3dTest, EvalPointWithDerivatives) {
  OdGeCircArc3dImpl arc(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.0, kTwoPi);
  OdGeVector3dArray d;
  expectNear(arc.evalPoint(0.0, 5, d), OdGePoint3d(2, 0, 1));
  ASSERT_EQ(d.size(), 5u);
  const OdGeVector3d expected[5] = {{0, 2, 0}, {-2, 0, 0}, {0, -2, 0}, {2, 0, 0}, {0, 2, 0}};
  // Each derivative is the one before it turned by a quarter turn, with the radius 2 as its
  // length, so the fifth repeats the first. d[0] holds the first derivative, not the point.
  for (int i = 0; i < 5; ++i) expectNear(d[i], expected[i]);
  expectNear(arc.evalPoint(kPi / 2, 0, d), OdGePoint3d(0, 2, 1));
  EXPECT_EQ(d.size(), 0u);
  expectNear(arc.evalPoint(kPi), OdGePoint3d(-2, 0, 1));

  OdGeCircArc3dImpl flat;
  flat.setAxes(OdGeVector3d(0, 0, 1), OdGeVector3d(0, 0, 0));
  // setAxes takes the zero reference vector without an error; evaluating a point is what raises
  // it.
  EXPECT_EQ(geErrorCodeOf([&] { flat.evalPoint(0.0, 1, d); }), eInvalidInput);
}

TEST(GeCircArc3dTest, TransformBy) {
  {
    OdGeCircArc3dImpl arc;
    // An uneven scale would turn the circle into an ellipse. The result stays a circle, and its
    // radius takes the factor 2 of the x axis, along which the reference vector lies.
    arc.transformBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(2, 1, 1)));
    EXPECT_DOUBLE_EQ(arc.radius(), 2.0);
    expectNear(arc.center(), OdGePoint3d(0, 0, 0));
    expectNear(arc.normal(), OdGeVector3d(0, 0, 1));
    expectNear(arc.referenceVector(), OdGeVector3d(1, 0, 0));
  }
  {
    // Mirroring in the xy plane keeps an arc of that plane as it is.
    OdGeCircArc3dImpl arc(OdGePoint3d(1, 2, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 0.5, 2.0);
    OdGeCircArc3dImpl before(arc);
    // Mapping the normal like any other vector would give (0, 0, -1) and make the arc run the
    // other way round.
    arc.transformBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 1, -1)));
    EXPECT_TRUE(arc.isEqualTo(&before));
  }
  {
    OdGeCircArc3dImpl arc;
    arc.transformBy(OdGeMatrix3d::makeRotationMatrix(1.0, OdGeVector3d(1, 1, 0).normal()));
    EXPECT_DOUBLE_EQ(arc.angleAtStart(), 0.0);
    EXPECT_DOUBLE_EQ(arc.angleAtEnd(), kTwoPi);
  }
  {
    // A partial arc follows the rotation point by point.
    OdGeCircArc3dImpl arc(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.3, 1.5);
    const OdGeMatrix3d m = OdGeMatrix3d::makeRotationMatrix(0.7, OdGeVector3d(0, 1, 1).normal(), OdGePoint3d(0, 1, 2));
    // Taken before the arc moves, since transformBy changes it in place. The start angle is not
    // tested afterwards, only the points and the sweep 1.5 - 0.3 = 1.2.
    OdGePoint3d s = arc.startPoint(), e = arc.endPoint(), mid = arc.evalPoint(0.9);
    s.transformBy(m);
    e.transformBy(m);
    mid.transformBy(m);
    arc.transformBy(m);
    expectNear(arc.startPoint(), s);
    expectNear(arc.endPoint(), e);
    EXPECT_TRUE(arc.isOn(mid));
    EXPECT_NEAR(arc.angleAtEnd() - arc.angleAtStart(), 1.2, 1e-12);
  }
  {
    // A point-sized arc stays one: a zero sweep is not a full turn.
    OdGeCircArc3dImpl arc(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 1.0, 1.0);
    arc.transformBy(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, 4)));
    EXPECT_DOUBLE_EQ(arc.angleAtEnd() - arc.angleAtStart(), 0.0);
    expectNear(arc.startPoint(), OdGePoint3d(std::cos(1.0), std::sin(1.0), 4));
  }
  {
    OdGeCircArc3dImpl arc;
    // Zero factors for y and z flatten the circle onto the x axis, which leaves no plane for an
    // arc.
    EXPECT_EQ(geErrorCodeOf([&] { arc.transformBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 0, 0))); }),
              eInvalidInput);
  }
}

TEST(GeCircArc3dTest, ReverseParamKeepsThePointSet) {
  OdGeCircArc3dImpl arc(OdGePoint3d(1, 1, 1), OdGeVector3d(0, 1, 0), OdGeVector3d(1, 0, 0), 3.0, 0.2, 1.9);
  const OdGePoint3d s = arc.startPoint(), e = arc.endPoint(), mid = arc.evalPoint(1.0);
  arc.reverseParam();
  expectNear(arc.startPoint(), e);
  expectNear(arc.endPoint(), s);
  EXPECT_TRUE(arc.isOn(mid));
  // The angles still increase over the same 1.9 - 0.2 = 1.7, so the swap of the ends has to come
  // from turning the other way about the circle.
  EXPECT_NEAR(arc.angleAtEnd() - arc.angleAtStart(), 1.7, 1e-12);
}

TEST(GeCircArc3dTest, ThroughThreePoints) {
  struct Case {
    OdGePoint3d a, b, c;
    OdGePoint3d centre;
    OdGeVector3d normal;
    double radius, sweep;
  } cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0}, {0, 0, 1}, 1.0, kPi},
      {{-1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, -1}, 1.0, kPi},  // clockwise seen from +z
      {{3, 0, 5}, {2, 1, 5}, {2, -1, 5}, {2, 0, 5}, {0, 0, 1}, 1.0, 3 * kPi / 2},
      {{0, 2, 0}, {0, 0, 2}, {0, -2, 0}, {0, 0, 0}, {1, 0, 0}, 2.0, kPi},
  };
  // The normal is the one about which a counter-clockwise sweep from a to c passes through b. In
  // the third case a, b and c lie at 0, pi/2 and 3pi/2 around (2, 0, 5), so the arc goes the long
  // way, 3pi/2.
  for (const Case& c : cases) {
    OdGeCircArc3dImpl arc;
    int status = -1;
    arc.set(c.a, c.b, c.c, status);
    EXPECT_EQ(status, 0);
    expectNear(arc.center(), c.centre);
    expectNear(arc.normal(), c.normal);
    EXPECT_NEAR(arc.radius(), c.radius, 1e-12);
    EXPECT_NEAR(arc.angleAtEnd() - arc.angleAtStart(), c.sweep, 1e-12);
    expectNear(arc.startPoint(), c.a);
    expectNear(arc.endPoint(), c.c);
    EXPECT_TRUE(arc.isOn(c.b));
  }
}

TEST(GeCircArc3dTest, ThroughThreeCollinearPoints) {
  OdGeCircArc3dImpl arc(OdGePoint3d(5, 5, 5), OdGeVector3d(0, 1, 0), 2.0);
  int status = 0;
  arc.set(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1), OdGePoint3d(2, 2, 2), status);
  // The failure is reported through status and raises no error; centre and radius keep their old
  // values.
  EXPECT_EQ(status, 8);
  expectNear(arc.center(), OdGePoint3d(5, 5, 5));
  EXPECT_DOUBLE_EQ(arc.radius(), 2.0);
  expectNear(arc.normal(), OdGeVector3d(0, 0, 0));  // holds the cross product

  // The constructor has no status argument to report through, so collinear points raise an error
  // instead.
  EXPECT_EQ(geErrorCodeOf([] { OdGeCircArc3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0)); }),
            eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([] { OdGeCircArc3d a(OdGePoint3d(1, 0, 0), OdGePoint3d(0, 1, 0), OdGePoint3d(-1, 0, 0)); }),
            -1);
}

TEST(GeCircArc3dTest, SetFromCentreAndAxes) {
  OdGeCircArc3dImpl arc;
  arc.set(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 0, 5), OdGeVector3d(0, 3, 0), 4.0, 1.0, 0.5);
  expectNear(arc.normal(), OdGeVector3d(0, 0, 1));
  expectNear(arc.referenceVector(), OdGeVector3d(0, 1, 0));
  EXPECT_NEAR(arc.angleAtEnd() - arc.angleAtStart(), kTwoPi - 0.5, 1e-12);
  // Only an exactly zero vector is refused here.
  arc.set(OdGePoint3d(), OdGeVector3d(0, 0, 1e-20), OdGeVector3d(1, 0, 0), 1.0, 0.0, 1.0);
  expectNear(arc.normal(), OdGeVector3d(0, 0, 1));
  EXPECT_EQ(geErrorCodeOf([&] { arc.set(OdGePoint3d(), OdGeVector3d(), OdGeVector3d(1, 0, 0), 1.0, 0.0, 1.0); }),
            eInvalidInput);

  OdGeCircArc3dImpl circle(OdGePoint3d(0, 0, 7), OdGeVector3d(0, 2, 0), 3.0);
  expectNear(circle.normal(), OdGeVector3d(0, 1, 0));
  EXPECT_NEAR(circle.referenceVector().dot(circle.normal()), 0.0, 1e-12);
  EXPECT_NEAR(circle.referenceVector().length(), 1.0, 1e-12);
  EXPECT_TRUE(circle.isClosed());
  // Stricter than the form with two vectors, which takes a normal of length 1e-20: here 1e-11 is
  // already too short.
  EXPECT_EQ(geErrorCodeOf([&] { circle.set(OdGePoint3d(), OdGeVector3d(0, 0, 1e-11), 1.0); }), eInvalidInput);
}

TEST(GeCircArc3dTest, Equality) {
  const OdGeCircArc3dImpl base(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.0, 1.0);
  OdGeCircArc3dImpl same(base);
  EXPECT_TRUE(base.isEqualTo(&same));
  OdGeCircArc3dImpl otherRadius(base);
  otherRadius.setRadius(2.5);
  EXPECT_FALSE(base.isEqualTo(&otherRadius));
  OdGeCircArc3dImpl otherNormal(base);
  otherNormal.setAxes(OdGeVector3d(0, 0, -1), OdGeVector3d(1, 0, 0));
  EXPECT_FALSE(base.isEqualTo(&otherNormal));
  OdGeCircArc3dImpl otherSweep(base);
  otherSweep.setStartEndAngles(0.0, 1.1);
  EXPECT_FALSE(base.isEqualTo(&otherSweep));
  OdGeLine3dImpl line;
  EXPECT_FALSE(base.isEqualTo(&line));
}

TEST(GeCircArc3dTest, Extents) {
  struct Case {
    OdGeCircArc3dImpl arc;
    OdGePoint3d min, max;
  } cases[] = {
      {OdGeCircArc3dImpl(), {-1, -1, 0}, {1, 1, 0}},
      {OdGeCircArc3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 0.0, kPi / 2),
       {0, 0, 0},
       {1, 1, 0}},
      {OdGeCircArc3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, kPi / 4, kPi),
       {-1, 0, 0},
       {std::sqrt(0.5), 1, 0}},
      {OdGeCircArc3dImpl(OdGePoint3d(2, 0, 0), OdGeVector3d(1, 0, 0), 3.0), {2, -3, -3}, {2, 3, 3}},
      {OdGeCircArc3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 1), 1.0),
       {-std::sqrt(0.5), -1, -std::sqrt(0.5)},
       {std::sqrt(0.5), 1, std::sqrt(0.5)}},
  };
  // The box has to cover both ends and each axis extreme that the sweep passes. From pi/4 to pi
  // the arc crosses pi/2, so y reaches 1 although neither end does. For a full tilted circle the
  // half width along an axis is radius * sqrt(1 - n * n), with n the unit normal's component:
  // sqrt(0.5) for x and z, 1 for y.
  for (const Case& c : cases) {
    OdGePoint3d lo, hi;
    c.arc.orthoBoundBlock().getMinMaxPoints(lo, hi);
    expectNear(lo, c.min);
    expectNear(hi, c.max);
  }

  // A point-sized arc replaces whatever the extents held.
  OdGeCircArc3d tiny(OdGePoint3d(4, 5, 6), OdGeVector3d(0, 0, 1), 1e-11);
  OdGeExtents3d ext(OdGePoint3d(-9, -9, -9), OdGePoint3d(9, 9, 9));
  tiny.addToExtents(ext);
  expectNear(ext.minPoint(), OdGePoint3d(4, 5, 6));
  expectNear(ext.maxPoint(), OdGePoint3d(4, 5, 6));
  // Otherwise they only grow.
  OdGeCircArc3d unit;
  unit.addToExtents(ext);
  expectNear(ext.minPoint(), OdGePoint3d(-1, -1, 0));
  expectNear(ext.maxPoint(), OdGePoint3d(4, 5, 6));
}

TEST(GeCircArc3dTest, SamplesByDeviation) {
  struct Case {
    double radius, from, to, deviation;
    unsigned count;
  } cases[] = {
      {1.0, 0.0, kTwoPi, 0.0, 33},  // pi/16 steps
      {1.0, 0.0, kTwoPi, 1e-7, 1001},  // 2pi/1000 steps
      {2.0, 0.0, kPi, 10.0, 3},  // pi/2 steps
      {3.0, 1.0, 1.0, 0.1, 1},  // nothing to span: the one point
  };
  // The count is the number of steps plus one. Deviation 0 gives 32 steps of pi/16. On the unit
  // circle 1e-7 would call for about 7000 steps but is held at 1000. A deviation of 10, larger
  // than the whole circle, still steps by pi/2, so half a turn takes two steps.
  for (const Case& c : cases) {
    OdGeCircArc3dImpl arc(OdGePoint3d(1, 1, 1), OdGeVector3d(0, 0, 1), c.radius);
    OdGePoint3dArray points;
    // Samples go behind what the array already holds, so points[i] belongs to params[i - 1].
    points.append(OdGePoint3d(99, 99, 99));
    OdGeDoubleArray params;
    arc.appendSamplesByDeviation(c.from, c.to, c.deviation, points, &params);
    ASSERT_EQ(points.size(), c.count + 1);
    ASSERT_EQ(params.size(), c.count);
    expectNear(points[0], OdGePoint3d(99, 99, 99));
    EXPECT_DOUBLE_EQ(params[0], c.from);
    EXPECT_NEAR(params[c.count - 1], c.to, 1e-12);
    for (unsigned i = 1; i < points.size(); ++i) {
      EXPECT_NEAR(points[i].distanceTo(OdGePoint3d(1, 1, 1)), c.radius, 1e-9);
      expectNear(points[i], arc.evalPoint(params[i - 1]), 1e-9);
    }
  }
}

TEST(GeCircArc3dTest, IntervalsAndPlanes) {
  OdGeCircArc3dImpl arc(OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 0.5, 1.5);
  OdGeParamInterval interval;
  arc.getInterval(interval);
  EXPECT_TRUE(interval.hasBothBounds());
  EXPECT_DOUBLE_EQ(interval.lowerLimit(), 0.5);
  EXPECT_DOUBLE_EQ(interval.upperLimit(), 1.5);
  // An interval without limits is refused, as the arc needs both a start and an end angle.
  EXPECT_FALSE(arc.setInterval(OdGeParamInterval()));
  EXPECT_TRUE(arc.setInterval(OdGeParamInterval(1.0, 3.0)));
  EXPECT_DOUBLE_EQ(arc.angleAtEnd(), 3.0);

  OdGePlane plane;
  EXPECT_TRUE(arc.liesInPlane(plane));
  expectNear(plane.originPoint(), OdGePoint3d(0, 0, 2));
  expectNear(plane.normal(), OdGeVector3d(0, 0, 1));
  OdGeLine3d line;
  EXPECT_FALSE(arc.liesOnLine(line));
  OdGePoint3d p;
  EXPECT_TRUE(arc.hasStartPoint(p));
  expectNear(p, arc.startPoint());

  double a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7;
  arc.reservedOperation(a, b, c, d, e, f, g);
  // 1 + 2 + 3 + 4 + 5 + 6 + 7 = 28, so the total has to come through the call unchanged.
  EXPECT_EQ(a + b + c + d + e + f + g, 28.0);
}

TEST(GeCircArc3dTest, OperationsLeftToTheCurveBase) {
  OdGeCircArc3dImpl arc;
  OdGeParamInterval interval;
  OdGePoint3d s, e;
  // Namesakes with other arguments do work: getInterval with the interval alone and isOn with a
  // point. For a box, orthoBoundBlock answers where boundBlock does not.
  EXPECT_EQ(geErrorCodeOf([&] { arc.copy(); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { arc.getInterval(interval, s, e); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { arc.distanceTo(&arc); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { arc.isOn(0.5); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { arc.boundBlock(); }), eNotImplementedYet);

  // Copies come from the handle's copy constructor.
  OdGeCircArc3d handle(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 0), 4.0);
  OdGeCircArc3d copy(handle);
  // Different impl pointers with equal values: the copy does not share its arc with the source.
  EXPECT_NE(copy.arcImpl(), handle.arcImpl());
  EXPECT_TRUE(copy.isEqualTo(handle));
}

}  // namespace geometry_ge_circ_arc3d_test
