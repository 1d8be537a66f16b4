// The parameter-space tessellation: the face graph's records and pools, cells of the graph into
// triangles, plane faces with holes, the grid over a face, and whole bodies that must come out
// watertight with their analytic areas.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/surfaces/OdGePlane.h"
#include "modeler/render/wrFaceTessellator.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_param_tessellator_test {

using namespace modelertest;

namespace {

constexpr double kPi = 3.141592653589793;

stNode* nodeAt(wrNodePool& pool, double u, double v) {
  stNode* n = pool.allocate();
  n->u = u;
  n->v = v;
  return n;
}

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

// Graph edges between triangles: how many carry two triangle sides and how many one.
void countSides(const std::vector<stLoop>& triangles, int& interior, int& boundary) {
  std::set<const stEdge*> seen;
  interior = boundary = 0;
  for (const stLoop& t : triangles)
    for (int k = 0; k < 3; ++k) {
      const stEdge* e = t.nodes[k]->findEdgeTo(t.nodes[(k + 1) % 3]);
      ASSERT_NE(e, nullptr);
      if (!seen.insert(e).second) continue;
      if (e->side0 >= 0 && e->side1 >= 0)
        ++interior;
      else
        ++boundary;
    }
}

}  // namespace

TEST(ParamGraph, DirectionAnglesAndTheirOrderAtANode) {
  struct Case {
    double du, dv, angle;
  };
  const Case cases[] = {
      {0.0, 0.0, 0.0},  // no length
      {1.0, -1e-11, 0.0},  // just below the axis still counts as 0
      {1.0, 0.0, 0.0},    {0.0, 1.0, kPi / 2}, {-1.0, 0.0, kPi}, {0.0, -1.0, 1.5 * kPi},
  };
  for (const Case& c : cases) EXPECT_NEAR(stDirectionAngle(c.du, c.dv), c.angle, 1e-12) << c.du << " " << c.dv;
  EXPECT_NEAR(stDirectionAngle(1.0, -1e-9), 2 * kPi, 1e-8);

  wrNodePool nodes;
  wrEdgePool edges;
  stNode* o = nodeAt(nodes, 0, 0);
  stNode* stranger = nodeAt(nodes, 5, 5);
  // Angles 0.5, 0.5 and 0.2 inserted in that order: 0.2 first, the two equal ones as inserted.
  stEdge* first = edges.allocate();
  first->connect(o, nodeAt(nodes, std::cos(0.5), std::sin(0.5)), 0);
  stEdge* second = edges.allocate();
  second->connect(o, nodeAt(nodes, 2 * std::cos(0.5), 2 * std::sin(0.5)), 0);
  stEdge* third = edges.allocate();
  third->connect(o, nodeAt(nodes, std::cos(0.2), std::sin(0.2)), 0);
  ASSERT_EQ(o->edges.size(), 3u);
  EXPECT_EQ(o->edges[0], third);
  EXPECT_EQ(o->edges[1], first);
  EXPECT_EQ(o->edges[2], second);
  EXPECT_EQ(o->previousEdge(third), second);  // cyclic
  EXPECT_EQ(first->angleFrom(stranger), kStNoAngle);
  EXPECT_NEAR(first->angleFrom(first->node1), 0.5 + kPi, 1e-12);

  // An edge in the same direction within 1e-10 is answered instead of inserted.
  stNode* p = nodeAt(nodes, 0, 0);
  stEdge* along = edges.allocate();
  along->connect(p, nodeAt(nodes, std::cos(1.0), std::sin(1.0)), 0);
  stEdge* close = edges.allocate();
  close->set(p, nodeAt(nodes, std::cos(1.0 + 5e-11), std::sin(1.0 + 5e-11)), 0);
  EXPECT_EQ(p->insertEdgeUnique(close), along);
  EXPECT_EQ(p->edges.size(), 1u);
}

