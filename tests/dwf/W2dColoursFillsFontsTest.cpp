// What indexed colours, filled shapes, line weights and font requests of W2D streams become:
// colours as the stream's own map (or the format's default map) says, fills as hatches or, in the
// page's paper colour, as masks, weights as wide as the page's mapping makes them, and fonts in a
// TrueType face that this machine has.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "database/entity/OdDbEntity.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "gi/interfaces/OdGiTextStyle.h"
#include "runtime/services/OdFont.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace w2d_colours_fills_fonts_test {

using dwftest::i32;
using dwftest::u16;

// A binary colour map of the colours given (blue in byte 0, green 1, red 2, alpha 3).
std::string binaryColorMap(const std::vector<std::uint32_t>& colors) {
  std::string body = u16(0x0001) + std::string(1, char(colors.size() == 256 ? 0 : colors.size()));
  for (std::uint32_t c : colors) body += i32(std::int64_t(c));
  body += "}";
  return "{" + i32(std::int64_t(body.size())) + body;
}

std::string colorIndex(int index) { return std::string{'c', char(index)}; }

// A line from the page's corner, in the binary form: its points are relative to the current point.
const std::string kFrame = "L 0,0 10000,10000 ";

class W2dColoursFillsFontsTest : public dwftest::DwfImportFixture {
 protected:
  // The model space entities that are not the frame's polyline.
  std::vector<OdDbEntityPtr> drawn() {
    std::vector<OdDbEntityPtr> found;
    bool first = true;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string& block, const OdDbObjectPtr& object) {
      if (block != "*MODEL_SPACE") return;
      if (first) {
        first = false;
        return;
      }
      found.push_back(OdDbEntityPtr::cast(object.get()));
    });
    return found;
  }
  std::string className(const OdDbEntityPtr& entity) { return dwftest::narrow(entity->classDescriptor()->className()); }
};

TEST_F(W2dColoursFillsFontsTest, IndexedColoursMeanWhatTheStreamsMapSays) {
  struct Case {
    const char* what;
    std::string opcodes;
    bool preserveIndices;
    int red, green, blue;
    int index;  // the entity's colour index when it keeps one, else 0 for a true colour
  };
  std::vector<std::uint32_t> cyanAtOne = {0xFF000000u, 0xFF00FFFFu};
  const std::vector<Case> cases = {
      {"a binary map whose entry 1 is cyan", binaryColorMap(cyanAtOne) + colorIndex(1) + kFrame, false, 0, 255, 255, 0},
      {"the same with indices preserved: the drawing's index 1 is red, so the colour stays cyan",
       binaryColorMap(cyanAtOne) + colorIndex(1) + kFrame, true, 0, 255, 255, 0},
      {"a map entry that is the drawing's colour of its index keeps the index",
       binaryColorMap({0xFF000000u, 0xFFFF0000u}) + colorIndex(1) + kFrame, true, 255, 0, 0, 1},
      {"a text-format map", "(ColorMap 2 0,0,0,255 0,255,255,255)C 1 " + kFrame, false, 0, 255, 255, 0},
      // Without a map an index counts in the format's cube of six levels: these were olive, violet
      // and mauve when read as the drawing's colour indices.
      {"no map: index 45 is cyan", colorIndex(45) + kFrame, false, 0, 255, 255, 0},
      {"no map: index 190 is red", colorIndex(190) + kFrame, false, 255, 0, 0, 0},
      {"no map: index 220 is yellow", colorIndex(220) + kFrame, false, 255, 255, 0, 0},
      {"no map: index 248 is grey", colorIndex(248) + kFrame, false, 128, 128, 128, 0},
      {"no map in a text-format stream", "C 225 " + kFrame, false, 255, 255, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    dwftest::ImportOptions options;
    options.preserveColorIndices = c.preserveIndices;
    ASSERT_EQ(importBytes(dwftest::w2dStream(c.opcodes + "L 0,0 10,10 "), options), 0u);
    const std::vector<OdDbEntityPtr> entities = drawn();
    ASSERT_EQ(entities.size(), 1u);
    const OdCmColor color = entities[0]->fetchColor();
    if (c.index) {
      EXPECT_TRUE(color.isIndexColor());
      EXPECT_EQ(color.colorIndexValue(), c.index);
      continue;
    }
    ASSERT_TRUE(color.isTrueColor());
    EXPECT_EQ(int(color.redByte()), c.red);
    EXPECT_EQ(int(color.greenByte()), c.green);
    EXPECT_EQ(int(color.blueByte()), c.blue);
  }
}

TEST_F(W2dColoursFillsFontsTest, FillsAreHatchesAndPaperColouredFillsMasks) {
  const std::string square = "0,0 1000,0 1000,1000 0,1000";
  // A polytriangle of two triangles: the box behind a label, in the 16-bit relative form.
  const std::string box = "\x14" + std::string(1, char(4)) + u16(0) + u16(0) + u16(1000) + u16(0) + u16(65536 - 1000) +
                          u16(300) + u16(1000) + u16(0);
  struct Case {
    const char* what;
    std::string opcodes;
    std::vector<std::string> classes;
  };
  const std::vector<Case> cases = {
      {"a filled polygon", "(Color 0,0,255,255)F Y 4 " + square + " ", {"AcDbHatch"}},
      {"the same polygon unfilled is an outline", "(Color 0,0,255,255)f Y 4 " + square + " ", {"AcDbPolyline"}},
      {"a filled contour set of a text-format stream",
       "F (Contour 2 4 3 " + square + " 200,200 600,200 600,600)",
       {"AcDbHatch"}},
      // The page's paper is white: a white box behind a label shows the paper, on any background.
      {"a label box in the paper's colour is a mask",
       "(Color 255,255,255,255)" + box + "x" + i32(100) + i32(100) + "'LOT 143'",
       {"AcDbWipeout", "AcDbMText"}},
      {"the same by the default map's index 225", colorIndex(225) + box, {"AcDbWipeout"}},
      {"a paper-coloured contour of one outline is a mask",
       "(Color 255,255,255,255)(Contour 1 4 " + square + ")",
       {"AcDbWipeout"}},
      {"a box of another colour stays a hatch", colorIndex(8) + box, {"AcDbHatch"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(kFrame + c.opcodes)), 0u);
    std::vector<std::string> classes;
    for (const OdDbEntityPtr& entity : drawn()) classes.push_back(className(entity));
    EXPECT_EQ(classes, c.classes);
  }
}

TEST_F(W2dColoursFillsFontsTest, LineWeightsAreAsWideAsThePageMapsThem) {
  // A page 10000 units wide on a 297 by 210 mm sheet: 0.95 * 210 / 10000 = 0.01995 mm a unit.
  struct Case {
    int weight;
    OdInt32 lineweight;  // hundredths of a millimetre
  };
  const Case cases[] = {{0, 0}, {25, 50}, {100, 200}, {500, 211}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.weight);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(kFrame + "(LineWeight " + std::to_string(c.weight) + ")L 0,0 10,10 ")),
              0u);
    const std::vector<OdDbEntityPtr> entities = drawn();
    ASSERT_EQ(entities.size(), 1u);
    EXPECT_EQ(entities[0]->fetchLineweight(), c.lineweight);
  }
}

