/*
 * Checks a 2D line segment both through its public handle and through the implementation object
 * behind it, which some tests build directly and others reach with segImpl(). The parameter runs
 * from 0 at the start point to 1 at the end point, and the expected points, lengths and samples
 * all follow from that. Changes made through segImpl() show up in the handle's own answers, so the
 * tests mix the two routes freely.
 */
#include <cmath>
#include <memory>

#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "geometry/curves/OdGePointOnCurve2d.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_line_seg2d_test {

namespace {

// Compares each coordinate on its own with an absolute tolerance, so a failure tells which axis is
// off.
void expectNearFlat(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST(GeLineSeg2dTest, EndsParametersAndLengths) {
  // The ends differ by (4, 3), which gives length 5, and 2.5 for half the parameter range.
  const OdGeLineSeg2d seg(OdGeFlatPoint(1, 1), OdGeFlatPoint(5, 4));
  expectNearFlat(seg.startPoint(), OdGeFlatPoint(1, 1));
  expectNearFlat(seg.midPoint(), OdGeFlatPoint(3, 2.5));
  expectNearFlat(seg.endPoint(), OdGeFlatPoint(5, 4));
  EXPECT_DOUBLE_EQ(seg.paramOf(OdGeFlatPoint(5, 4)), 1.0);
  EXPECT_DOUBLE_EQ(seg.length(), 5.0);
  EXPECT_DOUBLE_EQ(seg.length(0.0, 0.5), 2.5);
  EXPECT_FALSE(seg.isClosed());
  OdGeParamInterval iv;
  seg.getInterval(iv);
  EXPECT_TRUE(iv.hasBothBounds());
  EXPECT_EQ(iv.lowerLimit(), 0.0);
  EXPECT_EQ(iv.upperLimit(), 1.0);
  // A segment answers to its own kind and to the broader linear and curve kinds, but an infinite
  // line is a separate kind.
  EXPECT_TRUE(seg.matchesKind(OdGe::kLineSeg2d));
  EXPECT_TRUE(seg.matchesKind(OdGe::kLinearEnt2d));
  EXPECT_TRUE(seg.matchesKind(OdGe::kCurve2d));
  EXPECT_FALSE(seg.matchesKind(OdGe::kLine2d));
}

TEST(GeLineSeg2dTest, PointTestsAgainstSegmentAndCarrier) {
  const OdGeLineSeg2dImpl seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(10, 0));
  struct Case {
    OdGeFlatPoint p;
    bool onSegment;
    bool onCarrier;
  } cases[] = {
      {{5, 0}, true, true},      {{0, 0}, true, true},      {{10, 0}, true, true},  {{12, 0}, false, true},
      {{-1e-12, 0}, true, true}, {{5, 1e-3}, false, false}, {{-3, 0}, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seg.isOn(c.p), c.onSegment) << c.p.x << "," << c.p.y;
    // The qualified name bypasses the segment's override and runs the infinite-line test on the
    // same object, so (12, 0) passes here but not above.
    EXPECT_EQ(seg.OdGeLinearEnt2dImpl::isOn(c.p), c.onCarrier) << c.p.x << "," << c.p.y;
  }
}

TEST(GeLineSeg2dTest, IntersectionOutsideOneSegmentKeepsCrossing) {
  const OdGeLineSeg2d a(OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0));
  const OdGeLineSeg2d b(OdGeFlatPoint(5, -1), OdGeFlatPoint(5, 1));
  // A marker value that no crossing here produces, so the checks can tell a written point from an
  // untouched one.
  OdGeFlatPoint p(-7, -7);
  // The carriers cross at x = 5, past the end of a at x = 2. The result is false yet the point is
  // written, so callers must go by the result.
  EXPECT_FALSE(a.intersectWith(b, p));
  expectNearFlat(p, OdGeFlatPoint(5, 0));

  const OdGeLineSeg2d c(OdGeFlatPoint(1, -1), OdGeFlatPoint(1, 1));
  EXPECT_TRUE(a.intersectWith(c, p));
  expectNearFlat(p, OdGeFlatPoint(1, 0));

  // Collinear overlapping segments are parallel: the point is not written.
  const OdGeLineSeg2d d(OdGeFlatPoint(1, 0), OdGeFlatPoint(3, 0));
  p.set(-7, -7);
  EXPECT_FALSE(a.intersectWith(d, p));
  expectNearFlat(p, OdGeFlatPoint(-7, -7));
}

TEST(GeLineSeg2dTest, ReversedCopyIsParallelButNotEqual) {
  OdGeLineSeg2d seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(3, 4));
  OdGeLineSeg2d rev(seg);
  // Reverses only the copy. If the two handles shared geometry, seg would turn as well and the
  // inequality below would fail.
  rev.segImpl()->reverseParam();
  expectNearFlat(rev.startPoint(), OdGeFlatPoint(3, 4));
  EXPECT_TRUE(seg.isParallelTo(rev));
  EXPECT_FALSE(seg.isEqualTo(rev));
  OdGeLineSeg2d same(seg);
  EXPECT_TRUE(seg.isEqualTo(same));
}

