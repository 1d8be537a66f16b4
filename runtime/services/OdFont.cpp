#include "runtime/services/OdFont.h"

ODRX_DEFINE_RTTI(OdFont, OdRxObject, OD_T("OdFont"))

double OdFont::fullHeight() const { return descentDepth() + ascentHeight(); }
double OdFont::interiorLeading() const { return 0.0; }
double OdFont::underlineOffset(double height) const { return height * -0.2; }
double OdFont::overlineOffset(double height) const { return height * 1.2; }
bool OdFont::isShapeFont() const { return true; }
double OdFont::meanCharacterWidth() const { return 0.0; }
void OdFont::characterBox(OdUInt16, OdGeFlatVector&, OdGePoint3d*, OdGePoint3d*, const OdTextCharProperties&) {}
OdInt32 OdFont::fontTableData(OdUInt32, OdUInt32, void*, OdUInt32) const { return -1; }
bool OdFont::isVerticalFont() const { return false; }
OdString OdFont::sourceFileName() const { return OdString(); }
void OdFont::describeFont(OdFontDescription&) const {}
bool OdFont::drawsCharacterPairs() const { return false; }
OdResult OdFont::emitPairGeometry(OdUInt16, OdUInt16, OdGeFlatVector&, OdGiConveyorGeometry*,
                                  const OdTextCharProperties&) {
  return eCharacterNotFound;
}
OdResult OdFont::emitPairVariant(OdUInt16, OdUInt16, OdGeFlatVector&, OdGiCommonDraw*, const OdTextCharProperties&) {
  return eCharacterNotFound;
}
bool OdFont::layOutText(const OdChar*, OdInt32, OdArray<OdUInt16>&, OdArray<OdInt32>&) { return false; }
OdResult OdFont::emitGlyphGeometry(OdUInt16, OdGeFlatVector&, OdGiConveyorGeometry*, const OdTextCharProperties&) {
  return eCharacterNotFound;
}
OdResult OdFont::emitGlyphVariant(OdUInt16, OdGeFlatVector&, OdGiCommonDraw*, const OdTextCharProperties&) {
  return eCharacterNotFound;
}
