// The undo recorder: record framing, marks and the backward replay.
#include "database/filers/OdDbUndoFiler.h"

#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStreamImpl.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectImpl.h"

namespace {
constexpr OdUInt32 kUndoPageSize = 1024;
// Follows the OdDbDatabase class address in a mark record and is itself followed by the mark
// number.
constexpr OdInt16 kMarkOpcode = 0;

// Lowers the database's undo suspension again however the scope ends.
class SuspendUndoScope {
 public:
  explicit SuspendUndoScope(OdDbDatabaseImpl* impl) : m_impl(impl) { m_impl->suspendUndo(true); }
  ~SuspendUndoScope() { m_impl->suspendUndo(false); }
  SuspendUndoScope(const SuspendUndoScope&) = delete;
  SuspendUndoScope& operator=(const SuspendUndoScope&) = delete;

 private:
  OdDbDatabaseImpl* m_impl;
};
// The id without the open check: the database object itself is never opened.
OdDbObjectId idOf(const OdDbObject* object) { return object ? OdDbObjectImpl::getImpl(object)->m_id : OdDbObjectId(); }
}  // namespace

OdDbUndoFiler::OdDbUndoFiler(OdStreamBuf* stream, OdDbDatabase* database)
    : OdDbDwgCopyFiler<OdDbDwgFilerWithStreamBuf>(stream, database) {}

OdDbUndoFiler::~OdDbUndoFiler() = default;

OdDbFiler::FilerKind OdDbUndoFiler::kindOfFiler() const { return kUndoFiler; }

OdDbUndoFilerPtr OdDbUndoFiler::createFor(OdDbDatabase* database) {
  OdStreamBufPtr stream;
  if (database) {
    if (OdDbHostAppServices* services = database->appServices()) stream = services->newUndoStream();
  }
  if (stream.isNull()) {
    OdSmartPtr<OdMemoryStreamImpl<OdStreamBuf>> memory =
        OdRxObjectImpl<OdMemoryStreamImpl<OdStreamBuf>>::createObject();
    memory->setPageSize(kUndoPageSize);
    stream = memory.heldObject();
  }
  OdDbUndoFilerPtr recorder(
      static_cast<OdDbUndoFiler*>(new OdRxObjectImpl<OdDbUndoFiler>(stream.heldObject(), database)), kOdAdopt);
  // The position after this write gives the encoded length of a back link. The rewind then lets
  // the first record overwrite these bytes.
  recorder->writeInt32(-1);
  recorder->m_backLinkSize = static_cast<OdInt32>(recorder->position());
  recorder->rewind();
  return recorder;
}

OdDbUndoFilerPtr newUndoRecorder(OdDbDatabase* database) { return OdDbUndoFiler::createFor(database); }

OdInt32 OdDbUndoFiler::backLinkHere() {
  const OdUInt64 at = position();
  // 2147483647 is the last usable position; one more would turn negative in the cast and no longer
  // work as a link.
  if (at > 0x7FFFFFFFu) throw OdError(eOutOfRange);
  return static_cast<OdInt32>(at);
}

void OdDbUndoFiler::beginMark(OdInt32 mark) {
  // The rewind must come before the truncation, which cuts at the current position. With
  // m_lastRecord back at -1 the new mark record ends the chain.
  if (mark == 0) {
    rewind();
    truncateHere();
    m_lastRecord = -1;
    m_redoRecorder.releaseHeld();
  }
  const OdInt32 previous = m_lastRecord;
  m_lastRecord = backLinkHere();
  writeInt32(previous);
  writeSoftPointerRef(idOf(targetDatabase()));
  writeBool(false);
  // With the whole-state flag false, replayTo reads this address back and hands it to
  // applyUndoRecord, so the order of these writes must match the reads there.
  writeAddress(OdDbDatabase::desc());
  writeInt16(kMarkOpcode);
  writeInt32(mark);
  m_currentMark = mark;
  m_stateFlags |= kHasRecords;
}

void OdDbUndoFiler::writeRecordHeader(const OdDbObject* object, bool wholeState) {
  if (!object) throw OdError(eNullObjectPointer);
  const OdInt32 previous = m_lastRecord;
  const OdInt32 start = backLinkHere();
  writeInt32(previous);
  writeSoftPointerRef(idOf(object));
  writeBool(wholeState);
  if (wholeState) object->writeXDataForRegApps(this);
  // Set only after the header is written, so a throw on the way leaves the chain ending at the
  // previous record.
  m_lastRecord = start;
}

