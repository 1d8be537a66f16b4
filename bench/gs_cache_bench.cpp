// Costs of the node cache: the first regeneration of many circles drawn by a space into a device
// that only counts what it receives, and a display of the same view from the recordings; then the
// same for the model layout of the loaded drawing of 24,127 circles.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchEngine.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "bridge/layout/OdGsLayoutHelperImpl.h"
#include "bridge/layout/OdGsLayoutViews.h"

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
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"

namespace {

// Compares first and repeated drawing, on a synthetic field of circles and on a loaded drawing.
// The views send their output to a counter, so no picture is made and the number of circles
// received shows what an update drew. The field and the drawing are function statics, built once
// and shared, while each setup makes its own device over them. The runs of a first regeneration
// take a new setup for each iteration; the others update one setup again and again.
constexpr int kCircles = 24127;

// Common part of the synthetic drawables. They belong to no database, and they keep the cache node
// they are handed as a plain pointer without owning it.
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
    // Centres lie 1 apart and the radius is 0.4, so neighbouring circles do not touch.
    draw->worldGeometry()->drawCircleByCenter(center, 0.4, OdGeVector3d(0, 0, 1));
    return true;
  }
};

// Has no geometry of its own and hands its circles on as nested drawables. The smart pointers keep
// the circles alive as long as the space.
class Space : public Drawable {
 public:
  std::vector<OdSmartPtr<Circle>> circles;
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (const auto& c : circles) draw->worldGeometry()->drawNestedDrawable(c.get());
    return true;
  }
};

// Stands at the end of the pipeline in place of a renderer. Only what arrives as a circle is
// counted; a circle broken into lines on the way would not be.
class CountingGeometry : public OdGiEmptyGeometry {
 public:
  long circles = 0;
  void receiveCircle(const OdGePoint3d&, double, const OdGeVector3d&, const OdGeVector3d*) override { ++circles; }
};

class Device : public OdGsBaseVectorizeDevice {
 protected:
  // Setup relies on this type when it casts the view it gets.
  OdGsViewImplPtr createView() override {
    return OdGsViewImplPtr(OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject().get());
  }
};

// Declared ahead because Scene calls loaded() before the type is defined further down.
struct LoadedDrawing;
LoadedDrawing& loaded();

// The run time with the engine's modules (loaded with the drawing) and a square field of circles.
struct Scene {
  OdSmartPtr<Space> space;
  Scene() {
    // Brings up the engine before the first object is created. Its static is also finished before
    // the scene's, so it is destroyed later and the engine outlives the circles.
    loaded();
    space = OdRxObjectImpl<Space>::createObject();
    // Rounded up so that the square holds them all: the root of 24127 is about 155.3, so side is
    // 156, and row 154, the last, gets the remaining 103 circles.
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
    // v ends with the constructor, so this plain pointer relies on the device holding the view it
    // adopted.
    view = static_cast<OdGsBaseViewVectorizer*>(v.get());
    view->placeNormalizedViewport(OdGeFlatPoint(0, 0), OdGeFlatPoint(1, 1));
    // The centres span 0 to 155 in x and 0 to 154 in y. A field of 160 x 160 around (78, 78)
    // reaches from -2 to 158, so no circle falls outside.
    view->placeCamera(OdGePoint3d(78, 78, 10), OdGePoint3d(78, 78, 0), OdGeVector3d(0, 1, 0), 160, 160, 0);
    view->vectorizer().vectorizerOutput().routeTo(output);
    view->attachDrawable(scene().space.get(), model.get());
  }
  ~Setup() {
    // Members die in reverse order, so output goes before device. The view must stop pointing at
    // the counter before that happens.
    view->vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance());
    view->detachAllDrawables();
  }
};

