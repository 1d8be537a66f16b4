// The modeler bodies over primitive and fixture models: traversal, measures, reading and writing,
// the render settings, and models that do not close.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "acis/file/File.h"
#include "geometry/curves/OdGeLineSeg2d.h"
#include "geometry/surfaces/OdGeCylinder.h"
#include "geometry/surfaces/OdGePlane.h"
#include "modeler/OdModelerModule.h"
#include "modeler/brep/OdBrTraverser.h"
#include "modeler/render/wrRenderSettings.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/modeler/ModelerTestSupport.h"

namespace modeler_body_test {

using namespace modelertest;

constexpr double kPi = 3.141592653589793;

struct Primitive {
  const char* name;
  void (*build)(OdModelerGeometryNRImpl&);
  int faces, edges, vertices, coedges;
  double area;
  double edgeLength;
  OdGePoint3d low, high;
};

const Primitive kPrimitives[] = {
    {"box 1x2x3",
     [](OdModelerGeometryNRImpl& b) { b.makeBox(1, 2, 3); },
     6,
     12,
     8,
     24,
     22.0,
     24.0,
     {-0.5, -1, -1.5},
     {0.5, 1, 1.5}},
    {"cylinder r1 h2",
     [](OdModelerGeometryNRImpl& b) { b.makeFrustum(2, 1, 1, 1); },
     3,
     2,
     2,
     4,
     2 * kPi * 2 + 2 * kPi,
     4 * kPi,
     {-1, -1, -1},
     {1, 1, 1}},
    {"cone r1 h2",
     [](OdModelerGeometryNRImpl& b) { b.makeFrustum(2, 1, 1, 0); },
     2,
     2,
     2,
     2,
     kPi*(1 + std::sqrt(5.0)),
     2 * kPi,
     {-1, -1, -1},
     {1, 1, 1}},
    {"sphere r2",
     [](OdModelerGeometryNRImpl& b) { b.makeSphere(2); },
     1,
     0,
     0,
     0,
     16 * kPi,
     0,
     {-2, -2, -2},
     {2, 2, 2}},
    {"torus 3 1",
     [](OdModelerGeometryNRImpl& b) { b.makeTorus(3, 1); },
     1,
     0,
     0,
     0,
     4 * kPi* kPi * 3,
     0,
     {-4, -4, -1},
     {4, 4, 1}},
    {"wedge 2x2x2",
     [](OdModelerGeometryNRImpl& b) { b.makeWedge(2, 2, 2); },
     5,
     9,
     6,
     18,
     12 + 4 * std::sqrt(2.0),
     14 + 4 * std::sqrt(2.0),
     {-1, -1, -1},
     {1, 1, 1}},
};

void PrintTo(const Primitive& p, std::ostream* out) { *out << p.name; }

class PrimitiveBody : public testing::TestWithParam<Primitive> {};

TEST_P(PrimitiveBody, WalksMeasuresTessellatesAndRoundTrips) {
  const Primitive& p = GetParam();
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  p.build(*body);
  ASSERT_FALSE(body->isNullModel());
  EXPECT_EQ(body->bodyClassification(), 2);

  const Counts counts = walk(*body);
  EXPECT_EQ(counts.lumps, 1);
  EXPECT_EQ(counts.faces, p.faces);
  EXPECT_EQ(counts.edges, p.edges);
  EXPECT_EQ(counts.vertices, p.vertices);
  // Two uses of each edge with a curve in a closed body; the apex of a cone is a loop of one vertex.
  EXPECT_EQ(counts.coedges, p.coedges);

  double length = -1;
  EXPECT_EQ(body->edgeLengthSum(length), eOk);
  // Curved edges: the curve length of the geometry library comes within 0.2% of a full circle.
  EXPECT_NEAR(length, p.edgeLength, (p.faces > 3 ? 1e-9 : 2e-3) * std::max(1.0, p.edgeLength));

  OdBrBrep brep;
  body->fillBrep(brep);
  wrRenderSettings settings;
  settings.maxFacetAngle = 2.0;
  wrRenderCache cache;
  wrTessellateBrep(brep, settings, 1e-4, cache);
  const MeshMeasure mesh = measure(cache, 1e-7);
  EXPECT_NEAR(mesh.area, p.area, 1e-3 * p.area);
  EXPECT_EQ(mesh.unpairedEdges, 0u) << "the faces' triangles meet along their edges";
  // Within the chord height of a 2 degree facet.
  EXPECT_LT(mesh.low.distanceTo(p.low), 2e-4) << mesh.low.x << " " << mesh.low.y << " " << mesh.low.z;
  EXPECT_LT(mesh.high.distanceTo(p.high), 2e-4) << mesh.high.x << " " << mesh.high.y << " " << mesh.high.z;

  // Written as text and read back, the body walks the same.
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(2048);
  ASSERT_EQ(body->writeModel(stream.get(), 0, true), eOk);
  stream->rewind();
  OdSmartPtr<OdModelerGeometryImpl> copy = newBody();
  OdUInt32 word = 0;
  ASSERT_EQ(copy->readModel(stream.get(), &word, true), eOk);
  EXPECT_EQ(word & 0x1000000u, 0x1000000u);
  const Counts again = walk(*copy);
  EXPECT_EQ(again.faces, counts.faces);
  EXPECT_EQ(again.edges, counts.edges);
  EXPECT_EQ(again.coedges, counts.coedges);
}

INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveBody, testing::ValuesIn(kPrimitives),
                         [](const testing::TestParamInfo<Primitive>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(ModelerBody, ReadingKeepsTheOldModelOnFailureAndReportsTheVersion) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  OdUInt32 word = 0;
  EXPECT_EQ(body->readModel(nullptr, &word, true), eGeneralModelingFailure);
  body->makeBox(1, 1, 1);
  std::string garbage = "not a model at all\n";
  OdSmartPtr<OdStreamBuf> stream = OdFlatMemStream::createOver(garbage.data(), garbage.size());
  EXPECT_EQ(body->readModel(stream.get(), &word, true), eInvalidInput);
  EXPECT_EQ(walk(*body).faces, 6);
  EXPECT_EQ(body->readModel(nullptr, &word, true), eOk);
  EXPECT_GT(word & 0xFFFFFFu, 0u);
  // An empty body writes nothing.
  OdSmartPtr<OdModelerGeometryImpl> empty = newBody();
  OdMemoryStreamPtr out = OdMemoryStream::createWithPageSize(2048);
  EXPECT_EQ(empty->writeModel(out.get(), 0, true), eOk);
  EXPECT_EQ(out->streamLength(), 0u);
}

TEST(ModelerBody, UnitScaleAndPlaneOfARegion) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  EXPECT_FALSE(body->setFileReal(1.0));
  body->makeBox(1, 1, 1);
  struct Case {
    double value;
    bool accepted;
  };
  for (const Case& c : {Case{0.0, false}, Case{-2.0, false}, Case{-1.0, true}, Case{25.4, true}}) {
    EXPECT_EQ(body->setFileReal(c.value), c.accepted) << c.value;
    double scale = 0;
    ASSERT_TRUE(body->fileReal(scale));
    if (c.accepted) {
      EXPECT_EQ(scale, c.value);
    }
  }

