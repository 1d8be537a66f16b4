// DWG bit stream: the bit codes over a byte buffer.
#include "database/filers/OdDwgStream.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

#include <cstring>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbFilerController.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"

// Reads and writes values at any bit position of a byte buffer, the high bit of each byte first.
// The readers build on takeBits, takeByte, takeLowFirst and takeBytes, which call requireBits
// before they move m_pos; the writers build on writeBits, putByte and putBytes, which get room
// from reserveForBits. A stream has to be opened for reading or writing first, and both modes
// share the one cursor m_pos. While writing, m_data and m_wdata point into m_buffer and are
// fetched again after each growth. detachBuffer hands over the bytes up to m_pos and closes the
// stream.
ODRX_DEFINE_RTTI(OdDwgStream, OdDbDwgFiler, OD_T("OdDwgStream"))

namespace {
constexpr OdUInt32 kInitialWriteBytes = 256;
constexpr int kWriteGrowStep = 4096;
// OdArray lengths are 32-bit; a writing stream stays well below that.
constexpr OdUInt64 kMaxBufferBytes = 0x7FFFFFF0u;
constexpr double kCoordinateLimit = 1e100;
constexpr unsigned kPointerBytes = sizeof(void*);

OdUInt64 bitsOfDouble(double value) {
  OdUInt64 bits;
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

double doubleOfBits(OdUInt64 bits) {
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// NaNs, infinities, subnormals (and zero, either sign) read as 0.0; the first two are counted.
double filteredDouble(OdUInt64 bits, OdUInt32& nonFinite) {
  // Bits 52 to 62 are the exponent: 0x7FF marks infinities and NaNs, 0 marks zeros and subnormals.
  // 1.0 has 0x3FF there and passes unchanged.
  const OdUInt64 exponent = (bits >> 52) & 0x7FF;
  if (exponent == 0x7FF) ++nonFinite;
  if (exponent == 0 || exponent == 0x7FF) return 0.0;
  return doubleOfBits(bits);
}

// Applied to points and vectors both when read and when written; scales and point pairs go without
// it.
double clampCoordinate(double value) {
  if (value > kCoordinateLimit) return kCoordinateLimit;
  if (value < -kCoordinateLimit) return -kCoordinateLimit;
  return value;
}

// The 64 bits from bit position `p` on, first bit high, of `capacity` bytes: at least 57 of them
// are the buffer's, the rest (and any past its end) zero. Callers check the stream's size first.
inline OdUInt64 peekBits(const OdUInt8* data, OdUInt64 capacity, OdUInt64 p) {
  const OdUInt64 at = p >> 3;
  OdUInt64 word = 0;
  // The size is tested first because capacity - 8 is unsigned and would wrap for a short buffer.
  if (capacity >= 8 && at <= capacity - 8) {
    std::memcpy(&word, data + at, sizeof(word));
    word = __builtin_bswap64(word);
  } else {
    for (unsigned i = 0; i < 8 && at + i < capacity; ++i) word |= OdUInt64(data[at + i]) << (56 - 8 * i);
  }
  // Drops the bits of the first byte that lie before p: at p = 13 the word starts with byte 1 and
  // loses 5 bits, which leaves 59.
  return word << (p & 7);
}

// The fewest bytes that hold the value (0 for 0).
unsigned significantBytes(OdUInt64 value) {
  unsigned n = 0;
  while (value) {
    ++n;
    value >>= 8;
  }
  return n;
}
}  // namespace

OdDwgStream::OdDwgStream() = default;

OdDwgStream::~OdDwgStream() = default;

void OdDwgStream::throwImproperlyRead() { throw OdError_DwgObjectImproperlyRead(); }

void OdDwgStream::openForReading(const OdBinaryData& bytes) { openForReading(bytes, OdUInt64(bytes.length()) * 8); }

void OdDwgStream::openForReading(const OdBinaryData& bytes, OdUInt64 bitCount) {
  // The member takes the bytes first, and the pointer for startReading comes from it, not from the
  // caller's array.
  m_buffer = bytes;
  startReading(m_buffer.getPtr(), m_buffer.length(), bitCount, m_buffer.length());
}

void OdDwgStream::openForWriting() { openForWriting(OdBinaryData()); }

// Writing starts at bit 0 over the bytes of the given buffer; an empty one is replaced by 256 zero
// bytes.
void OdDwgStream::openForWriting(const OdBinaryData& buffer) {
  m_buffer = buffer;
  if (m_buffer.isEmpty()) {
    OdBinaryData fresh(kInitialWriteBytes, kWriteGrowStep);
    fresh.resizeFilled(kInitialWriteBytes, 0);
    m_buffer = fresh;
  }
  m_writing = 1;
  m_wdata = m_buffer.asArrayPtr();  // makes the storage private
  m_data = m_wdata;
  m_capacity = m_buffer.length();
  m_readable = m_capacity;
  m_size = 0;
  m_pos = 0;
}

// Moves the logical end of the stream without touching m_pos. More bits than the buffer holds are
// cut to its size, so 100 bytes allow at most 800.
void OdDwgStream::setBitSize(OdUInt64 bits) {
  if (bits > m_capacity * 8) bits = m_capacity * 8;
  m_size = bits;
}

// ---- OdDbFiler ----

OdResult OdDwgStream::currentStatus() const { throw OdError(eNotApplicable); }

void OdDwgStream::changeStatus(OdResult) { throw OdError(eNotApplicable); }

OdDbFiler::FilerKind OdDwgStream::kindOfFiler() const { return kCopyFiler; }

OdDbDatabase* OdDwgStream::targetDatabase() const {
  OdDbFilerController* controller = attachedController();
  return controller ? controller->database() : nullptr;
}

OdDb::DwgVersion OdDwgStream::fileVersion(OdInt32* maintenanceVersion) const {
  if (maintenanceVersion) *maintenanceVersion = OdDb::kDwgMaintenanceCurrent;
  return OdDb::kDwgVersionCurrent;
}

void OdDwgStream::attachController(OdDbFilerController*) { throw OdError(eNotApplicable); }

OdDbFilerController* OdDwgStream::attachedController() const { return nullptr; }

// attachedController returns null in this class, so a plain stream has no database and its texts
// use the thread's ANSI code page.
int OdDwgStream::textCodePage() const {
  if (OdDbDatabase* db = targetDatabase()) return db->getDWGCODEPAGE();
  return kCodePageThreadAnsi;
}

// ---- position ----

void OdDwgStream::seekTo(OdInt64 offset, OdInt32 origin) {
  OdInt64 base = 0;
  switch (origin) {
    case kSeekFromStart: base = 0; break;
    case kSeekFromCurrent: base = static_cast<OdInt64>(m_pos); break;
    case kSeekFromEnd: base = static_cast<OdInt64>(m_size); break;
    default: throw OdError(eInvalidInput);
  }
  // Both terms stay far below 2^62, so the sum cannot overflow unless the offset is extreme.
  if (offset < 0 && base < -offset) throw OdError(eOutOfRange);
  // Compares against the room left above base, since adding first could overflow.
  if (offset > 0 && offset > INT64_MAX - base) throw OdError(eOutOfRange);
  const OdUInt64 target = static_cast<OdUInt64>(base + offset);
  if (m_writing) {
    if ((target >> 3) + 1 > kMaxBufferBytes) throw OdError(eOutOfRange);
    // Growth fills with zeros and includes the byte the target lies in: seeking to bit 800 needs
    // 101 bytes.
    growTo((target >> 3) + 1);
  }
  m_pos = target;
}

OdUInt64 OdDwgStream::position() { return m_pos; }

OdUInt64 OdDwgStream::bitPosition() const { return m_pos; }

// ---- raw bit access ----

inline OdUInt32 OdDwgStream::takeBits(unsigned count) {
  requireBits(count);
  const OdUInt64 p = m_pos;
  m_pos = p + count;
  return static_cast<OdUInt32>(peekBits(m_data, m_readable, p) >> (64 - count));
}

OdUInt32 OdDwgStream::readBits(unsigned count) {
  if (count == 0) return 0;
  if (count > 32) throw OdError(eInvalidInput);
  return takeBits(count);
}

inline OdUInt8 OdDwgStream::takeByte() {
  requireBits(8);
  const OdUInt64 p = m_pos;
  m_pos = p + 8;
  return static_cast<OdUInt8>(peekBits(m_data, m_readable, p) >> 56);
}

// Reads a value of up to eight bytes whose lowest byte comes first in the stream. The bytes are
// loaded with the first one on top, then swapped as a whole: 34 12 in the stream becomes 0x1234,
// and the mask clears what was loaded beyond the value.
inline OdUInt64 OdDwgStream::takeLowFirst(unsigned bytes) {
  requireBits(OdUInt64(bytes) * 8);
  const OdUInt64 p = m_pos;
  OdUInt64 first;
  const OdUInt64 at = p >> 3;
  // Nine bytes must be readable because eight bytes that start off a byte boundary end in a ninth.
  // Near the end of the buffer the bounded peeks below take over.
  if (bytes == 8 && m_readable >= 9 && at <= m_readable - 9) {
    // The eight bytes under the value and the ninth its last bits spill into: one word, one byte.
    std::memcpy(&first, m_data + at, sizeof(first));
    first = __builtin_bswap64(first);
    if (const unsigned shift = static_cast<unsigned>(p & 7)) first = (first << shift) | (m_data[at + 8] >> (8 - shift));
  } else {
    // Up to seven bytes are 56 bits, so one peek is enough for them at any bit offset.
    first = peekBits(m_data, m_readable, p);
    if (bytes == 8) {
      // 57 bits come with the first word; the last byte's low bits with a second.
      first = (first >> 32 << 32) | (peekBits(m_data, m_readable, p + 32) >> 32);
    }
  }
  m_pos = p + OdUInt64(bytes) * 8;
  // The stream's first byte is the value's lowest.
  return __builtin_bswap64(first) & (bytes == 8 ? ~OdUInt64(0) : (OdUInt64(1) << (8 * bytes)) - 1);
}

void OdDwgStream::takeBytes(OdUInt8* out, OdUInt64 count) {
  if (count == 0) return;
  // Keeps count * 8 from wrapping before requireBits sees it.
  if (count > (OdUInt64(1) << 60)) throwImproperlyRead();
  requireBits(count * 8);
  const OdUInt64 p = m_pos;
  const unsigned shift = static_cast<unsigned>(p & 7);
  const OdUInt8* d = m_data + (p >> 3);
  if (shift == 0) {
    std::memcpy(out, d, count);
  } else {
    const unsigned back = 8 - shift;
    // Eight bytes a step from a word and the byte after it while the buffer holds them; the byte
    // after the last one read is inside it, since the bits do not end on a byte boundary.
    const OdUInt64 at = p >> 3;
    OdUInt64 i = 0;
    for (; i + 8 < count && at + i + 9 <= m_readable; i += 8) {
      OdUInt64 word;
      std::memcpy(&word, d + i, sizeof(word));
      word = (__builtin_bswap64(word) << shift) | (d[i + 8] >> back);
      word = __builtin_bswap64(word);
      std::memcpy(out + i, &word, sizeof(word));
    }
    // With shift 3 each output byte joins the low 5 bits of d[i] and the top 3 bits of d[i + 1].
    // This loop also finishes what the eight-byte steps leave.
    for (; i < count; ++i) out[i] = static_cast<OdUInt8>((d[i] << shift) | (d[i + 1] >> back));
  }
  m_pos = p + count * 8;
}

void OdDwgStream::growTo(OdUInt64 bytes) {
  if (bytes <= m_capacity) return;
  if (bytes > kMaxBufferBytes) throw OdError(eOutOfMemory);
  m_buffer.resizeFilled(static_cast<OdBinaryData::size_type>(bytes), 0);
  // Resizing may move the storage, so pointers from before this call must not be used; the writers
  // therefore reserve first and compute their address afterwards.
  m_wdata = m_buffer.asArrayPtr();
  m_data = m_wdata;
  m_capacity = m_buffer.length();
  m_readable = m_capacity;
}

// Also the check that the stream is open for writing, which every writer passes through before it
// touches m_wdata.
void OdDwgStream::reserveForBits(OdUInt64 bits) {
  if (!m_writing) throw OdError(eNotApplicable);
  // One byte beyond the last one touched, as the writers keep it.
  const OdUInt64 needed = ((m_pos + bits) >> 3) + 1;
  if (needed > m_capacity) {
    // Growing by at least 4096 bytes keeps a run of small writes from resizing the buffer each
    // time.
    OdUInt64 grown = m_capacity + kWriteGrowStep;
    growTo(grown > needed ? grown : needed);
  }
}

// Writes the low count bits of the value, highest first, and ignores the bits above them. With 6
// bits of a byte used, the four bits 1011 give up = 54 and bytes = 2: 10 fills the end of the
// first byte and 11 the top of the second.
void OdDwgStream::writeBits(OdUInt32 value, unsigned count) {
  if (count == 0) return;
  if (count > 32) throw OdError(eInvalidInput);
  reserveForBits(count);
  const OdUInt64 p = m_pos;
  const unsigned shift = static_cast<unsigned>(p & 7);
  // The bits as they lie in a 64-bit word from the position's byte on, first byte highest; the
  // bits around them stay.
  const OdUInt64 low = count == 32 ? 0xFFFFFFFFull : (1ull << count) - 1;
  const unsigned up = 64 - shift - count;
  const OdUInt64 mask = low << up;
  const OdUInt64 bits = (static_cast<OdUInt64>(value) & low) << up;
  const unsigned bytes = (shift + count + 7) >> 3;
  OdUInt8* d = m_wdata + (p >> 3);
  for (unsigned i = 0; i < bytes; ++i) {
    const unsigned s = 56 - 8 * i;
    // Clears only the bits under the mask, so a value can be overwritten after a seek back without
    // harming its neighbours.
    d[i] = static_cast<OdUInt8>((d[i] & ~static_cast<OdUInt8>(mask >> s)) | static_cast<OdUInt8>(bits >> s));
  }
  m_pos = p + count;
  noteWritten();
}

void OdDwgStream::putByte(OdUInt8 value) {
  reserveForBits(8);
  const OdUInt64 p = m_pos;
  const unsigned shift = static_cast<unsigned>(p & 7);
  OdUInt8* d = m_wdata + (p >> 3);
  if (shift == 0) {
    d[0] = value;
  } else {
    // Keeps the high bits before the position and the low bits after the byte.
    const OdUInt8 highMask = static_cast<OdUInt8>(0xFF << (8 - shift));
    // With shift 3 the byte 0xAB (10101011) puts 10101 into the low bits of d[0] and 011 on top of
    // d[1].
    d[0] = static_cast<OdUInt8>((d[0] & highMask) | (value >> shift));
    d[1] = static_cast<OdUInt8>((d[1] & ~(0xFF << (8 - shift))) | (value << (8 - shift)));
  }
  m_pos = p + 8;
  noteWritten();
}

void OdDwgStream::putBytes(const OdUInt8* data, OdUInt64 count) {
  if (count == 0) return;
  // Checked before the multiplication so that count * 8 cannot wrap.
  if (count > kMaxBufferBytes) throw OdError(eOutOfMemory);
  reserveForBits(count * 8);
  if ((m_pos & 7) == 0) {
    std::memcpy(m_wdata + (m_pos >> 3), data, count);
    m_pos += count * 8;
    noteWritten();
    return;
  }
  // Off a byte boundary each byte straddles two: the bits before the position and after the last
  // byte stay, as putByte keeps them.
  const unsigned shift = static_cast<unsigned>(m_pos & 7);
  OdUInt8* d = m_wdata + (m_pos >> 3);
  const OdUInt8 highMask = static_cast<OdUInt8>(0xFF << (8 - shift));
  d[0] = static_cast<OdUInt8>((d[0] & highMask) | (data[0] >> shift));
  // Each byte in the middle is replaced whole, from the low bits of one source byte and the high
  // bits of the next. Only the first and last bytes need masks.
  for (OdUInt64 i = 1; i < count; ++i) d[i] = static_cast<OdUInt8>((data[i - 1] << (8 - shift)) | (data[i] >> shift));
  d[count] = static_cast<OdUInt8>((d[count] & ~highMask) | (data[count - 1] << (8 - shift)));
  m_pos += count * 8;
  noteWritten();
}

// ---- fixed-width codes ----

inline double OdDwgStream::takeRawDouble() { return filteredDouble(takeLowFirst(8), m_nonFiniteReals); }

// Prefix 0 is followed by the full eight bytes, 1 stands for 1.0 and 2 for 0.0. Prefix 3 has no
// meaning here: the position returns to the prefix before the throw.
inline double OdDwgStream::takeBitDouble() {
  double value;
  if (shortBitDouble(value)) return value;
  const OdUInt64 start = m_pos;
  switch (takeBits(2)) {
    case 0: return takeRawDouble();
    case 1: return 1.0;
    case 2: return 0.0;
    default: m_pos = start; throwImproperlyRead();
  }
}

// All four prefixes are valid: two bytes, one unsigned byte (0 to 255), 0 and 256. Negative values
// therefore come only in the two-byte form.
inline OdInt16 OdDwgStream::takeBitShort() {
  OdInt16 value;
  if (shortBitShort(value)) return value;
  switch (takeBits(2)) {
    case 0: return static_cast<OdInt16>(takeLowFirst(2));
    case 1: return static_cast<OdInt16>(takeByte());
    case 2: return 0;
    default: return 256;
  }
}

OdUInt8 OdDwgStream::readBitPair() { return static_cast<OdUInt8>(takeBits(2)); }

OdUInt8 OdDwgStream::readBitTriple() { return static_cast<OdUInt8>(takeBits(3)); }

OdUInt16 OdDwgStream::readRawShort() { return static_cast<OdUInt16>(takeLowFirst(2)); }

OdUInt32 OdDwgStream::readRawLong() { return static_cast<OdUInt32>(takeLowFirst(4)); }

void OdDwgStream::writeBitPair(OdUInt8 value) { writeBits(value & 3u, 2); }

void OdDwgStream::writeBitTriple(OdUInt8 value) { writeBits(value & 7u, 3); }

// Low byte first, so 0x1234 goes out as 34 12, the order takeLowFirst expects.
void OdDwgStream::writeRawShort(OdUInt16 value) {
  const OdUInt8 b[2] = {static_cast<OdUInt8>(value), static_cast<OdUInt8>(value >> 8)};
  putBytes(b, 2);
}

void OdDwgStream::writeRawLong(OdUInt32 value) {
  const OdUInt8 b[4] = {static_cast<OdUInt8>(value), static_cast<OdUInt8>(value >> 8),
                        static_cast<OdUInt8>(value >> 16), static_cast<OdUInt8>(value >> 24)};
  putBytes(b, 4);
}

double OdDwgStream::readRawDouble() { return takeRawDouble(); }

void OdDwgStream::writeRawDouble(double value) {
  const OdUInt64 bits = bitsOfDouble(value);
  OdUInt8 b[8];
  for (int i = 0; i < 8; ++i) b[i] = static_cast<OdUInt8>(bits >> (8 * i));
  putBytes(b, 8);
}

// ---- OdDbDwgFiler readers ----

bool OdDwgStream::readBool() {
  requireBits(1);
  const OdUInt64 p = m_pos++;
  return (m_data[p >> 3] & (0x80u >> (p & 7))) != 0;
}

OdString OdDwgStream::readString() { return readCodePageText(); }

OdString OdDwgStream::readCodePageText() {
  const OdUInt64 start = m_pos;
  // The count is an unsigned 16-bit number in a signed code; without the cast, texts of 32768 or
  // more bytes would get a negative length.
  const OdUInt32 count = static_cast<OdUInt16>(takeBitShort());
  if (count == 0) return OdString();
  // Checked before any text byte is taken, so a count that does not fit puts the position back to
  // the start of the text.
  if (OdUInt64(count) * 8 > bitsLeft()) {
    m_pos = start;
    throwImproperlyRead();
  }
  char local[512];
  OdBinaryData heap;
  char* chars = local;
  // Texts of up to 512 bytes are read on the stack without an allocation.
  if (count > sizeof(local)) {
    heap.resize(count);
    chars = reinterpret_cast<char*>(heap.asArrayPtr());
  }
  takeBytes(reinterpret_cast<OdUInt8*>(chars), count);
  OdUInt32 used = count;
  // Drops one closing zero if the stored count includes it; a text of just that zero is empty.
  if (chars[used - 1] == 0) --used;
  if (used == 0) return OdString();
  return OdString::fromAnsiChars(chars, static_cast<int>(used), textCodePage());
}

OdString OdDwgStream::readWideText() {
  const OdUInt64 start = m_pos;
  const OdUInt32 count = static_cast<OdUInt16>(takeBitShort());
  if (count == 0) return OdString();
  // Each unit takes 16 bits. Checking the whole text first means the string buffer is not opened
  // for one the block cannot hold.
  if (OdUInt64(count) * 16 > bitsLeft()) {
    m_pos = start;
    throwImproperlyRead();
  }
  OdString text;
  OdChar* units = text.openBuffer(static_cast<int>(count));
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdUInt8 lo = takeByte();
    const OdUInt8 hi = takeByte();
    units[i] = static_cast<OdChar>(lo | (hi << 8));
  }
  text.closeBuffer(static_cast<int>(count));
  return text;
}

void OdDwgStream::readBytes(void* buffer, OdUInt32 count) { takeBytes(static_cast<OdUInt8*>(buffer), count); }

OdInt8 OdDwgStream::readInt8() { return static_cast<OdInt8>(takeByte()); }

OdUInt8 OdDwgStream::readUInt8() { return takeByte(); }

OdInt16 OdDwgStream::readInt16() { return takeBitShort(); }

// The one-byte form is unsigned, so negative values come in the four-byte form. Unlike
// takeBitShort, prefix 3 is an error here and restores the position.
OdInt32 OdDwgStream::readInt32() {
  const OdUInt64 start = m_pos;
  switch (takeBits(2)) {
    case 0: return static_cast<OdInt32>(static_cast<OdUInt32>(takeLowFirst(4)));
    case 1: return static_cast<OdInt32>(takeByte());
    case 2: return 0;
    default: m_pos = start; throwImproperlyRead();
  }
}

// A three-bit byte count, then the bytes, low first: 300 is count 2 and the bytes 2C 01. With at
// most seven bytes the result stays below 2^56 and is never negative.
OdInt64 OdDwgStream::readInt64() {
  const OdUInt64 start = m_pos;
  const unsigned count = takeBits(3);
  if (OdUInt64(count) * 8 > bitsLeft()) {
    m_pos = start;
    throwImproperlyRead();
  }
  return count == 0 ? 0 : static_cast<OdInt64>(takeLowFirst(count));
}

void* OdDwgStream::readAddress() {
  void* value = nullptr;
  takeBytes(reinterpret_cast<OdUInt8*>(&value), kPointerBytes);
  return value;
}

double OdDwgStream::readDouble() { return takeBitDouble(); }

// The prefix tells how much of the default is replaced: 0 nothing, 1 the low four bytes, 2 the low
// six, 3 all eight. The caller must pass the same default as the writer did, or the kept high
// bytes yield another number.
double OdDwgStream::readDefaultedDouble(double defaultValue) {
  const OdUInt64 start = m_pos;
  const unsigned prefix = takeBits(2);
  if (prefix == 0) return defaultValue;
  if (prefix == 3) return takeRawDouble();
  // Check the whole value first so that a short block fails without moving.
  const unsigned bytes = prefix == 1 ? 4 : 6;
  if (OdUInt64(bytes) * 8 > bitsLeft()) {
    m_pos = start;
    throwImproperlyRead();
  }
  OdUInt64 bits = bitsOfDouble(defaultValue);
  if (prefix == 2) {
    // These two bytes are bits 32 to 47 of the value and come before the low four, so they must be
    // read first.
    const OdUInt64 middle = takeLowFirst(2);
    bits = (bits & ~(OdUInt64(0xFFFF) << 32)) | (middle << 32);
  }
  const OdUInt64 low = takeLowFirst(4);
  bits = (bits & ~OdUInt64(0xFFFFFFFFu)) | low;
  // Filtered only after patching, since the exponent may come from the default.
  return filteredDouble(bits, m_nonFiniteReals);
}

OdObjectHandle OdDwgStream::readHandle() {
  OdUInt8 code = 0;
  return OdObjectHandle(readHandleWithCode(code));
}

// Two bits of kind, then the stub pointer itself in the machine's pointer size. A short block
// restores the position, and kind is set only after both parts were read.
OdDbObjectId OdDwgStream::readReference(OdDb::ReferenceType& kind) {
  const OdUInt64 start = m_pos;
  const unsigned stored = takeBits(2);
  if (OdUInt64(kPointerBytes) * 8 > bitsLeft()) {
    m_pos = start;
    throwImproperlyRead();
  }
  OdDbIdStub* stub = nullptr;
  takeBytes(reinterpret_cast<OdUInt8*>(&stub), kPointerBytes);
  kind = static_cast<OdDb::ReferenceType>(stored);
  return OdDbObjectId(stub);
}

OdDbObjectId OdDwgStream::readSoftOwnerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  // Passes on the kind stored in the stream, not one implied by the method called.
  noteReference(id, kind);
  return id;
}

