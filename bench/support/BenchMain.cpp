// The main of every benchmark program: they draw as the converter does, with the polygon
// clipper's engine over Clipper installed.
#include <benchmark/benchmark.h>

#include "compat/clipper/OdGpcClipper.h"

int main(int argc, char** argv) {
  odGpcInstallClipper();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
