#pragma once
// The DWG bit stream: the DWG filer interface over a byte buffer in the DWG bit coding. Values are
// packed most significant bit first; the common integers and doubles carry two-bit prefixes that
// shorten them. Object streams of the file loaders derive from it; on its own it is an in-memory
// filer whose references are the ids themselves.
//
// Reading never goes past the size: a read that needs more bits than remain throws OdError 83 and
// leaves the position where that read started.

#include "database/xdata/OdBinaryData.h"
#include "database/filers/OdDbDwgFiler.h"

#include <cstring>

class OdDwgStream : public OdDbDwgFiler {
 public:
  ODRX_DECLARE_MEMBERS(OdDwgStream);

  OdDwgStream();
  ~OdDwgStream() override;
  // The object streams point into themselves; a copy would share them.
  OdDwgStream(const OdDwgStream&) = delete;
  OdDwgStream& operator=(const OdDwgStream&) = delete;

  // Opening. A byte array holds eight bits per byte; a bit array gives its own count of valid bits
  // (never more than its bytes hold). The bytes are shared, not copied.
  void openForReading(const OdBinaryData& bytes);
  void openForReading(const OdBinaryData& bytes, OdUInt64 bitCount);
  // Reading bytes that the caller keeps, unchanged, until the stream is opened again or closed;
  // the stream holds no share of any buffer meanwhile. The caller's block may hold paddedCount bytes,
  // those after byteCount being zero: reads near the end then take whole words.
  inline void openInPlace(const OdUInt8* bytes, OdUInt64 byteCount, OdUInt64 bitCount, OdUInt64 paddedCount = 0);
  // Reading the bytes another stream reads, with its share of their buffer if it holds one.
  inline void openOverBytesOf(const OdDwgStream& other, OdUInt64 bitCount);
  // Writing starts at position 0 with size 0 into the given buffer's storage (a fresh buffer of 256
  // bytes when it is empty); the buffer grows in steps of 4096 bytes.
  void openForWriting();
  void openForWriting(const OdBinaryData& buffer);
  // Back to the state of a new stream: no buffer, position 0, size 0.
  inline void closeStream();

  bool isWriting() const { return m_writing != 0; }
  // The number of valid bits; a reading stream can be cut shorter (never longer than its bytes).
  OdUInt64 bitSize() const { return m_size; }
  void setBitSize(OdUInt64 bits);
  OdUInt64 bitsLeft() const { return m_pos < m_size ? m_size - m_pos : 0; }
  // The bytes under the stream (while writing, valid up to the size rounded up to whole bytes).
  const OdBinaryData& bufferBytes() const { return m_buffer; }

  // OdDbFiler.
  // OdError 4: the bit stream keeps no status.
  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  FilerKind kindOfFiler() const override;
  OdDbDatabase* targetDatabase() const override;
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  // OdError 4.
  void attachController(OdDbFilerController* controller) override;
  OdDbFilerController* attachedController() const override;

  // OdDbDwgFiler. A seek to before the start throws OdError 145.
  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;

  ODDB_DWG_READ_OPERATIONS(OVERRIDE)
  OdUInt32 takeNonFiniteReals() override {
    const OdUInt32 count = m_nonFiniteReals;
    m_nonFiniteReals = 0;
    return count;
  }

  // writeInt64 takes values up to 2^56 - 1 (OdError 5 above); a negative value is written as
  // count 0.
  ODDB_DWG_WRITE_OPERATIONS(OVERRIDE)

  // Added after the operations of OdDbDwgFiler, in this order.
  virtual OdUInt64 bitPosition() const;
  // Writing: the buffer cut to the position rounded up to whole bytes, handed over; the stream then
  // holds none. Reading: nothing.
  virtual OdBinaryData detachBuffer();
  // A reference and its kind. Here the in-memory form: a BB kind, then the id's pointer bytes.
  virtual OdDbObjectId readReference(OdDb::ReferenceType& kind);
  virtual double readRawDouble();
  virtual void writeRawDouble(double value);
  // The bits from the position to the size, packed from the first bit of the first byte.
  virtual void copyRemainingBits(OdBinaryData& bytes, OdUInt32& bitCount);
  // Whole bytes, then the remaining bits one by one; OdError 5 when the count exceeds the bytes.
  virtual void writeBitArray(const OdBinaryData& bytes, OdUInt32 bitCount);

