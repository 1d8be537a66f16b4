// The plot style values a view's vectorizer hands the device: colours through the device palette,
// screening against the background, grayscale, lineweight and fill style; and a device without a
// palette yet.

#include "gs/device/OdGsBaseVectorizeDevice.h"
#include "gs/device/OdGsBaseVectorizeView.h"
#include "runtime/errors/OdError.h"
#include "tests/gs/GsTestSupport.h"

namespace gs_plot_style_output_test {

namespace {

// Feeds plot style values, a palette and entity traits to a view's vectorizer and checks what
// outputPlotStyleValues makes of them. The context supplies the style, the device the palette,
// whose entry 0 acts as the background, and the vectorizer combines both with the current colour,
// fill and lineweight. Context and palette are set before the output is asked for.
constexpr OdUInt32 kWhite = 0x00FFFFFF, kBlack = 0x00000000, kRedEntry = 0x000000FF;

class PlotStyleOutputTest : public gstest::GsTest {
 protected:
  void SetUp() override {
    GsTest::SetUp();
    device = OdRxObjectImpl<OdGsBaseVectorizeDevice>::createObject();
    view = OdRxObjectImpl<OdGsBaseViewVectorizer>::createObject();
    view->attachToDevice(device.get(), nullptr);
    context.plotStyleKind = 1;
    vectorizer().useGiContext(&context);
    vectorizer().startViewPass();
  }
  void TearDown() override {
    // The view is attached to the device, so it is released first.
    view.releaseHeld();
    device.releaseHeld();
    GsTest::TearDown();
  }
  OdGsBaseVectorizer& vectorizer() { return view->vectorizer(); }

  OdSmartPtr<OdGsBaseVectorizeDevice> device;
  OdSmartPtr<OdGsBaseViewVectorizer> view;
  gstest::TestContext context;
};

TEST_F(PlotStyleOutputTest, AnEmptyPaletteAnswersTheDefaultColour) {
  context.byColor.m_color = 0xC2123456u;
  vectorizer().assignColorIndex(1);
  OdPsPlotStyleValues out;
  ASSERT_NO_THROW(out = vectorizer().outputPlotStyleValues());
  // The style's own colour is not used yet: without a palette the answer is white, and nothing is
  // thrown.
  EXPECT_EQ(out.m_color, 0xC2FFFFFFu);
  // Once the palette exists the colours resolve through it.
  const OdUInt32 palette[] = {kWhite, kRedEntry};
  device->assignPalette(palette, 2);
  // The same index resolves now, with no new assignColorIndex.
  EXPECT_EQ(vectorizer().outputPlotStyleValues().m_color, 0xC2123456u);
}

TEST_F(PlotStyleOutputTest, ColoursScreeningGrayscaleLineweightAndFill) {
  struct Case {
    const char* name;
    OdUInt32 background;
    OdUInt32 entityColor;  // a colour-index or true-colour word
    OdUInt32 styleColor;
    OdInt16 screen;
    OdInt16 policy;
    int fill;
    OdUInt32 wantColor;
    OdInt16 wantFillStyle;
  } cases[] = {
      {"object colour through the palette", kWhite, 0xC3000001u, 0xC2FFFFFFu, 100, 0, 2, 0xC2FF0000u, 73},
      {"screened half on white", kWhite, 0xC3000001u, 0xC2FFFFFFu, 50, 0, 2, 0xC2FF8080u, 73},
      {"screened to nothing", kWhite, 0xC3000001u, 0xC2FFFFFFu, 0, 0, 2, 0xC2FFFFFFu, 73},
      {"style colour equal to a white background", kWhite, 0xC3000001u, 0xC3000000u, 100, 0, 2, 0xC2000000u, 73},
      {"style colour equal to a black background", kBlack, 0xC3000001u, 0xC2000000u, 100, 0, 1, 0xC2FFFFFFu, 64},
      {"grayscale of pure blue", kWhite, 0xC3000002u, 0xC20000FFu, 100, 2, 1, 0xC21C1C1Cu, 64},
  };
  for (const Case& c : cases) {
    const OdUInt32 palette[] = {c.background, kRedEntry, 0x00FF0000};
    device->assignPalette(palette, 3);
    context.byColor = OdPsPlotStyleValues();
    context.byColor.m_color = c.styleColor;
    context.byColor.m_screen = c.screen;
    context.byColor.m_colorPolicy = c.policy;
    // Starts a new pass because the style and palette have changed, while a style is otherwise
    // asked for only when the index changes.
    vectorizer().startViewPass();
    vectorizer().assignTrueColor(OdCmRawColor(c.entityColor));
    vectorizer().assignFillMode(c.fill);
    vectorizer().assignLineWeight(35);
    const OdPsPlotStyleValues out = vectorizer().outputPlotStyleValues();
    EXPECT_EQ(out.m_color, c.wantColor) << c.name;
    EXPECT_EQ(out.m_fillStyle, c.wantFillStyle) << c.name;
    EXPECT_DOUBLE_EQ(out.m_lineweight, 0.35) << c.name;
    // The bit is expected in every case except those whose final colour is white.
    EXPECT_EQ((out.m_colorPolicy & 0x4) != 0, c.wantColor != 0xC2FFFFFFu) << c.name;
  }
}

TEST_F(PlotStyleOutputTest, StylesAreAskedOnlyWhenTheIndexChangesAndIndexesAreChecked) {
  const OdUInt32 palette[] = {kWhite, kRedEntry};
  device->assignPalette(palette, 2);
  vectorizer().assignColorIndex(1);
  vectorizer().outputPlotStyleValues();
  vectorizer().outputPlotStyleValues();
  // Two outputs with one index cost one query, and SetUp's pass has asked for none.
  EXPECT_EQ(context.byColorQueries, 1);
  // An index beyond the palette is refused.
  vectorizer().assignColorIndex(5);
  EXPECT_THROW(vectorizer().outputPlotStyleValues(), OdError_InvalidIndex);
  // The style is queried before the index is refused, so the failed call counts too.
  EXPECT_EQ(context.byColorQueries, 2);
}

}  // namespace

}  // namespace gs_plot_style_output_test
