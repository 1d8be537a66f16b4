// What a user of a batch waits for: the engine start in the process, and whole processes of the
// summary tool on shared drawings and of the converter on the bundled sample drawing.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "bench/support/BenchProcess.h"

namespace {

// The engine's start and stop in this process: the module table, the run time and the database
// module with every class it registers.
void BM_EngineStartAndStop(benchmark::State& state) {
  for (auto _ : state) {
    bench::Engine engine;
    benchmark::DoNotOptimize(engine.module.get());
  }
}
BENCHMARK(BM_EngineStartAndStop)->Unit(benchmark::kMillisecond);

const char* const kDrawings[] = {"example_2000.dwg", "libopencad_24127_circles_128_lines.dwg", "example_2000.dxf"};

// One process of the summary tool on a shared drawing (start, load, summary, exit).
void BM_SummaryProcess(benchmark::State& state) {
  const std::string file = std::string(RASTOVA_TESTDATA_DIR) + "/drawings/" + kDrawings[state.range(0)];
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("no test drawings");
    return;
  }
  state.SetLabel(kDrawings[state.range(0)]);
  for (auto _ : state)
    if (!bench::runProcess({RASTOVA_SUMMARY_TOOL, file})) state.SkipWithError("the summary tool failed");
}
BENCHMARK(BM_SummaryProcess)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One process of the summary tool on a file that holds nothing: what it costs before it reads.
void BM_SummaryProcessOfEmptyFile(benchmark::State& state) {
  const std::string file = (std::filesystem::temp_directory_path() / "rastova_bench_empty.dxf").string();
  if (FILE* out = std::fopen(file.c_str(), "w")) {
    std::fputs("0\nEOF\n", out);
    std::fclose(out);
  }
  for (auto _ : state)
    if (!bench::runProcess({RASTOVA_SUMMARY_TOOL, file})) state.SkipWithError("the summary tool failed");
  std::filesystem::remove(file);
}
BENCHMARK(BM_SummaryProcessOfEmptyFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// One process of the converter on the bundled sample: start, load, conversion to an image file.
void BM_ConvertSampleProcess(benchmark::State& state) {
  const std::string source = RASTOVA_SOURCE_DIR;
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "rastova_bench_out";
  std::filesystem::create_directories(out);
  for (auto _ : state)
    if (!bench::runProcess({RASTOVA_CONVERTER, "/F", source + "/samples/house.dxf", "/O", out.string(), "/C",
                            source + "/samples/house.qcf"}))
      state.SkipWithError("the converter failed");
  std::filesystem::remove_all(out);
}
BENCHMARK(BM_ConvertSampleProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

// One process of the converter on a shared drawing to a 2000x1414 PNG, with the process's CPU time
// and peak memory: the drawings whose pictures cost the most (many thin circles, gradient fills).
const char* const kPictureDrawings[] = {"libopencad_24127_circles_128_lines.dwg", "example_2000.dxf",
                                        "2004_HatchG.dwg"};

void BM_ConvertDrawingProcess(benchmark::State& state) {
  const char* name = kPictureDrawings[state.range(0)];
  const std::string file = std::string(RASTOVA_TESTDATA_DIR) + "/drawings/" + name;
  if (!std::filesystem::exists(file)) {
    state.SkipWithError("no test drawings");
    return;
  }
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "rastova_bench_picture";
  const std::filesystem::path settings = std::filesystem::temp_directory_path() / "rastova_bench_picture.qcf";
  if (FILE* f = std::fopen(settings.c_str(), "w")) {
    std::fputs(
        "Begin OutputFormatSetPage\nOutputType :3\nBackColor :7\nOutPutPx :1\nOutPixWidth :2000\n"
        "OutPixHeight :1414\nEnd OutputFormatSetPage\n",
        f);
    std::fclose(f);
  }
  std::filesystem::create_directories(out);
  state.SetLabel(name);
  double cpu = 0.0;
  long peak = 0;
  for (auto _ : state) {
    double seconds = 0.0;
    if (!bench::runProcess({RASTOVA_CONVERTER, "/F", file, "/O", out.string(), "/C", settings.string()}, &peak,
                           &seconds))
      state.SkipWithError("the converter failed");
    cpu += seconds;
  }
  state.counters["cpu_s"] = benchmark::Counter(cpu, benchmark::Counter::kAvgIterations);
  state.counters["peak_kb"] = double(peak);
  std::filesystem::remove_all(out);
  std::filesystem::remove(settings);
}
BENCHMARK(BM_ConvertDrawingProcess)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One process of the converter on the folder of shared drawings (DWG and DXF, 800x600 PNG) with
// the given number of workers (0: one per core): the wall time a folder batch takes.
void BM_ConvertFolderProcess(benchmark::State& state) {
  const std::string drawings = std::string(RASTOVA_TESTDATA_DIR) + "/drawings";
  if (!std::filesystem::exists(drawings)) {
    state.SkipWithError("no test drawings");
    return;
  }
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "rastova_bench_folder";
  const std::filesystem::path settings = std::filesystem::temp_directory_path() / "rastova_bench_folder.qcf";
  if (FILE* file = std::fopen(settings.c_str(), "w")) {
    std::fprintf(file,
                 "Begin InPutPage\nSubFolder :0\nDWG :1\nDXF :1\nEnd InPutPage\n"
                 "Begin OutputFormatSetPage\nOutputType :3\nBackColor :7\nOutPutPx :1\nOutPixWidth :800\n"
                 "OutPixHeight :600\nBatchWorkers :%d\nEnd OutputFormatSetPage\n",
                 static_cast<int>(state.range(0)));
    std::fclose(file);
  }
  state.SetLabel(state.range(0) == 0 ? "one worker per core" : std::to_string(state.range(0)) + " worker(s)");
  for (auto _ : state) {
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    // Drawings that fail fail the exit status too: the time is what counts here.
    bench::runProcess({RASTOVA_CONVERTER, "/D", drawings, "/O", out.string(), "/C", settings.string()});
  }
  std::filesystem::remove_all(out);
  std::filesystem::remove(settings);
}
BENCHMARK(BM_ConvertFolderProcess)->Arg(1)->Arg(8)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
