#include <cmath>
#include <vector>
#include <functional>
#include <initializer_list>
#include <numbers>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/nurbs/OdGe_NurbCurve3dImpl.h"
#include "geometry/nurbs/OdGeBandMatrix.h"
#include "geometry/nurbs/OdGeMatrix.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"
#include "geometry/surfaces/OdGeNurbSurface.h"

namespace geometry_ge_nurb_curve3d_test {

namespace {
constexpr double kPi = std::numbers::pi;

OdGePoint3dArray points(std::initializer_list<OdGePoint3d> list) {
  OdGePoint3dArray out;
  for (const OdGePoint3d& p : list) out.append(p);
  return out;
}
OdGeDoubleArray doubles(std::initializer_list<double> list) {
  OdGeDoubleArray out;
  for (double v : list) out.append(v);
  return out;
}
OdGeKnotSequence knotsOf(std::initializer_list<double> list) { return OdGeKnotSequence(doubles(list)); }
OdGeFlatPointArray flatPoints(std::initializer_list<OdGeFlatPoint> list) {
  OdGeFlatPointArray out;
  for (const OdGeFlatPoint& p : list) out.append(p);
  return out;
}

// The quarter of the unit circle from (1, 0) to (0, 1), exactly, as a rational quadratic.
OdGeNurbCurve3d quarterCircle() {
  return OdGeNurbCurve3d(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}}),
                         doubles({1, std::sqrt(0.5), 1}));
}

OdGePoint3dArray wavyFitPoints() { return points({{0, 0, 0}, {1, 2, 0}, {3, 3, 0}, {4, 1, 0}, {6, 2, 1}}); }

OdGeNurbCurve3d cubicThroughFitPoints() {
  OdGeNurbCurve3d curve;
  curve.setFitData(3, wavyFitPoints());
  return curve;
}

// A closed uniform cubic through six control points, given in the periodic knot form.
OdGeNurbCurve3d closedPeriodicCurve() {
  return OdGeNurbCurve3d(3, knotsOf({0, 1, 2, 3, 4, 5, 6}),
                         points({{0, 0, 0}, {4, 0, 0}, {6, 3, 0}, {4, 6, 0}, {0, 6, 0}, {-2, 3, 0}}), OdGeDoubleArray(),
                         true);
}

double distanceToSegment(const OdGePoint3d& p, const OdGePoint3d& a, const OdGePoint3d& b) {
  const OdGeVector3d ab = b - a;
  const double len2 = ab.lengthSqrd();
  double t = len2 > 0 ? (p - a).dot(ab) / len2 : 0.0;
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return p.distanceTo(a + ab * t);
}

// How far the point lies from the curve, through the library's closest point.
double offCurve(const OdGeNurbCurve3d& curve, const OdGePoint3d& p) {
  return curve.evalPoint(curve.paramOf(p, OdGeTolerance{1e-9, 1e-9})).distanceTo(p);
}

// The largest distance of the curve from the chords of the samples, measured at 32 points per chord.
double measuredChordError(const OdGeCurve3d& curve, const OdGePoint3dArray& pts, const OdGeDoubleArray& ts) {
  double worst = 0.0;
  for (unsigned i = 1; i < pts.length(); ++i) {
    for (int k = 1; k < 32; ++k) {
      const double t = ts[i - 1] + (ts[i] - ts[i - 1]) * k / 32.0;
      worst = std::fmax(worst, distanceToSegment(curve.evalPoint(t), pts[i - 1], pts[i]));
    }
  }
  return worst;
}

