#include <cmath>
#include <numbers>

#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGeSurfaceCurve2dTo3d.h"
#include "geometry/surfaces/OdGeSurfaceCurve2dTo3dImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_surface_curve_2d_to_3d_test {

namespace {
constexpr double kPi = std::numbers::pi;

OdGePlane xyPlane() { return OdGePlane(OdGePoint3d(), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0)); }

// Radius 2 about z, full turn; u is height / radius, v the angle from x.
OdGeCylinder fullCylinder() {
  return OdGeCylinder(2.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                      OdGeParamInterval(-10.0, 10.0, 1e-12), 0.0, 2 * kPi);
}

// The circle at height 1 once round, v from v0 to v0 + 2 pi over the segment's parameter 0 to 1.
OdGeSurfaceCurve2dTo3d circleOnCylinder(double v0 = 0.0) {
  return OdGeSurfaceCurve2dTo3d(OdGeLineSeg2d(OdGeFlatPoint(0.5, v0), OdGeFlatPoint(0.5, v0 + 2 * kPi)),
                                fullCylinder());
}

TEST(GeSurfaceCurve2dTo3d, PointsComeFromTheSurfaceAtTheParameterCurve) {
  const OdGeSurfaceCurve2dTo3d onPlane(OdGeLineSeg2d(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0)), xyPlane());
  EXPECT_EQ(onPlane.entityKind(), static_cast<OdUInt32>(OdGe::kSurfaceCurve2dTo3d));
  expectNear(onPlane.evalPoint(0.5), OdGePoint3d(0.5, 0, 0), 1e-15);
  OdGePoint3d start, end;
  EXPECT_TRUE(onPlane.hasStartPoint(start));
  EXPECT_TRUE(onPlane.hasEndPoint(end));
  expectNear(start, OdGePoint3d(0, 0, 0), 0);
  expectNear(end, OdGePoint3d(1, 0, 0), 1e-15);
  EXPECT_FALSE(onPlane.isClosed());

  const OdGeSurfaceCurve2dTo3d circle = circleOnCylinder();
  EXPECT_TRUE(circle.isClosed());
  OdGeParamInterval range;
  circle.getInterval(range);
  EXPECT_NEAR(range.length(), 1.0, 1e-15);
  for (double t : {0.05, 0.3, 0.9}) {
    SCOPED_TRACE(t);
    const double angle = 2 * kPi * t;
    expectNear(circle.evalPoint(t), OdGePoint3d(2 * std::cos(angle), 2 * std::sin(angle), 1.0), 1e-12);
    // A closed curve takes parameters outside its interval modulo its length.
    expectNear(circle.evalPoint(t + 1.0), circle.evalPoint(t), 1e-9);
    expectNear(circle.evalPoint(t - 3.0), circle.evalPoint(t), 1e-9);
  }
  // An open curve does not wrap: the parameter line goes on past its end.
  expectNear(onPlane.evalPoint(1.25), OdGePoint3d(1.25, 0, 0), 1e-15);
}

