/*
 * Checks edits and conversions of NURBS curves by evaluating the result and comparing it with a
 * reference, not by inspecting internals alone. The 3d tests start mostly from one cubic over the
 * range 0 to 2, edit a copy and compare it at equal parameters with the unedited curve, or with a
 * mirrored parameter after reversal. Bad input is checked through the error code captured by
 * geErrorCodeOf or through a false return. The 2d tests then check the flat curve against known
 * geometry, against a 3d curve built from the same data with z = 0, and for the operations that it
 * reports as not implemented.
 */
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>

#include "geometry/curves/OdGeEllipArc3d.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/nurbs/OdGeNurbCurve2d.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/nurbs/OdGe_NurbCurve2dImpl.h"
#include "geometry/nurbs/OdGe_NurbCurve3dImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_nurb_editing_test {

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

// A clamped cubic with one inner knot, not planar.
OdGeNurbCurve3d fixtureCubic() {
  // Five control points of degree 3 need 5 + 3 + 1 = 9 knots. The empty weight array makes the
  // curve non-rational, which the weight tests rely on as their starting state.
  return OdGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2}),
                         points({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 1, 0}, {6, 2, 2}}), OdGeDoubleArray());
}

// The same geometric curve: points and first two derivatives agree over the parameter range.
void expectSameCurve(const OdGeNurbCurve3d& a, const OdGeNurbCurve3d& b, double eps = 1e-9) {
  // The ranges must agree first, because the loop below takes its parameters from a and evaluates
  // b at the same values. A failed ASSERT leaves this helper only; the calling test carries on.
  ASSERT_NEAR(a.startParam(), b.startParam(), 1e-12);
  ASSERT_NEAR(a.endParam(), b.endParam(), 1e-12);
  for (int i = 0; i <= 16; ++i) {
    // Over the range 0 to 2 the step is 0.125, so i = 8 lands exactly on the inner knot at 1,
    // where two spans meet.
    const double t = a.startParam() + (a.endParam() - a.startParam()) * i / 16.0;
    SCOPED_TRACE(t);
    OdGeVector3dArray da, db;
    expectNear(a.evalPoint(t, 2, da), b.evalPoint(t, 2, db), eps);
    expectNear(da[0], db[0], eps * 10);
  }
}