TEST(GeNurbCurve3dTest, DataQueriesAndIndexChecks) {
  const OdGeNurbCurve3d empty;
  EXPECT_EQ(empty.entityKind(), OdGe::kNurbCurve3d);
  EXPECT_TRUE(empty.matchesKind(OdGe::kSplineEnt3d));
  EXPECT_EQ(empty.numControlPoints(), 0);
  EXPECT_EQ(empty.knots()->tolerance(), 1e-9);
  EXPECT_EQ(empty.degree(), 0);
  OdGeParamInterval iv;
  empty.getInterval(iv);
  EXPECT_EQ(iv.lowerLimit(), 0.0);
  EXPECT_EQ(iv.upperLimit(), 0.0);
  expectNear(empty.evalPoint(3.0), OdGePoint3d(), 0);
  EXPECT_EQ(empty.length(), 0.0);
  EXPECT_FALSE(empty.isClosed());
  EXPECT_EQ(geErrorCodeOf([&] { empty.controlPointAt(0); }), eInvalidIndex);

  const OdGeNurbCurve3d curve(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}),
                              OdGeDoubleArray());
  EXPECT_EQ(curve.degree(), 2);
  EXPECT_EQ(curve.numKnots(), 6);
  EXPECT_FALSE(curve.isRational());
  expectNear(curve.controlPointAt(1), OdGePoint3d(1, 1, 0), 0);
  EXPECT_EQ(geErrorCodeOf([&] { curve.controlPointAt(3); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { curve.knotAt(6); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { curve.weightAt(0); }), eInvalidIndex);  // not rational
  curve.getInterval(iv);
  EXPECT_EQ(iv.upperLimit(), 1.0);

  OdGeNurbCurve3d rational = quarterCircle();
  EXPECT_EQ(rational.numWeights(), 3);
  EXPECT_NEAR(rational.weightAt(1), std::sqrt(0.5), 1e-15);
  EXPECT_EQ(geErrorCodeOf([&] { rational.weightAt(-1); }), eInvalidIndex);
  const OdGeEntity3dImpl* before = rational.implOrNull();
  rational = curve;
  EXPECT_EQ(rational.implOrNull(), before);
  EXPECT_FALSE(rational.isRational());
  expectNear(rational.evalPoint(0.5), curve.evalPoint(0.5), 0);
}

// Knot vectors in the three accepted forms, and the ones refused.
TEST(GeNurbCurve3dTest, KnotFormsAndRefusedDefinitions) {
  const OdGePoint3dArray five = points({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}, {3, 2, 0}, {4, 0, 0}});

  // One knot per control point: clamped, inner knots K[d] .. K[n-2].
  const OdGeNurbCurve3d shortForm(2, knotsOf({0, 1, 2, 3, 4}), five, OdGeDoubleArray());
  const double expectedShort[] = {0, 0, 0, 2, 3, 4, 4, 4};
  ASSERT_EQ(shortForm.numKnots(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(shortForm.knotAt(i), expectedShort[i]) << i;
  }
  expectNear(shortForm.startPoint(), five[0]);
  expectNear(shortForm.endPoint(), five[4]);

  // Unclamped: cut to [K[d], K[n]] and stored clamped.
  const OdGeNurbCurve3d unclamped(3, knotsOf({0, 1, 2, 3, 4, 5, 6, 7, 8}), five, OdGeDoubleArray());
  EXPECT_NEAR(unclamped.startParam(), 3.0, 1e-12);
  EXPECT_NEAR(unclamped.endParam(), 5.0, 1e-12);
  EXPECT_EQ(unclamped.knotAt(0), unclamped.knotAt(3));
  EXPECT_EQ(unclamped.knotAt(unclamped.numKnots() - 1), unclamped.knotAt(unclamped.numKnots() - 4));

  // One knot per control point whose first knots repeat: the points before the last repeat reach no
  // part of the curve and go.
  const OdGeNurbCurve3d shortRepeated(2, knotsOf({0, 0, 0, 3, 4}), five, OdGeDoubleArray());
  EXPECT_EQ(shortRepeated.numControlPoints(), 4);
  expectNear(shortRepeated.startPoint(), five[1]);
  expectNear(shortRepeated.endPoint(), five[4]);

  // Periodic: n + 1 knots give n + d control points, the spacing repeated at both ends, a closed curve.
  const OdGeNurbCurve3d periodic = closedPeriodicCurve();
  EXPECT_EQ(periodic.numControlPoints(), 9);
  EXPECT_TRUE(periodic.isClosed());
  double period = 0.0;
  EXPECT_TRUE(periodic.isPeriodic(period));
  EXPECT_NEAR(period, 6.0, 1e-12);
  expectNear(periodic.evalPoint(periodic.startParam()), periodic.evalPoint(periodic.endParam()), 1e-9);

  struct Refused {
    const char* name;
    std::function<void()> make;
  };
  const OdGeDoubleArray none;
  const Refused refused[] = {
      {"decreasing knots",
       [&] {
         OdGeNurbCurve3d(2, knotsOf({0, 0, 0, 2, 1, 3, 3, 3}), five, none);
       }},
      {"knot count fits no form",
       [&] {
         OdGeNurbCurve3d(2, knotsOf({0, 0, 0, 1, 2, 2}), five, none);
       }},
      {"weights for some points",
       [&] {
         OdGeNurbCurve3d(2, knotsOf({0, 1, 2, 3, 4}), five, doubles({1, 1}));
       }},
      {"NaN knot",
       [&] {
         OdGeNurbCurve3d(2, knotsOf({0, 1, std::nan(""), 3, 4}), five, none);
       }},
      {"infinite point",
       [&] {
         OdGePoint3dArray bad = five;
         bad[2].y = INFINITY;
         OdGeNurbCurve3d(2, knotsOf({0, 1, 2, 3, 4}), bad, none);
       }},
      {"all knots equal",
       [&] {
         OdGeNurbCurve3d(2, knotsOf({1, 1, 1, 1, 1, 1, 1, 1}), five, none);
       }},
      {"degree 0",
       [&] {
         OdGeNurbCurve3d(0, knotsOf({0, 1, 2, 3, 4, 5}), five, none);
       }},
  };
  for (const Refused& r : refused) {
    EXPECT_EQ(geErrorCodeOf(r.make), eGeneralModelingFailure) << r.name;
  }

  // A refused definition through the setter keeps nothing of the new data.
  OdGeNurbCurve3d kept = shortForm;
  EXPECT_EQ(geErrorCodeOf([&] {
              kept.set(2, knotsOf({0, 0, 0, 2, 1, 3, 3, 3}), five, none);
            }),
            eGeneralModelingFailure);
}

// Sampling within a deviation: every sample lies on the curve, the parameters rise, the ends are the
// ends of the range, and no chord departs from the curve by more than the deviation.
// Knots whose ends do not repeat degree + 1 times give the curve they define over their knot range,
// and so do those that repeat a start knot more often (the NURBS library copied overlapping memory).
TEST(GeNurbCurve3dTest, UnclampedKnotsGiveTheCurveTheyDefine) {
  const std::vector<OdGePoint3d> points = {OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 0), OdGePoint3d(3, 3, 1),
                                           OdGePoint3d(4, 0, 2), OdGePoint3d(6, 1, 0), OdGePoint3d(7, 3, 1),
                                           OdGePoint3d(8, 0, 0)};
  struct Case {
    const char* name;
    int degree;
    std::vector<double> knots;  // the first knots.size() - degree - 1 points
  };
  const Case cases[] = {
      {"start short by one", 3, {0, 0, 0, 1, 2, 3, 3, 3, 3}},
      {"both ends open", 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {"end short by two", 3, {0, 0, 0, 0, 1, 2, 2, 3, 4}},
      {"quadratic, start short by one", 2, {0, 0, 1, 1, 2, 2, 2}},
      {"start repeated past degree + 1", 3, {0, 0, 0, 0, 0, 1, 2, 2, 2, 2}},
      {"start repeated past degree + 1 three times, end open", 3, {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t count = c.knots.size() - std::size_t(c.degree) - 1;
    const std::vector<OdGePoint3d> used(points.begin(), points.begin() + std::ptrdiff_t(count));
    OdGePoint3dArray net;
    for (const OdGePoint3d& p : used) net.append(p);
    OdGeKnotSequence k(1e-9);
    for (double v : c.knots) k.append(v);
    const OdGeNurbCurve3d curve(c.degree, k, net, OdGeDoubleArray(), false);
    const double from = c.knots[std::size_t(c.degree)], to = c.knots[count];
    for (double t = 0.0; t <= 1.0; t += 0.125) {
      const double u = from + t * (to - from);
      expectNear(curve.evalPoint(u), deBoor(c.degree, c.knots, used, u), 1e-9);
    }
  }
}

TEST(GeNurbCurve3dTest, SamplesStayWithinTheDeviation) {
  const OdGeNurbCurve3d quarter = quarterCircle();
  const OdGeNurbCurve3d fitted = cubicThroughFitPoints();
  const OdGeNurbCurve3d closed = closedPeriodicCurve();
  const OdGeNurbCurve3d glyph(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{0, 0, 0}, {50, 100, 0}, {100, 0, 0}}),
                              OdGeDoubleArray());
  struct Row {
    const char* name;
    const OdGeNurbCurve3d* curve;
    double deviation;
  } rows[] = {
      {"quarter circle, 1e-2", &quarter, 1e-2},          {"quarter circle, 1e-4", &quarter, 1e-4},
      {"cubic through fit points, 1e-2", &fitted, 1e-2}, {"cubic through fit points, 1e-3", &fitted, 1e-3},
      {"closed periodic, 1e-2", &closed, 1e-2},          {"closed periodic, 1e-3", &closed, 1e-3},
      {"glyph quadratic, 0.05", &glyph, 0.05},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    const double from = r.curve->startParam(), to = r.curve->endParam();
    OdGePoint3dArray pts;
    OdGeDoubleArray ts;
    r.curve->appendSamplesByDeviation(from, to, r.deviation, pts, &ts);
    ASSERT_GE(pts.length(), 3u);
    ASSERT_EQ(pts.length(), ts.length());
    EXPECT_EQ(ts[0], from);
    EXPECT_EQ(ts.last(), to);
    for (unsigned i = 0; i < pts.length(); ++i) {
      expectNear(pts[i], r.curve->evalPoint(ts[i]), 1e-12);
      if (i > 0) {
        EXPECT_LT(ts[i - 1], ts[i]);
      }
    }
    EXPECT_LE(measuredChordError(*r.curve, pts, ts), r.deviation);
    if (r.curve == &quarter) {
      for (const OdGePoint3d& p : pts) {
        EXPECT_NEAR(p.asVector().length(), 1.0, 1e-14);
      }
    }
  }
  OdGePoint3dArray coarse, fine;
  quarter.appendSamplesByDeviation(0, 1, 1e-2, coarse);
  quarter.appendSamplesByDeviation(0, 1, 1e-4, fine);
  EXPECT_GT(fine.length(), coarse.length());
}

TEST(GeNurbCurve3dTest, DeviationIsBoundedByTheControlBox) {
  // Deviation 0 on a control box of extent 1000 samples at deviation 1: the same points.
  const OdGeNurbCurve3d wide(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{0, 0, 0}, {500, 1000, 0}, {1000, 0, 0}}),
                             OdGeDoubleArray());
  OdGePoint3dArray atZero, atOne;
  wide.appendSamplesByDeviation(0, 1, 0.0, atZero);
  wide.appendSamplesByDeviation(0, 1, 1.0, atOne);
  ASSERT_EQ(atZero.length(), atOne.length());
  for (unsigned i = 0; i < atZero.length(); ++i) expectNear(atZero[i], atOne[i], 0);
  // A deviation far below the box's 1e-8 is raised to it, so the count stays bounded.
  OdGePoint3dArray tiny;
  wide.appendSamplesByDeviation(0, 1, 1e-30, tiny);
  EXPECT_LT(tiny.length(), 1u << 16);

  // Coincident control points: just the two ends, with their parameters.
  const OdGeNurbCurve3d dot(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}),
                            OdGeDoubleArray());
  OdGePoint3dArray pts;
  OdGeDoubleArray ts;
  dot.appendSamplesByDeviation(0, 1, 0.0, pts, &ts);
  EXPECT_EQ(pts.length(), 2u);
  EXPECT_EQ(ts.length(), 2u);

  // A closed curve sampled across its seam (to below from) runs on into the next period.
  const OdGeNurbCurve3d closed = closedPeriodicCurve();
  OdGePoint3dArray across;
  OdGeDoubleArray acrossTs;
  closed.appendSamplesByDeviation(closed.startParam() + 5.0, closed.startParam() + 1.0, 1e-2, across, &acrossTs);
  ASSERT_GE(across.length(), 2u);
  EXPECT_NEAR(acrossTs.last() - acrossTs[0], 2.0, 1e-12);
  expectNear(across.last(), closed.evalPoint(closed.startParam() + 1.0), 1e-9);
}

