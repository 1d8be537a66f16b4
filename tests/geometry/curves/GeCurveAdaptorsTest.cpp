/*
 * Exercises three curve adaptors, each built over another curve: one answers from cached samples
 * joined by chords, one shifts its base sideways in a plane, and one multiplies lengths by a
 * factor. Two small implementations whose answers can be worked by hand, a polyline and a circle,
 * serve as bases beside plain line segments. Each test builds the base first, wraps it, then
 * compares points, derivatives, lengths or reported error codes. The offset curve hands back the
 * address of its base, so keep a base alive while its adaptor is in use.
 */
#include <cmath>
#include <vector>

#include "geometry/curves/OdGeCachingCurve3d.h"
#include "geometry/curves/OdGeCachingCurve3dImpl.h"
#include "geometry/curves/OdGeCurve3dImpl.h"
#include "geometry/curves/OdGeLengthScaledCurve3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGeOffsetCurve3d.h"
#include "geometry/curves/OdGeOffsetCurve3dImpl.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_curve_adaptors_test {

namespace {
// A polyline whose vertex i sits at parameter i; its deviation samples are its vertices.
class ChainImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(ChainImpl)
 public:
  explicit ChainImpl(std::vector<OdGePoint3d> pts) : m_pts(std::move(pts)) {}
  OdGeEntity3dImpl* copy() const override { return new ChainImpl(*this); }
  using OdGeCurve3dImpl::getInterval;
  // The upper bound is the vertex count minus one: three vertices give [0, 2], a single vertex
  // gives [0, 0].
  void getInterval(OdGeParamInterval& interval) const override {
    interval.setBounds(0.0, static_cast<double>(m_pts.size()) - 1.0);
  }
  OdGePoint3d evalPoint(double t) const override {
    OdGeVector3dArray d;
    return evalPoint(t, 0, d);
  }
  OdGePoint3d evalPoint(double t, int n, OdGeVector3dArray& d) const override {
    const int last = static_cast<int>(m_pts.size()) - 1;
    int k = static_cast<int>(std::floor(t));
    // Keeps k on an existing chord, so parameters outside the range run on along the end chord and
    // the last parameter still has a vertex k + 1. With three vertices, t = 2 gives k = 2, which
    // is clamped to 1. There must be at least two vertices, since a chord needs both ends.
    k = k < 0 ? 0 : (k >= last ? last - 1 : k);
    const OdGeVector3d slope = m_pts[k + 1] - m_pts[k];
    // A chord is straight, so derivatives past the first are zero. With n = 0 the caller's array
    // is left alone.
    if (n > 0) {
      d.resizeFilled(n, OdGeVector3d(0, 0, 0));
      d[0] = slope;
    }
    return m_pts[k] + slope * (t - k);
  }
  void appendSamplesByDeviation(double from, double to, double, OdGePoint3dArray& points,
                                OdGeDoubleArray* params) const override {
    for (std::size_t i = 0; i < m_pts.size(); ++i) {
      // The 1e-12 slack keeps a vertex whose bound was rounded slightly past it. The requested
      // deviation plays no part, so the vertices alone decide the samples.
      if (i < from - 1e-12 || i > to + 1e-12) continue;
      points.append(m_pts[i]);
      if (params) params->append(static_cast<double>(i));
    }
  }

 private:
  std::vector<OdGePoint3d> m_pts;
};

// The circle of radius r about +z with exact derivatives.
class CircleImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(CircleImpl)
 public:
  explicit CircleImpl(double r) : m_r(r) {}
  OdGeEntity3dImpl* copy() const override { return new CircleImpl(*this); }
  using OdGeCurve3dImpl::getInterval;
  // The range stops at 6, short of a full turn of about 6.283, so this circle is not closed.
  void getInterval(OdGeParamInterval& interval) const override { interval.setBounds(0.0, 6.0); }
  OdGePoint3d evalPoint(double t) const override { return OdGePoint3d(m_r * std::cos(t), m_r * std::sin(t), 0); }
  OdGePoint3d evalPoint(double t, int n, OdGeVector3dArray& d) const override {
    const double c = m_r * std::cos(t), s = m_r * std::sin(t);
    const OdGeVector3d all[3] = {{-s, c, 0}, {-c, -s, 0}, {s, -c, 0}};
    // Old contents are dropped first, so the array ends with exactly min(n, 3) entries.
    d.resize(0);
    for (int i = 0; i < n && i < 3; ++i) d.append(all[i]);
    return evalPoint(t);
  }

 private:
  double m_r;
};

