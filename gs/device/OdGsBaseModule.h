#pragma once
// The base of every output back end's module: makes its devices and views through four factory
// operations, binds them to the module and keeps the module reactors. While initialised it holds
// the graphics-system core module "TD_Gs.dll" loaded.

#include <vector>

#include "gs/OdGsModule.h"
#include "gs/view/OdGsViewImpl.h"

class OdGsBaseModule : public OdGsModule {
 public:
  ODRX_DECLARE_MEMBERS(OdGsBaseModule);

  void initializeModule() override;
  void uninitializeModule() override;

  OdSmartPtr<OdGsDevice> createDevice() override;
  OdSmartPtr<OdGsDevice> createBitmapDevice() override;
  void addReactor(OdGsModuleReactor* reactor) override;
  void removeReactor(OdGsModuleReactor* reactor) override;

  // A new view bound to this module; the reactors hear of it.
  OdGsViewImplPtr createView();
  // The view's destructor calls it before it releases anything.
  void notifyViewToBeDestroyed(OdGsView* view);

  int reactorCount() const { return static_cast<int>(m_reactors.size()); }

 protected:
  virtual OdRxObjectPtr createDeviceObject() = 0;
  virtual OdRxObjectPtr createViewObject() = 0;
  virtual OdRxObjectPtr createBitmapDeviceObject() = 0;
  virtual OdRxObjectPtr createBitmapViewObject() = 0;

 private:
  template <class Notify>
  void tellReactors(Notify notify);
  OdSmartPtr<OdGsDevice> bindDevice(const OdRxObjectPtr& made);
  OdGsViewImplPtr bindView(const OdRxObjectPtr& made);

  std::vector<OdGsModuleReactorPtr> m_reactors;
};

using OdGsBaseModulePtr = OdSmartPtr<OdGsBaseModule>;

// The entry function of the graphics-system core module "TD_Gs.dll" (for a static module table).
OdRxModule* odGsCreateCoreModule(const OdString& moduleName);
// Loads the core module when no reference is held yet, then adds one.
void acquireGsCoreModule();
// Drops one reference; the last unloads the core module. OdError 254 when none is held.
void releaseGsCoreModule();
