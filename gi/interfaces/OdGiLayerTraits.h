#pragma once
// Traits of a layer: what a layer record sets in its setDrawTraits. Each operation reads or
// writes one field of an OdGiLayerTraitsData; this base keeps nothing.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdDbIdStub;

class OdGiLayerTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiLayerTraits);

  // Virtual operations in their fixed order; callers rely on the slots.
  // Answered through layerTrueColor.
  virtual OdCmRawColor layerColor() const {
    OdCmRawColor color(0xC3000007u);
    layerTrueColor(color);
    return color;
  }
  // Hundredths of a millimetre, or -1 by layer, -2 by block, -3 default.
  virtual int layerLineweight() const { return -3; }
  virtual OdDbIdStub* layerLinetype() const { return nullptr; }
  virtual OdUInt32 layerPlotStyleKind() const { return 3; }
  virtual OdDbIdStub* layerPlotStyleId() const { return nullptr; }
  virtual OdDbIdStub* layerMaterial() const { return nullptr; }
  virtual OdUInt32 layerTransparency() const { return 0x020000FFu; }
  virtual void assignLayerColor(const OdCmRawColor& color) { (void)color; }
  virtual void assignLayerLineweight(int lineweight) { (void)lineweight; }
  virtual void assignLayerLinetype(OdDbIdStub* linetypeId) { (void)linetypeId; }
  virtual void assignLayerPlotStyle(OdUInt32 kind, OdDbIdStub* plotStyleId) { (void)kind, (void)plotStyleId; }
  virtual void assignLayerMaterial(OdDbIdStub* materialId) { (void)materialId; }
  // Method byte and alpha.
  virtual void assignLayerTransparency(OdUInt32 transparency) { (void)transparency; }
  // Copies the colour out.
  virtual void layerTrueColor(OdCmRawColor& color) const { (void)color; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiLayerTraits, OdGiDrawableTraits, OD_T("OdGiLayerTraits"))

using OdGiLayerTraitsPtr = OdSmartPtr<OdGiLayerTraits>;