TEST(GeNurbCurve3dTest, EvaluationClampsOrWraps) {
  const OdGeNurbCurve3d quarter = quarterCircle();
  expectNear(quarter.evalPoint(0.5), OdGePoint3d(std::sqrt(0.5), std::sqrt(0.5), 0), 1e-14);
  expectNear(quarter.evalPoint(7.0), OdGePoint3d(0, 1, 0), 1e-14);  // beyond the end of an open curve
  expectNear(quarter.evalPoint(-1.0), OdGePoint3d(1, 0, 0), 1e-14);
  OdGeVector3dArray d;
  quarter.evalPoint(0.0, 3, d);
  ASSERT_EQ(d.length(), 3u);
  EXPECT_NEAR(d[0].x, 0.0, 1e-12);  // leaving (1, 0) straight up
  EXPECT_GT(d[0].y, 0.0);
  EXPECT_GT(d[2].length(), 0.0);  // a rational curve has derivatives beyond its degree

  const OdGeNurbCurve3d closed = closedPeriodicCurve();
  const double a = closed.startParam(), b = closed.endParam();
  expectNear(closed.evalPoint(b + 1.5), closed.evalPoint(a + 1.5), 1e-9);
  expectNear(closed.evalPoint(a - 0.5), closed.evalPoint(b - 0.5), 1e-9);

  // Unclamped knots: the curve runs from the knot at its degree to the one at its point count.
  const OdGeNurbCurve3d unclamped(3, knotsOf({0, 1, 2, 3, 4, 5, 6, 7}),
                                  points({{0, 0, 0}, {1, 2, 0}, {3, 2, 0}, {4, 0, 0}}), OdGeDoubleArray());
  EXPECT_EQ(unclamped.startParam(), 3.0);
  EXPECT_EQ(unclamped.endParam(), 4.0);
  expectNear(unclamped.evalPoint(10.0), unclamped.evalPoint(4.0), 0);
  expectNear(unclamped.evalPoint(-2.0), unclamped.evalPoint(3.0), 0);

  // isOn excludes both ends.
  EXPECT_FALSE(quarter.isOn(0.0));
  EXPECT_FALSE(quarter.isOn(1.0));
  EXPECT_TRUE(quarter.isOn(0.5));
  EXPECT_NEAR(quarter.paramOf(quarter.evalPoint(0.3)), 0.3, 1e-9);
}

