#pragma once
// The DWF import module ("RE_Doz7Ururiz"): importers, and the "dwfIn" command of the group
// "IMPORTS".

#include "dwf/OdDwfImportModule.h"
#include "runtime/editor/OdEdCommand.h"
#include "runtime/rx/OdStaticRxObject.h"

namespace TD_DWF_IMPORT {

class DwfImportCommand : public OdEdCommand {
 public:
  OdString commandGroupName() const override;
  OdString commandGlobalName() const override;
  void runCommand(OdEdCommandContext* context) override;
};

class Dwf7ImportModule : public OdDwfImportModule {
 public:
  void initializeModule() override;
  void uninitializeModule() override;
  void createImporter(OdDwfImportPtr& result) override;

 private:
  OdStaticRxObject<DwfImportCommand> m_command;
  bool m_registeredClasses = false;
};

// The module object while it is initialised, else null.
Dwf7ImportModule* dwfImportModule();

}  // namespace TD_DWF_IMPORT

// The static module table's entry for "RE_Doz7Ururiz".
OdRxModule* createDwfImportModule(const OdString& moduleName);
