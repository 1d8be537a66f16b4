/*
 * Damages a fresh database in chosen ways and checks that ensureRequiredRecords reports the damage
 * and, when asked to fix, repairs it. The fixture's check runs it with new findings, returns the
 * reported lines and keeps the counts of the last run in m_found and m_fixed. The usual order is
 * damage, a run that only reports, a fixing run, and one more run that must find nothing. Further
 * tests reach the same check through the database audit and run it in report mode over loaded
 * drawings.
 */
#include <gtest/gtest.h>

#include <string>

#include "bridge/records/OdDbRequiredRecordsCheck.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbRequiredRecords.h"
#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableImpl.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbViewportTable.h"
#include "tests/support/AuditFindings.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/DrawingCorpus.h"

namespace bridge_required_records_test {

namespace {

class RequiredRecords : public NewDatabaseFixture {
 protected:
  OdDbSymbolTablePtr table(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return OdSmartPtr<OdDbSymbolTable>::cast(id.fetchObject(mode));
  }
  // The assertion ends only this helper, not the calling test, so a missing name is recorded as a
  // failure while the test goes on.
  void rename(const OdDbObjectId& tableId, const OdChar* from, const OdChar* to) {
    const OdDbObjectId id = table(tableId)->lookupId(OdString(from));
    ASSERT_FALSE(id.isNull());
    OdSmartPtr<OdDbSymbolTableRecord>::cast(id.fetchObject(OdDb::kForWrite))->setRecordName(OdString(to));
  }
  // Runs the check with findings; the lines it reported.
  std::vector<std::string> check(bool fix) {
    AuditFindings findings;
    findings.setFixErrors(fix);
    // The fix choice is given twice, to the findings and to the check, and both must agree.
    ensureRequiredRecords(m_db.get(), &findings, fix);
    // The findings are new for each run, so these counts replace those of the run before and do
    // not add up.
    m_found = findings.foundErrorTotal();
    m_fixed = findings.fixedErrorTotal();
    return findings.lines;
  }
  // A drawing whose "Continuous" went missing (the cached id no longer guards the name).
  void loseContinuous(const OdChar* newName) {
    OdDbDatabaseCachedIds::of(m_db)->continuousLinetypeId() = OdDbObjectId();
    rename(m_db->idOfLinetypeTable(), OD_T("Continuous"), newName);
  }
  int m_found = 0;
  int m_fixed = 0;
};

// The second run would show up any change that the first one made to a complete drawing.
TEST_F(RequiredRecords, ANewDrawingHasEverythingTwice) {
  EXPECT_TRUE(check(true).empty());
  EXPECT_TRUE(check(true).empty());
  EXPECT_EQ(m_found, 0);
}

TEST_F(RequiredRecords, MissingContinuousIsCountedAndOnlyAFixCreatesIt) {
  loseContinuous(OD_T("Solid"));
  std::vector<std::string> lines = check(false);
  // The line ends in "Created" even when nothing is fixed; only the fixed count and the lookup
  // below tell the two modes apart.
  EXPECT_EQ(lines, std::vector<std::string>{"Database|Continuous||Created"});
  EXPECT_EQ(m_found, 1);
  EXPECT_EQ(m_fixed, 0);
  EXPECT_TRUE(table(m_db->idOfLinetypeTable())->lookupId(OdString(OD_T("Continuous"))).isNull());
  lines = check(true);
  EXPECT_EQ(m_fixed, 1);
  const OdDbObjectId created = table(m_db->idOfLinetypeTable())->lookupId(OdString(OD_T("Continuous")));
  ASSERT_FALSE(created.isNull());
  EXPECT_EQ(OdDbLinetypeTableRecordPtr::cast(created.fetchObject())->description(), OdString(OD_T("Solid line")));
  // Creating the record is not enough: the cached id, which loseContinuous cleared, must point to
  // the new record.
  EXPECT_EQ(OdDbDatabaseCachedIds::of(m_db)->continuousLinetypeId(), created);
  EXPECT_TRUE(check(true).empty());
}

TEST_F(RequiredRecords, ContinuousAfterAnotherLinetypeMovesToTheFront) {
  OdDbLinetypeTableRecordPtr dashed = OdDbLinetypeTableRecord::newInstance();
  dashed->setRecordName(OD_T("Dashed"));
  const OdDbObjectId dashedId = table(m_db->idOfLinetypeTable(), OdDb::kForWrite)->addRecord(dashed.get());
  dashed = nullptr;
  {
    // The inner block closes the table before the check opens it again.
    OdDbSymbolTablePtr t = table(m_db->idOfLinetypeTable(), OdDb::kForWrite);
    // Moving Dashed to the front pushes Continuous off index 0, the place that the check demands
    // for it. The table offers this move only through its implementation object, hence the cast.
    static_cast<OdDbSymbolTableImpl*>(t->requireReadable())->moveRecordToFront(dashedId);
  }
  const std::vector<std::string> lines = check(true);
  ASSERT_EQ(lines.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // index that follows is left out of the expectation.
  EXPECT_EQ(lines[0].rfind("Database|LineType Continuous has invalid index ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find("|Not 0|Set to 0"), std::string::npos) << lines[0];
  EXPECT_TRUE(check(true).empty());
}

TEST_F(RequiredRecords, StylesAndViewportAndDictionaries) {
  // A drawing with text styles but no "Standard" keeps its own first style.
  rename(m_db->idOfTextStyleTable(), OD_T("Standard"), OD_T("Mine"));
  // No active viewport record, and no group dictionary.
  rename(m_db->idOfViewportTable(), OD_T("*Active"), OD_T("Saved"));
  OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite))
      ->removeName(OdString(OD_T("ACAD_GROUP")));
  // Only two lines are expected although three things were changed: the renamed text style is not
  // reported.
  std::vector<std::string> lines = check(false);
  EXPECT_EQ(lines, (std::vector<std::string>{"Database|Viewport *Active missing||Created",
                                             "Database|ACAD_GROUP dictionary missing||Created"}));
  lines = check(true);
  EXPECT_EQ(m_fixed, 2);
  // The fixing run has not added a "Standard" style beside the drawing's own.
  EXPECT_TRUE(table(m_db->idOfTextStyleTable())->lookupId(OdString(OD_T("Standard"))).isNull());
  EXPECT_FALSE(OdSmartPtr<OdDbViewportTable>::cast(m_db->idOfViewportTable().fetchObject())->activeRecordId().isNull());
  EXPECT_TRUE(
      OdDbDictionaryPtr::cast(m_db->idOfNamedObjectsDictionary().fetchObject())->hasName(OdString(OD_T("ACAD_GROUP"))));
  EXPECT_TRUE(check(true).empty());
}

TEST_F(RequiredRecords, TheAuditRunsTheCheckThroughTheDatabasesHook) {
  loseContinuous(OD_T("Solid"));
  AuditFindings findings;
  findings.setFixErrors(true);
  m_db->auditObject(&findings);
  // The table's own audit appends the record; the required-records check then puts it first.
  EXPECT_TRUE(findings.has("Database|LineType Continuous has invalid index 1|Not 0|Set to 0")) << findings.all();
  EXPECT_FALSE(table(m_db->idOfLinetypeTable())->lookupId(OdString(OD_T("Continuous"))).isNull());
  AuditFindings again;
  again.setFixErrors(true);
  m_db->auditObject(&again);
  // A second audit may still report other things, but no line about the database itself, where the
  // required-records check puts its findings.
  for (const std::string& line : again.lines) EXPECT_NE(line.rfind("Database|", 0), 0u) << line;
  // Without an installed check the hook does nothing.
  odDbInstallRequiredRecordsCheck(nullptr);
  // This needs a "Continuous" to rename, which the first audit above has created again.
  loseContinuous(OD_T("Plain"));
  odDbEnsureRequiredRecords(m_db.get(), nullptr, true);
  EXPECT_TRUE(table(m_db->idOfLinetypeTable())->lookupId(OdString(OD_T("Continuous"))).isNull());
  // The hook is set without naming a database, so it outlasts this test's drawing and has to be
  // put back for the tests that follow.
  odDbInstallRequiredRecordsCheck(ensureRequiredRecords);
}

using LoadedDrawings = corpus::DrawingTest;

// Loaded drawings hold every required record, of whatever version and writer: the load makes what
// the file lacks. The check only reports, so the cached drawings stay as loaded.
TEST_P(LoadedDrawings, RequiredRecordsOfLoadedDrawings) {
  const corpus::LoadedDrawing& loaded = corpus::loaded(GetParam().file);
  // A drawing that has no database gives nothing to check here, and the test passes without a
  // finding.
  if (loaded.db.isNull()) return;
  AuditFindings findings;
  findings.setFixErrors(false);
  ensureRequiredRecords(loaded.db.get(), &findings, false);
  EXPECT_TRUE(findings.lines.empty()) << GetParam().file << ": " << findings.all();
}

INSTANTIATE_TEST_SUITE_P(Drawings, LoadedDrawings, ::testing::ValuesIn(corpus::parameters()), corpus::testName);

}  // namespace

}  // namespace bridge_required_records_test
