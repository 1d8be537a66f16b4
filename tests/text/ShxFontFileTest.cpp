// SHX files: header kinds, tables, the fonts of the test data, and files that lie about their sizes.

#include <cmath>
#include <cstdio>
#include <fstream>

#include "TextTestSupport.h"
#include "runtime/errors/OdError.h"
#include "text/fonts/OdShxBigFont.h"
#include "text/fonts/OdTextIterator.h"
#include "text/services/OdFontTable.h"

namespace text_shx_font_file_test {

using namespace texttest;

namespace {

class ShxFontFileTest : public FontFixture {};

std::vector<OdUInt8> bytesOf(const std::string& text) { return std::vector<OdUInt8>(text.begin(), text.end()); }

TEST_F(ShxFontFileTest, HeaderKinds) {
  struct Case {
    std::string header;
    OdInt32 kind;
    OdUInt64 tablesAt;
  } cases[] = {
      {"AutoCAD-86 shapes 1.0\r\n\x1a", 4, 24},
      {"AutoCAD-86 shapes 1.1\r\n\x1a", 0x108, 24},
      {"AutoCAD-86 unifont 1.0\r\n\x1a", 2, 25},
      {"AutoCAD-86 bigfont 1.0\r\n\x1a", 1, 25},
      {"no kind word in this header at all, none!", 0, 41},
      {"a header of version 1.1 with no end marker at all here", 8, 41},
      // The text ends at its first 0x1A, also inside the first 23 bytes.
      {std::string("1.0\x1a") + "shapes 1.1" + std::string(8, ' ') + "\x1a", 4, 23},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    std::vector<OdUInt8> bytes = bytesOf(c.header + std::string(20, '\0'));
    OdStreamBufPtr stream = streamOver(bytes);
    EXPECT_EQ(shxFontKind(stream.get()), c.kind);
    EXPECT_EQ(stream->currentPosition(), c.tablesAt);
  }
}

TEST_F(ShxFontFileTest, ShapeFontTablesAndQueries) {
  std::vector<OdUInt8> bytes = shapeFontFile(
      {{127, "DEG", {1, 0x10}}, {248, "degree", {1, 0x20}}, {65, "Alpha", {1, 0x30}}, {65, "Second", {1, 0x40}}}, 9, 3);
  OdShxFontPtr font = loadShx(bytes);
  ASSERT_FALSE(font.isNull());
  EXPECT_EQ(font->kindFlags(), 4 | 0x10);
  EXPECT_DOUBLE_EQ(font->ascentHeight(), 9.0);
  EXPECT_DOUBLE_EQ(font->descentDepth(), 3.0);
  OdArray<OdUInt16> codes;
  EXPECT_EQ(font->definedCodes(codes), 4);
  EXPECT_EQ(codes[0], 0);
  EXPECT_EQ(codes[3], 248);
  // The first entry of a code wins; names compare ignoring case.
  OdString name;
  font->shapeNameByNumber(name, 65);
  EXPECT_TRUE(name == OdString(OD_T("Alpha")));
  EXPECT_EQ(font->shapeNumberByName(OdString(OD_T("dEgReE"))), 248);
  EXPECT_EQ(font->shapeNumberByName(OdString(OD_T("missing"))), 0);
  // The degree sign of such a font is its code 248.
  OdTextIterator it(OD_T("%%d"), -1, false, 30, font.get(), nullptr);
  EXPECT_EQ(it.readNextCode(), 248);
}

TEST_F(ShxFontFileTest, AFontWithoutASpaceStillAdvancesByOne) {
  // A no-break space the font lacks advances as its space does, without the question mark.
  // Vector byte 0x60 draws 6 units east, 0x40 four, 0x30 three; 0x02 lifts the pen.
  struct Case {
    const char* name;
    std::vector<ShapeDef> shapes;
    double advance;
  };
  const Case cases[] = {
      {"own space", {{32, "space", {0x02, 0x40}}, {110, "n", {0x60}}}, 4.0},
      {"width of n", {{110, "n", {0x60}}, {63, "question", {0x30}}}, 6.0},
      {"two thirds of the height", {{65, "A", {0x30}}}, 10.0 * 2.0 / 3.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<OdUInt8> bytes = shapeFontFile(c.shapes, 10, 2);
    OdShxFontPtr font = loadShx(bytes);
    ASSERT_FALSE(font.isNull());
    for (OdChar blank : {OdChar(u' '), OdChar(0xA0)}) {
      SCOPED_TRACE(int(blank));
      OdGeFlatVector advance;
      OdTextCharProperties properties;
      RecordingGeometry geometry;
      EXPECT_EQ(font->emitCharacterGeometry(blank, advance, &geometry, properties), eOk);
      EXPECT_NEAR(advance.x, c.advance, 1e-9);
      // A blank draws nothing, not the question mark.
      EXPECT_TRUE(geometry.rec.polylines.empty());
    }
  }
}

TEST_F(ShxFontFileTest, TestDataFontsGiveFiniteGlyphs) {
  for (const char* file : {"iso3098.shx", "kst32b.shx"}) {
    SCOPED_TRACE(file);
    const std::string path = testFontPath(file);
    if (path.empty()) GTEST_SKIP() << "test data absent: " << file;
    OdFontPtr font = fontTable()->loadShxFile(wide(path));
    ASSERT_FALSE(font.isNull());
    ASSERT_NE(font.get(), fontTable()->defaultTextFont().get()) << "the font did not load";
    OdShxFontPtr shx = OdShxFontPtr::cast(font);
    OdArray<OdUInt16> codes;
    ASSERT_GT(font->definedCodes(codes), 90);
    RecordingGeometry geometry;
    for (OdUInt16 code : codes) {
      if (code == 0) continue;
      OdGeFlatVector advance;
      ASSERT_EQ(drawInto(*font, code, geometry, advance), eOk) << code;
      ASSERT_TRUE(std::isfinite(advance.x) && std::isfinite(advance.y)) << code;
      const OdShxGlyph* glyph = shx->glyphFor(code, OdTextCharProperties(), false, nullptr);
      ASSERT_NE(glyph, nullptr);
      ASSERT_TRUE(std::isfinite(glyph->boxMin.x) && std::isfinite(glyph->boxMax.y)) << code;
      for (const Polyline& p : geometry.rec.polylines)
        for (const OdGePoint3d& q : p.points) {
          ASSERT_TRUE(std::isfinite(q.x) && std::isfinite(q.y)) << code;
        }
    }
  }
}

TEST_F(ShxFontFileTest, Iso3098CapitalsSpanTheirCell) {
  const std::string path = testFontPath("iso3098.shx");
  if (path.empty()) GTEST_SKIP() << "test data absent: iso3098.shx";
  OdShxFontPtr font = OdShxFontPtr::cast(fontTable()->loadShxFile(wide(path)));
  ASSERT_FALSE(font.isNull());
  for (OdUInt16 c = u'A'; c <= u'Z'; ++c) {
    SCOPED_TRACE(static_cast<char>(c));
    const OdShxGlyph* glyph = font->glyphFor(c, OdTextCharProperties(), false, nullptr);
    ASSERT_NE(glyph, nullptr);
    EXPECT_NEAR(glyph->advance.x, 24.0, 1e-9);
    if (c != u'Q') {
      EXPECT_NEAR(glyph->boxMin.y, 4.0, 1e-9);
    }
    EXPECT_NEAR(glyph->boxMax.y, 32.0, 1e-9);
  }
}

// Files that lie: each either fails to load with an error (the font table then draws with its
// default font) or loads without the entries that point outside it; drawing never reads past it.
TEST_F(ShxFontFileTest, BadTablesFailTheFontNotTheProgram) {
  std::vector<OdUInt8> good = shapeFontFile({{65, "A", {1, 0x10}}, {66, "B", {1, 0x20}}});
  const std::size_t index = 24 + 6;  // header, the two words and the count
  struct Case {
    const char* what;
    std::vector<OdUInt8> bytes;
  };
  std::vector<Case> cases;
  auto patched = [&](std::size_t at, std::initializer_list<OdUInt8> values) {
    std::vector<OdUInt8> b = good;
    std::size_t i = at;
    for (OdUInt8 v : values) b[i++] = v;
    return b;
  };
  cases.push_back({"a negative index length", patched(index + 4 + 2, {0xF0, 0xFF})});
  cases.push_back({"an oversized index length", patched(index + 8 + 2, {0x00, 0x7F})});
  cases.push_back({"an entry count beyond the file", patched(24 + 4, {0xFF, 0xFF})});
  cases.push_back({"a file cut inside its index", std::vector<OdUInt8>(good.begin(), good.begin() + index + 6)});
  {
    std::vector<OdUInt8> b = unifontFile({{65, "A", {1, 0x10}}});
    b[b.size() - 7] = 0xFF;  // the record length of A
    b[b.size() - 6] = 0xFF;
    cases.push_back({"a Unicode record past the end", b});
  }
  {
    std::vector<OdUInt8> b = bigFontFile({{0x8140, "k", {1, 0x10}}}, {{0x81, 0x9F}}, {8, 0, 0, 0, 0});
    const std::size_t entry = 25 + 6 + 4 + 8;  // the second index entry
    b[entry + 4] = 2;  // offset before the data
    b[entry + 5] = b[entry + 6] = b[entry + 7] = 0;
    cases.push_back({"a big font entry pointing before its data", b});
  }
  {
    std::vector<OdUInt8> b = bigFontFile({{0x8140, "k", {1, 0x10}}}, {{0x81, 0x9F}}, {8, 0, 0, 0, 0});
    b[25 + 2] = 0xFF;  // the entry count
    b[25 + 3] = 0xFF;
    cases.push_back({"a big font index longer than the file", b});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdFontPtr font;
    try {
      font = loadShxFontFromStream(streamOver(c.bytes).get());
    } catch (const OdError&) {
      continue;
    }
    ASSERT_FALSE(font.isNull());
    OdArray<OdUInt16> codes;
    font->definedCodes(codes);
    RecordingGeometry geometry;
    for (OdUInt16 code : codes) {
      OdGeFlatVector advance;
      try {
        drawInto(*font, code, geometry, advance);
      } catch (const OdError&) {
      }
    }
  }
  // Through the font table a file that fails gives the default text font.
  const std::string path = ::testing::TempDir() + "bad_index.shx";
  {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(cases[3].bytes.data()),
              static_cast<std::streamsize>(cases[3].bytes.size()));
  }
  EXPECT_EQ(fontTable()->loadShxFile(wide(path)).get(), fontTable()->defaultTextFont().get());
  std::remove(path.c_str());
}

TEST_F(ShxFontFileTest, EntriesOutsideTheFileAreDropped) {
  std::vector<OdUInt8> good = shapeFontFile({{65, "A", {1, 0x10}}, {66, "B", {1, 0x20}}});
  std::vector<OdUInt8> bytes = good;
  bytes[24 + 6 + 8 + 2] = 0x00;  // B's length runs far past the end
  bytes[24 + 6 + 8 + 3] = 0x7F;
  OdShxFontPtr font = loadShx(bytes);
  ASSERT_FALSE(font.isNull());
  EXPECT_TRUE(font->definesCharacter(65));
  EXPECT_FALSE(font->definesCharacter(66));
  std::vector<OdUInt8> big = bigFontFile({{0x8140, "k", {1, 0x10}}}, {{0x81, 0x9F}}, {8, 0, 0, 0, 0});
  big[25 + 6 + 4 + 8 + 4] = 2;
  big[25 + 6 + 4 + 8 + 5] = big[25 + 6 + 4 + 8 + 6] = big[25 + 6 + 4 + 8 + 7] = 0;
  OdFontPtr bigFont = loadShxFontFromStream(streamOver(big).get());
  ASSERT_FALSE(bigFont.isNull());
  EXPECT_FALSE(bigFont->definesCharacter(0x8140));
}

}  // namespace

}  // namespace text_shx_font_file_test
