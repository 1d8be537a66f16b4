// 1,000 primitive solids of mixed kinds (boxes, cylinders, cones, spheres, tori, wedges) drawn by the
// converter's image device into a 2000 x 1414 picture, as wires (isolines and edges) and as shaded
// faces; one full device update per iteration. Argument 1 makes the solids anew before every
// iteration (each draw tessellates), 0 keeps them (shaded draws replay their render caches).

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <vector>

#include "app/OdEngineModules.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/core/OdDbDatabase.h"
#include "bench/support/ImageDevicePicture.h"
#include "solid/OdDb3dSolid.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiModule.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "gi/interfaces/OdGiWorldDraw.h"
#include "modeler/OdModelerGeometryImpl.h"
#include "modeler/OdModelerModule.h"
#include "modeler/render/wrRenderCache.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "runtime/services/ExSystemServices.h"

namespace {

// With 40 solids to a row, 1,000 make exactly 25 full rows. A count that is not a multiple of 40
// would leave a partial row that the height computed in drawSolids does not include.
constexpr int kSolids = 1000;
constexpr int kRow = 40;
constexpr double kSpacing = 3.0;

// The null pair ends the table. The names must match the strings that drawSolids passes to the
// dynamic linker.
const OdRxStaticModuleEntry kModules[] = {{OD_T("TD_Db.dll"), createEngineModule},
                                          {OD_T("TD_Gi.dll"), odGiCreateModule},
                                          {OD_T("ModelerGeometry"), createModelerGeometryModule},
                                          {nullptr, nullptr}};

// The device's draw asking for shaded, filled faces.
class ShadingDraw : public OdGiWorldDraw {
 public:
  // The wrapped draw is borrowed, not owned, so it must outlive this object. SolidField keeps to
  // that by making the wrapper on the stack for a single call.
  explicit ShadingDraw(OdGiWorldDraw* inner) : m_inner(inner) {}
  // The one answer that differs from the wrapped draw. Everything else is forwarded, so shaded
  // geometry ends up in the same traits and geometry sinks as wires do.
  OdInt32 regenerationKind() const override { return kGiRegenHideOrShade; }
  bool isAbortRequested() const override { return m_inner->isAbortRequested(); }
  OdGiSubEntityTraits* entityTraits() const override { return m_inner->entityTraits(); }
  OdGiWorldGeometry* worldGeometry() const override { return m_inner->worldGeometry(); }
  double tessellationDeviation(OdUInt32 kind, const OdGePoint3d& point) const override {
    return m_inner->tessellationDeviation(kind, point);
  }
  OdUInt32 isolineCount() const override { return m_inner->isolineCount(); }
  OdGiContext* drawContext() const override { return m_inner->drawContext(); }

 private:
  OdGiWorldDraw* m_inner;
};

// Every solid, in its own traits, wire or shaded.
class SolidField : public OdGiDrawable {
 public:
  // Public so that the benchmark can replace the solids between updates while the field itself
  // stays attached to the view.
  std::vector<OdDb3dSolidPtr> solids;
  bool shaded = false;
  bool isDatabaseResident() const override { return false; }
  OdDbIdStub* objectIdentity() const override { return nullptr; }
  void attachGsNode(OdGsCache*) override {}
  OdGsCache* attachedGsNode() const override { return nullptr; }

