/*
 * Implements a typed value with its unit type, format and cached text, and files it to DWG, DXF
 * and result buffer chains. The data type says what the value claims to be, while the variant
 * underneath holds the actual datum; setters change both together, and typed getters answer only
 * when the two agree. Writers use those getters with zero or empty defaults, so a mismatched value
 * still produces a well-formed record. Each reader depends on the order and sizes its writer uses,
 * and the file version decides between two layouts, so a change to one side needs the same change
 * on the other.
 */
#include "database/filers/OdDbDwgFilerBytes.h"
#include "database/fields/OdValue.h"

#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/fields/OdFieldVariant.h"
#include "database/fields/OdValueFormatting.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/color/OdCmColor.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/base/OdJulianDateTime.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdUnitsFormatterText.h"

// OdValue gets type information without a creation function, while OdFieldValue gets one and can
// be created through its class descriptor.
ODRX_DEFINE_RTTI(OdValue, OdRxObject, OD_T("OdValue"))
ODRX_DEFINE_MEMBERS(
    OdFieldValue, OdValue, OD_T("OdFieldValue"),
    [] { return OdRxObjectPtr(OdRxObjectImpl<OdFieldValue>::createObject()); }, 0, 0, 0, OD_T(""), OD_T(""), 0)

class OdValueImpl : public OdFieldVariant {
 public:
  // Kept apart from the variant's typeCode(): reset() or a file can change one without the other.
  OdInt32 m_dataType = 0;
  OdInt32 m_unitType = 0;
  OdString m_format;
  OdString m_formattedText;
  OdInt32 m_flags = 3;

  // The copy constructor and assign() both rely on this, so a new member has to be added here or
  // copies will lose it. assignFrom() covers only the datum.
  void assignAll(const OdValueImpl& other) {
    assignFrom(other);
    m_dataType = other.m_dataType;
    m_unitType = other.m_unitType;
    m_format = other.m_format;
    m_formattedText = other.m_formattedText;
    m_flags = other.m_flags;
  }
  // Called after the datum is stored, so a setter that raises leaves the type and flags as they
  // were. Unit type, format and cached text are not touched.
  void took(OdInt32 dataType) {
    m_dataType = dataType;
    m_flags &= ~OdValue::kNoDatum;
  }
};

