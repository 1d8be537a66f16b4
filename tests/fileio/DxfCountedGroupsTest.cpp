// The counted lists of DXF records (a hatch's loops, edges, pattern lines and seed points, an
// MPolygon's loops, a multiline's element values) are read by their group codes: a list whose
// count disagrees with the groups it holds stops at the first group that is not its own, keeps what
// it has and never reads past its record, so the records after it are read as themselves, and the
// host hears once per load how many records disagreed and which was the first.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "entities/mline/OdDbMline.h"
#include "entities/mline/OdDbMlineImpl.h"
#include "hatch/OdDbHatch.h"
#include "hatch/OdDbHatchImpl.h"
#include "hatch/OdDbMPolygon.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "fileio/dxf/OdDbDxfLoader.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/RepairNotes.h"
#include "tests/support/FixtureFile.h"
#include "tests/support/TestText.h"

namespace fileio_dxf_counted_groups_test {

namespace {

class NoteHost : public OdDbHostAppServices {
 public:
  std::vector<std::string> notes() const { return dbtest::repairNotes(repairReport(), kDxfMiscountedRecord); }
};

const std::string kHead = "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n";
const std::string kEnd = "0\nENDSEC\n";
const std::string kEof = "0\nEOF\n";
const std::string kObjects = "0\nSECTION\n2\nOBJECTS\n0\nDICTIONARY\n5\nC\n100\nAcDbDictionary\n0\nENDSEC\n";
const std::string kLine =
    "0\nLINE\n5\n30\n100\nAcDbEntity\n8\n0\n62\n1\n100\nAcDbLine\n10\n0\n20\n0\n30\n0\n11\n10\n21\n10\n31\n0\n";

// A hatch of handle 20 at elevation 7 whose groups from its loops on are given.
std::string hatch(const std::string& loops, const std::string& after = "75\n0\n76\n1\n98\n0\n") {
  return "0\nHATCH\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbHatch\n10\n0\n20\n0\n30\n7\n210\n0\n220\n0\n230\n1\n2\nSOLID"
         "\n"
         "70\n1\n71\n0\n91\n1\n" +
         loops + after;
}

// A polyline loop of the square 1..4 whose count says `count`.
std::string polylineLoop(const char* count) {
  return std::string("92\n3\n72\n0\n73\n1\n93\n") + count +
         "\n10\n1\n20\n1\n10\n4\n20\n1\n10\n4\n20\n4\n10\n1\n20\n4\n97\n0\n";
}

// An edge loop of the square's four sides, the second of the type given.
std::string edgeLoop(const char* secondType) {
  return std::string("92\n1\n93\n4\n72\n1\n10\n1\n20\n1\n11\n4\n21\n1\n72\n") + secondType +
         "\n10\n4\n20\n1\n11\n4\n21\n4\n72\n1\n10\n4\n20\n4\n11\n1\n21\n4\n72\n1\n10\n1\n20\n4\n11\n1\n21\n1\n97\n0\n";
}

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
  const std::size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

template <class T>
OdSmartPtr<T> firstOf(OdDbDatabase* db) {
  OdSmartPtr<T> found;
  dbtest::forEachBlockEntity(db, [&](const std::string&, const OdDbObjectPtr& entity) {
    if (found.isNull()) found = OdSmartPtr<T>::cast(entity.get());
  });
  return found;
}

int loopVertices(OdDbHatch* hatch, int loop) {
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  hatch->fetchLoopPolyline(loop, vertices, bulges);
  return static_cast<int>(vertices.length());
}

int loopEdges(OdDbHatch* hatch, int loop) {
  OdDbHatchEdgeArray edges;
  hatch->fetchLoopEdges(loop, edges);
  return static_cast<int>(edges.length());
}

class DxfCountedGroups : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(const std::string& bytes) {
    m_bytes = bytes;
    m_host.repairReport().clear();
    return dbtest::loadDrawingBytes(m_bytes, &m_host);
  }
  OdStaticRxObject<NoteHost> m_host;
  std::string m_bytes;
};

}  // namespace

