#pragma once
// The interface of the DWF import module: it hands out new importers.

#include "dwf/OdDwfImport.h"
#include "runtime/rx/OdRxModule.h"

namespace TD_DWF_IMPORT {

class OdDwfImportModule : public OdRxModule {
 public:
  ODRX_DECLARE_MEMBERS(OdDwfImportModule);

  // Virtual operations in their fixed order, after those of OdRxModule.
  // Stores a new importer, holding one reference, in the result.
  virtual void createImporter(OdDwfImportPtr& result) = 0;

  // The same, as a returned pointer.
  OdDwfImportPtr createImporter() {
    OdDwfImportPtr result;
    createImporter(result);
    return result;
  }
};

// Registered by the import module when it is initialised.
ODRX_DEFINE_RTTI_INLINE(OdDwfImportModule, OdRxModule, OD_T("OdDwfImportModule"))

using OdDwfImportModulePtr = OdSmartPtr<OdDwfImportModule>;

}  // namespace TD_DWF_IMPORT
