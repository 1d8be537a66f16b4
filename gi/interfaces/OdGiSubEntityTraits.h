#pragma once
// Traits of the parts of a drawable: what a drawable sets before the geometry it applies to.
// Every setter ignores its value here and every getter answers the default; a traits sink
// overrides what it keeps. The getters answer what was set, not the resolved value.

#include "gi/interfaces/OdGiDrawableTraits.h"
#include "runtime/base/OdCmRawColor.h"

class OdDbIdStub;
struct OdGiMapper;
struct OdGeVector3d;

// Fill of closed primitives (OdGiSubEntityTraits::assignFillMode).
enum OdGiFillMode : OdInt32 { kGiFillAlways = 1, kGiFillNever = 2 };

class OdGiSubEntityTraits : public OdGiDrawableTraits {
 public:
  ODRX_DECLARE_MEMBERS(OdGiSubEntityTraits);

  // Virtual operations in their fixed order; callers rely on the slots.
  virtual void assignColorIndex(OdUInt16 colorIndex) { (void)colorIndex; }
  virtual void assignTrueColor(const OdCmRawColor& color) { (void)color; }
  virtual void assignLayer(OdDbIdStub* layerId) { (void)layerId; }
  // The null id draws continuous.
  virtual void assignLinetype(OdDbIdStub* linetypeId) { (void)linetypeId; }
  virtual void assignSelectionMarker(OdInt32 marker) { (void)marker; }
  // An OdGiFillMode.
  virtual void assignFillMode(OdInt32 fillMode) { (void)fillMode; }
  // null clears the fill plane.
  virtual void assignFillPlane(const OdGeVector3d* normal) { (void)normal; }
  // Hundredths of a millimetre, or -1 by layer, -2 by block, -3 default.
  virtual void assignLineWeight(int lineweight) { (void)lineweight; }
  virtual void assignLinetypeScale(double scale) { (void)scale; }
  virtual void assignUnusedOption(OdUInt32 value) { (void)value; }
  virtual void assignThickness(double thickness) { (void)thickness; }
  // kind 0 by layer, 1 by block, otherwise by the id.
  virtual void assignPlotStyle(OdUInt32 kind, OdDbIdStub* plotStyleId) { (void)kind, (void)plotStyleId; }
  virtual void assignMaterial(OdDbIdStub* materialId) { (void)materialId; }
  // mapper may be null.
  virtual void assignMapper(const OdGiMapper* mapper) { (void)mapper; }
  virtual void assignVisualStyle(OdDbIdStub* visualStyleId) { (void)visualStyleId; }
  // Method byte and alpha.
  virtual void assignTransparency(OdUInt32 transparency) { (void)transparency; }
  virtual void assignDrawFlags(OdUInt32 drawFlags) { (void)drawFlags; }
  virtual void assignSelectionOnly(bool selectionOnly) { (void)selectionOnly; }
  virtual void assignShadowMode(OdUInt32 shadowFlags) { (void)shadowFlags; }
  virtual void assignSectionable(bool sectionable) { (void)sectionable; }
  virtual void assignSelectionFlags(OdUInt8 selectionFlags) { (void)selectionFlags; }

  virtual OdUInt16 currentColorIndex() const { return 256; }
  virtual OdCmRawColor currentTrueColor() const { return OdCmRawColor(); }
  virtual OdDbIdStub* currentLayer() const { return nullptr; }
  virtual OdDbIdStub* currentLinetype() const { return nullptr; }
  virtual OdInt32 currentFillMode() const { return kGiFillNever; }
  // Copies the fill plane's normal out; false when none is set.
  virtual bool currentFillPlane(OdGeVector3d& normal) const {
    (void)normal;
    return false;
  }
  virtual int currentLineWeight() const { return -1; }
  virtual double currentLinetypeScale() const { return 1.0; }
  virtual double currentThickness() const { return 0.0; }
  virtual OdUInt32 currentPlotStyleKind() const { return 0; }
  virtual OdDbIdStub* currentPlotStyleId() const { return nullptr; }
  virtual OdDbIdStub* currentMaterial() const { return nullptr; }
  // null when none.
  virtual const OdGiMapper* currentMapper() const { return nullptr; }
  virtual OdDbIdStub* currentVisualStyle() const { return nullptr; }
  virtual OdUInt32 currentTransparency() const { return 0x020000FFu; }
  virtual OdUInt32 currentDrawFlags() const { return 0; }
  virtual bool currentSelectionOnly() const { return false; }
  virtual OdUInt32 currentShadowMode() const { return 0; }
  virtual bool currentSectionable() const { return false; }
  virtual OdUInt8 currentSelectionFlags() const { return 0; }

  virtual void assignSecondaryColor(const OdCmRawColor& color) { (void)color; }
  virtual OdCmRawColor currentSecondaryColor() const { return OdCmRawColor(OdUInt32(0xC2) << 24); }
  // Bit 0x01 asks for the plot style, bit 0x02 for material, mapper and shadows.
  virtual OdUInt32 contextMode() const { return 3; }
  virtual void assignLastOption(OdUInt32 value) { (void)value; }
};

ODRX_DEFINE_RTTI_INLINE(OdGiSubEntityTraits, OdGiDrawableTraits, OD_T("OdGiSubEntityTraits"))

using OdGiSubEntityTraitsPtr = OdSmartPtr<OdGiSubEntityTraits>;
