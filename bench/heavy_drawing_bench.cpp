// Whole converter processes on generated drawings that are valid but heavy: each must convert, or
// fail with a message (the block fan-out and the array of copies), in bounded time, and the time
// per paragraph or fit point must stay level as their number grows (the drawings cost linear
// time). The label says how the process ended.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"
#include "tools/gen/DrawingGenerator.h"

namespace {

namespace fs = std::filesystem;
using drawing_gen::HeavyKind;

const fs::path& workFolder() {
  static const fs::path folder = [] {
    const fs::path made = fs::temp_directory_path() / ("rastova_heavy_bench_" + std::to_string(getpid()));
    fs::create_directories(made / "out");
    std::ofstream(made / "job.qcf") << "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                                       "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                                       "BackMode :0\nOutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\n"
                                       "End OutputFormatSetPage\n";
    // A million texts are a million nested drawables for the zoom's measure and as many for the
    // drawing, which share the budget: the texts' job allows them.
    std::ofstream(made / "texts.qcf") << "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
                                         "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\n"
                                         "BackMode :0\nOutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\n"
                                         "ExpansionLimit :10000000\nEnd OutputFormatSetPage\n";
    return made;
  }();
  return folder;
}

// The drawing's file, written once per kind and count.
std::string drawingFile(HeavyKind kind, std::size_t count) {
  const fs::path file = workFolder() / ("heavy_" + std::to_string(int(kind)) + "_" + std::to_string(count) + ".dxf");
  if (!fs::exists(file)) std::ofstream(file, std::ios::binary) << drawing_gen::generateHeavyDxf(kind, count);
  return file.string();
}

// The converter's exit status, or -1 when it did not end by itself; its peak memory in kilobytes.
int runConverter(const std::string& drawing, long* peakKb = nullptr, const char* job = "job.qcf") {
  const std::string qcf = (workFolder() / job).string(), out = (workFolder() / "out").string();
  std::vector<std::string> arguments = {RASTOVA_CONVERTER, "/F", drawing, "/O", out, "/C", qcf};
  return bench::processStatus(arguments, peakKb);
}

void BM_HeavyDrawingProcess(benchmark::State& state, HeavyKind kind) {
  const std::size_t count = static_cast<std::size_t>(state.range(0));
  const std::string drawing = drawingFile(kind, count);
  int status = -1;
  long peakKb = 0;
  for (auto _ : state) status = runConverter(drawing, &peakKb, kind == HeavyKind::kTextGrid ? "texts.qcf" : "job.qcf");
  state.SetLabel(status == 0 ? "converted" : status == 1 ? "failed with a message" : "did not end");
  if (status < 0 || status > 1) state.SkipWithError("the converter did not end by itself");
  // Seconds per item: level from one count to the next when the cost is linear.
  state.counters["per_item"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  // Bytes of peak memory per item, and the peak itself.
  state.counters["peak_MiB"] = double(peakKb) / 1024.0;
  state.counters["bytes_per_item"] = double(peakKb) * 1024.0 / double(count);
}

BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, paragraphs, HeavyKind::kMTextParagraphs)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, nesting, HeavyKind::kMTextNesting)
    ->Arg(50000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, fitpoints, HeavyKind::kSplineFitPoints)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, minsert, HeavyKind::kMInsertGrid)
    ->Arg(32767)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, fanout, HeavyKind::kBlockFanOut)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, circles, HeavyKind::kEqualCircles)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, texts, HeavyKind::kTextGrid)
    ->RangeMultiplier(10)
    ->Range(10000, 1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// A million lines, each listed in the file, under the default expansion limit: converted.
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, lines, HeavyKind::kLines)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// A million references of a block of a line and a circle, and a tenth as many of a row of ten of
// them, under the default expansion limit: converted.
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, blockrefs, HeavyKind::kBlockReferences)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, nestedrefs, HeavyKind::kNestedReferences)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
// Ten (thirty) thousand references of a block of as many lines, 10^8 (9 * 10^8) drawings through
// references: cut at the default ceiling, in the same time whatever the count.
BENCHMARK_CAPTURE(BM_HeavyDrawingProcess, largeblock, HeavyKind::kLargeBlockReferences)
    ->Arg(10000)
    ->Arg(30000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
