// Transactions, undo groups and marks, and undo and redo of a step.

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbObject.h"
#include "database/object/OdDbObjectCoreLink.h"
#include "database/object/OdDbObjectImpl.h"
#include "database/core/OdDbTransactionReactor.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdError.h"

// Holds bare pointers and no references: a reactor must be detached before it is destroyed.
struct OdDbTransactionReactorList {
  OdArray<OdDbTransactionReactor*> list;
};

// One entry of the list of objects taken into the open transactions, linked both ways because an
// inner commit walks it from the newest end and the outermost commit from the oldest.
struct OdDbDatabaseImpl::TransactionNode {
  OdDbObject* object = nullptr;  // holds one reference until dropped
  TransactionNode* older = nullptr;
  TransactionNode* newer = nullptr;
};

namespace {

using ObjImpl = OdDbObjectImpl;

OdDbDatabaseImpl* implOrThrow(const OdDbDatabase* database) {
  OdDbDatabaseImpl* impl = OdDbCoreLink::databaseImpl(const_cast<OdDbDatabase*>(database));
  if (!impl) throw OdError(eNoDatabase);
  return impl;
}

// A shared copy of the reactor list; a reactor detached during the loop is skipped.
template <class Call>
void notifyTransactionReactors(OdDbDatabaseImpl* impl, Call call) {
  const OdArray<OdDbTransactionReactor*> copy = impl->m_undo.reactors->list;
  for (OdDbTransactionReactor* r : copy) {
    bool live = false;
    // Read through a const reference because non-const access to an OdArray that shares its
    // buffer, as this one does with the copy, would make it duplicate the buffer.
    for (const OdDbTransactionReactor* x :
         static_cast<const OdArray<OdDbTransactionReactor*>&>(impl->m_undo.reactors->list))
      if (x == r) {
        live = true;
        break;
      }
    if (live) call(r);
  }
}

// The pointer is cleared before the release, since the release may destroy the object and run
// other code; a second call on the same node then does nothing.
void dropNodeObject(OdDbDatabaseImpl::TransactionNode* node) {
  OdDbObject* object = node->object;
  node->object = nullptr;
  if (object) object->releaseReference();
}

// Accepts nodes whose object was already dropped. Both ends are reset so that the next transaction
// starts with an empty list.
void freeTransactionNodes(OdDbDatabaseImpl::UndoState& state) {
  for (OdDbDatabaseImpl::TransactionNode* node = state.oldest; node;) {
    OdDbDatabaseImpl::TransactionNode* next = node->newer;
    dropNodeObject(node);
    delete node;
    node = next;
  }
  state.oldest = nullptr;
  state.newest = nullptr;
}

// The class tag of the database's own records.
OdRxClass* databaseRecordClass(OdDbDatabase*) { return OdDbDatabase::desc(); }

// Suppresses undo on the database object for a scope (when the database is an object).
class SuppressDatabaseUndo {
 public:
  explicit SuppressDatabaseUndo(OdDbDatabase* database) : m_object(OdDbCoreLink::databaseObject(database)) {
    if (m_object) m_object->suppressUndo(true);
  }
  ~SuppressDatabaseUndo() {
    if (m_object) m_object->suppressUndo(false);
  }
  SuppressDatabaseUndo(const SuppressDatabaseUndo&) = delete;
  SuppressDatabaseUndo& operator=(const SuppressDatabaseUndo&) = delete;

