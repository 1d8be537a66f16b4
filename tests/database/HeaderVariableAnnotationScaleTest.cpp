// The current annotation scale at the database level: notices on every change, even to the scale
// already held; null accepted; the undo record names the old scale; the fallbacks of the getter.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/header/OdDbDictionaryVar.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/nongraphical/OdDbScale.h"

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

  // A null scale is taken as it stands; the getter then falls back to the scale list's "1:1".
  m_db->setCANNOSCALE(OdRxObjectPtr());
  EXPECT_TRUE(m_db->impl()->m_header.CANNOSCALE.isNull());
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:1");
  m_db->setCANNOSCALE(OdRxObjectPtr());

  // Not open for write: the will-change notices go out, then 62.
  m_journal.clear();
  OdDbObjectImpl::getImpl(m_db.heldObject())->setFlags(OdDbObjectImpl::kOpenForWrite, false);
  EXPECT_EQ(dbtest::codeOf([&] { m_db->setCANNOSCALE(half); }), eNotOpenedForWrite);
  OdDbObjectImpl::getImpl(m_db.heldObject())->setFlags(OdDbObjectImpl::kOpenForWrite, true);
  EXPECT_EQ(m_journal, (Journal{"will:CANNOSCALE", "ownWill"}));
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:1");
}

TEST_F(HeaderVariableAnnotationScaleTest, UndoBringsTheNamedScaleBack) {
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:2"))));
  m_db->impl()->suspendUndo(false);
  m_db->finishUndoStep();
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:4"))));
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:4");
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:2");

  // The record of a change from no scale names none and gives none back: the getter falls back.
  m_db->setCANNOSCALE(OdRxObjectPtr());
  m_db->finishUndoStep();
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:8"))));
  ASSERT_TRUE(replayNewestRecord());
  EXPECT_TRUE(m_db->impl()->m_header.CANNOSCALE.isNull());
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:1");
}

TEST_F(HeaderVariableAnnotationScaleTest, PaperSpaceIsRoutedToTheDatabaseOnlyWhileLoading) {
  OdDbAnnotationScalePtr quarter = OdDbAnnotationScale::createScale(OdString(OD_T("1:4")));
  m_db->impl()->m_header.TILEMODE = 0;
  m_db->impl()->setBeingLoaded(true);
  m_db->setCANNOSCALE(quarter);
  m_db->impl()->setBeingLoaded(false);
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:4");
  // Outside a load the scale belongs to the current viewport; without the layouts there is none,
  // so the database keeps it.
  m_db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:8"))));
  EXPECT_EQ(nameOf(m_db->getCANNOSCALE()), "1:8");
}