TEST(GeSurfaceCurve2dTo3d, TheDerivativeIsAUnitTangentFromAFiniteDifference) {
  const OdGeSurfaceCurve2dTo3d circle = circleOnCylinder();
  struct Case {
    const char* name;
    double t;
    OdGeVector3d tangent;
  };
  // At the upper bound the difference looks backwards, elsewhere forwards; both point along the
  // curve, within the step of 1e-4 (an angle of 2 pi 1e-4).
  const Case cases[] = {
      {"start", 0.0, OdGeVector3d(0, 1, 0)},
      {"inside", 0.25, OdGeVector3d(-1, 0, 0)},
      {"upper bound", 1.0, OdGeVector3d(0, 1, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeVector3dArray d;
    expectNear(circle.evalPoint(c.t, 1, d), circle.evalPoint(c.t), 0);
    ASSERT_EQ(d.length(), 1u);
    EXPECT_NEAR(d[0].length(), 1.0, 1e-12);
    expectNear(d[0], c.tangent, 1e-3);
  }
  OdGeVector3dArray d;
  d.append(OdGeVector3d(1, 1, 1));
  circle.evalPoint(0.5, 0, d);
  EXPECT_TRUE(d.isEmpty());
  EXPECT_EQ(geErrorCodeOf([&] { circle.evalPoint(0.5, 2, d); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { circle.isOn(OdGePoint3d(2, 0, 1)); }), eNotImplementedYet);
}

TEST(GeSurfaceCurve2dTo3d, ParameterOfAPointFollowsThePeriodOfTheCurve) {
  // The parameter curve runs from v = 4 round to 4 + 2 pi: the surface's own parameters (between
  // -pi and pi) must be moved by a period to lie in the curve's range.
  const double v0 = 4.0;
  const OdGeSurfaceCurve2dTo3d circle = circleOnCylinder(v0);
  for (double angle : {4.1, 5.0, 7.0, 10.2}) {
    SCOPED_TRACE(angle);
    const OdGePoint3d p(2 * std::cos(angle), 2 * std::sin(angle), 1.0);
    EXPECT_NEAR(circle.paramOf(p), (angle - v0) / (2 * kPi), 1e-9);
  }
  // Without a closed direction the surface's pair is taken as it is.
  const OdGeSurfaceCurve2dTo3d onPlane(OdGeLineSeg2d(OdGeFlatPoint(0, 0), OdGeFlatPoint(4, 0)), xyPlane());
  EXPECT_NEAR(onPlane.paramOf(OdGePoint3d(3, 0, 0)), 0.75, 1e-12);
}

TEST(GeSurfaceCurve2dTo3d, IntervalReversalAndTransformActOnTheRightPart) {
  OdGeSurfaceCurve2dTo3d curve(OdGeLineSeg2d(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0)), xyPlane());
  curve.reverseParam();
  OdGePoint3d start;
  curve.hasStartPoint(start);
  expectNear(start, OdGePoint3d(1, 0, 0), 1e-15);

  // The surface moves, the parameter curve keeps its coordinates.
  curve.transformBy(OdGeMatrix3d::makeTranslationMatrix(OdGeVector3d(0, 0, 5)));
  curve.hasStartPoint(start);
  expectNear(start, OdGePoint3d(1, 0, 5), 1e-15);
  OdGeSurfaceCurve2dTo3d copy(curve);
  expectNear(copy.evalPoint(copy.paramOf(OdGePoint3d(0.25, 0, 5))), OdGePoint3d(0.25, 0, 5), 1e-12);
  EXPECT_EQ(geNotImplementedTextOf([&] { curve.isEqualTo(copy); }),
            geNotImplementedText(u"OdGeEntity3dImpl::isEqualTo", u"kSurfaceCurve2dTo3d"));
}

TEST(GeSurfaceCurve2dTo3d, SamplesKeepNeighboursWithinTheDeviation) {
  struct Case {
    const char* name;
    OdGeFlatPoint end;
    double deviation;
    double expectedGap;  // the largest neighbour distance allowed
    int exactCount;  // -1: not fixed
  };
  const Case cases[] = {
      // Zero picks a hundredth of the 200-unit extent.
      {"default deviation", OdGeFlatPoint(200, 0), 0.0, 2.0, -1},
      {"given deviation", OdGeFlatPoint(10, 0), 0.5, 0.5, -1},
      {"ends within the deviation", OdGeFlatPoint(0.1, 0), 1.0, 1.0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdGeSurfaceCurve2dTo3d curve(OdGeLineSeg2d(OdGeFlatPoint(0, 0), c.end), xyPlane());
    OdGePoint3dArray points;
    points.append(OdGePoint3d(-1, -1, -1));  // appended to, not replaced
    OdGeDoubleArray params;
    curve.surfaceCurveImpl()->appendSamplesByDeviation(0.0, 1.0, c.deviation, points, &params);
    ASSERT_EQ(points.length(), params.length() + 1);
    if (c.exactCount >= 0) {
      EXPECT_EQ(static_cast<int>(params.length()), c.exactCount);
    }
    EXPECT_EQ(params.first(), 0.0);
    EXPECT_EQ(params.last(), 1.0);
    double widest = 0.0;
    for (unsigned i = 1; i < params.length(); ++i) {
      EXPECT_LT(params[i - 1], params[i]);
      widest = std::fmax(widest, points[i].distanceTo(points[i + 1]));
      expectNear(points[i + 1], curve.evalPoint(params[i]), 0);
    }
    EXPECT_LE(widest, c.expectedGap * (1 + 1e-12));
    // Halving stops once within the deviation, so the widest gap is not far below it.
    if (c.exactCount < 0) {
      EXPECT_GT(widest, c.expectedGap / 2);
    }
  }
  const OdGeSurfaceCurve2dTo3d curve(OdGeLineSeg2d(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0)), xyPlane());
  OdGePoint3dArray points;
  EXPECT_EQ(geErrorCodeOf([&] { curve.surfaceCurveImpl()->appendSamplesByDeviation(1.0, 1.0, 0.1, points, nullptr); }),
            eInvalidInput);
}
}  // namespace

}  // namespace geometry_ge_surface_curve_2d_to_3d_test
