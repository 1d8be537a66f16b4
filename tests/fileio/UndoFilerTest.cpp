// The undo recorder: its stream, the record framing and marks, and the backward replay.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "runtime/services/ExSystemServices.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseUndoState.h"
#include "database/object/OdDbObjectImpl.h"
#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabaseModule.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdStubBTree.h"
#include "database/filers/OdDbUndoFiler.h"

namespace fileio_undo_filer_test {

namespace {

constexpr OdUInt64 kPtr = sizeof(void*);
// back link, id, whole-state flag, class address, opcode, mark
constexpr OdUInt64 kMarkRecordSize = 4 + kPtr + 1 + kPtr + 2 + 4;

struct CountingProgress : OdDbUndoProgress {
  int replayed = 0;
  int ended = 0;
  void recordReplayed() override { ++replayed; }
  void replayEnded() override { ++ended; }
};

std::vector<OdUInt8> streamBytes(OdDbUndoFiler& recorder) {
  OdStreamBuf* s = recorder.stream();
  const OdUInt64 keep = s->currentPosition();
  std::vector<OdUInt8> bytes(static_cast<std::size_t>(s->streamLength()));
  s->rewind();
  if (!bytes.empty()) s->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  s->seekTo(static_cast<OdInt64>(keep), OdStreamBuf::kSeekFromStart);
  return bytes;
}

template <class T>
T at(const std::vector<OdUInt8>& bytes, std::size_t offset) {
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof(T));
  return value;
}

TEST(UndoFilerTest, FreshRecorderHoldsTheFirstBackLinkAndIsEmpty) {
  OdDbUndoFilerPtr recorder = newUndoRecorder(nullptr);
  EXPECT_EQ(recorder->kindOfFiler(), OdDbFiler::kUndoFiler);
  EXPECT_EQ(recorder->stream()->streamLength(), 4u);
  EXPECT_EQ(recorder->position(), 0u);
  EXPECT_EQ(at<OdInt32>(streamBytes(*recorder), 0), -1);
  EXPECT_FALSE(recorder->hasRecords());
  EXPECT_EQ(recorder->lastRecordPosition(), -1);
  EXPECT_EQ(recorder->currentMark(), 0);
}

// Mark 0 starts an undo history: the stream is cut to one mark record.
TEST(UndoFilerTest, MarkZeroEmptiesTheStreamAndWritesOneMarkRecord) {
  OdDbUndoFilerPtr recorder = newUndoRecorder(nullptr);
  recorder->beginMark(3);
  recorder->writeInt32(12345);
  recorder->beginMark(0);
  const std::vector<OdUInt8> bytes = streamBytes(*recorder);
  ASSERT_EQ(bytes.size(), kMarkRecordSize);
  EXPECT_EQ(at<OdInt32>(bytes, 0), -1);  // no record before it
  EXPECT_EQ(at<void*>(bytes, 4), nullptr);  // the database's id (no database here)
  EXPECT_EQ(bytes[4 + kPtr], 0);  // a class record
  EXPECT_EQ(at<void*>(bytes, 5 + kPtr), static_cast<void*>(OdDbDatabase::desc()));
  EXPECT_EQ(at<OdInt16>(bytes, 5 + 2 * kPtr), 0);  // the mark opcode
  EXPECT_EQ(at<OdInt32>(bytes, 7 + 2 * kPtr), 0);  // the mark
  EXPECT_TRUE(recorder->hasRecords());
  EXPECT_EQ(recorder->lastRecordPosition(), 0);
  EXPECT_EQ(recorder->currentMark(), 0);
}

// Each record links back to the one before it, so the chain can be walked from the last record.
TEST(UndoFilerTest, RecordsChainBackToTheFirst) {
  OdDbUndoFilerPtr recorder = newUndoRecorder(nullptr);
  recorder->beginMark(0);
  recorder->beginMark(5);
  const OdInt32 secondMark = recorder->lastRecordPosition();
  EXPECT_EQ(secondMark, static_cast<OdInt32>(kMarkRecordSize));
  EXPECT_EQ(recorder->currentMark(), 5);
  recorder->beginMark(6);
  const std::vector<OdUInt8> bytes = streamBytes(*recorder);
  ASSERT_EQ(bytes.size(), 3 * kMarkRecordSize);
  std::vector<OdInt32> starts;
  std::vector<OdInt32> marks;
  for (OdInt32 p = recorder->lastRecordPosition(); p != -1; p = at<OdInt32>(bytes, p)) {
    ASSERT_LT(starts.size(), 3u);
    starts.push_back(p);
    marks.push_back(at<OdInt32>(bytes, p + 7 + 2 * kPtr));
  }
  EXPECT_EQ(starts, (std::vector<OdInt32>{2 * secondMark, secondMark, 0}));
  EXPECT_EQ(marks, (std::vector<OdInt32>{6, 5, 0}));
}

// Records whose objects do not open are skipped; a mark that is not in the stream is never met, so
// the replay runs to the first record and leaves the recorder without records, positioned at the
// start so the next recording overwrites what was replayed.
TEST(UndoFilerTest, ReplayToAMissingMarkConsumesEverything) {
  OdDbUndoFilerPtr recorder = newUndoRecorder(nullptr);
  CountingProgress progress;
  recorder->setProgress(&progress);
  recorder->beginMark(0);
  recorder->beginMark(1);
  recorder->beginMark(2);
  recorder->undoToMark(7);
  EXPECT_FALSE(recorder->hasRecords());
  EXPECT_EQ(recorder->lastRecordPosition(), -1);
  EXPECT_EQ(recorder->position(), 0u);
  EXPECT_EQ(progress.replayed, 3);
  EXPECT_EQ(progress.ended, 1);
  EXPECT_EQ(recorder->currentMark(), -1);

  recorder->setProgress(nullptr);
  recorder->undoToMark(7);  // nothing left: stops at once
  EXPECT_EQ(progress.replayed, 3);
}

TEST(UndoFilerTest, CurrentMarkZeroClearsTheStateFlags) {
  OdDbUndoFilerPtr recorder = newUndoRecorder(nullptr);
  recorder->beginMark(4);
  recorder->setUndoGroupState(0x6 | 0x1000);
  EXPECT_EQ(recorder->stateFlags(), 0x7u);  // only the group bits are taken
  EXPECT_EQ(recorder->countMarks(), 1);
  recorder->setCurrentMark(2);
  EXPECT_EQ(recorder->stateFlags(), 0x7u);
  recorder->setCurrentMark(0);
  EXPECT_EQ(recorder->stateFlags(), 0u);
  EXPECT_FALSE(recorder->hasRecords());
  EXPECT_EQ(recorder->countMarks(), 0);
}

TEST(UndoFilerTest, GroupDepthNeverGoesBelowZero) {
  OdDbUndoFilerPtr recorder = newUndoRecorder(nullptr);
  EXPECT_EQ(recorder->changeGroupDepth(true), 1);
  EXPECT_EQ(recorder->changeGroupDepth(true), 2);
  EXPECT_EQ(recorder->changeGroupDepth(false), 1);
  EXPECT_EQ(recorder->changeGroupDepth(false), 0);
  EXPECT_EQ(recorder->changeGroupDepth(false), 0);
  EXPECT_EQ(recorder->groupDepth(), 0);
}

// A new history drops the redo recorder of the previous one.
TEST(UndoFilerTest, MarkZeroReleasesTheRedoRecorder) {
  OdDbUndoFilerPtr recorder = newUndoRecorder(nullptr);
  OdDbUndoFilerPtr redo = newUndoRecorder(nullptr);
  recorder->setRedoRecorder(redo.heldObject());
  EXPECT_EQ(recorder->redoRecorder(false).heldObject(), redo.heldObject());
  recorder->beginMark(3);
  EXPECT_EQ(recorder->redoRecorder(false).heldObject(), redo.heldObject());
  recorder->beginMark(0);
  EXPECT_TRUE(recorder->redoRecorder(false).isNull());
  // Without a database there is nothing to make one for.
  EXPECT_TRUE(recorder->redoRecorder(true).isNull());
}

// Objects whose class records log what they replay. The mark keeper stands in for the database's
// mark records: its opcode 0 sets the recorder's current mark.
struct ReplayLog {
  std::vector<std::pair<int, OdInt32>> entries;  // (object tag, value); tag -1 for marks
};

class UndoProbe : public OdDbObject {
 public:
  int tag = 0;
  ReplayLog* log = nullptr;
  bool failOnReplay = false;
  OdDbDatabase* watched = nullptr;  // when set, the replay notes whether its undo was suspended
  std::vector<bool>* suspendedDuringReplay = nullptr;

