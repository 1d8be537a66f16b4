/*
 * Builds the byte-field tables of a Reed-Solomon code and uses them to encode and repair codewords
 * of 255 bytes, k of data and 2t of parity. setupReedSolomon must fill a codec first; after that
 * the codec is only read. Decoding recomputes the parity with packed feedback words and goes
 * through the full error search only when it differs. The interleaved pair spreads codewords over
 * a matrix with one row for each byte position, while encodeReedSolomon leaves the data in place
 * and writes parity alone.
 */
#include "fileio/dwg/r21/OdDwgR21ReedSolomon.h"

#include <cstring>

#include "runtime/errors/OdError.h"

// A codeword as a polynomial: parity byte j is the coefficient of x^j and data byte i that of
// x^(2t + i), which is what the shift-register encoder produces; stored, the data come first.

namespace {

// Multiplies by adding logarithms; zero has none and is handled first. Logs 200 and 100 sum to
// 300, which modulo folds to 45.
inline OdUInt8 mul(const OdDwgR21ReedSolomon& c, OdUInt8 a, OdUInt8 b) {
  if (!a || !b) return 0;
  return c.alpha[c.modulo[c.logOf[a] + c.logOf[b]]];
}

// b must not be zero. Adding 255 keeps the index from going negative: logs 3 and 10 give 248.
inline OdUInt8 divide(const OdDwgR21ReedSolomon& c, OdUInt8 a, OdUInt8 b) {
  if (!a) return 0;
  return c.alpha[c.modulo[c.logOf[a] + 255 - c.logOf[b]]];
}

}  // namespace

// Works for 8-bit symbols only. The polynomial must be primitive, so that the 255 powers of alpha
// are all different and each non-zero byte gets a logarithm.
void setupReedSolomon(OdDwgR21ReedSolomon& codec, OdUInt32 polynomialBits, int m, int t) {
  if (m != 8 || t < 1 || t > OdDwgR21ReedSolomon::kMaxParity / 2) raiseOdError(eInvalidInput);
  codec.t = t;
  codec.twoT = 2 * t;
  codec.k = OdDwgR21ReedSolomon::kN - 2 * t;

  OdUInt8 value = 1;
  for (int i = 0; i < 255; ++i) {
    codec.alpha[i] = value;
    if (i < 7) {
      value = OdUInt8(value << 1);
    } else if (i == 7) {
      // alpha^8 is the polynomial without its top term. With a low byte of 0x1D, alpha^8 is 0x1D
      // and alpha^9 is 0x3A.
      value = OdUInt8(polynomialBits & 0xFF);
    } else {
      value = (value & 0x80) ? OdUInt8(((value & 0x7F) << 1) ^ (polynomialBits & 0xFF)) : OdUInt8(value << 1);
    }
  }
  codec.alpha[255] = 0;
  std::memset(codec.logOf, OdDwgR21ReedSolomon::kNoLog, sizeof(codec.logOf));
  for (int i = 0; i < 255; ++i) codec.logOf[codec.alpha[i]] = OdUInt8(i);
  for (unsigned i = 0; i < sizeof(codec.modulo); ++i) codec.modulo[i] = OdUInt8(i % 255);

  // g(x) = (x + alpha^1) ... (x + alpha^2t), built as plain coefficients first.
  OdUInt8 g[OdDwgR21ReedSolomon::kMaxParity + 1] = {};
  g[0] = codec.alpha[1];
  g[1] = 1;
  for (int i = 2; i <= codec.twoT; ++i) {
    g[i] = 1;
    // j runs downwards so that g[j - 1] still holds the previous product's coefficient. For i = 2
    // the result is x^2 + (alpha + alpha^2)x + alpha^3.
    for (int j = i - 1; j > 0; --j) g[j] = g[j - 1] ^ mul(codec, g[j], codec.alpha[i]);
    g[0] = mul(codec, g[0], codec.alpha[i]);
  }
  for (int j = 0; j <= codec.twoT; ++j) codec.generatorLog[j] = codec.logOf[g[j]];
  // For each feedback byte, its products with the lower 2t coefficients, packed so that one XOR
  // updates up to eight register bytes. Coefficient 10 lands in word 1, byte 2.
  for (int fb = 0; fb < 256; ++fb) {
    codec.feedback[fb][0] = codec.feedback[fb][1] = 0;
    for (int j = 0; j < codec.twoT; ++j)
      codec.feedback[fb][j / 8] |= OdUInt64(mul(codec, OdUInt8(fb), g[j])) << (8 * (j % 8));
  }
}