TEST(GeLineSeg2dTest, SamplesAreAlwaysTwoPoints) {
  const OdGeLineSeg2dImpl seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(4, 0));
  struct Case {
    double from, to;
  } cases[] = {{0, 1}, {0.25, 0.25}, {1, 0}};
  for (const Case& c : cases) {
    OdGeFlatPointArray pts;
    OdGeDoubleArray ts;
    seg.appendSamplesByDeviation(c.from, c.to, 0.0, pts, &ts);
    ASSERT_EQ(pts.length(), 2u);
    ASSERT_EQ(ts.length(), 2u);
    expectNearFlat(pts[0], OdGeFlatPoint(4 * c.from, 0));
    expectNearFlat(pts[1], OdGeFlatPoint(4 * c.to, 0));
    EXPECT_EQ(ts[0], c.from);
    EXPECT_EQ(ts[1], c.to);
  }
}

TEST(GeLineSeg2dTest, PerpendicularBisectorAndSetters) {
  OdGeLineSeg2d seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(4, 0));
  OdGeLine2d bis;
  seg.perpendicularBisector(bis);
  expectNearFlat(bis.basePoint(), OdGeFlatPoint(2, 0));
  EXPECT_NEAR(bis.direction().x, 0.0, 1e-12);
  EXPECT_NEAR(bis.direction().y, 1.0, 1e-12);

  seg.set(OdGeFlatPoint(1, 1), OdGeFlatPoint(1, 3));
  expectNearFlat(seg.endPoint(), OdGeFlatPoint(1, 3));
  // The second argument is an offset from the start, not an end point: (2, 2) + (0, -2) ends at
  // (2, 0).
  seg.segImpl()->setPointVector(OdGeFlatPoint(2, 2), OdGeFlatVector(0, -2));
  expectNearFlat(seg.endPoint(), OdGeFlatPoint(2, 0));

  // Copy comes from the segment's own class and answers as a segment.
  std::unique_ptr<OdGeEntity2dImpl> copy(seg.segImpl()->copy());
  EXPECT_EQ(copy->entityKind(), static_cast<OdUInt32>(OdGe::kLineSeg2d));
  EXPECT_TRUE(copy->isEqualTo(seg.segImpl()));
}

// The curve operations a caller reaches through the public handle.
TEST(GeLineSeg2dTest, CurveOperationsThroughTheHandle) {
  const OdGeLineSeg2d seg(OdGeFlatPoint(1, 1), OdGeFlatPoint(5, 4));  // length 5
  struct ArcCase {
    double datum, length;
    bool forward;
    double param;
  } const arcCases[] = {
      {0.0, 2.5, true, 0.5},
      {0.5, 10.0, true, 1.0},  // beyond the end: the upper bound
      {1.0, 5.0, false, 0.0},
  };
  // From 0.5 only 2.5 units remain, so asking for 10 stops at 1.0. With forward false, 5 units
  // back from 1.0 reach 0.0.
  for (const ArcCase& c : arcCases) {
    SCOPED_TRACE(testing::Message() << c.datum << "," << c.length << "," << c.forward);
    EXPECT_NEAR(seg.paramAtArc(c.datum, c.length, c.forward), c.param, 1e-9);
  }

  OdGeFlatPointArray points;
  // Sampling must append after this existing point, and the count of 3 includes both ends, hence
  // four points.
  points.append(OdGeFlatPoint(-1, -1));
  seg.appendSamplesByCount(3, points);
  ASSERT_EQ(points.size(), 4u);
  expectNearFlat(points[0], OdGeFlatPoint(-1, -1));
  expectNearFlat(points[1], OdGeFlatPoint(1, 1));
  expectNearFlat(points[2], OdGeFlatPoint(3, 2.5));
  expectNearFlat(points[3], OdGeFlatPoint(5, 4));

  // A copied point-on-curve keeps its curve and parameter.
  OdGePointOnCurve2d onSeg;
  onSeg.setCurve(seg);
  onSeg.setParameter(0.5);
  const OdGePointOnCurve2d copied(onSeg);
  // Moving the original after the copy proves the parameter is separate; a shared one would put
  // the copy at (5, 4).
  onSeg.setParameter(1.0);
  // The curve is held by address, so seg has to outlive both objects.
  EXPECT_EQ(copied.curve(), &seg);
  expectNearFlat(copied.point(), OdGeFlatPoint(3, 2.5));

  OdGeLine2d line;
  seg.toInfiniteLine(line);
  // (9, 7) is the start plus twice (4, 3), beyond the segment's end but still on its line.
  EXPECT_TRUE(line.isOn(OdGeFlatPoint(9, 7)));
  EXPECT_TRUE(line.isOn(OdGeFlatPoint(-3, -2)));
  EXPECT_FALSE(line.isOn(OdGeFlatPoint(9, 6)));
}

}  // namespace

}  // namespace geometry_ge_line_seg2d_test
