// The database's accessors of its root records: cached ids found again when stale, the
// "Defpoints" layer made on request, the first live style records and the font table.

#include <gtest/gtest.h>

#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/support/TestText.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/tables/OdDbFontTable.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbSymbolTableRecord.h"
#include "database/tables/OdDbDimStyleTable.h"
#include "database/tables/OdDbDimStyleTableRecord.h"

namespace database_root_ids_test {

namespace {

// Asks the symbol table itself for the name, so the expected ids in these tests do not come from
// the cached ids under test. A table id that cannot be opened, or that names another kind of
// object, ends the test with an exception instead of a null id.
OdDbObjectId lookup(const OdDbObjectId& tableId, const OdChar* name) {
  OdDbSymbolTablePtr table = OdDbSymbolTable::castOrThrow(tableId.fetchObjectOrThrow(OdDb::kForRead).heldObject());
  return table->lookupId(OdString(name));
}

}  // namespace

// The database is fresh and has no initial contents. Tests that need layers, linetypes or styles
// call createInitialContents(0) first, and the tests of null answers and of the font table rely on
// its absence.
class RootIdsTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    // The database is let go before the base fixture takes down the runtime its objects live in.
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
};

TEST_F(RootIdsTest, CachedRecordIdsAreFoundAgainWhenCleared) {
  m_db->createInitialContents(0);
  OdDbDatabaseImpl* impl = m_db->impl();
  // Pairs the cached field with the getter that fills it through member pointers, so one loop body
  // can clear the one and call the other for five different records.
  struct Case {
    OdDbObjectId OdDbDatabaseImpl::*field;
    OdDbObjectId (OdDbDatabase::*getter)();
    OdDbObjectId tableId;
    const OdChar* name;
  } cases[] = {
      {&OdDbDatabaseImpl::m_layerZeroId, &OdDbDatabase::idOfLayerZero, m_db->idOfLayerTable(), OD_T("0")},
      {&OdDbDatabaseImpl::m_acadRegAppId, &OdDbDatabase::idOfAcadRegApp, m_db->idOfRegAppTable(), OD_T("ACAD")},
      {&OdDbDatabaseImpl::m_byLayerLinetypeId, &OdDbDatabase::idOfByLayerLinetype, m_db->idOfLinetypeTable(),
       OD_T("ByLayer")},
      {&OdDbDatabaseImpl::m_byBlockLinetypeId, &OdDbDatabase::idOfByBlockLinetype, m_db->idOfLinetypeTable(),
       OD_T("ByBlock")},
      {&OdDbDatabaseImpl::m_continuousLinetypeId, &OdDbDatabase::idOfContinuousLinetype, m_db->idOfLinetypeTable(),
       OD_T("Continuous")},
  };
  for (const Case& c : cases) {
    const OdDbObjectId expected = lookup(c.tableId, c.name);
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(((*m_db).*c.getter)(), expected);
    // A null id stands for a stale cache. The getter then has to look the name up in the table
    // again and store the result, which the two checks below tell apart.
    impl->*c.field = OdDbObjectId();
    EXPECT_EQ(((*m_db).*c.getter)(), expected) << "found again after the cache was cleared";
    EXPECT_EQ(impl->*c.field, expected) << "and cached";
  }
}

// Without initial contents there are no root tables to search. Even the request that may add a
// layer has no layer table to add it to, and it answers null instead of throwing.
TEST_F(RootIdsTest, RecordAccessorsOfAnEmptyDatabaseAnswerNull) {
  EXPECT_TRUE(m_db->idOfAcadRegApp().isNull());
  EXPECT_TRUE(m_db->idOfLayerZero().isNull());
  EXPECT_TRUE(m_db->idOfDefpointsLayer(true).isNull());
  EXPECT_TRUE(m_db->firstTextStyleId().isNull());
  EXPECT_TRUE(m_db->firstDimStyleId().isNull());
}

