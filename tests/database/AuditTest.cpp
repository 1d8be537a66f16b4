// The audit of what every object carries: its extension dictionary link and persistent reactors,
// with findings reported, counted and repaired only when fixing.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "tests/support/TestText.h"
#include "ObjectProbe.h"
#include "XrecordTestSupport.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/object/OdDbIdStub.h"
#include "runtime/errors/OdError.h"

namespace database_audit_test {

namespace {

using dbtest::narrow;

OdArray<OdDbObjectId> idsOf(std::initializer_list<OdDbObjectId> ids) {
  OdArray<OdDbObjectId> out;
  for (const OdDbObjectId& id : ids) out.append(id);
  return out;
}

class RecordingAudit : public OdDbAuditInfo {
 public:
  using OdDbAuditInfo::OdDbAuditInfo;
  struct Report {
    const OdDbObject* object;
    std::string value, check, action;
  };
  void reportObjectError(const OdDbObject* object, const OdString& value, const OdString& check,
                         const OdString& action) override {
    reports.push_back({object, narrow(value), narrow(check), narrow(action)});
  }
  std::vector<Report> reports;
};

}  // namespace

class AuditTest : public XrecordFixture {
 protected:
  void SetUp() override {
    XrecordFixture::SetUp();
    probe::ProbeObject::rxInit();
    m_db->impl()->suspendUndo(false);
  }
  void TearDown() override {
    m_db->impl()->setHostAppServices(nullptr);
    m_db = nullptr;
    probe::ProbeObject::rxUninit();
    XrecordFixture::TearDown();
  }

  OdDbObjectId addProbe() {
    probe::ProbeObjectPtr object = probe::ProbeObject::create();
    return m_db->addObjectToDatabase(object);
  }
  OdDbObjectId addErasedProbe() {
    // Erased the way undo can bring back: only the stub's mark (an erase without undo purges).
    const OdDbObjectId id = addProbe();
    OdDbObjectImpl::getImpl(open(id, OdDb::kForWrite))->markStubFlag(true);
    return id;
  }
  probe::ProbeObjectPtr open(const OdDbObjectId& id, OdDb::OpenMode mode = OdDb::kForRead) {
    return probe::ProbeObjectPtr(id.fetchObjectOrThrow(mode));
  }
  OdDbObjectId dangling(OdUInt64 handle) { return m_db->idFromHandle(OdObjectHandle(handle), true); }
  static std::string handleText(const OdDbObjectId& id) { return narrow(describeObjectId(id)); }
};

TEST_F(AuditTest, ExtensionDictionaryLinkIsCheckedAndClearedOnlyWhenFixing) {
  struct Case {
    const char* what;
    OdDbObjectId link;
    bool reported;
    std::string value;  // expected item text when reported
  };
  const OdDbObjectId nonDictionary = addProbe();
  const OdDbObjectId missing = dangling(0x7001);
  OdDbDictionaryPtr liveDictionary = OdDbDictionary::createObject();
  const OdDbObjectId live = m_db->addObjectToDatabase(liveDictionary);
  liveDictionary = nullptr;
  OdDbDictionaryPtr erasedDictionary = OdDbDictionary::createObject();
  const OdDbObjectId erased = m_db->addObjectToDatabase(erasedDictionary);
  OdDbObjectImpl::getImpl(erasedDictionary)->markStubFlag(true);
  erasedDictionary = nullptr;
  std::vector<Case> cases = {
      {"a live dictionary", live, false, ""},
      {"an erased dictionary", erased, false, ""},
      {"not a dictionary", nonDictionary, true,
       "Extension dictionary Id " + narrow(describeObject(open(nonDictionary)))},
      {"no object behind the id", missing, true, "Extension dictionary Id " + handleText(missing)},
  };
  // A bare database has no named objects dictionary yet: give it one.
  OdDbObjectId namedObjects = m_db->idOfNamedObjectsDictionary();
  if (namedObjects.isNull()) {
    OdDbDictionaryPtr root = OdDbDictionary::createObject();
    namedObjects = m_db->addObjectToDatabase(root);
    m_db->impl()->m_namedObjectsDictionaryId = namedObjects;
  }
  cases.push_back({"the named objects dictionary", namedObjects, true, ""});

  for (const Case& c : cases) {
    for (bool fixing : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (fixing ? ", fixing" : ", checking"));
      const OdDbObjectId id = addProbe();
      probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
      OdDbObjectImpl::getImpl(object)->setExtensionDictionaryMemberId(c.link);
      RecordingAudit audit(fixing);
      object->auditObject(&audit);
      ASSERT_EQ(audit.reports.size(), c.reported ? 1u : 0u);
      EXPECT_EQ(audit.foundErrorTotal(), c.reported ? 1 : 0);
      EXPECT_EQ(audit.fixedErrorTotal(), c.reported && fixing ? 1 : 0);
      const bool cleared = c.reported && fixing;
      EXPECT_EQ(OdDbObjectImpl::getImpl(object)->extensionDictionaryMemberId().isNull(), cleared);
      if (!c.reported) continue;
      const RecordingAudit::Report& r = audit.reports[0];
      EXPECT_EQ(r.object, object.heldObject());
      if (!c.value.empty()) {
        EXPECT_EQ(r.value, c.value);
      }
      EXPECT_EQ(r.check, "Invalid");
      EXPECT_EQ(r.action, "Set to Null");
    }
  }
}

