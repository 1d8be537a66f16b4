// Every record a DXF file holds is kept: one that repeats the handle of an earlier record gets a
// handle of its own instead of being read into that record's object, the space blocks of an old
// file named as later versions name them are the spaces, and a leader without vertices stays.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableIterator.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "text/entities/OdDbText.h"
#include "tools/summary/DrawingSummary.h"

namespace fileio_dxf_records_kept_test {

namespace {

using Items = std::vector<std::pair<int, std::string>>;

std::string ascii(const Items& items) {
  std::string out;
  for (const auto& [code, value] : items) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

Items join(std::initializer_list<Items> parts) {
  Items out;
  for (const Items& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Items section(const char* name, const Items& body) {
  return join({{{0, "SECTION"}, {2, name}}, body, {{0, "ENDSEC"}}});
}

Items header(const char* version) {
  return section("HEADER", {{9, "$ACADVER"}, {1, version}, {9, "$HANDSEED"}, {5, "100"}});
}

Items line(const char* handle) {
  Items out = {{0, "LINE"}};
  if (handle) out.push_back({5, handle});
  return join({out,
               {{100, "AcDbEntity"},
                {8, "0"},
                {100, "AcDbLine"},
                {10, "0"},
                {20, "0"},
                {30, "0"},
                {11, "1"},
                {21, "1"},
                {31, "0"}}});
}

Items text(const char* handle, const char* value) {
  return {{0, "TEXT"}, {5, handle}, {100, "AcDbEntity"}, {8, "0"},   {100, "AcDbText"}, {10, "0"},
          {20, "0"},   {30, "0"},   {40, "1"},           {1, value}, {100, "AcDbText"}};
}

class DxfRecordsKept : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(const std::string& bytes, OdDbAuditInfo* audit = nullptr) {
    m_bytes = bytes;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    db->readDrawingStream(stream.get(), false, audit, OdString());
    return db;
  }
  // The counts of the model space by record name.
  static std::string modelSpace(OdDbDatabase* db) {
    const SummaryJson summary = summarizeDrawing(db, "");
    const SummaryJson* blocks = summary.find("blocks");
    // Old files name the space by the old name.
    const SummaryJson* space = blocks ? blocks->find("*MODEL_SPACE") : nullptr;
    if (!space && blocks) space = blocks->find("$MODEL_SPACE");
    std::string out;
    if (space)
      for (const auto& [kind, count] : space->members())
        out += kind + ":" + std::to_string(int(count.asNumber())) + " ";
    return out;
  }
  std::string m_bytes;
};

// A LINE that repeats the handle of the layer table, and two texts of one handle: each is read into
// an object of its own, the table stays the table, and each repeat is reported.
TEST_F(DxfRecordsKept, RecordsThatRepeatAHandleGetOneOfTheirOwn) {
  const Items tables = section("TABLES", {{0, "TABLE"},
                                          {2, "LAYER"},
                                          {5, "2"},
                                          {70, "1"},
                                          {0, "LAYER"},
                                          {5, "10"},
                                          {100, "AcDbSymbolTableRecord"},
                                          {100, "AcDbLayerTableRecord"},
                                          {2, "0"},
                                          {70, "0"},
                                          {62, "7"},
                                          {6, "CONTINUOUS"},
                                          {0, "ENDTAB"}});
  const std::string file = ascii(join({header("AC1015"),
                                       tables,
                                       section("ENTITIES", join({line("2"), text("40", "A"), text("40", "B")})),
                                       {{0, "EOF"}}}));
  for (const bool recover : {false, true}) {
    SCOPED_TRACE(recover ? "with audit information" : "without");
    OdDbAuditInfo audit;
    OdDbDatabasePtr db = load(file, recover ? &audit : nullptr);
    EXPECT_EQ(modelSpace(db.get()), "LINE:1 TEXT:2 ");
    OdDbObjectPtr layers = db->idOfLayerTable().fetchObject();
    EXPECT_FALSE(OdDbSymbolTable::tryCast(layers.get()).isNull());
    EXPECT_EQ(db->idOfLayerTable().handleValue(), 2u);
    std::set<std::string> texts;
    std::set<OdUInt64> handles;
    OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db->idOfModelSpace().fetchObject());
    for (OdDbObjectIteratorPtr it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
      handles.insert(it->currentId().handleValue());
      OdDbTextPtr t = OdDbTextPtr::cast(it->openCurrent().get());
      if (!t.isNull()) texts.insert(dbtest::narrow(t->plainString()));
    }
    EXPECT_EQ(handles.size(), 3u);
    EXPECT_EQ(texts, (std::set<std::string>{"A", "B"}));
    if (recover) {
      EXPECT_GE(audit.foundErrorTotal(), 2);
    }
  }
}

// An old file whose space blocks bear the names of later versions ("*Model_Space", "*Paper_Space")
// keeps its entities in model space; a further paper space block stays a block of its own.
TEST_F(DxfRecordsKept, OldFilesNamingTheSpacesTheNewWay) {
  auto block = [](const char* name) -> Items {
    return {{0, "BLOCK"}, {8, "0"},  {2, name}, {70, "0"},     {10, "0"},
            {20, "0"},    {30, "0"}, {3, name}, {0, "ENDBLK"}, {8, "0"}};
  };
  const std::string file = ascii(join(
      {section("HEADER", {{9, "$ACADVER"}, {1, "AC1009"}}),
       section("BLOCKS", join({block("*Model_Space"), block("*Paper_Space"), block("*Paper_Space0")})),
       section("ENTITIES", {{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {11, "1"}, {21, "1"}, {31, "0"}}),
       {{0, "EOF"}}}));
  OdDbDatabasePtr db = load(file);
  EXPECT_EQ(modelSpace(db.get()), "LINE:1 ");
  std::vector<std::string> names;
  forEachTableRecord(db->idOfBlockTable(),
                     [&](OdDbSymbolTableRecord* r) { names.push_back(summaryUpper(r->recordName())); });
  EXPECT_EQ(names.size(), 3u) << ::testing::PrintToString(names);
}

// A leader without vertices is kept, as the drawing program keeps it, and goes through the DXF and
// DWG writers and back.
TEST_F(DxfRecordsKept, LeaderWithoutVertices) {
  const Items leader = {{0, "LEADER"}, {5, "30"}, {100, "AcDbEntity"}, {8, "0"},  {100, "AcDbLeader"}, {3, "Standard"},
                        {71, "1"},     {72, "0"}, {73, "3"},           {74, "0"}, {75, "0"},           {76, "0"}};
  const std::string file =
      ascii(join({header("AC1015"), section("ENTITIES", join({leader, line("31")})), {{0, "EOF"}}}));
  OdDbDatabasePtr db = load(file);
  EXPECT_EQ(modelSpace(db.get()), "LEADER:1 LINE:1 ");
  for (const int kind : {0, 1}) {
    SCOPED_TRACE(kind == 0 ? "DWG" : "DXF");
    std::string written = dbtest::writeDrawingBytes(db.get(), kind, OdDb::kDwgVersionR2000);
    OdDbDatabasePtr again = dbtest::loadDrawingBytes(written);
    EXPECT_EQ(modelSpace(again.get()), "LEADER:1 LINE:1 ");
  }
}

}  // namespace

}  // namespace fileio_dxf_records_kept_test
