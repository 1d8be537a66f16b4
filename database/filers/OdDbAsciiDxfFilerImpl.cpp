// ASCII DXF filer: line reading, value conversion and the text forms of written values.
#include "database/filers/OdDbAsciiDxfFilerImpl.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDxfLoadController.h"
#include "database/filers/OdDbFilerController.h"
#include "database/xdata/OdDxfGroupCodes.h"
#include "geometry/math/OdGeBoundedSteps.h"
#include "platform/Turn.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/strings/OdDToStr.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdDbAsciiDxfFilerImpl, OdDbCommonDxfFilerImpl, OD_T("OdDbAsciiDxfFilerImpl"))

namespace {

constexpr std::size_t kCodeLineLimit = 256;
constexpr std::size_t kDirectTextLimit = 1u << 24;
constexpr double kDegToRad = std::numbers::pi / 180.0;
constexpr double kThresholds[17] = {0.5,   0.05,  5e-3,  5e-4,  5e-5,  5e-6,  5e-7,  5e-8, 5e-9,
                                    5e-10, 5e-11, 5e-12, 5e-13, 5e-14, 5e-15, 5e-16, 5e-17};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
// A blank that does not end a line.
bool isLineBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

constexpr int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Hex digit values for binary chunks, 0 for any other byte (as a damaged chunk reads).
constexpr std::array<OdUInt8, 256> makeNibbleTable() {
  std::array<OdUInt8, 256> table{};
  for (int c = 0; c < 256; ++c) {
    const int d = hexDigit(static_cast<char>(c));
    table[static_cast<std::size_t>(c)] = static_cast<OdUInt8>(d < 0 ? 0 : d);
  }
  return table;
}

constexpr std::array<OdUInt8, 256> kNibble = makeNibbleTable();

#if defined(__SSE2__)
bool cpuHasThreeOperandVectors() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx") != 0;
  }();
  return has;
}

// Sixteen hex digits valued with byte shuffles: each digit by table lookups of its two nibbles (a
// class by each, the byte a digit when both agree, and the amount a letter adds to its low nibble),
// any other byte 0; each pair joined by one multiply-add into a 16-bit lane.
__attribute__((target("avx"))) inline __m128i hexPairsByShuffles(const char* at) {
  const __m128i lowNibble = _mm_set1_epi8(0x0F);
  // Classes: 1 a decimal digit ('0' to '9': high nibble 3, low 0 to 9), 2 a letter ('A' to 'F' and
  // 'a' to 'f': high nibble 4 or 6, low 1 to 6).
  const __m128i classOfHigh = _mm_setr_epi8(0, 0, 0, 1, 2, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i classOfLow = _mm_setr_epi8(1, 3, 3, 3, 3, 3, 3, 1, 1, 1, 0, 0, 0, 0, 0, 0);
  const __m128i addOfHigh = _mm_setr_epi8(0, 0, 0, 0, 9, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0);
  const __m128i pairWeights = _mm_set1_epi16(0x0110);  // the first digit of a pair times 16
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  const __m128i low = _mm_and_si128(v, lowNibble);
  const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), lowNibble);
  const __m128i digit = _mm_and_si128(_mm_shuffle_epi8(classOfHigh, high), _mm_shuffle_epi8(classOfLow, low));
  const __m128i value = _mm_add_epi8(low, _mm_shuffle_epi8(addOfHigh, high));
  return _mm_maddubs_epi16(_mm_andnot_si128(_mm_cmpeq_epi8(digit, _mm_setzero_si128()), value), pairWeights);
}

// decodeHexDigits for an even count of at least 32 digits, with byte shuffles; built for the
// three-operand vector forms, which spare the copies the two-operand shuffles need. A count that is
// no multiple of the step ends with a step over the last digits, as below.
__attribute__((target("avx"))) void decodeHexPairsByShuffles(const char* s, std::size_t n, OdUInt8* out) {
  std::size_t i = 0;
  for (; n - i >= 32; i += 32)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i / 2),
                     _mm_packus_epi16(hexPairsByShuffles(s + i), hexPairsByShuffles(s + i + 16)));
  if (i < n)
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + (n - 32) / 2),
                     _mm_packus_epi16(hexPairsByShuffles(s + n - 32), hexPairsByShuffles(s + n - 16)));
}
#endif

// The bytes of n hex digits, (n + 1) / 2 of them; an odd count makes the first digit a byte alone.
void decodeHexDigits(const char* s, std::size_t n, OdUInt8* out) {
  auto nibble = [](char c) { return kNibble[static_cast<unsigned char>(c)]; };
  if (n & 1) {
    *out++ = static_cast<OdUInt8>(nibble(*s++));
    --n;
  }
#if defined(__SSE2__)
  if (n >= 32 && cpuHasThreeOperandVectors()) {
    decodeHexPairsByShuffles(s, n, out);
    return;
  }
  // Digit pairs 32 or 16 at a time, each digit valued as the table values it: a digit by its
  // distance from '0', a letter A-F in either case (0x20 set) by its distance from 'a', any other
  // byte 0. A count that is no multiple of the step ends with a step over the last digits, which
  // writes some bytes again with the same values.
  const __m128i zeroDigit = _mm_set1_epi8('0');
  const __m128i lowerA = _mm_set1_epi8('a');
  const __m128i caseBit = _mm_set1_epi8(0x20);
  const __m128i nine = _mm_set1_epi8(9);
  const __m128i five = _mm_set1_epi8(5);
  const __m128i ten = _mm_set1_epi8(10);
  const __m128i lowByte = _mm_set1_epi16(0x00FF);
  auto values = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i d = _mm_sub_epi8(v, zeroDigit);
    const __m128i digits = _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(d, nine), d), d);
    const __m128i l = _mm_sub_epi8(_mm_or_si128(v, caseBit), lowerA);
    const __m128i letters = _mm_and_si128(_mm_cmpeq_epi8(_mm_min_epu8(l, five), l), _mm_add_epi8(l, ten));
    const __m128i x = _mm_or_si128(digits, letters);
    // The first digit of each pair is the high nibble.
    return _mm_or_si128(_mm_slli_epi16(_mm_and_si128(x, lowByte), 4), _mm_srli_epi16(x, 8));
  };
  auto sixteen = [&](std::size_t at) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at / 2), _mm_packus_epi16(values(s + at), values(s + at + 16)));
  };
  auto eight = [&](std::size_t at) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + at / 2), _mm_packus_epi16(values(s + at), _mm_setzero_si128()));
  };
  if (n >= 32) {
    std::size_t i = 0;
    for (; n - i >= 32; i += 32) sixteen(i);
    if (i < n) sixteen(n - 32);
    return;
  }
  if (n >= 16) {
    eight(0);
    eight(n - 16);
    return;
  }
#endif
  for (std::size_t i = 0; i < n; i += 2) out[i / 2] = static_cast<OdUInt8>((nibble(s[i]) << 4) | nibble(s[i + 1]));
}

// True when one of the eight bytes may end a line: the word loop then hands over to the byte loop,
// which decides.
inline bool mayHoldLineEnd(OdUInt64 word) {
  constexpr OdUInt64 kOnes = 0x0101010101010101ull;
  constexpr OdUInt64 kHighs = 0x8080808080808080ull;
  const OdUInt64 lf = word ^ (kOnes * '\n');
  const OdUInt64 cr = word ^ (kOnes * '\r');
  return (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
}

// The first CR or LF in [p, e), or e.
inline const char* findLineEnd(const char* p, const char* e) {
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  auto ends = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
  };
  // Long lines (binary chunks, texts) 64 bytes a step; the step that holds the end is searched again
  // below.
  for (; e - p >= 64; p += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(ends(p), ends(p + 16)), _mm_or_si128(ends(p + 32), ends(p + 48)));
    if (_mm_movemask_epi8(any)) break;
  }
  for (; e - p >= 16; p += 16) {
    const int mask = _mm_movemask_epi8(ends(p));
    if (mask) return p + __builtin_ctz(static_cast<unsigned>(mask));
  }
#endif
  for (; e - p >= 8; p += 8) {
    OdUInt64 word;
    std::memcpy(&word, p, sizeof word);
    if (mayHoldLineEnd(word)) break;
  }
  while (p < e && *p != '\n' && *p != '\r') ++p;
  return p;
}

#if defined(__SSE2__)
bool cpuHasWideVectors() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}