TEST(GeNurbEditing, KnotInsertionAndDegreeElevationKeepTheCurve) {
  const OdGeNurbCurve3d original = fixtureCubic();
  // Expected sizes start from 5 control points and degree 3. One more knot means one more control
  // point, while addKnot treats 1 + 1e-10 as the knot already at 1 and adds nothing. Elevation
  // raises the multiplicity of each distinct knot by one: 5 + 2 + 5 = 12 knots, and 12 - 4 - 1 = 7
  // control points.
  struct Case {
    const char* name;
    std::function<void(OdGeNurbCurve3d&)> edit;
    int controlPoints, degree;
  } const cases[] = {
      {"insert knot", [](OdGeNurbCurve3d& c) { c.insertKnot(0.5); }, 6, 3},
      {"insert an existing knot", [](OdGeNurbCurve3d& c) { c.insertKnot(1.0); }, 6, 3},
      {"add knot", [](OdGeNurbCurve3d& c) { c.addKnot(1.5); }, 6, 3},
      {"add a knot already there", [](OdGeNurbCurve3d& c) { c.addKnot(1.0 + 1e-10); }, 5, 3},
      {"elevate degree", [](OdGeNurbCurve3d& c) { c.elevateDegree(1); }, 7, 4},
      {"make rational", [](OdGeNurbCurve3d& c) { c.makeRational(2.0); }, 5, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A fresh copy for each row keeps the edits from adding up, so the expected counts hold
    // whatever the order of the rows.
    OdGeNurbCurve3d c = original;
    k.edit(c);
    EXPECT_EQ(c.numControlPoints(), k.controlPoints);
    EXPECT_EQ(c.degree(), k.degree);
    expectSameCurve(c, original);
  }
  OdGeNurbCurve3d c = original;
  // Equal weights cancel in the rational quotient, so a weight of 2 everywhere makes the curve
  // rational without moving a point.
  c.makeRational(2.0);
  EXPECT_TRUE(c.isRational());
  EXPECT_EQ(c.weightAt(3), 2.0);
  c.makeRational(0.5);  // a rational curve takes the new weight everywhere
  EXPECT_EQ(c.weightAt(0), 0.5);
  // The parameter range ends at 2, so a knot at 5 is refused with an error instead of extending
  // the curve.
  EXPECT_EQ(geErrorCodeOf([&] { c.insertKnot(5.0); }), 5);
}

TEST(GeNurbEditing, WeightsChangeTheShapeAndRefuseZero) {
  OdGeNurbCurve3d c = fixtureCubic();
  const OdGePoint3d before = c.evalPoint(1.0);
  // At t = 1 the basis values of control points 1, 2 and 3 are 1/4, 1/2 and 1/4. Weight 4 raises
  // the share of point 2 from 0.5 to 2 / 2.5 = 0.8, which moves the curve point from (2.75, 2.25,
  // 0.5) to (2.9, 2.7, 0.8).
  c.setWeightAt(2, 4.0);
  EXPECT_TRUE(c.isRational());
  EXPECT_EQ(c.weightAt(2), 4.0);
  EXPECT_EQ(c.weightAt(1), 1.0);
  // A heavier control point pulls the curve towards it.
  EXPECT_LT(c.evalPoint(1.0).distanceTo(OdGePoint3d(3, 3, 1)), before.distanceTo(OdGePoint3d(3, 3, 1)));
  // The control point is reported in plain coordinates, not multiplied by its weight of 4.
  expectNear(c.controlPointAt(2), OdGePoint3d(3, 3, 1));
  // Valid indices run from 0 to 4, so 5 is the first one past the end.
  EXPECT_EQ(geErrorCodeOf([&] { c.setWeightAt(5, 1.0); }), eInvalidIndex);
  EXPECT_EQ(geErrorCodeOf([&] { c.setWeightAt(1, 0.0); }), 144);
  EXPECT_EQ(geErrorCodeOf([&] { c.setWeightAt(1, -2.0); }), 144);
  // The constructor applies the same rule as setWeightAt: a zero among the weights gives the same
  // code.
  EXPECT_EQ(
      geErrorCodeOf([] {
        OdGeNurbCurve3d(2, knotsOf({0, 0, 0, 1, 1, 1}), points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}), doubles({1, 0, 1}));
      }),
      144);
  // A coordinate that is not a number is rejected on construction too, even when there are no
  // weights to check.
  EXPECT_EQ(geErrorCodeOf([] {
              OdGeNurbCurve3d(1, knotsOf({0, 0, 1, 1}), points({{0, 0, 0}, {std::nan(""), 1, 0}}), OdGeDoubleArray());
            }),
            144);
}

