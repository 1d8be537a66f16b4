#pragma once
// The three SHX fonts held in the program that stand in when a drawing's font is nowhere: a
// single-stroke text font, the same with the GD&T symbols, and a one-shape font for shape files.

#include "text/fonts/OdShxFont.h"

enum class OdBuiltinFont { kText, kGdt, kShape };

// A new font loaded from its table in memory (index entries, then a compiled shape-file image).
OdShxFontPtr makeBuiltinFont(OdBuiltinFont which);