OdDbObjectId OdDwgStream::readHardOwnerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  noteReference(id, kind);
  return id;
}

OdDbObjectId OdDwgStream::readHardPointerRef() {
  OdDb::ReferenceType kind;
  const OdDbObjectId id = readReference(kind);
  noteReference(id, kind);
  return id;
}

// Unlike the other three reference readers, this one does not call noteReference.
OdDbObjectId OdDwgStream::readSoftPointerRef() {
  OdDb::ReferenceType kind;
  return readReference(kind);
}

OdGeFlatPoint OdDwgStream::readPoint2d() {
  // Both coordinates have a fixed size, so a block too short for y fails before x is consumed. The
  // 3D readers cannot check ahead like this, because their coordinates vary in length.
  requireBits(128);
  const double x = clampCoordinate(takeRawDouble());
  const double y = clampCoordinate(takeRawDouble());
  return OdGeFlatPoint(x, y);
}

OdGePoint3d OdDwgStream::readPoint3d() {
  const double x = clampCoordinate(takeBitDouble());
  const double y = clampCoordinate(takeBitDouble());
  const double z = clampCoordinate(takeBitDouble());
  return OdGePoint3d(x, y, z);
}

OdGeFlatVector OdDwgStream::readVector2d() {
  requireBits(128);
  const double x = clampCoordinate(takeRawDouble());
  const double y = clampCoordinate(takeRawDouble());
  return OdGeFlatVector(x, y);
}