// A handle around a given implementation, because the adaptors take curves and not bare
// implementations.
class TestCurve : public OdGeCurve3d {
 public:
  explicit TestCurve(OdGeCurve3dImpl* impl) { attachImpl(impl); }
};

// The chords are 1 and 2 long but each spans one unit of parameter, so code that confuses
// parameter with length gives a wrong answer here.
TestCurve threeSamples() { return TestCurve(new ChainImpl({{0, 0, 0}, {1, 0, 0}, {3, 0, 0}})); }

TEST(GeCachingCurve3d, CachesSamplesAndChords) {
  const TestCurve base = threeSamples();
  const OdGeCachingCurve3d cache(base, 0.01);
  // The cast is unchecked and holds because the cache was built just above. It reaches the sample
  // and chord data, which these tests read through the implementation.
  const auto* impl = static_cast<const OdGeCachingCurve3dImpl*>(cache.impl());
  EXPECT_EQ(impl->sampleCount(), 3);
  ASSERT_EQ(impl->chordLengths().length(), 2u);
  EXPECT_DOUBLE_EQ(impl->chordLengths()[0], 1.0);
  EXPECT_DOUBLE_EQ(impl->chordLengths()[1], 2.0);
  EXPECT_EQ(cache.entityKind(), static_cast<OdUInt32>(OdGe::kExternalCurve3d));
  EXPECT_TRUE(cache.matchesKind(OdGe::kCurve3d));
  OdGeParamInterval range;
  cache.getInterval(range);
  EXPECT_EQ(range.lowerLimit(), 0.0);
  EXPECT_EQ(range.upperLimit(), 2.0);
  OdGePoint3d p;
  ASSERT_TRUE(cache.hasEndPoint(p));
  expectNear(p, OdGePoint3d(3, 0, 0));
}

TEST(GeCachingCurve3d, EvaluatesOnChords) {
  const TestCurve base = threeSamples();
  const OdGeCachingCurve3d cache(base, 0.01);
  struct Case {
    double t;
    OdGePoint3d point;
    OdGeVector3d slope;
  };
  // The second chord runs from x = 1 to x = 3 over one unit of parameter, so 1.5 gives x = 2 with
  // slope 2. In the last case the excess 5e-11 times slope 2 adds 1e-10 to x = 3.
  const Case cases[] = {
      {1.5, {2, 0, 0}, {2, 0, 0}},
      {1.0, {1, 0, 0}, {1, 0, 0}},  // an interior sample takes the chord that ends there
      {0.0, {0, 0, 0}, {1, 0, 0}},
      {2.0, {3, 0, 0}, {2, 0, 0}},
      {2.00000000005, {3.0000000001, 0, 0}, {2, 0, 0}},  // just outside: extrapolated along the end chord
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    expectNear(cache.evalPoint(c.t), c.point, 1e-12);
    OdGeVector3dArray d;
    cache.evalPoint(c.t, 2, d);
    ASSERT_EQ(d.length(), 2u);
    expectNear(d[0], c.slope);
    expectNear(d[1], OdGeVector3d(0, 0, 0));
  }
  // These lie well beyond the small slack accepted above, so they are reported and not
  // extrapolated.
  EXPECT_EQ(geErrorCodeOf([&] { cache.evalPoint(2.1); }), 147);
  EXPECT_EQ(geErrorCodeOf([&] { cache.evalPoint(-0.1); }), 147);
}

TEST(GeCachingCurve3d, LengthsAndArcParameters) {
  const TestCurve base = threeSamples();
  const OdGeCachingCurve3d cache(base, 0.01);
  // Half of the first chord (0.5) plus half of the second (1.0) makes 1.5. The next line stays
  // inside the second chord: half a unit of parameter is length 1.
  EXPECT_DOUBLE_EQ(cache.length(0.5, 1.5), 1.5);
  EXPECT_DOUBLE_EQ(cache.length(1.25, 1.75), 1.0);
  EXPECT_DOUBLE_EQ(cache.length(0.0, 2.0), 3.0);
  struct ArcCase {
    double datum, length;
    bool forward;
    double param;
  };
  // Walking 2 from the start uses up the first chord (1) and half of the second, ending at 1.5.
  // Walking back 2.5 from the end uses the second chord (2) and half of the first, ending at 0.5.
  // A length of 10 exceeds the total of 3 and stops at the bound.
  const ArcCase cases[] = {
      {0, 2, true, 1.5},       {2, 2.5, false, 0.5},    {0, 10, true, 2.0},    {2, 10, false, 0.0},
      {0.5, 0.25, true, 0.75}, {1.5, 0.5, false, 1.25}, {1.0, 0.0, true, 1.0},
  };
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.datum << " " << c.length << " " << c.forward);
    EXPECT_NEAR(cache.paramAtArc(c.datum, c.length, c.forward), c.param, 1e-12);
  }
}