namespace {

constexpr OdInt32 kSystemTimeBytes = 16;
constexpr OdInt32 kSecondsBytes = 8;
// Text longer than this goes to DXF in pieces.
constexpr int kDxfPiece = 250;

// Chooses the file layout: the later one adds flags, unit type, format and cached text, and stores
// dates as 16 bytes. Readers and writers must share this test or they lose step with each other.
bool isR21OrLater(const OdDbFiler* filer) { return static_cast<OdInt32>(filer->fileVersion()) > 25; }

// A byte count from a file: negative counts are refused; the bytes are read in pieces, so that a count
// beyond the data meets the end of the stream before a large block is allocated.
void readCountedBytes(OdDbDwgFiler* filer, OdInt32 count, OdFieldByteArray& bytes) {
  odDbReadBytesInPieces(filer, filed::checkItemCount(count), bytes);
}

// Built from single bytes, so neither alignment nor the machine's byte order matters: B2 07 gives
// 0x07B2, which is 1970.
OdUInt16 le16(const OdUInt8* p) { return static_cast<OdUInt16>(p[0] | (p[1] << 8)); }
void putLe16(OdUInt8* p, int v) {
  p[0] = static_cast<OdUInt8>(v & 0xff);
  p[1] = static_cast<OdUInt8>((v >> 8) & 0xff);
}

// The day number of 1 January 1970 in the same count that recordToSeconds() uses, so that their
// difference is in days since the epoch.
OdInt64 epochDay() {
  OdJulianDateTime epoch;
  epoch.setCalendarDate(1, 1, 1970);
  return epoch.julianDay();
}

// The 16-byte calendar record of the seconds, in UTC.
void secondsToRecord(OdInt64 seconds, OdUInt8 (&record)[kSystemTimeBytes]) {
  OdJulianDateTime when;
  when.setFromTimeT(seconds);
  OdInt16 month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0, ms = 0;
  when.calendarDate(month, day, year);
  when.timeOfDay(hour, minute, second, ms);
  // Eight 16-bit fields in the order of the Windows SYSTEMTIME structure. The third, the day of
  // the week there, is written as 0, and recordToSeconds() skips it.
  const int fields[8] = {year, month, 0, day, hour, minute, second, ms};
  for (int i = 0; i < 8; ++i) putLe16(record + 2 * i, fields[i]);
}

// The record read back as UTC calendar fields, so that a date survives a save and a load in any time
// zone; fields out of range give the date 0.
OdInt64 recordToSeconds(const OdUInt8* record) {
  const int year = le16(record), month = le16(record + 2), day = le16(record + 6);
  const int hour = le16(record + 8), minute = le16(record + 10), second = le16(record + 12);
  // le16() yields no negative numbers, so upper limits are enough. A bad month or day is left to
  // setCalendarDate(), whose error is caught below.
  if (hour > 23 || minute > 59 || second > 59) return 0;
  try {
    OdJulianDateTime when;
    when.setCalendarDate(static_cast<OdInt16>(month), static_cast<OdInt16>(day), static_cast<OdInt16>(year));
    // Widened to 64 bits before multiplying, so distant dates do not overflow. 2 January 1970,
    // 01:00:00 gives 1 * 86400 + 3600 = 90000. The milliseconds of the record are not read.
    return (OdInt64(when.julianDay()) - epochDay()) * 86400 + hour * 3600 + minute * 60 + second;
  } catch (const OdError&) {
    return 0;
  }
}

OdInt64 le64(const OdUInt8* p) {
  // Goes from the highest byte down in unsigned arithmetic; the final cast restores the sign of
  // dates before 1970. The caller must supply eight readable bytes.
  OdUInt64 v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return static_cast<OdInt64>(v);
}

// The date of a byte block: 8 bytes are the seconds, 16 the calendar record; any other size is no
// date.
bool dateFromBytes(const OdFieldByteArray& bytes, OdInt64& seconds) {
  if (bytes.length() == kSecondsBytes) {
    seconds = le64(bytes.asArrayPtr());
    return true;
  }
  if (bytes.length() == kSystemTimeBytes) {
    seconds = recordToSeconds(bytes.asArrayPtr());
    return true;
  }
  // seconds is left untouched, so the caller's initial value survives.
  return false;
}

// The flag selects the 16-byte calendar record; otherwise the result is the 8-byte count.
// dateFromBytes() tells the two apart by length alone.
OdFieldByteArray dateBytes(OdInt64 seconds, bool record) {
  OdFieldByteArray bytes;
  if (record) {
    OdUInt8 r[kSystemTimeBytes];
    secondsToRecord(seconds, r);
    bytes.resize(kSystemTimeBytes);
    std::memcpy(bytes.asArrayPtr(), r, kSystemTimeBytes);
  } else {
    bytes.resize(kSecondsBytes);
    OdUInt64 v = static_cast<OdUInt64>(seconds);
    // Lowest byte first, to match le64(): 258 becomes 02 01 followed by six zero bytes.
    for (int i = 0; i < kSecondsBytes; ++i, v >>= 8) bytes.asArrayPtr()[i] = static_cast<OdUInt8>(v & 0xff);
  }
  return bytes;
}

// UTF-16 text of a byte block; the terminator (last unit) is dropped.
OdString wideFromBytes(const OdFieldByteArray& bytes) {
  // Fewer than four bytes hold at most one unit, and that is the terminator.
  if (bytes.length() < 4) return OdString();
  // Ten bytes are five units, of which four are text. The division also drops an odd last byte.
  const unsigned units = bytes.length() / 2 - 1;
  OdString text;
  OdChar* out = text.openBufferWithLength(static_cast<int>(units));
  for (unsigned i = 0; i < units; ++i) out[i] = static_cast<OdChar>(le16(bytes.asArrayPtr() + 2 * i));
  text.closeBuffer(static_cast<int>(units));
  // A terminator inside the bytes ends the text.
  const int zero = text.indexOfChar(0);
  return zero >= 0 ? text.leading(zero) : text;
}

void resetDatum(OdValueImpl& v) {
  // Gives the declared type a zero datum of the matching kind, so that its getter finds a value
  // instead of reporting it absent.
  switch (v.m_dataType) {
    case OdValue::kLong: v.setInt32(0); break;
    case OdValue::kDouble: v.assignDouble(0.0); break;
    case OdValue::kString: v.setString(OdString()); break;
    case OdValue::kDate: v.setInt64(0); break;
    case OdValue::k3dPoint: v.setPoint3d(OdGePoint3d()); break;
    default: break;
  }
}

// Writes text longer than 249 units as pieces of 250 under the piece code, the last under the code.
void writeDxfPieces(OdDbDxfFiler* filer, int pieceCode, int lastCode, const OdString& text) {
  const int length = text.getLength();
  int at = 0;
  // Exactly 250 units still go out whole under lastCode. A text of 600 units makes two pieces of
  // 250 and a last one of 100.
  while (length - at > kDxfPiece) {
    int take = kDxfPiece;
    // A surrogate pair stays in one piece.
    const OdChar last = text.codeUnitAt(at + take - 1);
    // When the 250th unit is the first half of a surrogate pair, the piece stops at 249 and the
    // pair opens the next one.
    if (last >= 0xD800 && last <= 0xDBFF) --take;
    filer->writeString(pieceCode, text.substring(at, take));
    at += take;
  }
  // Written even for an empty text, because readDxfFields() takes code 1 as the end of the string.
  filer->writeString(lastCode, text.substringFrom(at));
}

}  // namespace

