// Binary DXF filer.
#include "database/filers/OdDbBinaryDxfFilerImpl.h"

#include <bit>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbFilerController.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "platform/Turn.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"

// Reads and writes DXF items in binary form: a group code followed by a raw value whose width and
// layout follow from the code. nextGroupCode notes where the item starts and decodes its whole
// value into one shared slot; the typed readers then check the slot's type and convert from it.
// Looking ahead and replaying work by moving the stream back to a noted position. Writers put out
// the code and then the value bytes, lowest byte first. The file version decides the width of
// codes, the text encoding and whether a point is read as one item or as one per coordinate.
ODRX_DEFINE_RTTI(OdDbBinaryDxfFilerImpl, OdDbCommonDxfFilerImpl, OD_T("OdDbBinaryDxfFilerImpl"))

namespace {
// The file holds angles in degrees and callers work in radians: readers multiply by this, writers
// divide.
constexpr double kBinaryDegToRad = std::numbers::pi / 180.0;
}  // namespace

OdDbBinaryDxfFilerImpl::OdDbBinaryDxfFilerImpl() = default;
OdDbBinaryDxfFilerImpl::~OdDbBinaryDxfFilerImpl() = default;

OdSmartPtr<OdDbBinaryDxfFilerImpl> OdDbBinaryDxfFilerImpl::createObject() {
  return OdRxObjectImpl<OdDbBinaryDxfFilerImpl>::createObject();
}

OdDbBinaryDxfFilerImplPtr newBinaryDxfFiler() { return OdDbBinaryDxfFilerImpl::createObject(); }

// Reads size bytes, lowest first, as a signed number: 2C 01 gives 300 and FF FF gives -1. Sizes 1,
// 2, 4 and 8 are expected.
OdInt64 OdDbBinaryDxfFilerImpl::readRawInteger(int size) {
  OdUInt8 copy[8];
  const OdUInt8* b = copy;
  // The difference is unsigned and would wrap to a huge count if the position lay past the length;
  // the second condition rules that case out.
  if (m_bufLen - m_bufPos >= static_cast<OdUInt32>(size) && m_bufPos <= m_bufLen) {
    // Mostly the bytes lie in the buffer: they are read there.
    b = reinterpret_cast<const OdUInt8*>(m_buf.data()) + m_bufPos;
    m_bufPos += static_cast<OdUInt32>(size);
  } else {
    // The bytes are not all in the buffer, so they are gathered across the refill into the local
    // copy.
    readRaw(copy, static_cast<OdUInt32>(size));
  }
  if constexpr (std::endian::native == std::endian::little) {
    // The file's order is the machine's: the value is loaded as it stands.
    switch (size) {
      case 1: return static_cast<OdInt8>(b[0]);
      case 2: {
        OdInt16 v;
        // The bytes may start at any address, so they are copied instead of being read through a
        // wider pointer.
        std::memcpy(&v, b, 2);
        return v;
      }
      case 4: {
        OdInt32 v;
        std::memcpy(&v, b, 4);
        return v;
      }
      case 8: {
        OdInt64 v;
        std::memcpy(&v, b, 8);
        return v;
      }
      default: break;
    }
  }
  OdUInt64 v = 0;
  // On other machines the number is put together from its highest byte down, which does not depend
  // on the byte order of the host.
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | b[i];
  // Casting to the exact width first extends the sign: 65535 from two bytes becomes -1.
  switch (size) {
    case 1: return static_cast<OdInt8>(v);
    case 2: return static_cast<OdInt16>(v);
    case 4: return static_cast<OdInt32>(v);
    default: return static_cast<OdInt64>(v);
  }
}

double OdDbBinaryDxfFilerImpl::readRawDouble() {
  // Going through the integer gives the double the same byte order handling as every other number.
  const OdUInt64 bits = static_cast<OdUInt64>(readRawInteger(8));
  double d;
  std::memcpy(&d, &bits, 8);
  return d;
}

OdInt32 OdDbBinaryDxfFilerImpl::readCode() {
  // Codes are either two bytes throughout, or one byte with 255 as an escape before a two-byte
  // code. In the second form 0A is 10 and FF E9 03 is 1001.
  if (m_codeWidth == 2) return static_cast<OdInt32>(readRawInteger(2));
  const OdUInt8 b = readRawByte();
  if (b != 255) return b;
  return static_cast<OdInt32>(readRawInteger(2));
}

