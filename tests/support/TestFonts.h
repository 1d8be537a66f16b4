#pragma once
// Stand-ins of the tests for what the text drawing asks of fonts and contexts: a font that is only
// its kind flags, and a default context with nothing of a drawing.

#include "bridge/context/OdGiDefaultContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "tests/support/StubFont.h"

namespace testfonts {

// A font that is only its kind flags: it draws nothing and defines no character.
class FlagsFont : public testsupport::StubFont {
 public:
  explicit FlagsFont(OdInt32 flags) { setKindFlags(flags); }
  double ascentHeight() const override { return 1.0; }
  double descentDepth() const override { return 0.0; }
  bool definesCharacter(OdUInt16) const override { return false; }
};

// Only what the default context leaves to its derived contexts.
class BareContext : public OdGiDefaultContext {
 public:
  OdRxObject* drawingDatabase() const override { return nullptr; }
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub*) const override { return {}; }
  OdUInt32 paletteBackgroundColor() const override { return 0; }
  void setPlotGenerationFlag(bool) override {}
  void setPaletteBackgroundColor(OdUInt32) override {}
};

}  // namespace testfonts