namespace {

// True when the stored parity is the parity of the stored data: the block needs no decoding.
bool parityMatches(const OdDwgR21ReedSolomon& codec, const OdUInt8* block) {
  const int twoT = codec.twoT;
  OdUInt64 lo = 0;
  OdUInt64 hi = 0;
  if (twoT <= 8) {
    const int topShift = 8 * (twoT - 1);
    const OdUInt64 mask = twoT == 8 ? ~OdUInt64(0) : (OdUInt64(1) << (8 * twoT)) - 1;
    for (int i = codec.k - 1; i >= 0; --i) {
      const OdUInt8 fb = OdUInt8(block[i] ^ (lo >> topShift));
      lo = ((lo << 8) & mask) ^ codec.feedback[fb][0];
    }
  } else {
    const int topShift = 8 * (twoT - 9);
    // A shift by 64 would be undefined, so 16 parity bytes get their own mask. With 10, hi uses
    // two bytes: topShift is 8 and mask 0xFFFF.
    const OdUInt64 mask = (twoT == 16) ? ~OdUInt64(0) : (OdUInt64(1) << (8 * (twoT - 8))) - 1;
    for (int i = codec.k - 1; i >= 0; --i) {
      const OdUInt8 fb = OdUInt8(block[i] ^ (hi >> topShift));
      // hi goes first, since it takes in the top byte of lo before lo is shifted.
      hi = (((hi << 8) | (lo >> 56)) & mask) ^ codec.feedback[fb][1];
      lo = (lo << 8) ^ codec.feedback[fb][0];
    }
  }
  const OdUInt8* parity = block + codec.k;
  for (int j = 0; j < twoT; ++j) {
    const OdUInt64 word = j < 8 ? lo : hi;
    if (OdUInt8(word >> (8 * (j % 8))) != parity[j]) return false;
  }
  return true;
}

}  // namespace

// Divides the data by the generator, highest degree first, and leaves the remainder as parity.
// When the feedback is zero the register only shifts, as zero has no logarithm.
void encodeReedSolomonBlock(const OdDwgR21ReedSolomon& codec, const OdUInt8* data, OdUInt8* parity) {
  const int twoT = codec.twoT;
  OdUInt8 b[OdDwgR21ReedSolomon::kMaxParity] = {};
  for (int i = codec.k - 1; i >= 0; --i) {
    const OdUInt8 f = codec.logOf[data[i] ^ b[twoT - 1]];
    if (f != OdDwgR21ReedSolomon::kNoLog) {
      for (int j = twoT - 1; j > 0; --j) {
        const OdUInt8 g = codec.generatorLog[j];
        b[j] = g != OdDwgR21ReedSolomon::kNoLog ? OdUInt8(b[j - 1] ^ codec.alpha[codec.modulo[g + f]]) : b[j - 1];
      }
      b[0] = codec.alpha[codec.modulo[codec.generatorLog[0] + f]];
    } else {
      for (int j = twoT - 1; j > 0; --j) b[j] = b[j - 1];
      b[0] = 0;
    }
  }
  std::memcpy(parity, b, size_t(twoT));
}

