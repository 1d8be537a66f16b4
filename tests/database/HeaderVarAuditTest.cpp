// The header-variable audit: bad stored values are reported as "Database header" findings with the
// rule and the repair, and replaced by the defaults of the drawing's measurement when fixing; the
// dimension variables of the header and of each dimension style record alike.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/audit/HeaderVarAudit.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbDimStyleTableRecord.h"
#include "database/tables/OdDbDimStyleTableRecordImpl.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/object/OdDbAuditInfo.h"
#include "tests/support/AuditFindings.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/strings/OdAnsiString.h"

namespace database_header_var_audit_test {

namespace {

// A test plants a value, runs auditDatabaseHeader and compares the finding text, which reads as
// object, variable, broken rule and repair, joined by "|". The same call leaves its totals in
// m_found and m_fixed, so one helper serves the checks on text, counts and the value left behind.
class HeaderVarAuditTest : public NewDatabaseFixture {
 protected:
  // A reference into the live header, looked up again on each call, so it follows m_db when a test
  // swaps in another database. Writing the fields directly goes around the setters, which would
  // refuse a value such as PDMODE 5 before an audit could see it.
  OdDbHeaderVariables& header() { return m_db->impl()->header(); }
  // The findings of an audit after the change, fixing or not.
  std::vector<std::string> audit(const std::function<void(OdDbHeaderVariables&)>& change, bool fix = true) {
    // The change has to run first: the audit reads the values as they stand at the time of its
    // call.
    change(header());
    AuditFindings findings;
    // A fresh AuditFindings serves each call, so the mode is set every time, before the audit
    // runs, and no lines or totals carry over from an earlier audit.
    findings.assignFixMode(fix);
    auditDatabaseHeader(m_db.get(), &findings);
    m_found = findings.foundErrorTotal();
    m_fixed = findings.fixedErrorTotal();
    return findings.lines;
  }
  // Overwritten by each audit() call. Check both totals before auditing again: the repair tests
  // end with a second audit that resets them to the result of a clean run.
  int m_found = 0;
  int m_fixed = 0;
};

// The baseline for the other tests: they expect an exact number of findings, so a default that
// broke its own rule would add a line to each of them.
TEST_F(HeaderVarAuditTest, ANewDrawingHasNoFindings) {
  EXPECT_TRUE(audit([](OdDbHeaderVariables&) {}).empty());
  EXPECT_EQ(m_found, 0);
}

// Each row plants one bad or borderline value in a new imperial drawing. TEXTSIZE -1 gives "Not
// >0" and becomes 0.2, or 2.5 once MEASUREMENT is 1. TEXTSIZE 0 gives no finding although the rule
// text says ">0", while LTSCALE 0 does give one.
TEST_F(HeaderVarAuditTest, BadValuesAreReportedAndRepaired) {
  // Ordered comparisons with NaN are false, so a check of the form "value <= 0" does not catch it.
  // The LTSCALE row pins that a NaN brings no finding.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(OdDbHeaderVariables&)> change;
    const char* finding;  // null: no finding
    // Null where the finding text is enough. The row is still audited a second time, which shows
    // that the repaired value passes its rule.
    std::function<bool(OdDbHeaderVariables&)> repaired;
  } cases[] = {
      {"metric TEXTSIZE -1",
       [](OdDbHeaderVariables& h) {
         // The drawing was filled as imperial, and only this flag is switched before the audit.
         // The repair to 2.5 instead of 0.2 shows that the default follows the MEASUREMENT held at
         // audit time, not the contents the drawing was created with.
         h.MEASUREMENT = 1;
         h.TEXTSIZE = -1;
       },
       "Database header|System Variable \"TEXTSIZE\"|Not >0|Set to 2.5",
       [](OdDbHeaderVariables& h) { return h.TEXTSIZE == 2.5; }},
      {"imperial TEXTSIZE -1", [](OdDbHeaderVariables& h) { h.TEXTSIZE = -1; },
       "Database header|System Variable \"TEXTSIZE\"|Not >0|Set to 0.2",
       [](OdDbHeaderVariables& h) { return h.TEXTSIZE == 0.2; }},
      {"TEXTSIZE 0", [](OdDbHeaderVariables& h) { h.TEXTSIZE = 0; }, nullptr, nullptr},
      {"CELTSCALE 0", [](OdDbHeaderVariables& h) { h.CELTSCALE = 0; }, nullptr, nullptr},
      {"LTSCALE 0", [](OdDbHeaderVariables& h) { h.LTSCALE = 0; },
       "Database header|System Variable \"LTSCALE\"|Not >0|Set to 1",
       [](OdDbHeaderVariables& h) { return h.LTSCALE == 1; }},
      {"LTSCALE NaN", [nan](OdDbHeaderVariables& h) { h.LTSCALE = nan; }, nullptr, nullptr},
      {"TRACEWID -1", [](OdDbHeaderVariables& h) { h.TRACEWID = -1; },
       "Database header|System Variable \"TRACEWID\"|Not >=0|Set to 0.05", nullptr},
      {"FACETRES 0", [](OdDbHeaderVariables& h) { h.FACETRES = 0; },
       "Database header|System Variable \"FACETRES\"|Not 0.01..10|Set to 0.5", nullptr},
      {"MAXACTVP 1", [](OdDbHeaderVariables& h) { h.MAXACTVP = 1; },
       "Database header|System Variable \"MAXACTVP\"|Not 2..64|Set to 64",
       [](OdDbHeaderVariables& h) { return h.MAXACTVP == 64; }},
      {"metric INSUNITS 21",
       [](OdDbHeaderVariables& h) {
         // Needed for the repair to be 4, the metric default. The value 21 lies just above the
         // upper limit of 20, so the row also tests that edge.
         h.MEASUREMENT = 1;
         h.INSUNITS = 21;
       },
       "Database header|System Variable \"INSUNITS\"|Not 0..20|Set to 4", nullptr},
      {"ANGDIR 2", [](OdDbHeaderVariables& h) { h.ANGDIR = 2; },
       "Database header|System Variable \"ANGDIR\"|Invalid|Set to False",
       [](OdDbHeaderVariables& h) { return h.ANGDIR == 0; }},
      {"REGENMODE 2", [](OdDbHeaderVariables& h) { h.REGENMODE = 2; },
       "Database header|System Variable \"REGENMODE\"|Invalid|Set to True",
       [](OdDbHeaderVariables& h) { return h.REGENMODE == 1; }},
      {"TILEMODE 5", [](OdDbHeaderVariables& h) { h.TILEMODE = 5; },
       "Database header|System Variable \"TILEMODE\"|Invalid|Set to True", nullptr},
      {"PDMODE 35", [](OdDbHeaderVariables& h) { h.PDMODE = 35; }, nullptr, nullptr},
      {"PDMODE 5", [](OdDbHeaderVariables& h) { h.PDMODE = 5; },
       "Database header|System Variable \"PDMODE\"|Invalid|Set to 0",
       [](OdDbHeaderVariables& h) { return h.PDMODE == 0; }},
      {"PDMODE -1", [](OdDbHeaderVariables& h) { h.PDMODE = -1; },
       "Database header|System Variable \"PDMODE\"|Invalid|Set to 0", nullptr},
      {"CELWEIGHT 7", [](OdDbHeaderVariables& h) { h.CELWEIGHT = 7; },
       "Database header|System Variable \"CELWEIGHT\"|Invalid|Set to -1",
       [](OdDbHeaderVariables& h) { return h.CELWEIGHT == -1; }},
      {"CELWEIGHT 211", [](OdDbHeaderVariables& h) { h.CELWEIGHT = 211; }, nullptr, nullptr},
      {"CELWEIGHT -3", [](OdDbHeaderVariables& h) { h.CELWEIGHT = -3; }, nullptr, nullptr},
      // The unsigned comparison: -1 is 65535.
      {"TSTACKSIZE -1", [](OdDbHeaderVariables& h) { h.TSTACKSIZE = -1; },
       "Database header|System Variable \"TSTACKSIZE\"|Not 25..125|Set to 70", nullptr},
      {"UCSNAME null", [](OdDbHeaderVariables& h) { h.UCSNAME = OdDbObjectId(); }, nullptr, nullptr},
      {"CLAYER null", [](OdDbHeaderVariables& h) { h.CLAYER = OdDbObjectId(); },
       "Database header|System Variable \"CLAYER\"|Invalid|0",
       [](OdDbHeaderVariables& h) { return !h.CLAYER.isNull(); }},
      {"CELTYPE a layer", [](OdDbHeaderVariables& h) { h.CELTYPE = h.CLAYER; },
       "Database header|System Variable \"CELTYPE\"|Invalid|ByLayer", nullptr},
      {"TEXTSTYLE a layer", [](OdDbHeaderVariables& h) { h.TEXTSTYLE = h.CLAYER; },
       "Database header|System Variable \"TEXTSTYLE\"|Is not in Table|Standard", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new drawing for every row keeps a planted value, a repair or a switched MEASUREMENT from
    // reaching the next one. The metric rows would otherwise change the defaults expected by the
    // imperial rows after them.
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    const std::vector<std::string> findings = audit(c.change);
    if (!c.finding) {
      // The streamed message is evaluated only when the expectation fails, that is when the list
      // has an element, so front() is not called on an empty vector.
      EXPECT_TRUE(findings.empty()) << findings.front();
      continue;
    }
    // An assertion and not an expectation, because the next line reads findings[0]. A failure here
    // ends the whole test, and the remaining rows do not run.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0], c.finding);
    EXPECT_EQ(m_found, 1);
    EXPECT_EQ(m_fixed, 1);
    // An empty std::function tests as false; calling it would throw std::bad_function_call.
    if (c.repaired) {
      EXPECT_TRUE(c.repaired(header()));
    }
    // Once repaired, nothing is left to find.
    EXPECT_TRUE(audit([](OdDbHeaderVariables&) {}).empty());
  }
}

// The table of cases asks only that the repaired CLAYER is not null. This test pins which layer it
// becomes, by looking up the record named "0" in the drawing's own layer table.
TEST_F(HeaderVarAuditTest, TheCurrentLayerIsRepairedToLayerZero) {
  audit([](OdDbHeaderVariables& h) { h.CLAYER = OdDbObjectId(); });
  OdSmartPtr<OdDbSymbolTable> layers = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
  ASSERT_FALSE(layers.isNull());
  EXPECT_EQ(header().CLAYER, layers->lookupId(OdString(OD_T("0"))));
}

// The current UCS orthographic references live beside the header table; a null one passes.
TEST_F(HeaderVarAuditTest, TheOrthographicUcsReferencesMustBeUcsRecords) {
  struct Case {
    const char* name;
    // A pointer to member lets one loop plant and read either field. Both belong to the database
    // implementation and not to the header variables, so the change function of audit() cannot
    // reach them through its argument.
    OdDbObjectId OdDbDatabaseImpl::*field;
  } cases[] = {{"CurUcsOrthoRefId", &OdDbDatabaseImpl::m_ucsOrthoRef},
               {"CurPUcsOrthoRefId", &OdDbDatabaseImpl::m_pucsOrthoRef}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reference to the live field, not a copy, so the null check after the audit sees the repair
    // itself.
    OdDbObjectId& field = m_db->impl()->*c.field;
    // A layer id is not null but names the wrong kind of record, which is what the audit must
    // catch; a null id would pass without a finding. Both rows can share one drawing because the
    // first is repaired before the second is planted.
    field = header().CLAYER;
    const std::vector<std::string> findings = audit([](OdDbHeaderVariables&) {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0], std::string("Database header|System Variable \"") + c.name + "\"|Invalid|Set to Null");
    EXPECT_TRUE(field.isNull());
    EXPECT_TRUE(audit([](OdDbHeaderVariables&) {}).empty());
  }
}

// The check is on the size of the value and not its sign, although the finding reads "Not >0":
// -1e-7 is reported and set to 1, while -0.5 passes.
TEST_F(HeaderVarAuditTest, DimlfacNearZeroIsSetToOne) {
  for (double bad : {5e-8, -1e-7, 0.0}) {
    SCOPED_TRACE(bad);
    // Planted straight into the database implementation, where the header's dimension variables
    // live. Each round ends with the value repaired to 1, so the next starts without an old
    // finding.
    m_db->impl()->m_DIMLFAC = bad;
    const std::vector<std::string> after = audit([](OdDbHeaderVariables&) {});
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], "Database header|System Variable \"Dimlfac\"|Not >0|Set to 1");
    EXPECT_EQ(m_db->impl()->m_DIMLFAC, 1.0);
  }
  // Far enough from zero to pass in spite of its sign. A rule that refused all negative values
  // would fail here.
  m_db->impl()->m_DIMLFAC = -0.5;
  EXPECT_TRUE(audit([](OdDbHeaderVariables&) {}).empty());
}

