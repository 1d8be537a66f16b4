/*
 * Checks how the 3D circular arc relates to planes, other arcs, lines and single points. Tables
 * pair an arc with a partner and the expected count and points. Two arcs recur: the default one, a
 * full unit circle about the origin in the xy plane, and halfCircle, its part with y >= 0, which
 * tells a crossing of the whole circle from one on the arc. Output points are preset to values the
 * rows do not expect, so a missing write shows.
 */
#include <cmath>

#include "geometry/curves/OdGeCircArc3d.h"
#include "geometry/curves/OdGeCircArc3dImpl.h"
#include "geometry/curves/OdGeLine3d.h"
#include "geometry/curves/OdGeLineSeg3d.h"
#include "geometry/curves/OdGeLineSeg3dImpl.h"
#include "geometry/curves/OdGeLinearEnt3dImpl.h"
#include "geometry/surfaces/OdGePlane.h"
#include "geometry/surfaces/OdGePlaneImpl.h"
#include "runtime/errors/OdResult.h"
#include "tests/geometry/GeTestSupport.h"

namespace geometry_ge_circ_arc3d_relations_test {

namespace {
constexpr double kPi = 3.141592653589793;
// Height of the unit circle at x = 0.5, sqrt(1 - 0.25); by symmetry also its x at y = 0.5.
const double kHalfRoot3 = std::sqrt(3.0) / 2;

OdGeCircArc3dImpl halfCircle() {
  return OdGeCircArc3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), 1.0, 0.0, kPi);
}
}  // namespace

// The call returns the point on the arc and writes its partner on the plane. In the half circle
// row both ends are a quarter turn from (0, -1) and equally far from the plane, and the start is
// the one expected.
TEST(GeCircArc3dRelationsTest, NearestPointToPlane) {
  struct Case {
    OdGeCircArc3dImpl arc;
    OdGePlaneImpl plane;
    OdGePoint3d onArc, onPlane;
  } cases[] = {
      // parallel plane: the start point and its foot
      {OdGeCircArc3dImpl(), OdGePlaneImpl(OdGePoint3d(0, 0, 2), OdGeVector3d(0, 0, 1)), {1, 0, 0}, {1, 0, 2}},
      // the circle stays on one side of x = 3: its point nearest the plane
      {OdGeCircArc3dImpl(), OdGePlaneImpl(OdGePoint3d(3, 0, 0), OdGeVector3d(1, 0, 0)), {1, 0, 0}, {3, 0, 0}},
      // the half circle misses its nearest circle point (0, -1): the nearer end by angle
      {halfCircle(), OdGePlaneImpl(OdGePoint3d(0, -3, 0), OdGeVector3d(0, 1, 0)), {1, 0, 0}, {1, -3, 0}},
      // the plane x = 0.5 crosses the circle: a crossing point lies on both
      {halfCircle(),
       OdGePlaneImpl(OdGePoint3d(0.5, 0, 0), OdGeVector3d(1, 0, 0)),
       {0.5, kHalfRoot3, 0},
       {0.5, kHalfRoot3, 0}},
  };
  for (const Case& c : cases) {
    OdGePoint3d onPlane(7, 7, 7);
    expectNear(c.arc.nearestPointToPlane(&c.plane, onPlane), c.onArc);
    expectNear(onPlane, c.onPlane);
  }
}