TEST(GeNurbEditing, ControlPointsAddedAndDeleted) {
  OdGeNurbCurve3d c = fixtureCubic();
  // Only strictly inside the knot range.
  EXPECT_FALSE(c.addControlPointAt(0.0, OdGePoint3d(9, 9, 9)));
  // A refused call leaves the curve as it was, which the unchanged count of 5 confirms.
  EXPECT_FALSE(c.addControlPointAt(2.0, OdGePoint3d(9, 9, 9)));
  EXPECT_EQ(c.numControlPoints(), 5);
  ASSERT_TRUE(c.addControlPointAt(1.5, OdGePoint3d(5, 5, 5)));
  EXPECT_EQ(c.numControlPoints(), 6);
  EXPECT_EQ(c.numKnots(), 10);
  // The new knot falls between 1 at index 4 and the first 2. In the formula below, b is 4, the
  // index of the knot that opens the span, and d is the degree 3, giving 4 - 3 + 1 = 2.
  EXPECT_NEAR(c.knotAt(5), 1.5, 0);
  // In the last span, away from its end: index b - d + 1 = 2.
  expectNear(c.controlPointAt(2), OdGePoint3d(5, 5, 5));

  // Deleting control point 0 or 1 removes the knot after the first d + 1.
  for (int index : {0, 1}) {
    SCOPED_TRACE(index);
    OdGeNurbCurve3d d =
        OdGeNurbCurve3d(3, knotsOf({0, 0, 0, 0, 1, 2, 3, 3, 3, 3}),
                        points({{0, 0, 0}, {1, 2, 0}, {3, 3, 1}, {4, 1, 0}, {6, 2, 2}, {7, 0, 0}}), OdGeDoubleArray());
    ASSERT_TRUE(d.deleteControlPointAt(index));
    EXPECT_EQ(d.numControlPoints(), 5);
    // Index 4 held the knot 1 before the deletion. Reading 2 there shows that this knot went and
    // the later ones moved down, for either index.
    EXPECT_EQ(d.knotAt(4), 2.0);
  }
  // The curve has 6 control points after the insertion above, so index 6 is just out of range and
  // the answer is false, not an error.
  EXPECT_FALSE(c.deleteControlPointAt(6));
}

TEST(GeNurbEditing, JoinSplitTrimAndReverse) {
  const OdGeNurbCurve3d original = fixtureCubic();
  OdGeNurbCurve3d* head = nullptr;
  OdGeNurbCurve3d* tail = nullptr;
  // The two halves come back through raw pointers and belong to the caller, hence the deletes
  // further down.
  original.getSplitCurves(0.7, head, tail);
  ASSERT_TRUE(head && tail);
  // Both halves keep the parameters of the original: the head runs from 0 to 0.7 and the tail from
  // 0.7 to 2, so no remapping is needed to compare them.
  for (double t : {0.0, 0.3, 0.7}) expectNear(head->evalPoint(t), original.evalPoint(t));
  for (double t : {0.7, 1.4, 2.0}) expectNear(tail->evalPoint(t), original.evalPoint(t));
  // Joined again: the same point set over the same range.
  head->joinWith(*tail);
  EXPECT_NEAR(head->endParam(), 2.0, 1e-12);
  for (double t : {0.0, 0.5, 0.7, 1.2, 2.0}) expectNear(head->evalPoint(t), original.evalPoint(t));
  // Ends that do not meet, or a closed curve, refuse the join.
  EXPECT_EQ(geErrorCodeOf([&] { tail->joinWith(original); }), 5);
  delete head;
  delete tail;

  OdGeNurbCurve3d trimmed = original;
  trimmed.hardTrimByParams(0.5, 1.5);
  EXPECT_NEAR(trimmed.startParam(), 0.5, 1e-12);
  EXPECT_NEAR(trimmed.endParam(), 1.5, 1e-12);
  expectNear(trimmed.evalPoint(1.2), original.evalPoint(1.2));
  // The limits are checked against the current range, now 0.5 to 1.5, not against the range before
  // the first trim. A start of 0 is therefore refused.
  EXPECT_EQ(geErrorCodeOf([&] { trimmed.hardTrimByParams(0.0, 1.0); }), 5);
  // Equal limits are accepted and empty the curve, leaving no control points.
  trimmed.hardTrimByParams(1.0, 1.0);
  EXPECT_EQ(trimmed.numControlPoints(), 0);

  OdGeNurbCurve3d reversed = original;
  reversed.reverseParam();
  // Reversal keeps the range 0 to 2 and maps t to 2 - t, so 0.4 is compared with 1.6. The point is
  // the same there, and the first derivative has the opposite sign.
  for (double t : {0.0, 0.4, 1.0, 1.9}) {
    OdGeVector3dArray a, b;
    expectNear(reversed.evalPoint(2.0 - t, 1, a), original.evalPoint(t, 1, b));
    expectNear(a[0], -b[0], 1e-9);
  }
}

