// LZ codec of the paged DWG container: exact encodings, round trips and hostile streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "fileio/dwg/r18/OdDwgR18LzCodec.h"
#include "runtime/errors/OdError.h"

namespace fileio_r18_lz_codec_test {

namespace {

using Bytes = std::vector<OdUInt8>;

Bytes compress(const Bytes& input) {
  static OdDwgR18LzCodec codec;
  OdArray<OdUInt8> out;
  codec.compressR18Data(input.data(), static_cast<OdUInt32>(input.size()), out);
  return Bytes(out.begin(), out.end());
}

Bytes decompress(const Bytes& stream, OdUInt32 capacity) {
  Bytes out(capacity + 1);  // never empty, so data() is a real pointer
  const OdUInt32 n =
      OdDwgR18LzCodec::decompressR18Data(stream.data(), static_cast<OdUInt32>(stream.size()), out.data(), capacity);
  out.resize(n);
  return out;
}

Bytes randomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (auto& x : b) x = static_cast<OdUInt8>(gen());
  return b;
}

Bytes tail(const Bytes& b, size_t n) { return Bytes(b.end() - n, b.end()); }

TEST(R18LzCodec, EncodesTheDocumentedForms) {
  EXPECT_EQ(compress({}), (Bytes{0x11, 0, 0}));
  EXPECT_EQ(decompress({0x11, 0, 0}, 16), Bytes{});

  // 1000 equal bytes: five literals (the first match is at position 5), one copy of 995 at offset 1.
  const Bytes same(1000, 'a');
  const Bytes expected{0x02, 'a', 'a', 'a', 'a', 'a', 0x20, 0x00, 0x00, 0x00, 0xC5, 0x00, 0x00, 0x11, 0x00, 0x00};
  EXPECT_EQ(compress(same), expected);
  EXPECT_EQ(decompress(expected, 1000), same);

  // Literal-run prefixes of inputs without any match.
  struct Run {
    size_t length;
    Bytes prefix;
  };
  for (const Run& run : {Run{4, {0x01}}, Run{18, {0x0F}}, Run{19, {0x00, 0x01}}, Run{274, {0x00, 0x00, 0x01}}}) {
    Bytes input(run.length);
    input = randomBytes(run.length, 5);  // no 3-byte repeat with this seed
    const Bytes out = compress(input);
    SCOPED_TRACE(run.length);
    ASSERT_EQ(out.size(), run.prefix.size() + run.length + 3);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + run.prefix.size()), run.prefix);
    EXPECT_EQ(tail(out, 3), (Bytes{0x11, 0, 0}));
    EXPECT_EQ(decompress(out, static_cast<OdUInt32>(run.length)), input);
  }
}