TEST(GeCachingCurve3d, RefusesCurvesWithoutChords) {
  const TestCurve single(new ChainImpl({{1, 1, 1}, {1, 1, 1}}));
  const TestCurve onePoint(new ChainImpl({{4, 5, 6}}));
  // One sample gives a start point but no chord, so evaluation and both length queries report 147,
  // even for a zero length.
  const OdGeCachingCurve3d cache(onePoint, 0.1);
  OdGePoint3d p;
  EXPECT_TRUE(cache.hasStartPoint(p));
  expectNear(p, OdGePoint3d(4, 5, 6));
  EXPECT_EQ(geErrorCodeOf([&] { cache.evalPoint(0.0); }), 147);
  EXPECT_EQ(geErrorCodeOf([&] { cache.length(0.0, 0.0); }), 147);
  EXPECT_EQ(geErrorCodeOf([&] { cache.paramAtArc(0.0, 1.0); }), 147);
  // Two equal samples: a chord of zero span evaluates to its point instead of dividing by zero.
  const OdGeCachingCurve3d flat(single, 0.1);
  expectNear(flat.evalPoint(0.5), OdGePoint3d(1, 1, 1));
}

TEST(GeCachingCurve3d, UnsupportedAndEquality) {
  const TestCurve base = threeSamples();
  const OdGeCachingCurve3d cache(base, 0.01);
  // The temporary copy is needed because the cache is const and transformBy is called on a
  // modifiable object.
  EXPECT_EQ(geErrorCodeOf([&] { OdGeCachingCurve3d(cache).transformBy(OdGeMatrix3d()); }), 3);
  EXPECT_EQ(geErrorCodeOf([&] { cache.paramOf(OdGePoint3d()); }), 3);
  EXPECT_EQ(geErrorCodeOf([&] {
              OdGePoint3dArray pts;
              cache.appendSamplesByDeviation(0, 1, 0.1, pts);
            }),
            3);
  // The deviations differ, but the chain ignores them, so both caches hold the same three samples.
  const OdGeCachingCurve3d same(base, 0.5);
  EXPECT_TRUE(cache.isEqualTo(same));
  OdGeEntity3d* copy = cache.copy();
  EXPECT_TRUE(copy->isEqualTo(cache));
  delete copy;
  // The base traces the same points yet is not a cache, so the two are unequal.
  EXPECT_FALSE(cache.isEqualTo(base));
}

