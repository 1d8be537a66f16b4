// The whole-database audit: the walk by ownership with its totals, the findings of the audit filer
// (huge reals, owned objects claimed twice or owned by another than their recorded owner) and the
// standard entries of the named objects dictionary.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/entities/BlockReferenceTestSupport.h"
#include "tests/support/AuditFindings.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbDictionaryImpl.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "entities/curves/OdDbLine.h"

namespace entities_database_audit_test {

namespace {

std::string idText(const OdDbObjectId& id) { return OdAnsiString(describeObjectId(id)).c_str(); }

class DatabaseAuditTest : public BlockFixture {
 protected:
  void audit(AuditFindings& findings, bool fix) {
    findings.assignFixMode(fix);
    m_db->auditObject(&findings);
  }
  OdDbDictionaryPtr namedObjects() { return open<OdDbDictionary>(m_db->idOfNamedObjectsDictionary()); }
};

TEST_F(DatabaseAuditTest, ANewDrawingAuditsClean) {
  AuditFindings findings;
  audit(findings, true);
  EXPECT_TRUE(findings.lines.empty()) << findings.all();
  ASSERT_EQ(findings.infos.size(), 2u);
  EXPECT_EQ(findings.infos[0], std::to_string(findings.auditedObjectTotal()) + " objects audited");
  EXPECT_GT(findings.auditedObjectTotal(), 10);
  EXPECT_EQ(findings.infos[1], "Total errors found during audit 0, fixed 0");
  EXPECT_THROW(m_db->auditObject(nullptr), OdError);
}

TEST_F(DatabaseAuditTest, HugeRealsAreSetToZero) {
  const OdDbObjectId line = addLine(modelSpaceId(), OdGePoint3d(1e200, 0, 0), OdGePoint3d(1, std::nan(""), 0));
  AuditFindings report;
  audit(report, false);
  EXPECT_TRUE(report.has("AcDbLine" + idText(line) + "|X coordinate - 1e+200|Invalid|Set to 0")) << report.all();
  EXPECT_EQ(report.lines.size(), 1u) << report.all();

  const auto changedFlag = [&] {
    OdDbLinePtr opened = open<OdDbLine>(line, OdDb::kForRead);
    return OdDbObjectImpl::getImpl(opened.get())->flagSet(OdDbObjectImpl::kGraphicsChanged);
  };
  const bool changedBefore = changedFlag();
  AuditFindings fix;
  audit(fix, true);
  EXPECT_EQ(fix.fixedErrorTotal(), 1);
  OdDbLinePtr repaired = open<OdDbLine>(line, OdDb::kForRead);
  EXPECT_EQ(repaired->fetchStartPoint().x, 0.0);
  // The repair reads the object back from its own filed data: its changed flag stays as it was.
  EXPECT_EQ(changedFlag(), changedBefore);
  AuditFindings again;
  audit(again, true);
  EXPECT_TRUE(again.lines.empty()) << again.all();
}

TEST_F(DatabaseAuditTest, AnObjectOwnedTwiceStaysWithItsFirstOwner) {
  OdDbDictionaryPtr named = namedObjects();
  OdDbDictionaryPtr first = OdDbDictionary::createObject();
  OdDbDictionaryPtr second = OdDbDictionary::createObject();
  const OdDbObjectId firstId = named->putEntry(OdString(OD_T("FIRST")), first.get());
  const OdDbObjectId secondId = named->putEntry(OdString(OD_T("SECOND")), second.get());
  OdDbXrecordPtr shared = OdDbXrecord::createObject();
  const OdDbObjectId sharedId = first->putEntry(OdString(OD_T("X")), shared.get());
  second->putEntry(OdString(OD_T("X")), shared.get());
  named = nullptr;
  first = nullptr;
  second = nullptr;
  shared = nullptr;

  AuditFindings findings;
  audit(findings, true);
  // The object records its last owner; the first owner to file it takes it back, the second loses it.
  EXPECT_TRUE(findings.has("AcDbXrecord" + idText(sharedId) + "|Owner Id " + idText(secondId) +
                           "|Invalid|Set to AcDbDictionary" + idText(firstId)))
      << findings.all();
  EXPECT_TRUE(findings.has("AcDbDictionary" + idText(secondId) + "|Duplicate ownership of reference " +
                           idText(sharedId) + "|Invalid|Removed"))
      << findings.all();
  EXPECT_EQ(findings.lines.size(), 2u) << findings.all();
  EXPECT_EQ(open<OdDbXrecord>(sharedId, OdDb::kForRead)->recordedOwnerId(), firstId);
  EXPECT_TRUE(open<OdDbDictionary>(firstId, OdDb::kForRead)->hasId(sharedId));
  EXPECT_FALSE(open<OdDbDictionary>(secondId, OdDb::kForRead)->hasId(sharedId));
}

TEST_F(DatabaseAuditTest, AStandardEntryOfAnotherClassIsErased) {
  OdDbDictionaryPtr named = namedObjects();
  OdDbXrecordPtr stray = OdDbXrecord::createObject();
  const OdDbObjectId strayId = named->putEntry(OdString(OD_T("ACAD_GROUP")), stray.get());
  named = nullptr;
  stray = nullptr;
  const std::string line = "AcDbXrecord" + idText(strayId) + "|AcDbXrecord (ACAD_GROUP)|AcDbDictionary|Removed";

  AuditFindings report;
  audit(report, false);
  EXPECT_TRUE(report.has(line)) << report.all();
  EXPECT_FALSE(strayId.isErasedOrMissing());

  AuditFindings fix;
  audit(fix, true);
  EXPECT_TRUE(fix.has(line)) << fix.all();
  EXPECT_TRUE(strayId.isErasedOrMissing());
}

// An entry that names a record another owns (a line of model space) is the fault: the entry is
// dropped, and the line stays where it is.
TEST_F(DatabaseAuditTest, AStandardEntryNamingAnotherOwnersRecordIsDropped) {
  const OdDbObjectId line = addLine(modelSpaceId(), OdGePoint3d(0, 0, 0), OdGePoint3d(1, 1, 0));
  {
    OdDbDictionaryPtr named = namedObjects();
    named->removeName(OdString(OD_T("ACAD_GROUP")));
    OdDbDictionaryImpl::getImpl(named.get())->appendUnsorted(OdString(OD_T("ACAD_GROUP")), line);
  }
  const std::string finding = "AcDbLine" + idText(line) + "|AcDbLine (ACAD_GROUP)|AcDbDictionary|Removed";
  AuditFindings fix;
  audit(fix, true);
  EXPECT_TRUE(fix.has(finding)) << fix.all();
  EXPECT_FALSE(line.isErasedOrMissing());
  EXPECT_EQ(open<OdDbLine>(line, OdDb::kForRead)->recordedOwnerId(), modelSpaceId());
  // The required records make the group dictionary afresh.
  EXPECT_NE(namedObjects()->entryId(OdString(OD_T("ACAD_GROUP"))), line);
}

}  // namespace

}  // namespace entities_database_audit_test
