#pragma once
// The undo recorder of a database: a DWG filer of kind 2 that appends records to a byte stream in the
// memory image encoding and replays them backwards to a mark.
//
// Record: back link (32-bit stream position of the previous record, -1 for the first), the object's
// id (pointer-sized stub reference), the whole-state flag (1 byte), then either the object's DWG state
// or a class record (class address, 16-bit opcode, the opcode's data).

#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/base/OdTypes.h"
#include "database/object/OdDbObjectId.h"
#include "database/filers/OdDbDwgCopyFiler.h"
#include "database/filers/OdDbDwgFilerWithStreamBuf.h"

class OdDbDatabase;
class OdDbObject;
class OdDbUndoFiler;
using OdDbUndoFilerPtr = OdSmartPtr<OdDbUndoFiler>;

// Told once per replayed record and once when a replay ends.
class OdDbUndoProgress {
 public:
  virtual void recordReplayed() = 0;
  virtual void replayEnded() = 0;

 protected:
  virtual ~OdDbUndoProgress() = default;
};

class OdDbUndoFiler : public OdDbDwgCopyFiler<OdDbDwgFilerWithStreamBuf> {
 public:
  // State flag bits.
  static constexpr OdUInt32 kHasRecords = 0x1;
  static constexpr OdUInt32 kGroupStateMask = 0x6;

  FilerKind kindOfFiler() const override;

  // A recorder for the database over the host's undo stream, or over a new memory stream of
  // 1024-byte pages. The stream holds the initial back link -1 and is positioned at 0.
  static OdDbUndoFilerPtr createFor(OdDbDatabase* database);

  // Begins a group: at mark 0 the stream is emptied and the redo recorder dropped first; then the
  // database's mark record is appended and the mark becomes current.
  void beginMark(OdInt32 mark);
  // Appends a record header for the object; with whole state also the object's complete DWG state.
  // Without it the caller goes on with the class address, opcode and data.
  void writeRecordHeader(const OdDbObject* object, bool wholeState);
  // Replays records from the last one backwards until the record that makes the mark current (the
  // database's mark record) has been replayed, or none is left. Objects that no longer open are
  // skipped. When a record fails, the database's recorder is first played back to the current
  // transaction level with undo suspended; then the error goes on.
  void undoToMark(OdInt32 mark);
  // True from the beginning of a group until a replay runs out of records or reaches mark 0.
  bool hasRecords() const;
  // The recorder that receives the changes made while this one is replayed; with create it is made
  // when missing (unless recording is suspended or there is nothing to undo).
  OdDbUndoFilerPtr redoRecorder(bool create);
  void setRedoRecorder(OdDbUndoFiler* recorder);
  // Raises (begin) or lowers (end, never below 0) the undo group depth and answers it.
  OdInt32 changeGroupDepth(bool begin);
  OdInt32 groupDepth() const;
  // The undo mark count (the system variable UNDOMARKS).
  OdInt32 countMarks() const;

  OdInt32 currentMark() const;
  // A mark of 0 also clears the three state flags.
  void setCurrentMark(OdInt32 mark);
  OdUInt32 stateFlags() const;
  // Sets bits 1-2 (the undo-group state) from the value's bits 1-2.
  void setUndoGroupState(OdUInt32 bits);
  void setProgress(OdDbUndoProgress* progress);

  OdDbDatabase* database() const;
  // Stream position of the most recent record, -1 when there is none.
  OdInt32 lastRecordPosition() const;

 protected:
  OdDbUndoFiler(OdStreamBuf* stream, OdDbDatabase* database);
  ~OdDbUndoFiler() override;

 private:
  // Stream position as a back link; OdError 145 beyond the 32-bit range.
  OdInt32 backLinkHere();
  void replayTo(OdInt32 mark);

  OdInt32 m_currentMark = 0;
  OdUInt32 m_stateFlags = 0;
  OdInt32 m_backLinkSize = 0;
  OdInt32 m_lastRecord = -1;
  OdInt32 m_groupDepth = 0;
  OdDbUndoProgress* m_progress = nullptr;
  OdDbUndoFilerPtr m_redoRecorder;
  bool m_recovering = false;
};

// The database's recorder maker.
OdDbUndoFilerPtr newUndoRecorder(OdDbDatabase* database);
