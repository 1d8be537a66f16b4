#pragma once
// Reed-Solomon code over GF(256) used by the R21 container, with its column-interleaved page layout.

#include "runtime/base/OdTypes.h"

struct OdDwgR21ReedSolomon {
  static constexpr int kN = 255;
  static constexpr int kMaxParity = 16;
  static constexpr OdUInt8 kNoLog = 0xFF;  // log of 0; never a real logarithm (those are 0..254)

  int k = 0;
  int twoT = 0;
  int t = 0;
  OdUInt8 generatorLog[kMaxParity + 1] = {};  // kNoLog for a zero coefficient
  OdUInt8 alpha[256] = {};  // alpha^i, i = 0..254
  OdUInt8 logOf[256] = {};
  OdUInt8 modulo[512 * 8 + 256] = {};  // i mod 255, so sums of logs never divide
  // Register feedback of the encoder per feedback byte, parity byte j at bits 8j of the pair
  // (bytes 0-7 in [0], 8-15 in [1]); lets a clean codeword be recognised in one pass.
  OdUInt64 feedback[256][2] = {};
};

// The file header and system pages (t = 8, p = 0x169) and the data pages (t = 2, p = 0x11D).
inline constexpr OdUInt32 kOdR21SystemPolynomial = 0x69;
inline constexpr OdUInt32 kOdR21DataPolynomial = 0x1D;

// polynomialBits: the low eight coefficient bits of p(x); m must be 8; t in 1..8.
void setupReedSolomon(OdDwgR21ReedSolomon& codec, OdUInt32 polynomialBits, int m, int t);

// Writes the 2t parity bytes of k data bytes.
void encodeReedSolomonBlock(const OdDwgR21ReedSolomon& codec, const OdUInt8* data, OdUInt8* parity);

// Corrects up to t byte errors of one stored codeword (k data bytes then 2t parity bytes) in place.
// Returns the number of bytes corrected, or -1 when the block is beyond correction; such a block is
// left exactly as received and the caller's checksums decide.
int decodeReedSolomon(const OdDwgR21ReedSolomon& codec, OdUInt8* block);

// Number of codewords that carry length data bytes.
OdUInt64 reedSolomonBlockCount(const OdDwgR21ReedSolomon& codec, OdUInt64 length);

// Writes ceil(length / k) * 255 bytes: byte j of codeword b at b + j * N. The last codeword's data are
// completed from filler (at least k bytes).
void encodeReedSolomonInterleaved(OdUInt8* destination, const OdUInt8* source, OdUInt64 length,
                                  const OdDwgR21ReedSolomon& codec, const OdUInt8* filler);

// Reads N codewords from an N * 255 matrix and writes min(wanted, N * k) data bytes. Returns the
// number of codewords that could not be corrected.
OdUInt64 decodeReedSolomonInterleaved(OdUInt8* destination, const OdUInt8* source, OdUInt64 wanted, OdUInt64 blockCount,
                                      const OdDwgR21ReedSolomon& codec);

// Separate-parity layout: the parity of each k-byte run of data, in order, to parity
// (ceil(length / k) * 2t bytes); a short last run is completed from filler.
void encodeReedSolomon(const OdUInt8* data, OdUInt64 length, const OdDwgR21ReedSolomon& codec, OdUInt8* parity,
                       const OdUInt8* filler);
