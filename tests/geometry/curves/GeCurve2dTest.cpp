#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/curves/OdGeCurve2dImpl.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGeLine2dImpl.h"
#include "geometry/curves/OdGePointOnCurve2d.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_curve2d_test {

namespace {

std::u16string textOf(const OdString& s) { return std::u16string(s.wideChars(), s.characterCount()); }

template <class F>
std::u16string notImplementedText(F&& f) {
  try {
    f();
  } catch (const OdError_GeNotImplemted& e) {
    EXPECT_EQ(e.code(), eNotImplementedYet);
    return textOf(e.fullDescription());
  } catch (const OdError& e) {
    return u"other error " + textOf(e.fullDescription());
  }
  return u"none";
}

std::u16string expectedText(const char16_t* method, const char16_t* kind) {
  return std::u16string(u"Not implemented yet method ") + method + u" for Ge type " + kind;
}

void expectNear2(const OdGeFlatPoint& a, const OdGeFlatPoint& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// The unit square walked counter-clockwise from the origin, t in [0, sides] (4 closes it).
// It answers only the curve primitives, so everything else runs through the curve base.
class SquarePathImpl : public OdGeCurve2dImpl {
  ODGE_POOLED_IMPL(SquarePathImpl)
 public:
  explicit SquarePathImpl(double sides = 4.0, bool bounded = true, bool hasEnds = true)
      : m_sides(sides), m_bounded(bounded), m_hasEnds(hasEnds) {}

  void getInterval(OdGeParamInterval& interval) const override {
    if (m_bounded)
      interval.setBounds(0.0, m_sides);
    else
      interval.setUnbounded();
  }
  using OdGeCurve2dImpl::getInterval;
  OdGeFlatPoint evalPoint(double t, int, OdArray<OdGeFlatVector>&) const override {
    if (t <= 1.0) return OdGeFlatPoint(t, 0);
    if (t <= 2.0) return OdGeFlatPoint(1, t - 1.0);
    if (t <= 3.0) return OdGeFlatPoint(3.0 - t, 1);
    return OdGeFlatPoint(0, 4.0 - t);
  }
  using OdGeCurve2dImpl::evalPoint;
  double paramOf(const OdGeFlatPoint& p, const OdGeTolerance&) const override {
    if (std::fabs(p.y) <= 1e-9) return p.x;
    if (std::fabs(p.x - 1.0) <= 1e-9) return 1.0 + p.y;
    if (std::fabs(p.y - 1.0) <= 1e-9) return 2.0 + (1.0 - p.x);
    return 3.0 + (1.0 - p.y);
  }
  bool isOn(double t, const OdGeTolerance&) const override { return t >= 0.0 && t <= m_sides; }
  using OdGeCurve2dImpl::isOn;
  bool hasStartPoint(OdGeFlatPoint& p) const override {
    if (m_hasEnds) p = evalPoint(0.0);
    return m_hasEnds;
  }
  bool hasEndPoint(OdGeFlatPoint& p) const override {
    if (m_hasEnds) p = evalPoint(m_sides);
    return m_hasEnds;
  }
  // The corners between from and to are the exact samples.
  void appendSamplesByDeviation(double from, double to, double, OdGeFlatPointArray& points,
                                OdGeDoubleArray* params) const override {
    auto add = [&](double t) {
      points.append(evalPoint(t));
      if (params) params->append(t);
    };
    add(from);
    for (double k = std::floor(from) + 1.0; k < to; k += 1.0) add(k);
    if (to > from) add(to);
  }

 private:
  double m_sides;
  bool m_bounded;
  bool m_hasEnds;
};

// A linear entity bounded to [0, 1], so that intersection has to ask containment.
class TestSegmentImpl : public OdGeLinearEnt2dImpl {
  ODGE_POOLED_IMPL(TestSegmentImpl)
 public:
  TestSegmentImpl(const OdGeFlatPoint& start, const OdGeFlatPoint& end) : OdGeLinearEnt2dImpl(start, end - start) {}
  void getInterval(OdGeParamInterval& interval) const override { interval.setBounds(0.0, 1.0); }
  using OdGeLinearEnt2dImpl::getInterval;
  bool hasStartPoint(OdGeFlatPoint& p) const override {
    p = m_base;
    return true;
  }
  bool hasEndPoint(OdGeFlatPoint& p) const override {
    p = m_base + m_dir;
    return true;
  }
};

// ---- curve base

TEST(GeCurve2dBaseTest, SamplesByCount) {
  struct Case {
    const char* name;
    double sides;
    bool bounded;
    int count;
    int expected;
    OdGeFlatPoint last;
  };
  const Case cases[] = {
      {"count 0", 4, true, 0, 0, {}},
      {"count 1", 4, true, 1, 0, {}},
      {"unbounded", 4, false, 5, 0, {}},
      {"closed, count 2: start only", 4, true, 2, 1, {0, 0}},
      {"open, count 2: both ends", 3, true, 2, 2, {0, 1}},
      {"closed, count 5: no repeated start", 4, true, 5, 4, {0, 1}},
      {"open, count 4", 3, true, 4, 4, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SquarePathImpl curve(c.sides, c.bounded);
    OdGeFlatPointArray points;
    points.append(OdGeFlatPoint(9, 9));
    curve.appendSamplesByCount(c.count, points);
    ASSERT_EQ(static_cast<int>(points.length()), c.expected + 1);
    expectNear2(points[0], OdGeFlatPoint(9, 9));
    if (c.expected > 0) {
      expectNear2(points[1], OdGeFlatPoint(0, 0));
      expectNear2(points[points.length() - 1], c.last);
    }
    // The sampling form starts afresh.
    curve.sampleByCount(c.count, points);
    EXPECT_EQ(static_cast<int>(points.length()), c.expected);
  }
}

TEST(GeCurve2dBaseTest, SampleByDeviationClearsBothArrays) {
  SquarePathImpl curve;
  OdGeFlatPointArray points;
  OdGeDoubleArray params;
  points.append(OdGeFlatPoint(7, 7));
  params.append(7.0);
  curve.sampleByDeviation(0.5, 2.5, 0.0, points, params);
  ASSERT_EQ(points.length(), 4u);
  ASSERT_EQ(params.length(), 4u);
  EXPECT_DOUBLE_EQ(params[0], 0.5);
  EXPECT_DOUBLE_EQ(params[3], 2.5);
  expectNear2(points[2], OdGeFlatPoint(1, 1));
}

TEST(GeCurve2dBaseTest, ParamAtArc) {
  struct Case {
    const char* name;
    double sides;
    double datum;
    double length;
    bool forward;
    double expected;
  };
  const Case cases[] = {
      {"forward inside a side", 4, 0.25, 0.5, true, 0.75},
      {"forward across corners", 4, 0.5, 2.0, true, 2.5},
      {"forward beyond the end: upper bound", 3, 1.0, 10.0, true, 3.0},
      {"backward across a corner", 4, 3.5, 1.0, false, 2.5},
      {"backward to just past a corner", 3, 2.0, 1.25, false, 0.75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SquarePathImpl curve(c.sides);
    EXPECT_NEAR(curve.paramAtArc(c.datum, c.length, c.forward, 1e-10), c.expected, 1e-12);
  }
  SquarePathImpl curve;
  EXPECT_EQ(geErrorCodeOf([&] { curve.paramAtArc(1.0, 1.5, false, 1e-10); }), eInvalidInput);
}

TEST(GeCurve2dBaseTest, LengthAndClosure) {
  SquarePathImpl closed;
  EXPECT_NEAR(closed.length(), 4.0, 1e-12);
  EXPECT_DOUBLE_EQ(closed.length(0.5, 2.5, 1e-3), closed.length(0.5, 2.5, 1.0));
  EXPECT_NEAR(closed.length(0.5, 2.5), 2.0, 1e-12);
  EXPECT_TRUE(closed.isClosed());
  EXPECT_FALSE(SquarePathImpl(3).isClosed());
  EXPECT_FALSE(SquarePathImpl(4, true, false).isClosed());

  SquarePathImpl endless(4, false);
  EXPECT_EQ(notImplementedText([&] { endless.length(); }), expectedText(u"OdGeCurve2dImpl::length", u"kCurve2d"));
  // The error hook hears code 3 first; a hook that raises nothing leaves the length 0.
  static std::vector<OdInt32> heard;
  heard.clear();
  auto* const saved = OdGeGlobalHooks::reportError;
  OdGeGlobalHooks::reportError = [](OdInt32 code) { heard.push_back(code); };
  EXPECT_EQ(endless.length(), 0.0);
  OdGeGlobalHooks::reportError = saved;
  EXPECT_EQ(heard, std::vector<OdInt32>{3});
}

TEST(GeCurve2dBaseTest, PointTestFillsParameter) {
  SquarePathImpl open(3);
  struct Case {
    OdGeFlatPoint point;
    bool expected;
    double param;
  };
  const Case cases[] = {
      {{0, 0}, true, 0.0},  // the start point
      {{0, 1}, true, 3.0},  // the end point
      {{1, 0.5}, true, 1.5},  // inside
      {{0, 0.5}, false, 3.5},  // on the missing side: parameter beyond the interval
  };
  for (const Case& c : cases) {
    double param = -1.0;
    EXPECT_EQ(open.isOn(c.point, param, geDefaultTolerance), c.expected);
    EXPECT_NEAR(param, c.param, 1e-12);
    EXPECT_EQ(open.OdGeCurve2dImpl::isOn(c.point, geDefaultTolerance), c.expected);
  }
}

TEST(GeCurve2dBaseTest, AreaOfWholeRange) {
  SquarePathImpl closed;
  double value = 0.0;
  EXPECT_TRUE(closed.areaOf(0.0, 4.0, value, geDefaultTolerance));
  EXPECT_NEAR(value, 1.0, 1e-12);
  value = 0.0;
  EXPECT_TRUE(closed.areaOf(2.0, 2.0, value, geDefaultTolerance));
  EXPECT_NEAR(value, 1.0, 1e-12);
  // A part of the range is the area closed by the approximation's part: (0.5,0), (1,0), (1,1).
  value = 0.0;
  EXPECT_TRUE(SquarePathImpl(3).areaOf(0.5, 2.0, value, geDefaultTolerance));
  EXPECT_NEAR(value, 0.25, 1e-12);
  // A range the approximation cannot take is not answered.
  EXPECT_FALSE(SquarePathImpl(3).areaOf(2.0, 0.5, value, geDefaultTolerance));
  SquarePathImpl endless(4, false);
  EXPECT_EQ(geErrorCodeOf([&] { endless.areaOf(0, 0, value, geDefaultTolerance); }), eInvalidInput);
}

TEST(GeCurve2dBaseTest, LiesOnLine) {
  struct Case {
    double sides;
    bool expected;
  };
  for (const Case& c : {Case{1, true}, Case{2, false}, Case{4, false}}) {
    OdGeLine2d line(OdGeFlatPoint(9, 9), OdGeFlatVector(0, 1));
    EXPECT_EQ(SquarePathImpl(c.sides).liesOnLine(line), c.expected);
    if (c.expected) {
      EXPECT_TRUE(line.isOn(OdGeFlatPoint(0, 0)));
      EXPECT_TRUE(line.isOn(OdGeFlatPoint(1, 0)));
    }
  }
  OdGeLine2d out;
  EXPECT_EQ(geErrorCodeOf([&] { SquarePathImpl(4, false).liesOnLine(out); }), eInvalidInput);
  // A straight entity answers its own carrier line, bounded or not.
  OdGeLine2d line(OdGeFlatPoint(1, 2), OdGeFlatVector(3, 0));
  EXPECT_TRUE(line.linearImpl()->liesOnLine(out));
  EXPECT_TRUE(out.isEqualTo(line));
}

TEST(GeCurve2dBaseTest, NotImplementedNamesMethodAndKind) {
  SquarePathImpl curve;
  OdGeLine2d line(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 1));
  const OdGeFlatPoint p(1, 2);
  double period = 0.0;
  struct Case {
    const char16_t* method;
    const char16_t* kind;
    std::function<void()> call;
  };
  const Case cases[] = {
      {u"OdGeCurve2dImpl::copy", u"kCurve2d", [&] { curve.copy(); }},
      {u"OdGeCurve2dImpl::distanceTo", u"kCurve2d", [&] { curve.distanceTo(p); }},
      {u"OdGeCurve2dImpl::reverseParam", u"kCurve2d", [&] { curve.reverseParam(); }},
      {u"OdGeCurve2dImpl::getClosestPointTo", u"kCurve2d", [&] { curve.closestPointTo(p); }},
      {u"OdGeCurve2dImpl::getClosestPointTo", u"kLine2d", [&] { line.closestPointTo(p); }},
      {u"OdGeCurve2dImpl::length", u"kLine2d", [&] { line.length(); }},
      {u"OdGeCurve2dImpl::isPeriodic", u"kLine2d", [&] { line.isPeriodic(period); }},
      {u"OdGeCurve2dImpl::boundBlock", u"kLine2d", [&] { line.boundBlock(); }},
      {u"OdGeCurve2dImpl::isOn", u"kLine2d", [&] { line.isOn(0.5); }},
      {u"OdGeCurve2dImpl::hasStartPoint", u"kLine2d",
       [&] {
         OdGeFlatPoint s;
         line.hasStartPoint(s);
       }},
      {u"OdGeLinearEnt2dImpl::overlap", u"kLine2d",
       [&] {
         OdGeLinearEnt2dImpl* out = nullptr;
         line.linearImpl()->overlap(line.linearImpl(), out);
       }},
      {u"OdGeLinearEnt2dImpl::copy", u"kLinearEnt2d", [&] { OdGeLinearEnt2dImpl().copy(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method, c.method + std::char_traits<char16_t>::length(c.method)));
    EXPECT_EQ(notImplementedText(c.call), expectedText(c.method, c.kind));
  }
  // The 2d root's transform is what the curve base inherits.
  EXPECT_EQ(notImplementedText([&] { curve.moveBy(OdGeFlatVector(1, 0)); }),
            expectedText(u"OdGeEntity2dImpl::transformBy", u"kCurve2d"));
  EXPECT_EQ(notImplementedText([&] { curve.reflectIn(line2dXAxisConstant); }),
            expectedText(u"OdGeEntity2dImpl::transformBy", u"kCurve2d"));
}

TEST(GeCurve2dBaseTest, PointOnCurveWithoutCurve) {
  OdGePointOnCurve2d poc;
  EXPECT_EQ(geErrorCodeOf([&] { poc.point(); }), eNotInitializedYet);
  OdGeLine2d line(OdGeFlatPoint(1, 1), OdGeFlatVector(2, 0));
  poc.setCurve(line).setParameter(1.5);
  expectNear2(poc.point(), OdGeFlatPoint(4, 1));
}

// ---- 2d lines

TEST(GeLine2dTest, Intersection) {
  struct Case {
    const char* name;
    OdGeFlatPoint b1;
    OdGeFlatVector d1;
    OdGeFlatPoint b2;
    OdGeFlatVector d2;
    bool expected;
    bool written;
    OdGeFlatPoint point;
  };
  const Case cases[] = {
      {"crossing", {0, 0}, {1, 1}, {2, 0}, {-1, 1}, true, true, {1, 1}},
      {"unnormalised directions", {0, 3}, {10, 0}, {4, -7}, {0, 0.5}, true, true, {4, 3}},
      {"parallel", {0, 0}, {1, 0}, {0, 1}, {2, 0}, false, false, {}},
      {"opposite and collinear", {0, 0}, {1, 0}, {5, 0}, {-3, 0}, false, false, {}},
      {"nearly parallel within the vector value", {0, 0}, {1, 0}, {0, 1}, {1, 1e-11}, false, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeLine2d a(c.b1, c.d1), b(c.b2, c.d2);
    OdGeFlatPoint out(-99, -99);
    EXPECT_EQ(a.intersectWith(b, out), c.expected);
    expectNear2(out, c.written ? c.point : OdGeFlatPoint(-99, -99));
  }
}

TEST(GeLine2dTest, IntersectionBeyondABoundedEntityKeepsThePoint) {
  OdGeLine2dImpl line(OdGeFlatPoint(0, 0), OdGeFlatVector(0, 1));
  struct Case {
    OdGeFlatPoint start, end;
    bool expected;
    OdGeFlatPoint point;
  };
  const Case cases[] = {
      {{-1, 2}, {1, 2}, true, {0, 2}},  // through the middle
      {{0, 3}, {2, 3}, true, {0, 3}},  // at the start point
      {{1, 4}, {3, 4}, false, {0, 4}},  // the crossing lies before the start
  };
  for (const Case& c : cases) {
    TestSegmentImpl seg(c.start, c.end);
    OdGeFlatPoint out;
    EXPECT_EQ(line.intersectWith(&seg, out), c.expected);
    expectNear2(out, c.point);
    EXPECT_EQ(seg.intersectWith(&line, out), c.expected);
  }
}

TEST(GeLine2dTest, ParallelAndPerpendicular) {
  struct Case {
    OdGeFlatVector a, b;
    bool parallel, perpendicular;
  };
  const Case cases[] = {
      {{1, 0}, {5, 0}, true, false},  {{1, 1}, {-2, -2}, true, false}, {{1, 0}, {0, 3}, false, true},
      {{1, 2}, {-4, 2}, false, true}, {{1, 0}, {1, 1}, false, false},
  };
  for (const Case& c : cases) {
    OdGeLine2d a(OdGeFlatPoint(1, 1), c.a), b(OdGeFlatPoint(-3, 2), c.b);
    EXPECT_EQ(a.isParallelTo(b), c.parallel);
    EXPECT_EQ(b.isParallelTo(a), c.parallel);
    EXPECT_EQ(a.isPerpendicularTo(b), c.perpendicular);
  }
  OdGeLine2d zero(OdGeFlatPoint(0, 0), OdGeFlatVector(0, 0));
  OdGeLine2d x(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0));
  EXPECT_EQ(geErrorCodeOf([&] { x.isParallelTo(zero); }), eInvalidInput);
  EXPECT_FALSE(x.isPerpendicularTo(zero));
}

TEST(GeLine2dTest, ParameterPointRoundTrip) {
  struct Case {
    OdGeFlatPoint base;
    OdGeFlatVector dir;
    double param;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0}, 2.5},
      {{1, -2}, {3, 4}, -1.25},
      {{5, 5}, {0, 1e-3}, 1000.0},
      {{-1, 0}, {-2, 7}, 0.0},
  };
  for (const Case& c : cases) {
    OdGeLine2d line(c.base, c.dir);
    const OdGeFlatPoint p = line.evalPoint(c.param);
    expectNear2(p, OdGeFlatPoint(c.base.x + c.param * c.dir.x, c.base.y + c.param * c.dir.y));
    EXPECT_NEAR(line.paramOf(p), c.param, 1e-9);
    EXPECT_TRUE(line.isOn(p));
    // Off the carrier line by 1 along its normal.
    const OdGeFlatPoint off = p + line.direction().turnedLeft();
    EXPECT_FALSE(line.isOn(off));
    EXPECT_NEAR(line.distanceTo(off), 1.0, 1e-9);
    EXPECT_NEAR(line.paramOf(off), c.param, 1e-9);
  }
}

TEST(GeLine2dTest, ClosestPointThroughThePerpendicular) {
  struct Case {
    OdGeFlatPoint base;
    OdGeFlatVector dir;
    OdGeFlatPoint point;
    OdGeFlatPoint foot;
    double distance;
  };
  const Case cases[] = {
      {{0, 0}, {1, 0}, {3, 4}, {3, 0}, 4.0},
      {{0, 0}, {1, 1}, {2, 0}, {1, 1}, std::sqrt(2.0)},
      {{1, 1}, {0, -5}, {-2, 9}, {1, 9}, 3.0},
      {{0, 2}, {4, 0}, {7, 2}, {7, 2}, 0.0},
  };
  for (const Case& c : cases) {
    OdGeLine2d line(c.base, c.dir), perpendicular;
    line.perpendicularLineThrough(c.point, perpendicular);
    EXPECT_TRUE(line.isPerpendicularTo(perpendicular));
    expectNear2(perpendicular.basePoint(), c.point);
    OdGeFlatPoint foot;
    ASSERT_TRUE(line.intersectWith(perpendicular, foot));
    expectNear2(foot, c.foot);
    EXPECT_NEAR(line.distanceTo(c.point), c.distance, 1e-9);
  }
}

TEST(GeLine2dTest, ZeroDirection) {
  OdGeLine2d dot(OdGeFlatPoint(2, 3), OdGeFlatVector(0, 0));
  EXPECT_EQ(dot.direction().x, 0.0);
  EXPECT_EQ(dot.direction().y, 0.0);
  EXPECT_TRUE(dot.isOn(OdGeFlatPoint(2, 3)));
  EXPECT_FALSE(dot.isOn(OdGeFlatPoint(2, 4)));
  // No parameter scale: the base point's parameter, and a finite distance.
  EXPECT_EQ(dot.paramOf(OdGeFlatPoint(5, 7)), 0.0);
  EXPECT_DOUBLE_EQ(dot.distanceTo(OdGeFlatPoint(5, 7)), 5.0);
}

TEST(GeLine2dTest, KindsConstantsAndCopies) {
  for (const OdUInt32 kind : {OdGe::kLine2d, OdGe::kLinearEnt2d, OdGe::kCurve2d, OdGe::kEntity2d})
    EXPECT_TRUE(line2dXAxisConstant.matchesKind(kind));
  EXPECT_FALSE(line2dXAxisConstant.matchesKind(OdGe::kLine3d));
  EXPECT_EQ(line2dYAxisConstant.entityKind(), OdGe::kLine2d);
  expectNear2(line2dYAxisConstant.basePoint(), OdGeFlatPoint(0, 0));
  EXPECT_EQ(line2dYAxisConstant.direction().y, 1.0);

  OdGeLine2d copy(line2dXAxisConstant);
  copy.set(OdGeFlatPoint(1, 1), OdGeFlatVector(0, 2));
  EXPECT_EQ(line2dXAxisConstant.direction().x, 1.0);
  EXPECT_TRUE(copy.isEqualTo(OdGeLine2d(OdGeFlatPoint(1, 1), OdGeFlatPoint(1, 3))));
  EXPECT_FALSE(copy.isEqualTo(OdGeLine2d(OdGeFlatPoint(1, 3), OdGeFlatPoint(1, 1))));
  OdGeLine2d assigned;
  assigned = copy;
  EXPECT_TRUE(assigned.isEqualTo(copy));
  OdGeLine2d through;
  through.setThroughPoints(OdGeFlatPoint(1, 2), OdGeFlatPoint(4, 6));
  expectNear2(through.evalPoint(1.0), OdGeFlatPoint(4, 6));
  EXPECT_NEAR(through.direction().x, 0.6, 1e-15);
  EXPECT_TRUE(through.linearImpl()->containsPoint(OdGeFlatPoint(1e9, -1e9)));

  OdGeParamInterval interval(0.5);
  interval.setBounds(1, 2);
  through.getInterval(interval);
  EXPECT_FALSE(interval.isBoundedAbove());
  EXPECT_FALSE(interval.isBoundedBelow());
  EXPECT_EQ(interval.tolerance(), 0.5);
}

TEST(GeLine2dTest, TransformsAndReverse) {
  OdGeLine2d line(OdGeFlatPoint(1, 0), OdGeFlatVector(2, 0));
  line.scaleAbout(3.0, OdGeFlatPoint(0, 0));
  expectNear2(line.basePoint(), OdGeFlatPoint(3, 0));
  expectNear2(line.evalPoint(1.0), OdGeFlatPoint(9, 0));  // direction scaled, not normalised
  line.moveBy(OdGeFlatVector(0, 1));
  expectNear2(line.evalPoint(1.0), OdGeFlatPoint(9, 1));
  line.linearImpl()->reverseParam();
  expectNear2(line.basePoint(), OdGeFlatPoint(9, 1));
  expectNear2(line.evalPoint(1.0), OdGeFlatPoint(3, 1));

  OdGeFlatPointArray points;
  OdGeDoubleArray params;
  line.sampleByDeviation(2.0, 2.0, 1.0, points, &params);
  ASSERT_EQ(points.length(), 2u);
  ASSERT_EQ(params.length(), 2u);
  expectNear2(points[1], OdGeFlatPoint(-3, 1));
}

TEST(GeLine2dTest, ReflectionInLine) {
  struct Case {
    const char* name;
    OdGeFlatPoint base;
    OdGeFlatVector dir;
    OdGeFlatPoint point;
    OdGeFlatPoint image;
  };
  const Case cases[] = {
      {"x axis", {0, 0}, {1, 0}, {2, 3}, {2, -3}},  {"parallel to x", {5, 1}, {-2, 0}, {2, 3}, {2, -1}},
      {"y axis", {0, 0}, {0, 1}, {2, 3}, {-2, 3}},  {"vertical through x = 1", {1, 7}, {0, -4}, {3, 0}, {-1, 0}},
      {"diagonal", {0, 0}, {1, 1}, {2, 0}, {0, 2}}, {"diagonal through (1, 0)", {2, 1}, {-3, -3}, {0, 0}, {1, -1}},
      {"falling", {0, 2}, {1, -1}, {0, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdGeLine2d mirrorLine(c.base, c.dir);
    OdGeFlatPoint p = c.point;
    p.transformBy(OdGeFlatMatrix::makeReflectionInLine(mirrorLine));
    expectNear2(p, c.image);
    // An entity takes the same mirror: a line through the point along x.
    OdGeLine2d reflected(c.point, OdGeFlatVector(1, 0));
    reflected.reflectIn(mirrorLine);
    expectNear2(reflected.basePoint(), c.image);
  }
}

}  // namespace

}  // namespace geometry_ge_curve2d_test