// A touching plane counts 2 with the same point twice, unlike the arc and line tests below, where
// a touch counts 1. The slanted plane is x + z = 0.5, which meets z = 0 in the line x = 0.5, so
// its points equal those of the first row. Points beyond the count come back as default points.
TEST(GeCircArc3dRelationsTest, IntersectWithPlane) {
  struct Case {
    OdGeCircArc3dImpl arc;
    OdGePlaneImpl plane;
    int count;
    OdGePoint3d p1, p2;
  } cases[] = {
      {OdGeCircArc3dImpl(),
       OdGePlaneImpl(OdGePoint3d(0.5, 0, 0), OdGeVector3d(1, 0, 0)),
       2,
       {0.5, kHalfRoot3, 0},
       {0.5, -kHalfRoot3, 0}},
      {halfCircle(), OdGePlaneImpl(OdGePoint3d(0, -0.5, 0), OdGeVector3d(0, 1, 0)), 0, {}, {}},
      {halfCircle(), OdGePlaneImpl(OdGePoint3d(0.5, 0, 0), OdGeVector3d(1, 0, 0)), 1, {0.5, kHalfRoot3, 0}, {}},
      {OdGeCircArc3dImpl(), OdGePlaneImpl(OdGePoint3d(2, 0, 0), OdGeVector3d(1, 0, 0)), 0, {}, {}},
      // a tangent plane: the touching point twice
      {OdGeCircArc3dImpl(), OdGePlaneImpl(OdGePoint3d(1, 0, 0), OdGeVector3d(1, 0, 0)), 2, {1, 0, 0}, {1, 0, 0}},
      // parallel, and containing the arc
      {OdGeCircArc3dImpl(), OdGePlaneImpl(OdGePoint3d(0, 0, 1), OdGeVector3d(0, 0, 1)), 0, {}, {}},
      {OdGeCircArc3dImpl(), OdGePlaneImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1)), 0, {}, {}},
      // a slanted plane through (0.5, 0, 0)
      {OdGeCircArc3dImpl(),
       OdGePlaneImpl(OdGePoint3d(0.5, 0, 0), OdGeVector3d(1, 0, 1)),
       2,
       {0.5, kHalfRoot3, 0},
       {0.5, -kHalfRoot3, 0}},
  };
  for (const Case& c : cases) {
    int count = -1;
    OdGePoint3d p1(9, 9, 9), p2(9, 9, 9);
    EXPECT_EQ(c.arc.intersectWith(&c.plane, count, p1, p2), c.count > 0);
    EXPECT_EQ(count, c.count);
    expectNear(p1, c.p1);
    expectNear(p2, c.p2);
  }
  // This plane holds the arc's centre but is not the arc's own plane. It raises eInvalidInput,
  // where a parallel plane gives count 0.
  const OdGePlaneImpl throughCentre(OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0));
  int count = 0;
  OdGePoint3d p1, p2;
  EXPECT_EQ(geErrorCodeOf([&] { OdGeCircArc3dImpl().intersectWith(&throughCentre, count, p1, p2); }), eInvalidInput);
}

// Centres 2 apart touch from outside for radii 1 and 1, centres 1 apart from inside for radii 2
// and 1. The arcs may lie in different planes, and a candidate must lie on both: in the row before
// last, (0.5, 0.866, 0) is on A, but B has y = 0 throughout.
TEST(GeCircArc3dRelationsTest, IntersectWithArc) {
  struct Case {
    OdGeCircArc3dImpl a, b;
    int count;
    OdGePoint3d p1, p2;
  } cases[] = {
      // the order of the two follows the frame of A's carrier plane
      {OdGeCircArc3dImpl(),
       OdGeCircArc3dImpl(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.0),
       2,
       {0.5, kHalfRoot3, 0},
       {0.5, -kHalfRoot3, 0}},
      // external touch
      {OdGeCircArc3dImpl(), OdGeCircArc3dImpl(OdGePoint3d(2, 0, 0), OdGeVector3d(0, 0, 1), 1.0), 1, {1, 0, 0}, {}},
      // internal touch
      {OdGeCircArc3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 2.0),
       OdGeCircArc3dImpl(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.0),
       1,
       {2, 0, 0},
       {}},
      // identical, too far apart, one inside the other
      {OdGeCircArc3dImpl(), OdGeCircArc3dImpl(), 0, {}, {}},
      {OdGeCircArc3dImpl(), OdGeCircArc3dImpl(OdGePoint3d(3, 0, 0), OdGeVector3d(0, 0, 1), 1.0), 0, {}, {}},
      {OdGeCircArc3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 3.0),
       OdGeCircArc3dImpl(OdGePoint3d(0.5, 0, 0), OdGeVector3d(0, 0, 1), 1.0),
       0,
       {},
       {}},
      // only the upper crossing lies on the half circle
      {halfCircle(), OdGeCircArc3dImpl(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 0, 1), 1.0), 1, {0.5, kHalfRoot3, 0}, {}},
      // B in the xz plane: its sphere meets A's plane in the unit circle about (1, 0, 0), yet only
      // points lying on B itself count
      {OdGeCircArc3dImpl(), OdGeCircArc3dImpl(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 0), 1.0), 0, {}, {}},
      // B in the xz plane through (0, 0, 0) and (2, 0, 0): its sphere meets A (radius 2) where B does
      {OdGeCircArc3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 0, 1), 2.0),
       OdGeCircArc3dImpl(OdGePoint3d(1, 0, 0), OdGeVector3d(0, 1, 0), 1.0),
       1,
       {2, 0, 0},
       {}},
  };
  for (const Case& c : cases) {
    int count = -1;
    OdGePoint3d p1(9, 9, 9), p2(9, 9, 9);
    EXPECT_EQ(c.a.intersectWith(&c.b, count, p1, p2), c.count > 0);
    EXPECT_EQ(count, c.count);
    expectNear(p1, c.p1);
    expectNear(p2, c.p2);
  }
}