// findLineEnd for the long lines (binary chunks, long texts), 64 bytes a step in two wide vectors;
// the step that holds the end gives it by its mask. The last bytes go to findLineEnd.
__attribute__((target("avx2"))) const char* findLongLineEnd(const char* p, const char* e) {
  const __m256i lf = _mm256_set1_epi8('\n');
  const __m256i cr = _mm256_set1_epi8('\r');
  for (; e - p >= 64; p += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i endsA = _mm256_or_si256(_mm256_cmpeq_epi8(a, lf), _mm256_cmpeq_epi8(a, cr));
    const __m256i endsB = _mm256_or_si256(_mm256_cmpeq_epi8(b, lf), _mm256_cmpeq_epi8(b, cr));
    const __m256i any = _mm256_or_si256(endsA, endsB);
    if (_mm256_testz_si256(any, any)) continue;
    const OdUInt64 mask = static_cast<OdUInt32>(_mm256_movemask_epi8(endsA)) |
                          static_cast<OdUInt64>(static_cast<OdUInt32>(_mm256_movemask_epi8(endsB))) << 32;
    return p + __builtin_ctzll(mask);
  }
  return findLineEnd(p, e);
}
#endif

// Hex digit values, -1 for any other byte.
constexpr std::array<OdInt8, 256> makeHexTable() {
  std::array<OdInt8, 256> table{};
  for (int c = 0; c < 256; ++c)
    table[static_cast<std::size_t>(c)] = static_cast<OdInt8>(hexDigit(static_cast<char>(c)));
  return table;
}

constexpr std::array<OdInt8, 256> kHexValue = makeHexTable();

OdObjectHandle parseHandle(const char* p, const char* e) {
  OdUInt64 v = 0;
  if (p == e) return OdObjectHandle();
  for (; p < e; ++p) {
    const int d = kHexValue[static_cast<unsigned char>(*p)];
    if (d < 0) return OdObjectHandle();
    v = (v << 4) | static_cast<OdUInt64>(d);
  }
  return OdObjectHandle(v);
}

// Exact powers of ten as doubles.
constexpr double kPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                     1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Whether the eight bytes of a word are all decimal digits.
[[maybe_unused]] inline bool allDigits(OdUInt64 w) {
  return ((w & 0xF0F0F0F0F0F0F0F0ull) | (((w + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) >> 4)) ==
         0x3333333333333333ull;
}

// The value of eight digit bytes of a little-endian word, the first digit the lowest byte.
[[maybe_unused]] inline OdUInt64 digitsValue(OdUInt64 w) {
  w -= 0x3030303030303030ull;
  w = w * 10 + (w >> 8);
  return (((w & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((w >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

// Eight decimal digits at p as their value; false when any of the bytes is no digit.
inline bool eightDigits(const char* p, OdUInt64& value) {
#if defined(__SSE2__)
  // In vector registers, which leave the word registers to the caller: the digits' distances from
  // '0', all at most 9, joined in pairs and then in fours by multiply-adds.
  const __m128i d = _mm_sub_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  if ((_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d)) & 0xFF) != 0xFF) return false;
  const __m128i pairs = _mm_madd_epi16(_mm_unpacklo_epi8(d, _mm_setzero_si128()), _mm_set1_epi32(0x0001000A));
  const __m128i fours = _mm_madd_epi16(_mm_packs_epi32(pairs, pairs), _mm_set1_epi32(0x00010064));
  value = OdUInt64(static_cast<OdUInt32>(_mm_cvtsi128_si32(fours))) * 10000 +
          static_cast<OdUInt32>(_mm_cvtsi128_si32(_mm_srli_si128(fours, 4)));
  return true;
#else
  OdUInt64 w;
  std::memcpy(&w, p, sizeof w);
  if (!allDigits(w)) return false;
  value = digitsValue(w);
  return true;
#endif
}

// Four decimal digits at p as their value; false when any of the bytes is no digit. Each byte is
// checked by its own nibbles: a carry into it comes only from a byte that fails.
inline bool fourDigits(const char* p, OdUInt32& value) {
  OdUInt32 w;
  std::memcpy(&w, p, sizeof w);
  if (((w & 0xF0F0F0F0u) | (((w + 0x06060606u) & 0xF0F0F0F0u) >> 4)) != 0x33333333u) return false;
  w -= 0x30303030u;
  w = w * 10 + (w >> 8);  // the first pair in byte 0, the second in byte 2
  value = (w & 0xFF) * 100 + ((w >> 16) & 0xFF);
  return true;
}

// Powers of five that fit in 64 bits.
constexpr std::array<OdUInt64, 28> makePowersOfFive() {
  std::array<OdUInt64, 28> table{};
  OdUInt64 v = 1;
  for (std::size_t i = 0; i < table.size(); ++i, v *= 5) table[i] = v;
  return table;
}

constexpr std::array<OdUInt64, 28> kPowersOfFive = makePowersOfFive();

inline int bitLength(OdUInt64 v) { return v ? 64 - __builtin_clzll(v) : 0; }

// w / 10^k, w nonzero and below 2^127, k at most 27, as the nearest double (ties to even): the value
// full conversions give. w / 10^k = (w / 5^k) / 2^k, so one exact integer division by 5^k, its
// quotient made 62 to 64 bits long, gives the 53 bits, the rounding bit and whether anything is left.
[[gnu::noinline]] double roundedQuotient(unsigned __int128 w, int k, bool negative) {
  const OdUInt64 divisor = kPowersOfFive[static_cast<std::size_t>(k)];
  const OdUInt64 high = static_cast<OdUInt64>(w >> 64);
  const int wBits = high ? 64 + bitLength(high) : bitLength(static_cast<OdUInt64>(w));
  // n = w * 2^shift has 63 bits more than the divisor, so its high word is below the divisor and
  // the quotient lies in [2^62, 2^64). A right shift drops bits that only say whether anything is left.
  const int shift = 63 + bitLength(divisor) - wBits;
  bool rest = false;
  unsigned __int128 n = w;
  if (shift >= 0) {
    n <<= shift;
  } else {
    rest = (w & ((static_cast<unsigned __int128>(1) << -shift) - 1)) != 0;
    n >>= -shift;
  }
  OdUInt64 q = 0;
  OdUInt64 r = 0;
#if defined(__x86_64__)
  asm("divq %4" : "=a"(q), "=d"(r) : "a"(static_cast<OdUInt64>(n)), "d"(static_cast<OdUInt64>(n >> 64)), "r"(divisor));
#else
  q = static_cast<OdUInt64>(n / divisor);
  r = static_cast<OdUInt64>(n % divisor);
#endif
  rest = rest || r != 0;
  const int drop = bitLength(q) - 53;  // 10 or 11
  OdUInt64 m = q >> drop;
  const OdUInt64 low = q & ((OdUInt64(1) << drop) - 1);
  const OdUInt64 half = OdUInt64(1) << (drop - 1);
  int exponent = drop - shift - k;  // the value is m * 2^exponent
  if (low > half || (low == half && (rest || (m & 1)))) {
    if (++m == OdUInt64(1) << 53) {
      m >>= 1;
      ++exponent;
    }
  }
  // From 10^-27 to below 2^127: a normal double, its biased exponent 52 + exponent + 1023.
  const OdUInt64 bits = (static_cast<OdUInt64>(exponent + 52 + 1023) << 52) | (m & ((OdUInt64(1) << 52) - 1)) |
                        (negative ? OdUInt64(1) << 63 : 0);
  double v = 0.0;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// A real's value, when one was found.
struct RealFound {
  double value;
  bool found;
  const char* stop;  // the first byte after the number
};

// What parseShortReal found.
enum class ShortReal {
  kValue,  // the value
  kQuotient,  // a significand of up to 19 digits over a power of ten up to 27, for roundedQuotient
  kLong,  // a fraction past the 19 digits a word holds exactly, for longFraction
  kOther,  // any other text, for the full conversion
};

// Where parseShortReal stopped in a long fraction: the digits after at are still to be read, those
// before it are w's.
struct LongTail {
  const char* at;
  const char* fraction;  // the first fraction digit
  std::ptrdiff_t count;  // the whole part's digits
};

// The rest of a fraction past the 19 digits a word holds exactly, in the long decimal forms older
// files write ("4117.6177433871589528"): the digits taken so far (w, exact) go on into two words.
// Up to 38 digits, 27 of them in the fraction, and no exponent are taken; nothing is found for
// anything else.
[[gnu::noinline]] RealFound longFraction(const char* p, const char* e, const char* fraction, std::ptrdiff_t count,
                                         OdUInt64 w, bool negative) {
  auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
  unsigned __int128 wide = w;
  OdUInt64 eight = 0;
  OdUInt32 four = 0;
  // A longer text may wrap wide; its count then refuses it.
  for (; e - p >= 8 && eightDigits(p, eight); p += 8) wide = wide * 100000000u + eight;
  if (e - p >= 4 && fourDigits(p, four)) {
    wide = wide * 10000u + four;
    p += 4;
  }
  for (; p < e && digit(*p) <= 9; ++p) wide = wide * 10u + digit(*p);
  const std::ptrdiff_t k = p - fraction;
  if (count + k > 38 || k > 27 || (p < e && (*p == 'e' || *p == 'E'))) return {0.0, false, p};
  if (wide == 0) return {negative ? -0.0 : 0.0, true, p};
  return {roundedQuotient(wide, static_cast<int>(k), negative), true, p};
}

// The plain decimal forms DXF files hold ("-12.5", "0.0", "3e2"), when the value is a significand
// below 2^53 times a power of ten up to 22: both are exact doubles, so one multiplication or
// division rounds the same as a full conversion. A larger significand over a power of ten up to 27
// is left to roundedQuotient (wOut over 10^kOut), one of more than 19 digits to longFraction (the
// first 19 in wOut); anything else to the full conversion.
ShortReal parseShortReal(const char* p, const char* e, double& out, OdUInt64& wOut, int& kOut, LongTail& tail,
                         const char*& stop) {
  const bool negative = p < e && *p == '-';
  if (negative) ++p;
  auto digit = [](char c) { return static_cast<unsigned>(c - '0'); };
  // Nineteen digits at most, leading zeros counted, so that w is exact; a longer whole part may wrap
  // w, but its count refuses it.
  // The whole part is mostly short and taken digit by digit; the fraction mostly long: eight digits,
  // then four, at a time.
  OdUInt64 w = 0;
  OdUInt64 eight = 0;
  OdUInt32 four = 0;
  const char* first = p;
  for (; p < e && digit(*p) <= 9; ++p) w = w * 10 + digit(*p);
  std::ptrdiff_t count = p - first;
  if (count > 19) return ShortReal::kOther;
  int scale = 0;  // power of ten to apply to w
  if (p < e && *p == '.') {
    const char* fraction = ++p;
    // The fraction digits that keep w exact; any after them go on in longFraction.
    const char* exact = e - p > 19 - count ? p + (19 - count) : e;
    for (; exact - p >= 8 && eightDigits(p, eight); p += 8) w = w * 100000000u + eight;
    if (exact - p >= 4 && fourDigits(p, four)) {
      w = w * 10000 + four;
      p += 4;
    }
    for (; p < exact && digit(*p) <= 9; ++p) w = w * 10 + digit(*p);
    if (p < e && digit(*p) <= 9) {
      tail = {p, fraction, count};
      wOut = w;
      return ShortReal::kLong;
    }
    count += p - fraction;
    scale = -static_cast<int>(p - fraction);
  }
  if (count == 0) return ShortReal::kOther;
  if (p < e && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    bool minus = false;
    if (q < e && (*q == '+' || *q == '-')) minus = *q++ == '-';
    if (q == e || *q < '0' || *q > '9') return ShortReal::kOther;  // no exponent digits: left to the full conversion
    int x = 0;
    for (; q < e && *q >= '0' && *q <= '9'; ++q) {
      if (x > 1000) return ShortReal::kOther;
      x = x * 10 + (*q - '0');
    }
    scale += minus ? -x : x;
    p = q;
  }
  stop = p;
  if (w == 0) {
    out = negative ? -0.0 : 0.0;
    return ShortReal::kValue;
  }
  if (w > (OdUInt64(1) << 53) || scale < -22 || scale > 22) {
    if (scale > 0 || scale < -27) return ShortReal::kOther;
    wOut = w;
    kOut = -scale;
    return ShortReal::kQuotient;
  }
  double v = static_cast<double>(w);
  v = scale < 0 ? v / kPowersOfTen[-scale] : v * kPowersOfTen[scale];
  out = negative ? -v : v;
  return ShortReal::kValue;
}

// True when the text reads the same in every encoding: ASCII without caret escapes, backslashes or
// zeros.
// The bytes from s + n up to readable may be read but are not part of the text.
bool isPlainText(const char* s, std::size_t n, const char* readable) {
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i caret = _mm_set1_epi8('^');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i zero = _mm_setzero_si128();
  auto specials = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i special =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, caret), _mm_cmpeq_epi8(v, backslash)), _mm_cmpeq_epi8(v, zero));
    // The sign bit marks the bytes from 0x80 on.
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(v, special)));
  };
  for (; n - i >= 16; i += 16)
    if (specials(s + i)) return false;
  // The last bytes in one step as well when sixteen can be read: those past the text do not count.
  if (i < n && readable - (s + i) >= 16) return (specials(s + i) & ((1u << (n - i)) - 1)) == 0;
#else
  (void)readable;
#endif
  for (; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80 || c == '^' || c == '\\' || c == 0) return false;
  }
  return true;
}

