// Checksums of the paged DWG container.
#include "fileio/dwg/r18/OdDwgR18Checksum.h"

#include <array>

namespace {

constexpr OdUInt32 kAdlerModulus = 65521;
// The longest run after which s2 still fits in 32 bits before it is reduced.
constexpr OdUInt64 kAdlerRun = 5552;

constexpr std::array<OdUInt32, 256> makeCrc32Table() {
  std::array<OdUInt32, 256> table{};
  for (OdUInt32 i = 0; i < 256; ++i) {
    OdUInt32 value = i;
    for (int bit = 0; bit < 8; ++bit) value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
    table[i] = value;
  }
  return table;
}

constexpr std::array<OdUInt32, 256> kCrc32Table = makeCrc32Table();

}  // namespace

OdUInt32 computeAdler32(OdUInt32 seed, const void* bytes, OdUInt64 count) {
  const OdUInt8* p = static_cast<const OdUInt8*>(bytes);
  OdUInt32 s1 = seed & 0xFFFF;
  OdUInt32 s2 = seed >> 16;
  while (count > 0) {
    OdUInt64 run = count < kAdlerRun ? count : kAdlerRun;
    count -= run;
    while (run >= 8) {
      s1 += p[0];
      s2 += s1;
      s1 += p[1];
      s2 += s1;
      s1 += p[2];
      s2 += s1;
      s1 += p[3];
      s2 += s1;
      s1 += p[4];
      s2 += s1;
      s1 += p[5];
      s2 += s1;
      s1 += p[6];
      s2 += s1;
      s1 += p[7];
      s2 += s1;
      p += 8;
      run -= 8;
    }
    while (run-- > 0) {
      s1 += *p++;
      s2 += s1;
    }
    s1 %= kAdlerModulus;
    s2 %= kAdlerModulus;
  }
  // A seed whose halves are not reduced yet is reduced at the end as well.
  s1 %= kAdlerModulus;
  s2 %= kAdlerModulus;
  return (s2 << 16) | s1;
}

OdUInt32 updateCrc32(OdUInt32 state, const void* bytes, OdUInt64 count) {
  const OdUInt8* p = static_cast<const OdUInt8*>(bytes);
  for (OdUInt64 i = 0; i < count; ++i) state = (state >> 8) ^ kCrc32Table[(state ^ p[i]) & 0xFF];
  return state;
}