// The sign of the direction orders the two points, and its length does not matter: (1, 0, 0) gives
// positive x first, (-3, 0, 0) negative x. A crossing outside the arc's range is dropped, so the
// half circle keeps (0, 1, 0) and loses (0, -1, 0).
TEST(GeCircArc3dRelationsTest, IntersectWithLinearEntity) {
  struct Case {
    OdGeCircArc3dImpl arc;
    OdGeLinearEnt3dImpl* line;
    int count;
    OdGePoint3d p1, p2;
  } cases[] = {
      // The crossing ahead along the line's direction comes first.
      {OdGeCircArc3dImpl(),
       new OdGeLine3dImpl(OdGePoint3d(0, 0.5, 0), OdGeVector3d(1, 0, 0)),
       2,
       {kHalfRoot3, 0.5, 0},
       {-kHalfRoot3, 0.5, 0}},
      {OdGeCircArc3dImpl(),
       new OdGeLine3dImpl(OdGePoint3d(0, 0.5, 0), OdGeVector3d(-3, 0, 0)),
       2,
       {-kHalfRoot3, 0.5, 0},
       {kHalfRoot3, 0.5, 0}},
      {halfCircle(), new OdGeLine3dImpl(OdGePoint3d(0, 0, 0), OdGeVector3d(0, 1, 0)), 1, {0, 1, 0}, {}},
      {OdGeCircArc3dImpl(), new OdGeLine3dImpl(OdGePoint3d(0, 1, 0), OdGeVector3d(1, 0, 0)), 1, {0, 1, 0}, {}},
      {OdGeCircArc3dImpl(), new OdGeLine3dImpl(OdGePoint3d(0, 2, 0), OdGeVector3d(1, 0, 0)), 0, {}, {}},
      // crossing the sphere but not the circle
      {OdGeCircArc3dImpl(), new OdGeLine3dImpl(OdGePoint3d(0, 0, -5), OdGeVector3d(0, 0, 1)), 0, {}, {}},
      // a short segment counts as its whole carrier line
      {OdGeCircArc3dImpl(),
       new OdGeLineSeg3dImpl(OdGePoint3d(0, 0, 0), OdGePoint3d(0.1, 0, 0)),
       2,
       {1, 0, 0},
       {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    int count = -1;
    OdGePoint3d p1(9, 9, 9), p2(9, 9, 9);
    EXPECT_EQ(c.arc.intersectWith(c.line, count, p1, p2), c.count > 0);
    EXPECT_EQ(count, c.count);
    expectNear(p1, c.p1);
    expectNear(p2, c.p2);
    // The rows hold their lines by raw pointer, and each is freed here after its last use. The
    // checks above are EXPECT, which carry on after a failure; an ASSERT would leave the test and
    // leak the remaining lines.
    delete c.line;
  }
}

// Status 10 means on the circle, 11 inside, 9 outside. (0, 1, 3) is straight above a point of the
// circle, and being off the plane counts as outside.
TEST(GeCircArc3dRelationsTest, Tangent) {
  const OdGeCircArc3dImpl arc;
  struct Case {
    OdGePoint3d point;
    bool made;
    int status;
  } cases[] = {
      {{2, 0, 0}, false, 9}, {{0.5, 0, 0}, false, 11}, {{1, 0, 0}, true, 10},
      {{0, 1, 3}, false, 9}, {{0, -1, 0}, true, 10},  // off the arc's range does not matter
  };
  for (const Case& c : cases) {
    OdGeLine3d line(OdGePoint3d(5, 5, 5), OdGeVector3d(0, 0, 1));
    int status = -1;
    EXPECT_EQ(arc.tangent(c.point, line, geDefaultTolerance, status), c.made);
    EXPECT_EQ(status, c.status);
    // The short overload must agree with the long one. It writes into the same line, so the checks
    // below see its result.
    EXPECT_EQ(arc.tangent(c.point, line), c.made);
    if (!c.made) {
      expectNear(line.basePoint(), OdGePoint3d(5, 5, 5));
      continue;
    }
    expectNear(line.basePoint(), c.point);
    // The arc is centred on the origin, so this difference is the radius, and a zero dot product
    // means a right angle. The sign of the direction stays open here and is fixed after the loop.
    EXPECT_NEAR(line.direction().dot(c.point - OdGePoint3d()), 0.0, 1e-12);
  }
  OdGeLine3d line;
  ASSERT_TRUE(arc.tangent(OdGePoint3d(1, 0, 0), line));
  expectNear(line.direction(), OdGeVector3d(0, 1, 0));
}

TEST(GeCircArc3dRelationsTest, CarrierPlaneAndInside) {
  // The normal goes in with length 2 and comes out with length 1, and the plane's origin is the
  // arc's centre. isInside needs the point in that plane as well as within the radius: (1, 1, 2)
  // is straight above the centre and fails.
  const OdGeCircArc3dImpl arc(OdGePoint3d(1, 1, 1), OdGeVector3d(0, 0, 2), OdGeVector3d(1, 0, 0), 1.0, 0.0, 1.0);
  OdGePlane plane;
  arc.carrierPlane(plane);
  expectNear(plane.originPoint(), OdGePoint3d(1, 1, 1));
  expectNear(plane.normal(), OdGeVector3d(0, 0, 1));

  struct Case {
    OdGePoint3d point;
    bool inside;
  } cases[] = {
      {{2, 1, 1}, true},  // on the circle counts
      {{1, 1, 1}, true},  {{1, 0.5, 1}, true},  // the whole disc, not only the arc's sector
      {{1, 1, 2}, false}, {{2.5, 1, 1}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(arc.isInside(c.point), c.inside) << c.point.x << " " << c.point.y;
  }
}

// The line is shifted along the direction onto the arc's plane, and a hit is reported as a pair,
// one point on the arc and one on the line. For raised, going from z = 2 to 0 along (0, 1, 1)
// takes y from 2 to 0, so (1, 0, 0) pairs with (1, 2, 2). Turning the direction round changes
// nothing.
TEST(GeCircArc3dRelationsTest, ProjectedIntersectWith) {
  const OdGeLine3d above(OdGePoint3d(0, 0.5, 5), OdGeVector3d(1, 0, 0));
  const OdGeLine3d raised(OdGePoint3d(0, 2, 2), OdGeVector3d(1, 0, 0));
  const OdGeLine3d far(OdGePoint3d(0, 2, 5), OdGeVector3d(1, 0, 0));
  // The crossing at x = 0.866 lies beyond the end of the short segment at 0.1 and within the long
  // one. In intersectWith above a segment is not cut like this.
  const OdGeLineSeg3d shortSeg(OdGePoint3d(0, 0.5, 5), OdGePoint3d(0.1, 0.5, 5));
  const OdGeLineSeg3d longSeg(OdGePoint3d(0, 0.5, 5), OdGePoint3d(2, 0.5, 5));
  struct Pair {
    OdGePoint3d onArc, onLine;
  };
  struct Case {
    OdGeCircArc3dImpl arc;
    const OdGeLinearEnt3d* line;
    OdGeVector3d direction;
    int count;
    Pair pairs[2];
  } cases[] = {
      {OdGeCircArc3dImpl(),
       &above,
       {0, 0, 1},
       2,
       {{{kHalfRoot3, 0.5, 0}, {kHalfRoot3, 0.5, 5}}, {{-kHalfRoot3, 0.5, 0}, {-kHalfRoot3, 0.5, 5}}}},
      {OdGeCircArc3dImpl(), &raised, {0, 1, 1}, 2, {{{1, 0, 0}, {1, 2, 2}}, {{-1, 0, 0}, {-1, 2, 2}}}},
      {OdGeCircArc3dImpl(), &longSeg, {0, 0, 1}, 1, {{{kHalfRoot3, 0.5, 0}, {kHalfRoot3, 0.5, 5}}, {}}},
      {OdGeCircArc3dImpl(), &shortSeg, {0, 0, 1}, 0, {}},  // the segment's bounds apply
      {OdGeCircArc3dImpl(), &far, {0, 0, 1}, 0, {}},
      {OdGeCircArc3dImpl(), &above, {1, 0, 0}, 0, {}},  // edge-on
      {halfCircle(),
       &above,
       {0, 0, -1},
       2,
       {{{kHalfRoot3, 0.5, 0}, {kHalfRoot3, 0.5, 5}}, {{-kHalfRoot3, 0.5, 0}, {-kHalfRoot3, 0.5, 5}}}},
  };
  for (const Case& c : cases) {
    int count = -1;
    OdGePoint3d a1(9, 9, 9), a2(9, 9, 9), l1(9, 9, 9), l2(9, 9, 9);
    EXPECT_EQ(c.arc.projectedIntersectWith(*c.line, c.direction, count, a1, a2, l1, l2), c.count > 0);
    // Asserted, because the count bounds the index into pairs below.
    ASSERT_EQ(count, c.count);
    const Pair got[2] = {{a1, l1}, {a2, l2}};
    for (int i = 0; i < 2; ++i) {
      // Slots past the count must have been reset from (9, 9, 9) to the default point.
      if (i >= c.count) {
        expectNear(got[i].onArc, OdGePoint3d());
        expectNear(got[i].onLine, OdGePoint3d());
        continue;
      }
      // The order of the pairs follows the solver; match each against the expected ones.
      bool found = false;
      for (int j = 0; j < c.count; ++j)
        found = found || (got[i].onArc.isEqualTo(c.pairs[j].onArc, OdGeTolerance{1e-9, 1e-9}) &&
                          got[i].onLine.isEqualTo(c.pairs[j].onLine, OdGeTolerance{1e-9, 1e-9}));
      EXPECT_TRUE(found) << i << ": " << got[i].onArc.x << " " << got[i].onArc.y;
    }
  }
}

}  // namespace geometry_ge_circ_arc3d_relations_test
