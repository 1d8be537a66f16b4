// The threading switch of a drawing with external references: the mode reaches the attached
// drawings (and theirs), and switching back turns off only what the switch turned on.

#include "BlockRecordTestSupport.h"
#include "database/core/OdDbDatabaseImpl.h"

namespace database_reference_threading_test {

class ReferenceThreadingTest : public BlockRecordFixture {
 protected:
  static OdDbDatabasePtr newDrawing() {
    OdDbDatabasePtr db = dbtest::newDatabase();
    db->createInitialContents(0);
    return db;
  }
  // A block record of the host that holds the attached drawing; its id.
  static OdDbObjectId attach(OdDbDatabase* host, const char* name, OdDbDatabase* attached) {
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::newInstance();
    record->setRecordName(OdString(name));
    OdSmartPtr<OdDbSymbolTable> table =
        OdDbSymbolTable::castOrThrow(host->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
    const OdDbObjectId id = table->addRecord(record.get());
    OdDbBlockTableRecordImpl::getImpl(record.get())->setFlagBit(OdDbBlockTableRecordImpl::kExternalReference, true);
    record->setXrefDatabase(attached);
    return id;
  }
  static void setAttached(const OdDbObjectId& id, OdDbDatabase* attached) {
    OdDbBlockTableRecord::castOrThrow(id.fetchObjectOrThrow(OdDb::kForWrite).get())->setXrefDatabase(attached);
  }
  static OdInt32 mode(const OdDbDatabasePtr& db) { return db->impl()->multiThreadingMode(); }
  void TearDown() override {
    // Drawings attached to each other hold each other: the records let go first.
    for (const OdDbObjectId& id : m_records) setAttached(id, nullptr);
    m_records.clear();
    BlockRecordFixture::TearDown();
  }
  std::vector<OdDbObjectId> m_records;
};

TEST_F(ReferenceThreadingTest, TheModeReachesAttachedDrawingsAndTheirsAndGoesBack) {
  OdDbDatabasePtr attached = newDrawing();
  OdDbDatabasePtr nested = newDrawing();
  attach(m_db.get(), "X", attached.get());
  m_records.push_back(attach(attached.get(), "Y", nested.get()));
  EXPECT_EQ(m_db->integerDatabaseOp(1), 1);
  EXPECT_EQ(mode(attached), 1);
  EXPECT_EQ(mode(nested), 1);
  EXPECT_NE(attached->impl()->lockPool(), nullptr);
  EXPECT_EQ(m_db->integerDatabaseOp(0), 1);
  EXPECT_EQ(mode(attached), 0);
  EXPECT_EQ(mode(nested), 0);
  EXPECT_EQ(attached->impl()->lockPool(), nullptr);
  // The loader's own mode stays with the drawing it loads.
  m_db->integerDatabaseOp(2);
  EXPECT_EQ(mode(attached), 0);
  m_db->integerDatabaseOp(0);
}

TEST_F(ReferenceThreadingTest, SwitchingBackLeavesWhatTheSwitchDidNotTurnOn) {
  struct Case {
    const char* name;
    bool applicationKeepsIt;  // the attached drawing is in mode 1 before the host switches
    bool secondHost;  // another host that switched on too still runs
    OdInt32 expected;  // the attached drawing's mode after the host switched back
  };
  const Case cases[] = {
      {"turned on by the host", false, false, 0},
      {"kept on by the application", true, false, 1},
      {"still held by another host", false, true, 1},
  };
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr attached = newDrawing();
    OdDbDatabasePtr other = newDrawing();
    const OdDbObjectId record = attach(m_db.get(), ('X' + std::to_string(round++)).c_str(), attached.get());
    const OdDbObjectId otherRecord = attach(other.get(), "X", attached.get());
    if (c.applicationKeepsIt) attached->integerDatabaseOp(1);
    if (c.secondHost) other->integerDatabaseOp(1);
    m_db->integerDatabaseOp(1);
    EXPECT_EQ(mode(attached), 1);
    m_db->integerDatabaseOp(0);
    EXPECT_EQ(mode(attached), c.expected);
    other->integerDatabaseOp(0);
    EXPECT_EQ(mode(attached), c.applicationKeepsIt ? 1 : 0);
    attached->integerDatabaseOp(0);
    setAttached(otherRecord, nullptr);
    setAttached(record, nullptr);
  }
}

TEST_F(ReferenceThreadingTest, DrawingsAttachedToEachOtherSwitchOnceAndBack) {
  OdDbDatabasePtr attached = newDrawing();
  attach(m_db.get(), "X", attached.get());
  m_records.push_back(attach(attached.get(), "Back", m_db.get()));
  m_db->integerDatabaseOp(1);
  EXPECT_EQ(mode(attached), 1);
  m_db->integerDatabaseOp(0);
  EXPECT_EQ(mode(attached), 0);
  EXPECT_EQ(mode(m_db), 0);
  // Switched from the other side, the host is held and let go the same way.
  attached->integerDatabaseOp(1);
  EXPECT_EQ(mode(m_db), 1);
  attached->integerDatabaseOp(0);
  EXPECT_EQ(mode(m_db), 0);
}

TEST_F(ReferenceThreadingTest, AttachingAndDetachingWhileThreadedFollowTheHost) {
  OdDbDatabasePtr attached = newDrawing();
  OdDbDatabasePtr replacement = newDrawing();
  const OdDbObjectId record = attach(m_db.get(), "X", nullptr);
  m_db->integerDatabaseOp(1);
  setAttached(record, attached.get());
  EXPECT_EQ(mode(attached), 1);
  // The drawing let go is turned back; the one that takes its place runs with the host.
  setAttached(record, replacement.get());
  EXPECT_EQ(mode(attached), 0);
  EXPECT_EQ(mode(replacement), 1);
  // Switched by the application meanwhile, it is the application's from then on.
  replacement->integerDatabaseOp(0);
  replacement->integerDatabaseOp(1);
  m_db->integerDatabaseOp(0);
  EXPECT_EQ(mode(replacement), 1);
  replacement->integerDatabaseOp(0);
  setAttached(record, nullptr);
}

TEST_F(ReferenceThreadingTest, AnErasedRecordsDrawingIsNotSwitched) {
  OdDbDatabasePtr attached = newDrawing();
  const OdDbObjectId record = attach(m_db.get(), "X", attached.get());
  ASSERT_EQ(record.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true), eOk);
  m_db->integerDatabaseOp(1);
  EXPECT_EQ(mode(attached), 0);
  m_db->integerDatabaseOp(0);
  // The erased record keeps the drawing until the host goes.
}