TEST(R18LzCodec, CopyFormsByOffsetAndLength) {
  // A block repeated at a chosen distance over zeros: its repeat is the one copy of that distance.
  struct Case {
    OdUInt32 distance;
    OdUInt32 length;
    Bytes copy;  // opcode, length extension and offset bytes of the copy
  };
  const Case cases[] = {
      {0x400, 14, {0xFC, 0xFF}},  // the short form still reaches 0x400
      {0x401, 14, {0x2C, 0x00, 0x10}}, {0x4000, 33, {0x3F, 0xFC, 0xFF}}, {0x4000, 34, {0x20, 0x01, 0xFC, 0xFF}},
      {0x4001, 9, {0x17, 0x04, 0x00}}, {0x8000, 9, {0x1F, 0x00, 0x00}},  {0x8000, 40, {0x18, 31, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " " << c.length);
    Bytes block = randomBytes(c.length, c.distance + c.length);
    block[0] = 0xAA;
    // Eight filler bytes, the block cut or padded to the distance, and the block again.
    Bytes input(8 + c.distance + block.size(), 0);
    std::fill_n(input.begin(), 8, 0x55);
    std::copy_n(block.begin(), std::min<size_t>(block.size(), c.distance), input.begin() + 8);
    std::copy(block.begin(), block.end(), input.begin() + 8 + c.distance);
    Bytes after = randomBytes(40, 7);
    after[0] = 0xBB;
    input.insert(input.end(), after.begin(), after.end());

    const Bytes out = compress(input);
    EXPECT_EQ(decompress(out, static_cast<OdUInt32>(input.size())), input);
    EXPECT_NE(std::search(out.begin(), out.end(), c.copy.begin(), c.copy.end()), out.end());
  }
}

TEST(R18LzCodec, RoundTripsVariedData) {
  std::vector<std::pair<std::string, Bytes>> inputs;
  inputs.emplace_back("four bytes", Bytes{1, 2, 3, 4});
  inputs.emplace_back("random", randomBytes(100000, 1));
  inputs.emplace_back("zeros", Bytes(0x7400, 0));
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "LINE " + std::to_string(i % 97) + " layer-" + std::to_string(i % 5) + "\n";
  inputs.emplace_back("text", Bytes(text.begin(), text.end()));
  for (OdUInt8 period = 2; period <= 9; ++period) {
    Bytes periodic(5000);
    for (size_t i = 0; i < periodic.size(); ++i) periodic[i] = static_cast<OdUInt8>((i % period) * 31 + 1);
    inputs.emplace_back("period " + std::to_string(period), periodic);
  }
  // Repeats further back than the format reaches, and near its limit.
  Bytes far = randomBytes(0xC100, 2);
  const Bytes head(far.begin(), far.begin() + 300);
  far.insert(far.end(), head.begin(), head.end());
  inputs.emplace_back("far repeat", far);
  Bytes near = randomBytes(0xBFF0, 3);
  near.insert(near.end(), near.begin() + 16, near.begin() + 400);
  inputs.emplace_back("repeat at the offset limit", near);
  // Sparse records: small numbers among zeros, like object data.
  Bytes sparse(60000, 0);
  std::mt19937 gen(4);
  for (size_t i = 0; i < sparse.size(); i += 1 + gen() % 12) sparse[i] = static_cast<OdUInt8>(gen() % 5);
  inputs.emplace_back("sparse", sparse);

  for (const auto& [name, input] : inputs) {
    SCOPED_TRACE(name);
    const Bytes out = compress(input);
    EXPECT_EQ(decompress(out, static_cast<OdUInt32>(input.size())), input);
  }
  EXPECT_LT(compress(inputs[2].second).size(), 200u);
}

TEST(R18LzCodec, RejectsInputsItCannotExpress) {
  OdDwgR18LzCodec codec;
  OdArray<OdUInt8> out;
  const OdUInt8 three[] = {1, 2, 3};
  try {
    codec.compressR18Data(three, 3, out);
    FAIL() << "no error";
  } catch (const OdError& e) {
    EXPECT_EQ(e.code(), eInvalidInput);
  }
}

TEST(R18LzCodec, DecoderStopsAtTheEndMarker) {
  const Bytes stream{0x01, 'a', 'b', 'c', 'd', 0x11, 0x00, 0x00, 0x01, 'x', 'y', 'z', 'w'};
  EXPECT_EQ(decompress(stream, 100), (Bytes{'a', 'b', 'c', 'd'}));
  // A stream may also just end after a copy or a literal run.
  EXPECT_EQ(decompress({0x01, 'a', 'b', 'c', 'd', 0x40, 0x00}, 100), (Bytes{'a', 'b', 'c', 'd', 'd', 'd', 'd'}));
}

TEST(R18LzCodec, HostileStreamsRaiseInvalidInput) {
  struct Case {
    const char* what;
    Bytes stream;
    OdUInt32 capacity;
  };
  const Case cases[] = {
      {"back-reference before the output start", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x10}, 100},
      {"copy at the very start", {0x40, 0x00, 0x11, 0, 0}, 100},
      {"copy past the output end", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x00}, 6},
      {"copy when the output is full", {0x01, 'a', 'b', 'c', 'd', 0x40, 0x00}, 4},
      {"long copy past the output end", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x00, 0x00, 0x05, 0x00, 0x00}, 200},
      {"literal run past the output end", {0x0F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18}, 10},
      {"literal run past the input end", {0x05, 'a', 'b', 'c'}, 100},
      {"literals of a copy past the input end", {0x01, 'a', 'b', 'c', 'd', 0x43, 0x00, 'x'}, 100},
      {"literals of a copy past the output end", {0x01, 'a', 'b', 'c', 'd', 0x43, 0x00, 'x', 'y', 'z'}, 8},
      {"long literal count ends", {0x00, 0x00, 0x00}, 100},
      {"copy operand missing", {0x01, 'a', 'b', 'c', 'd', 0x45}, 100},
      {"long copy operands missing", {0x01, 'a', 'b', 'c', 'd', 0x22, 0x00}, 100},
      {"far copy operands missing", {0x01, 'a', 'b', 'c', 'd', 0x12}, 100},
      {"length extension ends", {0x01, 'a', 'b', 'c', 'd', 0x20, 0x00, 0x00}, 100},
      {"end marker cut short", {0x01, 'a', 'b', 'c', 'd', 0x11, 0x00}, 100},
      {"prefix byte after literals", {0x01, 'a', 'b', 'c', 'd', 0x05, 'e'}, 100},
      {"far copy before the start",
       {0x0F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0x12, 0, 0},
       0x10000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      decompress(c.stream, c.capacity);
      ADD_FAILURE() << "no error";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
}

TEST(R18LzCodec, TruncatedAndCorruptedStreamsNeverOverrun) {
  // Every prefix and many single-byte corruptions of a real stream either decode within the
  // capacity or raise OdError 5; the sanitizers catch any access outside the buffers.
  Bytes input = randomBytes(3000, 9);
  for (size_t i = 0; i < input.size(); i += 3) input[i] = static_cast<OdUInt8>(i % 7);
  const Bytes stream = compress(input);
  std::mt19937 gen(11);
  for (size_t cut = 0; cut <= stream.size(); cut += 7) {
    Bytes damaged(stream.begin(), stream.begin() + cut);
    if (!damaged.empty() && gen() % 2) damaged[gen() % damaged.size()] ^= static_cast<OdUInt8>(1 + gen() % 255);
    Bytes out(3000);
    try {
      const OdUInt32 n =
          OdDwgR18LzCodec::decompressR18Data(damaged.data(), static_cast<OdUInt32>(damaged.size()), out.data(), 3000);
      EXPECT_LE(n, 3000u);
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), eInvalidInput);
    }
  }
}

}  // namespace

}  // namespace fileio_r18_lz_codec_test