// Returns 0 for an intact block, the number of bytes corrected, or -1 when the errors can't be
// located; block is changed only on success.
int decodeReedSolomon(const OdDwgR21ReedSolomon& codec, OdUInt8* block) {
  constexpr int kMax = OdDwgR21ReedSolomon::kMaxParity;
  if (parityMatches(codec, block)) return 0;
  const int twoT = codec.twoT;
  const int k = codec.k;
  OdUInt8 c[255];
  std::memcpy(c, block + k, size_t(twoT));
  std::memcpy(c + twoT, block, size_t(k));

  // Syndromes S_1..S_2t by Horner's rule.
  OdUInt8 s[kMax] = {};
  bool any = false;
  for (int i = 0; i < twoT; ++i) {
    const int step = i + 1;  // log of alpha^(i+1)
    OdUInt8 v = 0;
    // v becomes c evaluated at alpha^(i+1). A valid codeword is a multiple of the generator and
    // gives zero at all these roots.
    for (int j = 254; j >= 0; --j) {
      v = (v ? codec.alpha[codec.modulo[codec.logOf[v] + step]] : 0) ^ c[j];
    }
    s[i] = v;
    any |= v != 0;
  }
  if (!any) return 0;

  // Berlekamp-Massey: error locator lambda of degree L.
  OdUInt8 lambda[kMax + 1] = {1};
  OdUInt8 prev[kMax + 1] = {1};
  int L = 0;
  int shift = 1;
  OdUInt8 lastD = 1;
  for (int n = 0; n < twoT; ++n) {
    OdUInt8 d = s[n];
    for (int i = 1; i <= L; ++i) d ^= mul(codec, lambda[i], s[n - i]);
    if (!d) {
      ++shift;
      continue;
    }
    const OdUInt8 factor = divide(codec, d, lastD);
    OdUInt8 saved[kMax + 1];
    std::memcpy(saved, lambda, sizeof(saved));
    for (int i = 0; i + shift <= kMax; ++i) lambda[i + shift] ^= mul(codec, factor, prev[i]);
    // The locator is too short for the syndromes seen so far, so it grows, and its copy from
    // before this step serves later corrections. A non-zero S_1 at n = 0 takes L from 0 to 1.
    if (2 * L <= n) {
      L = n + 1 - L;
      std::memcpy(prev, saved, sizeof(prev));
      lastD = d;
      shift = 1;
    } else {
      ++shift;
    }
  }
  // 2t syndromes can determine at most t errors.
  if (L > codec.t) return -1;
  for (int i = L + 1; i <= kMax; ++i)
    if (lambda[i]) return -1;

  // Chien search: lambda(alpha^-j) = 0 marks an error at degree j.
  int positions[kMax];
  int roots = 0;
  for (int j = 0; j < 255; ++j) {
    const int inv = (255 - j) % 255;  // log of alpha^-j
    OdUInt8 v = lambda[0];
    for (int i = 1; i <= L; ++i) {
      if (lambda[i]) v ^= codec.alpha[codec.modulo[codec.logOf[lambda[i]] + inv * i % 255]];
    }
    if (!v) {
      if (roots == L) return -1;
      positions[roots++] = j;
    }
  }
  // Fewer roots than the degree means that no pattern of up to t errors fits.
  if (roots != L) return -1;

  // Forney: omega = S(x) lambda(x) mod x^2t; e = omega(X^-1) / lambda'(X^-1) for a code with first root alpha.
  OdUInt8 omega[kMax] = {};
  for (int i = 0; i < twoT; ++i) {
    OdUInt8 v = 0;
    for (int j = 0; j <= i && j <= L; ++j) v ^= mul(codec, lambda[j], s[i - j]);
    omega[i] = v;
  }
  OdUInt8 fixes[kMax];
  for (int r = 0; r < roots; ++r) {
    const int inv = (255 - positions[r]) % 255;
    OdUInt8 num = 0;
    for (int i = 0; i < twoT; ++i) {
      if (omega[i]) num ^= codec.alpha[codec.modulo[codec.logOf[omega[i]] + inv * i % 255]];
    }
    OdUInt8 den = 0;  // odd terms of lambda give the formal derivative
    for (int i = 1; i <= L; i += 2) {
      if (lambda[i]) den ^= codec.alpha[codec.modulo[codec.logOf[lambda[i]] + inv * (i - 1) % 255]];
    }
    if (!den) return -1;
    fixes[r] = divide(codec, num, den);
  }
  for (int r = 0; r < roots; ++r) c[positions[r]] ^= fixes[r];
  std::memcpy(block + k, c, size_t(twoT));
  std::memcpy(block, c + twoT, size_t(k));
  return roots;
}

// Rounds up: with k = 251, a length of 252 needs 2 codewords, and 0 needs none.
OdUInt64 reedSolomonBlockCount(const OdDwgR21ReedSolomon& codec, OdUInt64 length) {
  return (length + OdUInt64(codec.k) - 1) / OdUInt64(codec.k);
}

// Byte j of codeword b goes to b + j * n: with 4 codewords, byte 2 of codeword 1 lands at 9.
// Damage to up to n adjacent bytes thus touches a codeword at most once. destination needs n * 255
// bytes, and filler must supply up to k - 1 bytes for a short last codeword.
void encodeReedSolomonInterleaved(OdUInt8* destination, const OdUInt8* source, OdUInt64 length,
                                  const OdDwgR21ReedSolomon& codec, const OdUInt8* filler) {
  const OdUInt64 n = reedSolomonBlockCount(codec, length);
  const OdUInt64 k = OdUInt64(codec.k);
  OdUInt8 block[255];
  for (OdUInt64 b = 0; b < n; ++b) {
    const OdUInt64 start = b * k;
    const OdUInt64 have = length - start < k ? length - start : k;
    std::memcpy(block, source + start, size_t(have));
    if (have < k) std::memcpy(block + have, filler, size_t(k - have));
    encodeReedSolomonBlock(codec, block, block + k);
    for (int j = 0; j < 255; ++j) destination[b + OdUInt64(j) * n] = block[j];
  }
}