OdGeVector3d OdDwgStream::readVector3d() {
  const double x = clampCoordinate(takeBitDouble());
  const double y = clampCoordinate(takeBitDouble());
  const double z = clampCoordinate(takeBitDouble());
  return OdGeVector3d(x, y, z);
}

OdGeScale3d OdDwgStream::readScale3d() {
  const double x = takeBitDouble();
  const double y = takeBitDouble();
  const double z = takeBitDouble();
  return OdGeScale3d(x, y, z);
}

// Coordinates come in pairs, x of both points, then y, then z, because each second value is coded
// against the first. When the flag is set no z is stored and both become 0. The order must match
// writePointPairWithDefaults.
void OdDwgStream::readPointPairWithDefaults(OdGePoint3d& first, OdGePoint3d& second) {
  const bool flat = readBool();
  first.x = takeRawDouble();
  second.x = readDefaultedDouble(first.x);
  first.y = takeRawDouble();
  second.y = readDefaultedDouble(first.y);
  if (flat) {
    first.z = 0.0;
    second.z = 0.0;
  } else {
    first.z = takeRawDouble();
    second.z = readDefaultedDouble(first.z);
  }
}

// Copies from the current position to the stream's end and moves there. 19 bits give three bytes:
// two whole ones and a third with its 3 bits at the top, the layout writeBitArray takes back.
void OdDwgStream::copyRemainingBits(OdBinaryData& bytes, OdUInt32& bitCount) {
  const OdUInt64 left = bitsLeft();
  if (left > 0xFFFFFFFFu) throw OdError(eOutOfRange);
  OdBinaryData out;
  // Works on a local array, so a throw leaves the caller's arguments as they were.
  out.resizeFilled(static_cast<OdBinaryData::size_type>((left + 7) >> 3), 0);
  OdUInt8* d = out.asArrayPtr();
  const OdUInt64 whole = left >> 3;
  takeBytes(d, whole);
  const unsigned rest = static_cast<unsigned>(left & 7);
  if (rest) d[whole] = static_cast<OdUInt8>(readBits(rest) << (8 - rest));
  bytes = out;
  bitCount = static_cast<OdUInt32>(left);
}

