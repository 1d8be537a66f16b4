#pragma once
// The drawing context that answers every setting with a fixed default and draws and measures text
// with the engine's fonts. It holds no database; the context over a database derives from it and
// keeps its text routines. Reference counting, the database, drawables, the palette colour and the
// plot generation switch are left to the derived contexts.

#include "gi/interfaces/OdGiContext.h"

class OdGiDefaultContext : public OdGiContext {
public:
  ODRX_DECLARE_MEMBERS(OdGiDefaultContext);

  OdUInt32 defaultLineweightSetting() const override { return 0; }
  double drawingLinetypeScale() const override { return 1.0; }
  // "simplex.shx", no big font, height 1, width factor 1, no oblique angle, no flags.
  void fillDefaultTextStyle(OdGiTextStyle& style) const override;
  void drawCharacter(OdGiConveyorGeometry* geometry, const OdGePoint3d& position,
                     const OdGeVector3d& direction, const OdGeVector3d& upVector, OdChar code,
                     const OdGiTextStyle* style, const OdGeVector3d* extrusion) const override;
  void drawShapeCode(OdGiCommonDraw* draw, OdGePoint3d& endPosition, int shapeCode,
                     const OdGiTextStyle* style) const override;
  void drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position,
                   const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) const override;
  void drawTextWithStyleValues(OdGiCommonDraw* draw, const OdGePoint3d& position, double height,
                               double unused1, double unused2, double unused3, double unused4,
                               const OdChar* text) const override;
  void drawTextRunInDraw(OdGiCommonDraw* draw, OdGePoint3d& endPosition, const OdChar* text,
                         OdInt32 length, const OdGiTextStyle* style,
                         OdUInt32 flags) const override;
  void measureText(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, OdUInt32 flags,
                   OdGePoint3d& minPoint, OdGePoint3d& maxPoint,
                   OdGePoint3d* endPosition) const override;
  void measureTextFast(const OdGiTextStyle& style, int code, OdGePoint3d& minPoint,
                       OdGePoint3d& maxPoint) const override;
  OdUInt32 circleSidesSetting(OdDbIdStub*) const override { return 100; }
  bool plotGenerationFlag() const override { return false; }
  bool trueTypeFillSetting() const override { return true; }
  OdUInt32 isolineSetting() const override { return 4; }
  bool quickTextSetting() const override { return false; }
  OdUInt32 textQualitySetting() const override { return 50; }
  OdUInt32 rasterImageQualitySetting() const override { return 1; }
  OdInt32 imageFadeSetting() const override { return 50; }
  OdUInt32 kindSettingA(OdUInt32 kind) const override { return kind == 1 ? 50 : 0; }
  OdUInt32 kindSettingB(OdUInt32 flag) const override { return flag != 0 ? 2 : 1; }
  bool textFlagQueryA() const override { return false; }
  bool optionFlagC() const override { return false; }
  OdUInt32 plotStyleModeSetting() const override { return 0; }
  void plotStyleDataByName(OdDbIdStub*, OdPsPlotStyleValues&) const override {}
  void plotStyleDataByColor(int, OdPsPlotStyleValues&) const override {}
  OdDbIdStub* objectIdForHandle(OdUInt64) const override { return nullptr; }
  bool kindFlagD(OdUInt32) const override { return false; }
  bool optionFlagE() const override { return false; }
  bool textFlagQueryB() const override { return false; }
  bool verticalGlyphQuery() const override { return false; }
};

using OdGiDefaultContextPtr = OdSmartPtr<OdGiDefaultContext>;
