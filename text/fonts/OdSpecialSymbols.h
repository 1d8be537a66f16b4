#pragma once
// The codes under which a font keeps the degree, plus/minus and diameter signs, chosen by its
// kind flags; a missing font counts as flags 0.

#include "runtime/base/OdTypes.h"

class OdFont;

OdUInt16 degreeSymbolCode(const OdFont* font);
OdUInt16 plusMinusSymbolCode(const OdFont* font);
OdUInt16 diameterSymbolCode(const OdFont* font);
// 176, 177, 216 and 0x2205 become the font's codes of their signs with replaced set; any other
// code is returned unchanged with replaced cleared.
OdUInt16 mapSpecialSymbol(const OdFont* font, OdUInt16 code, bool& replaced);
