/*
 * Stores a variable's value as text and converts it to and from integers, flags, real numbers and
 * 2D points. The typed setters format into the same string that the typed readers parse, so a
 * reader of another type may be used on any value. Each access first checks that the object is
 * open for reading or writing. The DWG and DXF methods file the base object first, then a schema
 * byte and the text. The variable does not hold its own name, which is looked up in the dictionary
 * only when an error has to name it.
 */
#include "database/header/OdDbDictionaryVar.h"

#include <cmath>
#include <limits>

#include "database/filers/OdDbCommonDxfFilerImpl.h"
#include "database/core/OdDbDatabase.h"
#include "database/nongraphical/OdDbDictionary.h"
#include "database/header/OdDbDictionaryVarImpl.h"
#include "database/header/OdError_InvalidSysvarValue.h"
#include "database/object/OdObjectWithImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"

ODRX_DEFINE_MEMBERS(OdDbDictionaryVar, OdDbObject, OD_T("AcDbDictionaryVar"), OdDbDictionaryVar::newPairedObject, 20, 0,
                    0, OD_T("DICTIONARYVAR"), OD_T("ObjectDBX Classes"), 128)

using Impl = OdDbDictionaryVarImpl;

namespace {

const OdChar* const kMarker = OD_T("DictionaryVariables");
const OdChar* const kVariablesDictionaryName = OD_T("AcDbVariableDictionary");
constexpr double kRefusedMagnitude = 1e100;

// The key under which the database's variable dictionary holds the variable; empty when it is
// not there. OdError 5 when the variable is in no database.
OdString variableName(const OdDbObjectId& id) {
  OdDbDatabase* db = id.databasePtr();
  if (!db) throw OdError(eInvalidInput);
  // A named objects dictionary that cannot be opened, or an entry of another class, shows up as a
  // null pointer after the cast and gives an empty name, not an error.
  OdDbObjectPtr object = db->idOfNamedObjectsDictionary().fetchObject(OdDb::kForRead, false);
  OdDbDictionaryPtr named = OdDbDictionaryPtr::cast(object);
  if (named.isNull()) return OdString();
  OdDbDictionaryPtr variables = OdDbDictionaryPtr::cast(named->openEntry(OdString(kVariablesDictionaryName)));
  if (variables.isNull()) return OdString();
  return variables->nameOf(id);
}

// Called before the value is changed. For a variable in no database, variableName throws first, so
// the caller gets that error in place of the invalid-value one.
[[noreturn]] void refuse(const OdDbDictionaryVar* variable) {
  const OdString name = variableName(OdDbObjectImpl::getImpl(variable)->m_id);
  throw makeInvalidSysvarError(name);
}

// The range covers the control characters from tab (9) to carriage return (13).
bool isSpace(OdChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// The leading decimal integer, as the C library reads it with base 10: white space, a sign,
// digits; out of range gives the nearest 32-bit limit. 0 without digits.
int leadingInteger(const OdString& text) {
  const OdChar* p = text.wideChars();
  while (isSpace(*p)) ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  // 2147483648, the magnitude of the smallest int and one more than the largest.
  constexpr OdInt64 kLimit = static_cast<OdInt64>(std::numeric_limits<int>::max()) + 1;
  OdInt64 magnitude = 0;
  for (; *p >= u'0' && *p <= u'9'; ++p) {
    // Once the magnitude is above the limit, further digits are skipped instead of added. It can
    // therefore reach at most 21474836489, which fits in 64 bits however long the text is.
    if (magnitude <= kLimit) magnitude = magnitude * 10 + (*p - u'0');
  }
  // " -12abc" gives -12. "-2147483648" reaches the limit and gives the smallest int, while the
  // same digits without a sign give 2147483647.
  if (negative) return magnitude >= kLimit ? std::numeric_limits<int>::min() : static_cast<int>(-magnitude);
  return magnitude >= kLimit ? std::numeric_limits<int>::max() : static_cast<int>(magnitude);
}

OdString sixDecimals(double value) {
  OdString text;
  // 2.5 becomes "2.500000". Digits beyond the sixth decimal are lost, so 0.0000001 is stored as
  // zero.
  formatDoubleByKind(text, value, 'f', 6, 0);
  return text;
}

}  // namespace

Impl::OdDbDictionaryVarImpl() = default;
Impl::~OdDbDictionaryVarImpl() = default;

// The cast holds because newPairedObject pairs each variable with an OdDbDictionaryVarImpl. An
// object built on another implementation must not be passed here.
Impl* Impl::getImpl(const OdDbDictionaryVar* variable) { return static_cast<Impl*>(OdDbObjectImpl::getImpl(variable)); }

OdDbDictionaryVar::OdDbDictionaryVar(OdDbObjectImpl* impl) : OdDbObject(impl) {}

OdRxObjectPtr OdDbDictionaryVar::newPairedObject() {
  return OdRxObjectPtr(OdObjectWithImpl<OdDbDictionaryVar, Impl>::allocatePairedObject(), kOdAdopt);
}

OdDbDictionaryVarPtr OdDbDictionaryVar::newInstance() {
  // The class descriptor is null until the class has been registered, so this check must come
  // before createInstance.
  if (!desc()) throw OdError(eNotInitializedYet);
  return OdDbDictionaryVarPtr::cast(desc()->createInstance());
}

// Value and conversions.

OdString OdDbDictionaryVar::value() const {
  requireReadable();
  return Impl::getImpl(this)->m_value;
}

void OdDbDictionaryVar::setValue(const OdString& value) {
  requireWritable();
  Impl::getImpl(this)->m_value = value;
}

bool OdDbDictionaryVar::valueAsInt(int& out) const {
  requireReadable();
  const OdString& text = Impl::getImpl(this)->m_value;
  if (text.isEmpty()) return false;
  out = leadingInteger(text);
  return true;
}

bool OdDbDictionaryVar::valueAsBool(bool& out) const {
  int number = 0;
  const bool read = valueAsInt(number);
  out = number != 0;
  return read;
}

bool OdDbDictionaryVar::valueAsDouble(double& out) const {
  requireReadable();
  const OdString& text = Impl::getImpl(this)->m_value;
  if (text.isEmpty()) return false;
  out = wideTextToDouble(text.wideChars());
  return true;
}

bool OdDbDictionaryVar::valueAsPoint2d(OdGeFlatPoint& out) const {
  requireReadable();
  // "1.5;2" is read as 1.5, the separator is skipped, and 2 follows. For "1.5" alone the second
  // reading starts at the end of the text, consumes nothing and answers false. The output is set
  // only after both readings succeed.
  const OdString text = Impl::getImpl(this)->m_value;
  const OdChar* rest = text.wideChars();
  double coordinates[2] = {0.0, 0.0};
  for (double& coordinate : coordinates) {
    const OdChar* end = rest;
    coordinate = wideTextToDouble(rest, &end);
    if (end == rest) return false;
    // Past the separator, but never past the end of the text.
    rest = *end ? end + 1 : end;
  }
  out.set(coordinates[0], coordinates[1]);
  return true;
}

void OdDbDictionaryVar::setValueFromInt(int value) {
  requireWritable();
  OdString text;
  text.printFormatted(OD_T("%d"), value);
  Impl::getImpl(this)->m_value = text;
}

void OdDbDictionaryVar::setValueFromBool(bool value) {
  requireWritable();
  Impl::getImpl(this)->m_value = OdString(value ? OD_T("1") : OD_T("0"));
}

void OdDbDictionaryVar::setValueFromDouble(double value) {
  requireWritable();
  // Infinity is refused as well, but a NaN passes because the comparison is false for it.
  if (std::fabs(value) >= kRefusedMagnitude) refuse(this);
  Impl::getImpl(this)->m_value = sixDecimals(value);
}

void OdDbDictionaryVar::setValueFromPoint2d(const OdGeFlatPoint& value) {
  requireWritable();
  // Both coordinates are checked before any text is built, so a refusal cannot leave half a point
  // behind.
  if (std::fabs(value.x) >= kRefusedMagnitude || std::fabs(value.y) >= kRefusedMagnitude) refuse(this);
  OdString text = sixDecimals(value.x);
  // The point (1, 2.5) becomes "1.000000;2.500000"; valueAsPoint2d skips exactly one character
  // between the numbers.
  text += OdString(OD_T(";"));
  text += sixDecimals(value.y);
  Impl::getImpl(this)->m_value = text;
}

// Filing.

void OdDbDictionaryVar::writeDwgFields(OdDbDwgFiler* filer) const {
  requireReadable();
  OdDbObject::writeDwgFields(filer);
  const Impl* impl = Impl::getImpl(this);
  // The schema byte must come before the value, because readDwgFields reads them by position.
  filer->writeUInt8(impl->m_schema);
  filer->writeString(impl->m_value);
}

OdResult OdDbDictionaryVar::readDwgFields(OdDbDwgFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDwgFields(filer);
  // A failure in the base part returns before the schema and the value are touched.
  if (status != eOk) return status;
  Impl* impl = Impl::getImpl(this);
  impl->m_schema = filer->readUInt8();
  impl->m_value = filer->readString();
  return eOk;
}

void OdDbDictionaryVar::writeDxfFields(OdDbDxfFiler* filer) const {
  requireReadable();
  OdDbObject::writeDxfFields(filer);
  const Impl* impl = Impl::getImpl(this);
  filer->writeString(100, OdString(kMarker));
  filer->writeUInt8(280, impl->m_schema);
  filer->writeString(1, impl->m_value);
}

OdResult OdDbDictionaryVar::readDxfFields(OdDbDxfFiler* filer) {
  requireWritable();
  const OdResult status = OdDbObject::readDxfFields(filer);
  if (status != eOk) return status;
  // Without the marker, the record is read once more if the filer can be set to do without
  // markers; otherwise the variable keeps its present fields and the result is still eOk.
  if (!filer->isAtSubclassMarker(OdLiteralString(kMarker)))
    return odDbReadRecordAgainWithoutMarkers(filer) ? readDxfFields(filer) : eOk;
  Impl* impl = Impl::getImpl(this);
  while (!filer->atDataSectionEnd()) {
    // The fields may come in any order, and a repeated code overwrites the earlier value. Other
    // codes are passed over.
    switch (filer->nextGroupCode()) {
      case 1: impl->m_value = filer->readString(); break;
      case 280: impl->m_schema = filer->readUInt8(); break;
      default: break;
    }
  }
  return eOk;
}
