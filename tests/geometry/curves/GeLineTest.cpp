/*
 * Checks 3D lines, segments and the small point holders that go with them, partly through the
 * public handles and partly through the implementation objects behind them. A line is a base point
 * plus a direction whose length sets the parameter scale, and a segment is the same carrier
 * limited to parameters 0 to 1, so the expected values follow from base + t * direction. An
 * ordinary miss comes back as false, while bad input and operations without a body raise errors,
 * which helper functions turn into values to compare. The tests share only a constant tolerance,
 * so their order does not matter.
 */
#include <cmath>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/curves/OdGeLineSeg2dImpl.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/surfaces/OdGePlaneImpl.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/curves/OdGePointOnCurve3d.h"
#include "geometry/math/OdGePosition3d.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_line_test {

namespace {
// Rejects the 1e-3 gap of the skew case but leaves room for rounding at real crossings.
const OdGeTolerance kTight{1e-10, 1e-10};

// point is read only when hits is true, so cases that miss leave it at its default. Only the first
// entity can be a segment; the second is always a full line.
struct IntersectCase {
  const char* name;
  bool firstIsSegment;
  OdGePoint3d a0, a1;  // first entity through a0 and a1
  OdGePoint3d b0, b1;  // second line through b0 and b1
  bool hits;
  OdGePoint3d point;
};

TEST(GeLinearEnt3dTest, IntersectionOfLinearEntities) {
  // The skew pair passes at x = y = 1 with a gap of 1e-3 in z. Collinear lines share endless
  // points and still expect false, as there is no single point to return. The short segment ends
  // at (0.5, 0.5, 0), so the crossing at (1, 1, 0) would be its parameter 2, outside 0 to 1.
  const IntersectCase cases[] = {
      {"crossing lines", false, {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, true, {1, 1, 0}},
      {"skew by 1e-3", false, {0, 0, 0}, {2, 2, 0}, {2, 0, 1e-3}, {0, 2, 1e-3}, false, {}},
      {"collinear overlapping", false, {0, 0, 0}, {1, 0, 0}, {0.5, 0, 0}, {3, 0, 0}, false, {}},
      {"parallel", false, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, false, {}},
      {"base point on the other line", false, {0, 0, 0}, {4, 0, 0}, {3, 0, 0}, {3, 5, 5}, true, {3, 0, 0}},
      {"segment crosses", true, {0, 0, 0}, {2, 2, 0}, {2, 0, 0}, {0, 2, 0}, true, {1, 1, 0}},
      {"segment stops before the crossing", true, {0, 0, 0}, {0.5, 0.5, 0}, {2, 0, 0}, {0, 2, 0}, false, {}},
      {"crossing in space", false, {0, 0, 1}, {1, 1, 2}, {1, 0, 1}, {0, 1, 2}, true, {0.5, 0.5, 1.5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const OdGeLine3d other(c.b0, c.b1);
    OdGePoint3d p;
    bool hit;
    if (c.firstIsSegment)
      hit = OdGeLineSeg3d(c.a0, c.a1).intersectWith(other, p, kTight);
    else
      hit = OdGeLine3d(c.a0, c.a1).intersectWith(other, p, kTight);
    EXPECT_EQ(hit, c.hits);
    if (c.hits) expectNear(p, c.point);
  }
}

TEST(GeLinearEnt3dTest, LineQueries) {
  // The direction has length 2, so one unit of parameter covers two units of length. The numbers
  // below depend on it.
  const OdGeLine3d line(OdGePoint3d(0, 0, 0), OdGeVector3d(2, 0, 0));
  // Arc length 4 is 4 / 2 = 2 in parameter: forward from 1 gives 3, backward gives -1, which is
  // valid because a line has no ends.
  EXPECT_DOUBLE_EQ(line.paramAtArc(1, 4, true), 3);
  EXPECT_DOUBLE_EQ(line.paramAtArc(1, 4, false), -1);
  OdGeVector3dArray d;
  // Three derivatives fill three entries, with the first derivative at index 0 and not the point
  // itself. Beyond the first they vanish on a line.
  line.evalPoint(0.5, 3, d);
  ASSERT_EQ(d.length(), 3u);
  expectNear(d[0], OdGeVector3d(2, 0, 0));
  expectNear(d[2], OdGeVector3d(0, 0, 0));
  expectNear(line.closestPointTo(OdGePoint3d(-5, 3, 0)), OdGePoint3d(-5, 0, 0));  // never clamped
  EXPECT_NEAR(line.distanceTo(OdGePoint3d(7, 3, 4)), 5.0, 1e-12);
  // The point is off the line, so the answer belongs to its foot (3, 0, 0): 3 / 2 = 1.5.
  EXPECT_DOUBLE_EQ(line.paramOf(OdGePoint3d(3, 1, 0)), 1.5);
  // With no tolerance passed the default one decides: an offset of 1e-11 is on the line, 1e-9 is
  // not.
  EXPECT_TRUE(line.isOn(OdGePoint3d(-100, 1e-11, 0)));
  EXPECT_FALSE(line.isOn(OdGePoint3d(-100, 1e-9, 0)));
  // Directions compare at the default tolerance whatever the tolerance passed.
  const OdGeLine3d near(OdGePoint3d(0.5, 0, 0), OdGeVector3d(2, 1e-6, 0));
  // The passed tolerance of 1.0 does cover the base point, which the next check moves by 0.5
  // without losing equality.
  EXPECT_FALSE(line.isEqualTo(near, OdGeTolerance{1.0, 1.0}));
  EXPECT_TRUE(line.isEqualTo(OdGeLine3d(OdGePoint3d(0.5, 0, 0), OdGeVector3d(2, 0, 0)), OdGeTolerance{1.0, 1.0}));
  // A zero direction can be stored and read back, but isOn cannot work with it and raises
  // eInvalidInput.
  const OdGeLine3d zero(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 0));
  expectNear(zero.direction(), OdGeVector3d(0, 0, 0));
  EXPECT_EQ(geErrorCodeOf([&] { zero.isOn(OdGePoint3d(1, 0, 0)); }), eInvalidInput);
  // Sign and length of the direction do not count, so (-3, 0, 0) is parallel to (2, 0, 0).
  // Perpendicular lines need not meet: the next pair stays 5 apart.
  EXPECT_TRUE(line.isParallelTo(OdGeLine3d(OdGePoint3d(0, 5, 0), OdGeVector3d(-3, 0, 0))));
  EXPECT_TRUE(line.isPerpendicularTo(OdGeLine3d(OdGePoint3d(0, 5, 0), OdGeVector3d(0, 0, 7))));
  OdGePlane plane;
  EXPECT_TRUE(line.liesInPlane(plane));
  EXPECT_TRUE(plane.isOn(OdGePoint3d(9, 0, 0)));
  OdGePoint3dArray pts;
  // A straight stretch needs just its two ends, so a deviation of 0.0 must not lead to endless
  // subdivision.
  line.appendSamplesByDeviation(0, 3, 0.0, pts);
  EXPECT_EQ(pts.length(), 2u);
}

TEST(GeLinearEnt3dTest, ClosestPointsOfTwoLines) {
  const OdGeLine3d a(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  // b runs along z at y = 1, so its point nearest to the x axis is (0, 1, 0), at parameter -2.
  const OdGeLine3d b(OdGePoint3d(0, 1, 2), OdGeVector3d(0, 0, 1));
  OdGePointOnCurve3d onA, onB;
  a.getClosestPointTo(b, onA, onB);
  // The results refer to the caller's own lines by address, not to copies of them.
  EXPECT_EQ(onA.curve(), &a);
  EXPECT_EQ(onB.curve(), &b);
  expectNear(onA.point(), OdGePoint3d(0, 0, 0));
  expectNear(onB.point(), OdGePoint3d(0, 1, 0));
  // c reaches y = 0 at parameter -1, in (2, 0, 5), straight above (2, 0, 0) on a. The return value
  // lies on the line the method is called on, the out argument on the other one.
  const OdGeLine3d c(OdGePoint3d(3, 1, 5), OdGeVector3d(1, 1, 0));
  OdGePoint3d onOther;
  const OdGePoint3d onThis = a.closestPointTo(c, onOther);
  expectNear(onThis, OdGePoint3d(2, 0, 0));
  expectNear(onOther, OdGePoint3d(2, 0, 5));
  // Parallel lines: this base point and its foot on the other.
  const OdGeLine3d d(OdGePoint3d(4, 3, 0), OdGeVector3d(-2, 0, 0));
  a.getClosestPointTo(d, onA, onB);
  expectNear(onA.point(), OdGePoint3d(0, 0, 0));
  expectNear(onB.point(), OdGePoint3d(0, 3, 0));
  // A line against a non-line curve falls back on the curve base.
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  EXPECT_EQ(geErrorCodeOf([&] { a.getClosestPointTo(seg, onA, onB); }), eNotImplementedYet);
}

TEST(GeLineSeg3dTest, PointsLengthsAndIntervals) {
  OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  expectNear(seg.midPoint(), OdGePoint3d(1, 0, 0));
  expectNear(seg.pointAtFraction(0.25), OdGePoint3d(0.5, 0, 0));
  EXPECT_DOUBLE_EQ(seg.length(), 2);
  // Length between two parameters is signed: (0.5 - 1) * 2 = -1.
  EXPECT_DOUBLE_EQ(seg.length(1, 0.5), -1);
  // The ends are soft by the default tolerance: 1e-11 past the end still counts as on the segment.
  const struct {
    OdGePoint3d p;
    bool on;
  } onCases[] = {{{2, 0, 0}, true}, {{2 + 1e-11, 0, 0}, true}, {{3, 0, 0}, false},
                 {{1, 0, 0}, true}, {{-0.5, 0, 0}, false},     {{1, 1e-9, 0}, false}};
  for (const auto& c : onCases) {
    EXPECT_EQ(seg.isOn(c.p), c.on) << c.p.x << "," << c.p.y;
  }
  // The foot (3, 0, 0) lies past the end, so the distance is taken from the end (2, 0, 0), one
  // unit away in both x and y.
  EXPECT_NEAR(seg.distanceTo(OdGePoint3d(3, 1, 0)), std::sqrt(2.0), 1e-12);
  expectNear(seg.closestPointTo(OdGePoint3d(3, 1, 0)), OdGePoint3d(2, 0, 0));
  expectNear(seg.closestPointTo(OdGePoint3d(-3, 1, 0)), OdGePoint3d(0, 0, 0));

  seg.reverseParam();
  expectNear(seg.startPoint(), OdGePoint3d(2, 0, 0));
  expectNear(seg.endPoint(), OdGePoint3d(0, 0, 0));
  seg.set(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  // The new interval moves the ends and is then rescaled: [0, 2] puts the end at 2 * 2 = 4, yet
  // the copy reports [0, 1] again. A parameter computed before this call names a different point
  // after it.
  seg.setInterval(OdGeParamInterval(0, 2));
  expectNear(seg.endPoint(), OdGePoint3d(4, 0, 0));
  EXPECT_DOUBLE_EQ(seg.length(), 4);
  const OdGeLineSeg3d copy(seg);
  expectNear(copy.endPoint(), OdGePoint3d(4, 0, 0));
  OdGeParamInterval iv;
  copy.getInterval(iv);
  EXPECT_EQ(iv.upperLimit(), 1.0);
  seg.set(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  seg.getInterval(iv);
  EXPECT_EQ(iv.upperLimit(), 1.0);
  // The low corner takes x and y from the second end but z from the first, so each coordinate
  // needs its own minimum and maximum.
  const OdGeBoundBlock3d box = OdGeLineSeg3d(OdGePoint3d(1, 5, 0), OdGePoint3d(-1, 2, 3)).orthoBoundBlock();
  expectNear(box.lowCorner(), OdGePoint3d(-1, 2, 0));
  expectNear(box.highCorner(), OdGePoint3d(1, 5, 3));
  OdGePlane bisector;
  // seg now runs from (0, 0, 0) to (1, 0, 0), so the bisector is the plane x = 0.5, with y and z
  // free.
  seg.perpendicularBisector(bisector);
  EXPECT_TRUE(bisector.isOn(OdGePoint3d(0.5, 7, -3)));
}

TEST(GeLineSeg3dTest, Overlap) {
  const OdGeLineSeg3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 0, 0));
  // Overlap means a shared stretch on one carrier: the crossing pair shares the point (0.5, 0, 0)
  // and still expects false.
  const struct {
    const char* name;
    OdGeLineSeg3d other;
    bool overlaps;
  } cases[] = {
      {"collinear overlapping", OdGeLineSeg3d(OdGePoint3d(0.5, 0, 0), OdGePoint3d(2, 0, 0)), true},
      {"collinear apart", OdGeLineSeg3d(OdGePoint3d(1.5, 0, 0), OdGePoint3d(2, 0, 0)), false},
      {"containing", OdGeLineSeg3d(OdGePoint3d(-1, 0, 0), OdGePoint3d(2, 0, 0)), true},
      {"parallel offset", OdGeLineSeg3d(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0)), false},
      {"crossing", OdGeLineSeg3d(OdGePoint3d(0.5, -1, 0), OdGePoint3d(0.5, 1, 0)), false},
  };
  for (const auto& c : cases) {
    // The answer comes through the return value alone. The out pointer stays null even when the
    // segments overlap, so it must not be followed after a true result.
    OdGeLineSeg3d* overlapping = nullptr;
    EXPECT_EQ(a.overlap(c.other, overlapping), c.overlaps) << c.name;
    EXPECT_EQ(overlapping, nullptr);
  }
  // A zero-length segment counts as no overlap although it lies inside a.
  const OdGeLineSeg3d point(OdGePoint3d(0.5, 0, 0), OdGePoint3d(0.5, 0, 0));
  OdGeLineSeg3d* overlapping = nullptr;
  EXPECT_FALSE(point.overlap(a, overlapping));
}
// Operations of lines that answer through other public handles.
TEST(GeLinearEnt3dTest, PlanesAndCarrierLinesThroughHandles) {
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, -1), OdGePoint3d(0, 0, 1));
  // The last row, the plane z = 3, is used again by its index below, so its position in the table
  // matters.
  struct PlaneCase {
    const char* name;
    OdGePlane plane;
    bool hits;
    OdGePoint3d point;
  } const planeCases[] = {
      {"plane through the middle", OdGePlane(OdGePoint3d(0, 0, 0.5), OdGeVector3d(0, 0, 1)), true,
       OdGePoint3d(0, 0, 0.5)},
      {"parallel plane", OdGePlane(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0)), false, OdGePoint3d()},
      {"plane beyond the segment's end", OdGePlane(OdGePoint3d(0, 0, 3), OdGeVector3d(0, 0, 1)), false, OdGePoint3d()},
  };
  for (const PlaneCase& c : planeCases) {
    SCOPED_TRACE(c.name);
    OdGePoint3d point;
    EXPECT_EQ(seg.intersectWith(c.plane, point), c.hits);
    if (c.hits) expectNear(point, c.point);
  }

