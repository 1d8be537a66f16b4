// Getter and setter callbacks of the system variables that live outside the drawing header: the
// host services' settings and the database implementation's USERS1 to USERS5 and BINDTYPE. Unlike
// the header variables, the checks sit in the setter callbacks themselves and a set sends only the
// event broadcaster's system-variable notices. A host-held set records no undo and does not test
// whether the value changed.

#include "database/header/OdDbSysVarHost.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/header/OdDbSysVarConverters.h"
#include "database/header/OdDbSysVarTable.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/header/SysvarChangeGuard.h"
#include "database/filers/OdDbUndoFiler.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace {

// How a host-held value travels in a result buffer.
enum class HostForm : OdUInt8 {
  Flag,  // 5003 holding 0 or 1; taken with boolValue
  Short,  // 5003
  Real,  // 5001
  ShortOfLong,  // 5003 holding the low 16 bits of a 32-bit value; taken as 16 bits, sign-extended
  Text,  // 5005
  Long,  // 5010
  Boolean,  // 290 with the boolean converter
  Byte  // 280 with the byte converter
};

// Chooses the test that checkValue runs. Range and RealRange use the row's low and high,
// Lineweight leaves them unused, and None accepts whatever the buffer's accessor returned.
enum class HostCheck : OdUInt8 { None, Range, RealRange, Lineweight };

// One row of the compile-time table. The form has to be a constant because hostGetter and
// hostSetter pick their buffer accessor from it with if constexpr. The limits are doubles so that
// integer and real settings fit one table.
struct HostRowInfo {
  const char* literal;
  HostForm form;
  HostCheck check;
  double low;
  double high;
};

// The settings list is expanded once here, once for the index enumeration and once for the
// callback rows. All three follow the list's order, so a setting has the same position in each; T
// and init are not used by these expansions.
#define ODDB_SVH_INFO(id, T, init, form, check, low, high) {#id, HostForm::form, HostCheck::check, low, high},
constexpr HostRowInfo kHostRows[] = {ODDB_HOST_SETTINGS(ODDB_SVH_INFO) ODDB_HOST_SETTING_MTMODE(ODDB_SVH_INFO)};
#undef ODDB_SVH_INFO

// The enumerators count from 0 in list order, so kHost_ followed by a setting's id is its index in
// kHostRows. The last one, kHostRowCount, is therefore the number of rows.
#define ODDB_SVH_INDEX(id, T, init, form, check, low, high) kHost_##id,
enum HostRowIndex : int { ODDB_HOST_SETTINGS(ODDB_SVH_INDEX) ODDB_HOST_SETTING_MTMODE(ODDB_SVH_INDEX) kHostRowCount };
#undef ODDB_SVH_INDEX

// Flag, Short and ShortOfLong all fall to the default, since the three travel as 16-bit values
// under 5003.
constexpr int hostFormCode(HostForm form) {
  switch (form) {
    case HostForm::Real: return 5001;
    case HostForm::Text: return 5005;
    case HostForm::Long: return 5010;
    case HostForm::Boolean: return 290;
    case HostForm::Byte: return 280;
    default: return 5003;
  }
}

// The broadcaster, when one is registered; another kind of object under its name is refused.
OdRxEventImpl* eventBroadcaster(OdSmartPtr<OdRxEvent>& holder) {
  // The caller's holder keeps the reference. The cast pointer below is local and gone on return,
  // so the raw pointer handed back is good only while the holder lives.
  holder = findRxEventObject();
  if (holder.isNull()) return nullptr;
  OdSmartPtr<OdRxEventImpl> event = OdSmartPtr<OdRxEventImpl>::cast(holder);
  if (event.isNull()) throw OdError_NotThatKindOfClass(holder->classDescriptor(), OdRxEventImpl::desc());
  return event.heldObject();
}

// Does nothing when no broadcaster is registered, so a set works without one. An object of the
// wrong kind throws here, before the value is stored.
void notifyWillChange(OdDbDatabase* database, const OdString& name) {
  OdSmartPtr<OdRxEvent> holder;
  if (OdRxEventImpl* event = eventBroadcaster(holder)) event->notifySysvarAboutToChange(database, name);
}

// Reached only after the store has succeeded: if the setter callback throws, the listeners have
// had the first notice but not this one.
void notifyChanged(OdDbDatabase* database, const OdString& name) {
  OdSmartPtr<OdRxEvent> holder;
  if (OdRxEventImpl* event = eventBroadcaster(holder)) event->notifySysvarChanged(database, name);
}

// The table spells a setting as its accessor does, while the notices carry the name in upper case.
OdString upperName(const char* literal) {
  OdString name(literal);
  name.toUpperInPlace();
  return name;
}

