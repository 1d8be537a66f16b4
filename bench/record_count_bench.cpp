// Loading generated drawings of 1,000 to 100,000 layers, text styles, blocks and named-object
// dictionary entries: the time per record must stay flat as the count grows (the fit is O(N)).

#include <benchmark/benchmark.h>

#include "bench/BenchEngine.h"

#include <fstream>
#include <sstream>
#include <string>

#include "app/OdEngineModules.h"
#include "database/core/OdDbDatabase.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"
#include "tools/gen/DrawingGenerator.h"

namespace {

using bench::Engine;

enum class Kind { kLayers, kTextStyles, kBlocks, kDictionary };

// The layer, style and block drawings are made from the count alone. Only the dictionary kind
// needs a file on disk, so a false return there means that the base drawing could not be opened,
// and out is left untouched.
bool generate(Kind kind, std::size_t count, std::string& out) {
  switch (kind) {
    case Kind::kLayers: out = drawing_gen::generateR12Dxf(drawing_gen::RecordKind::kLayers, count); return true;
    case Kind::kTextStyles: out = drawing_gen::generateR12Dxf(drawing_gen::RecordKind::kTextStyles, count); return true;
    case Kind::kBlocks: out = drawing_gen::generateR12Dxf(drawing_gen::RecordKind::kBlocks, count); return true;
    case Kind::kDictionary: {
      std::ifstream in(std::string(RASTOVA_TESTDATA_DIR) + "/drawings/example_2000.dxf", std::ios::binary);
      if (!in) return false;
      std::ostringstream s;
      s << in.rdbuf();
      out = drawing_gen::addDictionaryEntries(s.str(), count);
      return true;
    }
  }
  // Reached only by a value outside the enumerators, since each case returns by itself.
  return false;
}

void BM_LoadRecords(benchmark::State& state, Kind kind) {
  const auto count = static_cast<std::size_t>(state.range(0));
  std::string bytes;
  // The drawing is made once, before the timed loop, so neither generating nor reading it counts
  // towards the load time.
  if (!generate(kind, count, bytes)) {
    state.SkipWithError("no test drawings (the base of the dictionary drawing)");
    return;
  }
  // Declared outside the loop so that it outlives each database loaded in it.
  Engine engine;
  for (auto _ : state) {
    OdDbDatabasePtr db = bench::loadDrawingBytes(bytes);
    benchmark::DoNotOptimize(db.get());
    // Releasing the database is kept out of the time. It has to be done by hand here: left to the
    // end of the scope, the release would run with the clock going again.
    state.PauseTiming();
    db = nullptr;
    state.ResumeTiming();
  }
  // Gives the fit its N. The counter below divides the time of one iteration by the count: 100,000
  // records loaded in 280 ms show as 2.8u.
  state.SetComplexityN(state.range(0));
  // Seconds per record (printed with an SI prefix: "2.8u" is 2.8 microseconds).
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The range gives three sizes, 1,000, 10,000 and 100,000, over which the linear fit is made.
#define RECORD_BENCH(name, kind)                \
  BENCHMARK_CAPTURE(BM_LoadRecords, name, kind) \
      ->RangeMultiplier(10)                     \
      ->Range(1000, 100000)                     \
      ->Complexity(benchmark::oN)               \
      ->Unit(benchmark::kMillisecond)

RECORD_BENCH(layers, Kind::kLayers);
RECORD_BENCH(text_styles, Kind::kTextStyles);
RECORD_BENCH(blocks, Kind::kBlocks);
RECORD_BENCH(dictionary_entries, Kind::kDictionary);

}  // namespace
