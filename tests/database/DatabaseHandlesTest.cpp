// Ids of a real database: handles to stubs, stubs made on demand, and objects still being read.

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbPlaceHolder.h"

namespace database_database_handles_test {

namespace {

class DatabaseHandlesTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
    m_impl = OdDbDatabaseImpl::getImpl(m_db.heldObject());
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbDatabasePtr m_db;
  OdDbDatabaseImpl* m_impl = nullptr;
};

TEST_F(DatabaseHandlesTest, IdFromHandle) {
  const OdInt32 before = m_impl->handleTree().stubCount();
  EXPECT_TRUE(m_db->idFromHandle(0x7777).isNull());  // unknown, not made
  EXPECT_EQ(m_impl->handleTree().stubCount(), before);

  const OdDbObjectId made = m_db->idFromHandle(0x7777, true);
  ASSERT_FALSE(made.isNull());
  EXPECT_EQ(made.databaseOf(), m_db.heldObject());
  EXPECT_EQ(OdUInt64(made.handleValue()), 0x7777u);
  EXPECT_FALSE(made.objectAvailable());
  EXPECT_EQ(m_impl->handleTree().stubCount(), before + 1);
  // One stub per handle: asking again, with or without create, gives the same one.
  EXPECT_EQ(m_db->idFromHandle(0x7777, true), made);
  EXPECT_EQ(m_db->idFromHandle(0x7777), made);
  EXPECT_EQ(m_impl->handleTree().stubCount(), before + 1);
  EXPECT_GE(m_db->handseedRange(), 0x7778u);

  OdDbObjectId out = made;
  m_db->idFromHandle(out, 0x7778);
  EXPECT_TRUE(out.isNull());  // the out id is cleared when nothing is found
}

TEST_F(DatabaseHandlesTest, ZeroHandle) {
  EXPECT_TRUE(m_db->idFromHandle(0).isNull());
  try {
    m_db->idFromHandle(0, true);
    ADD_FAILURE() << "a stub for the null handle";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST_F(DatabaseHandlesTest, AddedObjectIsFoundByItsHandle) {
  const OdDbObjectId id = m_db->addObjectToDatabase(OdDbObjectPtr(OdDbPlaceHolder::newPairedObject()));
  ASSERT_FALSE(id.isNull());
  EXPECT_EQ(m_db->idFromHandle(id.handleValue()), id);
  EXPECT_TRUE(id.objectAvailable());
  EXPECT_FALSE(id.isErasedOrMissing());
  id.stub()->setFlags(OdDbIdStub::kErased);
  EXPECT_TRUE(id.isErasedOrMissing());
  EXPECT_TRUE(id.objectAvailable());
}

TEST_F(DatabaseHandlesTest, PendingObjectsCountOnlyWhileTheFileIsRead) {
  const OdDbObjectId id = m_db->idFromHandle(0x300, true);
  id.stub()->setFlags(OdDbIdStub::kPendingLoad);
  EXPECT_FALSE(id.objectAvailable());
  EXPECT_TRUE(id.isErasedOrMissing());
  m_impl->setBeingLoaded(true);
  EXPECT_TRUE(id.objectAvailable());
  EXPECT_FALSE(id.isErasedOrMissing());
  id.stub()->setFlags(OdDbIdStub::kPermErased);
  EXPECT_TRUE(id.isErasedOrMissing());
  m_impl->setBeingLoaded(false);
}

}  // namespace

}  // namespace database_database_handles_test