// Covers three kinds of rule in one audit: a flag, a record reference and a positive real. Each
// must still be reported and counted as found, but none counted as fixed, and the planted values
// must survive exactly.
TEST_F(HeaderVarAuditTest, WithoutFixingNothingChanges) {
  const std::vector<std::string> findings = audit(
      [](OdDbHeaderVariables& h) {
        h.ANGDIR = 2;
        h.CLAYER = OdDbObjectId();
        h.LTSCALE = -1;
      },
      false);
  EXPECT_EQ(findings.size(), 3u);
  EXPECT_EQ(m_found, 3);
  EXPECT_EQ(m_fixed, 0);
  EXPECT_EQ(header().ANGDIR, 2);
  EXPECT_TRUE(header().CLAYER.isNull());
  EXPECT_EQ(header().LTSCALE, -1);
}

// The dimension variables of the header and of a dimension style record.
class DimVarAuditTest : public HeaderVarAuditTest {
 protected:
  // The database implementation is itself an OdDimensionInfo, so this reference reaches the
  // header's dimension variables in place. Writes through it are seen by the next audit.
  OdDimensionInfo& headerSet() { return *m_db->impl(); }
  // Passes a change that does nothing, since these tests plant their values through headerSet()
  // beforehand.
  std::vector<std::string> auditHeader(bool fix = true) {
    return audit([](OdDbHeaderVariables&) {}, fix);
  }
  // Adds a text style record to the drawing and returns its id. The pointers to the record and to
  // the table, which is opened for write, are released on return, so a caller keeps only the id.
  OdDbObjectId addTextStyle(const OdChar* name, bool shapeFile) {
    OdDbTextStyleTableRecordPtr style = OdDbTextStyleTableRecord::newInstance();
    style->setRecordName(OdString(name));
    OdDbSymbolTablePtr table =
        OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    const OdDbObjectId id = table->addRecord(style.get());
    style->setIsShapeFile(shapeFile);
    return id;
  }
};