// Undoes caret escapes in place; returns the new length.
template <typename T>
std::size_t undoCarets(T* s, std::size_t n) {
  std::size_t w = 0;
  for (std::size_t r = 0; r < n; ++r) {
    if (s[r] == '^' && r + 1 < n) {
      const T next = s[++r];
      s[w++] = next == ' ' ? T('^') : static_cast<T>(next - 64);
    } else {
      s[w++] = s[r];
    }
  }
  return w;
}

}  // namespace

OdDbAsciiDxfFilerImpl::OdDbAsciiDxfFilerImpl() {
  m_value.reserve(1024);
  m_codeLine.reserve(kCodeLineLimit);
  m_wide.reserve(1024);
}

OdDbAsciiDxfFilerImpl::~OdDbAsciiDxfFilerImpl() = default;

OdSmartPtr<OdDbAsciiDxfFilerImpl> OdDbAsciiDxfFilerImpl::createObject() {
  return OdRxObjectImpl<OdDbAsciiDxfFilerImpl>::createObject();
}

OdDbDxfFilerPtr newAsciiDxfFiler() { return OdDbDxfFilerPtr(OdDbAsciiDxfFilerImpl::createObject().get()); }

void copyItemsToObjectEnd(OdDbDxfFiler* target, OdDbDxfFiler* source) {
  // The source is the one read, so it is the one that knows where the object ends.
  while (!source->atNextObjectStart()) source->copyItemTo(target);
}

void OdDbAsciiDxfFilerImpl::seekTo(OdInt64 offset, OdInt32 origin) {
  OdDbCommonDxfFilerImpl::seekTo(offset, origin);
  m_pending = false;
}

void OdDbAsciiDxfFilerImpl::setDoublePrecision(int precision) {
  if (precision < 0) precision = 0;
  m_precision = precision;
  m_threshold = zeroThreshold(precision);
}

double OdDbAsciiDxfFilerImpl::zeroThreshold(int precision) const {
  if (precision < 0) return m_threshold;
  if (precision <= 16) return kThresholds[precision];
  double t = 5e-17;
  for (int i = 16; i < precision && t > 0.0; ++i) t *= 0.1;
  return t;
}

// ---- reading ----

std::string_view OdDbAsciiDxfFilerImpl::readLine(std::string& spill, std::size_t limit) {
  if (m_bufPos >= m_bufLen && !fillBuffer()) throw OdError(eUnexpectedEndOfFile);
  m_lineUnended = false;
  spill.clear();
  bool spilled = false;
  for (;;) {
    const char* start = m_buf.data() + m_bufPos;
    std::size_t avail = m_bufLen - m_bufPos;
    if (limit && avail > limit - spill.size()) avail = limit - spill.size();
    const char* e = start + avail;
    const char* p = findLineEnd(start, e);
    const std::size_t n = static_cast<std::size_t>(p - start);
    m_bufPos += static_cast<OdUInt32>(n);
    if (p == e) {
      // The line goes on past what the buffer holds (or is cut at the limit).
      spill.append(start, n);
      spilled = true;
      if (limit && spill.size() >= limit) return spill;
      if (!fillBuffer()) {
        // The end of the stream ends the line, which may be cut.
        m_lineUnended = true;
        return spill;
      }
      continue;
    }
    const char end = *p;
    ++m_bufPos;
    if (spilled || m_bufPos >= m_bufLen) {
      // Looking at the next byte may refill the buffer under the line: keep the line aside.
      spill.append(start, n);
      spilled = true;
    }
    if (m_bufPos < m_bufLen || fillBuffer()) {
      const char next = m_buf[m_bufPos];
      if ((next == '\n' || next == '\r') && next != end) ++m_bufPos;
    }
    return spilled ? std::string_view(spill) : std::string_view(start, n);
  }
}

