// Checksum stream wrappers.
#include "fileio/dwg/OdStreamWithCrc.h"

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

#include <array>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define OD_CRC16_FOLDING 1
#endif

ODRX_DEFINE_RTTI(OdStreamWithCrc, OdStreamBuf, OD_T("OdStreamWithCrc"))
ODRX_DEFINE_RTTI(OdStreamWithCrc16, OdStreamWithCrc, OD_T("OdStreamWithCrc16"))

namespace {

using Crc16Table = std::array<OdUInt16, 256>;

constexpr Crc16Table makeCrc16Table() {
  Crc16Table table{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xA001u : value >> 1;
    table[i] = static_cast<OdUInt16>(value);
  }
  return table;
}

constexpr Crc16Table kCrc16Table = makeCrc16Table();
static_assert(kCrc16Table[1] == 0xC0C1 && kCrc16Table[2] == 0xC181 && kCrc16Table[3] == 0x0140);

// Slices for eight bytes a step: slice k is the state after a byte followed by k zero bytes, so
// whole streams cost one lookup a byte without the chain of dependent steps.
constexpr std::array<Crc16Table, 8> makeCrc16Slices() {
  std::array<Crc16Table, 8> slices{};
  slices[0] = kCrc16Table;
  for (int k = 1; k < 8; ++k)
    for (unsigned i = 0; i < 256; ++i) {
      const OdUInt16 previous = slices[k - 1][i];
      slices[k][i] = static_cast<OdUInt16>((previous >> 8) ^ kCrc16Table[previous & 0xFF]);
    }
  return slices;
}

constexpr std::array<Crc16Table, 8> kCrc16Slices = makeCrc16Slices();

OdUInt16 updateByTables(OdUInt16 state, const OdUInt8* bytes, OdUInt64 count) {
  OdUInt64 i = 0;
  for (; i + 8 <= count; i += 8) {
    const OdUInt8* b = bytes + i;
    state =
        static_cast<OdUInt16>(kCrc16Slices[7][(state ^ b[0]) & 0xFF] ^ kCrc16Slices[6][((state >> 8) ^ b[1]) & 0xFF] ^
                              kCrc16Slices[5][b[2]] ^ kCrc16Slices[4][b[3]] ^ kCrc16Slices[3][b[4]] ^
                              kCrc16Slices[2][b[5]] ^ kCrc16Slices[1][b[6]] ^ kCrc16Slices[0][b[7]]);
  }
  for (; i < count; ++i) state = static_cast<OdUInt16>((state >> 8) ^ kCrc16Table[(state ^ bytes[i]) & 0xFF]);
  return state;
}

#ifdef OD_CRC16_FOLDING

// Folding with carry-less multiplication. Sixteen bytes loaded little-endian hold the stream's bits in
// order, bit p being the coefficient of x^(127 - p); the state enters as the first sixteen bits. Each
// step replaces the accumulator A = H x^64 + L and the next block B by H (x^192 mod P) + L (x^128 mod P)
// + B, which is congruent to A x^128 + B and still fits in 128 bits because P has degree 16. The last
// accumulator is reduced to the state it leaves, as sixteen bytes of a stream that starts from state 0.

// x^n mod P for the polynomial x^16 + x^15 + x^2 + 1 (0xA001 reflected), as a plain 16-bit value.
constexpr OdUInt32 powerOfXModP(unsigned n) {
  OdUInt32 r = 1;
  for (unsigned i = 0; i < n; ++i) {
    r <<= 1;
    if (r & 0x10000u) r ^= 0x18005u;
  }
  return r;
}

constexpr OdUInt64 reflected16(OdUInt32 value) {
  OdUInt64 r = 0;
  for (int bit = 0; bit < 16; ++bit)
    if (value & (1u << bit)) r |= OdUInt64(1) << (15 - bit);
  return r;
}

// The constant for multiplying a 64-bit half by x^n: reflected products come out one degree short,
// so the constant carries x^(n-1), its coefficient of x^d at bit 63 - d.
constexpr OdUInt64 foldConstant(unsigned n) { return reflected16(powerOfXModP(n - 1)) << 48; }

static_assert(powerOfXModP(16) == 0x8005u && reflected16(0x8005u) == 0xA001u);

// floor(x^80 / P) less its x^64 term, as a plain value: the Barrett constant of a 64-bit remainder.
constexpr OdUInt64 barrettQuotient() {
  unsigned __int128 rest = static_cast<unsigned __int128>(1) << 80;
  unsigned __int128 quotient = 0;
  for (int degree = 80; degree >= 16; --degree) {
    if (!((rest >> degree) & 1)) continue;
    quotient |= static_cast<unsigned __int128>(1) << (degree - 16);
    rest ^= static_cast<unsigned __int128>(0x18005u) << (degree - 16);
  }
  return static_cast<OdUInt64>(quotient);
}

constexpr OdUInt64 reflected64(OdUInt64 value) {
  OdUInt64 r = 0;
  for (int bit = 0; bit < 64; ++bit)
    if (value & (OdUInt64(1) << bit)) r |= OdUInt64(1) << (63 - bit);
  return r;
}

// Whole blocks are folded from one block on: the reduction of the last one costs less than the tables.
constexpr OdUInt64 kFoldFrom = 16;

// A x^n + B for the accumulator A and the constants of the distance n.
__attribute__((target("pclmul,sse2"))) inline __m128i foldInto(__m128i a, __m128i constants, __m128i b) {
  const __m128i high = _mm_clmulepi64_si128(a, constants, 0x00);
  const __m128i low = _mm_clmulepi64_si128(a, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(high, low), b);
}

// The constants of a distance: the low half multiplies H (x^(distance + 64)), the high half L (x^distance).
template <unsigned distance>
__attribute__((target("pclmul,sse2"))) inline __m128i foldConstants() {
  constexpr OdUInt64 high = foldConstant(distance + 64);
  constexpr OdUInt64 low = foldConstant(distance);
  return _mm_set_epi64x(static_cast<long long>(low), static_cast<long long>(high));
}

// The state after the sixteen bytes of an accumulator A from state 0, (A x^16) mod P: the high half H
// of A = H x^64 + L folds onto L as H (x^64 mod P), which may reach 16 bits above L and folds again;
// the 64-bit rest R then gives (R x^16) mod P by a Barrett step, the quotient being R + the high half
// of R times floor(x^80 / P) less x^64, and the remainder the low 16 bits of the quotient times P.
__attribute__((target("pclmul,sse2"))) inline OdUInt16 reduceAccumulator(__m128i a) {
  const __m128i by64 = _mm_set_epi64x(0, static_cast<long long>(foldConstant(64)));
  const __m128i v = _mm_xor_si128(_mm_clmulepi64_si128(a, by64, 0x00), _mm_unpackhi_epi64(_mm_setzero_si128(), a));
  const __m128i w = _mm_xor_si128(_mm_clmulepi64_si128(v, by64, 0x00), v);
  const __m128i rest = _mm_unpackhi_epi64(w, w);
  const __m128i mu = _mm_set_epi64x(0, static_cast<long long>(reflected64(barrettQuotient())));
  // Reflected products come out one degree short: the high half starts one bit up.
  const OdUInt64 high = static_cast<OdUInt64>(_mm_cvtsi128_si64(_mm_clmulepi64_si128(rest, mu, 0x00))) << 1;
  const OdUInt64 quotient = static_cast<OdUInt64>(_mm_cvtsi128_si64(rest)) ^ high;
  const __m128i p = _mm_set_epi64x(0, static_cast<long long>(reflected64(0x8005u)));
  const __m128i product = _mm_clmulepi64_si128(_mm_cvtsi64_si128(static_cast<long long>(quotient)), p, 0x00);
  return static_cast<OdUInt16>(static_cast<OdUInt64>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(product, product))) >> 47);
}

