// The converter on damaged drawings whose damage used to be met again for every object: a 2007
// drawing with damaged pages, and a drawing whose entity chain runs into a damaged record, with
// thousands of entities attached again by the recovery. One whole process per iteration; the
// counters give its CPU time and peak resident memory.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "bench/support/BenchProcess.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void convert(benchmark::State& state, const fs::path& drawing, const fs::path& dir) {
  const fs::path settings = dir / "picture.qcf";
  std::ofstream(settings) << "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                             "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\nBackMode :0\n"
                             "OutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\nEnd OutputFormatSetPage\n";
  long peak = 0;
  double cpu = 0.0, totalCpu = 0.0;
  for (auto _ : state) {
    // A drawing that does not open fails its job: its cost is what is measured.
    bench::runProcess({RASTOVA_CONVERTER, "/F", drawing.string(), "/O", dir.string(), "/C", settings.string()}, &peak,
                      &cpu);
    totalCpu += cpu;
    if (peak == 0) state.SkipWithError("the converter did not run");
  }
  state.counters["cpu_s"] = benchmark::Counter(totalCpu, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

void BM_ConvertR2007DamagedPages(benchmark::State& state) {
  const fs::path drawing = fs::path(RASTOVA_SOURCE_DIR) / "tests/data/fileio/r2007_damaged_pages.dwg";
  const fs::path dir = fs::temp_directory_path() / "rastova_recovery_bench_pages";
  fs::create_directories(dir);
  convert(state, drawing, dir);
  fs::remove_all(dir);
}
BENCHMARK(BM_ConvertR2007DamagedPages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

// The shared drawing of 24,127 circles with one bit of a circle's record changed, so that it reads
// as a layer table in the middle of the model space's chain.
void BM_ConvertRecoveryOrphans(benchmark::State& state) {
  std::string bytes = readFile(fs::path(RASTOVA_TESTDATA_DIR) / "drawings/libopencad_24127_circles_128_lines.dwg");
  if (bytes.size() <= 349722 || static_cast<unsigned char>(bytes[349722]) != 0x44) {
    state.SkipWithError("no shared test drawings");
    return;
  }
  bytes[349722] = char(0x4C);
  const fs::path dir = fs::temp_directory_path() / "rastova_recovery_bench_orphans";
  fs::create_directories(dir);
  const fs::path drawing = dir / "orphans.dwg";
  std::ofstream(drawing, std::ios::binary) << bytes;
  convert(state, drawing, dir);
  fs::remove_all(dir);
}
BENCHMARK(BM_ConvertRecoveryOrphans)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);

}  // namespace