// The reproducers and their controls: a pattern-line count of 2 with one line stored, before a red
// line and a circle; a gradient's polyline loop of 100 vertices with 4 stored, after them.
TEST_F(DxfCountedGroups, HatchCountsBeyondTheirGroupsKeepTheRecordsAfterThem) {
  const std::string pattern = dbtest::fixtureBytes("hatch/hatch_pattern_line_count_2_of_1.dxf");
  const std::string gradient = dbtest::fixtureBytes("hatch/hatch_gradient_vertex_count_100.dxf");
  ASSERT_FALSE(pattern.empty());
  ASSERT_FALSE(gradient.empty());
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? std::string() : text.replace(at, from.size(), to);
  };
  struct Case {
    const char* name;
    std::string file;
    const char* entities;
    std::function<void(OdDbHatch*)> check;
    const char* note;
  };
  const Case cases[] = {
      {"pattern lines 2 of 1", pattern, "HATCH LINE CIRCLE", [](OdDbHatch* h) { EXPECT_EQ(h->patternLineCount(), 1); },
       "1 HATCH 13"},
      {"pattern lines 1 of 1", replaced(pattern, "78\n2\n", "78\n1\n"), "HATCH LINE CIRCLE",
       [](OdDbHatch* h) { EXPECT_EQ(h->patternLineCount(), 1); }, ""},
      {"vertices 100 of 4", gradient, "LINE CIRCLE HATCH", [](OdDbHatch* h) { EXPECT_EQ(loopVertices(h, 0), 4); },
       "1 HATCH 15"},
      {"vertices 4 of 4", replaced(gradient, "93\n100\n", "93\n4\n"), "LINE CIRCLE HATCH",
       [](OdDbHatch* h) { EXPECT_EQ(loopVertices(h, 0), 4); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.file.empty());
    OdDbDatabasePtr db = load(c.file);
    EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), c.entities);
    OdDbHatchPtr h = firstOf<OdDbHatch>(db.get());
    ASSERT_FALSE(h.isNull());
    c.check(h.get());
    EXPECT_EQ(m_host.notes(),
              std::string(c.note).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
}

