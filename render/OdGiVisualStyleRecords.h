#pragma once
// The records that hold one visual style of a drawing: face, edge and display records with their
// fields as such, and the visual style record that embeds one of each, keeps the later numbered
// properties (28 to 57) itself and one operation code per property. Copies go through the
// interfaces; cloning is not supported (OdError 4).

#include "gi/interfaces/OdGiVisualStyle.h"
#include "gi/interfaces/OdGiVisualStyleColor.h"
#include "runtime/rx/OdStaticRxObject.h"

// A colour field: the colour word in a colour value, seen through a colour object.
class OdGiRecordColor {
 public:
  explicit OdGiRecordColor(OdCmRawColor initial) {
    m_value.setColorValue(initial);
    m_color.bind(&m_value);
  }
  OdGiRecordColor(const OdGiRecordColor&) = delete;
  OdGiRecordColor& operator=(const OdGiRecordColor&) = delete;
  void assign(const OdCmRawColor& color) { m_value.setColorValue(color); }
  OdCmRawColor word() const { return m_value.colorValue(); }
  OdGiVisualStyleColor& color() { return m_color; }
  const OdGiVisualStyleColor& color() const { return m_color; }

 private:
  OdStaticRxObject<OdGiVariant> m_value;
  OdGiVisualStyleColor m_color;
};

class OdGiFaceStyleImpl : public OdGiFaceStyle {
 public:
  ODRX_DECLARE_MEMBERS(OdGiFaceStyleImpl);

  void setShadingMode(OdInt32 mode) override { m_lightingModel = mode; }
  OdInt32 shadingMode() const override { return m_lightingModel; }
  void setShadingQuality(OdInt32 quality) override { m_lightingQuality = quality; }
  OdInt32 shadingQuality() const override { return m_lightingQuality; }
  void setColorMode(OdInt32 mode) override { m_faceColorMode = mode; }
  OdInt32 colorMode() const override { return m_faceColorMode; }
  void setModifiers(OdUInt32 flags) override { m_faceModifiers = flags; }
  void setModifierFlag(OdUInt32 flags, bool on) override {
    m_faceModifiers = on ? (m_faceModifiers | flags) : (m_faceModifiers & ~flags);
  }
  OdUInt32 modifiers() const override { return m_faceModifiers; }
  bool isModifierFlagSet(OdUInt32 flags) const override { return (m_faceModifiers & flags) != 0; }
  void setOpacity(double level, bool enableModifier) override;
  double opacity() const override { return m_faceOpacity; }
  void setHighlightAmount(double amount, bool enableModifier) override;
  double highlightAmount() const override { return m_specularAmount; }
  void setSingleColor(const OdCmRawColor& color, bool enableMode) override;
  OdGiVisualStyleColor& singleColor() override { return m_monoColor.color(); }
  const OdGiVisualStyleColor& singleColor() const override { return m_monoColor.color(); }
  // The colour alone, colour mode untouched.
  void storeSingleColor(const OdCmRawColor& color) { m_monoColor.assign(color); }

  // The record's own names for the same values; the switches answer the new set.
  void assignLightingModel(OdInt32 model) { setShadingMode(model); }
  OdInt32 lightingModelValue() const { return m_lightingModel; }
  void assignLightingQuality(OdInt32 quality) { setShadingQuality(quality); }
  OdInt32 lightingQualityValue() const { return m_lightingQuality; }
  void assignFaceColorMode(OdInt32 mode) { setColorMode(mode); }
  OdInt32 faceColorModeValue() const { return m_faceColorMode; }
  void assignFaceModifiers(OdUInt32 bits) { setModifiers(bits); }
  OdUInt32 switchFaceModifiers(OdUInt32 bits, bool on) {
    setModifierFlag(bits, on);
    return m_faceModifiers;
  }
  OdUInt32 faceModifiersValue() const { return m_faceModifiers; }
  bool hasFaceModifier(OdUInt32 bits) const { return isModifierFlagSet(bits); }
  void assignFaceOpacity(double value, bool enable) { setOpacity(value, enable); }
  double faceOpacityValue() const { return m_faceOpacity; }
  void assignSpecularAmount(double value, bool enable) { setHighlightAmount(value, enable); }
  double specularAmountValue() const { return m_specularAmount; }
  void assignMonoColor(const OdCmRawColor& color, bool enable) { setSingleColor(color, enable); }
  const OdGiVisualStyleColor& monoColorValue() const { return m_monoColor.color(); }
  OdGiVisualStyleColor& monoColorValue() { return m_monoColor.color(); }

