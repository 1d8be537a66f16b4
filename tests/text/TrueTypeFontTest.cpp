// TrueType and OpenType fonts through the platform's font faces.

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "tests/support/TestFonts.h"
#include "TextTestSupport.h"
#include "bridge/context/OdGiDefaultContext.h"
#include "gi/interfaces/OdGiDrawable.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "geometry/math/OdGeMatrix3d.h"
#include "gi/conveyor/OdGiConveyorEntryPoint.h"
#include "gi/conveyor/OdGiXformImpl.h"
#include "platform/fonts/FontFace.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "text/services/OdFontTable.h"
#include "text/ttf/OdTrueTypeFont.h"
#include "text/ttf/TtfGlyphCache.h"

namespace text_true_type_font_test {

using namespace texttest;

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kCantarell = "/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf";

class TrueTypeFontTest : public FontFixture {
 protected:
  OdFontPtr byTypeface(const char* typeface) {
    OdFontDescription d;
    d.typeface = wide(typeface);
    return fontTable()->createTrueTypeFont(d, OdString());
  }
};

double signedArea(const std::vector<OdGePoint3d>& v, const std::vector<OdInt32>& faces, std::size_t at) {
  const int count = std::abs(faces[at]);
  double sum = 0.0;
  for (int i = 0; i < count; ++i) {
    const OdGePoint3d& a = v[faces[at + 1 + i]];
    const OdGePoint3d& b = v[faces[at + 1 + (i + 1) % count]];
    sum += a.x * b.y - b.x * a.y;
  }
  return sum;
}

TEST_F(TrueTypeFontTest, CapitalAIsAThousandUnitsHigh) {
  for (const char* face : {"DejaVu Sans", "Liberation Sans", "Liberation Serif"}) {
    SCOPED_TRACE(face);
    OdFontPtr font = byTypeface(face);
    ASSERT_FALSE(font.isNull());
    EXPECT_FALSE(font->isShapeFont());
    EXPECT_EQ(font->kindFlags() & OdFont::kTrueType, OdFont::kTrueType);
    EXPECT_NEAR(font->ascentHeight(), 1000.0, 1.5);
    RecordingGeometry geometry;
    OdGeFlatVector advance;
    ASSERT_EQ(drawInto(*font, u'A', geometry, advance), eOk);
    ASSERT_EQ(geometry.rec.shells.size(), 1u);
    double top = -1e9;
    for (const OdGePoint3d& p : geometry.rec.shells[0].vertices) top = std::max(top, p.y);
    EXPECT_NEAR(top, font->ascentHeight(), 1e-6);
    EXPECT_GT(advance.x, 0.0);
    EXPECT_LT(font->underlineOffset(1.0), 0.0);
  }
}

TEST_F(TrueTypeFontTest, TheHoleOfOIsReversedAfterItsBoundary) {
  OdFontPtr font = byTypeface("DejaVu Sans");
  ASSERT_FALSE(font.isNull());
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  ASSERT_EQ(drawInto(*font, u'O', geometry, advance), eOk);
  ASSERT_EQ(geometry.rec.shells.size(), 1u);
  const Shell& shell = geometry.rec.shells[0];
  ASSERT_GT(shell.faces.size(), 2u);
  EXPECT_GT(shell.faces[0], 0);
  const std::size_t hole = 1 + static_cast<std::size_t>(shell.faces[0]);
  ASSERT_LT(hole, shell.faces.size());
  EXPECT_LT(shell.faces[hole], 0);
  EXPECT_EQ(hole + 1 + static_cast<std::size_t>(-shell.faces[hole]), shell.faces.size());
  const double outer = signedArea(shell.vertices, shell.faces, 0);
  const double inner = signedArea(shell.vertices, shell.faces, hole);
  EXPECT_LT(outer * inner, 0.0);
  EXPECT_GT(std::fabs(outer), std::fabs(inner));
  EXPECT_TRUE(shell.withFaceData);
}

TEST_F(TrueTypeFontTest, ASpaceHasNoContoursAndAnAdvance) {
  OdFontPtr font = byTypeface("Liberation Sans");
  ASSERT_FALSE(font.isNull());
  RecordingGeometry geometry;
  OdGeFlatVector advance;
  ASSERT_EQ(drawInto(*font, u' ', geometry, advance), eOk);
  EXPECT_TRUE(geometry.rec.shells.empty());
  EXPECT_GT(advance.x, 0.0);
  // Control codes draw nothing and do not advance.
  advance = OdGeFlatVector(7, 7);
  ASSERT_EQ(drawInto(*font, 9, geometry, advance), eOk);
  EXPECT_EQ(advance.x, 0.0);
  EXPECT_EQ(advance.y, 0.0);
  EXPECT_TRUE(geometry.rec.shells.empty());
}

TEST_F(TrueTypeFontTest, CffOutlinesGiveClosedContoursAtEveryQuality) {
  OdFontPtr font = fontTable()->loadFontFile(wide(kCantarell));
  ASSERT_FALSE(font.isNull());
  ASSERT_TRUE(FontFace::open(kCantarell)->hasCubicOutlines());
  OdSmartPtr<OdTrueTypeFontWin> ttf = OdSmartPtr<OdTrueTypeFontWin>::cast(font);
  ASSERT_FALSE(ttf.isNull());
  for (int quality : {50, 90, 100}) {
    SCOPED_TRACE(quality);
    OdTextCharProperties props;
    props.quality = quality;
    RecordingGeometry geometry;
    OdGeFlatVector advance;
    ASSERT_EQ(drawInto(*font, u'g', geometry, advance, props), eOk);
    ASSERT_EQ(geometry.rec.shells.size(), 1u);
    const Shell& shell = geometry.rec.shells[0];
    for (std::size_t at = 0; at < shell.faces.size(); at += 1 + std::abs(shell.faces[at])) {
      const int count = std::abs(shell.faces[at]);
      ASSERT_GE(count, 4);
      const OdGePoint3d& first = shell.vertices[shell.faces[at + 1]];
      const OdGePoint3d& last = shell.vertices[shell.faces[at + count]];
      EXPECT_NEAR(first.x, last.x, 1e-9);
      EXPECT_NEAR(first.y, last.y, 1e-9);
    }
  }
}

TEST_F(TrueTypeFontTest, TextQualityChoosesTheDeviation) {
  const struct {
    int quality;
    bool fill;
    double deviation;
  } cases[] = {{0, false, 2.0},   {50, false, 2.0},   {51, false, 1.96},  {75, false, 1.0},
               {99, false, 0.04}, {100, false, 0.02}, {101, false, 0.02}, {90, true, 2.0}};
  for (const auto& c : cases) {
    EXPECT_NEAR(textQualityDeviation(c.quality, c.fill), c.deviation, 1e-12) << c.quality;
  }
}

TEST_F(TrueTypeFontTest, AGlyphIsReusedWithinItsDeviationWindow) {
  std::shared_ptr<FontFace> face = FontFace::open(kDejaVu);
  ASSERT_TRUE(face);
  TtfGlyphCache cache;
  TtfGlyph* glyph = nullptr;
  ASSERT_EQ(cache.build(*face, 1.0, u'S', textQualityDeviation(75, false), false, glyph), eOk);
  const std::size_t fine = glyph->points.length();
  EXPECT_DOUBLE_EQ(glyph->deviation, 1.0);
  for (int quality : {50, 60, 75}) {
    cache.build(*face, 1.0, u'S', textQualityDeviation(quality, false), false, glyph);
    EXPECT_DOUBLE_EQ(glyph->deviation, 1.0) << quality;
  }
  const TtfGlyph* coarse = glyph;
  cache.build(*face, 1.0, u'S', textQualityDeviation(100, false), false, glyph);
  EXPECT_DOUBLE_EQ(glyph->deviation, 0.02);
  EXPECT_GT(glyph->points.length(), fine);
  // Another thread may still be drawing the record it was given: the new state is a record of its own.
  EXPECT_NE(glyph, coarse);
  EXPECT_EQ(coarse->points.length(), fine);
  EXPECT_EQ(cache.find(u'S'), glyph);
  // The other fill state is rebuilt as a filled path with its point kinds.
  cache.build(*face, 1.0, u'S', textQualityDeviation(50, true), true, glyph);
  EXPECT_TRUE(glyph->isFilledPath());
  EXPECT_EQ(glyph->pointKinds.size(), glyph->points.length());
  // Asked again for a state it had, the code gets that record back: switching between states (a
  // batch's drawings with different text qualities) neither rebuilds nor piles up records.
  for (int round = 0; round < 3; ++round) {
    cache.build(*face, 1.0, u'S', textQualityDeviation(75, false), false, glyph);
    EXPECT_EQ(glyph, coarse);
    const TtfGlyph* filled = nullptr;
    cache.build(*face, 1.0, u'S', textQualityDeviation(50, true), true, glyph);
    filled = glyph;
    cache.build(*face, 1.0, u'S', textQualityDeviation(50, true), true, glyph);
    EXPECT_EQ(glyph, filled);
  }
}

TEST_F(TrueTypeFontTest, DrawingThroughAContextFillsAndRestores) {
  OdFontPtr font = byTypeface("DejaVu Sans");
  ASSERT_FALSE(font.isNull());
  RecordingDraw draw;
  OdGeFlatVector advance;
  OdTextCharProperties props;
  props.flags = OdTextCharProperties::kUnderline;
  ASSERT_EQ(font->emitCharacterVariant(u'B', advance, &draw, props), eOk);
  EXPECT_EQ(draw.geometry.rec.shells.size(), 1u);
  ASSERT_EQ(draw.geometry.rec.polylines.size(), 1u);
  EXPECT_NEAR(draw.geometry.rec.polylines[0].points[0].y, font->descentDepth(), 1e-9);
  EXPECT_EQ(draw.traits.fillHistory, (std::vector<OdInt32>{kGiFillAlways, kGiFillNever}));
  draw.kind = kGiRegenForExtents;
  draw.geometry.rec.clear();
  font->emitCharacterVariant(u'B', advance, &draw, props);
  EXPECT_TRUE(draw.geometry.rec.shells.empty());
  EXPECT_EQ(draw.geometry.rec.polylines.size(), 1u);
}

TEST_F(TrueTypeFontTest, AReceiverMayTakeTheCharacterWhole) {
  OdFontPtr font = byTypeface("DejaVu Sans");
  RecordingGeometry geometry;
  geometry.downstreamAnswer = 2;
  geometry.takeWhole = true;
  OdGeFlatVector advance;
  drawInto(*font, u'A', geometry, advance);
  EXPECT_EQ(geometry.offers, 1);
  EXPECT_TRUE(geometry.rec.shells.empty());
}

// A receiver that takes a character by its box (and draws nothing when the box reaches no pixel)
// must be offered a box that holds every vertex of the outline, control points included; a
// character without an outline is not offered.
TEST_F(TrueTypeFontTest, TheOfferedBoxHoldsAllTheGlyphDraws) {
  const struct {
    const char* file;
    bool fill;
    int quality;
  } cases[] = {{kDejaVu, true, 50},
               {kDejaVu, false, 50},
               {kDejaVu, false, 100},
               {kCantarell, true, 50},
               {kCantarell, false, 90}};
  for (const auto& c : cases) {
    OdFontPtr font = fontTable()->loadFontFile(wide(c.file));
    ASSERT_FALSE(font.isNull()) << c.file;
    for (OdUInt16 code : {u'A', u'O', u'g', u'@', u'S', u'\u00C4', u'%'}) {
      SCOPED_TRACE(testing::Message() << c.file << " fill " << c.fill << " quality " << c.quality << " code " << code);
      OdTextCharProperties props;
      props.quality = c.quality;
      if (c.fill) props.flags |= OdTextCharProperties::kFill;
      RecordingGeometry geometry;
      geometry.downstreamAnswer = 2;
      OdGeFlatVector advance;
      ASSERT_EQ(drawInto(*font, code, geometry, advance, props), eOk);
      ASSERT_EQ(geometry.offeredBoxes.size(), 1u);
      ASSERT_EQ(geometry.rec.shells.size(), 1u);
      const auto& [low, high] = geometry.offeredBoxes[0];
      for (const OdGePoint3d& p : geometry.rec.shells[0].vertices) {
        EXPECT_TRUE(low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y)
            << p.x << "," << p.y << " outside " << low.x << "," << low.y << " " << high.x << "," << high.y;
      }
    }
  }
  OdFontPtr font = fontTable()->loadFontFile(wide(kDejaVu));
  RecordingGeometry geometry;
  geometry.downstreamAnswer = 2;
  OdGeFlatVector advance;
  ASSERT_EQ(drawInto(*font, u' ', geometry, advance), eOk);
  EXPECT_EQ(geometry.offers, 0);
  EXPECT_GT(advance.x, 0.0);
}

// A transform that lays the glyph's box flat (text seen edge on) cannot carry the offered box: the
// outline is sent all the same.
TEST_F(TrueTypeFontTest, AnOfferLostOnAFlatteningTransformLeavesTheOutline) {
  OdFontPtr font = fontTable()->loadFontFile(wide(kDejaVu));
  ASSERT_FALSE(font.isNull());
  RecordingGeometry geometry;
  geometry.downstreamAnswer = 2;
  geometry.takeWhole = true;
  OdGiConveyorEntryPoint entry;
  OdStaticRxObject<OdGiXformImpl> xform;
  xform.outputSide().routeTo(geometry);
  xform.inputSide().attachSource(entry);
  OdGeMatrix3d edgeOn;
  edgeOn(0, 1) = 1.0;  // y goes along x
  edgeOn(1, 1) = 0.0;
  xform.loadMatrix(edgeOn);
  OdGeFlatVector advance;
  OdTextCharProperties props;
  props.flags |= OdTextCharProperties::kFill;
  ASSERT_EQ(font->emitCharacterGeometry(u'A', advance, &entry.geometry(), props), eOk);
  EXPECT_EQ(geometry.rec.shells.size(), 1u);
  xform.inputSide().detachSource(entry);
}

// The font keeps the face's answer per code: asked again, and mixed with its neighbours of
// either answer, it still gives the face's own.
TEST_F(TrueTypeFontTest, DefinedCharactersAreTheFacesOwn) {
  OdFontPtr font = fontTable()->loadFontFile(wide(kDejaVu));
  ASSERT_FALSE(font.isNull());
  std::shared_ptr<FontFace> face = FontFace::open(kDejaVu);
  ASSERT_TRUE(face);
  int defined = 0, missing = 0;
  for (int pass = 0; pass < 2; ++pass)
    for (const auto& [from, to] : {std::pair{0x0u, 0x7Fu}, std::pair{0x370u, 0x38Fu}, std::pair{0xFFE0u, 0xFFFFu}})
      for (unsigned code = from; code <= to; ++code) {
        const bool expected = face->definesCode(char32_t(code));
        EXPECT_EQ(font->definesCharacter(OdUInt16(code)), expected) << std::hex << code << " pass " << pass;
        ++(expected ? defined : missing);
      }
  EXPECT_GT(defined, 0);
  EXPECT_GT(missing, 0);
}

TEST_F(TrueTypeFontTest, MissingTypefacesMatchNothing) { EXPECT_TRUE(byTypeface("No Such Family Anywhere").isNull()); }

}  // namespace

}  // namespace text_true_type_font_test