// Gathers text up to its zero byte, which is consumed but not kept. If the stream ends first, this
// throws with the part read so far left in out; nextGroupCode relies on that to keep a text cut
// short.
void OdDbBinaryDxfFilerImpl::readZeroEnded(std::string& out) {
  out.clear();
  for (;;) {
    if (m_bufPos >= m_bufLen && !fillBuffer()) throw OdError(eUnexpectedEndOfFile);
    const char* start = m_buf.data() + m_bufPos;
    const void* z = std::memchr(start, 0, m_bufLen - m_bufPos);
    if (z) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(z) - start);
      out.append(start, n);
      m_bufPos += static_cast<OdUInt32>(n + 1);
      return;
    }
    // No zero byte in what is buffered: the rest is kept and the search goes on after a refill.
    out.append(start, m_bufLen - m_bufPos);
    m_bufPos = m_bufLen;
  }
}

namespace {

// The handle a reference's text gives. ASCII text reads as its own units in every code page, so it
// is taken as it stands; any other goes through the text.
OdObjectHandle handleOfBytes(const std::string& bytes) {
  const std::size_t n = bytes.size();
  // Sixteen hexadecimal digits fill the 64 bits exactly. Longer text would push digits out at the
  // top, so it is left to handleFromText, as is empty text.
  if (n == 0 || n > 16) return handleFromText(OdString(bytes.c_str(), static_cast<int>(n), 0));
  OdUInt64 value = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Digits of either case count. Another ASCII character ends the attempt with a default handle,
    // while a byte from 0x80 on needs the full text conversion.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else if (c < 0x80)
      return OdObjectHandle();
    else
      return handleFromText(OdString(bytes.c_str(), static_cast<int>(n), 0));
    // Each digit moves the earlier ones up by four bits: 1F gives 1, then 31.
    value = (value << 4) | static_cast<OdUInt64>(d);
  }
  return OdObjectHandle(value);
}

}  // namespace

int OdDbBinaryDxfFilerImpl::nextGroupCode() {
  // Must be noted before any byte of the item is taken: replayCurrentItem returns here, and the
  // messages about cut items name this place.
  m_itemStart = position();
  OdInt32 code = 0;
  try {
    code = readCode();
  } catch (const OdError& error) {
    if (error.code() != eUnexpectedEndOfFile) throw;
    // The stream's end where an item begins (nothing of a code read), or within its code.
    if (position() != m_itemStart) {
      // Some bytes of a code were taken before the stream ended. That is accepted, and noted, only
      // where an end may be supplied; otherwise the error goes on to the caller.
      if (!suppliesEnd()) throw;
      noteCutItem("a group code", nullptr, false);
    }
    return suppliedEnd();
  }
  int type = dxfGroupCodeValueType(code);
  m_groupCode = code;
  // This code is read as plain text whatever type the table gives for it.
  if (code == 1003) type = OdDxfCode::kString;
  const bool old = fileVersion() <= OdDb::kDwgVersionR12;
  // Up to R12 each coordinate is an item of its own, so only one double belongs to this code. The
  // point readers collect the others.
  if (old && type == OdDxfCode::kPoint) type = OdDxfCode::kDouble;
  Value& v = m_value;
  // Set before the value is read, because noteCutItem looks at the type if reading fails halfway.
  v.type = type;
  try {
    readValue(code, type);
  } catch (const OdError& error) {
    if (error.code() != eUnexpectedEndOfFile || !suppliesEnd()) throw;
    // The end of the stream within the value: a text is read as far as it goes, any other value is
    // left out with its group.
    if (type >= OdDxfCode::kObjectId && type <= OdDxfCode::kHardOwnershipId) v.handle = handleOfBytes(v.bytes);
    // Text and handle types still have usable content, so the item is answered with its code. For
    // numbers, points and chunks a part is of no use, and the end is answered in their place.
    if (type == OdDxfCode::kName || type == OdDxfCode::kString || type == OdDxfCode::kLayerName ||
        type == OdDxfCode::kHandle || (type >= OdDxfCode::kObjectId && type <= OdDxfCode::kHardOwnershipId)) {
      noteCutItem(nullptr, "without its zero byte", true);
      return code;
    }
    noteCutItem(nullptr, "without its value", code != 0);
    return suppliedEnd();
  }
  return code;
}

int OdDbBinaryDxfFilerImpl::suppliedEnd() {
  // Presents the end of the stream as an ordinary group 0 with the text EOF, so that readers stop
  // the way they do at a written end.
  takeSuppliedEnd();
  // It starts where the stream ends, after what of an item the stream holds.
  m_itemStart = position();
  m_groupCode = 0;
  m_value.type = OdDxfCode::kString;
  m_value.bytes = "EOF";
  return 0;
}

