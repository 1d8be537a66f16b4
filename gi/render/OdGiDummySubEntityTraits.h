#pragma once
// Sub-entity traits that keep nothing: for traits objects whose drawables also hand over entity
// properties that no one reads there. Every setter is the base's empty one; the getters answer fixed
// values, so that nothing an earlier drawable set can show through.

#include "geometry/math/OdGeVector3d.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"

template <class Base>
class OdGiDummySubEntityTraits : public Base {
 public:
  OdUInt16 currentColorIndex() const override { return 0; }
  OdCmRawColor currentTrueColor() const override { return OdCmRawColor(OdUInt32(0xC2) << 24); }
  OdDbIdStub* currentLayer() const override { return nullptr; }
  OdDbIdStub* currentLinetype() const override { return nullptr; }
  OdInt32 currentFillMode() const override { return kGiFillNever; }
  bool currentFillPlane(OdGeVector3d& normal) const override {
    (void)normal;
    return false;
  }
  int currentLineWeight() const override { return 0; }
  double currentLinetypeScale() const override { return 0.0; }
  double currentThickness() const override { return 0.0; }
  OdUInt32 currentPlotStyleKind() const override { return 1; }
  OdDbIdStub* currentPlotStyleId() const override { return nullptr; }
  OdDbIdStub* currentMaterial() const override { return nullptr; }
  const OdGiMapper* currentMapper() const override { return nullptr; }
  OdDbIdStub* currentVisualStyle() const override { return nullptr; }
  OdUInt32 currentTransparency() const override { return 0; }
  OdUInt32 currentDrawFlags() const override { return 0; }
  bool currentSelectionOnly() const override { return false; }
  OdUInt32 currentShadowMode() const override { return 0; }
  bool currentSectionable() const override { return false; }
  OdUInt8 currentSelectionFlags() const override { return 0; }
  OdCmRawColor currentSecondaryColor() const override { return OdCmRawColor(OdUInt32(0xC2) << 24); }
  OdUInt32 contextMode() const override { return 3; }
};
