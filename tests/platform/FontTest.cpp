#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "platform/fonts/FontFace.h"
#include "platform/fonts/FontMatcher.h"
#include "platform/fonts/TextLayout.h"

namespace platform_font_test {

namespace {

// A GDI table tag: first letter in the low byte.
constexpr std::uint32_t tag(char a, char b, char c, char d) {
  return std::uint32_t(std::uint8_t(a)) | std::uint32_t(std::uint8_t(b)) << 8 | std::uint32_t(std::uint8_t(c)) << 16 |
         std::uint32_t(std::uint8_t(d)) << 24;
}

int bigU16(const std::vector<std::uint8_t>& t, std::size_t at) { return (t[at] << 8) | t[at + 1]; }
int bigS16(const std::vector<std::uint8_t>& t, std::size_t at) { return static_cast<std::int16_t>(bigU16(t, at)); }

std::vector<std::uint8_t> table(const FontFace& face, std::uint32_t which) {
  const std::uint32_t size = face.fontData(which, 0, nullptr, 0);
  EXPECT_NE(size, FontFace::kError);
  std::vector<std::uint8_t> bytes(size == FontFace::kError ? 0 : size);
  if (!bytes.empty()) {
    EXPECT_EQ(face.fontData(which, 0, bytes.data(), size), size);
  }
  return bytes;
}

void expectClosedOutline(const GlyphOutline& outline, GlyphPiece::Kind curveKind) {
  ASSERT_FALSE(outline.contours.empty());
  bool curves = false;
  for (const GlyphContour& c : outline.contours) {
    ASSERT_FALSE(c.pieces.empty());
    const GlyphPoint& end = c.pieces.back().end();
    EXPECT_EQ(end.x, c.start.x);
    EXPECT_EQ(end.y, c.start.y);
    for (const GlyphPiece& p : c.pieces) {
      EXPECT_TRUE(p.kind == GlyphPiece::kLine || p.kind == curveKind);
      curves |= p.kind == curveKind;
    }
  }
  EXPECT_TRUE(curves);
}

}  // namespace

TEST(FontMatcher, FindsByFamilyByAliasAndNotAtAll) {
  auto regular = FontMatcher::match(u"DejaVu Sans", 0, 400, false);
  ASSERT_NE(regular, nullptr);
  EXPECT_EQ(regular->familyName(), u"DejaVu Sans");
  EXPECT_FALSE(regular->isItalic());
  EXPECT_EQ(regular->weight(), 400);
  auto bold = FontMatcher::match(u"dejavu sans", 0, 700, false);
  ASSERT_NE(bold, nullptr);
  EXPECT_EQ(bold->weight(), 700);
  // Arial is a configured alias of Liberation Sans.
  auto arial = FontMatcher::match(u"Arial", 0, 400, false);
  ASSERT_NE(arial, nullptr);
  EXPECT_EQ(arial->familyName(), u"Liberation Sans");
  // Not installed and no alias: not found, whatever fontconfig would fall back to.
  EXPECT_EQ(FontMatcher::match(u"No Such Typeface Here", 0, 400, false), nullptr);
  EXPECT_TRUE(FontMatcher::enumerateFamily(u"No Such Typeface Here", 1).empty());
  // Several families joined by " & ": the first is used.
  EXPECT_NE(FontMatcher::match(u"DejaVu Sans & Other", 1, 400, false), nullptr);
  // A character set the family does not cover.
  EXPECT_EQ(FontMatcher::match(u"DejaVu Sans", 128, 400, false), nullptr);
}

TEST(FontMatcher, EnumeratesTheFacesOfAFamilyRegularFirst) {
  const auto members = FontMatcher::enumerateFamily(u"DejaVu Sans", 0);
  ASSERT_GE(members.size(), 2u);
  EXPECT_EQ(members.front().weight, 400);
  EXPECT_FALSE(members.front().italic);
  for (const auto& m : members) {
    EXPECT_EQ(m.family, u"DejaVu Sans");
    EXPECT_EQ(m.charSet, 0);
  }
}

TEST(FontFace, MetricsAreTheWindowsOnesFromTheTables) {
  auto face = FontMatcher::match(u"DejaVu Sans", 0, 400, false);
  ASSERT_NE(face, nullptr);
  const auto os2 = table(*face, tag('O', 'S', '/', '2'));
  ASSERT_GE(os2.size(), 78u);
  const FontTextMetrics& tm = face->textMetrics();
  EXPECT_EQ(tm.ascent, bigU16(os2, 74));  // usWinAscent
  EXPECT_EQ(tm.descent, bigU16(os2, 76));  // usWinDescent
  EXPECT_EQ(tm.height, tm.ascent + tm.descent);
  EXPECT_EQ(tm.internalLeading, tm.height - static_cast<int>(face->unitsPerEm()));
  EXPECT_EQ(tm.aveCharWidth, bigS16(os2, 2));  // xAvgCharWidth
  EXPECT_EQ(face->outlineMetrics().ascent, bigS16(os2, 68));  // sTypoAscender
  // A positive LOGFONT height is the cell height.
  EXPECT_DOUBLE_EQ(face->scaleForHeight(tm.height), 1.0);
  EXPECT_DOUBLE_EQ(face->scaleForHeight(-static_cast<int>(face->unitsPerEm())), 1.0);
}

TEST(FontFace, RawTablesAreBoundsChecked) {
  auto face = FontMatcher::match(u"DejaVu Sans", 0, 400, false);
  ASSERT_NE(face, nullptr);
  const std::uint32_t head = face->fontData(tag('h', 'e', 'a', 'd'), 0, nullptr, 0);
  ASSERT_EQ(head, 54u);
  std::uint8_t magic[4];
  EXPECT_EQ(face->fontData(tag('h', 'e', 'a', 'd'), 12, magic, 4), 4u);
  EXPECT_EQ(magic[0], 0x5F);  // magicNumber 0x5F0F3CF5
  EXPECT_EQ(face->fontData(tag('h', 'e', 'a', 'd'), 52, magic, 4), 2u);  // only what is left
  EXPECT_EQ(face->fontData(tag('h', 'e', 'a', 'd'), 55, magic, 4), FontFace::kError);
  EXPECT_EQ(face->fontData(tag('z', 'z', 'z', 'z'), 0, nullptr, 0), FontFace::kError);
  EXPECT_GT(face->fontData(0, 0, nullptr, 0), 100000u);  // the whole file
}

TEST(FontFace, GlyphIndicesAndDefinedCodes) {
  auto face = FontMatcher::match(u"DejaVu Sans", 0, 400, false);
  ASSERT_NE(face, nullptr);
  const char16_t text[] = {u'A', 0xE000, u'z'};
  std::uint16_t glyphs[3];
  face->glyphIndices(text, 3, glyphs, true);
  EXPECT_NE(glyphs[0], 0);
  EXPECT_EQ(glyphs[1], FontFace::kMissingGlyph);
  face->glyphIndices(text, 3, glyphs, false);
  EXPECT_EQ(glyphs[1], 0);
  EXPECT_TRUE(face->definesCode(u'A'));
  EXPECT_FALSE(face->definesCode(0xE000));
  const auto ranges = face->unicodeRanges();
  ASSERT_FALSE(ranges.empty());
  bool coversLatin = false;
  char32_t previousEnd = 0;
  for (const auto& r : ranges) {
    EXPECT_GE(r.first, previousEnd);  // ascending and apart
    previousEnd = r.first + r.count + 1;
    coversLatin |= r.first <= U'A' && U'Z' < r.first + r.count;
  }
  EXPECT_TRUE(coversLatin);
}

TEST(FontFace, TrueTypeAndCffOutlinesAreClosedWithTheirAdvance) {
  struct Case {
    const char16_t* family;
    GlyphPiece::Kind curves;
    bool cubic;
  } cases[] = {{u"DejaVu Sans", GlyphPiece::kQuadratic, false}, {u"Cantarell", GlyphPiece::kCubic, true}};
  for (const Case& c : cases) {
    auto face = FontMatcher::match(c.family, 0, 400, false);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->hasCubicOutlines(), c.cubic);
    const std::uint16_t o = face->glyphIndex(U'O');
    GlyphOutline outline;
    ASSERT_TRUE(face->glyphOutline(o, outline));
    EXPECT_EQ(outline.contours.size(), 2u);  // the ring and its counter
    expectClosedOutline(outline, c.curves);
    EXPECT_EQ(outline.advanceX, face->glyphAdvance(o));
    // The advance is the hmtx width of the glyph.
    const auto hhea = table(*face, tag('h', 'h', 'e', 'a'));
    const auto hmtx = table(*face, tag('h', 'm', 't', 'x'));
    const int longMetrics = bigU16(hhea, 34);
    const std::size_t entry = o < longMetrics ? o : longMetrics - 1;
    ASSERT_GE(hmtx.size(), entry * 4 + 2);
    EXPECT_EQ(outline.advanceX, bigU16(hmtx, entry * 4));
    EXPECT_LT(outline.xMin, outline.xMax);
    EXPECT_LT(outline.yMin, outline.yMax);
    // A space has no contours but an advance.
    GlyphOutline space;
    ASSERT_TRUE(face->glyphOutline(face->glyphIndex(U' '), space));
    EXPECT_TRUE(space.contours.empty());
    EXPECT_GT(space.advanceX, 0);
    EXPECT_FALSE(face->glyphOutline(0xFFFE, space));
  }
}

}  // namespace platform_font_test