  // The carrier of a segment is unbounded: the far plane meets it.
  OdGeLine3d carrier;
  seg.toInfiniteLine(carrier);
  OdGePoint3d far;
  EXPECT_TRUE(carrier.intersectWith(planeCases[2].plane, far));
  expectNear(far, OdGePoint3d(0, 0, 3));
  const OdGeLine3d copy(carrier);
  // Copying a handle gives the copy an implementation object of its own.
  EXPECT_NE(copy.impl(), carrier.impl());
  EXPECT_TRUE(copy.isOn(OdGePoint3d(0, 0, 7)));

  OdGePlane normalPlane;
  // The normal has unit length although the segment's direction is (0, 0, 2), and it points from
  // start to end, hence the positive distance at z = 3.
  seg.perpendicularPlaneThrough(OdGePoint3d(5, 6, 2), normalPlane);
  expectNear(normalPlane.normal(), OdGeVector3d(0, 0, 1));
  EXPECT_NEAR(normalPlane.signedDistanceOf(OdGePoint3d(0, 0, 2)), 0.0, 1e-12);
  EXPECT_NEAR(normalPlane.signedDistanceOf(OdGePoint3d(0, 0, 3)), 1.0, 1e-12);
}

TEST(GeLineSeg3dTest, IntervalWithEndPointsAndReset) {
  OdGeLineSeg3d seg(OdGePoint3d(1, 0, 0), OdGePoint3d(3, 0, 0));
  OdGeParamInterval interval;
  OdGePoint3d start, end;
  seg.getInterval(interval, start, end);
  EXPECT_EQ(interval.lowerLimit(), 0.0);
  EXPECT_EQ(interval.upperLimit(), 1.0);
  expectNear(start, OdGePoint3d(1, 0, 0));
  expectNear(end, OdGePoint3d(3, 0, 0));

  // The limits count along the current segment of length 2: 1 + 0.25 * 2 = 1.5 and 1 + 0.5 * 2 =
  // 2.
  seg.setInterval(OdGeParamInterval(0.25, 0.5, 1e-12));
  seg.getInterval(interval, start, end);
  expectNear(start, OdGePoint3d(1.5, 0, 0));
  expectNear(end, OdGePoint3d(2, 0, 0));
  seg.setInterval();  // back to [0, 1]
  seg.getInterval(interval);
  EXPECT_EQ(interval.lowerLimit(), 0.0);
  EXPECT_EQ(interval.upperLimit(), 1.0);
}