TEST(GeNurbCurve3dTest, LengthsIntervalsAndSplits) {
  const OdGeNurbCurve3d quarter = quarterCircle();
  // The spline library measures at a resolution of 1e-6, within about 1e-5 of the true length.
  EXPECT_NEAR(quarter.length(), kPi / 2, 2e-5);
  EXPECT_EQ(quarter.length(0.4, 0.4), 0.0);
  EXPECT_EQ(geErrorCodeOf([&] { quarter.length(-0.5, 0.5); }), eInvalidInput);

  OdGeNurbCurve3d trimmed = quarter;
  EXPECT_FALSE(trimmed.setInterval(OdGeParamInterval(-1.0, 0.5)));  // wider than an open curve
  EXPECT_TRUE(trimmed.setInterval(OdGeParamInterval(0.25, 0.75)));
  EXPECT_EQ(trimmed.startParam(), 0.25);
  expectNear(trimmed.endPoint(), quarter.evalPoint(0.75), 0);
  expectNear(trimmed.evalPoint(0.1), quarter.evalPoint(0.1), 0);  // evaluation is not restricted

  OdGeNurbCurve3d* first = nullptr;
  OdGeNurbCurve3d* second = nullptr;
  quarter.getSplitCurves(0.5, first, second);
  ASSERT_TRUE(first && second);
  expectNear(first->endPoint(), quarter.evalPoint(0.5), 1e-12);
  expectNear(second->startPoint(), quarter.evalPoint(0.5), 1e-12);
  EXPECT_NEAR(first->length() + second->length(), kPi / 2, 2e-5);
  delete first;
  delete second;
  // Within 1e-9 of an end the split is at the end: one piece is the whole curve.
  quarter.getSplitCurves(1.0 + 5e-10, first, second);
  ASSERT_TRUE(first);
  EXPECT_EQ(second, nullptr);
  EXPECT_NEAR(first->length(), quarter.length(), 1e-12);
  delete first;
  EXPECT_EQ(geErrorCodeOf([&] { quarter.getSplitCurves(1.1, first, second); }), eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] { quarter.getSplitCurves(std::nan(""), first, second); }), eInvalidInput);
}

TEST(GeNurbCurve3dTest, FitDataInterpolationReproducesTheFitPoints) {
  const OdGePoint3dArray fit = wavyFitPoints();
  struct Row {
    const char* name;
    int knotParam;
  } rows[] = {{"chord", 0}, {"square root of chord", 1}, {"uniform", 2}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    OdGeNurbCurve3d curve;
    curve.setFitData(fit, OdGeVector3d(), OdGeVector3d(), r.knotParam);
    curve.setFitTangents(OdGeVector3d(), OdGeVector3d(), false, false);
    ASSERT_EQ(curve.degree(), 3);
    ASSERT_EQ(curve.numControlPoints(), static_cast<int>(fit.length()) + 2);
    // Fit point i sits at knot 3 + i.
    for (unsigned i = 0; i < fit.length(); ++i) expectNear(curve.evalPoint(curve.knotAt(3 + i)), fit[i], 1e-9);
    EXPECT_TRUE(curve.hasFitData());
  }

  // Chord parameterization: the range is the length of the fit polygon.
  const OdGeNurbCurve3d chord = cubicThroughFitPoints();
  double polygon = 0.0;
  for (unsigned i = 1; i < fit.length(); ++i) polygon += fit[i].distanceTo(fit[i - 1]);
  EXPECT_EQ(chord.startParam(), 0.0);
  EXPECT_NEAR(chord.endParam(), polygon, 1e-12);

  // Two fit points: the straight cubic with knots 0 0 0 0 d d d d.
  OdGeNurbCurve3d two;
  two.setFitData(3, points({{0, 0, 0}, {3, 4, 0}}));
  const double expected[] = {0, 0, 0, 0, 5, 5, 5, 5};
  ASSERT_EQ(two.numKnots(), 8);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(two.knotAt(i), expected[i]);
  }
  expectNear(two.evalPoint(2.5), OdGePoint3d(1.5, 2, 0), 1e-12);
  OdGeLine3d line;
  EXPECT_TRUE(two.nurbImpl()->liesOnLine(line));

  // A defined start tangent is the derivative there, length included.
  OdGeNurbCurve3d tangent;
  tangent.setFitData(fit, OdGeVector3d(0, 7, 0), OdGeVector3d(1, 0, 0), 0);
  tangent.setFitTangents(OdGeVector3d(0, 7, 0), OdGeVector3d(), true, false);
  OdGeVector3dArray d;
  tangent.evalPoint(tangent.startParam(), 1, d);
  expectNear(d[0], OdGeVector3d(0, 7, 0), 1e-9);
}

