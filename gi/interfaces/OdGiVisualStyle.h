#pragma once
// A visual style: a style type and 58 numbered properties, each one typed value with an operation
// code (0 inherit, 1 set, 2 disable). Faces are properties 0-6, edges 7-24 and 53, the display
// 25-27; the grouped views are fixed aliases of those numbers. The presets of the style types work
// through the public operations only, so every implementation behaves alike.

#include "gi/interfaces/OdGiDisplayStyle.h"
#include "gi/interfaces/OdGiEdgeStyle.h"
#include "gi/interfaces/OdGiFaceStyle.h"
#include "gi/interfaces/OdGiVariant.h"

class OdGiVisualStyle : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiVisualStyle);

  static constexpr int kPropertyCount = 58;
  enum Operation : OdInt32 { kInherit = 0, kSet = 1, kDisable = 2 };
  // Property numbers the rest of the system reads by name.
  enum Property : int {
    kFaceShadingMode = 0,
    kFaceShadingQuality = 1,
    kFaceColorMode = 2,
    kFaceModifiers = 3,
    kFaceOpacity = 4,
    kFaceHighlight = 5,
    kFaceSingleColor = 6,
    kEdgeModel = 7,
    kEdgeKinds = 8,
    kEdgeFirstColor = 9,
    kEdgeSecondColor = 10,
    kEdgeFirstPattern = 11,
    kEdgeSecondPattern = 12,
    kEdgeAngle = 13,
    kEdgeModifiers = 14,
    kEdgeColor = 15,
    kEdgeFade = 16,
    kEdgeWidth = 17,
    kEdgeOverhang = 18,
    kEdgeJitter = 19,
    kEdgeThirdColor = 20,
    kEdgeShortValue = 21,
    kEdgeDetail = 22,
    kEdgeUnsignedValue = 23,
    kEdgeSwitch = 24,
    kDisplayFlags = 25,
    kDisplayBrightness = 26,
    kDisplayValue = 27,
    kWireframeOnly = 28,
    kNotWireframe = 30,
    kFileName = 54,
    kEdgeExtraWidth = 53,
    // Bit 1 of property 25: the view draws its background.
    kDisplaySettings = kDisplayFlags
  };

  virtual const OdGiFaceStyle& faceStyle() const = 0;
  virtual OdGiFaceStyle& faceStyle() = 0;
  virtual const OdGiEdgeStyle& edgeStyle() const = 0;
  virtual OdGiEdgeStyle& edgeStyle() = 0;
  virtual const OdGiDisplayStyle& displayStyle() const = 0;
  virtual OdGiDisplayStyle& displayStyle() = 0;
  virtual void assignFaceStyle(const OdGiFaceStyle& style);
  virtual void assignEdgeStyle(const OdGiEdgeStyle& style);
  virtual void assignDisplayStyle(const OdGiDisplayStyle& style);

  // Runs the preset of the type, then stores it; false (type kept) when the preset throws OdError.
  virtual bool applyStyleType(OdInt32 type) = 0;
  virtual OdInt32 styleType() const = 0;

  // Typed setters: false when the property holds another kind or the id is out of range.
  virtual bool setProperty(int id, const OdString& value, OdInt32 operation = kSet);
  virtual bool setProperty(int id, const OdCmRawColor* colorWord, OdInt32 operation = kSet);
  // A colour object's word, checked by the raw-value rules (OdError 5 for a bad method).
  virtual bool setProperty(int id, const OdCmRawColor& color, OdInt32 operation = kSet);
  // Each channel clamped to 0..1 and rounded to a byte.
  virtual bool setProperty(int id, double red, double green, double blue, OdInt32 operation = kSet);
  virtual bool setProperty(int id, double value, OdInt32 operation = kSet);
  virtual bool setProperty(int id, bool value, OdInt32 operation = kSet);
  virtual bool setProperty(int id, OdInt32 value, OdInt32 operation = kSet);
  // Text literals would otherwise pick the boolean setter.
  bool setProperty(int id, const OdChar* value, OdInt32 operation = kSet) {
    return setProperty(id, OdString(value), operation);
  }

  virtual bool setPropertyValue(int id, const OdGiVariant* value, OdInt32 operation) = 0;
  virtual bool setPropertyOperation(int id, OdInt32 operation) = 0;
  virtual OdGiVariantPtr propertyValue(int id, OdInt32* operation = nullptr) const = 0;
  // -1 outside 0..57.
  virtual OdInt32 propertyOperation(int id) const = 0;
  // Only the integer flag properties 3, 8, 14, 25 and 27 answer; OdError 5 outside 0..57.
  virtual bool setPropertyFlag(int id, OdUInt32 flags, bool on);
  virtual bool propertyFlag(int id, OdUInt32 flags) const;

  // The kind of each property; OdError 5 outside 0..57.
  static OdGiVariant::VariantType propertyValueType(int id);
  static bool isFlagProperty(int id);
  // Takes the source's type (its preset runs first), then every value and operation.
  void copyPropertiesFrom(const OdGiVisualStyle& source);
  void assignFrom(const OdGiVisualStyle& source) { copyPropertiesFrom(source); }
  bool isEqualTo(const OdGiVisualStyle& other) const;
  // Writes the values and operations of a style type; other types change nothing.
  void applyPreset(OdInt32 type);
};

ODRX_DEFINE_RTTI_INLINE(OdGiVisualStyle, OdRxObject, OD_T("OdGiVisualStyle"))

using OdGiVisualStylePtr = OdSmartPtr<OdGiVisualStyle>;