// Without a held scale the getter takes one of the drawing's scale list: the one the variable
// dictionary names, else "1:1", else the first.
TEST_F(HeaderVariableAnnotationScaleTest, WithoutAHeldScaleTheScaleListAnswers) {
  struct Case {
    const char* saved;  // the variable dictionary's "CANNOSCALE", null for no entry
    std::vector<const char*> list;
    const char* expected;
  };
  const Case cases[] = {
      {"1:4", {"1:1", "1:4"}, "1:4"},
      {"1:3", {"1:4", "1:1"}, "1:1"},
      {nullptr, {"1:4", "1:1"}, "1:1"},
      // The first context of the collection, which keeps its contexts by name.
      {"1:3", {"1:8", "1:4"}, "1:4"},
      {"1:4", {}, "none"},
  };
  for (const Case& c : cases) {
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->createDefaultContents(0);
    // The default list and the collections it filled are emptied, as for a drawing that brings
    // its own list.
    OdDbObjectContextCollection* scales = odDbAnnotationScales(db.get());
    ASSERT_NE(scales, nullptr);
    std::vector<OdString> names;
    for (auto it = scales->makeIterator(); !it->atEnd(); it->advance())
      names.push_back(it->contextAtCursor()->contextName());
    for (const OdString& name : names) scales->dropContext(name);
    if (auto* views = odDbContextCollection(db.get(), OdString(kAnnotationScaleViewCollection)))
      for (const OdString& name : names) views->dropContext(name);
    db->impl()->m_header.CANNOSCALE = OdRxObjectPtr();
    OdDbDictionaryPtr named(db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForWrite).get());
    OdDbDictionaryPtr list(db->idOfScaleListDictionary(false).fetchObject(OdDb::kForWrite).get());
    ASSERT_EQ(list->entryCount(), 0u);
    ASSERT_TRUE(scales->makeIterator()->atEnd());
    OdDbObjectId expectedId;
    for (const char* name : c.list) {
      OdDbScalePtr scale = OdDbScale::newInstance();
      scale->setScaleName(OdString(name));
      const OdDbObjectId id = list->putEntry(OdString(name), scale.get());
      if (std::string(name) == c.expected) expectedId = id;
    }
    if (c.saved) {
      OdDbDictionaryPtr variables = OdDbDictionary::createObject();
      named->putEntry(OdString(OD_T("AcDbVariableDictionary")), variables.get());
      OdDbDictionaryVarPtr entry = OdDbDictionaryVar::newInstance();
      entry->setValue(OdString(c.saved));
      variables->putEntry(OdString(OD_T("CANNOSCALE")), entry.get());
    }
    named = nullptr;
    list = nullptr;
    OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(db->getCANNOSCALE());
    EXPECT_EQ(nameOf(scale), c.expected) << (c.saved ? c.saved : "no entry");
    if (!scale.isNull()) {
      EXPECT_EQ(scale->scaleId(), expectedId);
    }
    // The answer is held from then on; a scale set later still wins.
    EXPECT_EQ(db->impl()->m_header.CANNOSCALE.isNull(), scale.isNull());
    db->setCANNOSCALE(OdDbAnnotationScale::createScale(OdString(OD_T("1:100"))));
    EXPECT_EQ(nameOf(db->getCANNOSCALE()), "1:100");
  }
}

// The unit setters of an annotation scale change only its own copies: an unlinked scale reads them
// back, a linked one keeps answering from its scale object. Values not above zero are refused.
TEST_F(HeaderVariableAnnotationScaleTest, UnitSettersChangeOnlyTheLocalCopies) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* label;
    double value;
    bool refused;
  } cases[] = {{"zero", 0.0, true}, {"negative", -2.0, true}, {"positive", 4.0, false}, {"NaN is stored", nan, false}};
  OdDbScalePtr object = OdDbScale::newInstance();
  object->setPaperUnits(1.0);
  object->setDrawingUnits(50.0);
  const OdDbObjectId objectId = m_db->addObjectToDatabase(object, m_db->idOfNamedObjectsDictionary());
  object = nullptr;  // closed, so that the linked scales can read it
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    OdDbAnnotationScalePtr unlinked = OdDbAnnotationScale::createScale(OdString(OD_T("1:2")));
    EXPECT_EQ(unlinked->assignPaperUnits(c.value), c.refused ? eInvalidInput : eOk);
    EXPECT_EQ(unlinked->assignDrawingUnits(c.value), c.refused ? eInvalidInput : eOk);
    const double kept = c.refused ? 1.0 : c.value;
    EXPECT_EQ(std::isnan(unlinked->paperUnitsValue()), std::isnan(kept));
    if (!std::isnan(kept)) {
      EXPECT_EQ(unlinked->paperUnitsValue(), kept);
      EXPECT_EQ(unlinked->drawingUnitsValue(), kept);
    }

    OdDbAnnotationScalePtr linked = OdDbAnnotationScale::createScale(OdString(OD_T("1:50")));
    linked->setScaleId(objectId);
    linked->assignPaperUnits(c.value);
    linked->assignDrawingUnits(c.value);
    EXPECT_EQ(linked->paperUnitsValue(), 1.0);
    EXPECT_EQ(linked->drawingUnitsValue(), 50.0);
  }
}

}  // namespace database_header_variable_annotation_scale_test
