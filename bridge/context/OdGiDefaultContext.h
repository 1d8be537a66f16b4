#pragma once
// The drawing context that answers every setting with a fixed default (those of the shared context
// without a drawing) and draws and measures text with the engine's fonts. It holds no database; the
// context over a database derives from it and keeps its text routines. Reference counting, the database, drawables, the
// palette colour and the plot generation switch are left to the derived contexts.

#include "gi/interfaces/DummyContext.h"

class OdGiDefaultContext : public OdGiContext {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDefaultContext);

  OdUInt32 defaultLineweightSetting() const override { return fallback().defaultLineweightSetting(); }
  double drawingLinetypeScale() const override { return fallback().drawingLinetypeScale(); }
  // "simplex.shx", no big font, height 1, width factor 1, no oblique angle, no flags.
  void fillDefaultTextStyle(OdGiTextStyle& style) const override;
  void drawCharacter(OdGiConveyorGeometry* geometry, const OdGePoint3d& position, const OdGeVector3d& direction,
                     const OdGeVector3d& upVector, OdChar code, const OdGiTextStyle* style,
                     const OdGeVector3d* extrusion) const override;
  void drawShapeCode(OdGiCommonDraw* draw, OdGePoint3d& endPosition, int shapeCode,
                     const OdGiTextStyle* style) const override;
  void drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position, const OdGeVector3d& direction,
                   const OdGeVector3d& upVector, const OdChar* text, OdInt32 length, bool raw,
                   const OdGiTextStyle* style, const OdGeVector3d* extrusion) const override;
  void drawTextWithStyleValues(OdGiCommonDraw* draw, const OdGePoint3d& position, double height, double unused1,
                               double unused2, double unused3, double unused4, const OdChar* text) const override;
  void drawTextRunInDraw(OdGiCommonDraw* draw, OdGePoint3d& endPosition, const OdChar* text, OdInt32 length,
                         const OdGiTextStyle* style, OdUInt32 flags) const override;
  void measureText(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, OdUInt32 flags,
                   OdGePoint3d& minPoint, OdGePoint3d& maxPoint, OdGePoint3d* endPosition) const override;
  void measureTextFast(const OdGiTextStyle& style, int code, OdGePoint3d& minPoint,
                       OdGePoint3d& maxPoint) const override;
  OdUInt32 circleSidesSetting(OdDbIdStub* id) const override { return fallback().circleSidesSetting(id); }
  bool plotGenerationFlag() const override { return fallback().plotGenerationFlag(); }
  bool trueTypeFillSetting() const override { return fallback().trueTypeFillSetting(); }
  OdUInt32 isolineSetting() const override { return fallback().isolineSetting(); }
  bool quickTextSetting() const override { return fallback().quickTextSetting(); }
  OdUInt32 textQualitySetting() const override { return fallback().textQualitySetting(); }
  OdUInt32 rasterImageQualitySetting() const override { return fallback().rasterImageQualitySetting(); }
  OdInt32 imageFadeSetting() const override { return fallback().imageFadeSetting(); }
  OdUInt32 kindSettingA(OdUInt32 kind) const override { return fallback().kindSettingA(kind); }
  OdUInt32 kindSettingB(OdUInt32 flag) const override { return fallback().kindSettingB(flag); }
  bool textFlagQueryA() const override { return fallback().textFlagQueryA(); }
  bool optionFlagC() const override { return fallback().optionFlagC(); }
  OdUInt32 plotStyleModeSetting() const override { return fallback().plotStyleModeSetting(); }
  void plotStyleDataByName(OdDbIdStub*, OdPsPlotStyleValues&) const override {}
  void plotStyleDataByColor(int, OdPsPlotStyleValues&) const override {}
  OdDbIdStub* objectIdForHandle(OdUInt64 handle) const override { return fallback().objectIdForHandle(handle); }
  bool kindFlagD(OdUInt32 kind) const override { return fallback().kindFlagD(kind); }
  bool optionFlagE() const override { return fallback().optionFlagE(); }
  bool textFlagQueryB() const override { return fallback().textFlagQueryB(); }
  bool verticalGlyphQuery() const override { return fallback().verticalGlyphQuery(); }
  // By the drawable's database class and, for a hatch, the layout of its block.
  OdUInt32 drawableFillKind(const OdGiDrawable* drawable) const override;
  // The kind of a class name (compared without regard to case); a hatch counts as one of the model.
  static OdUInt32 fillKindOfClass(const OdString& className);
  // With the context's database.
  void loadStyleFonts(OdGiTextStyle& style) const override;
  // Tells the host services of the object's drawing its record name and handle.
  void drawableLeftOut(OdDbIdStub* id, OdResult code) override;

 private:
  // The fixed answers of a context without a drawing, kept in one place.
  static const DummyContext& fallback() { return DummyContext::shared(); }
};

using OdGiDefaultContextPtr = OdSmartPtr<OdGiDefaultContext>;