// ---- OdDbDwgFiler writers ----

void OdDwgStream::writeBool(bool value) { writeBits(value ? 1u : 0u, 1); }

void OdDwgStream::writeString(const OdString& value) { writeCodePageText(value); }

void OdDwgStream::writeCodePageText(const OdString& value) {
  const OdAnsiString narrow(value, textCodePage());
  int length = narrow.length();
  // The count is 16 bits; a longer text is cut so that the stream stays readable.
  if (length > 0xFFFF) length = 0xFFFF;
  // Lengths above 32767 pass as negative numbers: 40000 is written as -25536 in the two-byte form,
  // and the reader's unsigned cast restores it.
  writeInt16(static_cast<OdInt16>(static_cast<OdUInt16>(length)));
  putBytes(reinterpret_cast<const OdUInt8*>(narrow.chars()), static_cast<OdUInt64>(length));
}

void OdDwgStream::writeWideText(const OdString& value) {
  int length = value.getLength();
  // Here the limit counts 16-bit units, not bytes.
  if (length > 0xFFFF) length = 0xFFFF;
  writeInt16(static_cast<OdInt16>(static_cast<OdUInt16>(length)));
  const OdChar* units = value.c_str();
  for (int i = 0; i < length; ++i) {
    putByte(static_cast<OdUInt8>(units[i]));
    putByte(static_cast<OdUInt8>(units[i] >> 8));
  }
}

