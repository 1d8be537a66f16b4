// The converter's image device drawing many circles into a 2000 x 1414 picture: one full update of
// the device (clear, vectorize, draw) per iteration.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/OdEngineModules.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbObjectIterator.h"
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
#include "bench/support/ImageDevicePicture.h"
#include "gi/stages/OdGiFastExtCalc.h"

namespace {

// Every model-space entity attached to the view, the camera fitting their extents with a margin
// into a picture of the aspect (width / height); the entities are kept open.
std::vector<OdDbObjectPtr> attachFitted(OdGsViewImpl& view, OdDbDatabase& db, OdGiContextForDbDatabase& context,
                                        double aspect) {
  // Holds a reference to each attached entity; the caller detaches them from the view before
  // letting the list go.
  std::vector<OdDbObjectPtr> entities;
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(db.idOfModelSpace().fetchObject());
  if (space.isNull()) return entities;
  // Gathers the extents in the same pass that attaches the entities, so the model space is walked
  // once.
  OdStaticRxObject<OdGiFastExtCalc> measure;
  measure.setContext(&context);
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbObjectPtr entity = it->openCurrent();
    // An entity that does not open is neither measured nor attached, and is missing from the
    // caller's item count too.
    if (entity.isNull()) continue;
    measure.measure(entity.get());
    view.attachDrawable(entity.get(), nullptr);
    entities.push_back(entity);
  }
  OdGeExtents3d box;
  measure.extents(box);
  // With nothing measurable the camera stays where it was, though the entities found are still
  // attached and returned.
  if (!box.isNonEmpty()) return entities;
  const OdGePoint3d c((box.minPoint().x + box.maxPoint().x) / 2, (box.minPoint().y + box.maxPoint().y) / 2, 0);
  // The lower bound keeps a flat drawing, such as a single horizontal line, from giving a field of
  // zero height; the factor adds two percent in all.
  const double w = std::max(box.maxPoint().x - box.minPoint().x, 1e-6) * 1.02,
               h = std::max(box.maxPoint().y - box.minPoint().y, 1e-6) * 1.02;
  // The field is widened in one direction to match the picture. A box of 100 x 100 becomes 102 x
  // 102 with the margin, and at an aspect of 1.414 the field is about 144.3 x 102.
  view.placeCamera(c + OdGeVector3d(0, 0, 1), c, OdGeVector3d(0, 1, 0), std::max(w, h * aspect),
                   std::max(h, w / aspect), 0);
  return entities;
}

// Circles of several sizes on a grid of the given side.
class Circles : public OdGiDrawable {
 public:
  // Set before the first update; the drawable issues side x side circles, and none while this is
  // 0.
  int side = 0;
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache* node) override { m_node = node; }
  OdGsCache* attachedGsNode() const override { return m_node; }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0x1; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    // Radii cycle through 1 to 4, for example 2 at i = 1, j = 2. With centres 10 apart, even two
    // of the largest do not touch.
    for (int i = 0; i < side; ++i)
      for (int j = 0; j < side; ++j)
        draw->worldGeometry()->drawCircleByCenter(OdGePoint3d(i * 10.0, j * 10.0, 0), 1.0 + (i * 7 + j) % 4,
                                                  OdGeVector3d(0, 0, 1));
    return true;
  }

 private:
  // A plain pointer kept for the caller of attachGsNode and handed back unchanged; this class
  // never releases it.
  OdGsCache* m_node = nullptr;
};

