// The characters that a text's shape font lacks, drawn by the context through their stand-ins:
// strokes go down the text's conveyor like the font's own; an outline glyph goes on as TrueType text
// of its one character in its stand-in face, placed where the stand-in puts it, so that the
// destination fills it as it fills TrueType text; it is the text's character, not the code of a
// code page, that the font is asked for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "tests/support/TestFonts.h"
#include "bridge/context/OdGiDefaultContext.h"
#include "geometry/bounds/OdGeExtents3d.h"
#include "gi/conveyor/OdGiEmptyGeometry.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "platform/fonts/FontMatcher.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/services/OdDbFontServices.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace bridge_text_stand_in_test {

namespace {

using testfonts::BareContext;

// Keeps what reaches the end of the conveyor: the ink of the strokes beyond a given x, the
// decoration lines, the texts, and what comes as anything else but strokes.
class Destination : public OdGiEmptyGeometry {
 public:
  explicit Destination(double from = 0.0) : m_from(from) {}
  void receivePolyline(OdInt32 count, const OdGePoint3d* points, const OdGeVector3d*, const OdGeVector3d*,
                       OdInt32) override {
    ++polylines;
    // Decoration lines: horizontal segments below the base line.
    if (count == 2 && std::fabs(points[0].y - points[1].y) < 1e-9 && points[0].y < -0.1) {
      underlines.push_back({std::min(points[0].x, points[1].x), std::max(points[0].x, points[1].x)});
      return;
    }
    for (OdInt32 i = 0; i < count; ++i)
      if (points[i].x >= m_from) beyond.includePoint(points[i]);
  }
  void receivePolygon(OdInt32, const OdGePoint3d*, const OdGeVector3d*, const OdGeVector3d*) override { ++others; }
  void receiveShell(OdInt32 count, const OdGePoint3d* points, OdInt32, const OdInt32*, const OdGiEdgeData*,
                    const OdGiFaceData*, const OdGiVertexData*) override {
    ++others;
    for (OdInt32 i = 0; i < count; ++i) filled.includePoint(points[i]);
  }
  void receiveFaceShell(OdInt32, const OdGePoint3d*, OdInt32, const OdInt32*, const OdUInt8*,
                        const OdGiFaceData*) override {
    ++others;
  }
  void receiveText(const OdGePoint3d& position, const OdGeVector3d& direction, const OdGeVector3d& up,
                   const OdChar* text, OdInt32 count, bool raw, const OdGiTextStyle* style,
                   const OdGeVector3d* extrusion) override {
    texts.push_back({position, direction, up, OdString(text, count), raw, style ? style->font() : nullptr,
                     style && style->isShapeFont(), extrusion != nullptr});
  }
  struct Text {
    OdGePoint3d position;
    OdGeVector3d direction, up;
    OdString text;
    bool raw;
    OdFont* font;
    bool shapeFont, extruded;
  };
  int polylines = 0;
  int others = 0;
  std::vector<Text> texts;
  std::vector<std::pair<double, double>> underlines;
  OdGeExtents3d beyond;
  OdGeExtents3d filled;

 private:
  double m_from;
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

// A text in the standard text font's stand-in, one unit high: its "A" takes the cell of six sixths;
// the character after it is drawn in that cell (a letter at most four sixths wide, up to the
// capital height), an East-Asian one in a square as wide as the text is high.
TEST_F(TextStandIn, OutlineGlyphsAreTrueTypeTextInTheCellOfTheLetters) {
  OdStaticRxObject<BareContext> context;
  struct Case {
    const char* name;
    const char16_t* text;
    int codePage;
    OdUInt16 outline;  // the character drawn from an outline face, or 0
    double right;  // where its ink ends at most
  };
  const Case cases[] = {
      {"accented Latin and Greek in strokes", u"A\u00C4\u00DC\u03B1\u00B0\u00D8", 30, 0, 0.0},
      {"Cyrillic", u"A\u0416", 30, 0x0416, 1.0 + 4.0 / 6.0},
      {"Chinese in a Chinese drawing", u"A\u5929", 39, 0x5929, 2.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.outline && !FontMatcher::faceCovering(c.outline)) {
      std::printf("no installed font draws U+%04X; case skipped\n", unsigned(c.outline));
      continue;
    }
    const OdGiTextStyle style = styleOf("txt", c.codePage);
    ASSERT_NE(style.font(), nullptr);
    Destination out(0.999);
    context.drawTextRun(&out, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), c.text, -1, false,
                        &style, nullptr);
    EXPECT_EQ(out.others, 0);
    EXPECT_GT(out.polylines, 0);
    if (!c.outline) {
      EXPECT_TRUE(out.texts.empty());
      continue;
    }
    // The text's character (not the code its code page gives it), one TrueType text of its own in
    // the stand-in face, without the strokes' thickness.
    const OdCharacterStandIn standIn = standInForCharacter(style.font(), c.outline);
    ASSERT_FALSE(standIn.font.isNull());
    ASSERT_EQ(out.texts.size(), 1u);
    EXPECT_FALSE(out.beyond.isNonEmpty()) << "no strokes of the glyph's outline";
    const Destination::Text& glyph = out.texts[0];
    EXPECT_EQ(glyph.text, OdString(std::u16string(1, char16_t(c.outline)).c_str()));
    EXPECT_TRUE(glyph.raw);
    EXPECT_EQ(glyph.font, standIn.font.get());
    EXPECT_FALSE(glyph.shapeFont);
    EXPECT_FALSE(glyph.extruded);
    // Placed by the text's frame, its outline stands after the "A", on the base line, no higher
    // than the capitals, where the stand-in puts it.
    Destination alone;
    OdGeFlatVector advance;
    OdTextCharProperties properties;
    standIn.font->emitCharacterGeometry(c.outline, advance, &alone, properties);
    ASSERT_TRUE(alone.filled.isNonEmpty());
    const double own = standIn.font->ascentHeight();
    const auto drawn = [&](const OdGePoint3d& p) {
      return glyph.position + glyph.direction * (p.x / own) + glyph.up * (p.y / own);
    };
    const OdGePoint3d low = drawn(alone.filled.minPoint()), high = drawn(alone.filled.maxPoint());
    EXPECT_GE(low.x, 0.999);
    EXPECT_LE(high.x, c.right + 1e-6);
    EXPECT_GT(high.x, c.right - 0.2);
    EXPECT_LE(high.y, 1.05);
    EXPECT_GT(high.y, 0.7);
    EXPECT_GT(low.y, -0.35);
    const double unit = 1.0 / style.font()->ascentHeight();
    const auto placed = [&](const OdGePoint3d& p) {
      return OdGePoint3d(1.0 + (p.x * standIn.scale * standIn.widthScale + standIn.shiftX) * unit,
                         p.y * standIn.scale * unit, 0.0);
    };
    EXPECT_LE(placed(alone.filled.minPoint()).distanceTo(low), 1e-6);
    EXPECT_LE(placed(alone.filled.maxPoint()).distanceTo(high), 1e-6);
    // Underlined, the line runs on under the outline glyph.
    const std::u16string underlined = u"%%u" + std::u16string(c.text);
    Destination decorated;
    context.drawTextRun(&decorated, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0),
                        underlined.c_str(), -1, false, &style, nullptr);
    EXPECT_EQ(decorated.others, 0);
    EXPECT_EQ(decorated.texts.size(), 1u);
    double end = 0.0;
    for (const auto& u : decorated.underlines) end = std::max(end, u.second);
    EXPECT_GT(end, c.right - 0.2);
  }
}

}  // namespace bridge_text_stand_in_test