void OdDwgStream::writeBytes(const void* buffer, OdUInt32 count) {
  putBytes(static_cast<const OdUInt8*>(buffer), count);
}

void OdDwgStream::writeInt8(OdInt8 value) { putByte(static_cast<OdUInt8>(value)); }

void OdDwgStream::writeUInt8(OdUInt8 value) { putByte(value); }

void OdDwgStream::writeInt16(OdInt16 value) {
  // Each form as one run of bits: the prefix, then the bytes low first.
  if (value == 0) {
    writeBits(2, 2);
  } else if (value > 0 && value < 256) {
    // Bit 8 of the ten is the 1 of prefix 01, with the value in the low eight: 5 goes out as 01
    // 00000101.
    writeBits(0x100u | static_cast<OdUInt32>(value), 10);
  } else if (value == 256) {
    writeBits(3, 2);
  } else {
    const OdUInt16 u = static_cast<OdUInt16>(value);
    // The top two of the 18 bits are zero and so form prefix 00. For 0x1234 the sixteen below them
    // are 0x3412, low byte first.
    writeBits(static_cast<OdUInt32>(u & 0xFF) << 8 | static_cast<OdUInt32>(u >> 8), 18);
  }
}

void OdDwgStream::writeInt32(OdInt32 value) {
  if (value == 0) {
    writeBits(2, 2);
  } else if (value > 0 && value < 256) {
    // Only 1 to 255 fit this form, as the reader takes the byte as unsigned; negative values go
    // below in full.
    writeBits(1, 2);
    putByte(static_cast<OdUInt8>(value));
  } else {
    writeBits(0, 2);
    writeRawLong(static_cast<OdUInt32>(value));
  }
}

