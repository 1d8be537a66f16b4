// Edges sampled once for the faces on both sides, and the curved faces' grid lines through the
// samples of their edges: the side of a cylinder or frustum comes out as quads between its
// circles, with no fans beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "geometry/curves/OdGeCurve3d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/surfaces/OdGeNurbSurface.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrEdgeSampler.h"
#include "modeler/render/wrFaceTable.h"
#include "modeler/render/wrFaceTessellator.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_edge_sampler_test {

using namespace modelertest;

namespace {

constexpr double kPi = 3.141592653589793;

// The angle of a point about the z axis, folded into [0, 2 pi).
double angleOf(const OdGePoint3d& p) {
  double a = std::atan2(p.y, p.x);
  if (a < 0.0) a += 2 * kPi;
  if (2 * kPi - a < 1e-9) a = 0.0;
  return a;
}

struct EdgeView {
  OdBrEdge edge;
  bool straight = false;
  int faces = 0;
};

// Every distinct edge of the body with how many loops use it.
std::vector<EdgeView> edgesOf(const OdBrBrep& brep) {
  std::map<const void*, EdgeView> byRecord;
  OdBrBrepFaceTraverser faces;
  if (faces.attachToBrep(brep) != 0) return {};
  for (; !faces.atEnd(); faces.advance()) {
    OdBrFaceLoopTraverser loops;
    if (loops.attachToFace(faces.currentFace()) != 0) continue;
    for (; !loops.atEnd(); loops.advance()) {
      OdBrLoopEdgeTraverser edges;
      if (edges.attachToLoop(loops.currentLoop()) != 0) continue;
      for (; !edges.atEnd(); edges.advance()) {
        const OdBrEdge edge = edges.currentEdge();
        EdgeView& view = byRecord[edge.record()];
        view.edge = edge;
        std::unique_ptr<OdGeCurve3d> curve(edge.curveCopy());
        view.straight = curve && curve->isKindOf(OdGe::kLineSeg3d);
        ++view.faces;
      }
    }
  }
  std::vector<EdgeView> out;
  for (auto& [key, view] : byRecord) out.push_back(view);
  return out;
}

}  // namespace