TEST(GeOffsetCurve3d, OffsetsToTheLeft) {
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  OdGeParamInterval range;
  seg.getInterval(range);
  const double t0 = range.lowerLimit();
  struct Case {
    double distance;
    OdGePoint3d start;
  };
  // Left of the direction +x, seen with +z up, is +y, so distance 1 moves the start to (0, 1, 0)
  // and -1 to the other side. The normal passed below has length 2, which must not scale the
  // distance.
  const Case cases[] = {{1.0, {0, 1, 0}}, {-1.0, {0, -1, 0}}, {0.0, {0, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    const OdGeOffsetCurve3d off(seg, OdGeVector3d(0, 0, 2), c.distance);
    expectNear(off.evalPoint(t0), c.start);
    OdGePoint3d p;
    ASSERT_TRUE(off.hasStartPoint(p));
    expectNear(p, c.start);
    ASSERT_TRUE(off.hasEndPoint(p));
    expectNear(p, OdGePoint3d(10, c.start.y, 0));
    EXPECT_EQ(off.baseCurve(), &seg);
  }
  const OdGeOffsetCurve3d off(seg, OdGeVector3d(0, 0, 2), 1.0);
  EXPECT_EQ(off.entityKind(), static_cast<OdUInt32>(OdGe::kOffsetCurve3d));
  expectNear(static_cast<const OdGeOffsetCurve3dImpl*>(off.impl())->planeNormal(), OdGeVector3d(0, 0, 1));
  // A normal too short to give a direction is refused at construction.
  EXPECT_EQ(geErrorCodeOf([&] { OdGeOffsetCurve3d(seg, OdGeVector3d(0, 0, 1e-12), 1.0); }), 5);
  EXPECT_EQ(geErrorCodeOf([&] { OdGeOffsetCurve3d(off).reverseParam(); }), 3);
  EXPECT_EQ(geErrorCodeOf([&] { static_cast<const OdGeOffsetCurve3dImpl*>(off.impl())->transformation(); }), 3);
}

TEST(GeOffsetCurve3d, DerivativesOfOffsetCircle) {
  // Offsetting a counter-clockwise circle of radius 3 by 1 to the left gives radius 2.
  const TestCurve circle(new CircleImpl(3.0));
  // Each derivative of an offset needs one further derivative of its base, because the unit
  // tangent is part of the offset point. Two derivatives here therefore need three of the circle.
  const OdGeOffsetCurve3d off(circle, OdGeVector3d(0, 0, 1), 1.0);
  const double params[] = {0.0, 0.7, 2.5, 4.0};
  for (double t : params) {
    SCOPED_TRACE(t);
    const double c = std::cos(t), s = std::sin(t);
    expectNear(off.evalPoint(t), OdGePoint3d(2 * c, 2 * s, 0));
    OdGeVector3dArray d;
    expectNear(off.evalPoint(t, 2, d), OdGePoint3d(2 * c, 2 * s, 0));
    ASSERT_EQ(d.length(), 2u);
    expectNear(d[0], OdGeVector3d(-2 * s, 2 * c, 0));
    expectNear(d[1], OdGeVector3d(-2 * c, -2 * s, 0));
  }
  OdGeVector3dArray keep;
  keep.append(OdGeVector3d(7, 7, 7));
  // Order 0 must not clear or resize the caller's array.
  off.evalPoint(0.0, 0, keep);
  ASSERT_EQ(keep.length(), 1u);
  expectNear(keep[0], OdGeVector3d(7, 7, 7));
}

TEST(GeOffsetCurve3d, ZeroTangentAndSampling) {
  // A chain whose first chord has no length: no tangent at 0.5, so the base point is answered.
  const TestCurve chain(new ChainImpl({{1, 1, 0}, {1, 1, 0}, {3, 1, 0}}));
  const OdGeOffsetCurve3d off(chain, OdGeVector3d(0, 0, 1), 0.5);
  expectNear(off.evalPoint(0.5), OdGePoint3d(1, 1, 0));
  OdGeVector3dArray d;
  expectNear(off.evalPoint(0.5, 1, d), OdGePoint3d(1, 1, 0));
  expectNear(off.evalPoint(1.5), OdGePoint3d(2, 1.5, 0));

  OdGePoint3dArray pts;
  pts.append(OdGePoint3d(-9, -9, -9));
  OdGeDoubleArray params;
  // The sample at 1 is offset with the second chord, since the chain picks the chord starting at a
  // whole parameter. The empty first chord would have given no direction.
  off.appendSamplesByDeviation(1.0, 2.0, 0.1, pts, &params);
  ASSERT_EQ(pts.length(), 3u);
  expectNear(pts[0], OdGePoint3d(-9, -9, -9));  // what was there stays
  ASSERT_EQ(params.length(), 2u);
  expectNear(pts[1], OdGePoint3d(1, 1.5, 0));
  expectNear(pts[2], OdGePoint3d(3, 1.5, 0));
}

TEST(GeLengthScaledCurve3d, ScalesLengthsOnly) {
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(10, 0, 0));
  OdGeParamInterval range;
  seg.getInterval(range);
  const double a = range.lowerLimit(), b = range.upperLimit();
  const OdGeLengthScaledCurve3d scaled(seg, 2.0);
  EXPECT_NEAR(scaled.length(a, b), 2.0 * seg.length(a, b), 1e-9);
  // With factor 2, a scaled arc of 2 is an arc of 1 on the base, so the length is divided before
  // the base is asked.
  EXPECT_NEAR(scaled.paramAtArc(a, 2.0), seg.paramAtArc(a, 1.0), 1e-12);
  OdGeParamInterval scaledRange;
  scaled.getInterval(scaledRange);
  EXPECT_TRUE(scaledRange.isEqualTo(range));
  EXPECT_EQ(scaled.entityKind(), static_cast<OdUInt32>(OdGe::kCurve3d));
  // Lengths and the interval are answered, while point queries are refused with 3.
  EXPECT_EQ(geErrorCodeOf([&] { scaled.evalPoint(a); }), 3);
  OdGePoint3d p;
  EXPECT_EQ(geErrorCodeOf([&] { scaled.hasStartPoint(p); }), 3);
  // Factors are compared within a tolerance: 1e-12 apart counts as equal, 0.5 apart does not.
  const OdGeLengthScaledCurve3d same(seg, 2.0 + 1e-12), other(seg, 2.5);
  EXPECT_TRUE(scaled.isEqualTo(same));
  EXPECT_FALSE(scaled.isEqualTo(other));
  EXPECT_FALSE(scaled.isEqualTo(TestCurve(new ChainImpl({{0, 0, 0}, {1, 0, 0}}))));
}
}  // namespace

}  // namespace geometry_ge_curve_adaptors_test
