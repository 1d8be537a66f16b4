// The header-variable accessors of the database and the one protocol every setter follows:
// validation, the unchanged-value short cut, the will-change notices, the write check, the undo
// record, the store and the changed notices. Undo records of these setters are replayed by
// odDbApplyHeaderUndoRecord.

#include "database/header/OdDbDatabaseHeaderAccess.h"

#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/core/OdRxEventImpl.h"
#include "database/header/SysvarChangeGuard.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"

#include <cstring>

namespace {

// Row positions in the table.
enum HvRow : int {
// Each row becomes kRow_ plus its id, numbered from 0 in table order. The same number indexes
// kHasSetter, the slot array and the array that headerVariableInfo returns, so these must all keep
// the order of ODDB_HEADER_TABLE.
#define ODDB_HV_ROW(X, id, kind, access, code, rule, c, i, m) kRow_##id,
  ODDB_HEADER_TABLE(ODDB_HV_ROW, 0)
#undef ODDB_HV_ROW
      kRowCount
};

// The row's access word is pasted onto this prefix, so each access word used in the table needs a
// line here. Own counts as having a setter because such a variable still has entries in the notice
// lists.
#define ODDB_HV_HAS_SETTER_Set true
#define ODDB_HV_HAS_SETTER_Own true
#define ODDB_HV_HAS_SETTER_Get false
#define ODDB_HV_HAS_SETTER(X, id, kind, access, code, rule, c, i, m) ODDB_HV_HAS_SETTER_##access,
constexpr bool kHasSetter[] = {ODDB_HEADER_TABLE(ODDB_HV_HAS_SETTER, 0)};
#undef ODDB_HV_HAS_SETTER

using VariableNotice = void (OdDbDatabaseImpl::*)(OdDbDatabase*);

// The notification operations of the variables' own notices, one per setter in setter order.
#define ODDB_HV_WILL_CHANGE(NAME) &OdDbDatabaseImpl::notifyWillChange_##NAME,
// ODDB_HEADER_VARIABLE_NOTICES takes two macros, one for each kind of notice. Passing ODDB_HV_NONE
// for one of them drops its names, so the same list fills either array.
#define ODDB_HV_CHANGED(NAME) &OdDbDatabaseImpl::notifyChanged_##NAME,
#define ODDB_HV_NONE(NAME)
// Indexed by setter slot, not by row. The assertion below compares only the number of entries, so
// the list must also name the variables in the order of the table's setter rows; otherwise a
// setter would send another variable's notice.
const VariableNotice kWillChangeNotices[] = {ODDB_HEADER_VARIABLE_NOTICES(ODDB_HV_WILL_CHANGE, ODDB_HV_NONE)};
const VariableNotice kChangedNotices[] = {ODDB_HEADER_VARIABLE_NOTICES(ODDB_HV_CHANGED, ODDB_HV_NONE)};
#undef ODDB_HV_WILL_CHANGE
#undef ODDB_HV_CHANGED
#undef ODDB_HV_NONE

// Counts at compile time, so that the static_assert can use the result.
constexpr int setterCount() {
  int count = 0;
  for (bool has : kHasSetter) count += has ? 1 : 0;
  return count;
}
// The notice lists name a will-change notice exactly for the variables with a setter.
static_assert(sizeof(kWillChangeNotices) / sizeof(kWillChangeNotices[0]) == setterCount());

// Position of each row among the setters, -1 without a setter.
struct SetterSlots {
  int slot[kRowCount];
  // Numbers the setter rows consecutively and skips the others. Flags of true, false, true give
  // the slots 0, -1, 1.
  SetterSlots() {
    int next = 0;
    for (int n = 0; n < kRowCount; ++n) slot[n] = kHasSetter[n] ? next++ : -1;
  }
};

// The table is built on the first call and then shared; C++ makes the initialization of a local
// static thread-safe. A row without a setter answers -1, which must not be used to index the
// notice arrays.
int setterSlot(int row) {
  static const SetterSlots slots;
  return slots.slot[row];
}

// The count is an output that is not needed here. There is no range check, so the row must be one
// of the HvRow positions below kRowCount.
const OdDbHeaderVariableInfo& rowInfo(int row) {
  int count = 0;
  return headerVariableInfo(count)[row];
}

// Answers a bare pointer that is kept alive by the reference in holder, so the caller must keep
// holder for as long as it uses the result. Null means that there is no event object; an object of
// another class throws.
OdRxEventImpl* eventObject(OdSmartPtr<OdRxEvent>& holder) {
  holder = findRxEventObject();
  if (holder.isNull()) return nullptr;
  OdSmartPtr<OdRxEventImpl> event = OdSmartPtr<OdRxEventImpl>::cast(holder);
  if (event.isNull()) throw OdError_NotThatKindOfClass(holder->classDescriptor(), OdRxEventImpl::desc());
  return event.heldObject();
}

// Unchanged-value comparison by type.
bool sameValue(double a, double b) { return a == b; }
bool sameValue(OdUInt8 a, OdUInt8 b) { return a == b; }
bool sameValue(OdInt16 a, OdInt16 b) { return a == b; }
bool sameValue(OdInt32 a, OdInt32 b) { return a == b; }
bool sameValue(OdUInt32 a, OdUInt32 b) { return a == b; }
// Points within the default tolerance count as unchanged, so a setter given such a tiny move
// stores nothing and sends no notice. The double overload, in contrast, compares exactly, and a
// NaN there never equals the stored value.
bool sameValue(const OdGePoint3d& a, const OdGePoint3d& b) { return a.isEqualTo(b, geDefaultTolerance); }
bool sameValue(const OdGeFlatPoint& a, const OdGeFlatPoint& b) { return a.isEqualTo(b, geDefaultTolerance); }
bool sameValue(const OdDbObjectId& a, const OdDbObjectId& b) { return a == b; }
bool sameValue(const OdCmColor& a, const OdCmColor& b) { return a == b; }
bool sameValue(const OdString& a, const OdString& b) { return a.compareWith(b) == 0; }

// Validation by the row's rule.
void validateInteger(const OdDbHeaderVariableInfo& row, const OdString& name, OdInt64 value) {
  switch (row.rule.kind) {
    case OdDbHvRule::kIntRange:
      // Both limits are allowed values. The comparison is made in 64 bits, so any 8, 16 or 32-bit
      // argument arrives here without loss.
      if (value < static_cast<OdInt64>(row.rule.low) || value > static_cast<OdInt64>(row.rule.high))
        throw makeSysvarRangeErrorInt(name, static_cast<OdInt32>(row.rule.low), static_cast<OdInt32>(row.rule.high));
      return;
    case OdDbHvRule::kLineweight:
      checkLineweightSysvar(SysvarChangeGuard(name, nullptr), static_cast<OdInt32>(value));
      return;
    case OdDbHvRule::kPointMode: {
      // Bits 32 and 64 may be combined freely with a shape from 0 to 4, so they are masked off
      // first. 98 is 64 + 32 + 2 and leaves 2, which passes; 37 leaves 5 and is refused. A
      // negative value stays negative after the mask and is refused too.
      const OdInt64 shape = value & ~static_cast<OdInt64>(32 | 64);
      if (shape < 0 || shape > 4) throw makeInvalidSysvarError(name);
      return;
    }
    default: return;
  }
}

void validate(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase*, OdUInt8 value) {
  validateInteger(row, name, value);
}
void validate(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase*, OdInt16 value) {
  validateInteger(row, name, value);
}
void validate(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase*, OdInt32 value) {
  validateInteger(row, name, value);
}
void validate(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase*, double value) {
  // The sign rules are written so that a NaN passes.
  switch (row.rule.kind) {
    case OdDbHvRule::kRealRange:
      checkRealSysvarRange(SysvarChangeGuard(name, nullptr), value, row.rule.low, row.rule.high);
      return;
    case OdDbHvRule::kPositive:
      // Zero is refused here but accepted by kNotNegative below.
      if (value <= 0.0) throw makeInvalidSysvarError(name);
      return;
    case OdDbHvRule::kNotNegative:
      if (value < 0.0) throw makeInvalidSysvarError(name);
      return;
    default: return;
  }
}
void validate(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* database,
              const OdDbObjectId& value) {
  // The guard holds the name, the database and the candidate id, and the row's rule selects which
  // one of its checks is run. A row with none of these rules runs no check in the switch.
  const SysvarChangeGuard guard(name, database, value);
  switch (row.rule.kind) {
    case OdDbHvRule::kLayerRecord: guard.requireLayerRecord(); return;
    case OdDbHvRule::kLinetypeRecord: guard.requireLinetypeRecord(); return;
    case OdDbHvRule::kDimStyleRecord: guard.requireDimStyleRecord(); return;
    case OdDbHvRule::kUcsRecord: guard.requireUcsRecord(); return;
    case OdDbHvRule::kTextStyleRecord: guard.requireTextStyleRecord(false); return;
    case OdDbHvRule::kMlineStyleEntry: guard.requireMlineStyleEntry(); return;
    case OdDbHvRule::kPlotStyleNameEntry: guard.requirePlotStyleNameEntry(); return;
    case OdDbHvRule::kTableStyleEntry: guard.requireTableStyleEntry(); return;
    case OdDbHvRule::kMLeaderStyleEntry: guard.requireMLeaderStyleEntry(); return;
    case OdDbHvRule::kVisualStyleEntry: guard.requireVisualStyleEntry(); return;
    case OdDbHvRule::kMaterialEntry: guard.requireMaterialEntry(); return;
    case OdDbHvRule::kDetailViewStyleEntry: guard.requireDetailViewStyleEntry(); return;
    case OdDbHvRule::kSectionViewStyleEntry: guard.requireSectionViewStyleEntry(); return;
    default: return;
  }
}
// Takes the types without an overload of their own, such as colors, strings and points, and checks
// nothing. An OdUInt32 also lands here, because the exact template match beats a conversion to one
// of the integer overloads.
template <class T>
void validate(const OdDbHeaderVariableInfo&, const OdString&, OdDbDatabase*, const T&) {}

// The width in which the old value of a 32-bit variable goes into its undo record: a byte when
// every valid value fits in one, 16 bits for LOFTNORMALS, else the whole value.
int int32UndoWidth(const OdDbHeaderVariableInfo& row) {
  // Used by both writeOld and readOld, which must agree on the width or the replay would read the
  // rest of the undo data from the wrong position. The name is tested first, so it wins over the
  // range. A range of 0 to 255 gives 8, while 0 to 256 or -1 to 10 gives 32.
  if (std::strcmp(row.name, "LOFTNORMALS") == 0) return 16;
  if (row.rule.kind == OdDbHvRule::kIntRange && row.rule.low >= 0.0 && row.rule.high <= 255.0) return 8;
  return 32;
}

void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo& row, OdUInt8 v) {
  // Bool and byte variables share the OdUInt8 overload, so only the row's kind tells which writer
  // to use. The OdUInt8 readOld makes the same choice.
  if (row.kind == OdDbHeaderKind::kBool)
    f->writeBool(v != 0);
  else
    f->writeUInt8(v);
}
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, OdInt16 v) { f->writeInt16(v); }
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo& row, OdInt32 v) {
  switch (int32UndoWidth(row)) {
    // Nothing is lost as long as the field holds a value within its row's range, since
    // int32UndoWidth answers 8 only for limits inside 0 to 255.
    case 8: f->writeUInt8(static_cast<OdUInt8>(v)); return;
    case 16: f->writeInt16(static_cast<OdInt16>(v)); return;
    default: f->writeInt32(v); return;
  }
}
// The filer call takes a signed value, so the bits are carried across: 4294967295 is written as
// -1, and readOld casts it back.
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, OdUInt32 v) { f->writeInt32(static_cast<OdInt32>(v)); }
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, double v) { f->writeDouble(v); }
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdGeFlatPoint& v) { f->writePoint2d(v); }
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdGePoint3d& v) { f->writePoint3d(v); }
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdDbObjectId& v) { f->writeHardPointerRef(v); }
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdString& v) { f->writeString(v); }
void writeOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdCmColor& v) { v.writeDwg(f); }

