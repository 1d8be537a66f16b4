#pragma once
// Traits of the parts of a drawable.

#include "gi/OdGiDrawableTraits.h"
#include "runtime/OdCmRawColor.h"

class OdDbIdStub;
class OdGiMapper;

// Fill of closed primitives (OdGiSubEntityTraits::assignFillMode).
enum OdGiFillMode : OdInt32 { kGiFillAlways = 1, kGiFillNever = 2 };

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

  // The trait setters drawing code calls, each for the geometry that follows. Those that have an
  // older setter above pass the value on to it, so receivers of either form hear it.
  virtual void assignTrueColor(const OdCmRawColor& color) { setTrueColor(color); }
  virtual void assignLayer(OdDbIdStub* layerId) { (void)layerId; }
  // The null id draws continuous.
  virtual void assignLinetype(OdDbIdStub* linetypeId) { setLineType(linetypeId); }
  virtual void assignLineWeight(int lineweight) { setLineWeight(lineweight); }
  virtual void assignLinetypeScale(double scale) { (void)scale; }
  virtual void assignThickness(double thickness) { (void)thickness; }
  virtual void assignPlotStyle(OdUInt32 kind, OdDbIdStub* plotStyleId) { setPlotStyleName(kind, plotStyleId); }
  virtual void assignMaterial(OdDbIdStub* materialId) { (void)materialId; }
  // mapper may be null.
  virtual void assignMapper(const OdGiMapper* mapper) { (void)mapper; }
  virtual void assignTransparency(const OdUInt32& transparency) { setTransparency(transparency); }
  virtual void assignShadowMode(OdUInt32 shadowFlags) { (void)shadowFlags; }
  // Bit 0x01 asks for the plot style, bit 0x02 for material, mapper and shadows.
  virtual OdUInt32 contextMode() const { return 3; }
  // An OdGiFillMode.
  virtual void assignFillMode(OdInt32 fillMode) { (void)fillMode; }
  virtual void assignColorIndex(OdUInt16 colorIndex) { (void)colorIndex; }
  virtual void assignSelectionMarker(OdInt32 marker) { (void)marker; }

  // What was assigned last; these defaults when the traits keep nothing.
  virtual OdCmRawColor fetchTrueColor() const { return OdCmRawColor(); }
  virtual OdUInt16 fetchColorIndex() const { return 256; }
  virtual OdDbIdStub* fetchLayer() const { return nullptr; }
  virtual OdDbIdStub* fetchLinetype() const { return nullptr; }
  virtual OdInt32 fetchFillMode() const { return kGiFillNever; }
  virtual int fetchLineWeight() const { return -1; }
  virtual double fetchLinetypeScale() const { return 1.0; }
  virtual double fetchThickness() const { return 0.0; }
  // The plot style kind (0 by layer) and its id.
  virtual OdUInt32 fetchPlotStyle(OdDbIdStub*& plotStyleId) const {
    plotStyleId = nullptr;
    return 0;
  }
  virtual OdDbIdStub* fetchMaterial() const { return nullptr; }
  virtual const OdGiMapper* fetchMapper() const { return nullptr; }
  virtual OdInt32 fetchSelectionMarker() const { return 0; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiSubEntityTraits, OdGiDrawableTraits, OD_T("OdGiSubEntityTraits"))

using OdGiSubEntityTraitsPtr = OdSmartPtr<OdGiSubEntityTraits>;