// A cylinder and a frustum (whose circles differ in length, so their own samples differ): each edge
// is sampled once; a straight edge keeps its two ends; both circles end with the same angles, the
// union of what each had, by chord deviation and over the face table alike; and every triangle of
// the side, drawn from the shared samples, has a ruling (two corners at one angle).
TEST(EdgeSampler, CirclesShareTheirAnglesAndTheSideIsQuads) {
  struct Case {
    const char* name;
    double top;
  };
  const Case cases[] = {{"cylinder", 1.0}, {"frustum", 0.4}};
  for (const Case& c : cases) {
    OdSmartPtr<OdModelerGeometryImpl> body = newBody();
    body->makeFrustum(2, 1, 1, c.top);
    OdBrBrep brep;
    ASSERT_TRUE(body->fillBrep(brep)) << c.name;
    const std::vector<EdgeView> edges = edgesOf(brep);
    wrEdgeSampler sampler;
    sampler.sampleBrep(brep, wrRenderSettings(), 1e-3, 15.0 * kPi / 180.0);
    EXPECT_EQ(sampler.edgeCount(), edges.size()) << c.name;
    std::vector<std::set<long long>> circles;
    for (const EdgeView& e : edges) {
      const std::vector<OdGePoint3d>* samples = sampler.samplesOf(e.edge);
      ASSERT_NE(samples, nullptr) << c.name;
      if (e.straight) {
        EXPECT_EQ(samples->size(), 2u) << c.name;
        continue;
      }
      // Each circle alone, at this deviation, has its own count; together they share one.
      std::set<long long> angles;
      for (const OdGePoint3d& p : *samples) angles.insert(std::llround(angleOf(p) * 1e7));
      circles.push_back(angles);
    }
    ASSERT_EQ(circles.size(), 2u) << c.name;
    EXPECT_EQ(circles[0], circles[1]) << c.name;
    EXPECT_GT(circles[0].size(), 24u) << c.name << ": finer than the angle alone";

    // The faces are drawn from the samples shared over the face table: both circles get the same
    // angles there too.
    wrFaceTable table;
    table.build(brep, nullptr);
    std::vector<OdGePoint3d> points;
    wrEdgeSampler shared(&points);
    ASSERT_TRUE(shared.sampleBrep(brep, table, wrRenderSettings())) << c.name;
    std::vector<std::set<long long>> sharedCircles;
    for (const wrEdgeSamples& e : shared.edges) {
      if (e.params.size() <= 2) continue;
      std::set<long long> angles;
      for (OdInt32 i : e.pointIndices) angles.insert(std::llround(angleOf(points[static_cast<size_t>(i)]) * 1e7));
      sharedCircles.push_back(angles);
    }
    ASSERT_EQ(sharedCircles.size(), 2u) << c.name;
    EXPECT_EQ(sharedCircles[0], sharedCircles[1]) << c.name;

    wrRenderCache cache;
    wrTessellateBrep(brep, wrRenderSettings(), 1e-3, cache, nullptr, wrTessellator::kParamSpace);
    EXPECT_EQ(cache.paramSpaceFaces, cache.faces.size()) << c.name;
    EXPECT_EQ(measure(cache, 1e-7).unpairedEdges, 0u) << c.name;
    int sides = 0;
    for (const wrFaceMesh& mesh : cache.faces) {
      if (mesh.planar) continue;
      ++sides;
      // Quads between the circles: as many triangles as two per sample step of a circle.
      EXPECT_EQ(mesh.triangles.size() / 3, 2 * sharedCircles[0].size()) << c.name;
      for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3) {
        double a[3];
        for (int k = 0; k < 3; ++k) a[k] = angleOf(mesh.points[static_cast<size_t>(mesh.triangles[t + k])]);
        const bool ruled =
            std::fabs(a[0] - a[1]) < 1e-9 || std::fabs(a[1] - a[2]) < 1e-9 || std::fabs(a[0] - a[2]) < 1e-9;
        EXPECT_TRUE(ruled) << c.name << " triangle " << t / 3 << ": " << a[0] << " " << a[1] << " " << a[2];
      }
    }
    EXPECT_EQ(sides, 1) << c.name;
  }
}

// The given line values: period copies inside the box, equal steps across wide gaps, and nothing
// when no value falls strictly inside.
TEST(EdgeSampler, GridLinesThroughGivenValues) {
  struct Case {
    const char* name;
    std::vector<double> values;
    double lo, hi, period, step;
    std::vector<double> lines;
  };
  const Case cases[] = {
      {"inside only", {0.0, 0.5, 1.0, 1.5}, 0.0, 2.0, 0.0, 0.0, {0.5, 1.0, 1.5}},
      {"period copies", {0.25}, 0.0, 2.0, 1.0, 0.0, {0.25, 1.25}},
      {"gap filled by the step", {1.0}, 0.0, 2.0, 0.0, 0.4, {1.0 / 3, 2.0 / 3, 1.0, 4.0 / 3, 5.0 / 3}},
      {"none inside", {0.0, 2.0, 3.0}, 0.0, 2.0, 0.0, 0.5, {}},
      {"duplicates once", {0.5, 0.5, 1.5}, 0.0, 2.0, 2.0, 0.0, {0.5, 1.5}},
  };
  for (const Case& c : cases) {
    const std::vector<double> lines = wrGridLinesThrough(c.values, c.lo, c.hi, c.period, c.step);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], c.lines[i], 1e-12) << c.name << " " << i;
  }
}

}  // namespace modeler_edge_sampler_test