// For colors this overload is preferred to the template below, so the copy goes through assignFrom
// instead of the assignment operator.
void storeValue(OdCmColor& field, const OdCmColor& value) { field.assignFrom(value); }
template <class T, class V>
void storeValue(T& field, const V& value) {
  field = value;
}

// T is the type of the stored field and V that of the setter's argument. The field is a reference
// into the database's header, so it holds the old value up to storeValue and the new one
// afterwards.
template <class T, class V>
void runSetterProtocol(OdDbDatabase* database, int rowIndex, T& field, const V& value) {
  const OdDbHeaderVariableInfo& row = rowInfo(rowIndex);
  const OdString name(row.name);
  // A refused value throws here, before any notice, undo record or store. While changedByUndo()
  // answers true the check is skipped, so an old value being put back is not measured against the
  // rule.
  if (!database->changedByUndo()) validate(row, name, database, value);
  // Comes after the validation, so an invalid value throws even when it equals the stored one. A
  // valid equal value ends here without notices and without an undo record.
  if (sameValue(field, value)) return;

  const int slot = setterSlot(rowIndex);
  OdDbDatabaseImpl* impl = database->impl();
  // The general header notice goes first, then the variable's own, then the application-wide
  // event. The changed notices after the store keep the same order.
  impl->notifyHeaderVarWillChange(database, name);
  (impl->*kWillChangeNotices[slot])(database);
  OdSmartPtr<OdRxEvent> holder;
  if (OdRxEventImpl* event = eventObject(holder)) event->notifySysvarAboutToChange(database, name);

  // Must precede both the undo record and the store, so that a throw here leaves the field and the
  // undo data as they were.
  database->requireWritable(false, true);
  // The old value is recorded only while undo is not suspended, a record is open and the row has a
  // positive undo code. In the other cases the change is still made, but it cannot be replayed
  // from here.
  if (impl->m_undo.suspendCounter == 0 && impl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen) && row.undoCode > 0) {
    if (OdDbUndoFiler* recorder = OdDbDatabaseImpl::undoRecorder(database, false)) {
      // The record is the database's class descriptor, the 16-bit code and the old value, in that
      // order. odDbApplyHeaderUndoRecord starts at the value, with the code already read by its
      // caller.
      recorder->writeAddress(OdDbDatabase::desc());
      recorder->writeInt16(row.undoCode);
      // Must run before storeValue, while the field still holds the old value. The cast selects
      // the writeOld overload by the field's type and not by the type of the argument.
      writeOld(recorder, row, static_cast<const T&>(field));
    }
  }

  storeValue(field, value);

  impl->notifyHeaderVarChanged(database, name);
  (impl->*kChangedNotices[slot])(database);
  // The event object is looked up again instead of reusing the earlier pointer, because the
  // notices in between run other code that may have changed which object is registered.
  if (OdRxEventImpl* event = eventObject(holder)) event->notifySysvarChanged(database, name);
}

