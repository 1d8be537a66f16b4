#pragma once
// Checksums of the paged DWG container: the Adler-style sums of its pages and the CRC-32 of its
// header block.

#include "runtime/base/OdTypes.h"

// Adler-32 sums continued from a seed (s1 = low half, s2 = high half). Drawing checksums start from
// seed 0 or from an earlier checksum, never from 1.
OdUInt32 computeAdler32(OdUInt32 seed, const void* bytes, OdUInt64 count);

// One step of the reflected CRC-32 (polynomial 0xEDB88320) over a block, from a register value. The
// standard checksum is the complement of the register started at 0xFFFFFFFF.
OdUInt32 updateCrc32(OdUInt32 state, const void* bytes, OdUInt64 count);
