#pragma once
// Finds, initialises and unloads modules; owns the system registry and the system services.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxModule.h"
#include "runtime/rx/OdRxStaticModule.h"

class OdString;
class OdRxDictionary;
class OdRxSystemServices;
class OdRxDLinkerReactor;

class OdRxDynamicLinker : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdRxDynamicLinker);

  // Virtual operations in their fixed order.
  virtual void addReactor(OdRxDLinkerReactor* reactor) = 0;
  virtual void removeReactor(OdRxDLinkerReactor* reactor) = 0;
  // The module with an added reference, or null (silent) / OdError_FileNotFound.
  virtual OdRxModulePtr findOrLoadModule(const OdString& name, bool silent = true) = 0;
  // True when the module was unloaded or its empty entry forgotten.
  virtual bool dropModule(const OdString& name) = 0;
  // True when no module is left afterwards.
  virtual bool unloadUnreferenced() = 0;
  virtual OdRxModulePtr loadApplication(const OdString& applicationName, bool silent = true) = 0;
  virtual OdRxSystemServices* services() = 0;
  virtual OdRxDictionary* rootDictionary() = 0;
  virtual OdRxModule* registerModule(OdRxModule* module, bool silent = true) = 0;
  virtual OdUInt32 moduleCount() const = 0;
  virtual OdRxModulePtr moduleByName(const OdString& name) const = 0;
  // The entry at the index in key order; past the end the name is emptied and null returned.
  virtual OdRxModulePtr moduleAt(OdUInt32 index, OdString& name) const = 0;
};

using OdRxDynamicLinkerPtr = OdSmartPtr<OdRxDynamicLinker>;

// A new linker holding the services and a new empty root dictionary.
OdRxDynamicLinkerPtr createDynamicLinker(OdRxSystemServices* services);

// The module whose initialisation is running, or null.
OdRxModule* currentInitializingModule();
void setCurrentInitializingModule(OdRxModule* module);

// Table key of a module name: the file name part, with ".tx" added when it has no dot.
// Optionally gives the directory plus key, and whether the name had a directory.
OdString normaliseModuleName(const OdString& name, OdString* fullPath = nullptr, bool* hadDirectory = nullptr);

// Loads by name (silently first); without success, through the entry function. The module is
// returned without an added reference.
OdRxModule* loadModuleByName(const OdString& name, OdRxModuleEntryFunction entryFunction = nullptr);

// "Locked modules:\n" and a line "name:count" per module still known, or empty when none.
OdString lockedModulesText();
