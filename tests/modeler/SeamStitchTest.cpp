// Faces on surfaces closed in one or both directions whose loops cross the seams (a half torus, a
// torus patch whose loop crosses the tube's seam twice, a cylinder whose circles cross its seam
// mid-edge): cut at the seams, stitched along the sides of the parameter box, and meshed closed,
// on the surface, facing out, with their area.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "modeler/render/wrFaceTessellator.h"
#include "modeler/render/wrRenderCache.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_seam_stitch_test {

using namespace modelertest;

namespace {

constexpr double kPi = 3.141592653589793;

// The torus of the fixtures: major radius 3, minor 1, about z.
void onTorus(const OdGePoint3d& p, double& distance, OdGeVector3d& normal) {
  const OdGePoint3d core = OdGePoint3d() + OdGeVector3d(p.x, p.y, 0.0).normal() * 3.0;
  distance = std::fabs(p.distanceTo(core) - 1.0);
  normal = (p - core).normal();
}

// Mesh edges (by welded end points) used more than twice.
int overusedEdges(const wrRenderCache& cache) {
  std::map<std::pair<std::tuple<long long, long long, long long>, std::tuple<long long, long long, long long>>, int>
      uses;
  auto key = [](const OdGePoint3d& p) {
    return std::make_tuple(std::llround(p.x * 1e6), std::llround(p.y * 1e6), std::llround(p.z * 1e6));
  };
  for (const wrFaceMesh& face : cache.faces)
    for (size_t i = 0; i + 2 < face.triangles.size(); i += 3) {
      const auto a = key(face.points[face.triangles[i]]), b = key(face.points[face.triangles[i + 1]]),
                 c = key(face.points[face.triangles[i + 2]]);
      for (auto e : {std::make_pair(a, b), std::make_pair(b, c), std::make_pair(c, a)}) {
        if (e.second < e.first) std::swap(e.first, e.second);
        if (e.first != e.second) ++uses[e];
      }
    }
  int over = 0;
  for (const auto& entry : uses) over += entry.second > 2;
  return over;
}

}  // namespace

TEST(SeamStitch, FacesAcrossTheSeamsAreCutAndStitched) {
  struct Case {
    const char* file;
    double area;
    bool closed;
    // Distance of a point from the body's surface and the outward normal there.
    void (*surface)(const OdGePoint3d&, double&, OdGeVector3d&);
  };
  const Case cases[] = {
      {"half-torus.sat", 2 * kPi * kPi * 3 * 1 + 2 * kPi, true,
       [](const OdGePoint3d& p, double& d, OdGeVector3d& n) {
         onTorus(p, d, n);
         // The two discs in the plane x = 0 face -x.
         if (std::fabs(p.x) < 1e-9 && d > 1e-9) {
           d = std::max(0.0, OdGeVector3d(0, std::fabs(p.y) - 3.0, p.z).length() - 1.0);
           n = OdGeVector3d(-1, 0, 0);
         }
       }},
      {"torus-patch.sat", kPi / 2 * (3 * kPi - 2), false, onTorus},
      {"cylinder-off-seam.sat", 2 * kPi * 5 * 20 + 2 * kPi * 25, true,
       [](const OdGePoint3d& p, double& d, OdGeVector3d& n) {
         const double r = std::hypot(p.x, p.y);
         d = std::fabs(r - 5.0);
         n = OdGeVector3d(p.x, p.y, 0).normal();
         if (std::fabs(std::fabs(p.z) - 10.0) < 1e-9 && (r < 5.0 - 1e-9 || d < 1e-9)) {
           d = 0.0;
           n = OdGeVector3d(0, 0, p.z > 0 ? 1 : -1);
         }
       }},
  };
  for (const Case& c : cases) {
    const std::string text = fixtureText(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(text);
    ASSERT_FALSE(body.isNull()) << c.file;
    OdBrBrep brep;
    ASSERT_TRUE(body->fillBrep(brep)) << c.file;
    for (double angle : {15.0, 3.0}) {
      wrRenderSettings settings;
      settings.maxFacetAngle = angle;
      wrRenderCache param;
      wrTessellateBrep(brep, settings, 1e-4, param, nullptr, wrTessellator::kParamSpace);
      const MeshMeasure m = measure(param, 1e-6);
      EXPECT_EQ(param.paramSpaceFaces, param.faces.size()) << c.file;
      EXPECT_EQ(param.stitchedFaces, 1u) << c.file;
      if (c.closed) {
        EXPECT_EQ(m.unpairedEdges, 0u) << c.file << " " << angle;
      }
      EXPECT_EQ(overusedEdges(param), 0) << c.file << " " << angle;
      if (angle == 3.0) {
        EXPECT_NEAR(m.area, c.area, 1e-3 * c.area) << c.file;
      }
      int off = 0, inward = 0;
      for (const wrFaceMesh& face : param.faces) {
        for (const OdGePoint3d& p : face.points) {
          double d;
          OdGeVector3d n;
          c.surface(p, d, n);
          off += d > 1e-9;
        }
        for (size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
          const OdGePoint3d& p = face.points[face.triangles[t]];
          const OdGePoint3d& q = face.points[face.triangles[t + 1]];
          const OdGePoint3d& r = face.points[face.triangles[t + 2]];
          double d;
          OdGeVector3d n;
          c.surface(p + ((q - p) + (r - p)) / 3.0, d, n);
          if ((p - q).crossProduct(r - q).dot(n) <= 0.0) ++inward;
        }
      }
      EXPECT_EQ(off, 0) << c.file << " " << angle;
      EXPECT_EQ(inward, 0) << c.file << " " << angle;
      std::printf("%s angle %g: %u of %zu faces stitched, %llu triangles, area %.6f of %.6f, unpaired %llu\n", c.file,
                  angle, param.stitchedFaces, param.faces.size(), static_cast<unsigned long long>(m.triangles), m.area,
                  c.area, static_cast<unsigned long long>(m.unpairedEdges));
    }
  }
}

}  // namespace modeler_seam_stitch_test

#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGeSphere.h"
#include "geometry/surfaces/OdGeTorus.h"
#include "modeler/render/wrSeamSides.h"
#include "modeler/render/wrSurface.h"
#include "geometry/surfaces/OdGePlane.h"
#include "runtime/errors/OdError.h"

