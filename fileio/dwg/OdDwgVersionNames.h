#pragma once
// Version strings of drawing files ("AC1015", the DXF $ACADVER value) and the version numbers that
// every reader branches on.

#include "runtime/base/OdTypes.h"

// The version number of a zero-terminated version string, compared byte for byte with the known
// strings; any other text (or a null pointer) gives 32766, "unknown".
OdInt32 dwgVersionFromName(const char* name);

// The version string of a version number: the newest string that gives it ("AC1018" for 25);
// null for a number no string gives.
const char* dwgVersionName(OdInt32 version);
