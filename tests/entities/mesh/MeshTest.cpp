// Polygon meshes and polyface meshes: the grid a polygon mesh draws (closed either way, smoothed,
// short of vertices), the faces a polyface mesh draws from its face records, the counts read from
// DXF and kept on erase, explode, audit and the groups written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/entities/DrawRecordingFake.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/object/OdDbObjectIterator.h"
#include "entities/planar/OdDbFace.h"
#include "entities/mesh/OdDbPolyFaceMesh.h"
#include "entities/mesh/OdDbPolygonMesh.h"
#include "entities/mesh/OdDbMeshImpl.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/TestText.h"
#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/entities/PolylineTestSupport.h"
#include "tests/support/AuditFindings.h"

namespace entities_mesh_test {

namespace {

using drawtest::Recorder;
using pltest::dxf;
using pltest::modelSpaceEntities;

class Meshes : public BlockFixture {
 protected:
  // An M x N mesh with the flags, in model space, whose first `count` plain vertices are (j, i, 0)
  // for row i and column j, then the control and generated vertices given.
  OdDbObjectId polygonMesh(OdInt16 m, OdInt16 n, OdUInt16 flags, int count,
                           const std::vector<std::pair<OdGePoint3d, int>>& extra = {}) {
    OdDbPolygonMeshPtr mesh = OdDbPolygonMesh::createObject();
    mesh->assignMVertexCount(m);
    mesh->assignNVertexCount(n);
    mesh->assignFlags(flags);
    const OdDbObjectId id = append(modelSpaceId(), mesh.get());
    for (int k = 0; k < count; ++k) {
      OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
      vertex->assignPosition(OdGePoint3d(k % n, k / n, 0));
      mesh->appendMeshVertex(vertex.get());
    }
    for (const auto& [position, type] : extra) {
      OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
      vertex->assignPosition(position);
      mesh->appendMeshVertex(vertex.get(), type);
    }
    return id;
  }

