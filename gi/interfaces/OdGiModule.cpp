/*
 * Starts and stops the graphics module and gives access to its process-wide state. A start
 * registers the stage classes and then builds the plot style linetypes, default dashes, caches and
 * allocators; a stop takes that state down before it retires the classes. Callers take the module
 * with loadGiModule and give it back with releaseGiModule, once for each load; the last release
 * drops it through the dynamic linker. The spatial index module is counted separately, in the same
 * take and give back manner.
 */
#include "gi/interfaces/OdGiModule.h"

#include <memory>
#include <mutex>

#include "geometry/polygon/OdGePolygonUtils.h"
#include "gi/clip/OdGiOrthoPrismIntersector.h"
#include "gi/conveyor/OdGiConveyorEmbranchment.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/conveyor/OdGiModelSection.h"
#include "gi/conveyor/OdGiModelToViewProc.h"
#include "gi/conveyor/OdGiOrthoClipper.h"
#include "gi/conveyor/OdGiXform.h"
#include "gi/conveyor/OdGiPerspectivePreprocessor.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/interfaces/OdGiThreadCounterReactor.h"
#include "gi/interfaces/OdGiTransientManager.h"
#include "gi/linetype/OdGiContextualColors.h"
#include "gi/linetype/OdGiDgLinetyper.h"
#include "gi/linetype/OdGiLinetypeRedir.h"
#include "gi/linetype/OdGiLinetyper.h"
#include "gi/metafile/OdGiGeometryMetafile.h"
#include "gi/metafile/OdGiMetafiler.h"
#include "gi/raster/OdGiRasterImageLoader.h"
#include "gi/render/OdGiProjector.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gi/stages/OdGiLinetypeApplier.h"
#include "gi/stages/OdGiHLRemover.h"
#include "gi/stages/OdGiPlotGenerator.h"
#include "gi/stages/OdGiSelectProc.h"
#include "gi/stages/OdGiSelector.h"
#include "gi/stages/OdGiSpatialFilter.h"
#include "gi/stages/TextExtentsCache.h"
#include "runtime/memory/MtAllocatorBank.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"

