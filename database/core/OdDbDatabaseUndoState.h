#pragma once
// The undo state of a database for the code that records or replays its undo records: the
// recorder, its suspension and the open undo group. A view of the database's implementation.

class OdDbDatabase;
class OdDbUndoFiler;

class OdDbDatabaseUndoState {
 public:
  // The view of a database; null for null.
  static OdDbDatabaseUndoState* of(const OdDbDatabase* database);

  // The recorder as held (null before the first record).
  OdDbUndoFiler* recorder() const;
  // The recorder, made when missing and asked for; null while undo is suspended.
  static OdDbUndoFiler* undoRecorder(OdDbDatabase* database, bool create);
  // Suspensions count: each suspendUndo(true) needs its suspendUndo(false).
  void suspendUndo(bool suspend);
  bool undoSuspended() const;
  void setUndoGroupOpen(bool open);
  // Whether the last write check opened an undo record for its caller.
  void setUndoRecordOpen(bool open);
  // Marks the drawing changed: the next recording write check records even at a saved depth.
  void forceNextRecord();

 protected:
  // Only the database's implementation is one.
  OdDbDatabaseUndoState() = default;
  ~OdDbDatabaseUndoState() = default;
  OdDbDatabaseUndoState(const OdDbDatabaseUndoState&) = delete;
  OdDbDatabaseUndoState& operator=(const OdDbDatabaseUndoState&) = delete;
};
