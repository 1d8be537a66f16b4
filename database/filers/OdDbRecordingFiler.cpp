// Recording filers: typed logs of filer calls, read back in order.
#include "database/filers/OdDbRecordingFiler.h"

#include <charconv>
#include <cstring>
#include <new>

#include "database/object/OdDbIdStub.h"
#include "database/xdata/OdResBuf.h"
#include "platform/Utf8.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace {

using Entry = OdDbFilerLog::Entry;
using Type = OdDbFilerLog::Type;

// Indexed by the numeric value of Type, so the order must follow the enum. The assertion below
// catches a missing or surplus name but not two names swapped.
const char* const kTypeNames[] = {
    "wrBool",    "wrString",  "wrName",        "wrBytes",       "wrInt8",          "wrUInt8",         "wrInt16",
    "wrUInt16",  "wrInt32",   "wrUInt32",      "wrInt64",       "wrUInt64",        "wrAddress",       "wrDouble",
    "wrAngle",   "wrHandle",  "wrSoftOwnerId", "wrHardOwnerId", "wrSoftPointerId", "wrHardPointerId", "wrObjectId",
    "wrPoint2d", "wrPoint3d", "wrVector2d",    "wrVector3d",    "wrScale3d",       "wrBinaryChunk",   "wrResBuf"};
static_assert(sizeof(kTypeNames) / sizeof(kTypeNames[0]) == OdDbFilerLog::kResBuf + 1);

// The leading :: selects the global overload that takes a UTF-16 view. The length is passed
// explicitly, so the text does not end at an embedded zero character.
void appendUtf8(std::string& out, const OdString& text) {
  ::appendUtf8(out, std::u16string_view(text.c_str(), std::size_t(text.getLength())));
}

// to_chars without a format gives the shortest text that reads back as the same double, whatever
// the locale: 0.1 gives "0.1" and 2.0 gives "2". It writes no terminating zero, hence the append
// by pointer range.
void appendReal(std::string& out, double value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  out.append(buffer, result.ptr);
}

// to_chars writes lower-case hex digits, so the letters are raised afterwards: 0x2af gives "2AF"
// and zero gives "0". A 64-bit value needs at most 16 digits, which fit the buffer.
void appendHex(std::string& out, OdUInt64 value) {
  char buffer[24];
  auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, 16);
  for (char* c = buffer; c != result.ptr; ++c)
    if (*c >= 'a' && *c <= 'f') *c = static_cast<char>(*c - 'a' + 'A');
  out.append(buffer, result.ptr);
}

// Writes for example "(1, 2.5)" for a count of 2. The count must not exceed the number of values
// behind the pointer; describe passes 2 or 3.
void appendCoordinates(std::string& out, const double* real, int count) {
  out += '(';
  for (int i = 0; i < count; ++i) {
    if (i) out += ", ";
    appendReal(out, real[i]);
  }
  out += ')';
}

// Families of DXF reads: any type of the family may be read by any reader of it.
enum Family : unsigned {
  // Each family is one bit, so a reader can accept several by combining them. readHandle asks for
  // 16 | 32 = 48, and a kObjectId entry passes because 32 & 48 is not zero.
  kIntegerFamily = 1,
  kRealFamily = 2,
  kTextFamily = 4,
  kCoordinateFamily = 8,
  kHandleFamily = 16,
  kIdFamily = 32,
  kBinaryFamily = 64,
  kResBufFamily = 128
};

// Used by the DXF side only; the DWG recorder compares exact types. A new Type that DXF readers
// should accept has to be added here.
unsigned familyOf(Type type) {
  switch (type) {
    case OdDbFilerLog::kBool:
    case OdDbFilerLog::kInt8:
    case OdDbFilerLog::kUInt8:
    case OdDbFilerLog::kInt16:
    case OdDbFilerLog::kUInt16:
    case OdDbFilerLog::kInt32:
    case OdDbFilerLog::kUInt32:
    case OdDbFilerLog::kInt64:
    case OdDbFilerLog::kUInt64: return kIntegerFamily;
    case OdDbFilerLog::kDouble:
    case OdDbFilerLog::kAngle: return kRealFamily;
    case OdDbFilerLog::kString:
    case OdDbFilerLog::kName: return kTextFamily;
    case OdDbFilerLog::kPoint2d:
    case OdDbFilerLog::kPoint3d:
    case OdDbFilerLog::kVector2d:
    case OdDbFilerLog::kVector3d:
    case OdDbFilerLog::kScale3d: return kCoordinateFamily;
    case OdDbFilerLog::kHandle: return kHandleFamily;
    case OdDbFilerLog::kObjectId:
    case OdDbFilerLog::kSoftOwnerId:
    case OdDbFilerLog::kHardOwnerId:
    case OdDbFilerLog::kSoftPointerId:
    case OdDbFilerLog::kHardPointerId: return kIdFamily;
    case OdDbFilerLog::kBinaryChunk:
    case OdDbFilerLog::kBytes: return kBinaryFamily;
    case OdDbFilerLog::kResBuf: return kResBufFamily;
    // kAddress ends here. A family of 0 shares no bit with any mask, so no typed DXF reader
    // accepts such an entry.
    default: return 0;
  }
}

