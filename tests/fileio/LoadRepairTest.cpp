// A drawing of another writer that lacks what the engine needs is made whole on load, one notice
// per repair through the host services; the audit after it finds nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/entity/OdDbEntity.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_load_repair_test {

namespace {

// Host services that keep every warning as "prefix|text".
class NoticeHost : public OdDbHostAppServices {
 public:
  void warnText(const OdString& prefix, const OdString& text) override {
    notices.push_back(std::string(OdAnsiString(prefix).c_str()) + "|" + OdAnsiString(text).c_str());
  }
  std::vector<std::string> notices;
};

using Group = std::pair<int, const char*>;

std::string dxf(std::initializer_list<Group> groups) {
  std::string out;
  for (const auto& [code, value] : groups) out += std::to_string(code) + "\n" + value + "\n";
  return out;
}

// An R2000 file as some writers make it: no ByBlock or ByLayer linetype, no text or dimension
// style, layer "0" after another one and naming a plot style the file does not hold, objects with
// owner 0 and a dictionary entry of an object the file does not hold; its line names no linetype.
const std::string kIncomplete = dxf({
    {0, "SECTION"},
    {2, "HEADER"},
    {9, "$ACADVER"},
    {1, "AC1015"},
    {9, "$HANDSEED"},
    {5, "100"},
    {0, "ENDSEC"},
    {0, "SECTION"},
    {2, "TABLES"},
    {0, "TABLE"},
    {2, "LTYPE"},
    {5, "5"},
    {70, "1"},
    {0, "LTYPE"},
    {5, "14"},
    {330, "5"},
    {100, "AcDbSymbolTableRecord"},
    {100, "AcDbLinetypeTableRecord"},
    {2, "CONTINUOUS"},
    {70, "0"},
    {3, "Solid line"},
    {72, "65"},
    {73, "0"},
    {40, "0"},
    {0, "ENDTAB"},
    {0, "TABLE"},
    {2, "LAYER"},
    {5, "2"},
    {70, "2"},
    {0, "LAYER"},
    {5, "15"},
    {330, "2"},
    {100, "AcDbSymbolTableRecord"},
    {100, "AcDbLayerTableRecord"},
    {2, "MINE"},
    {70, "0"},
    {62, "3"},
    {6, "CONTINUOUS"},
    {0, "LAYER"},
    {5, "16"},
    {330, "2"},
    {100, "AcDbSymbolTableRecord"},
    {100, "AcDbLayerTableRecord"},
    {2, "0"},
    {70, "0"},
    {62, "7"},
    {6, "CONTINUOUS"},
    {390, "F0"},
    {0, "ENDTAB"},
    {0, "ENDSEC"},
    {0, "SECTION"},
    {2, "ENTITIES"},
    {0, "LINE"},
    {5, "20"},
    {100, "AcDbEntity"},
    {8, "MINE"},
    {100, "AcDbLine"},
    {10, "0"},
    {20, "0"},
    {30, "0"},
    {11, "5"},
    {21, "5"},
    {31, "0"},
    {0, "ENDSEC"},
    {0, "SECTION"},
    {2, "OBJECTS"},
    {0, "DICTIONARY"},
    {5, "C"},
    {330, "0"},
    {100, "AcDbDictionary"},
    {281, "1"},
    {3, "ACAD_GROUP"},
    {350, "D"},
    {3, "GONE"},
    {350, "F1"},
    {0, "DICTIONARY"},
    {5, "D"},
    {330, "0"},
    {100, "AcDbDictionary"},
    {281, "1"},
    {0, "ENDSEC"},
    {0, "EOF"},
});

class LoadRepairTest : public DatabaseModuleFixture {
 protected:
  OdDbDatabasePtr load(const std::string& text) {
    m_bytes = text;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&m_host);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    db->readDrawingStream(stream.get(), false, nullptr, OdString());
    return db;
  }
  OdStaticRxObject<NoticeHost> m_host;
  std::string m_bytes;
};

