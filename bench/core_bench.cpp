// Costs of the core building blocks every drawing load and render leans on.
#include <benchmark/benchmark.h>

#include "geometry/math/OdGeMatrix3d.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/memory/MtAllocator.h"
#include "runtime/containers/OdArray.h"
#include "runtime/strings/OdString.h"

// Times small operations of the array, string, allocator and matrix classes in isolation. Objects
// built inside a timing loop, such as the array and the formatted string, are constructed and
// destroyed within the measured time, while those built before it are shared by all iterations.
static void ArrayAppend(benchmark::State& state) {
  for (auto _ : state) {
    OdArray<int> a;
    for (int i = 0; i < state.range(0); ++i) a.append(i);
    benchmark::DoNotOptimize(a.getPtr());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(ArrayAppend)->Arg(1000)->Arg(100000);

static void StringCopyAndWrite(benchmark::State& state) {
  OdString base(OD_T("LAYER-NAME-0123456789"));
  for (auto _ : state) {
    OdString copy(base);  // shares the block
    copy.setCharAt(0, OD_T('M'));  // copies before the write
    benchmark::DoNotOptimize(copy.wideChars());
  }
}
BENCHMARK(StringCopyAndWrite);

static void StringFormat(benchmark::State& state) {
  for (auto _ : state) {
    OdString s;
    s.printFormatted(OD_T("%ls %d %g"), OD_T("Entity"), 42, 3.25);
    benchmark::DoNotOptimize(s.wideChars());
  }
}
BENCHMARK(StringFormat);

static void SmallBlockAllocator(benchmark::State& state) {
  MtAllocator alloc;
  void* blocks[256];
  for (auto _ : state) {
    // All 256 blocks are held at once before the first is released, so a pass asks for 256 x 48 =
    // 12288 bytes instead of reusing one block.
    for (void*& b : blocks) b = alloc.allocate(48);
    for (void* b : blocks) alloc.release(b);
  }
  state.SetItemsProcessed(state.iterations() * 256);
}
BENCHMARK(SmallBlockAllocator);

static void TransformPoints(benchmark::State& state) {
  const OdGeMatrix3d m = OdGeMatrix3d::makeRotationMatrix(0.3, OdGeVector3d(0, 0, 1), OdGePoint3d(1, 2, 0));
  OdGePoint3d p(1, 1, 1);
  for (auto _ : state) {
    // The point carries over between iterations. Turning about (1, 2, 0) keeps it at distance 1
    // from the axis, so its coordinates stay bounded.
    p.transformBy(m);
    benchmark::DoNotOptimize(p);
  }
}
BENCHMARK(TransformPoints);