namespace modeler_seam_stitch_test {

namespace {

double paramArea(const std::vector<stLoop>& triangles) {
  double area = 0.0;
  for (const stLoop& t : triangles) {
    const stNode* a = t.nodes[0];
    const stNode* b = t.nodes[1];
    const stNode* c = t.nodes[2];
    area += 0.5 * std::fabs((b->u - a->u) * (c->v - a->v) - (b->v - a->v) * (c->u - a->u));
  }
  return area;
}

// Twice the signed area of a run (closing step included).
double twiceArea(const std::vector<OdGeFlatPoint>& run) {
  double a = 0.0;
  for (size_t i = 0; i < run.size(); ++i)
    a += run[i].x * run[(i + 1) % run.size()].y - run[i].y * run[(i + 1) % run.size()].x;
  return a;
}

// n + 1 points from a to b.
void line(std::vector<OdGeFlatPoint>& run, OdGeFlatPoint a, OdGeFlatPoint b, int n) {
  for (int i = 0; i <= n; ++i) run.emplace_back(a.x + (b.x - a.x) * i / n, a.y + (b.y - a.y) * i / n);
}

stLoop loopOf(wrNodePool& pool, const std::vector<OdGeFlatPoint>& points, OdInt32 index = -1) {
  stLoop loop;
  for (const OdGeFlatPoint& p : points) {
    stNode* n = pool.allocate();
    n->u = p.x;
    n->v = p.y;
    n->pointIndex = index;
    loop.nodes.push_back(n);
  }
  return loop;
}

}  // namespace

// Loops given as the sampler's polylines (continuous across the seams) on a cylinder (closed in
// v), a torus (closed in both) and a sphere (closed in v, poles at u = +-pi/2), for either side
// of the face: the cells cover the face's part of the parameter box exactly, and the other side
// gives the rest of the box.
TEST(SeamStitch, RawLoopsCoverTheirPartOfTheBox) {
  const double h = 2.0;
  OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), OdGeParamInterval(0.0, h),
                        -kPi, kPi);
  OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  OdGeSphere sphere;
  struct Case {
    const char* name;
    const OdGeSurface* surface;
    std::vector<std::vector<OdGeFlatPoint>> loops;
    double area;  // of the face on the side the loops give
    double whole;  // of the box
    // The rest of the box is taken too (not on a cylinder, whose box sides off the seam bound
    // no face, nor round a lune, whose rest would be the box with a hole touching its poles).
    bool complement = true;
  };
  std::vector<Case> cases;
  {
    // Circles starting off the seam, and one that crosses it three times on its way round.
    Case c{"cylinder band", &cylinder, {}, 0.0, 2 * kPi * h, false};
    std::vector<OdGeFlatPoint> low, high;
    line(low, {0.0, 1.0}, {0.0, 3.3}, 12);
    line(low, {0.1, 3.3}, {0.1, 3.0}, 3);
    line(low, {0.2, 3.0}, {0.2, 1.0 + 2 * kPi}, 30);
    line(high, {h, 2.0 + 2 * kPi}, {h, 2.0}, 36);
    c.loops = {low, high};
    // The band in one period: the lower staircase, the top circle and the steps between.
    std::vector<OdGeFlatPoint> outline = low;
    outline.emplace_back(h, 1.0 + 2 * kPi);
    outline.emplace_back(h, 1.0);
    c.area = 0.5 * std::fabs(twiceArea(outline));
    cases.push_back(c);
  }
  {
    Case c{"torus band", &torus, {}, 2 * kPi * 1.5, 4 * kPi * kPi};
    std::vector<OdGeFlatPoint> a, b;
    line(a, {0.5, -0.5}, {0.5 + 2 * kPi, -0.5}, 40);
    line(b, {2.0 + 2 * kPi, 1.0}, {2.0, 1.0}, 40);
    c.loops = {a, b};
    cases.push_back(c);
  }
  {
    // A patch across both seams, its corner at (pi, pi).
    Case c{"torus patch", &torus, {}, 1.0 * 1.5, 4 * kPi * kPi};
    std::vector<OdGeFlatPoint> a;
    line(a, {kPi - 0.5, kPi - 0.5}, {kPi + 0.5, kPi - 0.5}, 10);
    line(a, {kPi + 0.5, kPi - 0.5}, {kPi + 0.5, kPi + 1.0}, 10);
    line(a, {kPi + 0.5, kPi + 1.0}, {kPi - 0.5, kPi + 1.0}, 10);
    line(a, {kPi - 0.5, kPi + 1.0}, {kPi - 0.5, kPi - 0.5}, 10);
    c.loops = {a};
    cases.push_back(c);
  }
  {
    Case c{"whole torus", &torus, {}, 4 * kPi * kPi, 4 * kPi * kPi};
    cases.push_back(c);
  }
  {
    // A band between two tube circles, bounded by one loop that runs along the seam between them
    // and back: each side (the band, the torus less the band) needs the loop passes.
    Case c{"torus band along the seam", &torus, {}, 2 * kPi, 4 * kPi * kPi};
    std::vector<OdGeFlatPoint> a;
    line(a, {kPi, 0.0}, {kPi, 1.0}, 5);
    line(a, {kPi, 1.0}, {-kPi, 1.0}, 24);
    line(a, {-kPi, 1.0}, {-kPi, 0.0}, 5);
    line(a, {-kPi, 0.0}, {kPi, 0.0}, 24);
    c.loops = {a};
    cases.push_back(c);
  }
  {
    // A lune between two meridians, its pole points at a longitude of their own; one point a
    // hair outside the box and a near twin of another.
    Case c{"sphere lune", &sphere, {}, kPi * 1.2, 2 * kPi * kPi, false};
    std::vector<OdGeFlatPoint> a;
    a.emplace_back(-kPi / 2, 0.0);
    line(a, {-kPi / 2 + 0.1, -0.4}, {kPi / 2 - 0.1, -0.4}, 20);
    a.emplace_back(kPi / 2 + 1e-7, 0.0);
    line(a, {kPi / 2 - 0.1, 0.8}, {-kPi / 2 + 0.1, 0.8}, 20);
    a.insert(a.begin() + 5, OdGeFlatPoint(a[4].x + 1e-13, a[4].y));
    c.loops = {a};
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    double sides[2] = {0.0, 0.0};
    int done = 0;
    for (int side = 0; side < 2; ++side) {
      wrNodePool nodes;
      wrEdgePool edges;
      std::unique_ptr<wrSurface> surface = wrMakeSurface(static_cast<OdGeSurface*>(c.surface->copy()));
      ASSERT_TRUE(surface) << c.name;
      wrRenderSettings settings;
      std::vector<stLoop> triangles;
      const wrParamFaceResult r =
          wrTriangulateSeamLoops(*surface, c.loops, side == 0 ? 1.0 : -1.0, settings, nodes, edges, triangles);
      if (c.complement) {
        EXPECT_EQ(static_cast<int>(r), static_cast<int>(wrParamFaceResult::kDone)) << c.name << " side " << side;
      }
      if (r == wrParamFaceResult::kDone) ++done;
      sides[side] = paramArea(triangles);
    }
    EXPECT_GE(done, 1) << c.name;
    // One side is the face the loops bound, the other the rest of the box.
    const double face = std::fabs(sides[0] - c.area) < std::fabs(sides[1] - c.area) ? sides[0] : sides[1];
    EXPECT_NEAR(face, c.area, 1e-9 * c.whole) << c.name;
    if (!c.loops.empty() && c.complement) {
      EXPECT_NEAR(sides[0] + sides[1], c.whole, 1e-9 * c.whole) << c.name;
    }
  }
}

// The repair passes one loop goes through, on the domain of a box closed in u (period 2 pi) with
// a pole line at v = vMax, and of a plane.
TEST(LoopRepair, PassesOnOneLoop) {
  wrParamDomain closed;
  closed.closedU = true;
  closed.uMin = 0.0;
  closed.uMax = 2 * kPi;
  closed.uPeriod = 2 * kPi;
  closed.uJump = 3 * kPi / 2;
  closed.vMin = 0.0;
  closed.vMax = 1.0;
  closed.vPeriod = 1.0;
  closed.poleVMax = closed.anyPole = true;
  wrParamDomain plane;
  plane.uMin = plane.vMin = 0.0;
  plane.uMax = plane.vMax = 1.0;
  plane.uPeriod = plane.vPeriod = 1.0;
  plane.planeOrNurbs = true;
  wrNodePool pool;
  {
    stLoop loop = loopOf(pool, {{-0.5, 0.5}, {2 * kPi + 1e-7, 0.5}, {1.0, 0.3}});
    loop.normaliseInBox(closed, 1e-6);
    EXPECT_NEAR(loop.nodes[0]->u, 2 * kPi - 0.5, 1e-12);
    EXPECT_EQ(loop.nodes[1]->u, 2 * kPi);
  }
  {
    stLoop loop = loopOf(pool, {{3e-7, 0.5}, {6e-7, 0.5}});
    loop.normaliseInBox(plane, 1e-6);
    EXPECT_EQ(loop.nodes[0]->u, 0.0);
    EXPECT_EQ(loop.nodes[1]->u, 6e-7);
  }
  {
    // Three nodes along the pole keep two, at the u of the nodes before and after.
    stLoop loop = loopOf(pool, {{1.0, 0.5}, {1.0, 1.0}, {2.0, 1.0}, {3.0, 1.0}, {3.0, 0.5}});
    loop.collapsePoleRun(1.0, 1, pool);
    ASSERT_EQ(loop.nodes.size(), 4u);
    EXPECT_EQ(loop.nodes[1]->u, 1.0);
    EXPECT_EQ(loop.nodes[2]->u, 3.0);
  }
  {
    // A run that ends with the loop's last entry, the first node following it, is left as it is;
    // one before it is rebuilt.
    stLoop loop =
        loopOf(pool, {{1.0, 0.5}, {1.5, 1.0}, {2.0, 1.0}, {2.5, 1.0}, {3.0, 0.5}, {3.5, 1.0}, {4.0, 1.0}, {4.5, 1.0}});
    loop.collapsePoleRun(1.0, 1, pool);
    ASSERT_EQ(loop.nodes.size(), 7u);
    EXPECT_EQ(loop.nodes[1]->u, 1.0);
    EXPECT_EQ(loop.nodes[2]->u, 3.0);
    EXPECT_EQ(loop.nodes[3]->u, 3.0);
    for (size_t k = 4; k < 7; ++k) {
      EXPECT_EQ(loop.nodes[k]->u, 3.5 + 0.5 * static_cast<double>(k - 4));
      EXPECT_EQ(loop.nodes[k]->v, 1.0);
    }
  }
  {
    // A single node on the pole becomes two with its 3d point.
    stLoop loop = loopOf(pool, {{1.0, 0.5}, {2.0, 1.0}, {3.0, 0.5}}, 7);
    loop.collapsePoleRun(1.0, 1, pool);
    ASSERT_EQ(loop.nodes.size(), 4u);
    EXPECT_EQ(loop.nodes[1]->u, 1.0);
    EXPECT_EQ(loop.nodes[2]->u, 3.0);
    EXPECT_EQ(loop.nodes[2]->pointIndex, 7);
    EXPECT_EQ(loop.nodes[1]->v, 1.0);
    EXPECT_EQ(loop.nodes[2]->v, 1.0);
  }
  {
    stLoop loop = loopOf(pool, {{0.5, 0.5}, {0.5, 0.5 + 1e-12}, {0.5 + 1e-12, 0.5}});
    loop.removeDuplicateNodes(1e-9);
    EXPECT_TRUE(loop.nodes.empty());
    stLoop kept = loopOf(pool, {{0.1, 0.1}, {0.1 + 1e-12, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.1}});
    kept.removeDuplicateNodes(1e-9);
    EXPECT_EQ(kept.nodes.size(), 3u);
  }
  {
    // Classes: by the first step across the seam, else by the turn, 4 for no area.
    const double tolerance = 1e-7;
    EXPECT_EQ(loopOf(pool, {{6.0, 0.2}, {0.2, 0.2}, {3.0, 0.2}}).windingClassIn(closed, tolerance), 6u);
    EXPECT_EQ(loopOf(pool, {{0.2, 0.2}, {6.0, 0.2}, {3.0, 0.2}}).windingClassIn(closed, tolerance) & 4u, 4u);
    EXPECT_EQ(loopOf(pool, {{0.2, 0.2}, {0.4, 0.2}, {0.4, 0.4}, {0.2, 0.4}}).windingClassIn(plane, tolerance), 2u);
    EXPECT_EQ(loopOf(pool, {{0.2, 0.4}, {0.4, 0.4}, {0.4, 0.2}, {0.2, 0.2}}).windingClassIn(plane, tolerance), 1u);
    EXPECT_EQ(loopOf(pool, {{0.2, 0.2}, {0.4, 0.2}, {0.4, 0.2 + 1e-9}}).windingClassIn(plane, tolerance), 6u);
  }
}

