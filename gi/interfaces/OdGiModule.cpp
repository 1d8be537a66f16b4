#include "gi/interfaces/OdGiModule.h"

#include <memory>

#include "geometry/polygon/OdGePolygonUtils.h"
#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/conveyor/OdGiXform.h"
#include "gi/conveyor/OdGiPerspectivePreprocessor.h"
#include "gi/interfaces/OdGiPolyline.h"
#include "gi/stages/OdGiExtAccum.h"
#include "gi/stages/OdGiSpatialFilter.h"
#include "runtime/MtAllocatorBank.h"
#include "runtime/OdError.h"
#include "runtime/OdRxDynamicLinker.h"
#include "runtime/OdRxStaticModule.h"
#include "runtime/RxInit.h"

namespace {

const OdChar* const kGiModuleName = OD_T("TD_Gi.dll");
const OdChar* const kRasterProcessorName = OD_T("RasterProcessor");

OdGiModuleObject* g_currentModule = nullptr;

// The bank of multithreaded allocators: built at program start (2 allocators, mask 2), destroyed
// by a module stop and built again, with the same count and mask, by the next start.
struct AllocatorBankState {
  int count = 2;
  std::uint32_t mask = 2;
  std::unique_ptr<MtAllocatorBank> bank = std::make_unique<MtAllocatorBank>(count, mask);
};

AllocatorBankState& allocatorBankState() {
  static AllocatorBankState state;
  return state;
}
OdGiLinetypeDashArray* g_defaultDashes = nullptr;

using ClassRoutine = void (*)();

// The stage classes in registration order; classes of stages not built yet have no entry.
const ClassRoutine kStageInit[] = {
    OdGiConveyorNode::rxInit,
    OdGiExtAccum::rxInit,
    OdGiPerspectivePreprocessor::rxInit,
    OdGiSpatialFilter::rxInit,
    OdGiXform::rxInit,
    OdGiPolyline::rxInit,
    OdGiXformOptimizer::rxInit,
    OdGiTranslationXform::rxInit,
};

// The same classes in retirement order.
const ClassRoutine kStageUninit[] = {
    OdGiTranslationXform::rxUninit,
    OdGiXformOptimizer::rxUninit,
    OdGiExtAccum::rxUninit,
    OdGiPerspectivePreprocessor::rxUninit,
    OdGiSpatialFilter::rxUninit,
    OdGiXform::rxUninit,
    OdGiConveyorNode::rxUninit,
    OdGiPolyline::rxUninit,
};

}  // namespace

OdGiModuleObject::~OdGiModuleObject() {
  if (g_currentModule == this) g_currentModule = nullptr;
}

void OdGiModuleObject::initializeModule() {
  g_currentModule = this;
  // A class already registered stops the start there (OdError 312); those before it stay.
  for (ClassRoutine init : kStageInit) init();
  if (!g_defaultDashes) g_defaultDashes = new OdGiLinetypeDashArray(1, 1);
  if (g_defaultDashes->isEmpty()) g_defaultDashes->append(OdGiLinetypeDash());
  AllocatorBankState& bank = allocatorBankState();
  if (!bank.bank) bank.bank = std::make_unique<MtAllocatorBank>(bank.count, bank.mask);
  m_rasterProcessor = dynamicLinker()->loadApplication(OdString(kRasterProcessorName), true);
}

void OdGiModuleObject::uninitializeModule() {
  allocatorBankState().bank.reset();
  delete g_defaultDashes;
  g_defaultDashes = nullptr;
  for (ClassRoutine uninit : kStageUninit) uninit();
  if (g_currentModule == this) g_currentModule = nullptr;
  m_rasterProcessor.releaseHeld();
}

OdRxModule* odGiCreateModule(const OdString& moduleName) {
  return OdRxStaticModule<OdGiModuleObject>::createModule(moduleName);
}

OdGiModuleObject* currentGiModule() { return g_currentModule; }

void loadGiModule() {
  OdRxModule* module = g_currentModule;
  if (!module) module = loadModuleByName(OdString(kGiModuleName), odGiCreateModule);
  if (!module) throw OdError(eNotInitializedYet);
  module->addReference();
}

int releaseGiModule() {
  OdGiModuleObject* module = g_currentModule;
  if (!module) throw OdError(eNotInitializedYet);
  module->releaseReference();
  const int remaining = module->referenceCount();
  if (remaining > 0) return remaining;
  dynamicLinker()->dropModule(module->moduleName());
  return 0;
}

const OdGiLinetypeDashArray* defaultLinetypeDashes() { return g_defaultDashes; }

MtAllocatorBank* giAllocatorBank() { return allocatorBankState().bank.get(); }

bool isValidPolygon(const OdGeFlatPointArray& points) {
  if (points.isEmpty()) return false;
  int count = static_cast<int>(points.size());
  if (count > 1 && points[count - 1].isEqualTo(points[0], geDefaultTolerance)) --count;
  return count > 2 && !isSelfIntersecting(points.getPtr(), count);
}