void OdDbBinaryDxfFilerImpl::noteCutItem(const char* what, const char* valueEnd, bool ofTheRecord) {
  char text[128];
  const auto at = static_cast<unsigned long long>(m_itemStart);
  // There are two forms: a given what names a piece without a known value, otherwise the message
  // is built from the current group, with its text where it has one.
  if (what) {
    std::snprintf(text, sizeof text, "%s at byte %llu, cut short", what, at);
  } else if (m_value.type == OdDxfCode::kName || m_value.type == OdDxfCode::kString ||
             m_value.type == OdDxfCode::kLayerName || m_value.type == OdDxfCode::kHandle ||
             (m_value.type >= OdDxfCode::kObjectId && m_value.type <= OdDxfCode::kHardOwnershipId)) {
    // At most 40 bytes are shown, and quotes, control characters and bytes outside ASCII become
    // question marks. The message thus stays short and needs no code page.
    std::string shown(m_value.bytes.substr(0, 40));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E || c == '"') c = '?';
    std::snprintf(text, sizeof text, "group %d \"%s\" at byte %llu, %s", static_cast<int>(m_groupCode), shown.c_str(),
                  at, valueEnd);
  } else {
    std::snprintf(text, sizeof text, "group %d at byte %llu, %s", static_cast<int>(m_groupCode), at, valueEnd);
  }
  char place[32];
  std::snprintf(place, sizeof place, "byte %llu", at);
  noteGroupCutShort(ofTheRecord, OdString(text), OdString(place));
}

// Has to take exactly the bytes that belong to the value. Nothing in the stream marks where an
// item starts, so one byte too many or too few would shift every item after it.
void OdDbBinaryDxfFilerImpl::readValue(int code, int type) {
  Value& v = m_value;
  switch (type) {
    case OdDxfCode::kBool: v.integer = readRawByte() != 0; break;
    // An 8-bit value takes two bytes in the file, of which the low one counts.
    case OdDxfCode::kInteger8: v.integer = static_cast<OdInt8>(readRawInteger(2)); break;
    case OdDxfCode::kInteger16: v.integer = readRawInteger(2); break;
    case OdDxfCode::kInteger32: v.integer = readRawInteger(4); break;
    case OdDxfCode::kInteger64: v.integer = readRawInteger(8); break;
    case OdDxfCode::kDouble: v.real[0] = readRawDouble(); break;
    case OdDxfCode::kAngle: v.real[0] = readRawDouble() * kBinaryDegToRad; break;
    case OdDxfCode::kPoint: {
      // A point is read as one value although each coordinate has its own code. For code 10 the
      // stream holds x, code 20, y and possibly code 30 and z.
      v.real[0] = readRawDouble();
      readCode();  // the y code, not examined
      v.real[1] = readRawDouble();
      // Whether z follows shows only after the next code has been read, so the place before it is
      // kept. If code 10 is followed by 20 and then 40, the point has no z and the 40 is given
      // back.
      const OdUInt64 at = position();
      // A point the stream ends after has no z.
      if (!(m_bufPos >= m_bufLen && !fillBuffer()) && readCode() == code + 20) {
        v.real[2] = readRawDouble();
      } else {
        v.real[2] = 0.0;
        seekTo(static_cast<OdInt64>(at), 0);
      }
      break;
    }
    case OdDxfCode::kBinaryChunk: {
      // A single byte gives the length, so a chunk read here has at most 255 bytes.
      const OdUInt8 n = readRawByte();
      v.bytes.resize(n);
      if (n) readRaw(&v.bytes[0], n);
      break;
    }
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId:
      // Both forms are kept: the text for readStringInto and the handle for readHandle.
      readZeroEnded(v.bytes);
      v.handle = handleOfBytes(v.bytes);
      break;
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: readZeroEnded(v.bytes); break;
    default: break;  // no value: only the code
  }
}