// The point predicates of the loop passes on a domain closed in u with a pole line at v = 1 and on
// one closed both ways: a point on the seam line is one on the seam of u where u is closed (the v
// seam of a doubly closed domain is asked for by itself), a pole point one within 1e-10 of a pole
// line.
TEST(LoopRepair, SeamAndPolePointsOfADomain) {
  wrParamDomain cylinder;
  cylinder.closedU = true;
  cylinder.uMin = 0.0;
  cylinder.uMax = 2 * kPi;
  cylinder.vMin = 0.0;
  cylinder.vMax = 1.0;
  cylinder.poleVMax = cylinder.anyPole = true;
  wrParamDomain torus = cylinder;
  torus.closedV = true;
  torus.vMax = 2 * kPi;
  torus.poleVMax = torus.anyPole = false;
  wrParamDomain vOnly = torus;
  vOnly.closedU = false;
  struct Case {
    const char* name;
    const wrParamDomain& domain;
    double u, v;
    int kind;
    bool uSeam, vSeam;
  } const cases[] = {
      {"cylinder inside", cylinder, 1.0, 0.5, 4, false, false},
      {"cylinder seam", cylinder, 2 * kPi - 1e-7, 0.5, 1, true, false},
      {"cylinder pole", cylinder, 1.0, 1.0, 2, false, false},
      {"cylinder pole near", cylinder, 1.0, 1.0 - 1e-9, 4, false, false},
      {"cylinder seam and pole", cylinder, 0.0, 1.0, 3, true, false},
      {"torus u seam", torus, 1e-7, 3.0, 1, true, false},
      {"torus v seam", torus, 3.0, 2 * kPi, 4, false, true},
      {"torus corner", torus, 0.0, 0.0, 1, true, true},
      {"closed in v", vOnly, 0.0, 2 * kPi - 1e-7, 1, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wrClassifyParamPoint(c.domain, c.u, c.v, 1e-6), c.kind);
    EXPECT_EQ(wrOnSeamLine(c.domain, c.u, c.v, 1e-6), c.kind == 1 || c.kind == 3);
    EXPECT_EQ(wrOnUSeam(c.domain, c.u, 1e-6), c.uSeam);
    EXPECT_EQ(wrOnVSeam(c.domain, c.v, 1e-6), c.vSeam);
  }
}

// The passes that move nodes across seams and poles: the unwrapping and the classes of loops that
// straddle a seam or wind round it, the jump across a seam made exact, a node at a pole corner
// sent to the line's other end by the loop's turn, the corners a diagonal jump passes, and the
// whole order on one loop.
TEST(LoopRepair, PassesAcrossSeamsAndPoles) {
  wrParamDomain cylinder;  // closed in u, period 2 pi, a pole line at v = 1
  cylinder.closedU = true;
  cylinder.uMin = 0.0;
  cylinder.uMax = 2 * kPi;
  cylinder.uPeriod = 2 * kPi;
  cylinder.uJump = 3 * kPi / 2;
  cylinder.vMin = 0.0;
  cylinder.vMax = 1.0;
  cylinder.vPeriod = 1.0;
  cylinder.poleVMax = cylinder.anyPole = true;
  wrParamDomain torus = cylinder;  // closed both ways, no poles
  torus.closedV = true;
  torus.vMax = 2 * kPi;
  torus.vPeriod = 2 * kPi;
  torus.vJump = 3 * kPi / 2;
  torus.poleVMax = torus.anyPole = false;
  wrNodePool pool;
  const double area = 1e-7;
  {
    // A square across the seam comes back in one piece, turning positively.
    stLoop loop = loopOf(pool, {{6.0, 0.2}, {0.2, 0.2}, {0.2, 0.4}, {6.0, 0.4}});
    loop.cutAtSeam = true;
    loop.unwrapAndClassify(cylinder, false, 1e-6, area);
    EXPECT_FALSE(loop.cutAtSeam);
    EXPECT_EQ(loop.windingClass, 1u);
    EXPECT_NEAR(loop.nodes[0]->u, 6.0 - 2 * kPi, 1e-12);
    EXPECT_NEAR(loop.nodes[3]->u, 6.0 - 2 * kPi, 1e-12);
    EXPECT_EQ(loop.nodes[1]->u, 0.2);
  }
  {
    // A circle round the cylinder keeps one jump and takes class 5 or 6; so does a small square
    // the other way round, which is 1 or 2; a sliver is 5 or 6 by its turn.
    stLoop round = loopOf(pool, {{0.5, 0.5}, {2.0, 0.5}, {3.5, 0.5}, {5.0, 0.5}, {6.2, 0.5}});
    round.unwrapAndClassify(cylinder, false, 1e-6, area);
    EXPECT_TRUE(round.windingClass == 5u || round.windingClass == 6u) << round.windingClass;
    stLoop square = loopOf(pool, {{1.0, 0.2}, {1.0, 0.4}, {1.2, 0.4}, {1.2, 0.2}});
    square.unwrapAndClassify(cylinder, false, 1e-6, area);
    EXPECT_EQ(square.windingClass, 2u);
    stLoop sliver = loopOf(pool, {{1.0, 0.2}, {1.2, 0.2}, {1.2, 0.2 + 1e-9}});
    sliver.unwrapAndClassify(cylinder, false, 1e-6, area);
    EXPECT_EQ(sliver.windingClass, 5u);
  }
  {
    // A node on the seam reached by a jump is moved to the seam's other side.
    stLoop loop = loopOf(pool, {{6.0, 0.3}, {0.0, 0.5}, {5.5, 0.8}});
    loop.windingClass = 2;
    loop.repairSeamJumps(cylinder, 1e-4);
    EXPECT_EQ(loop.nodes[1]->u, 2 * kPi);
    EXPECT_EQ(loop.nodes[0]->u, 6.0);
  }
  {
    // The corner (uMin, vMax) lies on the pole line: arriving from off the line and going on
    // along it, the node goes to uMax when the normal is reversed, and stays otherwise.
    for (bool reversed : {false, true}) {
      stLoop loop = loopOf(pool, {{1.0, 0.5}, {0.0, 1.0}, {3.0, 1.0}});
      loop.fixPoleCorners(cylinder, reversed, 1e-6);
      EXPECT_EQ(loop.nodes[1]->u, reversed ? 2 * kPi : 0.0) << reversed;
      EXPECT_EQ(loop.nodes[1]->v, 1.0);
    }
    stLoop corners = loopOf(pool, {{0.0, 0.0}, {2 * kPi, 0.0}, {2 * kPi, 2 * kPi}});
    EXPECT_THROW(corners.fixPoleCorners(torus, false, 1e-6), OdError);
  }
  {
    // A step from the corner (0, 0) straight across both seams goes round by (2 pi, 0) and the
    // far corner, all with the corner's 3d point.
    stLoop loop = loopOf(pool, {{0.0, 0.0}, {6.0, 6.0}, {3.0, 3.0}});
    loop.nodes[0]->pointIndex = 4;
    loop.insertCornerNodes(torus, pool, 1e-4);
    const std::vector<std::pair<double, double>> expected = {{0.0, 0.0},         {2 * kPi, 0.0}, {2 * kPi, 0.0},
                                                             {2 * kPi, 2 * kPi}, {6.0, 6.0},     {3.0, 3.0}};
    ASSERT_EQ(loop.nodes.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(loop.nodes[i]->u, expected[i].first) << i;
      EXPECT_EQ(loop.nodes[i]->v, expected[i].second) << i;
    }
    for (size_t i = 1; i < 4; ++i) EXPECT_EQ(loop.nodes[i]->pointIndex, 4) << i;
  }
  {
    // The whole order on the loops of a face: a closing entry is kept, a near duplicate merged,
    // a loop of two nodes dropped, and the box is that of all the nodes.
    std::vector<OdGePoint3d> points;
    const OdGePlane ground;
    wrFaceTessellator tess(ground, points, nullptr, pool);
    stLoop& square = tess.addLoop();
    square = loopOf(pool, {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.1 + 1e-9}, {0.9, 0.9}, {0.1, 0.9}});
    square.nodes.push_back(square.nodes.front());
    tess.addLoop() = loopOf(pool, {{0.3, 0.3}, {0.4, 0.4}});
    wrParamBox box;
    box.fromLoops(tess.loops);
    EXPECT_EQ(box.umin, 0.1);
    EXPECT_EQ(box.vmax, 0.9);
    wrParamDomain plane;
    plane.uMin = plane.vMin = -HUGE_VAL;
    plane.uMax = plane.vMax = HUGE_VAL;
    plane.planeOrNurbs = true;
    tess.prepareLoops(plane, false);
    ASSERT_EQ(tess.loops.size(), 1u);
    EXPECT_EQ(tess.loops[0].nodes.size(), 5u);
    EXPECT_EQ(tess.loops[0].nodes.front(), tess.loops[0].nodes.back());
    EXPECT_EQ(tess.loops[0].windingClass, 1u);
  }
}