// Replay: reads the old value with the reader matching its writer and calls the setter.
template <class T>
T readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo& row, const T*);
// The unused pointer argument lets the compiler deduce T, since a return type alone cannot select
// a specialization. The primary template has no body, so a replayed type without a specialization
// here fails to link.
template <>
OdUInt8 readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo& row, const OdUInt8*) {
  return row.kind == OdDbHeaderKind::kBool ? static_cast<OdUInt8>(f->readBool() ? 1 : 0) : f->readUInt8();
}
template <>
OdInt16 readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdInt16*) {
  return f->readInt16();
}
template <>
OdInt32 readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo& row, const OdInt32*) {
  // Mirrors the OdInt32 writeOld. The byte is read as unsigned, so 200 comes back as 200, while
  // the 16-bit form keeps its sign.
  switch (int32UndoWidth(row)) {
    case 8: return f->readUInt8();
    case 16: return f->readInt16();
    default: return f->readInt32();
  }
}
template <>
OdUInt32 readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdUInt32*) {
  return static_cast<OdUInt32>(f->readInt32());
}
template <>
double readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const double*) {
  return f->readDouble();
}
template <>
OdGeFlatPoint readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdGeFlatPoint*) {
  return f->readPoint2d();
}
template <>
OdGePoint3d readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdGePoint3d*) {
  return f->readPoint3d();
}
template <>
OdDbObjectId readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdDbObjectId*) {
  return f->readHardPointerRef();
}
template <>
OdString readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdString*) {
  return f->readString();
}
template <>
OdCmColor readOld(OdDbDwgFiler* f, const OdDbHeaderVariableInfo&, const OdCmColor*) {
  OdCmColor color;
  color.readDwg(f);
  return color;
}

}  // namespace

