// The fonts that stand in when a drawing's fonts are nowhere: the signs old drawings store, the
// character widths of the standard text font, the geometric-tolerance symbols, and the one
// stand-in for the characters a font lacks.

#include <cmath>
#include <cstdio>
#include <string>

#include "TextTestSupport.h"
#include "tests/support/TestText.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "platform/fonts/FontMatcher.h"
#include "runtime/services/OdFontDescription.h"
#include "text/entities/OdTextExtents.h"
#include "text/fonts/OdSpecialSymbols.h"
#include "text/fonts/OdTextIterator.h"
#include "text/services/OdDbFontServices.h"
#include "text/services/OdDbRootModule.h"
#include "text/services/OdFontTable.h"

namespace text_stand_in_fonts_test {

using namespace texttest;
using dbtest::narrow;

namespace {

class StandInFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(startObjectRuntime(&m_services));
    acquireRootModule();
  }
  void TearDown() override {
    releaseRootModule();
    stopObjectRuntime();
  }
  static OdGiTextStyle styleOf(const char* fontName, double height = 1.0) {
    OdGiTextStyle style;
    style.assignFontName(wide(fontName));
    style.assignTextHeight(height);
    style.loadFonts(nullptr);
    return style;
  }
  OdStaticRxObject<ExSystemServices> m_services;
};

// The strokes of a glyph, to tell two glyphs apart.
std::vector<std::vector<OdGePoint3d>> strokesOf(OdFont& font, OdUInt16 code) {
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  drawInto(font, code, geometry, advance);
  std::vector<std::vector<OdGePoint3d>> strokes;
  for (const Polyline& p : geometry.rec.polylines) strokes.push_back(p.points);
  for (const auto& c : geometry.rec.circles) strokes.push_back({c.first, OdGePoint3d(c.second, 0, 0)});
  return strokes;
}

bool sameStrokes(const std::vector<std::vector<OdGePoint3d>>& a, const std::vector<std::vector<OdGePoint3d>>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].size() != b[i].size()) return false;
    for (std::size_t k = 0; k < a[i].size(); ++k)
      if (!a[i][k].isEqualTo(b[i][k])) return false;
  }
  return true;
}

}  // namespace

// "90%%127", "%%128", "%%129": the degree, plus/minus and diameter signs old drawings store, drawn
// by the stand-in text fonts as those signs, not as the "?" of a missing character.
TEST_F(StandInFonts, SignCodesOfOldDrawingsDrawTheirSigns) {
  for (const char* name : {"txt", "romans"}) {
    SCOPED_TRACE(name);
    const OdGiTextStyle style = styleOf(name);
    OdFont* font = style.font();
    ASSERT_NE(font, nullptr);
    OdTextIterator it(u"90%%127%%128%%129", -1, false, 30, font, nullptr);
    OdArray<OdUInt16> codes;
    it.collectCodes(codes);
    ASSERT_EQ(codes.size(), 5u);
    EXPECT_EQ(codes[2], 127);
    EXPECT_EQ(codes[3], 128);
    EXPECT_EQ(codes[4], 129);
    const auto question = strokesOf(*font, u'?');
    const OdUInt16 signs[] = {degreeSymbolCode(font), plusMinusSymbolCode(font), diameterSymbolCode(font)};
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(font->definesCharacter(static_cast<OdUInt16>(127 + i))) << 127 + i;
      const auto drawn = strokesOf(*font, static_cast<OdUInt16>(127 + i));
      EXPECT_FALSE(sameStrokes(drawn, question)) << 127 + i;
      EXPECT_TRUE(sameStrokes(drawn, strokesOf(*font, signs[i]))) << 127 + i;
    }
  }
}

// Texts in the standard text font, when it is nowhere, keep the length the drawing program gives
// them: the widths are those that drawings store for their aligned, centred and right-aligned
// texts (six units to the capital height).
TEST_F(StandInFonts, TheStandardTextFontsStandInKeepsTheLengthOfItsTexts) {
  struct Case {
    const char16_t* text;
    double units;  // from the start to the end of the last character's ink
  };
  const Case cases[] = {
      {u"xx", 10.0},        {u"FOO", 16.0},          {u"CENTER", 34.0},
      {u"TOP_RIGHT", 50.0}, {u"MIDDLE_gjpqy", 67.0}, {u"Jen teksto simpla, cxu ne?", 143.0},
  };
  for (const char* name : {"txt", "TXT.SHX", "c:\\fonts\\txt.shx"}) {
    SCOPED_TRACE(name);
    const OdGiTextStyle style = styleOf(name, 6.0);
    EXPECT_EQ(style.font(), fontTable()->defaultTxtFont().get());
    for (const Case& c : cases) {
      const OdTextExtents e = measureTextExtents(style, OdString(c.text));
      EXPECT_NEAR(e.maxPoint.x, c.units, 0.1) << narrow(OdString(c.text));
    }
  }
  // Other missing fonts keep the default text font and its widths.
  const OdGiTextStyle romans = styleOf("romans", 6.0);
  EXPECT_EQ(romans.font(), fontTable()->defaultTextFont().get());
  EXPECT_LT(measureTextExtents(romans, OdString(u"xx")).maxPoint.x, 8.0);
}

