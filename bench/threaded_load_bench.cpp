// The object pass of a DWG load on one thread and on the threads of a registered pool: the largest
// shared drawing (skipped when the corpus is absent) written once as each container version, and
// the largest shared drawings of R2004 and later as they are, loaded again and again with 1, 2, 4
// and 8 threads (the load is timed, not the database's release). The converter registers no pool,
// so its loads are those of one thread. The counters give the threads' share per load: the passes
// run on threads and the objects they gave back to the calling thread. Drawings with fewer ids
// than the loader's threshold load on one thread whatever the pool offers.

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
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/threads/OdRxThreadPoolService.h"

namespace {

using bench::Engine;

OdStaticRxObject<OdDbHostAppServices>& host() {
  static OdStaticRxObject<OdDbHostAppServices> services;
  return services;
}

// A pool that offers a given number of threads; the load starts its own.
class CountedPool : public OdRxThreadPoolService {
 public:
  void* moduleHandle() const override { return nullptr; }
  void deleteModule() override {}
  void initializeModule() override {}
  void uninitializeModule() override {}
  OdString moduleName() const override { return OdString(OD_T("ThreadPool")); }
  OdUInt32 regularThreadCount() const override { return count; }
  OdUInt32 flaggedThreadCount() const override { return count; }
  OdUInt32 count = 1;
};

// The pool registered while one benchmark runs, for more than one thread.
struct ScopedPool {
  explicit ScopedPool(OdUInt32 threads) : registered(threads > 1) {
    pool().count = threads;
    if (registered) systemRegistry()->storeByKey(OD_T("ThreadPool"), &pool());
  }
  ~ScopedPool() {
    if (registered) systemRegistry()->removeByKey(OD_T("ThreadPool"));
  }
  static OdStaticRxObject<CountedPool>& pool() {
    static OdStaticRxObject<CountedPool> instance;
    return instance;
  }
  bool registered;
};

OdDbDatabasePtr load(std::string& bytes) {
  OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
  OdDbDatabaseHostedState::of(db.get())->setHostAppServices(&host());
  host().setMtMode(1);
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  return db;
}

std::string fileBytes(const std::string& name) {
  std::ifstream in(std::string(RASTOVA_TESTDATA_DIR) + "/drawings/" + name, std::ios::binary);
  if (!in) return std::string();
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The largest shared drawing written as the version (0: the file as it is), made once per process.
const std::string& drawingAs(const std::string& name, int version) {
  static std::map<std::pair<std::string, int>, std::string> made;
  auto found = made.find({name, version});
  if (found != made.end()) return found->second;
  std::string& bytes = made[{name, version}];
  std::string source = fileBytes(name);
  if (source.empty() || version == 0) {
    bytes = std::move(source);
    return bytes;
  }
  OdDbDatabasePtr db = load(source);
  OdMemoryStreamPtr out = OdMemoryStream::createWithPageSize(1 << 16);
  db->writeDrawingStream(out.get(), 0, version, OdString());
  bytes.resize(static_cast<size_t>(out->streamLength()));
  out->rewind();
  out->readBytes(bytes.data(), static_cast<OdUInt32>(bytes.size()));
  return bytes;
}

void BM_ObjectPass(benchmark::State& state, const char* name, int version) {
  Engine engine;
  std::string bytes = drawingAs(name, version);
  if (bytes.empty()) {
    state.SkipWithError("no test drawings");
    return;
  }
  const ScopedPool pool(static_cast<OdUInt32>(state.range(0)));
  const OdUInt64 passes = OdDwgFileLoader::threadedPassCount();
  const OdUInt64 givenBack = OdDwgFileLoader::givenBackCount();
  for (auto _ : state) {
    OdDbDatabasePtr db = load(bytes);
    benchmark::DoNotOptimize(db.get());
    // The load alone is timed, not the database going away.
    state.PauseTiming();
    db = nullptr;
    state.ResumeTiming();
  }
  const double loads = static_cast<double>(state.iterations());
  state.counters["threads"] = host().threadCountFor(2);
  state.counters["threaded"] = static_cast<double>(OdDwgFileLoader::threadedPassCount() - passes) / loads;
  state.counters["givenBack"] = static_cast<double>(OdDwgFileLoader::givenBackCount() - givenBack) / loads;
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

constexpr const char* kCircles = "libopencad_24127_circles_128_lines.dwg";

#define OBJECT_PASS(label, file, version) \
  BENCHMARK_CAPTURE(BM_ObjectPass, label, file, version)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)

OBJECT_PASS(circles_r2004, kCircles, OdDb::kDwgVersionR2004);
OBJECT_PASS(circles_r2007, kCircles, OdDb::kDwgVersionR2007);
OBJECT_PASS(circles_r2010, kCircles, OdDb::kDwgVersionR2010);
OBJECT_PASS(circles_r2013, kCircles, OdDb::kDwgVersionR2013);
OBJECT_PASS(example_2007, "example_2007.dwg", 0);
OBJECT_PASS(example_2010, "example_2010.dwg", 0);
OBJECT_PASS(leader_2007, "2007_Leader.dwg", 0);
OBJECT_PASS(example_2004, "example_2004.dwg", 0);

}  // namespace
