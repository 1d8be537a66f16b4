#pragma once
// A unit of engine functionality that registers classes and services while it is loaded.

#include "runtime/rx/OdRxClass.h"

class OdString;

class OdRxModule : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxModule);

  // Virtual operations in their fixed order.
  // System handle of the module; 0 for modules linked into the program.
  virtual void* moduleHandle() const = 0;
  // Destroys the module object.
  virtual void deleteModule() = 0;
  virtual void initializeModule() = 0;
  virtual void uninitializeModule() = 0;
  // The name the module was created with.
  virtual OdString moduleName() const = 0;
};

using OdRxModulePtr = OdSmartPtr<OdRxModule>;