TEST_F(RootIdsTest, DefpointsLayerIsAddedOnlyWhenAskedTo) {
  m_db->createInitialContents(0);
  EXPECT_TRUE(m_db->idOfDefpointsLayer(false).isNull());
  const OdDbObjectId made = m_db->idOfDefpointsLayer(true);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(lookup(m_db->idOfLayerTable(), OD_T("Defpoints")), made);
  EXPECT_EQ(m_db->idOfDefpointsLayer(true), made) << "a second request adds no second layer";
  EXPECT_EQ(m_db->idOfDefpointsLayer(false), made);
  // A suspension left behind would leave later changes to this database out of its undo recording.
  EXPECT_FALSE(m_db->impl()->undoSuspended()) << "the undo suspension is lifted again";
}

TEST_F(RootIdsTest, RegisteredApplicationIsAddedOnlyWhenMissing) {
  m_db->createInitialContents(0);
  struct Case {
    const OdChar* name;
    bool added;
  };
  // Names compare as the table compares them: without case.
  const Case cases[] = {{OD_T("ACAD"), false}, {OD_T("RASTOVA_APP"), true}, {OD_T("rastova_app"), false}};
  // The order of the rows matters: "rastova_app" is refused because the row before it added
  // "RASTOVA_APP" to the same database. In both outcomes the name can be looked up afterwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(dbtest::narrow(OdString(c.name)));
    EXPECT_EQ(m_db->addRegAppIfMissing(OdString(c.name)), c.added);
    EXPECT_FALSE(lookup(m_db->idOfRegAppTable(), c.name).isNull());
  }
}

TEST_F(RootIdsTest, FirstStyleRecordsSkipErasedOnes) {
  m_db->createInitialContents(0);
  EXPECT_EQ(m_db->firstTextStyleId(), lookup(m_db->idOfTextStyleTable(), OD_T("Standard")));
  EXPECT_EQ(m_db->firstDimStyleId(), lookup(m_db->idOfDimStyleTable(), OD_T("Standard")));

  // A table of its own, whose records are not the current style and may be erased.
  OdSmartPtr<OdDbDimStyleTable> table = OdDbDimStyleTable::newInstance();
  // Overwriting the cached table id makes firstDimStyleId walk this table instead of the one from
  // the initial contents.
  m_db->impl()->m_dimStyleTableId = m_db->addObjectToDatabase(table.get());
  OdDbObjectId ids[2];
  const OdChar* names[2] = {OD_T("First"), OD_T("Second")};
  for (int i = 0; i < 2; ++i) {
    OdDbDimStyleTableRecordPtr record = OdDbDimStyleTableRecord::newInstance();
    record->setRecordName(OdString(names[i]));
    ids[i] = table->addRecord(record.get());
  }
  // The test gives up its own pointer here, so that the accessor opens the table by id without
  // this one still being held.
  table = nullptr;
  EXPECT_EQ(m_db->firstDimStyleId(), ids[0]);
  OdDbObjectPtr first = ids[0].fetchObjectOrThrow(OdDb::kForWrite);
  ASSERT_EQ(first->setErasedState(true), eOk);
  first = nullptr;
  EXPECT_EQ(m_db->firstDimStyleId(), ids[1]);
  OdDbObjectPtr second = ids[1].fetchObjectOrThrow(OdDb::kForWrite);
  ASSERT_EQ(second->setErasedState(true), eOk);
  second = nullptr;
  EXPECT_TRUE(m_db->firstDimStyleId().isNull()) << "a table of erased records has no first record";
}

TEST_F(RootIdsTest, FontTableIsMadeOnceAndKept) {
  OdSmartPtr<OdDbFontTable> made = m_db->openFontTable();
  ASSERT_FALSE(made.isNull());
  const OdDbObjectId id = made->ownId();
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(m_db->impl()->m_fontTableId, id);
  // Dropping the pointer makes the second request go through the stored id. A table made anew
  // would show a different id.
  made = nullptr;
  OdSmartPtr<OdDbFontTable> again = m_db->openFontTable();
  ASSERT_FALSE(again.isNull());
  EXPECT_EQ(again->ownId(), id);
}

}  // namespace database_root_ids_test