 private:
  OdUInt32 m_faceModifiers = 0;
  OdInt32 m_lightingModel = 2;
  OdInt32 m_lightingQuality = 2;
  OdInt32 m_faceColorMode = 0;
  double m_faceOpacity = 0.6;
  double m_specularAmount = 30.0;
  OdGiRecordColor m_monoColor{odGiTrueColor(255, 255, 255)};
};

class OdGiEdgeStyleImpl : public OdGiEdgeStyle {
 public:
  ODRX_DECLARE_MEMBERS(OdGiEdgeStyleImpl);

  void setEdgeModel(OdInt32 model) override { m_edgeModel = model; }
  OdInt32 edgeModel() const override { return m_edgeModel; }
  void setEdgeKinds(OdUInt32 flags) override { m_edgeStyles = flags; }
  void setEdgeKindFlag(OdUInt32 flags, bool on) override {
    m_edgeStyles = on ? (m_edgeStyles | flags) : (m_edgeStyles & ~flags);
  }
  OdUInt32 edgeKinds() const override { return m_edgeStyles; }
  bool isEdgeKindFlagSet(OdUInt32 flags) const override { return (m_edgeStyles & flags) != 0; }
  void setFirstColor(const OdCmRawColor& color) override { m_intersectionColor.assign(color); }
  OdGiVisualStyleColor& firstColor() override { return m_intersectionColor.color(); }
  const OdGiVisualStyleColor& firstColor() const override { return m_intersectionColor.color(); }
  void setSecondColor(const OdCmRawColor& color) override { m_obscuredColor.assign(color); }
  OdGiVisualStyleColor& secondColor() override { return m_obscuredColor.color(); }
  const OdGiVisualStyleColor& secondColor() const override { return m_obscuredColor.color(); }
  void setFirstPattern(OdInt32 pattern) override { m_obscuredLinePattern = pattern; }
  OdInt32 firstPattern() const override { return m_obscuredLinePattern; }
  void setSecondPattern(OdInt32 pattern) override { m_intersectionLinePattern = pattern; }
  OdInt32 secondPattern() const override { return m_intersectionLinePattern; }
  void setEdgeAngle(double angle) override { m_creaseAngle = angle; }
  double edgeAngle() const override { return m_creaseAngle; }
  void setModifiers(OdUInt32 flags) override { m_edgeModifiers = flags; }
  void setModifierFlag(OdUInt32 flags, bool on) override {
    m_edgeModifiers = on ? (m_edgeModifiers | flags) : (m_edgeModifiers & ~flags);
  }
  OdUInt32 modifiers() const override { return m_edgeModifiers; }
  bool isModifierFlagSet(OdUInt32 flags) const override { return (m_edgeModifiers & flags) != 0; }
  void setEdgeColor(const OdCmRawColor& color, bool enableModifier) override;
  OdGiVisualStyleColor& edgeColor() override { return m_edgeColor.color(); }
  const OdGiVisualStyleColor& edgeColor() const override { return m_edgeColor.color(); }
  void setFade(double value, bool enableModifier) override;
  double fade() const override { return m_edgeOpacity; }
  void setEdgeWidth(OdInt32 width, bool enableModifier) override;
  OdInt32 edgeWidth() const override { return m_edgeWidth; }
  void setOverhang(OdInt32 amount, bool enableModifier) override;
  OdInt32 overhang() const override { return m_overhang; }
  void setJitter(OdInt32 amount, bool enableModifier) override;
  OdInt32 jitter() const override { return m_jitter; }
  void setExtraWidth(OdInt32 width, bool enableModifier) override;
  OdInt32 extraWidth() const override { return m_edgeExtra53; }
  void setThirdColor(const OdCmRawColor& color) override { m_silhouetteColor.assign(color); }
  OdGiVisualStyleColor& thirdColor() override { return m_silhouetteColor.color(); }
  const OdGiVisualStyleColor& thirdColor() const override { return m_silhouetteColor.color(); }
  // Kept in 16 bits.
  void setShortValue(OdInt32 value) override { m_silhouetteWidth = static_cast<OdUInt16>(value); }
  OdUInt16 shortValue() const override { return m_silhouetteWidth; }
  void setDetail(OdInt32 value, bool enableModifier) override;
  OdInt32 detail() const override { return m_haloGap; }
  void setUnsignedValue(OdInt32 value) override { m_isolineCount = static_cast<OdUInt16>(value); }
  OdUInt16 unsignedValue() const override { return m_isolineCount; }
  void setSwitch(bool on) override { m_hidePrecision = on; }
  bool isSwitchOn() const override { return m_hidePrecision; }
  void setPlainValue(OdInt32 value) override { m_edgeStyleApply = value; }
  OdInt32 plainValue() const override { return m_edgeStyleApply; }

