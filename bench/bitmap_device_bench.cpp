// The software bitmap device drawing many circles into a 2000 x 1414 picture: one full update of
// the device (clear, vectorize, rasterize) per iteration.

#include <benchmark/benchmark.h>

#include <cmath>

#include "app/OdEngineModules.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/core/OdDbDatabase.h"
#include "devices/bitmap/OdGsBitmapVectorizeDevice.h"
#include "devices/bitmap/OdGsBitmapVectorizeView.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiClassRegistration.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "gi/interfaces/OdGiWorldGeometry.h"
#include "runtime/streams/OdFileBuf.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "gs/OdGsClassRegistration.h"
#include "runtime/services/ExSystemServices.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/devices/BitmapModelSpaceView.h"

namespace {

// Circles of several sizes on a grid of the given side.
class Circles : public OdGiDrawable {
public:
  // Circles per row and per column, so side * side are drawn; 0 draws nothing. It is set before
  // the object is attached to the view.
  int side = 0;
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache* node) override { m_node = node; }
  OdGsCache* attachedGsNode() const override { return m_node; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  // Radii run from 1 to 4: i = 1, j = 2 gives 1 + 9 % 4 = 2. With centres 10 apart, neighbours
  // never touch. Returning true marks the geometry as complete, so the empty viewport method has
  // nothing to add.
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j)
        draw->worldGeometry()->drawCircleByCenter(OdGePoint3d(i * 10.0, j * 10.0, 0), 1.0 + (i * 7 + j) % 4,
                                                  OdGeVector3d(0, 0, 1));
    return true;
  }

private:
  // A plain pointer kept on behalf of the graphics system, neither owned nor released here.
  OdGsCache* m_node = nullptr;
};

// The libraries are set up in order and taken down in reverse. The inner scope releases device,
// view and circles before that, while the runtime they need is still up.
void drawCircles(benchmark::State& state) {
  static OdStaticRxObject<ExSystemServices> services;
  startObjectRuntime(&services);
  odGiRegisterLibrary();
  loadGiModule();
  odGsRegisterLibrary();
  {
    OdSmartPtr<ExBitmapDevice> device = OdRxObjectImpl<ExBitmapDevice>::createObject();
    OdGsViewPtr made = device->makeView(nullptr, nullptr);
    device->adoptView(made.get());
    auto* view = static_cast<OdGsBitmapVectorizeView*>(made.get());
    device->setOutputRect({0, 1414, 2000, 0});
    OdSmartPtr<Circles> circles = OdRxObjectImpl<Circles>::createObject();
    circles->side = int(state.range(0));
    const double extent = circles->side * 10.0;
    // Looks straight down at the middle of the grid. For side 50 the extent is 500 and the field
    // 510 by about 360.6, the 2000 to 1414 ratio of the picture, so circles stay round.
    view->placeCamera(OdGePoint3d(extent / 2, extent / 2, 10), OdGePoint3d(extent / 2, extent / 2, 0),
                      OdGeVector3d(0, 1, 0), extent * 1.02, extent * 1.02 * 1414 / 2000, 0);
    view->attachDrawable(circles.get(), nullptr);
    for (auto _ : state) {
      // Marks the whole picture as outdated, so that each round measures a full redraw and not an
      // update with nothing to do.
      device->invalidateEverything();
      device->updateDevice(nullptr);
      benchmark::DoNotOptimize(device->canvas().pixels().data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
  }
  odGsUnregisterLibrary();
  releaseGiModule();
  odGiUnregisterLibrary();
  stopObjectRuntime();
}

// The 24,127-circle drawing of the test drawings, its model space fitted into the picture.
void drawCircleDrawing(benchmark::State& state) {
  // Here the database and Gi modules come from a static table through the dynamic linker, since a
  // drawing has to be read.
  static OdStaticRxObject<ExSystemServices> services;
  static const OdRxStaticModuleEntry kModules[] = {
      {OD_T("TD_Db.dll"), createEngineModule}, {OD_T("TD_Gi.dll"), odGiCreateModule}, {nullptr, nullptr}};
  registerStaticModuleTable(kModules);
  startObjectRuntime(&services);
  dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
  dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Gi.dll")), false);
  {
    const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/drawings/libopencad_24127_circles_128_lines.dwg";
    OdDbDatabasePtr db;
    // A failure to create the database or to open or read the file ends here as a null database.
    // The benchmark is then skipped with a message, and the shutdown below still runs.
    try {
      db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
      OdSmartPtr<OdRdFileBuf> file = OdRdFileBuf::createObject();
      file->open(OdString(path.c_str()), 1, 0x80000000u, 3);
      db->readDrawingStream(file.get(), false, nullptr, OdString());
    } catch (...) {
      db = nullptr;
    }
    if (db.isNull()) {
      state.SkipWithError("the circle drawing of the test drawings is missing");
    } else {
      // The view is given the address of this local object. It is declared before the device and
      // view so that it is destroyed after them.
      OdStaticRxObject<OdGiContextForDbDatabase> context;
      context.bindDatabase(db.get(), true);
      OdSmartPtr<ExBitmapDevice> device = OdRxObjectImpl<ExBitmapDevice>::createObject();
      OdGsViewPtr made = device->makeView(nullptr, nullptr);
      device->adoptView(made.get());
      auto* view = static_cast<OdGsBitmapVectorizeView*>(made.get());
      view->assignDrawingContext(&context);
      view->setLineweightPixelScale(0.0);
      device->setOutputRect({0, 1414, 2000, 0});
      // Holding the entities here keeps them alive while the loop draws them. Their number also
      // gives the items per round, whatever the file's name says.
      const std::vector<OdDbObjectPtr> entities =
          bitmap_model_space::attachFitted(*view, *db, context, 2000.0 / 1414.0);
      for (auto _ : state) {
        device->invalidateEverything();
        device->updateDevice(nullptr);
        benchmark::DoNotOptimize(device->canvas().pixels().data());
      }
      state.SetItemsProcessed(state.iterations() * std::int64_t(entities.size()));
    }
  }
  dynamicLinker()->dropModule(OdString(OD_T("TD_Gi.dll")));
  dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
  stopObjectRuntime();
  // Both benchmarks run in one process, so the table is cleared for drawCircles, which registers
  // none of its own.
  registerStaticModuleTable(nullptr);
}

}  // namespace

BENCHMARK(drawCircleDrawing)->Unit(benchmark::kMillisecond);

// 155 x 155 = 24,025 circles, about as many as the circle speed-test drawing holds.
BENCHMARK(drawCircles)->Arg(50)->Arg(155)->Unit(benchmark::kMillisecond);