// Draws from a drawable held in memory, with no database or file, so the time belongs to the
// update of the device. The benchmark library may call this several times, hence the full start
// and stop of the runtime in each call.
void drawCircles(benchmark::State& state) {
  // Static, so the services outlive each start and stop of the runtime that is handed their
  // address.
  static OdStaticRxObject<ExSystemServices> services;
  startObjectRuntime(&services);
  odGiRegisterLibrary();
  loadGiModule();
  odGsRegisterLibrary();
  {
    // The picture and the circles live in this inner scope, so that they are destroyed before the
    // libraries they use are released.
    ImageDevicePicture picture(&DummyContext::shared(), 2000, 1414);
    OdSmartPtr<Circles> circles = OdRxObjectImpl<Circles>::createObject();
    circles->side = int(state.range(0));
    const double extent = circles->side * 10.0;
    // The field follows the picture's ratio. For side 50 it is 510 wide and about 360.6 high
    // around (250, 250): the grid's whole width and the middle part of its height.
    picture.view->placeCamera(OdGePoint3d(extent / 2, extent / 2, 10), OdGePoint3d(extent / 2, extent / 2, 0),
                              OdGeVector3d(0, 1, 0), extent * 1.02, extent * 1.02 * 1414 / 2000, 0);
    picture.view->attachDrawable(circles.get(), nullptr);
    for (auto _ : state) {
      picture.update();
      benchmark::DoNotOptimize(picture.picture().premultipliedData());
    }
    // The circles are declared after the picture and so are released first; the view must drop
    // them before that.
    picture.view->detachDrawable(circles.get());
    // Counts the circles issued, side squared per update, whether or not they fall inside the
    // view.
    state.SetItemsProcessed(state.iterations() * state.range(0) * state.range(0));
    state.counters["drawn_pixels"] = picture.drawnPixels();
  }
  odGsUnregisterLibrary();
  releaseGiModule();
  odGiUnregisterLibrary();
  stopObjectRuntime();
}

// The 24,127-circle drawing of the test drawings, its model space fitted into the picture.
void drawCircleDrawing(benchmark::State& state) {
  static OdStaticRxObject<ExSystemServices> services;
  // Maps module names to their factories and ends with a null entry. It has to be registered
  // before the linker is asked for a module by name.
  static const OdRxStaticModuleEntry kModules[] = {
      {OD_T("TD_Db.dll"), createEngineModule}, {OD_T("TD_Gi.dll"), odGiCreateModule}, {nullptr, nullptr}};
  registerStaticModuleTable(kModules);
  startObjectRuntime(&services);
  dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
  dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Gi.dll")), false);
  {
    const std::string path = std::string(RASTOVA_TESTDATA_DIR) + "/drawings/libopencad_24127_circles_128_lines.dwg";
    // Declared outside the try block so that an exception while creating, opening or reading ends
    // in a null database, which is reported as a skipped benchmark, and the modules are still
    // dropped below.
    OdDbDatabasePtr db;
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
      // Declared before the picture, which receives its address, so that it is destroyed after it.
      OdStaticRxObject<OdGiContextForDbDatabase> context;
      context.bindDatabase(db.get(), true);
      ImageDevicePicture picture(&context, 2000, 1414);
      picture.view->setLineweightPixelScale(0.0);
      // Opening, measuring and attaching the entities happens before the loop and is not timed.
      const std::vector<OdDbObjectPtr> entities = attachFitted(*picture.view, *db, context, 2000.0 / 1414.0);
      for (auto _ : state) {
        picture.update();
        benchmark::DoNotOptimize(picture.picture().premultipliedData());
      }
      for (const OdDbObjectPtr& entity : entities) picture.view->detachDrawable(entity.get());
      // Counts every entity attached, so the drawing's lines are items as well as its circles.
      state.SetItemsProcessed(state.iterations() * std::int64_t(entities.size()));
      state.counters["drawn_pixels"] = picture.drawnPixels();
    }
  }
  // Modules go in the reverse order of their loading, and the table is cleared once the runtime
  // that used it has stopped.
  dynamicLinker()->dropModule(OdString(OD_T("TD_Gi.dll")));
  dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
  stopObjectRuntime();
  registerStaticModuleTable(nullptr);
}

}  // namespace

BENCHMARK(drawCircleDrawing)->Unit(benchmark::kMillisecond);

// 155 x 155 = 24,025 circles, about as many as the circle speed-test drawing holds.
BENCHMARK(drawCircles)->Arg(50)->Arg(155)->Unit(benchmark::kMillisecond);
