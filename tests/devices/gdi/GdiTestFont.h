#pragma once
// A font of the drawing's text services with fixed metrics only (ascent 0.8, descent 0.2, cell
// 1.0): what the GDI text output reads of a text style's font; its glyphs come from the platform.

#include "runtime/OdFont.h"
#include "runtime/OdRxObjectImpl.h"

namespace gditest {

class MetricFont : public OdFont {
public:
  OdResult readFontStream(OdStreamBuf*) override { return eOk; }
  OdResult emitCharacterGeometry(OdUInt16, OdGeFlatVector&, OdGiConveyorGeometry*, const OdTextCharProperties&) override {
    return eOk;
  }
  OdResult emitCharacterVariant(OdUInt16, OdGeFlatVector&, OdGiCommonDraw*, const OdTextCharProperties&) override {
    return eOk;
  }
  double ascentHeight() const override { return 0.8; }
  double descentDepth() const override { return 0.2; }
  double fullHeight() const override { return 1.0; }
  double meanCharacterWidth() const override { return meanWidth; }
  int definedCodes(OdArray<OdUInt16>&) const override { return 0; }
  bool definesCharacter(OdUInt16) const override { return true; }

  double meanWidth = 0.5;
};

inline OdFontPtr metricFont(double meanWidth) {
  OdSmartPtr<MetricFont> font = OdRxObjectImpl<MetricFont>::createObject();
  font->meanWidth = meanWidth;
  return OdFontPtr(font.get());
}

}  // namespace gditest