  // Not virtual. The plain readers read as readBool, readInt16, readInt32, readDouble and readUInt8
  // of this class do, inline for callers that know the stream is one of the file streams, which keep
  // those readers as they are.
  bool plainBool() {
    requireBits(1);
    const OdUInt64 p = m_pos++;
    return (m_data[p >> 3] >> (~p & 7)) & 1;
  }
  inline OdInt16 plainBitShort();
  inline OdInt32 plainBitLong();
  inline double plainBitDouble();
  // As readPoint3d.
  OdGePoint3d plainPoint3d() {
    const double x = plainBitDouble();
    const double y = plainBitDouble();
    const double z = plainBitDouble();
    return OdGePoint3d(plainCoordinate(x), plainCoordinate(y), plainCoordinate(z));
  }
  // As readRawLong.
  OdUInt32 plainRawLong() {
    requireBits(32);
    const OdUInt64 p = m_pos;
    m_pos = p + 32;
    return __builtin_bswap32(static_cast<OdUInt32>(peekWord(p) >> 32));
  }
  // As seekTo from the start, for a stream being read.
  void plainSeek(OdUInt64 bitPosition) {
    if (m_writing)
      seekTo(static_cast<OdInt64>(bitPosition), kSeekFromStart);
    else
      m_pos = bitPosition;
  }
  OdUInt8 plainByte() {
    requireBits(8);
    const OdUInt64 p = m_pos;
    m_pos = p + 8;
    return static_cast<OdUInt8>(peekWord(p) >> 56);
  }
  // The next bits, first bit high, when at least count (at most 57) remain; false otherwise, the
  // position unchanged either way. Bits of the word past those count are not checked.
  bool plainPeek(unsigned count, OdUInt64& word) const {
    if (m_pos > m_size || count > m_size - m_pos) return false;
    word = peekWord(m_pos);
    return true;
  }
  // Past bits that plainPeek showed.
  void plainSkip(unsigned count) { m_pos += count; }
  OdUInt8 readBitPair();
  OdUInt8 readBitTriple();
  OdUInt16 readRawShort();
  OdUInt32 readRawLong();
  void writeBitPair(OdUInt8 value);
  void writeBitTriple(OdUInt8 value);
  void writeRawShort(OdUInt16 value);
  void writeRawLong(OdUInt32 value);
  double readDefaultedDouble(double defaultValue);
  void writeDefaultedDouble(double value, double defaultValue);
  // Two points with defaults: the second point's coordinates are coded against the first's.
  void readPointPairWithDefaults(OdGePoint3d& first, OdGePoint3d& second);
  void writePointPairWithDefaults(const OdGePoint3d& first, const OdGePoint3d& second);
  // A handle with its reference code (the high nibble of its code byte).
  // Inline: every reference of a load comes through.
  inline OdUInt64 readHandleWithCode(OdUInt8& code);
  void writeHandleWithCode(OdUInt8 code, OdUInt64 handle);
  // The links between entities: relative to the base handle when that is no longer than absolute.
  void writeRelativeHandleRef(OdUInt64 baseHandle, OdUInt64 targetHandle);
  // The code-page text (T) and the UTF-16 text (TU) forms, whatever readString of the class uses.
  OdString readCodePageText();
  void writeCodePageText(const OdString& value);
  OdString readWideText();
  void writeWideText(const OdString& value);
  // Bits as an unsigned value, first bit high; at most 32.
  OdUInt32 readBits(unsigned count);
  void writeBits(OdUInt32 value, unsigned count);

 protected:
  // The code page of texts: the target database's, else the thread's ANSI code page.
  int textCodePage() const;