int OdDbBinaryDxfFilerImpl::peekCode() {
  // A code that lies whole in the buffer is looked at there, without moving the stream.
  if (m_bufPos < m_bufLen && m_bufLen - m_bufPos >= 3) {
    // Three bytes are the longest a code can be, the escape and two more, so with that many at
    // hand no refill can be needed.
    const auto* p = reinterpret_cast<const OdUInt8*>(m_buf.data()) + m_bufPos;
    if (m_codeWidth == 2 || p[0] == 255) {
      const OdUInt8* q = m_codeWidth == 2 ? p : p + 1;
      // The same narrowing to a signed 16-bit number as in readCode, so a code looks the same when
      // peeked at and when read.
      return static_cast<OdInt16>(static_cast<OdUInt16>(q[0] | (q[1] << 8)));
    }
    return p[0];
  }
  // At the very end of the stream a supplied end will follow, and its code is 0.
  if (m_bufPos >= m_bufLen && !fillBuffer() && suppliesEnd()) return 0;
  // The code may cross the end of the buffer: it is read normally and the stream is then moved
  // back.
  const OdUInt64 at = position();
  int code = 0;
  try {
    code = readCode();
  } catch (const OdError& error) {
    // A code the stream's end cuts short reads as the end supplied there.
    if (error.code() != eUnexpectedEndOfFile || !suppliesEnd()) throw;
  }
  seekTo(static_cast<OdInt64>(at), 0);
  return code;
}

bool OdDbBinaryDxfFilerImpl::atDataSectionEnd() {
  const int c = peekCode();
  return c == 0 || c == 100 || c == 1001;
}

bool OdDbBinaryDxfFilerImpl::atNextObjectStart() { return peekCode() == 0; }
bool OdDbBinaryDxfFilerImpl::atXdataStart() { return peekCode() == 1001; }

bool OdDbBinaryDxfFilerImpl::isAtSubclassMarker(const OdString& className) {
  // A file without markers has nothing to compare. Each class is told that its data begins here,
  // and the record's groups are offered to it again, with the entity class told apart from the
  // others.
  if (m_markerless) {
    rewindToRecordGroups(className == OD_T("AcDbEntity"));
    return true;
  }
  if (peekCode() != 100) return false;
  // The name can only be compared after the marker is read. A match leaves it consumed, with the
  // class's groups next; a mismatch puts it back so that another class can ask.
  nextGroupCode();
  OdString text;
  readStringInto(text);
  if (text.compareWith(className) == 0) {
    ++m_markersMatched;
    return true;
  }
  replayCurrentItem();
  return false;
}

bool OdDbBinaryDxfFilerImpl::atSuppliedEnd() const {
  // A group 0 of the file takes bytes: one that starts at the stream's end is the supplied one.
  return m_groupCode == 0 && m_controller && m_controller->stream() &&
         m_itemStart >= m_controller->stream()->streamLength();
}

void OdDbBinaryDxfFilerImpl::replayCurrentItem() {
  // The stream goes back to the start of the item, so the next nextGroupCode decodes it anew. One
  // item can be given back this way, the one read last.
  notePushBack(m_groupCode, m_itemStart, "byte");
  seekTo(static_cast<OdInt64>(m_itemStart), 0);
}

// Gate for the typed readers: the current item must have one of the listed types, otherwise the
// read throws. A 32-bit item asked for through readInt16 is thus refused and not cut down.
const OdDbBinaryDxfFilerImpl::Value& OdDbBinaryDxfFilerImpl::expect(std::initializer_list<int> types) const {
  for (int t : types)
    if (t == m_value.type) return m_value;
  throw OdError(eInvalidResBuf);
}

void OdDbBinaryDxfFilerImpl::readStringInto(OdString& value) {
  // An id item is kept as its handle text too: a reader may take it as text when it names no
  // object (a record named where its handle belongs).
  const Value& v = expect({OdDxfCode::kName, OdDxfCode::kString, OdDxfCode::kLayerName, OdDxfCode::kHandle,
                           OdDxfCode::kObjectId, OdDxfCode::kSoftPointerId, OdDxfCode::kHardPointerId,
                           OdDxfCode::kSoftOwnershipId, OdDxfCode::kHardOwnershipId});
  const std::string& s = v.bytes;
  // Bytes below 0x80 mean the same in every encoding used here and are widened one by one. A
  // backslash also leads to the full conversion, where it may begin an escape.
  bool ascii = true;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\') {
      ascii = false;
      break;
    }
  if (ascii) {
    std::vector<OdChar> w(s.begin(), s.end());
    value = OdString(w.data(), static_cast<int>(w.size()));
    return;
  }
  std::vector<OdChar> w;
  // The same version limit as in putText: UTF-8 from there on, the drawing's code page before.
  // Both sides must switch together.
  if (fileVersion() >= OdDb::kDwgVersionAC701a)
    utf8ToWide(s.data(), static_cast<int>(s.size()), w);
  else
    narrowToWideWithCodePage(drawingCodePage(), s.data(), static_cast<int>(s.size()), w);
  // A zero at the end of the converted text is a terminator and does not belong to the string's
  // length.
  if (!w.empty() && w.back() == 0) w.pop_back();
  value = OdString(w.data(), static_cast<int>(w.size()));
}

