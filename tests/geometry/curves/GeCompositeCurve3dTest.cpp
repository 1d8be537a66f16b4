#include <cmath>
#include <numbers>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCompositeCurve3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_composite_curve3d_test {

namespace {
constexpr double kPi = std::numbers::pi;

OdGeCurve3dPtrArray listOf(std::initializer_list<OdGeCurve3d*> curves) {
  OdGeCurve3dPtrArray list;
  for (OdGeCurve3d* c : curves) list.append(OdSharedPtr<OdGeCurve3d>(c));
  return list;
}

// Segments of lengths 3 and 4: (0,0,0)-(3,0,0)-(3,4,0).
OdGeCompositeCurve3d twoSegments() {
  return OdGeCompositeCurve3d(listOf({new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0)),
                                      new OdGeLineSeg3d(OdGePoint3d(3, 0, 0), OdGePoint3d(3, 4, 0))}));
}

TEST(GeCompositeCurve3d, ArcLengthParameterOverSegments) {
  const OdGeCompositeCurve3d c = twoSegments();
  OdGeParamInterval interval;
  c.getInterval(interval);
  EXPECT_EQ(interval.lowerLimit(), 0.0);
  EXPECT_NEAR(interval.upperLimit(), 7.0, 1e-12);
  struct Case {
    double g;
    int index;
    double local;
    OdGePoint3d point;
  } const cases[] = {
      {0, 0, 0, {0, 0, 0}},   {1.5, 0, 0.5, {1.5, 0, 0}}, {3, 0, 1, {3, 0, 0}},
      {5, 1, 0.5, {3, 2, 0}}, {7, 1, 1, {3, 4, 0}},       {7 + 1e-11, 1, 1, {3, 4, 0}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.g);
    int index = -1;
    EXPECT_NEAR(c.globalToLocalParam(k.g, index), k.local, 1e-9);
    EXPECT_EQ(index, k.index);
    expectNear(c.evalPoint(k.g), k.point);
    EXPECT_NEAR(c.localToGlobalParam(k.local, k.index), std::fmin(k.g, 7.0), 1e-9);
  }
  EXPECT_EQ(c.length(1, 6), 5.0);
  EXPECT_EQ(c.paramAtArc(2, 3, false), -1.0);
  EXPECT_NEAR(c.paramOf(OdGePoint3d(3.5, 2, 0)), 5.0, 1e-9);
  int index = 0;
  EXPECT_EQ(geErrorCodeOf([&] { c.globalToLocalParam(7.1, index); }), 5);
  EXPECT_EQ(geErrorCodeOf([&] { c.localToGlobalParam(0.0, 2); }), static_cast<int>(eInvalidIndex));
}

TEST(GeCompositeCurve3d, LinesAndArcsByLength) {
  // A quarter circle of radius 2 (length pi) followed by a segment of length 5.
  OdGeCompositeCurve3d c(
      listOf({new OdGeCircArc3d(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 2.0, 0.0, kPi / 2),
              new OdGeLineSeg3d(OdGePoint3d(0, 2, 0), OdGePoint3d(-5, 2, 0))}));
  OdGeParamInterval interval;
  c.getInterval(interval);
  EXPECT_NEAR(interval.upperLimit(), kPi + 5.0, 1e-9);
  expectNear(c.evalPoint(kPi / 2), OdGePoint3d(std::sqrt(2.0), std::sqrt(2.0), 0), 1e-9);
  expectNear(c.evalPoint(kPi + 2.5), OdGePoint3d(-2.5, 2, 0), 1e-9);
  OdGePoint3dArray points;
  OdGeDoubleArray params;
  c.appendSamplesByDeviation(0.0, kPi + 5.0, 0.01, points, &params);
  ASSERT_EQ(points.length(), params.length());
  for (unsigned i = 0; i < points.length(); ++i) {
    expectNear(points[i], c.evalPoint(params[i]), 1e-9);
    if (i) {
      EXPECT_GE(params[i], params[i - 1] - 1e-12);
    }
  }
  // Both curves give the point where they meet.
  unsigned joins = 0;
  for (const OdGePoint3d& p : points) joins += p.isEqualTo(OdGePoint3d(0, 2, 0), OdGeTolerance{1e-9, 1e-9});
  EXPECT_EQ(joins, 2u);
}

TEST(GeCompositeCurve3d, ZeroLengthCurveIsSkipped) {
  const OdGeCompositeCurve3d c(listOf({new OdGeLineSeg3d(OdGePoint3d(0, 0, 0), OdGePoint3d(3, 0, 0)),
                                       new OdGeLineSeg3d(OdGePoint3d(3, 0, 0), OdGePoint3d(3, 0, 0)),
                                       new OdGeLineSeg3d(OdGePoint3d(3, 0, 0), OdGePoint3d(3, 4, 0))}));
  int index = -1;
  c.globalToLocalParam(3.0, index);
  EXPECT_EQ(index, 0);  // 3 ends the first curve
  c.globalToLocalParam(3.0 + 1e-9, index);
  EXPECT_EQ(index, 2);
}

TEST(GeCompositeCurve3d, ClosedCompositeWrapsParameters) {
  // A square of side 2.5: total length 10.
  const OdGePoint3d p[] = {{0, 0, 0}, {2.5, 0, 0}, {2.5, 2.5, 0}, {0, 2.5, 0}};
  const OdGeCompositeCurve3d c(listOf({new OdGeLineSeg3d(p[0], p[1]), new OdGeLineSeg3d(p[1], p[2]),
                                       new OdGeLineSeg3d(p[2], p[3]), new OdGeLineSeg3d(p[3], p[0])}));
  expectNear(c.evalPoint(12.0), c.evalPoint(2.0));
  expectNear(c.evalPoint(-3.0), c.evalPoint(7.0));
  expectNear(c.evalPoint(1e6 + 1.0), c.evalPoint(1.0), 1e-6);
}

TEST(GeCompositeCurve3d, ReverseCopyAndEquality) {
  OdGeCompositeCurve3d c = twoSegments();
  OdGeCompositeCurve3d copy(c);
  EXPECT_TRUE(c.isEqualTo(copy));
  c.reverseParam();
  EXPECT_FALSE(c.isEqualTo(copy));
  expectNear(c.evalPoint(0), OdGePoint3d(3, 4, 0));
  expectNear(c.evalPoint(4), OdGePoint3d(3, 0, 0));
  int index = -1;
  EXPECT_NEAR(c.globalToLocalParam(5.5, index), 0.5, 1e-12);
  EXPECT_EQ(index, 1);
  // The copy holds curves of its own.
  OdGeCurve3dPtrArray a, b;
  c.getCurveList(a);
  copy.getCurveList(b);
  EXPECT_NE(a[0].get(), b[1].get());
  // A point equally near both curves goes to the earlier one.
  const OdGeCompositeCurve3d fresh = twoSegments();
  EXPECT_NEAR(fresh.paramOf(OdGePoint3d(4, -1, 0)), 3.0, 1e-9);
}

TEST(GeCompositeCurve3d, EmptyAndUnboundedCurvesReportErrors) {
  const OdGeCompositeCurve3d empty{OdGeCurve3dPtrArray()};
  int index = 0;
  EXPECT_EQ(geErrorCodeOf([&] { empty.globalToLocalParam(0.0, index); }), 5);
  EXPECT_EQ(geErrorCodeOf([&] { empty.paramOf(OdGePoint3d()); }), static_cast<int>(eInvalidIndex));
}

}  // namespace
}  // namespace geometry_ge_composite_curve3d_test
