#pragma once
// How edges are shown: a view of visual style properties 7 to 24 and 53, and one plain integer.

#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdRxClass.h"

class OdGiVisualStyleColor;

class OdGiEdgeStyle : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiEdgeStyle);

  // A true bool of the value setters also switches the value's bit on in the modifiers (14);
  // a false one leaves the modifiers as they are.
  virtual void setEdgeModel(OdInt32 model) = 0;
  virtual OdInt32 edgeModel() const = 0;
  virtual void setEdgeKinds(OdUInt32 flags) = 0;
  virtual void setEdgeKindFlag(OdUInt32 flags, bool on) = 0;
  virtual OdUInt32 edgeKinds() const = 0;
  virtual bool isEdgeKindFlagSet(OdUInt32 flags) const = 0;
  virtual void setFirstColor(const OdCmRawColor& color) = 0;
  virtual OdGiVisualStyleColor& firstColor() = 0;
  virtual const OdGiVisualStyleColor& firstColor() const = 0;
  virtual void setSecondColor(const OdCmRawColor& color) = 0;
  virtual OdGiVisualStyleColor& secondColor() = 0;
  virtual const OdGiVisualStyleColor& secondColor() const = 0;
  virtual void setFirstPattern(OdInt32 pattern) = 0;
  virtual OdInt32 firstPattern() const = 0;
  virtual void setSecondPattern(OdInt32 pattern) = 0;
  virtual OdInt32 secondPattern() const = 0;
  virtual void setEdgeAngle(double angle) = 0;
  virtual double edgeAngle() const = 0;
  virtual void setModifiers(OdUInt32 flags) = 0;
  virtual void setModifierFlag(OdUInt32 flags, bool on) = 0;
  virtual OdUInt32 modifiers() const = 0;
  virtual bool isModifierFlagSet(OdUInt32 flags) const = 0;
  virtual void setEdgeColor(const OdCmRawColor& color, bool enableModifier) = 0;
  virtual OdGiVisualStyleColor& edgeColor() = 0;
  virtual const OdGiVisualStyleColor& edgeColor() const = 0;
  virtual void setFade(double value, bool enableModifier) = 0;
  virtual double fade() const = 0;
  virtual void setEdgeWidth(OdInt32 width, bool enableModifier) = 0;
  virtual OdInt32 edgeWidth() const = 0;
  virtual void setOverhang(OdInt32 amount, bool enableModifier) = 0;
  virtual OdInt32 overhang() const = 0;
  virtual void setJitter(OdInt32 amount, bool enableModifier) = 0;
  virtual OdInt32 jitter() const = 0;
  virtual void setExtraWidth(OdInt32 width, bool enableModifier) = 0;
  virtual OdInt32 extraWidth() const = 0;
  virtual void setThirdColor(const OdCmRawColor& color) = 0;
  virtual OdGiVisualStyleColor& thirdColor() = 0;
  virtual const OdGiVisualStyleColor& thirdColor() const = 0;
  // Stored cut to a signed 16-bit number; read back as its low 16 bits.
  virtual void setShortValue(OdInt32 value) = 0;
  virtual OdUInt16 shortValue() const = 0;
  virtual void setDetail(OdInt32 value, bool enableModifier) = 0;
  virtual OdInt32 detail() const = 0;
  // Stored cut to an unsigned 16-bit number.
  virtual void setUnsignedValue(OdInt32 value) = 0;
  virtual OdUInt16 unsignedValue() const = 0;
  virtual void setSwitch(bool on) = 0;
  virtual bool isSwitchOn() const = 0;
  // Kept by the edge view only; not a property.
  virtual void setPlainValue(OdInt32 value) = 0;
  virtual OdInt32 plainValue() const = 0;

  // Every property of another style through its getters and this style's setters, the modifier
  // word last; any two implementations copy alike.
  void assignFrom(const OdGiEdgeStyle& source);

  enum ModifierBits : OdUInt32 {
    kOverhangBit = 1,
    kJitterBit = 2,
    kWidthBit = 4,
    kColorBit = 8,
    kDetailBit = 16,
    kFadeBit = 128,
    kExtraWidthBit = 256
  };
};

ODRX_DEFINE_RTTI_INLINE(OdGiEdgeStyle, OdRxObject, OD_T("OdGiEdgeStyle"))

using OdGiEdgeStylePtr = OdSmartPtr<OdGiEdgeStyle>;