void OdDwgStream::writeInt64(OdInt64 value) {
  // The three-bit count holds at most seven bytes: negative values go as count 0, values of eight
  // bytes cannot be coded at all.
  if (value < 0) value = 0;
  if (static_cast<OdUInt64>(value) >> 56) throw OdError(eInvalidInput);
  const OdUInt64 v = static_cast<OdUInt64>(value);
  const unsigned count = significantBytes(v);
  writeBits(count, 3);
  for (unsigned i = 0; i < count; ++i) putByte(static_cast<OdUInt8>(v >> (8 * i)));
}

void OdDwgStream::writeAddress(const void* value) { putBytes(reinterpret_cast<const OdUInt8*>(&value), kPointerBytes); }

void OdDwgStream::writeDouble(double value) {
  // Negative zero also compares equal and loses its sign. A NaN equals neither constant and is
  // written in full.
  if (value == 0.0) {
    writeBits(2, 2);
  } else if (value == 1.0) {
    writeBits(1, 2);
  } else {
    writeBits(0, 2);
    writeRawDouble(value);
  }
}

void OdDwgStream::writeDefaultedDouble(double value, double defaultValue) {
  const OdUInt64 v = bitsOfDouble(value);
  const OdUInt64 d = bitsOfDouble(defaultValue);
  if (v == d) {
    writeBits(0, 2);
  } else if ((v >> 32) == (d >> 32)) {
    writeBits(1, 2);
    writeRawLong(static_cast<OdUInt32>(v));
  } else if ((v >> 48) == (d >> 48)) {
    writeBits(2, 2);
    // The cast drops the top 16 bits, which the reader takes from the default.
    writeRawShort(static_cast<OdUInt16>(v >> 32));
    writeRawLong(static_cast<OdUInt32>(v));
  } else {
    writeBits(3, 2);
    writeRawDouble(value);
  }
}