  // A polyface mesh over the unit square's corners (1 to 4) and (0.5, 0.5, 1) as vertex 5, one face
  // record per index list.
  OdDbObjectId polyface(const std::vector<std::vector<OdInt16>>& faces, int vertexCount = 5) {
    OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMesh::createObject();
    const OdDbObjectId id = append(modelSpaceId(), mesh.get());
    const OdGePoint3d corners[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    for (int k = 0; k < vertexCount; ++k) {
      OdDbPolyFaceMeshVertexPtr vertex = OdDbPolyFaceMeshVertex::createObject();
      vertex->assignPosition(corners[k]);
      mesh->appendPolyFaceVertex(vertex.get());
    }
    for (const std::vector<OdInt16>& indices : faces) {
      OdDbFaceRecordPtr face = OdDbFaceRecord::createObject();
      for (OdUInt16 i = 0; i < indices.size(); ++i) face->assignVertexIndexAt(i, indices[i]);
      mesh->appendFaceRecord(face.get());
    }
    return id;
  }

  void draw(const OdDbObjectId& id) {
    rec.context.database = m_db.get();
    OdDbEntityPtr entity = open<OdDbEntity>(id, OdDb::kForRead);
    entity->produceWorldGeometry(&rec.world);
  }

  Recorder rec;
};

std::vector<OdInt32> steps(OdInt32 first, int count) {
  std::vector<OdInt32> out;
  for (int i = 0; i < count; ++i) out.push_back(first + 4 * i);
  return out;
}

}  // namespace

TEST_F(Meshes, PolygonMeshDrawsItsGridClosedAndPadded) {
  struct Case {
    const char* name;
    OdUInt16 flags;
    int vertices;
    const char* grid;  // the mesh call's size
    std::vector<OdUInt8> hidden;  // face visibility; empty when all are drawn
  };
  const Case cases[] = {
      {"open", 0x10, 12, "mesh 3x4", {}},
      // Each row repeats its first point.
      {"closed in N", 0x30, 12, "mesh 3x5", {}},
      // A fourth row repeats the first.
      {"closed in N and M", 0x31, 12, "mesh 4x5", {}},
      // Two points of the last row are missing: placed at the origin, their faces hidden.
      {"ten vertices", 0x10, 10, "mesh 3x4", {1, 1, 1, 1, 0, 0}},
      // The third row gets none and is dropped; the second is short by one.
      {"seven vertices", 0x10, 7, "mesh 2x4", {1, 1, 0}},
      // Closed in M the padded faces are those of the last filled row, before the closing row.
      {"ten vertices closed in M", 0x11, 10, "mesh 4x4", {1, 1, 1, 1, 0, 0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.log = drawtest::Log();
    draw(polygonMesh(3, 4, c.flags, c.vertices));
    const std::vector<std::string> meshes = rec.log.only("mesh");
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0].substr(0, std::string(c.grid).size()), c.grid);
    EXPECT_EQ(rec.log.faceVisibility[0], c.hidden);
  }

  // The open 3 x 4 grid in full: its points row after row, 6 faces and 17 edges with their markers.
  rec.log = drawtest::Log();
  draw(polygonMesh(3, 4, 0x10, 12));
  EXPECT_EQ(rec.log.only("mesh")[0],
            "mesh 3x4 (0,0,0) (1,0,0) (2,0,0) (3,0,0) (0,1,0) (1,1,0) (2,1,0) (3,1,0) (0,2,0) (1,2,0) (2,2,0) "
            "(3,2,0) faces");
  EXPECT_EQ(rec.log.faceMarkers[0], steps(5, 6));
  EXPECT_EQ(rec.log.edgeMarkers[0], steps(6, 17));
  EXPECT_TRUE(rec.log.edgeVisibility[0].empty());
  EXPECT_EQ(rec.log.only("linetype").size(), 1u) << "drawn continuous";

  // Closed in N: the fifth point of a row is its first.
  rec.log = drawtest::Log();
  draw(polygonMesh(3, 4, 0x30, 12));
  EXPECT_NE(rec.log.only("mesh")[0].find("(3,0,0) (0,0,0) (0,1,0)"), std::string::npos);
}

TEST_F(Meshes, SmoothedMeshDrawsGeneratedOrControlVerticesBySplframe) {
  OdDbObjectId id;
  {
    // Control vertices are 2 x 2 at z = 1; the generated surface is 2 x 3 at z = 2.
    const std::vector<std::pair<OdGePoint3d, int>> extra = {
        {{0, 0, 1}, 1}, {{1, 0, 1}, 1}, {{0, 1, 1}, 1}, {{1, 1, 1}, 1}, {{0, 0, 2}, 2},
        {{1, 0, 2}, 2}, {{2, 0, 2}, 2}, {{0, 1, 2}, 2}, {{1, 1, 2}, 2}, {{2, 1, 2}, 2}};
    id = polygonMesh(2, 2, 0x10, 0, extra);
    OdDbPolygonMeshPtr mesh = open<OdDbPolygonMesh>(id);
    mesh->assignSurfaceType(6);
    mesh->assignMSurfaceDensity(2);
    mesh->assignNSurfaceDensity(3);
    EXPECT_TRUE(mesh->fetchFlags() & 0x04) << "a generated vertex marks the mesh surface-fit";
  }
  m_db->setSPLFRAME(false);
  draw(id);
  EXPECT_EQ(rec.log.only("mesh")[0], "mesh 2x3 (0,0,2) (1,0,2) (2,0,2) (0,1,2) (1,1,2) (2,1,2) faces");
  rec.log = drawtest::Log();
  m_db->setSPLFRAME(true);
  draw(id);
  EXPECT_EQ(rec.log.only("mesh")[0], "mesh 2x2 (0,0,1) (1,0,1) (0,1,1) (1,1,1) faces");

  // A surface type over plain vertices only falls back to them.
  m_db->setSPLFRAME(false);
  const OdDbObjectId plain = polygonMesh(2, 2, 0x10, 4);
  open<OdDbPolygonMesh>(plain)->assignSurfaceType(5);
  rec.log = drawtest::Log();
  draw(plain);
  EXPECT_EQ(rec.log.only("mesh")[0], "mesh 2x2 (0,0,0) (1,0,0) (0,1,0) (1,1,0) faces");
}

TEST_F(Meshes, PolygonMeshExplodesToFacesOrRefusesADegenerateGrid) {
  struct Case {
    const char* name;
    OdInt16 m, n;
    int vertices;
    OdResult result;
    std::size_t faces;
  };
  const Case cases[] = {
      {"3 x 4", 3, 4, 12, eOk, 6},
      // The two cells touching the padded points are left out.
      {"3 x 4 short of two", 3, 4, 10, eOk, 4},
      {"one row", 1, 4, 4, eDegenerateGeometry, 0},
      {"one column", 4, 1, 4, eDegenerateGeometry, 0},
      {"rows without vertices", 3, 4, 3, eDegenerateGeometry, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId id = polygonMesh(c.m, c.n, 0x10, c.vertices);
    OdDbPolygonMeshPtr mesh = open<OdDbPolygonMesh>(id);
    mesh->setColorIndexValue(3);
    OdRxObjectPtrArray made, geometry;
    EXPECT_EQ(mesh->explodeDefault(made), c.result);
    EXPECT_EQ(mesh->explodeGeometryToList(geometry), c.result);
    ASSERT_EQ(made.length(), c.faces);
    EXPECT_EQ(geometry.length(), c.faces);
    if (c.faces == 0) {
      rec.log = drawtest::Log();
      mesh = nullptr;
      draw(id);
      EXPECT_TRUE(rec.log.only("mesh").empty());
      continue;
    }
    OdDbFacePtr first = OdDbFacePtr::cast(made[0].get());
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first->fetchColorIndex(), 3);
    OdGePoint3d corner;
    first->fetchVertexAt(2, corner);
    EXPECT_EQ(corner, OdGePoint3d(1, 1, 0));
  }
}

TEST_F(Meshes, PolygonMeshGroupsAlwaysMarkTheMeshAndNeverAnExtrusion) {
  const OdDbObjectId id = polygonMesh(2, 2, 0x01, 4);
  OdDbPolygonMeshPtr mesh = open<OdDbPolygonMesh>(id, OdDb::kForRead);
  for (OdDbFiler::FilerKind kind : {OdDbFiler::kFileFiler, OdDbFiler::kBagFiler}) {
    OdSmartPtr<OdDbRecordingDxfFiler> filer = OdDbRecordingDxfFiler::createObject(kind, OdDb::kDwgVersionR2000);
    filer->setDatabase(m_db.get());
    mesh->writeDxfFields(filer.get());
    const std::string dump = filer->dump();
    EXPECT_NE(dump.find("wrInt16 70 17\n"), std::string::npos) << dump;
    EXPECT_EQ(dump.find(" 210 ") != std::string::npos, kind == OdDbFiler::kBagFiler) << dump;
  }
  // A mesh vertex goes only with its mesh.
  OdDbObjectIteratorPtr it = mesh->makeVertexIterator();
  ASSERT_FALSE(it->isAtEnd());
  const OdDbObjectId vertexId = it->currentId();
  mesh = nullptr;
  EXPECT_EQ(open<OdDbPolygonMeshVertex>(vertexId)->setErasedState(true), eObjectCanTBeErased);
  EXPECT_THROW(OdDbPolygonMeshVertex::createObject()->assignVertexType(3), OdError);
}

TEST_F(Meshes, PolyfaceFaceRecordsDrawTheirFacesAndHiddenEdges) {
  struct Case {
    const char* name;
    std::vector<OdInt16> indices;
    bool splframe;
    const char* faces;  // the shell's faces, without their counts
    std::vector<OdUInt8> edges;
  };
  const Case cases[] = {
      {"hidden third edge", {1, 2, -3, 4}, false, " [0,1,2,3]", {1, 1, 0, 1}},
      {"hidden edge drawn by SPLFRAME", {1, 2, -3, 4}, true, " [0,1,2,3]", {1, 1, 1, 1}},
      {"triangle by a repeated last index", {1, 2, 3, 3}, false, " [0,1,2]", {1, 1, 1}},
      // Hidden, the repeated index is another vertex: the face keeps four corners.
      {"four corners, two the same", {1, 2, 3, -3}, false, " [0,1,2,2]", {1, 1, 1, 0}},
      {"two vertices", {1, 2, 0, 0}, false, " [0,1]", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rec.log = drawtest::Log();
    m_db->setSPLFRAME(c.splframe);
    const OdDbObjectId id = polyface({c.indices});
    draw(id);
    const std::vector<std::string> shells = rec.log.only("shell");
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0].substr(shells[0].find(" [")), c.faces);
    EXPECT_EQ(rec.log.edgeVisibility[0], c.edges);
    EXPECT_EQ(rec.log.faceMarkers[0], std::vector<OdInt32>{5});
  }
  m_db->setSPLFRAME(false);

