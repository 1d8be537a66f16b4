#pragma once
// The loading of the drawing an external reference block names. The database only asks for it;
// the external-reference library installs the loader at its start and removes it at its stop.

#include "runtime/errors/OdResult.h"

class OdDbBlockTableRecord;

using OdDbXrefContentsLoaderFn = OdResult (*)(OdDbBlockTableRecord* record);
using OdDbXrefContentsUnloaderFn = OdResult (*)(OdDbBlockTableRecord* record);

// Null removes the loader; loading then answers eNotImplementedYet.
void odDbSetXrefContentsLoader(OdDbXrefContentsLoaderFn loader, OdDbXrefContentsUnloaderFn unloader);
OdDbXrefContentsLoaderFn odDbXrefContentsLoader();
OdDbXrefContentsUnloaderFn odDbXrefContentsUnloader();