TEST(ParamGraph, SplittingReusesTheHalvesThatExist) {
  struct Case {
    const char* name;
    bool haveA, haveB;
  };
  const Case cases[] = {{"neither", false, false}, {"to B", false, true}, {"to A", true, false}, {"both", true, true}};
  for (const Case& c : cases) {
    wrNodePool nodes;
    wrEdgePool edges;
    stNode* a = nodeAt(nodes, 0, 0);
    stNode* b = nodeAt(nodes, 2, 0);
    stNode* p = nodeAt(nodes, 1, 0);
    stEdge* e = edges.allocate();
    e->connect(a, b, 7);
    if (c.haveA) edges.allocate()->connect(p, a, 0);
    if (c.haveB) edges.allocate()->connect(p, b, 0);
    e->splitAt(p, edges);
    // Whatever existed, the graph is a - p - b with the owner carried, and no edge a - b.
    EXPECT_FALSE(a->isAdjacent(b)) << c.name;
    ASSERT_NE(a->findEdgeTo(p), nullptr) << c.name;
    ASSERT_NE(b->findEdgeTo(p), nullptr) << c.name;
    EXPECT_EQ(a->findEdgeTo(p)->owner, 7) << c.name;
    EXPECT_EQ(b->findEdgeTo(p)->owner, 7) << c.name;
    EXPECT_EQ(a->edges.size(), 1u) << c.name;
    EXPECT_EQ(b->edges.size(), 1u) << c.name;
    EXPECT_EQ(p->edges.size(), 2u) << c.name;
    EXPECT_EQ(e->dead != 0, c.haveA) << c.name;  // e itself stays as (a, p) unless that existed
  }
}

TEST(ParamGraph, PoolsGrowByChunksAndHandOutCleanRecordsAfterARewind) {
  wrNodePool pool;
  EXPECT_EQ(pool.chunkCount(), 0u);
  pool.rewind();  // nothing to rewind
  for (int i = 0; i < 30; ++i) pool.allocate();
  EXPECT_EQ(pool.chunkCount(), 1u);
  pool.raiseNextChunkSize(500);
  pool.allocate();
  EXPECT_EQ(pool.chunkCount(), 2u);
  EXPECT_EQ(pool.nextChunkSize(), 1000u);  // the 500 chunk is made, the one after holds twice that

  wrEdgePool edges;
  stNode* used = pool.allocate();
  used->u = 3;
  used->pointIndex = 4;
  stNode* other = pool.allocate();
  edges.allocate()->connect(used, other, 1);
  used->links.push_back(edges.allocate());
  used->mark = 1;
  pool.rewind();
  edges.rewind();
  // Every record comes back as the default one, whichever chunk it is in.
  for (size_t i = 0; i < 600; ++i) {
    const stNode* n = pool.allocate();
    ASSERT_TRUE(n->edges.empty() && n->links.empty() && n->pointIndex == -1 && n->mark == 0 && n->u == 0.0) << i;
  }
  const stEdge* e = edges.allocate();
  EXPECT_TRUE(e->node0 == nullptr && e->side0 == -1 && e->angle == kStNoAngle && e->dead == 0);
}

TEST(ParamGraph, CellsBecomeTrianglesWithOneEdgePerSide) {
  wrNodePool nodes;
  wrEdgePool edges;
  struct Case {
    const char* name;
    std::vector<OdGeFlatPoint> points;
    size_t triangles;
    int interior, boundary;
  };
  const Case cases[] = {
      {"square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 2, 1, 4},
      {"collinear", {{0, 0}, {1, 0}, {2, 0}}, 0, 0, 0},
      {"L shape", {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}}, 4, 3, 6},
  };
  for (const Case& c : cases) {
    stLoop cell;
    for (const OdGeFlatPoint& p : c.points) cell.nodes.push_back(nodeAt(nodes, p.x, p.y));
    std::vector<stLoop> triangles;
    stTriangulateSimple(cell, triangles, edges);
    EXPECT_EQ(triangles.size(), c.triangles) << c.name;
    int interior = 0, boundary = 0;
    countSides(triangles, interior, boundary);
    EXPECT_EQ(interior, c.interior) << c.name;
    EXPECT_EQ(boundary, c.boundary) << c.name;
    nodes.rewind();
    edges.rewind();
  }
}