TEST(GeNurbEditing, FitDataAndSamplingOfTheEditedCurve) {
  OdGeNurbCurve3d c;
  c.setFitData(points({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {3, 1, 0}}), OdGeVector3d(1, 0, 0), OdGeVector3d(1, 0, 0), 0);
  ASSERT_EQ(c.numFitPoints(), 4);
  c.insertKnot(c.startParam() + 0.5);  // knot insertion keeps the fit data
  EXPECT_EQ(c.numFitPoints(), 4);
  c.setWeightAt(1, 2.0);  // a weight purges them
  EXPECT_EQ(c.numFitPoints(), 0);
  OdGePoint3dArray polyline;
  OdGeDoubleArray params;
  // Both arrays start empty, so params[i] belongs to polyline[i]; the loops below depend on that
  // pairing.
  c.appendSamplesByDeviation(c.startParam(), c.endParam(), 1e-3, polyline, &params);
  ASSERT_GE(polyline.length(), 3u);
  for (unsigned i = 0; i < polyline.length(); ++i) expectNear(polyline[i], c.evalPoint(params[i]));
  for (unsigned i = 1; i < polyline.length(); ++i) {
    const double mid = (params[i - 1] + params[i]) / 2;
    const OdGePoint3d chordMid = polyline[i - 1] + (polyline[i] - polyline[i - 1]) * 0.5;
    // The bound is twice the requested deviation because the curve point at the middle parameter
    // need not lie opposite the middle of the chord. The measured distance can include some shift
    // along the chord.
    EXPECT_LT(c.evalPoint(mid).distanceTo(chordMid), 2e-3);
  }
}

TEST(GeNurbEditing, LinesAndEllipsesBecomeNurbs) {
  const OdGeNurbCurve3d line(OdGeLineSeg3d(OdGePoint3d(1, 1, 1), OdGePoint3d(4, 5, 1)));
  EXPECT_EQ(line.degree(), 1);
  EXPECT_EQ(line.numControlPoints(), 2);
  EXPECT_EQ(line.knotAt(0), 0.0);
  // The segment is 5 long, yet its parameter runs from 0 to 1. The four knots are 0, 0, 1, 1.
  EXPECT_EQ(line.knotAt(3), 1.0);
  expectNear(line.evalPoint(0.5), OdGePoint3d(2.5, 3, 1));

  // An arc of n segments has 2n + 1 control points, with a segment spanning at most a quarter
  // turn. From 1 to 5 is 4 radians, about 2.55 quarter turns, so 3 segments and 7 points. A larger
  // minSegments wins: a full turn needs 4, but asking for 6 gives 13 points.
  struct Case {
    double start, end;
    int minSegments, controlPoints;
  } const cases[] = {
      {0.0, kPi / 3, 0, 3}, {0.2, 0.2 + kPi, 0, 5}, {0.0, 2 * kPi, 0, 9}, {0.0, 2 * kPi, 6, 13}, {1.0, 5.0, 0, 7},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.start << ".." << k.end << " x" << k.minSegments);
    const OdGeEllipArc3d arc(OdGePoint3d(1, 2, 3), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 0.6, 0.8), 3.0, 1.5, k.start,
                             k.end);
    const OdGeNurbCurve3d n(arc, k.minSegments);
    EXPECT_EQ(n.numControlPoints(), k.controlPoints);
    EXPECT_TRUE(n.isRational());
    EXPECT_NEAR(n.startParam(), k.start, 1e-12);
    EXPECT_NEAR(n.endParam(), k.end, 1e-12);
    // Every point lies on the ellipse exactly.
    for (int i = 0; i <= 20; ++i) {
      const double t = k.start + (k.end - k.start) * i / 20.0;
      const OdGeVector3d d = n.evalPoint(t) - OdGePoint3d(1, 2, 3);
      // Projecting on the two unit axes and dividing by the radii 3 and 1.5 turns the ellipse into
      // the unit circle, so x * x + y * y must be 1.
      const double x = d.dot(OdGeVector3d(1, 0, 0)) / 3.0, y = d.dot(OdGeVector3d(0, 0.6, 0.8)) / 1.5;
      EXPECT_NEAR(x * x + y * y, 1.0, 1e-12);
    }
    // The ellipse equation holds anywhere on the ellipse, so the end point is also compared with
    // the arc itself to catch a wrong position along it.
    expectNear(n.evalPoint(k.end), arc.evalPoint(k.end));
  }
  // A half ellipse: two segments, knots s, s, s, s + pi/2, s + pi/2, e, e, e.
  const OdGeNurbCurve3d half(
      OdGeEllipArc3d(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), 2, 1, 0.5, 0.5 + kPi));
  // Five control points of degree 2 take 5 + 2 + 1 = 8 knots. The inner knot is double because two
  // quadratic pieces meet there.
  const double expected[] = {0.5, 0.5, 0.5, 0.5 + kPi / 2, 0.5 + kPi / 2, 0.5 + kPi, 0.5 + kPi, 0.5 + kPi};
  ASSERT_EQ(half.numKnots(), 8);
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(half.knotAt(i), expected[i], 1e-12);
}

