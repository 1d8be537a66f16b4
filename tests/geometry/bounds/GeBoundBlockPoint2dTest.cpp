#include <cmath>
#include <functional>
#include <string>

#include "geometry/entity/OdError_GeNotImplemted.h"
#include "geometry/bounds/OdGeBoundBlock2d.h"
#include "geometry/bounds/OdGeBoundBlock2dImpl.h"
#include "geometry/bounds/OdGeBoundBlock3d.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "geometry/flat/OdGeFlatExtents.h"
#include "geometry/entity/OdGeGlobalHooks.h"
#include "geometry/curves/OdGeLine2d.h"
#include "geometry/curves/OdGePointOnCurve2d.h"
#include "geometry/curves/OdGePointOnCurve2dImpl.h"
#include "geometry/nurbs/OdGeSplineEnt2dImpl.h"
#include "runtime/errors/OdResult.h"
#include "runtime/strings/OdString.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_bound_block_point2d_test {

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
void expectNear2(const OdGeFlatVector& a, const OdGeFlatVector& b, double eps = 1e-9) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

OdGeFlatMatrix shearX(double k) {
  OdGeFlatMatrix m;
  m.entry[0][1] = k;
  return m;
}

}  // namespace

// ---- 2d bound block

TEST(GeBoundBlock2d, DefaultIsBoxAtOriginAndExtendGrowsIt) {
  OdGeBoundBlock2d b;
  EXPECT_EQ(b.entityKind(), static_cast<OdUInt32>(OdGe::kBoundBlock2d));
  EXPECT_TRUE(b.blockImpl()->isBox());
  OdGeFlatPoint lo, hi;
  b.getMinMaxPoints(lo, hi);
  expectNear2(lo, OdGeFlatPoint(0, 0));
  expectNear2(hi, OdGeFlatPoint(0, 0));
  b.extend(OdGeFlatPoint(2, 3));
  b.getMinMaxPoints(lo, hi);
  expectNear2(lo, OdGeFlatPoint(0, 0));
  expectNear2(hi, OdGeFlatPoint(2, 3));
}

TEST(GeBoundBlock2d, CornersStayUnorderedAndInvalidBoxRestartsAtPoint) {
  OdGeBoundBlock2d b;
  b.set(OdGeFlatPoint(2, 2), OdGeFlatPoint(0, 0));
  OdGeFlatPoint lo, hi;
  b.getMinMaxPoints(lo, hi);
  expectNear2(lo, OdGeFlatPoint(2, 2));
  expectNear2(hi, OdGeFlatPoint(0, 0));
  // Reversed corners are not a valid box: extending restarts it at the point.
  b.extend(OdGeFlatPoint(5, 6));
  b.getMinMaxPoints(lo, hi);
  expectNear2(lo, OdGeFlatPoint(5, 6));
  expectNear2(hi, OdGeFlatPoint(5, 6));
}

TEST(GeBoundBlock2d, BaseAndSidesOfBoxAndParallelogram) {
  OdGeBoundBlock2d b;
  b.set(OdGeFlatPoint(1, 2), OdGeFlatPoint(4, 7));
  OdGeFlatPoint base;
  OdGeFlatVector s1, s2;
  b.getBaseAndSides(base, s1, s2);
  expectNear2(base, OdGeFlatPoint(1, 2));
  expectNear2(s1, OdGeFlatVector(3, 0));
  expectNear2(s2, OdGeFlatVector(0, 5));

  b.set(OdGeFlatPoint(1, 1), OdGeFlatVector(2, 1), OdGeFlatVector(-1, 3));
  EXPECT_FALSE(b.blockImpl()->isBox());
  b.getBaseAndSides(base, s1, s2);
  expectNear2(base, OdGeFlatPoint(1, 1));
  expectNear2(s1, OdGeFlatVector(2, 1));
  expectNear2(s2, OdGeFlatVector(-1, 3));
  OdGeFlatPoint lo, hi;
  b.getMinMaxPoints(lo, hi);
  expectNear2(lo, OdGeFlatPoint(0, 1));
  expectNear2(hi, OdGeFlatPoint(3, 5));
}

