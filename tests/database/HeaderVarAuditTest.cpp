// The header-variable audit: bad stored values are reported as "Database header" findings with the
// rule and the repair, and replaced by the defaults of the drawing's measurement when fixing.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/audit/HeaderVarAudit.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbAuditInfo.h"
#include "tests/support/AuditFindings.h"
#include "database/tables/OdDbSymbolTable.h"
#include "runtime/OdAnsiString.h"

namespace database_header_var_audit_test {

namespace {

class HeaderVarAuditTest : public NewDatabaseFixture {
 protected:
  OdDbHeaderVariables& header() { return m_db->impl()->header(); }
  // The findings of an audit after the change, fixing or not.
  std::vector<std::string> audit(const std::function<void(OdDbHeaderVariables&)>& change, bool fix = true) {
    change(header());
    AuditFindings findings;
    findings.assignFixMode(fix);
    auditDatabaseHeader(m_db.get(), &findings);
    m_found = findings.foundErrorTotal();
    m_fixed = findings.fixedErrorTotal();
    return findings.lines;
  }
  int m_found = 0;
  int m_fixed = 0;
};

TEST_F(HeaderVarAuditTest, ANewDrawingHasNoFindings) {
  EXPECT_TRUE(audit([](OdDbHeaderVariables&) {}).empty());
  EXPECT_EQ(m_found, 0);
}

TEST_F(HeaderVarAuditTest, BadValuesAreReportedAndRepaired) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    std::function<void(OdDbHeaderVariables&)> change;
    const char* finding;  // null: no finding
    std::function<bool(OdDbHeaderVariables&)> repaired;
  } cases[] = {
      {"metric TEXTSIZE -1", [](OdDbHeaderVariables& h) { h.MEASUREMENT = 1; h.TEXTSIZE = -1; },
       "Database header|System Variable \"TEXTSIZE\"|Not >0|Set to 2.5",
       [](OdDbHeaderVariables& h) { return h.TEXTSIZE == 2.5; }},
      {"imperial TEXTSIZE -1", [](OdDbHeaderVariables& h) { h.TEXTSIZE = -1; },
       "Database header|System Variable \"TEXTSIZE\"|Not >0|Set to 0.2",
       [](OdDbHeaderVariables& h) { return h.TEXTSIZE == 0.2; }},
      {"TEXTSIZE 0", [](OdDbHeaderVariables& h) { h.TEXTSIZE = 0; }, nullptr, nullptr},
      {"CELTSCALE 0", [](OdDbHeaderVariables& h) { h.CELTSCALE = 0; }, nullptr, nullptr},
      {"LTSCALE 0", [](OdDbHeaderVariables& h) { h.LTSCALE = 0; },
       "Database header|System Variable \"LTSCALE\"|Not >0|Set to 1", [](OdDbHeaderVariables& h) { return h.LTSCALE == 1; }},
      {"LTSCALE NaN", [nan](OdDbHeaderVariables& h) { h.LTSCALE = nan; }, nullptr, nullptr},
      {"TRACEWID -1", [](OdDbHeaderVariables& h) { h.TRACEWID = -1; },
       "Database header|System Variable \"TRACEWID\"|Not >=0|Set to 0.05", nullptr},
      {"FACETRES 0", [](OdDbHeaderVariables& h) { h.FACETRES = 0; },
       "Database header|System Variable \"FACETRES\"|Not 0.01..10|Set to 0.5", nullptr},
      {"MAXACTVP 1", [](OdDbHeaderVariables& h) { h.MAXACTVP = 1; },
       "Database header|System Variable \"MAXACTVP\"|Not 2..64|Set to 64", [](OdDbHeaderVariables& h) { return h.MAXACTVP == 64; }},
      {"metric INSUNITS 21", [](OdDbHeaderVariables& h) { h.MEASUREMENT = 1; h.INSUNITS = 21; },
       "Database header|System Variable \"INSUNITS\"|Not 0..20|Set to 4", nullptr},
      {"ANGDIR 2", [](OdDbHeaderVariables& h) { h.ANGDIR = 2; },
       "Database header|System Variable \"ANGDIR\"|Invalid|Set to False", [](OdDbHeaderVariables& h) { return h.ANGDIR == 0; }},
      {"REGENMODE 2", [](OdDbHeaderVariables& h) { h.REGENMODE = 2; },
       "Database header|System Variable \"REGENMODE\"|Invalid|Set to True", [](OdDbHeaderVariables& h) { return h.REGENMODE == 1; }},
      {"TILEMODE 5", [](OdDbHeaderVariables& h) { h.TILEMODE = 5; },
       "Database header|System Variable \"TILEMODE\"|Invalid|Set to True", nullptr},
      {"PDMODE 35", [](OdDbHeaderVariables& h) { h.PDMODE = 35; }, nullptr, nullptr},
      {"PDMODE 5", [](OdDbHeaderVariables& h) { h.PDMODE = 5; },
       "Database header|System Variable \"PDMODE\"|Invalid|Set to 0", [](OdDbHeaderVariables& h) { return h.PDMODE == 0; }},
      {"PDMODE -1", [](OdDbHeaderVariables& h) { h.PDMODE = -1; },
       "Database header|System Variable \"PDMODE\"|Invalid|Set to 0", nullptr},
      {"CELWEIGHT 7", [](OdDbHeaderVariables& h) { h.CELWEIGHT = 7; },
       "Database header|System Variable \"CELWEIGHT\"|Invalid|Set to -1", [](OdDbHeaderVariables& h) { return h.CELWEIGHT == -1; }},
      {"CELWEIGHT 211", [](OdDbHeaderVariables& h) { h.CELWEIGHT = 211; }, nullptr, nullptr},
      {"CELWEIGHT -3", [](OdDbHeaderVariables& h) { h.CELWEIGHT = -3; }, nullptr, nullptr},
      // The unsigned comparison: -1 is 65535.
      {"TSTACKSIZE -1", [](OdDbHeaderVariables& h) { h.TSTACKSIZE = -1; },
       "Database header|System Variable \"TSTACKSIZE\"|Not 25..125|Set to 70", nullptr},
      {"UCSNAME null", [](OdDbHeaderVariables& h) { h.UCSNAME = OdDbObjectId(); }, nullptr, nullptr},
      {"CLAYER null", [](OdDbHeaderVariables& h) { h.CLAYER = OdDbObjectId(); },
       "Database header|System Variable \"CLAYER\"|Invalid|0", [](OdDbHeaderVariables& h) { return !h.CLAYER.isNull(); }},
      {"CELTYPE a layer", [](OdDbHeaderVariables& h) { h.CELTYPE = h.CLAYER; },
       "Database header|System Variable \"CELTYPE\"|Invalid|ByLayer", nullptr},
      {"TEXTSTYLE a layer", [](OdDbHeaderVariables& h) { h.TEXTSTYLE = h.CLAYER; },
       "Database header|System Variable \"TEXTSTYLE\"|Is not in Table|Standard", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    const std::vector<std::string> findings = audit(c.change);
    if (!c.finding) {
      EXPECT_TRUE(findings.empty()) << findings.front();
      continue;
    }
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0], c.finding);
    EXPECT_EQ(m_found, 1);
    EXPECT_EQ(m_fixed, 1);
    if (c.repaired) { EXPECT_TRUE(c.repaired(header())); }
    // Once repaired, nothing is left to find.
    EXPECT_TRUE(audit([](OdDbHeaderVariables&) {}).empty());
  }
}

TEST_F(HeaderVarAuditTest, TheCurrentLayerIsRepairedToLayerZero) {
  audit([](OdDbHeaderVariables& h) { h.CLAYER = OdDbObjectId(); });
  OdSmartPtr<OdDbSymbolTable> layers = OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLayerTable().fetchObject());
  ASSERT_FALSE(layers.isNull());
  EXPECT_EQ(header().CLAYER, layers->lookupId(OdString(OD_T("0"))));
}

TEST_F(HeaderVarAuditTest, DimlfacNearZeroIsSetToOne) {
  for (double bad : {5e-8, -1e-7, 0.0}) {
    SCOPED_TRACE(bad);
    m_db->impl()->m_DIMLFAC = bad;
    const std::vector<std::string> after = audit([](OdDbHeaderVariables&) {});
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0], "Database header|System Variable \"Dimlfac\"|Not >0|Set to 1");
    EXPECT_EQ(m_db->impl()->m_DIMLFAC, 1.0);
  }
  m_db->impl()->m_DIMLFAC = -0.5;
  EXPECT_TRUE(audit([](OdDbHeaderVariables&) {}).empty());
}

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

}  // namespace

}  // namespace database_header_var_audit_test