// Both limits are allowed values. With low 0 and high 1, the values 0 and 1 pass and 2 throws an
// error that quotes 0 and 1 as integers.
void checkValue(const HostRowInfo& row, double value) {
  switch (row.check) {
    case HostCheck::Range:
      if (value < row.low || value > row.high)
        throw makeSysvarRangeErrorInt(OdString(row.literal), static_cast<OdInt32>(row.low),
                                      static_cast<OdInt32>(row.high));
      return;
    case HostCheck::RealRange:
      // The guard is a temporary made with a null second argument and destroyed at the end of this
      // statement, which is before hostSetter sends its own notices.
      checkRealSysvarRange(SysvarChangeGuard(OdString(row.literal), nullptr), value, row.low, row.high);
      return;
    case HostCheck::Lineweight:
      checkLineweightSysvar(SysvarChangeGuard(OdString(row.literal), nullptr), static_cast<OdInt32>(value));
      return;
    default: return;
  }
}

// Built on the first call and shared afterwards. Only the getters fall back to it; a setter
// refuses to run without real host services, so the initial values are not changed from here.
OdDbHostAppServices& initialHost() {
  static OdStaticRxObject<OdDbHostAppServices> host;
  return host;
}

// Index selects the row and Get is the accessor to call. Because the form depends on Index, just
// the matching branch below is compiled, which lets text and number accessors share one body.
template <int Index, auto Get>
OdResBufPtr hostGetter(OdDbDatabase* database) {
  if (!database) return OdResBufPtr();
  constexpr HostForm form = kHostRows[Index].form;
  OdDbHostAppServices* host = database->appServices();
  // A database without host services reads the settings' initial values.
  if (!host) host = &initialHost();
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5000);
  const auto value = (host->*Get)();
  buffer->setTypeCode(hostFormCode(form));
  // A flag is reduced to 0 or 1, so 7 is read as 1. The two short forms keep the low 16 bits:
  // 65537 is read as 1 and 40000 as -25536.
  if constexpr (form == HostForm::Flag)
    buffer->setInt16Value(value ? 1 : 0);
  else if constexpr (form == HostForm::Boolean)
    buffer->setBoolValue(value != 0);
  else if constexpr (form == HostForm::Short || form == HostForm::ShortOfLong)
    buffer->setInt16Value(static_cast<OdInt16>(value));
  else if constexpr (form == HostForm::Real)
    buffer->setDoubleValue(value);
  else if constexpr (form == HostForm::Long)
    buffer->setInt32Value(value);
  else if constexpr (form == HostForm::Byte)
    buffer->setInt8Value(value);
  else if constexpr (form == HostForm::Text)
    buffer->setStringValue(value);
  return buffer;
}

template <int Index, auto Set>
void hostSetter(OdDbDatabase* database, const OdResBuf* buffer) {
  // The null database is tested before the buffer, so a call with both null returns quietly
  // instead of throwing.
  if (!database) return;
  if (!buffer) throw OdError_InvalidResBuf();
  const HostRowInfo& row = kHostRows[Index];
  constexpr HostForm form = kHostRows[Index].form;
  // The value first: a buffer of the wrong kind throws before anything else happens.
  const auto value = [buffer] {
    // One return survives per instantiation, so the type of the value follows the form.
    // ShortOfLong widens with the sign: a buffer holding -1 gives the 32-bit value -1, not 65535.
    if constexpr (form == HostForm::Flag || form == HostForm::Boolean)
      return buffer->boolValue();
    else if constexpr (form == HostForm::Short)
      return buffer->int16Value();
    else if constexpr (form == HostForm::ShortOfLong)
      return static_cast<OdInt32>(buffer->int16Value());
    else if constexpr (form == HostForm::Long)
      return buffer->int32Value();
    else if constexpr (form == HostForm::Real)
      return buffer->doubleValue();
    else if constexpr (form == HostForm::Byte)
      return buffer->int8Value();
    else
      return buffer->stringValue();
  }();
  // Text is left out at compile time because it has no conversion to double. The test comes before
  // the host lookup and the notices, so a value out of range is reported as such even without host
  // services, and no listener hears of it.
  if constexpr (form != HostForm::Text) checkValue(row, static_cast<double>(value));
  OdDbHostAppServices* host = database->appServices();
  // Without host services there is nowhere to keep the value; saying so beats dropping it.
  if (!host) throw OdError(eNotApplicable);
  const OdString name = upperName(row.literal);
  notifyWillChange(database, name);
  (host->*Set)(value);
  notifyChanged(database, name);
}

// clang-format off
#define ODDB_SVH_ROW(id, T, init, form, check, low, high)                                            \
  OdDbSysVarRow{#id, true, &hostGetter<kHost_##id, &OdDbHostAppServices::get##id>,                   \
                &hostSetter<kHost_##id, &OdDbHostAppServices::set##id>,                               \
                HostForm::form == HostForm::Boolean ? &convertBoolSysVar                              \
                : HostForm::form == HostForm::Byte  ? &convertInt8SysVar                              \
                                                    : static_cast<SysVarConverterFn>(nullptr)},
// clang-format on

// USERS1 ... USERS5 (undo codes 268 to 272) and BINDTYPE (273).
constexpr OdInt16 kUsersUndoCode = 268;
// Follows directly on the five USERS codes, 268 + 5 = 273. The setters write these codes and
// odDbApplyDatabaseImplSysVarUndoRecord matches them, so both sides must change together.
constexpr OdInt16 kBindTypeUndoCode = 273;

