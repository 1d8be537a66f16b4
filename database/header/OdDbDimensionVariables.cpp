// The dimension variables of the database: their name list, defaults, accessors and undo replay, the
// setters of "TEXTSIZE" and "TEXTSTYLE" (which keep the current text style's prior size in step),
// and the legacy "DIMFIT" and "DIMUNIT" values of old files.
//
// A dimension-variable setter differs from a header setter in its order: it validates always (undo
// playback included), then compares, runs the write check and writes its undo record, and only then
// sends the will-change notices.

#include "database/header/OdDbDimensionVariables.h"
#include "database/header/OdDimLegacyUnits.h"

#include <cmath>
#include <cstring>
#include <type_traits>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/core/OdDbDatabaseReactor.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "database/header/OdDbVariableNotices.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/core/OdRxEventImpl.h"
#include "database/header/OdDimensionInfo.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/header/SysvarChangeGuard.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"

namespace {

// The row index added to 274 gives the undo code: DIMALTD is row 2, so its code is 276, and the
// last row, 77, has 351. Moving a row changes the codes of the rows it passes.
#define ODDB_DV_INFO(X, id, kind, rule, i, m) \
  {#id, OdDbHeaderKind::k##kind, static_cast<OdInt16>(kOdDbFirstDimensionUndoCode + kDimRow_##id), rule},
// The 0 fills the table's pass-through argument X, which these expansions ignore.
const OdDbHeaderVariableInfo kDimRows[] = {ODDB_DIMENSION_TABLE(ODDB_DV_INFO, 0)};
#undef ODDB_DV_INFO

// The notice list names the same variables in the same order as the table.
#define ODDB_DV_NAME(X, id, kind, rule, i, m) #id,
constexpr const char* kTableNames[] = {ODDB_DIMENSION_TABLE(ODDB_DV_NAME, 0)};
#undef ODDB_DV_NAME
#define ODDB_DV_NOTICE_NAME(NAME) #NAME,
constexpr const char* kNoticeNames[] = {ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_DV_NOTICE_NAME)};
#undef ODDB_DV_NOTICE_NAME
// The walk stops at the first difference or at the end of the first text, and the texts are equal
// if both stand at their terminator there. "DIMBLK" against "DIMBLK1" stops at 0 against '1' and
// gives false.
constexpr bool sameNoticeText(const char* a, const char* b) {
  for (; *a && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}
constexpr bool listsAgree() {
  // Both arrays hold pointers, so equal sizes mean equal counts. This has to be tested first,
  // because the loop indexes both arrays by the length of one.
  if (sizeof(kTableNames) != sizeof(kNoticeNames)) return false;
  for (std::size_t n = 0; n < sizeof(kTableNames) / sizeof(kTableNames[0]); ++n)
    if (!sameNoticeText(kTableNames[n], kNoticeNames[n])) return false;
  return true;
}
// The setters index the notice arrays below by table row, while those arrays are built from the
// notice list. If the two orders differed, a change to one variable would send the notice of
// another, so the build stops instead.
static_assert(listsAgree(), "the dimension notices must follow the dimension-variable table");
static_assert(kDimRowCount == 78);

using DimVariableNotice = OdDbVariableNotice;
#define ODDB_DV_WILL(NAME) &OdDbDatabaseImpl::notifyWillChange_##NAME,
#define ODDB_DV_CHANGED(NAME) &OdDbDatabaseImpl::notifyChanged_##NAME,
// Member-function pointers, with entry n belonging to row n of kDimRows.
const DimVariableNotice kWillChange[] = {ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_DV_WILL)};
const DimVariableNotice kChanged[] = {ODDB_DIMENSION_VARIABLE_NOTICES(ODDB_DV_CHANGED)};
#undef ODDB_DV_WILL
#undef ODDB_DV_CHANGED

// Defaults.
void storeDefault(OdInt16& field, int value) { field = static_cast<OdInt16>(value); }
// The storeDefault overloads are chosen by the type of the field, so one macro line can serve
// every row of the table. A new field type needs an overload here.
void storeDefault(OdUInt8& field, int value) { field = static_cast<OdUInt8>(value); }
void storeDefault(double& field, double value) { field = value; }
// The table gives the character as its code: 46 becomes '.' for imperial drawings and 44 becomes
// ',' for metric ones.
void storeDefault(OdChar& field, int value) { field = static_cast<OdChar>(value); }
void storeDefault(OdInt32& field, int value) { field = value; }
void storeDefault(OdString& field, const OdChar* value) { field = OdString(value); }
// The table value is ignored: an id always starts as null.
void storeDefault(OdDbObjectId& field, int) { field.setNull(); }
// The top byte of the raw value is the colour method and the lower 24 bits are dropped: 0xC1000000
// >> 24 is 0xC1, or 193.
void storeDefault(OdCmColor& field, OdUInt32 raw) { field = OdCmColor::constructWithMethod(raw >> 24); }

// Of the kinds only the reals can hold a number that is not finite.
template <class T, class V>
bool takeNotFinite(T& field, const V& value, bool apply, OdString& taken) {
  // Decided at compile time, so that the casts to double are not compiled for strings, ids and
  // colours, which have no such conversion.
  if constexpr (std::is_same_v<T, double>) {
    if (std::isfinite(field)) return false;
    // The text is made whether or not the value is applied, so a dry run reports the same defaults
    // that a real run stores.
    taken = odDbTakenValueText(static_cast<double>(value));
    if (apply) field = static_cast<double>(value);
    return true;
  } else {
    (void)field, (void)value, (void)apply, (void)taken;
    return false;
  }
}

// Unchanged-value comparison by type: exact, strings by ordinal comparison.
bool sameDimValue(OdInt16 a, OdInt16 b) { return a == b; }
bool sameDimValue(OdUInt8 a, OdUInt8 b) { return a == b; }
// Exact equality has two edge cases: -0.0 counts as unchanged against 0.0, while a NaN differs
// even from a NaN, so setting it again goes through the full change.
bool sameDimValue(double a, double b) { return a == b; }
bool sameDimValue(OdChar a, OdChar b) { return a == b; }
bool sameDimValue(OdInt32 a, OdInt32 b) { return a == b; }
bool sameDimValue(const OdString& a, const OdString& b) { return a.compareWith(b) == 0; }
bool sameDimValue(const OdDbObjectId& a, const OdDbObjectId& b) { return a == b; }
bool sameDimValue(const OdCmColor& a, const OdCmColor& b) { return a == b; }

// Validation by the row's rule; the name is the lower-case text.
void validateDimInteger(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* database,
                        OdInt64 value) {
  switch (row.rule.kind) {
    case OdDbHvRule::kIntRange:
      // Both ends are allowed: with limits 0 and 4, DIMTAD accepts 4 and refuses 5. The comparison
      // is made in 64 bits, which holds each of the three integer field types.
      if (value < static_cast<OdInt64>(row.rule.low) || value > static_cast<OdInt64>(row.rule.high))
        throw makeSysvarRangeErrorInt(name, static_cast<OdInt32>(row.rule.low), static_cast<OdInt32>(row.rule.high));
      return;
    case OdDbHvRule::kLineweight:
      checkLineweightSysvar(SysvarChangeGuard(name, database), static_cast<OdInt32>(value));
      return;
    default: return;
  }
}
void validateDimValue(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* db, OdInt16 v) {
  validateDimInteger(row, name, db, v);
}
void validateDimValue(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* db, OdUInt8 v) {
  validateDimInteger(row, name, db, v);
}
void validateDimValue(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* db, OdInt32 v) {
  validateDimInteger(row, name, db, v);
}
void validateDimValue(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* db, double v) {
  // Written so that a NaN passes, as the real rules of the header do.
  switch (row.rule.kind) {
    case OdDbHvRule::kRealRange:
      checkRealSysvarRange(SysvarChangeGuard(name, db), v, row.rule.low, row.rule.high);
      return;
    case OdDbHvRule::kToleratedRealRange:
      // A value inside the tolerance is accepted and stored as given, not moved to the limit. For
      // DIMJOGANG 0.08726646255 is about 5e-11 below the lower limit and passes. The error quotes
      // the limits without the tolerance.
      if (v < row.rule.low - 1e-10 || v > row.rule.high + 1e-10)
        throw makeSysvarRangeErrorReal(name, row.rule.low, row.rule.high);
      return;
    case OdDbHvRule::kPositive:
      // Zero is refused here, unlike in the next rule, which accepts it: DIMTXT cannot be 0, but
      // DIMSCALE can.
      if (v <= 0.0) throw makeInvalidSysvarError(name);
      return;
    case OdDbHvRule::kNotNegative:
      if (v < 0.0) throw makeInvalidSysvarError(name);
      return;
    default: return;
  }
}
void validateDimValue(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* db,
                      const OdDbObjectId& v) {
  const SysvarChangeGuard guard(name, db, v);
  switch (row.rule.kind) {
    case OdDbHvRule::kBlockRecordOrNull: guard.requireBlockRecord(); return;
    case OdDbHvRule::kTextStyleRecordOrNull: guard.requireTextStyleRecord(true); return;
    case OdDbHvRule::kLinetypeRecordOrNull:
      // A null id is accepted before the database is asked for its linetype table, so clearing
      // DIMLTYPE does not depend on that lookup.
      if (v.isNull()) return;
      guard.requireRecordInTable(guard.requireDatabase()->idOfLinetypeTable(), true);
      return;
    default: return;
  }
}
// Takes the types without an overload above: characters, texts and colours. Any other type added
// without its own overload also lands here, and its rule is then not run.
template <class T>
void validateDimValue(const OdDbHeaderVariableInfo&, const OdString&, OdDbDatabase*, const T&) {}

// The old value in the undo record. The one-byte variables keep their whole byte, so that a bool
// variable holding 2 comes back as 2.
void writeOldDimValue(OdDbDwgFiler* f, OdInt16 v) { f->writeInt16(v); }
void writeOldDimValue(OdDbDwgFiler* f, OdUInt8 v) { f->writeUInt8(v); }
void writeOldDimValue(OdDbDwgFiler* f, double v) { f->writeDouble(v); }
void writeOldDimValue(OdDbDwgFiler* f, OdChar v) { f->writeInt16(static_cast<OdInt16>(v)); }
void writeOldDimValue(OdDbDwgFiler* f, OdInt32 v) { f->writeInt32(v); }
void writeOldDimValue(OdDbDwgFiler* f, const OdString& v) { f->writeString(v); }
void writeOldDimValue(OdDbDwgFiler* f, const OdDbObjectId& v) { f->writeHardPointerRef(v); }
void writeOldDimValue(OdDbDwgFiler* f, const OdCmColor& v) { v.writeDwg(f); }

// The pointer parameter is a tag that selects the overload, since overloads cannot differ by
// return type alone. The replay passes null, so it must not be dereferenced. Each reader must
// consume exactly what the matching writeOldDimValue wrote.
OdInt16 readOldDimValue(OdDbDwgFiler* f, const OdInt16*) { return f->readInt16(); }
OdUInt8 readOldDimValue(OdDbDwgFiler* f, const OdUInt8*) { return f->readUInt8(); }
double readOldDimValue(OdDbDwgFiler* f, const double*) { return f->readDouble(); }
OdChar readOldDimValue(OdDbDwgFiler* f, const OdChar*) {
  // The step through the unsigned type keeps codes above 0x7FFF from being sign-extended, whatever
  // the width of OdChar: 0x8000 is written as -32768 and comes back as 0x8000.
  return static_cast<OdChar>(static_cast<OdUInt16>(f->readInt16()));
}
OdInt32 readOldDimValue(OdDbDwgFiler* f, const OdInt32*) { return f->readInt32(); }
OdString readOldDimValue(OdDbDwgFiler* f, const OdString*) { return f->readString(); }
OdDbObjectId readOldDimValue(OdDbDwgFiler* f, const OdDbObjectId*) { return f->readHardPointerRef(); }
OdCmColor readOldDimValue(OdDbDwgFiler* f, const OdCmColor*) {
  OdCmColor color;
  color.readDwg(f);
  return color;
}

// Colours are copied with assignFrom; being no template, this overload wins over the general one
// below.
void storeDimVariable(OdCmColor& field, const OdCmColor& value) { field.assignFrom(value); }
template <class T, class V>
void storeDimVariable(T& field, const V& value) {
  field = value;
}

OdString lowerName(const char* name) {
  // The buffer starts zeroed and the loop leaves its last byte alone, so the text is always
  // terminated. A name of more than 31 characters would be cut; the longest in the table,
  // DIMTXTDIRECTION, has 15.
  char buffer[32] = {};
  for (std::size_t n = 0; name[n] && n + 1 < sizeof(buffer); ++n)
    buffer[n] = (name[n] >= 'A' && name[n] <= 'Z') ? static_cast<char>(name[n] - 'A' + 'a') : name[n];
  return OdString(buffer);
}

template <class T, class V>
void runDimensionSetter(OdDbDatabase* database, int rowIndex, T& field, const V& value) {
  const OdDbHeaderVariableInfo& row = kDimRows[rowIndex];
  // Because this comes before the comparison, setting a field to the value it already holds still
  // throws if that value breaks the rule. That can happen, as the defaults and the legacy values
  // are stored without checks. The error carries the lower-case name, the notices the upper-case
  // one.
  validateDimValue(row, lowerName(row.name), database, value);
  if (sameDimValue(field, value)) return;
  const OdString name(row.name);

  // If this throws, there is no undo record, no notice and no change to the field.
  database->requireWritable(false, true);
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(database)) {
    // The record is the class address, the code and the old value, in that order.
    // odDbApplyDimensionUndoRecord is given the code and reads the value that follows it.
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(row.undoCode);
    // Must run before the store, while the field still holds the old value. The cast makes the
    // field's type, not the argument's, choose the format.
    writeOldDimValue(recorder, static_cast<const T&>(field));
  }