TEST(GeNurbCurve3dTest, FitDataEdits) {
  OdGeNurbCurve3d curve = cubicThroughFitPoints();
  const OdGePoint3d mid = curve.evalPoint(3.0);
  // Adding the point already at an index changes nothing.
  EXPECT_TRUE(curve.addFitPointAt(1, OdGePoint3d(1, 2, 0)));
  EXPECT_EQ(curve.numFitPoints(), 5);
  expectNear(curve.evalPoint(3.0), mid, 0);
  EXPECT_FALSE(curve.addFitPointAt(9, OdGePoint3d()));
  EXPECT_FALSE(curve.setFitPointAt(-1, OdGePoint3d()));
  EXPECT_FALSE(curve.deleteFitPointAt(5));

  // Custom knots freeze the current parameters: a moved fit point is passed at the same parameter.
  ASSERT_TRUE(curve.setFitKnotParameterization(15));
  const double t2 = curve.knotAt(5);
  ASSERT_TRUE(curve.setFitPointAt(2, OdGePoint3d(3, 5, 0)));
  EXPECT_EQ(curve.knotAt(5), t2);
  expectNear(curve.evalPoint(t2), OdGePoint3d(3, 5, 0), 1e-9);
  int knotParam = -1;
  EXPECT_TRUE(curve.getFitKnotParameterization(knotParam));
  EXPECT_EQ(knotParam, 15);

  // A positive fit tolerance above the default moves the curve off the inner fit points, by no more than it.
  OdGeNurbCurve3d exact = cubicThroughFitPoints();
  OdGeNurbCurve3d loose = cubicThroughFitPoints();
  ASSERT_TRUE(loose.setFitTolerance(OdGeTolerance{1e-3, 0.2}));
  const OdGePoint3dArray fit = wavyFitPoints();
  bool moved = false;
  for (unsigned i = 1; i + 1 < fit.length(); ++i) {
    const double t = exact.knotAt(3 + i);
    moved = moved || !loose.evalPoint(loose.paramOf(fit[i], OdGeTolerance{1e-6, 1e-6})).isEqualTo(fit[i]);
    EXPECT_LE(offCurve(loose, fit[i]), 0.2 + 1e-6);
    expectNear(exact.evalPoint(t), fit[i], 1e-9);
  }
  EXPECT_TRUE(moved);
  expectNear(loose.startPoint(), fit.first(), 1e-12);
  expectNear(loose.endPoint(), fit.last(), 1e-12);

  // Purging keeps the spline and drops the fit data.
  const OdGePoint3d before = exact.evalPoint(2.0);
  EXPECT_TRUE(exact.purgeFitData());
  EXPECT_FALSE(exact.hasFitData());
  EXPECT_FALSE(exact.purgeFitData());
  expectNear(exact.evalPoint(2.0), before, 0);

  // Custom knots must number the fit points + 6.
  OdGeNurbCurve3d custom;
  EXPECT_EQ(geErrorCodeOf([&] {
              custom.setFitData(knotsOf({0, 0, 0, 0, 1, 1, 1}), fit, OdGeVector3d(), OdGeVector3d(), geDefaultTolerance,
                                false);
            }),
            eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] {
              custom.setFitDataAndKnots(fit, knotsOf({0, 0, 0, 0, 1, 1, 1}), OdGeVector3d(), OdGeVector3d());
            }),
            eInvalidInput);

  // The derivatives come as the curve's own.
  OdGeVector3dArray viaCurve, viaForward;
  const OdGePoint3d at = exact.evalPoint(1.5, 2, viaCurve);
  expectNear(exact.forwardDerivEval(1.5, 2, viaForward), at, 0);
  ASSERT_EQ(viaForward.length(), viaCurve.length());
  for (unsigned i = 0; i < viaCurve.length(); ++i) EXPECT_TRUE(viaForward[i].isEqualTo(viaCurve[i]));
}

TEST(GeNurbCurve3dTest, BuildFitDataFromASpline) {
  const OdGeNurbCurve3d source = cubicThroughFitPoints();
  OdGeNurbCurve3d spline;
  int degree = 0;
  bool rational = false, periodic = false;
  OdGeKnotSequence knots;
  OdGePoint3dArray cps;
  OdGeDoubleArray weights;
  source.getDefinitionData(degree, rational, periodic, knots, cps, weights);
  spline.set(degree, knots, cps, weights);
  ASSERT_TRUE(spline.buildFitData(0));
  // One fit point per inner knot plus the ends; both tangents defined.
  ASSERT_EQ(spline.numFitPoints(), 5);
  const OdGePoint3dArray fit = wavyFitPoints();
  for (int i = 0; i < 5; ++i) {
    OdGePoint3d p;
    ASSERT_TRUE(spline.getFitPointAt(i, p));
    expectNear(p, fit[static_cast<unsigned>(i)], 1e-9);
  }
  OdGeVector3d s, e;
  bool sd = false, ed = false;
  EXPECT_TRUE(spline.getFitTangents(s, e, sd, ed));
  EXPECT_TRUE(sd && ed);

  // A quadratic is raised to a cubic first; a quartic is not supported.
  OdGeNurbCurve3d quadratic(2, knotsOf({0, 0, 0, 1, 2, 2, 2}), points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}),
                            OdGeDoubleArray());
  const OdGePoint3d mid = quadratic.evalPoint(1.5);
  ASSERT_TRUE(quadratic.buildFitData(0));
  EXPECT_EQ(quadratic.degree(), 3);
  expectNear(quadratic.evalPoint(1.5), mid, 1e-12);
  OdGeNurbCurve3d quartic(4, knotsOf({0, 0, 0, 0, 0, 1, 1, 1, 1, 1}),
                          points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}, {4, 0, 0}}), OdGeDoubleArray());
  EXPECT_EQ(geNotImplementedTextOf([&] { quartic.buildFitData(0); }),
            geNotImplementedText(u"OdGe_NurbCurve3dImpl::buildFitData", u"kNurbCurve3d"));
}

