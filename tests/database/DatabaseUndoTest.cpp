// The database's own undo records: undoing a change of the whole UCS (model and paper space) and of
// a header variable restores the old values through the setters, which record what they replace, so
// that redo puts the change back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace database_database_undo_test {

namespace {

// Collects the header variable names the database announces, in order of arrival, so that a test
// can compare the whole sequence at once.
class UcsJournal : public OdDbDatabaseReactor {
 public:
  std::vector<std::string> names;
  void onHeaderVariableChanged(const OdDbDatabase*, const OdString& name) override {
    std::string text;
    // Each code unit is narrowed by a plain cast, which keeps ASCII names such as "UCS" and "PUCS"
    // intact but would cut wider characters.
    for (int i = 0; i < name.getLength(); ++i) text += static_cast<char>(name.codeUnitAt(i));
    names.push_back(text);
  }
};

// A copy by value of one space's UCS, so values taken before a change stay as they were while the
// database moves on.
struct Ucs {
  OdGePoint3d origin;
  OdGeVector3d x, y;
  OdInt16 view;
};

}  // namespace

class DatabaseUndoTest : public NewDatabaseFixture {
 protected:
  void SetUp() override {
    NewDatabaseFixture::SetUp();
    // A failed ASSERT in the base SetUp merely returns from that function, so m_db may be null at
    // this point and must not be used.
    if (HasFatalFailure()) return;
    // Recording is switched on and the step closed, so that the database's initial contents stay
    // out of the step a test undoes.
    m_db->impl()->suspendUndo(false);
    m_db->finishUndoStep();
  }
  // The braces fill Ucs by position. The two axes have the same type, so getters given in the
  // wrong order would still compile.
  Ucs modelUcs() const { return {m_db->getUCSORG(), m_db->getUCSXDIR(), m_db->getUCSYDIR(), m_db->getUCSORTHOVIEW()}; }
  Ucs paperUcs() const {
    return {m_db->getPUCSORG(), m_db->getPUCSXDIR(), m_db->getPUCSYDIR(), m_db->getPUCSORTHOVIEW()};
  }
  // The checks are EXPECTs, so one call reports each part that differs. The point and the axes
  // compare through isEqualTo, the view number exactly.
  static void expectUcs(const Ucs& actual, const Ucs& expected) {
    EXPECT_TRUE(actual.origin.isEqualTo(expected.origin));
    EXPECT_TRUE(actual.x.isEqualTo(expected.x));
    EXPECT_TRUE(actual.y.isEqualTo(expected.y));
    EXPECT_EQ(actual.view, expected.view);
  }
  // Null as long as nothing has needed a recorder, so callers check it or make a change first.
  OdDbUndoFiler* recorder() const { return m_db->impl()->m_undo.recorder; }
};

TEST_F(DatabaseUndoTest, UndoRestoresTheWholeUcsAndRedoPutsItBack) {
  // The axes are X and Y turned a quarter about Z: still perpendicular unit vectors, but different
  // from the unrotated ones.
  const Ucs rotated{OdGePoint3d(5.0, 6.0, 7.0), OdGeVector3d(0.0, 1.0, 0.0), OdGeVector3d(-1.0, 0.0, 0.0), 2};
  for (const bool paper : {false, true}) {
    SCOPED_TRACE(paper ? "paper space" : "model space");
    // The paper pass starts with the model UCS still rotated by the redo of the first pass, so the
    // check of the other space expects rotated there. The model pass compares paper space with the
    // model's old values, which relies on both spaces starting out alike.
    const Ucs before = paper ? paperUcs() : modelUcs();
    if (paper)
      ASSERT_TRUE(m_db->setPaperUcs(rotated.origin, rotated.x, rotated.y, OdDbObjectId(), rotated.view));
    else
      ASSERT_TRUE(m_db->setUcs(rotated.origin, rotated.x, rotated.y, OdDbObjectId(), rotated.view));
    expectUcs(paper ? paperUcs() : modelUcs(), rotated);

    // The journal is attached after the change, so it hears the undo and the redo but not the
    // first set.
    OdStaticRxObject<UcsJournal> journal;
    m_db->addDatabaseReactor(&journal);
    m_db->undoLastStep();
    expectUcs(paper ? paperUcs() : modelUcs(), before);
    // The other space is untouched.
    expectUcs(paper ? modelUcs() : paperUcs(), paper ? rotated : before);
    m_db->redoLastStep();
    expectUcs(paper ? paperUcs() : modelUcs(), rotated);
    // The journal dies at the end of this pass while the database lives on, so it has to be
    // detached first.
    m_db->removeDatabaseReactor(&journal);
    const std::string name = paper ? "PUCS" : "UCS";
    // The undo and the redo each announce the UCS once under a single name, not once for the
    // origin, each axis and the view.
    EXPECT_EQ(journal.names, (std::vector<std::string>{name, name}));
    // Closing the step keeps the model change out of the one that the paper pass undoes. Without
    // it that undo could take the model UCS back too.
    m_db->finishUndoStep();
  }
}