TEST(GeBoundBlock2d, TransformKeepsRectanglesAndBoxesSheared) {
  struct Case {
    const char* name;
    OdGeFlatMatrix m;
    bool staysParallelogram;
    OdGeFlatPoint lo, hi;
  } cases[] = {
      {"rotate 45",
       OdGeFlatMatrix::rotationAbout(M_PI / 4),
       true,
       {-std::sqrt(0.5), 0},
       {std::sqrt(0.5), std::sqrt(2.0)}},
      {"shear", shearX(1.0), false, {0, 0}, {2, 1}},
      {"scale", OdGeFlatMatrix::makeScaling(2.0), true, {0, 0}, {2, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGeBoundBlock2d b;
    b.set(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    b.transformBy(c.m);
    EXPECT_EQ(!b.blockImpl()->isBox(), c.staysParallelogram);
    OdGeFlatPoint lo, hi;
    b.getMinMaxPoints(lo, hi);
    expectNear2(lo, c.lo);
    expectNear2(hi, c.hi);
  }
}

TEST(GeBoundBlock2d, MoveByMovesBaseAndKeepsSides) {
  OdGeBoundBlock2d b;
  b.set(OdGeFlatPoint(1, 1), OdGeFlatVector(1, 1), OdGeFlatVector(-1, 1));
  b.moveBy(OdGeFlatVector(2, -1));
  OdGeFlatPoint base;
  OdGeFlatVector s1, s2;
  b.getBaseAndSides(base, s1, s2);
  expectNear2(base, OdGeFlatPoint(3, 0));
  expectNear2(s1, OdGeFlatVector(1, 1));
  expectNear2(s2, OdGeFlatVector(-1, 1));

  OdGeBoundBlock2d box;
  box.set(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 2));
  box.moveBy(OdGeFlatVector(1, 1));
  OdGeFlatPoint lo, hi;
  box.getMinMaxPoints(lo, hi);
  expectNear2(lo, OdGeFlatPoint(1, 1));
  expectNear2(hi, OdGeFlatPoint(2, 3));
}

TEST(GeBoundBlock2d, ExtendParallelogramGrowsInItsOwnFrame) {
  // A rotated unit square (perpendicular sides) stays a rotated rectangle.
  const double r = std::sqrt(0.5);
  OdGeBoundBlock2d b;
  b.set(OdGeFlatPoint(0, 0), OdGeFlatVector(r, r), OdGeFlatVector(-r, r));
  b.extend(OdGeFlatPoint(2 * r * 2, 0));  // u = 2, v = -2 in the block's frame
  EXPECT_FALSE(b.blockImpl()->isBox());
  OdGeFlatPoint base;
  OdGeFlatVector s1, s2;
  b.getBaseAndSides(base, s1, s2);
  expectNear2(base, OdGeFlatPoint(0, 0) + OdGeFlatVector(-r, r) * -2.0);
  expectNear2(s1, OdGeFlatVector(r, r) * 2.0);
  expectNear2(s2, OdGeFlatVector(-r, r) * 3.0);

  // A point inside leaves it as it was.
  OdGeBoundBlock2d same(b);
  same.extend(OdGeFlatPoint(0, 0.5));
  EXPECT_TRUE(same.isEqualTo(b));

  // Skewed sides end as the box around the grown shape.
  OdGeBoundBlock2d skew;
  skew.set(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(1, 1));
  skew.extend(OdGeFlatPoint(3, 1));  // u = 2, v = 1
  EXPECT_TRUE(skew.blockImpl()->isBox());
  OdGeFlatPoint lo, hi;
  skew.getMinMaxPoints(lo, hi);
  expectNear2(lo, OdGeFlatPoint(0, 0));
  expectNear2(hi, OdGeFlatPoint(3, 1));
}

TEST(GeBoundBlock2d, ExtendFlatParallelogramReportsAndKeepsBlock) {
  OdGeBoundBlock2d b;
  b.set(OdGeFlatPoint(1, 1), OdGeFlatVector(1, 0), OdGeFlatVector(2, 0));
  const OdGeBoundBlock2d before(b);
  EXPECT_EQ(geErrorCodeOf([&] { b.extend(OdGeFlatPoint(5, 5)); }), static_cast<int>(eInvalidInput));
  EXPECT_TRUE(b.isEqualTo(before));
}

TEST(GeBoundBlock2d, EqualityCopyAndAssignment) {
  OdGeBoundBlock2d a;
  a.set(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  OdGeBoundBlock2d b;
  b.set(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1 + 1e-12));
  EXPECT_TRUE(a.isEqualTo(b));
  b.set(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1.1));
  EXPECT_FALSE(a.isEqualTo(b));
  OdGeBoundBlock2d para;
  para.set(OdGeFlatPoint(0, 0), OdGeFlatVector(1, 0), OdGeFlatVector(0, 1));
  EXPECT_FALSE(a.isEqualTo(para));  // same shape, different mode

  OdGeBoundBlock2dImpl* kept = b.blockImpl();
  b = para;
  EXPECT_EQ(b.blockImpl(), kept);  // copied in place
  EXPECT_TRUE(b.isEqualTo(para));
  OdGeEntity2d* c = para.copy();
  EXPECT_TRUE(c->isEqualTo(para));
  delete c;
  EXPECT_EQ(geErrorCodeOf([&] { (void)a.isOn(OdGeFlatPoint(0, 0)); }), static_cast<int>(eNotImplementedYet));
}

// ---- extents relations

TEST(GeFlatExtentsRelation, IntersectWithAnswers) {
  const OdGeFlatExtents unit(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  struct Case {
    const char* name;
    OdGeFlatExtents other;
    int plain, withOut;
  } cases[] = {
      {"apart", {{2, 0}, {3, 1}}, 1, 0},       {"inside", {{0.2, 0.2}, {0.8, 0.8}}, 2, 4},
      {"around", {{-1, -1}, {2, 2}}, 3, 4},    {"overlap", {{0.5, 0.5}, {2, 2}}, 4, 4},
      {"shared edge", {{1, 0}, {2, 1}}, 4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(unit.intersectWith(c.other), c.plain);
    OdGeFlatExtents out;
    EXPECT_EQ(unit.intersectWith(c.other, &out), c.withOut);
  }
  OdGeFlatExtents edge;
  unit.intersectWith(OdGeFlatExtents(OdGeFlatPoint(1, 0), OdGeFlatPoint(2, 1)), &edge);
  expectNear2(edge.minPoint(), OdGeFlatPoint(1, 0));
  expectNear2(edge.maxPoint(), OdGeFlatPoint(1, 1));
}

TEST(GeFlatExtentsRelation, IncludeTranslatedSweepsValidBoxOnly) {
  OdGeFlatExtents e(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
  e.includeTranslated(OdGeFlatVector(2, -1));
  expectNear2(e.minPoint(), OdGeFlatPoint(0, -1));
  expectNear2(e.maxPoint(), OdGeFlatPoint(3, 1));
  OdGeFlatExtents empty;
  empty.includeTranslated(OdGeFlatVector(1, 1));
  EXPECT_FALSE(empty.isNonEmpty());
}

TEST(GeExtents3dRelation, ToleranceDecidesNearBoxes) {
  const OdGeExtents3d unit(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 1));
  const OdGeTolerance t{1e-3, 1e-3};
  struct Case {
    double gap;
    bool disjoint;
  } cases[] = {{5e-4, false}, {1e-3, false}, {2e-3, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gap);
    const OdGeExtents3d next(OdGePoint3d(1 + c.gap, 0, 0), OdGePoint3d(2, 1, 1));
    EXPECT_EQ(unit.isDisjoint(next, t), c.disjoint);
    EXPECT_EQ(next.isDisjoint(unit, t), c.disjoint);
  }
  EXPECT_TRUE(unit.containsPoint(OdGePoint3d(1 + 5e-4, 0.5, 0.5), t));
  EXPECT_FALSE(unit.containsPoint(OdGePoint3d(1 + 2e-3, 0.5, 0.5), t));
  EXPECT_TRUE(unit.contains(OdGeExtents3d(OdGePoint3d(-5e-4, 0, 0), OdGePoint3d(1, 1, 1)), t));
}

TEST(GeBoundBlock3dPublic, AssignBetweenBlocksCopiesInPlace) {
  OdGeBoundBlock3d a(OdGePoint3d(0, 0, 0), OdGePoint3d(1, 2, 3));
  OdGeBoundBlock3d b;
  auto* kept = b.blockImpl();
  b = a;
  EXPECT_EQ(b.blockImpl(), kept);
  expectNear(b.lowCorner(), OdGePoint3d(0, 0, 0));
  expectNear(b.highCorner(), OdGePoint3d(1, 2, 3));
}

// ---- point on a 2d curve

TEST(GePointOnCurve2d, WithoutCurveReportsNotInitialized) {
  OdGePointOnCurve2d p;
  EXPECT_EQ(p.curve(), nullptr);
  EXPECT_EQ(p.parameter(), 0.0);
  EXPECT_EQ(geErrorCodeOf([&] { (void)p.point(); }), static_cast<int>(eNotInitializedYet));
}

TEST(GePointOnCurve2d, StoringFormsKeepWhatTheyStored) {
  const OdGeLine2d seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0));
  OdGePointOnCurve2d p;
  expectNear2(p.point(seg, 0.5), OdGeFlatPoint(1, 0));
  EXPECT_EQ(p.curve(), &seg);
  EXPECT_EQ(p.parameter(), 0.5);
  expectNear2(p.point(1.0), OdGeFlatPoint(2, 0));

  struct Case {
    const char16_t* method;
    std::function<void(OdGePointOnCurve2d&)> call;
    double stored;
  } cases[] = {
      {u"OdGePointOnCurve2dImpl::deriv", [](OdGePointOnCurve2d& q) { q.deriv(1, 0.25); }, 0.25},
      {u"OdGePointOnCurve2dImpl::deriv", [&](OdGePointOnCurve2d& q) { q.deriv(2, seg, 0.75); }, 0.75},
      {u"OdGePointOnCurve2dImpl::curvature", [](OdGePointOnCurve2d& q) { q.curvature(0.125); }, 0.125},
      {u"OdGePointOnCurve2dImpl::isSingular", [](OdGePointOnCurve2d& q) { q.isSingular(); }, 0.0},
  };
  for (const Case& c : cases) {
    OdGePointOnCurve2d q;
    EXPECT_EQ(notImplementedText([&] { c.call(q); }), expectedText(c.method, u"kPointOnCurve2d"));
    EXPECT_EQ(q.parameter(), c.stored);
  }
  EXPECT_EQ(notImplementedText([&] { (void)p.pointImpl()->point2d(); }),
            expectedText(u"OdGePointEnt2dImpl::point2d", u"kPointOnCurve2d"));
}

TEST(GePointOnCurve2d, EqualityByParameterAndCurve) {
  const OdGeLine2d seg(OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0));
  const OdGeLine2d twin(OdGeFlatPoint(0, 0), OdGeFlatPoint(2, 0));
  const OdGeLine2d other(OdGeFlatPoint(0, 1), OdGeFlatPoint(2, 1));
  const OdGeTolerance tol{1e-6, 1e-6};
  struct Case {
    const char* name;
    const OdGeCurve2d* curve;
    double param;
    bool equal;
  } cases[] = {
      {"same curve, close parameter", &seg, 0.5 + 1e-7, true},
      {"equal curve", &twin, 0.5, true},
      {"parameter apart", &seg, 0.6, false},
      {"different curve", &other, 0.5, false},
      {"no curve", nullptr, 0.5, false},
  };
  OdGePointOnCurve2d a;
  a.setCurve(seg).setParameter(0.5);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdGePointOnCurve2d b;
    b.setParameter(c.param);
    if (c.curve) b.setCurve(*c.curve);
    EXPECT_EQ(a.isEqualTo(b, tol), c.equal);
  }
  OdGeEntity2d* copy = a.copy();
  EXPECT_TRUE(copy->isEqualTo(a));
  delete copy;
}