  void applyUndoRecord(OdDbDwgFiler* filer, OdRxClass* recordClass) override {
    EXPECT_EQ(static_cast<void*>(recordClass), static_cast<void*>(this));  // the class address as written
    const OdInt16 opcode = filer->readInt16();
    const OdInt32 value = filer->readInt32();
    if (watched) suspendedDuringReplay->push_back(OdDbDatabaseUndoState::of(watched)->undoSuspended());
    if (failOnReplay) throw OdError(eInvalidInput);
    if (tag < 0 && opcode == 0) static_cast<OdDbUndoFiler*>(filer)->setCurrentMark(value);
    log->entries.emplace_back(tag, value);
  }
};

// An object whose whole state is one number and one reference.
class StateProbe : public UndoProbe {
 public:
  OdInt32 value = 0;
  OdDbObjectId link;
  void writeDwgFields(OdDbDwgFiler* filer) const override {
    filer->writeInt32(value);
    filer->writeHardPointerRef(link);
  }
  OdResult readDwgFields(OdDbDwgFiler* filer) override {
    value = filer->readInt32();
    link = filer->readHardPointerRef();
    return eOk;
  }
};

class UndoReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder = newUndoRecorder(nullptr);
    markKeeper = probe(-1);
    a = probe(1);
    b = probe(2);
  }

  template <class T = UndoProbe>
  T* probe(int tag) {
    OdDbIdStub* stub = tree.addStub(nullptr, ++lastHandle);
    stubs.push_back(stub);
    // The stub keeps the only reference, so each replay's release closes the object again.
    OdSmartPtr<T> made(new T(), kOdAdopt);
    T* p = made.heldObject();
    p->tag = tag;
    p->log = &log;
    stub->bindObject(p);
    return p;
  }
  // What an object's own undo writer appends after a header without whole state.
  void classRecord(UndoProbe* object, OdInt16 opcode, OdInt32 value) {
    recorder->writeRecordHeader(object, false);
    recorder->writeAddress(object);  // stands for the record's class
    recorder->writeInt16(opcode);
    recorder->writeInt32(value);
  }
  void mark(OdInt32 value) { classRecord(markKeeper, 0, value); }

  OdStubBTree tree;
  OdUInt64 lastHandle = 0;
  std::vector<OdDbIdStub*> stubs;
  ReplayLog log;
  OdDbUndoFilerPtr recorder;
  UndoProbe* markKeeper = nullptr;
  UndoProbe* a = nullptr;
  UndoProbe* b = nullptr;
};