// Grid segments become edges grouped by their line value (within 1e-10), each segment with nodes
// of its own; their ends are listed with the loop edges they lie on.
TEST(ParamGraph, GridSegmentsGroupByValueAndKnowTheirLoopEdges) {
  wrNodePool nodes;
  wrEdgePool edges;
  const double u = 0.5;
  const std::vector<OdGeLineSeg2d> segments = {{{u, 0.0}, {u, 0.2}},         {{u, 0.2}, {u, 0.4}},
                                               {{u, 0.6}, {u, 1.0}},         {{u + 5e-11, 0.0}, {u, 0.3}},
                                               {{u + 5e-11, 0.5}, {u, 0.9}}, {{u + 2e-10, 0.0}, {u + 2e-10, 1.0}}};
  wrIsolineEdges lines(edges, nodes);
  lines.build({}, 0);
  EXPECT_TRUE(lines.groups.empty());
  lines.build(segments, 0);
  ASSERT_EQ(lines.groups.size(), 2u);
  EXPECT_EQ(lines.groups[0].size(), 5u);
  EXPECT_EQ(lines.groups[1].size(), 1u);
  std::set<const stNode*> ends;
  for (const auto& group : lines.groups)
    for (const stEdge* e : group) {
      ends.insert(e->node0);
      ends.insert(e->node1);
      EXPECT_EQ(e->node0->edgeCount(), 1u);
      EXPECT_EQ(e->owner, 0);
    }
  EXPECT_EQ(ends.size(), 12u);  // touching segments share no node
  EXPECT_EQ(lines.groups[0][1]->node0->v, 0.2);

  // A unit square loop; its segments 0 (bottom) and 2 (top) hold every segment's ends.
  const OdGePlane plane;
  std::vector<OdGePoint3d> points;
  wrFaceTessellator tess(plane, points, &edges, nodes);
  stLoop& square = tess.addLoop();
  for (const OdGeFlatPoint& p : {OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 0), OdGeFlatPoint(1, 1), OdGeFlatPoint(0, 1)})
    square.nodes.push_back(nodeAt(nodes, p.x, p.y));
  tess.linkLoopEdges();
  std::vector<std::pair<OdInt32, OdInt32>> pairs(6, {0, 2});
  wrIsolineEnds listed;
  listed.appendFromGroups(tess, lines.groups, pairs);
  ASSERT_EQ(listed.nodes.size(), 12u);
  ASSERT_EQ(listed.loopEdges.size(), 12u);
  EXPECT_EQ(listed.nodes[0], lines.groups[0][0]->node0);
  EXPECT_EQ(listed.nodes[11], lines.groups[1][0]->node1);
  EXPECT_EQ(listed.loopEdges[0], tess.edgeOfSegment(0));
  EXPECT_EQ(listed.loopEdges[1], tess.edgeOfSegment(2));
  pairs.pop_back();
  wrIsolineEnds fewer;
  EXPECT_THROW(fewer.appendFromGroups(tess, lines.groups, pairs), OdError);
  wrIsolineEnds past;
  EXPECT_THROW(past.appendFromGroups(tess, lines.groups, std::vector<std::pair<OdInt32, OdInt32>>(6, {0, 4})), OdError);
}

