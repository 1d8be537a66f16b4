#pragma once
// The note of a record given a free handle because another record of its drawing took its own.

#include "database/object/OdObjectHandle.h"
#include "runtime/strings/OdString.h"

class OdDbHostAppServices;

// kind and keeperKind are the records' DXF names; carried the handle both carry, given the new one.
void odDwgNoteSharedHandle(OdDbHostAppServices* host, const OdString& kind, OdObjectHandle carried,
                           const OdString& keeperKind, OdObjectHandle given);