TEST(GeNurbCurve3dTest, ClosingCurves) {
  // An open spline without fit data gains three control points and three knots and closes.
  OdGeNurbCurve3d open(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                       points({{0, 0, 0}, {2, 3, 0}, {5, 3, 0}, {7, 0, 0}, {5, -2, 0}}), OdGeDoubleArray());
  ASSERT_FALSE(open.isClosed());
  const OdGePoint3d start = open.startPoint();
  open.makeClosed();
  EXPECT_EQ(open.numControlPoints(), 8);
  EXPECT_EQ(open.numKnots(), 12);
  EXPECT_TRUE(open.isClosed());
  expectNear(open.endPoint(), start, 1e-12);
  double period = 0.0;
  EXPECT_TRUE(open.isPeriodic(period));

  // Closing a closed curve changes nothing, the periodic flag included.
  OdGeNurbCurve3d closed(1, knotsOf({0, 0, 1, 2, 3, 3}), points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}}),
                         OdGeDoubleArray());
  closed.makeClosed();
  EXPECT_EQ(closed.numControlPoints(), 4);
  EXPECT_FALSE(closed.isPeriodic(period));

  // Fit data close through their own points and stay, the first point repeated at the end; the
  // seam is smooth and a rebuild from the kept data gives the same curve.
  OdGeNurbCurve3d fitted = cubicThroughFitPoints();
  fitted.makePeriodic();
  EXPECT_TRUE(fitted.isClosed());
  EXPECT_TRUE(fitted.isPeriodic(period));
  const OdGePoint3dArray fit = wavyFitPoints();
  ASSERT_EQ(fitted.numFitPoints(), static_cast<int>(fit.length()) + 1);
  for (int i = 0; i <= static_cast<int>(fit.length()); ++i) {
    OdGePoint3d p;
    ASSERT_TRUE(fitted.getFitPointAt(i, p));
    expectNear(p, fit[static_cast<unsigned>(i) % fit.length()], 0.0);
    EXPECT_LE(offCurve(fitted, p), 1e-6) << i;
  }
  OdGeVector3dArray seam0, seam1;
  fitted.evalPoint(fitted.startParam(), 1, seam0);
  fitted.evalPoint(fitted.endParam(), 1, seam1);
  EXPECT_NEAR(seam0[0].normal().dot(seam1[0].normal()), 1.0, 1e-9);
  const OdGePoint3d mid = fitted.evalPoint(0.5 * (fitted.startParam() + fitted.endParam()));
  OdGeNurbCurve3d rebuilt(fitted);
  OdGeTolerance fitTol;
  rebuilt.getFitTolerance(fitTol);
  ASSERT_TRUE(rebuilt.setFitTolerance(fitTol));
  expectNear(rebuilt.evalPoint(0.5 * (rebuilt.startParam() + rebuilt.endParam())), mid, 1e-9);

  // The periodic interpolation of closed fit data: through every point, smooth across the seam.
  OdGeNurbCurve3d ring;
  ring.setFitData(3, points({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {0, 3, 0}}));
  ring.convertToPeriodic();
  EXPECT_TRUE(ring.isClosed());
  EXPECT_TRUE(ring.isPeriodic(period));
  for (int i = 0; i < 4; ++i) {
    OdGePoint3d p;
    ring.getFitPointAt(i, p);
    EXPECT_LE(offCurve(ring, p), 1e-6) << i;
  }
  OdGeVector3dArray d0, d1;
  ring.evalPoint(ring.startParam(), 1, d0);
  ring.evalPoint(ring.endParam(), 1, d1);
  expectNear(d0[0], d1[0], 1e-6);

  // Closing a single fit point has no second point to aim at.
  OdGeNurbCurve3d single;
  single.setFitData(3, points({{1, 1, 1}}));
  EXPECT_EQ(geErrorCodeOf([&] { single.makeClosed(); }), eInvalidIndex);
}

TEST(GeNurbCurve3dTest, TransformReverseAndPlaneTests) {
  OdGeNurbCurve3d circle = quarterCircle();
  circle.transformBy(OdGeMatrix3d::makeUniformScaling(3.0, OdGePoint3d()));
  for (double t : {0.1, 0.5, 0.9}) {
    EXPECT_NEAR(circle.evalPoint(t).asVector().length(), 3.0, 1e-12);
  }

  // Fit data survive a uniform scale and go with a non-uniform one.
  OdGeNurbCurve3d fitted = cubicThroughFitPoints();
  fitted.transformBy(OdGeMatrix3d::makeUniformScaling(2.0, OdGePoint3d()));
  ASSERT_TRUE(fitted.hasFitData());
  OdGePoint3d p;
  fitted.getFitPointAt(1, p);
  expectNear(p, OdGePoint3d(2, 4, 0), 1e-12);
  OdGeMatrix3d stretch;
  stretch.entry[0][0] = 2.0;
  fitted.transformBy(stretch);
  EXPECT_FALSE(fitted.hasFitData());

  // Reversing swaps the tangents with their flags and reverses the fit points.
  OdGeNurbCurve3d reversed = cubicThroughFitPoints();
  reversed.setFitTangents(OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), true, false);
  const OdGePoint3d start = reversed.startPoint(), end = reversed.endPoint();
  reversed.reverseParam();
  expectNear(reversed.startPoint(), end, 1e-12);
  expectNear(reversed.endPoint(), start, 1e-12);
  OdGeVector3d s, e;
  bool sd = false, ed = false;
  reversed.getFitTangents(s, e, sd, ed);
  expectNear(s, OdGeVector3d(0, 1, 0), 0);
  EXPECT_FALSE(sd);
  EXPECT_TRUE(ed);
  reversed.getFitPointAt(0, p);
  expectNear(p, OdGePoint3d(6, 2, 1), 0);

  OdGeNurbCurve3d rationalReversed = quarterCircle();
  rationalReversed.reverseParam();
  expectNear(rationalReversed.evalPoint(0.25), quarterCircle().evalPoint(0.75), 1e-14);

  OdGePlane plane;
  EXPECT_TRUE(quarterCircle().liesInPlane(plane));
  EXPECT_FALSE(cubicThroughFitPoints().liesInPlane(plane));  // the last fit point leaves z = 0
  OdGeLine3d line;
  EXPECT_FALSE(quarterCircle().liesOnLine(line));

  OdGeBoundBlock3d box = quarterCircle().orthoBoundBlock();
  expectNear(box.lowCorner(), OdGePoint3d(0, 0, 0), 1e-9);
  expectNear(box.highCorner(), OdGePoint3d(1, 1, 0), 1e-9);

  // A curve whose control points coincide degenerates to a point there.
  const OdGeNurbCurve3d dot(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{3, 3, 3}, {3, 3, 3}, {3, 3, 3}}),
                            OdGeDoubleArray());
  int kind = -1;
  EXPECT_TRUE(dot.nurbImpl()->isDegenerate(kind));
  EXPECT_EQ(kind, static_cast<int>(OdGe::kPosition3d));
  EXPECT_FALSE(quarterCircle().nurbImpl()->isDegenerate(kind));
}