void FirstRegeneration(benchmark::State& state) {
  scene();
  for (auto _ : state) {
    state.PauseTiming();
    // Building the setup and tearing it down stay outside the measured time, which covers the
    // update alone.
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
  // The counter may already hold circles from an earlier update, so only its growth is reported.
  // With the whole field in view, a pass that draws everything adds 24127.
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
  // The first regeneration is done here, so the timed loop does not pay for it.
  setup.device->updateDevice(nullptr);
  repeatUpdates(state, setup);
}
BENCHMARK(DisplayFromCache)->Unit(benchmark::kMillisecond);

void DirectDrawingWithoutCache(benchmark::State& state) {
  scene();
  Setup setup;
  // The constructor attached the space with a model. It is attached again with a null model, which
  // is the only difference from the cached run.
  setup.view->detachAllDrawables();
  setup.view->attachDrawable(scene().space.get(), nullptr);
  repeatUpdates(state, setup);
}
BENCHMARK(DirectDrawingWithoutCache)->Unit(benchmark::kMillisecond);

// ---- the loaded drawing

constexpr const char* kDrawing = "libopencad_24127_circles_128_lines.dwg";

// Carries its own counter, wired up on construction, because the layout setup creates the views
// here and not the benchmark. The destructor routes the output away first, since the counter is
// destroyed before the base class.
class RecordingView : public OdGsBaseViewVectorizer {
 public:
  RecordingView() { vectorizer().vectorizerOutput().routeTo(output); }
  ~RecordingView() override { vectorizer().vectorizerOutput().routeTo(OdGiEmptyGeometry::defaultInstance()); }
  CountingGeometry output;
};

class RecordingDevice : public OdGsBaseVectorizeDevice {
 public:
  long circles() const {
    long n = 0;
    // The cast relies on the views having come from createView below.
    for (int i = 0; i < viewCount(); ++i) n += static_cast<RecordingView*>(viewByIndex(i))->output.circles;
    return n;
  }

 protected:
  OdGsViewImplPtr createView() override { return OdGsViewImplPtr(OdRxObjectImpl<RecordingView>::createObject().get()); }
};

// The engine, the graphics interface module and the drawing, loaded once.
struct LoadedDrawing {
  // Declared first, so it is built before the other members and destroyed after them.
  bench::Engine engine;
  std::string bytes;
  OdDbDatabasePtr db;
  ~LoadedDrawing() {
    // The database is let go before the graphics module, and the engine follows as a member after
    // this body.
    db = nullptr;
    releaseGiModule();
  }
  LoadedDrawing() {
    loadGiModule();
    std::ifstream in(std::string(RASTOVA_TESTDATA_DIR) + "/drawings/" + kDrawing, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A missing file leaves db null, which skipWithoutDrawing tests. The synthetic field needs
    // only the engine and still runs.
    if (!bytes.empty()) db = bench::loadDrawingBytes(bytes);
  }
};

LoadedDrawing& loaded() {
  static LoadedDrawing d;
  return d;
}

// The model layout's views over a recording device, with the cache model the context shares.
struct LayoutSetup {
  OdStaticRxObject<OdGiContextForDbDatabase> context;
  OdSmartPtr<RecordingDevice> device = OdRxObjectImpl<RecordingDevice>::createObject();
  OdGsLayoutHelperPtr helper;
  OdGsBaseModel::Counters counters() {
    OdGsBaseModel* model = OdSmartPtr<OdGsBaseModel>::cast(helper->gsModel()).get();
    // Default counters stand in when the cast yields no model.
    return model ? model->counters() : OdGsBaseModel::Counters();
  }
  void update() {
    if (auto* model = dynamic_cast<OdGsModelLayoutHelperImpl*>(helper.get())) model->updateDevice(nullptr);
  }
  explicit LayoutSetup(OdDbDatabase* db) {
    context.bindDatabase(db, false);
    context.setOptionFlags(OdGiContextForDbDatabase::kShareGsModel);
    device->setOutputRect(OdGsDCRect{0, 0, 1000, 1000});
    helper = OdGsLayoutHelperPtr(setupModelLayoutViews(device.get(), &context).get());
    helper->setOutputRect(OdGsDCRect{0, 0, 1000, 1000});
    // The drawing's saved view looks elsewhere: every view looks at the drawing's extents.
    const OdGePoint3d low = db->getEXTMIN(), high = db->getEXTMAX();
    const OdGePoint3d centre((low.x + high.x) / 2, (low.y + high.y) / 2, 0);
    // The larger extent plus 5 percent serves for both directions, matching the square output:
    // extents of 200 x 100 give a field of 210 x 210.
    const double side = std::max(high.x - low.x, high.y - low.y) * 1.05;
    for (int i = 0; i < device->viewCount(); ++i)
      device->viewByIndex(i)->placeCamera(centre + OdGeVector3d(0, 0, 1), centre, OdGeVector3d(0, 1, 0), side, side, 0);
  }
  ~LayoutSetup() {
    // Releases the helper before the device it was set up on, and unbinds the context from the
    // database last. The database itself stays with loaded().
    helper = nullptr;
    device = nullptr;
    context.bindDatabase(nullptr, false);
  }
};

bool skipWithoutDrawing(benchmark::State& state) {
  if (!loaded().db.isNull()) return false;
  state.SkipWithError("the test drawing is not there");
  return true;
}

void DrawingFirstRegeneration(benchmark::State& state) {
  if (skipWithoutDrawing(state)) return;
  long circles = 0;
  OdUInt64 regenerated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto setup = std::make_unique<LayoutSetup>(loaded().db.get());
    state.ResumeTiming();
    setup->update();
    state.PauseTiming();
    // Read while the setup still exists and the clock is stopped. Each pass overwrites the values,
    // so the counters show the last one.
    circles = setup->device->circles();
    regenerated = setup->counters().regenerated;
    setup.reset();
    state.ResumeTiming();
  }
  state.counters["circles_shown"] = double(circles);
  state.counters["nodes_regenerated"] = double(regenerated);
}
BENCHMARK(DrawingFirstRegeneration)->Unit(benchmark::kMillisecond);

void DrawingDisplayFromCache(benchmark::State& state) {
  if (skipWithoutDrawing(state)) return;
  LayoutSetup setup(loaded().db.get());
  setup.update();
  const long before = setup.device->circles();
  const OdGsBaseModel::Counters first = setup.counters();
  for (auto _ : state) {
    setup.device->invalidateEverything();
    setup.update();
  }
  const OdGsBaseModel::Counters last = setup.counters();
  const double n = double(state.iterations());
  state.counters["circles_per_update"] = double(setup.device->circles() - before) / n;
  // The model's counters run on from the first update, so only their growth within the loop is
  // divided. Played against regenerated tells how far the passes used recordings.
  state.counters["played_per_update"] = double(last.played - first.played) / n;
  state.counters["regenerated_per_update"] = double(last.regenerated - first.regenerated) / n;
}
BENCHMARK(DrawingDisplayFromCache)->Unit(benchmark::kMillisecond);

}  // namespace