  // A reactor that reads the variable during this notice gets the old value, and during the
  // changed notice the new one.
  odDbNotifyVariableWillChange(database, name, kWillChange[rowIndex]);
  storeDimVariable(field, value);
  odDbNotifyVariableChanged(database, name, kChanged[rowIndex]);
}

// The caller's holder keeps the reference that makes the returned raw pointer valid, so it must
// outlive every use of that pointer. Null means that there is no event object to notify.
OdRxEventImpl* dimEventObject(OdSmartPtr<OdRxEvent>& holder) {
  holder = findRxEventObject();
  if (holder.isNull()) return nullptr;
  OdSmartPtr<OdRxEventImpl> event = OdSmartPtr<OdRxEventImpl>::cast(holder);
  if (event.isNull()) throw OdError_NotThatKindOfClass(holder->classDescriptor(), OdRxEventImpl::desc());
  return event.heldObject();
}

}  // namespace

// clang-format off
#define ODDB_DV_VALIDATE(T)                                                                          \
  void odDbValidateDimensionValue(const OdDbHeaderVariableInfo& row, const OdString& name, OdDbDatabase* database, \
                                  T value) {                                                             \
    validateDimValue(row, name, database, value);                                                                \
  }
// clang-format on
ODDB_DV_VALIDATE(OdInt16)
ODDB_DV_VALIDATE(OdUInt8)
ODDB_DV_VALIDATE(OdInt32)
ODDB_DV_VALIDATE(double)
ODDB_DV_VALIDATE(OdChar)
ODDB_DV_VALIDATE(const OdString&)
ODDB_DV_VALIDATE(const OdDbObjectId&)
ODDB_DV_VALIDATE(const OdCmColor&)
#undef ODDB_DV_VALIDATE