// A plate with a square hole on the xy plane: as one polygon without a limit on edge lengths, and
// over a grid when the settings limit them; the triangles cover the plate minus the hole exactly.
TEST(ParamTessellator, PlateWithAHoleWithAndWithoutAGrid) {
  const OdGePlane plane;
  struct Case {
    double edgeLength;
    bool grid;
  };
  for (const Case& c : {Case{0.0, false}, Case{0.5, true}, Case{0.13, true}}) {
    wrNodePool nodes;
    wrEdgePool edges;
    std::vector<OdGePoint3d> points;
    wrFaceTessellator tess(plane, points, &edges, nodes);
    tess.addLoop();
    tess.appendPoints({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}});
    tess.addLoop();
    tess.appendPoints({{1, 1}, {1, 2}, {2, 2}, {2, 1}});
    tess.closeLoops();
    ASSERT_FALSE(tess.dropDegenerateLoops());
    tess.classifyLoops();
    EXPECT_EQ(tess.loops[0].windingClass, 2u);
    EXPECT_EQ(tess.loops[1].windingClass, 1u);
    wrRenderSettings settings;
    settings.maxFacetEdgeLength = c.edgeLength;
    const wrGridSteps steps = wrMaxGridSteps(plane, settings);
    std::vector<stLoop> triangles;
    if (!c.grid) {
      EXPECT_EQ(steps.u, 0.0);
      tess.linkLoopEdges();
      tess.triangulatePlanarFace(triangles);
    } else {
      EXPECT_NEAR(steps.u, c.edgeLength / std::sqrt(2.0), 1e-12);
      const wrGrid grid = wrGridOver(tess.parameterBox(), steps);
      tess.refineLoopSegments(grid.du, grid.dv);
      tess.linkLoopEdges();
      tess.mergeCoincidentNodes();
      tess.triangulateOverGrid(grid, triangles);
      // No triangle side is longer than a grid cell's diagonal (and a bit for the snapped ends).
      for (const stLoop& t : triangles)
        for (int k = 0; k < 3; ++k) {
          const stNode* a = t.nodes[k];
          const stNode* b = t.nodes[(k + 1) % 3];
          EXPECT_LE(std::hypot(a->u - b->u, a->v - b->v), 2.5 * std::hypot(grid.du, grid.dv)) << c.edgeLength;
        }
    }
    EXPECT_NEAR(paramArea(triangles), 12.0 - 1.0, 1e-9) << c.edgeLength;
    int interior = 0, boundary = 0;
    countSides(triangles, interior, boundary);
    // Euler: a plate with one hole has as many boundary sides as loop nodes.
    EXPECT_EQ(static_cast<size_t>(boundary), tess.totalNodeCount()) << c.edgeLength;
    if (c.grid)
      EXPECT_GT(triangles.size(), 40u) << c.edgeLength;
    else
      EXPECT_EQ(triangles.size(), 8u);
  }
}

// An L-shaped plate whose inner side runs along a grid line, its nodes apart in their last bits
// (as samples of a seam-crossing edge come out): the side is boundary, so the line gives one
// stroke up to the notch and none along the side, and the cells cover the plate exactly.
TEST(ParamTessellator, AGridLineAlongALoopSideEndsAtIt) {
  const OdGePlane plane;
  const double half = 0.5, above = std::nextafter(half, 1.0), below = std::nextafter(half, 0.0);
  struct Case {
    const char* name;
    double corner, middle, inner;  // the v of the side's three nodes, from the outer edge inwards
  } const cases[] = {
      {"exact", half, half, half},
      {"lowest inside", half, above, below},
      {"lowest at the corner", below, above, half},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wrNodePool nodes;
    wrEdgePool edges;
    std::vector<OdGePoint3d> points;
    wrFaceTessellator tess(plane, points, &edges, nodes);
    tess.addLoop();
    tess.appendPoints({{0, 0}, {1, 0}, {1, c.corner}, {0.75, c.middle}, {0.5, c.inner}, {0.5, 1}, {0, 1}});
    tess.closeLoops();
    ASSERT_FALSE(tess.dropDegenerateLoops());
    tess.classifyLoops();
    wrGrid grid;
    grid.uFirst = grid.vFirst = -1e-9;
    grid.du = grid.dv = 0.25;
    std::vector<wrStroke> uStrokes, vStrokes;
    tess.gridStrokes(grid, uStrokes, vStrokes);
    int atHalf = 0;
    for (const wrStroke& s : vStrokes) {
      if (std::fabs(s.from.y - half) > 1e-6) continue;
      ++atHalf;
      EXPECT_NEAR(std::min(s.from.x, s.to.x), 0.0, 1e-12);
      EXPECT_NEAR(std::max(s.from.x, s.to.x), 0.5, 1e-12);
    }
    EXPECT_EQ(atHalf, 1);
    tess.linkLoopEdges();
    tess.mergeCoincidentNodes();
    std::vector<stLoop> triangles;
    tess.triangulateOverGrid(grid, triangles);
    EXPECT_NEAR(paramArea(triangles), 0.75, 1e-9);
  }
}