  // A record starting with 0 is skipped; an invisible record is a hidden face; each face carries
  // its record's colour; edge markers run on across the faces.
  {
    const OdDbObjectId id = polyface({{0, 1, 2, 3}, {1, 2, 3}, {1, 3, 4}});
    OdDbPolyFaceMeshPtr mesh = open<OdDbPolyFaceMesh>(id, OdDb::kForRead);
    OdDbObjectIteratorPtr it = mesh->makeVertexIterator();
    std::vector<OdDbObjectId> records;
    for (; !it->isAtEnd(); it->stepOnce())
      if (!OdDbFaceRecord::tryCast(it->openCurrent().get()).isNull()) records.push_back(it->currentId());
    mesh = nullptr;
    ASSERT_EQ(records.size(), 3u);
    open<OdDbFaceRecord>(records[1])->setColorIndexValue(1);
    OdDbFaceRecordPtr hidden = open<OdDbFaceRecord>(records[2]);
    hidden->setColorIndexValue(5);
    hidden->setVisibilityState(1);
    hidden = nullptr;
    rec.log = drawtest::Log();
    draw(id);
    ASSERT_EQ(rec.log.only("shell").size(), 1u);
    EXPECT_NE(rec.log.only("shell")[0].find(" [0,1,2] [0,2,3]"), std::string::npos);
    EXPECT_EQ(rec.log.faceVisibility[0], (std::vector<OdUInt8>{1, 0}));
    EXPECT_EQ(rec.log.faceColors[0], (std::vector<OdUInt16>{1, 5}));
    EXPECT_EQ(rec.log.faceMarkers[0], (std::vector<OdInt32>{5, 9}));
    EXPECT_EQ(rec.log.edgeMarkers[0], steps(6, 6));
  }