// Ends with an opening quote, so a case continues with the variable's name and its closing quote,
// as in Dimdec"|Not 0..8|Set to 4.
const std::string kHeader = "Database header|System Variable \"";

// The same bad value is repaired differently by measurement: DIMDEC 9 breaks the range 0..8 and
// becomes 4 in an imperial drawing but 2 in a metric one. Rows without a finding mark values that
// must pass, such as a negative DIMCEN or a null DIMTXSTY.
TEST_F(DimVarAuditTest, HeaderValuesAreReportedAndRepairedByMeasurement) {
  struct Case {
    const char* what;
    bool metric;
    std::function<void(OdDimensionInfo&)> change;
    std::vector<std::string> finding;  // empty: no finding
    std::function<bool(const OdDimensionInfo&)> repaired;
  } cases[] = {
      {"imperial DIMDEC 9",
       false,
       [](OdDimensionInfo& d) { d.m_DIMDEC = 9; },
       {kHeader + "Dimdec\"|Not 0..8|Set to 4"},
       [](const OdDimensionInfo& d) { return d.m_DIMDEC == 4; }},
      {"metric DIMDEC 9",
       true,
       [](OdDimensionInfo& d) { d.m_DIMDEC = 9; },
       {kHeader + "Dimdec\"|Not 0..8|Set to 2"},
       [](const OdDimensionInfo& d) { return d.m_DIMDEC == 2; }},
      {"DIMALTU 0",
       false,
       [](OdDimensionInfo& d) { d.m_DIMALTU = 0; },
       {kHeader + "Dimaltu\"|Not 1..8|Set to 2"},
       nullptr},
      {"DIMZIN 16",
       true,
       [](OdDimensionInfo& d) { d.m_DIMZIN = 16; },
       {kHeader + "Dimzin\"|Not 0..15|Set to 8"},
       [](const OdDimensionInfo& d) { return d.m_DIMZIN == 8; }},
      {"DIMTOLJ 255",
       false,
       [](OdDimensionInfo& d) { d.m_DIMTOLJ = 255; },
       {kHeader + "Dimtolj\"|Not 0..2|Set to 1"},
       nullptr},
      {"DIMALTF 0",
       false,
       [](OdDimensionInfo& d) { d.m_DIMALTF = 0.0; },
       {kHeader + "Dimaltf\"|Not 2.22507e-308..1.79769e+308|Set to 25.4"},
       nullptr},
      {"DIMASZ -1",
       true,
       [](OdDimensionInfo& d) { d.m_DIMASZ = -1.0; },
       {kHeader + "Dimasz\"|Not 0..1.79769e+308|Set to 2.5"},
       nullptr},
      {"DIMEXE -0.1",
       false,
       [](OdDimensionInfo& d) { d.m_DIMEXE = -0.1; },
       {kHeader + "Dimexe\"|Not >=0|Set to 0.18"},
       nullptr},
      {"DIMTXT 0",
       false,
       [](OdDimensionInfo& d) { d.m_DIMTXT = 0.0; },
       {kHeader + "Dimtxt\"|Not >0|Set to 0.18"},
       [](const OdDimensionInfo& d) { return d.m_DIMTXT == 0.18; }},
      {"DIMCEN -0.09", false, [](OdDimensionInfo& d) { d.m_DIMCEN = -0.09; }, {}, nullptr},
      // 5 degrees less than the widening, and 90 degrees exactly, pass.
      {"DIMJOGANG just inside", false, [](OdDimensionInfo& d) { d.m_DIMJOGANG = 0.0872664625; }, {}, nullptr},
      {"DIMJOGANG 90 degrees", false, [](OdDimensionInfo& d) { d.m_DIMJOGANG = 1.5707963267948966; }, {}, nullptr},
      {"DIMJOGANG 0.08",
       true,
       [](OdDimensionInfo& d) { d.m_DIMJOGANG = 0.08; },
       {kHeader + "Dimjogang\"|Not 0.0872665..1.5708|Set to 0.785398"},
       [](const OdDimensionInfo& d) { return d.m_DIMJOGANG == 0.7853981633974483; }},
      {"DIMFXLON 2",
       false,
       [](OdDimensionInfo& d) { d.m_DIMFXLON = 2; },
       {kHeader + "Dimfxlon\"|Invalid|Set to False"},
       [](const OdDimensionInfo& d) { return d.m_DIMFXLON == 0; }},
      {"DIMLWD 7",
       false,
       [](OdDimensionInfo& d) { d.m_DIMLWD = 7; },
       {kHeader + "Dimlwd\"|Invalid|Set to -2"},
       [](const OdDimensionInfo& d) { return d.m_DIMLWD == -2; }},
      {"DIMCLRD true colour", false, [](OdDimensionInfo& d) { d.m_DIMCLRD.setTrueColorRgb(1, 2, 3); }, {}, nullptr},
      {"DIMBLK a layer",
       false,
       [](OdDimensionInfo& d) { d.m_DIMBLK = d.m_DIMTXSTY; },
       {kHeader + "Dimblk\"|Invalid|Set to Null"},
       [](const OdDimensionInfo& d) { return d.m_DIMBLK.isNull(); }},
      {"DIMLTYPE a text style",
       false,
       [](OdDimensionInfo& d) { d.m_DIMLTYPE = d.m_DIMTXSTY; },
       {kHeader + "Dimltype\"|Invalid|ByLayer"},
       [](const OdDimensionInfo& d) { return !d.m_DIMLTYPE.isNull(); }},
      {"DIMTXSTY null", false, [](OdDimensionInfo& d) { d.m_DIMTXSTY = OdDbObjectId(); }, {}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(c.metric ? 1 : 0);
    m_db->impl()->header().MEASUREMENT = c.metric ? 1 : 0;
    // Must come before the change: the DIMBLK and DIMLTYPE rows copy this id to get a record of
    // the wrong kind. With a null id the DIMBLK row would find nothing, because null is also what
    // that variable is repaired to.
    headerSet().m_DIMTXSTY = m_db->getTEXTSTYLE();
    c.change(headerSet());
    const std::vector<std::string> findings = auditHeader();
    // Comparing whole vectors covers both kinds of row: an empty list demands no findings, and a
    // list of one demands exactly that line and no other.
    EXPECT_EQ(findings, c.finding);
    if (c.finding.empty()) continue;
    EXPECT_EQ(m_found, 1);
    EXPECT_EQ(m_fixed, 1);
    if (c.repaired) {
      EXPECT_TRUE(c.repaired(headerSet()));
    }
    EXPECT_TRUE(auditHeader().empty());
  }
}

// A bad integer and a bad real are planted together. The audit must go on after the first and
// report both, yet leave 9 and -1 in place.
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
  // A real record of the text style table, refused only because it is flagged as a shape file.
  // That separates this rule from the one for ids of other tables tested below.
  const OdDbObjectId shapes = addTextStyle(OD_T("Shapes"), true);
  headerSet().m_DIMTXSTY = shapes;
  EXPECT_EQ(auditHeader(), std::vector<std::string>{kHeader + "Dimtxsty\"|Is Shape file|Standard"});
  // The repair is compared with the drawing's current text style, so the check relies on that
  // being "Standard", the name given in the finding.
  EXPECT_EQ(headerSet().m_DIMTXSTY, m_db->getTEXTSTYLE());
  // A record of another table does not open as a text style: its error is the validation text.
  headerSet().m_DIMTXSTY = m_db->getCLAYER();
  const std::vector<std::string> findings = auditHeader();
  ASSERT_EQ(findings.size(), 1u);
  // rfind with position 0 can match only at the start, so this is a prefix test. The rule text in
  // the middle is left open, and the next line asks only that the repair names Standard.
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
  OdDbDimStyleTableRecordImpl* impl = OdDbDimStyleTableRecordImpl::getImpl(style.get());
  // The values go straight into the record's implementation. Each breaks one rule, and the repairs
  // expected below are the imperial ones: 0.18 for DIMTXT and 4 for DIMDEC.
  impl->m_DIMTXT = 0.0;
  impl->m_DIMLFAC = 0.0;
  impl->m_DIMDEC = 9;
  AuditFindings findings;
  findings.assignFixMode(true);
  // A style record is audited through its own auditObject, not through auditDatabaseHeader. Its
  // findings start with the description of the record and give the bare variable name, without the
  // "System Variable" wording.
  style->auditObject(&findings);
  const std::string name = OdAnsiString(describeObject(style.get())).c_str();
  EXPECT_TRUE(findings.has(name + "|Dimtxt|Not >0|Set to 0.18")) << findings.all();
  EXPECT_TRUE(findings.has(name + "|Dimdec|Not 0..8|Set to 4")) << findings.all();
  EXPECT_TRUE(findings.has(name + "|Dimlfac|Not >0|Set to 1")) << findings.all();
  // The lookups above do not depend on the order of the findings and would overlook extra ones;
  // the total of 3 rules those out.
  EXPECT_EQ(findings.foundErrorTotal(), 3);
  EXPECT_EQ(findings.fixedErrorTotal(), 3);
  EXPECT_EQ(impl->m_DIMTXT, 0.18);
  EXPECT_EQ(impl->m_DIMLFAC, 1.0);
  // A negative scale is the variable audit's concern, which has no check for it.
  impl->m_DIMLFAC = -2.0;
  // A new collector, so that the three findings of the first audit are not counted again.
  AuditFindings again;
  style->auditObject(&again);
  EXPECT_TRUE(again.lines.empty()) << again.all();
}

}  // namespace

}  // namespace database_header_var_audit_test
