// The audit information: counters and fix mode, how findings reach the named report, the stored
// last message, and the texts that name objects and audit-generated records.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "ObjectProbe.h"
#include "tests/support/TestText.h"
#include "XrecordTestSupport.h"
#include "database/object/OdAuditInfo.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/core/OdDbHostAppServices.h"

namespace database_audit_info_test {

namespace {

using dbtest::narrow;

struct NamedReport {
  std::string name, value, validation, action;
};

// Records what reaches the named report; the object report is left to the class under test.
template <class Base>
class NamedRecorder : public Base {
 public:
  using Base::Base;
  void reportNamedError(const OdString& name, const OdString& value, const OdString& validation,
                        const OdString& action) override {
    reports.push_back({narrow(name), narrow(value), narrow(validation), narrow(action)});
  }
  std::vector<NamedReport> reports;
};

OdString text(const char* ascii) { return OdString(ascii); }

}  // namespace

TEST(AuditInfoTest, CountersAndFixMode) {
  OdAuditInfo fresh;
  EXPECT_EQ(fresh.foundErrorTotal(), 0);
  EXPECT_EQ(fresh.fixedErrorTotal(), 0);
  EXPECT_EQ(fresh.auditedObjectTotal(), 0);
  EXPECT_FALSE(fresh.isFixing());
  EXPECT_FALSE(fresh.firstStatusFlag());

  OdDbAuditInfo audit(true);
  EXPECT_TRUE(audit.isFixing());
  audit.countFoundErrors(3);
  audit.countFoundErrors(2);
  audit.countFixedErrors(4);
  audit.countAuditedObject();
  audit.countAuditedObject();
  EXPECT_EQ(audit.foundErrorTotal(), 5);
  EXPECT_EQ(audit.fixedErrorTotal(), 4);
  EXPECT_EQ(audit.auditedObjectTotal(), 2);
  // The mode may change at any time and leaves the counts alone; the older names see the same state.
  audit.assignFixMode(false);
  EXPECT_FALSE(audit.isFixing());
  EXPECT_FALSE(audit.fixErrors());
  audit.setFixErrors(true);
  EXPECT_TRUE(audit.isFixing());
  EXPECT_EQ(audit.foundErrorTotal(), 5);
  audit.markDisplayChanged();
  EXPECT_TRUE(audit.firstStatusFlag());
}

TEST(AuditInfoTest, BareReportsHaveNoVisibleEffect) {
  OdAuditInfo base;
  OdDbAuditInfo db;
  for (OdAuditInfo* audit : {static_cast<OdAuditInfo*>(&base), static_cast<OdAuditInfo*>(&db)}) {
    audit->reportNamedError(text("n"), text("v"), text("c"), text("d"));
    audit->reportInfo(text("info"));
    audit->reportObjectError(nullptr, text("v"), text("c"), text("d"));
    EXPECT_EQ(audit->foundErrorTotal(), 0);
    EXPECT_EQ(audit->fixedErrorTotal(), 0);
    EXPECT_TRUE(audit->lastMessage().name.isEmpty());
    EXPECT_FALSE(audit->lastMessage().isError);
  }
}

TEST(AuditInfoTest, LastMessageKeepsWhatWasStored) {
  OdAuditInfo audit;
  const AuditMessageRecord records[] = {
      {text("AcDbLine(2F)"), text("Layer Id (0)"), text("Invalid"), text("Set to Null"), true},
      {text("Database header"), OdString(), OdString(OD_T("\u00E9 \u4E2D")), text("Set to 1"), false},
      {OdString(), OdString(), OdString(), OdString(), true},
  };
  for (const AuditMessageRecord& r : records) {
    audit.storeLastMessage(r);
    const AuditMessageRecord& got = audit.lastMessage();
    EXPECT_EQ(narrow(got.name), narrow(r.name));
    EXPECT_EQ(narrow(got.value), narrow(r.value));
    EXPECT_EQ(got.validation.compareWith(r.validation), 0);
    EXPECT_EQ(narrow(got.defaultValue), narrow(r.defaultValue));
    EXPECT_EQ(got.isError, r.isError);
  }
}

class AuditInfoObjectTest : public XrecordFixture {
 protected:
  void SetUp() override {
    XrecordFixture::SetUp();
    probe::ProbeObject::rxInit();
  }
  void TearDown() override {
    m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    probe::ProbeObject::rxUninit();
    XrecordFixture::TearDown();
  }
  OdDbObjectId addProbe(OdUInt64 handle = 0) {
    probe::ProbeObjectPtr object = probe::ProbeObject::create();
    return m_db->addObjectToDatabase(object, OdDbObjectId(), handle);
  }
  probe::ProbeObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return probe::ProbeObjectPtr(id.fetchObjectOrThrow(mode));
  }
};

