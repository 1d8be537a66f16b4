#pragma once
// DWG files keep a lineweight as a 5-bit index into a fixed table; the database keeps the value
// (hundredths of a millimetre, -1 ByLayer, -2 ByBlock, -3 default).

#include "runtime/base/OdTypes.h"

// The value of a code; 0 for a code above 31 (negative codes compare as large unsigned ones).
OdInt16 lineweightFromDwgIndex(OdInt16 code);
// The first index whose value equals the given one; -1 when there is none.
OdInt16 lineweightToDwgIndex(OdInt16 value);
