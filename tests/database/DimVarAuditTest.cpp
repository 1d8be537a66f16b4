// The audit of a dimension variable set: the drawing header's DIMxxx variables and those of a
// dimension style record, each bad value reported with the rule and the repair by the drawing's
// measurement, and replaced when fixing.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/audit/HeaderVarAudit.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "runtime/OdAnsiString.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace database_dim_var_audit_test {

namespace {

// Each test starts on a new database from the base fixture, plants bad values and runs the audit
// over them. m_found and m_fixed hold the totals of the latest auditHeader call only.
class DimVarAuditTest : public NewDatabaseFixture {
 protected:
  // Gives the live variable set inside the database, not a copy. Writing a field through it skips
  // the validating setters, which is how a value such as DIMDEC 9 gets in at all.
  OdDimensionInfo& headerSet() { return *m_db->impl(); }
  // Every call collects into a new AuditFindings, so lines and totals never add up over two runs.
  // With fix false the audit reports but leaves the values alone.
  std::vector<std::string> auditHeader(bool fix = true) {
    AuditFindings findings;
    findings.assignFixMode(fix);
    auditDatabaseHeader(m_db.get(), &findings);
    m_found = findings.foundErrorTotal();
    m_fixed = findings.fixedErrorTotal();
    return findings.lines;
  }
  OdDbObjectId addTextStyle(const OdChar* name, bool shapeFile) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::newInstance();
    style->setRecordName(OdString(name));
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    const OdDbObjectId id = table->addRecord(style.get());
    style->setIsShapeFile(shapeFile);
    return id;
  }
  int m_found = 0;
  int m_fixed = 0;
};

// Ends in an open quotation mark that each expected text closes after the variable's name: DIMDEC
// 9 in an imperial drawing gives Database header|System Variable "Dimdec"|Not 0..8|Set to 4.
const std::string kHeader = "Database header|System Variable \"";

