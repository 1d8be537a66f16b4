// Small DXF files as short writers make them: entities without a HEADER section, and later files
// that carry only a few of the tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/blocks/OdDbBlockTableRecordImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "entities/OdDbCircle.h"
#include "entities/OdDbLine.h"
#include "entities/OdDbPolyline.h"
#include "entities/OdDbSpline.h"
#include "runtime/OdError.h"
#include "runtime/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/entities/OdDbText.h"
#include "text/mtext/OdDbMText.h"

namespace fileio_dxf_minimal_files_test {

namespace {

using Items = std::vector<std::pair<int, std::string>>;

// Writes each pair as two lines, the group code and then its value, so {0, "EOF"} becomes
// "0\nEOF\n". Nothing is escaped: a line break inside a value would shift every pair after it by a
// line.
std::string ascii(const Items& items) {
  std::string out;
  for (const auto& [code, value] : items) out += std::to_string(code) + '\n' + value + '\n';
  return out;
}

// Puts the body between the SECTION/name pair and ENDSEC. The body must consist of whole records,
// since nothing here checks it, and the end of the file still has to be added with kEof.
Items section(const char* name, const Items& body) {
  Items out = {{0, "SECTION"}, {2, name}};
  out.insert(out.end(), body.begin(), body.end());
  out.push_back({0, "ENDSEC"});
  return out;
}

// Appends the parts in the order given, which is the order of the groups in the file. It serves
// both inside a record (common groups, then the entity's own) and for whole sections.
Items join(std::initializer_list<Items> parts) {
  Items out;
  for (const Items& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

const Items kEof = {{0, "EOF"}};

// The record start and the common groups of an entity in the later form.
Items entity(const char* kind, const char* handle, const char* subclass) {
  // The subclass marker comes last, so the groups a caller joins on behind it belong to that
  // subclass. The handle is hexadecimal text, and the layer is always "0".
  return {{0, kind}, {5, handle}, {100, "AcDbEntity"}, {8, "0"}, {100, subclass}};
}

// Used by two tests, without a header and with one. Its end point (30, 40, 0) differs from its
// start (1, 2, 0), so mixed-up groups would show.
const Items kLine = join({entity("LINE", "20", "AcDbLine"),
                          {{10, "1"}, {20, "2"}, {30, "0"}, {11, "30"}, {21, "40"}, {31, "0"}}});

// Returns the entities in iteration order. When model space cannot be fetched the list is empty,
// so the caller's check of the size fails instead of a null pointer being used.
std::vector<OdDbEntityPtr> modelEntities(OdDbDatabase* db) {
  std::vector<OdDbEntityPtr> out;
  OdDbObjectPtr object = OdDbDatabaseImpl::getImpl(db)->m_modelSpaceId.fetchObject();
  if (object.isNull()) return out;
  OdDbBlockTableRecordPtr model = OdDbBlockTableRecord::castOrThrow(object.get());
  OdDbObjectIteratorPtr it = OdDbBlockTableRecordImpl::getImpl(model.get())->m_entities.createEntityIterator();
  for (; !it->isAtEnd(); it->stepOnce()) out.push_back(OdDbEntityPtr::cast(it->openCurrent()));
  return out;
}

// Callers check the result with isNull() before they use it, which is how an entity of the wrong
// class turns into a test failure.
template <class T>
OdSmartPtr<T> as(OdDbEntity* e) {
  return OdSmartPtr<T>::cast(e);
}

class DxfMinimalFilesTest : public DatabaseModuleFixture {
 protected:
  // The load's error code, 0 when it loads.
  int load(const std::string& bytes) {
    // The stream gets a pointer into the member, not into the argument, which is often a
    // temporary. The bytes thus stay in place after load() returns, until the next load.
    m_bytes = bytes;
    // A new database for every call: the table-driven test loads once per row, and entities left
    // from an earlier row would spoil its count.
    m_db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    // Only OdError becomes a return value; any other exception leaves load() and fails the test.
    // After an error m_db still holds the database of the failed load.
    try {
      m_db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError& error) {
      return error.code();
    }
    return 0;
  }
  void TearDown() override {
    // The database goes before the base class tears down the environment it was made in.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  // Declared before m_db and therefore destroyed after it.
  std::string m_bytes;
  OdDbDatabasePtr m_db;
};

TEST_F(DxfMinimalFilesTest, EntitiesOfAFileWithoutHeaderReadTheirGroups) {
  struct Row {
    const char* kind;
    Items record;
    // A failed ASSERT inside a check returns from that lambda only. This keeps a null pointer from
    // being used, while the loop goes on to the next row.
    std::function<void(OdDbEntity*)> check;
  };
  const std::vector<Row> rows = {
      {"LINE", kLine,
       [](OdDbEntity* e) {
         OdSmartPtr<OdDbLine> line = as<OdDbLine>(e);
         ASSERT_FALSE(line.isNull());
         EXPECT_TRUE(line->fetchStartPoint().isEqualTo(OdGePoint3d(1, 2, 0)));
         EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(30, 40, 0)));
       }},
      {"CIRCLE", join({entity("CIRCLE", "21", "AcDbCircle"), {{10, "50"}, {20, "25"}, {30, "0"}, {40, "20"}}}),
       [](OdDbEntity* e) {
         OdSmartPtr<OdDbCircle> circle = as<OdDbCircle>(e);
         ASSERT_FALSE(circle.isNull());
         EXPECT_TRUE(circle->fetchCenter().isEqualTo(OdGePoint3d(50, 25, 0)));
         EXPECT_DOUBLE_EQ(circle->fetchRadius(), 20.0);
       }},
      {"LWPOLYLINE",
       join({entity("LWPOLYLINE", "22", "AcDbPolyline"),
             {{90, "3"}, {70, "1"}, {10, "10"}, {20, "60"}, {10, "40"}, {20, "60"}, {10, "25"}, {20, "80"}}}),
       [](OdDbEntity* e) {
         OdDbPolylinePtr polyline = as<OdDbPolyline>(e);
         ASSERT_FALSE(polyline.isNull());
         // Each group 10 starts a new vertex, and there is no group 30. The closed flag (70 = 1)
         // adds no vertex, so the count stays at the three given in group 90.
         EXPECT_EQ(polyline->fetchVertexCount(), 3u);
       }},
      {"SPLINE",
       join({entity("SPLINE", "23", "AcDbSpline"),
             {{70, "8"}, {71, "3"}, {72, "8"}, {73, "4"}, {74, "0"}, {40, "0"}, {40, "0"}, {40, "0"}, {40, "0"},
              {40, "1"}, {40, "1"}, {40, "1"}, {40, "1"}, {10, "60"}, {20, "60"}, {30, "0"}, {10, "70"},
              {20, "90"}, {30, "0"}, {10, "90"}, {20, "40"}, {30, "0"}, {10, "100"}, {20, "70"}, {30, "0"}}}),
       [](OdDbEntity* e) {
         OdDbSplinePtr spline = as<OdDbSpline>(e);
         ASSERT_FALSE(spline.isNull());
         // The counts in the record agree: 4 control points + degree 3 + 1 = 8 knots.
         EXPECT_EQ(spline->fetchControlPointCount(), 4);
         OdGePoint3d end;
         ASSERT_EQ(spline->fetchEndPoint(end), eOk);
         // The knots 0 and 1 each occur four times, degree + 1, so the curve ends exactly on its
         // last control point, (100, 70, 0).
         EXPECT_TRUE(end.isEqualTo(OdGePoint3d(100, 70, 0)));
       }},
      {"TEXT",
       join({entity("TEXT", "24", "AcDbText"),
             {{10, "5"}, {20, "5"}, {30, "0"}, {40, "5"}, {1, "Hello"}, {100, "AcDbText"}}}),
       [](OdDbEntity* e) {
         OdDbTextPtr text = as<OdDbText>(e);
         ASSERT_FALSE(text.isNull());
         // The record closes with a second AcDbText marker that has no groups behind it; the
         // string and height read before it must survive.
         EXPECT_EQ(text->plainString(), OdString(OD_T("Hello")));
         EXPECT_DOUBLE_EQ(text->charHeight(), 5.0);
       }},
      {"MTEXT",
       join({entity("MTEXT", "25", "AcDbMText"),
             {{10, "60"}, {20, "15"}, {30, "0"}, {40, "4"}, {41, "40"}, {1, "World"}}}),
       [](OdDbEntity* e) {
         OdDbMTextPtr text = as<OdDbMText>(e);
         ASSERT_FALSE(text.isNull());
         EXPECT_EQ(text->rawContents(), OdString(OD_T("World")));
         EXPECT_DOUBLE_EQ(text->charHeight(), 4.0);
         EXPECT_TRUE(text->insertionPoint().isEqualTo(OdGePoint3d(60, 15, 0)));
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.kind);
    // The whole file is one ENTITIES section and the end mark. A load that fails ends the test
    // here, so the rows after it are not tried.
    ASSERT_EQ(load(ascii(join({section("ENTITIES", row.record), kEof}))), 0);
    const std::vector<OdDbEntityPtr> entities = modelEntities(m_db.get());
    // Must stay an ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(entities.size(), 1u);
    row.check(entities.front().get());
  }
}

TEST_F(DxfMinimalFilesTest, OldFormRecordsOfAFileWithoutHeaderStillRead) {
  // The R12 form: no subclass markers, the layer after the record start.
  const Items line = {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {30, "0"}, {11, "3"}, {21, "4"}, {31, "0"}};
  // This record has no handle (group 5) either, so the entity has to get into model space without
  // one from the file.
  ASSERT_EQ(load(ascii(join({section("ENTITIES", line), kEof}))), 0);
  const std::vector<OdDbEntityPtr> entities = modelEntities(m_db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdSmartPtr<OdDbLine> read = as<OdDbLine>(entities.front().get());
  ASSERT_FALSE(read.isNull());
  EXPECT_TRUE(read->fetchEndPoint().isEqualTo(OdGePoint3d(3, 4, 0)));
}

TEST_F(DxfMinimalFilesTest, LaterFileWithOnlyLayerAndApplicationTablesLoads) {
  // The seed FFFF lies above every handle the file uses, the highest being 20, so handles given
  // out from it cannot meet those of the file.
  const Items header = section("HEADER", {{9, "$ACADVER"}, {1, "AC1021"}, {9, "$HANDSEED"}, {5, "FFFF"}});
  // The layer names the linetype CONTINUOUS although the file has no linetype table to find it in.
  const Items layers = {{0, "TABLE"}, {2, "LAYER"}, {5, "2"}, {100, "AcDbSymbolTable"}, {70, "1"},
                        {0, "LAYER"}, {5, "10"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbLayerTableRecord"},
                        {2, "0"}, {70, "0"}, {62, "7"}, {6, "CONTINUOUS"}, {0, "ENDTAB"}};
  const Items apps = {{0, "TABLE"}, {2, "APPID"}, {5, "9"}, {100, "AcDbSymbolTable"}, {70, "1"},
                      {0, "APPID"}, {5, "12"}, {100, "AcDbSymbolTableRecord"}, {100, "AcDbRegAppTableRecord"},
                      {2, "ACAD"}, {70, "0"}, {0, "ENDTAB"}};
  // No linetype, block record or viewport table and no OBJECTS section: what the loader needs of
  // them is made.
  ASSERT_EQ(load(ascii(join({header, section("TABLES", join({layers, apps})), section("ENTITIES", kLine), kEof}))), 0);
  const std::vector<OdDbEntityPtr> entities = modelEntities(m_db.get());
  ASSERT_EQ(entities.size(), 1u);
  OdSmartPtr<OdDbLine> line = as<OdDbLine>(entities.front().get());
  ASSERT_FALSE(line.isNull());
  EXPECT_TRUE(line->fetchEndPoint().isEqualTo(OdGePoint3d(30, 40, 0)));
  OdSmartPtr<OdDbSymbolTable> layerTable = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
  ASSERT_FALSE(layerTable.isNull());
  // The header has no $CLAYER, so the current layer must come out as the layer 0 record by itself.
  EXPECT_EQ(m_db->getCLAYER(), layerTable->lookupId(OdString(OD_T("0"))));
  // The file has no viewport table, so a non-null id here means that the load supplied one.
  EXPECT_FALSE(m_db->idOfViewportTable().isNull());
}

}  // namespace

}  // namespace fileio_dxf_minimal_files_test