TEST(GePointOnCurve2d, KindTests) {
  OdGePointOnCurve2d p;
  EXPECT_EQ(p.entityKind(), static_cast<OdUInt32>(OdGe::kPointOnCurve2d));
  EXPECT_TRUE(p.matchesKind(OdGe::kPointOnCurve2d));
  EXPECT_TRUE(p.matchesKind(OdGe::kEntity2d));
  EXPECT_TRUE(p.matchesKind(OdGe::kPointEnt2d));
  EXPECT_FALSE(p.matchesKind(OdGe::kCurve2d));
}

// ---- 2d spline base

namespace {
// A spline that answers only its kind: every query falls to the base.
class BareSpline2dImpl : public OdGeSplineEnt2dImpl {
  ODGE_POOLED_IMPL(BareSpline2dImpl)
 public:
  OdUInt32 entityKind() const override { return OdGe::kPolyline2d; }
  void appendSamplesByDeviation(double, double, double, OdGeFlatPointArray&, OdGeDoubleArray*) const override {}
};
}  // namespace

TEST(GeSplineEnt2d, BaseQueriesNameBaseMethodAndActualKind) {
  BareSpline2dImpl s;
  struct Case {
    const char16_t* method;
    std::function<void()> call;
  } cases[] = {
      {u"OdGeSplineEnt2dImpl::knotAt", [&] { s.knotAt(0); }},
      {u"OdGeSplineEnt2dImpl::degree", [&] { s.degree(); }},
      {u"OdGeSplineEnt2dImpl::knots", [&] { s.knots(); }},
      {u"OdGeSplineEnt2dImpl::continuityAtKnot", [&] { s.continuityAtKnot(1); }},
      {u"OdGeSplineEnt2dImpl::startPoint", [&] { s.startPoint(); }},
      {u"OdGeSplineEnt2dImpl::setControlPointAt", [&] { s.setControlPointAt(0, OdGeFlatPoint()); }},
      {u"OdGeSplineEnt2dImpl::copy", [&] { s.copy(); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(notImplementedText(c.call), expectedText(c.method, u"kPolyline2d"));
  }
}

TEST(GeSplineEnt2d, HookThatReturnsGivesListedResults) {
  auto saved = OdGeGlobalHooks::reportError;
  OdGeGlobalHooks::reportError = [](OdInt32) {};
  BareSpline2dImpl s;
  EXPECT_FALSE(s.isRational());
  EXPECT_EQ(s.numKnots(), 0);
  EXPECT_EQ(s.knots(), nullptr);
  EXPECT_EQ(s.endParam(), 0.0);
  EXPECT_EQ(&s.setKnotAt(0, 1.0), &s);
  EXPECT_EQ(s.copy(), nullptr);
  OdGeGlobalHooks::reportError = saved;
}

TEST(GeSplineEnt2d, MatchesKindChain) {
  BareSpline2dImpl s;
  for (OdUInt32 k : {OdUInt32(OdGe::kSplineEnt2d), OdUInt32(OdGe::kCurve2d), OdUInt32(OdGe::kEntity2d)})
    EXPECT_TRUE(s.matchesKind(k)) << k;
  EXPECT_FALSE(s.matchesKind(OdGe::kEntity3d));
}

}  // namespace geometry_ge_bound_block_point2d_test
