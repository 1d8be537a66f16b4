// Subdivision meshes: smoothing counts and weights, creases through the levels, filing through DWG
// and DXF, edges made from faces, drawing as wires or a shell, and bad meshes that stay bounded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/entity/OdDbFullSubentPath.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/xdata/OdResBuf.h"
#include "solid/OdDbSubDMesh.h"
#include "solid/OdDbSubDMeshImpl.h"
#include "solid/OdSubDMeshSmoothing.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "runtime/errors/OdError.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace entities_solid_subd_mesh_test {

namespace {

OdGePoint3dArray points(std::initializer_list<OdGePoint3d> list) {
  OdGePoint3dArray out;
  for (const OdGePoint3d& p : list) out.push_back(p);
  return out;
}

OdArray<OdInt32> ints(std::initializer_list<OdInt32> list) {
  OdArray<OdInt32> out;
  for (OdInt32 v : list) out.push_back(v);
  return out;
}

// The cube [-1, 1]^3 with outward quads.
void cube(OdGePoint3dArray& v, OdArray<OdInt32>& f) {
  v = points({{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}});
  f = ints({4, 0, 3, 2, 1, 4, 4, 5, 6, 7, 4, 0, 1, 5, 4, 4, 1, 2, 6, 5, 4, 2, 3, 7, 6, 4, 3, 0, 4, 7});
}

OdUInt32 facesOf(const OdArray<OdInt32>& f) {
  OdUInt32 n = 0;
  for (OdUInt32 at = 0; at < f.size(); at += static_cast<OdUInt32>(f[at]) + 1) ++n;
  return n;
}

SubDEdgeList edgesOf(const OdGePoint3dArray& v, const OdArray<OdInt32>& f, double crease) {
  OdDbSubDMeshImpl impl;
  impl.m_vertices = v;
  impl.m_faceList = f;
  impl.buildEdgesFromFaces();
  SubDEdgeList list;
  list.pairs = impl.m_edges;
  for (OdUInt32 i = 0; i < impl.m_edges.size() / 2; ++i) {
    list.creases.push_back(crease);
    list.numbers.push_back(static_cast<OdInt32>(i + 1));
  }
  return list;
}

struct Smoothed {
  bool ok = false;
  OdGePoint3dArray v;
  OdArray<OdInt32> f;
  SubDEdgeList e;
};

Smoothed smooth(const OdGePoint3dArray& v, const OdArray<OdInt32>& f, const SubDEdgeList& e, OdInt32 level) {
  Smoothed out;
  SubDFaceTraits traits;
  out.ok = subdivideMesh(v, f, e, out.v, out.f, out.e, traits, level);
  return out;
}

template <class T>
std::vector<T> vec(const OdArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

class SubDMeshTest : public DatabaseModuleFixture {};

}  // namespace

// Each level turns every side into a quad and adds a point per face and per edge; the edge list
// holds the two halves of every listed edge, the lines to the face points being smooth.
TEST_F(SubDMeshTest, SmoothingGivesTheCountsOfTheRule) {
  OdGePoint3dArray cubeV;
  OdArray<OdInt32> cubeF;
  cube(cubeV, cubeF);
  struct Case {
    const char* name;
    OdGePoint3dArray v;
    OdArray<OdInt32> f;
    OdInt32 level;
    OdUInt32 vertices, faces, edges;
  };
  const OdGePoint3dArray quadV = points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
  const OdGePoint3dArray triangleV = points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  const OdGePoint3dArray pentaV = points({{0, 0, 0}, {2, 0, 0}, {3, 1, 0}, {1, 3, 0}, {-1, 1, 0}});
  const Case cases[] = {
      {"cube 1", cubeV, cubeF, 1, 26, 24, 24},
      {"cube 2", cubeV, cubeF, 2, 98, 96, 48},
      {"cube 3", cubeV, cubeF, 3, 386, 384, 96},
      {"cube 4", cubeV, cubeF, 4, 1538, 1536, 192},
      {"quad 1", quadV, ints({4, 0, 1, 2, 3}), 1, 9, 4, 8},
      {"triangle 1", triangleV, ints({3, 0, 1, 2}), 1, 7, 3, 6},
      {"pentagon 1", pentaV, ints({5, 0, 1, 2, 3, 4}), 1, 11, 5, 10},
      {"cube 5", cubeV, cubeF, 5, 0, 0, 0},
      {"cube 2^31 - 1", cubeV, cubeF, 0x7FFFFFFF, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Smoothed s = smooth(c.v, c.f, edgesOf(c.v, c.f, 0.0), c.level);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.v.size(), c.vertices);
    EXPECT_EQ(facesOf(s.f), c.faces);
    EXPECT_EQ(s.e.pairs.size() / 2, c.edges);
    EXPECT_EQ(s.e.numbers.size(), s.e.creases.size());
  }
}

TEST_F(SubDMeshTest, VertexRulesMoveCornersBoundariesAndCreases) {
  OdGePoint3dArray v;
  OdArray<OdInt32> f;
  cube(v, f);
  // A smooth cube corner (valence 3) goes to P0/3 + S/9 = 5/9 of the way out.
  Smoothed s = smooth(v, f, edgesOf(v, f, 0.0), 1);
  ASSERT_TRUE(s.ok);
  EXPECT_NEAR(s.v[6].x, 5.0 / 9.0, 1e-12);
  EXPECT_NEAR(s.v[6].y, 5.0 / 9.0, 1e-12);
  // Every edge creased for good: corners (three creased edges) stay at every level, and the
  // cube keeps its size.
  s = smooth(v, f, edgesOf(v, f, -1.0), 4);
  ASSERT_TRUE(s.ok);
  EXPECT_EQ(s.v[6], OdGePoint3d(1, 1, 1));
  double reach = 0.0;
  for (const OdGePoint3d& p : s.v) reach = std::max(reach, std::fabs(p.x));
  EXPECT_NEAR(reach, 1.0, 1e-12);
  for (double c : s.e.creases) EXPECT_EQ(c, -1.0);
  // A crease of 1 is sharp in the first step only.
  s = smooth(v, f, edgesOf(v, f, 1.0), 2);
  ASSERT_TRUE(s.ok);
  for (double c : s.e.creases) EXPECT_EQ(c, 0.0);
  EXPECT_LT(s.v[6].x, 1.0);
  // An open quad keeps its corners and puts its edge points at the midpoints.
  const OdGePoint3dArray quad = points({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}});
  s = smooth(quad, ints({4, 0, 1, 2, 3}), edgesOf(quad, ints({4, 0, 1, 2, 3}), 0.0), 1);
  ASSERT_TRUE(s.ok);
  for (OdUInt32 i = 0; i < 4; ++i) EXPECT_EQ(s.v[i], quad[i]);
  EXPECT_EQ(s.v[4], OdGePoint3d(1, 1, 0));
  EXPECT_EQ(s.v[5], OdGePoint3d(1, 0, 0));
  // The eight halves of the four control edges, each numbered by its edge.
  OdArray<OdInt32> numbers = s.e.numbers;
  std::sort(numbers.begin(), numbers.end());
  EXPECT_EQ(vec(numbers), vec(ints({1, 1, 2, 2, 3, 3, 4, 4})));
}

