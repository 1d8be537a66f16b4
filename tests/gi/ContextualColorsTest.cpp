// Contextual colours: the fresh object, the palettes of the modes, copying, flags and the
// redirection object.
#include <gtest/gtest.h>

#include "gi/conveyor/OdGiConveyorNode.h"
#include "gi/linetype/OdGiContextualColors.h"
#include "runtime/errors/OdError.h"
#include "tests/gi/GiTestSupport.h"

namespace gi_contextual_colors_test {
namespace {

// Packs each component into its own byte under the top byte 0xC2, so rgb(1, 2, 3) is 0xC2010203.
// Nothing is masked: a component above 255 would spill into the byte above it.
constexpr OdUInt32 rgb(OdUInt32 r, OdUInt32 g, OdUInt32 b) { return 0xC2000000u | (r << 16) | (g << 8) | b; }
// The top byte 0xC3 keeps these values apart from those of rgb: index(7) is 0xC3000007 and can't
// equal an rgb result.
constexpr OdUInt32 index(OdUInt32 i) { return 0xC3000000u | i; }

class ContextualColorsTest : public gitest::GiModuleTest {
 protected:
  OdGiContextualColorsImplPtr makeValue() {
    return OdGiContextualColorsImplPtr(odGiCreateThroughClass(OdGiContextualColorsImpl::desc()));
  }
};

TEST_F(ContextualColorsTest, AFreshObjectIsEmptyAndHasNoPalette) {
  OdGiContextualColorsImplPtr colors = makeValue();
  ASSERT_FALSE(colors.isNull());
  // Captures the pointer by reference, so each call reads the same object again, after whatever
  // was done to it in between.
  const auto expectFresh = [&] {
    for (int i = 0; i < 15; ++i) {
      EXPECT_EQ(colors->colorAt(i).rawValue(), 0u) << i;
    }
    EXPECT_EQ(colors->color14().rawValue(), 0u);
    for (int i = 0; i < 3; ++i) {
      EXPECT_FALSE(colors->switchAt(i)) << i;
    }
    EXPECT_FALSE(colors->testFlags(0xFFFFFFFFu));
  };
  EXPECT_EQ(colors->mode(), -1);
  expectFresh();
  // The mode is still -1 here, which has no palette, so asking for defaults must leave the zeros
  // in place.
  colors->setDefaultsForMode();
  expectFresh();
  // A mode outside the palettes changes nothing either.
  colors->setMode(5);
  colors->setDefaultsForMode();
  expectFresh();
}

TEST_F(ContextualColorsTest, PalettesOfTheModes) {
  OdGiContextualColorsImplPtr colors = makeValue();
  colors->setMode(0);
  colors->setDefaultsForMode();
  EXPECT_EQ(colors->color0().rawValue(), rgb(73, 79, 105));
  EXPECT_EQ(colors->color4().rawValue(), rgb(255, 229, 0));
  EXPECT_EQ(colors->color9().rawValue(), index(43));
  EXPECT_TRUE(colors->switch2());
  // Switch 2 is off only in mode 1.
  for (int mode = 0; mode < 5; ++mode) {
    // One object goes through all five modes, so the defaults must write switch 2 both ways: mode
    // 1 has to clear what mode 0 set, and mode 2 has to set it again.
    colors->setMode(mode);
    colors->setDefaultsForMode();
    EXPECT_EQ(colors->switch2(), mode != 1) << mode;
  }
  colors->setMode(2);
  colors->setDefaultsForMode();
  EXPECT_EQ(colors->color2().rawValue(), index(7));
}

TEST_F(ContextualColorsTest, CopiesBringColoursAndSwitchesButNotFlagsOrMode) {
  OdGiContextualColorsImplPtr source = makeValue(), target = makeValue();
  source->setMode(3);
  source->setDefaultsForMode();
  // Changed after the palette is filled in, so the copy must carry the current values; filling the
  // palette of mode 3 again would not be enough.
  source->setColorAt(14, OdCmRawColor(rgb(1, 2, 3)));
  source->setSwitchAt(0, true);
  // Source and target hold different bits, which shows both that 0x10 does not come across and
  // that the target's own 0x1 survives.
  source->setFlags(0x10, true);
  target->setFlags(0x1, true);
  target->copyContentsFrom(source.get());
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(target->colorAt(i).rawValue(), source->colorAt(i).rawValue()) << i;
  }
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(target->switchAt(i), source->switchAt(i)) << i;
  }
  EXPECT_EQ(target->mode(), -1);
  EXPECT_TRUE(target->testFlags(0x1));
  EXPECT_FALSE(target->testFlags(0x10));

  // Anything else cannot be copied from.
  try {
    target->copyContentsFrom(OdGiContextualColorsImpl::desc());
    // Reached only if the call returns normally; without it a missing error would pass unnoticed.
    ADD_FAILURE() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNotApplicable);
  }
}

TEST_F(ContextualColorsTest, FlagsAreSetAndClearedByMask) {
  OdGiContextualColorsImplPtr colors = makeValue();
  // 0x5 sets bits 0x4 and 0x1 together; clearing 0x1 must then leave 0x4 alone.
  colors->setFlags(0x5, true);
  colors->setFlags(0x1, false);
  EXPECT_TRUE(colors->testFlags(0x4));
  EXPECT_FALSE(colors->testFlags(0x1));
}

TEST_F(ContextualColorsTest, TheRedirectionAnswersFromItsTarget) {
  OdGiContextualColorsImplPtr value = makeValue();
  value->setColorAt(3, OdCmRawColor(rgb(9, 8, 7)));
  OdGiContextualColorsRedirPtr redirection(odGiCreateThroughClass(OdGiContextualColorsRedir::desc()));
  ASSERT_FALSE(redirection.isNull());
  redirection->setTarget(value.get());
  EXPECT_EQ(redirection->color3().rawValue(), rgb(9, 8, 7));
  EXPECT_EQ(redirection->target(), value.get());
  // Writes go through as well as reads: the flag set here is looked up on the target itself.
  redirection->setFlags(0x2, true);
  EXPECT_TRUE(value->testFlags(0x2));
  // Taking the target away is accepted; the error comes only with the next colour read.
  redirection->setTarget(nullptr);
  try {
    redirection->color3();
    ADD_FAILURE() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eNullObjectPointer);
  }
}

}  // namespace
}  // namespace gi_contextual_colors_test