TEST_F(ReferenceThreadingTest, AHostDestroyedWhileThreadedLetsGoOfItsDrawings) {
  for (const bool secondHost : {false, true}) {
    SCOPED_TRACE(secondHost ? "another host still holds it" : "the only host");
    OdDbDatabasePtr attached = newDrawing();
    OdDbDatabasePtr other = newDrawing();
    const OdDbObjectId otherRecord = attach(other.get(), "X", attached.get());
    if (secondHost) other->integerDatabaseOp(1);
    {
      OdDbDatabasePtr host = newDrawing();
      attach(host.get(), "X", attached.get());
      attach(host.get(), "Y", attached.get());
      host->integerDatabaseOp(1);
      EXPECT_EQ(mode(attached), 1);
    }
    EXPECT_EQ(mode(attached), secondHost ? 1 : 0);
    other->integerDatabaseOp(0);
    EXPECT_EQ(mode(attached), 0);
    setAttached(otherRecord, nullptr);
  }
}

TEST_F(ReferenceThreadingTest, ADrawingAttachedByTwoRecordsIsHeldUntilBothLetGo) {
  for (const bool attachWhileThreaded : {false, true}) {
    SCOPED_TRACE(attachWhileThreaded ? "attached while threaded" : "attached before the switch");
    OdDbDatabasePtr attached = newDrawing();
    const std::string suffix = attachWhileThreaded ? "1" : "0";
    if (attachWhileThreaded) m_db->integerDatabaseOp(1);
    const OdDbObjectId first = attach(m_db.get(), ("X" + suffix).c_str(), attached.get());
    const OdDbObjectId second = attach(m_db.get(), ("Y" + suffix).c_str(), attached.get());
    if (!attachWhileThreaded) m_db->integerDatabaseOp(1);
    EXPECT_EQ(mode(attached), 1);
    setAttached(first, nullptr);
    EXPECT_EQ(mode(attached), 1);
    // The one hold left goes with the host's switch back.
    m_db->integerDatabaseOp(0);
    EXPECT_EQ(mode(attached), 0);
    m_db->integerDatabaseOp(1);
    EXPECT_EQ(mode(attached), 1);
    setAttached(second, nullptr);
    EXPECT_EQ(mode(attached), 0);
    m_db->integerDatabaseOp(0);
  }
}

}  // namespace database_reference_threading_test