TEST(GePointOnCurve3dTest, PointOfACurveAtAParameter) {
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 2, 0));
  OdGePointOnCurve3d onCurve;
  // This call also stores the curve and the parameter, which is why the later call with 0.25 alone
  // still knows its segment.
  expectNear(onCurve.point(seg, 0.5), OdGePoint3d(2, 1, 0));
  EXPECT_EQ(onCurve.curve(), &seg);
  EXPECT_EQ(onCurve.parameter(), 0.5);
  expectNear(onCurve.point(0.25), OdGePoint3d(1, 0.5, 0));
}

TEST(GePosition3dTest, SetStoresThePoint) {
  OdGePosition3d position(OdGePoint3d(1, 2, 3));
  position.set(OdGePoint3d(4, 5, 6));
  // Stored coordinates must come back unchanged, so the permitted difference is 0.
  expectNear(position.point3d(), OdGePoint3d(4, 5, 6), 0);
  position.set(7, 8, 9);
  expectNear(position.point3d(), OdGePoint3d(7, 8, 9), 0);
  const OdGePosition3d copy(position);
  position.set(OdGePoint3d());
  expectNear(copy.point3d(), OdGePoint3d(7, 8, 9), 0);
}

TEST(GeLineTest, FormsThatAreNotProvidedSayWhich) {
  const OdGeLine3d line(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  const OdGeLineSeg3d seg(OdGePoint3d(0, 1, 0), OdGePoint3d(1, 1, 0));
  const OdGePlane plane;
  // The error text names the class that holds the body and the kind of the object it ran on, so
  // methods of one base class report kLine3d here and kLineSeg3d for the segment.
  const OdGeLinearEnt3dImpl* lineImpl = line.linearImpl();
  const OdGeLinearEnt3dImpl* segImpl = seg.linearImpl();
  OdGeLineSeg2d seg2d(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0));
  OdGePoint3d a, b;
  double p1 = 0, p2 = 0;
  bool done = false;
  // text is a finished string, so the calls have already run once the table is built, and the loop
  // only compares.
  const struct {
    std::u16string text;
    const char16_t* method;
    const char16_t* kind;
  } cases[] = {
      {geNotImplementedTextOf([&] { lineImpl->isOn(plane, geDefaultTolerance); }), u"OdGeLinearEnt3dImpl::isOn",
       u"kLine3d"},
      {geNotImplementedTextOf([&] { lineImpl->projIntersectWith(seg, OdGeVector3d(0, 0, 1), a, b); }),
       u"OdGeLinearEnt3dImpl::projIntersectWith", u"kLine3d"},
      {geNotImplementedTextOf([&] { segImpl->isParallelTo(plane); }), u"OdGeLinearEnt3dImpl::isParallelTo",
       u"kLineSeg3d"},
      {geNotImplementedTextOf([&] { segImpl->isPerpendicularTo(plane); }), u"OdGeLinearEnt3dImpl::isPerpendicularTo",
       u"kLineSeg3d"},
      {geNotImplementedTextOf([&] {
         OdGeLineSeg3d out;
         plane.planeImpl()->intersectWith(plane, out);
       }),
       u"OdGePlaneImpl::intersectWith", u"kPlane"},
      {geNotImplementedTextOf([&] { seg.segImpl()->set(line, seg, p1, p2, done); }), u"OdGeLineSeg3dImpl::set",
       u"kLineSeg3d"},
      {geNotImplementedTextOf([&] { seg.segImpl()->set(line, OdGePoint3d(), p1, done); }), u"OdGeLineSeg3dImpl::set",
       u"kLineSeg3d"},
      {geNotImplementedTextOf([&] { seg2d.segImpl()->set(seg2d, seg2d, p1, p2, done); }), u"OdGeLineSeg2dImpl::set",
       u"kLineSeg2d"},
      {geNotImplementedTextOf([&] { seg2d.segImpl()->set(seg2d, OdGeFlatPoint(), p1, done); }),
       u"OdGeLineSeg2dImpl::set", u"kLineSeg2d"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, geNotImplementedText(c.method, c.kind));
}

}  // namespace

}  // namespace geometry_ge_line_test