// Gives code outside this source access to the piece writer, which is local to it.
void odWriteDxfTextInPieces(OdDbDxfFiler* filer, int pieceCode, int lastCode, const OdString& text) {
  writeDxfPieces(filer, pieceCode, lastCode, text);
}

OdValue::OdValue() : m_impl(new OdValueImpl) {}
// The copy gets an implementation object of its own, so later changes to one value do not show in
// the other.
OdValue::OdValue(const OdValue& other) : OdStaticRxObject<OdRxObject>(), m_impl(new OdValueImpl) {
  m_impl->assignAll(*other.m_impl);
}
OdValue::OdValue(const OdString& text) : OdValue() { setText(text); }
OdValue::OdValue(double real) : OdValue() { setReal(real); }
OdValue::OdValue(const OdDbObjectId& id) : OdValue() { assignObjectId(id); }
OdValue::~OdValue() = default;

OdValue& OdValue::assign(const OdValue& other) {
  if (this != &other) m_impl->assignAll(*other.m_impl);
  return *this;
}

bool OdValue::reset() {
  // Only the type changes; the datum, format, unit type and cached text stay stored. The typed
  // getters test the type first and so report nothing.
  m_impl->m_dataType = kUnknown;
  return true;
}
bool OdValue::isValid() const { return m_impl->m_dataType != kUnknown; }
OdInt32 OdValue::dataType() const { return m_impl->m_dataType; }
OdInt32 OdValue::unitType() const { return m_impl->m_unitType; }
void OdValue::setUnitType(OdInt32 unitType) { m_impl->m_unitType = unitType; }
OdInt32 OdValue::flags() const { return m_impl->m_flags; }
OdString OdValue::formatString() const { return m_impl->m_format; }
void OdValue::setFormatString(const OdString& format) { m_impl->m_format = format; }
OdString OdValue::cachedText() const { return m_impl->m_formattedText; }
void OdValue::setCachedText(const OdString& text) { m_impl->m_formattedText = text; }

bool OdValue::setText(const OdString& text) {
  // The setters share this pattern: store the datum, then let took() record the type and clear
  // kNoDatum.
  m_impl->setString(text);
  m_impl->took(kString);
  return true;
}
bool OdValue::setInteger(OdInt32 value) {
  m_impl->setInt32(value);
  m_impl->took(kLong);
  return true;
}
bool OdValue::setReal(double value) {
  m_impl->assignDouble(value);
  m_impl->took(kDouble);
  return true;
}
bool OdValue::setDate(OdInt64 seconds) {
  // The count is in seconds since the start of 1970, as secondsToRecord() expects. Nothing is
  // range-checked here.
  m_impl->setInt64(seconds);
  m_impl->took(kDate);
  return true;
}
bool OdValue::setPoint2d(const OdGeFlatPoint& point) {
  m_impl->setPoint2d(point);
  m_impl->took(kPoint);
  return true;
}
bool OdValue::setPoint3d(const OdGePoint3d& point) {
  m_impl->setPoint3d(point);
  m_impl->took(k3dPoint);
  return true;
}
OdValue& OdValue::assignReal(double value) {
  setReal(value);
  return *this;
}
OdValue& OdValue::assignObjectId(const OdDbObjectId& id) {
  m_impl->setObjectId(id);
  m_impl->took(kObjectId);
  return *this;
}

