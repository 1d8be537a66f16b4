#pragma once
// Traits of a layer.

#include "gi/OdGiDrawableTraits.h"
#include "runtime/OdCmRawColor.h"

class OdDbIdStub;

class OdGiLayerTraits : public OdGiDrawableTraits {
public:
  ODRX_DECLARE_MEMBERS(OdGiLayerTraits);

  // Receivers of a layer's own properties, in their fixed order; this base ignores them.
  virtual void setColor(const OdCmRawColor& color) { (void)color; }
  // Hundredths of a millimetre, or -1 by layer, -2 by block, -3 default.
  virtual void setLineweight(int lineweight) { (void)lineweight; }
  virtual void setLinetype(OdDbIdStub* linetypeId) { (void)linetypeId; }
  virtual void setPlotStyleName(OdUInt32 kind, OdDbIdStub* plotStyleId) {
    (void)kind;
    (void)plotStyleId;
  }
  virtual void setMaterial(OdDbIdStub* materialId) { (void)materialId; }
  // Method byte and alpha.
  virtual void setTransparency(OdUInt32 transparency) { (void)transparency; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiLayerTraits, OdGiDrawableTraits, OD_T("OdGiLayerTraits"))

using OdGiLayerTraitsPtr = OdSmartPtr<OdGiLayerTraits>;
