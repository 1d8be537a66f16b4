/*
 * Lets code that needs an OdGiContext run with no database behind it, by way of one shared object
 * reached through shared(). The class implements the pure virtual operations of the base and adds
 * no data members, so the setters have nowhere to store a value and the getters stay fixed.
 * Operations that report through reference parameters leave these untouched, so callers have to
 * set them beforehand.
 */
#pragma once
// The graphics context used when there is no drawing: fixed answers, text services do nothing.

#include "gi/interfaces/OdGiContext.h"
#include "runtime/rx/OdStaticRxObject.h"

// The base's pure virtual operations all need an override here, or the class becomes abstract and
// the static object in shared() no longer compiles. The order of the declarations may differ from
// the base, since the base fixes the slots. Operations not overridden, such as plotOutputFlag()
// and acceptsDrawable(), keep the base's answers, both false.
class DummyContext : public OdStaticRxObject<OdGiContext> {
 public:
  // The one process-wide instance; it lives as long as the program.
  static DummyContext& shared();

  // Null here is a normal answer, not a failure, so code that takes a context must cope with
  // having no database.
  OdRxObject* drawingDatabase() const override;
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub* id) const override;
  OdUInt32 defaultLineweightSetting() const override;
  double drawingLinetypeScale() const override;
  void fillDefaultTextStyle(OdGiTextStyle& style) const override;
  // Without a drawing.
  void loadStyleFonts(OdGiTextStyle& style) const override;
  void drawCharacter(OdGiConveyorGeometry* geometry, const OdGePoint3d& position, const OdGeVector3d& direction,
                     const OdGeVector3d& upVector, OdChar code, const OdGiTextStyle* style,
                     const OdGeVector3d* extrusion) const override;
  // endPosition is not advanced, so a caller that chains shapes from it stays at the point it
  // started from.
  void drawShapeCode(OdGiCommonDraw* draw, OdGePoint3d& endPosition, int shapeCode,
                     const OdGiTextStyle* style) const override;
  // No argument is read, so a null destination, text or style does no harm here, and a length of
  // -1 causes no search for the end of the text.
  void drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position, const OdGeVector3d& direction,
                   const OdGeVector3d& upVector, const OdChar* text, OdInt32 length, bool raw,
                   const OdGiTextStyle* style, const OdGeVector3d* extrusion) const override;
  void drawTextWithStyleValues(OdGiCommonDraw* draw, const OdGePoint3d& position, double height, double unused1,
                               double unused2, double unused3, double unused4, const OdChar* text) const override;
  void drawTextRunInDraw(OdGiCommonDraw* draw, OdGePoint3d& endPosition, const OdChar* text, OdInt32 length,
                         const OdGiTextStyle* style, OdUInt32 flags) const override;
  // With both points set to (0, 0, 0) before the call, the text measures as having no size.
  // endPosition may be null, as it is not looked at.
  void measureText(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, OdUInt32 flags,
                   OdGePoint3d& minPoint, OdGePoint3d& maxPoint, OdGePoint3d* endPosition) const override;
  void measureTextFast(const OdGiTextStyle& style, int code, OdGePoint3d& minPoint,
                       OdGePoint3d& maxPoint) const override;
  // The viewport id plays no part, so null and any real id get the same number.
  OdUInt32 circleSidesSetting(OdDbIdStub* viewportId) const override;
  bool plotGenerationFlag() const override;
  OdUInt32 paletteBackgroundColor() const override;
  bool trueTypeFillSetting() const override;
  OdUInt32 isolineSetting() const override;
  bool quickTextSetting() const override;
  OdUInt32 textQualitySetting() const override;
  OdUInt32 rasterImageQualitySetting() const override;
  OdInt32 imageFadeSetting() const override;
  OdUInt32 kindSettingA(OdUInt32 kind) const override;
  OdUInt32 kindSettingB(OdUInt32 flag) const override;
  bool textFlagQueryA() const override;
  bool optionFlagC() const override;
  OdUInt32 plotStyleModeSetting() const override;
  // values is left as the caller filled it, so defaults set before the call survive it.
  void plotStyleDataByName(OdDbIdStub* plotStyleNameId, OdPsPlotStyleValues& values) const override;
  void plotStyleDataByColor(int colorIndex, OdPsPlotStyleValues& values) const override;
  // Null for every handle, in line with fetchDrawableForId(), which finds no drawable for any id.
  OdDbIdStub* objectIdForHandle(OdUInt64 handle) const override;
  bool kindFlagD(OdUInt32 kind) const override;
  bool optionFlagE() const override;
  // There is no drawing to remember these for.
  void setPlotGenerationFlag(bool on) override;
  // Has no effect on paletteBackgroundColor(), which goes on returning 0.
  void setPaletteBackgroundColor(OdUInt32 color) override;
  bool textFlagQueryB() const override;
  bool verticalGlyphQuery() const override;
};
