// Loading real drawings of the shared corpus (skipped when it is absent): whole DWG and DXF loads by
// format, a generated DXF of many simple entities, and reading every group of an ASCII and a binary
// DXF file through the DXF filers.

#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <type_traits>

#include "database/core/OdDbDatabase.h"
#include "app/OdEngineModules.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDbAsciiDxfFilerImpl.h"
#include "database/filers/OdDbBinaryDxfFilerImpl.h"
#include "fileio/dwg/OdStreamWithCrc.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

namespace {

using bench::Engine;

// Measures loading at three depths: whole drawings into a database, the bare reading of DXF groups
// through a filer, and the checksum alone. Files are read into memory before the timed loops, so
// disk access is not counted, and a file that cannot be opened turns its benchmark into a skipped
// one. Whole loads, from files or generated text, share one timing loop. The engine is set up once
// per benchmark call, ahead of the loop, and outlives the objects made in it.
bool readDrawing(const char* name, std::string& out) {
  std::ifstream in(std::string(RASTOVA_TESTDATA_DIR) + "/drawings/" + name, std::ios::binary);
  // The output string is left as it was on failure, so callers have to test the result before
  // using the bytes.
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The database is created and released inside the loop, so the time covers tearing it down as well
// as loading it. The rate is in bytes of the source file, which lets files of different sizes be
// compared.
void loadBytes(benchmark::State& state, std::string& bytes) {
  Engine engine;
  for (auto _ : state) {
    OdDbDatabasePtr db = bench::loadDrawingBytes(bytes);
    benchmark::DoNotOptimize(db.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// Nothing here depends on the format: the bytes go as they are to the common loader, which is why
// the DXF benchmarks can call this too.
void BM_LoadDwg(benchmark::State& state, const char* name) {
  std::string bytes;
  if (!readDrawing(name, bytes)) {
    state.SkipWithError("no test drawings");
    // Leaves before an engine is started for a benchmark that has nothing to load.
    return;
  }
  loadBytes(state, bytes);
}
BENCHMARK_CAPTURE(BM_LoadDwg, r14, "example_r14.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDwg, r2000, "example_2000.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDwg, r2000_circles, "libopencad_24127_circles_128_lines.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDwg, r2004, "example_2004.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDwg, r2007, "example_2007.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDwg, r2010, "example_2010.dwg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDwg, r2013, "example_2013.dwg")->Unit(benchmark::kMillisecond);

// Whole DXF loads go through the same dispatch.
void BM_LoadDxf(benchmark::State& state, const char* name) { BM_LoadDwg(state, name); }
BENCHMARK_CAPTURE(BM_LoadDxf, r2000, "example_2000.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r14, "example_r14.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r2000_binary, "example_2000_binary.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r12, "example_r12.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r13, "example_r13.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r2004, "example_2004.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r2007, "example_2007.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r2010, "example_2010.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r2013, "example_2013.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LoadDxf, r2000_polyline3d, "2000_PolyLine3D.dxf")->Unit(benchmark::kMillisecond);

// An ASCII DXF of many simple entities (lines, circles, arcs, points and texts on a few layers),
// about 60 bytes a group pair on average: the per-line and per-entity costs without tables or objects.
std::string manySimpleEntities(std::size_t count) {
  // The text opens directly with the entities; the layers L0 to L3 are named by the entities
  // alone, with no layer table to define them.
  std::string out = "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n";
  // snprintf returns the full length of the record, which is then used as the count to append, so
  // any record added here has to fit this buffer.
  char b[512];
  for (std::size_t i = 0; i < count; ++i) {
    // A thousand entities to a row. Entity 2345 is a line on layer L1 at x = 345 * 1.25 = 431.25
    // and y = 2 * 0.75 = 1.5.
    const double x = static_cast<double>(i % 1000) * 1.25;
    const double y = static_cast<double>(i / 1000) * 0.75;
    // Four layers against five kinds: as the two counts share no factor, each kind appears on each
    // layer, and the pattern repeats every 20 entities.
    const int layer = static_cast<int>(i % 4);
    int n = 0;
    switch (i % 5) {
      case 0:
        n = std::snprintf(b, sizeof b,
                          "  0\r\nLINE\r\n  8\r\nL%d\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n 30\r\n0.0\r\n"
                          " 11\r\n%.6f\r\n 21\r\n%.6f\r\n 31\r\n0.0\r\n",
                          layer, x, y, x + 0.5, y + 0.25);
        break;
      case 1:
        n = std::snprintf(b, sizeof b,
                          "  0\r\nCIRCLE\r\n  8\r\nL%d\r\n 62\r\n     3\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n"
                          " 30\r\n0.0\r\n 40\r\n0.3125\r\n",
                          layer, x, y);
        break;
      case 2:
        n = std::snprintf(b, sizeof b,
                          "  0\r\nARC\r\n  8\r\nL%d\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n 30\r\n0.0\r\n"
                          " 40\r\n0.5\r\n 50\r\n15.0\r\n 51\r\n285.5\r\n",
                          layer, x, y);
        break;
      case 3:
        n = std::snprintf(b, sizeof b, "  0\r\nPOINT\r\n  8\r\nL%d\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n 30\r\n0.0\r\n",
                          layer, x, y);
        break;
      // The index in the label makes each text string different.
      default:
        n = std::snprintf(b, sizeof b,
                          "  0\r\nTEXT\r\n  8\r\nL%d\r\n 10\r\n%.6f\r\n 20\r\n%.6f\r\n 30\r\n0.0\r\n"
                          " 40\r\n0.25\r\n  1\r\nLabel %zu\r\n",
                          layer, x, y, i);
        break;
    }
    out.append(b, static_cast<std::size_t>(n));
  }
  out += "  0\r\nENDSEC\r\n  0\r\nEOF\r\n";
  return out;
}

// The text is generated once before the timed loop. An argument of 100,000 gives 20,000 entities
// of each of the five kinds.
void BM_LoadGeneratedDxf(benchmark::State& state) {
  std::string bytes = manySimpleEntities(static_cast<std::size_t>(state.range(0)));
  loadBytes(state, bytes);
}
BENCHMARK(BM_LoadGeneratedDxf)->Arg(100000)->Unit(benchmark::kMillisecond);

// Carries the stream and the file version for a filer. It never yields an object, since the
// benchmark pulls groups straight from the filer.
class StreamController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

// Reads a file group by group up to its end without building a database, which separates the cost
// of parsing from that of making objects. The template argument picks the filer, and it has to
// match the file's form, ASCII or binary.
template <typename Filer>
void readDxfGroups(benchmark::State& state, const char* name) {
  std::string bytes;
  if (!readDrawing(name, bytes)) {
    state.SkipWithError("no test drawings");
    return;
  }
  // A binary DXF file begins with a 22-byte signature, of which the 18 readable characters are
  // compared. The filer is given the bytes after it; an ASCII file is passed whole.
  const bool binary = bytes.size() >= 22 && std::memcmp(bytes.data(), "AutoCAD Binary DXF", 18) == 0;
  std::string body = binary ? bytes.substr(22) : bytes;
  Engine engine;
  for (auto _ : state) {
    // A new controller, stream and filer in each iteration make every pass start at the first
    // group.
    OdSmartPtr<StreamController> controller = OdRxObjectImpl<StreamController>::createObject();
    controller->setFileVersion(OdDb::kDwgVersionR2000, 0);
    controller->attachStream(OdFlatMemStream::createOver(body.data(), body.size()).get());
    OdSmartPtr<Filer> filer = Filer::createObject();
    filer->attachController(controller.get());
    // Just the binary filer has a code width. The first group is code 0 with the text SECTION:
    // with two-byte codes, bytes 22 and 23 are both zero, while with one-byte codes byte 23 is
    // already the letter S.
    if constexpr (std::is_same_v<Filer, OdDbBinaryDxfFilerImpl>)
      filer->setCodeWidth(bytes.size() > 23 && bytes[22] == 0 && bytes[23] == 0 ? 2 : 1);
    long items = 0;
    for (;;) {
      OdResBufPtr rb = filer->readResultBuffer();
      ++items;
      // Both tests are needed, since a string EOF under another group code is ordinary data. This
      // group is the loop's one regular way out, so the input has to contain it.
      if (rb->typeCode() == 0 && rb->stringValue() == OdString(OD_T("EOF"))) break;
    }
    benchmark::DoNotOptimize(items);
  }
  // Counts the bytes the filer was given, so the signature of a binary file is left out.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
void BM_ReadAsciiDxf(benchmark::State& state, const char* name) { readDxfGroups<OdDbAsciiDxfFilerImpl>(state, name); }
void BM_ReadBinaryDxf(benchmark::State& state, const char* name) { readDxfGroups<OdDbBinaryDxfFilerImpl>(state, name); }
BENCHMARK_CAPTURE(BM_ReadAsciiDxf, r2000, "example_2000.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAsciiDxf, r13, "example_r13.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAsciiDxf, r2007, "example_2007.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBinaryDxf, r2000, "example_2000_binary.dxf")->Unit(benchmark::kMillisecond);

// The checksum of DWG object records, over blocks of an object record's size and of a section's.
void BM_Crc16(benchmark::State& state) {
  std::string bytes(static_cast<std::size_t>(state.range(0)), '\0');
  // A fixed pattern, the same in each run: 7, 158, 53 and so on. As 151 is odd, the low byte takes
  // all 256 values before it repeats.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 151u + 7u);
  OdUInt16 crc = 0xC0C1;
  for (auto _ : state) {
    // Each result seeds the next call, so the iterations depend on one another and the work cannot
    // be hoisted out of the loop.
    crc = OdStreamWithCrc16::update(crc, reinterpret_cast<const OdUInt8*>(bytes.data()), bytes.size());
    benchmark::DoNotOptimize(crc);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Crc16)->Arg(40)->Arg(700)->Arg(65536);

}  // namespace