TEST_F(SubDMeshTest, BadMeshesFailBoundedly) {
  const OdGePoint3dArray v = points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}});
  struct Case {
    const char* name;
    OdArray<OdInt32> faces;
  };
  const Case cases[] = {{"index past the vertices", ints({3, 0, 1, 7})},
                        {"negative index", ints({3, 0, -1, 2})},
                        {"count past the list", ints({9, 0, 1, 2})},
                        {"face of no sides", ints({0, 3, 0, 1, 2})}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SubDEdgeList none;
    EXPECT_FALSE(smooth(v, c.faces, none, 1).ok);
    // The entity draws nothing of it and does not throw; asking for the smoothed mesh reports 3.
    OdDbSubDMeshPtr mesh = OdDbSubDMesh::createObject();
    mesh->setMesh(v, c.faces);
    mesh->setSmoothLevel(1);
    drawtest::Recorder recorder;
    recorder.regeneration = kGiRegenHideOrShade;
    EXPECT_NO_THROW(mesh->produceWorldGeometry(&recorder.world));
    EXPECT_EQ(std::count_if(recorder.log.calls.begin(), recorder.log.calls.end(),
                            [](const std::string& s) { return s.rfind("shell", 0) == 0; }),
              0);
    OdGePoint3dArray sv;
    OdArray<OdInt32> sf;
    try {
      mesh->smoothedMesh(sv, sf);
      ADD_FAILURE() << "no error";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eNotImplementedYet);
    }
  }
}