// One byte with the code in the high half and the byte count in the low half, then the handle with
// its high byte first, unlike the other integers here. Code 4 with 0x1A2 gives 42 01 A2; a zero
// handle is the first byte alone.
void OdDwgStream::writeHandleWithCode(OdUInt8 code, OdUInt64 handle) {
  const unsigned count = significantBytes(handle);
  putByte(static_cast<OdUInt8>(((code & 0x0F) << 4) | count));
  for (unsigned i = count; i > 0; --i) putByte(static_cast<OdUInt8>(handle >> (8 * (i - 1))));
}

void OdDwgStream::writeHandle(const OdObjectHandle& value) { writeHandleWithCode(0, value); }

// Writes the target as a distance from the base unless the absolute handle needs fewer bytes. From
// base 0x100, target 0xFF is code 8 without bytes and 0x105 is code 0xA with 05. From base 0x1000,
// target 5 is 0xFFB away, which takes two bytes, so code 4 with 05 is used.
void OdDwgStream::writeRelativeHandleRef(OdUInt64 baseHandle, OdUInt64 targetHandle) {
  // A null target is written as absolute 0, since a distance would hide that it is null.
  if (targetHandle == 0) {
    writeHandleWithCode(4, 0);
    return;
  }
  OdUInt8 code;
  OdUInt64 difference;
  if (targetHandle <= baseHandle) {
    difference = baseHandle - targetHandle;
    code = difference == 1 ? 8 : 0xC;
  } else {
    difference = targetHandle - baseHandle;
    code = difference == 1 ? 6 : 0xA;
  }
  // A distance of 1 is already told by codes 6 and 8 and needs no bytes.
  const unsigned relativeBytes = difference == 1 ? 0 : significantBytes(difference);
  if (relativeBytes <= significantBytes(targetHandle)) {
    writeHandleWithCode(code, difference == 1 ? 0 : difference);
  } else {
    writeHandleWithCode(4, targetHandle);
  }
}