TEST_F(AuditInfoObjectTest, ObjectsAreNamedInTheReport) {
  probe::ProbeObjectPtr resident = open(addProbe(0x2F));
  probe::ProbeObjectPtr loose = probe::ProbeObject::create();
  struct Case {
    const char* what;
    const OdDbObject* object;
    const char* baseName;  // the class name only
    const char* dbName;  // class name and handle
  };
  const Case cases[] = {
      {"no object", nullptr, "Null", "Null"},
      {"an object with handle 2F", resident.get(), "ProbeObject", "ProbeObject(2F)"},
      {"an object outside any database", loose.get(), "ProbeObject", "ProbeObject(0)"},
  };
  for (const Case& c : cases) {
    NamedRecorder<OdAuditInfo> base;
    NamedRecorder<OdDbAuditInfo> db;
    base.reportObjectError(c.object, text("value"), text("Invalid"), text("Removed"));
    db.reportObjectError(c.object, text("value"), text("Invalid"), text("Removed"));
    ASSERT_EQ(base.reports.size(), 1u) << c.what;
    ASSERT_EQ(db.reports.size(), 1u) << c.what;
    EXPECT_EQ(base.reports[0].name, c.baseName) << c.what;
    EXPECT_EQ(db.reports[0].name, c.dbName) << c.what;
    EXPECT_EQ(db.reports[0].value, "value");
    EXPECT_EQ(db.reports[0].validation, "Invalid");
    EXPECT_EQ(db.reports[0].action, "Removed");
    // A report counts nothing by itself: the auditor counts.
    EXPECT_EQ(db.foundErrorTotal(), 0);
  }
  EXPECT_EQ(narrow(describeObject(resident)), "ProbeObject(2F)");
  EXPECT_EQ(narrow(describeObject(nullptr)), "Null");
}

TEST_F(AuditInfoObjectTest, IdTexts) {
  struct Case {
    OdUInt64 handle;
    const char* expected;
  };
  const Case cases[] = {{0x2F, "(2F)"}, {0x1, "(1)"}, {0xABCDEF0123ull, "(ABCDEF0123)"}, {0x100, "(100)"}};
  for (const Case& c : cases) {
    const OdDbObjectId id = m_db->idFromHandle(OdObjectHandle(c.handle), true);
    EXPECT_EQ(narrow(describeObjectId(id)), c.expected);
  }
  EXPECT_EQ(narrow(describeObjectId(OdDbObjectId())), "(0)");
}

namespace {

// A host whose audit prefix differs from the table's, to show where the prefix comes from.
class PrefixHost : public OdDbHostAppServices {
 public:
  OdString errorText(OdResult code) override {
    if (code == eMsgTDAUDITGENERATED) return OdString(OD_T("$HOST"));
    return OdDbHostAppServices::errorText(code);
  }
};

}  // namespace

TEST_F(AuditInfoObjectTest, AuditGeneratedNames) {
  OdStaticRxObject<OdDbHostAppServices> tableHost;
  OdStaticRxObject<PrefixHost> ownHost;
  const OdDbObjectId id = m_db->idFromHandle(OdObjectHandle(0x2F), true);
  struct Case {
    OdDbHostAppServices* host;
    const char* forId;
    const char* forNull;
    const char* three;
  };
  const Case cases[] = {
      {&tableHost, "$TD_AUDIT_GENERATED_(2F)", "$TD_AUDIT_GENERATED_(0)", "$TD_AUDIT_GENERATED_3"},
      {nullptr, "$TD_AUDIT_GENERATED_(2F)", "$TD_AUDIT_GENERATED_(0)", "$TD_AUDIT_GENERATED_3"},
      {&ownHost, "$HOST_(2F)", "$HOST_(0)", "$HOST_3"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(makeAuditNameForId(id, c.host)), c.forId);
    EXPECT_EQ(narrow(makeAuditNameForId(OdDbObjectId(), c.host)), c.forNull);
    EXPECT_EQ(narrow(makeAuditNameWithNumber(3, c.host)), c.three);
  }
  EXPECT_EQ(narrow(makeAuditNameWithNumber(0, nullptr)), "$TD_AUDIT_GENERATED_0");
  EXPECT_EQ(narrow(makeAuditNameWithNumber(-7, nullptr)), "$TD_AUDIT_GENERATED_-7");
  EXPECT_EQ(narrow(makeAuditNameWithNumber(INT_MAX, &tableHost)), "$TD_AUDIT_GENERATED_2147483647");
}

TEST_F(AuditInfoObjectTest, AnAuditsFindingsReachTheNamedReportInBothModes) {
  // Three persistent reactors with nothing behind them: three findings of the object audit.
  const OdUInt64 handles[] = {0x7101, 0x7102, 0x7103};
  for (bool fixing : {false, true}) {
    SCOPED_TRACE(fixing ? "fixing" : "checking");
    const OdDbObjectId id = addProbe();
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    OdArray<OdDbObjectId> reactors;
    for (OdUInt64 h : handles) reactors.append(m_db->idFromHandle(OdObjectHandle(h), true));
    OdDbObjectImpl::getImpl(object)->m_persistentReactors = reactors;
    NamedRecorder<OdDbAuditInfo> audit(fixing);
    object->auditObject(&audit);
    ASSERT_EQ(audit.reports.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(audit.reports[i].name, narrow(describeObject(object)));
      EXPECT_EQ(audit.reports[i].value, std::string("Reactor Id (710").append(std::to_string(i + 1)).append(")"));
      EXPECT_EQ(audit.reports[i].validation, "Invalid");
      EXPECT_EQ(audit.reports[i].action, "Removed");  // the same text whether or not it is done
    }
    EXPECT_EQ(audit.foundErrorTotal(), 3);
    EXPECT_EQ(audit.fixedErrorTotal(), fixing ? 3 : 0);
  }
}

}  // namespace database_audit_info_test