TEST_F(SubDMeshTest, EdgesComeFromTheFacesWhenNoneAreStored) {
  OdDbSubDMeshImpl impl;
  impl.m_vertices = points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
  impl.m_faceList = ints({4, 0, 1, 2, 3, 3, 1, 4, 2});
  impl.buildEdgesFromFaces();
  EXPECT_EQ(vec(impl.m_edges), vec(ints({0, 1, 1, 2, 2, 3, 0, 3, 1, 4, 2, 4})));
  EXPECT_EQ(impl.m_edgeCreases.size(), 6u);
  // A stored list stays as it is.
  impl.m_edges = ints({3, 1});
  impl.m_edgeCreases.clear();
  impl.m_edgeCreases.push_back(2.5);
  impl.buildEdgesFromFaces();
  EXPECT_EQ(vec(impl.m_edges), vec(ints({3, 1})));
  EXPECT_EQ(impl.m_edgeCreases[0], 2.5);
}

// An edge is found by its two vertices in either order, from the entry asked for on.
TEST_F(SubDMeshTest, EdgesAreFoundEitherWayRound) {
  OdGePoint3dArray v;
  OdArray<OdInt32> f;
  cube(v, f);
  const SubDEdgeList list = edgesOf(v, f, 0.0);
  ASSERT_EQ(list.pairs.size(), 24u);
  struct Case {
    OdInt32 a, b, start;
  };
  for (const Case c : {Case{0, 3, 0}, Case{3, 0, 0}, Case{6, 7, 0}, Case{2, 6, 1}}) {
    SCOPED_TRACE(testing::Message() << c.a << "-" << c.b << " from " << c.start);
    const OdInt32 at = list.findEdge(c.a, c.b, c.start);
    ASSERT_GE(at, c.start);
    const OdInt32 p = list.pairs[2 * at], q = list.pairs[2 * at + 1];
    EXPECT_TRUE((p == c.a && q == c.b) || (p == c.b && q == c.a));
  }
  // Opposite corners share no edge; an edge before the start is not seen.
  EXPECT_EQ(list.findEdge(0, 6), -1);
  const OdInt32 first = list.findEdge(0, 3);
  EXPECT_EQ(list.findEdge(0, 3, first + 1), -1);
}