bool OdDbBinaryDxfFilerImpl::plainValueText(const char*& text, std::size_t& length) {
  // Answers the text in place, without a copy, when no decoding is needed; the pointer is good
  // until the next item is read. False means only that the caller has to use readStringInto.
  const int t = m_value.type;
  if (t != OdDxfCode::kName && t != OdDxfCode::kString && t != OdDxfCode::kLayerName && t != OdDxfCode::kHandle)
    return false;
  const std::string& s = m_value.bytes;
  const std::size_t n = s.size();
  // Text above 16,777,216 bytes is left to the ordinary reader.
  if (n > (1u << 24)) return false;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step: the sign bit marks the bytes from 0x80 on.
  const __m128i backslash = _mm_set1_epi8('\\');
  // i never passes n, so the unsigned difference cannot wrap. What remains goes to the eight-byte
  // loop and then to the single bytes.
  for (; n - i >= 16; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
    if (_mm_movemask_epi8(_mm_or_si128(v, _mm_cmpeq_epi8(v, backslash)))) return false;
  }
#endif
  // Eight bytes a step: a byte from 0x80 on, or a backslash made a zero byte.
  constexpr OdUInt64 kOnes = 0x0101010101010101ull;
  constexpr OdUInt64 kHighs = 0x8080808080808080ull;
  for (; n - i >= 8; i += 8) {
    OdUInt64 word;
    std::memcpy(&word, s.data() + i, sizeof word);
    const OdUInt64 x = word ^ (kOnes * '\\');
    // Subtracting one from a zero byte borrows and sets its high bit, and ~x drops bytes that had
    // the bit already. A backslash, 5C, becomes 00 and leaves 80; the letter A, 41, becomes 1D and
    // leaves 0.
    if ((word & kHighs) || ((x - kOnes) & ~x & kHighs)) return false;
  }
  for (; i < n; ++i)
    if (static_cast<unsigned char>(s[i]) >= 0x80 || s[i] == '\\') return false;
  text = s.data();
  length = s.size();
  return true;
}

// The integer readers take items of their own width and narrower ones; the bool and 8-bit readers
// also take 16-bit items, since many codes carry small values that way.
bool OdDbBinaryDxfFilerImpl::readBool() { return expect({OdDxfCode::kBool, OdDxfCode::kInteger16}).integer != 0; }
OdInt8 OdDbBinaryDxfFilerImpl::readInt8() {
  return static_cast<OdInt8>(expect({OdDxfCode::kInteger8, OdDxfCode::kInteger16}).integer);
}
OdInt16 OdDbBinaryDxfFilerImpl::readInt16() {
  return static_cast<OdInt16>(expect({OdDxfCode::kInteger8, OdDxfCode::kInteger16}).integer);
}
OdInt32 OdDbBinaryDxfFilerImpl::readInt32() {
  return static_cast<OdInt32>(expect({OdDxfCode::kInteger8, OdDxfCode::kInteger16, OdDxfCode::kInteger32}).integer);
}
OdInt64 OdDbBinaryDxfFilerImpl::readInt64() {
  return expect({OdDxfCode::kInteger8, OdDxfCode::kInteger16, OdDxfCode::kInteger32, OdDxfCode::kInteger64}).integer;
}
// The unsigned readers reinterpret the signed result, whose sign was extended from the item's
// width. A 16-bit item FF FF reads as 65535 through readUInt16 and as 4294967295 through
// readUInt32.
OdUInt8 OdDbBinaryDxfFilerImpl::readUInt8() { return static_cast<OdUInt8>(readInt8()); }
OdUInt16 OdDbBinaryDxfFilerImpl::readUInt16() { return static_cast<OdUInt16>(readInt16()); }
OdUInt32 OdDbBinaryDxfFilerImpl::readUInt32() { return static_cast<OdUInt32>(readInt32()); }
OdUInt64 OdDbBinaryDxfFilerImpl::readUInt64() { return static_cast<OdUInt64>(readInt64()); }