namespace {

#if defined(__SSE2__)
// Read from kCodeWeights + 8 - n for a code line of n bytes: the power of ten of the digit at each
// byte of the line (1 for the last, at most five digits), and 0 from the line's end on.
alignas(16) constexpr OdInt16 kCodeWeights[16] = {0, 0, 0, 10000, 1000, 100, 10, 1, 0, 0, 0, 0, 0, 0, 0, 0};
#endif

// What the vector step of an item found.
enum class ItemStep {
  kTaken,  // the item: its code, its value line, where the next one starts
  kLongValue,  // the code and where the value starts; its line goes on past the bytes looked at
  kOther,  // nothing: the item is one for the byte loop
};

// The items most of a file holds, found in one vector step: a code line of spaces and up to five
// digits that ends within 8 bytes, and a value line that ends within the 32 bytes from the item's
// start, both in [p, end) with the byte after them.
inline ItemStep shortItemInBuffer(const char* p, const char* end, OdInt32& code, std::string_view& valueLine,
                                  const char*& next) {
#if defined(__SSE2__)
  if (end - p < 40) return ItemStep::kOther;
  const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  auto isEnd = [&](__m128i v) {
    return static_cast<OdUInt32>(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr))));
  };
  const OdUInt32 ends = isEnd(a) | isEnd(b) << 16;
  const unsigned codeEnd = ends ? static_cast<unsigned>(__builtin_ctz(ends)) : 32;
  const unsigned spaces = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(a, _mm_set1_epi8(' '))));
  const unsigned lead = static_cast<unsigned>(__builtin_ctz(~spaces));
  const unsigned count = codeEnd - lead;  // wraps when no digit
  if (codeEnd > 8 || count - 1 >= 5) return ItemStep::kOther;
  // The bytes after the spaces must all be digits; their distances from '0', those of the spaces
  // made 0, times the powers of ten of their places (0 past the line), added up are the code.
  const __m128i d = _mm_sub_epi8(a, _mm_set1_epi8('0'));
  const __m128i isDigit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  const unsigned want = ((1u << count) - 1) << lead;
  if ((static_cast<unsigned>(_mm_movemask_epi8(isDigit)) & want) != want) return ItemStep::kOther;
  const __m128i digits = _mm_unpacklo_epi8(_mm_and_si128(d, isDigit), _mm_setzero_si128());
  const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCodeWeights + 8 - codeEnd));
  __m128i sum = _mm_madd_epi16(digits, weights);
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(1, 0, 3, 2)));
  sum = _mm_add_epi32(sum, _mm_shuffle_epi32(sum, _MM_SHUFFLE(2, 3, 0, 1)));
  code = _mm_cvtsi128_si32(sum);
  // codeEnd < 32 < end - p: the byte after the code line is in the buffer.
  unsigned text = codeEnd + 1;
  if (((ends >> text) & 1u) && p[text] != p[codeEnd]) ++text;
  const OdUInt32 rest = ends >> text;
  if (!rest) {
    // No line end in the 32 bytes from p: the value goes on past them.
    next = p + text;
    return ItemStep::kLongValue;
  }
  const char* textEnd = p + text + __builtin_ctz(rest);
  const char* after = textEnd + 1;
  if ((*after == '\n' || *after == '\r') && *after != *textEnd) ++after;
  valueLine = std::string_view(p + text, static_cast<std::size_t>(textEnd - (p + text)));
  next = after;
  return ItemStep::kTaken;
#else
  (void)p, (void)end, (void)code, (void)valueLine, (void)next;
  return ItemStep::kOther;
#endif
}

// The item whose value line starts at text, found where it ends, which lies at or after from (the
// vector step looked at the bytes before); false, with nothing taken, when the line or the byte after
// it is not in the buffer.
// The wide search is taken when asked for: by the reading of items, whose long values are mostly
// chunks, not by the look for handles of old files, whose long values are mostly short texts.
inline bool longItemInBuffer(const char* text, const char* from, const char* end, std::string_view& valueLine,
                             const char*& next, bool wide = false) {
#if defined(__SSE2__)
  const char* textEnd = wide && cpuHasWideVectors() ? findLongLineEnd(from, end) : findLineEnd(from, end);
#else
  (void)wide;
  const char* textEnd = findLineEnd(from, end);
#endif
  if (textEnd + 1 >= end) return false;
  const char* after = textEnd + 1;
  if ((*after == '\n' || *after == '\r') && *after != *textEnd) ++after;
  valueLine = std::string_view(text, static_cast<std::size_t>(textEnd - text));
  next = after;
  return true;
}

// One item that lies whole in [p, end) together with the byte after it: its code, its value line and
// where the next item starts. False, with nothing taken, for any other (an item that crosses the end,
// a long or malformed code line), which readLine then handles.
bool itemInBuffer(const char* p, const char* end, OdInt32& code, std::string_view& valueLine, const char*& next) {
  switch (shortItemInBuffer(p, end, code, valueLine, next)) {
    case ItemStep::kTaken: return true;
    case ItemStep::kLongValue: return longItemInBuffer(next, p + 32, end, valueLine, next);
    case ItemStep::kOther: break;
  }
  const char* limit = static_cast<std::size_t>(end - p) > kCodeLineLimit ? p + kCodeLineLimit : end;
  // The code line is read as it is searched: its blanks, its digits, and mostly its end right after.
  const char* digits = p;
  while (digits < limit && isLineBlank(*digits)) ++digits;
  OdInt32 value = 0;
  const char* q = digits;
  for (unsigned d; q < limit && (d = static_cast<unsigned char>(*q) - '0') <= 9 && q - digits < 6; ++q)
    value = value * 10 + static_cast<OdInt32>(d);
  if (q == digits || q - digits > 5) return false;
  const char* codeEnd = q < limit && (*q == '\n' || *q == '\r') ? q : findLineEnd(q, limit);
  if (codeEnd == limit || codeEnd + 1 >= end) return false;
  const char* text = codeEnd + 1;
  if ((*text == '\n' || *text == '\r') && *text != *codeEnd) ++text;
  const char* textEnd = findLineEnd(text, end);
  if (textEnd + 1 >= end) return false;
  const char* after = textEnd + 1;
  if ((*after == '\n' || *after == '\r') && *after != *textEnd) ++after;
  code = value;
  valueLine = std::string_view(text, static_cast<std::size_t>(textEnd - text));
  next = after;
  return true;
}

// Whether a code's values are angles (dxfGroupCodeValueType gives OdDxfCode::kAngle), asked inline:
// every real read asks it.
inline bool isAngleCode(int code) { return static_cast<unsigned>(code - 50) <= 9 || code == 5004 || code == 5008; }

// Whether n text units are the n bytes, each widened.
inline bool unitsMatchBytes(const OdChar* units, const char* bytes, std::size_t n) {
  std::size_t i = 0;
#if defined(__SSE2__)
  // Eight bytes widened against eight units at a time.
  for (; n - i >= 8; i += 8) {
    const __m128i narrow = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bytes + i));
    const __m128i wide = _mm_unpacklo_epi8(narrow, _mm_setzero_si128());
    const __m128i given = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(wide, given)) != 0xFFFF) return false;
  }
#endif
  for (; i < n; ++i)
    if (units[i] != static_cast<OdChar>(static_cast<unsigned char>(bytes[i]))) return false;
  return true;
}

// A handle value line: leading blanks, then hexadecimal digits to the end.
OdObjectHandle handleOfValue(std::string_view value) {
  const char* p = value.data();
  const char* e = p + value.size();
  while (p < e && (*p == ' ' || *p == '\t')) ++p;
  return parseHandle(p, e);
}

}  // namespace

void OdDbAsciiDxfFilerImpl::noteReadable() {
  // A value in the read buffer may be read past its end up to the buffer's end; any other only to
  // its own end.
  const char* e = m_val.data() + m_val.size();
  const auto from = reinterpret_cast<std::uintptr_t>(m_val.data());
  const auto start = reinterpret_cast<std::uintptr_t>(m_buf.data());
  const bool inBuffer = m_val.data() && from >= start && from + m_val.size() <= start + m_buf.size();
  m_readable = inBuffer ? m_buf.data() + m_buf.size() : e;
}

inline bool OdDbAsciiDxfFilerImpl::readItemInBuffer() {
  // Both lines and the byte after them lie in the buffer: they are taken in place.
  const char* const base = m_buf.data();
  const char* next = nullptr;
  if (!itemInBuffer(base + m_bufPos, base + m_bufLen, m_groupCode, m_val, next)) return false;
  m_bufPos = static_cast<OdUInt32>(next - base);
  m_lineCounter += 2;
  return true;
}

