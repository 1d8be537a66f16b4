/*
 * Exercises the implementation behind the 3d elliptical arc directly, without the public handle. A
 * point at parameter t is the centre plus a cos t along the major axis plus b sin t along the
 * minor one, and t is the angle itself. Most tests start from the ellipse in the xy plane with
 * radii 2 and 1, whose answers can be worked by hand. Lengths and extents are also compared with
 * brute-force sums and samples, and the last test feeds huge and non-finite angles to check that
 * calls return.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeEllipArc3dImpl.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePlanarEntImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_ellip_arc3d_test {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Ellipse in the xy plane with radii 2 (along x) and 1 (along y).
OdGeEllipArc3dImpl flatEllipse(double start = 0.0, double end = kTwoPi) {
  // The angles go through set and not the constructor, so an end below the start is raised and the
  // two are not swapped.
  OdGeEllipArc3dImpl e;
  e.set(OdGePoint3d(), geAxisX, geAxisY, 2.0, 1.0, start, end);
  return e;
}

// Wraps the output parameter so that the start can be used inside an expression, as its twin below
// does for the end.
OdGePoint3d startOf(const OdGeEllipArc3dImpl& e) {
  OdGePoint3d p;
  e.startPoint(p);
  return p;
}
OdGePoint3d endOf(const OdGeEllipArc3dImpl& e) {
  OdGePoint3d p;
  e.endPoint(p);
  return p;
}
}  // namespace

TEST(GeEllipArc3dTest, DefaultIsUnitCircle) {
  OdGeEllipArc3dImpl e;
  EXPECT_EQ(e.entityKind(), 17u);
  EXPECT_TRUE(e.matchesKind(17));
  EXPECT_TRUE(e.hasEqualRadii());
  EXPECT_TRUE(e.isClosed());
  expectNear(e.normal(), geAxisZ);
  expectNear(startOf(e), OdGePoint3d(1, 0, 0));
  OdGePlane plane;
  // The call also fills in the plane, whose normal is read next.
  EXPECT_TRUE(e.liesInPlane(plane));
  expectNear(plane.normal(), geAxisZ);
  EXPECT_FALSE(flatEllipse().hasEqualRadii());
}

TEST(GeEllipArc3dTest, AngleConstructionAndSetters) {
  // Given 270 and 90 degrees, the constructor swaps them to run from 90 to 270, while set keeps
  // 270 and raises the end to 450. Both sweeps are half a turn, but over opposite halves. In the
  // last case one added turn gives 2 pi, still below the start of 2 pi + 1, so a second turn is
  // needed.
  struct Case {
    const char* name;
    double start, end;
    bool viaConstructor;
    double expectStart, expectSweep;
  } cases[] = {
      {"constructor orders the angles", 3 * kPi / 2, kPi / 2, true, kPi / 2, kPi},
      {"set raises the end instead", 3 * kPi / 2, kPi / 2, false, 3 * kPi / 2, kPi},
      {"near-equal ends give sweep 0", 1.0, 1.0 + 5e-7, true, 1.0, 0.0},
      {"end raised twice", kTwoPi + 1.0, 0.0, false, kTwoPi + 1.0, kTwoPi - 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeEllipArc3dImpl e;
    if (c.viaConstructor)
      e = OdGeEllipArc3dImpl(OdGePoint3d(1, 2, 3), geAxisX * 3, geAxisY, 2.0, 1.0, c.start, c.end);
    else
      e.set(OdGePoint3d(1, 2, 3), geAxisX * 3, geAxisY, 2.0, 1.0, c.start, c.end);
    EXPECT_NEAR(e.angleAtStart(), c.expectStart, 1e-12);
    // The tolerance of 1e-12 is far below the 5e-7 between the near-equal angles, so the ends must
    // really be merged and not just be close.
    EXPECT_NEAR(e.angleAtEnd() - e.angleAtStart(), c.expectSweep, 1e-12);
    expectNear(e.majorAxis(), geAxisX);  // made unit
  }
}

TEST(GeEllipArc3dTest, FromCircularArcTracesTheSamePoints) {
  // (1, 2, 2) has length 3, so this is a unit normal along no coordinate axis.
  const OdGeVector3d n = OdGeVector3d(1, 2, 2) * (1.0 / 3.0);
  const OdGeVector3d ref = n.perpendicular();
  const OdGeCircArc3dImpl arc(OdGePoint3d(1, -2, 3), n, ref, 2.5, 0.4, 4.0);
  const OdGeEllipArc3dImpl e(arc);
  EXPECT_TRUE(e.hasEqualRadii());
  EXPECT_NEAR(e.angleAtStart(), arc.angleAtStart(), 1e-12);
  EXPECT_NEAR(e.angleAtEnd(), arc.angleAtEnd(), 1e-12);
  expectNear(e.normal(), arc.normal());
  // Equal angles are not enough: the axes must also match the arc's reference direction for the
  // points to agree.
  for (double t : {0.4, 1.0, 2.5, 4.0}) expectNear(e.evalPoint(t), arc.evalPoint(t));
}

TEST(GeEllipArc3dTest, ZeroAxisIsReported) {
  OdGeEllipArc3dImpl e;
  // A zero axis has no direction to normalise. The setter, set and the constructor each report it
  // with the same code.
  EXPECT_EQ(geErrorCodeOf([&] { e.setAxes(OdGeVector3d(), geAxisY); }), 5);
  EXPECT_EQ(geErrorCodeOf([&] { e.set(OdGePoint3d(), geAxisX, OdGeVector3d(), 1.0, 1.0); }), 5);
  EXPECT_EQ(geErrorCodeOf([&] { OdGeEllipArc3dImpl bad(OdGePoint3d(), OdGeVector3d(), geAxisY, 1.0, 1.0); }), 5);
}

TEST(GeEllipArc3dTest, EvaluationAndDerivatives) {
  const OdGeEllipArc3dImpl e = flatEllipse();
  OdGeVector3dArray d;
  const OdGePoint3d p = e.evalPoint(0.0, 5, d);
  expectNear(p, OdGePoint3d(2, 0, 0));
  ASSERT_EQ(d.size(), 5u);
  // Derivatives repeat with period four, so the fifth equals the first. The radius 2 appears in
  // the even orders and 1 in the odd ones, because t is 0.
  const OdGeVector3d expected[] = {{0, 1, 0}, {-2, 0, 0}, {0, -1, 0}, {2, 0, 0}, {0, 1, 0}};
  for (unsigned i = 0; i < 5; ++i) expectNear(d[i], expected[i]);
  expectNear(e.evalPoint(kPi / 2), OdGePoint3d(0, 1, 0));
  expectNear(e.tangentDirectionAt(kPi / 2), OdGeVector3d(-1, 0, 0));
  // The first derivative matches a central difference at an arbitrary parameter.
  const double t = 0.7, h = 1e-6;
  e.evalPoint(t, 1, d);
  // The central difference has an error of the order of h squared plus rounding, well inside the
  // 1e-6 allowed.
  expectNear(d[0], (e.evalPoint(t + h) - e.evalPoint(t - h)) / (2 * h), 1e-6);
}

TEST(GeEllipArc3dTest, ParamOfAndIsOn) {
  const OdGeEllipArc3dImpl half = flatEllipse(0.0, kPi);
  // paramOf answers from the direction alone, so (0, 0.5, 0) gets a quarter turn although it is
  // not on the curve; isOn has to check the distance as well. A point a hair before the start must
  // give -1e-12 and not nearly a full turn, or it would count as off the arc.
  struct Case {
    const char* name;
    OdGePoint3d point;
    double param;
    bool on;
  } cases[] = {
      {"centre answers the start", OdGePoint3d(0, 0, 0), 0.0, false},
      {"top", OdGePoint3d(0, 1, 0), kPi / 2, true},
      {"end", OdGePoint3d(-2, 0, 0), kPi, true},
      {"just before start keeps its sign", OdGePoint3d(2 * std::cos(-1e-12), std::sin(-1e-12), 0), -1e-12, true},
      {"lower half is off the arc", OdGePoint3d(0, -1, 0), -kPi / 2, false},
      {"point off the curve", OdGePoint3d(0, 0.5, 0), kPi / 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(half.paramOf(c.point), c.param, 1e-12);
    EXPECT_EQ(half.isOn(c.point), c.on);
  }
}

TEST(GeEllipArc3dTest, TransformKeepsPointsAndOrdersRadii) {
  OdGeEllipArc3dImpl e;
  e.transformBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, 3, 1)));
  expectNear(e.majorAxis(), OdGeVector3d(0, 1, 0));
  expectNear(e.minorAxis(), OdGeVector3d(-1, 0, 0));
  EXPECT_NEAR(e.semiMajorLength(), 3.0, 1e-12);
  EXPECT_NEAR(e.semiMinorLength(), 1.0, 1e-12);
  // Scaling y by 3 makes the image of the minor axis the longer one, so the axes swap. On the new
  // frame, major +y and minor -x, the old start (1, 0, 0) lies at three quarters of a turn, and
  // the start angle shifts to match.
  EXPECT_NEAR(e.angleAtStart(), 3 * kPi / 2, 1e-12);
  expectNear(startOf(e), OdGePoint3d(1, 0, 0));
  expectNear(e.normal(), geAxisZ);

  // A mirror flips the normal with the axes.
  OdGeEllipArc3dImpl m = flatEllipse(0.0, kPi / 2);
  m.transformBy(OdGeMatrix3d::makeAxisScaling(OdGeVector3d(1, -1, 1)));
  // The major axis stays +x and the minor becomes -y, so their cross product points along -z.
  expectNear(m.normal(), -geAxisZ);
  expectNear(endOf(m), OdGePoint3d(0, -1, 0));
}

TEST(GeEllipArc3dTest, OrthogonalizeAxes) {
  OdGeMatrix3d shear;
  // x gains 0.8 y, so the minor axis (0, 1) becomes (0.8, 1) while the major stays along x. The
  // axes are then no longer perpendicular, which the fatal check below confirms before the repair
  // is tried.
  shear(0, 1) = 0.8;
  struct Case {
    const char* name;
    double start, end;
  } cases[] = {{"full ellipse", 0.0, kTwoPi}, {"arc", 0.3, 2.0}, {"arc across zero", 5.0, 7.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeEllipArc3dImpl e = flatEllipse(c.start, c.end);
    e.transformBy(shear);
    ASSERT_GT(std::fabs(e.majorAxis().dot(e.minorAxis())), 1e-3);
    // Positions are recorded before the repair because it changes the axes and with them the
    // angles. The ends can be compared directly afterwards, but the middle point is only tested
    // for lying on the arc.
    const OdGePoint3d s = startOf(e), en = endOf(e), mid = e.evalPoint((e.angleAtStart() + e.angleAtEnd()) / 2);
    const bool closed = e.isClosed();
    int status = -1;
    e.orthogonalizeAxes(geDefaultTolerance, status);
    EXPECT_EQ(status, 0);
    EXPECT_NEAR(e.majorAxis().dot(e.minorAxis()), 0.0, 1e-9);
    EXPECT_GE(e.semiMajorLength(), e.semiMinorLength());
    expectNear(e.normal(), geAxisZ);
    expectNear(startOf(e), s, 1e-9);
    expectNear(endOf(e), en, 1e-9);
    // A full ellipse must not lose or double its turn when its angles are recomputed.
    EXPECT_EQ(e.isClosed(), closed);
    EXPECT_TRUE(e.isOn(mid, OdGeTolerance{1e-9, 1e-9}));
  }

  OdGeEllipArc3dImpl parallel;
  parallel.set(OdGePoint3d(), geAxisX, geAxisX, 2.0, 1.0);
  // The snapshot shows that a failed repair leaves the object exactly as it was.
  const OdGeEllipArc3dImpl before = parallel;
  int status = -1;
  parallel.orthogonalizeAxes(geDefaultTolerance, status);
  EXPECT_EQ(status, 13);
  EXPECT_TRUE(parallel.isEqualTo(&before));
  // The form without a status has no other way to tell the caller, so it reports an error.
  EXPECT_EQ(geErrorCodeOf([&] { parallel.orthogonalizeAxes(geDefaultTolerance); }), 147);
}

TEST(GeEllipArc3dTest, EqualityAndReverse) {
  const OdGeEllipArc3dImpl a = flatEllipse(0.5, 2.0);
  OdGeEllipArc3dImpl b = a;
  EXPECT_TRUE(a.isEqualTo(&b));
  b.setMinorRadius(1.5);
  EXPECT_FALSE(a.isEqualTo(&b));
  // The other entity may be of another kind; the answer is then false and not an error.
  const OdGeLineSeg3dImpl seg;
  EXPECT_FALSE(a.isEqualTo(&seg));

  OdGeEllipArc3dImpl r = a;
  r.reverseParam();
  expectNear(startOf(r), endOf(a));
  expectNear(endOf(r), startOf(a));
  // Reversal swaps the ends but keeps the sweep of 2.0 - 0.5 = 1.5 positive.
  EXPECT_NEAR(r.angleAtEnd() - r.angleAtStart(), 1.5, 1e-12);

  OdGeParamInterval iv;
  r.getInterval(iv);
  EXPECT_TRUE(iv.isBoundedBelow() && iv.isBoundedAbove());
  // An interval without bounds cannot give a start and end angle, so it is refused. The bounded
  // one next sets the angles directly, which the zero tolerance below relies on.
  EXPECT_FALSE(r.setInterval(OdGeParamInterval()));
  EXPECT_TRUE(r.setInterval(OdGeParamInterval(1.0, 2.0)));
  EXPECT_NEAR(r.angleAtStart(), 1.0, 0.0);
}

TEST(GeEllipArc3dTest, AreaSamplesAndLength) {
  const OdGeEllipArc3dImpl e = flatEllipse();
  // The area is signed by the direction of the bounds: half the ellipse is pi forwards and -pi
  // backwards. A span of 7 is more than a full turn and is refused.
  struct AreaCase {
    double from, to;
    bool ok;
    double area;
  } areas[] = {{0, kTwoPi, true, kTwoPi}, {0, kPi, true, kPi}, {0, 7, false, 0}, {kPi, 0, true, -kPi}};
  for (const AreaCase& c : areas) {
    double value = -1;
    EXPECT_EQ(e.areaOf(c.from, c.to, value), c.ok);
    if (c.ok) {
      EXPECT_NEAR(value, c.area, 1e-12);
    }
  }

  // The counts include both ends, so 33 samples mean 32 intervals. On a unit circle a deviation of
  // 1e-7 would take over 7000 chords, yet 1000 intervals are given; a deviation larger than the
  // radius still gives 4.
  struct SampleCase {
    double radius, deviation;
    unsigned count;
  } samples[] = {{1.0, 0.0, 33}, {1.0, 1e-7, 1001}, {2.0, 10.0, 5}};
  for (const SampleCase& c : samples) {
    OdGeEllipArc3dImpl s;
    s.setMajorRadius(c.radius);
    OdGePoint3dArray pts;
    pts.append(OdGePoint3d(9, 9, 9));  // samples are appended
    OdGeDoubleArray params;
    s.appendSamplesByDeviation(0.0, kTwoPi, c.deviation, pts, &params);
    ASSERT_EQ(pts.size(), c.count + 1);
    ASSERT_EQ(params.size(), c.count);
    expectNear(pts[0], OdGePoint3d(9, 9, 9));
    expectNear(pts[c.count], OdGePoint3d(c.radius, 0, 0), 1e-9);
    EXPECT_NEAR(params[c.count - 1], kTwoPi, 1e-12);
    // The points hold one earlier entry, so the point at an index belongs to the parameter one
    // place before it.
    expectNear(pts[c.count / 2], s.evalPoint(params[c.count / 2 - 1]), 1e-9);
  }
  OdGeEllipArc3dImpl none;
  none.setMajorRadius(0.0);
  OdGePoint3dArray one;
  // With a zero radius a single point comes back. The null shows that the parameter array is
  // optional.
  none.appendSamplesByDeviation(0.0, kPi, 0.0, one, nullptr);
  EXPECT_EQ(one.size(), 1u);

  // The true length, not the perimeter of an inscribed polygon (which is 0.16% short).
  OdGeEllipArc3dImpl circle;
  EXPECT_NEAR(circle.length(0.0, kTwoPi), kTwoPi, 1e-12);
}

// Arc lengths against a fine midpoint sum of the speed, over arcs of flat and round ellipses,
// pieces across the axes, reversed bounds and several turns.
TEST(GeEllipArc3dTest, LengthIsTheIntegralOfTheSpeed) {
  struct Case {
    double a, b, from, to;
  };
  const Case cases[] = {{2.0, 1.0, 0.0, kTwoPi}, {2.0, 1.0, 0.3, 1.2},   {5.0, 0.01, 0.0, kPi}, {3.0, 2.9, -1.0, 4.0},
                        {1.0, 1e-6, 0.2, 2.9},   {10.0, 4.0, 1.0, 0.25}, {2.0, 1.0, -7.0, 9.5}, {1.0, 1.0, 0.5, 2.0}};
  for (const Case& c : cases) {
    OdGeEllipArc3dImpl e(OdGePoint3d(1, 2, 3), OdGeVector3d(0, 1, 0), OdGeVector3d(0, 0, 1), c.a, c.b);
    // The reference is summed from the lower to the upper bound, so reversed bounds must still
    // give a positive length. The range from -7 to 9.5 covers more than two and a half turns.
    const double lo = std::min(c.from, c.to), hi = std::max(c.from, c.to);
    const int n = 400000;
    double reference = 0.0;
    for (int i = 0; i < n; ++i) {
      const double t = lo + (hi - lo) * (i + 0.5) / n;
      // The speed at t is the length of the derivative, (-a sin t, b cos t) on the two axes.
      reference += std::hypot(c.a * std::sin(t), c.b * std::cos(t));
    }
    reference *= (hi - lo) / n;
    // The tolerance is relative, so short arcs are held to the same precision as long ones.
    EXPECT_NEAR(e.length(c.from, c.to), reference, 1e-7 * reference) << c.a << " " << c.b << " " << c.from;
  }
  OdGeEllipArc3dImpl unit;
  EXPECT_EQ(unit.length(1.0, 1.0), 0.0);
  // A bound that is not a number gives zero and does not spread into the result.
  EXPECT_EQ(unit.length(0.0, std::nan("")), 0.0);
  // A full ellipse of radii 2 and 1 (the complete elliptic integral).
  OdGeEllipArc3dImpl whole(OdGePoint3d(), geAxisX, geAxisY, 2.0, 1.0);
  EXPECT_NEAR(whole.length(0.0, kTwoPi), 9.688448220547675, 1e-10);
}

// The parameter at an arc length agrees with the true length, in both directions; past the ends
// it gives the bound, and backwards past the start by more than the tolerance it reports 5.
TEST(GeEllipArc3dTest, ParamAtArcAgreesWithTheLength) {
  // The sweep is 6, just short of a full turn, so the arc has two distinct ends for the walks to
  // run into.
  const OdGeEllipArc3dImpl flat = flatEllipse(-1.0, 5.0);
  struct Case {
    double datum, length;
    bool forwards;
  } cases[] = {
      {-1.0, 0.3, true}, {0.0, 2.0, true}, {1.5, 4.0, true}, {5.0, 0.3, false}, {4.0, 5.5, false}, {2.0, 1e-6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.datum);
    SCOPED_TRACE(c.length);
    const double t = flat.paramAtArc(c.datum, c.length, c.forwards);
    // The parameter has no simple closed form, so it is checked by measuring back from the datum
    // to the answer.
    EXPECT_NEAR(c.forwards ? flat.length(c.datum, t) : flat.length(t, c.datum), c.length, 1e-9);
    EXPECT_TRUE(c.forwards ? t > c.datum : t < c.datum);
  }
  const double whole = flat.length(-1.0, 5.0);
  // Walking forwards past the end stops at the end angle 5, even with a full unit of length left
  // over.
  EXPECT_DOUBLE_EQ(flat.paramAtArc(-1.0, whole + 1.0, true), 5.0);
  EXPECT_DOUBLE_EQ(flat.paramAtArc(5.0, whole, false), -1.0);
  EXPECT_DOUBLE_EQ(flat.paramAtArc(2.0, 0.0, false), 2.0);
  EXPECT_EQ(geErrorCodeOf([&] { flat.paramAtArc(5.0, whole + 1e-3, false); }), 5);

  // Round: the whole circle walked back from its end by its length lands on its start, where the
  // 32-gon of the chord walk fell short by 0.16% and failed.
  const OdGeEllipArc3dImpl circle;
  EXPECT_NEAR(circle.paramAtArc(kTwoPi, kTwoPi, false), 0.0, 1e-12);
  EXPECT_NEAR(circle.paramAtArc(0.0, kPi, true), kPi, 1e-12);
}

TEST(GeEllipArc3dTest, Extents) {
  OdGeEllipArc3dImpl tilted;
  tilted.set(OdGePoint3d(1, 1, 1), OdGeVector3d(1, 0, 1), geAxisY, 2.0, 1.0);
  // The axis (1, 0, 1) is made unit, so a radius of 2 reaches 2 over the root of 2, about 1.414,
  // along both x and z. The minor axis is y, which gives y from 0 to 2 around the centre.
  const double r = 2.0 / std::sqrt(2.0);
  // In the arc across zero the largest x, 2, lies inside the arc at angle 0 and not at an end,
  // while the smallest is 2 cos 45 degrees at both ends. A box of the end points alone would miss
  // the first.
  struct Case {
    const char* name;
    OdGeEllipArc3dImpl arc;
    OdGePoint3d lo, hi;
  } cases[] = {
      {"full flat", flatEllipse(), {-2, -1, 0}, {2, 1, 0}},
      {"quarter", flatEllipse(0, kPi / 2), {0, 0, 0}, {2, 1, 0}},
      {"across zero", flatEllipse(-kPi / 4, kPi / 4), {std::sqrt(2.0), -std::sqrt(0.5), 0}, {2, std::sqrt(0.5), 0}},
      {"tilted", tilted, {1 - r, 0, 1 - r}, {1 + r, 2, 1 + r}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3d lo, hi;
    c.arc.orthoBoundBlock().getMinMaxPoints(lo, hi);
    expectNear(lo, c.lo);
    expectNear(hi, c.hi);
  }
  OdGeEllipArc3dImpl dot;
  // With both radii zero the box shrinks to the centre, but it must still be a filled box and not
  // an empty one.
  dot.setCenter(OdGePoint3d(4, 5, 6)).setMajorRadius(0.0).setMinorRadius(0.0);
  OdGeExtents3d ext;
  dot.addToExtents(ext);
  expectNear(ext.minPoint(), OdGePoint3d(4, 5, 6));
  expectNear(ext.maxPoint(), OdGePoint3d(4, 5, 6));

  OdGeDoubleArray params;
  // This call returns its error code and does not raise it, and it leaves the array without
  // entries.
  EXPECT_EQ(flatEllipse().tangentParallelParams(geAxisZ, params), 147);
  EXPECT_EQ(params.size(), 0u);

  // The extremes along each axis, as the standard planes' normals give them; the quarter arc holds
  // only one of each pair, and nothing lies across the ellipse's own plane.
  struct Extremes {
    const char* name;
    OdGeEllipArc3dImpl arc;
    const OdGePlane* plane;
    std::vector<double> params;
  } extremes[] = {
      {"along x", flatEllipse(), &planeYZConstant, {kPi, 0.0}},
      {"along y", flatEllipse(), &planeZXConstant, {3 * kPi / 2, kPi / 2}},
      {"along z", flatEllipse(), &planeXYConstant, {}},
      {"quarter along y", flatEllipse(0, kPi / 2), &planeZXConstant, {kPi / 2}},
  };
  for (const Extremes& c : extremes) {
    SCOPED_TRACE(c.name);
    OdGeDoubleArray found;
    found.append(-1.0);  // kept: the parameters are appended
    c.arc.axisExtremeParams(*c.plane, found);
    ASSERT_EQ(found.size(), c.params.size() + 1);
    EXPECT_EQ(found[0], -1.0);
    for (std::size_t i = 0; i < c.params.size(); ++i) EXPECT_NEAR(found[unsigned(i + 1)], c.params[i], 1e-12);
  }
}

TEST(GeEllipArc3dTest, SolveQuadratic) {
  // A positive answer is the number of real roots. For x squared + 1 the answer is 0 and the two
  // outputs hold 0 and 1, matching the real and imaginary parts of the roots. Negative answers
  // mark a zero leading coefficient: -1 for a linear equation with its root in r1, -2 for no
  // solution and -3 when every x solves it.
  struct Case {
    double a, b, c;
    int answer;
    double r1, r2;
  } cases[] = {
      {1, -3, 2, 2, 2, 1}, {1, 2, 1, 1, -1, -1},          {1, 0, 1, 0, 0, 1}, {0, 2, -4, -1, 2, 0}, {0, 0, 0, -3, 0, 0},
      {0, 0, 1, -2, 0, 0}, {1e-8, 1, -1, 2, -1e8 - 1, 1},
  };
  for (const Case& c : cases) {
    double r1 = 0, r2 = 0;
    EXPECT_EQ(OdGeEllipArc3dImpl::solveQuadratic(c.a, c.b, c.c, r1, r2), c.answer);
    // At -1 just the first output is compared, and below that neither is.
    if (c.answer >= -1) {
      // The tolerance grows with the root, because the last case has one near -1e8.
      EXPECT_NEAR(r1, c.r1, 1e-6 * std::max(1.0, std::fabs(c.r1)));
    }
    if (c.answer >= 0) {
      EXPECT_NEAR(r2, c.r2, 1e-6);
    }
  }
}

TEST(GeEllipArc3dTest, IntersectWithLine) {
  const OdGeEllipArc3dImpl e = flatEllipse();
  // At y = 0.5 the ellipse equation leaves x squared / 4 = 0.75.
  const double x = 2 * std::sqrt(0.75);
  // The slanted line is y = x / 2, which gives x squared / 2 = 1 and so x = root 2. The lines with
  // a z part meet the plane z = 0 in one point at most, which counts only if it lies on the curve:
  // (2, -5, 5) moved five steps along (0, 1, -1) lands on (2, 0, 0).
  struct Case {
    const char* name;
    OdGePoint3d base;
    OdGeVector3d dir;
    int count;
    OdGePoint3d p1, p2;
  } cases[] = {
      {"horizontal", {0, 0.5, 0}, {1, 0, 0}, 2, {x, 0.5, 0}, {-x, 0.5, 0}},
      {"vertical tangent", {2, 5, 0}, {0, 1, 0}, 1, {2, 0, 0}, {}},
      {"vertical through", {0, 0, 0}, {0, -3, 0}, 2, {0, 1, 0}, {0, -1, 0}},
      {"slanted",
       {-4, -2, 0},
       {1, 0.5, 0},
       2,
       {std::sqrt(2.0), std::sqrt(0.5), 0},
       {-std::sqrt(2.0), -std::sqrt(0.5), 0}},
      {"miss", {0, 3, 0}, {1, 1, 0}, 0, {}, {}},
      {"crossing the plane on the curve", {2, -5, 5}, {0, 1, -1}, 1, {2, 0, 0}, {}},
      {"perpendicular on the curve", {0, 1, 7}, {0, 0, 1}, 1, {0, 1, 0}, {}},
      {"perpendicular inside", {0, 0.5, 7}, {0, 0, 1}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdGeLine3dImpl line(c.base, c.dir);
    int count = -1;
    // The far-off start values make an output that was never written fail the comparison.
    OdGePoint3d p1(9, 9, 9), p2(9, 9, 9);
    EXPECT_EQ(e.intersectWith(&line, count, p1, p2), c.count > 0);
    ASSERT_EQ(count, c.count);
    if (c.count == 2) {
      // Either order is acceptable for the pair.
      const bool straight = p1.isEqualTo(c.p1, OdGeTolerance{1e-9, 1e-9});
      expectNear(straight ? p1 : p2, c.p1);
      expectNear(straight ? p2 : p1, c.p2);
    } else if (c.count == 1) {
      expectNear(p1, c.p1);
    }
  }
  const OdGeLine3dImpl crossing(OdGePoint3d(0, 1, 3), OdGeVector3d(1, 0, -1));
  int count = 0;
  OdGePoint3d p1, p2;
  // It meets z = 0 at (3, 1, 0): off the ellipse.
  EXPECT_FALSE(e.intersectWith(&crossing, count, p1, p2));
  // Three steps along (1, 0, -1) bring this line to (0, 1, 0), the top of the ellipse.
  const OdGeLine3dImpl hitting(OdGePoint3d(-3, 1, 3), OdGeVector3d(1, 0, -1));
  EXPECT_TRUE(e.intersectWith(&hitting, count, p1, p2));
  EXPECT_EQ(count, 1);
  expectNear(p1, OdGePoint3d(0, 1, 0));

  // Only the part of the ellipse on the arc counts.
  const OdGeEllipArc3dImpl upper = flatEllipse(0, kPi);
  const OdGeLine3dImpl vertical(OdGePoint3d(1, 0, 0), geAxisY);
  EXPECT_TRUE(upper.intersectWith(&vertical, count, p1, p2));
  EXPECT_EQ(count, 1);
  // The line x = 1 also meets the ellipse at the negative y, which the upper half does not
  // contain.
  expectNear(p1, OdGePoint3d(1, std::sqrt(0.75), 0));

  OdGeEllipArc3dImpl flat = flatEllipse();
  // A minor radius of zero leaves no proper ellipse, so there are no hits and the count is reset
  // to 0.
  flat.setMinorRadius(0.0);
  EXPECT_FALSE(flat.intersectWith(&vertical, count, p1, p2));
  EXPECT_EQ(count, 0);

  // A very short segment stands for its whole carrier line, whatever its length: it is not taken
  // for a line seen end-on.
  const OdGeLineSeg3dImpl tiny(OdGePoint3d(0.5, 0, 0), OdGePoint3d(0.5 + 1e-11, 0, 0));
  EXPECT_TRUE(e.intersectWith(&tiny, count, p1, p2));
  ASSERT_EQ(count, 2);
  const bool straight = p1.isEqualTo(OdGePoint3d(2, 0, 0), OdGeTolerance{1e-9, 1e-9});
  expectNear(straight ? p1 : p2, OdGePoint3d(2, 0, 0));
  expectNear(straight ? p2 : p1, OdGePoint3d(-2, 0, 0));
}

TEST(GeEllipArc3dTest, IntersectWithPlane) {
  const OdGeEllipArc3dImpl e = flatEllipse();
  int count = -1;
  OdGePoint3d p1, p2;
  const OdGePlane x1(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0));
  EXPECT_TRUE(e.intersectWith(x1.planarImpl(), count, p1, p2));
  ASSERT_EQ(count, 2);
  EXPECT_NEAR(p1.x, 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(p1.y), std::sqrt(0.75), 1e-9);
  // The hits come in either order, but they must mirror each other in y; this rules out the same
  // point returned twice.
  EXPECT_NEAR(p1.y, -p2.y, 1e-9);

  const OdGeEllipArc3dImpl upper = flatEllipse(0, kPi);
  EXPECT_TRUE(upper.intersectWith(x1.planarImpl(), count, p1, p2));
  ASSERT_EQ(count, 1);
  // With one hit left it must sit in the first output, whichever of the two it was.
  expectNear(p1, OdGePoint3d(1, std::sqrt(0.75), 0));

  const OdGePlane far(OdGePoint3d(3, 0, 0), OdGeVector3d(1, 0, 0));
  EXPECT_FALSE(e.intersectWith(far.planarImpl(), count, p1, p2));
  EXPECT_EQ(count, 0);
  // This plane lies one unit above the ellipse's own and never meets it, so there is no line to
  // intersect with.
  const OdGePlane parallel(OdGePoint3d(0, 0, 1), geAxisZ);
  EXPECT_FALSE(e.intersectWith(parallel.planarImpl(), count, p1, p2));
  const OdGePlane throughCentre(OdGePoint3d(), geAxisX);
  EXPECT_EQ(geErrorCodeOf([&] { e.intersectWith(throughCentre.planarImpl(), count, p1, p2); }), 5);
}

TEST(GeEllipArc3dTest, IsInside) {
  const OdGeEllipArc3dImpl e = flatEllipse();
  struct Case {
    OdGePoint3d p;
    bool inside;
  } cases[] = {{{0, 0, 0}, true}, {{3, 0, 0}, false}, {{1, 0.5, 0}, true}, {{1, 0.9, 0}, false}, {{1, 0.5, 1}, false}};
  // (1, 0.9) fails because 0.25 + 0.81 is more than 1. (1, 0.5, 1) would be inside by x and y but
  // lies one unit off the plane.
  for (const Case& c : cases) {
    EXPECT_EQ(e.isInside(c.p), c.inside) << c.p.x << " " << c.p.y << " " << c.p.z;
  }
}

TEST(GeEllipArc3dTest, Projection) {
  struct SegCase {
    const char* name;
    OdGeEllipArc3dImpl arc;
    OdGePlane plane;
    OdGeVector3d dir;
    OdGePoint3d a, b;
  };
  OdGeEllipArc3dImpl upright;
  // A unit circle standing in the xz plane, so that looking straight down sees it edge-on.
  upright.set(OdGePoint3d(), geAxisX, geAxisZ, 1.0, 1.0);
  SegCase segs[] = {
      {"edge-on along x",
       OdGeEllipArc3dImpl(),
       OdGePlane(OdGePoint3d(5, 0, 0), geAxisX),
       geAxisX,
       {5, 1, 0},
       {5, -1, 0}},
      {"upright circle", upright, OdGePlane(), OdGeVector3d(0, 0, -1), {-1, 0, 0}, {1, 0, 0}},
  };
  for (const SegCase& c : segs) {
    SCOPED_TRACE(c.name);
    // project returns a new object that the caller must delete, hence the unique pointer.
    std::unique_ptr<OdGeEntity3dImpl> r(c.arc.project(c.plane, c.dir));
    ASSERT_TRUE(r && r->matchesKind(OdGe::kLineSeg3d));
    const auto* seg = static_cast<const OdGeLineSeg3dImpl*>(r.get());
    const OdGePoint3d s = seg->startPoint(), e = seg->endPoint();
    // The segment may run either way, so the pair is matched to the order found.
    const bool straight = s.isEqualTo(c.a, OdGeTolerance{1e-9, 1e-9});
    expectNear(straight ? s : e, c.a);
    expectNear(straight ? e : s, c.b);
  }

  const OdGePlane z5(OdGePoint3d(0, 0, 5), geAxisZ);
  std::unique_ptr<OdGeEntity3dImpl> r(OdGeEllipArc3dImpl().project(z5, OdGeVector3d(0, 1, 1)));
  ASSERT_TRUE(r && r->matchesKind(OdGe::kEllipArc3d));
  const auto* ell = static_cast<const OdGeEllipArc3dImpl*>(r.get());
  // The unit circle at z = 0 moves along (0, 1, 1) until z = 5, a shift of (0, 5, 5). Its plane is
  // parallel to the target, so the radii stay 1.
  expectNear(ell->center(), OdGePoint3d(0, 5, 5));
  // The axes come back turned by a quarter although the radii are equal. Code that reads
  // parameters of a projected curve must not assume that they match those of the source.
  expectNear(ell->majorAxis(), OdGeVector3d(0, 1, 0));
  expectNear(ell->minorAxis(), OdGeVector3d(-1, 0, 0));
  EXPECT_NEAR(ell->semiMajorLength(), 1.0, 1e-12);
  EXPECT_NEAR(ell->semiMinorLength(), 1.0, 1e-12);

  // An arc keeps its end points under projection.
  const OdGeEllipArc3dImpl arc = flatEllipse(0.5, 2.5);
  std::unique_ptr<OdGeEntity3dImpl> pa(arc.orthoProject(OdGePlane(OdGePoint3d(0, 0, -2), OdGeVector3d(0, 1, 1))));
  ASSERT_TRUE(pa && pa->matchesKind(OdGe::kEllipArc3d));
  const auto* projected = static_cast<const OdGeEllipArc3dImpl*>(pa.get());
  const OdGePlane target(OdGePoint3d(0, 0, -2), OdGeVector3d(0, 1, 1));
  // The expected ends are found by projecting the two points on their own, along the same normal
  // that orthoProject uses for the plane.
  expectNear(startOf(*projected), startOf(arc).projectAlongOntoPlane(target, target.normal()));
  expectNear(endOf(*projected), endOf(arc).projectAlongOntoPlane(target, target.normal()));

  // The direction x runs parallel to the target plane, so lines along it never reach the plane.
  EXPECT_EQ(geErrorCodeOf([&] { delete OdGeEllipArc3dImpl().project(z5, geAxisX); }), 148);
}

TEST(GeEllipArc3dTest, NearestPointToPlane) {
  const OdGeEllipArc3dImpl e = flatEllipse();
  OdGePoint3d onPlane;
  const OdGePlane parallel(OdGePoint3d(0, 0, 3), geAxisZ);
  // All points of the ellipse are equally far from a parallel plane, and the centre is answered,
  // which is not on the curve itself.
  expectNear(e.nearestPointToPlane(parallel.planarImpl(), onPlane), OdGePoint3d());
  expectNear(onPlane, OdGePoint3d(0, 0, 3));

  // A tilted plane beyond x = 2 is nearest to the vertex (2, 0, 0).
  const OdGePlane tilted(OdGePoint3d(5, 0, 0), OdGeVector3d(1, 0, 1));
  expectNear(e.nearestPointToPlane(tilted.planarImpl(), onPlane), OdGePoint3d(2, 0, 0));
  // The plane is x + z = 5. From (2, 0, 0) the missing 3 is split evenly between x and z, giving
  // (3.5, 0, 1.5).
  expectNear(onPlane, OdGePoint3d(3.5, 0, 1.5));

  // A plane cutting the ellipse answers a point of the cut.
  const OdGePlane cut(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 1));
  const OdGePoint3d r = e.nearestPointToPlane(cut.planarImpl(), onPlane);
  EXPECT_NEAR(r.x, 1.0, 1e-9);
  EXPECT_NEAR(std::fabs(r.y), std::sqrt(0.75), 1e-9);
  // Where curve and plane cross the distance is zero, so both answers are the same point.
  expectNear(onPlane, r);

  // An arc that does not reach the nearest vertex answers its nearer end.
  const OdGeEllipArc3dImpl upperLeft = flatEllipse(kPi / 2, kPi);
  // This arc runs from (0, 1, 0) to (-2, 0, 0). On x + z = 5 the first is short by 5 and the
  // second by 7, so the first is nearer.
  expectNear(upperLeft.nearestPointToPlane(tilted.planarImpl(), onPlane), OdGePoint3d(0, 1, 0));

  const OdGePlane throughCentre(OdGePoint3d(), OdGeVector3d(1, 0, 1));
  EXPECT_EQ(geErrorCodeOf([&] { e.nearestPointToPlane(throughCentre.planarImpl(), onPlane); }), 5);
}

TEST(GeEllipArc3dTest, ProjectedIntersectWith) {
  const OdGeEllipArc3dImpl e = flatEllipse();
  // Seen along (1, 0, 1), a segment at x = 4 and z = 3 appears on the ellipse's plane at x = 1 and
  // crosses twice. One at x = 1 appears at x = -2 and just touches the vertex. In the last case
  // the view lies in the ellipse's plane, and no hits are given.
  struct Case {
    const char* name;
    OdGePoint3d from, to;
    OdGeVector3d view;
    int count;
  } cases[] = {
      {"above, seen from above", {0, -5, 3}, {0, 5, 3}, {0, 0, 1}, 2},
      {"segment reaches one side", {0, -0.5, 3}, {0, 5, 3}, {0, 0, 1}, 1},
      {"segment inside", {0, -0.5, 3}, {0, 0.5, 3}, {0, 0, 1}, 0},
      {"oblique view", {4, -5, 3}, {4, 5, 3}, {1, 0, 1}, 2},
      {"oblique view grazing", {1, -5, 3}, {1, 5, 3}, {1, 0, 1}, 1},
      {"edge-on view", {0, -5, 3}, {0, 5, 3}, {1, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdGeLineSeg3d seg(c.from, c.to);
    int count = -1;
    OdGePoint3d a1, a2, l1, l2;
    EXPECT_EQ(e.projectedIntersectWith(seg, c.view, count, a1, a2, l1, l2), c.count > 0);
    ASSERT_EQ(count, c.count);
    // The outputs come in pairs: entry i on the arc belongs to entry i on the segment.
    const OdGePoint3d arcs[2] = {a1, a2}, lines[2] = {l1, l2};
    for (int i = 0; i < count; ++i) {
      EXPECT_TRUE(e.isOn(arcs[i], OdGeTolerance{1e-9, 1e-9}));
      EXPECT_TRUE(seg.isOn(lines[i], OdGeTolerance{1e-9, 1e-9}));
      // The pair lies on one line of sight.
      EXPECT_TRUE((lines[i] - arcs[i]).isParallelTo(c.view, OdGeTolerance{1e-9, 1e-9}));
    }
  }
}

// Whole ellipses, circles and arcs in planes of every tilt are boxed as tightly as their densest
// sampling: the box holds every sample and reaches no further than sampling's own error.
TEST(GeEllipArc3dTest, TiltedExtentsMatchDenseSampling) {
  const OdGeVector3d major = OdGeVector3d(1, 2, 2).normal();
  const OdGeVector3d minor = major.perpendicular().normal();
  const OdGeVector3d tiltedNormal = OdGeVector3d(3, -1, 2).normal();
  // Hides the concrete type behind two functions, so ellipses and circles can share one table.
  struct Curve {
    std::function<void(OdGeExtents3d&)> extents;
    std::function<OdGePoint3d(double)> at;
  };
  const auto curve = [](auto impl) {
    // Both functions share this one object, which lives as long as either of them, so the table
    // entries can be copied freely.
    auto held = std::make_shared<decltype(impl)>(impl);
    return Curve{[held](OdGeExtents3d& e) { held->addToExtents(e); }, [held](double t) { return held->evalPoint(t); }};
  };
  struct Case {
    const char* name;
    Curve curve;
    double from, to;
  } cases[] = {
      {"whole tilted ellipse", curve(OdGeEllipArc3dImpl(OdGePoint3d(1, -2, 3), major, minor, 5.0, 2.0, 0.0, kTwoPi)),
       0.0, kTwoPi},
      {"tilted ellipse arc over an extreme",
       curve(OdGeEllipArc3dImpl(OdGePoint3d(0, 0, 0), major, minor, 5.0, 2.0, 0.3, 2.9)), 0.3, 2.9},
      {"tilted ellipse arc across zero",
       curve(OdGeEllipArc3dImpl(OdGePoint3d(0, 0, 0), major, minor, 3.0, 1.0, -1.0, 0.5)), -1.0, 0.5},
      {"ellipse in a coordinate plane",
       curve(OdGeEllipArc3dImpl(OdGePoint3d(2, 2, 2), geAxisY, geAxisZ, 4.0, 1.0, 0.0, kTwoPi)), 0.0, kTwoPi},
      {"whole tilted circle",
       curve(OdGeCircArc3dImpl(OdGePoint3d(-1, 4, 0), tiltedNormal, tiltedNormal.perpendicular().normal(), 2.5, 0.0,
                               kTwoPi)),
       0.0, kTwoPi},
      {"tilted circular arc", curve(OdGeCircArc3dImpl(OdGePoint3d(), OdGeVector3d(0, 1, 1), geAxisX, 2.0, 1.0, 4.0)),
       1.0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeExtents3d got;
    c.curve.extents(got);
    OdGeExtents3d sampled;
    constexpr int kSamples = 20000;
    // The bound is inclusive so that both ends of an arc are sampled; an extreme can sit exactly
    // at an end.
    for (int i = 0; i <= kSamples; ++i) sampled.includePoint(c.curve.at(c.from + (c.to - c.from) * i / kSamples));
    const OdGePoint3d gl = got.minPoint(), gh = got.maxPoint(), sl = sampled.minPoint(), sh = sampled.maxPoint();
    // Row 0 holds the computed box and row 1 the sampled one.
    const double low[2][3] = {{gl.x, gl.y, gl.z}, {sl.x, sl.y, sl.z}},
                 high[2][3] = {{gh.x, gh.y, gh.z}, {sh.x, sh.y, sh.z}};
    for (int k = 0; k < 3; ++k) {
      // Containment gets just 1e-12 of slack for rounding, since the sampled points lie on the
      // curve.
      EXPECT_LE(low[0][k], low[1][k] + 1e-12) << k;
      EXPECT_GE(high[0][k], high[1][k] - 1e-12) << k;
      // Tightness is looser: with radius 5 and steps of about 3e-4, sampling can miss an extreme
      // by some 6e-8, well under 1e-6.
      EXPECT_NEAR(low[0][k], low[1][k], 1e-6) << k;
      EXPECT_NEAR(high[0][k], high[1][k], 1e-6) << k;
    }
  }
}

// Angles and spans read from files may be huge or not finite: every operation must still return.
TEST(GeEllipArc3dTest, HostileAnglesTerminate) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    // At 1e17 neighbouring doubles are 16 apart, so adding one turn changes nothing, and a loop
    // that raises the end turn by turn would never finish. Infinities and values that are not
    // numbers break such loops in the same way.
    double start, end;
  } cases[] = {{1e300, 0.0}, {0.0, -1e300}, {1e17, 0.0}, {inf, 0.0}, {0.0, -inf}, {nan, 1.0}, {-1e12, 1e12}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    OdGeEllipArc3dImpl e;
    e.setStartEndAngles(c.start, c.end);
    // Above 1e15 or with non-finite input this loop asks just that the calls return, and does not
    // test the order of the angles.
    if (std::isfinite(c.start) && std::isfinite(c.end) && std::fabs(c.start) < 1e15 && std::fabs(c.end) < 1e15) {
      EXPECT_GE(e.angleAtEnd(), e.angleAtStart());
    }
    // The results are ignored on purpose here; reaching the next line is the check.
    e.paramOf(OdGePoint3d(0, 1, 0));
    e.isOn(OdGePoint3d(0, 1, 0));
    OdGeExtents3d ext;
    e.addToExtents(ext);
    OdGePoint3dArray pts;
    e.appendSamplesByDeviation(c.start, c.end, 0.0, pts, nullptr);
    // The raw, possibly huge span is passed in, so the number of samples must be capped and must
    // not follow the span.
    EXPECT_LE(pts.size(), 10000001u);
  }
  OdGeEllipArc3dImpl e;
  e.setStartEndAngles(1e17, 0.0);
  // Even where one turn is lost to rounding, the end may not stay below the start.
  EXPECT_GE(e.angleAtEnd(), e.angleAtStart());
}

}  // namespace geometry_ge_ellip_arc3d_test