// Crossings on one side: ordered by t, two at one t repaired to +1 then -1; a loop is cut where it
// jumps across the seam, reusing the nodes on the side lines; one that only touches the seam is
// not; a step that jumps in both directions marks the loop cut without a crossing.
TEST(SeamSides, CrossingsAndCuts) {
  wrBoxSide side(1000);
  side.addCrossing(0.5, 1, 0, 0, nullptr);
  side.addCrossing(0.2, -1, 0, 0, nullptr);
  side.addCrossing(0.2, -1, 1, 0, nullptr);
  side.sortCrossings();
  ASSERT_EQ(side.crossings.size(), 3u);
  EXPECT_EQ(side.crossings[0].kind, 1);
  EXPECT_EQ(side.crossings[1].kind, -1);
  EXPECT_EQ(side.crossings[2].t, 0.5);
  EXPECT_EQ(side.crossings[0].id / 1000, 1);

  OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), OdGeParamInterval(0.0, 2.0),
                        -kPi, kPi);
  std::unique_ptr<wrSurface> surface = wrMakeSurface(static_cast<OdGeSurface*>(cylinder.copy()));
  wrNodePool pool;
  wrEdgePool edges;
  std::vector<OdGePoint3d> points;
  wrFaceTessellator tess(surface->geSurface(), points, &edges, pool);
  std::vector<OdGeFlatPoint> circle, touching;
  line(circle, {0.5, -kPi}, {0.5, kPi}, 8);
  line(touching, {1.0, -kPi}, {1.5, -2.0}, 2);
  touching.emplace_back(1.5, -kPi);
  tess.loops.push_back(loopOf(pool, circle));
  tess.loops.push_back(loopOf(pool, touching));
  const size_t before = tess.loops[0].nodes.size();
  wrSeamSides sides(*surface, pool);
  sides.cutLoops(tess);
  EXPECT_TRUE(tess.loops[0].cutAtSeam);
  EXPECT_FALSE(tess.loops[1].cutAtSeam);
  // The closing step from v = pi back to -pi crosses at the circle's own end nodes.
  EXPECT_EQ(tess.loops[0].nodes.size(), before);
  ASSERT_EQ(sides.side(wrSeamSides::kVMax).crossings.size(), 1u);
  ASSERT_EQ(sides.side(wrSeamSides::kVMin).crossings.size(), 1u);
  EXPECT_EQ(sides.side(wrSeamSides::kVMax).crossings[0].node, tess.loops[0].nodes.back());
  EXPECT_EQ(sides.side(wrSeamSides::kVMin).crossings[0].node, tess.loops[0].nodes.front());

  OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  std::unique_ptr<wrSurface> both = wrMakeSurface(static_cast<OdGeSurface*>(torus.copy()));
  wrFaceTessellator diagonal(both->geSurface(), points, &edges, pool);
  diagonal.loops.push_back(loopOf(pool, {{-3.0, -3.0}, {3.0, 3.0}, {0.0, 1.0}}));
  wrSeamSides torusSides(*both, pool);
  torusSides.cutLoops(diagonal);
  EXPECT_TRUE(diagonal.loops[0].cutAtSeam);
  for (int s = 0; s < 4; ++s) EXPECT_TRUE(torusSides.side(s).crossings.empty());
}

// A torus face without loops is the box loop: four corners, one point of the surface.
TEST(SeamSides, AFaceWithoutLoopsIsTheBox) {
  OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  std::unique_ptr<wrSurface> surface = wrMakeSurface(static_cast<OdGeSurface*>(torus.copy()));
  wrNodePool pool;
  wrEdgePool edges;
  std::vector<OdGePoint3d> points;
  wrFaceTessellator tess(surface->geSurface(), points, &edges, pool);
  wrSeamSides sides(*surface, pool);
  sides.cutLoops(tess);
  sides.sortSides();
  ASSERT_TRUE(sides.addCorners(tess));
  ASSERT_EQ(tess.loops.size(), 1u);
  EXPECT_EQ(tess.loops[0].windingClass, 10u);
  ASSERT_EQ(tess.loops[0].nodes.size(), 4u);
  const OdGePoint3d first =
      surface->geSurface().evalPoint(OdGeFlatPoint(tess.loops[0].nodes[0]->u, tess.loops[0].nodes[0]->v));
  for (const stNode* n : tess.loops[0].nodes)
    EXPECT_NEAR(surface->geSurface().evalPoint(OdGeFlatPoint(n->u, n->v)).distanceTo(first), 0.0, 1e-9);
}

