// Page decoding of the R21 container: LZ expansion, Reed-Solomon decoding of data pages, and the
// two page checks, each in bytes per second of page data.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "fileio/dwg/r21/OdDwgR21Crc.h"
#include "fileio/dwg/r21/OdDwgR21LzCodec.h"
#include "fileio/dwg/r21/OdDwgR21ReedSolomon.h"

namespace {

using Bytes = std::vector<OdUInt8>;
// Times the page codecs and checks on generated pages of this size, so no drawings are needed.
// Fixed seeds give the same bytes in every run, which keeps results comparable. Packing and
// encoding are done before the timed loops, which then only expand, decode or check. Rates count
// plain page bytes, not packed or encoded ones.
constexpr size_t kPage = 0xF800;  // the usual decompressed size of an objects page

// Object-stream-like bytes: short repeated records with varying numbers.
Bytes drawingLike() {
  std::mt19937 rng(1);
  Bytes b;
  while (b.size() < kPage) {
    const std::string rec = "LINE AcDbEntity " + std::to_string(rng() % 5000) + " AcDbLine ";
    b.insert(b.end(), rec.begin(), rec.end());
    // Twelve random bytes after each text break up the repeats, so the page is neither all matches
    // nor all literals.
    for (int i = 0; i < 12; ++i) b.push_back(OdUInt8(rng()));
  }
  // The loop may overshoot by part of a record; this cuts the page to exactly 63,488 bytes.
  b.resize(kPage);
  return b;
}

// Random bytes have next to no repeats, which leaves an LZ codec almost nothing but literals.
Bytes randomBytes() {
  std::mt19937 rng(2);
  Bytes b(kPage);
  for (OdUInt8& x : b) x = OdUInt8(rng());
  return b;
}

void decompress(benchmark::State& state, const Bytes& plain) {
  OdDwgR21LzCodec codec;
  Bytes packed;
  codec.compressR21Data(plain.data(), plain.size(), packed);
  Bytes out(plain.size());
  for (auto _ : state) {
    // Nothing reads out, so the result and the memory are both marked as used, or the work could
    // be optimized away.
    benchmark::DoNotOptimize(codec.decompressR21Data(packed.data(), packed.size(), out.data(), out.size()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
  // Plain size over packed size: 63,488 bytes packed into 15,872 show 4, and a value below 1 means
  // packing made the page larger.
  state.counters["ratio"] = double(plain.size()) / double(packed.size());
}

void BM_R21DecompressDrawingLike(benchmark::State& state) { decompress(state, drawingLike()); }
void BM_R21DecompressZeros(benchmark::State& state) { decompress(state, Bytes(kPage, 0)); }
void BM_R21DecompressLiterals(benchmark::State& state) { decompress(state, randomBytes()); }

void BM_R21ReedSolomonDataPage(benchmark::State& state) {
  OdDwgR21ReedSolomon codec;
  setupReedSolomon(codec, kOdR21DataPolynomial, 8, 2);
  const Bytes data = randomBytes();
  const OdUInt64 blocks = reedSolomonBlockCount(codec, data.size());
  // Each block takes 255 bytes in the encoded matrix.
  Bytes matrix(size_t(blocks * 255));
  const Bytes filler(251, 0);
  encodeReedSolomonInterleaved(matrix.data(), data.data(), data.size(), codec, filler.data());
  Bytes out(data.size());
  for (auto _ : state) {
    // The matrix is decoded just as it was encoded, so the time is that of pages without errors.
    benchmark::DoNotOptimize(decodeReedSolomonInterleaved(out.data(), matrix.data(), out.size(), blocks, codec));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_R21PageCrc(benchmark::State& state) {
  const Bytes data = randomBytes();
  // Starts from 0 in every iteration, so each one repeats the same sum instead of continuing the
  // last.
  for (auto _ : state) benchmark::DoNotOptimize(crcR21(data.data(), data.size(), 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

void BM_R21PageChecksum(benchmark::State& state) {
  const Bytes data = randomBytes();
  for (auto _ : state) benchmark::DoNotOptimize(checksumR21Page(data.data(), data.size(), 0));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}

}  // namespace

BENCHMARK(BM_R21DecompressDrawingLike);
BENCHMARK(BM_R21DecompressZeros);
BENCHMARK(BM_R21DecompressLiterals);
BENCHMARK(BM_R21ReedSolomonDataPage);
BENCHMARK(BM_R21PageCrc);
BENCHMARK(BM_R21PageChecksum);
