#pragma once
// Obtaining a DWF importer from the DWF import module, when that module is present.

#include "dwf/OdDwfImport.h"

// Loads the import module silently; when it is there, stores a new importer in the result,
// otherwise makes the result null. A loaded module of another kind raises OdError_NotThatKindOfClass.
void acquireDwfImporter(TD_DWF_IMPORT::OdDwfImportPtr& result);

// Name of the DWF import module in the static module table.
extern const OdChar* const kDwfImportModuleName;
