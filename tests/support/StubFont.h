#pragma once
// A font of the text services that draws nothing: every character defined, no geometry, ascent 0.8
// and descent 0.2. Tests derive from it for the one metric or answer they need.

#include "runtime/services/OdFont.h"

namespace testsupport {

class StubFont : public OdFont {
 public:
  OdResult readFontStream(OdStreamBuf*) override { return eOk; }
  OdResult emitCharacterGeometry(OdUInt16, OdGeFlatVector&, OdGiConveyorGeometry*,
                                 const OdTextCharProperties&) override {
    return eOk;
  }
  OdResult emitCharacterVariant(OdUInt16, OdGeFlatVector&, OdGiCommonDraw*, const OdTextCharProperties&) override {
    return eOk;
  }
  double ascentHeight() const override { return 0.8; }
  double descentDepth() const override { return 0.2; }
  int definedCodes(OdArray<OdUInt16>&) const override { return 0; }
  bool definesCharacter(OdUInt16) const override { return true; }

 protected:
  using OdFont::setKindFlags;
};

}  // namespace testsupport