int OdDbAsciiDxfFilerImpl::peekRecordHandle(OdObjectHandle& handle, OdUInt64 itemBound) {
  // The items are walked as readItem would take them from the buffer, but nothing is taken: an item
  // the buffer does not hold whole leaves the question to reading ahead. A pending item is the
  // first.
  if (m_pending) {
    if (m_groupCode == 0 || m_groupCode == 100 || m_groupCode == 1001) return 0;
    if (m_groupCode == 5 || m_groupCode == 105) {
      handle = handleOfValue(m_val);
      return 1;
    }
  }
  const char* const end = m_buf.data() + m_bufLen;
  const char* p = m_buf.data() + m_bufPos;
  for (OdUInt64 guard = 0; guard < itemBound; ++guard) {
    OdInt32 code = 0;
    std::string_view value;
    do {
      if (p >= end || !itemInBuffer(p, end, code, value, p)) return -1;
    } while (code == 999);
    if (code == 0 || code == 100 || code == 1001) return 0;
    if (code == 5 || code == 105) {
      handle = handleOfValue(value);
      return 1;
    }
  }
  return 0;
}

void OdDbAsciiDxfFilerImpl::readItem() {
  // The common item in the one vector step, with no call; long values, comments and all others apart.
  const char* const base = m_buf.data();
  const char* next = nullptr;
  OdInt32 code = 0;
  std::string_view value;
  if (m_bufPos < m_bufLen) {
    switch (shortItemInBuffer(base + m_bufPos, base + m_bufLen, code, value, next)) {
      case ItemStep::kTaken:
        if (code == 999) break;
        takeBufferedItem(code, value, next);
        return;
      case ItemStep::kLongValue: return readLongItem(code, next);
      case ItemStep::kOther: break;
    }
  }
  readOtherItem();
}

void OdDbAsciiDxfFilerImpl::readLongItem(OdInt32 code, const char* text) {
  const char* const base = m_buf.data();
  const char* next = nullptr;
  std::string_view value;
  if (code == 999 || !longItemInBuffer(text, base + m_bufPos + 32, base + m_bufLen, value, next, true)) {
    readOtherItem();
    return;
  }
  takeBufferedItem(code, value, next);
}

inline void OdDbAsciiDxfFilerImpl::takeBufferedItem(OdInt32 code, std::string_view value, const char* next) {
  const char* const base = m_buf.data();
  m_groupCode = code;
  m_val = value;
  m_readable = base + m_buf.size();
  m_bufPos = static_cast<OdUInt32>(next - base);
  m_lineCounter += 2;
  m_valuePlain = -1;
  m_pending = true;
}

void OdDbAsciiDxfFilerImpl::readOtherItem() {
  do {
    if (m_bufPos >= m_bufLen || !readItemInBuffer()) readItemByLines();
  } while (m_groupCode == 999);
  noteReadable();
  m_valuePlain = -1;
  m_pending = true;
}

namespace {

// The value of the EOF supplied at the stream's end; told apart by where it lies.
constexpr char kSuppliedEnd[] = "EOF";

}  // namespace

bool OdDbAsciiDxfFilerImpl::atSuppliedEnd() const { return m_val.data() == kSuppliedEnd; }

void OdDbAsciiDxfFilerImpl::readItemByLines() {
  if (m_bufPos >= m_bufLen && !fillBuffer()) {
    // The end of the stream ended the last line, as it ends a line: its value was read as it stands,
    // which the end may have cut short (an EOF without its line end is whole).
    if (m_lineUnended && suppliesEnd() && !(m_groupCode == 0 && m_val == kSuppliedEnd)) {
      m_lineUnended = false;
      noteCutGroup("without its line end", true);
    }
    takeSuppliedEnd();
    m_groupCode = 0;
    m_val = std::string_view(kSuppliedEnd, sizeof kSuppliedEnd - 1);
    return;
  }
  {
    const std::string_view line = readLine(m_codeLine, kCodeLineLimit);
    ++m_lineCounter;
    const char* p = line.data();
    const char* e = p + line.size();
    while (p < e && isBlank(*p)) ++p;
    const char* digits = p;
    OdInt32 code = 0;
    while (p < e && *p >= '0' && *p <= '9' && p - digits < 6) code = code * 10 + (*p++ - '0');
    const std::ptrdiff_t n = p - digits;
    if (n == 0 || n > 5) throw OdError(eInvalidGroupCode);
    if (m_bufPos >= m_bufLen && !fillBuffer() && suppliesEnd()) {
      // A code the end of the stream leaves without its value: the group is left out, and the
      // stream's end read as there (a group 0 there starts no record: it is the file's).
      m_lineUnended = false;
      m_groupCode = code;
      m_val = std::string_view();
      noteCutGroup(nullptr, code != 0);
      takeSuppliedEnd();
      m_groupCode = 0;
      m_val = std::string_view(kSuppliedEnd, sizeof kSuppliedEnd - 1);
      return;
    }
    m_val = readLine(m_value, 0);
    ++m_lineCounter;
    m_groupCode = code;
  }
}

void OdDbAsciiDxfFilerImpl::noteCutGroup(const char* valueEnd, bool ofTheRecord) {
  char text[96];
  if (valueEnd) {
    std::string shown(m_val.substr(0, 40));
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E || c == '"') c = '?';
    std::snprintf(text, sizeof text, "group %d \"%s\" on line %llu, %s", static_cast<int>(m_groupCode), shown.c_str(),
                  static_cast<unsigned long long>(m_lineCounter), valueEnd);
  } else {
    std::snprintf(text, sizeof text, "group %d on line %llu, without its value", static_cast<int>(m_groupCode),
                  static_cast<unsigned long long>(m_lineCounter));
  }
  char place[32];
  std::snprintf(place, sizeof place, "line %llu", static_cast<unsigned long long>(m_lineCounter));
  noteGroupCutShort(ofTheRecord, OdString(text), OdString(place));
}

int OdDbAsciiDxfFilerImpl::nextGroupCode() {
  if (!m_pending) readItem();
  m_pending = false;
  return m_groupCode;
}

bool OdDbAsciiDxfFilerImpl::nextRecordGroup(int& code) {
  const int c = peekCode();
  if (c == 0 || c == 1001) return false;
  m_pending = false;
  code = c;
  return true;
}

bool OdDbAsciiDxfFilerImpl::atDataSectionEnd() {
  const int c = peekCode();
  return c == 0 || c == 100 || c == 1001;
}

bool OdDbAsciiDxfFilerImpl::atNextObjectStart() { return peekCode() == 0; }

bool OdDbAsciiDxfFilerImpl::atXdataStart() { return peekCode() == 1001; }

bool OdDbAsciiDxfFilerImpl::isAtSubclassMarker(const OdString& className) {
  if (m_markerless) {
    rewindToRecordGroups(className == OD_T("AcDbEntity"));
    return true;
  }
  if (peekCode() != 100) return false;
  // A marker of plain ASCII is compared as it stands, with no text made (one per record and class).
  const char* s = m_val.data();
  const std::size_t n = m_val.size();
  // A record's reader asks for several markers at one item: whether it is plain is found once.
  if (m_valuePlain < 0) m_valuePlain = isPlainText(s, n, m_readable) ? 1 : 0;
  if (m_valuePlain) {
    if (static_cast<std::size_t>(className.getLength()) != n || !unitsMatchBytes(className.c_str(), s, n)) return false;
  } else {
    OdString text;
    readStringInto(text);
    if (text.compareWith(className) != 0) return false;
  }
  m_pending = false;
  ++m_markersMatched;
  return true;
}

OdInt64 OdDbAsciiDxfFilerImpl::integerValue() const {
  const char* p = m_val.data();
  const char* e = p + m_val.size();
  // Integers are mostly written right-aligned after spaces: four of them at a time.
  for (OdUInt32 four; e - p >= 4 && (std::memcpy(&four, p, 4), four == 0x20202020u);) p += 4;
  while (p < e && *p == ' ') ++p;
  while (p < e && isBlank(*p)) ++p;
  bool negative = false;
  if (p < e && (*p == '+' || *p == '-')) negative = *p++ == '-';
  OdUInt64 v = 0;
  const char* digits = p;
  for (; p < e && *p >= '0' && *p <= '9'; ++p) {
    if (v > (std::numeric_limits<OdUInt64>::max() - 9) / 10) return integerBeyond(digits, p, e, v, negative);
    v = v * 10 + static_cast<OdUInt64>(*p - '0');
  }
  if (negative && v > OdUInt64(1) << 63) return integerBeyond(digits, p, e, v, negative);
  const OdInt64 value = negative ? static_cast<OdInt64>(0 - v) : static_cast<OdInt64>(v);
  // Read as the C library's atoi reads it: the number the text begins with, 0 for none.
  if (p != e || p == digits) noteIntegerText(digits, p, e, value);
  return value;
}