  // Two vertices are not drawn at all.
  rec.log = drawtest::Log();
  draw(polyface({{1, 2}}, 2));
  EXPECT_TRUE(rec.log.calls.empty() || rec.log.only("shell").empty());
}

// A face record that names a vertex the mesh does not hold is left out of the shell, with its edges,
// markers and colour (the others keep theirs), and the mesh is named once, however often it draws.
TEST_F(Meshes, PolyfaceFacesNamingNoVertexAreLeftOutAndTheMeshNamed) {
  struct Case {
    const char* name;
    std::vector<std::vector<OdInt16>> faces;
    const char* shell;  // the shell's faces, without their counts; null for no shell
    std::vector<OdInt32> faceMarkers, edgeMarkers;
    std::string named;  // the report's words after the mesh's handle
  };
  const std::string one = "1 mesh whose faces name vertices it does not hold is drawn without those faces: POLYLINE";
  const Case cases[] = {
      {"the second face", {{1, 2, 3}, {1, 2, 9}}, " [0,1,2]", {5}, steps(6, 3), " (a face names vertex 9 of 5)"},
      {"the first face, its edge hidden",
       {{1, -9, 3}, {1, 3, 4}},
       " [0,2,3]",
       {9},
       steps(18, 3),
       " (a face names vertex 9 of 5)"},
      {"every face",
       {{1, 2, 7}, {8, 2, 3}},
       nullptr,
       {},
       {},
       " (2 faces name vertices it does not hold, the first "
       "vertex 7 of 5)"},
      {"no face", {{1, 2, 3}}, " [0,1,2]", {5}, steps(6, 3), ""},
  };
  OdStaticRxObject<OdDbHostAppServices> host;
  OdDbDatabaseHostedState::of(m_db)->setHostAppServices(&host);
  struct Restore {
    OdDbDatabase* db;
    ~Restore() { OdDbDatabaseHostedState::of(db)->setHostAppServices(nullptr); }
  } restore{m_db.get()};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host.repairReport().clear();
    const OdDbObjectId id = polyface(c.faces);
    for (int pass = 0; pass < 2; ++pass) {
      rec.log = drawtest::Log();
      draw(id);
    }
    const std::vector<std::string> shells = rec.log.only("shell");
    if (c.shell) {
      ASSERT_EQ(shells.size(), 1u);
      EXPECT_EQ(shells[0].substr(shells[0].find(" [")), c.shell);
      EXPECT_EQ(rec.log.faceMarkers[0], c.faceMarkers);
      EXPECT_EQ(rec.log.edgeMarkers[0], c.edgeMarkers);
    } else {
      EXPECT_TRUE(shells.empty());
    }
    const std::vector<std::string> expected =
        c.named.empty() ? std::vector<std::string>{}
                        : std::vector<std::string>{one + " (handle " + dbtest::narrow(handleToText(id.handleValue())) +
                                                   ")" + c.named};
    EXPECT_EQ(host.repairReport().warnings(), expected);
  }
}

