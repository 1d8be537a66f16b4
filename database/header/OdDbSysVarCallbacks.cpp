// Getter and setter callbacks of the system variables kept in the drawing header: one pair per
// variable, made from one pattern per form over the variable's database accessors. The database's
// setters validate, notify, record undo and store; the callbacks only move values in and out of
// result buffers.

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "database/annotation/OdDbAnnotationScaleCollection.h"
#include "database/color/OdCmColor.h"
#include "database/entity/OdDbAnnotationScale.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/header/OdDbDimensionVariables.h"
#include "database/header/OdDbSysVarConverters.h"
#include "database/header/OdDbSysVarHost.h"
#include "database/header/OdDbSysVarTable.h"
#include "database/xdata/OdError_InvalidResBuf.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/xdata/OdResBuf.h"
#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"

namespace {

using Form = OdDbSysVarForm;

// The type code has to match the value that formGetter stores for the same form. The flag, short
// and both enumeration forms take the default 5003, because all of them are stored with
// setInt16Value.
constexpr int codeOf(Form form) {
  switch (form) {
    case Form::kBoolean: return 290;
    case Form::kByte: return 280;
    case Form::kReal:
    // A date shares the code of a real number because it is passed on as a Julian day in a double.
    case Form::kDate: return 5001;
    case Form::kAngle: return 5008;
    case Form::kObjectReference: return 330;
    case Form::kText:
    case Form::kScaleName:
    case Form::kTransparency: return 5005;
    case Form::kColor: return 5011;
    case Form::kPlanePoint: return 5002;
    case Form::kHuge: return 160;
    default: return 5003;
  }
}

// A comparison that can run at compile time, which headerForm needs inside a template argument.
// The loop stops at the first difference or at the end of a, and the last test then decides: "AB"
// and "ABC" stop at the terminator against 'C' and are different.
constexpr bool sameText(const char* a, const char* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}

// The form a header variable's kind gives when the form list does not name the variable.
constexpr Form formOfKind(OdDbHeaderKind kind) {
  switch (kind) {
    // A header flag is passed on as a 16-bit integer, while dimensionForm sends the same kind as a
    // real boolean.
    case OdDbHeaderKind::kBool: return Form::kFlag;
    case OdDbHeaderKind::kByte: return Form::kByte;
    case OdDbHeaderKind::kInt16:
    case OdDbHeaderKind::kChar: return Form::kShort;
    // The getter narrows the value to 16 bits. That fits TIMEZONE, for example, with its range of
    // -12000 to 13000; a variable that needs more bits needs another form.
    case OdDbHeaderKind::kInt32: return Form::kEnumeration;
    case OdDbHeaderKind::kDouble: return Form::kReal;
    case OdDbHeaderKind::kId: return Form::kObjectReference;
    case OdDbHeaderKind::kString: return Form::kText;
    case OdDbHeaderKind::kColor: return Form::kColor;
    case OdDbHeaderKind::kPoint2d: return Form::kPlanePoint;
    case OdDbHeaderKind::kDate: return Form::kDate;
    case OdDbHeaderKind::kUInt64: return Form::kHuge;
    case OdDbHeaderKind::kObject: return Form::kScaleName;
    case OdDbHeaderKind::kTransparency: return Form::kTransparency;
    // makeRow gives such a variable a row without a getter, and headerSysVarRows leaves that row
    // out.
    default: return Form::kNone;  // 3D points, vectors, GUIDs
  }
}

// Compares the raw identifier with any leading underscore still on it, because makeRow drops the
// underscore later. The first match returns, so the form list wins over the kind.
#define ODDB_SV_FORM_CASE(id, form) \
  if (sameText(name, #id)) return Form::form;
constexpr Form headerForm(const char* name, OdDbHeaderKind kind) {
  ODDB_SYSVAR_HEADER_FORMS(ODDB_SV_FORM_CASE)
  return formOfKind(kind);
}
#undef ODDB_SV_FORM_CASE

// Dimension variables: the kind decides, except that the jog angle is an angle.
constexpr Form dimensionForm(OdDbHeaderKind kind, OdDbHvRule rule) {
  if (kind == OdDbHeaderKind::kBool) return Form::kBoolean;
  // The rule is what marks an angle here, as the kind Double alone does not tell it from a length.
  if (kind == OdDbHeaderKind::kDouble && rule.kind == OdDbHvRule::kToleratedRealRange) return Form::kAngle;
  return formOfKind(kind);
}

// Picks the converter of an id variable from its rule, since all ids have the same kind and form.
SysVarConverterFn referenceConverter(OdDbHvRule::Kind rule) {
  switch (rule) {
    case OdDbHvRule::kBlockRecordOrNull: return convertBlockSysVar;
    case OdDbHvRule::kTextStyleRecord:
    case OdDbHvRule::kTextStyleRecordOrNull: return convertTextStyleSysVar;
    case OdDbHvRule::kLinetypeRecord:
    case OdDbHvRule::kLinetypeRecordOrNull: return convertLinetypeSysVar;
    case OdDbHvRule::kLayerRecord: return convertLayerSysVar;
    case OdDbHvRule::kDimStyleRecord: return convertDimStyleSysVar;
    case OdDbHvRule::kUcsRecord: return convertUcsSysVar;
    case OdDbHvRule::kMlineStyleEntry: return convertMlineStyleSysVar;
    case OdDbHvRule::kTableStyleEntry: return convertTableStyleSysVar;
    case OdDbHvRule::kMLeaderStyleEntry: return convertMLeaderStyleSysVar;
    case OdDbHvRule::kVisualStyleEntry: return convertVisualStyleSysVar;
    case OdDbHvRule::kMaterialEntry: return convertMaterialSysVar;
    case OdDbHvRule::kDetailViewStyleEntry: return convertDetailViewStyleSysVar;
    case OdDbHvRule::kSectionViewStyleEntry: return convertSectionViewStyleSysVar;
    // Rules without a case, such as the ranges and kPlotStyleNameEntry, give no converter.
    default: return nullptr;
  }
}

// The form is asked first, then the kind, then the name, so a form with a case of its own hides
// the later tests.
SysVarConverterFn converterOf(Form form, OdDbHeaderKind kind, OdDbHvRule rule, const char* name) {
  switch (form) {
    case Form::kBoolean: return convertBoolSysVar;
    case Form::kByte: return convertInt8SysVar;
    case Form::kColor: return convertColorSysVar;
    case Form::kObjectReference: return referenceConverter(rule.kind);
    // formSetter parses the transparency text itself, so nothing is left to convert.
    case Form::kTransparency: return noOperation;
    default: break;
  }
  // Tested by kind because the form of a character is kShort, the same as that of an ordinary
  // 16-bit integer.
  if (kind == OdDbHeaderKind::kChar) return dimdsepVariableConverter;
  if (sameText(name, "DWGCODEPAGE")) return convertCodePageSysVar;
  return nullptr;
}

// "ByLayer", "ByBlock" or the percentage of transparency of a raw value (method byte, alpha).
OdString transparencyText(OdUInt32 raw) {
  switch (raw >> 24) {
    case 0: return OdString(OD_T("ByLayer"));
    case 1: return OdString(OD_T("ByBlock"));
    case 2: {
      // Alpha counts opacity, so the percentage is turned round: alpha 128 gives 50.2, rounded 50,
      // and the text "50"; alpha 255 gives "0".
      const double percent = std::round(double(raw & 0xFFu) / 255.0 * 100.0);  // half away from 0
      OdString text;
      text.printFormatted(OD_T("%d"), 100 - int(percent));
      return text;
    }
    default: return OdString();
  }
}

// The raw transparency of a text: "BYLAYER", "BYBLOCK" or a percentage from 0 to 90.
OdUInt32 transparencyOfText(OdString text) {
  text.stripLeadingSpaces();
  text.stripTrailingSpaces();
  // Makes the keywords independent of case, so the "ByLayer" that transparencyText writes can be
  // read back.
  text.toUpperInPlace();
  if (text.compareWith(OD_T("BYLAYER")) == 0) return 0;
  if (text.compareWith(OD_T("BYBLOCK")) == 0) return 0x01000000u;
  // Without this test an empty text would skip the loop and count as 0 percent.
  if (text.isEmpty()) throw OdError(eInvalidInput);
  int percent = 0;
  for (int n = 0; n < text.getLength(); ++n) {
    const OdChar c = text.codeUnitAt(n);
    // Digits only: a sign, a decimal point or a trailing percent sign is refused.
    if (c < u'0' || c > u'9') throw OdError(static_cast<OdResult>(145));
    percent = percent * 10 + (c - u'0');
    // Checked after each digit, so the number is at most 90 before the next step and never exceeds
    // 909. A text of any length cannot overflow it.
    if (percent > 90) throw OdError(static_cast<OdResult>(145));
  }
  // 90 percent gives 10 * 255 / 100 = 25.5, rounded to alpha 26; reading that back gives 10.2,
  // rounded 10, and again "90".
  const OdUInt32 alpha = OdUInt32(std::lround((100 - percent) * 255 / 100.0));
  return 0x02000000u | alpha;
}

// The accessor is a template argument, so each variable gets a plain function whose address fits
// into a table row.
template <Form F, auto Get>
OdResBufPtr formGetter(OdDbDatabase* database) {
  if (!database) return OdResBufPtr();
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5000);
  const auto value = (database->*Get)();
  buffer->setTypeCode(codeOf(F));
  // Only the branch of the form F is compiled. An ordinary if would not build, since value.x, for
  // instance, does not exist on a double.
  if constexpr (F == Form::kFlag)
    buffer->setInt16Value(value ? 1 : 0);
  else if constexpr (F == Form::kBoolean)
    buffer->setBoolValue(value != 0);
  else if constexpr (F == Form::kShort || F == Form::kEnumeration || F == Form::kSmallEnumeration)
    buffer->setInt16Value(static_cast<OdInt16>(value));
  else if constexpr (F == Form::kByte)
    buffer->setInt8Value(static_cast<OdInt8>(value));
  else if constexpr (F == Form::kReal || F == Form::kAngle)
    buffer->setDoubleValue(value);
  else if constexpr (F == Form::kObjectReference)
    buffer->setObjectIdValue(value);
  else if constexpr (F == Form::kText)
    buffer->setStringValue(value);
  else if constexpr (F == Form::kColor)
    buffer->setColorValue(value);
  else if constexpr (F == Form::kPlanePoint)
    buffer->setPointValue(OdGePoint3d(value.x, value.y, 0.0));
  else if constexpr (F == Form::kDate)
    buffer->setDoubleValue(value.asJulianDayValue());
  else if constexpr (F == Form::kHuge)
    buffer->setInt64Value(static_cast<OdInt64>(value));
  else if constexpr (F == Form::kTransparency)
    buffer->setStringValue(transparencyText(value));
  else if constexpr (F == Form::kScaleName) {
    OdString name;
    // An empty pointer or an object of another class fails the cast and leaves the name empty.
    if (OdSmartPtr<OdDbAnnotationScale> scale = OdSmartPtr<OdDbAnnotationScale>::cast(value)) name = scale->getName();
    buffer->setStringValue(name);
  }
  return buffer;
}

// Variables of kind Date and UInt64 have no setter, so their forms need no branch here.
template <Form F, auto Set>
void formSetter(OdDbDatabase* database, const OdResBuf* buffer) {
  if (!database) return;
  // Comes after the database test: without a database the call does nothing, even when the buffer
  // is null too.
  if (!buffer) throw OdError_InvalidResBuf();
  if constexpr (F == Form::kFlag || F == Form::kBoolean)
    (database->*Set)(buffer->boolValue() ? 1 : 0);
  else if constexpr (F == Form::kShort)
    (database->*Set)(buffer->int16Value());
  else if constexpr (F == Form::kEnumeration)
    (database->*Set)(OdInt32(buffer->int16Value()));
  else if constexpr (F == Form::kSmallEnumeration)
    (database->*Set)(OdInt32(buffer->int8Value()));
  else if constexpr (F == Form::kByte)
    (database->*Set)(static_cast<OdUInt8>(buffer->int8Value()));
  else if constexpr (F == Form::kReal || F == Form::kAngle)
    (database->*Set)(buffer->doubleValue());
  else if constexpr (F == Form::kObjectReference)
    (database->*Set)(buffer->objectIdValue(database));
  else if constexpr (F == Form::kText)
    (database->*Set)(buffer->stringValue());
  else if constexpr (F == Form::kColor) {
    OdCmColor color;
    colorFromResBuf(buffer, color);
    (database->*Set)(color);
  } else if constexpr (F == Form::kPlanePoint) {
    // The z of the incoming point is ignored.
    const OdGePoint3d& point = buffer->pointValue();
    (database->*Set)(OdGeFlatPoint(point.x, point.y));
  } else if constexpr (F == Form::kTransparency) {
    // The value is parsed as text, so a buffer with another type code is refused before its string
    // is read.
    if (buffer->typeCode() != 5005) throw OdError(static_cast<OdResult>(68));
    (database->*Set)(transparencyOfText(buffer->stringValue()));
  } else if constexpr (F == Form::kScaleName) {
    OdRxObjectPtr scale = odDbAnnotationScaleNamed(database, buffer->stringValue());
    // An unknown scale name is an error and never reaches the setter as an empty pointer.
    if (scale.isNull()) throw makeInvalidSysvarError(OdString(OD_T("CANNOSCALE")));
    (database->*Set)(scale);
  }
}

// A 16-bit character code: the setter's value type differs from the other short forms.
template <auto Set>
void characterSetter(OdDbDatabase* database, const OdResBuf* buffer) {
  if (!database) return;
  if (!buffer) throw OdError_InvalidResBuf();
  (database->*Set)(static_cast<OdChar>(static_cast<OdUInt16>(buffer->int16Value())));
}

template <Form F, auto Get, auto Set>
OdDbSysVarRow makeRow(const char* literal, bool upperCase, OdDbHeaderKind kind, OdDbHvRule rule) {
  if constexpr (F == Form::kNone) {
    return OdDbSysVarRow{literal, upperCase, nullptr, nullptr, nullptr};
  } else {
    SysVarSetterFn setter = nullptr;
    // A Get row passes nullptr as Set, which leaves the setter null and the variable read-only.
    if constexpr (!std::is_same_v<decltype(Set), std::nullptr_t>) {
      // Looks at the getter's return type without calling it, because an OdChar and an OdInt16
      // variable share the form kShort.
      if constexpr (F == Form::kShort && std::is_same_v<decltype((std::declval<OdDbDatabase&>().*Get)()), OdChar>)
        setter = &characterSetter<Set>;
      else
        setter = &formSetter<F, Set>;
    }
    // A leading underscore only makes an identifier of a name that begins with a digit.
    if (literal[0] == '_') ++literal;
    // The name points into a string literal and lives as long as the program, so the row can keep
    // the bare pointer.
    return OdDbSysVarRow{literal, upperCase, &formGetter<F, Get>, setter, converterOf(F, kind, rule, literal)};
  }
}

#define ODDB_SV_SETTER_Set(id) &OdDbDatabase::set##id
#define ODDB_SV_SETTER_Own(id) &OdDbDatabase::set##id
#define ODDB_SV_SETTER_Ext(id) &OdDbDatabase::set##id
// The class declares no setter for a Get row, so naming one here would not compile.
#define ODDB_SV_SETTER_Get(id) nullptr
// Each row becomes one makeRow call with a trailing comma, ready for an array initialiser. The
// form is worked out at compile time from the identifier and the kind.
#define ODDB_SV_HEADER_ROW(X, id, kind, access, code, rule, c, i, m)                                      \
  makeRow<headerForm(#id, OdDbHeaderKind::k##kind), &OdDbDatabase::get##id, ODDB_SV_SETTER_##access(id)>( \
      #id, false, OdDbHeaderKind::k##kind, rule),
// The dimension table has no access column, so each of its variables must have a setter.
#define ODDB_SV_DIMENSION_ROW(X, id, kind, rule, i, m)                                                   \
  makeRow<dimensionForm(OdDbHeaderKind::k##kind, rule), &OdDbDatabase::get##id, &OdDbDatabase::set##id>( \
      #id, true, OdDbHeaderKind::k##kind, rule),

// Dates and undo marks that no header getter gives as they are read by name.
OdJulianDateTime localDate(OdJulianDateTime date) {
  try {
    date.universalToLocal();
  } catch (const OdError& error) {
    // This one error is swallowed and the date is returned as it stands; other errors go on to the
    // caller.
    if (error.code() != static_cast<OdResult>(145)) throw;
  }
  return date;
}

OdResBufPtr localDateBuffer(OdDbDatabase* database, OdJulianDateTime (OdDbDatabase::*get)() const) {
  if (!database) return OdResBufPtr();
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5000);
  const OdJulianDateTime local = localDate((database->*get)());
  buffer->setTypeCode(5001);
  buffer->setDoubleValue(local.asJulianDayValue());
  return buffer;
}

// Derived from the stored TDUCREATE. Reading TDUCREATE by its own name gives the value without the
// conversion to local time.
OdResBufPtr getTDCREATE(OdDbDatabase* database) { return localDateBuffer(database, &OdDbDatabase::getTDUCREATE); }
OdResBufPtr getTDUPDATE(OdDbDatabase* database) { return localDateBuffer(database, &OdDbDatabase::getTDUUPDATE); }
OdResBufPtr getUNDOMARKS(OdDbDatabase* database) {
  if (!database) return OdResBufPtr();
  OdResBufPtr buffer = OdResBuf::createWithTypeCode(5000);
  buffer->setTypeCode(5010);
  buffer->setInt32Value(database->undoMarkCount());
  return buffer;
}

}  // namespace

void dimadecSetterCallback(OdDbDatabase* database, const OdResBuf* value) {
  if (!database) return;
  if (!value) throw OdError_InvalidResBuf();
  OdInt16 places = value->int16Value();
  // Tested before -1 is replaced, so the range applies to the incoming value and not to what
  // DIMDEC supplies.
  if (places < -1 || places > 8) throw makeSysvarRangeErrorInt(OdString(OD_T("dimadec")), -1, 8);
  // Resolved once, now: a later change of DIMDEC does not follow.
  if (places == -1) places = database->getDIMDEC();
  // With DIMDEC at 4, setting -1 stores 4, and a later read gives 4 and not -1.
  database->setDIMADEC(places);
}

const OdDbSysVarRow* dimensionSysVarRows(int& count) {
  // Built on the first call and kept until the program ends, so callers may hold on to the
  // pointer.
  static const OdDbSysVarRow rows[] = {ODDB_DIMENSION_TABLE(ODDB_SV_DIMENSION_ROW, 0)};
  count = int(sizeof(rows) / sizeof(rows[0]));
  return rows;
}

const OdDbSysVarRow* headerSysVarRows(int& count) {
  // The order is fixed: table rows, host rows, the three computed variables, then the rows of the
  // database implementation.
  static const std::vector<OdDbSysVarRow> rows = [] {
    const OdDbSysVarRow all[] = {ODDB_HEADER_TABLE(ODDB_SV_HEADER_ROW, 0)};
    std::vector<OdDbSysVarRow> kept;
    for (const OdDbSysVarRow& row : all)
      if (row.getter) kept.push_back(row);
    int held = 0;
    // held is overwritten by the next row source, so these rows must be appended before that call.
    const OdDbSysVarRow* hostRows = hostSysVarRows(held);
    kept.insert(kept.end(), hostRows, hostRows + held);
    kept.push_back({"TDCREATE", false, getTDCREATE, nullptr, nullptr});
    kept.push_back({"TDUPDATE", false, getTDUPDATE, nullptr, nullptr});
    kept.push_back({"UNDOMARKS", false, getUNDOMARKS, nullptr, nullptr});
    const OdDbSysVarRow* implRows = databaseImplSysVarRows(held);
    kept.insert(kept.end(), implRows, implRows + held);
    return kept;
  }();
  count = int(rows.size());
  // The vector is const once built and never grows, so this pointer stays valid.
  return rows.data();
}