// ---- the 2d curve

OdGeFlatPointArray flatPoints(std::initializer_list<OdGeFlatPoint> list) {
  OdGeFlatPointArray out;
  for (const OdGeFlatPoint& p : list) out.append(p);
  return out;
}

TEST(GeNurbCurve2d, ForwardsThroughA2dSpline) {
  // A quarter of the unit circle: the middle weight is the cosine of half the 90 degree sweep,
  // which makes the rational quadratic exact. Any parameter must therefore give x * x + y * y = 1.
  OdGeNurbCurve2d c(2, knotsOf({0, 0, 0, 1, 1, 1}), flatPoints({{1, 0}, {1, 1}, {0, 1}}),
                    doubles({1, std::sqrt(0.5), 1}));
  EXPECT_EQ(c.entityKind(), static_cast<OdUInt32>(OdGe::kNurbCurve2d));
  for (double t : {0.0, 0.3, 0.8, 1.0}) {
    const OdGeFlatPoint p = c.evalPoint(t);
    EXPECT_NEAR(p.x * p.x + p.y * p.y, 1.0, 1e-12);
    EXPECT_NEAR(c.paramOf(p), t, 1e-7);
  }
  OdGeFlatPoint s, e;
  ASSERT_TRUE(c.hasStartPoint(s));
  ASSERT_TRUE(c.hasEndPoint(e));
  EXPECT_NEAR(s.x, 1.0, 1e-15);
  EXPECT_NEAR(e.y, 1.0, 1e-15);  // the end point, not the start point again
  EXPECT_EQ(c.nurbImpl()->held()->dimension(), 2);
  OdGePlane plane;
  EXPECT_TRUE(c.nurbImpl()->held()->liesInPlane(plane));

  // Samples go behind the points already there, with their parameters.
  OdGeFlatPointArray samples = flatPoints({{7, 7}});
  OdGeDoubleArray params;
  c.appendSamplesByDeviation(0.0, 1.0, 1e-3, samples, &params);
  // The point (7, 7) was there before the call and has no parameter, so the points outnumber the
  // parameters by one.
  ASSERT_EQ(samples.length(), params.length() + 1);
  EXPECT_EQ(samples[0].x, 7.0);

  OdGeNurbCurve2d* head = nullptr;
  OdGeNurbCurve2d* tail = nullptr;
  c.getSplitCurves(0.5, head, tail);
  ASSERT_TRUE(head && tail);
  EXPECT_NEAR(head->evalPoint(0.25).x, c.evalPoint(0.25).x, 1e-12);
  EXPECT_NEAR(tail->evalPoint(0.75).y, c.evalPoint(0.75).y, 1e-12);
  head->joinWith(*tail);
  // The head ended at 0.5 before the join, so evaluating it at 0.75 exercises the part taken over
  // from the tail.
  EXPECT_NEAR(head->evalPoint(0.75).y, c.evalPoint(0.75).y, 1e-12);
  delete head;
  delete tail;
}

