// Reed-Solomon code of the R21 container: round trips, correction up to t errors per codeword,
// failure beyond it, and the column-interleaved layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>
#include <vector>

#include "fileio/dwg/r21/OdDwgR21ReedSolomon.h"

namespace fileio_r21_reed_solomon_test {

namespace {

using Bytes = std::vector<OdUInt8>;

struct CodecCase {
  const char* name;
  OdUInt32 polynomial;
  // Bytes that can be corrected per codeword; the parity takes 2t bytes, leaving k = 239 for t = 8
  // and 251 for t = 2.
  int t;
};

const CodecCase kCodecs[] = {{"system", kOdR21SystemPolynomial, 8}, {"data", kOdR21DataPolynomial, 2}};

OdDwgR21ReedSolomon makeCodec(const CodecCase& c) {
  OdDwgR21ReedSolomon codec;
  setupReedSolomon(codec, c.polynomial, 8, c.t);
  return codec;
}

// Puts random message bytes in the first k places and the parity straight behind them, which gives
// one valid codeword.
Bytes encodedBlock(const OdDwgR21ReedSolomon& codec, std::mt19937& rng) {
  Bytes block(255);
  for (int i = 0; i < codec.k; ++i) block[i] = OdUInt8(rng());
  encodeReedSolomonBlock(codec, block.data(), block.data() + codec.k);
  return block;
}

// Flips count distinct bytes, each to a different non-zero error value.
void damage(Bytes& block, int count, std::mt19937& rng) {
  // Shuffling a list of all places gives distinct ones; a place drawn twice would leave fewer
  // errors than asked for.
  std::vector<int> positions(block.size());
  std::iota(positions.begin(), positions.end(), 0);
  std::shuffle(positions.begin(), positions.end(), rng);
  for (int i = 0; i < count; ++i) block[positions[i]] ^= OdUInt8(1 + rng() % 255);
}

TEST(R21ReedSolomon, FieldAndGeneratorAreConsistent) {
  for (const CodecCase& c : kCodecs) {
    SCOPED_TRACE(c.name);
    const OdDwgR21ReedSolomon codec = makeCodec(c);
    EXPECT_EQ(codec.k, 255 - 2 * c.t);
    // alpha generates every non-zero byte once, and log inverts it.
    std::vector<bool> seen(256, false);
    // 255 values without a repeat, none of them 0, can only be all the non-zero bytes.
    for (int i = 0; i < 255; ++i) {
      ASSERT_FALSE(seen[codec.alpha[i]]) << i;
      seen[codec.alpha[i]] = true;
      EXPECT_EQ(codec.logOf[codec.alpha[i]], i);
    }
    EXPECT_FALSE(seen[0]);
  }
}

TEST(R21ReedSolomon, CorrectsUpToTErrorsPerCodewordAndRefusesMore) {
  std::mt19937 rng(7);
  for (const CodecCase& c : kCodecs) {
    SCOPED_TRACE(c.name);
    const OdDwgR21ReedSolomon codec = makeCodec(c);
    // All zeros is a codeword of a linear code, so it must pass with no correction.
    Bytes zero(255, 0);
    EXPECT_EQ(decodeReedSolomon(codec, zero.data()), 0);
    EXPECT_EQ(zero, Bytes(255, 0));
    for (int trial = 0; trial < 40; ++trial) {
      const Bytes clean = encodedBlock(codec, rng);
      Bytes block = clean;
      EXPECT_EQ(decodeReedSolomon(codec, block.data()), 0);
      for (int errors = 1; errors <= c.t; ++errors) {
        block = clean;
        damage(block, errors, rng);
        // On success the result is the number of corrected bytes, so a miscount fails as well as a
        // wrong repair.
        EXPECT_EQ(decodeReedSolomon(codec, block.data()), errors);
        EXPECT_EQ(block, clean);
      }
      // One error more than the code corrects: either refused and left exactly as received, or
      // miscorrected into another codeword; never reported as the original.
      block = clean;
      // Two codewords differ in at least 2t + 1 places, so a block with t + 1 errors can lie
      // within t of another codeword but never of the original.
      damage(block, c.t + 1, rng);
      const Bytes received = block;
      const int result = decodeReedSolomon(codec, block.data());
      if (result < 0)
        EXPECT_EQ(block, received);
      else
        EXPECT_NE(block, clean);
    }
  }
}

TEST(R21ReedSolomon, BeyondCorrectionMostBlocksAreRefusedUntouched) {
  // With 2t + 1 errors the decoder must mostly see that the block is beyond repair.
  std::mt19937 rng(11);
  const OdDwgR21ReedSolomon codec = makeCodec(kCodecs[0]);
  int refused = 0;
  for (int trial = 0; trial < 50; ++trial) {
    Bytes block = encodedBlock(codec, rng);
    // For t = 8 that is 17 errors, the least distance between two codewords, so an occasional
    // block may land near another one; hence a bound of 40 out of 50.
    damage(block, 2 * codec.t + 1, rng);
    const Bytes received = block;
    if (decodeReedSolomon(codec, block.data()) < 0) {
      ++refused;
      EXPECT_EQ(block, received);
    }
  }
  EXPECT_GT(refused, 40);
}

TEST(R21ReedSolomon, InterleavedLayoutPutsByteJOfCodewordBAtBPlusJTimesN) {
  const OdDwgR21ReedSolomon codec = makeCodec(kCodecs[1]);
  // Codeword 1 holds data bytes 251 to 299, 49 of them, so its last is in column 48 and filler
  // starts in column 49.
  Bytes data(300);
  for (size_t i = 0; i < data.size(); ++i) data[i] = OdUInt8(i * 7 + 1);
  const Bytes filler(255, 0xEE);
  ASSERT_EQ(reedSolomonBlockCount(codec, data.size()), 2u);
  Bytes matrix(2 * 255);
  encodeReedSolomonInterleaved(matrix.data(), data.data(), data.size(), codec, filler.data());
  EXPECT_EQ(matrix[0], data[0]);
  EXPECT_EQ(matrix[2], data[1]);
  EXPECT_EQ(matrix[1], data[251]);
  EXPECT_EQ(matrix[1 + 2 * 48], data[299]);
  EXPECT_EQ(matrix[1 + 2 * 49], 0xEE);  // the short codeword is completed with filler

  Bytes out(data.size());
  EXPECT_EQ(decodeReedSolomonInterleaved(out.data(), matrix.data(), out.size(), 2, codec), 0u);
  EXPECT_EQ(out, data);
}

TEST(R21ReedSolomon, InterleavingSpreadsABurstSoItIsCorrected) {
  const OdDwgR21ReedSolomon codec = makeCodec(kCodecs[0]);
  std::mt19937 rng(3);
  // Ten bytes short of three full codewords, so the last one is completed with filler.
  Bytes data(3 * 239 - 10);
  for (OdUInt8& b : data) b = OdUInt8(rng());
  const Bytes filler(255, 0);
  Bytes matrix(3 * 255);
  encodeReedSolomonInterleaved(matrix.data(), data.data(), data.size(), codec, filler.data());
  struct BurstCase {
    size_t start;
    size_t length;
    OdUInt64 failedBlocks;
  };
  // 8 x N consecutive bytes hit each codeword eight times; one more byte is too many for one.
  for (const BurstCase& b :
       {BurstCase{0, 24, 0}, BurstCase{100, 24, 0}, BurstCase{741, 24, 0}, BurstCase{200, 25, 1}}) {
    // The burst from 741 ends at 765, the end of the matrix, so it falls wholly in the parity
    // columns.
    SCOPED_TRACE(b.start);
    Bytes hit = matrix;
    for (size_t i = b.start; i < b.start + b.length; ++i) hit[i] ^= 0x5A;
    Bytes out(data.size());
    const OdUInt64 failed = decodeReedSolomonInterleaved(out.data(), hit.data(), out.size(), 3, codec);
    if (b.failedBlocks == 0) {
      EXPECT_EQ(failed, 0u);
      EXPECT_EQ(out, data);
    } else {
      // 25 bytes from 200 give codeword 2 nine errors. Such a word may be refused or miscorrected,
      // so only the wrong output is certain, not the failure count.
      EXPECT_NE(out, data);
    }
  }
}

TEST(R21ReedSolomon, SeparateParityMatchesBlockParityPerRun) {
  const OdDwgR21ReedSolomon codec = makeCodec(kCodecs[1]);
  // 600 bytes make runs of 251, 251 and 98, each with its own four parity bytes.
  Bytes data(600);
  for (size_t i = 0; i < data.size(); ++i) data[i] = OdUInt8(i ^ (i >> 3));
  const Bytes filler(251, 0x11);
  Bytes parity(3 * 4);
  encodeReedSolomon(data.data(), data.size(), codec, parity.data(), filler.data());
  for (int b = 0; b < 3; ++b) {
    // Must be prefilled with the value of filler: the third run's parity was computed over 98 data
    // bytes and 153 filler bytes.
    Bytes block(255, 0x11);
    std::copy_n(data.begin() + b * 251, std::min<size_t>(251, data.size() - b * 251), block.begin());
    std::copy_n(parity.begin() + b * 4, 4, block.begin() + 251);
    EXPECT_EQ(decodeReedSolomon(codec, block.data()), 0) << b;
  }
}

}  // namespace

}  // namespace fileio_r21_reed_solomon_test