// The node and edge queries of the seam graph on a cylinder, where v = -pi and v = pi are one place.
TEST(SeamGraph, NodesEdgesAndCoincidence) {
  const OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                              OdGeParamInterval(0.0, 2.0, 1e-12), -kPi, kPi);
  stNode a, b, c;
  a.u = 1.0, a.v = -kPi;
  b.u = 1.0, b.v = kPi;
  c.u = 1.5, c.v = 0.0;
  EXPECT_FALSE(a.sameUv(b, 1e-9));
  stNode near;
  near.u = 1.0 + 1e-10, near.v = -kPi;
  EXPECT_TRUE(a.sameUv(near, 1e-9));
  std::vector<OdGePoint3d> points;
  EXPECT_TRUE(a.coincides(b, cylinder, points, 1e-9));
  EXPECT_EQ(points.size(), 2u);  // each node's point, evaluated once
  EXPECT_EQ(a.pointIndex, 0);
  EXPECT_TRUE(a.point3d(cylinder, points).isEqualTo(OdGePoint3d(-1, 0, 1)));
  EXPECT_EQ(points.size(), 2u);
  EXPECT_FALSE(a.coincides(c, cylinder, points, 1e-9));

  stEdge ac, bc;
  ac.connect(&a, &c, 7);
  bc.connect(&b, &c, 7);
  EXPECT_EQ(c.edgeAt(0)->otherEnd(&c) == &a || c.edgeAt(0)->otherEnd(&c) == &b, true);
  EXPECT_THROW(c.edgeAt(2), OdError);
  EXPECT_TRUE(c.removeEdgeTo(&a));
  EXPECT_FALSE(c.removeEdgeTo(&a));
  ASSERT_EQ(c.edgeCount(), 1u);
  EXPECT_EQ(c.edgeAt(0), &bc);

  // Seam links: a and b are twins across the seam. For the edge b-c, c's neighbour a is linked to
  // b's neighbour d only once d is there; the edge itself does not count.
  stEdge twins;
  twins.set(&a, &b, 0);
  a.appendLink(&twins);
  b.appendLink(&twins);
  ASSERT_EQ(a.linkCount(), 1u);
  EXPECT_EQ(a.linkAt(0), &twins);
  EXPECT_THROW(a.linkAt(1), OdError);
  stEdge *ei = nullptr, *ej = nullptr;
  stNode *far = nullptr, *ni = nullptr;
  a.removeEdge(&ac);
  ac.connect(&a, &c, 7);
  EXPECT_FALSE(c.hasLinkedNeighbour(&bc, ei, ej, far, ni));
  stNode d;
  d.u = 1.2, d.v = kPi;
  stEdge bd, dLink;
  bd.connect(&b, &d, 7);
  dLink.set(&d, &a, 0);
  d.appendLink(&dLink);
  ASSERT_TRUE(c.hasLinkedNeighbour(&bc, ei, ej, far, ni));
  EXPECT_EQ(ei, &ac);
  EXPECT_EQ(ej, &bd);
  EXPECT_EQ(far, &b);
  EXPECT_EQ(ni, &a);
  EXPECT_FALSE(c.hasLinkedNeighbour(&bd, ei, ej, far, ni));
  a.clearLinks();
  EXPECT_EQ(a.linkCount(), 0u);
  c.setMark();
  EXPECT_EQ(c.mark, 1);

  // Edge kinds from the triangles on their sides.
  const std::vector<OdGeVector3d> normals{{0, 0, 1}, {0, 0, 2}, {0, 1, 1}};
  struct Case {
    const char* name;
    OdInt32 side0, side1;
    std::intptr_t kind;
  } const cases[] = {
      {"one side only: boundary", 0, -1, 1},
      {"parallel normals: smooth", 0, 1, 2},
      {"a fold: crease", 0, 2, 3},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    stEdge e;
    e.setSides(k.side0, k.side1);
    e.classify(normals);
    EXPECT_EQ(e.owner, k.kind);
  }
  stEdge beyond;
  beyond.setSides(0, 3);
  EXPECT_THROW(beyond.classify(normals), OdError);
}

// Which faces have their normal reversed: a plane never, a curved surface when the face's flag differs
// from the surface's outward orientation.
TEST(SeamGraph, FaceNormalReversedByKindAndFlag) {
  const OdGeParamInterval height(0.0, 2.0, 1e-12);
  OdGeCylinder inward(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), height, -kPi, kPi);
  inward.assignOuterNormal(false);
  struct Case {
    const char* name;
    OdGeSurface* surface;
    bool plain, flagged;  // the answers without and with the face's reversal flag
  } const cases[] = {
      {"plane", new OdGePlane(), false, false},
      {"outward cylinder",
       new OdGeCylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), height, -kPi, kPi), true,
       false},
      {"inward cylinder", static_cast<OdGeSurface*>(inward.copy()), false, true},
      {"sphere", new OdGeSphere(1.0, OdGePoint3d()), true, false},
      {"torus", new OdGeTorus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1)), true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<wrSurface> surface = wrMakeSurface(c.surface);
    ASSERT_NE(surface, nullptr);
    surface->reversed = false;
    EXPECT_EQ(wrFaceNormalReversed(*surface), c.plain);
    surface->reversed = true;
    EXPECT_EQ(wrFaceNormalReversed(*surface), c.flagged);
  }
}

// A torus less the band between two tube circles, bounded by one loop that runs along the seam
// edge between them and back (tests/data/modeler/torus-with-seam-edge.sat): its cells pair up
// only once the loop passes have repaired the loop, and before they did the face was drawn as the
// band it leaves out. Drawn, it is the rest of the torus, facing out, with the band empty.
TEST(LoopRepair, AFaceBoundedAlongTheSeamIsDrawnAsItself) {
  const std::string text = fixtureText("torus-with-seam-edge.sat");
  ASSERT_FALSE(text.empty());
  OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(text);
  ASSERT_FALSE(body.isNull());
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  const double area = 4 * kPi * kPi * 3 - 2 * kPi * 3;  // the torus less a band one radian wide
  for (double angle : {15.0, 3.0}) {
    SCOPED_TRACE(angle);
    wrRenderSettings settings;
    settings.maxFacetAngle = angle;
    wrRenderCache cache;
    wrTessellateBrep(brep, settings, 1e-4, cache, nullptr, wrTessellator::kParamSpace);
    ASSERT_EQ(cache.faces.size(), 1u);
    EXPECT_EQ(cache.paramSpaceFaces, 1u);
    EXPECT_EQ(cache.stitchedFaces, 1u);
    const MeshMeasure m = measure(cache, 1e-6);
    EXPECT_NEAR(m.area, area, (angle == 3.0 ? 1e-3 : 2e-2) * area);
    int off = 0, inward = 0, inBand = 0;
    const wrFaceMesh& face = cache.faces.front();
    for (const OdGePoint3d& p : face.points) {
      double d;
      OdGeVector3d n;
      onTorus(p, d, n);
      off += d > 1e-9;
    }
    for (size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
      const OdGePoint3d& p = face.points[face.triangles[t]];
      const OdGePoint3d& q = face.points[face.triangles[t + 1]];
      const OdGePoint3d& r = face.points[face.triangles[t + 2]];
      const OdGePoint3d centre = p + ((q - p) + (r - p)) / 3.0;
      double d;
      OdGeVector3d n;
      onTorus(centre, d, n);
      if ((p - q).crossProduct(r - q).dot(n) <= 0.0) ++inward;
      const double around = std::atan2(centre.y, centre.x);
      inBand += around > 0.01 && around < 0.99;
    }
    EXPECT_EQ(off, 0);
    EXPECT_EQ(inward, 0);
    EXPECT_EQ(inBand, 0);
    // The shaded draw hands out those triangles as the face's shell.
    RecordingDraw draw;
    EXPECT_TRUE(body->drawWithFlags(&draw, kBrepDrawShaded, nullptr));
    EXPECT_EQ(draw.drawn.shells, 1);
  }
}

}  // namespace modeler_seam_stitch_test

