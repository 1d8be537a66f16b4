#include <cmath>
#include <numbers>

#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/curves/OdGeCurve3dImpl.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/curves/OdGePointOnCurve3d.h"
#include "geometry/curves/OdGePolyline3d.h"
#include "geometry/math/OdGePosition3d.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_curve3d_test {

namespace {
constexpr double kPi = std::numbers::pi;

// A circle of radius r in the xy plane over an angle range: answers only the curve primitives,
// so every other query runs through the curve base.
class TestArcImpl : public OdGeCurve3dImpl {
  ODGE_POOLED_IMPL(TestArcImpl)
 public:
  TestArcImpl(double radius, double from, double to, bool bounded = true)
      : m_radius(radius), m_from(from), m_to(to), m_bounded(bounded) {}

  void getInterval(OdGeParamInterval& interval) const override {
    if (m_bounded)
      interval.setBounds(m_from, m_to);
    else
      interval.setUnbounded();
  }
  using OdGeCurve3dImpl::getInterval;
  OdGePoint3d evalPoint(double t, int n, OdGeVector3dArray& d) const override {
    if (n > 0) {
      d.resize(static_cast<unsigned>(n));
      d[0] = OdGeVector3d(-m_radius * std::sin(t), m_radius * std::cos(t), 0);
    }
    return OdGePoint3d(m_radius * std::cos(t), m_radius * std::sin(t), 0);
  }
  using OdGeCurve3dImpl::evalPoint;
  double paramOf(const OdGePoint3d& p, const OdGeTolerance&) const override {
    double a = std::atan2(p.y, p.x);
    if (a < m_from - 1e-12) a += 2 * kPi;
    return a;
  }
  bool isOn(double t, const OdGeTolerance& tol) const override {
    return t >= m_from - tol.pointTolerance && t <= m_to + tol.pointTolerance;
  }
  using OdGeCurve3dImpl::isOn;
  bool hasStartPoint(OdGePoint3d& p) const override {
    if (!m_bounded) return false;
    p = evalPoint(m_from);
    return true;
  }
  bool hasEndPoint(OdGePoint3d& p) const override {
    if (!m_bounded) return false;
    p = evalPoint(m_to);
    return true;
  }