// The crease of an edge and the sides of the faces are found by their vertices, as a step sees
// them: an edge either way round, a side only in its own direction and from the face asked for.
TEST_F(SubDMeshTest, CreasesAndSidesAreFoundByTheirVertices) {
  SubDEdgeList list;
  list.pairs = ints({0, 1, 1, 2, 2, 0});
  list.creases.push_back(0.0);
  list.creases.push_back(2.5);
  double crease = -7.0;
  OdInt32 position = -1;
  ASSERT_TRUE(list.creaseOfEdge(2, 1, crease, position));
  EXPECT_EQ(crease, 2.5);
  EXPECT_EQ(position, 2);
  // A pair without a crease of its own is smooth.
  ASSERT_TRUE(list.creaseOfEdge(0, 2, crease, position));
  EXPECT_EQ(crease, 0.0);
  EXPECT_EQ(position, 4);
  EXPECT_FALSE(list.creaseOfEdge(0, 3, crease, position));

  const OdArray<OdInt32> faces = ints({3, 0, 1, 2, 4, 2, 1, 3, 4, 3, 1, 2, 5});
  struct Case {
    OdInt32 a, b, start;
    bool found;
    OdUInt32 position;
    OdInt32 passed;  // faces counted from the start
  };
  for (const Case c : {Case{0, 1, 0, true, 1, 0}, Case{1, 2, 1, true, 10, 1}, Case{2, 1, 0, true, 5, 1},
                       Case{2, 0, 0, true, 3, 0}, Case{0, 1, 1, false, 0, 2}, Case{1, 0, 0, false, 0, 3}}) {
    SCOPED_TRACE(testing::Message() << c.a << "->" << c.b << " from " << c.start);
    OdInt32 passed = 0;
    OdUInt32 at = 0;
    EXPECT_EQ(findSideInFaces(faces, c.a, c.b, c.start, passed, at), c.found);
    if (c.found) {
      EXPECT_EQ(at, c.position);
    }
    EXPECT_EQ(passed, c.passed);
  }
  OdInt32 passed = 0;
  OdUInt32 at = 0;
  EXPECT_THROW(findSideInFaces(ints({3, 0, 1, 2, 6, 1}), 5, 6, 0, passed, at), OdError);
}

// Every new face carries its parent's traits; an array shorter than the faces is grown with its
// default first, an empty one stays empty.
TEST_F(SubDMeshTest, FaceTraitsFollowTheirParents) {
  const OdGePoint3dArray v = points({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}});
  const OdArray<OdInt32> f = ints({4, 0, 1, 2, 3, 3, 1, 4, 2});
  SubDFaceTraits traits;
  traits.defaultMarker = 5;
  traits.defaultTransparency = 77;
  traits.markers = ints({7, 9});
  traits.transparencies.push_back(11);
  SubDEdgeList edges;
  OdGePoint3dArray v1, v2;
  OdArray<OdInt32> f1, f2;
  SubDEdgeList e1, e2;
  subdivideOnce(v, f, edges, v1, f1, e1, traits);
  EXPECT_EQ(vec(traits.markers), vec(ints({7, 7, 7, 7, 9, 9, 9})));
  EXPECT_EQ(std::vector<OdUInt32>(traits.transparencies.begin(), traits.transparencies.end()),
            (std::vector<OdUInt32>{11, 11, 11, 11, 77, 77, 77}));
  EXPECT_TRUE(traits.colors.isEmpty());
  EXPECT_TRUE(traits.materials.isEmpty());
  EXPECT_EQ(traits.parentCount, 0u);
  subdivideOnce(v1, f1, e1, v2, f2, e2, traits);
  ASSERT_EQ(traits.markers.size(), 28u);
  EXPECT_EQ(std::count(traits.markers.begin(), traits.markers.end(), 7), 16);
  EXPECT_EQ(traits.markers[27], 9);
}

// The face list's vertex total counts every face's corners; a mesh without vertices has none.
TEST_F(SubDMeshTest, FaceListVertexTotalAddsTheCorners) {
  OdDbSubDMeshImpl impl;
  OdUInt32 total = 99;
  EXPECT_EQ(impl.faceListVertexTotal(total), eInvalidContextOfExecution);
  cube(impl.m_vertices, impl.m_faceList);
  ASSERT_EQ(impl.faceListVertexTotal(total), eOk);
  EXPECT_EQ(total, 24u);
  impl.m_faceList = ints({4, 0, 1, 2, 3, 3, 1, 4, 2});
  ASSERT_EQ(impl.faceListVertexTotal(total), eOk);
  EXPECT_EQ(total, 7u);
}