void odDbNotifyVariableWillChange(OdDbDatabase* database, const OdString& name, OdDbVariableNotice own) {
  OdDbDatabaseImpl* impl = database->impl();
  impl->notifyHeaderVarWillChange(database, name);
  (impl->*own)(database);
  OdSmartPtr<OdRxEvent> holder;
  if (OdRxEventImpl* event = dimEventObject(holder)) event->notifySysvarAboutToChange(database, name);
}

void odDbNotifyVariableChanged(OdDbDatabase* database, const OdString& name, OdDbVariableNotice own) {
  OdDbDatabaseImpl* impl = database->impl();
  impl->notifyHeaderVarChanged(database, name);
  (impl->*own)(database);
  OdSmartPtr<OdRxEvent> holder;
  if (OdRxEventImpl* event = dimEventObject(holder)) event->notifySysvarChanged(database, name);
}

OdDbUndoFiler* odDbVariableUndoRecorder(OdDbDatabase* database) {
  OdDbDatabaseImpl* impl = database->impl();
  // Both conditions are needed for a record: no suspension in force and an undo record open. The
  // setters still make their change when this returns null; it just cannot be undone from a
  // record.
  if (impl->m_undo.suspendCounter != 0 || !impl->undoStateBit(OdDbDatabaseImpl::kUndoRecordOpen)) return nullptr;
  return OdDbDatabaseImpl::undoRecorder(database, false);
}