  // The record's own names for the same values; the switches answer the new set.
  void assignEdgeModel(OdInt32 model) { setEdgeModel(model); }
  OdInt32 edgeModelValue() const { return m_edgeModel; }
  void assignEdgeStyles(OdUInt32 bits) { setEdgeKinds(bits); }
  OdUInt32 switchEdgeStyles(OdUInt32 bits, bool on) {
    setEdgeKindFlag(bits, on);
    return m_edgeStyles;
  }
  OdUInt32 edgeStylesValue() const { return m_edgeStyles; }
  bool hasEdgeStyle(OdUInt32 bits) const { return isEdgeKindFlagSet(bits); }
  void assignIntersectionColor(const OdCmRawColor& color) { setFirstColor(color); }
  const OdGiVisualStyleColor& intersectionColorValue() const { return m_intersectionColor.color(); }
  OdGiVisualStyleColor& intersectionColorValue() { return m_intersectionColor.color(); }
  void assignObscuredColor(const OdCmRawColor& color) { setSecondColor(color); }
  const OdGiVisualStyleColor& obscuredColorValue() const { return m_obscuredColor.color(); }
  OdGiVisualStyleColor& obscuredColorValue() { return m_obscuredColor.color(); }
  void assignObscuredLinePattern(OdInt32 pattern) { setFirstPattern(pattern); }
  OdInt32 obscuredLinePatternValue() const { return m_obscuredLinePattern; }
  void assignIntersectionLinePattern(OdInt32 pattern) { setSecondPattern(pattern); }
  OdInt32 intersectionLinePatternValue() const { return m_intersectionLinePattern; }
  void assignCreaseAngle(double angle) { setEdgeAngle(angle); }
  double creaseAngleValue() const { return m_creaseAngle; }
  void assignEdgeModifiers(OdUInt32 bits) { setModifiers(bits); }
  OdUInt32 switchEdgeModifiers(OdUInt32 bits, bool on) {
    setModifierFlag(bits, on);
    return m_edgeModifiers;
  }
  OdUInt32 edgeModifiersValue() const { return m_edgeModifiers; }
  bool hasEdgeModifier(OdUInt32 bits) const { return isModifierFlagSet(bits); }
  void assignEdgeColor(const OdCmRawColor& color, bool enable) { setEdgeColor(color, enable); }
  const OdGiVisualStyleColor& edgeColorValue() const { return m_edgeColor.color(); }
  OdGiVisualStyleColor& edgeColorValue() { return m_edgeColor.color(); }
  void assignEdgeOpacity(double value, bool enable) { setFade(value, enable); }
  double edgeOpacityValue() const { return m_edgeOpacity; }
  void assignEdgeWidth(OdInt32 width, bool enable) { setEdgeWidth(width, enable); }
  OdInt32 edgeWidthValue() const { return m_edgeWidth; }
  void assignOverhang(OdInt32 amount, bool enable) { setOverhang(amount, enable); }
  OdInt32 overhangValue() const { return m_overhang; }
  void assignJitter(OdInt32 amount, bool enable) { setJitter(amount, enable); }
  OdInt32 jitterValue() const { return m_jitter; }
  void assignEdgeExtra53(OdInt32 value, bool enable) { setExtraWidth(value, enable); }
  OdInt32 edgeExtra53Value() const { return m_edgeExtra53; }
  void assignSilhouetteColor(const OdCmRawColor& color) { setThirdColor(color); }
  const OdGiVisualStyleColor& silhouetteColorValue() const { return m_silhouetteColor.color(); }
  OdGiVisualStyleColor& silhouetteColorValue() { return m_silhouetteColor.color(); }
  void assignSilhouetteWidth(OdInt32 width) { setShortValue(width); }
  OdUInt16 silhouetteWidthValue() const { return m_silhouetteWidth; }
  void assignHaloGap(OdInt32 gap, bool enable) { setDetail(gap, enable); }
  OdInt32 haloGapValue() const { return m_haloGap; }
  void assignIsolineCount(OdInt32 count) { setUnsignedValue(count); }
  OdUInt16 isolineCountValue() const { return m_isolineCount; }
  void assignHidePrecision(bool on) { setSwitch(on); }
  bool hidePrecisionValue() const { return m_hidePrecision; }
  void assignEdgeStyleApply(OdInt32 value) { setPlainValue(value); }
  OdInt32 edgeStyleApplyValue() const { return m_edgeStyleApply; }

 private:
  void enable(OdUInt32 bit, bool on) {
    if (on) m_edgeModifiers |= bit;
  }