// Getters; the one object row ("CANNOSCALE") answers from the current space, with the annotation
// scales.
#define ODDB_HV_GETTER_BODY(id, kind) \
  OdDbHv##kind OdDbDatabase::get##id() const { return m_pDbImpl->m_header.id; }
// Each name stands for the common body macro, and the arguments follow it when the row is
// expanded. A Double row with the id N thus yields getN(), returning m_header.N as OdDbHvDouble. A
// new kind used in the table needs its own line here.
#define ODDB_HV_GETTER_Double ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Byte ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Int16 ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Int32 ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_UInt64 ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Point2d ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Point3d ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Vector3d ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Id ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Color ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_String ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Guid ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Date ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Transparency ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Bool ODDB_HV_GETTER_BODY
#define ODDB_HV_GETTER_Char ODDB_HV_GETTER_BODY
// Expands to nothing, so a row of this kind gets no getter body from the table.
#define ODDB_HV_GETTER_Object(id, kind)
#define ODDB_HV_DEFINE_GETTER(X, id, kind, access, code, rule, c, i, m) ODDB_HV_GETTER_##kind(id, kind)
ODDB_HEADER_TABLE(ODDB_HV_DEFINE_GETTER, 0)
#undef ODDB_HV_DEFINE_GETTER

// Setters that follow the protocol; the Own rows are written below.
#define ODDB_HV_DEFINE_SETTER_Set(id, kind)                            \
  void OdDbDatabase::set##id(OdDbHvArg##kind value) {                  \
    runSetterProtocol(this, kRow_##id, m_pDbImpl->m_header.id, value); \
  }