  const std::string text = fixtureText("region.sat");
  ASSERT_FALSE(text.empty()) << "fixture region.sat";
  OdSmartPtr<OdModelerGeometryImpl> region = bodyFromText(text);
  ASSERT_FALSE(region.isNull());
  EXPECT_EQ(region->bodyClassification(), 3);
  OdGePlane plane;
  ASSERT_EQ(region->regionPlane(plane), eOk);
  EXPECT_NEAR(std::fabs(plane.normal().z), 1.0, 1e-12);
  EXPECT_NEAR(plane.signedDistanceOf(OdGePoint3d(0, 0, 0)), 0.0, 1e-12);
}

TEST(ModelerBody, FacetResolutionFollowsOnlyWhenAsked) {
  wrRenderSettings& settings = modelerRenderSettings();
  const wrRenderSettings saved = settings;
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  settings.followFacetResolution = 0;
  EXPECT_FALSE(body->applyFacetResolution(0.5));
  settings.followFacetResolution = 1;
  struct Case {
    double resolution;
    bool accepted;
    double angle;
  };
  for (const Case& c : {Case{0.5, true, 15.0}, Case{0.01, true, 30.0}, Case{10.0, true, 3.513},
                        Case{20.0, false, 3.513}, Case{0.0, false, 3.513}}) {
    EXPECT_EQ(body->applyFacetResolution(c.resolution), c.accepted) << c.resolution;
    EXPECT_NEAR(settings.maxFacetAngle, c.angle, 0.01) << c.resolution;
  }
  settings = saved;
}

