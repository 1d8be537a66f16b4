#pragma once
// The contextual colours of a view: fifteen colours, three switches, a flags word and a mode that
// selects one of five built-in palettes. The value object keeps them; the redirection object answers
// every query from another contextual colours object.

#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdRxClass.h"

class OdGiContextualColors : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiContextualColors);

  // Virtual operations in their fixed order. Each fixed getter answers colorAt or switchAt with its
  // own index.
  virtual OdCmRawColor color0() const { return colorAt(0); }
  virtual OdCmRawColor color1() const { return colorAt(1); }
  virtual OdCmRawColor color2() const { return colorAt(2); }
  virtual bool switch0() const { return switchAt(0); }
  virtual bool switch1() const { return switchAt(1); }
  virtual bool switch2() const { return switchAt(2); }
  virtual OdCmRawColor color3() const { return colorAt(3); }
  virtual OdCmRawColor color4() const { return colorAt(4); }
  virtual OdCmRawColor color5() const { return colorAt(5); }
  virtual OdCmRawColor color6() const { return colorAt(6); }
  virtual OdCmRawColor color7() const { return colorAt(7); }
  virtual OdCmRawColor color8() const { return colorAt(8); }
  virtual OdCmRawColor color9() const { return colorAt(9); }
  virtual OdCmRawColor color10() const { return colorAt(10); }
  virtual OdCmRawColor color11() const { return colorAt(11); }
  virtual OdCmRawColor color12() const { return colorAt(12); }
  virtual OdCmRawColor color13() const { return colorAt(13); }
  virtual OdCmRawColor color14() const { return colorAt(14); }
  virtual void setFlags(OdUInt32 mask, bool on) = 0;
  // Whether any bit of the mask is set.
  virtual bool testFlags(OdUInt32 mask) const = 0;
  // Indices 0-14 and 0-2.
  virtual OdCmRawColor colorAt(int index) const = 0;
  virtual bool switchAt(int index) const = 0;
};

using OdGiContextualColorsPtr = OdSmartPtr<OdGiContextualColors>;

class OdGiViewport;
// The contextual colours of the viewport being drawn; null when it has none.
OdGiContextualColorsPtr contextualColorsOf(const OdGiViewport* viewport);

class OdGiContextualColorsImpl : public OdGiContextualColors {
 public:
  ODRX_DECLARE_MEMBERS(OdGiContextualColorsImpl);

  // Stores the mode; the palette changes only through setDefaultsForMode.
  virtual void setMode(OdInt32 mode) = 0;
  virtual OdInt32 mode() const = 0;
  virtual void setColorAt(int index, const OdCmRawColor& color) = 0;
  virtual void setSwitchAt(int index, bool on) = 0;
  // Writes the palette of the mode (0-4); any other mode changes nothing.
  virtual void setDefaultsForMode() = 0;
};

using OdGiContextualColorsImplPtr = OdSmartPtr<OdGiContextualColorsImpl>;

class OdGiContextualColorsRedir : public OdGiContextualColors {
 public:
  ODRX_DECLARE_MEMBERS(OdGiContextualColorsRedir);

  // The object answering the queries (held); null clears it.
  virtual void setTarget(OdGiContextualColors* target) = 0;
  // Both answer the target without adding a reference.
  virtual OdGiContextualColors* target() const = 0;
  virtual OdGiContextualColors* targetObject() const = 0;
};

using OdGiContextualColorsRedirPtr = OdSmartPtr<OdGiContextualColorsRedir>;