 private:
  [[noreturn]] static void throwImproperlyRead();
  // The short paths of the bit-coded forms: false, the position unchanged, where the checked path
  // must read (near the end of the bytes, or a code the form does not have).
  inline bool shortBitShort(OdInt16& value);
  inline bool shortBitDouble(double& value);
  static double plainCoordinate(double value) {
    constexpr double kLimit = 1e100;
    return value > kLimit ? kLimit : value < -kLimit ? -kLimit : value;
  }
  // The 64 bits from bit position p on, first bit high: at least 57 are the buffer's, the rest zero.
  OdUInt64 peekWord(OdUInt64 p) const {
    const OdUInt64 at = p >> 3;
    OdUInt64 word = 0;
    if (at + 8 <= m_readable) {  // at is below 2^61: no wrap
      std::memcpy(&word, m_data + at, sizeof(word));
      word = __builtin_bswap64(word);
    } else {
      for (unsigned i = 0; i < 8 && at + i < m_readable; ++i) word |= OdUInt64(m_data[at + i]) << (56 - 8 * i);
    }
    return word << (p & 7);
  }
  void requireBits(OdUInt64 count) const {
    if (m_pos > m_size || count > m_size - m_pos) throwImproperlyRead();
  }
  // The readers' own steps, inline in the stream's source: bits, bytes, then the bit-coded values
  // that the public readers and the compound readers (points, vectors) share.
  inline OdUInt32 takeBits(unsigned count);
  inline OdUInt8 takeByte();
  inline double takeRawDouble();
  inline double takeBitDouble();
  inline OdInt16 takeBitShort();
  // A little-endian value of 1 to 8 whole bytes at any bit position.
  inline OdUInt64 takeLowFirst(unsigned bytes);
  void takeBytes(OdUInt8* out, OdUInt64 count);
  void putByte(OdUInt8 value);
  void putBytes(const OdUInt8* data, OdUInt64 count);
  void reserveForBits(OdUInt64 bits);
  void growTo(OdUInt64 bytes);
  void noteWritten() {
    if (m_pos > m_size) m_size = m_pos;
  }
  // The bytes to read from position 0, the buffer's share being settled by the caller.
  inline void startReading(const OdUInt8* bytes, OdUInt64 byteCount, OdUInt64 bitCount, OdUInt64 readable);
  // Lets go of a buffer with storage; the shared empty one is kept as it is.
  inline void dropBuffer();

  OdUInt8 m_writing = 0;
  OdUInt64 m_size = 0;  // valid bits
  OdBinaryData m_buffer;
  const OdUInt8* m_data = nullptr;  // the buffer's bytes
  OdUInt8* m_wdata = nullptr;  // the same, writable, while writing
  OdUInt64 m_capacity = 0;  // bytes under m_data
  OdUInt64 m_readable = 0;  // bytes that word reads may take, the ones after m_capacity zero
  OdUInt64 m_pos = 0;  // position in bits
  OdUInt32 m_nonFiniteReals = 0;  // the doubles read as 0.0 since they were not finite
};

inline bool OdDwgStream::shortBitShort(OdInt16& value) {
  const OdUInt64 start = m_pos;
  if (start > m_size || m_size - start < 18) return false;
  // The code and the longest value lie in one word.
  const OdUInt64 word = peekWord(start);
  switch (word >> 62) {
    case 0: {
      m_pos = start + 18;
      const unsigned bytes = static_cast<unsigned>(word >> 46) & 0xFFFF;
      value = static_cast<OdInt16>((bytes >> 8) | ((bytes & 0xFF) << 8));
      return true;
    }
    case 1:
      m_pos = start + 10;
      value = static_cast<OdInt16>((word >> 54) & 0xFF);
      return true;
    case 2:
      m_pos = start + 2;
      value = 0;
      return true;
    default:
      m_pos = start + 2;
      value = 256;
      return true;
  }
}

inline OdInt16 OdDwgStream::plainBitShort() {
  OdInt16 value;
  return shortBitShort(value) ? value : OdDwgStream::readInt16();
}

inline OdInt32 OdDwgStream::plainBitLong() {
  const OdUInt64 start = m_pos;
  if (start > m_size || m_size - start < 34) return OdDwgStream::readInt32();
  const OdUInt64 word = peekWord(start);
  switch (word >> 62) {
    case 0: {
      m_pos = start + 34;
      const OdUInt32 bytes = static_cast<OdUInt32>(word >> 30);
      return static_cast<OdInt32>(__builtin_bswap32(bytes));
    }
    case 1: m_pos = start + 10; return static_cast<OdInt32>((word >> 54) & 0xFF);
    case 2: m_pos = start + 2; return 0;
    default: return OdDwgStream::readInt32();
  }
}