OdObjectHandle OdDbBinaryDxfFilerImpl::readHandle() {
  const Value& v = expect({OdDxfCode::kName, OdDxfCode::kString, OdDxfCode::kLayerName, OdDxfCode::kHandle,
                           OdDxfCode::kObjectId, OdDxfCode::kSoftPointerId, OdDxfCode::kHardPointerId,
                           OdDxfCode::kSoftOwnershipId, OdDxfCode::kHardOwnershipId});
  // Relies on the id types being numbered above the four text types. Their handle was worked out
  // when the item was read.
  if (v.type >= OdDxfCode::kObjectId) return v.handle;
  return handleFromText(OdString(v.bytes.c_str(), static_cast<int>(v.bytes.size()), 0));
}

OdDbObjectId OdDbBinaryDxfFilerImpl::readObjectId() { return idOfHandle(readHandle()); }

double OdDbBinaryDxfFilerImpl::readAngle() { return readDouble(); }
double OdDbBinaryDxfFilerImpl::readDouble() {
  // An angle item is already in radians at this point, converted by readValue, so both types are
  // answered alike.
  const double value = expect({OdDxfCode::kDouble, OdDxfCode::kAngle}).real[0];
  noteReal(m_groupCode, value);
  return value;
}

const OdDbBinaryDxfFilerImpl::Value& OdDbBinaryDxfFilerImpl::pointValue(int coordinates) {
  const Value& v = expect({OdDxfCode::kPoint});
  // Reports only the coordinates the caller asked for: a 2D read does not report z.
  for (int i = 0; i < coordinates; ++i) noteReal(m_groupCode, v.real[i]);
  return v;
}

OdGePoint3d OdDbBinaryDxfFilerImpl::readPoint3d() {
  if (fileVersion() > OdDb::kDwgVersionR12) {
    const Value& v = pointValue(3);
    return OdGePoint3d(v.real[0], v.real[1], v.real[2]);
  }
  // The code of x is kept first, because nextGroupCode replaces m_groupCode when y is read.
  const int c = m_groupCode;
  OdGePoint3d p(readDouble(), 0.0, 0.0);
  // Coordinates are taken only while their codes follow: after 10 come 20 and 30. If one is
  // missing the point is answered with zeros from there on, and the foreign item stays unread.
  if (peekCode() != c + 10) return p;
  nextGroupCode();
  p.y = readDouble();
  if (peekCode() != c + 20) return p;
  nextGroupCode();
  p.z = readDouble();
  return p;
}

OdGeFlatPoint OdDbBinaryDxfFilerImpl::readPoint2d() {
  if (fileVersion() > OdDb::kDwgVersionR12) {
    const Value& v = pointValue(2);
    return OdGeFlatPoint(v.real[0], v.real[1]);
  }
  // For old files the item after x is taken as y without a look at its code, so y has to follow
  // directly. An item that is not a real makes readDouble throw.
  OdGeFlatPoint p(readDouble(), 0.0);
  nextGroupCode();
  p.y = readDouble();
  return p;
}

OdGeFlatVector OdDbBinaryDxfFilerImpl::readVector2d() {
  const OdGeFlatPoint p = readPoint2d();
  return OdGeFlatVector(p.x, p.y);
}

OdGeVector3d OdDbBinaryDxfFilerImpl::readVector3d() {
  if (fileVersion() > OdDb::kDwgVersionR12) {
    const Value& v = pointValue(3);
    return OdGeVector3d(v.real[0], v.real[1], v.real[2]);
  }
  OdGeVector3d r(readDouble(), 0.0, 0.0);
  // Here too, y and z must follow x as the next two items; unlike in readPoint3d, neither may be
  // left out.
  nextGroupCode();
  r.y = readDouble();
  nextGroupCode();
  r.z = readDouble();
  return r;
}

OdGeScale3d OdDbBinaryDxfFilerImpl::readScale3d() {
  const OdGeVector3d v = readVector3d();
  return OdGeScale3d(v.x, v.y, v.z);
}

void OdDbBinaryDxfFilerImpl::readBinaryChunk(OdArray<OdUInt8>& bytes) {
  OdUInt32 length = 0;
  const OdUInt8* data = binaryChunkBytes(length);
  bytes.resize(length);
  if (length) std::memcpy(bytes.asArrayPtr(), data, length);
}

const OdUInt8* OdDbBinaryDxfFilerImpl::binaryChunkBytes(OdUInt32& length) {
  const Value& v = expect({OdDxfCode::kBinaryChunk});
  length = static_cast<OdUInt32>(v.bytes.size());
  // Points into the current value, so it must be used or copied before the next item is read.
  return reinterpret_cast<const OdUInt8*>(v.bytes.data());
}