// A tolerance frame names its symbols by lower-case letters of the GD&T font: the font that
// stands in for it draws the symbols, not the letters.
TEST_F(StandInFonts, TheGdtStandInDrawsToleranceSymbols) {
  const OdGiTextStyle gdt = styleOf("gdt");
  ASSERT_EQ(gdt.font(), fontTable()->defaultGdtFont().get());
  OdFontPtr letters = fontTable()->defaultTextFont();
  struct Case {
    char16_t letter;
    bool circled;
  };
  const Case cases[] = {{u'a', false}, {u'b', false}, {u'c', false}, {u'e', true},  {u'f', false}, {u'j', true},
                        {u'l', true},  {u'm', true},  {u'p', true},  {u'r', true},  {u's', true},  {u't', false},
                        {u'u', false}, {u'v', false}, {u'w', false}, {u'x', false}, {u'y', false}, {u'z', false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, static_cast<char>(c.letter)));
    RecordingGeometry geometry;
    OdGeFlatVector advance;
    ASSERT_EQ(drawInto(*gdt.font(), c.letter, geometry, advance), eOk);
    EXPECT_GT(advance.x, 0.0);
    EXPECT_FALSE(sameStrokes(strokesOf(*gdt.font(), c.letter), strokesOf(*letters, c.letter)));
    EXPECT_EQ(!geometry.rec.circles.empty(), c.circled);
  }
  // Its capitals and digits stay letters and digits.
  EXPECT_TRUE(sameStrokes(strokesOf(*gdt.font(), u'A'), strokesOf(*letters, u'A')));
  EXPECT_TRUE(sameStrokes(strokesOf(*gdt.font(), u'0'), strokesOf(*letters, u'0')));
}

// A character the font lacks comes from one stand-in: the built-in strokes where they have it (in
// the widths of the font they stand beside), else a TrueType sans face; never a serif face.
TEST_F(StandInFonts, CharactersAFontLacksHaveOneStandIn) {
  const OdGiTextStyle txt = styleOf("txt");
  const OdGiTextStyle romans = styleOf("romans");
  for (const OdGiTextStyle* style : {&txt, &romans}) {
    for (OdUInt16 code : {0x00C4, 0x00DC, 0x03B1, 0x00B0, 0x00D8, 0x010D, 0x0159, 0x00DF}) {
      SCOPED_TRACE(code);
      EXPECT_FALSE(style->font()->definesCharacter(code));
      const OdCharacterStandIn standIn = standInForCharacter(style->font(), code);
      ASSERT_FALSE(standIn.font.isNull());
      EXPECT_FALSE(standIn.trueType);
      EXPECT_EQ(standIn.font.get(), fontTable()->extraCharacterFont(style->font()).get());
      EXPECT_NEAR(standIn.scale, style->font()->ascentHeight() / standIn.font->ascentHeight(), 1e-12);
    }
  }
  EXPECT_NE(fontTable()->extraCharacterFont(txt.font()), fontTable()->extraCharacterFont(romans.font()));
  // The extra strokes of the standard font's stand-in advance as its letters do.
  const OdTextExtents plain = measureTextExtents(txt, OdString(u"AU"));
  const OdTextExtents marked = measureTextExtents(txt, OdString(u"\u00C4\u00DC"));
  EXPECT_NEAR(plain.endPosition.x, marked.endPosition.x, 1e-9);

  struct Outline {
    OdUInt16 code;
    bool cell;  // East-Asian: fills a big font's cell, as wide as the text is high
  };
  for (const Outline& o : {Outline{0x0416, false}, Outline{0x5929, true}}) {
    SCOPED_TRACE(o.code);
    if (!FontMatcher::faceCovering(o.code)) {
      std::printf("no installed font draws U+%04X; case skipped\n", unsigned(o.code));
      continue;
    }
    const OdCharacterStandIn standIn = standInForCharacter(txt.font(), o.code);
    ASSERT_FALSE(standIn.font.isNull());
    EXPECT_TRUE(standIn.trueType);
    OdFontDescription described;
    standIn.font->describeFont(described);
    EXPECT_LT(described.typeface.indexOfText(OD_T("Serif")), 0) << narrow(described.typeface);
    EXPECT_LT(described.typeface.indexOfText(OD_T("Math")), 0) << narrow(described.typeface);
    const OdTextExtents e = measureTextExtents(txt, OdString(std::u16string(1, char16_t(o.code)).c_str()));
    if (o.cell)
      EXPECT_NEAR(e.endPosition.x, 1.0, 1e-6);
    else
      EXPECT_NEAR(standIn.scale, txt.font()->ascentHeight() / standIn.font->ascentHeight(), 1e-12);
  }
}