#define ODDB_HV_DEFINE_SETTER_Own(id, kind)
#define ODDB_HV_DEFINE_SETTER_Get(id, kind)
#define ODDB_HV_DEFINE_SETTER(X, id, kind, access, code, rule, c, i, m) ODDB_HV_DEFINE_SETTER_##access(id, kind)
ODDB_HEADER_TABLE(ODDB_HV_DEFINE_SETTER, 0)
#undef ODDB_HV_DEFINE_SETTER

void OdDbDatabase::setTILEMODE(OdUInt8 value) {
  // This setter does not use runSetterProtocol, so it checks the range itself, and does so even
  // while changedByUndo() is true. 0 and 1 pass; 2 and above throw before anything is opened.
  if (value > 1) throw makeSysvarRangeErrorInt(OdString(OD_T("TILEMODE")), 0, 1);
  const OdUInt8 toModel = value;
  // Without this return, setting the present value would activate a layout again.
  if (toModel == m_pDbImpl->m_header.TILEMODE) return;
  // The tile mode follows the current layout: switching it makes the model layout or the current
  // paper layout current, and the activation stores TILEMODE and sends its notices.
  const OdDbObjectId blockId = toModel ? idOfModelSpace() : idOfPaperSpace();
  // Throws if the block table record cannot be opened; TILEMODE has not been touched at that
  // point.
  OdDbObjectPtr block = blockId.fetchObjectOrThrow(OdDb::kForRead);
  OdSmartPtr<OdDbBlockTableRecord> record = OdSmartPtr<OdDbBlockTableRecord>::cast(block);
  if (record.isNull()) throw OdError_NotThatKindOfClass(block->classDescriptor(), OdDbBlockTableRecord::desc());
  const OdDbObjectId layoutId = record->layoutId();
  // Both pointers refer to the same record, so both must be let go before the activation;
  // otherwise the record would still be held open for reading while activateLayout works. The
  // layout id has already been copied out.
  record = nullptr;
  block = nullptr;
  activateLayout(layoutId);
}