TEST(ParamTessellator, RefinementSplitsLongSegmentsIntoEqualParts) {
  const OdGePlane plane;
  struct Case {
    double length, step;
    size_t newPerLongSide;
  };
  // A thin rectangle: its two sides along u are long, the two across it short.
  const Case cases[] = {
      {1.0, 1.0, 0},  // exactly one step: untouched
      {2.5, 1.0, 2},  // ceil(2.5 + 1) = 4 points: two new nodes, three equal parts
      {0.5, 0.45, 1},  // just over a step: at least three points, one new node
  };
  for (const Case& c : cases) {
    for (bool in3d : {false, true}) {
      wrNodePool nodes;
      std::vector<OdGePoint3d> points;
      wrFaceTessellator tess(plane, points, nullptr, nodes);
      tess.addLoop();
      tess.appendPoints({{0, 0}, {c.length, 0}, {c.length, 1e-3}, {0, 1e-3}});
      if (in3d)
        tess.refineLoopSegments(0.0, 0.0, c.step);  // the xy plane: lengths are parameters
      else
        tess.refineLoopSegments(c.step, 0.0);
      const auto& n = tess.loops[0].nodes;
      ASSERT_EQ(n.size(), 4 + 2 * c.newPerLongSide) << c.length << " " << in3d;
      for (size_t i = 0; i <= c.newPerLongSide; ++i)
        EXPECT_NEAR(n[i + 1]->u - n[i]->u, c.length / (c.newPerLongSide + 1), 1e-12) << c.length;
    }
  }
}

// Bodies whose faces the parameter-space tessellation takes: watertight, with the analytic area,
// every face through the new path, and the settings' edge length showing in the triangle count.
TEST(ParamTessellator, PlaneBodiesAreWatertightAtEveryEdgeLength) {
  struct Case {
    const char* name;
    void (*make)(OdModelerGeometryImpl&);
    double area;
  };
  const double wedgeArea = 2 * 2 + 2 * 3 + 0.5 * 2 * 3 * 2 + 2 * std::sqrt(4.0 + 9.0);
  const Case cases[] = {
      {"box", [](OdModelerGeometryImpl& b) { b.makeBox(1, 2, 3); }, 2 * (2 + 3 + 6)},
      {"wedge", [](OdModelerGeometryImpl& b) { b.makeWedge(2, 2, 3); }, wedgeArea},
  };
  for (const Case& c : cases) {
    OdUInt64 previous = 0;
    for (double edgeLength : {0.0, 1.0, 0.3}) {
      OdSmartPtr<OdModelerGeometryImpl> body = newBody();
      c.make(*body);
      OdBrBrep brep;
      ASSERT_TRUE(body->fillBrep(brep)) << c.name;
      wrRenderSettings settings;
      settings.maxFacetEdgeLength = edgeLength;
      wrRenderCache cache;
      wrTessellateBrep(brep, settings, 1e-3, cache, nullptr, wrTessellator::kParamSpace);
      EXPECT_EQ(cache.paramSpaceFaces, cache.faces.size()) << c.name << " " << edgeLength;
      const MeshMeasure mesh = measure(cache, 1e-7);
      EXPECT_NEAR(mesh.area, c.area, 1e-9 * c.area) << c.name << " " << edgeLength;
      EXPECT_EQ(mesh.unpairedEdges, 0u) << c.name << " " << edgeLength;
      EXPECT_GT(mesh.triangles, previous) << c.name << " " << edgeLength;
      previous = mesh.triangles;
      std::printf("%s edge length %g: %llu triangles\n", c.name, edgeLength,
                  static_cast<unsigned long long>(mesh.triangles));
    }
  }
}

}  // namespace modeler_param_tessellator_test