TEST(GeNurbCurve3dTest, OperationsLeftToTheBaseReportNotImplemented) {
  OdGeNurbCurve3d curve = quarterCircle();
  OdGe_NurbCurve3dImpl* impl = curve.nurbImpl();
  OdGeDoubleArray params;
  struct Case {
    const char16_t* method;
    std::function<void()> call;
  } cases[] = {
      {u"OdGe_NurbCurve3dImpl::getParamsOfC1Discontinuity",
       [&] { impl->getParamsOfC1Discontinuity(params, geDefaultTolerance); }},
      {u"OdGe_NurbCurve3dImpl::getParamsOfG1Discontinuity",
       [&] { impl->getParamsOfG1Discontinuity(params, geDefaultTolerance); }},
      {u"OdGe_NurbCurve3dImpl::makeNonPeriodic", [&] { impl->makeNonPeriodic(); }},
      {u"OdGe_NurbCurve3dImpl::makeOpen", [&] { impl->makeOpen(); }},
      {u"OdGeEntity3dImpl::isEqualTo", [&] { impl->isEqualTo(impl); }},
      {u"OdGeSplineEnt3dImpl::continuityAtKnot", [&] { curve.continuityAtKnot(1); }},
  };
  for (const Case& c : cases)
    EXPECT_EQ(geNotImplementedTextOf(c.call), geNotImplementedText(c.method, u"kNurbCurve3d"));
}

TEST(GeSplineMatricesTest, TridiagonalAndDenseSolves) {
  // The two-point interpolation with both tangents.
  OdGeBandMatrix band(4);
  band.diagonal(0) = 1;
  band.upper(0) = 0;
  band.lower(1) = -1;
  band.diagonal(1) = 1;
  band.upper(1) = 0;
  band.lower(2) = 0;
  band.diagonal(2) = -1;
  band.upper(2) = 1;
  band.lower(3) = 0;
  band.diagonal(3) = 1;
  const OdGePoint3dArray rhs = points({{0, 0, 0}, {1, 2, 0}, {0, -1, 3}, {5, 5, 5}});
  OdGePoint3dArray q;
  q.resize(4);
  solveTridiagonal(band, rhs, q);
  expectNear(q[0], OdGePoint3d(0, 0, 0));
  expectNear(q[1], OdGePoint3d(1, 2, 0));
  expectNear(q[2], OdGePoint3d(5, 6, 2));
  expectNear(q[3], OdGePoint3d(5, 5, 5));

  OdGeMatrix m(3);
  m.setToIdentity();
  ASSERT_TRUE(m.invert());
  OdGePoint3dArray out;
  out.resize(3);
  ASSERT_TRUE(m.multiplyPoints(points({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), out));
  expectNear(out[2], OdGePoint3d(7, 8, 9), 0);
  EXPECT_FALSE(m.multiplyPoints(rhs, out));

  OdGeMatrix general(3);
  const double values[3][3] = {{0, 2, 1}, {1, 0, 0}, {3, 1, 4}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) general.element(j, i) = values[i][j];
  OdGeMatrix inverse = general;
  ASSERT_TRUE(inverse.invert());
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double sum = 0;
      for (int k = 0; k < 3; ++k) sum += values[i][k] * inverse.element(j, k);
      EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << i << j;
    }
  OdGeMatrix singular(2);
  singular.setToIdentity();
  singular.element(0, 1) = 0;
  singular.element(1, 1) = 0;
  EXPECT_FALSE(singular.invert());
  EXPECT_EQ(geErrorCodeOf([&] { singular.element(2, 1); }), eInvalidIndex);
}
}  // namespace