namespace {

const OdChar* const kGiModuleName = OD_T("TD_Gi.dll");
const OdChar* const kRasterProcessorName = OD_T("RasterProcessor");
const OdChar* const kSpatialIndexModuleName = OD_T("DU_VurozedArido.dll");

// Neither pointer owns its module through a smart pointer; references are added and released by
// hand in the functions below.
OdGiModuleObject* g_currentModule = nullptr;
OdRxModule* g_spatialIndexModule = nullptr;

// The bank of multithreaded allocators: built at program start (2 allocators, mask 2), destroyed
// by a module stop and built again, with the same count and mask, by the next start.
struct AllocatorBankState {
  int count = 2;
  std::uint32_t mask = 2;
  std::unique_ptr<MtAllocatorBank> bank = std::make_unique<MtAllocatorBank>(count, mask);
};

AllocatorBankState& allocatorBankState() {
  // Built on the first call with its bank already in place, so giAllocatorBank can answer before a
  // module start has run.
  static AllocatorBankState state;
  return state;
}
// Owned here: created by a start, deleted and set back to null by a stop.
OdGiLinetypeDashArray* g_defaultDashes = nullptr;

using ClassRoutine = void (*)();

// The module's classes in registration order. The section geometry map, the indirect entity
// accessor and the transient manager's extension are interfaces of the libraries above this one,
// which register them; the material and texture classes come with the library's entry.
const ClassRoutine kStageInit[] = {
    OdGiHlrResults::rxInit,
    OdGiConveyorNode::rxInit,
    OdGiLinetypeApplier::rxInit,
    OdGiConveyorEmbranchment::rxInit,
    OdGiExtAccum::rxInit,
    OdGiHLRemover::rxInit,
    OdGiLinetyper::rxInit,
    OdGiModelToViewProc::rxInit,
    OdGiModelSection::rxInit,
    OdGiOrthoClipper::rxInit,
    OdGiOrthoPrismIntersector::rxInit,
    OdGiPerspectivePreprocessor::rxInit,
    OdGiRectIntersDetector::rxInit,
    OdGiSelector::rxInit,
    OdGiSpatialFilter::rxInit,
    OdGiXform::rxInit,
    OdGiMetafiler::rxInit,
    OdGiGeometryMetafile::rxInit,
    OdGiPolyline::rxInit,
    OdGiSelectProc::rxInit,
    OdGiPlotGenerator::rxInit,
    OdGiRasterImageLoaderPE::rxInit,
    OdGiRasterImageLoader::rxInit,
    OdGiXYProjector::rxInit,
    OdGiPlaneProjector::rxInit,
    OdGiXformOptimizer::rxInit,
    OdGiTranslationXform::rxInit,
    OdGiDgLinetypeTraits::rxInit,
    OdGiDgLinetyper::rxInit,
    OdGiLinetypeRedir::rxInit,
    OdGiContextualColors::rxInit,
    OdGiContextualColorsImpl::rxInit,
    OdGiContextualColorsRedir::rxInit,
    OdGiTransientManager::rxInit,
};

// The same classes in retirement order.
const ClassRoutine kStageUninit[] = {
    OdGiPlotGenerator::rxUninit,
    OdGiTransientManager::rxUninit,
    OdGiContextualColorsRedir::rxUninit,
    OdGiContextualColorsImpl::rxUninit,
    OdGiContextualColors::rxUninit,
    OdGiLinetypeRedir::rxUninit,
    OdGiDgLinetyper::rxUninit,
    OdGiDgLinetypeTraits::rxUninit,
    OdGiHlrResults::rxUninit,
    OdGiTranslationXform::rxUninit,
    OdGiXformOptimizer::rxUninit,
    OdGiPlaneProjector::rxUninit,
    OdGiXYProjector::rxUninit,
    OdGiRasterImageLoader::rxUninit,
    OdGiRasterImageLoaderPE::rxUninit,
    OdGiLinetypeApplier::rxUninit,
    OdGiConveyorEmbranchment::rxUninit,
    OdGiExtAccum::rxUninit,
    OdGiHLRemover::rxUninit,
    OdGiLinetyper::rxUninit,
    OdGiModelSection::rxUninit,
    OdGiModelToViewProc::rxUninit,
    OdGiOrthoClipper::rxUninit,
    OdGiOrthoPrismIntersector::rxUninit,
    OdGiPerspectivePreprocessor::rxUninit,
    OdGiRectIntersDetector::rxUninit,
    OdGiSelector::rxUninit,
    OdGiSpatialFilter::rxUninit,
    OdGiXform::rxUninit,
    OdGiConveyorNode::rxUninit,
    OdGiMetafiler::rxUninit,
    OdGiGeometryMetafile::rxUninit,
    OdGiPolyline::rxUninit,
    OdGiSelectProc::rxUninit,
};

}  // namespace

OdGiModuleObject::~OdGiModuleObject() {
  // Clears the pointer only if it still names this object, so destroying an older module does not
  // wipe out a newer current one.
  if (g_currentModule == this) g_currentModule = nullptr;
}

void OdGiModuleObject::initializeModule() {
  // Set first, so currentGiModule already answers with this object while the rest of the start
  // runs.
  g_currentModule = this;
  // Once per start that ran: a start refused at its classes keeps no second reference.
  if (!m_holdsSpatialIndex) m_holdsSpatialIndex = loadSpatialIndexModule();
  // A class already registered stops the start there (OdError 312); those before it stay.
  for (ClassRoutine init : kStageInit) init();
  buildPlotStyleLinetypes();
  // Existence and content are tested separately, so a repeated start neither replaces the array
  // nor adds a second dash to it.
  if (!g_defaultDashes) g_defaultDashes = new OdGiLinetypeDashArray(1, 1);
  if (g_defaultDashes->isEmpty()) g_defaultDashes->append(OdGiLinetypeDash());
  odGiAddThreadCounterReactor();
  textExtentsCacheCreate();
  AllocatorBankState& bank = allocatorBankState();
  // Null only after a stop; on the first start the bank is already there and is kept.
  if (!bank.bank) bank.bank = std::make_unique<MtAllocatorBank>(bank.count, bank.mask);
  createMetafileAllocators();
  m_rasterProcessor = dynamicLinker()->loadApplication(OdString(kRasterProcessorName), true);
}

