// Hidden-line removal of a finely tessellated surface: every line is cut against the triangles that
// may hide it, found through the triangle index, so the cost grows with the triangles near each
// segment rather than with all of them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "gi/conveyor/OdGiConveyorContext.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiDeviation.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/metafile/OdGiTraitsRecorder.h"
#include "gi/stages/OdGiHLRemover.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "runtime/services/ExSystemServices.h"

namespace {

// Times one hidden-line pass over a wavy height field with straight lines running beneath it. Each
// iteration sends the mesh and then the lines into the stage through the entry point, asks for the
// removal, and drops what was collected so that the next pass begins empty. The runtime, the
// library and the module are started before the inner scope, and are released in reverse order
// after that scope has destroyed the context, the stage and the entry point.
class NoDeviation : public OdGiDeviation {
 public:
  double toleranceFor(OdUInt32, const OdGePoint3d&) const override { return 0.01; }
};

// The least a stage can be given: no drawing, view, path or drawable, just traits and one constant
// deviation for every unit system. Traits pushed through applyTraitsData are ignored, so what the
// benchmark writes stays in force.
class FilledContext : public OdGiConveyorContext {
 public:
  OdGiContext* contextOfDrawing() override { return nullptr; }
  OdGiSubEntityTraits& drawableTraits() override { return traits; }
  const OdGiEffectiveTraitsData& resolvedTraitsRecord() const override { return traits.data(); }
  void applyTraitsData(const OdGiEffectiveTraitsData&) override {}
  const OdGiDrawableDesc* activeDrawableDescriptor() const override { return nullptr; }
  const OdGiDrawable* activeDrawable() const override { return nullptr; }
  const OdGiViewport* activeViewportInterface() const override { return nullptr; }
  OdGsView* activeGsView() const override { return nullptr; }
  void traitsChangedNotice() override {}
  bool isAbortRequested() override { return false; }
  const OdGiPathNode* activeDrawPath() const override { return nullptr; }
  const OdGiDeviation& deviationSource() const override { return deviation; }
  const OdGiDeviation& deviationInModelUnits() const override { return deviation; }
  const OdGiDeviation& deviationInEyeUnits() const override { return deviation; }

  // Serves both drawableTraits and resolvedTraitsRecord, so a write to traits.data() shows at once
  // in the resolved record.
  OdStaticRxObject<OdGiSubEntityTraitsForData> traits;
  NoDeviation deviation;
};

// Arg 0: mesh cells along each side (2 x n x n triangles); arg 1: lines behind the surface.
void HiddenLinesBehindAMesh(benchmark::State& state) {
  OdStaticRxObject<ExSystemServices> services;
  startObjectRuntime(&services);
  odGiRegisterLibrary();
  loadGiModule();
  {
    const int n = static_cast<int>(state.range(0));
    const int lines = static_cast<int>(state.range(1));
    std::vector<OdGePoint3d> grid;
    // Row by row, with i as y and j as x, the order receiveMesh is given. The height stays within
    // 4.5 to 5.5, above the lines at z = 0.
    for (int i = 0; i <= n; ++i)
      for (int j = 0; j <= n; ++j) grid.emplace_back(j, i, 5.0 + 0.5 * std::sin(0.3 * i) * std::cos(0.2 * j));
    FilledContext context;
    OdGiHLRemoverPtr node = odGiCreateStage<OdGiHLRemover>();
    OdGiConveyorEntryPoint entry;
    node->bindConveyorContext(&context);
    node->inputSide().attachSource(entry);
    node->switchOn(true);
    for (auto _ : state) {
      context.traits.data().fillType = kGiFillAlways;
      entry.geometry().receiveMesh(n + 1, n + 1, grid.data(), nullptr, nullptr, nullptr);
      for (int k = 0; k < lines; ++k) {
        // Lines are spread evenly with half a step at each edge: for n = 50 and 200 lines, y runs
        // from 0.125 to 49.875.
        const double y = (k + 0.5) * n / lines;
        // Both ends reach one unit beyond the mesh, and the 0.3 rise keeps a line from running
        // parallel to the mesh rows.
        const OdGePoint3d line[2] = {{-1.0, y, 0.0}, {n + 1.0, y + 0.3, 0.0}};
        entry.geometry().receivePolyline(2, line, nullptr, nullptr, -1);
      }
      node->removeHiddenLines();
      OdUInt32 count = 0;
      benchmark::DoNotOptimize(node->openResults(&count));
      node->dropCollected();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    // The entry point is declared after the stage and so is destroyed first; the link has to be
    // cut before that.
    node->inputSide().detachSource(entry);
  }
  releaseGiModule();
  odGiUnregisterLibrary();
  stopObjectRuntime();
}
// 5,000 triangles with 200 lines, then 45,000 with 600: nine times the triangles for three times
// the lines.
BENCHMARK(HiddenLinesBehindAMesh)->Args({50, 200})->Args({150, 600})->Unit(benchmark::kMillisecond);

}  // namespace