__attribute__((target("pclmul,sse2"))) OdUInt16 updateByFolding(OdUInt16 state, const OdUInt8* bytes, OdUInt64 count) {
  const auto load = [bytes](OdUInt64 at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at)); };
  const __m128i by128 = foldConstants<128>();
  __m128i accumulator = _mm_xor_si128(load(0), _mm_cvtsi32_si128(state));
  OdUInt64 i = 16;
  if (count >= 128) {
    // Four accumulators 64 bytes apart keep the multipliers busy; they fold into one at the end.
    const __m128i by512 = foldConstants<512>();
    __m128i a1 = load(16), a2 = load(32), a3 = load(48);
    for (i = 64; i + 64 <= count; i += 64) {
      accumulator = foldInto(accumulator, by512, load(i));
      a1 = foldInto(a1, by512, load(i + 16));
      a2 = foldInto(a2, by512, load(i + 32));
      a3 = foldInto(a3, by512, load(i + 48));
    }
    accumulator = foldInto(foldInto(foldInto(accumulator, by128, a1), by128, a2), by128, a3);
  }
  for (; i + 16 <= count; i += 16) accumulator = foldInto(accumulator, by128, load(i));
  return updateByTables(reduceAccumulator(accumulator), bytes + i, count - i);
}

bool cpuHasCarryLessMultiply() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") != 0;
  }();
  return has;
}

