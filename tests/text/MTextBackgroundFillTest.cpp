// The colour of an MText's background frame: its fill colour, or the background colour of the
// drawing's context when the text asks for the drawing background.

#include <gtest/gtest.h>

#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/color/OdCmColor.h"
#include "gi/interfaces/DummyContext.h"
#include "gi/interfaces/OdGiCommonDraw.h"
#include "gi/interfaces/OdGiSubEntityTraits.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "text/mtext/MTextBackgroundFill.h"
#include "text/mtext/OdDbMTextImpl.h"

namespace text_m_text_background_fill_test {

namespace {

// Keeps the last value assigned to each trait. The reference calls do nothing because the object
// is a member of a draw object on the stack and must never be deleted through its count.
class FillTraits : public OdGiSubEntityTraits {
 public:
  OdUInt32 color = 0;
  // Tells a colour that was assigned from one never touched, as 0 alone could mean either.
  bool colorSet = false;
  // Starts with a bit set, so the tests can see that a new flag is added to the old ones: 0x4
  // becomes 0x10004.
  OdUInt32 drawFlags = 0x4;
  OdInt32 fill = kGiFillNever;
  void addReference() override {}
  void releaseReference() override {}
  OdCmRawColor currentTrueColor() const override { return OdCmRawColor(color); }
  void assignTrueColor(const OdCmRawColor& c) override {
    color = c.rawValue();
    colorSet = true;
  }
  void assignDrawFlags(OdUInt32 flags) override { drawFlags = flags; }
  OdUInt32 currentDrawFlags() const override { return drawFlags; }
  void assignFillMode(OdInt32 mode) override { fill = mode; }
  OdInt32 currentFillMode() const override { return fill; }
};

class FillDraw : public OdGiCommonDraw {
 public:
  // Mutable because entityTraits is const but hands out traits that can be changed.
  mutable FillTraits traits;
  OdGiContext* context = nullptr;
  OdInt32 kind = kGiRegenStandardDisplay;
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 regenerationKind() const override { return kind; }
  OdGiSubEntityTraits* entityTraits() const override { return &traits; }
  OdGiContext* drawContext() const override { return context; }
};

class MTextBackgroundFill : public NewDatabaseFixture {};

}  // namespace

TEST_F(MTextBackgroundFill, DrawingBackgroundComesFromTheDrawingsContext) {
  OdSmartPtr<OdGiContextForDbDatabase> drawing = OdGiContextForDbDatabase::createInstance();
  drawing->bindDatabase(m_db, false);
  MTextBackground own;
  own.flags = MTextBackground::kFilled;
  own.fillColor = OdCmColor::constructWithMethod(0xC3);
  own.fillColor.setColorIndexValue(1);
  MTextBackground drawingBackground;
  drawingBackground.flags = MTextBackground::kFilled | MTextBackground::kDrawingBackground;

  struct Case {
    const char* name;
    const MTextBackground* background;
    OdGiContext* context;
    // A Windows colour value with red in the low byte. 0x0000FF must come out as 0xC2FF0000: red
    // and blue change places and the top byte is 0xC2.
    OdUInt32 palette;
    bool colorSet;
    OdUInt32 color;
    OdUInt32 drawFlags;
  };
  const Case cases[] = {
      {"black drawing background", &drawingBackground, drawing.get(), 0x000000, true, 0xC2000000, 0x10004},
      {"red of a Windows colour value", &drawingBackground, drawing.get(), 0x0000FF, true, 0xC2FF0000, 0x10004},
      {"blue of a Windows colour value", &drawingBackground, drawing.get(), 0xFF0000, true, 0xC20000FF, 0x10004},
      {"another context keeps the colour", &drawingBackground, &DummyContext::shared(), 0, false, 0, 0x4},
      {"no context keeps the colour", &drawingBackground, nullptr, 0, false, 0, 0x4},
      {"own fill colour", &own, drawing.get(), 0xFFFFFF, true, own.fillColor.entityColorValue().rawValue(), 0x4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set for every case, also where it must have no effect: the white given with the own fill
    // colour must not show up in the result.
    drawing->setPaletteBackgroundColor(c.palette);
    FillDraw draw;
    draw.context = c.context;
    applyBackgroundFillTraits(&draw, *c.background);
    EXPECT_EQ(draw.traits.colorSet, c.colorSet);
    if (c.colorSet) {
      EXPECT_EQ(draw.traits.color, c.color);
    }
    // The flag 0x10000 is added only where the colour was taken from the drawing's context.
    EXPECT_EQ(draw.traits.drawFlags, c.drawFlags);
    // The fill mode is switched on even in the cases that leave the colour alone.
    EXPECT_EQ(draw.traits.fill, kGiFillAlways);
  }

  // While the frame is drawn it has the background's colour and flag; the text after it has the
  // colour and flags the traits had.
  {
    FillDraw draw;
    draw.context = drawing.get();
    // A start value unlike either background's colour, so that putting it back can be seen.
    draw.traits.color = 0xC3000005;
    {
      // The object changes the traits when it is made and puts them back when its block ends, so
      // the inner braces mark how long the frame is drawn.
      const BackgroundFillTraits frame(&draw, own);
      EXPECT_EQ(draw.traits.color, own.fillColor.entityColorValue().rawValue());
    }
    EXPECT_EQ(draw.traits.color, 0xC3000005u);
    {
      const BackgroundFillTraits frame(&draw, drawingBackground);
      EXPECT_EQ(draw.traits.drawFlags, 0x10004u);
    }
    EXPECT_EQ(draw.traits.color, 0xC3000005u);
    EXPECT_EQ(draw.traits.drawFlags, 0x4u);
  }

  // Measuring sets no traits.
  FillDraw measuring;
  // The same context and background do set a colour in the cases above, so the regeneration kind
  // alone makes the difference here.
  measuring.kind = 7;
  measuring.context = drawing.get();
  applyBackgroundFillTraits(&measuring, drawingBackground);
  EXPECT_FALSE(measuring.traits.colorSet);
  // Still the start value of the traits, so no fill mode was assigned either.
  EXPECT_EQ(measuring.traits.fill, kGiFillNever);
}

}  // namespace text_m_text_background_fill_test