// ---- writing ----

void OdDbBinaryDxfFilerImpl::putCode(int c) {
  OdUInt8 b[3];
  // The counterpart of readCode. Newer files get two bytes, 1001 going out as E9 03; older ones
  // get one byte, or FF E9 03 for the same code. 255 itself needs the long form, since that byte
  // is the escape.
  if (fileVersion() > OdDb::kDwgVersionAC1011) {
    b[0] = static_cast<OdUInt8>(c);
    b[1] = static_cast<OdUInt8>(c >> 8);
    putBytes(b, 2);
  } else if (c >= 0 && c < 255) {
    // A wider code would lose its high bits in one byte; it goes out after the escape byte.
    b[0] = static_cast<OdUInt8>(c);
    putBytes(b, 1);
  } else {
    b[0] = 255;
    b[1] = static_cast<OdUInt8>(c);
    b[2] = static_cast<OdUInt8>(c >> 8);
    putBytes(b, 3);
  }
}

void OdDbBinaryDxfFilerImpl::putDouble(double v) {
  OdUInt64 bits;
  std::memcpy(&bits, &v, 8);
  OdUInt8 b[8];
  // Written by shifting, so the lowest byte comes first on every machine, as readRawDouble
  // expects.
  for (int i = 0; i < 8; ++i) b[i] = static_cast<OdUInt8>(bits >> (8 * i));
  putBytes(b, 8);
}

void OdDbBinaryDxfFilerImpl::putText(const OdString& text) {
  std::vector<char> bytes;
  if (fileVersion() >= OdDb::kDwgVersionAC701a)
    wideToUtf8(text.c_str(), text.getLength(), bytes);
  else
    wideToNarrowWithCodePage(drawingCodePage(), text.c_str(), text.getLength(), bytes);
  std::size_t n = bytes.size();
  while (n && bytes[n - 1] == 0) --n;
  // Zeros at the end of the converted text were dropped above, so exactly one ends the item. A
  // second one would be taken for the start of the next code. Empty text is the zero byte alone.
  if (n) putBytes(bytes.data(), static_cast<OdUInt32>(n));
  const OdUInt8 zero = 0;
  putBytes(&zero, 1);
}

namespace {
// Puts the low n bytes of v into b, lowest first: 300 in two bytes is 2C 01. Higher bytes are
// dropped.
template <typename T>
void le(OdUInt8* b, T v, int n) {
  const auto u = static_cast<OdUInt64>(v);
  for (int i = 0; i < n; ++i) b[i] = static_cast<OdUInt8>(u >> (8 * i));
}
}  // namespace

void OdDbBinaryDxfFilerImpl::writeName(int c, const OdString& v) { writeString(c, v); }
void OdDbBinaryDxfFilerImpl::writeString(int c, const OdString& v) {
  putCode(c);
  putText(v);
}
// An integer goes out in the width of its code's value type, whatever the writer called: the reader
// takes the width from the code, so any other width would shift every item after it. A code of no
// integer type keeps the width of the writer.
void OdDbBinaryDxfFilerImpl::putInteger(int c, OdInt64 v, int width) {
  // Writing 70000 under a 16-bit code therefore puts out two bytes and keeps 4464, the low 16
  // bits. An 8-bit code takes two bytes as well, matching readValue.
  switch (dxfGroupCodeValueType(c)) {
    case OdDxfCode::kBool: width = 1; break;
    case OdDxfCode::kInteger8:
    case OdDxfCode::kInteger16: width = 2; break;
    case OdDxfCode::kInteger32: width = 4; break;
    case OdDxfCode::kInteger64: width = 8; break;
    default: break;
  }
  putCode(c);
  OdUInt8 b[8];
  le(b, static_cast<OdUInt64>(v), width);
  putBytes(b, static_cast<OdUInt32>(width));
}
// The last argument here and in the writers below is only the fallback width, for codes whose type
// is not an integer.
void OdDbBinaryDxfFilerImpl::writeBool(int c, bool v) { putInteger(c, v ? 1 : 0, 1); }
void OdDbBinaryDxfFilerImpl::writeInt8(int c, OdInt8 v) { putInteger(c, v, 2); }
void OdDbBinaryDxfFilerImpl::writeUInt8(int c, OdUInt8 v) { putInteger(c, v, 2); }
void OdDbBinaryDxfFilerImpl::writeInt16(int c, OdInt16 v) { putInteger(c, v, 2); }
void OdDbBinaryDxfFilerImpl::writeUInt16(int c, OdUInt16 v) { putInteger(c, static_cast<OdInt16>(v), 2); }
void OdDbBinaryDxfFilerImpl::writeInt32(int c, OdInt32 v) { putInteger(c, v, 4); }
void OdDbBinaryDxfFilerImpl::writeUInt32(int c, OdUInt32 v) { putInteger(c, static_cast<OdInt32>(v), 4); }
void OdDbBinaryDxfFilerImpl::writeInt64(int c, OdInt64 v) { putInteger(c, v, 8); }
void OdDbBinaryDxfFilerImpl::writeUInt64(int c, OdUInt64 v) { writeInt64(c, static_cast<OdInt64>(v)); }

