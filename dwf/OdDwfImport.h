#pragma once
// An importer that turns one DWF file into the contents of a drawing database.

#include "runtime/OdRxClass.h"
#include "runtime/OdSmartPtr.h"

class OdRxDictionary;

namespace TD_DWF_IMPORT {

class OdDwfImport : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdDwfImport);

  // Virtual operations in their fixed order.
  // The property dictionary the caller fills before the import ("Database", "DwfPath", ...).
  virtual OdSmartPtr<OdRxDictionary> properties() = 0;
  // Imports the file the properties name; failures leave as OdError.
  virtual void runImport() = 0;
};

// Registered by the import module when it is initialised.
ODRX_DEFINE_RTTI_INLINE(OdDwfImport, OdRxObject, OD_T("OdDwfImport"))

using OdDwfImportPtr = OdSmartPtr<OdDwfImport>;

}  // namespace TD_DWF_IMPORT