TEST_F(LoadRepairTest, AnIncompleteDrawingIsMadeWholeWithANoticePerRepair) {
  OdDbDatabasePtr db = load(kIncomplete);
  const std::vector<std::string> wanted = {
      "Database|ByBlock, Created",
      "Database|ByLayer, Created",
      "Database|TextStyle Standard missing, Created",
      "Database|DimensionStyle Standard missing, Created",
      "Database|Viewport *Active missing, Created",
      "AcDbDictionary(D)|Owner Id (0), Invalid, Set to AcDbDictionary(C)",
      "Database|ACAD_MLINESTYLE dictionary missing, Created",
      "Database|MLineStyle Standard missing, Created",
      "AcDbRegAppTable(104)|RegApp ACAD missing, Invalid, Created",
      "AcDbLayerTable(2)|Layer 0 has invalid index 1, Not 0, Set to 0",
      "AcDbBlockTableRecord(10C)|BlockBegin Id, Invalid, Created",
      "AcDbBlockTableRecord(10C)|BlockEnd Id, Invalid, Created",
      "AcDbBlockTableRecord(10D)|BlockBegin Id, Invalid, Created",
      "AcDbBlockTableRecord(10D)|BlockEnd Id, Invalid, Created",
      "AcDbDictionary(C)|Entry object (F1), Invalid, Removed",
      "AcDbLayerTableRecord(16)|PlotStyleName Id (F0), Invalid, Set to Null",
  };
  for (const std::string& notice : wanted)
    EXPECT_NE(std::find(m_host.notices.begin(), m_host.notices.end(), notice), m_host.notices.end()) << notice;
  std::string all;
  for (const std::string& notice : m_host.notices) all += "  " + notice + "\n";
  EXPECT_EQ(m_host.notices.size(), wanted.size()) << all;

  // The line takes the ByLayer linetype made before it was read.
  OdDbBlockTableRecordPtr model =
      OdDbBlockTableRecord::castOrThrow(OdDbDatabaseCachedIds::of(db)->modelSpaceId().fetchObjectOrThrow().get());
  OdDbObjectIteratorPtr it = model->makeEntityIterator();
  ASSERT_FALSE(it->isAtEnd());
  OdDbEntityPtr line = OdDbEntityPtr::cast(it->openCurrent());
  ASSERT_FALSE(line.isNull());
  EXPECT_EQ(line->fetchLinetypeId(), OdDbDatabaseCachedIds::of(db)->byLayerLinetypeId());
  EXPECT_FALSE(db->getDIMSTYLE().isNull());
  EXPECT_FALSE(db->getTEXTSTYLE().isNull());

  AuditFindings findings;
  findings.setFixErrors(false);
  db->auditObject(&findings);
  EXPECT_EQ(findings.foundErrorTotal(), 0) << findings.all();
}

// A drawing read with audit information has its required records checked once, before the steps
// that need them, and not again after the audit where it repaired nothing: with the repairs off, a
// missing dictionary is one finding. Before, the audit checked them again and named it twice.
TEST_F(LoadRepairTest, ARecoveringLoadChecksTheRequiredRecordsOnce) {
  for (const bool fixing : {false, true}) {
    SCOPED_TRACE(fixing ? "repaired" : "only found");
    m_bytes = kIncomplete;
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdDbDatabaseHostedState::of(db)->setHostAppServices(&m_host);
    AuditFindings findings;
    findings.setFixErrors(fixing);
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    db->readDrawingStream(stream.get(), false, &findings, OdString());
    const auto count = [&findings](const std::string& text) {
      return std::count_if(findings.lines.begin(), findings.lines.end(),
                           [&text](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // The dictionaries are checked with the whole of the required records, the tables' records also
    // as the reader meets the entities.
    EXPECT_EQ(count("ACAD_MLINESTYLE dictionary missing"), 1) << findings.all();
    EXPECT_EQ(count("RegApp ACAD missing"), 1) << findings.all();
    EXPECT_EQ(db->getCMLSTYLE().isNull(), !fixing);
  }
}

// A drawing that holds what it needs, of an old version or a new one, loads without a notice: the
// standard records that R12 files cannot hold are made as a new drawing's are.
TEST_F(LoadRepairTest, CompleteDrawingsLoadWithoutNotices) {
  const std::string r12 = dxf({{0, "SECTION"},
                               {2, "ENTITIES"},
                               {0, "LINE"},
                               {8, "0"},
                               {10, "0"},
                               {20, "0"},
                               {30, "0"},
                               {11, "1"},
                               {21, "1"},
                               {31, "0"},
                               {0, "ENDSEC"},
                               {0, "EOF"}});
  OdDbDatabasePtr db = load(r12);
  EXPECT_TRUE(m_host.notices.empty()) << m_host.notices.front();
  EXPECT_FALSE(db->getCMLSTYLE().isNull());
}

}  // namespace

}  // namespace fileio_load_repair_test
