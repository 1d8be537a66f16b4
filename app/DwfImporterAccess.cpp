#include "app/DwfImporterAccess.h"

#include "dwf/OdDwfImportModule.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/strings/OdString.h"
#include "runtime/rx/RxInit.h"

const OdChar* const kDwfImportModuleName = OD_T("RE_Doz7Ururiz");

void acquireDwfImporter(TD_DWF_IMPORT::OdDwfImportPtr& result) {
  OdRxModulePtr loaded = dynamicLinker()->findOrLoadModule(OdString(kDwfImportModuleName), true);
  TD_DWF_IMPORT::OdDwfImportModulePtr module(loaded);
  if (module.isNull()) {
    result = nullptr;
    return;
  }
  module->createImporter(result);
}