// The typed getters test the data type first; a datum of another kind (a file can pair any data type
// with any datum) reads as absent rather than raising.
bool OdValue::getText(OdString& text) const {
  // On failure the out parameter keeps its value. textValue(), objectIdValue() and the writers
  // rely on this for their defaults.
  if (m_impl->m_dataType != kString || m_impl->typeCode() != OdVariant::kString) return false;
  text = m_impl->stringValue();
  return true;
}
bool OdValue::getInteger(OdInt32& value) const {
  if (m_impl->m_dataType != kLong || m_impl->typeCode() != OdVariant::kInt32) return false;
  value = m_impl->int32Value();
  return true;
}
bool OdValue::getObjectId(OdDbObjectId& id) const {
  if (m_impl->m_dataType != kObjectId || m_impl->typeCode() != OdFieldVariant::kObjectId) return false;
  id = m_impl->objectIdValue();
  return true;
}
bool OdValue::getDate(OdInt64& seconds) const {
  if (m_impl->m_dataType != kDate || m_impl->typeCode() != OdVariant::kInt64) return false;
  seconds = m_impl->int64Value();
  return true;
}
OdString OdValue::textValue() const {
  OdString text;
  getText(text);
  return text;
}
OdDbObjectId OdValue::objectIdValue() const {
  OdDbObjectId id;
  getObjectId(id);
  return id;
}
double OdValue::realValue() const {
  // There is no conversion between numeric types: a value holding the integer 5 reads as 0.0 here.
  if (m_impl->m_dataType != kDouble || m_impl->typeCode() != OdVariant::kDouble) return 0.0;
  return m_impl->doubleValue();
}

// Serves both point types and gives a 2d point a z of 0. The declared type and the stored kind
// must match, so a kPoint value with a 3d datum reports false and leaves the out parameter alone.
bool OdValue::getPoint(OdGePoint3d& point) const {
  const OdInt32 kind = m_impl->typeCode();
  if (m_impl->m_dataType == kPoint && kind == OdFieldVariant::kPoint2d) {
    const OdGeFlatPoint p = m_impl->point2dValue();
    point.set(p.x, p.y, 0.0);
    return true;
  }
  if (m_impl->m_dataType == k3dPoint && kind == OdFieldVariant::kPoint3d) {
    point = m_impl->point3dValue();
    return true;
  }
  return false;
}

bool odValuePoint(const OdValue& value, OdGePoint3d& point) { return value.getPoint(point); }

bool OdValue::formatWith(const OdString& format, OdString& out) const {
  return odFormatValueText(*this, format, out, 0);
}

OdString OdValue::formatToText(const OdString& format, OdInt32 options) const {
  OdString out;
  // Text produced before a failure is discarded, so the caller gets either the full result or an
  // empty string.
  if (!odFormatValueText(*this, format, out, options)) return OdString();
  return out;
}

const OdString& OdValue::formattedText() { return formattedTextFor(0); }

const OdString& OdValue::formattedTextFor(OdInt32 options) {
  // Rebuilds the cached text on every call and returns a reference to the member, so the next call
  // changes what an earlier reference shows. Copy the string if it has to last.
  OdValueImpl& v = *m_impl;
  v.m_formattedText.clearText();
  // For expressions, a double without a format is given one here: unit type 2 is written as an
  // angle, other units as "lu2". The stored format stays empty, so a later save does not pick up
  // the substitute.
  if ((options & kForExpression) && v.m_format.isEmpty() && v.m_dataType == kDouble) {
    if (v.m_unitType == 2)
      formatAngleText(v.m_formattedText, realValue(), 0, 16, 8, 0, u'.');
    else
      odFormatValueText(*this, OD_T("lu2"), v.m_formattedText, options);
    return v.m_formattedText;
  }
  odFormatValueText(*this, v.m_format, v.m_formattedText, options);
  return v.m_formattedText;
}

// ---- DWG filing ----