namespace platform_font_test {

namespace {

// The font files this process has mapped, each once.
std::set<std::string> mappedFontFiles() {
  std::set<std::string> files;
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    const std::string path = line.substr(slash);
    for (const char* extension : {".ttf", ".otf", ".ttc"})
      if (path.size() > 4 && path.compare(path.size() - 4, 4, extension) == 0) files.insert(path);
  }
  return files;
}

}  // namespace

// Finding a face looks at the family's faces, or at those that have the character, but keeps open
// only the ones it answers: in a fresh process, the files mapped afterwards are the answers' own.
TEST(FontMatcher, KeepsOpenOnlyTheFacesItAnswers) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::set<std::string> answered;
        bool found = true;
        // The heaviest italic of a family of four, a family listed by its members, and a stand-in
        // for an ideograph that only some installed faces have.
        if (auto face = FontMatcher::match(u"Liberation Sans", 1, 700, true))
          answered.insert(face->filePath());
        else
          found = false;
        found = found && !FontMatcher::enumerateFamily(u"DejaVu Sans", 1).empty();
        if (auto face = FontMatcher::faceCovering(U'\u4E2D'))
          answered.insert(face->filePath());
        else
          found = false;
        const std::set<std::string> mapped = mappedFontFiles();
        for (const std::string& file : mapped)
          if (!answered.count(file)) std::cerr << "open but not answered: " << file << '\n';
        std::_Exit(found && mapped == answered ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace platform_font_test

namespace platform_font_test {

namespace {

// The scripts a face is laid out for: reordering for Hebrew or Arabic letters, shaping and
// ligatures too for Arabic ones.
TEST(FontFace, LanguageInfoTellsTheScriptsLaidOutAsAWhole) {
  struct Case {
    const char16_t* family;
    std::uint32_t info;
  };
  for (const Case& c : {Case{u"DejaVu Sans", 0x32u}, Case{u"Liberation Sans", 0x02u}, Case{u"Cantarell", 0u}}) {
    auto face = FontMatcher::match(c.family, 0, 400, false);
    if (!face || face->familyName() != c.family) {
      std::printf("no face of the family asked for; case skipped\n");
      continue;
    }
    EXPECT_EQ(face->languageInfo(), c.info) << std::string(face->filePath());
  }
}

// A line laid out as GDI lays it out with reordering and shaping: left to right, right-to-left runs
// turned with their mirrored characters, Arabic letters joined; each unit knows its source.
TEST(TextLayout, ALineComesInItsOrderAlongIt) {
  struct Case {
    const char* name;
    std::u16string text;
    bool shape;
    std::u16string visual;
    std::vector<std::size_t> source;
  };
  const Case cases[] = {
      {"Hebrew", u"\u05D0\u05D1\u05D2", false, u"\u05D2\u05D1\u05D0", {2, 1, 0}},
      {"Latin around Hebrew", u"a \u05D0\u05D1 b", false, u"a \u05D1\u05D0 b", {0, 1, 3, 2, 4, 5}},
      // The parentheses inside a right-to-left run turn with it and are mirrored.
      {"parentheses in Hebrew", u"\u05D0(\u05D1)\u05D2", false, u"\u05D2(\u05D1)\u05D0", {4, 3, 2, 1, 0}},
      // Digits keep their own order inside the run.
      {"digits in Hebrew", u"\u05D0 12 \u05D1", false, u"\u05D1 12 \u05D0", {5, 4, 2, 3, 1, 0}},
      // Meem and ba joined: final ba on the left, initial meem on the right.
      {"Arabic", u"\u0645\u0628", true, u"\uFE90\uFEE3", {1, 0}},
      // Lam and alef become one ligature, from the lam.
      {"lam-alef", u"\u0644\u0627", true, u"\uFEFB", {0}},
      {"unshaped Arabic", u"\u0645\u0628", false, u"\u0628\u0645", {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::u16string visual;
    std::vector<std::size_t> source;
    if (!textlayout::layOutLine(c.text.data(), c.text.size(), c.shape, visual, source)) {
      std::printf("no layout library; case skipped\n");
      continue;
    }
    EXPECT_TRUE(visual == c.visual);
    EXPECT_EQ(source, c.source);
  }
  std::u16string visual;
  std::vector<std::size_t> source;
  EXPECT_FALSE(textlayout::layOutLine(u"", 0, true, visual, source));
  EXPECT_TRUE(textlayout::needsLayout(u'\u05D0'));
  EXPECT_TRUE(textlayout::needsLayout(u'\uFEFB'));
  EXPECT_FALSE(textlayout::needsLayout(u'A'));
  EXPECT_FALSE(textlayout::needsLayout(u'\u5929'));
}

}  // namespace

}  // namespace platform_font_test