 private:
  double m_radius, m_from, m_to;
  bool m_bounded;
};

class TestArc : public OdGeCurve3d {
 public:
  TestArc(double radius, double from, double to, bool bounded = true) {
    attachImpl(new TestArcImpl(radius, from, to, bounded));
  }
};

TEST(GeCurve3dBaseTest, LengthAndParameterAtArcLength) {
  // The base measures at deviation 0 (1e-15): a span of a micro-radian straightens within a few
  // subdivision levels, where a quarter circle would run to the depth limit (2^21 calls).
  constexpr double kSpan = 1e-6;
  const TestArc shortArc(2.0, 0.0, kSpan);
  EXPECT_NEAR(shortArc.length(), 2 * kSpan, 1e-18);
  EXPECT_EQ(shortArc.length(0, kSpan / 4, 1.0), shortArc.length(0, kSpan / 4, 1e-3));  // tolerance not used
  EXPECT_NEAR(shortArc.paramAtArc(kSpan, 1e-6, false, 1e-9), kSpan / 2, 1e-15);
  EXPECT_EQ(geErrorCodeOf([&] { shortArc.paramAtArc(kSpan, 1.0, false, 1e-9); }), eInvalidInput);

  const TestArc quarter(2.0, 0.0, kPi / 2);
  const struct {
    double datum, arc;
    double expected;
  } cases[] = {
      {0, 1.0, 0.5},  // arc length 1 on radius 2 is half a radian
      {0, 0.0, 0.0},  // zero length answers the datum
      {0, 100.0, kPi / 2},  // beyond the end: the upper bound
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(quarter.paramAtArc(c.datum, c.arc, true, 1e-6), c.expected, 1e-5) << c.arc;
  }

  const TestArc endless(1.0, 0, 0, false);
  EXPECT_EQ(geErrorCodeOf([&] { endless.length(); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { endless.closestPointTo(OdGePoint3d(5, 0, 0)); }), eNotImplementedYet);
  EXPECT_FALSE(endless.isClosed());
}

TEST(GeCurve3dBaseTest, SamplingByCount) {
  const TestArc open(1.0, 0.0, kPi);
  const TestArc closed(1.0, 0.0, 2 * kPi);
  const struct {
    const char* name;
    const OdGeCurve3d* curve;
    int count;
    unsigned points;
  } cases[] = {{"open, 3", &open, 3, 3},     {"open, 1", &open, 1, 1},     {"open, 0", &open, 0, 0},
               {"closed, 2", &closed, 2, 1}, {"closed, 5", &closed, 5, 4}, {"open, 2", &open, 2, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePoint3dArray pts;
    OdGeDoubleArray params;
    c.curve->sampleByCount(c.count, pts, params);
    ASSERT_EQ(pts.length(), c.points);
    ASSERT_EQ(params.length(), c.points);
    if (c.points > 0) expectNear(pts[0], OdGePoint3d(1, 0, 0));
  }
  OdGePoint3dArray pts;
  OdGeDoubleArray params;
  open.sampleByCount(3, pts, params);
  EXPECT_DOUBLE_EQ(params[1], kPi / 2);
  expectNear(pts[2], OdGePoint3d(-1, 0, 0));
  open.appendSamplesByCount(2, pts);
  EXPECT_EQ(pts.length(), 5u);
}

TEST(GeCurve3dBaseTest, SamplingByDeviation) {
  const TestArc arc(10.0, 0.0, kPi / 2);
  for (double deviation : {1.0, 0.1, 1e-3}) {
    SCOPED_TRACE(deviation);
    OdGePoint3dArray pts;
    OdGeDoubleArray params;
    arc.sampleByDeviation(0, kPi / 2, deviation, pts, &params);
    ASSERT_GE(pts.length(), 3u);
    ASSERT_EQ(pts.length(), params.length());
    for (unsigned i = 1; i < pts.length(); ++i) {
      EXPECT_LT(params[i - 1], params[i]);
      // The sagitta of each chord stays within the deviation.
      const double half = (params[i] - params[i - 1]) / 2;
      EXPECT_LE(10.0 * (1 - std::cos(half)), deviation * 1.01);
    }
    expectNear(pts.last(), OdGePoint3d(0, 10, 0));
  }
  // A straight span gives only its ends; the null parameter array is left alone.
  const OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  OdGePoint3dArray pts;
  static_cast<const OdGeCurve3d&>(seg).sampleByDeviation(0, 1, 0.0, pts);
  EXPECT_EQ(pts.length(), 2u);
  OdGePoint3dArray more;
  more.append(OdGePoint3d(9, 9, 9));
  arc.sampleOverInterval(nullptr, 0.5, more);
  expectNear(more[0], OdGePoint3d(10, 0, 0));
  arc.appendSamplesOverInterval(nullptr, 0.5, more);
  expectNear(more.last(), OdGePoint3d(0, 10, 0));
}

TEST(GeCurve3dBaseTest, ClosestPointsAndPointTests) {
  const TestArc arc(1.0, 0.0, kPi);
  const struct {
    OdGePoint3d query;
    OdGePoint3d nearest;
  } cases[] = {{{0, 5, 0}, {0, 1, 0}}, {{3, -1, 0}, {1, 0, 0}}, {{-2, -2, 7}, {-1, 0, 0}}};
  for (const auto& c : cases) {
    const OdGePoint3d p = arc.closestPointTo(c.query, OdGeTolerance{1e-6, 1e-6});
    expectNear(p, c.nearest, 1e-5);
  }
  EXPECT_NEAR(arc.distanceTo(OdGePoint3d(0, 3, 0), OdGeTolerance{1e-6, 1e-6}), 2.0, 1e-5);
  double param = -1;
  EXPECT_TRUE(arc.isOn(OdGePoint3d(1, 0, 0), param));  // start point
  EXPECT_NEAR(param, 0.0, 1e-15);
  EXPECT_TRUE(arc.isOn(OdGePoint3d(0, 1, 0)));
  EXPECT_FALSE(arc.isOn(OdGePoint3d(0, -1, 0)));
  EXPECT_FALSE(arc.isOn(OdGePoint3d(0, 1.1, 0)));
  EXPECT_FALSE(arc.isClosed());
  EXPECT_TRUE(TestArc(1.0, 0.0, 2 * kPi).isClosed());
  OdGePlane plane;
  EXPECT_TRUE(arc.liesInPlane(plane, OdGeTolerance{1e-6, 1e-6}));
  EXPECT_TRUE(plane.normal().isParallelTo(geAxisZ));
  OdGeLine3d line;
  EXPECT_FALSE(arc.liesOnLine(line, OdGeTolerance{1e-6, 1e-6}));
  const OdGeBoundBlock3d box = arc.orthoBoundBlock();
  expectNear(box.lowCorner(), OdGePoint3d(-1, 0, 0), 1e-9);
  expectNear(box.highCorner(), OdGePoint3d(1, 1, 0), 1e-9);
  double area = 0;
  EXPECT_TRUE(TestArc(1.0, 0.0, 2 * kPi).areaOf(0, 0, area, OdGeTolerance{1e-6, 1e-6}));
  EXPECT_NEAR(area, kPi, 1e-5);
  // Operations the test curve does not provide.
  EXPECT_EQ(geErrorCodeOf([&] { arc.copy(); }), eNotImplementedYet);
  TestArc changeable(1.0, 0.0, kPi);
  EXPECT_EQ(geErrorCodeOf([&] { changeable.reverseParam(); }), eNotImplementedYet);
}

TEST(GePointOnCurve3dTest, EvaluatesAttachedCurve) {
  OdGePointOnCurve3d poc;
  EXPECT_EQ(geErrorCodeOf([&] { poc.point(); }), eNotInitializedYet);
  OdGeLineSeg3d seg(OdGePoint3d(0, 0, 0), OdGePoint3d(2, 0, 0));
  poc.setCurve(seg).setParameter(0.5);
  expectNear(poc.point(), OdGePoint3d(1, 0, 0));
  poc.point(0.25);
  EXPECT_EQ(poc.parameter(), 0.25);
  OdGePointOnCurve3d copy(poc);
  seg.set(OdGePoint3d(0, 0, 0), OdGePoint3d(4, 0, 0));
  expectNear(copy.point(), OdGePoint3d(1, 0, 0));  // shares the curve
  EXPECT_EQ(geErrorCodeOf([&] { poc.deriv(1); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { poc.curvature(0.5); }), eNotImplementedYet);
  EXPECT_EQ(geErrorCodeOf([&] { poc.moveBy(geAxisX); }), eNotImplementedYet);

  const OdGeLine3d line(OdGePoint3d(0, 0, 0), geAxisX);
  const OdGePointOnCurve3d a(line, 1.0), b(line, 1.0 + 1e-11), c(line, 1.1);
  EXPECT_TRUE(a.isEqualTo(b));
  EXPECT_FALSE(a.isEqualTo(c));
  // Curves without an equality of their own fail the comparison.
  const TestArc arc(1.0, 0, 1);
  const OdGePointOnCurve3d onArc1(arc, 0.5), onArc2(arc, 0.5);
  EXPECT_EQ(geErrorCodeOf([&] { onArc1.isEqualTo(onArc2); }), eNotImplementedYet);
}

TEST(GePosition3dTest, StoresItsPoint) {
  OdGePosition3d pos(OdGePoint3d(1, 2, 3));
  expectNear(pos.point3d(), OdGePoint3d(1, 2, 3), 0);
  EXPECT_EQ(pos.entityKind(), OdGe::kPosition3d);
  for (OdUInt32 k : {5u, 3u, 1u}) {
    EXPECT_TRUE(pos.matchesKind(k));
  }
  for (OdUInt32 k : {7u, 8u}) {
    EXPECT_FALSE(pos.matchesKind(k));
  }
  OdGePosition3d copy(pos);
  EXPECT_TRUE(copy.isEqualTo(pos));
  copy.set(4, 5, 6);
  expectNear(pos.point3d(), OdGePoint3d(1, 2, 3), 0);
  EXPECT_TRUE(pos.isEqualTo(OdGePosition3d(OdGePoint3d(1 + 1e-11, 2, 3))));
  EXPECT_FALSE(pos.isEqualTo(OdGePosition3d(OdGePoint3d(1 + 1e-9, 2, 3))));
  const OdGeLine3d line(OdGePoint3d(1, 2, 3), geAxisX);
  EXPECT_FALSE(pos.isEqualTo(OdGePointOnCurve3d(line, 0.0)));
}
}  // namespace

}  // namespace geometry_ge_curve3d_test
