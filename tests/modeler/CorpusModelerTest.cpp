// The solids and regions of the shared drawings: every model reads into a body whose walk, measures,
// tessellation and wireframe hold together.

#include <gtest/gtest.h>

#include "geometry/surfaces/OdGePlane.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/OdBrepRenderer.h"
#include "tests/modeler/ModelerTestSupport.h"
// The model extraction of the model-file tests, shared rather than written twice.
#include "tests/acis/AcisTestSupport.cpp"

namespace modeler_corpus_test {

using namespace modelertest;

class CorpusModels : public testing::TestWithParam<const char*> {};

TEST_P(CorpusModels, EveryModelWalksTessellatesAndDraws) {
  const std::string dxf = acistest::drawingBytes(GetParam());
  if (dxf.empty()) GTEST_SKIP() << "the shared drawings are not here";
  const std::vector<std::string> models = acistest::modelsOfDrawing(dxf);
  ASSERT_FALSE(models.empty());
  int regions = 0, solids = 0;
  for (const std::string& bytes : models) {
    OdResult read = eOk;
    OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(bytes, &read);
    ASSERT_FALSE(body.isNull()) << "read " << read;
    const Counts counts = walk(*body);
    const OdInt32 kind = body->bodyClassification();
    EXPECT_GT(counts.faces, 0);
    EXPECT_GT(counts.edges, 0);
    EXPECT_GT(counts.vertices, 0);
    EXPECT_GE(counts.loops, counts.faces);
    OdBrBrep brep;
    body->fillBrep(brep);
    wrRenderSettings settings;
    wrRenderCache cache;
    wrTessellateBrep(brep, settings, 1e-3, cache);
    const MeshMeasure mesh = measure(cache, 1e-6);
    EXPECT_GT(mesh.area, 0.0);
    RecordingDraw draw;
    EXPECT_TRUE(body->drawWithFlags(&draw, kBrepDrawEdges, nullptr));
    EXPECT_EQ(static_cast<int>(draw.drawn.calls()), counts.edges);
    if (kind == 3) {
      ++regions;
      // A planar region: the triangles cover the region once, so the area is the plane area of
      // its loops, and every point lies in the region's plane.
      OdGePlane plane;
      ASSERT_EQ(body->regionPlane(plane), eOk);
      for (const wrFaceMesh& face : cache.faces)
        for (OdGePoint3d p : face.points)
          EXPECT_NEAR(plane.signedDistanceOf(p.transformBy(cache.transform)), 0.0, 1e-6);
      // The drawings' regions are straight-edged: their area is that of the loop's vertex polygon.
      OdBrBrepFaceTraverser faces;
      ASSERT_EQ(faces.attachToBrep(brep), 0);
      OdBrFaceLoopTraverser loops;
      ASSERT_EQ(loops.attachToFace(faces.currentFace()), 0);
      OdBrLoopVertexTraverser vertices;
      ASSERT_EQ(vertices.attachToLoop(loops.currentLoop()), 0);
      std::vector<OdGePoint3d> polygon;
      for (; !vertices.atEnd(); vertices.advance()) polygon.push_back(vertices.currentVertex().position());
      OdGeVector3d twiceArea;
      for (size_t i = 0; i < polygon.size(); ++i)
        twiceArea += (polygon[i] - OdGePoint3d()).crossProduct(polygon[(i + 1) % polygon.size()] - OdGePoint3d());
      EXPECT_NEAR(mesh.area, 0.5 * twiceArea.length(), 1e-6 * mesh.area);
    } else {
      ++solids;
      EXPECT_EQ(kind, 2);
      EXPECT_EQ(counts.coedges, 2 * counts.edges);
      EXPECT_EQ(mesh.unpairedEdges, 0u) << "the faces' triangles meet along their edges";
    }
    std::printf("%s: kind %d faces %d loops %d edges %d vertices %d area %.9g extents (%g %g %g)-(%g %g %g)\n",
                GetParam(), kind, counts.faces, counts.loops, counts.edges, counts.vertices, mesh.area, mesh.low.x,
                mesh.low.y, mesh.low.z, mesh.high.x, mesh.high.y, mesh.high.z);
  }
  EXPECT_EQ(regions, 2);
  EXPECT_EQ(solids, 1);
}

// The parameter-space tessellation on the same models: the faces it takes and the strips the rest
// give as whole a mesh, with the same area, as the strips alone.
TEST_P(CorpusModels, ParameterSpaceTessellationKeepsTheMeshWhole) {
  const std::string dxf = acistest::drawingBytes(GetParam());
  if (dxf.empty()) GTEST_SKIP() << "the shared drawings are not here";
  for (const std::string& bytes : acistest::modelsOfDrawing(dxf)) {
    OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(bytes);
    ASSERT_FALSE(body.isNull());
    OdBrBrep brep;
    body->fillBrep(brep);
    wrRenderCache first;
    wrTessellateBrep(brep, wrRenderSettings(), 1e-3, first);
    const MeshMeasure size = measure(first, 1e-6);
    // No limit, and a limit of a tenth of the model's size.
    for (double edgeLength : {0.0, 0.1 * size.low.distanceTo(size.high)}) {
      wrRenderSettings settings;
      settings.maxFacetEdgeLength = edgeLength;
      wrRenderCache strips, param;
      wrTessellateBrep(brep, settings, 1e-3, strips);
      wrTessellateBrep(brep, settings, 1e-3, param, nullptr, wrTessellator::kParamSpace);
      const MeshMeasure a = measure(strips, 1e-6), b = measure(param, 1e-6);
      EXPECT_EQ(param.faces.size(), strips.faces.size());
      EXPECT_NEAR(b.area, a.area, 1e-6 * a.area) << GetParam() << " " << edgeLength;
      // Closed solids stay closed; a region's own boundary is its unpaired edges, and a limit on
      // their length splits them.
      if (body->bodyClassification() == 2) {
        EXPECT_EQ(b.unpairedEdges, 0u) << GetParam() << " " << edgeLength;
      }
      if (edgeLength == 0.0) {
        EXPECT_EQ(b.unpairedEdges, a.unpairedEdges) << GetParam();
      }
      std::printf("%s edge length %g: %u of %zu faces in parameter space, %llu triangles (strips %llu)\n", GetParam(),
                  edgeLength, param.paramSpaceFaces, param.faces.size(), static_cast<unsigned long long>(b.triangles),
                  static_cast<unsigned long long>(a.triangles));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Drawings, CorpusModels,
                         testing::Values("example_r13.dxf", "example_r14.dxf", "example_2000.dxf", "example_2004.dxf",
                                         "example_2007.dxf", "example_2010.dxf", "example_2013.dxf",
                                         "example_2018.dxf"));

}  // namespace modeler_corpus_test