const OdDbHeaderVariableInfo* dimensionVariableInfo(int& count) {
  count = kDimRowCount;
  return kDimRows;
}

const OdDbHeaderVariableInfo& dimensionVariableRow(int row) {
  // Valid positions run from 0 to 77, so -1 and 78 both throw.
  if (row < 0 || row >= kDimRowCount) throw OdError(eInvalidIndex);
  return kDimRows[row];
}

const OdDbHeaderVariableInfo* findDimensionVariable(const char* name) {
  if (!name) return nullptr;
  // The result points into the static table and stays valid for the life of the program.
  for (const OdDbHeaderVariableInfo& row : kDimRows)
    if (std::strcmp(row.name, name) == 0) return &row;
  return nullptr;
}

void odDbStoreDimensionDefaults(OdDimensionInfo& info, OdInt32 measurement) {
  const bool metric = measurement != 0;
#define ODDB_DV_RESET(X, id, kind, rule, i, m) storeDefault(info.m_##id, metric ? (m) : (i));
  // Each row expands to one store without check, notice or undo record: DIMTXT gets 0.18 or 2.5.
  // Both columns stand in one conditional expression, so they need a common type.
  ODDB_DIMENSION_TABLE(ODDB_DV_RESET, 0)
#undef ODDB_DV_RESET
}