TEST(ModelerModule, SettingsDefaultsAndCopies) {
  OdRxModule* created = createModelerGeometryModule(OD_T("ModelerGeometry"));
  ModelerModule& module = *static_cast<ModelerModule*>(created);
  wrRenderSettings out;
  out.auxCount = 1;
  module.getSettings(&out);
  EXPECT_EQ(out.auxCount, 10000u);
  EXPECT_EQ(out.maxFacetEdgeLength, 0.0);
  EXPECT_EQ(out.maxFacetAngle, 15.0);
  EXPECT_EQ(out.gridLinesPerKnotSpan, 2);
  EXPECT_EQ(out.edgeSampleCount, 0);
  EXPECT_EQ(module.setSettings(nullptr), 0);
  module.getSettings(&out);
  EXPECT_EQ(out.maxFacetAngle, 15.0);
  std::unique_ptr<OdGeParamInterval> interval(module.makeDefaultInterval());
  EXPECT_FALSE(interval->isBoundedBelow());
  EXPECT_FALSE(interval->isBoundedAbove());
  created->deleteModule();
}

// Models whose topology does not close: the body says so, walks end and drawing stays bounded.
TEST(ModelerBody, OpenAndBrokenModelsAreReportedAndBounded) {
  const std::string text = fixtureText("open-box.sat");
  ASSERT_FALSE(text.empty()) << "fixture open-box.sat";
  OdSmartPtr<OdModelerGeometryImpl> body = bodyFromText(text);
  ASSERT_FALSE(body.isNull());
  EXPECT_EQ(body->bodyClassification(), 4);
  const Counts counts = walk(*body);
  EXPECT_EQ(counts.faces, 5);
  EXPECT_LT(counts.coedges, 2 * counts.edges);
  RecordingDraw draw;
  EXPECT_TRUE(body->drawWithFlags(&draw, kBrepDrawEdges, nullptr));
  EXPECT_EQ(static_cast<int>(draw.drawn.polylines.size()), counts.edges);
  RecordingDraw shaded;
  EXPECT_TRUE(body->drawWithFlags(&shaded, kBrepDrawShaded, nullptr));
  EXPECT_EQ(shaded.drawn.shells, 5);

  // A cut short model does not read; one with a dangling reference reads or fails, never crashes.
  std::string cut = text.substr(0, text.size() / 2);
  OdResult result = eOk;
  EXPECT_TRUE(bodyFromText(cut, &result).isNull());
  EXPECT_NE(result, eOk);
}

}  // namespace modeler_body_test