using Log = std::vector<std::pair<int, OdInt32>>;

// Replay runs from the last record backwards and stops after the asked mark's record; the next
// replay goes on below it.
TEST_F(UndoReplayTest, RecordsReplayInReverseOrderDownToTheMark) {
  recorder->beginMark(0);
  mark(1);
  classRecord(a, 7, 10);
  classRecord(b, 7, 20);
  mark(5);
  classRecord(a, 7, 30);
  classRecord(b, 7, 40);
  recorder->undoToMark(5);
  EXPECT_EQ(log.entries, (Log{{2, 40}, {1, 30}, {-1, 5}}));
  EXPECT_EQ(recorder->currentMark(), 5);
  EXPECT_TRUE(recorder->hasRecords());

  recorder->undoToMark(1);
  EXPECT_EQ(log.entries, (Log{{2, 40}, {1, 30}, {-1, 5}, {2, 20}, {1, 10}, {-1, 1}}));
}

// The next recording after a replay overwrites the replayed records and links to what is left.
TEST_F(UndoReplayTest, RecordingAfterAReplayContinuesTheChain) {
  recorder->beginMark(0);
  mark(1);
  classRecord(a, 7, 10);
  mark(2);
  const OdInt32 secondMark = recorder->lastRecordPosition();
  classRecord(b, 7, 20);
  recorder->undoToMark(2);
  EXPECT_EQ(recorder->position(), static_cast<OdUInt64>(secondMark));
  mark(3);
  classRecord(b, 7, 21);
  log.entries.clear();
  CountingProgress progress;
  recorder->setProgress(&progress);
  recorder->undoToMark(1);
  EXPECT_EQ(progress.replayed, 4);
  EXPECT_EQ(log.entries, (Log{{2, 21}, {-1, 3}, {1, 10}, {-1, 1}}));
}

