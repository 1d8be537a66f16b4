// Costs of the geometry the graphics pipeline reduces to: tessellating filled polygons (quadratic in the
// points of a finely sampled curve, which is why large chains are refused), sampling NURBS curves and
// the hatch sweep over large boundaries.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/nurbs/OdGeKnotSequence.h"
#include "geometry/nurbs/OdGeNurbCurve3d.h"
#include "geometry/hatch/OdGeHatchStrokes.h"
#include "geometry/tess/OdGeTess2.h"

namespace {
constexpr double kPi = std::numbers::pi;

std::vector<OdGeFlatPoint> circle(int n, double wave) {
  std::vector<OdGeFlatPoint> pts;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * kPi * i / n, r = 1.0 + wave * std::sin(50 * a);
    pts.emplace_back(r * std::cos(a), r * std::sin(a));
  }
  return pts;
}

// Arg 0: points; arg 1: 0 a circle (every vertex nearly straight), 1 a wavy ring.
void TessellateRing(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<OdGeFlatPoint> pts = circle(n, state.range(1) ? 0.3 : 0.0);
  for (auto _ : state) {
    OdGeTess2::OptimizedHolder holder(3 * n, 2 * n);
    OdGeTess2::Contour* c = OdGeTess2::Contour::create(pts.data(), true, holder);
    for (int i = 0; i < n; ++i) c->addVertex(i);
    benchmark::DoNotOptimize(c->tessellate(0, -1.0));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(TessellateRing)
    ->Args({1000, 0})
    ->Args({8000, 0})
    ->Args({32768, 0})
    ->Args({32768, 1})
    ->Unit(benchmark::kMillisecond);

void SampleNurbsByDeviation(benchmark::State& state) {
  OdGePoint3dArray cps;
  OdGeDoubleArray knots;
  for (int i = 0; i < 4; ++i) knots.append(0.0);
  for (int i = 0; i < 64; ++i) {
    cps.append(OdGePoint3d(i, (i % 2) ? 3.0 : -3.0, 0.0));
    if (i > 3) knots.append(i - 3);
  }
  for (int i = 0; i < 4; ++i) knots.append(61.0);
  const OdGeNurbCurve3d curve(3, OdGeKnotSequence(knots), cps, OdGeDoubleArray());
  const double deviation = 1.0 / static_cast<double>(state.range(0));
  for (auto _ : state) {
    OdGePoint3dArray pts;
    curve.appendSamplesByDeviation(curve.startParam(), curve.endParam(), deviation, pts);
    benchmark::DoNotOptimize(pts.getPtr());
  }
}
BENCHMARK(SampleNurbsByDeviation)->Arg(100)->Arg(10000);

void HatchSweepLargeBoundary(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  OdArray<OdGeLineSeg2d> segments;
  OdGeIntArray loops, flags;
  flags.append(kHatchLoopExternal);
  const std::vector<OdGeFlatPoint> pts = circle(n, 0.3);
  for (int i = 0; i < n; ++i) {
    segments.append(OdGeLineSeg2d(pts[static_cast<size_t>(i)], pts[static_cast<size_t>((i + 1) % n)]));
    loops.append(0);
  }
  for (auto _ : state) {
    OdGeEqualStepHatchStrokes lines(0.0, 0.01);
    OdArray<OdGeLineSeg2d> strokes;
    hatchSweepAlongX(segments, loops, flags, lines, 0, false, strokes, SwLnTolerances{1e-10, 1e-10});
    benchmark::DoNotOptimize(strokes.getPtr());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(HatchSweepLargeBoundary)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A solid fill of a comb of n/2 teeth: most edges are cut by every slab, so a fill that pairs each
// slab anew costs n squared; one that follows the pairing from event to event about n log n.
void HatchFillComb(benchmark::State& state) {
  const int teeth = static_cast<int>(state.range(0)) / 2;
  std::vector<OdGeFlatPoint> pts;
  for (int i = 0; i < teeth; ++i) {
    pts.push_back({(i % 97) * 1e-3, double(i)});
    pts.push_back({100.0 + (i % 89) * 1e-3, i + 0.5});
  }
  pts.push_back({-10.0, double(teeth)});
  pts.push_back({-10.0, -1.0});
  OdArray<OdGeLineSeg2d> segments;
  OdGeIntArray loops, flags;
  flags.append(kHatchLoopExternal);
  for (size_t i = 0; i < pts.size(); ++i) {
    segments.append(OdGeLineSeg2d(pts[i], pts[(i + 1) % pts.size()]));
    loops.append(0);
  }
  for (auto _ : state) {
    OdGeEqualStepHatchStrokes none(0.0, 0.0);
    OdArray<OdGeLineSeg2d> strokes;
    SwLnFillShell shell;
    hatchSweepAlongX(segments, loops, flags, none, 0, true, strokes, SwLnTolerances{1e-10, 1e-10}, nullptr, &shell);
    benchmark::DoNotOptimize(shell.faces.getPtr());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pts.size()));
}
BENCHMARK(HatchFillComb)->Arg(2000)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);
}  // namespace
