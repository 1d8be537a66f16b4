// The rows of the computed system variables and the protocol every settable row follows: compare
// with the current value, check early, announce, put, announce again.

#include "layouts/OdDbViewSysVars.h"

#include <utility>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/header/OdDbSysVarConverters.h"
#include "database/header/OdDbSysVarDictionary.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/core/OdRxEvent.h"
#include "database/core/OdRxEventImpl.h"
#include "database/header/SysvarChangeGuard.h"
#include "layouts/OdDbViewSysVarsImpl.h"
#include "runtime/rx/OdRxDictionary.h"

namespace {

// How a setter compares the new value with the current one.
enum class Compare : OdUInt8 { kBool, kInt16, kInt8, kReal, kFlatPoint, kPoint, kId, kText };
// The check that runs before any notice.
enum class Early : OdUInt8 { kNone, kBoolean, kLayoutEntry, kTextStyleRecord };

// One variable and all that its registration and its setter need. The last two fields are read
// only by runSetter, so in a row with a null put step they have no effect.
struct ViewRow {
  const char* name;
  viewsysvar::Getter getter;
  viewsysvar::PutStep put;  // null: read-only
  SysVarConverterFn converter;
  Compare compare;
  Early early;
};

// The index of a row is also the template argument of its rowSetter, so table and setters cannot
// drift apart when rows are moved. The compare kind has to suit the type of buffer the row's
// getter returns, because sameValue reads both buffers through that one accessor.
constexpr ViewRow kRows[] = {
    {"BACKZ", viewsysvar::readBackz, nullptr, nullptr, Compare::kReal, Early::kNone},
    {"CTAB", viewsysvar::readCtab, viewsysvar::putCtab, convertCtabValue, Compare::kId, Early::kLayoutEntry},
    {"CPLOTSTYLE", viewsysvar::readCplotstyle, viewsysvar::putCplotstyle, nullptr, Compare::kText, Early::kNone},
    {"CVPORT", viewsysvar::readCvport, viewsysvar::putCvport, nullptr, Compare::kInt16, Early::kNone},
    {"DWGNAME", viewsysvar::readDwgname, nullptr, nullptr, Compare::kText, Early::kNone},
    {"DWGPREFIX", viewsysvar::readDwgprefix, nullptr, nullptr, Compare::kText, Early::kNone},
    {"DWGTITLED", viewsysvar::readDwgtitled, nullptr, nullptr, Compare::kInt16, Early::kNone},
    {"ELEVATION", viewsysvar::readElevation, viewsysvar::putElevation, nullptr, Compare::kReal, Early::kNone},
    {"EXTMAX", viewsysvar::readExtmax, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"EXTMIN", viewsysvar::readExtmin, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"FRONTZ", viewsysvar::readFrontz, nullptr, nullptr, Compare::kReal, Early::kNone},
    {"GRIDMODE", viewsysvar::readGridmode, viewsysvar::putGridmode, nullptr, Compare::kBool, Early::kBoolean},
    {"GRIDUNIT", viewsysvar::readGridunit, viewsysvar::putGridunit, nullptr, Compare::kFlatPoint, Early::kNone},
    {"INSBASE", viewsysvar::readInsbase, viewsysvar::putInsbase, nullptr, Compare::kPoint, Early::kNone},
    {"LENSLENGTH", viewsysvar::readLenslength, nullptr, nullptr, Compare::kReal, Early::kNone},
    {"LIMCHECK", viewsysvar::readLimcheck, viewsysvar::putLimcheck, nullptr, Compare::kBool, Early::kBoolean},
    {"LIMMAX", viewsysvar::readLimmax, viewsysvar::putLimmax, nullptr, Compare::kFlatPoint, Early::kNone},
    {"LIMMIN", viewsysvar::readLimmin, viewsysvar::putLimmin, nullptr, Compare::kFlatPoint, Early::kNone},
    {"SNAPANG", viewsysvar::readSnapang, viewsysvar::putSnapang, nullptr, Compare::kReal, Early::kNone},
    {"SNAPBASE", viewsysvar::readSnapbase, viewsysvar::putSnapbase, nullptr, Compare::kFlatPoint, Early::kNone},
    {"SNAPISOPAIR", viewsysvar::readSnapisopair, viewsysvar::putSnapisopair, nullptr, Compare::kInt16, Early::kNone},
    {"SNAPMODE", viewsysvar::readSnapmode, viewsysvar::putSnapmode, nullptr, Compare::kBool, Early::kBoolean},
    {"SNAPSTYL", viewsysvar::readSnapstyl, viewsysvar::putSnapstyl, nullptr, Compare::kBool, Early::kBoolean},
    {"SNAPUNIT", viewsysvar::readSnapunit, viewsysvar::putSnapunit, nullptr, Compare::kFlatPoint, Early::kNone},
    {"SYSCODEPAGE", viewsysvar::readSyscodepage, nullptr, convertCodePageSysVar, Compare::kInt16, Early::kNone},
    {"TARGET", viewsysvar::readTarget, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"UCSFOLLOW", viewsysvar::readUcsfollow, viewsysvar::putUcsfollow, nullptr, Compare::kBool, Early::kBoolean},
    {"UCSICON", viewsysvar::readUcsicon, viewsysvar::putUcsicon, nullptr, Compare::kInt16, Early::kNone},
    {"UCSVP", viewsysvar::readUcsvp, viewsysvar::putUcsvp, nullptr, Compare::kBool, Early::kBoolean},
    {"UCSNAME", viewsysvar::readUcsname, nullptr, convertUcsNameValue, Compare::kId, Early::kNone},
    {"UCSORG", viewsysvar::readUcsorg, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"UCSXDIR", viewsysvar::readUcsxdir, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"UCSYDIR", viewsysvar::readUcsydir, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"VIEWCTR", viewsysvar::readViewctr, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"VIEWDIR", viewsysvar::readViewdir, nullptr, nullptr, Compare::kPoint, Early::kNone},
    {"VIEWMODE", viewsysvar::readViewmode, nullptr, nullptr, Compare::kInt16, Early::kNone},
    {"VIEWSIZE", viewsysvar::readViewsize, nullptr, nullptr, Compare::kReal, Early::kNone},
    {"VIEWTWIST", viewsysvar::readViewtwist, nullptr, nullptr, Compare::kReal, Early::kNone},
    {"WORLDUCS", viewsysvar::readWorlducs, nullptr, nullptr, Compare::kInt16, Early::kNone},
    {"LOGINNAME", viewsysvar::readLoginname, nullptr, nullptr, Compare::kText, Early::kNone},
    {"DATE", viewsysvar::readDate, nullptr, nullptr, Compare::kReal, Early::kNone},
    {"CDATE", viewsysvar::readCdate, nullptr, nullptr, Compare::kReal, Early::kNone},
    {"PERSPECTIVE", viewsysvar::readPerspective, viewsysvar::putPerspective, nullptr, Compare::kBool, Early::kNone},
    {"DIMUNIT", viewsysvar::readDimunit, viewsysvar::putDimunit, nullptr, Compare::kInt16, Early::kNone},
    {"IMAGEFRAME", viewsysvar::readImageframe, viewsysvar::putImageframe, nullptr, Compare::kInt16, Early::kNone},
    {"FRAME", viewsysvar::readFrame, viewsysvar::putFrame, nullptr, Compare::kInt16, Early::kNone},
    {"PDFFRAME", viewsysvar::readPdfframe, viewsysvar::putPdfframe, nullptr, Compare::kInt16, Early::kNone},
    {"XCLIPFRAME", viewsysvar::readXclipframe, viewsysvar::putXclipframe, nullptr, Compare::kInt16, Early::kNone},
    {"DWFFRAME", viewsysvar::readDwfframe, viewsysvar::putDwfframe, nullptr, Compare::kInt8, Early::kNone},
    {"DGNFRAME", viewsysvar::readDgnframe, viewsysvar::putDgnframe, nullptr, Compare::kInt8, Early::kNone},
    {"OLEFRAME", viewsysvar::readOleframe, viewsysvar::putOleframe, nullptr, Compare::kInt8, Early::kNone},
    {"WIPEOUTFRAME", viewsysvar::readWipeoutframe, viewsysvar::putWipeoutframe, nullptr, Compare::kInt16, Early::kNone},
    {"POINTCLOUDCLIPFRAME", viewsysvar::readPointcloudclipframe, viewsysvar::putPointcloudclipframe, nullptr,
     Compare::kInt16, Early::kNone},
    {"TEXTSTYLE", viewsysvar::readTextstyle, viewsysvar::putTextstyle, convertTextStyleSysVar, Compare::kId,
     Early::kTextStyleRecord},
    {"TEXTSIZE", viewsysvar::readTextsize, viewsysvar::putTextsize, nullptr, Compare::kReal, Early::kNone},
    {"GRIDDISPLAY", viewsysvar::readGriddisplay, viewsysvar::putGriddisplay, nullptr, Compare::kInt16, Early::kNone},
    {"GRIDMAJOR", viewsysvar::readGridmajor, viewsysvar::putGridmajor, nullptr, Compare::kInt16, Early::kNone},
};
constexpr int kRowCount = int(sizeof(kRows) / sizeof(kRows[0]));
// Adding or removing a row means changing this number too, which catches a row lost by accident at
// compile time.
static_assert(kRowCount == 57, "one row per computed variable");

// Decides whether a set request would change anything. Both buffers are read through the accessor
// chosen by the row, so their type codes may differ as long as both can be read that way.
bool sameValue(Compare compare, const OdResBuf* current, const OdResBuf* value, OdDbDatabase* database) {
  switch (compare) {
    case Compare::kBool: return current->boolValue() == value->boolValue();
    case Compare::kInt16: return current->int16Value() == value->int16Value();
    case Compare::kInt8: return current->int8Value() == value->int8Value();
    // Reals are compared exactly, without a tolerance, so the smallest difference counts as a
    // change.
    case Compare::kReal: return current->doubleValue() == value->doubleValue();
    // Only x and y take part: a new value (1, 2, 5) equals a current (1, 2, 0), and the setter
    // then stops without notices.
    case Compare::kFlatPoint: {
      const OdGePoint3d& a = current->pointValue();
      const OdGePoint3d& b = value->pointValue();
      return OdGeFlatPoint(a.x, a.y).isEqualTo(OdGeFlatPoint(b.x, b.y));
    }
    case Compare::kPoint: return current->pointValue().isEqualTo(value->pointValue());
    // Both ids are resolved against the same database, so a buffer's id is judged in the context
    // of the drawing being changed.
    case Compare::kId: return !(current->objectIdValue(database) != value->objectIdValue(database));
    case Compare::kText: return current->stringValue().compareWith(value->stringValue()) == 0;
  }
  // Reached only for a value outside the enumeration; it counts as a difference, so the setter
  // would go on.
  return false;
}

// A boolean-typed buffer holds one byte that may be other than 0 or 1; other codes read as
// booleans always give 0 or 1.
void requireBooleanByte(const OdString& name, const OdResBuf* value) {
  // Buffers of another value type skip the range check.
  if (dxfGroupCodeValueType(value->typeCode()) != OdDxfCode::kBool) return;
  // The value is const and belongs to the caller, so the change of type code is made on a copy.
  OdResBufPtr copy = OdResBuf::createWithTypeCode(value->typeCode());
  copy->copyContentsFrom(value);
  copy->setTypeCode(280);  // same plain storage: the byte stays
  // The unsigned cast lets one comparison catch negative bytes as well: -1 becomes 255 and is
  // refused, while 0 and 1 pass.
  const OdUInt8 byte = static_cast<OdUInt8>(copy->int8Value());
  if (byte > 1) throw makeSysvarRangeErrorInt(name, 0, 1);
}

// Refuses a value by throwing, so a normal return means the setter may go on. The two id checks
// use a temporary SysvarChangeGuard built for just that one test.
void runEarlyCheck(Early early, const OdString& name, OdDbDatabase* database, const OdResBuf* value) {
  switch (early) {
    case Early::kNone: return;
    case Early::kBoolean: requireBooleanByte(name, value); return;
    case Early::kLayoutEntry:
      SysvarChangeGuard(name, database, value->objectIdValue(database)).requireLayoutEntry();
      return;
    case Early::kTextStyleRecord:
      SysvarChangeGuard(name, database, value->objectIdValue(database)).requireTextStyleRecord(false);
      return;
  }
}

// Gives null when no event object is found, which callers take as nobody to tell. An object that
// is found but is of another class raises an error instead of being passed over.
OdSmartPtr<OdRxEventImpl> eventBroadcaster() {
  OdSmartPtr<OdRxEvent> event = findRxEventObject();
  if (event.isNull()) return OdSmartPtr<OdRxEventImpl>();
  OdSmartPtr<OdRxEventImpl> impl = OdSmartPtr<OdRxEventImpl>::cast(event);
  if (impl.isNull()) throw OdError_NotThatKindOfClass(event->classDescriptor(), OdRxEventImpl::desc());
  return impl;
}

// The common body of every settable row. The current value comes from the row's own getter, so
// whatever that getter throws also ends the set request before anything is announced or stored.
void runSetter(const ViewRow& row, OdDbDatabase* database, const OdResBuf* value) {
  // Without a database the request is silently dropped, whereas a missing value or a getter that
  // gives null raises an error.
  if (!database) return;
  if (!value) throw OdError_InvalidResBuf();
  OdResBufPtr current = row.getter(database);
  if (current.isNull()) throw OdError_InvalidResBuf();
  // An unchanged value ends here: no early check, no notices and no put step.
  if (sameValue(row.compare, current.get(), value, database)) return;
  const OdString name(row.name);
  // Has to come before the first notice, so that listeners never hear of a change that this check
  // refuses.
  runEarlyCheck(row.early, name, database, value);

  OdDbDatabaseHeaderState* impl = OdDbDatabaseHeaderState::of(database);
  // The database's own notice goes out before the global one, both before and after the put step.
  // The order matters to listeners that read the variable: at this point they still find the old
  // value.
  impl->notifyHeaderVarWillChange(database, name);
  if (OdSmartPtr<OdRxEventImpl> event = eventBroadcaster()) event->notifySysvarAboutToChange(database, name);
  // An exception from the put step leaves through here, so the two "changed" notices follow only a
  // put that returned.
  row.put(database, value);
  impl->notifyHeaderVarChanged(database, name);
  // The event object is looked up again instead of being kept from the first notice, so the one in
  // place after the put step is used.
  if (OdSmartPtr<OdRxEventImpl> event = eventBroadcaster()) event->notifySysvarChanged(database, name);
}

// A plain function pointer has no room for a row, so each row gets its own function with the index
// built in; rowSetter<1> serves kRows[1], which is CTAB.
template <int N>
void rowSetter(OdDbDatabase* database, const OdResBuf* value) {
  runSetter(kRows[N], database, value);
}

// Turns a run-time index into a setter. A template argument must be a constant, so the sequence 0
// to kRowCount - 1 is expanded into an array of all the instantiations and the index picks one.
// The index is not checked and must lie within the sequence.
template <int... N>
constexpr SysVarSetterFn setterAt(int index, std::integer_sequence<int, N...>) {
  constexpr SysVarSetterFn setters[] = {&rowSetter<N>...};
  return setters[index];
}

}  // namespace

namespace {

// Builds one dictionary entry per table row; kept as a separate function so that it can be handed
// to addSysVarRows.
void storeViewRows() {
  reserveSysVarRows(kRowCount);
  for (int n = 0; n < kRowCount; ++n) {
    const ViewRow& row = kRows[n];
    OdSysVarInfoPtr info = newSysVarInfo();
    OdString key(row.name);
    // Keys are stored in upper case whatever the spelling in the table, while the setter's notices
    // use the table's spelling.
    key.toUpperInPlace();
    info->getter = row.getter;
    // A row without a put step gets no setter at all, which marks it read-only: BACKZ at index 0
    // gets null, CTAB at index 1 gets rowSetter<1>. This test also keeps runSetter from calling a
    // null put step.
    info->setter = row.put ? setterAt(n, std::make_integer_sequence<int, kRowCount>()) : nullptr;
    info->converter = row.converter;
    storeSysVarRow(key, info.get());
  }
}

}  // namespace

// Passes the function itself and does not call it, leaving it to addSysVarRows whether and when
// the rows are stored.
void registerViewSysvars() { addSysVarRows(storeViewRows); }
