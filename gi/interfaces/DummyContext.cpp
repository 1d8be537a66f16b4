/*
 * Answers a drawable's questions about drawing settings with constants or with a value worked out
 * from the argument alone, so no call changes what a later call returns. The text drawing and
 * measuring bodies are empty, and look-ups by id or handle yield null. Only the font loading
 * passes work on, to the style it is given.
 */
#include "gi/interfaces/DummyContext.h"

#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiTextStyle.h"

// The instance is built on the first call, and the language makes that initialization happen once
// even when several threads arrive together. Callers get a reference to the same object each time
// and must not delete it.
DummyContext& DummyContext::shared() {
  // Function-local so that it exists before any caller needs it.
  static DummyContext instance;
  return instance;
}

OdRxObject* DummyContext::drawingDatabase() const { return nullptr; }
// The id is ignored, so the result is an empty pointer even for a valid id, and callers have to
// test it before use.
OdSmartPtr<OdGiDrawable> DummyContext::fetchDrawableForId(OdDbIdStub*) const { return {}; }
OdUInt32 DummyContext::defaultLineweightSetting() const { return 0; }
// 1.0 is the neutral factor: a length multiplied by it stays as it was.
double DummyContext::drawingLinetypeScale() const { return 1.0; }
void DummyContext::fillDefaultTextStyle(OdGiTextStyle&) const {}
// Overrides a base version that does nothing: here the style does load its fonts, and null is
// handed over because no drawing exists.
void DummyContext::loadStyleFonts(OdGiTextStyle& style) const { style.loadFonts(nullptr); }
void DummyContext::drawCharacter(OdGiConveyorGeometry*, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                                 OdChar, const OdGiTextStyle*, const OdGeVector3d*) const {}
void DummyContext::drawShapeCode(OdGiCommonDraw*, OdGePoint3d&, int, const OdGiTextStyle*) const {}
void DummyContext::drawTextRun(OdGiConveyorGeometry*, const OdGePoint3d&, const OdGeVector3d&, const OdGeVector3d&,
                               const OdChar*, OdInt32, bool, const OdGiTextStyle*, const OdGeVector3d*) const {}
void DummyContext::drawTextWithStyleValues(OdGiCommonDraw*, const OdGePoint3d&, double, double, double, double, double,
                                           const OdChar*) const {}
void DummyContext::drawTextRunInDraw(OdGiCommonDraw*, OdGePoint3d&, const OdChar*, OdInt32, const OdGiTextStyle*,
                                     OdUInt32) const {}
// None of the points is written, so they keep what the caller put in them. A caller that passes
// uninitialized points reads them back uninitialized.
void DummyContext::measureText(const OdGiTextStyle&, const OdChar*, OdInt32, OdUInt32, OdGePoint3d&, OdGePoint3d&,
                               OdGePoint3d*) const {}
void DummyContext::measureTextFast(const OdGiTextStyle&, int, OdGePoint3d&, OdGePoint3d&) const {}
OdUInt32 DummyContext::circleSidesSetting(OdDbIdStub*) const { return 100; }
bool DummyContext::plotGenerationFlag() const { return false; }
OdUInt32 DummyContext::paletteBackgroundColor() const { return 0; }
bool DummyContext::trueTypeFillSetting() const { return true; }
// The same number that OdGiCommonDraw::isolineCount() gives by default, so both sources agree when
// neither is overridden.
OdUInt32 DummyContext::isolineSetting() const { return 4; }
bool DummyContext::quickTextSetting() const { return false; }
OdUInt32 DummyContext::textQualitySetting() const { return 50; }
OdUInt32 DummyContext::rasterImageQualitySetting() const { return 1; }
OdInt32 DummyContext::imageFadeSetting() const { return 50; }
// Only kind 1 has a setting of its own: 1 gives 50, while 0 and 2 both give 0.
OdUInt32 DummyContext::kindSettingA(OdUInt32 kind) const { return kind == 1 ? 50 : 0; }
// Tests for non-zero, not for a particular bit: 0 gives 1, while 1 and 8 both give 2.
OdUInt32 DummyContext::kindSettingB(OdUInt32 flag) const { return flag != 0 ? 2 : 1; }
bool DummyContext::textFlagQueryA() const { return false; }
bool DummyContext::optionFlagC() const { return false; }
OdUInt32 DummyContext::plotStyleModeSetting() const { return 0; }
void DummyContext::plotStyleDataByName(OdDbIdStub*, OdPsPlotStyleValues&) const {}
void DummyContext::plotStyleDataByColor(int, OdPsPlotStyleValues&) const {}
OdDbIdStub* DummyContext::objectIdForHandle(OdUInt64) const { return nullptr; }
bool DummyContext::kindFlagD(OdUInt32) const { return false; }
bool DummyContext::optionFlagE() const { return false; }
// The value is dropped: after setPlotGenerationFlag(true), plotGenerationFlag() still returns
// false.
void DummyContext::setPlotGenerationFlag(bool) {}
void DummyContext::setPaletteBackgroundColor(OdUInt32) {}
bool DummyContext::textFlagQueryB() const { return false; }
bool DummyContext::verticalGlyphQuery() const { return false; }