TEST_F(DatabaseUndoTest, UndoOfAHeaderVariableLeavesARecordForRedo) {
  // The starting value must be known, because the undo below is checked against the literal 0.0.
  ASSERT_EQ(m_db->getANGBASE(), 0.0);
  m_db->setANGBASE(1.5);
  m_db->undoLastStep();
  EXPECT_EQ(m_db->getANGBASE(), 0.0);
  m_db->redoLastStep();
  EXPECT_EQ(m_db->getANGBASE(), 1.5);
}

// The database's own undo mark joins the open step as a record; playing the step back and forth
// passes over it.
TEST_F(DatabaseUndoTest, AnUndoMarkIsRecordedAndPassedOverOnReplay) {
  // The change comes first, so that a recorder exists and the step holds a value whose return can
  // be checked after the mark.
  m_db->setANGBASE(1.5);
  ASSERT_NE(recorder(), nullptr);
  // The position of the newest record moves when a record is added, so comparing it before and
  // after a call shows whether that call recorded something.
  const OdInt32 before = recorder()->lastRecordPosition();
  m_db->writeUndoMark();
  EXPECT_NE(recorder()->lastRecordPosition(), before);
  m_db->undoLastStep();
  EXPECT_EQ(m_db->getANGBASE(), 0.0);
  m_db->redoLastStep();
  EXPECT_EQ(m_db->getANGBASE(), 1.5);
}

TEST_F(DatabaseUndoTest, UnchangedUcsRecordsNothing) {
  const Ucs current = modelUcs();
  // No recorder may exist yet. Both readings use -1 for that case, so a record written by the call
  // below would show as a different position.
  const OdInt32 before = recorder() ? recorder()->lastRecordPosition() : -1;
  // The current name is passed along with the current geometry, since a different name would also
  // be a change. The setter answers false when nothing differs.
  EXPECT_FALSE(m_db->setUcs(current.origin, current.x, current.y, m_db->getUCSNAME(), current.view));
  EXPECT_EQ(recorder() ? recorder()->lastRecordPosition() : -1, before);
}

TEST_F(DatabaseUndoTest, UserTextsAndBindTypeComeBackWithoutANewRecord) {
  // Asked with true, this gives a recorder even though the test has changed nothing so far.
  OdDbUndoFiler* undo = OdDbDatabaseImpl::undoRecorder(m_db.get(), true);
  ASSERT_NE(undo, nullptr);
  const OdInt32 records = undo->lastRecordPosition();
  // The fields are written by hand at the current position and the filer is then taken back to it,
  // because applyUndoRecord reads from wherever the filer stands. They carry no record header, so
  // lastRecordPosition does not count them.
  const OdInt64 start = static_cast<OdInt64>(undo->position());
  undo->writeInt16(270);
  undo->writeString(OdString(OD_T("third")));
  undo->writeInt16(273);
  undo->writeInt16(1);
  undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
  // One call consumes one opcode with its value: the first reads 270 and "third", the second 273
  // and 1. Opcode 270 lands in users[2], and users[0] is checked to have stayed empty.
  m_db->applyUndoRecord(undo, OdDbDatabase::desc());
  m_db->applyUndoRecord(undo, OdDbDatabase::desc());
  EXPECT_EQ(m_db->impl()->m_sysVarValues.users[2].compareWith(OD_T("third")), 0);
  EXPECT_EQ(m_db->impl()->m_sysVarValues.users[0].getLength(), 0);
  EXPECT_EQ(m_db->impl()->m_sysVarValues.bindType, 1);
  EXPECT_EQ(undo->lastRecordPosition(), records);
}