TEST_F(Meshes, PolyfaceCountsComeFromItsRecordsAndFollowErasing) {
  // The counts of the POLYLINE record (3 vertices, 1 face) are not those of the records that
  // follow; both forms are recounted.
  auto vertex = [](const char* flags, const char* subclass, std::vector<const char*> tail) {
    std::vector<const char*> out = {"0",      "VERTEX", "100", "AcDbEntity", "8", "0",  "100", "AcDbVertex", "100",
                                    subclass, "10",     "1",   "20",         "2", "30", "0",   "70",         flags};
    out.insert(out.end(), tail.begin(), tail.end());
    return out;
  };
  std::vector<const char*> lines = {"0",   "SECTION",
                                    "2",   "HEADER",
                                    "9",   "$ACADVER",
                                    "1",   "AC1015",
                                    "0",   "ENDSEC",
                                    "0",   "SECTION",
                                    "2",   "ENTITIES",
                                    "0",   "POLYLINE",
                                    "100", "AcDbEntity",
                                    "8",   "0",
                                    "100", "AcDbPolyFaceMesh",
                                    "66",  "1",
                                    "10",  "0",
                                    "20",  "0",
                                    "30",  "0",
                                    "70",  "64",
                                    "71",  "3",
                                    "72",  "1"};
  for (int k = 0; k < 4; ++k) {
    const std::vector<const char*> v = vertex("192", "AcDbPolyFaceMeshVertex", {});
    lines.insert(lines.end(), v.begin(), v.end());
  }
  for (int k = 0; k < 2; ++k) {
    const std::vector<const char*> f = vertex("128", "AcDbFaceRecord", {"71", "1", "72", "2", "73", "3"});
    lines.insert(lines.end(), f.begin(), f.end());
  }
  for (const char* l : {"0", "SEQEND", "100", "AcDbEntity", "8", "0", "0", "ENDSEC", "0", "EOF"}) lines.push_back(l);
  std::string file;
  for (const char* l : lines) file += std::string(l) + "\n";
  std::string old = dxf({"0",  "SECTION", "2",  "ENTITIES", "0",  "POLYLINE", "8",  "0", "66", "1",  "70", "64",
                         "71", "1",       "72", "5",        "0",  "VERTEX",   "8",  "0", "10", "1",  "20", "2",
                         "30", "0",       "70", "192",      "0",  "VERTEX",   "8",  "0", "10", "2",  "20", "2",
                         "30", "0",       "70", "192",      "0",  "VERTEX",   "8",  "0", "10", "2",  "20", "3",
                         "30", "0",       "70", "192",      "0",  "VERTEX",   "8",  "0", "10", "0",  "20", "0",
                         "30", "0",       "70", "128",      "71", "1",        "72", "2", "73", "-3", "0",  "SEQEND",
                         "8",  "0",       "0",  "LINE",     "8",  "0",        "10", "0", "20", "0",  "11", "1",
                         "21", "1",       "0",  "ENDSEC",   "0",  "EOF"});
  struct Case {
    const char* name;
    std::string* bytes;
    OdInt16 vertices, faces;
  };
  const Case cases[] = {{"R2000 groups", &file, 4, 2}, {"R12 groups", &old, 3, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = dbtest::loadDrawingBytes(*c.bytes);
    ASSERT_FALSE(db.isNull());
    const std::vector<OdDbObjectPtr> entities = modelSpaceEntities(db.get());
    ASSERT_FALSE(entities.empty());
    OdDbPolyFaceMeshPtr mesh = OdDbPolyFaceMeshPtr::cast(entities[0].get());
    ASSERT_FALSE(mesh.isNull());
    EXPECT_EQ(mesh->numVertices(), c.vertices);
    EXPECT_EQ(mesh->numFaces(), c.faces);
  }

  // Erasing a face record lowers the count, un-erasing raises it; a vertex cannot be added after a
  // face.
  const OdDbObjectId id = polyface({{1, 2, 3}, {1, 3, 4}});
  OdDbObjectId record;
  {
    OdDbPolyFaceMeshPtr mesh = open<OdDbPolyFaceMesh>(id, OdDb::kForRead);
    for (OdDbObjectIteratorPtr it = mesh->makeVertexIterator(); !it->isAtEnd(); it->stepOnce())
      if (!OdDbFaceRecord::tryCast(it->openCurrent().get()).isNull()) record = it->currentId();
  }
  {
    // With an undo recorder the erased record stays resident and can come back.
    m_db->finishUndoStep();
    OdDbFaceRecordPtr face = open<OdDbFaceRecord>(record);
    ASSERT_EQ(face->setErasedState(true), eOk);
    EXPECT_EQ(open<OdDbPolyFaceMesh>(id, OdDb::kForRead)->numFaces(), 1);
    ASSERT_EQ(face->setErasedState(false), eOk);
    EXPECT_EQ(open<OdDbPolyFaceMesh>(id, OdDb::kForRead)->numFaces(), 2);
  }
  OdDbPolyFaceMeshVertexPtr late = OdDbPolyFaceMeshVertex::createObject();
  try {
    open<OdDbPolyFaceMesh>(id)->appendPolyFaceVertex(late.get());
    ADD_FAILURE() << "a vertex after a face was taken";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), ePolyfaceMeshVertexAfterFace);
  }
}