namespace modeler_seam_stitch_test {

// Loops collected coedge by coedge on a sphere (latitude u with poles at +-pi/2, longitude v
// closed): how consecutive coedges join, at the pole, across the seam, and between NURBS edges and
// edges of other kinds; how loops close; and the loop queries.
TEST(CoedgeLoops, CoedgesJoinAtTheirMeetingPointsExceptAlongAPole) {
  const double half = kPi / 2;
  std::unique_ptr<wrSurface> sphere = wrMakeSurface(static_cast<OdGeSurface*>(OdGeSphere(1.0, OdGePoint3d()).copy()));
  wrNodePool pool;
  wrEdgePool edges;
  std::vector<OdGePoint3d> points;
  auto uvs = [](const stLoop& loop) {
    std::vector<std::pair<double, double>> out;
    for (const stNode* n : loop.nodes) out.emplace_back(n->u, n->v);
    return out;
  };
  using P = std::vector<std::pair<double, double>>;
  {
    wrFaceTessellator tess(*sphere, points, &edges, pool);
    EXPECT_THROW(tess.lastLoop(), OdError);
    EXPECT_THROW(tess.removeLoopAt(0), OdError);
    EXPECT_TRUE(tess.onDegenerateSide({half, 0.0}, {half, 1.0}, 1e-8));
    EXPECT_FALSE(tess.onDegenerateSide({half, 1.0}, {half, 1.0}, 1e-8));
    EXPECT_FALSE(tess.onDegenerateSide({0.2, 0.0}, {0.2, 1.0}, 1e-8));
    EXPECT_FALSE(tess.onDegenerateSide({0.2, 0.0}, {0.3, 0.0}, 1e-8));

    // Up a meridian to the north pole, down another: both pole points stay, the loop runs along
    // the pole; the last coedge ends on the first point and closes on a node of its own there.
    tess.addLoop();
    tess.clearCoedgeFlags();
    tess.appendCoedgePolyline({{0.0, 0.0}, {half, 0.0}}, false);
    tess.appendCoedgePolyline({{half, 1.0}, {0.0, 1.0}}, false);
    tess.appendCoedgePolyline({{0.0, 1.0}, {0.0, 0.0}}, false);
    tess.closeCurrentLoop();
    EXPECT_EQ(uvs(tess.lastLoop()), (P{{0, 0}, {half, 0}, {half, 1}, {0, 1}, {0, 0}}));

    // Across the seam: v = pi and v = -pi are one 3d point, so both stay; a coedge that starts
    // away from where the last ended does not bring its first point.
    tess.addLoop();
    tess.clearCoedgeFlags();
    tess.appendCoedgePolyline({{0.2, 3.0}, {0.2, kPi}}, false);
    tess.appendCoedgePolyline({{0.2, -kPi}, {0.4, -3.0}}, false);
    tess.appendCoedgePolyline({{0.5, -3.0}, {0.3, 3.0}}, false);
    EXPECT_EQ(uvs(tess.lastLoop()), (P{{0.2, 3}, {0.2, kPi}, {0.2, -kPi}, {0.4, -3}, {0.3, 3}}));
    // Its ends differ and do not lie on a pole: the last entry becomes the first node.
    tess.closeCurrentLoop();
    ASSERT_EQ(tess.lastLoop().nodes.size(), 5u);
    EXPECT_EQ(tess.lastLoop().nodes.back(), tess.lastLoop().nodes.front());

    // A coedge of another kind after a NURBS edge takes the NURBS edge's end to its own start;
    // after NURBS edges alone nothing moves.
    tess.addLoop();
    tess.clearCoedgeFlags();
    tess.appendCoedgePolyline({{0.0, 0.0}, {0.5, 0.0}}, true);
    stNode* end = tess.lastLoop().nodes.back();
    end->point3d(sphere->geSurface(), points);
    tess.appendCoedgePolyline({{0.5001, 0.0}, {0.5, 0.5}}, false);
    EXPECT_EQ(end->u, 0.5001);
    EXPECT_EQ(end->pointIndex, -1);
    tess.appendCoedgePolyline({{0.5, 0.5001}, {0.1, 0.5}}, true);
    tess.appendCoedgePolyline({{0.1, 0.5001}, {0.0001, 0.0}}, true);
    EXPECT_EQ(uvs(tess.lastLoop()), (P{{0, 0}, {0.5001, 0}, {0.5, 0.5}, {0.1, 0.5}, {0.0001, 0}}));
    // NURBS edges first and last: neither end wins; the ends differ, the last entry is the first.
    tess.closeCurrentLoop();
    EXPECT_EQ(tess.lastLoop().nodes.back(), tess.lastLoop().nodes.front());
    EXPECT_EQ(tess.lastLoop().nodes.back()->u, 0.0);

    tess.addLoop();
    EXPECT_EQ(tess.faceListSizes(), std::make_pair(size_t{15}, size_t{18}));
    tess.removeLoopAt(1);
    EXPECT_EQ(tess.loops.size(), 3u);
    EXPECT_EQ(tess.faceListSizes(), std::make_pair(size_t{10}, size_t{12}));
  }
  {
    // A later loop records its first coedge's flag: a NURBS edge first and another kind last,
    // the first entry becomes the last node (the other edge's end wins).
    // The first loop of a face records no first flag: its first NURBS edge does not win there.
    wrFaceTessellator tess(*sphere, points, &edges, pool);
    tess.addLoop();
    tess.appendCoedgePolyline({{0.0, 0.0}, {0.3, 0.0}}, true);
    tess.appendCoedgePolyline({{0.3, 0.0}, {0.0, 0.3}}, false);
    tess.closeCurrentLoop();
    EXPECT_EQ(uvs(tess.lastLoop()), (P{{0, 0}, {0.3, 0}, {0, 0}}));
    EXPECT_EQ(tess.lastLoop().nodes.front(), tess.lastLoop().nodes.back());
    tess.addLoop();
    tess.clearCoedgeFlags();
    tess.appendCoedgePolyline({{0.0, 1.0}, {0.5, 1.0}, {0.5, 1.5}}, true);
    tess.appendCoedgePolyline({{0.5, 1.5}, {0.0, 1.5}, {0.0001, 1.0}}, false);
    tess.closeCurrentLoop();
    const stLoop& loop = tess.lastLoop();
    EXPECT_EQ(loop.nodes.front(), loop.nodes.back());
    EXPECT_EQ(loop.nodes.front()->u, 0.0001);
  }
  {
    // A loop of more than two nodes whose ends lie on one pole side closes along it.
    wrFaceTessellator tess(*sphere, points, &edges, pool);
    tess.addLoop();
    tess.appendCoedgePolyline({{half, 0.5}, {0.5, 0.2}, {half, 0.1}}, false);
    tess.closeCurrentLoop();
    EXPECT_EQ(uvs(tess.lastLoop()), (P{{half, 0.5}, {0.5, 0.2}, {half, 0.1}, {half, 0.5}}));
    EXPECT_TRUE(tess.loopEndsOnDegenerateSide(0, 2, 1e-8));
    EXPECT_THROW(tess.loopEndsOnDegenerateSide(0, 9, 1e-8), OdError);
  }
  {
    // A node dropped keeps its neighbours' lists as they are.
    stNode a, b;
    stEdge e;
    e.connect(&a, &b, 0);
    wrFaceTessellator::dropNode(&a);
    EXPECT_TRUE(a.edges.empty());
    EXPECT_EQ(a.dropped, 1);
    EXPECT_EQ(b.edges.size(), 1u);
  }
}

// The side records: first and last crossings, the thousand ids of a side; and on a NURBS surface
// closed in v with its u start collapsed (a four-sided pyramid), a step between two points of the
// apex runs along the pole and cuts nothing, while the same jump off the apex is cut.
TEST(SeamSides, SideRecordsAndStepsAlongANurbsPole) {
  wrBoxSide side(2000);
  EXPECT_THROW(side.firstCrossing(), OdError);
  EXPECT_THROW(side.lastCrossing(), OdError);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(side.addCrossing(0.001 * i, i % 2 ? -1 : 1, 0, i, nullptr), 2000 + i);
  EXPECT_THROW(side.addCrossing(2.0, 1, 0, 0, nullptr), OdError);
  EXPECT_EQ(side.firstCrossing().id, 2000);
  EXPECT_EQ(side.lastCrossing().id, 2999);

  const OdGePoint3d apex(0, 0, 1);
  const OdGePoint3d ring[] = {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0}, {1, 0, 0}};
  OdGePoint3dArray net;
  for (int j = 0; j < 5; ++j) net.push_back(apex);
  for (const OdGePoint3d& p : ring) net.push_back(p);
  const double uKnots[] = {0, 0, 1, 1};
  const double vKnots[] = {0, 0, 1, 2, 3, 4, 4};
  OdGeNurbSurface pyramid;
  pyramid.set(1, 1, 0, 0, 2, 5, net, OdGeDoubleArray(), OdGeKnotSequence(4, uKnots), OdGeKnotSequence(7, vKnots));
  std::unique_ptr<wrSurface> surface = wrMakeSurface(static_cast<OdGeSurface*>(pyramid.copy()));
  ASSERT_TRUE(surface);
  wrParamDomain domain;
  domain.fill(*surface);
  ASSERT_TRUE(domain.closedV);
  ASSERT_TRUE(domain.poleUMin);
  wrNodePool pool;
  wrEdgePool edges;
  std::vector<OdGePoint3d> points;
  wrFaceTessellator tess(surface->geSurface(), points, &edges, pool);
  tess.loops.push_back(loopOf(pool, {{0.0, 3.9}, {0.0, 0.1}, {0.5, 1.0}}));
  tess.loops.push_back(loopOf(pool, {{0.5, 3.9}, {0.5, 0.1}, {0.8, 1.0}}));
  wrSeamSides sides(*surface, pool);
  sides.cutLoops(tess);
  EXPECT_FALSE(tess.loops[0].cutAtSeam);
  EXPECT_TRUE(tess.loops[1].cutAtSeam);
  EXPECT_EQ(sides.side(wrSeamSides::kVMax).crossings.size(), 1u);
  EXPECT_EQ(sides.side(wrSeamSides::kVMin).crossings.size(), 1u);
}