TEST_F(AuditTest, PersistentReactorsThatDoNotOpenAreRemovedWhenFixing) {
  const OdDbObjectId live = addProbe();
  const OdDbObjectId erased = addErasedProbe();
  const OdDbObjectId first = dangling(0x7101);
  const OdDbObjectId second = dangling(0x7102);
  for (bool fixing : {false, true}) {
    SCOPED_TRACE(fixing ? "fixing" : "checking");
    const OdDbObjectId id = addProbe();
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    // Two bad ids side by side: the one moving up after a removal is examined too.
    OdDbObjectImpl::getImpl(object)->m_persistentReactors = idsOf({live, OdDbObjectId(), first, second, erased});
    RecordingAudit audit(fixing);
    object->auditObject(&audit);
    ASSERT_EQ(audit.reports.size(), 2u);
    EXPECT_EQ(audit.reports[0].value, "Reactor Id " + handleText(first));
    EXPECT_EQ(audit.reports[1].value, "Reactor Id " + handleText(second));
    EXPECT_EQ(audit.reports[1].check, "Invalid");
    EXPECT_EQ(audit.reports[1].action, "Removed");
    EXPECT_EQ(audit.foundErrorTotal(), 2);
    EXPECT_EQ(audit.fixedErrorTotal(), fixing ? 2 : 0);
    const OdArray<OdDbObjectId> left = object->persistentReactorIds();
    if (fixing) {
      ASSERT_EQ(left.length(), 3u);
      EXPECT_EQ(left[0], live);
      EXPECT_TRUE(left[1].isNull());
      EXPECT_EQ(left[2], erased);
    } else {
      EXPECT_EQ(left.length(), 5u);
    }
  }
}

TEST_F(AuditTest, OpenModeAndModifiedFlagFollowWhetherTheAuditFixes) {
  const OdDbObjectId id = addProbe();
  {
    // Checking needs read access only; fixing needs write access.
    probe::ProbeObjectPtr reader = open(id);
    RecordingAudit checking(false);
    reader->auditObject(&checking);
    EXPECT_TRUE(checking.reports.empty());
    RecordingAudit fixing(true);
    EXPECT_THROW(reader->auditObject(&fixing), OdError);
  }
  {
    // A sound object opened for the repair is not left marked as modified.
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    RecordingAudit fixing(true);
    object->auditObject(&fixing);
    EXPECT_EQ(fixing.foundErrorTotal(), 0);
    EXPECT_EQ(probe::flagsOf(object) & OdDbObjectImpl::kModified, 0u);
  }
  {
    probe::ProbeObjectPtr object = open(id, OdDb::kForWrite);
    OdDbObjectImpl::getImpl(object)->m_persistentReactors = idsOf({dangling(0x7201)});
    RecordingAudit fixing(true);
    object->auditObject(&fixing);
    EXPECT_EQ(fixing.foundErrorTotal(), 1);
    EXPECT_NE(probe::flagsOf(object) & OdDbObjectImpl::kModified, 0u);
  }
}

}  // namespace database_audit_test