namespace {
// The counterpart of readReference. The pointer itself is stored, so the bytes have meaning only
// inside the running process and while the stub exists.
void writeStub(OdDwgStream& stream, OdDb::ReferenceType kind, const OdDbObjectId& id) {
  stream.writeBitPair(static_cast<OdUInt8>(kind));
  OdDbIdStub* stub = id.stub();
  stream.writeBytes(&stub, kPointerBytes);
}
}  // namespace

void OdDwgStream::writeSoftOwnerRef(const OdDbObjectId& id) { writeStub(*this, OdDb::kSoftOwnerRef, id); }

void OdDwgStream::writeHardOwnerRef(const OdDbObjectId& id) { writeStub(*this, OdDb::kHardOwnerRef, id); }

void OdDwgStream::writeSoftPointerRef(const OdDbObjectId& id) { writeStub(*this, OdDb::kSoftPointerRef, id); }

void OdDwgStream::writeHardPointerRef(const OdDbObjectId& id) { writeStub(*this, OdDb::kHardPointerRef, id); }

// Raw doubles, so a 2D point always takes 128 bits, the size readPoint2d checks for; 3D points use
// the shorter prefixed form.
void OdDwgStream::writePoint2d(const OdGeFlatPoint& value) {
  writeRawDouble(clampCoordinate(value.x));
  writeRawDouble(clampCoordinate(value.y));
}

void OdDwgStream::writePoint3d(const OdGePoint3d& value) {
  writeDouble(clampCoordinate(value.x));
  writeDouble(clampCoordinate(value.y));
  writeDouble(clampCoordinate(value.z));
}

void OdDwgStream::writeVector2d(const OdGeFlatVector& value) {
  writeRawDouble(clampCoordinate(value.x));
  writeRawDouble(clampCoordinate(value.y));
}

void OdDwgStream::writeVector3d(const OdGeVector3d& value) {
  writeDouble(clampCoordinate(value.x));
  writeDouble(clampCoordinate(value.y));
  writeDouble(clampCoordinate(value.z));
}

void OdDwgStream::writeScale3d(const OdGeScale3d& value) {
  writeDouble(value.sx);
  writeDouble(value.sy);
  writeDouble(value.sz);
}

void OdDwgStream::writePointPairWithDefaults(const OdGePoint3d& first, const OdGePoint3d& second) {
  // z is left out only when it is zero in both points; one nonzero z makes both be written.
  const bool flat = first.z == 0.0 && second.z == 0.0;
  writeBool(flat);
  writeRawDouble(first.x);
  writeDefaultedDouble(second.x, first.x);
  writeRawDouble(first.y);
  writeDefaultedDouble(second.y, first.y);
  if (!flat) {
    writeRawDouble(first.z);
    writeDefaultedDouble(second.z, first.z);
  }
}

void OdDwgStream::writeBitArray(const OdBinaryData& bytes, OdUInt32 bitCount) {
  // Guards the reads below: without it a bit count beyond the array would run past its end.
  if (OdUInt64(bitCount) > OdUInt64(bytes.length()) * 8) throw OdError(eInvalidInput);
  const OdUInt32 whole = bitCount >> 3;
  const OdUInt8* d = bytes.getPtr();
  putBytes(d, whole);
  const unsigned rest = bitCount & 7;
  // The leftover bits sit at the top of their byte and are moved down, because writeBits takes the
  // low bits of its value.
  if (rest) writeBits(static_cast<OdUInt32>(d[whole] >> (8 - rest)), rest);
}

// The length follows m_pos, not the furthest bit written, so after a seek back the bytes behind
// the position are cut off. Position 143 yields 18 bytes. Callers that need the exact bit count
// must ask for it first. A stream open for reading yields an empty array.
OdBinaryData OdDwgStream::detachBuffer() {
  if (!m_writing) return OdBinaryData();
  const OdBinaryData::size_type used = static_cast<OdBinaryData::size_type>((m_pos + 7) >> 3);
  // The buffer is moved out before closeStream, and the used length is computed before both.
  OdBinaryData out = static_cast<OdBinaryData&&>(m_buffer);
  closeStream();
  if (out.length() > used) out.resize(used);
  return out;
}