OdResult OdValue::readDwgFields(OdDbDwgFiler* filer) {
  // The fields come without tags, so their order and sizes must follow writeDwgFields() exactly:
  // flags, data type, datum, unit type, format, cached text. The older layout has just the data
  // type and the datum.
  OdValueImpl& v = *m_impl;
  const bool r21 = isR21OrLater(filer);
  v.m_flags = r21 ? filer->readInt32() : 0;
  v.m_dataType = filer->readInt32();
  // The file holds no datum in this case. Reading one would consume the unit type and shift
  // everything after it.
  if (r21 && (v.m_flags & kNoDatum)) {
    resetDatum(v);
  } else {
    switch (v.m_dataType) {
      // An unknown value still carries a four-byte integer in the file. It is read to keep the
      // position right, and the data type stays kUnknown, so getInteger() does not report it.
      case kUnknown:
      case kLong: v.setInt32(filer->readInt32()); break;
      case kDouble: v.assignDouble(filer->readDouble()); break;
      case kString:
      case kGeneral: {
        OdFieldByteArray bytes;
        readCountedBytes(filer, filer->readInt32(), bytes);
        if (r21) {
          v.setString(wideFromBytes(bytes));
        } else if (bytes.length() <= 1) {
          // A single byte can only be the terminator.
          v.setString(OdString());
        } else {
          const OdDbDatabase* db = filer->targetDatabase();
          const int codePage = db ? db->getDWGCODEPAGE() : 45;
          const char* chars = reinterpret_cast<const char*>(bytes.asArrayPtr());
          // The last byte is counted as the terminator whatever it holds, and an earlier zero ends
          // the text sooner: four bytes "abc" plus zero give a length of 3.
          const int length = static_cast<int>(strnlen(chars, bytes.length() - 1));
          v.setString(OdString(chars, length, codePage));
        }
        // A general block has been decoded as text, so its type has to follow or getText() would
        // refuse it.
        v.m_dataType = kString;
        break;
      }
      case kDate: {
        OdFieldByteArray bytes;
        readCountedBytes(filer, filer->readInt32(), bytes);
        OdInt64 seconds = 0;
        // The result is ignored on purpose: a block of any other size leaves the date at 0.
        dateFromBytes(bytes, seconds);
        v.setInt64(seconds);
        break;
      }
      case kPoint:
      case k3dPoint: {
        OdFieldByteArray bytes;
        readCountedBytes(filer, filer->readInt32(), bytes);
        double c[3] = {0.0, 0.0, 0.0};
        // Copies at most 24 bytes. A 16-byte block fills x and y and leaves z at 0; anything
        // beyond three coordinates has been read from the stream but is not used.
        std::memcpy(c, bytes.asArrayPtr(), std::min<std::size_t>(sizeof c, bytes.length()));
        if (v.m_dataType == kPoint)
          v.setPoint2d(OdGeFlatPoint(c[0], c[1]));
        else
          v.setPoint3d(OdGePoint3d(c[0], c[1], c[2]));
        break;
      }
      case kObjectId: v.setObjectId(filer->readSoftPointerRef()); break;
      default: break;  // types without a datum in files
    }
  }
  // In the older layout these three members keep the values they had before the call.
  if (r21) {
    v.m_unitType = filer->readInt32();
    v.m_format = filer->readString();
    v.m_formattedText = filer->readString();
  }
  return eOk;
}