bool odDbApplyHeaderUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 code) {
  const OdDbHeaderVariableInfo* row = findHeaderVariableByUndoCode(code);
  // Each false answer in this function comes before anything is read from the filer, so the caller
  // still finds it positioned at the value. Code 136 is left to the caller even if a row carries
  // it.
  if (!row || code == 136) return false;
  int count = 0;
  // The subtraction gives a row number only because the found row lies in the array that
  // headerVariableInfo returns.
  const int rowIndex = static_cast<int>(row - headerVariableInfo(count));
  // Only Set rows get a case. If a setter changed 3 to 7, the record holds 3; the replay reads it
  // and calls the setter while the field holds 7, so with recording open the 7 is recorded in
  // turn.
  switch (rowIndex) {
// clang-format off
#define ODDB_HV_REPLAY_Set(id, kind)                                                             \
  case kRow_##id: {                                                                              \
    const auto old = readOld(undoFiler, *row, static_cast<const OdDbHv##kind*>(nullptr));      \
    database->set##id(old);                                                                      \
    return true;                                                                                 \
  }
// clang-format on
#define ODDB_HV_REPLAY_Own(id, kind)
// Own and Get rows expand to nothing here, so their codes fall to the default and answer false.
#define ODDB_HV_REPLAY_Get(id, kind)
#define ODDB_HV_REPLAY(X, id, kind, access, code, rule, c, i, m) ODDB_HV_REPLAY_##access(id, kind)
    ODDB_HEADER_TABLE(ODDB_HV_REPLAY, 0)
#undef ODDB_HV_REPLAY
    default: return false;
  }
}

namespace {

OdJulianDateTime toLocal(const OdJulianDateTime& universal) {
  OdJulianDateTime local = universal;
  // Only the out-of-range error is swallowed, so a time stamp that cannot be converted still gives
  // a result. Any other error passes on to the caller. The work is done on a copy, and the stored
  // universal time does not change.
  try {
    local.universalToLocal();
  } catch (const OdError& error) {
    if (error.code() != eOutOfRange) throw;
  }
  return local;
}

}  // namespace

OdJulianDateTime localCreationTime(const OdDbDatabase* database) {
  return toLocal(database->impl()->m_header.TDUCREATE);
}

OdJulianDateTime localUpdateTime(const OdDbDatabase* database) { return toLocal(database->impl()->m_header.TDUUPDATE); }

// Writes the header fields directly and not through the setter protocol, so it sends no notices
// and leaves no undo record.
void resetHeaderTimeStamps(OdDbDatabase* database) {
  OdDbHeaderVariables& header = database->impl()->m_header;
  OdJulianDateTime oneMillisecond;
  oneMillisecond.setDayAndMillis(0, 1);
  header.TDUCREATE.setToCurrentUniversal();
  // Copied from the creation time instead of reading the clock again, so the two stamps differ by
  // exactly the one millisecond added next.
  header.TDUUPDATE = header.TDUCREATE;
  header.TDUUPDATE.addDuration(oneMillisecond);
  header.TDINDWG = oneMillisecond;
  header.TDUSRTIMER = oneMillisecond;
}