void odDbTakeNotFiniteDimensionVariables(OdDimensionInfo& info, OdInt32 measurement, bool apply,
                                         OdArray<OdString>& names, OdArray<OdString>& taken) {
  const bool metric = measurement != 0;
  OdString value;
#define ODDB_DV_NOT_FINITE(X, id, kind, rule, i, m)                   \
  if (takeNotFinite(info.m_##id, metric ? (m) : (i), apply, value)) { \
    names.append(OdString(#id));                                      \
    taken.append(value);                                              \
  }
  // Each hit appends to both arrays, so entries added together belong together. The arrays are not
  // cleared first. The shared text is read only after a hit, which has just set it.
  ODDB_DIMENSION_TABLE(ODDB_DV_NOT_FINITE, 0)
#undef ODDB_DV_NOT_FINITE
}

// The accessor pairs.
// clang-format off
#define ODDB_DV_DEFINE_ACCESSORS(X, id, kind, rule, i, m)                         \
  OdDbHv##kind OdDbDatabase::get##id() const { return m_pDbImpl->m_##id; }       \
  void OdDbDatabase::set##id(OdDbHvArg##kind value) {                            \
    runDimensionSetter(this, kDimRow_##id, m_pDbImpl->m_##id, value);            \
  }
// clang-format on
ODDB_DIMENSION_TABLE(ODDB_DV_DEFINE_ACCESSORS, 0)
#undef ODDB_DV_DEFINE_ACCESSORS

// "TEXTSIZE" and "TEXTSTYLE" follow the header-variable protocol; after their changed notices they
// bring the other variable or the current text style's prior size in step.
void OdDbDatabase::setTEXTSIZE(double value) {
  OdDbHeaderVariables& header = m_pDbImpl->m_header;
  // Unlike the dimension reals, this compares with a tolerance: going from 0.2 to 0.20000000005
  // does nothing, and the text style's prior size is left alone too.
  if (std::fabs(value - header.TEXTSIZE) <= 1e-10) return;
  const OdString name(OD_T("TEXTSIZE"));
  // The will-change notices go out before the write check and the undo record, the reverse of the
  // order in runDimensionSetter.
  odDbNotifyVariableWillChange(this, name, &OdDbDatabaseImpl::notifyWillChange_TEXTSIZE);
  requireWritable(false, true);
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(this)) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(9);
    recorder->writeDouble(header.TEXTSIZE);
  }
  header.TEXTSIZE = value;
  odDbNotifyVariableChanged(this, name, &OdDbDatabaseImpl::notifyChanged_TEXTSIZE);

  // The current style remembers the size, and setTEXTSTYLE reads it back. If 0.5 is set under one
  // style and another with prior size 0.2 is made current, TEXTSIZE becomes 0.2; returning to the
  // first style brings back 0.5.
  OdSmartPtr<OdDbTextStyleTableRecord> style =
      OdSmartPtr<OdDbTextStyleTableRecord>::cast(header.TEXTSTYLE.fetchObjectOrThrow(OdDb::kForWrite).heldObject());
  style->setPriorSize(value);
}

void OdDbDatabase::setTEXTSTYLE(const OdDbObjectId& value) {
  OdDbHeaderVariables& header = m_pDbImpl->m_header;
  const OdString name(OD_T("TEXTSTYLE"));
  // Undo playback skips this check, while the dimension setters check even then. Otherwise it runs
  // before the comparison, so an unchanged id is checked too.
  if (!changedByUndo()) SysvarChangeGuard(name, this, value).requireTextStyleRecord(false);
  if (value == header.TEXTSTYLE) return;
  odDbNotifyVariableWillChange(this, name, &OdDbDatabaseImpl::notifyWillChange_TEXTSTYLE);
  requireWritable(false, true);
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(this)) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(8);
    recorder->writeHardPointerRef(header.TEXTSTYLE);
  }
  header.TEXTSTYLE = value;
  odDbNotifyVariableChanged(this, name, &OdDbDatabaseImpl::notifyChanged_TEXTSTYLE);

  // Replaying code 8 comes back through this setter with the old style's id, so the text size is
  // then taken from that style's prior size in the same way.
  OdSmartPtr<OdDbTextStyleTableRecord> style =
      OdSmartPtr<OdDbTextStyleTableRecord>::cast(value.fetchObjectOrThrow(OdDb::kForRead).heldObject());
  header.TEXTSIZE = style->priorSize();  // stored as it stands: no notice, no undo, no check
}

