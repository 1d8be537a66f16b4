// Undo recording through the write check, undo and redo of a step, transactions and their reactors.

#include "ObjectProbe.h"

#include "database/core/OdDbTransactionReactor.h"
#include "database/filers/OdDbUndoXlateFiler.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "database/filers/OdDbUndoFiler.h"
#include "database/xdata/OdResBuf.h"
#include "tests/support/TestText.h"

namespace database_undo_test {

using probe::Journal;
using probe::ProbeObject;
using probe::ProbeObjectPtr;
using Impl = OdDbObjectImpl;

namespace {

class JournalTransactionReactor : public OdDbTransactionReactor {
 public:
  Journal* journal = nullptr;
  OdDbDatabase* detachOnBeforeCommit = nullptr;
  OdDbTransactionReactor* victim = nullptr;

  void beforeBegin(OdDbDatabase*) override { note("beforeBegin"); }
  void afterBegin(OdDbDatabase*) override { note("afterBegin"); }
  void beforeCommit(OdDbDatabase*) override {
    note("beforeCommit");
    if (detachOnBeforeCommit) detachOnBeforeCommit->detachTransactionReactor(victim);
  }
  void afterCommit(OdDbDatabase*) override { note("afterCommit"); }
  void beforeRollBack(OdDbDatabase*) override { note("beforeRollBack"); }
  void afterRollBack(OdDbDatabase*) override { note("afterRollBack"); }
  void outermostCommitting(OdDbDatabase*) override { note("outermostCommitting"); }

  std::string name;