// Refining loops in their graph on a sphere (latitude u, poles at +-pi/2; longitude v closed): a
// segment along the seam and its copy on the other side get the same new nodes, pairwise linked,
// sharing vertices, the copy's loop taking them through its graph; a segment along the pole gets
// nodes on the pole's one vertex; short segments stay.
TEST(SeamGraph, RefinementKeepsSeamCopiesInStepAndPolesOnOneVertex) {
  const double half = kPi / 2;
  std::unique_ptr<wrSurface> sphere = wrMakeSurface(static_cast<OdGeSurface*>(OdGeSphere(1.0, OdGePoint3d()).copy()));
  wrNodePool pool;
  wrEdgePool edges;
  std::vector<OdGePoint3d> points;
  wrFaceTessellator tess(*sphere, points, &edges, pool);
  tess.loops.push_back(loopOf(pool, {{-1.0, -kPi}, {1.0, -kPi}, {1.0, -kPi + 0.1}, {-1.0, -kPi + 0.1}}));
  tess.loops.push_back(loopOf(pool, {{1.0, kPi}, {-1.0, kPi}, {-1.0, kPi - 0.1}, {1.0, kPi - 0.1}}));
  tess.loops.push_back(loopOf(pool, {{half, -0.3}, {half, 0.3}, {half - 0.1, 0.0}}));
  stNode* p0 = tess.loops[0].nodes[0];
  stNode* p1 = tess.loops[0].nodes[1];
  stNode* p2 = tess.loops[0].nodes[2];
  stNode* q0 = tess.loops[1].nodes[0];
  stNode* q1 = tess.loops[1].nodes[1];
  stNode* r0 = tess.loops[2].nodes[0];
  stNode* r1 = tess.loops[2].nodes[1];
  tess.linkLoopEdges();
  for (auto [x, y] : {std::make_pair(p0, q1), std::make_pair(p1, q0)}) {
    stEdge* link = edges.allocate();
    link->set(x, y, 0);
    x->appendLink(link);
    y->appendLink(link);
  }
  tess.refineLoopsInGraph(*sphere);

  auto between = [](const stLoop& loop, const stNode* from, const stNode* to) {
    std::vector<stNode*> run;
    size_t at = 0;
    while (loop.nodes[at] != from) ++at;
    for (size_t k = at + 1; loop.nodes[k % loop.nodes.size()] != to; ++k)
      run.push_back(loop.nodes[k % loop.nodes.size()]);
    return run;
  };
  const std::vector<stNode*> here = between(tess.loops[0], p0, p1);
  std::vector<stNode*> there = between(tess.loops[1], q0, q1);
  std::reverse(there.begin(), there.end());
  ASSERT_GE(here.size(), 7u);  // 2 radians in steps of at most 15 degrees
  ASSERT_EQ(there.size(), here.size());
  for (size_t k = 0; k < here.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_DOUBLE_EQ(here[k]->u, there[k]->u);
    EXPECT_EQ(here[k]->v, -kPi);
    EXPECT_EQ(there[k]->v, kPi);
    EXPECT_TRUE(here[k]->isLinkedTo(there[k]));
    EXPECT_GE(here[k]->pointIndex, 0);
    EXPECT_EQ(here[k]->pointIndex, there[k]->pointIndex);
    EXPECT_TRUE(here[k]->isAdjacent(k == 0 ? p0 : here[k - 1]));
    EXPECT_TRUE(there[k]->isAdjacent(k == 0 ? q1 : there[k - 1]));
  }
  EXPECT_NEAR(here[1]->u - here[0]->u, here[0]->u - p0->u, 1e-12);
  // The short step of 0.1 from p1 stays single.
  const std::vector<stNode*>& first = tess.loops[0].nodes;
  const size_t at = static_cast<size_t>(std::find(first.begin(), first.end(), p1) - first.begin());
  ASSERT_LT(at + 1, first.size());
  EXPECT_EQ(first[at + 1], p2);

  const std::vector<stNode*> pole = between(tess.loops[2], r0, r1);
  ASSERT_GE(pole.size(), 1u);
  ASSERT_GE(r0->pointIndex, 0);
  for (const stNode* n : pole) {
    EXPECT_EQ(n->u, half);
    EXPECT_EQ(n->pointIndex, r0->pointIndex);
    EXPECT_TRUE(n->links.empty());
  }
}

// With the graph, cutting joins the two ends of each cut by a seam link; a torus face without
// loops gets its box, whose four corners are one vertex and linked across both seams.
TEST(SeamSides, CutsAndCornersAreLinkedAcrossTheSeams) {
  OdGeTorus torus(3.0, 1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1));
  std::unique_ptr<wrSurface> surface = wrMakeSurface(static_cast<OdGeSurface*>(torus.copy()));
  wrNodePool pool;
  wrEdgePool edges;
  std::vector<OdGePoint3d> points;
  {
    wrFaceTessellator tess(surface->geSurface(), points, &edges, pool);
    wrSeamSides sides(*surface, pool);
    sides.useGraph(&edges, &points);
    sides.cutLoops(tess);
    sides.sortSides();
    ASSERT_TRUE(sides.addCorners(tess));
    ASSERT_EQ(tess.loops.size(), 1u);
    const std::vector<stNode*>& box = tess.loops[0].nodes;
    ASSERT_EQ(box.size(), 4u);
    EXPECT_EQ(points.size(), 1u);
    for (const stNode* n : box) {
      EXPECT_EQ(n->pointIndex, 0);
      EXPECT_EQ(n->links.size(), 2u);
    }
  }
  {
    // A loop round the tube, across the seam v = pi once: the cut's two nodes are twins.
    const OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                                OdGeParamInterval(0.0, 2.0, 1e-12), -kPi, kPi);
    std::unique_ptr<wrSurface> closed = wrMakeSurface(static_cast<OdGeSurface*>(cylinder.copy()));
    wrFaceTessellator tess(closed->geSurface(), points, &edges, pool);
    tess.loops.push_back(loopOf(pool, {{0.5, 2.5}, {0.7, -2.5}, {1.5, -2.5}, {1.5, 2.5}}));
    wrSeamSides sides(*closed, pool);
    sides.useGraph(&edges, &points);
    sides.cutLoops(tess);
    const std::vector<stNode*>& nodes = tess.loops[0].nodes;
    int linked = 0;
    for (const stNode* n : nodes) linked += n->links.empty() ? 0 : 1;
    EXPECT_EQ(linked, 4);
    ASSERT_EQ(nodes.size(), 8u);
    EXPECT_TRUE(nodes[1]->isLinkedTo(nodes[2]));
    EXPECT_EQ(nodes[1]->v, kPi);
    EXPECT_EQ(nodes[2]->v, -kPi);
    EXPECT_DOUBLE_EQ(nodes[1]->u, 0.6);
  }
}

// Stitching in the graph: a loop on a cylinder (v the angle, closed) that crosses the seam twice
// becomes two cells; the segments that crossed the seam leave the graph and the cells' sides
// along the seam lines enter it, so that every cell is a closed chain of edges.
TEST(SeamSides, StitchingInTheGraphClosesTheCellsWithEdges) {
  const OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0),
                              OdGeParamInterval(0.0, 2.0, 1e-12), -kPi, kPi);
  std::unique_ptr<wrSurface> closed = wrMakeSurface(static_cast<OdGeSurface*>(cylinder.copy()));
  wrNodePool pool;
  wrEdgePool edges;
  std::vector<OdGePoint3d> points;
  bool stitched = false;
  for (int attempt = 0; attempt < 2 && !stitched; ++attempt) {
    pool.rewind();
    edges.rewind();
    wrFaceTessellator tess(closed->geSurface(), points, &edges, pool);
    tess.loops.push_back(loopOf(pool, {{0.5, 2.5}, {0.7, -2.5}, {1.5, -2.5}, {1.5, 2.5}}));
    wrSeamSides sides(*closed, pool);
    sides.useGraph(&edges, &points);
    sides.cutLoops(tess);
    if (attempt == 1) sides.flipSideKinds();
    sides.sortSides();
    ASSERT_TRUE(sides.addCorners(tess));
    sides.sortSides();
    tess.linkLoopEdges();
    const std::vector<stNode*> cut = tess.loops[0].nodes;
    ASSERT_EQ(cut.size(), 8u);
    ASSERT_TRUE(cut[1]->isAdjacent(cut[2]));  // the crossing segment, before stitching
    if (!sides.stitchCells(tess.loops)) continue;
    stitched = true;
    ASSERT_EQ(tess.loops.size(), 2u);
    for (const stLoop& cell : tess.loops) {
      ASSERT_EQ(cell.nodes.size(), 4u);
      for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(cell.nodes[i]->isAdjacent(cell.nodes[(i + 1) % 4])) << i;
    }
    EXPECT_FALSE(cut[1]->isAdjacent(cut[2]));
    EXPECT_FALSE(cut[5]->isAdjacent(cut[6]));
    // The new sides run along the seam lines: (0.6, -pi) to (1.5, -pi) and (0.6, pi) to (1.5, pi).
    EXPECT_TRUE(cut[2]->isAdjacent(cut[5]));
    EXPECT_TRUE(cut[1]->isAdjacent(cut[6]));
  }
  EXPECT_TRUE(stitched);
}

}  // namespace modeler_seam_stitch_test