void OdValue::writeDwgFields(OdDbDwgFiler* filer) const {
  const OdValueImpl& v = *m_impl;
  const bool r21 = isR21OrLater(filer);
  if (r21) filer->writeInt32(v.m_flags);
  // The older layout files a general value as type 0, and the zero written for it below is the
  // integer readDwgFields() expects after that type.
  filer->writeInt32(!r21 && v.m_dataType == kGeneral ? 0 : v.m_dataType);
  if (!(r21 && (v.m_flags & kNoDatum))) {
    switch (v.m_dataType) {
      case kLong: {
        // If the datum is not an integer this stays 0, and four bytes are still written, so the
        // reader keeps its place.
        OdInt32 value = 0;
        getInteger(value);
        filer->writeInt32(value);
        break;
      }
      case kDouble: filer->writeDouble(realValue()); break;
      case kString: {
        const OdString text = textValue();
        if (r21 || filer->kindOfFiler() != OdDbFiler::kFileFiler) {
          const int units = text.getLength();
          OdFieldByteArray bytes;
          // Two bytes per unit plus two for the terminator: "hi" takes 6 bytes. The loop runs one
          // step past the text to write that final zero.
          bytes.resize(static_cast<unsigned>(2 * units + 2));
          for (int i = 0; i <= units; ++i) putLe16(bytes.asArrayPtr() + 2 * i, i < units ? text.codeUnitAt(i) : 0);
          filer->writeInt32(static_cast<OdInt32>(bytes.length()));
          filer->writeBytes(bytes.asArrayPtr(), bytes.length());
        } else {
          const char* narrow = text.ansiChars();
          const int length = text.ansiLength();
          // The count includes the terminating zero byte, which the reader leaves out of the text.
          filer->writeInt32(length + 1);
          filer->writeBytes(narrow, static_cast<OdUInt32>(length + 1));
        }
        break;
      }
      case kDate: {
        OdInt64 seconds = 0;
        getDate(seconds);
        const OdFieldByteArray bytes = dateBytes(seconds, r21);
        filer->writeInt32(static_cast<OdInt32>(bytes.length()));
        filer->writeBytes(bytes.asArrayPtr(), bytes.length());
        break;
      }
      case kPoint:
      case k3dPoint: {
        OdGePoint3d p;
        odValuePoint(*this, p);
        const double c[3] = {p.x, p.y, p.z};
        // Two doubles or three. Because x and y come first in the array, a 2d point is simply its
        // first 16 bytes.
        const OdUInt32 size = v.m_dataType == kPoint ? 16 : 24;
        filer->writeInt32(static_cast<OdInt32>(size));
        filer->writeBytes(c, size);
        break;
      }
      case kObjectId: filer->writeSoftPointerRef(objectIdValue()); break;
      case kGeneral:
        if (r21) {
          // A general value whose datum is not a buffer is written as an empty block with a count
          // of 0.
          const OdFieldByteArray bytes = v.typeCode() == OdFieldVariant::kBuffer ? v.bufferValue() : OdFieldByteArray();
          filer->writeInt32(static_cast<OdInt32>(bytes.length()));
          filer->writeBytes(bytes.asArrayPtr(), bytes.length());
        } else {
          filer->writeInt32(0);
        }
        break;
      default: filer->writeInt32(0); break;
    }
  }
  if (r21) {
    filer->writeInt32(v.m_unitType);
    filer->writeString(v.m_format);
    filer->writeString(v.m_formattedText);
  }
}

// ---- DXF filing ----

void OdValue::toResBuf(OdResBufPtr& chain) const {
  // Replaces the caller's chain with groups 93, 90, the datum, 94, 300 and 302. "last" follows the
  // tail, so every new group is linked behind the one before it.
  const OdValueImpl& v = *m_impl;
  chain = OdResBuf::newWithInt32(93, v.m_flags);
  OdResBufPtr last = chain->linkNext(OdResBuf::newWithInt32(90, v.m_dataType).get());
  if (!(v.m_flags & kNoDatum)) {
    switch (v.m_dataType) {
      case kUnknown: last = last->linkNext(OdResBuf::newWithInt32(91, 0).get()); break;
      case kLong: {
        OdInt32 value = 0;
        getInteger(value);
        last = last->linkNext(OdResBuf::newWithInt32(91, value).get());
        break;
      }
      case kDouble: last = last->linkNext(OdResBuf::newWithDouble(140, realValue()).get()); break;
      case kString: last = last->linkNext(OdResBuf::newWithString(1, textValue()).get()); break;
      case kDate: {
        OdInt64 seconds = 0;
        getDate(seconds);
        // The 8-byte form is used here whatever the file version, because fromResBuf() decodes a
        // date as a plain count of seconds.
        const OdFieldByteArray bytes = dateBytes(seconds, false);
        last = last->linkNext(OdResBuf::newWithInt32(92, static_cast<OdInt32>(bytes.length())).get());
        OdBinaryData chunk;
        for (OdUInt8 b : bytes) chunk.append(b);
        OdResBufPtr item = OdResBuf::createWithTypeCode(310);
        item->setBinaryChunkValue(chunk);
        last = last->linkNext(item.get());
        break;
      }
      case kPoint:
      case k3dPoint: {
        OdGePoint3d p;
        odValuePoint(*this, p);
        last = last->linkNext(OdResBuf::newWithPoint3d(11, p).get());
        break;
      }
      case kObjectId: last = last->linkNext(OdResBuf::newWithObjectId(330, objectIdValue()).get()); break;
      default: break;
    }
  }
  last = last->linkNext(OdResBuf::newWithInt32(94, v.m_unitType).get());
  last = last->linkNext(OdResBuf::newWithString(300, v.m_format).get());
  last->linkNext(OdResBuf::newWithString(302, v.m_formattedText).get());
}