// What one writer writes the reader of the same kind reads back, for DWG and DXF.
TEST_F(SubDMeshTest, FilingRoundTrips) {
  OdDbSubDMeshImpl source;
  cube(source.m_vertices, source.m_faceList);
  source.m_blendCrease = 1;
  source.m_smoothLevel = 3;
  source.buildEdgesFromFaces();
  source.m_edgeCreases[2] = -1.0;
  SubDMeshOverride item;
  item.marker = 17;
  SubDMeshProperty color;
  color.color.setColorIndexValue(1);
  SubDMeshProperty transparency;
  transparency.kind = SubDMeshProperty::kTransparency;
  transparency.transparency = 0x02000080;
  SubDMeshProperty mapper;
  mapper.kind = SubDMeshProperty::kMapper;
  item.properties.push_back(color);
  item.properties.push_back(transparency);
  item.properties.push_back(mapper);
  source.m_overrides.push_back(item);
  auto same = [&](const OdDbSubDMeshImpl& read) {
    EXPECT_EQ(read.m_blendCrease, 1);
    EXPECT_EQ(read.m_smoothLevel, 3);
    EXPECT_EQ(read.m_vertices.size(), 8u);
    EXPECT_EQ(vec(read.m_faceList), vec(source.m_faceList));
    EXPECT_EQ(vec(read.m_edges), vec(source.m_edges));
    EXPECT_EQ(vec(read.m_edgeCreases), vec(source.m_edgeCreases));
    ASSERT_EQ(read.m_overrides.size(), 1u);
    ASSERT_EQ(read.m_overrides[0].properties.size(), 3u);
    EXPECT_EQ(read.m_overrides[0].marker, 17);
    EXPECT_EQ(read.m_overrides[0].properties[0].color.colorIndexValue(), 1);
    EXPECT_EQ(read.m_overrides[0].properties[1].transparency, 0x02000080u);
    EXPECT_EQ(read.m_overrides[0].properties[2].kind, SubDMeshProperty::kMapper);
  };
  {
    OdSmartPtr<OdDbRecordingDwgFiler> dwg = OdDbRecordingDwgFiler::createObject();
    source.writeDwgData(dwg.get());
    dwg->rewind();
    OdDbSubDMeshImpl read;
    EXPECT_EQ(read.readDwgData(dwg.get()), eOk);
    same(read);
  }
  {
    OdSmartPtr<OdDbRecordingDxfFiler> dxf = OdDbRecordingDxfFiler::createObject();
    source.writeDxfData(dxf.get());
    dxf->rewind();
    OdDbSubDMeshImpl read;
    EXPECT_EQ(read.readDxfData(dxf.get()), eOk);
    same(read);
  }
}

TEST_F(SubDMeshTest, ForgedDwgCountsEndTheReadNotTheMemory) {
  struct Case {
    const char* name;
    OdInt32 vertices;
  };
  for (const Case c : {Case{"huge", 0x3FFFFFFF}, Case{"past the record", 1000}, Case{"negative", -5}}) {
    SCOPED_TRACE(c.name);
    OdSmartPtr<OdDbRecordingDwgFiler> dwg = OdDbRecordingDwgFiler::createObject();
    dwg->writeInt16(2);
    dwg->writeBool(false);
    dwg->writeInt32(0);
    dwg->writeInt32(c.vertices);
    dwg->writePoint3d(OdGePoint3d(1, 2, 3));
    dwg->rewind();
    OdDbSubDMeshImpl read;
    EXPECT_THROW(read.readDwgData(dwg.get()), OdError);
  }
}

TEST_F(SubDMeshTest, DxfReadRefusesGroupsOutOfPlace) {
  OdSmartPtr<OdDbRecordingDxfFiler> dxf = OdDbRecordingDxfFiler::createObject();
  dxf->writeInt16(71, 2);
  dxf->writeInt16(72, 5);
  dxf->writeInt32(91, 300);
  dxf->writeInt32(92, 1);
  dxf->writePoint3d(10, OdGePoint3d(1, 2, 3));
  dxf->writeDouble(41, 2.0);
  dxf->rewind();
  OdDbSubDMeshImpl read;
  EXPECT_EQ(read.readDxfData(dxf.get()), eBadDxfSequence);
  EXPECT_EQ(read.m_blendCrease, 1);
  EXPECT_EQ(read.m_smoothLevel, 300 & 0xFF);
  EXPECT_EQ(read.m_vertices.size(), 1u);
}

