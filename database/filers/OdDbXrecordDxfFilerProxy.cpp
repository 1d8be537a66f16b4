/*
 * Files an object's DXF groups as DWG-coded bits: each group is a 16-bit code followed by its
 * value, and code 0 ends the run. OdProxyDxfFiler does the coding, and its m_state keeps codes and
 * values in step while reading. OdProxy2OrigDxfFiler works over a proxy's data block, with strings
 * in a separate stream for newer versions and object ids in a reference list; its written data
 * reaches the block in close. OdProxy2ProxyDxfFiler writes into a caller's stream, and endWriting
 * adds the last 0. OdProxyBitWriter gathers the bits when m_ownBits is set.
 */
#include "database/filers/OdDbXrecordDxfFilerProxy.h"

#include "database/xdata/OdDxfGroupCodes.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

#include <algorithm>
#include <cstring>

namespace {
// The length of a binary chunk is written as a 16-bit count, which can hold no more than this.
constexpr OdUInt32 kMaxChunk = 0xFFFFu;
// The most bytes a data block takes, as for the bit stream's buffer.
constexpr OdUInt64 kMaxBlockBytes = 0x7FFFFFF0u;

// The bits OdDwgStream::writeInt16 writes for a value (first bit high), and their count.
inline unsigned bitShortBits(OdInt16 value, OdUInt32& bits) {
  // The two bits 10 stand for 0, with no data after them.
  if (value == 0) {
    bits = 2;
    return 2;
  }
  // Prefix 01 and one byte: 5 gives 0x105 in 10 bits.
  if (value > 0 && value < 256) {
    bits = 0x100u | static_cast<OdUInt32>(value);
    return 10;
  }
  // The two bits 11 are kept for 256 alone.
  if (value == 256) {
    bits = 3;
    return 2;
  }
  // Prefix 00, then the low byte before the high one: 1000 is 0x03E8 and gives 0xE803 in 18 bits.
  // Negative values come this way too.
  const OdUInt16 u = static_cast<OdUInt16>(value);
  bits = static_cast<OdUInt32>(u & 0xFF) << 8 | static_cast<OdUInt32>(u >> 8);
  return 18;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Bit writer

void OdProxyBitWriter::grow(std::size_t count) {
  // Added in 64 bits so that the sum cannot wrap before it is compared with the limit.
  const OdUInt64 needed = OdUInt64(m_used) + count;
  if (needed > kMaxBlockBytes) throw OdError(eOutOfMemory);
  m_bytes.grow(static_cast<std::size_t>(needed));
}

// Appends whole bytes at any bit position. The waiting bits lie at the top of m_word, m_pending
// tells how many, and m_used counts the bytes already final in the buffer.
void OdProxyBitWriter::putBytes(const void* bytes, std::size_t count) {
  if (!count) return;
  const OdUInt8* p = static_cast<const OdUInt8*>(bytes);
  // The whole bytes of the word go first; then the bytes eight at a time, each run shifted past the
  // few bits left waiting. Every store writes eight bytes, of which those past m_used are written
  // again later or cut off.
  if (m_bytes.room() - m_used < count + 16) grow(count + 16);
  storeBigEndian(m_word);
  // With 19 bits waiting, two bytes become final and 3 bits stay at the top of the word, so shift
  // is 3.
  m_used += m_pending / 8;
  m_word <<= 8 * (m_pending / 8);
  const unsigned shift = m_pending % 8;
  m_pending = shift;
  for (; count >= 8; count -= 8, p += 8) {
    OdUInt64 w;
    std::memcpy(&w, p, sizeof w);
    // Puts the first byte of the input at the top of the word, matching the order in which bits
    // are stored; this counts on a little-endian host.
    w = __builtin_bswap64(w);
    storeBigEndian(m_word | w >> shift);
    m_used += 8;
    // Keeps the last shift bits of w, moved to the top. The move by 64 - shift is split in two
    // because a shift by 64 is undefined in C++; with shift 0 the result is 0.
    m_word = (w << (63 - shift)) << 1;
  }
  if (count) {
    // The last bytes and the waiting bits fit one word: shift + 8 * count < 64. After whole words
    // the last bytes are read as the end of a word; a short run in pieces of four, two and one.
    OdUInt64 w = 0;
    // At least one whole word went before, so the eight bytes that end with the input can be read
    // without leaving it.
    if (p != bytes) {
      std::memcpy(&w, p + count - 8, sizeof w);
      // With 3 bytes left, the word read holds 5 bytes already written and then these 3; the shift
      // by 40 drops the 5.
      w >>= 8 * (8 - count);
    } else {
      // Fewer than eight bytes came in, so a full word would read past the input. Seven bytes are
      // taken as four at 0, two at 4 and one at 6.
      std::size_t at = 0;
      if (count & 4) {
        OdUInt32 four;
        std::memcpy(&four, p, sizeof four);
        w = four;
        at = 4;
      }
      if (count & 2) {
        OdUInt16 two;
        std::memcpy(&two, p + at, sizeof two);
        w |= static_cast<OdUInt64>(two) << (8 * at);
        at += 2;
      }
      if (count & 1) w |= static_cast<OdUInt64>(p[at]) << (8 * at);
    }
    // The bytes were gathered low first; the swap brings the first one to the top and leaves zeros
    // below the last.
    w = __builtin_bswap64(w);
    const OdUInt64 word = m_word | w >> shift;
    storeBigEndian(word);
    m_used += static_cast<OdUInt32>(count);
    // Drops the bytes just made final, so that the shift waiting bits are at the top again;
    // m_pending already has their number.
    m_word = word << (8 * count);
  }
}

// Takes bits with the first one high. For 13 bits one whole byte is copied, then the top 5 bits of
// the next byte are moved down by 3 and put. With a multiple of 8 no byte past the whole ones is
// read.
void OdProxyBitWriter::putBits(const OdUInt8* bytes, OdUInt64 bitCount) {
  putBytes(bytes, static_cast<std::size_t>(bitCount / 8));
  if (const unsigned rest = static_cast<unsigned>(bitCount % 8)) put(bytes[bitCount / 8] >> (8 - rest), rest);
}

// The buffer keeps its room, so the writer can be filled again without growing from nothing.
void OdProxyBitWriter::clear() {
  m_used = 0;
  m_pending = 0;
  m_word = 0;
}

OdBinaryData OdProxyBitWriter::takeBytes() {
  // The pending bits as whole bytes; those after the last bit are zero.
  const unsigned tail = (m_pending + 7) / 8;
  // The store below writes eight bytes whatever the tail is, so that much room must be there.
  if (m_bytes.room() - m_used < 8) grow(8);
  storeBigEndian(m_word);
  OdBinaryData bytes = m_bytes.copyOf(m_used + tail);
  // Comes after the copy, which needs m_used. A caller who wants the bit count must ask for it
  // before this method.
  clear();
  return bytes;
}

// ---------------------------------------------------------------------------------------------
// Data values

inline void OdProxyDxfFiler::putShort(OdInt16 value) {
  // Two ways to the same coding: the stream's own writer, or the filer's bit writer when m_ownBits
  // is set. The put methods make this choice, so the writers above them need not know where the
  // bits go.
  if (!m_ownBits) {
    m_data->writeInt16(value);
    return;
  }
  OdUInt32 bits = 0;
  const unsigned count = bitShortBits(value, bits);
  m_bits.put(bits, count);
}

// Unlike the 16-bit form this one has no short code for 256, which takes the full 34 bits.
void OdProxyDxfFiler::putLong(OdInt32 value) {
  if (!m_ownBits) {
    m_data->writeInt32(value);
    return;
  }
  // Prefix 10 for 0, 01 and a byte up to 255, else 00 and the four bytes low first.
  if (value == 0) {
    m_bits.put(2, 2);
  } else if (value > 0 && value < 256) {
    m_bits.put(0x100u | static_cast<OdUInt32>(value), 10);
  } else {
    m_bits.put(0, 2);
    // The swap puts the low byte first: 1000 is 0x000003E8 and goes out as E8 03 00 00.
    m_bits.put(__builtin_bswap32(static_cast<OdUInt32>(value)), 32);
  }
}

void OdProxyDxfFiler::putDouble(double value) {
  if (!m_ownBits) {
    m_data->writeDouble(value);
    return;
  }
  // Prefix 10 for 0, 01 for 1, else 00 and the eight bytes of the raw double low first.
  if (value == 0.0) {
    m_bits.put(2, 2);
  } else if (value == 1.0) {
    m_bits.put(1, 2);
  } else {
    OdUInt8 raw[8];
    std::memcpy(raw, &value, sizeof raw);
    m_bits.put(0, 2);
    m_bits.putBytes(raw, sizeof raw);
  }
}

// Raw bytes without prefix or count; a caller that needs the length back writes it first.
void OdProxyDxfFiler::putBytes(const void* bytes, OdUInt32 count) {
  if (!m_ownBits) {
    m_data->writeBytes(bytes, count);
    return;
  }
  m_bits.putBytes(bytes, count);
}

// For values whose coding is left to OdDwgStream, such as handles, points and 64-bit integers.
// With own bits, m_data is a scratch stream that holds one value at a time.
template <class Write>
void OdProxyDxfFiler::putCoded(Write write) {
  if (!m_ownBits) {
    write(*m_data);
    return;
  }
  // The value alone from the start of the filer's stream, then its bits after the others.
  m_data->seekTo(0, OdStreamBuf::kSeekFromStart);
  write(*m_data);
  // The bit position marks the end of this value; bytes behind it may be left from a longer
  // earlier one. The bits are copied at once, before the next value overwrites them.
  m_bits.putBits(m_data->bufferBytes().getPtr(), m_data->bitPosition());
}

// ---------------------------------------------------------------------------------------------
// Queries

OdResult OdProxyDxfFiler::currentStatus() const { throw OdError(eNotApplicable); }
// Status, controller, position and precision calls are refused in all states; the filer moves its
// streams by itself.
void OdProxyDxfFiler::changeStatus(OdResult) { throw OdError(eNotApplicable); }
void OdProxyDxfFiler::attachController(OdDbFilerController*) { throw OdError(eNotApplicable); }
void OdProxyDxfFiler::seekTo(OdInt64, OdInt32) { throw OdError(eNotApplicable); }
OdUInt64 OdProxyDxfFiler::position() { throw OdError(eNotApplicable); }
int OdProxyDxfFiler::doublePrecision() const { throw OdError(eNotApplicable); }
void OdProxyDxfFiler::setDoublePrecision(int) { throw OdError(eNotApplicable); }

// ---------------------------------------------------------------------------------------------
// Reading: one group code in hand

bool OdProxyDxfFiler::peek() {
  // A value left unread belongs to the group in hand: the question is about the group after it.
  if (m_state == kValuePending) {
    skipPendingValue();
    m_state = kCodeNotRead;
  }
  if (m_state == kCodeNotRead) {
    // Counted in bits, as groups do not end on byte boundaries.
    if (!m_data || m_data->bitPosition() >= m_data->bitSize()) return false;
    m_heldCode = m_data->readInt16();
    m_state = kCodeHeld;
  }
  return m_state == kCodeHeld;
}

bool OdProxyDxfFiler::atDataSectionEnd() {
  if (!peek()) return true;
  // The code that stops the loop stays held: 0 ends the object, 100 starts a subclass and 1001
  // starts xdata, and the next reader finds it there.
  return m_heldCode == 0 || m_heldCode == 100 || m_heldCode == 1001;
}

// The end of the data counts as the start of a next object, but not as the start of xdata below.
bool OdProxyDxfFiler::atNextObjectStart() { return !peek() || m_heldCode == 0; }

bool OdProxyDxfFiler::atXdataStart() { return peek() && m_heldCode == 1001; }

// On a match both the code 100 and its text are used up. Otherwise the code stays held and the
// string stream goes back, so another class name can be tried.
bool OdProxyDxfFiler::isAtSubclassMarker(const OdString& className) {
  if (!peek() || m_heldCode != 100) return false;
  const OdUInt64 noted = m_strings->bitPosition();
  const OdString text = m_strings->readString();
  if (text == className) {
    m_state = kCodeNotRead;
    return true;
  }
  m_strings->seekTo(static_cast<OdInt64>(noted), OdStreamBuf::kSeekFromStart);
  return false;
}

int OdProxyDxfFiler::nextGroupCode() {
  // A caller may pass over a value it does not want; its bits must still be read, or the next code
  // would be taken from the middle of it.
  if (m_state == kValuePending) {
    skipPendingValue();
    m_state = kCodeNotRead;
  }
  if (m_state == kCodeNotRead) {
    m_heldCode = m_data->readInt16();
    m_state = kCodeHeld;
  }
  // Reached when the filer is closed or open for writing.
  if (m_state != kCodeHeld) throw OdError(eBadDxfSequence);
  m_state = kValuePending;
  // Notes where the value starts, for replayCurrentItem. A string read changes this note to the
  // string stream's position.
  m_savedPosition = m_data->bitPosition();
  m_savedInData = 1;
  return m_heldCode;
}

// The code is still in m_heldCode, so only the stream that gave the value is moved back. The next
// nextGroupCode returns the same code without reading it again.
void OdProxyDxfFiler::replayCurrentItem() {
  OdDwgStream* stream = m_savedInData ? m_data : m_strings;
  stream->seekTo(static_cast<OdInt64>(m_savedPosition), OdStreamBuf::kSeekFromStart);
  m_state = kCodeHeld;
}

// The data carry no lengths for values, so one is skipped by reading it as the type its group code
// stands for.
void OdProxyDxfFiler::skipPendingValue() {
  // The typed readers go through beginValue, which accepts no other state.
  m_state = kValuePending;
  OdArray<OdUInt8> bytes;
  switch (dxfGroupCodeValueType(m_heldCode)) {
    case OdDxfCode::kName:
    case OdDxfCode::kString:
    case OdDxfCode::kLayerName:
    case OdDxfCode::kHandle: readString(); break;
    case OdDxfCode::kBool: readBool(); break;
    case OdDxfCode::kInteger8: readInt8(); break;
    case OdDxfCode::kInteger16: readInt16(); break;
    case OdDxfCode::kInteger32: readInt32(); break;
    case OdDxfCode::kDouble: readDouble(); break;
    case OdDxfCode::kAngle: readAngle(); break;
    case OdDxfCode::kPoint: readPoint3d(); break;
    case OdDxfCode::kBinaryChunk: readBinaryChunk(bytes); break;
    case OdDxfCode::kInteger64: readInt64(); break;
    case OdDxfCode::kObjectId:
    case OdDxfCode::kSoftPointerId:
    case OdDxfCode::kHardPointerId:
    case OdDxfCode::kSoftOwnershipId:
    case OdDxfCode::kHardOwnershipId: readObjectId(); break;
    default: break;
  }
  // Set here as well because the default case runs no reader and the base takeObjectId leaves the
  // state alone.
  m_state = kCodeNotRead;
}

// Allows one value for each group code: a second read, or a read before nextGroupCode, throws
// instead of taking bits of the next group.
void OdProxyDxfFiler::beginValue() {
  if (m_state != kValuePending) throw OdError(eBadDxfSequence);
  m_state = kCodeNotRead;
}

void OdProxyDxfFiler::readStringInto(OdString& value) {
  beginValue();
  // Noted after beginValue and before the read; when strings share the data stream this is the
  // place right after the code.
  m_savedPosition = m_strings->bitPosition();
  m_savedInData = 0;
  value = m_strings->readString();
}
// Bools and 8-bit integers have no form of their own in the data; they are 16-bit integers cast
// back here.
bool OdProxyDxfFiler::readBool() {
  beginValue();
  return m_data->readInt16() != 0;
}
OdInt8 OdProxyDxfFiler::readInt8() {
  beginValue();
  return static_cast<OdInt8>(m_data->readInt16());
}
OdUInt8 OdProxyDxfFiler::readUInt8() {
  beginValue();
  return static_cast<OdUInt8>(m_data->readInt16());
}
OdInt16 OdProxyDxfFiler::readInt16() {
  beginValue();
  return m_data->readInt16();
}
// A value of 50000 was written as -15536; the cast restores it.
OdUInt16 OdProxyDxfFiler::readUInt16() {
  beginValue();
  return static_cast<OdUInt16>(m_data->readInt16());
}
OdInt32 OdProxyDxfFiler::readInt32() {
  beginValue();
  return m_data->readInt32();
}
OdUInt32 OdProxyDxfFiler::readUInt32() {
  beginValue();
  return static_cast<OdUInt32>(m_data->readInt32());
}
OdInt64 OdProxyDxfFiler::readInt64() {
  beginValue();
  return m_data->readInt64();
}
OdUInt64 OdProxyDxfFiler::readUInt64() {
  beginValue();
  return static_cast<OdUInt64>(m_data->readInt64());
}
OdObjectHandle OdProxyDxfFiler::readHandle() {
  beginValue();
  return m_data->readHandle();
}
OdDbObjectId OdProxyDxfFiler::readObjectId() { return takeObjectId(); }
double OdProxyDxfFiler::readAngle() {
  beginValue();
  return m_data->readDouble();
}
double OdProxyDxfFiler::readDouble() {
  beginValue();
  return m_data->readDouble();
}
OdGePoint3d OdProxyDxfFiler::readPoint3d() {
  beginValue();
  return m_data->readPoint3d();
}
// All three coordinates are read even though z is dropped, since writePoint2d wrote three.
OdGeFlatPoint OdProxyDxfFiler::readPoint2d() {
  const OdGePoint3d p = readPoint3d();
  return OdGeFlatPoint(p.x, p.y);
}
OdGeVector3d OdProxyDxfFiler::readVector3d() {
  beginValue();
  return m_data->readVector3d();
}
OdGeFlatVector OdProxyDxfFiler::readVector2d() {
  const OdGeVector3d v = readVector3d();
  return OdGeFlatVector(v.x, v.y);
}
OdGeScale3d OdProxyDxfFiler::readScale3d() {
  beginValue();
  return m_data->readScale3d();
}
void OdProxyDxfFiler::readBinaryChunk(OdArray<OdUInt8>& bytes) {
  beginValue();
  // The cast to unsigned comes first: a length of 40000 is stored as -25536 and would otherwise
  // widen to a huge count.
  const OdUInt32 count = static_cast<OdUInt16>(m_data->readInt16());
  bytes.resize(count);
  if (count) m_data->readBytes(bytes.asArrayPtr(), count);
}

// Plain defaults: an id is dropped on writing and read as null. OdProxy2OrigDxfFiler has its own
// pair that works on a reference list.
void OdProxyDxfFiler::keepObjectId(int, const OdDbObjectId&) {}
OdDbObjectId OdProxyDxfFiler::takeObjectId() { return OdDbObjectId(); }

// ---------------------------------------------------------------------------------------------
// Writing

void OdProxyDxfFiler::writeName(int groupCode, const OdString& value) { writeString(groupCode, value); }
void OdProxyDxfFiler::writeString(int groupCode, const OdString& value) {
  putShort(static_cast<OdInt16>(groupCode));
  // The code goes to the data in both cases. A string that shares the data stream must follow its
  // code there, in the same bits; one with its own stream leaves just the code behind.
  if (m_strings == m_data)
    putCoded([&](OdDwgStream& stream) { stream.writeString(value); });
  else
    m_strings->writeString(value);
}
void OdProxyDxfFiler::writeBool(int groupCode, bool value) { writeInt16(groupCode, value ? 1 : 0); }
void OdProxyDxfFiler::writeInt8(int groupCode, OdInt8 value) { writeInt16(groupCode, static_cast<OdInt16>(value)); }
void OdProxyDxfFiler::writeUInt8(int groupCode, OdUInt8 value) {
  // Widened without sign, so 200 is stored as 200 and not as -56.
  writeInt16(groupCode, static_cast<OdInt16>(static_cast<OdUInt16>(value)));
}
void OdProxyDxfFiler::writeInt16(int groupCode, OdInt16 value) {
  putShort(static_cast<OdInt16>(groupCode));
  putShort(value);
}
void OdProxyDxfFiler::writeUInt16(int groupCode, OdUInt16 value) { writeInt16(groupCode, static_cast<OdInt16>(value)); }
void OdProxyDxfFiler::writeInt32(int groupCode, OdInt32 value) {
  putShort(static_cast<OdInt16>(groupCode));
  putLong(value);
}
void OdProxyDxfFiler::writeUInt32(int groupCode, OdUInt32 value) { writeInt32(groupCode, static_cast<OdInt32>(value)); }
void OdProxyDxfFiler::writeInt64(int groupCode, OdInt64 value) {
  putShort(static_cast<OdInt16>(groupCode));
  putCoded([&](OdDwgStream& stream) { stream.writeInt64(value); });
}
void OdProxyDxfFiler::writeUInt64(int groupCode, OdUInt64 value) { writeInt64(groupCode, static_cast<OdInt64>(value)); }
void OdProxyDxfFiler::writeHandle(int groupCode, const OdObjectHandle& value) {
  putShort(static_cast<OdInt16>(groupCode));
  putCoded([&](OdDwgStream& stream) { stream.writeHandle(value); });
}
// Ids take a path of their own, since they are kept apart from the data bits.
void OdProxyDxfFiler::writeObjectId(int groupCode, const OdDbObjectId& id) { keepObjectId(groupCode, id); }
void OdProxyDxfFiler::writeAngle(int groupCode, double value, int) { writeDouble(groupCode, value); }
void OdProxyDxfFiler::writeDouble(int groupCode, double value, int) {
  putShort(static_cast<OdInt16>(groupCode));
  putDouble(value);
}
void OdProxyDxfFiler::writePoint2d(int groupCode, const OdGeFlatPoint& value, int) {
  // Written with z = 0, so a reader can take every point as three coordinates.
  writePoint3d(groupCode, OdGePoint3d(value.x, value.y, 0.0));
}
void OdProxyDxfFiler::writePoint3d(int groupCode, const OdGePoint3d& value, int) {
  putShort(static_cast<OdInt16>(groupCode));
  putCoded([&](OdDwgStream& stream) { stream.writePoint3d(value); });
}
void OdProxyDxfFiler::writeVector2d(int groupCode, const OdGeFlatVector& value, int) {
  writeVector3d(groupCode, OdGeVector3d(value.x, value.y, 0.0));
}
void OdProxyDxfFiler::writeVector3d(int groupCode, const OdGeVector3d& value, int) {
  putShort(static_cast<OdInt16>(groupCode));
  putCoded([&](OdDwgStream& stream) { stream.writeVector3d(value); });
}
void OdProxyDxfFiler::writeScale3d(int groupCode, const OdGeScale3d& value, int) {
  putShort(static_cast<OdInt16>(groupCode));
  putCoded([&](OdDwgStream& stream) { stream.writeScale3d(value); });
}
void OdProxyDxfFiler::writeBinaryChunk(int groupCode, const OdUInt8* bytes, OdUInt32 length) {
  // Tested before the code is written, so a refused chunk leaves no half group in the data.
  if (length > kMaxChunk) throw OdError(eInvalidInput);
  putShort(static_cast<OdInt16>(groupCode));
  putShort(static_cast<OdInt16>(static_cast<OdUInt16>(length)));
  if (length) putBytes(bytes, length);
}

// A shorter way for plain text that avoids making an OdString. It applies when the text form is
// known, as openForWriting of OdProxy2OrigDxfFiler sets it; otherwise the common filer's method
// does the work.
void OdProxyDxfFiler::writePlainText(int groupCode, const char* text, std::size_t length) {
  if (m_textForm == kTextUnknown || !m_data || !m_strings) {
    OdDbCommonDxfFilerImpl::writePlainText(groupCode, text, length);
    return;
  }
  // The bits writeString gives these texts, which every code page keeps as they are: a 16-bit count
  // (a longer text is cut), then the bytes or the code units.
  const OdUInt32 count = static_cast<OdUInt32>(std::min<std::size_t>(length, 0xFFFF));
  putShort(static_cast<OdInt16>(groupCode));
  // One shared stream means code page text, one byte for each character.
  if (m_strings == m_data) {
    putShort(static_cast<OdInt16>(static_cast<OdUInt16>(count)));
    if (count) putBytes(text, count);
    return;
  }
  m_strings->writeInt16(static_cast<OdInt16>(static_cast<OdUInt16>(count)));
  // An empty text is a count of 0 with nothing after it.
  if (!count) return;
  // Two bytes for each character: a text of 3 gives a count of 3 and 6 bytes. The buffer is a
  // member and is used again for the next text.
  m_units.resize(2 * std::size_t(count));
  plainTextUnits(text, count, m_units.data());
  m_strings->writeBytes(m_units.data(), 2 * count);
}

// ---------------------------------------------------------------------------------------------
// Over a proxy's data block

OdProxy2OrigDxfFiler::~OdProxy2OrigDxfFiler() {
  // Closes the streams without storing anything: what was written reaches the block through close,
  // which must be called before the filer goes.
  m_ownData.closeStream();
  m_ownStrings.closeStream();
}

OdDb::DwgVersion OdProxy2OrigDxfFiler::fileVersion(OdInt32* maintenanceVersion) const {
  // One number holds both parts: 0x00080021 gives version 33 and maintenance version 8. Without a
  // block both are 0.
  const OdInt32 stored = m_block ? m_block->m_storedVersion : 0;
  if (maintenanceVersion) *maintenanceVersion = (stored >> 16) & 0xFFFF;
  return static_cast<OdDb::DwgVersion>(stored & 0xFFFF);
}

void OdProxy2OrigDxfFiler::openForWriting(OdDbDatabase* database, OdProxyStuff* block) {
  if (!block) throw OdError(eNullObjectPointer);
  m_database = database;
  m_block = block;
  // This stream does not collect the data; putCoded uses it to code single values, while the data
  // gather in m_bits.
  m_ownData.openForWriting();
  m_data = &m_ownData;
  m_bits.clear();
  // The version stored in the block decides where strings go, so it must be set before the block
  // is opened.
  if ((block->m_storedVersion & 0xFFFF) >= OdDb::kDwgVersionAC701a) {
    m_ownStrings.openForWriting(block->m_strings);
    m_strings = &m_ownStrings;
  } else {
    m_strings = &m_ownData;
  }
  m_textForm = m_strings == &m_ownStrings ? kTextWide : kTextCodePage;
  m_ownBits = 1;
  // References go straight into the block's list, after those already there, while data and
  // strings are stored at close.
  m_references = &block->m_references;
  m_referenceCount = 0;
  m_state = kWriting;
  m_savedInData = 1;
}

void OdProxy2OrigDxfFiler::openForReading(OdDbDatabase* database, OdProxyStuff* block) {
  if (!block) throw OdError(eNullObjectPointer);
  m_database = database;
  m_block = block;
  // The bit counts never exceed the bytes held (the data block keeps them so).
  m_ownData.openForReading(block->m_data, block->m_dataBits);
  m_data = &m_ownData;
  // Reading goes by what the block holds, not by its version: without string bytes the strings are
  // looked for among the data.
  if (!block->m_strings.isEmpty()) {
    m_ownStrings.openForReading(block->m_strings, block->m_stringBits);
    m_strings = &m_ownStrings;
  } else {
    m_strings = &m_ownData;
  }
  m_references = &block->m_references;
  // The references are handed out from the first one on.
  m_referenceCount = 0;
  m_state = kCodeNotRead;
  m_savedInData = 1;
  m_textForm = kTextUnknown;
  // Leaves m_bits out of use; all reads go to the streams.
  m_ownBits = 0;
}

void OdProxy2OrigDxfFiler::close() {
  // A second call, or one on a filer that was not opened, does nothing.
  if (!m_block) return;
  if (m_state == kWriting) {
    // The group code 0 that atDataSectionEnd takes as the end of the data.
    putShort(0);
    // Must come before takeBytes, which clears the writer and with it the count.
    const OdUInt64 bits = m_bits.bitCount();
    m_block->m_data = m_bits.takeBytes();
    m_block->m_dataBits = static_cast<OdUInt32>(bits);
    m_ownData.closeStream();
    if (m_strings == &m_ownStrings) {
      // Asked for while the stream still has its buffer; detachBuffer takes that away.
      const OdUInt64 stringBits = m_ownStrings.bitPosition();
      m_block->m_strings = m_ownStrings.detachBuffer();
      m_block->m_stringBits = static_cast<OdUInt32>(stringBits);
      // Cuts the buffer to the bytes in use: 13 bits keep 2 bytes.
      m_block->m_strings.resize(static_cast<OdUInt32>((stringBits + 7) / 8));
    }
  } else {
    m_ownData.closeStream();
    m_ownStrings.closeStream();
  }
  m_data = nullptr;
  m_strings = nullptr;
  m_references = nullptr;
  m_block = nullptr;
  // In this state nextGroupCode and the value readers throw until the filer is opened again.
  m_state = kNew;
  m_textForm = kTextUnknown;
  m_ownBits = 0;
}

// The group code serves to choose the kind of reference; neither it nor the id goes into the data
// bits.
void OdProxy2OrigDxfFiler::keepObjectId(int groupCode, const OdDbObjectId& id) {
  if (!m_references) return;
  OdProxyReference reference;
  reference.id = id;
  // 330, 340, 350, 360: soft pointer, hard pointer, soft owner, hard owner; other reference codes by
  // the kind of their value type.
  if (groupCode >= 330 && groupCode < 370) {
    // The whole decade gives one kind: 340 to 349 all give 1.
    reference.kind = (groupCode - 330) / 10;
  } else {
    switch (dxfGroupCodeValueType(groupCode)) {
      case OdDxfCode::kHardPointerId: reference.kind = OdDb::kHardPointerRef; break;
      case OdDxfCode::kSoftOwnershipId: reference.kind = OdDb::kSoftOwnerRef; break;
      case OdDxfCode::kHardOwnershipId: reference.kind = OdDb::kHardOwnerRef; break;
      default: reference.kind = OdDb::kSoftPointerRef; break;
    }
  }
  m_references->push_back(reference);
  ++m_referenceCount;
}

OdDbObjectId OdProxy2OrigDxfFiler::takeObjectId() {
  beginValue();
  if (!m_references || m_referenceCount < 0 || static_cast<OdUInt32>(m_referenceCount) >= m_references->size())
    throw OdError(eInvalidIndex);
  // Ids come back in the order of the list, whatever their kind, so reads must follow the order of
  // the writes.
  return (*m_references)[static_cast<OdUInt32>(m_referenceCount++)].id;
}

// ---------------------------------------------------------------------------------------------
// Into a DWG output stream

OdDb::DwgVersion OdProxy2ProxyDxfFiler::fileVersion(OdInt32* maintenanceVersion) const {
  // The output stream decides the version once it is set; before that the base filer answers.
  if (m_data) return m_data->fileVersion(maintenanceVersion);
  return OdDbFiler::fileVersion(maintenanceVersion);
}

// Writes into a stream that belongs to the caller, which must outlive its use here. Data and
// strings share it.
void OdProxy2ProxyDxfFiler::openForWriting(OdDwgStream* stream) {
  if (!stream) throw OdError(eNullObjectPointer);
  m_database = stream->targetDatabase();
  m_data = stream;
  m_strings = stream;
  m_ownBits = 0;  // the stream's own writers may code values otherwise
  m_references = nullptr;
  m_referenceCount = 0;
  m_state = kWriting;
  m_savedInData = 1;
}

void OdProxy2ProxyDxfFiler::endWriting() {
  // The state stays kWriting and the stream stays open, so this is to be called once, after the
  // last group; another call would write another 0.
  if (m_state == kWriting && m_data) m_data->writeInt16(0);
}