 private:
  void note(const char* what) {
    if (journal) journal->push_back(name.empty() ? std::string(what) : name + ":" + what);
  }
};

class UndoTest : public ObjectProbeFixture {
 protected:
  struct Fields {
    OdInt32 count;
    double weight;
    bool erased;
  };
  Fields fieldsOf(const OdDbObjectId& id) {
    ProbeObjectPtr object = open(id, OdDb::kForRead, true);
    return {object->count(), object->weight(), object->isErasedChecked()};
  }
  void change(const OdDbObjectId& id, OdInt32 count, double weight) {
    ProbeObjectPtr object = open(id, OdDb::kForWrite);
    object->setCount(count);
    object->setWeight(weight);
  }
  OdDbUndoFiler* recorder() const { return m_db->impl()->m_undo.recorder; }
};

TEST_F(UndoTest, UndoRestoresEveryFieldAndRedoAppliesItAgain) {
  const OdDbObjectId id = addProbe(1, 0.5);
  m_db->finishUndoStep();
  change(id, 2, 2.5);

  m_db->undoLastStep();
  Fields f = fieldsOf(id);
  EXPECT_EQ(f.count, 1);
  EXPECT_EQ(f.weight, 0.5);

  m_db->redoLastStep();
  f = fieldsOf(id);
  EXPECT_EQ(f.count, 2);
  EXPECT_EQ(f.weight, 2.5);
}

TEST_F(UndoTest, UndoOfEraseAndUnerase) {
  const OdDbObjectId id = addProbe();
  for (const bool erase : {true, false}) {
    SCOPED_TRACE(erase);
    m_db->finishUndoStep();
    {
      ProbeObjectPtr object = open(id, OdDb::kForWrite, true);
      ASSERT_EQ(object->setErasedState(erase), eOk);
    }
    EXPECT_EQ(id.isErasedOrMissing(), erase);
    m_db->undoLastStep();
    EXPECT_EQ(id.isErasedOrMissing(), !erase);
    EXPECT_FALSE(id.isErasedOrMissing() && id.stub()->object() == nullptr);
    // Leave the object erased for the second round, which unerases it.
    m_db->redoLastStep();
    EXPECT_EQ(id.isErasedOrMissing(), erase);
  }
}

TEST_F(UndoTest, RollBackRestoresAndSavesOncePerDepth) {
  const OdDbObjectId id = addProbe(1, 0.5);
  m_db->beginTransactionScope();
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->setCount(5);
  const OdInt32 afterFirst = recorder()->lastRecordPosition();
  object->setWeight(5.5);
  EXPECT_EQ(recorder()->lastRecordPosition(), afterFirst);  // saved once at this depth
  EXPECT_TRUE(probe::flagsOf(object) & Impl::kInTransaction);
  object = nullptr;

  m_db->rollBackTransactionScope();
  const Fields f = fieldsOf(id);
  EXPECT_EQ(f.count, 1);
  EXPECT_EQ(f.weight, 0.5);
  EXPECT_EQ(m_db->openTransactionCount(), 0);
  EXPECT_EQ(m_db->impl()->m_undo.newest, nullptr);
  EXPECT_FALSE(probe::flagsOf(open(id, OdDb::kForRead)) & Impl::kInTransaction);
}

TEST_F(UndoTest, InnerRollBackStopsAtItsMarkAndKeepsTheList) {
  {
    // An inner roll back stops at the database's mark record, which the database itself replays.
    OdDbUndoFilerPtr probeRecorder = newUndoRecorder(m_db);
    probeRecorder->writeInt16(0);
    probeRecorder->writeInt32(7);
    probeRecorder->rewind();
    try {
      m_db->applyUndoRecord(probeRecorder, OdDbDatabase::desc());
    } catch (const OdError&) {
    }
  }
  const OdDbObjectId id = addProbe(1, 0.5);
  m_db->beginTransactionScope();
  change(id, 5, 5.5);
  m_db->beginTransactionScope();
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  const OdInt32 afterMark = recorder()->lastRecordPosition();
  object->setCount(6);
  EXPECT_NE(recorder()->lastRecordPosition(), afterMark);  // a nested depth saves again
  object = nullptr;

  m_db->rollBackTransactionScope();
  Fields f = fieldsOf(id);
  EXPECT_EQ(f.count, 5);
  EXPECT_EQ(f.weight, 5.5);
  EXPECT_EQ(m_db->openTransactionCount(), 1);
  EXPECT_NE(m_db->impl()->m_undo.newest, nullptr);

  m_db->rollBackTransactionScope();
  f = fieldsOf(id);
  EXPECT_EQ(f.count, 1);
  EXPECT_EQ(f.weight, 0.5);
}

TEST_F(UndoTest, OutermostCommitClosesObjectsAndKeepsTheirChanges) {
  const OdDbObjectId id = addProbe(1, 0.5);
  m_db->beginTransactionScope();
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  object->setCount(7);
  m_db->commitTransactionScope();
  EXPECT_FALSE(probe::flagsOf(object) & Impl::kInTransaction);
  EXPECT_FALSE(object->isNewOrChanged());  // the close sent its notices
  EXPECT_TRUE(object->isOpenForWrite());  // and the holder may go on writing
  object->setCount(8);
  object = nullptr;
  EXPECT_EQ(fieldsOf(id).count, 8);
  EXPECT_EQ(m_db->impl()->m_undo.newest, nullptr);
}

TEST_F(UndoTest, SuspendedUndoStillEntersTheTransaction) {
  const OdDbObjectId id = addProbe();
  m_db->beginTransactionScope();
  const OdInt32 before = recorder()->lastRecordPosition();
  m_db->impl()->suspendUndo(true);
  {
    ProbeObjectPtr object = open(id, OdDb::kForWrite);
    object->setCount(3);
    EXPECT_TRUE(probe::flagsOf(object) & Impl::kInTransaction);
  }
  EXPECT_EQ(recorder()->lastRecordPosition(), before);
  m_db->impl()->suspendUndo(false);
  m_db->commitTransactionScope();
}

TEST_F(UndoTest, TransactionReactorsHearTheirNoticesInOrder) {
  Journal journal;
  OdSmartPtr<JournalTransactionReactor> first = probe::makeReactor<JournalTransactionReactor>();
  OdSmartPtr<JournalTransactionReactor> second = probe::makeReactor<JournalTransactionReactor>();
  first->journal = &journal;
  second->journal = &journal;
  second->name = "second";
  m_db->attachTransactionReactor(first);

  m_db->beginTransactionScope();
  m_db->commitTransactionScope();
  EXPECT_EQ(probe::joined(journal), "beforeBegin afterBegin beforeCommit outermostCommitting afterCommit");

  journal.clear();
  m_db->beginTransactionScope();
  m_db->beginTransactionScope();
  m_db->rollBackTransactionScope();
  m_db->rollBackTransactionScope();
  EXPECT_EQ(probe::joined(journal),
            "beforeBegin afterBegin beforeBegin afterBegin beforeRollBack afterRollBack beforeRollBack afterRollBack");

  // A reactor detached by another one during beforeCommit hears no more of this commit.
  m_db->attachTransactionReactor(second);
  first->detachOnBeforeCommit = m_db.heldObject();
  first->victim = second.heldObject();
  m_db->beginTransactionScope();
  journal.clear();
  m_db->commitTransactionScope();
  EXPECT_EQ(probe::joined(journal), "beforeCommit outermostCommitting afterCommit");
  m_db->detachTransactionReactor(first);
}

TEST_F(UndoTest, RefusalsOfTransactionsAndUndo) {
  const struct {
    const char* name;
    void (*call)(OdDbDatabase*);
    OdResult expected;
  } cases[] = {
      {"UndoWithoutRecorder", [](OdDbDatabase* db) { db->undoLastStep(); }, eUndoOperationIsNotAvailable},
      {"CommitWithoutTransaction", [](OdDbDatabase* db) { db->commitTransactionScope(); }, eNoActiveTransactions},
      {"RollBackWithoutTransaction", [](OdDbDatabase* db) { db->rollBackTransactionScope(); }, eNoActiveTransactions},
      {"UndoGroupInsideTransaction",
       [](OdDbDatabase* db) {
         db->beginTransactionScope();
         try {
           db->markUndoGroup(true);
         } catch (...) {
           db->commitTransactionScope();
           throw;
         }
       },
       eTransactionIsActive},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call(m_db.heldObject());
      ADD_FAILURE() << "no exception";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.expected);
    }
    EXPECT_EQ(m_db->openTransactionCount(), 0);
  }
}