namespace {

bool isIntegerCode(int code) {
  const int type = dxfGroupCodeValueType(code);
  return type == OdDxfCode::kBool || (type >= OdDxfCode::kInteger8 && type <= OdDxfCode::kInteger32) ||
         type == OdDxfCode::kInteger64;
}

bool isRealCode(int code) {
  const int type = dxfGroupCodeValueType(code);
  return type == OdDxfCode::kDouble || type == OdDxfCode::kAngle || type == OdDxfCode::kPoint;
}

}  // namespace

OdInt64 OdDbAsciiDxfFilerImpl::integerBeyond(const char* digits, const char* p, const char* e, OdUInt64 v,
                                             bool negative) const {
  // The digit at p may still fit; past it the text is beyond 64 bits.
  const OdUInt64 kMax = std::numeric_limits<OdUInt64>::max();
  if (p < e && *p >= '0' && *p <= '9' && v <= (kMax - static_cast<OdUInt64>(*p - '0')) / 10)
    v = v * 10 + static_cast<OdUInt64>(*p++ - '0');
  const bool beyond = (p < e && *p >= '0' && *p <= '9') || (negative && v > OdUInt64(1) << 63);
  if (!beyond) {
    const OdInt64 value = negative ? static_cast<OdInt64>(0 - v) : static_cast<OdInt64>(v);
    if (p != e) noteIntegerText(digits, p, e, value);
    return value;
  }
  // Beyond 64 bits: the largest signed value of the text's sign.
  const OdInt64 value = negative ? std::numeric_limits<OdInt64>::min() : std::numeric_limits<OdInt64>::max();
  while (p < e && *p >= '0' && *p <= '9') ++p;
  if (isIntegerCode(m_groupCode)) {
    char text[24];
    const auto r = std::to_chars(text, text + sizeof text, value);
    noteValueInOtherForm(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
  }
  return value;
}

bool OdDbAsciiDxfFilerImpl::valueIsBlank() const {
  for (const char c : m_val)
    if (!isBlank(c)) return false;
  return true;
}

void OdDbAsciiDxfFilerImpl::noteIntegerText(const char* digits, const char* p, const char* e, OdInt64 value) const {
  if (p == digits) {
    // A value left empty reads as 0 with nothing to say, as the drawing program reads it.
    if (p == e && valueIsBlank()) return;
  } else {
    while (p < e && *p >= '0' && *p <= '9') ++p;
    // Blanks may follow the number, and a fraction of zeros ("1.0") leaves it the same number.
    if (p < e && *p == '.')
      for (++p; p < e && *p == '0';) ++p;
    while (p < e && isBlank(*p)) ++p;
    if (p == e) return;
  }
  // Only where the code holds an integer: a reader may take an integer from a text of its own.
  if (!isIntegerCode(m_groupCode)) return;
  char text[24];
  const auto r = std::to_chars(text, text + sizeof text, value);
  noteValueInOtherForm(std::string_view(text, static_cast<std::size_t>(r.ptr - text)));
}

void OdDbAsciiDxfFilerImpl::noteValueInOtherForm(std::string_view readAs) const {
  OdDbDxfLoadController* load = OdDbDxfLoadController::loaderOf(const_cast<OdDbAsciiDxfFilerImpl*>(this));
  if (!load) return;
  // The value is shown cut short, with bytes outside printable ASCII as '?'.
  std::string shown(m_val.substr(0, 40));
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E || c == '"') c = '?';
  load->noteNumberInOtherForm(m_groupCode, m_lineCounter, OdString(shown.c_str()),
                              OdString(std::string(readAs).c_str()));
}

double OdDbAsciiDxfFilerImpl::parsedReal() const {
  const char* p = m_val.data();
  const char* e = p + m_val.size();
  // Blanks all lie at or below the space; a value mostly starts with a digit or a sign.
  while (p < e && static_cast<unsigned char>(*p) <= ' ' && isBlank(*p)) ++p;
  // One sign at most: "+-5" holds no number, and is left to the full conversion to say so.
  if (p < e && *p == '+' && !(e - p > 1 && p[1] == '-')) ++p;
  double v = 0.0;
  OdUInt64 w = 0;
  int k = 0;
  LongTail tail{nullptr, nullptr, 0};
  const char* stop = e;
  switch (parseShortReal(p, e, v, w, k, tail, stop)) {
    case ShortReal::kValue:
      if (stop != e) checkRealEnd(stop, e, v);
      return v;
    case ShortReal::kQuotient: {
      const double value = roundedQuotient(w, k, *p == '-');
      if (stop != e) checkRealEnd(stop, e, value);
      return value;
    }
    case ShortReal::kLong: {
      const RealFound r = longFraction(tail.at, e, tail.fraction, tail.count, w, *p == '-');
      if (r.found) {
        if (r.stop != e) checkRealEnd(r.stop, e, r.value);
        return r.value;
      }
      break;
    }
    case ShortReal::kOther: break;
  }
  bool number = true;
  const double full = fullReal(p, e, number, stop);
  if (!number) {
    if (!valueIsBlank() && isRealCode(m_groupCode)) noteValueInOtherForm("0.0");
  } else if (stop != e) {
    checkRealEnd(stop, e, full);
  }
  return full;
}

void OdDbAsciiDxfFilerImpl::checkRealEnd(const char* p, const char* e, double value) const {
  // Blanks may follow a number; anything else ("5abc", "1.2.3") is read as the number before it,
  // as the C library reads it, and named where the item's code holds a real.
  while (p < e && isBlank(*p)) ++p;
  if (p == e || !isRealCode(m_groupCode)) return;
  noteValueInOtherForm(formatReal(value, -1));
}

double OdDbAsciiDxfFilerImpl::fullReal(const char* p, const char* e, bool& number, const char*& stop) {
  // "inf" and "nan" are read as what they name: a record holding one is left out as a binary
  // file's is, not drawn with 0.0 in its place.
  double v = 0.0;
  const auto r = std::from_chars(p, e, v);
  stop = r.ptr;
  if (r.ec == std::errc::result_out_of_range) {
    // Beyond the doubles either way: the engine's reader tells infinity from zero by the place of
    // the first digit that is not 0 as well as by the exponent ("0.000...1" has none).
    const std::string text(p, r.ptr);
    return narrowTextToDouble(text.c_str());
  }
  if (r.ec != std::errc()) {
    number = false;
    return 0.0;
  }
  return v;
}

bool OdDbAsciiDxfFilerImpl::readBool() { return static_cast<OdInt32>(integerValue()) != 0; }
OdInt8 OdDbAsciiDxfFilerImpl::readInt8() { return static_cast<OdInt8>(integerValue()); }
OdInt16 OdDbAsciiDxfFilerImpl::readInt16() { return static_cast<OdInt16>(integerValue()); }
OdInt32 OdDbAsciiDxfFilerImpl::readInt32() { return static_cast<OdInt32>(integerValue()); }
OdInt64 OdDbAsciiDxfFilerImpl::readInt64() { return integerValue(); }
OdUInt8 OdDbAsciiDxfFilerImpl::readUInt8() { return static_cast<OdUInt8>(integerValue()); }
OdUInt16 OdDbAsciiDxfFilerImpl::readUInt16() { return static_cast<OdUInt16>(integerValue()); }
OdUInt32 OdDbAsciiDxfFilerImpl::readUInt32() { return static_cast<OdUInt32>(integerValue()); }
OdUInt64 OdDbAsciiDxfFilerImpl::readUInt64() { return static_cast<OdUInt64>(integerValue()); }

OdObjectHandle OdDbAsciiDxfFilerImpl::readHandle() { return handleOfValue(m_val); }

OdDbObjectId OdDbAsciiDxfFilerImpl::readObjectId() { return idOfHandle(readHandle()); }

double OdDbAsciiDxfFilerImpl::readAngle() {
  const double angle = realValue() * kDegToRad;
  // An R12 file holds each angle within one turn.
  if (fileVersion() <= OdDb::kDwgVersionR12 && std::isfinite(angle))
    return odgeAngleInTurn(angle, OdGeTurnEdge::kRemainder);
  return angle;
}

double OdDbAsciiDxfFilerImpl::readDouble() {
  const double v = realValue();
  return isAngleCode(m_groupCode) ? v * kDegToRad : v;
}

OdGeFlatPoint OdDbAsciiDxfFilerImpl::readPoint2d() {
  const int c = m_groupCode;
  OdGeFlatPoint p(realValue(), 0.0);
  if (peekCode() != c + 10) return p;
  m_pending = false;
  p.y = realValue();
  if (peekCode() == c + 20) m_pending = false;  // a z given to a 2d point is dropped
  return p;
}

