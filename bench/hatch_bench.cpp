// The converter on a drawing of 10,000 hatches drawn into a 2000 x 1414 picture: solid fills against
// pattern hatches (ANSI31, about five strokes each). One whole process per iteration; the counters
// give the process's peak resident memory.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchProcess.h"

namespace {

// Writes DXF drawings of hatches, runs the converter on them as whole processes and reports time
// and peak memory. Both benchmarks take the same path: drawing and settings are written to a
// temporary folder before the loop, the process runs inside it, and the folder is removed
// afterwards, so each repetition writes its files anew outside the measured time. The drawings
// consist of group calls whose order matters, because the counts in a hatch announce the data that
// follows.
constexpr int kSide = 100;  // 100 x 100 hatches

void group(std::ofstream& out, int code, const std::string& value) { out << code << "\n" << value << "\n"; }
void group(std::ofstream& out, int code, double value) { out << code << "\n" << value << "\n"; }

// A DXF of squares of side 8 on a grid of 10, each filled by one hatch.
void writeDrawing(const std::filesystem::path& path, bool pattern) {
  std::ofstream out(path);
  group(out, 0, "SECTION");
  group(out, 2, "ENTITIES");
  for (int i = 0; i < kSide; ++i) {
    for (int j = 0; j < kSide; ++j) {
      const double x = i * 10.0, y = j * 10.0;
      group(out, 0, "HATCH");
      group(out, 8, "0");
      group(out, 100, "AcDbEntity");
      group(out, 100, "AcDbHatch");
      group(out, 10, 0.0);
      group(out, 20, 0.0);
      group(out, 30, 0.0);
      group(out, 210, 0.0);
      group(out, 220, 0.0);
      group(out, 230, 1.0);
      // The name, the solid flag in group 70 and the pattern block further down have to agree, so
      // all of them depend on pattern.
      group(out, 2, pattern ? "ANSI31" : "SOLID");
      group(out, 70, pattern ? "0" : "1");
      group(out, 71, "0");
      // One boundary path (91), an external polyline (92) without bulges (72), closed (73), with 4
      // vertices (93). The vertex count must match the corners written next; being closed, the
      // path does not repeat the first corner.
      group(out, 91, "1");
      group(out, 92, "3");
      group(out, 72, "0");
      group(out, 73, "1");
      group(out, 93, "4");
      const double corners[4][2] = {{x, y}, {x + 8, y}, {x + 8, y + 8}, {x, y + 8}};
      for (const auto& c : corners) {
        group(out, 10, c[0]);
        group(out, 20, c[1]);
      }
      group(out, 97, "0");
      group(out, 75, "0");
      group(out, 76, "1");
      if (pattern) {
        group(out, 52, 0.0);
        group(out, 41, 1.0);
        group(out, 77, "0");
        // One line family at 45 degrees through the origin. The step (-2.245064, 2.245064) is at
        // right angles to it and about 3.175 long, and the 0 in group 79 means that no dash
        // lengths follow.
        group(out, 78, "1");
        group(out, 53, 45.0);
        group(out, 43, 0.0);
        group(out, 44, 0.0);
        group(out, 45, -2.245064);
        group(out, 46, 2.245064);
        group(out, 79, "0");
      }
      group(out, 98, "0");
    }
  }
  group(out, 0, "ENDSEC");
  group(out, 0, "EOF");
}

void writeSettings(const std::filesystem::path& path) {
  std::ofstream out(path);
  out << "Begin InPutAreaPage\nSpaceType :0\nAreaType :0\nEnd InPutAreaPage\n"
         "Begin OutputFormatSetPage\nOutputType :3\nDPI :100\nBackColor :7\nBackMode :0\nOutPutPx :1\n"
         "OutPixWidth :2000\nOutPixHeight :1414\nEnd OutputFormatSetPage\n";
}

void BM_ConvertTenThousandHatches(benchmark::State& state) {
  const bool pattern = state.range(0) != 0;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "rastova_hatch_bench";
  std::filesystem::create_directories(dir);
  const std::filesystem::path drawing = dir / (pattern ? "pattern.dxf" : "solid.dxf");
  const std::filesystem::path settings = dir / "picture.qcf";
  writeDrawing(drawing, pattern);
  writeSettings(settings);
  long peak = 0;
  for (auto _ : state)
    if (!bench::runProcess({RASTOVA_CONVERTER, "/F", drawing.string(), "/O", dir.string(), "/C", settings.string()},
                           &peak))
      state.SkipWithError("the converter failed");
  // The peak arrives in units of 1024 bytes, so one division gives megabytes.
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.SetLabel(pattern ? "ANSI31 pattern" : "solid fill");
  std::filesystem::remove_all(dir);
}
// One process per measurement and five repetitions; the single results are reported beside their
// mean and deviation.
BENCHMARK(BM_ConvertTenThousandHatches)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

// One solid hatch of a square holding n square islands on a grid: its cost grows as n log n.
void writeIslands(const std::filesystem::path& path, int islands) {
  std::ofstream out(path);
  // The smallest grid side that holds all islands, found in whole numbers: 40000 gives 200, 160000
  // gives 400 and 360000 gives 600.
  int side = 1;
  while (side * side < islands) ++side;
  group(out, 0, "SECTION");
  group(out, 2, "ENTITIES");
  group(out, 0, "HATCH");
  group(out, 8, "0");
  group(out, 100, "AcDbEntity");
  group(out, 100, "AcDbHatch");
  for (int code : {10, 20, 30, 210, 220}) group(out, code, 0.0);
  group(out, 230, 1.0);
  group(out, 2, "SOLID");
  group(out, 70, "1");
  group(out, 71, "0");
  // The outer square is a path too, hence the 1; the number must equal the calls of loop below.
  group(out, 91, std::to_string(islands + 1));
  // Writes one closed rectangle as a polyline path. Flags "3" mark it as external, while "2"
  // leaves the external bit out for the islands.
  auto loop = [&](double x0, double y0, double x1, double y1, const char* flags) {
    group(out, 92, flags);
    group(out, 72, "0");
    group(out, 73, "1");
    group(out, 93, "4");
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (const auto& c : corners) {
      group(out, 10, c[0]);
      group(out, 20, c[1]);
    }
    group(out, 97, "0");
  };
  loop(0.0, 0.0, side * 10.0, side * 10.0, "3");
  for (int k = 0; k < islands; ++k) {
    // An island of side 6 sits 2 inside its cell of 10, so neighbours stay 4 apart and no path
    // touches another: island 0 covers 2 to 8 in both directions.
    const double x = (k / side) * 10.0 + 2.0, y = (k % side) * 10.0 + 2.0;
    loop(x, y, x + 6.0, y + 6.0, "2");
  }
  group(out, 75, "0");
  group(out, 76, "1");
  group(out, 98, "0");
  group(out, 0, "ENDSEC");
  group(out, 0, "EOF");
}

void BM_ConvertSolidHatchOfManyIslands(benchmark::State& state) {
  const int islands = static_cast<int>(state.range(0));
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "rastova_hatch_islands_bench";
  std::filesystem::create_directories(dir);
  const std::filesystem::path drawing = dir / "islands.dxf";
  const std::filesystem::path settings = dir / "picture.qcf";
  writeIslands(drawing, islands);
  writeSettings(settings);
  long peak = 0;
  double cpu = 0.0, total = 0.0;
  for (auto _ : state) {
    if (!bench::runProcess({RASTOVA_CONVERTER, "/F", drawing.string(), "/O", dir.string(), "/C", settings.string()},
                           &peak, &cpu))
      state.SkipWithError("the converter failed");
    total += cpu;
  }
  // Sums the CPU seconds handed back for each process and lets the library divide them by the
  // iterations.
  state.counters["cpu_s"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  std::filesystem::remove_all(dir);
}
// Four times the islands, from 40000 to 160000, cost about 4.5 times as much under n log n,
// against 16 times under n squared, so the sizes tell the two apart.
BENCHMARK(BM_ConvertSolidHatchOfManyIslands)
    ->Arg(40000)
    ->Arg(160000)
    ->Arg(360000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(3);

}  // namespace
