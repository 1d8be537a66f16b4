#pragma once
// The process-wide registry of commands, kept in named groups.

#include "runtime/containers/OdArray.h"
#include "runtime/editor/OdEdCommand.h"
#include "runtime/editor/OdEdCommandStackReactor.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxIterator.h"
#include "runtime/strings/OdString.h"

// Lookup bits of findCommand and runCommandByName.
enum : int {
  kOdEdLookupGlobal = 1,
  kOdEdLookupLocal = 2,  // searched first
  kOdEdLookupExcluding = 8  // skip commands flagged kOdEdCommandExcludedFromLookup
};

class OdEdCommandStack : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdCommandStack);

  // Virtual operations in their fixed order.
  virtual void attachReactor(OdEdCommandStackReactor* reactor) = 0;
  virtual void detachReactor(OdEdCommandStackReactor* reactor) = 0;
  virtual OdArray<OdEdCommandStackReactorPtr> reactorList() const = 0;
  virtual void addCommandFunction(const OdString& groupName, const OdString& globalName, const OdString& localName,
                                  OdUInt32 flags, OdEdCommandFunction function, OdRxModule* module = nullptr) = 0;
  // OdError 27 for a global or local name the group already has.
  virtual void addCommandObject(OdEdCommand* command) = 0;
  // OdError 38 for a group that is not registered.
  virtual OdRxIteratorPtr groupCommandIterator(const OdString& groupName) = 0;
  virtual OdRxIteratorPtr allCommandsIterator() = 0;
  virtual OdRxIteratorPtr groupIterator() = 0;
  virtual OdEdCommandPtr findCommand(const OdString& name, int lookupBits = kOdEdLookupGlobal | kOdEdLookupLocal,
                                     const OdString& groupName = OdString()) = 0;
  virtual void runCommandByName(const OdString& name, OdEdCommandContext* context,
                                int lookupBits = kOdEdLookupGlobal | kOdEdLookupLocal,
                                const OdString& groupName = OdString()) = 0;
  virtual void runCommandObject(OdEdCommand* command, OdEdCommandContext* context) = 0;
  virtual void removeCommandObject(OdEdCommand* command) = 0;
  // OdError 5 when the group, the command or its local entry is missing.
  virtual void removeCommandByName(const OdString& groupName, const OdString& globalName) = 0;
  virtual void removeGroup(const OdString& groupName) = 0;
  // eKeyNotFound for a group that is not registered.
  virtual OdResult moveGroupToTop(const OdString& groupName) = 0;
};

using OdEdCommandStackPtr = OdSmartPtr<OdEdCommandStack>;

// The command stack of the system registry, or null.
OdEdCommandStackPtr registeredCommands();