bool OdValue::fromResBuf(const OdResBuf* chain, OdDbDatabase* database) {
  OdValueImpl& v = *m_impl;
  // The 90 group is not taken as the data type (each datum brings its own), but it tells bytes
  // that follow it to be a date, so that a date comes back from the chain it was written to.
  bool datedBytes = v.m_dataType == kDate;
  OdFieldByteArray bytes;
  // Walks the whole chain, and a later group overrides an earlier one of the same meaning. Members
  // without a group keep their current values. The const_cast only satisfies the smart pointer;
  // the buffers are just read.
  for (OdResBufPtr item(const_cast<OdResBuf*>(chain)); !item.isNull(); item = item->next()) {
    switch (item->typeCode()) {
      case 1:
      case 5005: setText(item->stringValue()); break;
      case 11:
      case 5009: setPoint3d(item->pointValue()); break;
      case 90: datedBytes = datedBytes || item->int32Value() == kDate; break;
      case 91: setInteger(item->int32Value()); break;
      case 92:
      case 5010: break;  // the chunks that follow carry their own length
      case 93: v.m_flags = item->int32Value(); break;
      case 94: v.m_unitType = item->int32Value(); break;
      case 140:
      case 5001: setReal(item->doubleValue()); break;
      case 280: setInteger(item->int8Value()); break;
      // Booleans and the small integer groups become ordinary integers, so getInteger() serves
      // them all.
      case 290: setInteger(item->boolValue() ? 1 : 0); break;
      case 300: v.m_format = item->stringValue(); break;
      case 302: v.m_formattedText = item->stringValue(); break;
      case 310: {
        // Chunks are joined across groups and the datum is stored again after each, so the last
        // 310 group leaves the complete block.
        for (OdUInt8 b : item->binaryChunkValue()) bytes.append(b);
        if (datedBytes && bytes.length() >= kSecondsBytes) {
          setDate(le64(bytes.asArrayPtr()));
        } else {
          v.setBuffer(bytes);
        }
        break;
      }
      // A 330 group holds a handle, which only a drawing turns into an id.
      case 330: assignObjectId(database ? item->objectIdValue(database) : OdDbObjectId()); break;
      case OdResBuf::kRtObjectId: assignObjectId(item->objectIdValue()); break;
      case 5002: {
        const OdGePoint3d& p = item->pointValue();
        setPoint2d(OdGeFlatPoint(p.x, p.y));
        break;
      }
      case 5003: setInteger(item->int16Value()); break;
      case 5004:
      case 5008:
        setReal(item->doubleValue());
        // Set after setReal(), which does not touch the unit type. Unit type 2 makes
        // formattedTextFor() write the number as an angle.
        v.m_unitType = 2;
        break;
      // Only the colour index is kept.
      case OdResBuf::kRtColor: setInteger(item->colorValue().colorIndexValue()); break;
      default: break;
    }
  }
  // Done after the loop, since a 93 group in the chain can set the bit again.
  v.m_flags &= ~kNoDatum;
  return true;
}