TEST_F(DxfCountedGroups, ListsStopAtTheFirstGroupThatIsNotTheirs) {
  struct Case {
    const char* name;
    std::string file;
    const char* entities;
    std::function<void(OdDbDatabase*)> check;
    bool noted;
  };
  auto theHatch = [](OdDbDatabase* db) { return firstOf<OdDbHatch>(db); };
  const Case cases[] = {
      {"a loop's four vertices", kHead + hatch(polylineLoop("4")) + kLine + kEnd + kEof, "HATCH LINE",
       [&](OdDbDatabase* db) { EXPECT_EQ(loopVertices(theHatch(db).get(), 0), 4); }, false},
      // Past its section the hatch would read the objects' dictionary as its own and fail the load.
      {"the last hatch of its section, before the objects",
       kHead + kLine + hatch(polylineLoop("9")) + kEnd + kObjects + kEof, "LINE HATCH",
       [&](OdDbDatabase* db) { EXPECT_EQ(loopVertices(theHatch(db).get(), 0), 4); }, true},
      // The vertices past the count are no elevation of the hatch.
      {"two vertices of four counted", kHead + hatch(polylineLoop("2")) + kLine + kEnd + kEof, "HATCH LINE",
       [&](OdDbDatabase* db) {
         OdDbHatchPtr h = theHatch(db);
         EXPECT_EQ(loopVertices(h.get(), 0), 2);
         EXPECT_EQ(OdDbHatchImpl::getImpl(h.get())->m_elevation, 7.0);
       },
       true},
      {"four line edges", kHead + hatch(edgeLoop("1")) + kLine + kEnd + kEof, "HATCH LINE",
       [&](OdDbDatabase* db) { EXPECT_EQ(loopEdges(theHatch(db).get(), 0), 4); }, false},
      // The arc's groups are a line's: the edge is left out and the edges after it are read on.
      {"an edge whose type was changed", kHead + hatch(edgeLoop("2")) + kLine + kEnd + kEof, "HATCH LINE",
       [&](OdDbDatabase* db) {
         OdDbHatchPtr h = theHatch(db);
         EXPECT_EQ(loopEdges(h.get(), 0), 3);
         EXPECT_EQ(OdDbHatchImpl::getImpl(h.get())->m_elevation, 7.0);
       },
       true},
      // Each 92 group starts a loop, whatever the count says: the loop held is read.
      {"a loop count of 2 with one loop",
       kHead + replacedOnce(hatch(polylineLoop("4")), "91\n1\n", "91\n2\n") + kLine + kEnd + kEof, "HATCH LINE",
       [&](OdDbDatabase* db) { EXPECT_EQ(theHatch(db)->loopCount(), 1); }, true},
      {"seed points 3 of 1",
       kHead + hatch(polylineLoop("4"), "75\n0\n76\n1\n98\n3\n10\n2\n20\n2\n") + kLine + kEnd + kEof, "HATCH LINE",
       [&](OdDbDatabase* db) { EXPECT_EQ(loopVertices(theHatch(db).get(), 0), 4); }, true},
      {"an MPolygon loop of 100 vertices with 4 stored",
       kHead +
           "0\nMPOLYGON\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbMPolygon\n70\n1\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n"
           "230\n1\n2\nSOLID\n71\n1\n91\n1\n92\n2\n73\n0\n72\n0\n93\n100\n10\n1\n20\n1\n10\n4\n20\n1\n10\n4\n20\n4\n10"
           "\n1\n"
           "20\n4\n76\n0\n11\n0\n21\n0\n99\n0\n" +
           kLine + kEnd + kEof,
       "MPOLYGON LINE",
       [&](OdDbDatabase* db) {
         OdDbMPolygonPtr p = firstOf<OdDbMPolygon>(db);
         ASSERT_FALSE(p.isNull());
         OdGeFlatPointArray vertices;
         OdGeDoubleArray bulges;
         ASSERT_EQ(p->fetchMPolygonLoop(0, vertices, bulges), eOk);
         EXPECT_EQ(vertices.length(), 4u);
       },
       true},
      {"an MPolygon loop count of 2 with one loop",
       kHead +
           "0\nMPOLYGON\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbMPolygon\n70\n1\n10\n0\n20\n0\n30\n0\n210\n0\n220\n0\n"
           "230\n1\n2\nSOLID\n71\n1\n91\n2\n92\n2\n73\n0\n72\n0\n93\n4\n10\n1\n20\n1\n10\n4\n20\n1\n10\n4\n20\n4\n10"
           "\n1\n20\n4\n76\n0\n11\n0\n21\n0\n99\n0\n" +
           kLine + kEnd + kEof,
       "MPOLYGON LINE", [&](OdDbDatabase* db) { EXPECT_EQ(firstOf<OdDbMPolygon>(db)->loopCount(), 1); }, true},
      // Element values counted 3 with 2 stored: the next vertex is still a vertex of its own.
      {"multiline values 3 of 2",
       kHead +
           "0\nMLINE\n5\n20\n100\nAcDbEntity\n8\n0\n100\nAcDbMline\n2\nSTANDARD\n40\n1\n70\n0\n71\n1\n72\n2\n73\n1\n10"
           "\n0\n"
           "20\n0\n30\n0\n210\n0\n220\n0\n230\n1\n11\n0\n21\n0\n31\n0\n12\n1\n22\n0\n32\n0\n13\n0\n23\n1\n33\n0\n74\n3"
           "\n41\n0\n"
           "41\n0\n75\n0\n11\n5\n21\n0\n31\n0\n12\n1\n22\n0\n32\n0\n13\n0\n23\n1\n33\n0\n74\n2\n41\n0\n41\n0\n75\n0\n" +
           kLine + kEnd + kEof,
       "MLINE LINE",
       [&](OdDbDatabase* db) {
         OdDbMlinePtr m = firstOf<OdDbMline>(db);
         ASSERT_FALSE(m.isNull());
         const OdDbMlineImpl* impl = OdDbMlineImpl::getImpl(m.get());
         ASSERT_EQ(impl->m_vertices.length(), 2u);
         EXPECT_EQ(impl->m_vertices[0].elements[0].segmentParams.length(), 2u);
         EXPECT_EQ(impl->m_vertices[1].position.x, 5.0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db;
    ASSERT_NO_THROW(db = load(c.file));
    EXPECT_EQ(dbtest::modelSpaceKinds(db.get()), c.entities);
    c.check(db.get());
    EXPECT_EQ(m_host.notes().size(), c.noted ? 1u : 0u);
  }
}

}  // namespace fileio_dxf_counted_groups_test