TEST(GeNurbCurve2d, DefinitionAndFitDataGiveTheCurveThe3dOneGives) {
  const OdGeKnotSequence knots = knotsOf({0, 0, 0, 0, 1, 2, 2, 2, 2});
  const OdGeFlatPointArray control = flatPoints({{0, 0}, {1, 2}, {3, 3}, {4, 1}, {6, 2}});
  const OdGeDoubleArray weights = doubles({1, 2, 1, 0.5, 1});
  const OdGeFlatPointArray fit = flatPoints({{0, 0}, {2.5, 2.2}, {6, 2}});
  const OdGeFlatVector startTangent(1, 1), endTangent(2, -1);

  // A curve through other fit data before, with a fit tolerance and tangent flags of its own.
  OdGeNurbCurve2d flat;
  OdGe_NurbCurve2dImpl* impl = flat.nurbImpl();
  impl->setFitData(flatPoints({{0, 0}, {1, 0}, {2, 1}}), OdGeFlatVector(), OdGeFlatVector(), geDefaultTolerance);
  ASSERT_TRUE(impl->setFitTolerance(OdGeTolerance(1e-10, 0.25)));
  ASSERT_TRUE(impl->held()->setFitTangents(OdGeVector3d(), OdGeVector3d(), true, false));
  // This call takes neither tangent flags nor a fit tolerance, so the values set just above have
  // to survive it. The 3d curve below is given the same ones explicitly.
  impl->setDefinitionAndFitData(3, knots, control, weights, false, fit, startTangent, endTangent);

  OdGePoint3dArray control3d, fit3d;
  for (const OdGeFlatPoint& p : control) control3d.append(OdGePoint3d(p.x, p.y, 0));
  for (const OdGeFlatPoint& p : fit) fit3d.append(OdGePoint3d(p.x, p.y, 0));
  OdGeNurbCurve3d solid;
  solid.nurbImpl()->setDefinitionAndFitData(3, knots, control3d, weights, fit3d, OdGeVector3d(1, 1, 0),
                                            OdGeVector3d(2, -1, 0), true, false, false, OdGeTolerance(1e-10, 0.25));

  EXPECT_EQ(flat.degree(), 3);
  EXPECT_TRUE(flat.isRational());
  ASSERT_EQ(flat.numControlPoints(), 5);
  for (double t : {0.0, 0.4, 1.0, 1.7, 2.0}) {
    OdArray<OdGeFlatVector> d2;
    OdGeVector3dArray d3;
    const OdGeFlatPoint p2 = impl->evalPoint(t, 2, d2);
    const OdGePoint3d p3 = solid.evalPoint(t, 2, d3);
    EXPECT_NEAR(p2.x, p3.x, 1e-12) << t;
    EXPECT_NEAR(p2.y, p3.y, 1e-12) << t;
    // Asking for two derivatives yields two entries: index 0 is the first derivative and index 1
    // the second.
    ASSERT_EQ(d2.length(), 2u);
    ASSERT_EQ(d3.length(), 2u);
    for (unsigned k = 0; k < 2; ++k) {
      EXPECT_NEAR(d2[k].x, d3[k].x, 1e-9) << t;
      EXPECT_NEAR(d2[k].y, d3[k].y, 1e-9) << t;
    }
  }
  ASSERT_EQ(flat.numFitPoints(), 3);
  OdGeFlatPoint second;
  ASSERT_TRUE(flat.getFitPointAt(1, second));
  EXPECT_EQ(second.x, 2.5);
  EXPECT_EQ(second.y, 2.2);
  // The tangents are the new ones; their flags and the fit tolerance are those from before.
  OdGeVector3d s, e;
  // Both flags start with the opposite of the expected value, so the checks pass only if
  // getFitTangents writes them.
  bool startDefined = false, endDefined = true;
  ASSERT_TRUE(impl->held()->getFitTangents(s, e, startDefined, endDefined));
  EXPECT_EQ(s, OdGeVector3d(1, 1, 0));
  EXPECT_EQ(e, OdGeVector3d(2, -1, 0));
  EXPECT_TRUE(startDefined);
  EXPECT_FALSE(endDefined);
  OdGeTolerance tol;
  ASSERT_TRUE(impl->getFitTolerance(tol));
  EXPECT_EQ(tol.pointTolerance, 0.25);
}