// blockCount is the stride of the matrix and must be the encoder's count. Writes at most wanted
// bytes and returns how many of the codewords covering them couldn't be repaired; their data bytes
// are copied as stored.
OdUInt64 decodeReedSolomonInterleaved(OdUInt8* destination, const OdUInt8* source, OdUInt64 wanted, OdUInt64 blockCount,
                                      const OdDwgR21ReedSolomon& codec) {
  const OdUInt64 k = OdUInt64(codec.k);
  const int twoT = codec.twoT;
  OdUInt64 failed = 0;
  if (blockCount * k < wanted) wanted = blockCount * k;
  // Parity of a batch of codewords recomputed row by row (rows are contiguous in the matrix and the
  // codewords' registers independent); only codewords whose parity differs are decoded one by one.
  constexpr OdUInt64 kBatch = 64;
  OdUInt64 lo[kBatch];
  OdUInt64 hi[kBatch];
  const int loBytes = twoT < 8 ? twoT : 8;
  const int hiBytes = twoT - loBytes;
  const OdUInt64 loMask = loBytes == 8 ? ~OdUInt64(0) : (OdUInt64(1) << (8 * loBytes)) - 1;
  const OdUInt64 hiMask = hiBytes == 8 ? ~OdUInt64(0) : (OdUInt64(1) << (8 * hiBytes)) - 1;
  for (OdUInt64 first = 0; first < blockCount && first * k < wanted; first += kBatch) {
    const OdUInt64 count = blockCount - first < kBatch ? blockCount - first : kBatch;
    for (OdUInt64 b = 0; b < count; ++b) lo[b] = hi[b] = 0;
    // Counts from k - 1 down to 0 with an unsigned index, feeding the highest degree first as the
    // encoder does.
    for (OdUInt64 j = k; j-- > 0;) {
      const OdUInt8* row = source + first + j * blockCount;
      if (!hiBytes) {
        for (OdUInt64 b = 0; b < count; ++b) {
          const OdUInt8 fb = OdUInt8(row[b] ^ (lo[b] >> (8 * (loBytes - 1))));
          lo[b] = ((lo[b] << 8) & loMask) ^ codec.feedback[fb][0];
        }
      } else {
        for (OdUInt64 b = 0; b < count; ++b) {
          const OdUInt8 fb = OdUInt8(row[b] ^ (hi[b] >> (8 * (hiBytes - 1))));
          hi[b] = (((hi[b] << 8) | (lo[b] >> 56)) & hiMask) ^ codec.feedback[fb][1];
          lo[b] = (lo[b] << 8) ^ codec.feedback[fb][0];
        }
      }
    }
    for (OdUInt64 b = 0; b < count; ++b) {
      const OdUInt64 index = first + b;
      const OdUInt64 at = index * k;
      if (at >= wanted) break;
      // The last codeword may be wanted only in part: 300 bytes with k = 251 take 49 from the
      // second.
      const OdUInt64 take = wanted - at < k ? wanted - at : k;
      bool clean = true;
      for (int j = 0; j < twoT && clean; ++j) {
        const OdUInt64 word = j < 8 ? lo[b] : hi[b];
        clean = OdUInt8(word >> (8 * (j % 8))) == source[index + (k + OdUInt64(j)) * blockCount];
      }
      if (clean) {
        for (OdUInt64 j = 0; j < take; ++j) destination[at + j] = source[index + j * blockCount];
      } else {
        OdUInt8 block[255];
        for (int j = 0; j < 255; ++j) block[j] = source[index + OdUInt64(j) * blockCount];
        if (decodeReedSolomon(codec, block) < 0) ++failed;
        std::memcpy(destination + at, block, size_t(take));
      }
    }
  }
  return failed;
}

// Writes 2t parity bytes for each codeword, in order. The filler completes a short last codeword
// for the calculation but isn't stored, so checking that parity takes the same filler.
void encodeReedSolomon(const OdUInt8* data, OdUInt64 length, const OdDwgR21ReedSolomon& codec, OdUInt8* parity,
                       const OdUInt8* filler) {
  const OdUInt64 n = reedSolomonBlockCount(codec, length);
  const OdUInt64 k = OdUInt64(codec.k);
  OdUInt8 block[255];
  for (OdUInt64 b = 0; b < n; ++b) {
    const OdUInt64 start = b * k;
    const OdUInt64 have = length - start < k ? length - start : k;
    const OdUInt8* run = data + start;
    if (have < k) {
      std::memcpy(block, run, size_t(have));
      std::memcpy(block + have, filler, size_t(k - have));
      run = block;
    }
    encodeReedSolomonBlock(codec, run, parity + b * OdUInt64(codec.twoT));
  }
}