TEST_F(DatabaseUndoTest, UnusedAndUnknownOpcodesAreIgnored) {
  OdDbUndoFiler* undo = OdDbDatabaseImpl::undoRecorder(m_db.get(), true);
  ASSERT_NE(undo, nullptr);
  // The casts give the list a single element type, OdInt16, which is also the width writeInt16
  // stores. No value follows these opcodes, so ignoring one must not depend on reading further.
  for (const OdInt16 opcode : {OdInt16(220), OdInt16(210), OdInt16(267), OdInt16(352), OdInt16(-6)}) {
    SCOPED_TRACE(opcode);
    const OdInt64 start = static_cast<OdInt64>(undo->position());
    undo->writeInt16(opcode);
    undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
    EXPECT_NO_THROW(m_db->applyUndoRecord(undo, OdDbDatabase::desc()));
  }
}

// The records of an external reference's loading put its unloaded flag back; a layout switch whose
// layout is already current changes nothing.
TEST_F(DatabaseUndoTest, ReferenceLoadRecordsRestoreTheUnloadedFlag) {
  OdDbUndoFiler* undo = OdDbDatabaseImpl::undoRecorder(m_db.get(), true);
  ASSERT_NE(undo, nullptr);
  // The model space serves as a block record that a new database already has.
  const OdDbObjectId block = m_db->idOfModelSpace();
  // The last flag decides the outcome, whatever the opcode or the reload flag says. The expected
  // results run true, false, true, so each pass has to change what the one before left.
  const struct {
    OdInt16 opcode;
    bool reload;
    bool unloaded;
  } cases[] = {{3, false, true}, {4, false, false}, {3, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.opcode);
    const OdInt64 start = static_cast<OdInt64>(undo->position());
    undo->writeInt16(c.opcode);
    undo->writeSoftPointerRef(block);
    undo->writeBool(c.reload);
    undo->writeBool(c.unloaded);
    undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
    m_db->applyUndoRecord(undo, OdDbDatabase::desc());
    OdDbBlockTableRecordPtr record = OdDbBlockTableRecord::castOrThrow(block.fetchObjectOrThrow(OdDb::kForRead).get());
    EXPECT_EQ(record->isUnloaded(), c.unloaded);
  }
  // A record naming something else than a block record fails, as opening it does.
  const OdInt64 start = static_cast<OdInt64>(undo->position());
  // The current layer is a valid object of another class, so the failure comes from its type and
  // not from a missing object.
  undo->writeInt16(3);
  undo->writeSoftPointerRef(m_db->getCLAYER());
  undo->writeBool(false);
  undo->writeBool(true);
  undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
  EXPECT_THROW(m_db->applyUndoRecord(undo, OdDbDatabase::desc()), OdError);
}

TEST_F(DatabaseUndoTest, ALayoutSwitchToTheCurrentLayoutChangesNothing) {
  OdDbUndoFiler* undo = OdDbDatabaseImpl::undoRecorder(m_db.get(), true);
  ASSERT_NE(undo, nullptr);
  const OdDbObjectId current = m_db->layoutIdOfCurrentSpace();
  // A null layout and the layout already current both have to leave the current space alone and
  // raise no error.
  for (const OdDbObjectId& layout : {OdDbObjectId(), current}) {
    const OdInt64 start = static_cast<OdInt64>(undo->position());
    undo->writeInt16(2);
    undo->writeSoftPointerRef(layout);
    undo->writeSoftPointerRef(OdDbObjectId());
    undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
    EXPECT_NO_THROW(m_db->applyUndoRecord(undo, OdDbDatabase::desc()));
    EXPECT_EQ(m_db->layoutIdOfCurrentSpace(), current);
  }
}