  OdInt32 m_overhang = 6;
  OdInt32 m_jitter = 2;
  OdUInt16 m_silhouetteWidth = 5;
  OdInt32 m_haloGap = 0;
  OdUInt16 m_isolineCount = 0;
  bool m_hidePrecision = false;
  OdInt32 m_edgeModel = 1;
  OdUInt32 m_edgeStyles = 4;
  OdInt32 m_obscuredLinePattern = 1;
  OdInt32 m_intersectionLinePattern = 1;
  double m_creaseAngle = 1.0;
  OdUInt32 m_edgeModifiers = 8;
  double m_edgeOpacity = 1.0;
  OdInt32 m_edgeWidth = 1;
  OdGiRecordColor m_edgeColor{OdCmRawColor(0xC3000007u)};
  OdGiRecordColor m_silhouetteColor{OdCmRawColor(0xC3000007u)};
  OdGiRecordColor m_intersectionColor{OdCmRawColor(0xC3000007u)};
  OdGiRecordColor m_obscuredColor{OdCmRawColor(0xC8000000u)};
  OdInt32 m_edgeStyleApply = 0;
  OdInt32 m_edgeExtra53 = 2;
};

class OdGiDisplayStyleImpl : public OdGiDisplayStyle {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDisplayStyleImpl);

  void setDisplayFlags(OdUInt32 flags) override { m_displaySettings = flags; }
  void setDisplayFlag(OdUInt32 flags, bool on) override {
    m_displaySettings = on ? (m_displaySettings | flags) : (m_displaySettings & ~flags);
  }
  OdUInt32 displayFlags() const override { return m_displaySettings; }
  bool isDisplayFlagSet(OdUInt32 flags) const override { return (m_displaySettings & flags) != 0; }
  void setBrightness(double value) override { m_brightness = value; }
  double brightness() const override { return m_brightness; }
  void setDisplayValue(OdUInt32 value) override { m_shadowType = value; }
  OdUInt32 displayValue() const override { return m_shadowType; }

  // The record's own names for the same values; the switch answers the new set.
  void assignDisplaySettings(OdUInt32 bits) { setDisplayFlags(bits); }
  OdUInt32 switchDisplaySettings(OdUInt32 bits, bool on) {
    setDisplayFlag(bits, on);
    return m_displaySettings;
  }
  OdUInt32 displaySettingsValue() const { return m_displaySettings; }
  bool hasDisplaySetting(OdUInt32 bits) const { return isDisplayFlagSet(bits); }
  void assignBrightness(double value) { setBrightness(value); }
  double brightnessValue() const { return m_brightness; }
  void assignShadowType(OdUInt32 type) { setDisplayValue(type); }
  OdUInt32 shadowTypeValue() const { return m_shadowType; }

 private:
  OdUInt32 m_displaySettings = 1;
  OdUInt32 m_shadowType = 0;
  double m_brightness = 0.0;
};

class OdGiVisualStyleImpl : public OdGiVisualStyle {
 public:
  ODRX_DECLARE_MEMBERS(OdGiVisualStyleImpl);

  OdGiVisualStyleImpl();

  const OdGiFaceStyle& faceStyle() const override { return m_face; }
  OdGiFaceStyle& faceStyle() override { return m_face; }
  const OdGiEdgeStyle& edgeStyle() const override { return m_edge; }
  OdGiEdgeStyle& edgeStyle() override { return m_edge; }
  const OdGiDisplayStyle& displayStyle() const override { return m_display; }
  OdGiDisplayStyle& displayStyle() override { return m_display; }

  bool applyStyleType(OdInt32 type) override;
  OdInt32 styleType() const override { return m_styleType; }
  // The type as a file holds it, without running its preset.
  void storeStyleType(OdInt32 type) { m_styleType = type; }

  bool setPropertyValue(int id, const OdGiVariant* value, OdInt32 operation) override;
  bool setPropertyOperation(int id, OdInt32 operation) override;
  // A new value filled by readProperty.
  OdGiVariantPtr propertyValue(int id, OdInt32* operation = nullptr) const override;
  OdInt32 propertyOperation(int id) const override;

  // False outside 0..57, touching nothing; else the value with its table type and the operation.
  bool readProperty(int id, OdGiVariant& value, OdInt32* operation) const;
  // A new value of the property; OdError_InvalidIndex outside 0..57.
  OdGiVariantPtr value(int id) const;

 private:
  static bool isOwnProperty(int id) { return (id >= 28 && id <= 52) || (id >= 54 && id < kPropertyCount); }

  OdStaticRxObject<OdGiFaceStyleImpl> m_face;
  OdStaticRxObject<OdGiEdgeStyleImpl> m_edge;
  OdStaticRxObject<OdGiDisplayStyleImpl> m_display;
  OdInt32 m_styleType = 10;
  OdInt32 m_operations[kPropertyCount];
  // Properties 28 to 57 but 53, indexed by id.
  OdStaticRxObject<OdGiVariant> m_own[kPropertyCount];
};
