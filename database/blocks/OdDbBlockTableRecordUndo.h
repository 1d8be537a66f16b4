#pragma once
// The block table record's own undo entries: the class, a 16-bit opcode and its data.

#include "runtime/base/OdTypes.h"

class OdDbBlockTableRecord;
class OdDbObject;
class OdDbUndoFiler;

enum : OdInt16 {
  kBlockUndoStoredName = 0,
  kBlockUndoAddEntity = 1,
  kBlockUndoReAddEntity = 2,
  kBlockUndoMoveIn = 3,
  kBlockUndoMoveInAgain = 4,
  kBlockUndoEntityList = 5,
  kBlockUndoAddReference = 6,
  kBlockUndoReAddReference = 7,
  kBlockUndoRemoveReference = 8,
  kBlockUndoReRemoveReference = 9
};

// The write check without the automatic whole-object record; with a recorder, the class and the
// opcode are written and the recorder is answered for the data. Null when nothing is recorded.
OdDbUndoFiler* blockRecordUndoEntry(OdDbBlockTableRecord* record, OdInt16 opcode);

// The write check with no undo record at all (a header written without data would break the
// undo stream).
void writeCheckWithoutUndo(OdDbObject* object);