// A chain of dimension variables keyed by group codes and ended by -1 goes back into the variables
// unchecked; the values it replaced are recorded as a new chain, so that replaying that record puts
// the change back.
TEST_F(DatabaseUndoTest, DimensionVariableChainRestoresAndRecordsWhatItReplaced) {
  OdDbUndoFiler* undo = OdDbDatabaseImpl::undoRecorder(m_db.get(), true);
  ASSERT_NE(undo, nullptr);
  const double scale = m_db->getDIMSCALE();
  const OdInt16 tad = m_db->getDIMTAD();
  const OdString post = m_db->getDIMPOST();
  const OdDbObjectId style = m_db->getDIMTXSTY();

  const OdInt64 start = static_cast<OdInt64>(undo->position());
  // Opcode 5 opens the chain and pairs of group code and value follow, the code fixing the type to
  // read: 40 a double for DIMSCALE, 77 an integer for DIMTAD, 3 a text for DIMPOST, 340 a hard
  // pointer for DIMTXSTY.
  undo->writeInt16(5);
  undo->writeInt16(40);
  undo->writeDouble(-2.5);  // a scale the setter would refuse goes back unchecked
  undo->writeInt16(77);
  undo->writeInt16(3);
  undo->writeInt16(3);
  undo->writeString(OdString(OD_T("<> mm")));
  undo->writeInt16(340);
  undo->writeHardPointerRef(OdDbObjectId());
  // The text behind the unused code must still be read past, or its data would be taken for the
  // next code and the closing -1 missed.
  undo->writeInt16(1);  // no variable: skipped
  undo->writeString(OdString(OD_T("text")));
  undo->writeInt16(-1);
  undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
  const OdInt32 before = undo->lastRecordPosition();
  m_db->applyUndoRecord(undo, OdDbDatabase::desc());
  EXPECT_EQ(m_db->getDIMSCALE(), -2.5);
  EXPECT_EQ(m_db->getDIMTAD(), 3);
  EXPECT_EQ(m_db->getDIMPOST().compareWith(OD_T("<> mm")), 0);
  EXPECT_TRUE(m_db->getDIMTXSTY().isNull());
  // This is an ASSERT because the replay below plays the newest record, which has to be the one
  // just written.
  ASSERT_NE(undo->lastRecordPosition(), before);

  ASSERT_TRUE(dbtest::replayNewestUndoRecord(m_db.get()));
  EXPECT_EQ(m_db->getDIMSCALE(), scale);
  EXPECT_EQ(m_db->getDIMTAD(), tad);
  EXPECT_EQ(m_db->getDIMPOST().compareWith(post), 0);
  EXPECT_EQ(m_db->getDIMTXSTY(), style);
}

TEST_F(DatabaseUndoTest, RecordedDimensionValuesComeBackOnUndoAndGoAgainOnRedo) {
  ASSERT_NE(OdDbDatabaseImpl::undoRecorder(m_db.get(), true), nullptr);
  const double scale = m_db->getDIMSCALE();
  const OdInt16 tad = m_db->getDIMTAD();
  const OdString post = m_db->getDIMPOST();
  // The chain holds the old values and is recorded before the change, as the record must say what
  // to go back to.
  OdResBufPtr chain = OdResBuf::newWithDouble(40, scale);
  chain->linkNext(OdResBuf::newWithInt16(77, tad).get())->linkNext(OdResBuf::newWithString(3, post).get());
  m_db->recordDimVarValues(chain.get());
  // The change itself goes in unrecorded, as a dimension style does when it is applied.
  OdDbDatabaseImpl* impl = m_db->impl();
  impl->setByGroupCode(40, OdResBuf::newWithDouble(40, scale + 5.0).get(), m_db.get());
  impl->setByGroupCode(77, OdResBuf::newWithInt16(77, static_cast<OdInt16>(tad + 1)).get(), m_db.get());
  impl->setByGroupCode(3, OdResBuf::newWithString(3, OdString(OD_T("<> in"))).get(), m_db.get());

  // Undo with recording on, so that it leaves the record that redo replays.
  OdDbUndoFiler* undo = recorder();
  const OdInt32 recorded = undo->lastRecordPosition();
  ASSERT_GE(recorded, 0);
  // A record starts with a header of an integer, the owner's id, a flag and the class address.
  // Reading these in order leaves the filer at the opcode, where applyUndoRecord expects it.
  undo->seekTo(recorded, OdDbDwgFiler::kSeekFromStart);
  undo->readInt32();
  ASSERT_EQ(undo->readSoftPointerRef(), m_db->ownId());
  ASSERT_FALSE(undo->readBool());
  OdRxClass* recordClass = static_cast<OdRxClass*>(undo->readAddress());
  m_db->applyUndoRecord(undo, recordClass);
  EXPECT_EQ(m_db->getDIMSCALE(), scale);
  EXPECT_EQ(m_db->getDIMTAD(), tad);
  EXPECT_EQ(m_db->getDIMPOST().compareWith(post), 0);
  ASSERT_NE(undo->lastRecordPosition(), recorded) << "the replaced values are recorded";
  ASSERT_TRUE(dbtest::replayNewestUndoRecord(m_db.get()));
  EXPECT_EQ(m_db->getDIMSCALE(), scale + 5.0);
  EXPECT_EQ(m_db->getDIMTAD(), tad + 1);
  EXPECT_EQ(m_db->getDIMPOST().compareWith(OD_T("<> in")), 0);

  // Since -1 closes a recorded chain, an item carrying that code would end it early on replay, so
  // recording refuses it.
  OdResBufPtr cut = OdResBuf::newWithDouble(40, 1.0);
  cut->linkNext(OdResBuf::createWithTypeCode(-1).get());
  EXPECT_THROW(m_db->recordDimVarValues(cut.get()), OdError) << "the end code inside the chain";
}