namespace modeler_seam_stitch_test {

namespace {

// The model text of one four-sided patch of the fixtures' torus (major radius 3, minor 1, about z),
// from major angle phi0 to phi1 and tube angle theta0 to theta1 (radians; the tube angle is 0 on the
// outer equator and pi/2 on top).
std::string torusPatchText(double phi0, double phi1, double theta0, double theta1) {
  auto vertexPoint = [](double phi, double theta) {
    const double ring = 3.0 + std::cos(theta);
    return OdGePoint3d(ring * std::cos(phi), ring * std::sin(phi), std::sin(theta));
  };
  char buffer[4096];
  std::string out =
      "700 26 1 0 \n@20 Halvern ACIS Builder @12 ACIS 7.00 NT @24 Thu Dec 17 17:45:27 2026 \n"
      "1 9.9999999999999995e-07 1e-10 \n"
      "body $-1 -1 $-1 $1 $-1 $-1 #\nlump $-1 -1 $-1 $-1 $2 $0 #\nshell $-1 -1 $-1 $-1 $-1 $3 $-1 $1 #\n"
      "face $-1 -1 $-1 $-1 $4 $2 $-1 $5 forward single #\nloop $-1 -1 $-1 $-1 $6 $3 #\n"
      "torus-surface $-1 -1 $-1 0 0 0 0 0 1 3 1 1 0 0 forward_v I I I I #\n"
      "coedge $-1 -1 $-1 $7 $9 $-1 $10 forward $4 $-1 #\ncoedge $-1 -1 $-1 $8 $6 $-1 $11 forward $4 $-1 #\n"
      "coedge $-1 -1 $-1 $9 $7 $-1 $12 reversed $4 $-1 #\ncoedge $-1 -1 $-1 $6 $8 $-1 $13 reversed $4 $-1 #\n";
  std::snprintf(buffer, sizeof buffer,
                "edge $-1 -1 $-1 $14 %.17g $15 %.17g $6 $18 forward @7 unknown #\n"
                "edge $-1 -1 $-1 $15 %.17g $16 %.17g $7 $19 forward @7 unknown #\n"
                "edge $-1 -1 $-1 $17 %.17g $16 %.17g $8 $20 forward @7 unknown #\n"
                "edge $-1 -1 $-1 $14 %.17g $17 %.17g $9 $21 forward @7 unknown #\n"
                "vertex $-1 -1 $-1 $10 $22 #\nvertex $-1 -1 $-1 $10 $23 #\n"
                "vertex $-1 -1 $-1 $11 $24 #\nvertex $-1 -1 $-1 $12 $25 #\n",
                phi0, phi1, theta0, theta1, phi0, phi1, theta0, theta1);
  out += buffer;
  // The curves of the edges: the ring at theta0, the tube circle at phi1, the ring at theta1, the
  // tube circle at phi0.
  auto ring = [&](double theta) {
    std::snprintf(buffer, sizeof buffer, "ellipse-curve $-1 -1 $-1 0 0 %.17g 0 0 1 %.17g 0 0 1 I I #\n",
                  std::sin(theta), 3.0 + std::cos(theta));
    out += buffer;
  };
  auto tube = [&](double phi) {
    std::snprintf(buffer, sizeof buffer, "ellipse-curve $-1 -1 $-1 %.17g %.17g 0 %.17g %.17g 0 %.17g %.17g 0 1 I I #\n",
                  3 * std::cos(phi), 3 * std::sin(phi), std::sin(phi), -std::cos(phi), std::cos(phi), std::sin(phi));
    out += buffer;
  };
  ring(theta0);
  tube(phi1);
  ring(theta1);
  tube(phi0);
  for (const OdGePoint3d& p :
       {vertexPoint(phi0, theta0), vertexPoint(phi1, theta0), vertexPoint(phi1, theta1), vertexPoint(phi0, theta1)}) {
    std::snprintf(buffer, sizeof buffer, "point $-1 -1 $-1 %.17g %.17g %.17g #\n", p.x, p.y, p.z);
    out += buffer;
  }
  return out + "End-of-ACIS-data \n";
}

}  // namespace

// Torus patches placed across neither, one or both of the torus's seams (the tube angle and the
// ring angle both run from -pi to pi): each is drawn as itself, on the surface, facing out, with
// its area and no triangle outside its angles, and with about as many triangles as the same patch
// away from the seams (a patch whose cells missed a corner was drawn again over grid lines through
// every edge sample, some hundred times as many).
TEST(SeamStitch, TorusPatchesAcrossOneOrBothSeams) {
  const double q = kPi / 4;
  struct Case {
    double phi0, phi1, theta0, theta1;
    size_t like;  // the case of the same patch away from the seams
  } const cases[] = {
      {-q, q, -q, q, 0},  // across neither
      {-q, q, 3 * q, 5 * q, 0},  // centred on the tube's seam
      {3 * q, 5 * q, -q, q, 0},  // centred on the ring's seam
      {3 * q, 5 * q, 3 * q, 5 * q, 0},  // centred on both
      {-1.0, 1.0, -0.85, 0.85, 4},  // across neither
      {2.0, 4.0, 2.5, 4.2, 4},  // across both, off centre
  };
  std::map<std::pair<size_t, double>, OdUInt64> counts;
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.phi0 << ".." << c.phi1 << " x " << c.theta0 << ".." << c.theta1);
    OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(torusPatchText(c.phi0, c.phi1, c.theta0, c.theta1));
    ASSERT_FALSE(body.isNull());
    OdBrBrep brep;
    ASSERT_TRUE(body->fillBrep(brep));
    const double area = (c.phi1 - c.phi0) * (3.0 * (c.theta1 - c.theta0) + std::sin(c.theta1) - std::sin(c.theta0));
    for (double angle : {15.0, 3.0}) {
      SCOPED_TRACE(angle);
      wrRenderSettings settings;
      settings.maxFacetAngle = angle;
      wrRenderCache cache;
      wrTessellateBrep(brep, settings, 1e-4, cache, nullptr, wrTessellator::kParamSpace);
      ASSERT_EQ(cache.faces.size(), 1u);
      EXPECT_EQ(cache.paramSpaceFaces, 1u);
      const MeshMeasure m = measure(cache, 1e-6);
      EXPECT_NEAR(m.area, area, (angle == 3.0 ? 1e-3 : 2e-2) * area);
      EXPECT_EQ(overusedEdges(cache), 0);
      int off = 0, inward = 0, outside = 0;
      const wrFaceMesh& face = cache.faces.front();
      for (const OdGePoint3d& p : face.points) {
        double d;
        OdGeVector3d n;
        onTorus(p, d, n);
        off += d > 1e-9;
      }
      auto within = [](double a, double lo, double hi) {
        const double r = std::remainder(a - (lo + hi) / 2, 2 * kPi);
        return std::fabs(r) <= (hi - lo) / 2 + 1e-6;
      };
      for (size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
        const OdGePoint3d& p = face.points[face.triangles[t]];
        const OdGePoint3d& r = face.points[face.triangles[t + 1]];
        const OdGePoint3d& s = face.points[face.triangles[t + 2]];
        const OdGePoint3d centre = p + ((r - p) + (s - p)) / 3.0;
        double d;
        OdGeVector3d n;
        onTorus(centre, d, n);
        if ((p - r).crossProduct(s - r).dot(n) <= 0.0) ++inward;
        const double phi = std::atan2(centre.y, centre.x);
        const double theta = std::atan2(centre.z, std::hypot(centre.x, centre.y) - 3.0);
        outside += !within(phi, c.phi0, c.phi1) || !within(theta, c.theta0, c.theta1);
      }
      EXPECT_EQ(off, 0);
      EXPECT_EQ(inward, 0);
      EXPECT_EQ(outside, 0);
      counts[{i, angle}] = m.triangles;
      const OdUInt64 alike = counts.at({c.like, angle});
      EXPECT_LE(m.triangles, 2 * alike) << alike;
      EXPECT_GE(2 * m.triangles, alike) << alike;
    }
  }
}

}  // namespace modeler_seam_stitch_test
