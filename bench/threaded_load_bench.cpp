// The object pass of a DWG load on one thread and on the threads the machine offers: the largest
// shared drawing (skipped when the corpus is absent) written once as each container version, then
// loaded again and again with the host's threading setting off and on. The counters give the
// threads' share: the objects they gave back to the calling thread, per load.

#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/filers/OdDbDwgVersion.h"
#include "fileio/dwg/OdDwgFileLoader.h"
#include "runtime/streams/OdMemoryStream.h"

namespace {

using bench::Engine;

OdStaticRxObject<OdDbHostAppServices>& host() {
  static OdStaticRxObject<OdDbHostAppServices> services;
  return services;
}

OdDbDatabasePtr load(std::string& bytes, OdInt16 mtMode) {
  OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
  OdDbDatabaseHostedState::of(db.get())->setHostAppServices(&host());
  host().setMtMode(mtMode);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  return db;
}

// The drawing written as the version, made once per process.
const std::string& drawingAs(int version) {
  static std::map<int, std::string> made;
  auto found = made.find(version);
  if (found != made.end()) return found->second;
  std::string& bytes = made[version];
  std::ifstream in(std::string(RASTOVA_TESTDATA_DIR) + "/drawings/libopencad_24127_circles_128_lines.dwg",
                   std::ios::binary);
  if (!in) return bytes;
  std::ostringstream s;
  s << in.rdbuf();
  std::string source = s.str();
  OdDbDatabasePtr db = load(source, 0);
  OdMemoryStreamPtr out = OdMemoryStream::createWithPageSize(1 << 16);
  db->writeDrawingStream(out.get(), 0, version, OdString());
  bytes.resize(static_cast<size_t>(out->streamLength()));
  out->rewind();
  out->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

void BM_ObjectPass(benchmark::State& state, int version, OdInt16 mtMode) {
  Engine engine;
  std::string bytes = drawingAs(version);
  if (bytes.empty()) {
    state.SkipWithError("no test drawings");
    return;
  }
  const OdUInt64 passes = OdDwgFileLoader::threadedPassCount();
  const OdUInt64 givenBack = OdDwgFileLoader::givenBackCount();
  for (auto _ : state) {
    OdDbDatabasePtr db = load(bytes, mtMode);
    benchmark::DoNotOptimize(db.get());
  }
  const double loads = static_cast<double>(state.iterations());
  state.counters["threads"] = mtMode ? host().threadCountFor(2) : 1;
  state.counters["threaded"] = static_cast<double>(OdDwgFileLoader::threadedPassCount() - passes) / loads;
  state.counters["givenBack"] = static_cast<double>(OdDwgFileLoader::givenBackCount() - givenBack) / loads;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK_CAPTURE(BM_ObjectPass, r2004_one, OdDb::kDwgVersionR2004, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjectPass, r2004_threads, OdDb::kDwgVersionR2004, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjectPass, r2007_one, OdDb::kDwgVersionR2007, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjectPass, r2007_threads, OdDb::kDwgVersionR2007, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjectPass, r2010_one, OdDb::kDwgVersionR2010, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjectPass, r2010_threads, OdDb::kDwgVersionR2010, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjectPass, r2013_one, OdDb::kDwgVersionR2013, 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ObjectPass, r2013_threads, OdDb::kDwgVersionR2013, 1)->Unit(benchmark::kMillisecond);

}  // namespace
