#pragma once
// A graphics system module: makes devices, and tells its reactors about the views it makes.

#include "runtime/rx/OdRxModule.h"
#include "runtime/containers/OdSmartPtr.h"

class OdGsDevice;
class OdGsView;
class OdGsModule;

// Told when a module's view is made or about to go, and when the module is about to be unloaded.
class OdGsModuleReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGsModuleReactor);

  virtual void viewCreated(OdGsView* view) { (void)view; }
  virtual void viewToBeDestroyed(OdGsView* view) { (void)view; }
  virtual void moduleToBeUnloaded(OdGsModule* module) { (void)module; }
};

ODRX_DEFINE_RTTI_INLINE(OdGsModuleReactor, OdRxObject, OD_T("OdGsModuleReactor"))

class OdGsModule : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdGsModule);

  // Least bodies: a module that makes devices overrides them.
  virtual OdSmartPtr<OdGsDevice> createDevice();
  virtual OdSmartPtr<OdGsDevice> createBitmapDevice();
  virtual void addReactor(OdGsModuleReactor* reactor) { (void)reactor; }
  virtual void removeReactor(OdGsModuleReactor* reactor) { (void)reactor; }
};

ODRX_DEFINE_RTTI_INLINE(OdGsModule, OdRxModule, OD_T("OdGsModule"))

using OdGsModulePtr = OdSmartPtr<OdGsModule>;
using OdGsModuleReactorPtr = OdSmartPtr<OdGsModuleReactor>;
