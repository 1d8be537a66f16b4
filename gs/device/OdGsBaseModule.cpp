/*
 * Gives an output module its life cycle, binds the devices and views its factory operations make,
 * and tells reactors about views and unloading. Initialising takes one counted reference on the
 * shared core module and uninitialising gives it back, so the two calls must pair. New objects
 * pass through a bind step that links them to the module before a caller or a reactor sees them.
 */
#include "gs/device/OdGsBaseModule.h"

#include <algorithm>

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxStaticModule.h"
#include "runtime/rx/RxInit.h"

ODRX_DEFINE_RTTI(OdGsBaseModule, OdGsModule, OD_T("OdGsBaseModule"))

namespace {

const OdChar* const kGsCoreModuleName = OD_T("TD_Gs.dll");

// The core module only stands for the graphics-system classes, which the engine's library table
// registers; holding it keeps them in use.
class OdGsCoreModule : public OdRxModule {
 public:
  void initializeModule() override {}
  void uninitializeModule() override {}
};

OdRxModule* g_coreModule = nullptr;
// References taken here through acquire and not yet released; the core module is dropped when this
// returns to zero.
int g_coreReferences = 0;

}  // namespace

OdRxModule* odGsCreateCoreModule(const OdString& moduleName) {
  return OdRxStaticModule<OdGsCoreModule>::createModule(moduleName);
}

void acquireGsCoreModule() {
  // A run time stopped and started again has forgotten the old module object.
  if (g_coreModule && dynamicLinker()->moduleByName(OdString(kGsCoreModuleName)).get() != g_coreModule) {
    g_coreModule = nullptr;
    g_coreReferences = 0;
  }
  if (!g_coreModule) {
    OdRxModule* module = loadModuleByName(OdString(kGsCoreModuleName), odGsCreateCoreModule);
    // Thrown before the count or the pointer changes, so a failed load leaves nothing to release.
    if (!module) throw OdError(eNotInitializedYet);
    g_coreModule = module;
  }
  g_coreModule->addReference();
  ++g_coreReferences;
}

void releaseGsCoreModule() {
  if (!g_coreModule || g_coreReferences <= 0) throw OdError(eNotInitializedYet);
  OdRxModule* module = g_coreModule;
  module->releaseReference();
  // With two initialised modules the count goes 2, 1 and the core stays; the second release
  // reaches 0 and unloads it.
  if (--g_coreReferences > 0) return;
  g_coreModule = nullptr;
  dynamicLinker()->dropModule(module->moduleName());
}

// The plain module makes no devices: both operations answer null until a derived module overrides
// them.
OdSmartPtr<OdGsDevice> OdGsModule::createDevice() { return OdSmartPtr<OdGsDevice>(); }
OdSmartPtr<OdGsDevice> OdGsModule::createBitmapDevice() { return OdSmartPtr<OdGsDevice>(); }

void OdGsBaseModule::initializeModule() { acquireGsCoreModule(); }

void OdGsBaseModule::uninitializeModule() {
  // Reactors hear first, while the core module is still held for this module.
  tellReactors([this](OdGsModuleReactor* r) { r->moduleToBeUnloaded(this); });
  releaseGsCoreModule();
}

template <class Notify>
void OdGsBaseModule::tellReactors(Notify notify) {
  // The copy keeps each reactor alive; one removed meanwhile is skipped, one added waits.
  const std::vector<OdGsModuleReactorPtr> snapshot = m_reactors;
  // With reactors A, B and C, if A removes B and adds D during its call, B fails the check below,
  // C is told and D is not.
  for (const OdGsModuleReactorPtr& reactor : snapshot) {
    const bool listed = std::any_of(m_reactors.begin(), m_reactors.end(),
                                    [&](const OdGsModuleReactorPtr& r) { return r.get() == reactor.get(); });
    if (listed) notify(reactor.get());
  }
}

void OdGsBaseModule::addReactor(OdGsModuleReactor* reactor) {
  if (!reactor) return;
  // A reactor is listed once however often it is added, so a single removal takes it off.
  for (const OdGsModuleReactorPtr& r : m_reactors)
    if (r.get() == reactor) return;
  m_reactors.emplace_back(reactor);
}

void OdGsBaseModule::removeReactor(OdGsModuleReactor* reactor) {
  auto it = std::find_if(m_reactors.begin(), m_reactors.end(),
                         [&](const OdGsModuleReactorPtr& r) { return r.get() == reactor; });
  if (it != m_reactors.end()) m_reactors.erase(it);
}

OdSmartPtr<OdGsDevice> OdGsBaseModule::bindDevice(const OdRxObjectPtr& made) {
  if (made.isNull()) return OdSmartPtr<OdGsDevice>();
  OdSmartPtr<OdGsDevice> device(made.get());  // OdError_NotThatKindOfClass for another kind
  // A device of another class is still returned, only without a link to this module.
  if (auto* vectorizeDevice = dynamic_cast<OdGsBaseVectorizeDevice*>(device.get())) vectorizeDevice->bindModule(this);
  return device;
}

OdGsViewImplPtr OdGsBaseModule::bindView(const OdRxObjectPtr& made) {
  if (made.isNull()) return OdGsViewImplPtr();
  OdGsViewImplPtr view(made.get());
  // Bound before the reactors are told, so a reactor that looks at the view finds it already tied
  // to its module.
  view->bindModule(this);
  tellReactors([&](OdGsModuleReactor* r) { r->viewCreated(view.get()); });
  return view;
}

OdSmartPtr<OdGsDevice> OdGsBaseModule::createDevice() { return bindDevice(createDeviceObject()); }

OdSmartPtr<OdGsDevice> OdGsBaseModule::createBitmapDevice() { return bindDevice(createBitmapDeviceObject()); }

OdGsViewImplPtr OdGsBaseModule::createView() { return bindView(createViewObject()); }

void OdGsBaseModule::notifyViewToBeDestroyed(OdGsView* view) {
  tellReactors([&](OdGsModuleReactor* r) { r->viewToBeDestroyed(view); });
}