namespace modeler_param_tessellator_test {

// The primitive solids, curved ones included: their faces across seams and poles come out of the
// parameter plane too, closed and within 1e-3 of the analytic area at a fine facet angle; the
// facet angle and edge length change the triangle count as they say.
TEST(ParamTessellator, PrimitiveSolidsAreClosedWithTheirAnalyticArea) {
  struct Case {
    const char* name;
    void (*make)(OdModelerGeometryImpl&);
    double area;
  };
  const double slant = std::sqrt(2.0 * 2.0 + 1.0);
  const Case cases[] = {
      {"cylinder", [](OdModelerGeometryImpl& b) { b.makeFrustum(2, 1, 1, 1); }, 2 * kPi + 2 * kPi * 2},
      {"cone", [](OdModelerGeometryImpl& b) { b.makeFrustum(2, 1, 1, 0); }, kPi + kPi * slant},
      {"frustum", [](OdModelerGeometryImpl& b) { b.makeFrustum(2, 2, 2, 1); },
       4 * kPi + kPi + kPi * (2 + 1) * std::sqrt(4.0 + 1.0)},
      {"sphere", [](OdModelerGeometryImpl& b) { b.makeSphere(1.5); }, 4 * kPi * 1.5 * 1.5},
      {"torus", [](OdModelerGeometryImpl& b) { b.makeTorus(3, 1); }, 4 * kPi * kPi * 3 * 1},
  };
  for (const Case& c : cases) {
    OdUInt64 previous = 0;
    for (double angle : {15.0, 3.0}) {
      OdSmartPtr<OdModelerGeometryImpl> body = newBody();
      c.make(*body);
      OdBrBrep brep;
      ASSERT_TRUE(body->fillBrep(brep)) << c.name;
      wrRenderSettings settings;
      settings.maxFacetAngle = angle;
      wrRenderCache cache;
      // The grid runs through every sample of the circles, which follow the finer of the
      // deviation and the angle: a coarse deviation lets the angle show.
      wrTessellateBrep(brep, settings, 1e-2, cache, nullptr, wrTessellator::kParamSpace);
      const MeshMeasure mesh = measure(cache, 1e-6);
      EXPECT_EQ(cache.paramSpaceFaces, cache.faces.size()) << c.name << " " << angle;
      EXPECT_EQ(mesh.unpairedEdges, 0u) << c.name << " " << angle;
      if (angle == 3.0) {
        EXPECT_NEAR(mesh.area, c.area, 1e-3 * c.area) << c.name;
      }
      EXPECT_GT(mesh.triangles, previous) << c.name << " " << angle;
      previous = mesh.triangles;
      std::printf("%s angle %g: %u of %zu faces, %llu triangles, area %.6f of %.6f\n", c.name, angle,
                  cache.paramSpaceFaces, cache.faces.size(), static_cast<unsigned long long>(mesh.triangles), mesh.area,
                  c.area);
    }
  }
}

}  // namespace modeler_param_tessellator_test