TEST_F(DatabaseUndoTest, AnonymousWorkBlockIsAddedOnce) {
  const OdDbObjectId first = m_db->anonymousWorkBlockId();
  ASSERT_FALSE(first.isNull());
  EXPECT_EQ(m_db->anonymousWorkBlockId(), first);
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::castOrThrow(first.fetchObjectOrThrow(OdDb::kForRead).get());
  const OdString name = block->recordName();
  // The length is asserted first because the next two lines read the code units at 0 and 1.
  ASSERT_GE(name.getLength(), 2);
  EXPECT_EQ(name.codeUnitAt(0), OD_T('*'));
  EXPECT_EQ(name.codeUnitAt(1), OD_T('U'));
}

// A chain that never ends or holds a code without a value type fails for the record.
TEST_F(DatabaseUndoTest, DimensionVariableChainWithoutEndFails) {
  OdDbUndoFiler* undo = OdDbDatabaseImpl::undoRecorder(m_db.get(), true);
  ASSERT_NE(undo, nullptr);
  // The first case writes 5000 valid pairs of 77 and 1 with no -1 behind them, the second a single
  // pair under code 5000. Both have to end in an OdError.
  const struct {
    const char* what;
    int items;
    OdInt16 code;
  } cases[] = {{"endless", 5000, 77}, {"untyped code", 1, 5000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const OdInt64 start = static_cast<OdInt64>(undo->position());
    undo->writeInt16(5);
    for (int n = 0; n < c.items; ++n) {
      undo->writeInt16(c.code);
      undo->writeInt16(1);
    }
    undo->seekTo(start, OdDbDwgFiler::kSeekFromStart);
    EXPECT_THROW(m_db->applyUndoRecord(undo, OdDbDatabase::desc()), OdError);
  }
}

TEST_F(DatabaseUndoTest, UndoOfAReferenceStateRecordPutsTheUnloadedBitBack) {
  OdDbBlockTableRecordPtr block = OdDbBlockTableRecord::newInstance();
  block->setRecordName(OdString(OD_T("REF")));
  OdSmartPtr<OdDbSymbolTable> table =
      OdDbSymbolTable::castOrThrow(m_db->idOfBlockTable().fetchObjectOrThrow(OdDb::kForWrite).get());
  const OdDbObjectId blockId = table->addRecord(block.get());
  // Both pointers are let go so that the table and the block are closed before the undo and the
  // checks open the block again.
  table = nullptr;
  block = nullptr;
  // Adding REF gets a step of its own, so undoing a state record below does not remove the block
  // as well.
  m_db->finishUndoStep();
  for (const OdInt16 kind : {OdInt16(3), OdInt16(4)}) {
    SCOPED_TRACE(kind);
    // Nothing was attached, so neither kind loads anything back.
    m_db->recordXrefStateForUndo(blockId, false, true, kind);
    // The record says the block was unloaded although it is not, so finding the flag set
    // afterwards proves that the record was played.
    m_db->undoLastStep();
    EXPECT_TRUE(OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForRead).get())->isUnloaded());
    // The flag is cleared so that the second kind cannot pass on what the first left behind, and
    // the next line closes this change into its own step.
    OdDbBlockTableRecord::castOrThrow(blockId.fetchObjectOrThrow(OdDb::kForWrite).get())->setUnloaded(false);
    m_db->finishUndoStep();
  }
  // The error is caught by hand because EXPECT_THROW would check its type but not its code.
  bool refused = false;
  try {
    m_db->recordXrefStateForUndo(blockId, false, true, 5);
  } catch (const OdError& error) {
    refused = error.code() == eInvalidInput;
  }
  EXPECT_TRUE(refused) << "only kinds 3 and 4 exist";
}

}  // namespace database_database_undo_test