void OdDbUndoFiler::replayTo(OdInt32 mark) {
  // The loop does not set the mark again itself. It stops at the wanted mark only once applying a
  // record has made that mark current.
  m_currentMark = -1;
  // End of the record being replayed: first the append position, then the start of the record
  // replayed just before.
  OdUInt64 limit = position();
  OdInt64 replayedStart = -1;
  for (;;) {
    if (m_lastRecord == -1) {
      m_stateFlags &= ~kHasRecords;
      break;
    }
    const OdInt32 start = m_lastRecord;
    seekTo(start, kSeekFromStart);
    // The chain steps back before the record is applied, so a record that throws is already off it
    // and a later replay starts with the one before.
    m_lastRecord = readInt32();
    const OdDbObjectId id = readSoftPointerRef();
    OdDbObjectPtr object;
    // Erased objects are opened too, so their records can still be applied. If the open fails, the
    // unread rest of the record does no harm, because the next pass seeks by back link.
    if (id.openObject(object, OdDb::kForWrite, true) == eOk && !object.isNull()) {
      OdDbObjectImpl* impl = OdDbObjectImpl::getImpl(object.heldObject());
      impl->setFlags(OdDbObjectImpl::kChangedByUndo);
      const bool wholeState = readBool();
      if (!wholeState) {
        // A record may consist of a header alone. If its header ends at 60 and the next record
        // starts at 60, there is no class address to read.
        if (position() < limit) {
          OdRxClass* recordClass = static_cast<OdRxClass*>(readAddress());
          object->applyUndoRecord(this, recordClass);
        }
      } else {
        object->readXDataFromDwg(this);
      }
      // The database takes part through its mark records, so the flag set above is taken off it
      // again.
      if (static_cast<OdDbObject*>(object.heldObject()) == static_cast<OdDbObject*>(targetDatabase()))
        impl->setFlags(OdDbObjectImpl::kChangedByUndo, false);
      object->closeAfterUse();
    }
    object.releaseHeld();
    if (m_progress) m_progress->recordReplayed();
    limit = static_cast<OdUInt64>(start);
    replayedStart = start;
    if (m_currentMark == mark) break;
  }
  // New records are appended from here, over the replayed ones. With records at 0, 40 and 90 and a
  // stop at the one at 40, m_lastRecord is 0 and writing goes on at 40.
  if (replayedStart >= 0) seekTo(replayedStart, kSeekFromStart);
  if (m_progress) m_progress->replayEnded();
}

void OdDbUndoFiler::undoToMark(OdInt32 mark) {
  try {
    replayTo(mark);
  } catch (...) {
    // Put the database back to its current transaction level, then let the error go on. A failure
    // inside that recovery is not recovered again.
    if (m_recovering || !targetDatabase()) throw;
    OdDbDatabaseImpl* dbImpl = OdDbDatabaseImpl::getImpl(targetDatabase());
    if (!dbImpl) throw;
    SuspendUndoScope suspended(dbImpl);
    if (OdDbUndoFiler* current = dbImpl->m_undo.recorder) {
      // Keeps the recorder alive during its replay, even if the database lets go of it meanwhile.
      OdDbUndoFilerPtr hold(current);
      current->m_recovering = true;
      // An error in the recovery is swallowed here, so the throw below passes on the one that
      // started it.
      try {
        current->replayTo(targetDatabase()->openTransactionCount());
      } catch (...) {
      }
      current->m_recovering = false;
    }
    throw;
  }
}

bool OdDbUndoFiler::hasRecords() const { return (m_stateFlags & kHasRecords) != 0; }

OdDbUndoFilerPtr OdDbUndoFiler::redoRecorder(bool create) {
  if (create && m_redoRecorder.isNull() && hasRecords() && targetDatabase()) {
    // A recorder already held is returned even while undo is suspended; the suspension only
    // prevents making a new one, and the result may then be null.
    OdDbDatabaseImpl* dbImpl = OdDbDatabaseImpl::getImpl(targetDatabase());
    if (dbImpl && !dbImpl->undoSuspended()) m_redoRecorder = newUndoRecorder(targetDatabase());
  }
  return m_redoRecorder;
}

void OdDbUndoFiler::setRedoRecorder(OdDbUndoFiler* recorder) { m_redoRecorder = recorder; }

OdInt32 OdDbUndoFiler::changeGroupDepth(bool begin) {
  if (begin)
    ++m_groupDepth;
  else if (m_groupDepth > 0)
    --m_groupDepth;
  return m_groupDepth;
}

OdInt32 OdDbUndoFiler::groupDepth() const { return m_groupDepth; }

OdInt32 OdDbUndoFiler::countMarks() const {
  // Both group bits must be set: flags 0x7 can give 1, while 0x3 gives 0. An open undo group also
  // gives 0, and without a database only the bits decide.
  if ((m_stateFlags & kGroupStateMask) != kGroupStateMask) return 0;
  const OdDbDatabaseImpl* dbImpl = targetDatabase() ? OdDbDatabaseImpl::getImpl(targetDatabase()) : nullptr;
  return (dbImpl && dbImpl->undoGroupOpen()) ? 0 : 1;
}

OdInt32 OdDbUndoFiler::currentMark() const { return m_currentMark; }

void OdDbUndoFiler::setCurrentMark(OdInt32 mark) {
  m_currentMark = mark;
  // Only flags change here; the records and m_lastRecord stay until beginMark(0) empties the
  // stream.
  if (mark == 0) m_stateFlags &= ~(kHasRecords | kGroupStateMask);
}

OdUInt32 OdDbUndoFiler::stateFlags() const { return m_stateFlags; }

void OdDbUndoFiler::setUndoGroupState(OdUInt32 bits) {
  // kHasRecords is kept and foreign bits are dropped: flags 0x1 with bits 0xD give 0x5.
  m_stateFlags = (m_stateFlags & ~kGroupStateMask) | (bits & kGroupStateMask);
}

void OdDbUndoFiler::setProgress(OdDbUndoProgress* progress) { m_progress = progress; }

OdDbDatabase* OdDbUndoFiler::database() const { return targetDatabase(); }

OdInt32 OdDbUndoFiler::lastRecordPosition() const { return m_lastRecord; }
