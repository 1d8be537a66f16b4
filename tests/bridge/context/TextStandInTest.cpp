// The characters that a text's shape font lacks, drawn by the context through their stand-ins:
// strokes go down the text's conveyor like the font's own, an outline glyph goes out as TrueType
// text of its own so that it is filled as TrueType text is, and it is the text's character, not
// the code of a code page that the font is asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "bridge/context/OdGiDefaultContext.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "platform/fonts/FontMatcher.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace bridge_text_stand_in_test {

namespace {

class BareContext : public OdGiDefaultContext {
 public:
  OdRxObject* drawingDatabase() const override { return nullptr; }
  OdSmartPtr<OdGiDrawable> fetchDrawableForId(OdDbIdStub*) const override { return {}; }
  OdUInt32 paletteBackgroundColor() const override { return 0; }
  void setPlotGenerationFlag(bool) override {}
  void setPaletteBackgroundColor(OdUInt32) override {}
};

// Keeps the strokes and the texts that reach the end of the conveyor.
class Destination : public OdGiEmptyGeometry {
 public:
  struct Text {
    OdGePoint3d position;
    OdGeVector3d upVector;
    OdString characters;
    bool shapeFont;
  };
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*,
                       OdInt32) override {
    ++polylines;
    // Decoration lines: horizontal segments below the base line.
    if (count == 2 && std::fabs(points[0].y - points[1].y) < 1e-9 && points[0].y < -0.1)
      underlines.push_back({std::min(points[0].x, points[1].x), std::max(points[0].x, points[1].x)});
  }
  void receiveShell(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdGiEdgeData*, const OdGiFaceData*,
                    const OdGiVertexData*) override {
    ++shells;
  }
  void receiveText(const OdGePoint3d& position, const OdGeVector3d&, const OdGeVector3d& upVector,
                   const OdChar* characters, OdInt32 count, bool, const OdGiTextStyle* style,
                   const OdGeVector3d*) override {
    texts.push_back({position, upVector, OdString(characters, count), style && style->font() && style->font()->isShapeFont()});
  }
  int polylines = 0;
  std::vector<std::pair<double, double>> underlines;
  int shells = 0;
  std::vector<Text> texts;
};

OdGiTextStyle styleOf(const char* font, int codePage) {
  OdGiTextStyle style;
  style.assignFontName(OdString(font));
  style.assignTextHeight(1.0);
  style.assignCodePage(codePage);
  style.loadFonts(nullptr);
  return style;
}

using TextStandIn = NewDatabaseFixture;

}  // namespace

TEST_F(TextStandIn, StrokesStayInTheRunAndOutlineGlyphsGoOutAsTrueTypeText) {
  OdStaticRxObject<BareContext> context;
  struct Case {
    const char* name;
    const char16_t* text;
    int codePage;
    OdUInt16 outline;  // the character that goes out as TrueType text, or 0
  };
  const Case cases[] = {
      {"accented Latin and Greek in strokes", u"A\u00C4\u00DC\u03B1\u00B0\u00D8", 30, 0},
      {"Cyrillic", u"A\u0416", 30, 0x0416},
      {"Chinese in a Chinese drawing", u"A\u5929", 39, 0x5929},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.outline && !FontMatcher::faceCovering(c.outline)) {
      std::printf("no installed font draws U+%04X; case skipped\n", unsigned(c.outline));
      continue;
    }
    const OdGiTextStyle style = styleOf("txt", c.codePage);
    ASSERT_NE(style.font(), nullptr);
    Destination out;
    context.drawTextRun(&out, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), c.text, -1, false,
                        &style, nullptr);
    EXPECT_EQ(out.shells, 0);
    EXPECT_GT(out.polylines, 0);
    if (!c.outline) {
      EXPECT_TRUE(out.texts.empty());
      continue;
    }
    ASSERT_EQ(out.texts.size(), 1u);
    EXPECT_TRUE(out.texts[0].characters == OdString(std::u16string(1, char16_t(c.outline)).c_str()));
    EXPECT_FALSE(out.texts[0].shapeFont);
    // It stands after the "A", on the base line.
    EXPECT_GT(out.texts[0].position.x, 0.5);
    EXPECT_NEAR(out.texts[0].position.y, 0.0, 1e-9);
    // Underlined, the line runs on under the outline glyph.
    const std::u16string underlined = u"%%u" + std::u16string(c.text);
    Destination decorated;
    context.drawTextRun(&decorated, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0),
                        underlined.c_str(), -1, false, &style, nullptr);
    ASSERT_EQ(decorated.texts.size(), 1u);
    double end = 0.0;
    for (const auto& u : decorated.underlines) end = std::max(end, u.second);
    EXPECT_GT(end, decorated.texts[0].position.x + 0.5);
  }
}

}  // namespace bridge_text_stand_in_test
