// The edges of a body sampled once over its face table, each face that uses an edge keeping its own
// parameter points of the shared samples; and the faces drawn from them.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "geometry/surfaces/OdGeSurface.h"
#include "modeler/render/wrEdgeSampler.h"
#include "modeler/render/wrFaceTable.h"
#include "modeler/render/wrFaceTessellator.h"
#include "modeler/render/wrRenderCache.h"
#include "modeler/render/wrSurface.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_shared_edge_samples_test {

using namespace modelertest;

namespace {

bool closedSurface(const wrFaceUse& use) {
  const OdGeSurface& s = use.faceEntry->surface->geSurface();
  return s.isClosedInU() || s.isClosedInV();
}

}  // namespace

// A cylinder whose seam lies off its circles' ends: every edge is listed once with a use for each
// face beside it, each use with a parameter point per sample; a straight edge has its two ends; a
// circle crosses the side's seam once, as two samples of one 3d point, at the two ends of the
// side's box in the seam's coordinate, while the disc beside it has one parameter point for both;
// and no other step on the side is longer than the side's grid step.
TEST(SharedEdgeSamples, EachEdgeOnceWithItsFacesAndTheSeamCrossedAtOnePoint) {
  const std::string text = fixtureText("cylinder-off-seam.sat");
  ASSERT_FALSE(text.empty());
  OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(text);
  ASSERT_FALSE(body.isNull());
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  wrFaceTable table;
  table.build(brep, nullptr);
  std::vector<OdGePoint3d> points;
  wrEdgeSampler sampler(&points);
  ASSERT_TRUE(sampler.sampleBrep(brep, table, wrRenderSettings()));
  std::set<const void*> seen;
  int circles = 0;
  for (const wrEdgeSamples& e : sampler.edges) {
    EXPECT_TRUE(seen.insert(e.edge.record()).second);
    ASSERT_EQ(e.uses.size(), 2u);
    ASSERT_EQ(e.params.size(), e.pointIndices.size());
    for (const wrFaceUse& use : e.uses) ASSERT_EQ(use.uvs.size(), e.params.size());
    for (size_t i = 0; i + 1 < e.params.size(); ++i) EXPECT_LE(e.params[i], e.params[i + 1]);
    if (e.params.size() == 2) continue;
    ++circles;
    const wrFaceUse& side = closedSurface(e.uses[0]) ? e.uses[0] : e.uses[1];
    const wrFaceUse& disc = closedSurface(e.uses[0]) ? e.uses[1] : e.uses[0];
    ASSERT_TRUE(closedSurface(side));
    ASSERT_FALSE(closedSurface(disc));
    wrSurface& s = *side.faceEntry->surface;
    wrParamDomain domain;
    domain.fill(s);
    const double stepU = s.maxStepU(true), stepV = s.maxStepV(true);
    int crossings = 0;
    for (size_t i = 0; i + 1 < e.params.size(); ++i) {
      const OdGeFlatPoint& p = side.uvs[i];
      const OdGeFlatPoint& q = side.uvs[i + 1];
      if (e.pointIndices[i] == e.pointIndices[i + 1]) {
        ++crossings;
        EXPECT_TRUE(disc.uvs[i].isEqualTo(disc.uvs[i + 1]));
        const bool acrossU = domain.closedU && std::fabs(std::fabs(q.x - p.x) - domain.uPeriod) <= 1e-9;
        const bool acrossV = domain.closedV && std::fabs(std::fabs(q.y - p.y) - domain.vPeriod) <= 1e-9;
        EXPECT_TRUE(acrossU || acrossV) << p.x << " " << p.y << " to " << q.x << " " << q.y;
        continue;
      }
      if (stepU > 0.0) {
        EXPECT_LE(std::fabs(q.x - p.x), stepU + 1e-9) << i;
      }
      if (stepV > 0.0) {
        EXPECT_LE(std::fabs(q.y - p.y), stepV + 1e-9) << i;
      }
    }
    EXPECT_EQ(crossings, 1);
  }
  EXPECT_EQ(circles, 2);
}

// A cone's apex is a loop of one vertex: one record, its point once per parameter point of the
// apex's pole line on the side; the side is drawn from it with the rest of the cone, closed.
TEST(SharedEdgeSamples, TheApexOfAConeIsOneVertexLoop) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeFrustum(2, 1, 1, 0);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  wrFaceTable table;
  table.build(brep, nullptr);
  std::vector<OdGePoint3d> points;
  wrEdgeSampler sampler(&points);
  ASSERT_TRUE(sampler.sampleBrep(brep, table, wrRenderSettings()));
  ASSERT_EQ(sampler.vertexLoops.size(), 1u);
  const wrVertexLoopSamples& apex = sampler.vertexLoops.front();
  ASSERT_EQ(apex.uses.size(), 1u);
  ASSERT_GE(apex.pointIndices.size(), 2u);
  EXPECT_EQ(apex.uses.front().uvs.size(), apex.pointIndices.size());
  for (OdInt32 i : apex.pointIndices) EXPECT_EQ(i, apex.pointIndices.front());
  EXPECT_NEAR(points[static_cast<size_t>(apex.pointIndices.front())].z, 1.0, 1e-9);
  wrRenderCache cache;
  wrTessellateBrep(brep, wrRenderSettings(), 1e-3, cache, nullptr, wrTessellator::kParamSpace);
  EXPECT_EQ(cache.paramSpaceFaces, cache.faces.size());
  EXPECT_EQ(measure(cache, 1e-7).unpairedEdges, 0u);
}

// Solids a few hundredths across: the faces of closed surfaces are found to lie on the left of
// their loops however small the surface (the test of the turn is relative to its own size), so
// they are cut at their seams and stitched, and every body comes out closed with its area.
TEST(SharedEdgeSamples, SmallSolidsAreStitchedAndClosed) {
  struct Case {
    const char* name;
    int kind;  // 0 cylinder, 1 sphere, 2 torus
    double area;
  };
  const double pi = 3.141592653589793;
  const Case cases[] = {
      {"cylinder", 0, 2 * pi * 0.01 * 0.02 + 2 * pi * 0.01 * 0.01},
      {"sphere", 1, 4 * pi * 0.01 * 0.01},
      {"torus", 2, 4 * pi * pi * 0.03 * 0.01},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdModelerGeometryImpl> body = newBody();
    if (c.kind == 0) body->makeFrustum(0.02, 0.01, 0.01, 0.01);
    if (c.kind == 1) body->makeSphere(0.01);
    if (c.kind == 2) body->makeTorus(0.03, 0.01);
    OdBrBrep brep;
    ASSERT_TRUE(body->fillBrep(brep));
    wrRenderSettings settings;
    settings.maxFacetAngle = 5.0;
    wrRenderCache cache;
    wrTessellateBrep(brep, settings, 1e-6, cache, nullptr, wrTessellator::kParamSpace);
    ASSERT_FALSE(cache.faces.empty());
    EXPECT_EQ(cache.paramSpaceFaces, cache.faces.size());
    EXPECT_GE(cache.stitchedFaces, 1u);
    const MeshMeasure m = measure(cache, 1e-9);
    EXPECT_EQ(m.unpairedEdges, 0u);
    EXPECT_NEAR(m.area, c.area, 1e-2 * c.area);
  }
}

}  // namespace modeler_shared_edge_samples_test
