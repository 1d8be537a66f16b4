#pragma once
// A named command that a host can run.

#include "runtime/rx/OdRxClass.h"

class OdString;
class OdRxModule;
class OdEdCommandContext;

// Command flag bits that the command stack reads.
enum : OdUInt32 {
  kOdEdCommandExcludedFromLookup = 0x200,  // skipped by lookups that ask for exclusion
  kOdEdCommandYieldsToLater = 0x800  // yields to a command of the same name in another group
};

class OdEdCommand : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdEdCommand);

  // Virtual operations in their fixed order.
  virtual OdString commandGroupName() const = 0;
  virtual OdString commandGlobalName() const = 0;
  // The global name unless a command has its own.
  virtual OdString commandLocalName() const;
  virtual void runCommand(OdEdCommandContext* context) = 0;
  virtual OdRxModule* commandModule() const;
  virtual void setLookupExclusion(bool exclude);
  virtual OdUInt32 commandFlags() const;
};

using OdEdCommandPtr = OdSmartPtr<OdEdCommand>;

// The plain function behind a function command.
using OdEdCommandFunction = void (*)(OdEdCommandContext* context);

// A command built from a function; a null module becomes the module being initialised.
OdEdCommandPtr makeFunctionCommand(const OdString& groupName, const OdString& globalName, const OdString& localName,
                                   OdUInt32 flags, OdEdCommandFunction function, OdRxModule* module);
