#pragma once
// How a drawing is shown: a view of visual style properties 25 to 27.

#include "runtime/rx/OdRxClass.h"

class OdGiDisplayStyle : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiDisplayStyle);

  virtual void setDisplayFlags(OdUInt32 flags) = 0;
  virtual void setDisplayFlag(OdUInt32 flags, bool on) = 0;
  virtual OdUInt32 displayFlags() const = 0;
  virtual bool isDisplayFlagSet(OdUInt32 flags) const = 0;
  virtual void setBrightness(double value) = 0;
  virtual double brightness() const = 0;
  virtual void setDisplayValue(OdUInt32 value) = 0;
  virtual OdUInt32 displayValue() const = 0;

  // Every property of another style through its getters and this style's setters, the modifier
  // word last; any two implementations copy alike.
  void assignFrom(const OdGiDisplayStyle& source);

  enum DisplayBits : OdUInt32 { kBackgroundBit = 1 };
};

ODRX_DEFINE_RTTI_INLINE(OdGiDisplayStyle, OdRxObject, OD_T("OdGiDisplayStyle"))

using OdGiDisplayStylePtr = OdSmartPtr<OdGiDisplayStyle>;
