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
  // Imports the file the properties name: 0 done, 1 package unreadable, 3 no input or an unknown
  // kind of file, 4 no target database, 5 an unsupported graphics resource. Engine errors leave as
  // OdError.
  virtual OdUInt32 runImport() = 0;
  // The property dictionary the caller fills before the import ("Database", "DwfPath", ...).
  virtual OdSmartPtr<OdRxDictionary> importProperties() = 0;
};

// Registered by the import module when it is initialised.
ODRX_DEFINE_RTTI_INLINE(OdDwfImport, OdRxObject, OD_T("OdDwfImport"))

using OdDwfImportPtr = OdSmartPtr<OdDwfImport>;

}  // namespace TD_DWF_IMPORT