void OdDbBinaryDxfFilerImpl::writeHandle(int c, const OdObjectHandle& v) {
  putCode(c);
  char text[24];
  // Handles are uppercase hexadecimal text, and a null one is written as 0. The n + 1 takes in
  // snprintf's own terminator, which serves as the zero byte that ends the item.
  const int n = std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(static_cast<OdUInt64>(v)));
  putBytes(text, static_cast<OdUInt32>(n + 1));
}

void OdDbBinaryDxfFilerImpl::writeObjectId(int c, const OdDbObjectId& id) {
  OdObjectHandle h;
  // An id that is null, erased or missing is written as handle 0, so the group is still there for
  // the reader.
  if (!id.isNull() && !id.isErasedOrMissing()) h = id.handleValue();
  writeHandle(c, h);
  const int type = valueTypeOf(c);
  // Ownership references are reported to the controller, but only those written with a real
  // handle.
  if (m_controller && !h.isNull() && (type == OdDxfCode::kSoftOwnershipId || type == OdDxfCode::kHardOwnershipId))
    m_controller->noteOwnedIdWritten(id);
}

void OdDbBinaryDxfFilerImpl::writeAngle(int c, double v, int) {
  putCode(c);
  // Turns radians into the degrees of the file. The precision argument has no effect in this
  // filer, as a double goes out with all its eight bytes.
  putDouble(v / kBinaryDegToRad);
}

void OdDbBinaryDxfFilerImpl::writeDouble(int c, double v, int) {
  // Readers convert by the type of the code, so an angle code needs degrees even when the caller
  // chose writeDouble. The value passed in is expected in radians.
  if (dxfGroupCodeValueType(c) == OdDxfCode::kAngle) v /= kBinaryDegToRad;
  putCode(c);
  putDouble(v);
}

void OdDbBinaryDxfFilerImpl::writePoint2d(int c, const OdGeFlatPoint& v, int) {
  putCode(c);
  putDouble(v.x);
  // Each coordinate has its own code, 10 apart: a point under 10 goes out as 10 and 20, and
  // writePoint3d adds 30. These are the steps readValue and the old-version readers look for.
  putCode(c + 10);
  putDouble(v.y);
}

void OdDbBinaryDxfFilerImpl::writePoint3d(int c, const OdGePoint3d& v, int) {
  writePoint2d(c, OdGeFlatPoint(v.x, v.y));
  putCode(c + 20);
  putDouble(v.z);
}

void OdDbBinaryDxfFilerImpl::writeVector2d(int c, const OdGeFlatVector& v, int) {
  writePoint2d(c, OdGeFlatPoint(v.x, v.y));
}

void OdDbBinaryDxfFilerImpl::writeVector3d(int c, const OdGeVector3d& v, int) {
  writePoint3d(c, OdGePoint3d(v.x, v.y, v.z));
}

void OdDbBinaryDxfFilerImpl::writeScale3d(int c, const OdGeScale3d& v, int) {
  writePoint3d(c, OdGePoint3d(v.sx, v.sy, v.sz));
}

void OdDbBinaryDxfFilerImpl::writeBinaryChunk(int c, const OdUInt8* bytes, OdUInt32 length) {
  if (!bytes) return;
  for (OdUInt32 at = 0; at < length;) {
    // The length has to fit into one byte, and pieces are kept to 127. A block of 300 bytes
    // becomes three items of 127, 127 and 46 bytes under the same code, which the reading side
    // gets one at a time. A length of zero writes no item at all.
    const OdUInt8 n = static_cast<OdUInt8>(std::min<OdUInt32>(127, length - at));
    putCode(c);
    putBytes(&n, 1);
    putBytes(bytes + at, n);
    at += n;
  }
}