// Takes down the shared state first and the classes after it, so the classes are still registered
// while the caches, dashes and linetypes go.
void OdGiModuleObject::uninitializeModule() {
  odGiRemoveThreadCounterReactor();
  allocatorBankState().bank.reset();
  destroyMetafileAllocators();
  textExtentsCacheDestroy();
  delete g_defaultDashes;
  g_defaultDashes = nullptr;
  clearPlotStyleLinetypes();
  // This table has an order of its own, not the registration order reversed. A class added to one
  // table must be added to the other, or it is never retired or is retired without having been
  // registered.
  for (ClassRoutine uninit : kStageUninit) uninit();
  if (m_holdsSpatialIndex) {
    // Cleared before the release, so a release that throws is not tried again by a later stop.
    m_holdsSpatialIndex = false;
    releaseSpatialIndexModule();
  }
  if (g_currentModule == this) g_currentModule = nullptr;
  m_rasterProcessor.releaseHeld();
}

// Looks the module up by name only while none is known, then adds one reference per successful
// call. False means it could not be loaded and no reference was taken, so there is nothing to
// release; the module start carries on in that case.
bool loadSpatialIndexModule() {
  if (!g_spatialIndexModule) g_spatialIndexModule = loadModuleByName(OdString(kSpatialIndexModuleName));
  if (!g_spatialIndexModule) return false;
  g_spatialIndexModule->addReference();
  return true;
}

void releaseSpatialIndexModule() {
  OdRxModule* module = g_spatialIndexModule;
  if (!module) throw OdError(eNotInitializedYet);
  module->releaseReference();
  // With two holders the count goes from 2 to 1 and the module stays; the next release takes it to
  // 0 and goes on to drop it. The count and name are read after the release, so the object has to
  // outlive a count of zero until the linker drops it.
  if (module->referenceCount() > 0) return;
  // Forgotten before the drop, so spatialIndexModule no longer gives out a module that is going
  // away.
  g_spatialIndexModule = nullptr;
  dynamicLinker()->dropModule(module->moduleName());
}

OdRxModule* spatialIndexModule() { return g_spatialIndexModule; }

// Creation routine that loadGiModule passes along with the module name.
OdRxModule* odGiCreateModule(const OdString& moduleName) {
  return OdRxStaticModule<OdGiModuleObject>::createModule(moduleName);
}

OdGiModuleObject* currentGiModule() { return g_currentModule; }

namespace {
// Drawings converted side by side take and give back the module: one of them dropping it while
// another takes it would leave the other holding a module that is gone.
std::recursive_mutex& giModuleHoldLock() {
  // Recursive, so a load or release reached on the same thread from within a module start or stop
  // does not deadlock.
  static std::recursive_mutex lock;
  return lock;
}
}  // namespace

void loadGiModule() {
  const std::lock_guard<std::recursive_mutex> held(giModuleHoldLock());
  OdRxModule* module = g_currentModule;
  // A module that is already current is reused; loading by name happens only when there is none.
  if (!module) module = loadModuleByName(OdString(kGiModuleName), odGiCreateModule);
  if (!module) throw OdError(eNotInitializedYet);
  // Each successful load adds one reference, to be matched by one releaseGiModule.
  module->addReference();
}

// Returns how many references remain, 0 when this call dropped the module. Throws when no module
// is current.
int releaseGiModule() {
  const std::lock_guard<std::recursive_mutex> held(giModuleHoldLock());
  OdGiModuleObject* module = g_currentModule;
  if (!module) throw OdError(eNotInitializedYet);
  module->releaseReference();
  // Read while the lock is held, so another thread's load cannot slip in between the count and the
  // drop.
  const int remaining = module->referenceCount();
  if (remaining > 0) return remaining;
  dynamicLinker()->dropModule(module->moduleName());
  return 0;
}

// Null before the first start and after a stop, so callers have to test it.
const OdGiLinetypeDashArray* defaultLinetypeDashes() { return g_defaultDashes; }

// Null between a stop and the next start.
MtAllocatorBank* giAllocatorBank() { return allocatorBankState().bank.get(); }

bool isValidPolygon(const OdGeFlatPointArray& points) {
  if (points.isEmpty()) return false;
  int count = static_cast<int>(points.size());
  // A last point that repeats the first within tolerance is a closing point and is not counted.
  // The points (0,0), (1,0), (0,1), (0,0) count as 3 and go on to the intersection test, while
  // (0,0), (1,0), (0,0) count as 2 and are refused.
  if (count > 1 && points[count - 1].isEqualTo(points[0], geDefaultTolerance)) --count;
  // The size test comes first, so the intersection test is given at least three points.
  return count > 2 && !isSelfIntersecting(points.getPtr(), count);
}