namespace {
TEST(GeNurbSurfaceTest, DefinitionRoundTripAndChecks) {
  OdGeNurbSurface s;
  EXPECT_EQ(s.numControlPointsInU(), 0);
  EXPECT_FALSE(s.isRationalAlongU());
  OdGePoint3dArray grid;
  s.getControlPoints(grid);
  EXPECT_TRUE(grid.isEmpty());

  OdGePoint3dArray pts;
  for (int u = 0; u < 2; ++u)
    for (int v = 0; v < 3; ++v) pts.append(OdGePoint3d(u, v, 0));
  const double ku[] = {0, 0, 1, 1}, kv[] = {0, 0, 0.5, 1, 1};
  OdGeDoubleArray noWeights;
  s.set(1, 1, 0, 0, 2, 3, pts, noWeights, OdGeKnotSequence(4, ku), OdGeKnotSequence(5, kv));
  EXPECT_EQ(s.numControlPointsInV(), 3);
  s.getControlPoints(grid);
  expectNear(grid[static_cast<unsigned>(1 * s.numControlPointsInV() + 2)], OdGePoint3d(1, 2, 0), 0);
  int du, dv, pu, pv, cu, cv;
  OdGePoint3dArray outPts;
  OdGeDoubleArray outW;
  OdGeKnotSequence outKu, outKv;
  s.getDefinition(du, dv, pu, pv, cu, cv, outPts, outW, outKu, outKv);
  EXPECT_EQ(cu * cv, 6);
  EXPECT_EQ(outKv.length(), 5);
  // Counts that do not describe the points are refused, the old definition kept.
  EXPECT_EQ(
      geErrorCodeOf([&] { s.set(1, 1, 0, 0, 3, 3, pts, noWeights, OdGeKnotSequence(4, ku), OdGeKnotSequence(5, kv)); }),
      eInvalidInput);
  EXPECT_EQ(geErrorCodeOf([&] {
              s.set(1, 1, 0, 0, 65536, 65536, pts, noWeights, OdGeKnotSequence(4, ku), OdGeKnotSequence(5, kv));
            }),
            eInvalidInput);
  EXPECT_EQ(s.numControlPointsInU(), 2);
}
// Editing the control definition through the public handles, 3d and 2d.
TEST(GeNurbCurve3dTest, ControlEditsThroughTheHandles) {
  OdGeNurbCurve3d curve(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), OdGeDoubleArray());
  EXPECT_EQ(curve.order(), 3);
  expectNear(curve.evalPoint(0.5), OdGePoint3d(1, 0.5, 0));
  curve.setControlPointAt(1, OdGePoint3d(1, 3, 0));
  expectNear(curve.evalPoint(0.5), OdGePoint3d(1, 1.5, 0));
  curve.setKnotAt(5, 2.0);  // the last knot moves the end of the range
  EXPECT_EQ(curve.knotAt(5), 2.0);
  OdGeSplineEnt3d& spline = curve;
  spline.setKnotAt(4, 2.0);
  spline.setKnotAt(3, 2.0);
  EXPECT_EQ(curve.endParam(), 2.0);
  expectNear(curve.evalPoint(1.0), OdGePoint3d(1, 1.5, 0));

  EXPECT_FALSE(curve.evalMode());
  curve.setEvalMode(true);
  EXPECT_TRUE(curve.evalMode());
  expectNear(curve.evalPoint(1.0), OdGePoint3d(1, 1.5, 0));  // kept for callers: evaluation ignores it

  OdGeNurbCurve2d flat(2, knotsOf({0, 0, 0, 1, 1, 1}), flatPoints({{0, 0}, {1, 1}, {2, 0}}), OdGeDoubleArray(), false);
  EXPECT_EQ(flat.numKnots(), 6);
  flat.setControlPointAt(1, OdGeFlatPoint(1, 3));
  const OdGeFlatPoint middle = flat.evalPoint(0.5);
  EXPECT_NEAR(middle.x, 1.0, 1e-12);
  EXPECT_NEAR(middle.y, 1.5, 1e-12);
  flat.setKnotAt(5, 2.0);
  EXPECT_EQ(flat.knotAt(5), 2.0);
}

TEST(GeNurbCurve3dTest, FitDataComesBackAsGiven) {
  OdGeNurbCurve3d curve;
  const OdGePoint3dArray fit = wavyFitPoints();
  curve.setFitData(fit, OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 2, OdGeTolerance{1e-10, 1e-6});
  OdGePoint3dArray back;
  OdGeTolerance tol;
  bool tangents = false;
  OdGeVector3d start, end;
  int knotParam = -1;
  ASSERT_TRUE(curve.getFitData(back, tol, tangents, start, end, knotParam));
  ASSERT_EQ(back.length(), fit.length());
  for (unsigned i = 0; i < fit.length(); ++i) expectNear(back[i], fit[i], 0);
  EXPECT_EQ(tol.pointTolerance, 1e-6);
  EXPECT_TRUE(tangents);
  expectNear(start, OdGeVector3d(1, 0, 0), 0);
  expectNear(end, OdGeVector3d(0, 1, 0), 0);
  EXPECT_EQ(knotParam, 2);
  EXPECT_FALSE(OdGeNurbCurve3d().getFitData(back, tol, tangents, start, end, knotParam));
}

// The data constructors of the implementation: plain points, and counted arrays of points and weights.
TEST(GeNurbCurve3dTest, ImplementationDataConstructors) {
  const OdGePoint3dArray control = points({{1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const OdGe_NurbCurve3dImpl plain(3, 2, knotsOf({0, 0, 0, 1, 1, 1}), control, false);
  EXPECT_FALSE(plain.isRational());
  expectNear(plain.evalPoint(0.5), OdGePoint3d(0.75, 0.75, 0));

  const double weights[] = {1, std::sqrt(0.5), 1};
  const OdGe_NurbCurve3dImpl counted(2, knotsOf({0, 0, 0, 1, 1, 1}), control.getPtr(), 3, weights, 3, false);
  EXPECT_TRUE(counted.isRational());
  for (double t : {0.0, 0.3, 0.5, 1.0}) {
    SCOPED_TRACE(t);
    EXPECT_NEAR(counted.evalPoint(t).distanceTo(OdGePoint3d()), 1.0, 1e-12);  // on the unit circle
  }
  const OdGe_NurbCurve3dImpl unweighted(2, knotsOf({0, 0, 0, 1, 1, 1}), control.getPtr(), 3, nullptr, 0, false);
  EXPECT_FALSE(unweighted.isRational());
  expectNear(unweighted.evalPoint(0.5), plain.evalPoint(0.5), 0);
}

}  // namespace

}  // namespace geometry_ge_nurb_curve3d_test