namespace modeler_body_markers_test {

using namespace modelertest;

// Markers and paths of a box's sub-entities: a face's markers are its own and one per edge of its
// loop; an edge's marker names that edge, or the two faces that share it.
TEST(ModelerBody, MarkersAndPathsOfSubentities) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 2, 3);
  OdArray<OdDbObjectId> ids;
  ids.append(OdDbObjectId());
  OdBrSubentPath face;
  face.kind = 1;
  face.index = 1;
  OdArray<OdInt32> markers;
  // A path names its entity; without one the edges have no paths to give their markers.
  EXPECT_EQ(body->gsMarkersOfSubentity(face, markers), eInvalidObjectId);
  face.ids = ids;
  ASSERT_EQ(body->gsMarkersOfSubentity(face, markers), eOk);
  ASSERT_EQ(markers.size(), 5u);
  EXPECT_EQ(markers[0], 5);
  for (unsigned i = 1; i < markers.size(); ++i) EXPECT_EQ(markers[i] % 4, 2) << i;
  OdBrSubentPath vertex;
  vertex.kind = 3;
  vertex.index = 1;
  EXPECT_EQ(body->gsMarkersOfSubentity(vertex, markers), eWrongSubentityType);
  face.index = 7;
  EXPECT_EQ(body->gsMarkersOfSubentity(face, markers), eInvalidIndex);

  struct Case {
    OdInt32 kind, marker;
    bool withIds;
    OdResult result;
    std::vector<std::pair<OdInt32, OdInt32>> paths;  // (kind, index)
  };
  const Case cases[] = {
      {2, 10, true, eOk, {{2, 2}}},    {3, 10, true, eWrongSubentityType, {}}, {2, 8, true, eInvalidInput, {}},
      {2, 3, true, eInvalidInput, {}}, {2, 10, false, eInvalidInput, {}},      {0, 10, true, eWrongSubentityType, {}},
      {1, 9, true, eOk, {{1, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.marker));
    OdArray<OdBrSubentPath> paths;
    EXPECT_EQ(body->subentPathsByGsMarker(c.kind, c.marker, c.withIds ? ids : OdArray<OdDbObjectId>(), paths),
              c.result);
    ASSERT_EQ(paths.size(), c.paths.size());
    for (unsigned i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(paths[i].kind, c.paths[i].first);
      EXPECT_EQ(paths[i].index, c.paths[i].second);
      EXPECT_EQ(paths[i].ids.size(), 1u);
    }
  }
  // The faces of edge 2: two, each using it in its markers.
  OdArray<OdBrSubentPath> faces;
  ASSERT_EQ(body->subentPathsByGsMarker(1, 10, ids, faces), eOk);
  ASSERT_EQ(faces.size(), 2u);
  EXPECT_NE(faces[0].index, faces[1].index);
  for (const OdBrSubentPath& f : faces) {
    OdArray<OdInt32> own;
    ASSERT_EQ(body->gsMarkersOfSubentity(f, own), eOk);
    EXPECT_NE(std::find(own.begin(), own.end(), 10), own.end()) << f.index;
  }
}

}  // namespace modeler_body_markers_test

namespace modeler_traverser_paths_test {

using namespace modelertest;

// Walks of a box face's loop: four edges and four vertices, every edge shared by two loops, and a
// walk started from another traverser's position carries that traverser's owner path, so that its
// edges still name their sub-entities.
TEST(BrepTraversers, WalksFromOneAnotherKeepTheOwnerPath) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 2, 3);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrSubentPath facePath;
  facePath.ids.append(OdDbObjectId());
  facePath.kind = 1;
  facePath.index = 1;
  OdBrFace face;
  ASSERT_EQ(face.bindToPath(brep, facePath), 0);
  OdBrFaceLoopTraverser loops;
  ASSERT_EQ(loops.attachToFace(face), 0);
  EXPECT_FALSE(loops.atEnd());
  const OdBrLoop loop = loops.currentLoop();
  loops.advance();
  EXPECT_TRUE(loops.atEnd());
  OdBrLoopEdgeTraverser edges;
  ASSERT_EQ(edges.attachToLoop(loop), 0);
  OdBrLoopVertexTraverser vertices;
  ASSERT_EQ(vertices.attachToLoop(loop), 0);
  int edgeCount = 0, vertexCount = 0;
  for (; !vertices.atEnd(); vertices.advance()) ++vertexCount;
  for (; !edges.atEnd(); edges.advance()) {
    ++edgeCount;
    OdBrSubentPath edgePath;
    ASSERT_EQ(edges.currentEdge().subentityPathOf(edgePath), 0);
    EXPECT_EQ(edgePath.kind, 2);
    // Around the edge: the two loops that use it, and from there along the other loop.
    OdBrEdgeLoopTraverser around;
    ASSERT_EQ(around.attachAtLoopEdge(edges), 0);
    int loopsAround = 0;
    for (; !around.atEnd(); around.advance()) {
      ++loopsAround;
      OdBrLoopEdgeTraverser along;
      ASSERT_EQ(along.attachAtEdgeLoop(around), 0);
      OdBrSubentPath again;
      EXPECT_EQ(along.currentEdge().subentityPathOf(again), 0);
      EXPECT_EQ(again.index, edgePath.index);
      EXPECT_EQ(again.ids.size(), 1u);
    }
    EXPECT_EQ(loopsAround, 2);
  }
  EXPECT_EQ(edgeCount, 4);
  EXPECT_EQ(vertexCount, 4);
  // An empty brep cannot be walked; a walk that is not attached has no position to start from.
  OdBrBrep empty;
  OdBrBrepEdgeTraverser none;
  EXPECT_EQ(none.attachToBrep(empty), kBrErrorWrongKind);
  OdBrLoopEdgeTraverser unattached;
  OdBrEdgeLoopTraverser fromNothing;
  EXPECT_THROW(fromNothing.attachAtLoopEdge(unattached), OdError);
}

}  // namespace modeler_traverser_paths_test