TEST_F(Meshes, PolyfaceExplodesWithTheMeshsOrTheRecordsProperties) {
  const OdDbObjectId id = polyface({{1, 2, 3, 4}, {1, 2, 5}});
  {
    OdDbPolyFaceMeshPtr mesh = open<OdDbPolyFaceMesh>(id);
    mesh->setColorIndexValue(2);
    for (OdDbObjectIteratorPtr it = mesh->makeVertexIterator(); !it->isAtEnd(); it->stepOnce()) {
      OdDbFaceRecordPtr face = OdDbFaceRecordPtr::cast(it->openCurrent(OdDb::kForWrite).get());
      if (!face.isNull()) face->setColorIndexValue(6);
    }
  }
  OdDbPolyFaceMeshPtr mesh = open<OdDbPolyFaceMesh>(id, OdDb::kForRead);
  struct Case {
    const char* name;
    bool geometryOnly;
    OdUInt16 color;
  } cases[] = {{"whole", false, 2}, {"geometry", true, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdRxObjectPtrArray made;
    ASSERT_EQ(c.geometryOnly ? mesh->explodeGeometryToList(made) : mesh->explodeDefault(made), eOk);
    ASSERT_EQ(made.length(), 2u);
    OdDbFacePtr triangle = OdDbFacePtr::cast(made[1].get());
    ASSERT_FALSE(triangle.isNull());
    EXPECT_EQ(triangle->fetchColorIndex(), c.color);
    OdGePoint3d apex, last;
    triangle->fetchVertexAt(2, apex);
    triangle->fetchVertexAt(3, last);
    EXPECT_EQ(apex, OdGePoint3d(0.5, 0.5, 1));
    EXPECT_EQ(last, apex) << "a triangle repeats its third corner";
  }
}

TEST_F(Meshes, PolyfaceAuditRemovesBadRecordsAndMendsTheCounts) {
  // The second record names vertex 7 of five. Checking, the face count then disagrees with the
  // valid records; fixing, the record goes and takes its count with it.
  const OdDbObjectId id = polyface({{1, 2, 3}, {1, 2, 7}});
  struct Case {
    bool fixing;
    bool kept;
  } cases[] = {{false, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixing ? "fixing" : "checking");
    AuditFindings findings;
    findings.assignFixMode(c.fixing);
    OdDbPolyFaceMeshPtr mesh = open<OdDbPolyFaceMesh>(id, c.fixing ? OdDb::kForWrite : OdDb::kForRead);
    mesh->auditObject(&findings);
    bool invalidIndex = false, faceCount = false;
    for (const std::string& line : findings.lines) {
      invalidIndex = invalidIndex || line.find("|Invalid vertex index|Removed") != std::string::npos;
      faceCount = faceCount || line.find("Polyface Mesh face's number") != std::string::npos;
    }
    EXPECT_TRUE(invalidIndex) << findings.all();
    EXPECT_EQ(faceCount, !c.fixing) << findings.all();
    mesh = nullptr;
    EXPECT_EQ(open<OdDbPolyFaceMesh>(id, OdDb::kForRead)->numFaces(), c.kept ? 2 : 1);
  }
  // Mended, the mesh audits clean.
  AuditFindings again;
  open<OdDbPolyFaceMesh>(id, OdDb::kForRead)->auditObject(&again);
  EXPECT_TRUE(again.lines.empty()) << again.all();
}

}  // namespace entities_mesh_test