namespace modeler_param_tessellator_test {

// Every vertex lies on the surface, every triangle within the sagitta of one grid step of it, and
// both the triangles' (p - q) x (r - q) and the vertex normals point out of the body.
TEST(ParamTessellator, TrianglesStayNearTheSurfaceAndFaceOutwards) {
  struct Case {
    const char* name;
    void (*make)(OdModelerGeometryImpl&);
    // The nearest point of the analytic surface and its outward normal.
    void (*nearest)(const OdGePoint3d&, OdGePoint3d&, OdGeVector3d&);
    double radius;  // of the curvature that sets the sagitta
  };
  const Case cases[] = {
      {"sphere", [](OdModelerGeometryImpl& b) { b.makeSphere(1.5); },
       [](const OdGePoint3d& p, OdGePoint3d& q, OdGeVector3d& n) {
         n = p.asVector().normal();
         q = OdGePoint3d() + n * 1.5;
       },
       1.5},
      {"torus", [](OdModelerGeometryImpl& b) { b.makeTorus(3, 1); },
       [](const OdGePoint3d& p, OdGePoint3d& q, OdGeVector3d& n) {
         const OdGePoint3d core = OdGePoint3d() + OdGeVector3d(p.x, p.y, 0.0).normal() * 3.0;
         n = (p - core).normal();
         q = core + n;
       },
       // The minor circle's sagitta and what the major circle's bend adds across a cell.
       1.5},
  };
  for (const Case& c : cases) {
    for (double angle : {15.0, 6.0}) {
      OdSmartPtr<OdModelerGeometryImpl> body = newBody();
      c.make(*body);
      OdBrBrep brep;
      ASSERT_TRUE(body->fillBrep(brep));
      wrRenderSettings settings;
      settings.maxFacetAngle = angle;
      wrRenderCache cache;
      wrTessellateBrep(brep, settings, 1e-4, cache, nullptr, wrTessellator::kParamSpace);
      ASSERT_EQ(cache.paramSpaceFaces, cache.faces.size()) << c.name;
      const double step = angle * kPi / 180.0;
      const double sagitta = c.radius * (1.0 - std::cos(step));
      double deepest = 0.0;
      int inward = 0, badNormals = 0;
      for (const wrFaceMesh& face : cache.faces) {
        ASSERT_EQ(face.vertexNormals.size(), face.points.size());
        for (size_t i = 0; i < face.points.size(); ++i) {
          OdGePoint3d q;
          OdGeVector3d n;
          c.nearest(face.points[i], q, n);
          EXPECT_NEAR(face.points[i].distanceTo(q), 0.0, 1e-9) << c.name;
          if (face.vertexNormals[i].dot(n) < 0.99) ++badNormals;
        }
        for (size_t t = 0; t + 2 < face.triangles.size(); t += 3) {
          const OdGePoint3d& p = face.points[face.triangles[t]];
          const OdGePoint3d& q = face.points[face.triangles[t + 1]];
          const OdGePoint3d& r = face.points[face.triangles[t + 2]];
          const OdGePoint3d centre = p + ((q - p) + (r - p)) / 3.0;
          OdGePoint3d onSurface;
          OdGeVector3d n;
          c.nearest(centre, onSurface, n);
          deepest = std::max(deepest, centre.distanceTo(onSurface));
          if ((p - q).crossProduct(r - q).dot(n) <= 0.0) ++inward;
        }
      }
      EXPECT_EQ(inward, 0) << c.name << " " << angle;
      EXPECT_EQ(badNormals, 0) << c.name << " " << angle;
      EXPECT_LE(deepest, sagitta) << c.name << " " << angle;
      EXPECT_GT(deepest, 0.05 * sagitta) << c.name << " " << angle << ": the grid is no finer than asked";
    }
  }
}

}  // namespace modeler_param_tessellator_test