namespace modeler_edge_sampler_test {

// With an edge length the circles and the seam line are split for the plane and the curved face
// alike: the bodies stay closed, every face comes from the parameter plane, and no triangle side
// is much longer than asked.
TEST(EdgeSampler, EdgeLengthsSplitSharedEdgesForBothFaces) {
  struct Case {
    const char* name;
    double height, radius, top;
  };
  const Case cases[] = {{"cylinder", 2, 1, 1}, {"frustum", 2, 2, 1}, {"cone", 3, 1, 0}};
  for (const Case& c : cases) {
    for (double edgeLength : {0.5, 0.2}) {
      OdSmartPtr<OdModelerGeometryImpl> body = newBody();
      body->makeFrustum(c.height, c.radius, c.radius, c.top);
      OdBrBrep brep;
      ASSERT_TRUE(body->fillBrep(brep)) << c.name;
      wrRenderSettings settings;
      settings.maxFacetEdgeLength = edgeLength;
      wrRenderCache cache;
      wrTessellateBrep(brep, settings, 1e-3, cache, nullptr, wrTessellator::kParamSpace);
      EXPECT_EQ(cache.paramSpaceFaces, cache.faces.size()) << c.name << " " << edgeLength;
      EXPECT_EQ(measure(cache, 1e-7).unpairedEdges, 0u) << c.name << " " << edgeLength;
      double longest = 0.0;
      for (const wrFaceMesh& mesh : cache.faces)
        for (size_t t = 0; t + 2 < mesh.triangles.size(); t += 3)
          for (int k = 0; k < 3; ++k) {
            const OdGePoint3d& a = mesh.points[static_cast<size_t>(mesh.triangles[t + k])];
            const OdGePoint3d& b = mesh.points[static_cast<size_t>(mesh.triangles[t + (k + 1) % 3])];
            longest = std::max(longest, a.distanceTo(b));
          }
      // Cells are at most a step square; their diagonals stay near the length.
      EXPECT_LT(longest, 1.5 * edgeLength) << c.name << " " << edgeLength;
    }
  }
}

}  // namespace modeler_edge_sampler_test

namespace modeler_edge_sampler_test {

// The model files of curved solids (cones whose circles sit on planes, a sphere, tori, a spindle
// torus) and an open box: the mesh from the parameter plane, with what falls back to the strips,
// has the strips' area and is as closed as theirs.
TEST(EdgeSampler, ModelFilesKeepTheirAreaAndStayClosed) {
  const char* const files[] = {"cylinder.sat", "cone.sat",     "sphere.sat",
                               "torus.sat",    "open-box.sat", "../acis/torus_spindle.sat"};
  for (const char* file : files) {
    const std::string text = fixtureText(file);
    ASSERT_FALSE(text.empty()) << file;
    OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(text);
    ASSERT_FALSE(body.isNull()) << file;
    OdBrBrep brep;
    ASSERT_TRUE(body->fillBrep(brep)) << file;
    for (double angle : {15.0, 3.0}) {
      wrRenderSettings settings;
      settings.maxFacetAngle = angle;
      wrRenderCache strips, param;
      wrTessellateBrep(brep, settings, 1e-3, strips);
      wrTessellateBrep(brep, settings, 1e-3, param, nullptr, wrTessellator::kParamSpace);
      const MeshMeasure a = measure(strips, 1e-6), b = measure(param, 1e-6);
      EXPECT_EQ(param.faces.size(), strips.faces.size()) << file;
      EXPECT_NEAR(b.area, a.area, 0.01 * a.area) << file << " " << angle;
      EXPECT_LE(b.unpairedEdges, a.unpairedEdges) << file << " " << angle;
      std::printf(
          "%s angle %g: %u of %zu faces in parameter space, %llu triangles (strips %llu), area %.6f (%.6f), unpaired "
          "%llu (%llu)\n",
          file, angle, param.paramSpaceFaces, param.faces.size(), static_cast<unsigned long long>(b.triangles),
          static_cast<unsigned long long>(a.triangles), b.area, a.area,
          static_cast<unsigned long long>(b.unpairedEdges), static_cast<unsigned long long>(a.unpairedEdges));
    }
  }
}

}  // namespace modeler_edge_sampler_test