 private:
  OdDbObject* m_object;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The implementation's undo state.

OdDbDatabaseImpl::UndoState::UndoState() : reactors(new OdDbTransactionReactorList) {}

// The state owns one reference to its recorder, given up here, and the reactor list, but not the
// reactors in it.
OdDbDatabaseImpl::UndoState::~UndoState() {
  freeTransactionNodes(*this);
  delete reactors;
  if (recorder) recorder->releaseReference();
}

// Gives null while undo is suspended, even if a recorder exists, so callers record nothing just by
// testing the result. With create set, the first request makes the recorder.
OdDbUndoFiler* OdDbDatabaseImpl::undoRecorder(OdDbDatabase* database, bool create) {
  OdDbDatabaseImpl* impl = OdDbCoreLink::databaseImpl(database);
  if (!impl || impl->undoSuspended()) return nullptr;
  if (!impl->m_undo.recorder && create) {
    OdDbUndoFilerPtr made = newUndoRecorder(database);
    // Surrender passes the smart pointer's reference on to the state, so no extra reference is
    // added.
    impl->m_undo.recorder = made.surrender();
  }
  return impl->m_undo.recorder;
}

void OdDbDatabaseImpl::setUndoRecorder(OdDbUndoFiler* recorder) {
  if (recorder == m_undo.recorder) return;
  // The new recorder is referenced and stored before the old one is released, so the state never
  // points at a recorder that is already gone.
  if (recorder) recorder->addReference();
  OdDbUndoFiler* old = m_undo.recorder;
  m_undo.recorder = recorder;
  if (old) old->releaseReference();
}

// Suspensions nest: after two calls with true and one with false the counter is 1 and undo is
// still off.
void OdDbDatabaseImpl::suspendUndo(bool suspend) {
  if (suspend) {
    __atomic_add_fetch(&m_undo.suspendCounter, 1, __ATOMIC_SEQ_CST);
    return;
  }
  int v = __atomic_load_n(&m_undo.suspendCounter, __ATOMIC_SEQ_CST);
  // A failed exchange reloads v, so the loop retries with the current count and stops at 0. A
  // surplus resume thus leaves 0; going to -1 would count as suspended, because the test is for
  // any value other than zero.
  while (v > 0 &&
         !__atomic_compare_exchange_n(&m_undo.suspendCounter, &v, v - 1, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
  }
}

// The database object's own suppression counter suspends its undo as well.
bool OdDbDatabaseImpl::undoSuspended() const {
  return __atomic_load_n(&m_undo.suspendCounter, __ATOMIC_SEQ_CST) != 0 || m_undoSuppressCounter.value() != 0;
}

// Appends at the newest end, so the list stays in order of entry, and takes the reference that
// dropNodeObject gives back. There is no check for duplicates: an object entered twice has two
// nodes and two references.
void OdDbDatabaseImpl::addTransactionObject(OdDbObject* object) {
  auto* node = new TransactionNode();
  node->object = object;
  object->addReference();
  node->older = m_undo.newest;
  if (m_undo.newest)
    m_undo.newest->newer = node;
  else
    m_undo.oldest = node;
  m_undo.newest = node;
}

// ---------------------------------------------------------------------------------------------
// Transactions.

void OdDbDatabase::beginTransactionScope() {
  OdDbDatabaseImpl* impl = implOrThrow(this);
  notifyTransactionReactors(impl, [&](OdDbTransactionReactor* r) { r->beforeBegin(this); });
  // The depth is raised before the mark is written, so the first transaction writes mark 1 and one
  // nested in it mark 2. Rolling back undoes to the mark equal to its own depth.
  ++impl->m_undo.depth;
  if (OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(this, true)) recorder->beginMark(impl->m_undo.depth);
  notifyTransactionReactors(impl, [&](OdDbTransactionReactor* r) { r->afterBegin(this); });
}

void OdDbDatabase::commitTransactionScope() {
  OdDbDatabaseImpl* impl = implOrThrow(this);
  OdDbDatabaseImpl::UndoState& state = impl->m_undo;
  // Tested before any notice, so reactors never hear of a commit that has no transaction.
  if (state.depth == 0) throw OdError(eNoActiveTransactions);
  notifyTransactionReactors(impl, [&](OdDbTransactionReactor* r) { r->beforeCommit(this); });
  const int outer = state.depth - 1;
  if (outer == 0) notifyTransactionReactors(impl, [&](OdDbTransactionReactor* r) { r->outermostCommitting(this); });

  if (outer > 0) {
    // Inner commit: objects entered at a lower depth end the walk.
    for (OdDbDatabaseImpl::TransactionNode* node = state.newest; node; node = node->older) {
      if (!node->object) continue;
      ObjImpl* oi = ObjImpl::getImpl(node->object);
      // Committing depth 3 gives outer 2: an object with add mark 3 is lowered to 2 and the walk
      // goes on, while one with mark 2 or 1 already belongs further out and ends it. This relies
      // on newer nodes not having lower marks than older ones.
      const bool stop = !(outer < oi->m_transactionAddMark);
      if (!stop) oi->m_transactionAddMark = outer;
      if (outer < oi->m_undoTransactionMark) oi->m_undoTransactionMark = outer;
      if (stop) break;
    }
  } else {
    // Closing an object may enter further objects; they join at the newer end and are reached too.
    for (OdDbDatabaseImpl::TransactionNode* node = state.oldest; node; node = node->newer) {
      OdDbObject* object = node->object;
      if (!object) continue;
      ObjImpl* oi = ObjImpl::getImpl(object);
      if (outer < oi->m_transactionAddMark) oi->m_transactionAddMark = outer;
      if (outer < oi->m_undoTransactionMark) oi->m_undoTransactionMark = outer;
      // The flag goes before the close, so code run by the close no longer sees the object as held
      // by the transaction.
      if (oi->flagSet(ObjImpl::kInTransaction)) {
        oi->setFlags(ObjImpl::kInTransaction, false);
        // The node's reference keeps the object open; one that is not has nothing to close.
        if (oi->flagSet(ObjImpl::kOpen)) {
          object->closeAfterUse();
          oi->setFlags(ObjImpl::kOpenForWrite);
        }
      }
      // Only the object is dropped here; the node stays linked so that the walk can still follow
      // it to nodes added during the close.
      dropNodeObject(node);
    }
    freeTransactionNodes(state);
  }
  // Lowered only after the objects are closed, so whatever runs during the close still sees the
  // transaction as open; afterCommit is the first notice to see the new depth.
  --state.depth;
  notifyTransactionReactors(impl, [&](OdDbTransactionReactor* r) { r->afterCommit(this); });
}

// Undoes the changes back to this depth's mark. Objects are closed and let go only when the
// outermost transaction ends; after an inner rollback they stay in the list.
void OdDbDatabase::rollBackTransactionScope() {
  OdDbDatabaseImpl* impl = implOrThrow(this);
  OdDbDatabaseImpl::UndoState& state = impl->m_undo;
  if (state.depth == 0) throw OdError(eNoActiveTransactions);
  notifyTransactionReactors(impl, [&](OdDbTransactionReactor* r) { r->beforeRollBack(this); });
  if (state.newest) {
    if (OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(this, false)) {
      // Holds the recorder for the length of the replay, and the suppression keeps the replay's
      // changes to the database object from being recorded as new undo.
      OdDbUndoFilerPtr hold(recorder);
      SuppressDatabaseUndo suppress(this);
      recorder->undoToMark(state.depth);
    }
  }
  if (state.depth == 1) {
    for (OdDbDatabaseImpl::TransactionNode* node = state.oldest; node; node = node->newer) {
      OdDbObject* object = node->object;
      if (!object) continue;
      ObjImpl* oi = ObjImpl::getImpl(object);
      if (oi->flagSet(ObjImpl::kInTransaction)) {
        oi->setFlags(ObjImpl::kInTransaction, false);
        if (oi->flagSet(ObjImpl::kOpen)) object->closeAfterUse();
      }
      dropNodeObject(node);
    }
    freeTransactionNodes(state);
  }
  --state.depth;
  notifyTransactionReactors(impl, [&](OdDbTransactionReactor* r) { r->afterRollBack(this); });
}

// A database without an implementation answers 0, where the operations above throw.
int OdDbDatabase::openTransactionCount() const {
  const OdDbDatabaseImpl* impl = OdDbCoreLink::databaseImpl(const_cast<OdDbDatabase*>(this));
  return impl ? impl->m_undo.depth : 0;
}

// Duplicates are kept: a reactor attached twice is told twice, and each detach removes one entry,
// the earliest.
void OdDbDatabase::attachTransactionReactor(OdDbTransactionReactor* reactor) {
  implOrThrow(this)->m_undo.reactors->list.append(reactor);
}

void OdDbDatabase::detachTransactionReactor(OdDbTransactionReactor* reactor) {
  OdArray<OdDbTransactionReactor*>& list = implOrThrow(this)->m_undo.reactors->list;
  const OdArray<OdDbTransactionReactor*>& view = list;
  for (unsigned i = 0; i < view.length(); ++i) {
    if (view[i] == reactor) {
      list.removeAt(i);
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Undo groups and marks.

void OdDbDatabase::markUndoGroup(bool begin) {
  OdDbDatabaseImpl* impl = implOrThrow(this);
  // Groups are refused inside a transaction except during playback, because redoLastStep replays
  // its records, groups included, within a transaction of its own.
  if (impl->m_undo.depth > 0 && !impl->undoStateBit(OdDbDatabaseImpl::kUndoPlayback))
    throw OdError(eTransactionIsActive);
  if (OdDbObject* self = OdDbCoreLink::databaseObject(this)) self->requireWritable(false, true);
  if (OdDbUndoFiler* recorder = recorderForTaggedRecord()) {
    // The record is the class tag, an opcode of -2 for begin or -1 for end, and the group depth as
    // 32 bits. applyMarkUndoRecord reads it back in this form, so the two must change together.
    recorder->writeAddress(databaseRecordClass(this));
    recorder->writeInt16(begin ? -2 : -1);
    const OdInt32 groupDepth = recorder->changeGroupDepth(begin);
    recorder->writeInt32(groupDepth);
    impl->setUndoStateBit(OdDbDatabaseImpl::kUndoGroupOpen, begin ? true : groupDepth == 0);
  } else {
    impl->setUndoStateBit(OdDbDatabaseImpl::kUndoGroupOpen, begin);
  }
}

void OdDbDatabase::writeUndoMark() {
  if (OdDbObject* self = OdDbCoreLink::databaseObject(this)) self->requireWritable(false, true);
  if (OdDbUndoFiler* recorder = recorderForTaggedRecord()) {
    recorder->writeAddress(databaseRecordClass(this));
    // Opcode -3 carries no data after it, and the replay accordingly reads none.
    recorder->writeInt16(-3);
  }
}

// Mark 0 separates the steps that undoLastStep takes back one at a time. Inside a transaction
// nothing is written, as marks there carry the transaction depth.
void OdDbDatabase::finishUndoStep() {
  if (openTransactionCount() != 0) return;
  if (OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(this, true)) recorder->beginMark(0);
}

int OdDbDatabase::undoMarkCount() const {
  const OdDbDatabaseImpl* impl = OdDbCoreLink::databaseImpl(const_cast<OdDbDatabase*>(this));
  return impl && impl->m_undo.recorder ? impl->m_undo.recorder->countMarks() : 0;
}

// Gives a recorder only while a record is open to write into and undo is not suspended. It never
// creates one, so the result may be null.
OdDbUndoFiler* OdDbDatabase::recorderForTaggedRecord() const {
  const OdDbDatabaseImpl* impl = OdDbCoreLink::databaseImpl(const_cast<OdDbDatabase*>(this));
  if (!impl || impl->undoSuspended() || !impl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen)) return nullptr;
  return impl->m_undo.recorder;
}

// ---------------------------------------------------------------------------------------------
// Undo and redo of a step.

void OdDbDatabase::undoLastStep() {
  OdDbDatabaseImpl* impl = implOrThrow(this);
  // Inside a transaction the call returns quietly; with nothing to undo it throws.
  if (impl->m_undo.depth > 0) return;
  OdDbUndoFilerPtr undo(impl->m_undo.recorder);
  if (undo.isNull() || !undo->hasRecords()) throw OdError(eUndoOperationIsNotAvailable);
  // With the redo recorder made current, the changes made by the replay are recorded there, which
  // is what makes the step redoable. If there is none, recording is suppressed on the database
  // object instead.
  OdDbUndoFilerPtr redo = undo->redoRecorder(true);
  OdDbObject* self = OdDbCoreLink::databaseObject(this);
  if (!redo.isNull())
    impl->setUndoRecorder(redo);
  else if (self)
    self->suppressUndo(true);

  // Whatever the replay does, the undo recorder becomes current again.
  struct Restore {
    // Bare pointers are enough: the smart pointers above were declared earlier and so outlive this
    // guard.
    OdDbDatabaseImpl* impl;
    OdDbUndoFiler* undo;
    OdDbUndoFiler* redo;
    OdDbObject* self;
    ~Restore() {
      impl->setUndoStateBit(OdDbDatabaseImpl::kUndoPlayback, false);
      if (redo)
        undo->setRedoRecorder(redo);
      else if (self)
        self->suppressUndo(false);
      impl->setUndoRecorder(undo);
    }
  } restore{impl, undo.heldObject(), redo.heldObject(), self};

  impl->setUndoStateBit(OdDbDatabaseImpl::kUndoPlayback, true);
  // Opens a step in the redo recorder before the replay writes to it, so that one redo takes back
  // exactly this undo.
  if (OdDbUndoFiler* current = OdDbDatabaseImpl::undoRecorder(this, false)) current->beginMark(0);
  undo->undoToMark(0);
}

void OdDbDatabase::redoLastStep() {
  OdDbDatabaseImpl* impl = implOrThrow(this);
  if (impl->m_undo.depth > 0) return;
  OdDbUndoFilerPtr current(impl->m_undo.recorder);
  if (current.isNull()) return;
  OdDbUndoFilerPtr redo = current->redoRecorder(false);
  // Having nothing to redo is no error, unlike undoLastStep with nothing to undo.
  if (redo.isNull() || !redo->hasRecords()) return;

  struct Restore {
    OdDbDatabaseImpl* impl;
    OdDbUndoFiler* current;
    OdDbUndoFiler* redo;
    ~Restore() {
      impl->setUndoStateBit(OdDbDatabaseImpl::kUndoPlayback, false);
      // Ties the redo recorder to the current one again after the replay has recorded into it, so
      // that further steps can still be redone.
      current->setRedoRecorder(redo);
    }
  } restore{impl, current.heldObject(), redo.heldObject()};

  impl->setUndoStateBit(OdDbDatabaseImpl::kUndoPlayback, true);
  // Starts a new step in the undo recorder, so the redone changes can be undone again as one step.
  // The replay runs in a transaction so that an exception from it rolls back what was already
  // redone.
  current->beginMark(0);
  beginTransactionScope();
  try {
    redo->undoToMark(0);
    commitTransactionScope();
  } catch (...) {
    rollBackTransactionScope();
    throw;
  }
}

// ---------------------------------------------------------------------------------------------
// Replay of the database's marks and undo groups.

bool OdDbDatabaseImpl::applyMarkUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 opcode) {
  // Each opcode must read exactly the data written after it, even when the value is not used;
  // otherwise the next read would start in the wrong place. False means the opcode is not one
  // handled here.
  switch (opcode) {
    case 0: {
      const OdInt32 mark = undoFiler->readInt32();
      // Marks only mean something to the recorder being replayed.
      if (undoFiler->kindOfFiler() == OdDbFiler::kUndoFiler)
        static_cast<OdDbUndoFiler*>(undoFiler)->setCurrentMark(mark);
      return true;
    }
    case -1:
    case -2:
      undoFiler->readInt32();  // the group depth when it was written
      return true;
    case -3: return true;
    default: (void)database; return false;
  }
}

void OdDbDatabaseImpl::fireObjectsSwapped(const OdDbObject* object, const OdDbObject* other, OdDbDatabase* database) {
  notifyTransactionReactors(this, [&](OdDbTransactionReactor* r) { r->objectsSwapped(object, other, database); });
}