bool odDbApplyDimensionUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 code) {
  // Each old value goes back through its setter, so a replay also sends notices and, while undo is
  // recording, writes a record of the value it replaces.
  switch (code) {
    case 8: database->setTEXTSTYLE(undoFiler->readHardPointerRef()); return true;
    case 9: database->setTEXTSIZE(undoFiler->readDouble()); return true;
    case 136: odDbApplyAnnotationScaleUndoRecord(database, undoFiler); return true;
    default: break;
  }
  const int rowIndex = code - kOdDbFirstDimensionUndoCode;
  // Code 276 gives row 2, DIMALTD; code 273 gives -1 and code 352 gives 78. For a code outside the
  // table nothing is read from the filer.
  if (rowIndex < 0 || rowIndex >= kDimRowCount) return false;
  // A switch rather than an indexed lookup, because each row reads its own type and calls its own
  // setter.
  switch (rowIndex) {
// clang-format off
#define ODDB_DV_REPLAY(X, id, kind, rule, i, m)                                          \
  case kDimRow_##id: {                                                                   \
    const auto old = readOldDimValue(undoFiler, static_cast<const OdDbHv##kind*>(nullptr));      \
    database->set##id(old);                                                              \
    return true;                                                                         \
  }
    // clang-format on
    ODDB_DIMENSION_TABLE(ODDB_DV_REPLAY, 0)
#undef ODDB_DV_REPLAY
    default: return false;
  }
}

// Legacy "DIMFIT" and "DIMUNIT": stored straight into the fields, without checks, notices or undo.
void OdDimensionInfo::applyLegacyDimfit(OdInt16 dimfit) {
  // One old value carries two present settings, so both fields are overwritten together;
  // legacyDimfitValue combines them again for the old form.
  m_DIMATFIT = static_cast<OdInt16>(dimatfitFromDimfit(dimfit));
  m_DIMTMOVE = static_cast<OdInt16>(dimtmoveFromDimfit(dimfit));
}

OdInt16 OdDimensionInfo::legacyDimfitValue() const {
  return static_cast<OdInt16>(dimfitFromAtfitAndTmove(m_DIMATFIT, m_DIMTMOVE));
}

void OdDimensionInfo::applyLegacyDimunit(OdInt16 dimunit) {
  // The same split for units: DIMLUNIT and DIMFRAC both come from the one argument, and
  // legacyDimunitValue needs both to form the old value.
  m_DIMLUNIT = static_cast<OdInt16>(dimlunitFromDimunit(dimunit));
  m_DIMFRAC = static_cast<OdInt16>(dimfracFromDimunit(dimunit));
}

OdInt16 OdDimensionInfo::legacyDimunitValue() const {
  return static_cast<OdInt16>(dimunitFromLunitAndFrac(m_DIMLUNIT, m_DIMFRAC));
}