// Builds the text of a failed read, for example "recording filer: rdInt32 met entry 3: wrDouble
// 1.5". A null entry means there was nothing to read, and the index is then ignored. Since this
// never returns, callers go on to use the entry without an else branch.
[[noreturn]] void throwMismatch(const Entry* found, std::size_t index, const char* asked) {
  std::string message = "recording filer: ";
  message += asked;
  if (found) {
    message += " met entry ";
    message += std::to_string(index);
    message += ": ";
    message += OdDbFilerLog::describe(*found);
  } else {
    message += " read past the last entry";
  }
  throw OdError::fromMessage(OdString(OdAnsiString(message.c_str())));
}

// Offsets count entries, not bytes. With 10 entries and the next index at 4, offset -1 from the
// current position gives 3 and -2 from the end gives 8. Any other origin counts from the start.
void setPosition(OdDbFilerLog& log, OdInt64 offset, OdInt32 origin) {
  OdInt64 base = 0;
  if (origin == OdDbDwgFiler::kSeekFromCurrent)
    base = static_cast<OdInt64>(log.nextIndex());
  else if (origin == OdDbDwgFiler::kSeekFromEnd)
    base = static_cast<OdInt64>(log.size());
  const OdInt64 target = base + offset;
  // The position just after the last entry is allowed, as it is where reading normally ends. A
  // refused target leaves the log's position unchanged.
  if (target < 0 || target > static_cast<OdInt64>(log.size())) throw OdError(eOutOfRange);
  log.setNextIndex(static_cast<std::size_t>(target));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The log.

const char* OdDbFilerLog::typeName(Type type) { return (type >= kBool && type <= kResBuf) ? kTypeNames[type] : "wr?"; }

// One line of text per entry: type name, group code if there is one, value, then precision if
// there is one. A DXF double may give "wrDouble 40 2.5 precision 6", a DWG one "wrDouble 2.5".
// throwMismatch uses the same text in its messages.
std::string OdDbFilerLog::describe(const Entry& e) {
  std::string out = typeName(e.type);
  // -1 stands for no group code; the DWG writers pass it for each entry.
  if (e.groupCode != -1) {
    out += ' ';
    out += std::to_string(e.groupCode);
  }
  out += ' ';
  switch (e.type) {
    case kBool: out += e.integer ? "true" : "false"; break;
    case kInt8:
    case kInt16:
    case kInt32:
    case kInt64: out += std::to_string(e.integer); break;
    // Unsigned values share the signed integer field and are turned back before printing;
    // otherwise a 64-bit value of 2^64 - 1 would print as -1.
    case kUInt8:
    case kUInt16:
    case kUInt32:
    case kUInt64: out += std::to_string(static_cast<OdUInt64>(e.integer)); break;
    case kString:
    case kName:
      out += '"';
      appendUtf8(out, e.text);
      out += '"';
      break;
    case kBytes:
    case kBinaryChunk: {
      out += '[';
      // Two digits per byte with no separator, high half first: the bytes 0x4F 0x0A give "[4F0A]".
      for (OdUInt32 i = 0; i < e.bytes.length(); ++i) {
        static const char kDigits[] = "0123456789ABCDEF";
        out += kDigits[e.bytes[i] >> 4];
        out += kDigits[e.bytes[i] & 15];
      }
      out += ']';
      break;
    }
    // Prints whether there is an address, not its value, so dumps of equal content do not differ
    // from run to run.
    case kAddress: out += e.address ? "address" : "null"; break;
    case kDouble:
    case kAngle: appendReal(out, e.real[0]); break;
    case kHandle: appendHex(out, static_cast<OdUInt64>(e.handle)); break;
    case kSoftOwnerId:
    case kHardOwnerId:
    case kSoftPointerId:
    case kHardPointerId:
    case kObjectId:
      // A null id is tested first because the handle is taken from its stub. Ids appear by handle,
      // in the same form as kHandle entries.
      if (e.id.isNull())
        out += "null";
      else
        appendHex(out, static_cast<OdUInt64>(e.id.stub()->handle()));
      break;
    case kPoint2d:
    case kVector2d: appendCoordinates(out, e.real, 2); break;
    case kPoint3d:
    case kVector3d:
    case kScale3d: appendCoordinates(out, e.real, 3); break;
    case kResBuf:
      // The explicit std::string gives both branches of the conditional a common type.
      out += e.resBuf.isNull() ? std::string("null") : "code " + std::to_string(e.resBuf->typeCode());
      break;
  }
  // -1 stands for no precision given. DXF writers store the caller's value unchanged, so a caller
  // passing -1 gets no suffix.
  if (e.precision != -1) {
    out += " precision ";
    out += std::to_string(e.precision);
  }
  return out;
}

std::string OdDbFilerLog::dump() const { return dump(0, m_entries.size()); }

std::string OdDbFilerLog::dump(std::size_t first, std::size_t count) const {
  std::string out;
  // Comparing i - first with count avoids computing first + count, which could overflow for a very
  // large count. A start beyond the end gives an empty string.
  for (std::size_t i = first; i < m_entries.size() && i - first < count; ++i) {
    out += describe(m_entries[i]);
    out += '\n';
  }
  return out;
}

void OdDbFilerLog::clear() {
  m_entries.clear();
  // The read position is reset together with the entries, since an index from the old content
  // would point past the emptied log.
  rewind();
}

// Adds an entry holding just its type and group code; the writers fill in the value through the
// returned reference at once, and none keeps it across another append. Fields a writer does not
// set keep what Entry starts with.
OdDbFilerLog::Entry& OdDbFilerLog::append(Type type, int groupCode) {
  m_entries.emplace_back();
  Entry& e = m_entries.back();
  e.type = type;
  e.groupCode = groupCode;
  return e;
}

// ---------------------------------------------------------------------------------------------------
// DWG recorder.

OdSmartPtr<OdDbRecordingDwgFiler> OdDbRecordingDwgFiler::createObject(FilerKind kind, OdDb::DwgVersion version) {
  // The kind and version are set after construction, as the object is made without arguments. The
  // maintenance version stays at its initial setting until setVersion is called.
  OdSmartPtr<OdDbRecordingDwgFiler> filer = OdRxObjectImpl<OdDbRecordingDwgFiler>::createObject();
  filer->m_settings.kind = kind;
  filer->m_settings.version = version;
  return filer;
}

void OdDbRecordingDwgFiler::setVersion(OdDb::DwgVersion version, OdInt32 maintenance) {
  m_settings.version = version;
  m_settings.maintenanceVersion = maintenance;
}

OdDb::DwgVersion OdDbRecordingDwgFiler::fileVersion(OdInt32* maintenanceVersion) const {
  // The maintenance version is optional for the caller, hence the null test.
  if (maintenanceVersion) *maintenanceVersion = m_settings.maintenanceVersion;
  return m_settings.version;
}

// Unlike the DXF seekTo, this leaves the current index alone: the DWG readers go by the next
// index, and the current one serves for error messages after take().
void OdDbRecordingDwgFiler::seekTo(OdInt64 offset, OdInt32 origin) { setPosition(m_log, offset, origin); }

// The single step behind the DWG readers: checks the next entry and moves past it. Types must
// match exactly, so an entry from writeInt16 cannot be read with readInt32, which exposes any
// difference between an object's writing and reading order.
const OdDbFilerLog::Entry& OdDbRecordingDwgFiler::take(OdDbFilerLog::Type type) {
  const std::size_t index = m_log.nextIndex();
  std::string asked = OdDbFilerLog::typeName(type);
  // Turns the writer's name into the reader's for the message: "wrInt16" becomes "rdInt16".
  asked.replace(0, 2, "rd");
  if (index >= m_log.size()) throwMismatch(nullptr, index, asked.c_str());
  const Entry& e = m_log.entries()[index];
  if (e.type != type) throwMismatch(&e, index, asked.c_str());
  // Reached after both checks, so a read that throws in take() leaves the position on the
  // offending entry.
  m_log.setNextIndex(index + 1);
  m_log.setCurrentIndex(index);
  return e;
}

bool OdDbRecordingDwgFiler::readBool() { return take(OdDbFilerLog::kBool).integer != 0; }
OdString OdDbRecordingDwgFiler::readString() { return take(OdDbFilerLog::kString).text; }
void OdDbRecordingDwgFiler::readBytes(void* buffer, OdUInt32 count) {
  const Entry& e = take(OdDbFilerLog::kBytes);
  // take() has already moved on, so the message uses currentIndex, which still names this entry.
  // The length must be equal; a shorter read is refused too, and nothing is copied.
  if (e.bytes.length() != count) throwMismatch(&e, m_log.currentIndex(), "rdBytes of another length");
  // The test lets an empty read pass a null buffer, which memcpy does not permit even for zero
  // bytes.
  if (count) std::memcpy(buffer, e.bytes.asArrayPtr(), count);
}
// The integer types share one 64-bit field. Because take() insists on the written type, the cast
// back loses nothing: writeInt8(-1) stores -1 and this returns -1.
OdInt8 OdDbRecordingDwgFiler::readInt8() { return static_cast<OdInt8>(take(OdDbFilerLog::kInt8).integer); }
OdUInt8 OdDbRecordingDwgFiler::readUInt8() { return static_cast<OdUInt8>(take(OdDbFilerLog::kUInt8).integer); }
OdInt16 OdDbRecordingDwgFiler::readInt16() { return static_cast<OdInt16>(take(OdDbFilerLog::kInt16).integer); }
OdInt32 OdDbRecordingDwgFiler::readInt32() { return static_cast<OdInt32>(take(OdDbFilerLog::kInt32).integer); }
OdInt64 OdDbRecordingDwgFiler::readInt64() { return take(OdDbFilerLog::kInt64).integer; }
// The log holds the pointer as const, as writeAddress receives it. The cast restores the type the
// reader interface demands, and the pointed-to data is never touched here.
void* OdDbRecordingDwgFiler::readAddress() { return const_cast<void*>(take(OdDbFilerLog::kAddress).address); }
double OdDbRecordingDwgFiler::readDouble() { return take(OdDbFilerLog::kDouble).real[0]; }
OdObjectHandle OdDbRecordingDwgFiler::readHandle() { return take(OdDbFilerLog::kHandle).handle; }
// The four reference kinds are separate types, so reading a soft owner where a hard owner was
// written throws instead of passing the id through.
OdDbObjectId OdDbRecordingDwgFiler::readSoftOwnerRef() { return take(OdDbFilerLog::kSoftOwnerId).id; }
OdDbObjectId OdDbRecordingDwgFiler::readHardOwnerRef() { return take(OdDbFilerLog::kHardOwnerId).id; }
OdDbObjectId OdDbRecordingDwgFiler::readHardPointerRef() { return take(OdDbFilerLog::kHardPointerId).id; }
OdDbObjectId OdDbRecordingDwgFiler::readSoftPointerRef() { return take(OdDbFilerLog::kSoftPointerId).id; }
OdGeFlatPoint OdDbRecordingDwgFiler::readPoint2d() {
  const Entry& e = take(OdDbFilerLog::kPoint2d);
  return OdGeFlatPoint(e.real[0], e.real[1]);
}
OdGePoint3d OdDbRecordingDwgFiler::readPoint3d() {
  const Entry& e = take(OdDbFilerLog::kPoint3d);
  return OdGePoint3d(e.real[0], e.real[1], e.real[2]);
}
OdGeFlatVector OdDbRecordingDwgFiler::readVector2d() {
  const Entry& e = take(OdDbFilerLog::kVector2d);
  return OdGeFlatVector(e.real[0], e.real[1]);
}
OdGeVector3d OdDbRecordingDwgFiler::readVector3d() {
  const Entry& e = take(OdDbFilerLog::kVector3d);
  return OdGeVector3d(e.real[0], e.real[1], e.real[2]);
}
OdGeScale3d OdDbRecordingDwgFiler::readScale3d() {
  const Entry& e = take(OdDbFilerLog::kScale3d);
  return OdGeScale3d(e.real[0], e.real[1], e.real[2]);
}

// The -1 here and in the writers below is the group code, which DWG data does not have.
void OdDbRecordingDwgFiler::writeBool(bool value) { m_log.append(OdDbFilerLog::kBool, -1).integer = value; }
void OdDbRecordingDwgFiler::writeString(const OdString& value) { m_log.append(OdDbFilerLog::kString, -1).text = value; }
void OdDbRecordingDwgFiler::writeBytes(const void* buffer, OdUInt32 count) {
  Entry& e = m_log.append(OdDbFilerLog::kBytes, -1);
  const OdUInt8* bytes = static_cast<const OdUInt8*>(buffer);
  // The bytes are copied into the entry, so the caller may reuse the buffer afterwards. A count of
  // zero still records an entry, and the buffer is then not read.
  for (OdUInt32 i = 0; i < count; ++i) e.bytes.append(bytes[i]);
}
void OdDbRecordingDwgFiler::writeInt8(OdInt8 value) { m_log.append(OdDbFilerLog::kInt8, -1).integer = value; }
void OdDbRecordingDwgFiler::writeUInt8(OdUInt8 value) { m_log.append(OdDbFilerLog::kUInt8, -1).integer = value; }
void OdDbRecordingDwgFiler::writeInt16(OdInt16 value) { m_log.append(OdDbFilerLog::kInt16, -1).integer = value; }
void OdDbRecordingDwgFiler::writeInt32(OdInt32 value) { m_log.append(OdDbFilerLog::kInt32, -1).integer = value; }
void OdDbRecordingDwgFiler::writeInt64(OdInt64 value) { m_log.append(OdDbFilerLog::kInt64, -1).integer = value; }
void OdDbRecordingDwgFiler::writeAddress(const void* value) {
  // Records the pointer itself, not what it points to, so it is meaningful just as long as its
  // target lives.
  m_log.append(OdDbFilerLog::kAddress, -1).address = value;
}
void OdDbRecordingDwgFiler::writeDouble(double value) { m_log.append(OdDbFilerLog::kDouble, -1).real[0] = value; }
void OdDbRecordingDwgFiler::writeHandle(const OdObjectHandle& value) {
  m_log.append(OdDbFilerLog::kHandle, -1).handle = value;
}
// Reference writers only record the id; nothing is opened or followed here.
void OdDbRecordingDwgFiler::writeSoftOwnerRef(const OdDbObjectId& id) {
  m_log.append(OdDbFilerLog::kSoftOwnerId, -1).id = id;
}
void OdDbRecordingDwgFiler::writeHardOwnerRef(const OdDbObjectId& id) {
  m_log.append(OdDbFilerLog::kHardOwnerId, -1).id = id;
}
void OdDbRecordingDwgFiler::writeSoftPointerRef(const OdDbObjectId& id) {
  m_log.append(OdDbFilerLog::kSoftPointerId, -1).id = id;
}
void OdDbRecordingDwgFiler::writeHardPointerRef(const OdDbObjectId& id) {
  m_log.append(OdDbFilerLog::kHardPointerId, -1).id = id;
}
void OdDbRecordingDwgFiler::writePoint2d(const OdGeFlatPoint& v) {
  // Leaves real[2] as the new entry had it, because the 2D reader and describe use two values.
  Entry& e = m_log.append(OdDbFilerLog::kPoint2d, -1);
  e.real[0] = v.x;
  e.real[1] = v.y;
}
void OdDbRecordingDwgFiler::writePoint3d(const OdGePoint3d& v) {
  Entry& e = m_log.append(OdDbFilerLog::kPoint3d, -1);
  e.real[0] = v.x;
  e.real[1] = v.y;
  e.real[2] = v.z;
}
void OdDbRecordingDwgFiler::writeVector2d(const OdGeFlatVector& v) {
  Entry& e = m_log.append(OdDbFilerLog::kVector2d, -1);
  e.real[0] = v.x;
  e.real[1] = v.y;
}
void OdDbRecordingDwgFiler::writeVector3d(const OdGeVector3d& v) {
  Entry& e = m_log.append(OdDbFilerLog::kVector3d, -1);
  e.real[0] = v.x;
  e.real[1] = v.y;
  e.real[2] = v.z;
}
void OdDbRecordingDwgFiler::writeScale3d(const OdGeScale3d& v) {
  // Scale factors share the real array with coordinates, in the order sx, sy, sz; readScale3d
  // relies on that order.
  Entry& e = m_log.append(OdDbFilerLog::kScale3d, -1);
  e.real[0] = v.sx;
  e.real[1] = v.sy;
  e.real[2] = v.sz;
}

// ---------------------------------------------------------------------------------------------------
// DXF recorder.

OdSmartPtr<OdDbRecordingDxfFiler> OdDbRecordingDxfFiler::createObject(FilerKind kind, OdDb::DwgVersion version) {
  OdSmartPtr<OdDbRecordingDxfFiler> filer = OdRxObjectImpl<OdDbRecordingDxfFiler>::createObject();
  filer->m_settings.kind = kind;
  filer->m_settings.version = version;
  return filer;
}

void OdDbRecordingDxfFiler::setVersion(OdDb::DwgVersion version, OdInt32 maintenance) {
  m_settings.version = version;
  m_settings.maintenanceVersion = maintenance;
}

OdDb::DwgVersion OdDbRecordingDxfFiler::fileVersion(OdInt32* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = m_settings.maintenanceVersion;
  return m_settings.version;
}

void OdDbRecordingDxfFiler::seekTo(OdInt64 offset, OdInt32 origin) {
  setPosition(m_log, offset, origin);
  // After a seek there is no current item: the value readers throw until nextGroupCode or another
  // advancing call selects one, and replayCurrentItem does nothing.
  m_log.setCurrentIndex(OdDbFilerLog::npos);
}

// Looks ahead without moving. At the end of the log it answers 0, the code that starts an object
// in DXF, so loops that read up to the next object also stop when the entries run out.
int OdDbRecordingDxfFiler::peekCode() const {
  const std::size_t index = m_log.nextIndex();
  return index < m_log.size() ? m_log.entries()[index].groupCode : 0;
}

// Code 0 starts the next object, 100 a subclass section and 1001 extended data. The end of the log
// counts as well, through the 0 from peekCode.
bool OdDbRecordingDxfFiler::atDataSectionEnd() {
  const int code = peekCode();
  return code == 0 || code == 100 || code == 1001;
}

bool OdDbRecordingDxfFiler::atNextObjectStart() { return peekCode() == 0; }

bool OdDbRecordingDxfFiler::atXdataStart() { return peekCode() == 1001; }

// Consumes the marker only on a match; otherwise both indices stay and the caller can try another
// class name. After a match the marker is the current item, so its text can still be read.
bool OdDbRecordingDxfFiler::isAtSubclassMarker(const OdString& className) {
  const std::size_t index = m_log.nextIndex();
  if (index >= m_log.size()) return false;
  const Entry& e = m_log.entries()[index];
  if (e.groupCode != 100 || familyOf(e.type) != kTextFamily || e.text.compareWith(className) != 0) return false;
  m_log.setCurrentIndex(index);
  m_log.setNextIndex(index + 1);
  return true;
}

// Selects the next entry as the current item, whose value the typed readers then take without
// moving. With codes 10 and 40 logged, the first call returns 10, a point read gives its value,
// and the second call returns 40. A caller may also skip a value by calling this again.
int OdDbRecordingDxfFiler::nextGroupCode() {
  const std::size_t index = m_log.nextIndex();
  // Thrown before either index changes, so the previous item stays current. Callers can avoid it
  // by testing atDataSectionEnd or atNextObjectStart first.
  if (index >= m_log.size()) throw OdError(eUnexpectedEndOfFile);
  m_log.setCurrentIndex(index);
  m_log.setNextIndex(index + 1);
  return m_log.entries()[index].groupCode;
}

void OdDbRecordingDxfFiler::replayCurrentItem() {
  // Steps back one item: the following nextGroupCode returns the same code again. The item also
  // stays current, so repeated calls have the same effect as one.
  if (m_log.currentIndex() != OdDbFilerLog::npos) m_log.setNextIndex(m_log.currentIndex());
}

// The check behind the DXF value readers. Any type of an accepted family passes, so a kInt16 entry
// may be read with readInt32, while readDouble on it throws because 1 & 2 is 0. Nothing moves, so
// the same item can be read more than once.
const OdDbFilerLog::Entry& OdDbRecordingDxfFiler::current(unsigned families, const char* asked) const {
  const std::size_t index = m_log.currentIndex();
  // Also the case before any item has been selected or right after a seek, when the index is npos.
  if (index == OdDbFilerLog::npos || index >= m_log.size()) throwMismatch(nullptr, index, asked);
  const Entry& e = m_log.entries()[index];
  if (!(familyOf(e.type) & families)) throwMismatch(&e, index, asked);
  return e;
}

// Unlike the other value readers it advances by itself, so it is called instead of nextGroupCode
// and not after it. If the entry turns out to be of another type, the position has already moved
// on when the error is thrown.
OdResBufPtr OdDbRecordingDxfFiler::readResultBuffer() {
  const std::size_t index = m_log.nextIndex();
  if (index >= m_log.size()) throw OdError(eUnexpectedEndOfFile);
  m_log.setCurrentIndex(index);
  m_log.setNextIndex(index + 1);
  const Entry& e = current(kResBufFamily, "rdResBuf");
  if (e.resBuf.isNull()) return OdResBufPtr();
  // The caller gets a copy, so changing it does not alter the log and a replay gives the original
  // content. The type code is set at creation, before the contents are filled in.
  OdResBufPtr copy = OdResBuf::createWithTypeCode(e.resBuf->typeCode());
  copy->copyContentsFrom(e.resBuf.heldObject());
  return copy;
}

void OdDbRecordingDxfFiler::writeResultBuffer(const OdResBuf* item) {
  // A null item is recorded as well, with group code -1 and no buffer; readResultBuffer gives back
  // null for it and describe prints "null".
  Entry& e = m_log.append(OdDbFilerLog::kResBuf, item ? item->typeCode() : -1);
  if (item) {
    // A copy, so later changes to the caller's buffer do not show in the log.
    e.resBuf = OdResBuf::createWithTypeCode(item->typeCode());
    e.resBuf->copyContentsFrom(item);
  }
}

// Accepts kString and kName alike, since they share the text family.
void OdDbRecordingDxfFiler::readStringInto(OdString& value) { value = current(kTextFamily, "rdString").text; }
bool OdDbRecordingDxfFiler::readBool() { return current(kIntegerFamily, "rdBool").integer != 0; }
// The integer readers below convert to the asked width without a range check. A kInt32 entry of
// 70000 read with readInt16 gives 70000 - 65536 = 4464.
OdInt8 OdDbRecordingDxfFiler::readInt8() { return static_cast<OdInt8>(current(kIntegerFamily, "rdInt8").integer); }
OdInt16 OdDbRecordingDxfFiler::readInt16() { return static_cast<OdInt16>(current(kIntegerFamily, "rdInt16").integer); }
OdInt32 OdDbRecordingDxfFiler::readInt32() { return static_cast<OdInt32>(current(kIntegerFamily, "rdInt32").integer); }
OdInt64 OdDbRecordingDxfFiler::readInt64() { return current(kIntegerFamily, "rdInt64").integer; }
OdUInt8 OdDbRecordingDxfFiler::readUInt8() { return static_cast<OdUInt8>(current(kIntegerFamily, "rdUInt8").integer); }
OdUInt16 OdDbRecordingDxfFiler::readUInt16() {
  return static_cast<OdUInt16>(current(kIntegerFamily, "rdUInt16").integer);
}
OdUInt32 OdDbRecordingDxfFiler::readUInt32() {
  return static_cast<OdUInt32>(current(kIntegerFamily, "rdUInt32").integer);
}
OdUInt64 OdDbRecordingDxfFiler::readUInt64() {
  return static_cast<OdUInt64>(current(kIntegerFamily, "rdUInt64").integer);
}

OdObjectHandle OdDbRecordingDxfFiler::readHandle() {
  const Entry& e = current(kHandleFamily | kIdFamily, "rdHandle");
  // A handle entry is returned as it is; for an id entry the handle comes from the stub, and a
  // null id, which has none, gives a default handle.
  if (familyOf(e.type) == kHandleFamily) return e.handle;
  return e.id.isNull() ? OdObjectHandle() : e.id.stub()->handle();
}

OdDbObjectId OdDbRecordingDxfFiler::readObjectId() { return current(kIdFamily, "rdObjectId").id; }
double OdDbRecordingDxfFiler::readAngle() { return current(kRealFamily, "rdAngle").real[0]; }
double OdDbRecordingDxfFiler::readDouble() { return current(kRealFamily, "rdDouble").real[0]; }

// Any coordinate type will do, so a 3D entry can be read as 2D and its third value is dropped.
OdGeFlatPoint OdDbRecordingDxfFiler::readPoint2d() {
  const Entry& e = current(kCoordinateFamily, "rdPoint2d");
  return OdGeFlatPoint(e.real[0], e.real[1]);
}
OdGePoint3d OdDbRecordingDxfFiler::readPoint3d() {
  const Entry& e = current(kCoordinateFamily, "rdPoint3d");
  // For an entry written as 2D the third value is the one Entry started with, as the 2D writers do
  // not set it.
  return OdGePoint3d(e.real[0], e.real[1], e.real[2]);
}
OdGeFlatVector OdDbRecordingDxfFiler::readVector2d() {
  const Entry& e = current(kCoordinateFamily, "rdVector2d");
  return OdGeFlatVector(e.real[0], e.real[1]);
}
OdGeVector3d OdDbRecordingDxfFiler::readVector3d() {
  const Entry& e = current(kCoordinateFamily, "rdVector3d");
  return OdGeVector3d(e.real[0], e.real[1], e.real[2]);
}
OdGeScale3d OdDbRecordingDxfFiler::readScale3d() {
  const Entry& e = current(kCoordinateFamily, "rdScale3d");
  return OdGeScale3d(e.real[0], e.real[1], e.real[2]);
}

void OdDbRecordingDxfFiler::readBinaryChunk(OdArray<OdUInt8>& bytes) {
  const Entry& e = current(kBinaryFamily, "rdBinaryChunk");
  // Cleared after the type check, so a mismatch leaves the caller's array as it was. On success
  // the old content is replaced, not extended.
  bytes.clear();
  for (OdUInt32 i = 0; i < e.bytes.length(); ++i) bytes.append(e.bytes[i]);
}

// Writes the current item to another filer through the writer for its recorded type, keeping group
// code and precision. Neither index moves, so nextGroupCode must be called before each copy when a
// whole log is passed on.
void OdDbRecordingDxfFiler::copyItemTo(OdDbDxfFiler* target) {
  const std::size_t index = m_log.currentIndex();
  if (index == OdDbFilerLog::npos || index >= m_log.size()) throwMismatch(nullptr, index, "copyItemTo");
  const Entry& e = m_log.entries()[index];
  const int code = e.groupCode;
  // Built before the type is known, to serve the five coordinate cases; the other cases ignore it.
  const OdGePoint3d p(e.real[0], e.real[1], e.real[2]);
  switch (e.type) {
    case OdDbFilerLog::kBool: target->writeBool(code, e.integer != 0); break;
    case OdDbFilerLog::kInt8: target->writeInt8(code, static_cast<OdInt8>(e.integer)); break;
    case OdDbFilerLog::kUInt8: target->writeUInt8(code, static_cast<OdUInt8>(e.integer)); break;
    case OdDbFilerLog::kInt16: target->writeInt16(code, static_cast<OdInt16>(e.integer)); break;
    case OdDbFilerLog::kUInt16: target->writeUInt16(code, static_cast<OdUInt16>(e.integer)); break;
    case OdDbFilerLog::kInt32: target->writeInt32(code, static_cast<OdInt32>(e.integer)); break;
    case OdDbFilerLog::kUInt32: target->writeUInt32(code, static_cast<OdUInt32>(e.integer)); break;
    case OdDbFilerLog::kInt64: target->writeInt64(code, e.integer); break;
    case OdDbFilerLog::kUInt64: target->writeUInt64(code, static_cast<OdUInt64>(e.integer)); break;
    case OdDbFilerLog::kString: target->writeString(code, e.text); break;
    case OdDbFilerLog::kName: target->writeName(code, e.text); break;
    case OdDbFilerLog::kDouble: target->writeDouble(code, e.real[0], e.precision); break;
    case OdDbFilerLog::kAngle: target->writeAngle(code, e.real[0], e.precision); break;
    case OdDbFilerLog::kHandle: target->writeHandle(code, e.handle); break;
    // All id types go out through one writer, since the DXF filer has a single method for ids. In
    // DXF the group code tells the kind of reference, and it is passed on.
    case OdDbFilerLog::kObjectId:
    case OdDbFilerLog::kSoftOwnerId:
    case OdDbFilerLog::kHardOwnerId:
    case OdDbFilerLog::kSoftPointerId:
    case OdDbFilerLog::kHardPointerId: target->writeObjectId(code, e.id); break;
    case OdDbFilerLog::kPoint2d: target->writePoint2d(code, OdGeFlatPoint(p.x, p.y), e.precision); break;
    case OdDbFilerLog::kPoint3d: target->writePoint3d(code, p, e.precision); break;
    case OdDbFilerLog::kVector2d: target->writeVector2d(code, OdGeFlatVector(p.x, p.y), e.precision); break;
    case OdDbFilerLog::kVector3d: target->writeVector3d(code, OdGeVector3d(p.x, p.y, p.z), e.precision); break;
    case OdDbFilerLog::kScale3d: target->writeScale3d(code, OdGeScale3d(p.x, p.y, p.z), e.precision); break;
    case OdDbFilerLog::kBinaryChunk:
    case OdDbFilerLog::kBytes:
      // An empty entry is passed as a null pointer with length 0, so no pointer is asked of an
      // empty array.
      target->writeBinaryChunk(code, e.bytes.isEmpty() ? nullptr : e.bytes.asArrayPtr(), e.bytes.length());
      break;
    // Takes no separate code: the buffer carries its own type code, from which writeResultBuffer
    // also derives the entry's group code.
    case OdDbFilerLog::kResBuf: target->writeResultBuffer(e.resBuf.heldObject()); break;
    // The DXF interface has no writer for addresses, so this entry cannot be passed on and is
    // reported as a mismatch.
    case OdDbFilerLog::kAddress: throwMismatch(&e, index, "copyItemTo");
  }
}

void OdDbRecordingDxfFiler::writeName(int code, const OdString& value) {
  // Kept apart from kString so that copyItemTo can call writeName again; for reading the two are
  // interchangeable.
  m_log.append(OdDbFilerLog::kName, code).text = value;
}
void OdDbRecordingDxfFiler::writeString(int code, const OdString& value) {
  m_log.append(OdDbFilerLog::kString, code).text = value;
}
void OdDbRecordingDxfFiler::writeBool(int code, bool value) { m_log.append(OdDbFilerLog::kBool, code).integer = value; }
void OdDbRecordingDxfFiler::writeInt8(int code, OdInt8 value) {
  m_log.append(OdDbFilerLog::kInt8, code).integer = value;
}
void OdDbRecordingDxfFiler::writeUInt8(int code, OdUInt8 value) {
  m_log.append(OdDbFilerLog::kUInt8, code).integer = value;
}
void OdDbRecordingDxfFiler::writeInt16(int code, OdInt16 value) {
  m_log.append(OdDbFilerLog::kInt16, code).integer = value;
}
void OdDbRecordingDxfFiler::writeUInt16(int code, OdUInt16 value) {
  m_log.append(OdDbFilerLog::kUInt16, code).integer = value;
}
void OdDbRecordingDxfFiler::writeInt32(int code, OdInt32 value) {
  m_log.append(OdDbFilerLog::kInt32, code).integer = value;
}
void OdDbRecordingDxfFiler::writeUInt32(int code, OdUInt32 value) {
  m_log.append(OdDbFilerLog::kUInt32, code).integer = value;
}
void OdDbRecordingDxfFiler::writeInt64(int code, OdInt64 value) {
  m_log.append(OdDbFilerLog::kInt64, code).integer = value;
}
void OdDbRecordingDxfFiler::writeUInt64(int code, OdUInt64 value) {
  // The field is signed, so values of 2^63 and above are held as negative numbers with the same
  // bits: 2^64 - 1 is kept as -1. readUInt64, describe and copyItemTo cast back to recover the
  // value.
  m_log.append(OdDbFilerLog::kUInt64, code).integer = static_cast<OdInt64>(value);
}
void OdDbRecordingDxfFiler::writeHandle(int code, const OdObjectHandle& value) {
  m_log.append(OdDbFilerLog::kHandle, code).handle = value;
}
void OdDbRecordingDxfFiler::writeObjectId(int code, const OdDbObjectId& id) {
  // The recorded type does not tell owner from pointer or soft from hard; here that information is
  // in the group code.
  m_log.append(OdDbFilerLog::kObjectId, code).id = id;
}
void OdDbRecordingDxfFiler::writeAngle(int code, double value, int precision) {
  Entry& e = m_log.append(OdDbFilerLog::kAngle, code);
  e.real[0] = value;
  // The precision is recorded beside the value, which is not rounded. Readers return the full
  // double, and the precision matters again when copyItemTo hands both to another filer.
  e.precision = precision;
}
void OdDbRecordingDxfFiler::writeDouble(int code, double value, int precision) {
  Entry& e = m_log.append(OdDbFilerLog::kDouble, code);
  e.real[0] = value;
  e.precision = precision;
}
void OdDbRecordingDxfFiler::writePoint2d(int code, const OdGeFlatPoint& v, int precision) {
  Entry& e = m_log.append(OdDbFilerLog::kPoint2d, code);
  e.real[0] = v.x;
  e.real[1] = v.y;
  // real[2] is not written, so a later readPoint3d of this entry gets its initial value as z.
  e.precision = precision;
}
void OdDbRecordingDxfFiler::writePoint3d(int code, const OdGePoint3d& v, int precision) {
  Entry& e = m_log.append(OdDbFilerLog::kPoint3d, code);
  e.real[0] = v.x;
  e.real[1] = v.y;
  e.real[2] = v.z;
  e.precision = precision;
}
void OdDbRecordingDxfFiler::writeVector2d(int code, const OdGeFlatVector& v, int precision) {
  Entry& e = m_log.append(OdDbFilerLog::kVector2d, code);
  e.real[0] = v.x;
  e.real[1] = v.y;
  e.precision = precision;
}
void OdDbRecordingDxfFiler::writeVector3d(int code, const OdGeVector3d& v, int precision) {
  Entry& e = m_log.append(OdDbFilerLog::kVector3d, code);
  e.real[0] = v.x;
  e.real[1] = v.y;
  e.real[2] = v.z;
  e.precision = precision;
}
void OdDbRecordingDxfFiler::writeScale3d(int code, const OdGeScale3d& v, int precision) {
  Entry& e = m_log.append(OdDbFilerLog::kScale3d, code);
  e.real[0] = v.sx;
  e.real[1] = v.sy;
  e.real[2] = v.sz;
  e.precision = precision;
}
void OdDbRecordingDxfFiler::writeBinaryChunk(int code, const OdUInt8* bytes, OdUInt32 length) {
  Entry& e = m_log.append(OdDbFilerLog::kBinaryChunk, code);
  // Copied byte by byte, so the entry does not depend on the caller's buffer. A length of 0
  // records an empty chunk without reading the pointer, which may then be null.
  for (OdUInt32 i = 0; i < length; ++i) e.bytes.append(bytes[i]);
}