// Gives a reference into the database implementation, so writing through it changes the stored
// value. The database is not tested here; null must be ruled out first.
OdDbDatabaseImpl::SysVarValues& valuesOf(OdDbDatabase* database) { return database->impl()->m_sysVarValues; }

// N counts from 0, so usersGetter<0> reads USERS1.
template <int N>
OdResBufPtr usersGetter(OdDbDatabase* database) {
  if (!database) return OdResBufPtr();
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5000);
  buffer->setTypeCode(5005);
  buffer->setStringValue(valuesOf(database).users[N]);
  return buffer;
}

template <int N>
void usersSetter(OdDbDatabase* database, const OdResBuf* buffer) {
  if (!database) return;
  OdString name;
  name.printFormatted(OD_T("USERS%d"), N + 1);
  database->requireWritable(false, true);
  // The recorder may be null, and then nothing is recorded. The record is the class, the code and
  // the old text, in that order, and has to be written before the store below replaces that text.
  // For USERS3, N is 2 and the code is 270.
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(database)) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(static_cast<OdInt16>(kUsersUndoCode + N));
    recorder->writeString(valuesOf(database).users[N]);
  }
  notifyWillChange(database, name);
  // Taken only now: a buffer without text leaves the will-change notice sent and the text as it was.
  if (!buffer) throw OdError_InvalidResBuf();
  valuesOf(database).users[N] = buffer->stringValue();
  notifyChanged(database, name);
}

OdResBufPtr bindTypeGetter(OdDbDatabase* database) {
  if (!database) return OdResBufPtr();
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5000);
  buffer->setTypeCode(5003);
  buffer->setInt16Value(valuesOf(database).bindType);
  return buffer;
}

void bindTypeSetter(OdDbDatabase* database, const OdResBuf* buffer) {
  if (!database) return;
  if (!buffer) throw OdError_InvalidResBuf();
  // Unlike usersSetter, this reads and checks the value first, so a refused one leaves neither an
  // undo record nor a notice.
  const OdInt16 value = buffer->int16Value();
  const OdString name(OD_T("BINDTYPE"));
  if (value < 0 || value > 1) throw makeSysvarRangeErrorInt(name, 0, 1);
  database->requireWritable(false, true);
  // The old value is written as 16 bits, the width in which the undo reader takes it back.
  if (OdDbUndoFiler* recorder = odDbVariableUndoRecorder(database)) {
    recorder->writeAddress(OdDbDatabase::desc());
    recorder->writeInt16(kBindTypeUndoCode);
    recorder->writeInt16(valuesOf(database).bindType);
  }
  notifyWillChange(database, name);
  valuesOf(database).bindType = value;
  notifyChanged(database, name);
}

}  // namespace

// The table is static: the caller gets a pointer that stays good and must not free it. The count
// is returned through the parameter.
const OdDbSysVarRow* hostSysVarRows(int& count) {
  static const OdDbSysVarRow rows[] = {ODDB_HOST_SETTINGS(ODDB_SVH_ROW) ODDB_HOST_SETTING_MTMODE(ODDB_SVH_ROW)};
  // Ties the callback rows to the index enumeration, so a setting added to one expansion but not
  // the other stops the build.
  static_assert(sizeof(rows) / sizeof(rows[0]) == kHostRowCount);
  count = kHostRowCount;
  return rows;
}

// The upper-case mark is false because these literals are already in upper case. There are no
// converters, as the stored and outside forms are the same.
const OdDbSysVarRow* databaseImplSysVarRows(int& count) {
  static const OdDbSysVarRow rows[] = {
      {"USERS1", false, &usersGetter<0>, &usersSetter<0>, nullptr},
      {"USERS2", false, &usersGetter<1>, &usersSetter<1>, nullptr},
      {"USERS3", false, &usersGetter<2>, &usersSetter<2>, nullptr},
      {"USERS4", false, &usersGetter<3>, &usersSetter<3>, nullptr},
      {"USERS5", false, &usersGetter<4>, &usersSetter<4>, nullptr},
      {"BINDTYPE", false, &bindTypeGetter, &bindTypeSetter, nullptr},
  };
  count = int(sizeof(rows) / sizeof(rows[0]));
  return rows;
}

// The caller has already read the code, so the old value is next in the filer. An unknown code
// returns false with nothing read, which leaves the filer in place for another handler. Code 270
// gives index 2, which is USERS3.
bool odDbApplyDatabaseImplSysVarUndoRecord(OdDbDatabase* database, OdDbDwgFiler* undoFiler, OdInt16 code) {
  if (code >= kUsersUndoCode && code < kUsersUndoCode + 5) {
    valuesOf(database).users[code - kUsersUndoCode] = undoFiler->readString();
    return true;
  }
  if (code == kBindTypeUndoCode) {
    valuesOf(database).bindType = undoFiler->readInt16();
    return true;
  }
  return false;
}
