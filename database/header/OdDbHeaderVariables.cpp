// The stored header variables and their name list, all derived from the one table.

#include "database/header/OdDbHeaderVariables.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "runtime/services/OdRxSystemServices.h"
#include "runtime/rx/RxInit.h"

namespace {

// The table macros paste a row's kind onto hvStore, so each kind in the table needs a function
// here that takes the field and the default written in the row.
void hvStoreDouble(double& field, double value) { field = value; }
void hvStoreByte(OdUInt8& field, int value) { field = static_cast<OdUInt8>(value); }
void hvStoreInt16(OdInt16& field, int value) { field = static_cast<OdInt16>(value); }
void hvStoreInt32(OdInt32& field, OdInt32 value) { field = value; }
void hvStoreUInt64(OdUInt64& field, OdUInt64 value) { field = value; }
void hvStorePoint2d(OdGeFlatPoint& field, const OdGeFlatPoint& value) { field = value; }
void hvStorePoint3d(OdGePoint3d& field, const OdGePoint3d& value) { field = value; }
void hvStoreVector3d(OdGeVector3d& field, const OdGeVector3d& value) { field = value; }
// The default in the row is ignored for this kind, as it is for guids, dates and objects; an id
// starts out null.
void hvStoreId(OdDbObjectId& field, int) { field.setNull(); }
// The colour is rebuilt before the raw value is set, so no other state of the old colour stays
// behind.
void hvStoreColor(OdCmColor& field, OdUInt32 raw) {
  field = OdCmColor();
  field.setRawValue(raw);
}
void hvStoreString(OdString& field, const OdChar* value) { field = OdString(value); }
// Each call makes a new guid, so constructing and later resetting the variables give different
// texts.
void hvStoreGuid(OdString& field, int) { field = systemServices()->newGuidText(); }
void hvStoreDate(OdJulianDateTime& field, int) { field.setZero(); }
void hvStoreTransparency(OdUInt32& field, OdUInt32 value) { field = value; }
void hvStoreObject(OdRxObjectPtr& field, int) { field = nullptr; }
// Any nonzero value becomes 1, whereas hvStoreByte keeps the low eight bits: 256 is stored as 1
// here and as 0 there.
void hvStoreBool(OdUInt8& field, int value) { field = static_cast<OdUInt8>(value != 0); }

#define ODDB_HV_INFO(X, id, kind, access, code, rule, c, i, m) {#id, OdDbHeaderKind::k##kind, code, rule},
const OdDbHeaderVariableInfo kRows[] = {ODDB_HEADER_TABLE(ODDB_HV_INFO, 0)};
#undef ODDB_HV_INFO

// Identifiers that cannot be names as they stand carry a leading underscore.
const char* rowName(const char* identifier) { return identifier[0] == '_' ? identifier + 1 : identifier; }

// A copy of the rows with the underscores taken off the names, which is what the lookups below
// compare with.
struct RowNames {
  OdDbHeaderVariableInfo rows[sizeof(kRows) / sizeof(kRows[0])];
  RowNames() {
    for (std::size_t n = 0; n < sizeof(kRows) / sizeof(kRows[0]); ++n)
      rows[n] = {rowName(kRows[n].name), kRows[n].kind, kRows[n].undoCode, kRows[n].rule};
  }
};

// Built on the first call and kept until the program ends, so pointers to its rows stay valid for
// callers.
const RowNames& rowNames() {
  static const RowNames names;
  return names;
}

// Only the kinds that hold reals can hold a number that is not finite.
template <class T>
bool notFinite(const T&) {
  return false;
}
// An exact match wins over the template, so reals and the point types below are tested while other
// kinds give false.
bool notFinite(double value) { return !std::isfinite(value); }
bool notFinite(const OdGeFlatPoint& point) { return notFinite(point.x) || notFinite(point.y); }
bool notFinite(const OdGePoint3d& point) { return notFinite(point.x) || notFinite(point.y) || notFinite(point.z); }
bool notFinite(const OdGeVector3d& vector) { return notFinite(vector.x) || notFinite(vector.y) || notFinite(vector.z); }

template <class T>
OdString valueText(const T&) {
  // Needed so that the macro compiles for each kind; its empty text is not reported, because
  // notFinite is false for the kinds that land here.
  return OdString();
}
OdString valueText(double value) { return odDbTakenValueText(value); }
OdString valueText(const OdGeFlatPoint& point) { return odDbTakenValueText(point); }
OdString valueText(const OdGePoint3d& point) { return odDbTakenValueText(point); }
OdString valueText(const OdGeVector3d& vector) { return odDbTakenValueText(vector); }

}  // namespace

