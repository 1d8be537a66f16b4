// The current annotation scale at the database level: notices on every change, even to the scale
// already held; null accepted; the undo record names the old scale; paper space not routed yet.

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbUndoFiler.h"

namespace database_header_variable_annotation_scale_test {

namespace {

using Journal = std::vector<std::string>;

class ScaleJournal : public OdDbDatabaseReactor {
 public:
  Journal* journal = nullptr;
  void onHeaderVariableWillChange(const OdDbDatabase*, const OdString& name) override {
    journal->push_back("will:" + dbtest::narrow(name));
  }
  void onWillChange_CANNOSCALE(const OdDbDatabase*) override { journal->push_back("ownWill"); }
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) override {
    journal->push_back("changed:" + dbtest::narrow(name));
  }
  void onChanged_CANNOSCALE(const OdDbDatabase*) override { journal->push_back("ownChanged"); }
};

std::string nameOf(const OdRxObjectPtr& object) {
  if (object.isNull()) return "none";
  return dbtest::narrow(OdSmartPtr<OdDbAnnotationScale>::cast(object)->getName());
}

}  // namespace

class HeaderVariableAnnotationScaleTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    if (HasFatalFailure()) return;
    m_reactor.journal = &m_journal;
    m_db->appendDatabaseReactor(&m_reactor);
  }
  OdDbUndoFiler* recorder() const { return m_db->impl()->m_undo.recorder; }
  bool replayNewestRecord() { return dbtest::replayNewestUndoRecord(m_db.get()); }

  Journal m_journal;
  OdStaticRxObject<ScaleJournal> m_reactor;
};

TEST_F(HeaderVariableAnnotationScaleTest, EveryChangeIsNotifiedEvenToTheHeldScale) {
  OdDbAnnotationScalePtr half = OdDbAnnotationScale::createScale(OdString(OD_T("1:2")));
  m_db->setCANNOSCALE(half);
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:2");
  m_db->setCANNOSCALE(half);
  const Journal once = {"will:CANNOSCALE", "ownWill", "changed:CANNOSCALE", "ownChanged"};
  Journal twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(m_journal, twice);

  // A null scale is taken as it stands.
  m_db->setCANNOSCALE(OdRxObjectPtr());
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "none");

  // Not open for write: the will-change notices go out, then 62.
  m_journal.clear();
  OdDbObjectImpl::getImpl(m_db.heldObject())->setFlags(OdDbObjectImpl::kOpenForWrite, false);
  EXPECT_EQ(dbtest::codeOf([&] { m_db->setCANNOSCALE(half); }), eNotOpenedForWrite);
  OdDbObjectImpl::getImpl(m_db.heldObject())->setFlags(OdDbObjectImpl::kOpenForWrite, true);
  EXPECT_EQ(m_journal, (Journal{"will:CANNOSCALE", "ownWill"}));
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "none");
}

TEST_F(HeaderVariableAnnotationScaleTest, UndoBringsTheNamedScaleBack) {
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:2"))));
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:4"))));
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:4");
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:2");

  // The record of a change from no scale names none and gives none back.
  m_db->setCANNOSCALE(OdRxObjectPtr());
  m_db->finishUndoStep();
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:8"))));
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "none");
}

TEST_F(HeaderVariableAnnotationScaleTest, PaperSpaceIsRoutedToTheDatabaseOnlyWhileLoading) {
  OdDbAnnotationScalePtr quarter = OdDbAnnotationScale::createScale(OdString(OD_T("1:4")));
  m_db->impl()->m_header.TILEMODE = 0;
  m_db->impl()->setBeingLoaded(true);
  m_db->setCANNOSCALE(quarter);
  m_db->impl()->setBeingLoaded(false);
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:4");
  // Outside a load the scale belongs to the current viewport, which is not there yet.
  m_journal.clear();
  EXPECT_EQ(dbtest::codeOf([&] { m_db->setCANNOSCALE(OdRxObjectPtr()); }), eNotImplementedYet);
  EXPECT_TRUE(m_journal.empty());
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:4");
}

}  // namespace database_header_variable_annotation_scale_test
