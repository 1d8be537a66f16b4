#pragma once
// The SHX fonts held in the program that stand in when a drawing's font is nowhere: a
// single-stroke text font, the same with the GD&T symbols, a one-shape font for shape files, the
// text font with the character widths of the standard "txt" font, and for each of the two text
// fonts a companion of the characters beyond ASCII (accented Latin letters, Greek, signs), keyed
// by Unicode, that draws what a font lacks in the same strokes.

#include "text/fonts/OdShxFont.h"

enum class OdBuiltinFont { kText, kGdt, kShape, kTxt, kTextExtra, kTxtExtra };

// A new font loaded from its table in memory (index entries, then a compiled shape-file image).
OdShxFontPtr makeBuiltinFont(OdBuiltinFont which);
