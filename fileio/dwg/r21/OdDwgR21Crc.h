#pragma once
// Checksums of the R21 container: two CRC-64 flavours, their seed derivations and the page checksum.

#include "runtime/base/OdTypes.h"

// Both CRCs take the bytes of each 8-byte block in 16-bit units from the last unit to the first,
// then a 4-byte tail the same way, then the last bytes in order.
// Reflected CRC-64 (polynomial 0x95AC9329AC4BC9B5, low bit first). No final complement.
OdUInt64 updateCrc64(const void* bytes, OdUInt64 n, OdUInt64 crc);
// ECMA-182 CRC-64 (polynomial 0x42F0E1EBA9EA3693, high bit first). Returns the complemented register.
OdUInt64 crc64Normal(const void* bytes, OdUInt64 n, OdUInt64 crc);

OdUInt64 crcR21SeedA(OdUInt64 n, OdUInt64 seed);
OdUInt64 crcR21SeedB(OdUInt64 n, OdUInt64 seed);

// Page and system-page CRC.
OdUInt64 crcR21(const void* bytes, OdUInt64 n, OdUInt64 seed);
// Header check value (code 27) and header data CRC (code 26).
OdUInt64 crcR21Header(const void* bytes, OdUInt64 n, OdUInt64 seed);
// Header data CRC (code 27).
OdUInt64 crcR21HeaderB(const void* bytes, OdUInt64 n, OdUInt64 seed);
// Adler-32 sums started from a seed derived from the length and seed, over the bytes taken in 16-bit
// units from the end of each 8-byte block; the high half is always zero.
OdUInt64 checksumR21Page(const void* bytes, OdUInt64 n, OdUInt64 seed);