// An object that no longer opens is skipped; a header whose caller wrote no body is not handed on.
TEST_F(UndoReplayTest, GoneObjectsAndEmptyRecordsAreSkipped) {
  recorder->beginMark(0);
  mark(1);
  classRecord(a, 7, 10);
  UndoProbe* gone = probe(3);
  classRecord(gone, 7, 99);
  classRecord(b, 7, 20);
  recorder->writeRecordHeader(a, false);  // the last record: nothing follows it
  stubs.back()->replaceObjectReference(nullptr);  // its object is gone
  CountingProgress progress;
  recorder->setProgress(&progress);
  recorder->undoToMark(1);
  EXPECT_EQ(log.entries, (Log{{2, 20}, {1, 10}, {-1, 1}}));
  EXPECT_EQ(progress.replayed, 5);
  EXPECT_EQ(progress.ended, 1);
}

// A whole-state record gives the object back the state it had when it was recorded.
TEST_F(UndoReplayTest, WholeStateRecordsRestoreTheObject) {
  const OdDbObjectId aId(stubs[1]);  // a's stub
  StateProbe* s = probe<StateProbe>(4);
  s->value = 1;
  s->link = aId;
  recorder->beginMark(0);
  mark(1);
  {
    OdDbObjectPtr open;  // the write check records objects open for write
    ASSERT_EQ(OdDbObjectId(stubs.back()).openObject(open, OdDb::kForWrite), eOk);
    recorder->writeRecordHeader(s, true);
  }
  s->value = 2;
  s->link = OdDbObjectId();
  classRecord(a, 7, 10);
  recorder->undoToMark(1);
  EXPECT_EQ(s->value, 1);
  EXPECT_EQ(s->link, aId);
  EXPECT_EQ(log.entries, (Log{{1, 10}, {-1, 1}}));
}