#endif

}  // namespace

OdStreamWithCrc::OdStreamWithCrc(OdStreamBuf* wrapped) : m_wrapped(wrapped) {
  if (!wrapped) throw OdError(eInvalidInput);
  wrapped->addReference();
}

OdStreamWithCrc::~OdStreamWithCrc() {
  if (m_wrapped) m_wrapped->releaseReference();
}

OdString OdStreamWithCrc::streamName() { return m_wrapped->streamName(); }
bool OdStreamWithCrc::isAtEnd() { return m_wrapped->isAtEnd(); }
OdUInt64 OdStreamWithCrc::currentPosition() { return m_wrapped->currentPosition(); }
OdUInt64 OdStreamWithCrc::streamLength() { return m_wrapped->streamLength(); }
void OdStreamWithCrc::truncateHere() { m_wrapped->truncateHere(); }
void OdStreamWithCrc::rewind() { m_wrapped->rewind(); }
OdUInt64 OdStreamWithCrc::seekTo(OdInt64 offset, OdInt32 origin) { return m_wrapped->seekTo(offset, origin); }

OdUInt8 OdStreamWithCrc::readOneByte() {
  const OdUInt8 value = m_wrapped->readOneByte();
  onBytes(&value, 1);
  return value;
}

void OdStreamWithCrc::readBytes(void* buffer, OdUInt32 count) {
  m_wrapped->readBytes(buffer, count);
  onBytes(static_cast<const OdUInt8*>(buffer), count);
}

void OdStreamWithCrc::writeOneByte(OdUInt8 value) {
  m_wrapped->writeOneByte(value);
  onBytes(&value, 1);
}

void OdStreamWithCrc::writeBytes(const void* buffer, OdUInt32 count) {
  m_wrapped->writeBytes(buffer, count);
  onBytes(static_cast<const OdUInt8*>(buffer), count);
}

void OdStreamWithCrc::copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) {
  m_wrapped->copyToStream(destination, start, end);
}

OdInt32 OdStreamWithCrc::sharingMode() { return m_wrapped->sharingMode(); }

void OdStreamWithCrc::onBytes(const OdUInt8*, OdUInt32) {}

OdStreamWithCrc16Ptr OdStreamWithCrc16::createOver(OdStreamBuf* wrapped) {
  return OdRxObjectImpl<OdStreamWithCrc16>::createObject(wrapped);
}

void OdStreamWithCrc16::checkCrcIsZero() const {
  if (m_crc != 0) throw OdError(eCRCDoesNotMatch);
}

OdUInt16 OdStreamWithCrc16::update(OdUInt16 state, const OdUInt8* bytes, OdUInt64 count) {
#ifdef OD_CRC16_FOLDING
  if (count >= kFoldFrom && cpuHasCarryLessMultiply()) return updateByFolding(state, bytes, count);
#endif
  return updateByTables(state, bytes, count);
}

void OdStreamWithCrc16::onBytes(const OdUInt8* bytes, OdUInt32 count) { m_crc = update(m_crc, bytes, count); }

OdUInt16 odDwgHeaderCrcXor(OdUInt32 recordCount) {
  switch (recordCount) {
    case 3: return 0xA598;
    case 4: return 0x8101;
    case 5: return 0x3CC4;
    case 6: return 0x8461;
    default: return 0;
  }
}
