#pragma once
// How faces are shown: a view of visual style properties 0 to 6.

#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdRxClass.h"

class OdGiVisualStyleColor;

class OdGiFaceStyle : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiFaceStyle);

  // A true bool of the value setters also switches the property's bit on in the modifiers;
  // a false one leaves the modifiers as they are.
  virtual void setShadingMode(OdInt32 mode) = 0;
  virtual OdInt32 shadingMode() const = 0;
  virtual void setShadingQuality(OdInt32 quality) = 0;
  virtual OdInt32 shadingQuality() const = 0;
  virtual void setColorMode(OdInt32 mode) = 0;
  virtual OdInt32 colorMode() const = 0;
  virtual void setModifiers(OdUInt32 flags) = 0;
  virtual void setModifierFlag(OdUInt32 flags, bool on) = 0;
  virtual OdUInt32 modifiers() const = 0;
  virtual bool isModifierFlagSet(OdUInt32 flags) const = 0;
  virtual void setOpacity(double level, bool enableModifier) = 0;
  virtual double opacity() const = 0;
  virtual void setHighlightAmount(double amount, bool enableModifier) = 0;
  virtual double highlightAmount() const = 0;
  // A true bool also makes every face take this colour (colour mode 3).
  virtual void setSingleColor(const OdCmRawColor& color, bool enableMode) = 0;
  virtual OdGiVisualStyleColor& singleColor() = 0;
  virtual const OdGiVisualStyleColor& singleColor() const = 0;

  // Every property of another style through its getters and this style's setters, the modifier
  // word last; any two implementations copy alike.
  void assignFrom(const OdGiFaceStyle& source);

  enum ModifierBits : OdUInt32 { kOpacityBit = 1, kHighlightBit = 2 };
};

ODRX_DEFINE_RTTI_INLINE(OdGiFaceStyle, OdRxObject, OD_T("OdGiFaceStyle"))

using OdGiFaceStylePtr = OdSmartPtr<OdGiFaceStyle>;