TEST_F(SubDMeshTest, DrawsWiresOrAShellByRegenerationKind) {
  OdGePoint3dArray v;
  OdArray<OdInt32> f;
  cube(v, f);
  struct Case {
    const char* name;
    OdInt32 kind;
    OdUInt8 level;
    size_t polylines, shells, shellVertices;
  };
  const Case cases[] = {{"wires, control mesh", kGiRegenStandardDisplay, 0, 12 + 8, 0, 0},
                        {"wires, level 1", kGiRegenStandardDisplay, 1, 24, 0, 0},
                        {"shell, control mesh", kGiRegenHideOrShade, 0, 0, 1, 8},
                        {"shell, level 2", kGiRegenRender, 2, 0, 1, 98},
                        {"shell, level 5", kGiRegenHideOrShade, 5, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbSubDMeshPtr mesh = OdDbSubDMesh::createObject();
    mesh->setMesh(v, f);
    mesh->setSmoothLevel(c.level);
    drawtest::Recorder recorder;
    recorder.regeneration = c.kind;
    mesh->produceWorldGeometry(&recorder.world);
    size_t polylines = 0, shells = 0, shellVertices = 0;
    for (const std::string& call : recorder.log.calls) {
      if (call.rfind("polyline", 0) == 0) ++polylines;
      if (call.rfind("shell", 0) == 0) {
        ++shells;
        shellVertices = static_cast<size_t>(std::count(call.begin(), call.end(), '('));
      }
    }
    EXPECT_EQ(polylines, c.polylines);
    EXPECT_EQ(shells, c.shells);
    if (c.shells) {
      EXPECT_GE(shellVertices, c.shellVertices);
    }
  }
  OdDbSubDMeshPtr empty = OdDbSubDMesh::createObject();
  OdGeExtents3d box;
  EXPECT_EQ(empty->geometricExtents(box), eInvalidContextOfExecution);
  EXPECT_EQ(empty->applyTransformDefault(OdGeMatrix3d()), eInvalidContextOfExecution);
}

}  // namespace entities_solid_subd_mesh_test