// A failing record stops the replay and its error reaches the caller.
TEST_F(UndoReplayTest, AFailingRecordPassesItsErrorOn) {
  recorder->beginMark(0);
  mark(1);
  classRecord(a, 7, 10);
  classRecord(b, 7, 20);
  b->failOnReplay = true;
  try {
    recorder->undoToMark(1);
    ADD_FAILURE() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
  EXPECT_TRUE(log.entries.empty());
}

// With a database: its recorder, its mark records, and the recovery of a failed replay.
const OdRxStaticModuleEntry kDatabaseModules[] = {{OD_T("TD_Db.dll"), createEngineModule}, {nullptr, nullptr}};

class UndoDatabaseTest : public UndoReplayTest {
 protected:
  static OdStaticRxObject<ExSystemServices>& services() {
    static OdStaticRxObject<ExSystemServices> s;
    return s;
  }
  void SetUp() override {
    registerStaticModuleTable(kDatabaseModules);
    ASSERT_TRUE(startObjectRuntime(&services()));
    module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    ASSERT_FALSE(module.isNull());
    database = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
    ASSERT_FALSE(database.isNull());
    UndoReplayTest::SetUp();
    dbImpl = OdDbDatabaseUndoState::of(database.heldObject());
    // A new database records nothing until its default contents are made; this one starts at once.
    while (dbImpl->undoSuspended()) dbImpl->suspendUndo(false);
    recorder = OdDbUndoFilerPtr(OdDbDatabaseUndoState::undoRecorder(database.heldObject(), true));
    ASSERT_FALSE(recorder.isNull());
  }
  void TearDown() override {
    recorder = nullptr;
    database = nullptr;
    module = nullptr;
    dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
    stopObjectRuntime();
    registerStaticModuleTable(nullptr);
  }

  OdRxModulePtr module;
  OdDbDatabasePtr database;
  OdDbDatabaseUndoState* dbImpl = nullptr;
};

TEST_F(UndoDatabaseTest, MarkRecordNamesTheDatabaseAndItsClass) {
  EXPECT_EQ(recorder->database(), database.heldObject());
  recorder->beginMark(0);
  const std::vector<OdUInt8> bytes = streamBytes(*recorder);
  ASSERT_EQ(bytes.size(), kMarkRecordSize);
  EXPECT_EQ(at<OdDbIdStub*>(bytes, 4), OdDbObjectImpl::getImpl(database.heldObject())->m_id.stub());
  EXPECT_NE(at<OdDbIdStub*>(bytes, 4), nullptr);
  EXPECT_EQ(at<void*>(bytes, 5 + kPtr), static_cast<void*>(OdDbDatabase::desc()));
  EXPECT_NE(OdDbDatabase::desc(), nullptr);
}

// The mark count needs both group-state bits, and none while the database has an undo group open.
TEST_F(UndoDatabaseTest, MarkCountFollowsTheGroupState) {
  recorder->beginMark(0);
  recorder->setUndoGroupState(0x2);
  EXPECT_EQ(recorder->countMarks(), 0);
  recorder->setUndoGroupState(0x6);
  EXPECT_EQ(recorder->countMarks(), 1);
  dbImpl->setUndoGroupOpen(true);
  EXPECT_EQ(recorder->countMarks(), 0);
  dbImpl->setUndoGroupOpen(false);
  EXPECT_EQ(recorder->countMarks(), 1);
}

// The redo recorder is made on request only while there is something to undo and undo is not
// suspended; it is a recorder of the same database.
TEST_F(UndoDatabaseTest, RedoRecorderIsMadeOnlyWhenItCanBeUsed) {
  EXPECT_TRUE(recorder->redoRecorder(true).isNull());  // nothing recorded yet
  recorder->beginMark(0);
  dbImpl->suspendUndo(true);
  EXPECT_TRUE(recorder->redoRecorder(true).isNull());
  dbImpl->suspendUndo(false);
  EXPECT_TRUE(recorder->redoRecorder(false).isNull());
  OdDbUndoFilerPtr redo = recorder->redoRecorder(true);
  ASSERT_FALSE(redo.isNull());
  EXPECT_NE(redo.heldObject(), recorder.heldObject());
  EXPECT_EQ(redo->database(), database.heldObject());
  EXPECT_EQ(redo->stream()->streamLength(), 4u);
  EXPECT_EQ(recorder->redoRecorder(true).heldObject(), redo.heldObject());
}

// A record that fails mid-replay: the database's recorder is played back to the current level (0)
// with undo suspended, from below the failing record, then the error goes on and undo resumes. A
// failure during that recovery ends it without hiding the first error.
TEST_F(UndoDatabaseTest, FailedReplayRestoresTheCurrentLevelFirst) {
  UndoProbe* c = probe(3);
  std::vector<bool> suspended;
  for (UndoProbe* p : {a, b, c}) {
    p->watched = database.heldObject();
    p->suspendedDuringReplay = &suspended;
  }
  for (bool recoveryFails : {false, true}) {
    SCOPED_TRACE(recoveryFails);
    log.entries.clear();
    suspended.clear();
    recorder->beginMark(0);
    classRecord(a, 7, 10);
    classRecord(b, 7, 20);
    mark(5);
    classRecord(c, 7, 30);
    c->failOnReplay = true;
    a->failOnReplay = recoveryFails;
    try {
      recorder->undoToMark(5);
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
    EXPECT_EQ(suspended, (std::vector<bool>{false, true, true}));  // c, then b and a in the recovery
    if (recoveryFails)
      EXPECT_EQ(log.entries, (Log{{-1, 5}, {2, 20}}));
    else
      EXPECT_EQ(log.entries, (Log{{-1, 5}, {2, 20}, {1, 10}}));
    EXPECT_FALSE(dbImpl->undoSuspended());
  }
}

}  // namespace

}  // namespace fileio_undo_filer_test
