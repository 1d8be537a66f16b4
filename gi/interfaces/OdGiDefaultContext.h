/*
 * Answers context queries by forwarding each call, arguments unchanged, to the one object that
 * DummyContext::shared() returns. Settings come back as return values, while text measuring and
 * plot style lookups write through the caller's references. The class adds no data members, so its
 * methods need no set-up and no order of calls. A derived context replaces single answers by
 * overriding them, and the rest keep coming from the fallback.
 */
#pragma once
// The default graphics context: fixed answers for a context without a drawing. It passes every
// query it answers on to the shared fallback context; the database, the drawables, the palette
// colour and the plot generation switch are left to the derived contexts, as is reference counting.

#include "gi/interfaces/DummyContext.h"

// Forwarding does not hand this context over: when the fallback calls its own virtual methods, it
// reaches its own versions, not overrides made in a class derived from this one. Overriding a
// setting here therefore does not by itself change how the forwarded text methods work.
class OdGiDefaultContext : public OdGiContext {
public:
  ODRX_DECLARE_MEMBERS(OdGiDefaultContext);

  OdUInt32 defaultLineweightSetting() const override { return fallback().defaultLineweightSetting(); }
  double drawingLinetypeScale() const override { return fallback().drawingLinetypeScale(); }
  void fillDefaultTextStyle(OdGiTextStyle& style) const override {
    fallback().fillDefaultTextStyle(style);
  }
  // The style and extrusion pointers go on untested, so a null reaches the fallback as null.
  void drawCharacter(OdGiConveyorGeometry* geometry, const OdGePoint3d& position,
                     const OdGeVector3d& direction, const OdGeVector3d& upVector, OdChar code,
                     const OdGiTextStyle* style, const OdGeVector3d* extrusion) const override {
    fallback().drawCharacter(geometry, position, direction, upVector, code, style, extrusion);
  }
  // endPosition is the caller's own point, passed by reference, so whatever the fallback writes is
  // seen by the caller directly.
  void drawShapeCode(OdGiCommonDraw* draw, OdGePoint3d& endPosition, int shapeCode,
                     const OdGiTextStyle* style) const override {
    fallback().drawShapeCode(draw, endPosition, shapeCode, style);
  }
  // The length and the raw flag travel with the text untouched; nothing here scans the characters
  // or looks for a terminator.
  void drawTextRun(OdGiConveyorGeometry* destination, const OdGePoint3d& position,
                   const OdGeVector3d& direction, const OdGeVector3d& upVector,
                   const OdChar* text, OdInt32 length, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) const override {
    fallback().drawTextRun(destination, position, direction, upVector, text, length, raw, style,
                           extrusion);
  }
  // The four values named unused are still forwarded in their order. They share the type of
  // height, so a swapped argument would compile without complaint.
  void drawTextWithStyleValues(OdGiCommonDraw* draw, const OdGePoint3d& position, double height,
                               double unused1, double unused2, double unused3, double unused4,
                               const OdChar* text) const override {
    fallback().drawTextWithStyleValues(draw, position, height, unused1, unused2, unused3, unused4,
                                       text);
  }
  void drawTextRunInDraw(OdGiCommonDraw* draw, OdGePoint3d& endPosition, const OdChar* text,
                         OdInt32 length, const OdGiTextStyle* style,
                         OdUInt32 flags) const override {
    fallback().drawTextRunInDraw(draw, endPosition, text, length, style, flags);
  }
  // minPoint and maxPoint have the same type, so their order in the forwarded call must be kept by
  // hand.
  void measureText(const OdGiTextStyle& style, const OdChar* text, OdInt32 length, OdUInt32 flags,
                   OdGePoint3d& minPoint, OdGePoint3d& maxPoint,
                   OdGePoint3d* endPosition) const override {
    fallback().measureText(style, text, length, flags, minPoint, maxPoint, endPosition);
  }
  void measureTextFast(const OdGiTextStyle& style, int code, OdGePoint3d& minPoint,
                       OdGePoint3d& maxPoint) const override {
    fallback().measureTextFast(style, code, minPoint, maxPoint);
  }
  OdUInt32 circleSidesSetting(OdDbIdStub* viewportId) const override {
    return fallback().circleSidesSetting(viewportId);
  }
  bool plotGenerationFlag() const override { return fallback().plotGenerationFlag(); }
  bool trueTypeFillSetting() const override { return fallback().trueTypeFillSetting(); }
  OdUInt32 isolineSetting() const override { return fallback().isolineSetting(); }
  bool quickTextSetting() const override { return fallback().quickTextSetting(); }
  OdUInt32 textQualitySetting() const override { return fallback().textQualitySetting(); }
  OdUInt32 rasterImageQualitySetting() const override {
    return fallback().rasterImageQualitySetting();
  }
  OdInt32 imageFadeSetting() const override { return fallback().imageFadeSetting(); }
  OdUInt32 kindSettingA(OdUInt32 kind) const override { return fallback().kindSettingA(kind); }
  OdUInt32 kindSettingB(OdUInt32 flag) const override { return fallback().kindSettingB(flag); }
  bool textFlagQueryA() const override { return fallback().textFlagQueryA(); }
  bool optionFlagC() const override { return fallback().optionFlagC(); }
  OdUInt32 plotStyleModeSetting() const override { return fallback().plotStyleModeSetting(); }
  // There is no return value to signal a failed lookup; the caller only sees what the fallback
  // leaves in values.
  void plotStyleDataByName(OdDbIdStub* plotStyleNameId, OdPsPlotStyleValues& values) const override {
    fallback().plotStyleDataByName(plotStyleNameId, values);
  }
  // The colour index is not range-checked before it is passed on.
  void plotStyleDataByColor(int colorIndex, OdPsPlotStyleValues& values) const override {
    fallback().plotStyleDataByColor(colorIndex, values);
  }
  // The fallback receives only the handle, so a derived context that has a drawing must override
  // this to find objects in it.
  OdDbIdStub* objectIdForHandle(OdUInt64 handle) const override {
    return fallback().objectIdForHandle(handle);
  }
  bool kindFlagD(OdUInt32 kind) const override { return fallback().kindFlagD(kind); }
  bool optionFlagE() const override { return fallback().optionFlagE(); }
  bool textFlagQueryB() const override { return fallback().textFlagQueryB(); }
  bool verticalGlyphQuery() const override { return fallback().verticalGlyphQuery(); }

private:
  // Being private, this is out of reach for derived contexts; they get a fallback answer by
  // calling the base class method. The const reference limits forwarding to const methods.
  static const DummyContext& fallback() { return DummyContext::shared(); }
};

ODRX_DEFINE_RTTI_INLINE(OdGiDefaultContext, OdGiContext, OD_T("OdGiDefaultContext"))

using OdGiDefaultContextPtr = OdSmartPtr<OdGiDefaultContext>;
