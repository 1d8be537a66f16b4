// Loading real drawings of the shared corpus (skipped when it is absent): whole DWG and DXF loads by
// format, and reading every group of an ASCII and a binary DXF file through the DXF filers.

#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"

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
#include "runtime/ExSystemServices.h"
#include "runtime/OdFlatMemStream.h"
#include "runtime/OdRxDynamicLinker.h"
#include "runtime/OdRxObjectImpl.h"
#include "runtime/OdRxStaticModule.h"
#include "runtime/OdStaticRxObject.h"
#include "runtime/OdString.h"
#include "runtime/RxInit.h"

namespace {

using bench::Engine;

bool readDrawing(const char* name, std::string& out) {
  std::ifstream in(std::string(RASTOVA_TESTDATA_DIR) + "/drawings/" + name, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

void BM_LoadDwg(benchmark::State& state, const char* name) {
  std::string bytes;
  if (!readDrawing(name, bytes)) {
    state.SkipWithError("no test drawings");
    return;
  }
  Engine engine;
  for (auto _ : state) {
    OdDbDatabasePtr db = bench::loadDrawingBytes(bytes);
    benchmark::DoNotOptimize(db.get());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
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

class StreamController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

template <typename Filer>
void readDxfGroups(benchmark::State& state, const char* name) {
  std::string bytes;
  if (!readDrawing(name, bytes)) {
    state.SkipWithError("no test drawings");
    return;
  }
  const bool binary = bytes.size() >= 22 && std::memcmp(bytes.data(), "AutoCAD Binary DXF", 18) == 0;
  std::string body = binary ? bytes.substr(22) : bytes;
  Engine engine;
  for (auto _ : state) {
    OdSmartPtr<StreamController> controller = OdRxObjectImpl<StreamController>::createObject();
    controller->setFileVersion(OdDb::kDwgVersionR2000, 0);
    controller->attachStream(OdFlatMemStream::createOver(body.data(), body.size()).get());
    OdSmartPtr<Filer> filer = Filer::createObject();
    filer->attachController(controller.get());
    if constexpr (std::is_same_v<Filer, OdDbBinaryDxfFilerImpl>)
      filer->setCodeWidth(bytes.size() > 23 && bytes[22] == 0 && bytes[23] == 0 ? 2 : 1);
    long items = 0;
    for (;;) {
      OdResBufPtr rb = filer->readResultBuffer();
      ++items;
      if (rb->typeCode() == 0 && rb->stringValue() == OdString(OD_T("EOF"))) break;
    }
    benchmark::DoNotOptimize(items);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(body.size()));
}
void BM_ReadAsciiDxf(benchmark::State& state, const char* name) { readDxfGroups<OdDbAsciiDxfFilerImpl>(state, name); }
void BM_ReadBinaryDxf(benchmark::State& state, const char* name) { readDxfGroups<OdDbBinaryDxfFilerImpl>(state, name); }
BENCHMARK_CAPTURE(BM_ReadAsciiDxf, r2000, "example_2000.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAsciiDxf, r13, "example_r13.dxf")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadBinaryDxf, r2000, "example_2000_binary.dxf")->Unit(benchmark::kMillisecond);

}  // namespace
