// LZ format of the R21 container: the instruction shapes, the shuffled literal order, hostile streams
// and round trips through the encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "fileio/dwg/r21/OdDwgR21LzCodec.h"
#include "runtime/errors/OdError.h"

namespace fileio_r21_lz_codec_test {

namespace {

using Bytes = std::vector<OdUInt8>;

// Decodes into a buffer of the given capacity; the result is trimmed to what was written.
Bytes decode(const Bytes& stream, size_t capacity) {
  OdDwgR21LzCodec codec;
  // The extra byte past the capacity is a sentinel: it still reads 0xCC after the call unless the
  // decoder wrote one byte too far.
  Bytes out(capacity + 1, 0xCC);
  const OdUInt64 n = codec.decompressR21Data(stream.data(), stream.size(), out.data(), capacity);
  EXPECT_EQ(out[capacity], 0xCC) << "wrote past the capacity";
  out.resize(size_t(n));
  return out;
}

Bytes roundTrip(const Bytes& input) {
  OdDwgR21LzCodec codec;
  Bytes packed;
  codec.compressR21Data(input.data(), input.size(), packed);
  return decode(packed, input.size());
}

OdResult codeOf(const Bytes& stream, size_t capacity) {
  try {
    decode(stream, capacity);
  } catch (const OdError& e) {
    return e.code();
  }
  return eOk;
}

TEST(R21LzCodec, LiteralOrderOfWholeGroupsAndRemainders) {
  // Two whole 32-byte groups and a remainder of five. Each stored byte holds its own index, so a
  // plain byte names the place it came from.
  Bytes stored(64 + 5);
  std::iota(stored.begin(), stored.end(), 0);
  Bytes plain(stored.size());
  copyR21Literals(plain.data(), stored.data(), stored.size());
  // Each 32-byte group stores its 8-byte units last first.
  EXPECT_EQ(plain[0], 24);
  EXPECT_EQ(plain[8], 16);
  EXPECT_EQ(plain[31], 7);
  EXPECT_EQ(plain[32], 56);
  // A remainder of five: 4, 0-3.
  EXPECT_EQ((Bytes(plain.begin() + 64, plain.end())), (Bytes{68, 64, 65, 66, 67}));

  // Storing is the inverse for every length, so every remainder row is a permutation.
  for (size_t n = 0; n <= 100; ++n) {
    Bytes source(n);
    // Counting from 1 keeps the values distinct and non-zero up to 100, so a place left unwritten
    // shows as 0.
    std::iota(source.begin(), source.end(), 1);
    Bytes packed(n), back(n);
    storeR21Literals(packed.data(), source.data(), n);
    copyR21Literals(back.data(), packed.data(), n);
    EXPECT_EQ(back, source) << n;
  }
}

TEST(R21LzCodec, DecodesTheInstructionShapes) {
  struct Case {
    const char* name;
    Bytes stream;
    Bytes expected;
  };
  // The length takes five more bytes: low nibble 15 stands for 23, 0xFF adds 255 and goes on, the
  // word 0xFFFF adds 65535 and goes on, and the word 2 ends it, 65815 literals in all.
  Bytes longRun = {0x0F, 0xFF, 0xFF, 0xFF, 0x02, 0x00};
  const size_t longCount = 23 + 255 + 65535 + 2;
  Bytes longExpected(longCount);
  for (size_t i = 0; i < longCount; ++i) longRun.push_back(OdUInt8(i));
  copyR21Literals(longExpected.data(), longRun.data() + 6, longCount);

  Bytes back22 = {0x20, 0, 0, 0x07, 1, 2, 3, 4, 5, 6, 7};  // seven literals, stored 6, 5, 1-4, 0
  const Bytes lit7 = {7, 6, 2, 3, 4, 5, 1};
  Bytes twentyTwo = {0x0E};  // 22 literals: 21, 20, 16-19, 8-15, 0-7
  for (int i = 0; i < 22; ++i) twentyTwo.push_back(OdUInt8(100 + i));
  Bytes plain22(22);
  copyR21Literals(plain22.data(), twentyTwo.data() + 1, 22);

  auto cat = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Copies one byte at a time from the growing result, so a length above the offset reuses bytes
  // just added: offset 1 and length 3 repeat the last byte three times.
  auto repeat = [](const Bytes& head, size_t offset, size_t length) {
    Bytes r = head;
    for (size_t i = 0; i < length; ++i) r.push_back(r[r.size() - offset]);
    return r;
  };
  // Worked offsets and lengths: 0x35, 0x08 is 5 + 16 + 1 = 22 back. 0xF3 right after literals is
  // 15 bytes from 3 + 1 back, but after a copy that brings no literals it reads two more bytes and
  // copies 22. 0x14, 0x09 copies 4 + 3 bytes from 9 + 1 back, and 0x29 copies 256 + 8 + 1. In
  // 0x30, 0x02 the low bits of the operand are the count of the two literals that follow.
  const Case cases[] = {
      {"header literals come out reversed",
       {0x20, 0, 0, 3, 0xB0, 0xB1, 0xB2, 0x30, 0x00},
       {0xB2, 0xB1, 0xB0, 0xB0, 0xB0, 0xB0}},
      {"extended literal length", longRun, longExpected},
      {"0x35 copies 3 bytes from 22 back", cat(twentyTwo, {0x35, 0x08}), repeat(plain22, 22, 3)},
      {"0xF3 after a literal run is the short form", cat(twentyTwo, {0xF3, 0x00}), repeat(plain22, 4, 15)},
      {"0xF3 after a copy without literals is the long form", cat(twentyTwo, {0x30, 0x00, 0xF3, 0x03, 0x00}),
       repeat(repeat(plain22, 1, 3), 4, 22)},
      {"long form with bit 7 adds 16", cat(twentyTwo, {0x03, 0x03, 0x80}), repeat(plain22, 4, 38)},
      {"0x10 form", cat(twentyTwo, {0x14, 0x09, 0x00}), repeat(plain22, 10, 7)},
      {"0x20 form takes its offset as is", cat(twentyTwo, {0x23, 0x05, 0x00, 0x08}), repeat(plain22, 5, 11)},
      {"0x28 form adds 256", cat(twentyTwo, {0x29, 0x01, 0x00, 0x01, 0x00}), repeat(plain22, 2, 265)},
      {"a control byte carries the next literal count", cat(cat(twentyTwo, {0x30, 0x02}), {0xAA, 0xBB}),
       cat(repeat(plain22, 1, 3), {0xBB, 0xAA})},
      {"seven header literals", back22, lit7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.stream, c.expected.size()), c.expected);
  }
}

TEST(R21LzCodec, HostileStreamsRaiseInvalidInputWithoutWritingPastTheOutput) {
  Bytes eight = {0x00, 1, 2, 3, 4, 5, 6, 7, 8};  // eight literals
  auto with = [&](const Bytes& tail) {
    Bytes s = eight;
    s.insert(s.end(), tail.begin(), tail.end());
    return s;
  };
  struct Case {
    const char* name;
    Bytes stream;
    size_t capacity;
  };
  // Capacities are generous except where the output end is the point: eight bytes plus a copy of
  // three pass 10 by one. 0x05 asks for 13 literals and finds three. A zero offset is tested with
  // the 0x20 form, whose offset is used without adding one.
  const Case cases[] = {
      {"copy reaching before the output start", with({0x30, 0x10}), 64},  // offset 33 of 8 written
      {"copy passing the output end", with({0x30, 0x00}), 10},
      {"literal run passing the output end", eight, 7},
      {"literal run longer than the input", {0x05, 1, 2, 3}, 64},
      {"copy with a zero offset", with({0x23, 0x00, 0x00, 0x08}), 64},
      {"short copy without its operand", with({0x30}), 64},
      {"0x28 copy cut before its last operand", with({0x28, 0x01, 0x00, 0x00}), 1024},
      {"extended length without its byte", {0x0F}, 64},
      {"extended length cut inside a word", {0x0F, 0xFF, 0xFF}, 1 << 20},
      {"header cut short", {0x20, 0x00, 0x01}, 64},
      {"a copy first", {0x35, 0x08}, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(codeOf(c.stream, c.capacity), eInvalidInput);
  }
}

TEST(R21LzCodec, EncoderRoundTripsAndCompresses) {
  std::mt19937 rng(5);
  Bytes random(50000);
  for (OdUInt8& b : random) b = OdUInt8(rng());
  std::string text;
  while (text.size() < 70000) text += "AcDbEntity LINE 0 AcDbLine 10 " + std::to_string(text.size() % 977) + " ";
  Bytes words(text.begin(), text.end());
  Bytes zeros(200000, 0);
  Bytes farRepeat(30000);  // matches beyond 0x2001 bytes back, and back-references near 0xFFFF
  // The second half repeats the random first half, so its long matches lie exactly 15000 bytes
  // back.
  for (size_t i = 0; i < farRepeat.size(); ++i) farRepeat[i] = OdUInt8(i < 15000 ? rng() : farRepeat[i - 15000]);
  for (const Bytes* input : {&random, &words, &zeros, &farRepeat}) {
    EXPECT_EQ(roundTrip(*input), *input);
  }
  OdDwgR21LzCodec codec;
  Bytes packed;
  codec.compressR21Data(words.data(), words.size(), packed);
  EXPECT_LT(packed.size(), words.size() / 4);
  // packed still holds the previous result, so the bound also needs the encoder to replace the old
  // contents.
  codec.compressR21Data(zeros.data(), zeros.size(), packed);
  EXPECT_LT(packed.size(), 100u);

  // Short inputs and every literal count around the length-byte thresholds.
  for (size_t n : {0, 1, 2, 3, 4, 7, 8, 9, 22, 23, 24, 277, 278, 279, 65812, 65813, 65814}) {
    // The length coding grows at 23, at 23 + 255 = 278 and at 278 + 65535 = 65813; random bytes
    // keep the input mostly literal, and each threshold is tried one below and one above.
    Bytes input(n);
    for (OdUInt8& b : input) b = OdUInt8(rng());
    EXPECT_EQ(roundTrip(input), input) << n;
  }
  // Literal runs of every length between copies.
  Bytes mixed;
  // The 20 fixed bytes return after each run and offer a copy, so the random run before them is
  // left as literals; 70 reaches two whole groups and a remainder of six.
  for (int run = 1; run <= 70; ++run) {
    for (int i = 0; i < run; ++i) mixed.push_back(OdUInt8(rng()));
    for (int i = 0; i < 20; ++i) mixed.push_back(OdUInt8(i));
  }
  EXPECT_EQ(roundTrip(mixed), mixed);
}

}  // namespace

}  // namespace fileio_r21_lz_codec_test
