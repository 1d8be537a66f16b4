// Costs of the node cache: the first regeneration of many circles drawn by a space into a device
// that only counts what it receives, and a display of the same view from the recordings.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "gs/OdGsClassRegistration.h"
#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "gs/model/OdGsBaseModel.h"
#include "runtime/ExSystemServices.h"
#include "runtime/OdRxObjectImpl.h"
#include "runtime/OdStaticRxObject.h"
#include "runtime/RxInit.h"

namespace {

constexpr int kCircles = 24127;

class Drawable : public OdGiDrawable {
public:
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache* node) override { m_node = node; }
  OdGsCache* attachedGsNode() const override { return m_node; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}

private:
  OdGsCache* m_node = nullptr;
};

class Circle : public Drawable {
public:
  OdGePoint3d center;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    draw->worldGeometry()->drawCircleByCenter(center, 0.4, OdGeVector3d(0, 0, 1));
    return true;
  }
};

class Space : public Drawable {
public:
  std::vector<OdSmartPtr<Circle>> circles;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (const auto& c : circles) draw->worldGeometry()->drawNestedDrawable(c.get());
    return true;
  }
};

class CountingGeometry : public OdGiEmptyGeometry {
public:
  long circles = 0;
  void receiveCircle(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d*) override { ++circles; }
};

class Device : public OdGsBaseVectorizeDevice {
protected:
  OdGsViewImplPtr createView() override {
    return OdGsViewImplPtr(OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject().get());
  }
};

// The run time, the graphics modules and a square field of circles.
struct Scene {
  OdStaticRxObject<ExSystemServices> services;
  OdSmartPtr<Space> space;
  Scene() {
    startObjectRuntime(&services);
    odGiRegisterLibrary();
    loadGiModule();
    odGsRegisterLibrary();
    space = OdRxObjectImpl<Space>::createObject();
    const int side = int(std::ceil(std::sqrt(double(kCircles))));
    for (int i = 0; i < kCircles; ++i) {
      OdSmartPtr<Circle> c = OdRxObjectImpl<Circle>::createObject();
      c->center = OdGePoint3d(i % side, i / side, 0);
      space->circles.push_back(c);
    }
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

// A device with one view over the whole field, drawing through a model.
struct Setup {
  OdSmartPtr<Device> device = OdRxObjectImpl<Device>::createObject();
  OdSmartPtr<OdGsBaseModel> model = OdRxObjectImpl<OdGsBaseModel>::createObject();
  CountingGeometry output;
  OdGsBaseViewVectorizer* view = nullptr;
  Setup() {
    device->setOutputRect({0, 0, 1000, 1000});
    OdGsViewPtr v = device->makeView(nullptr, nullptr);
    device->adoptView(v.get());
    view = static_cast<OdGsBaseViewVectorizer*>(v.get());
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    view->placeCamera(OdGePoint3d(78, 78, 10), OdGePoint3d(78, 78, 0), OdGeVector3d(0, 1, 0), 160, 160, 0);
    view->vectorizer().vectorizerOutput().routeTo(output);
    view->attachDrawable(scene().space.get(), model.get());
  }
  ~Setup() {
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
  }
};

void FirstRegeneration(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    state.PauseTiming();
    auto setup = std::make_unique<Setup>();
    state.ResumeTiming();
    setup->device->updateDevice(nullptr);
    benchmark::DoNotOptimize(setup->output.circles);
    state.PauseTiming();
    setup.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kCircles);
}
BENCHMARK(FirstRegeneration)->Unit(benchmark::kMillisecond);

// Updates of a wholly invalid device, again and again.
void repeatUpdates(benchmark::State& state, Setup& setup) {
  const long before = setup.output.circles;
  for (auto _ : state) {
    setup.device->invalidateEverything();
    setup.device->updateDevice(nullptr);
    benchmark::DoNotOptimize(setup.output.circles);
  }
  state.SetItemsProcessed(state.iterations() * kCircles);
  state.counters["circles_per_update"] = double(setup.output.circles - before) / double(state.iterations());
}

void DisplayFromCache(benchmark::State& state) {
  scene();
  Setup setup;
  setup.device->updateDevice(nullptr);
  repeatUpdates(state, setup);
}
BENCHMARK(DisplayFromCache)->Unit(benchmark::kMillisecond);

void DirectDrawingWithoutCache(benchmark::State& state) {
  scene();
  Setup setup;
  setup.view->detachAllDrawables();
  setup.view->attachDrawable(scene().space.get(), nullptr);
  repeatUpdates(state, setup);
}
BENCHMARK(DirectDrawingWithoutCache)->Unit(benchmark::kMillisecond);

}  // namespace
