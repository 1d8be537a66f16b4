#pragma once
// Traits of the parts of a drawable.

#include "gi/OdGiDrawableTraits.h"
#include "runtime/OdCmRawColor.h"

class OdDbIdStub;

class OdGiSubEntityTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiSubEntityTraits);

  // Setters, in their fixed order; this base ignores them.
  virtual void setTrueColor(const OdCmRawColor& color) { (void)color; }
  virtual void setLineType(OdDbIdStub* linetypeId) { (void)linetypeId; }
  // Hundredths of a millimetre, or -1 by layer, -2 by block, -3 default.
  virtual void setLineWeight(int lineweight) { (void)lineweight; }
  virtual void setPlotStyleName(OdUInt32 kind, OdDbIdStub* plotStyleId) {
    (void)kind;
    (void)plotStyleId;
  }
  // Method byte and alpha.
  virtual void setTransparency(OdUInt32 transparency) { (void)transparency; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiSubEntityTraits, OdGiDrawableTraits, OD_T("OdGiSubEntityTraits"))

using OdGiSubEntityTraitsPtr = OdSmartPtr<OdGiSubEntityTraits>;