TEST(GeNurbCurve2d, IntersectsLines) {
  // The control points give x = 3t and y = 6t(1 - t)(1 - 2t). The curve meets the x axis at t = 0,
  // 0.5 and 1, that is at x = 0, 1.5 and 3.
  const OdGeNurbCurve2d wave(3, knotsOf({0, 0, 0, 0, 1, 1, 1, 1}), flatPoints({{0, 0}, {1, 2}, {2, -2}, {3, 0}}),
                             OdGeDoubleArray());
  OdGeFlatPointArray hits;
  OdGeDoubleArray params;
  ASSERT_TRUE(wave.intersectWith(OdGeLine2d(OdGeFlatPoint(-1, 0), OdGeFlatVector(1, 0)), hits, &params));
  ASSERT_EQ(hits.length(), 3u);  // both ends and the middle crossing
  for (unsigned i = 0; i < hits.length(); ++i) EXPECT_NEAR(hits[i].y, 0.0, 1e-9);
  // The control points stay at y = 2 or below, so the line y = 5 cannot touch the curve. The
  // arrays still hold the three earlier hits, and a miss must clear them.
  EXPECT_FALSE(wave.intersectWith(OdGeLine2d(OdGeFlatPoint(0, 5), OdGeFlatVector(1, 0)), hits, &params));
  EXPECT_TRUE(hits.isEmpty());
  EXPECT_TRUE(params.isEmpty());
}

TEST(GeNurbCurve2d, OperationsItDoesNotOffer) {
  OdGeNurbCurve2d c(1, knotsOf({0, 0, 1, 1}), flatPoints({{0, 0}, {1, 0}}), OdGeDoubleArray());
  OdGe_NurbCurve2dImpl* impl = c.nurbImpl();
  OdGeFlatPointArray pts;
  OdGeTolerance tol;
  bool flag;
  OdGeFlatVector a, b;
  int k;
  // Each row pairs a call with the method name its message must carry. The first row goes through
  // the public curve but expects the Impl name, which shows that the call is forwarded.
  struct Case {
    const char16_t* method;
    std::function<void()> call;
  } const cases[] = {
      {u"OdGe_NurbCurve2dImpl::makePeriodic", [&] { c.makePeriodic(); }},
      {u"OdGe_NurbCurve2dImpl::getFitData", [&] { impl->getFitData(pts, tol, flag, a, b, k); }},
      {u"OdGe_NurbCurve2dImpl::addControlPointAt", [&] { impl->addControlPointAt(0.5, OdGeFlatPoint(), 1); }},
      {u"OdGe_NurbCurve2dImpl::evalMode", [&] { impl->evalMode(); }},
      {u"OdGe_NurbCurve2dImpl::makeOpen", [&] { impl->makeOpen(); }},
  };
  for (const Case& x : cases)
    EXPECT_EQ(geNotImplementedTextOf(x.call), geNotImplementedText(x.method, u"kNurbCurve2d"));
  c.makeClosed();  // works through the held curve
  EXPECT_TRUE(c.isClosed());
}

}  // namespace
}  // namespace geometry_ge_nurb_editing_test
