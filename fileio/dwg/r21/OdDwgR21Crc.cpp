#include "fileio/dwg/r21/OdDwgR21Crc.h"

#include <array>
#include <cstring>

namespace {

struct ReflectedTables {
  // t[k][b]: the register contribution of byte b lying k bytes before the end of an 8-byte step.
  std::array<std::array<OdUInt64, 256>, 8> t{};
  constexpr ReflectedTables() {
    for (unsigned b = 0; b < 256; ++b) {
      OdUInt64 r = b;
      for (int i = 0; i < 8; ++i) r = (r & 1) ? (r >> 1) ^ 0x95AC9329AC4BC9B5ull : r >> 1;
      t[0][b] = r;
    }
    for (unsigned b = 0; b < 256; ++b)
      for (int k = 1; k < 8; ++k) t[k][b] = (t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF];
  }
};

struct NormalTable {
  std::array<OdUInt64, 256> t{};
  constexpr NormalTable() {
    for (unsigned b = 0; b < 256; ++b) {
      OdUInt64 r = OdUInt64(b) << 56;
      for (int i = 0; i < 8; ++i) r = (r >> 63) ? (r << 1) ^ 0x42F0E1EBA9EA3693ull : r << 1;
      t[b] = r;
    }
  }
};

constexpr ReflectedTables kReflected;
constexpr NormalTable kNormal;

}  // namespace

namespace {

// Both CRCs take each 8-byte block as its four 16-bit units from the last to the first, then a 4-byte
// tail as its two units in the same way, then the last bytes in order: real drawings are checked so.
inline OdUInt64 unitsReversed(OdUInt64 w) {
  return (w >> 48) | ((w >> 16) & 0xFFFF0000ull) | ((w << 16) & 0xFFFF00000000ull) | (w << 48);
}

}  // namespace

OdUInt64 updateCrc64(const void* bytes, OdUInt64 n, OdUInt64 crc) {
  const OdUInt8* p = static_cast<const OdUInt8*>(bytes);
  const auto& t = kReflected.t;
  while (n >= 8) {
    OdUInt64 w;
    std::memcpy(&w, p, 8);  // little-endian host
    w = unitsReversed(w) ^ crc;
    crc = t[7][w & 0xFF] ^ t[6][(w >> 8) & 0xFF] ^ t[5][(w >> 16) & 0xFF] ^ t[4][(w >> 24) & 0xFF] ^
          t[3][(w >> 32) & 0xFF] ^ t[2][(w >> 40) & 0xFF] ^ t[1][(w >> 48) & 0xFF] ^ t[0][w >> 56];
    p += 8;
    n -= 8;
  }
  auto step = [&](OdUInt8 b) { crc = t[0][(crc ^ b) & 0xFF] ^ (crc >> 8); };
  if (n >= 4) {
    step(p[2]), step(p[3]), step(p[0]), step(p[1]);
    p += 4;
    n -= 4;
  }
  while (n--) step(*p++);
  return crc;
}

OdUInt64 crc64Normal(const void* bytes, OdUInt64 n, OdUInt64 crc) {
  const OdUInt8* p = static_cast<const OdUInt8*>(bytes);
  auto step = [&](OdUInt8 b) { crc = kNormal.t[((crc >> 56) ^ b) & 0xFF] ^ (crc << 8); };
  for (; n >= 8; n -= 8, p += 8)
    step(p[6]), step(p[7]), step(p[4]), step(p[5]), step(p[2]), step(p[3]), step(p[0]), step(p[1]);
  if (n >= 4) {
    step(p[2]), step(p[3]), step(p[0]), step(p[1]);
    p += 4;
    n -= 4;
  }
  while (n--) step(*p++);
  return ~crc;
}

OdUInt64 crcR21SeedA(OdUInt64 n, OdUInt64 seed) {
  // Two steps of a 32-bit linear congruential generator, the second in the high half.
  const OdUInt32 x1 = OdUInt32((n + seed) * 0x343FDull + 0x269EC3ull);
  const OdUInt32 y = x1 * 0x343FDu + 0x269EC3u;
  return ~((OdUInt64(y) << 32) | x1);
}

OdUInt64 crcR21SeedB(OdUInt64 n, OdUInt64 seed) {
  const OdUInt64 x = n + seed;
  return ~(x * 0x00034407A9FC6809ull + n + 0x269EC3ull + 0x00269F411E00EFB7ull);
}

OdUInt64 crcR21(const void* bytes, OdUInt64 n, OdUInt64 seed) { return updateCrc64(bytes, n, crcR21SeedA(n, seed)); }

OdUInt64 crcR21Header(const void* bytes, OdUInt64 n, OdUInt64 seed) {
  return crc64Normal(bytes, n, crcR21SeedA(n, seed));
}

OdUInt64 crcR21HeaderB(const void* bytes, OdUInt64 n, OdUInt64 seed) {
  return crc64Normal(bytes, n, crcR21SeedB(n, seed));
}

OdUInt64 checksumR21Page(const void* bytes, OdUInt64 n, OdUInt64 seed) {
  const OdUInt64 x = (n + seed) * 0x343FDull + 0x269EC3ull;
  OdUInt64 s1 = x & 0xFFFF;
  OdUInt64 s2 = (x >> 16) & 0xFFFF;
  const OdUInt8* p = static_cast<const OdUInt8*>(bytes);
  // The sums take each 8-byte block as its four 16-bit units from the last to the first, then a
  // 4-byte tail as its two units in the same way, then the last bytes in order: real drawings are
  // summed so.
  auto add = [&](OdUInt8 b) {
    s1 += b;
    s2 += s1;
  };
  while (n >= 8) {
    const OdUInt64 blocks = n / 8 < 694 ? n / 8 : 694;  // 5552 bytes between reductions
    for (OdUInt64 i = 0; i < blocks; ++i, p += 8) {
      add(p[6]), add(p[7]), add(p[4]), add(p[5]), add(p[2]), add(p[3]), add(p[0]), add(p[1]);
    }
    n -= blocks * 8;
    s1 %= 65521;
    s2 %= 65521;
  }
  if (n >= 4) {
    add(p[2]), add(p[3]), add(p[0]), add(p[1]);
    p += 4;
    n -= 4;
  }
  while (n--) add(*p++);
  s1 %= 65521;
  s2 %= 65521;
  return s2 * 65536u + s1;
}