inline bool OdDwgStream::shortBitDouble(double& value) {
  const OdUInt64 start = m_pos;
  const OdUInt64 at = start >> 3;
  if (start > m_size || m_size - start < 66 || at + 10 > m_readable) return false;
  // The code and a whole value lie in the ten bytes from the first: one look at them.
  OdUInt64 high;
  std::memcpy(&high, m_data + at, sizeof(high));
  unsigned __int128 bits = (static_cast<unsigned __int128>(__builtin_bswap64(high)) << 64) |
                           (OdUInt64(m_data[at + 8]) << 56) | (OdUInt64(m_data[at + 9]) << 48);
  bits <<= (start & 7);
  switch (static_cast<unsigned>(bits >> 126)) {
    case 0: {
      m_pos = start + 66;
      const OdUInt64 raw = __builtin_bswap64(static_cast<OdUInt64>(bits >> 62));
      // NaNs, infinities, subnormals (and zero, either sign) read as 0.0.
      const OdUInt64 exponent = (raw >> 52) & 0x7FF;
      if (exponent == 0x7FF) ++m_nonFiniteReals;
      if (exponent == 0 || exponent == 0x7FF)
        value = 0.0;
      else
        std::memcpy(&value, &raw, sizeof(value));
      return true;
    }
    case 1:
      m_pos = start + 2;
      value = 1.0;
      return true;
    case 2:
      m_pos = start + 2;
      value = 0.0;
      return true;
    default: return false;  // no such code: the checked path says so
  }
}

inline double OdDwgStream::plainBitDouble() {
  double value;
  return shortBitDouble(value) ? value : OdDwgStream::readDouble();
}

// Opening and closing, inline: a load opens its streams once per object.
inline void OdDwgStream::dropBuffer() {
  // Taking the empty buffer's share and giving back the old one would cost two locked counts for
  // nothing: a stream without storage holds no bytes anybody else would copy on writing.
  if (m_buffer.physicalLength() != 0) m_buffer = OdBinaryData();
}

inline void OdDwgStream::startReading(const OdUInt8* bytes, OdUInt64 byteCount, OdUInt64 bitCount, OdUInt64 readable) {
  m_writing = 0;
  m_wdata = nullptr;
  m_data = bytes;
  m_capacity = byteCount;
  m_readable = readable;
  // A count beyond the bytes cannot be met; the stream ends with its bytes.
  m_size = bitCount < m_capacity * 8 ? bitCount : m_capacity * 8;
  m_pos = 0;
}

inline void OdDwgStream::openInPlace(const OdUInt8* bytes, OdUInt64 byteCount, OdUInt64 bitCount,
                                     OdUInt64 paddedCount) {
  dropBuffer();
  startReading(bytes, byteCount, bitCount, paddedCount > byteCount ? paddedCount : byteCount);
}

inline void OdDwgStream::openOverBytesOf(const OdDwgStream& other, OdUInt64 bitCount) {
  if (other.m_buffer.physicalLength() != 0)
    m_buffer = other.m_buffer;
  else
    dropBuffer();
  startReading(other.m_data, other.m_capacity, bitCount, other.m_readable);
}

inline void OdDwgStream::closeStream() {
  dropBuffer();
  m_writing = 0;
  m_data = nullptr;
  m_wdata = nullptr;
  m_capacity = 0;
  m_readable = 0;
  m_size = 0;
  m_pos = 0;
}

inline OdUInt64 OdDwgStream::readHandleWithCode(OdUInt8& code) {
  requireBits(8);
  const OdUInt64 p = m_pos;
  // The head byte and the value bytes, first byte highest.
  const OdUInt64 word = peekWord(p);
  const unsigned head = static_cast<unsigned>(word >> 56);
  const unsigned count = head & 0x0F;
  if (count > 8 || OdUInt64(count) * 8 > m_size - p - 8) throwImproperlyRead();
  // A word brings at least 57 sure bits: seven or eight value bytes take two more reads.
  OdUInt64 value = 0;
  if (count > 6) {
    const OdUInt64 bytes = (peekWord(p + 8) >> 32 << 32) | (peekWord(p + 40) >> 32);
    value = bytes >> (64 - 8 * count);
  } else if (count) {
    value = (word << 8) >> (64 - 8 * count);
  }
  m_pos = p + 8 + OdUInt64(count) * 8;
  code = static_cast<OdUInt8>(head >> 4);
  return value;
}

using OdDwgStreamPtr = OdSmartPtr<OdDwgStream>;