namespace modeler_edge_sampler_test {

// NURBS grid lines on the knots: short spans merged away, each span with its extra lines, the
// box ends left out.
TEST(NurbsGrid, LinesSitOnTheKnotsWithTheirExtraLines) {
  struct Case {
    const char* name;
    std::vector<double> knots;
    int extra;
    double lo, hi;
    std::vector<double> lines;
  };
  const Case cases[] = {
      {"spans kept", {0, 0, 1, 3, 4, 4}, 2, 0, 4, {1.0 / 3, 2.0 / 3, 1, 5.0 / 3, 7.0 / 3, 3, 10.0 / 3, 11.0 / 3}},
      {"short first span merged", {0, 0, 0.1, 2, 4, 4}, 2, 0, 4, {2.0 / 3, 4.0 / 3, 2, 8.0 / 3, 10.0 / 3}},
      {"short last span merged", {0, 0, 2, 3.9, 4, 4}, 0, 0, 4, {2}},
      {"no extra lines", {0, 0, 1, 2, 3, 3}, 0, 0, 3, {1, 2}},
      {"clipped to the box", {0, 0, 1, 2, 3, 3}, 1, 0.5, 2.00005, {1, 1.5}},
  };
  for (const Case& c : cases) {
    OdGeKnotSequence knots;
    for (double k : c.knots) knots.append(k);
    const std::vector<double> lines = wrNurbsKnotLines(knots, c.extra, c.lo, c.hi);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.name;
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_NEAR(lines[i], c.lines[i], 1e-12) << c.name << " " << i;
  }
}

// A flat bilinear NURBS patch over [0, 4] x [0, 1] with knots at 1 and 3: the cells are cut on the
// knot lines and their extra lines, and cover the patch.
TEST(NurbsGrid, APatchIsCutOnItsKnotLines) {
  OdGePoint3dArray controls;
  const double us[] = {0, 1, 3, 4};
  for (double u : us)
    for (double v : {0.0, 1.0}) controls.push_back(OdGePoint3d(u, v, 0));
  OdGeKnotSequence ku, kv;
  for (double k : {0.0, 0.0, 1.0, 3.0, 4.0, 4.0}) ku.append(k);
  for (double k : {0.0, 0.0, 1.0, 1.0}) kv.append(k);
  OdGeNurbSurface patch;
  patch.set(1, 1, 0, 0, 4, 2, controls, OdGeDoubleArray(), ku, kv);
  wrNodePool nodes;
  wrEdgePool edges;
  std::vector<stLoop> triangles;
  const std::vector<std::vector<OdGeFlatPoint>> loops = {{{0, 0}, {4, 0}, {4, 1}, {0, 1}}};
  ASSERT_EQ(wrTriangulateParamLoops(patch, loops, wrRenderSettings(), nodes, edges, triangles),
            wrParamFaceResult::kDone);
  // The u values of the nodes inside the patch (0 < v < 1) are those of the lines: two extra
  // lines per span by default, so thirds of each span; the loop's own nodes are split by the
  // smallest span's third.
  std::set<long long> us3, vs3;
  for (const stLoop& t : triangles)
    for (const stNode* n : t.nodes) {
      if (n->v > 1e-9 && n->v < 1 - 1e-9) us3.insert(std::llround(n->u * 3e6));
      vs3.insert(std::llround(n->v * 3e6));
    }
  const std::set<long long> wantU = {0,       1000000, 2000000,  3000000,  5000000,
                                     7000000, 9000000, 10000000, 11000000, 12000000};
  const std::set<long long> wantV = {0, 1000000, 2000000, 3000000};
  EXPECT_EQ(us3, wantU);
  EXPECT_EQ(vs3, wantV);
  double area = 0.0;
  for (const stLoop& t : triangles)
    area += 0.5 * std::fabs((t.nodes[1]->u - t.nodes[0]->u) * (t.nodes[2]->v - t.nodes[0]->v) -
                            (t.nodes[1]->v - t.nodes[0]->v) * (t.nodes[2]->u - t.nodes[0]->u));
  EXPECT_NEAR(area, 4.0, 1e-9);
}

}  // namespace modeler_edge_sampler_test