TEST_F(UndoTest, ReferenceTranslationMapsEveryReferenceAndUndoesBack) {
  const OdDbObjectId a = addProbe();
  const OdDbObjectId b = addProbe();
  const OdDbObjectId id = addProbe();
  open(id, OdDb::kForWrite)->attachPersistentReactor(a);
  m_db->finishUndoStep();
  {
    ProbeObjectPtr object = open(id, OdDb::kForWrite);
    OdSmartPtr<OdDbUndoXlateFiler> record = OdRxObjectImpl<OdDbUndoXlateFiler>::createObject(m_db.heldObject());
    record->writeInt16(10);
    record->writeSoftPointerRef(a);
    record->writeSoftPointerRef(b);
    record->writeSoftPointerRef(OdDbObjectId());
    record->rewind();
    object->applyUndoRecord(record, OdDbObject::desc());
    ASSERT_EQ(object->persistentReactorIds().length(), 1u);
    EXPECT_EQ(object->persistentReactorIds()[0], b);
  }
  m_db->undoLastStep();
  ProbeObjectPtr object = open(id, OdDb::kForRead);
  ASSERT_EQ(object->persistentReactorIds().length(), 1u);
  EXPECT_EQ(object->persistentReactorIds()[0], a);
}

// Rewriting the extended data through a translation filer gives the same data back, and the
// changed mark stays as it was either way.
TEST_F(UndoTest, ExtendedDataRewrittenThroughATranslationFilerStaysTheSame) {
  m_db->createDefaultContents(0);
  const OdDbObjectId id = addProbe();
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed);
    ProbeObjectPtr object = open(id, OdDb::kForWrite);
    OdResBufPtr chain = OdResBuf::newWithString(1001, OdString(OD_T("ACAD")));
    chain->linkNext(OdResBuf::newWithString(1000, OdString(OD_T("kept"))))->linkNext(OdResBuf::newWithInt16(1070, 7));
    object->replaceXData(chain);
    Impl::getImpl(object)->setFlags(Impl::kGraphicsChanged, changed);
    OdSmartPtr<OdDbUndoXlateFiler> filer = OdRxObjectImpl<OdDbUndoXlateFiler>::createObject(m_db.heldObject());
    object->rewriteXDataThroughFiler(filer);
    OdResBufPtr back = object->xDataFor(OdString(OD_T("ACAD")));
    ASSERT_FALSE(back.isNull());
    ASSERT_FALSE(back->next().isNull());
    EXPECT_EQ(dbtest::narrow(back->next()->stringValue()), "kept");
    ASSERT_FALSE(back->next()->next().isNull());
    EXPECT_EQ(back->next()->next()->int16Value(), 7);
    EXPECT_EQ(Impl::getImpl(object)->flagSet(Impl::kGraphicsChanged), changed);
  }
}

TEST_F(UndoTest, UndoGroupState) {
  // Without a recorder the state follows begin and end.
  m_db->markUndoGroup(true);
  EXPECT_TRUE(m_db->impl()->undoGroupOpen());
  m_db->markUndoGroup(false);
  EXPECT_FALSE(m_db->impl()->undoGroupOpen());

  // With one, an end sets it exactly when the group depth is back at 0.
  m_db->finishUndoStep();
  const struct {
    bool begin;
    bool state;
  } steps[] = {{true, true}, {true, true}, {false, false}, {false, true}};
  for (const auto& step : steps) {
    m_db->markUndoGroup(step.begin);
    EXPECT_EQ(m_db->impl()->undoGroupOpen(), step.state);
  }
}

TEST_F(UndoTest, TaggedRecordOfAnotherClassIsRefused) {
  const OdDbObjectId id = addProbe();
  m_db->finishUndoStep();
  ProbeObjectPtr object = open(id, OdDb::kForWrite);
  try {
    object->applyUndoRecord(recorder(), ProbeObject::desc());
    ADD_FAILURE() << "no exception";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotThatKindOfClass);
  }
  object->closeAfterUse();
  // The recorder for tagged records needs the object open for write.
  try {
    object->undoRecorderFor();
    ADD_FAILURE() << "no exception";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eNotOpenedForWrite);
  }
}

}  // namespace

}  // namespace database_undo_test
