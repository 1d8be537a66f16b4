#pragma once
// Text measuring over the style's fonts: the ink box of a string and the pen position after its
// last character, in drawing units (the style's height, width factor and oblique angle applied,
// baseline start at the origin). A style without a font measures as nothing.

#include "geometry/math/OdGePoint3d.h"
#include "runtime/strings/OdString.h"

class OdGiTextStyle;

struct OdTextExtents {
  OdGePoint3d minPoint;
  OdGePoint3d maxPoint;
  OdGePoint3d endPosition;
  bool hasInk = false;
};

// length -1: up to the terminating zero. raw: control codes are not processed.
OdTextExtents measureTextExtents(const OdGiTextStyle& style, const OdChar* text, int length, bool raw = false);
inline OdTextExtents measureTextExtents(const OdGiTextStyle& style, const OdString& text, bool raw = false) {
  return measureTextExtents(style, text.c_str(), text.getLength(), raw);
}
// Whether a vertical style's line of text stays across rather than going down its column: TrueType
// text does so unless the drawing context asks for vertical glyphs, which no context here does
// (the shared context's answer is the one measured by). False for a style that is not vertical,
// and for shape fonts, whose characters go down the column.
bool verticalLineStaysAcross(const OdGiTextStyle& style);
// The scale from the font's own units to drawing units: height / ascent (height without a font
// or ascent).
double fontUnitScale(const OdGiTextStyle& style);
