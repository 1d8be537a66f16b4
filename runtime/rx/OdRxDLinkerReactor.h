#pragma once
// Observer of the dynamic linker's loading and unloading of modules.

#include "runtime/rx/OdRxClass.h"

class OdString;
class OdRxModule;

class OdRxDLinkerReactor : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxDLinkerReactor);

  // Virtual operations in their fixed order; the defaults do nothing.
  virtual void moduleWillLoad(const OdString& moduleName);
  virtual void moduleLoaded(OdRxModule* module);
  virtual void moduleLoadAborted(const OdString& moduleName);
  virtual void moduleWillUnload(OdRxModule* module);
  virtual void moduleUnloaded(const OdString& moduleName);
  virtual void moduleUnloadAborted(OdRxModule* module);
};

using OdRxDLinkerReactorPtr = OdSmartPtr<OdRxDLinkerReactor>;