namespace {

// The ink of a glyph as a share of its capital height squared: the signed areas of its outline's
// loops (holes count against), whatever the face's units.
double inkOf(OdFont& font, OdUInt16 code) {
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  drawInto(font, code, geometry, advance);
  double area = 0.0;
  for (const Shell& shell : geometry.rec.shells)
    for (std::size_t at = 0; at < shell.faces.size();) {
      const std::size_t count = static_cast<std::size_t>(std::abs(shell.faces[at++]));
      double twice = 0.0;
      for (std::size_t i = 0; i < count && at + i < shell.faces.size(); ++i) {
        const OdGePoint3d& a = shell.vertices[static_cast<std::size_t>(shell.faces[at + i])];
        const OdGePoint3d& b = shell.vertices[static_cast<std::size_t>(shell.faces[at + (i + 1) % count])];
        twice += a.x * b.y - b.x * a.y;
      }
      area += std::fabs(twice) / 2.0 * (shell.faces[at - 1] < 0 ? -1.0 : 1.0);
      at += count;
    }
  const double cap = font.ascentHeight();
  return cap > 0.0 ? area / (cap * cap) : 0.0;
}

}  // namespace

// Beside the strokes of a missing shape font, a character they lack comes from a thin face (when
// one is installed; filled, it comes nearest the strokes' weight), drawn at the strokes' capital
// height; beside the standard text font's letters it takes their cell: a letter at most four
// sixths of the capital height wide, advancing six sixths, a narrow one its own width and two
// sixths.
TEST_F(StandInFonts, CharactersBesideStrokesComeFromAThinFaceInTheLettersCell) {
  const OdGiTextStyle txt = styleOf("txt");
  const OdGiTextStyle romans = styleOf("romans");
  const OdUInt16 zhe = 0x0416;
  if (!FontMatcher::match(u"Cantarell Thin", 1, 400, false) || !FontMatcher::match(u"Cantarell", 1, 400, false)) {
    GTEST_SKIP() << "the thin and regular Cantarell faces are not both installed";
  }
  OdFontDescription regularFace;
  regularFace.typeface = OD_T("Cantarell");
  OdFontPtr regular = fontTable()->createTrueTypeFont(regularFace, OdString());
  ASSERT_FALSE(regular.isNull());
  for (const OdGiTextStyle* style : {&txt, &romans}) {
    const OdCharacterStandIn standIn = standInForCharacter(style->font(), zhe);
    ASSERT_FALSE(standIn.font.isNull());
    EXPECT_TRUE(standIn.trueType);
    EXPECT_NEAR(standIn.scale, style->font()->ascentHeight() / standIn.font->ascentHeight(), 1e-12);
    EXPECT_LT(inkOf(*standIn.font, zhe), 0.5 * inkOf(*regular, zhe));
  }
  struct Case {
    const char16_t* text;
    double end;  // capital heights
  };
  const OdCharacterStandIn slim = standInForCharacter(txt.font(), 0x0456);
  ASSERT_FALSE(slim.font.isNull());
  ASSERT_GE(slim.advance, 0.0);
  const double i = slim.advance / txt.font()->ascentHeight();
  EXPECT_LT(i, 2.0 / 3.0);
  for (const Case& c : {Case{u"A\u0416A", 3.0}, Case{u"\u0416\u0428\u042B", 3.0}, Case{u"A\u0456A", 2.0 + i}}) {
    SCOPED_TRACE(narrow(OdString(c.text)));
    const OdTextExtents e = measureTextExtents(txt, OdString(c.text));
    EXPECT_NEAR(e.endPosition.x, c.end, 1e-9);
    EXPECT_LE(e.maxPoint.x, c.end);
  }
  // Among the default text font's strokes the character keeps its own proportions.
  const OdCharacterStandIn own = standInForCharacter(romans.font(), zhe);
  EXPECT_EQ(own.widthScale, 1.0);
  EXPECT_LT(own.advance, 0.0);
}

}  // namespace text_stand_in_fonts_test