TEST_F(DimVarAuditTest, HeaderValuesAreReportedAndRepairedByMeasurement) {
  struct Case {
    const char* what;
    bool metric;
    std::function<void(OdDimensionInfo&)> change;
    std::vector<std::string> finding;  // empty: no finding
    // Left null where the finding's text is the whole check; the loop tests it before the call, as
    // calling an empty std::function throws.
    std::function<bool(const OdDimensionInfo&)> repaired;
  } cases[] = {
      {"imperial DIMDEC 9", false, [](OdDimensionInfo& d) { d.m_DIMDEC = 9; },
       {kHeader + "Dimdec\"|Not 0..8|Set to 4"}, [](const OdDimensionInfo& d) { return d.m_DIMDEC == 4; }},
      {"metric DIMDEC 9", true, [](OdDimensionInfo& d) { d.m_DIMDEC = 9; },
       {kHeader + "Dimdec\"|Not 0..8|Set to 2"}, [](const OdDimensionInfo& d) { return d.m_DIMDEC == 2; }},
      {"DIMALTU 0", false, [](OdDimensionInfo& d) { d.m_DIMALTU = 0; }, {kHeader + "Dimaltu\"|Not 1..8|Set to 2"}, nullptr},
      {"DIMZIN 16", true, [](OdDimensionInfo& d) { d.m_DIMZIN = 16; },
       {kHeader + "Dimzin\"|Not 0..15|Set to 8"}, [](const OdDimensionInfo& d) { return d.m_DIMZIN == 8; }},
      {"DIMTOLJ 255", false, [](OdDimensionInfo& d) { d.m_DIMTOLJ = 255; }, {kHeader + "Dimtolj\"|Not 0..2|Set to 1"}, nullptr},
      {"DIMALTF 0", false, [](OdDimensionInfo& d) { d.m_DIMALTF = 0.0; },
       {kHeader + "Dimaltf\"|Not 2.22507e-308..1.79769e+308|Set to 25.4"}, nullptr},
      {"DIMASZ -1", true, [](OdDimensionInfo& d) { d.m_DIMASZ = -1.0; },
       {kHeader + "Dimasz\"|Not 0..1.79769e+308|Set to 2.5"}, nullptr},
      {"DIMEXE -0.1", false, [](OdDimensionInfo& d) { d.m_DIMEXE = -0.1; }, {kHeader + "Dimexe\"|Not >=0|Set to 0.18"}, nullptr},
      {"DIMTXT 0", false, [](OdDimensionInfo& d) { d.m_DIMTXT = 0.0; },
       {kHeader + "Dimtxt\"|Not >0|Set to 0.18"}, [](const OdDimensionInfo& d) { return d.m_DIMTXT == 0.18; }},
      {"DIMCEN -0.09", false, [](OdDimensionInfo& d) { d.m_DIMCEN = -0.09; }, {}, nullptr},
      // 5 degrees less than the widening, and 90 degrees exactly, pass.
      {"DIMJOGANG just inside", false, [](OdDimensionInfo& d) { d.m_DIMJOGANG = 0.0872664625; }, {}, nullptr},
      {"DIMJOGANG 90 degrees", false, [](OdDimensionInfo& d) { d.m_DIMJOGANG = 1.5707963267948966; }, {}, nullptr},
      {"DIMJOGANG 0.08", true, [](OdDimensionInfo& d) { d.m_DIMJOGANG = 0.08; },
       {kHeader + "Dimjogang\"|Not 0.0872665..1.5708|Set to 0.785398"},
       [](const OdDimensionInfo& d) { return d.m_DIMJOGANG == 0.7853981633974483; }},
      {"DIMFXLON 2", false, [](OdDimensionInfo& d) { d.m_DIMFXLON = 2; },
       {kHeader + "Dimfxlon\"|Invalid|Set to False"}, [](const OdDimensionInfo& d) { return d.m_DIMFXLON == 0; }},
      {"DIMLWD 7", false, [](OdDimensionInfo& d) { d.m_DIMLWD = 7; },
       {kHeader + "Dimlwd\"|Invalid|Set to -2"}, [](const OdDimensionInfo& d) { return d.m_DIMLWD == -2; }},
      {"DIMCLRD true colour", false, [](OdDimensionInfo& d) { d.m_DIMCLRD.setTrueColorRgb(1, 2, 3); }, {}, nullptr},
      {"DIMBLK a layer", false, [](OdDimensionInfo& d) { d.m_DIMBLK = d.m_DIMTXSTY; },
       {kHeader + "Dimblk\"|Invalid|Set to Null"}, [](const OdDimensionInfo& d) { return d.m_DIMBLK.isNull(); }},
      {"DIMLTYPE a text style", false, [](OdDimensionInfo& d) { d.m_DIMLTYPE = d.m_DIMTXSTY; },
       {kHeader + "Dimltype\"|Invalid|ByLayer"}, [](const OdDimensionInfo& d) { return !d.m_DIMLTYPE.isNull(); }},
      {"DIMTXSTY null", false, [](OdDimensionInfo& d) { d.m_DIMTXSTY = OdDbObjectId(); }, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new database for each case keeps one case's repair or measurement out of the next, which
    // also lets the found and fixed totals be exactly 1.
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(c.metric ? 1 : 0);
    // The audit picks its repair by this header value: for DIMDEC 9 it is 4 with MEASUREMENT 0 and
    // 2 with MEASUREMENT 1.
    m_db->impl()->header().MEASUREMENT = c.metric ? 1 : 0;
    // Must come before the change: the DIMBLK and DIMLTYPE cases copy DIMTXSTY as an id that is
    // valid but of the wrong kind. With a null id here they would have no wrong kind to find.
    headerSet().m_DIMTXSTY = m_db->getTEXTSTYLE();
    c.change(headerSet());
    const std::vector<std::string> findings = auditHeader();
    EXPECT_EQ(findings, c.finding);
    if (c.finding.empty()) continue;
    EXPECT_EQ(m_found, 1);
    EXPECT_EQ(m_fixed, 1);
    if (c.repaired) { EXPECT_TRUE(c.repaired(headerSet())); }
    // A second audit must be silent, which shows that the repair was stored and passes the same
    // check. This also covers the cases whose repaired function is null.
    EXPECT_TRUE(auditHeader().empty());
  }
}

TEST_F(DimVarAuditTest, WithoutFixingOnlyTheFindingsAreCounted) {
  headerSet().m_DIMDEC = 9;
  headerSet().m_DIMTXT = -1.0;
  EXPECT_EQ(auditHeader(false).size(), 2u);
  EXPECT_EQ(m_found, 2);
  EXPECT_EQ(m_fixed, 0);
  EXPECT_EQ(headerSet().m_DIMDEC, 9);
  EXPECT_EQ(headerSet().m_DIMTXT, -1.0);
}

TEST_F(DimVarAuditTest, TextStylesOfShapesOrOutsideTheTableBecomeStandard) {
  const OdDbObjectId shapes = addTextStyle(OD_T("Shapes"), true);
  headerSet().m_DIMTXSTY = shapes;
  EXPECT_EQ(auditHeader(), std::vector<std::string>{kHeader + "Dimtxsty\"|Is Shape file|Standard"});
  EXPECT_EQ(headerSet().m_DIMTXSTY, m_db->getTEXTSTYLE());
  // A record of another table does not open as a text style: its error is the validation text.
  headerSet().m_DIMTXSTY = m_db->getCLAYER();
  const std::vector<std::string> findings = auditHeader();
  ASSERT_EQ(findings.size(), 1u);
  // rfind with position 0 matches only at the start, so this is a prefix test. The text between
  // the prefix and the repair comes from the failed open and is left out of the comparison.
  EXPECT_EQ(findings[0].rfind(kHeader + "Dimtxsty\"|", 0), 0u) << findings[0];
  EXPECT_NE(findings[0].find("|Standard"), std::string::npos) << findings[0];
  EXPECT_EQ(headerSet().m_DIMTXSTY, m_db->getTEXTSTYLE());
}

TEST_F(DimVarAuditTest, AStyleRecordIsReportedUnderItsOwnName) {
  OdDbDimStyleTableRecordPtr style = OdDbDimStyleTableRecord::newInstance();
  style->setRecordName(OdString(OD_T("Checked")));
  OdDbSymbolTablePtr table =
      OdDbSymbolTable::castOrThrow(m_db->idOfDimStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  table->addRecord(style.get());
  // The values go straight into the implementation's fields, so that no setter can refuse them
  // before the audit sees them.
  OdDbDimStyleTableRecordImpl* impl = OdDbDimStyleTableRecordImpl::getImpl(style.get());
  impl->m_DIMTXT = 0.0;
  impl->m_DIMLFAC = 0.0;
  impl->m_DIMDEC = 9;
  AuditFindings findings;
  findings.assignFixMode(true);
  style->auditObject(&findings);
  // A record's findings begin with its description and the bare variable name, without the System
  // Variable wording and quotation marks of the header's findings.
  const std::string name = OdAnsiString(describeObject(style.get())).c_str();
  // Looks each line up by content, so the order in which the audit visits the variables does not
  // matter; the totals of 3 below rule out a fourth finding.
  EXPECT_TRUE(findings.has(name + "|Dimtxt|Not >0|Set to 0.18")) << findings.all();
  EXPECT_TRUE(findings.has(name + "|Dimdec|Not 0..8|Set to 4")) << findings.all();
  EXPECT_TRUE(findings.has(name + "|Dimlfac|Not >0|Set to 1")) << findings.all();
  EXPECT_EQ(findings.foundErrorTotal(), 3);
  EXPECT_EQ(findings.fixedErrorTotal(), 3);
  EXPECT_EQ(impl->m_DIMTXT, 0.18);
  EXPECT_EQ(impl->m_DIMLFAC, 1.0);
  // A negative scale is the variable audit's concern, which has no check for it.
  impl->m_DIMLFAC = -2.0;
  // A new collector, since the first one still holds its three lines. Its empty result also shows
  // that the DIMTXT and DIMDEC repairs pass a further audit.
  AuditFindings again;
  style->auditObject(&again);
  EXPECT_TRUE(again.lines.empty()) << again.all();
}

}  // namespace

}  // namespace database_dim_var_audit_test