OdGePoint3d OdDbAsciiDxfFilerImpl::readPoint3d() {
  const int c = m_groupCode;
  OdGePoint3d p(realValue(), 0.0, 0.0);
  if (peekCode() != c + 10) return p;
  m_pending = false;
  p.y = realValue();
  if (peekCode() != c + 20) return p;
  m_pending = false;
  p.z = realValue();
  // Old files write extended-data points with their y and z twice.
  if (peekCode() == c + 10 && m_groupCode >= 1001 && fileVersion() <= OdDb::kDwgVersionR12) {
    m_pending = false;
    p.y = realValue();
    if (peekCode() == c + 20) {
      m_pending = false;
      p.z = realValue();
    }
  }
  return p;
}

OdGeFlatVector OdDbAsciiDxfFilerImpl::readVector2d() {
  const int c = m_groupCode;
  OdGeFlatVector v(realValue(), 0.0);
  if (peekCode() != c + 10) return v;
  m_pending = false;
  v.y = realValue();
  return v;
}

OdGeVector3d OdDbAsciiDxfFilerImpl::readVector3d() {
  const int c = m_groupCode;
  OdGeVector3d v(realValue(), 0.0, 0.0);
  if (peekCode() != c + 10) return v;
  m_pending = false;
  v.y = realValue();
  if (peekCode() != c + 20) return v;
  m_pending = false;
  v.z = realValue();
  return v;
}

OdGeScale3d OdDbAsciiDxfFilerImpl::readScale3d() {
  const int c = m_groupCode;
  OdGeScale3d s(realValue(), 1.0, 1.0);
  if (peekCode() != c + 10) return s;
  m_pending = false;
  s.sy = realValue();
  if (peekCode() != c + 20) return s;
  m_pending = false;
  s.sz = realValue();
  return s;
}

void OdDbAsciiDxfFilerImpl::readBinaryChunk(OdArray<OdUInt8>& bytes) {
  const std::size_t n = m_val.size();
  bytes.resize(static_cast<OdUInt32>((n + 1) / 2));
  if (n) decodeHexDigits(m_val.data(), n, bytes.asArrayPtr());
}

const OdUInt8* OdDbAsciiDxfFilerImpl::binaryChunkBytes(OdUInt32& length) {
  const std::size_t n = m_val.size();
  length = static_cast<OdUInt32>((n + 1) / 2);
  // The buffer only grows: it is zeroed once for all chunks.
  if (m_chunkBytes.size() < length) m_chunkBytes.resize(length);
  if (n) decodeHexDigits(m_val.data(), n, m_chunkBytes.data());
  return m_chunkBytes.data();
}

std::size_t OdDbAsciiDxfFilerImpl::binaryChunkInto(OdUInt8* out, std::size_t limit) {
  const std::size_t n = m_val.size();
  const std::size_t length = (n + 1) / 2;
  if (n && length <= limit) decodeHexDigits(m_val.data(), n, out);
  return length;
}

bool OdDbAsciiDxfFilerImpl::plainValueText(const char*& text, std::size_t& length) {
  const std::size_t n = m_val.size();
  if (n > kDirectTextLimit || !isPlainText(m_val.data(), n, m_readable)) return false;
  text = m_val.data();
  length = n;
  return true;
}

void OdDbAsciiDxfFilerImpl::readStringInto(OdString& value) {
  const char* s = m_val.data();
  const std::size_t n = m_val.size();
  const bool plain = isPlainText(s, n, m_readable);
  if (plain && n > 0 && n <= kDirectTextLimit) {
    // The names of linetypes, text styles and layers (codes 6, 7, 8) repeat from record to record:
    // the one read last under the code is shared, not made again.
    const unsigned slot = static_cast<unsigned>(m_groupCode - 6);
    OdString* recent = slot < kRecentTexts && n <= kRecentTextLimit ? &m_recentTexts[slot] : nullptr;
    if (recent && static_cast<std::size_t>(recent->getLength()) == n && unitsMatchBytes(recent->c_str(), s, n)) {
      value = *recent;
      return;
    }
    // Widened straight into the text's own storage.
    OdString text;
    OdChar* out = text.openBufferWithLength(static_cast<int>(n));
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<OdChar>(s[i]);
    if (recent) *recent = text;
    value = std::move(text);
    return;
  }
  m_wide.clear();
  if (plain) {
    m_wide.resize(n);
    for (std::size_t i = 0; i < n; ++i) m_wide[i] = static_cast<OdChar>(s[i]);
  } else {
    if (fileVersion() >= OdDb::kDwgVersionAC701a)
      utf8ToWide(s, static_cast<int>(n), m_wide);
    else
      narrowToWideWithCodePage(drawingCodePage(), s, static_cast<int>(n), m_wide);
    if (!m_wide.empty() && m_wide.back() == 0) m_wide.pop_back();
    // A text zero inside the line (no valid DXF text has one) ends the text.
    for (std::size_t i = 0; i < m_wide.size(); ++i)
      if (m_wide[i] == 0) {
        m_wide.resize(i);
        break;
      }
    m_wide.resize(undoCarets(m_wide.data(), m_wide.size()));
  }
  value = OdString(m_wide.data(), static_cast<int>(m_wide.size()));
}

void OdDbAsciiDxfFilerImpl::readAnsiString(OdAnsiString& value) {
  const std::size_t n = m_val.size();
  bool ascii = true;
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(m_val[i]) >= 0x80) {
      ascii = false;
      break;
    }
  if (fileVersion() < OdDb::kDwgVersionAC701a || ascii) {
    m_narrow.assign(m_val.begin(), m_val.end());
    m_narrow.resize(undoCarets(m_narrow.data(), m_narrow.size()));
    value.assignChars(m_narrow.data(), static_cast<int>(m_narrow.size()));
    return;
  }
  OdString wide;
  readStringInto(wide);
  value = wide;
}

// ---- writing ----

void OdDbAsciiDxfFilerImpl::writeCodeLine(int groupCode) {
  char line[32];
  const int n = std::snprintf(line, sizeof line, "%3d\r\n", groupCode);
  writeRaw(line, static_cast<OdUInt32>(n));
}

void OdDbAsciiDxfFilerImpl::writeValueLine(const char* text, std::size_t length) {
  if (length) writeRaw(text, static_cast<OdUInt32>(length));
  writeRaw("\r\n", 2);
}

void OdDbAsciiDxfFilerImpl::writeEncodedText(int groupCode, const char* bytes, std::size_t length, int codePage) {
  const bool doubleByte = isDoubleByteCodePage(codePage);
  bool needs = false;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 32 || c == '^') {
      needs = true;
      break;
    }
  }
  writeCodeLine(groupCode);
  if (!needs) {
    writeValueLine(bytes, length);
    return;
  }
  std::string out;
  out.reserve(length + 16);
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (doubleByte && isLeadByte(c, codePage) && i + 1 < length) {
      out.push_back(static_cast<char>(c));
      out.push_back(bytes[++i]);  // a trail byte is never escaped
    } else if (c < 32) {
      out.push_back('^');
      out.push_back(static_cast<char>(c + 64));
    } else if (c == '^') {
      out.push_back('^');
      out.push_back(' ');
    } else {
      out.push_back(static_cast<char>(c));
    }
  }
  m_escaped.assignChars(out.data(), static_cast<int>(out.size()));
  writeValueLine(m_escaped.c_str(), static_cast<std::size_t>(m_escaped.length()));
}

void OdDbAsciiDxfFilerImpl::writeString(int groupCode, const OdString& value) {
  std::vector<char> bytes;
  int cp = 0;
  if (fileVersion() >= OdDb::kDwgVersionAC701a) {
    wideToUtf8(value.c_str(), value.getLength(), bytes);
  } else {
    cp = drawingCodePage();
    wideToNarrowWithCodePage(cp, value.c_str(), value.getLength(), bytes);
  }
  std::size_t n = bytes.size();
  while (n && bytes[n - 1] == 0) --n;
  writeEncodedText(groupCode, bytes.data(), n, cp);
}

void OdDbAsciiDxfFilerImpl::writeName(int groupCode, const OdString& value) { writeString(groupCode, value); }

void OdDbAsciiDxfFilerImpl::writeAnsiString(int groupCode, const OdAnsiString& value) {
  const int cp = fileVersion() < OdDb::kDwgVersionAC701a ? drawingCodePage() : 0;
  writeEncodedText(groupCode, value.c_str(), static_cast<std::size_t>(value.length()), cp);
}