namespace modeler_brep_face_surface_test {

using namespace modelertest;

// A face fills a surface of its own kind, and refuses one of another; an empty face has nothing
// to give and says so with B-rep error 3021.
TEST(BrepFaces, FillTheSurfaceOfTheirKind) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 2, 3);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrSubentPath path;
  path.kind = 1;
  path.index = 1;
  OdBrFace face;
  ASSERT_EQ(face.bindToPath(brep, path), 0);
  int kind = 0;
  ASSERT_EQ(face.surfaceKindCode(kind), 0);
  ASSERT_EQ(kind, static_cast<int>(OdGe::kPlane));
  OdGePlane plane(OdGePoint3d(5, 5, 5), OdGeVector3d(1, 2, 3) / std::sqrt(14.0));
  ASSERT_EQ(face.fillSurface(plane), 0);
  // The face's corners lie on the plane it filled.
  OdBrFaceLoopTraverser loops;
  ASSERT_EQ(loops.attachToFace(face), 0);
  OdBrLoopVertexTraverser corners;
  ASSERT_EQ(corners.attachToLoop(loops.currentLoop()), 0);
  int on = 0;
  for (; !corners.atEnd(); corners.advance()) on += plane.isOn(corners.currentVertex().position());
  EXPECT_EQ(on, 4);
  EXPECT_FALSE(plane.isOn(OdGePoint3d(5, 5, 5)));
  OdGeCylinder cylinder(1.0, OdGePoint3d(), OdGeVector3d(0, 0, 1), OdGeVector3d(1, 0, 0), OdGeParamInterval(0.0, 1.0),
                        0.0, 1.0);
  EXPECT_EQ(face.fillSurface(cylinder), kBrErrorWrongKind);
  EXPECT_EQ(cylinder.type(), static_cast<OdUInt32>(OdGe::kCylinder));

  OdBrFace empty;
  EXPECT_TRUE(empty.isUnbound());
  try {
    empty.fillSurface(plane);
    ADD_FAILURE() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eInvalidInput);
    EXPECT_NE(error.fullDescription().indexOfText(OD_T("BREP error 3021")), -1);
  }
}

// A coedge without a parameter curve says 147 and leaves the caller's curve as it was.
TEST(BrepFaces, CoedgesWithoutParameterCurvesSaySo) {
  OdSmartPtr<OdModelerGeometryImpl> body = newBody();
  body->makeBox(1, 2, 3);
  OdBrBrep brep;
  ASSERT_TRUE(body->fillBrep(brep));
  OdBrBrepFaceTraverser faces;
  ASSERT_EQ(faces.attachToBrep(brep), 0);
  OdBrFaceLoopTraverser loops;
  ASSERT_EQ(loops.attachToFace(faces.currentFace()), 0);
  OdBrLoopEdgeTraverser edges;
  ASSERT_EQ(edges.attachToLoop(loops.currentLoop()), 0);
  ASSERT_EQ(edges.parameterCurveCopy(), nullptr);
  OdGeLineSeg2d line(OdGeFlatPoint(1, 2), OdGeFlatPoint(3, 4));
  EXPECT_EQ(edges.fillParameterCurve(line), kBrErrorNoParamCurve);
  EXPECT_EQ(line.evalPoint(0.0).x, 1.0);
  OdBrLoopEdgeTraverser unattached;
  EXPECT_THROW(unattached.fillParameterCurve(line), OdError);
}

}  // namespace modeler_brep_face_surface_test