TEST_F(W2dColoursFillsFontsTest, FontRequestsAreDrawnInAnInstalledTrueTypeFace) {
  OdDbHostAppServices* host = &hostServicesFor(m_db.get());
  if (host->trueTypeFontFile(OdString(OD_T("Arial")), false, false).isEmpty())
    GTEST_SKIP() << "no face for Arial is installed";
  struct Case {
    const char* what;
    std::string font;  // the W2D font opcode
    bool bold, italic;
    double widthFactor;
  };
  const std::vector<Case> cases = {
      {"a generic family name", "(Font 'SansSerif' (Height 300))", false, false, 1.0},
      {"a family this machine lacks, bold", "(Font 'Calibri' (Style bold) (Height 300))", true, false, 1.0},
      {"a vertical-text name of an absent family, oblique", "(Font '@Arial Unicode MS' (Style italic) (Height 300))",
       false, true, 1.0},
      {"a roman family by its family byte, half as wide",
       "(Font 'NoSuchRoman' (Family 16) (WidthScale 512) (Height 300))", false, false, 0.5},
      {"a symbol font's request draws letters", "(Font 'CityBlueprint' (CharSet 2) (Height 300))", false, false, 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream(kFrame + c.font + "(Text 100,100 'Site Level Benchmark')")), 0u);
    OdDbTextStyleTableRecordPtr style =
        OdDbTextStyleTableRecordPtr::cast(m_db->getTEXTSTYLE().fetchObject(OdDb::kForRead).get());
    ASSERT_FALSE(style.isNull());
    OdString typeface;
    bool bold = false, italic = false;
    int charset = 0, pitchAndFamily = 0;
    style->fontDescription(typeface, bold, italic, charset, pitchAndFamily);
    EXPECT_EQ(bold, c.bold);
    EXPECT_EQ(italic, c.italic);
    EXPECT_NE(charset, 2);
    EXPECT_NEAR(style->widthFactor(), c.widthFactor, 1e-12);
    EXPECT_FALSE(host->trueTypeFontFile(typeface, bold, italic).isEmpty()) << dwftest::narrow(typeface);
    OdGiTextStyle gi;
    copyTextStyleToGi(style.get(), gi);
    if (!gi.fontsLoaded()) gi.loadFonts(m_db.get());
    ASSERT_NE(gi.font(), nullptr);
    EXPECT_NE(gi.font()->kindFlags() & OdFont::kTrueType, 0);
  }
}

}  // namespace w2d_colours_fills_fonts_test