namespace {
template <typename... A>
std::string format(const char* f, A... a) {
  char b[64];
  const int n = std::snprintf(b, sizeof b, f, a...);
  return std::string(b, n > 0 ? static_cast<std::size_t>(n) : 0);
}
}  // namespace

void OdDbAsciiDxfFilerImpl::writeBool(int c, bool v) { writeInt16(c, v ? 1 : 0); }
void OdDbAsciiDxfFilerImpl::writeInt8(int c, OdInt8 v) { writeInt16(c, v); }
void OdDbAsciiDxfFilerImpl::writeUInt8(int c, OdUInt8 v) { writeUInt16(c, v); }
void OdDbAsciiDxfFilerImpl::writeInt16(int c, OdInt16 v) {
  writeCodeLine(c);
  const std::string s = format("%6d", static_cast<int>(v));
  writeValueLine(s.data(), s.size());
}
void OdDbAsciiDxfFilerImpl::writeUInt16(int c, OdUInt16 v) {
  writeCodeLine(c);
  const std::string s = format("%6u", static_cast<unsigned>(v));
  writeValueLine(s.data(), s.size());
}
void OdDbAsciiDxfFilerImpl::writeInt32(int c, OdInt32 v) {
  writeCodeLine(c);
  const std::string s = format("%9d", static_cast<int>(v));
  writeValueLine(s.data(), s.size());
}
void OdDbAsciiDxfFilerImpl::writeUInt32(int c, OdUInt32 v) { writeInt32(c, static_cast<OdInt32>(v)); }
void OdDbAsciiDxfFilerImpl::writeInt64(int c, OdInt64 v) {
  writeCodeLine(c);
  const std::string s = format("%18lld", static_cast<long long>(v));
  writeValueLine(s.data(), s.size());
}
void OdDbAsciiDxfFilerImpl::writeUInt64(int c, OdUInt64 v) { writeInt64(c, static_cast<OdInt64>(v)); }

void OdDbAsciiDxfFilerImpl::writeHandle(int c, const OdObjectHandle& v) {
  writeCodeLine(c);
  const std::string s = format("%llX", static_cast<unsigned long long>(static_cast<OdUInt64>(v)));
  writeValueLine(s.data(), s.size());
}

void OdDbAsciiDxfFilerImpl::writeObjectId(int c, const OdDbObjectId& id) {
  OdObjectHandle h;
  if (!id.isNull() && !id.isErasedOrMissing()) h = id.handleValue();
  writeHandle(c, h);
  const int type = valueTypeOf(c);
  if (m_controller && !h.isNull() && (type == OdDxfCode::kSoftOwnershipId || type == OdDxfCode::kHardOwnershipId))
    m_controller->noteOwnedIdWritten(id);
}

std::string OdDbAsciiDxfFilerImpl::formatReal(double x, int p) {
  if (p < 0) p = 16;
  const double threshold = p <= 16 ? kThresholds[p] : 5e-17 * std::pow(0.1, p - 16);
  if (std::isnan(x)) return "0.0";
  if (std::fabs(x) < threshold) return "0.0";
  if (std::fabs(x) >= 1e16) {
    if (std::isinf(x)) x = x > 0 ? std::numeric_limits<double>::max() : -std::numeric_limits<double>::max();
    char b[64];
    std::snprintf(b, sizeof b, "%.*E", p == 16 ? 15 : p, x);
    std::string s(b);
    const std::size_t e = s.find('E');
    // Exponent as sign and digits: three digits become two.
    std::string digits = s.substr(e + 2);
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    if (digits[0] == '0')
      digits.erase(0, 1);
    else
      digits = "99";
    return s.substr(0, e + 2) + digits;
  }
  int d = p;
  if (std::fabs(x) >= 1.0) {
    const int k = static_cast<int>(std::floor(std::log10(std::fabs(x)))) + 1;
    if (d > 16 - k) d = 16 - k;
    if (d < 0) d = 0;
  }
  char b[400];
  std::snprintf(b, sizeof b, "%.*f", d, x);
  std::string s(b);
  const std::size_t dot = s.find('.');
  if (dot == std::string::npos) return s + ".0";
  std::size_t end = s.size();
  while (end > dot + 2 && s[end - 1] == '0') --end;
  s.resize(end);
  if (s.size() == dot + 1) s.push_back('0');
  return s;
}

std::string OdDbAsciiDxfFilerImpl::formatVector(double x) {
  if (x == 0.0 || std::isnan(x)) return "0.0";
  char b[64];
  std::snprintf(b, sizeof b, "%#.16G", x);
  std::string s(b);
  const std::size_t e = s.find('E');
  if (e != std::string::npos) {
    std::size_t i = e + 2;
    std::size_t j = i;
    while (j + 1 < s.size() && s[j] == '0') ++j;
    s.erase(i, j - i);
    return s;
  }
  const std::size_t dot = s.find('.');
  if (dot == std::string::npos) return s + ".0";
  std::size_t end = s.size();
  while (end > dot + 2 && s[end - 1] == '0') --end;
  s.resize(end);
  if (s.size() == dot + 1) s.push_back('0');
  return s;
}

void OdDbAsciiDxfFilerImpl::writeDouble(int c, double v, int precision) {
  if (dxfGroupCodeValueType(c) == OdDxfCode::kAngle) v /= kDegToRad;
  writeCodeLine(c);
  const std::string s = formatReal(v, precision < 0 ? m_precision : precision);
  writeValueLine(s.data(), s.size());
}

void OdDbAsciiDxfFilerImpl::writeAngle(int c, double v, int precision) {
  writeCodeLine(c);
  const std::string s = formatReal(v / kDegToRad, precision < 0 ? m_precision : precision);
  writeValueLine(s.data(), s.size());
}

void OdDbAsciiDxfFilerImpl::writePoint2d(int c, const OdGeFlatPoint& v, int precision) {
  const int p = precision < 0 ? m_precision : precision;
  const double xy[2] = {v.x, v.y};
  for (int i = 0; i < 2; ++i) {
    writeCodeLine(c + 10 * i);
    const std::string s = formatReal(xy[i], p);
    writeValueLine(s.data(), s.size());
  }
}

void OdDbAsciiDxfFilerImpl::writePoint3d(int c, const OdGePoint3d& v, int precision) {
  const int p = precision < 0 ? m_precision : precision;
  const double xyz[5] = {v.x, v.y, v.z, v.y, v.z};
  const int count = c > 1010 && fileVersion() <= OdDb::kDwgVersionR12 ? 5 : 3;
  for (int i = 0; i < count; ++i) {
    writeCodeLine(c + 10 * (i < 3 ? i : i - 2));
    const std::string s = formatReal(xyz[i], p);
    writeValueLine(s.data(), s.size());
  }
}

void OdDbAsciiDxfFilerImpl::writeVector2d(int c, const OdGeFlatVector& v, int) {
  const double xy[2] = {v.x, v.y};
  for (int i = 0; i < 2; ++i) {
    writeCodeLine(c + 10 * i);
    const std::string s = formatVector(xy[i]);
    writeValueLine(s.data(), s.size());
  }
}

void OdDbAsciiDxfFilerImpl::writeVector3d(int c, const OdGeVector3d& v, int) {
  const double xyz[3] = {v.x, v.y, v.z};
  for (int i = 0; i < 3; ++i) {
    writeCodeLine(c + 10 * i);
    const std::string s = formatVector(xyz[i]);
    writeValueLine(s.data(), s.size());
  }
}

void OdDbAsciiDxfFilerImpl::writeScale3d(int c, const OdGeScale3d& v, int precision) {
  const int p = precision < 0 ? m_precision : precision;
  const double xyz[3] = {v.sx, v.sy, v.sz};
  for (int i = 0; i < 3; ++i) {
    writeCodeLine(c + 10 * i);
    const std::string s = formatReal(xyz[i], p);
    writeValueLine(s.data(), s.size());
  }
}

void OdDbAsciiDxfFilerImpl::writeBinaryChunk(int c, const OdUInt8* bytes, OdUInt32 length) {
  static const char kHex[] = "0123456789ABCDEF";
  if (!length || !bytes) {
    writeCodeLine(c);
    writeValueLine(nullptr, 0);
    return;
  }
  char line[254];
  for (OdUInt32 at = 0; at < length;) {
    const OdUInt32 n = std::min<OdUInt32>(127, length - at);
    for (OdUInt32 i = 0; i < n; ++i) {
      line[2 * i] = kHex[bytes[at + i] >> 4];
      line[2 * i + 1] = kHex[bytes[at + i] & 15];
    }
    writeCodeLine(c);
    writeValueLine(line, 2 * n);
    at += n;
  }
}