namespace modeler_param_tessellator_test {

// Loops that bound nothing are done with nothing to draw; loops that cross themselves or each other,
// or are too large to cut, are refused (the strips take the face), never a wrong mesh.
TEST(ParamTessellator, BadLoopsAreRefusedOrEmpty) {
  const OdGePlane plane;
  std::vector<OdGeFlatPoint> circle;
  for (int i = 0; i < 40000; ++i) circle.emplace_back(std::cos(i * 2 * kPi / 40000), std::sin(i * 2 * kPi / 40000));
  const double nan = std::nan("");
  struct Case {
    const char* name;
    std::vector<std::vector<OdGeFlatPoint>> loops;
    double edgeLength;
    wrParamFaceResult expected;
  };
  const Case cases[] = {
      {"collinear", {{{0, 0}, {1, 0}, {2, 0}}}, 0.0, wrParamFaceResult::kEmpty},
      {"two points", {{{0, 0}, {1, 1}}}, 0.0, wrParamFaceResult::kEmpty},
      {"symmetric bow tie", {{{0, 0}, {1, 1}, {1, 0}, {0, 1}}}, 0.3, wrParamFaceResult::kEmpty},
      {"figure eight", {{{0, 0}, {2, 2}, {2, 0}, {0, 1}}}, 0.3, wrParamFaceResult::kFailed},
      {"hole across the boundary",
       {{{0, 0}, {2, 0}, {2, 2}, {0, 2}}, {{1, 1}, {3, 1}, {3, 1.5}, {1, 1.5}}},
       0.3,
       wrParamFaceResult::kFailed},
      {"too many points for one polygon", {circle}, 0.0, wrParamFaceResult::kFailed},
      {"a grid finer than the work allowed",
       {{{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}}},
       1e-3,
       wrParamFaceResult::kFailed},
      {"not finite points are skipped",
       {{{0, 0}, {nan, 0}, {1, 0}, {1, 1}, {0, HUGE_VAL}, {0, 1}}},
       0.3,
       wrParamFaceResult::kDone},
  };
  for (const Case& c : cases) {
    wrNodePool nodes;
    wrEdgePool edges;
    wrRenderSettings settings;
    settings.maxFacetEdgeLength = c.edgeLength;
    std::vector<stLoop> triangles;
    EXPECT_EQ(static_cast<int>(wrTriangulateParamLoops(plane, c.loops, settings, nodes, edges, triangles)),
              static_cast<int>(c.expected))
        << c.name;
    if (c.expected == wrParamFaceResult::kDone) {
      EXPECT_NEAR(paramArea(triangles), 1.0, 1e-9) << c.name;
    }
  }
}

}  // namespace modeler_param_tessellator_test

namespace modeler_param_tessellator_test {

// Star-shaped plates with a hole, at grid steps from coarse to fine: every weave covers the plate
// minus the hole exactly, also where a short grid stroke crosses a sharp corner of the plate and
// both its ends go to the corner.
TEST(ParamTessellator, StarPlatesWithHolesAreCovered) {
  const OdGePlane plane;
  unsigned seed = 12345;
  auto random = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int shape = 0; shape < 40; ++shape) {
    std::vector<OdGeFlatPoint> outer, hole;
    const int n = 5 + shape % 17;
    for (int i = 0; i < n; ++i) {
      const double a = 2 * kPi * (i + 0.3 * random()) / n;
      const double r = 2.0 + 1.5 * random();
      outer.emplace_back(r * std::cos(a), r * std::sin(a));
    }
    for (int i = 0; i < 6; ++i) {
      const double a = -2 * kPi * i / 6;
      hole.emplace_back(0.2 + 0.6 * std::cos(a), 0.1 + 0.6 * std::sin(a));
    }
    for (double edgeLength : {1.5, 0.7, 0.31, 0.1}) {
      wrNodePool nodes;
      wrEdgePool edges;
      wrRenderSettings settings;
      settings.maxFacetEdgeLength = edgeLength;
      std::vector<stLoop> triangles;
      const wrParamFaceResult result = wrTriangulateParamLoops(plane, {outer, hole}, settings, nodes, edges, triangles);
      ASSERT_EQ(static_cast<int>(result), static_cast<int>(wrParamFaceResult::kDone)) << shape << " " << edgeLength;
      double twice = 0.0;
      for (const auto* loop : {&outer, &hole})
        for (size_t i = 0; i < loop->size(); ++i)
          twice += (*loop)[i].x * (*loop)[(i + 1) % loop->size()].y - (*loop)[i].y * (*loop)[(i + 1) % loop->size()].x;
      EXPECT_NEAR(paramArea(triangles), 0.5 * twice, 1e-9) << shape << " " << edgeLength;
    }
  }
}

}  // namespace modeler_param_tessellator_test