namespace entities_mesh_test {

TEST_F(Meshes, OwnedRecordCountsOfFilesAreRefusedOrBoundedByTheRecord) {
  // The list of owned vertex and face records of an R2004 record: the count, that many
  // references, then the sequence end.
  struct Case {
    const char* name;
    OdUInt32 count;
    int references;
    bool read;
  };
  const Case cases[] = {
      {"none", 0, 0, true},
      {"two", 2, 2, true},
      {"2^31, negative as written", 0x80000000u, 2, false},
      {"2^31 - 1, more than the record holds", 0x7FFFFFFFu, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbPolyFaceMeshPtr source = OdDbPolyFaceMesh::createObject();
    auto filer = OdDbRecordingDwgFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR2004);
    source->OdDbEntity::writeDwgFields(filer.get());
    filer->writeInt16(static_cast<OdInt16>(c.references));
    filer->writeInt16(0);
    filer->writeInt32(static_cast<OdInt32>(c.count));
    for (int i = 0; i < c.references; ++i) filer->writeHardOwnerRef(OdDbObjectId());
    filer->writeHardOwnerRef(OdDbObjectId());
    filer->rewind();
    OdDbPolyFaceMeshPtr read = OdDbPolyFaceMesh::createObject();
    OdResult result = eOk;
    try {
      result = read->readDwgFields(filer.get());
    } catch (const OdError& error) {
      result = error.code();
    }
    EXPECT_EQ(result == eOk, c.read) << result;
  }
}

// The flag byte and the position close a mesh vertex's DWG record whatever the filer: the byte as
// read (never fitted to the class), and a stream that ends after it leaves the old position.
TEST_F(Meshes, MeshVertexDwgFieldsAreTheFlagByteAndThePositionForEveryFiler) {
  const OdDbFiler::FilerKind kinds[] = {OdDbFiler::kFileFiler, OdDbFiler::kIdXlateFiler, OdDbFiler::kIdFiler,
                                        OdDbFiler::kPurgeFiler};
  for (OdDbFiler::FilerKind kind : kinds) {
    SCOPED_TRACE(kind);
    OdDbPolyFaceMeshVertexPtr fresh = OdDbPolyFaceMeshVertex::createObject();
    auto* written = static_cast<OdDb3dPolylineVertexImpl*>(OdDbObjectImpl::getImpl(fresh.get()));
    OdSmartPtr<OdDbRecordingDwgFiler> filer = OdDbRecordingDwgFiler::createObject(kind);
    written->writeDwgVertexFields(filer.get());
    EXPECT_EQ(filer->dump(), "wrUInt8 192\nwrPoint3d (0, 0, 0)\n");
    written->m_position = OdGePoint3d(1.5, -2.0, 3.25);
    filer->log().clear();
    written->writeDwgVertexFields(filer.get());
    filer->rewind();
    OdDbPolygonMeshVertexPtr other = OdDbPolygonMeshVertex::createObject();
    auto* read = static_cast<OdDb3dPolylineVertexImpl*>(OdDbObjectImpl::getImpl(other.get()));
    EXPECT_EQ(read->m_flags, 0x40);
    EXPECT_EQ(read->readDwgVertexFields(filer.get()), eOk);
    EXPECT_EQ(read->m_flags, 192);
    EXPECT_EQ(read->m_position, OdGePoint3d(1.5, -2.0, 3.25));
    EXPECT_TRUE(filer->atEnd());
  }
  OdSmartPtr<OdDbRecordingDwgFiler> cut = OdDbRecordingDwgFiler::createObject();
  cut->writeUInt8(32);
  cut->rewind();
  OdDbPolygonMeshVertexPtr vertex = OdDbPolygonMeshVertex::createObject();
  auto* impl = static_cast<OdDb3dPolylineVertexImpl*>(OdDbObjectImpl::getImpl(vertex.get()));
  impl->m_position = OdGePoint3d(7, 8, 9);
  EXPECT_THROW(impl->readDwgVertexFields(cut.get()), OdError);
  EXPECT_EQ(impl->m_flags, 32);
  EXPECT_EQ(impl->m_position, OdGePoint3d(7, 8, 9));
}

}  // namespace entities_mesh_test
