#pragma once
// The 256-colour tables handed to devices, one for dark and one for light backgrounds. Entries are
// device colours: red in bits 0-7, green in bits 8-15, blue in bits 16-23.

#include "runtime/base/OdTypes.h"

inline constexpr int kDevicePaletteSize = 256;

const OdUInt32* darkBackgroundPalette();
const OdUInt32* lightBackgroundPalette();
// The light table when any of the background's red, green or blue is 0x80 or more.
const OdUInt32* devicePaletteFor(OdUInt32 backgroundColor);
// The name the converter's code uses for the same choice.
inline const OdUInt32* lightOrDarkPalette(OdUInt32 backgroundColor) { return devicePaletteFor(backgroundColor); }