namespace text_true_type_font_test {

namespace {

std::vector<OdUInt16> glyphsOf(const FontFace& face, std::initializer_list<char32_t> codes) {
  std::vector<OdUInt16> glyphs;
  for (char32_t c : codes) glyphs.push_back(face.glyphIndex(c));
  return glyphs;
}

}  // namespace

// Text of right-to-left and joining scripts comes from the font's layout as a whole: Hebrew in its
// order along the line (right to left), Arabic letters joined (a lam and an alef as one glyph);
// each unit of the text knows the glyph it went into. Other text, and text with a character the
// font lacks, is left to the characters one by one.
TEST_F(TrueTypeFontTest, RightToLeftAndJoinedScriptsAreLaidOutAsAWhole) {
  OdFontPtr font = byTypeface("DejaVu Sans");
  ASSERT_FALSE(font.isNull());
  std::shared_ptr<FontFace> face = FontFace::open(kDejaVu);
  ASSERT_NE(face, nullptr);
  struct Case {
    const char* name;
    std::u16string text;
    bool laidOut;
    std::vector<OdUInt16> glyphs;
    std::vector<OdInt32> order;
  };
  const Case cases[] = {
      // Shin, lamed, vav, final mem: drawn from the final mem on the left.
      {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD", true, glyphsOf(*face, {0x05DD, 0x05D5, 0x05DC, 0x05E9}), {3, 2, 1, 0}},
      // Latin before Hebrew keeps its place on the left, the Hebrew after it turns.
      {"Latin, then Hebrew",
       u"AB \u05D0\u05D1",
       true,
       glyphsOf(*face, {'A', 'B', ' ', 0x05D1, 0x05D0}),
       {0, 1, 2, 4, 3}},
      // Lam, alef: one ligature; meem, ba: initial meem and final ba, the meem on the right.
      {"Arabic lam-alef", u"\u0644\u0627", true, glyphsOf(*face, {0xFEFB}), {0, 0}},
      {"Arabic joined", u"\u0645\u0628", true, glyphsOf(*face, {0xFE90, 0xFEE3}), {1, 0}},
      {"Latin alone", u"ABC", false, {}, {}},
      // A character the face lacks (a CJK one) is drawn by its stand-in, character by character.
      {"with a character the face lacks", u"\u05D0\u5929", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdArray<OdUInt16> glyphs;
    OdArray<OdInt32> order;
    ASSERT_EQ(font->layOutText(c.text.c_str(), OdInt32(c.text.size()), glyphs, order), c.laidOut);
    if (!c.laidOut) continue;
    EXPECT_EQ(std::vector<OdUInt16>(glyphs.begin(), glyphs.end()), c.glyphs);
    EXPECT_EQ(std::vector<OdInt32>(order.begin(), order.end()), c.order);
  }
  // A face without those scripts lays out nothing.
  OdFontPtr cantarell = byTypeface("Cantarell");
  if (!cantarell.isNull()) {
    OdArray<OdUInt16> glyphs;
    OdArray<OdInt32> order;
    EXPECT_FALSE(cantarell->layOutText(u"\u05D0\u05D1", 2, glyphs, order));
  }
}

// A character beyond U+FFFF comes as a surrogate pair; the font draws the pair as that one
// character (DejaVu Sans has the double-struck capital A, U+1D538), and refuses halves that make
// no pair.
TEST_F(TrueTypeFontTest, ASurrogatePairIsDrawnAsItsCharacter) {
  OdFontPtr font = byTypeface("DejaVu Sans");
  ASSERT_FALSE(font.isNull());
  ASSERT_TRUE(font->drawsCharacterPairs());
  std::shared_ptr<FontFace> face = FontFace::open(kDejaVu);
  ASSERT_NE(face->glyphIndex(0x1D538), 0);
  RecordingGeometry pair;
  OdGeFlatVector advance;
  OdTextCharProperties properties;
  ASSERT_EQ(font->emitPairGeometry(0xD835, 0xDD38, advance, &pair, properties), eOk);
  ASSERT_EQ(pair.rec.shells.size(), 1u);
  EXPECT_GT(advance.x, 0.0);
  // The same outline as the face's glyph of that character.
  RecordingGeometry byGlyph;
  OdGeFlatVector glyphAdvance;
  ASSERT_EQ(font->emitGlyphGeometry(face->glyphIndex(0x1D538), glyphAdvance, &byGlyph, properties), eOk);
  ASSERT_EQ(byGlyph.rec.shells.size(), 1u);
  EXPECT_EQ(pair.rec.shells[0].vertices.size(), byGlyph.rec.shells[0].vertices.size());
  EXPECT_DOUBLE_EQ(advance.x, glyphAdvance.x);
  RecordingGeometry none;
  EXPECT_EQ(font->emitPairGeometry(0xDD38, 0xD835, advance, &none, properties), eCharacterNotFound);
  EXPECT_TRUE(none.rec.shells.empty());
}

}  // namespace text_true_type_font_test

namespace text_true_type_font_test {

namespace {

using testfonts::BareContext;

OdGiTextStyle trueTypeStyle(const OdFontPtr& font) {
  OdGiTextStyle style;
  style.assignFonts(font, OdSmartPtr<OdFont>());
  style.markShapeFont(false);
  style.markFontsLoaded(true);
  style.assignTextHeight(1.0);
  return style;
}

// The x of the middle of each shell that reached the geometry, in the order they came.
std::vector<double> shellMiddles(const RecordingGeometry& g) {
  std::vector<double> middles;
  for (const Shell& shell : g.rec.shells) {
    double lo = 1e300, hi = -1e300;
    for (const OdGePoint3d& p : shell.vertices) lo = std::min(lo, p.x), hi = std::max(hi, p.x);
    middles.push_back((lo + hi) / 2.0);
  }
  return middles;
}

}  // namespace

// Through the context, as text reaches a device: the glyphs of a Hebrew word come from left to
// right in the order the font laid them out, the first letter of the word rightmost; a character
// beyond U+FFFF is one glyph where it was two missing ones; Latin text is as it was.
TEST_F(TrueTypeFontTest, TextOfTheContextIsDrawnAsTheFontLaysItOut) {
  OdFontPtr font = byTypeface("DejaVu Sans");
  ASSERT_FALSE(font.isNull());
  std::shared_ptr<FontFace> face = FontFace::open(kDejaVu);
  OdStaticRxObject<BareContext> context;
  const OdGiTextStyle style = trueTypeStyle(font);
  const auto drawn = [&](const std::u16string& text) {
    RecordingGeometry out;
    context.drawTextRun(&out, OdGePoint3d(0, 0, 0), OdGeVector3d(1, 0, 0), OdGeVector3d(0, 1, 0), text.c_str(), -1,
                        true, &style, nullptr);
    return out;
  };
  const auto alone = [&](char32_t code) {
    RecordingGeometry out;
    OdGeFlatVector advance;
    OdTextCharProperties properties;
    font->emitGlyphGeometry(face->glyphIndex(code), advance, &out, properties);
    return out.rec.shells.empty() ? std::size_t(0) : out.rec.shells[0].vertices.size();
  };
  // Shin, lamed, vav, final mem.
  const RecordingGeometry hebrew = drawn(u"\u05E9\u05DC\u05D5\u05DD");
  ASSERT_EQ(hebrew.rec.shells.size(), 4u);
  const std::vector<double> middles = shellMiddles(hebrew);
  EXPECT_TRUE(std::is_sorted(middles.begin(), middles.end()));
  EXPECT_EQ(hebrew.rec.shells.front().vertices.size(), alone(0x05DD));
  EXPECT_EQ(hebrew.rec.shells.back().vertices.size(), alone(0x05E9));
  const RecordingGeometry pair = drawn(u"A\U0001D538B");
  ASSERT_EQ(pair.rec.shells.size(), 3u);
  EXPECT_EQ(pair.rec.shells[1].vertices.size(), alone(0x1D538));
  const std::vector<double> latin = shellMiddles(drawn(u"AB"));
  ASSERT_EQ(latin.size(), 2u);
  EXPECT_LT(latin[0], latin[1]);
}

}  // namespace text_true_type_font_test