namespace entities_solid_subd_mesh_test {

// Sub-entity paths and markers of the one scheme: face i 8 i + 1, edge i 8 i + 2, vertex i 8 i + 3;
// a marker that does not fit its type, and another type, answer 189.
TEST_F(SubDMeshTest, SubentityPathsFollowTheMarkers) {
  OdDbSubDMeshPtr mesh = OdDbSubDMesh::createObject();
  OdGePoint3dArray v;
  OdArray<OdInt32> f;
  cube(v, f);
  mesh->setMesh(v, f);
  struct Case {
    int type;
    OdInt64 marker;
    OdResult result;
    OdInt64 index;
  };
  const Case cases[] = {{1, 1, eOk, 0},
                        {1, 17, eOk, 2},
                        {2, 18, eOk, 2},
                        {3, 3, eOk, 0},
                        {2, 17, eWrongSubentityType, 0},
                        {4, 4, eWrongSubentityType, 0},
                        {0, 8, eWrongSubentityType, 0}};
  for (const Case& c : cases) {
    OdDbFullSubentPathArray paths;
    EXPECT_EQ(mesh->subentPathsAtMarker(c.type, c.marker, OdGePoint3d(), OdGeMatrix3d(), paths, nullptr), c.result)
        << c.type << " " << c.marker;
    if (c.result != eOk) {
      EXPECT_TRUE(paths.isEmpty());
      continue;
    }
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(paths[0].kind, c.type);
    EXPECT_EQ(paths[0].index, c.index);
    OdArray<OdInt64> markers;
    EXPECT_EQ(mesh->markersAtSubentPath(paths[0], markers), eOk);
    ASSERT_EQ(markers.size(), 1u);
    EXPECT_EQ(markers[0], c.marker);
  }
  OdDbFullSubentPath odd;
  odd.kind = 5;
  OdArray<OdInt64> markers;
  EXPECT_EQ(mesh->markersAtSubentPath(odd, markers), eWrongSubentityType);
}

// A mesh breaks up through the shell it draws; an empty one does not break up.
TEST_F(SubDMeshTest, ExplodesThroughItsShell) {
  OdDbSubDMeshPtr mesh = OdDbSubDMesh::createObject();
  OdGePoint3dArray v;
  OdArray<OdInt32> f;
  cube(v, f);
  mesh->setMesh(v, f);
  OdRxObjectPtrArray pieces;
  ASSERT_EQ(mesh->explodeToList(pieces), eOk);
  EXPECT_FALSE(pieces.isEmpty());
  OdRxObjectPtrArray none;
  EXPECT_EQ(OdDbSubDMesh::createObject()->explodeToList(none), eCanNotExplodeEntity);
  EXPECT_TRUE(none.isEmpty());
}

// The per-vertex colours, normals and texture coordinates of a mesh in a drawing go to xrecords of
// its extension dictionary before a save to versions above 16, and come back after a load.
TEST_F(SubDMeshTest, VertexDataTravelsInXrecords) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  db->createInitialContents(0);
  OdDbSubDMeshPtr mesh = OdDbSubDMesh::createObject();
  OdGePoint3dArray v;
  OdArray<OdInt32> f;
  cube(v, f);
  mesh->setMesh(v, f);
  OdDbBlockTableRecordPtr space =
      OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject(OdDb::kForWrite).get());
  space->addEntity(mesh.get());
  OdDbSubDMeshImpl* impl = static_cast<OdDbSubDMeshImpl*>(OdDbObjectImpl::getImpl(mesh.get()));
  for (OdUInt32 i = 0; i < 8; ++i) {
    impl->m_vertexColors.push_back(0xC2FF8000u + i);
    impl->m_vertexNormals.push_back(OdGeVector3d(0, 0, 1.0 + i));
  }
  impl->downgradeForSave(mesh.get(), 0, 16);
  EXPECT_TRUE(mesh->extensionDictionaryId().isNull());
  impl->downgradeForSave(mesh.get(), 0, 27);
  ASSERT_FALSE(mesh->extensionDictionaryId().isNull());
  OdDbDictionaryPtr dictionary = OdDbDictionaryPtr::cast(mesh->extensionDictionaryId().fetchObject().get());
  EXPECT_FALSE(dictionary->hasName(OdString(OD_T("ADSK_XREC_SUBDVERTEXTEXCOORDS"))));
  OdDbXrecordPtr colors =
      OdDbXrecordPtr::cast(dictionary->openEntry(OdString(OD_T("ADSK_XREC_SUBDVERTEXCOLORS"))).get());
  ASSERT_FALSE(colors.isNull());
  OdResBufPtr chain;
  colors->itemChain(chain);
  std::vector<int> first;
  int items = 0;
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next(), ++items)
    if (items < 3) first.push_back(item->int16Value());
  EXPECT_EQ(items, 24);
  EXPECT_EQ(first, (std::vector<int>{255, 128, 0}));
  // A second save replaces what the first wrote.
  impl->downgradeForSave(mesh.get(), 0, 27);
  colors->itemChain(chain);
  items = 0;
  for (OdResBufPtr item = chain; !item.isNull(); item = item->next()) ++items;
  EXPECT_EQ(items, 24);

  impl->m_vertexColors.clear();
  impl->m_vertexNormals.clear();
  impl->upgradeAfterLoad(mesh.get(), 0, 27);
  ASSERT_EQ(impl->m_vertexColors.size(), 8u);
  EXPECT_EQ(impl->m_vertexColors[0], 0xC2FF8000u);
  EXPECT_EQ(impl->m_vertexColors[7], 0xC2FF8007u);
  ASSERT_EQ(impl->m_vertexNormals.size(), 8u);
  EXPECT_EQ(impl->m_vertexNormals[7], OdGeVector3d(0, 0, 8));
  EXPECT_TRUE(impl->m_vertexTexCoords.isEmpty());
}

}  // namespace entities_solid_subd_mesh_test