OdString odDbTakenValueText(double value) {
  char text[32];
  // Six significant digits are kept, so 1234567 becomes 1.23457e+06. The longest results are far
  // shorter than the buffer.
  std::snprintf(text, sizeof(text), "%g", value);
  return OdString(text);
}

OdString odDbTakenValueText(const OdGeFlatPoint& point) {
  return odDbTakenValueText(point.x) + OD_T(",") + odDbTakenValueText(point.y);
}

OdString odDbTakenValueText(const OdGePoint3d& point) {
  return odDbTakenValueText(point.x) + OD_T(",") + odDbTakenValueText(point.y) + OD_T(",") +
         odDbTakenValueText(point.z);
}

OdString odDbTakenValueText(const OdGeVector3d& vector) {
  return odDbTakenValueText(OdGePoint3d(vector.x, vector.y, vector.z));
}

OdDbHeaderVariables::OdDbHeaderVariables() {
#define ODDB_HV_CONSTRUCT(id, kind, c, i, m) hvStore##kind(id, c);
  ODDB_HEADER_VARIABLES(ODDB_HV_CONSTRUCT)
#undef ODDB_HV_CONSTRUCT
}

// Zero selects the imperial column and any other value the metric one. Each variable in the table
// is overwritten, so ids become null and guids are renewed.
void OdDbHeaderVariables::resetForMeasurement(OdInt32 measurement) {
  const bool metric = measurement != 0;
#define ODDB_HV_RESET(id, kind, c, i, m) hvStore##kind(id, metric ? (m) : (i));
  ODDB_HEADER_VARIABLES(ODDB_HV_RESET)
#undef ODDB_HV_RESET
}

// Appends to both lists in step, so names[n] goes with taken[n], and what the lists already hold
// is kept. With apply false the variables are only reported and stay unchanged.
void OdDbHeaderVariables::takeNotFiniteAsDefault(OdInt32 measurement, bool apply, OdArray<OdString>& names,
                                                 OdArray<OdString>& taken) {
  const bool metric = measurement != 0;
// The default is stored in a temporary first, so its text can be reported without touching the
// variable. One bad coordinate replaces the whole point: (1, NaN, 0) becomes the default point.
#define ODDB_HV_NOT_FINITE(id, kind, c, i, m) \
  if (notFinite(id)) {                        \
    OdDbHv##kind value;                       \
    hvStore##kind(value, metric ? (m) : (i)); \
    names.append(OdString(rowName(#id)));     \
    taken.append(valueText(value));           \
    if (apply) id = value;                    \
  }
  ODDB_HEADER_VARIABLES(ODDB_HV_NOT_FINITE)
#undef ODDB_HV_NOT_FINITE
}

const OdDbHeaderVariableInfo* headerVariableInfo(int& count) {
  count = static_cast<int>(sizeof(kRows) / sizeof(kRows[0]));
  return rowNames().rows;
}

// The match is case-sensitive and expects the name without the leading underscore. A null or
// unknown name gives null.
const OdDbHeaderVariableInfo* findHeaderVariable(const char* name) {
  if (!name) return nullptr;
  int count = 0;
  const OdDbHeaderVariableInfo* rows = headerVariableInfo(count);
  for (int n = 0; n < count; ++n)
    if (std::strcmp(rows[n].name, name) == 0) return rows + n;
  return nullptr;
}

const OdDbHeaderVariableInfo* findHeaderVariableByUndoCode(int code) {
  // Codes of zero or less are refused, so a row that carries such a code is never returned as a
  // match.
  if (code <= 0) return nullptr;
  int count = 0;
  const OdDbHeaderVariableInfo* rows = headerVariableInfo(count);
  for (int n = 0; n < count; ++n)
    if (rows[n].undoCode == code) return rows + n;
  return nullptr;
}