OdResult OdValue::readDxfFields(OdDbDxfFiler* filer) {
  OdValueImpl& v = *m_impl;
  const bool r21 = isR21OrLater(filer);
  // The older layout has no 93 group, so flags left from an earlier value must not survive. The
  // two accumulators below join text and bytes that arrive in several groups.
  v.m_flags = 0;
  OdString text;
  OdFieldByteArray bytes;
  // Bounded by the filer: every pass reads one group.
  while (!filer->atDataSectionEnd()) {
    const int code = filer->nextGroupCode();
    bool datum = false;
    switch (code) {
      case 1:
        text += filer->readString();
        v.setString(text);
        v.m_dataType = kString;
        datum = true;
        break;
      case 2:
        text += filer->readString();
        // Not yet a complete datum: more text follows, up to code 1. Marking it as one would make
        // the older layout return after the first piece. A text of 600 units arrives as codes 2,
        // 2, 1.
        v.setString(text);
        break;
      case 11: {
        const OdGePoint3d p = filer->readPoint3d();
        // Code 11 serves both point types, so the 90 group has to come first to tell them apart.
        if (v.m_dataType == kPoint)
          v.setPoint2d(OdGeFlatPoint(p.x, p.y));
        else
          v.setPoint3d(p);
        datum = true;
        break;
      }
      case 90:
        v.m_dataType = filer->readInt32();
        // Needs the flags already read, which holds because writeDxfFields() puts 93 before 90. A
        // datum group that still follows replaces the zero.
        if (r21 && (v.m_flags & kNoDatum)) resetDatum(v);
        break;
      case 91:
        v.setInt32(filer->readInt32());
        datum = true;
        break;
      case 92:
        // The announced size is only a hint: the binary chunks that follow carry their own lengths.
        filer->readInt32();
        break;
      case 93: v.m_flags = filer->readInt32(); break;
      case 94: v.m_unitType = filer->readInt32(); break;
      case 140:
        v.assignDouble(filer->readDouble());
        datum = true;
        break;
      case 300: v.m_format = filer->readString(); break;
      case 302: v.m_formattedText = filer->readString(); break;
      // The marker's text is consumed but not compared; the group code alone ends the value.
      case 304: filer->readString(); return eOk;
      case 310: {
        OdArray<OdUInt8> chunk;
        filer->readBinaryChunk(chunk);
        for (OdUInt8 b : chunk) bytes.append(b);
        OdInt64 seconds = 0;
        // The length is tested after every chunk. A 16-byte record split into 8 and 8 is first
        // taken as a count of seconds, then replaced by the date of the full record. Other lengths
        // store nothing for a date.
        if (v.m_dataType == kDate && dateFromBytes(bytes, seconds))
          v.setInt64(seconds);
        else if (v.m_dataType != kDate)
          v.setBuffer(bytes);
        datum = true;
        break;
      }
      case 330:
        v.setObjectId(filer->readObjectId());
        datum = true;
        break;
      default: break;
    }
    // The older layout has no 304 end marker, so the first datum ends the value. Reading on would
    // swallow groups that belong to whatever follows.
    if (datum && !r21) return eOk;
  }
  return eOk;
}

void OdValue::writeDxfFields(OdDbDxfFiler* filer) const {
  const OdValueImpl& v = *m_impl;
  const bool r21 = isR21OrLater(filer);
  if (r21) filer->writeInt32(93, v.m_flags);
  filer->writeInt32(90, !r21 && v.m_dataType == kGeneral ? 0 : v.m_dataType);
  // Unlike writeDwgFields(), this does not test kNoDatum. Groups carry their codes, so the reader
  // can take a datum whether or not the flag is set.
  switch (v.m_dataType) {
    case kUnknown: filer->writeInt32(91, 0); break;
    case kLong: {
      OdInt32 value = 0;
      getInteger(value);
      filer->writeInt32(91, value);
      break;
    }
    case kDouble: filer->writeDouble(140, realValue()); break;
    // Long text goes out under code 2 and its end under code 1, the order in which readDxfFields()
    // joins it.
    case kString: writeDxfPieces(filer, 2, 1, textValue()); break;
    case kDate: {
      OdInt64 seconds = 0;
      getDate(seconds);
      // A 16-byte calendar record in the later layout, 8 bytes of seconds in the older one. The
      // size in group 92 is repeated by the chunk's own length, which is what the reader uses.
      const OdFieldByteArray bytes = dateBytes(seconds, r21);
      filer->writeInt32(92, static_cast<OdInt32>(bytes.length()));
      filer->writeBinaryChunk(310, bytes.asArrayPtr(), bytes.length());
      break;
    }
    case kPoint:
    case k3dPoint: {
      OdGePoint3d p;
      odValuePoint(*this, p);
      // A 2d point is written with z 0; the type in group 90 lets the reader drop it again.
      filer->writePoint3d(11, p);
      break;
    }
    case kObjectId: filer->writeObjectId(330, objectIdValue()); break;
    default: break;
  }
  if (r21) {
    filer->writeInt32(94, v.m_unitType);
    filer->writeString(300, v.m_format);
    filer->writeString(302, v.m_formattedText);
    // Must stay last: readDxfFields() returns at code 304.
    filer->writeString(304, OdString(OD_T("ACVALUE_END")));
  }
}