 protected:
  OdUInt32 setDrawTraitsImpl(OdGiDrawableTraits*) const override { return 0; }
  bool produceWorldGeometryImpl(OdGiWorldDraw* draw) const override {
    OdStaticRxObject<ShadingDraw> shading(draw);
    OdGiSubEntityTraits* traits = draw->entityTraits();
    for (const OdDb3dSolidPtr& solid : solids) {
      // The traits object is shared by the whole field, so each solid sets its own before drawing.
      // The fill mode comes after them, so that the solid's traits cannot override it.
      if (traits) solid->setDrawTraits(traits);
      if (shaded) {
        if (traits) traits->assignFillMode(kGiFillAlways);
        solid->produceWorldGeometry(&shading);
      } else {
        solid->produceWorldGeometry(draw);
      }
    }
    return true;
  }
  void produceViewportGeometryImpl(OdGiViewportDraw*) const override {}
};

// Clearing first makes a repeated call give the same field out of new objects. Solid 45, for
// example, is a sphere (45 % 6 = 3) in column 5 of row 1, moved to (15, 3, 0), with colour 1 + 45
// % 7 = 4.
void makeSolids(std::vector<OdDb3dSolidPtr>& solids) {
  solids.clear();
  for (int i = 0; i < kSolids; ++i) {
    OdDb3dSolidPtr solid = OdDb3dSolid::createObject();
    switch (i % 6) {
      case 0: solid->makeBox(2, 1.5, 1); break;
      // Equal radii make the frustum a cylinder; the zero top radius in the next case makes it a
      // cone.
      case 1: solid->makeFrustum(2, 1, 1, 1); break;
      case 2: solid->makeFrustum(2, 1, 1, 0); break;
      case 3: solid->makeSphere(1); break;
      case 4: solid->makeTorus(0.9, 0.3); break;
      default: solid->makeWedge(2, 1.5, 1); break;
    }
    OdGeMatrix3d place;
    // The row comes from an integer division, which must stay one: a fractional row would shear
    // the grid.
    place.setTranslation(OdGeVector3d((i % kRow) * kSpacing, (i / kRow) * kSpacing, 0));
    solid->applyTransform(place);
    solid->setColorIndexValue(static_cast<OdUInt16>(1 + i % 7));
    solids.push_back(solid);
  }
}

// Starts the runtime, draws, and takes everything down again, because the library may call a
// benchmark function several times. The inner block makes the smart pointers let go of their
// objects before the modules are dropped and the runtime stops.
void drawSolids(benchmark::State& state, bool shaded) {
  // Static, so the services outlive each start and stop of the runtime.
  static OdStaticRxObject<ExSystemServices> services;
  registerStaticModuleTable(kModules);
  startObjectRuntime(&services);
  {
    OdRxModulePtr db_module = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Db.dll")), false);
    OdRxModulePtr gi = dynamicLinker()->findOrLoadModule(OdString(OD_T("TD_Gi.dll")), true);
    OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
    db->createDefaultContents(0);
    OdSmartPtr<OdGiContextForDbDatabase> context = OdRxObjectImpl<OdGiContextForDbDatabase>::createObject();
    context->bindDatabase(db.get(), true);
    // Declared after the context and the database, so it is destroyed before them and its device
    // goes first.
    ImageDevicePicture picture(context.get(), 2000, 1414);
    OdGsViewImpl* view = picture.view;
    OdSmartPtr<SolidField> field = OdRxObjectImpl<SolidField>::createObject();
    field->shaded = shaded;
    makeSolids(field->solids);
    // The field is 120 by 75 units. The view is 132 wide and about 93.3 high, the proportions of
    // the 2000 x 1414 picture, so the solids are not stretched and a margin is left.
    const double width = kRow * kSpacing, height = (kSolids / kRow) * kSpacing;
    const OdGePoint3d centre(width / 2, height / 2, 0);
    // Seen from above and to the side, so that the solids show their sides too.
    view->placeCamera(centre + OdGeVector3d(-1, -1, 2) * 50.0, centre, OdGeVector3d(0, 0, 1), width * 1.1,
                      width * 1.1 * 1414 / 2000, 0);
    view->attachDrawable(field.get(), nullptr);
    const bool fresh = state.range(0) != 0;
    for (auto _ : state) {
      // Making the solids is paused out of the time; what their being new costs the draw is still
      // measured.
      if (fresh) {
        state.PauseTiming();
        makeSolids(field->solids);
        state.ResumeTiming();
      }
      picture.update();
      benchmark::DoNotOptimize(picture.picture().premultipliedData());
    }
    // The field is declared after the picture and would be destroyed first, so the view is told to
    // drop it while it still exists.
    view->detachDrawable(field.get());
    field->solids.clear();
    state.SetItemsProcessed(state.iterations() * kSolids);
    // Counted on the picture of the last update; zero shows that the view missed the solids.
    state.counters["drawn_pixels"] = picture.drawnPixels();
    // The peak belongs to the whole process and never falls, so a benchmark run later also reports
    // the peak of those before it. To compare memory, run one case per process.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  }
  // The modules go in the reverse order of the table, once the block above has released its
  // objects. The table is withdrawn last, after the runtime has stopped.
  dynamicLinker()->dropModule(OdString(OD_T("ModelerGeometry")));
  dynamicLinker()->dropModule(OdString(OD_T("TD_Gi.dll")));
  dynamicLinker()->dropModule(OdString(OD_T("TD_Db.dll")));
  stopObjectRuntime();
  registerStaticModuleTable(nullptr);
}

// One body of each primitive kind tessellated without a draw, by the strips (argument 0) or in the
// parameter plane (1), at the default facet angle.
void tessellatePrimitives(benchmark::State& state) {
  static OdStaticRxObject<ExSystemServices> services;
  registerStaticModuleTable(kModules);
  startObjectRuntime(&services);
  {
    const wrTessellator method = state.range(0) ? wrTessellator::kParamSpace : wrTessellator::kStrips;
    // Bodies and breps are made once, before the loop, so only tessellation is timed. Both use the
    // same index, and breps must keep one slot for each body made below.
    std::vector<OdSmartPtr<OdModelerGeometryImpl>> bodies;
    std::vector<OdBrBrep> breps(6);
    for (int i = 0; i < 6; ++i) {
      bodies.push_back(OdRxObjectImpl<OdModelerGeometryImpl>::createObject());
      OdModelerGeometryImpl& b = *bodies.back();
      switch (i) {
        case 0: b.makeBox(2, 1.5, 1); break;
        case 1: b.makeFrustum(2, 1, 1, 1); break;
        case 2: b.makeFrustum(2, 1, 1, 0); break;
        case 3: b.makeSphere(1); break;
        case 4: b.makeTorus(0.9, 0.3); break;
        default: b.makeWedge(2, 1.5, 1); break;
      }
      b.fillBrep(breps[i]);
    }
    OdUInt64 triangles = 0;
    for (auto _ : state) {
      // Reset in each iteration, so the counter reports the triangles of one round over the six
      // bodies, however many iterations run.
      triangles = 0;
      for (const OdBrBrep& brep : breps) {
        // A new cache for each body keeps earlier triangles out of the count and leaves nothing to
        // reuse.
        wrRenderCache cache;
        wrTessellateBrep(brep, wrRenderSettings(), 1e-3, cache, nullptr, method);
        triangles += cache.triangleCount();
      }
      benchmark::DoNotOptimize(triangles);
    }
    state.counters["triangles"] = static_cast<double>(triangles);
  }
  stopObjectRuntime();
  registerStaticModuleTable(nullptr);
}

void solidsWire(benchmark::State& state) { drawSolids(state, false); }
void solidsShaded(benchmark::State& state) { drawSolids(state, true); }

}  // namespace

// Argument 0 runs before 1, so each kind of draw is timed first with kept solids and then with new
// ones.
BENCHMARK(solidsWire)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(solidsShaded)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(tessellatePrimitives)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
