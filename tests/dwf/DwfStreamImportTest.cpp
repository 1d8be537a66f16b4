// Importing W2D streams and packages built by the tests, hostile ones among them.

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/ExHostAppServices.h"
#include "app/OdHatchPatternManager.h"
#include "app/OdHatchPatternManagerImpl.h"
#include "compat/dwf/DWFXml.h"
#include "database/core/OdDbDatabaseHostedState.h"
#include "database/entity/OdDbEntityHyperlinkPE.h"
#include "database/nongraphical/OdDbHyperlinkCollection.h"
#include "entities/polylines/OdDbPolyline.h"
#include "entities/raster/OdDbRasterImage.h"
#include "text/mtext/OdDbMText.h"
#include "geometry/curves/OdGeEllipArc2d.h"
#include "geometry/entity/OdGeEntityKind.h"
#include "hatch/OdDbHatch.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "compat/dwf/DWFZipArchive.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/AppTestJob.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "database/tables/OdDbSymbolTable.h"
#include "database/tables/OdDbTextStyleTableRecord.h"
#include "dwf/import/DwfEmbeddedImages.h"
#include "dwf/import/DwfImporter.h"

namespace dwf_stream_import_test {

using dwftest::DwfImportFixture;
using dwftest::i32;
constexpr double kPi = 3.14159265358979323846;

// A binary polyline of 32-bit points relative to the previous point.
std::string polyline32(const std::vector<std::pair<int, int>>& deltas, int declaredCount = -1) {
  std::string out = "p";
  out += char(declaredCount < 0 ? int(deltas.size()) : declaredCount);
  for (const auto& d : deltas) out += i32(d.first) + i32(d.second);
  return out;
}

class DwfStreamImportTest : public DwfImportFixture {};

struct StreamCase {
  const char* what;
  std::string opcodes;
  std::vector<std::string> modelSpace;
};

TEST_F(DwfStreamImportTest, W2dOpcodesBecomeEntities) {
  const std::vector<StreamCase> cases = {
      {"polyline", polyline32({{100, 100}, {1000, 0}, {0, 1000}}), {"AcDbPolyline"}},
      {"two polylines in two colours",
       "c\x01" + polyline32({{0, 0}, {500, 500}}) + "c\x05" + polyline32({{0, 0}, {500, 0}}),
       {"AcDbPolyline", "AcDbPolyline"}},
      // The count promises more points than the stream holds: nothing is drawn, nothing is read past.
      {"count beyond the stream", polyline32({{0, 0}, {10, 10}}, 200), {}},
      {"comments only", "(Creator 'tests')(Title 'page')", {}},
      {"a filled polygon is a hatch", "(Fill on)Y 3 0,0 1000,0 1000,1000", {"AcDbHatch"}},
      {"an unfilled polygon is a polyline", "(Fill off)Y 3 0,0 1000,0 1000,1000", {"AcDbPolyline"}},
      {"a filled polygon of one point repeated is nothing",
       "(Fill on)Y 4 5,5 5,5 5,5 5,5 L 0,0 10,10",
       {"AcDbPolyline"}},
      {"a triangle strip is a hatch", "T 4 0,0 0,1000 1000,0 1000,1000", {"AcDbHatch"}},
      {"a filled circle is a hatch", "(Fill on)R 500,500 100", {"AcDbHatch"}},
      // Counts of 2^31 points and more are refused before anything is read or kept for them.
      {"a polygon declaring 2^31 points", "(Fill on)Y 2147483648 0,0 1000,0 1000,1000", {}},
      {"a polyline declaring 2^63 - 1 points", "P 9223372036854775807 0,0 10,10", {}},
      // A page of 10^6 by 10^6 units imports whole.
      {"a page of 10^6 by 10^6 units",
       "L 0,0 1000000,1000000 (Fill on)R 500000,500000 500000",
       {"AcDbPolyline", "AcDbHatch"}},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    importBytes(dwftest::w2dStream(c.opcodes));
    std::map<std::string, std::vector<std::string>> blocks = entitiesByBlock();
    EXPECT_EQ(blocks["*MODEL_SPACE"], c.modelSpace);
  }
}

TEST_F(DwfStreamImportTest, PagesBecomeLayoutsAndLayoutNumberPicksOne) {
  const std::string page = dwftest::w2dStream(polyline32({{100, 100}, {1000, 0}, {0, 1000}}));
  const std::string package = dwftest::dwfPackage({page, page});
  EXPECT_EQ(importBytes(package), 0u);
  std::vector<std::string> layouts = layoutNames();
  EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Sheet 1"), layouts.end());
  EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Sheet 2"), layouts.end());

  TearDown();
  SetUp();
  dwftest::ImportOptions second;
  second.layoutNumber = 1;
  EXPECT_EQ(importBytes(package, second), 0u);
  layouts = layoutNames();
  EXPECT_EQ(std::find(layouts.begin(), layouts.end(), "Sheet 1"), layouts.end());
  EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Sheet 2"), layouts.end());
}

// A binary Gouraud triangle: absolute corners given as steps from the origin, one colour each
// (given as 0xRRGGBB, written as the opcode stores it: red, green, blue, then alpha).
std::string gouraudTriangle(const std::vector<std::pair<int, int>>& corners, const std::vector<std::uint32_t>& colors) {
  std::string out = "g";
  out += char(corners.size());
  int x = 0, y = 0;
  for (size_t i = 0; i < corners.size(); ++i) {
    const std::uint32_t c = colors[i];
    out += i32(corners[i].first - x) + i32(corners[i].second - y) + char(c >> 16) + char(c >> 8) + char(c) + '\xFF';
    x = corners[i].first;
    y = corners[i].second;
  }
  return out;
}

TEST_F(DwfStreamImportTest, GouraudTrianglesBecomeGradientOrSolidHatches) {
  struct Case {
    const char* what;
    std::vector<std::uint32_t> colors;
    bool gradient;
    std::string pattern;
  };
  const std::vector<Case> cases = {
      {"three equal colours fill solid", {0xFF0000, 0xFF0000, 0xFF0000}, false, "SOLID"},
      {"red, red and blue make a linear gradient", {0xFF0000, 0xFF0000, 0x0000FF}, true, "LINEAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(
        importBytes(dwftest::w2dStream("L 0,0 1000,1000 " + gouraudTriangle({{0, 0}, {1000, 0}, {0, 1000}}, c.colors))),
        0u);
    int hatches = 0;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbHatchPtr hatch = OdDbHatchPtr::cast(object.get());
      if (hatch.isNull()) return;
      ++hatches;
      EXPECT_EQ(hatch->isGradientFill(), c.gradient);
      EXPECT_EQ(dwftest::narrow(c.gradient ? hatch->gradientNameText() : hatch->patternNameText()), c.pattern);
    });
    EXPECT_EQ(hatches, 1);
  }
}

// The hatch of each filled shape, with its loops as the shape gives them.
TEST_F(DwfStreamImportTest, FilledShapesBecomeHatchesOfTheirLoops) {
  const auto hatches = [&] {
    std::vector<OdDbHatchPtr> found;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbHatchPtr hatch = OdDbHatchPtr::cast(object.get());
      if (!hatch.isNull()) found.push_back(hatch);
    });
    return found;
  };
  // A filled ellipse is a loop of its whole ellipse alone, its major axis turned by the tilt.
  ASSERT_EQ(importBytes(dwftest::w2dStream("L 0,0 1000,1000 (Fill on)E 500,500 200,100 0,0 16384")), 0u);
  std::vector<OdDbHatchPtr> found = hatches();
  ASSERT_EQ(found.size(), 1u);
  ASSERT_EQ(found[0]->loopCount(), 1);
  EXPECT_EQ(found[0]->loopFlagsAt(0), 0);
  OdDbHatchEdgeArray edges;
  found[0]->fetchLoopEdges(0, edges);
  ASSERT_EQ(edges.size(), 1u);
  ASSERT_EQ(edges[0]->entityKind(), OdGe::kEllipArc2d);
  const auto* ellipse = static_cast<const OdGeEllipArc2d*>(edges[0]);
  EXPECT_NEAR(ellipse->majorAxis().x, 0.0, 1e-6);
  EXPECT_NEAR(ellipse->majorAxis().y, 1.0, 1e-6);
  EXPECT_NEAR(ellipse->majorRadius() / ellipse->minorRadius(), 2.0, 1e-9);

  // One of no height is still a hatch: the shape was drawn.
  TearDown();
  SetUp();
  ASSERT_EQ(importBytes(dwftest::w2dStream("L 0,0 1000,1000 (Fill on)E 500,500 200,0")), 0u);
  EXPECT_EQ(hatches().size(), 1u);

  // A strip of four points is outlined by its even points out and its odd ones back: the square
  // p0, p2, p3, p1.
  TearDown();
  SetUp();
  ASSERT_EQ(importBytes(dwftest::w2dStream("L 0,0 1000,1000 T 4 0,0 0,1000 1000,0 1000,1000")), 0u);
  found = hatches();
  ASSERT_EQ(found.size(), 1u);
  OdGeFlatPointArray vertices;
  OdGeDoubleArray bulges;
  found[0]->fetchLoopPolyline(0, vertices, bulges);
  ASSERT_EQ(vertices.size(), 4u);
  EXPECT_EQ(vertices[0].x, vertices[3].x);
  EXPECT_LT(vertices[0].x, vertices[1].x);
  EXPECT_EQ(vertices[1].x, vertices[2].x);
  EXPECT_LT(vertices[1].y, vertices[2].y);
  EXPECT_EQ(vertices[0].y, vertices[1].y);
}

// A plain stream's drawing is fitted to the paper it is given, at 0.95 of the tighter side, and
// centred on it: (1000, 2000)-(51000, 42000) on 420 x 297 mm is scaled by 0.00705375. An
// imperial drawing takes the paper in inches.
TEST_F(DwfStreamImportTest, AStreamIsFittedToItsPaperAndCentred) {
  for (const int metric : {1, 0}) {
    SCOPED_TRACE(metric);
    TearDown();
    SetUp();
    m_db->setMEASUREMENT(metric);
    dwftest::ImportOptions options;
    options.paperWidth = 420.0;
    options.paperHeight = 297.0;
    ASSERT_EQ(importBytes(dwftest::w2dStream("L 1000,2000 51000,42000"), options), 0u);
    const double k = metric ? 1.0 : 1.0 / 25.4;
    int lines = 0;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbPolylinePtr line = OdDbPolylinePtr::cast(object.get());
      if (line.isNull()) return;
      ++lines;
      OdGeFlatPoint a, b;
      line->fetchPoint2dAt(0, a);
      line->fetchPoint2dAt(1, b);
      EXPECT_NEAR(a.x, 33.65625 * k, 1e-9);
      EXPECT_NEAR(a.y, 7.425 * k, 1e-9);
      EXPECT_NEAR(b.x, 386.34375 * k, 1e-9);
      EXPECT_NEAR(b.y, 289.575 * k, 1e-9);
    });
    EXPECT_EQ(lines, 1);
  }
}

// The URLs of the rendition are the hyperlinks of what is drawn under them, in their order: the
// address the name, the friendly name the description; what is drawn after an empty URL list has
// none.
TEST_F(DwfStreamImportTest, UrlsBecomeTheHyperlinksOfWhatIsDrawn) {
  ASSERT_EQ(importBytes(dwftest::w2dStream("(URL (1 'http://a.example/plan' 'Plan A')(2 'http://b.example' 'B'))"
                                           "L 0,0 1000,1000 (URL)L 0,1000 1000,0")),
            0u);
  std::vector<std::vector<std::pair<std::string, std::string>>> links;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    if (OdDbPolylinePtr::cast(object.get()).isNull()) return;
    std::vector<std::pair<std::string, std::string>> found;
    OdDbHyperlinkCollectionPtr collection = entityHyperlinkPE().hyperlinksOf(object.get(), false, true);
    for (OdInt32 i = 0; !collection.isNull() && i < collection->count(); ++i) {
      found.emplace_back(dwftest::narrow(collection->item(i)->name()),
                         dwftest::narrow(collection->item(i)->description()));
      EXPECT_TRUE(collection->item(i)->subLocation().isEmpty());
    }
    links.push_back(found);
  });
  const std::vector<std::vector<std::pair<std::string, std::string>>> expected = {
      {{"http://a.example/plan", "Plan A"}, {"http://b.example", "B"}}, {}};
  EXPECT_EQ(links, expected);
}

// One text style per W2D font of its own name, weight, slant and flags, named style0, style1 and on;
// a font that differs only in height or width takes the first style of its kind (a font opcode
// keeps what it does not set: a plain style is named again). The style's
// width and oblique are those of the font that made it.
TEST_F(DwfStreamImportTest, W2dFontsBecomeTextStylesOfTheirKind) {
  ASSERT_EQ(importBytes(dwftest::w2dStream(
                "L 0,0 1000,1000 (Font 'Arial' (Height 300) (WidthScale 512) (Oblique 4096))(Text 100,100 'a')"
                "(Font 'Arial' (Height 500))(Text 100,300 'b')(Font 'Arial' (Style bold) (Height 300))"
                "(Text 100,500 'c')(Font 'Arial' (Style regular) (Height 200))(Text 100,700 'd')")),
            0u);
  std::map<std::string, std::string> styleOfText;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbMTextPtr text = OdDbMTextPtr::cast(object.get());
    if (text.isNull()) return;
    OdDbTextStyleTableRecordPtr style =
        OdDbTextStyleTableRecordPtr::cast(text->textEntityStyle().fetchObjectOrThrow(OdDb::kForRead).get());
    // The text is the last character of the contents, after the codes of the font.
    const std::string contents = dwftest::narrow(text->rawContents());
    styleOfText[contents.substr(contents.size() - 1)] = dwftest::narrow(style->recordName());
  });
  const std::map<std::string, std::string> expected = {
      {"a", "style0"}, {"b", "style0"}, {"c", "style1"}, {"d", "style0"}};
  EXPECT_EQ(styleOfText, expected);
  OdSmartPtr<OdDbSymbolTable> styles =
      OdDbSymbolTable::castOrThrow(m_db->idOfTextStyleTable().fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbTextStyleTableRecordPtr first = OdDbTextStyleTableRecordPtr::cast(
      styles->lookupId(OdString(OD_T("style0"))).fetchObjectOrThrow(OdDb::kForRead).get());
  ASSERT_FALSE(first.isNull());
  EXPECT_NEAR(first->widthFactor(), 0.5, 1e-12);
  EXPECT_NEAR(first->obliqueAngle(), kPi / 8, 1e-12);
  // The last font selected is the drawing's current style.
  EXPECT_EQ(m_db->getTEXTSTYLE(), first->ownId());
}

// A W2D fill pattern is a predefined hatch pattern, turned and scaled as its row says.
TEST_F(DwfStreamImportTest, FillPatternsBecomeHatchPatterns) {
  struct Case {
    const char* fill;
    const char* pattern;
    double angle;
    double scale;  // -1: as the pattern set it
  };
  const std::vector<Case> cases = {
      {"Slant_Left", "ANSI31", kPi / 2, 1.0},  {"Slant_Right", "ANSI31", 0.0, 1.0}, {"Diamonds", "ANSI37", 0.0, -1},
      {"Vertical_Bars", "LINE", kPi / 2, 1.0}, {"Crosshatch", "NET", 0.0, 1.0},     {"Solid", "SOLID", 0.0, -1},
      {"User_Defined", "SOLID", 0.0, -1},      {"200", "SOLID", 0.0, -1},
  };
  // The converter's pattern manager, as the converter registers it, with the converter's host
  // (its built-in patterns stand in for the pattern files).
  struct Registration {
    Registration() {
      OdHatchPatternManager::attachMaker(OdHatchPatternManagerImpl::pseudoConstructor);
      OdHatchPatternManager::rxInit();
    }
    ~Registration() {
      OdHatchPatternManager::rxUninit();
      OdHatchPatternManager::attachMaker(nullptr);
    }
  };
  struct Patterns : Registration {
    explicit Patterns(OdDbDatabase* db) : hosted(OdDbDatabaseHostedState::of(db)) { hosted->setHostAppServices(&host); }
    ~Patterns() { hosted->setHostAppServices(nullptr); }
    Patterns(const Patterns&) = delete;
    Patterns& operator=(const Patterns&) = delete;
    OdStaticRxObject<ExHostAppServices> host;
    OdDbDatabaseHostedState* hosted;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fill);
    TearDown();
    SetUp();
    ASSERT_EQ(OdHatchPatternManager::desc(), nullptr);
    const Patterns patterns(m_db.get());
    ASSERT_EQ(importBytes(dwftest::w2dStream("L 0,0 1000,1000 (FillPattern " + std::string(c.fill) +
                                             " (Scale 3))(Fill on)Y 3 0,0 1000,0 1000,1000")),
              0u);
    int hatches = 0;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdDbHatchPtr hatch = OdDbHatchPtr::cast(object.get());
      if (hatch.isNull()) return;
      ++hatches;
      EXPECT_EQ(dwftest::narrow(hatch->patternNameText()), c.pattern);
      EXPECT_EQ(hatch->hatchStyleValue(), OdDbHatch::kNormal);
      EXPECT_NEAR(hatch->patternAngleValue(), c.angle, 1e-12);
      if (c.scale > 0) {
        EXPECT_EQ(hatch->patternScaleValue(), c.scale);
      }
    });
    EXPECT_EQ(hatches, 1);
  }
}

// A gradient runs from the colour of the corner further back along its angle; with gradients
// off, Gouraud triangles give nothing and Gouraud polylines give polylines of coloured vertices.
TEST_F(DwfStreamImportTest, GouraudShapesFollowProcessGradients) {
  // Red at (0, 0) and (1000, 0), blue at (0, 1000): the red edge runs along x, the angle is
  // up, and red lies further back.
  ASSERT_EQ(importBytes(dwftest::w2dStream(
                "L 0,0 1000,1000 " + gouraudTriangle({{0, 0}, {1000, 0}, {0, 1000}}, {0xFF0000, 0xFF0000, 0x0000FF}))),
            0u);
  int hatches = 0;
  dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
    OdDbHatchPtr hatch = OdDbHatchPtr::cast(object.get());
    if (hatch.isNull()) return;
    ++hatches;
    OdArray<OdCmColor> colors;
    OdGeDoubleArray values;
    hatch->fetchGradientColors(colors, values);
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0].redByte(), 255);
    EXPECT_EQ(colors[0].blueByte(), 0);
    EXPECT_EQ(colors[1].blueByte(), 255);
    EXPECT_EQ(values[0], 0.0);
    EXPECT_EQ(values[1], 1.0);
  });
  EXPECT_EQ(hatches, 1);

  const std::string shapes =
      "L 0,0 1000,1000 G 3 0,0 255,0,0,255 1000,0 0,255,0,255 0,1000 0,0,255,255 "
      "Q 2 0,0 255,0,0,255 1000,1000 0,0,255,255 ";
  for (bool gradients : {true, false}) {
    SCOPED_TRACE(gradients ? "gradients on" : "gradients off");
    TearDown();
    SetUp();
    dwftest::ImportOptions options;
    options.processGradients = gradients;
    ASSERT_EQ(importBytes(dwftest::w2dStream(shapes), options), 0u);
    EXPECT_EQ(entitiesByBlock()["*MODEL_SPACE"], gradients
                                                     ? std::vector<std::string>({"AcDbPolyline", "AcDbHatch"})
                                                     : std::vector<std::string>({"AcDbPolyline", "AcDb2dPolyline"}));
  }
}

// A binary W2D image opcode of one pixel of RGB (format 6) or of encoded bytes, between (0, 0) and
// (100, 100) relative to the current point.
std::string w2dImage(int format, int identifier, const std::string& data = std::string("\x10\x20\x30", 3)) {
  const std::string body = dwftest::u16(unsigned(format)) + dwftest::u16(1) + dwftest::u16(1) + dwftest::i32(0) +
                           dwftest::i32(0) + dwftest::i32(100) + dwftest::i32(100) + dwftest::i32(identifier) +
                           dwftest::i32(std::int64_t(data.size())) + data + "}";
  return "{" + dwftest::i32(std::int64_t(body.size())) + body;
}

// Each W2D image is a raster image of its page; images of one identifier share one definition, an
// image without one has a definition of its own, and an image of a thumbnail block is none of the
// page's. PNG pictures are drawn transparent, the others not; the definition keeps the extension
// of its format.
TEST_F(DwfStreamImportTest, W2dImagesBecomeRasterImagesOfTheirDefinitions) {
  const std::string thumbnail = "{" + dwftest::i32(3) + dwftest::u16(0x152) + "}";
  const std::string page = "{" + dwftest::i32(3) + dwftest::u16(0x12) + "}";
  struct Case {
    const char* what;
    std::string opcodes;
    size_t images, definitions;
    const char* extension;
    bool transparent;
  };
  const std::string png = "\x89PNG\r\n\x1a\n";
  const std::vector<Case> cases = {
      {"two of one identifier", w2dImage(6, 7) + w2dImage(6, 7), 2, 1, ".bmp", false},
      {"two without an identifier", w2dImage(6, 0) + w2dImage(6, 0), 2, 2, ".bmp", false},
      {"one of a thumbnail block", thumbnail + w2dImage(6, 3) + page + w2dImage(6, 4), 1, 1, ".bmp", false},
      {"a PNG picture", w2dImage(12, 5, png), 1, 1, ".png", true},
      {"a JPEG picture", w2dImage(8, 5, "\xFF\xD8\xFF"), 1, 1, ".jpg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_EQ(importBytes(dwftest::w2dStream("L 0,0 1000,1000 " + c.opcodes)), 0u);
    size_t images = 0;
    std::set<OdDbObjectId> definitions;
    dbtest::forEachBlockEntity(m_db.get(), [&](const std::string&, const OdDbObjectPtr& object) {
      OdSmartPtr<OdDbRasterImage> raster = OdSmartPtr<OdDbRasterImage>::cast(object.get());
      if (raster.isNull()) return;
      ++images;
      definitions.insert(raster->definitionId());
      EXPECT_EQ(raster->hasDisplayOption(OdDbRasterImage::kTransparent), c.transparent);
      OdSmartPtr<TD_DWF_IMPORT::EmbeddedImageDef> definition = OdSmartPtr<TD_DWF_IMPORT::EmbeddedImageDef>::cast(
          raster->definitionId().fetchObjectOrThrow(OdDb::kForRead).get());
      ASSERT_FALSE(definition.isNull());
      EXPECT_EQ(dwftest::narrow(definition->extension), c.extension);
    });
    EXPECT_EQ(images, c.images);
    EXPECT_EQ(definitions.size(), c.definitions);
  }
}

// The W2D pixels as an image file: a BMP of rows padded to four bytes, last row first, blue
// first; encoded formats as the stream holds them.
TEST(DwfImageFiles, W2dImagesAsImageFiles) {
  const auto le32 = [](const std::vector<OdUInt8>& b, size_t at) {
    return OdUInt32(b[at]) | OdUInt32(b[at + 1]) << 8 | OdUInt32(b[at + 2]) << 16 | OdUInt32(b[at + 3]) << 24;
  };
  struct Case {
    const char* what;
    int format;
    uint16_t columns, rows;
    size_t dataBytes, colors;
    OdUInt32 fileSize, pixelOffset;
  };
  const std::vector<Case> cases = {
      {"3 x 2 of red, green, blue", 6, 3, 2, 18, 0, 2 * 12 + 54, 54},
      {"5 x 1 of a 256-colour map", 5, 5, 1, 5, 256, 1024 + 8 + 54, 1078},
      {"one pixel with alpha", 7, 1, 1, 4, 0, 4 + 54, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WT_Image image(WT_Type::Image);
    image.m_format = c.format;
    image.m_columns = c.columns;
    image.m_rows = c.rows;
    for (size_t i = 0; i < c.dataBytes; ++i) image.m_data.push_back(uint8_t(10 * (i + 1)));
    image.m_color_map.assign(c.colors, 0xFF102030u);
    const std::vector<OdUInt8> file = TD_DWF_IMPORT::encodedW2dImage(image);
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), c.fileSize);
    EXPECT_EQ(le32(file, 10), c.pixelOffset);
    EXPECT_EQ(file.size(), c.fileSize);
    if (c.format == 7) {
      EXPECT_EQ(std::vector<OdUInt8>(file.begin() + 54, file.end()), (std::vector<OdUInt8>{30, 20, 10, 40}));
    }
    if (c.format == 6) {
      // The last row first, its pixels blue first, then the padding.
      EXPECT_EQ(std::vector<OdUInt8>(file.begin() + 54, file.begin() + 66),
                (std::vector<OdUInt8>{120, 110, 100, 150, 140, 130, 180, 170, 160, 0, 0, 0}));
    }
  }
  // Encoded formats reach the decoder as they are.
  for (int format : {3, 8, 12}) {
    SCOPED_TRACE(format);
    WT_Image image(WT_Type::Image);
    image.m_format = format;
    image.m_columns = image.m_rows = 4;
    image.m_data = {1, 2, 3, 4, 5};
    EXPECT_EQ(TD_DWF_IMPORT::encodedW2dImage(image), (std::vector<OdUInt8>{1, 2, 3, 4, 5}));
  }
}

TEST_F(DwfStreamImportTest, InputThatIsNoDrawingIsRefused) {
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", std::string()},
      {"text", "hello, this is no drawing at all"},
      {"package header with no archive", "(DWF V06.00)not a zip archive"},
      {"package header alone", "(DWF V06.00)"},
      {"archive without a manifest", "(DWF V06.00)" + dwftest::storedZip({{"a.txt", "abc"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    EXPECT_NE(importBytes(c.second), 0u);
  }
}

// The converter fails such a file with a message of its own instead of drawing a blank picture.
TEST(DwfConverterOpenTest, UnreadableDwfFailsTheFile) {
  const std::string path = "/tmp/rastova-dwf-open-" + std::to_string(getpid()) + ".dwf";
  std::ofstream(path, std::ios::binary) << "(DWF V06.00)";
  CIMGOpenDwg converter;
  converter.startKit();
  std::string message;
  try {
    converter.openDrawing(path);
  } catch (const OdError& error) {
    message = dwftest::narrow(error.fullDescription());
  }
  converter.stopKit();
  std::remove(path.c_str());
  EXPECT_NE(message.find("DWF package cannot be read"), std::string::npos) << message;
}

// A DWG or DXF drawing named like a DWF file (renamed, or published so) is said to be one.
TEST(DwfConverterOpenTest, ADrawingOfAnotherKindNamedLikeADwfFileSaysWhatItIs) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* kind;
  };
  const std::vector<Case> cases = {
      {"plan.dwf", "  0\r\nSECTION\r\n  2\r\nENTITIES\r\n  0\r\nENDSEC\r\n  0\r\nEOF\r\n", "a DXF drawing"},
      {"plan.dwfx", "AC1015" + std::string(200, '\0'), "a DWG drawing"},
      {"plan.w2d", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "a binary DXF drawing"},
  };
  CIMGOpenDwg converter;
  converter.startKit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/tmp/rastova-dwf-kind-" + std::to_string(getpid()) + "-" + c.name;
    std::ofstream(path, std::ios::binary) << c.bytes;
    std::string message;
    try {
      converter.openDrawing(path);
    } catch (const OdError& error) {
      message = dwftest::narrow(error.fullDescription());
    }
    std::remove(path.c_str());
    EXPECT_NE(message.find(std::string("The file is not a DWF, DWFx or W2D file: it is ") + c.kind), std::string::npos)
        << message;
  }
  converter.stopKit();
}

std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// What of a package is past its limits is said: a DWFx page too large to read is named in a
// warning after the log line and fails the file, the package drawing nothing, and a package of too
// many sections fails with that reason on its line.
TEST(DwfPackageLimitsTest, WhatIsPastThePackagesLimitsIsSaid) {
  apptest::ScratchFolder folder;
  const std::string settings = folder / "page.qcf";
  apptest::writeFile(settings,
                     "Begin InPutAreaPage\nSpaceType :4\nAreaType :0\nEnd InPutAreaPage\n"
                     "Begin OutputFormatSetPage\nOutputType :3\nOutPutPx :1\nOutPixWidth :200\nOutPixHeight :150\n"
                     "End OutputFormatSetPage\n");
  const std::string page =
      "<FixedPage xmlns=\"http://schemas.microsoft.com/xps/2005/06\" Width=\"960\" Height=\"720\" "
      "xml:lang=\"en-US\"><Path Data=\"M 96,96 L 480,384\" Stroke=\"#FF000000\"/></FixedPage>";
  const std::string dwfx = dwftest::xpsPackage(page);
  std::string manyManifest = "<dwf:Manifest xmlns:dwf=\"DWF-Manifest:6.0\" version=\"6.0\"><dwf:Sections>";
  for (int i = 0; i <= 10000; ++i) manyManifest += "<dwf:Section type=\"com.autodesk.dwf.ePlot\" name=\"p\"/>";
  manyManifest += "</dwf:Sections></dwf:Manifest>";
  struct Case {
    const char* file;
    std::string bytes;
    int status;
    std::string says;  // on the standard output or error
  };
  const std::vector<Case> cases = {
      // Its one page unread, the package draws nothing: it fails, the warning naming the page.
      {"big.dwfx", dwftest::claimingSize(dwfx, "Page.fpage", std::int64_t(300) << 20), 1,
       "of the DWF file is drawn without its 2d streaming graphics resource \"Page.fpage\", which cannot be read: "
       "ZIP entry too large\n"},
      {"big.dwfx", dwftest::claimingSize(dwfx, "Page.fpage", std::int64_t(300) << 20), 1,
       "big.dwfx: The DWF package draws nothing: its 2d streaming graphics resource \"Page.fpage\" cannot be read: "
       "ZIP entry too large\n"},
      {"many.dwf", "(DWF V06.00)" + dwftest::storedZip({{"manifest.xml", manyManifest}}), 1,
       "Warning: The DWF package cannot be read: package has too many sections\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    apptest::writeFile(folder / c.file, c.bytes);
    const apptest::JobResult job = apptest::convertFile(folder / c.file, folder.path(), settings);
    EXPECT_EQ(job.status, c.status) << job.out << job.err;
    EXPECT_NE((job.out + job.err).find(c.says), std::string::npos) << job.out << job.err;
  }
}

TEST(DwfZipArchiveTest, HostileArchivesAreRefusedBeforeInflating) {
  // Ten MiB of zeros deflate to a few KiB: far above the ratio an honest drawing reaches.
  const std::string bomb = dwftest::deflated(std::string(size_t(10) << 20, '\0'));
  std::string zip = dwftest::storedZip({{"bomb.bin", bomb}});
  // Turn the stored entry into a deflated one that claims its inflated size (local and central
  // headers both).
  for (size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; at += 2) {
    const bool local = zip.compare(at, 4, "PK\x03\x04") == 0, central = zip.compare(at, 4, "PK\x01\x02") == 0;
    if (!local && !central) continue;
    const size_t base = at + (central ? 6 : 4);
    zip[base + 4] = 8;
    const std::string size = i32(std::int64_t(10) << 20);
    zip.replace(base + 18, 4, size);
  }
  DWFCore::DWFBufferInputStream stream(bytesOf(zip));
  DWFCore::DWFZipArchive archive(stream);
  ASSERT_EQ(archive.entries().size(), 1u);
  EXPECT_THROW(archive.extract(archive.entries()[0]), DWFCore::DWFException);
  EXPECT_EQ(archive.totalExtracted(), 0u);

  // The same bomb claiming to inflate to 1 KB: inflating stops one byte past the claim.
  std::string liar = zip;
  for (size_t at = 0; (at = liar.find("PK", at)) != std::string::npos; at += 2) {
    const bool local = liar.compare(at, 4, "PK\x03\x04") == 0, central = liar.compare(at, 4, "PK\x01\x02") == 0;
    if (local || central) liar.replace(at + (central ? 6 : 4) + 18, 4, i32(1024));
  }
  DWFCore::DWFBufferInputStream liarStream(bytesOf(liar));
  DWFCore::DWFZipArchive liarArchive(liarStream);
  ASSERT_EQ(liarArchive.entries().size(), 1u);
  EXPECT_THROW(liarArchive.extract(liarArchive.entries()[0]), DWFCore::DWFException);
  EXPECT_EQ(liarArchive.totalExtracted(), 0u);

  // Sizes beyond 32 bits (ten gigabytes) need the 64-bit directory, which is refused whole.
  std::string wide = dwftest::storedZip({{"a.txt", "abcdef"}});
  const size_t end = wide.rfind("PK\x05\x06");
  ASSERT_NE(end, std::string::npos);
  wide.replace(end + 12, 4, i32(-1));
  DWFCore::DWFBufferInputStream wideStream(bytesOf(wide));
  EXPECT_THROW(DWFCore::DWFZipArchive{wideStream}, DWFCore::DWFException);

  // A stored entry whose bytes do not match their checksum.
  std::string damaged = dwftest::storedZip({{"a.txt", "abcdef"}});
  damaged[damaged.find("abcdef")] = 'x';
  DWFCore::DWFBufferInputStream damagedStream(bytesOf(damaged));
  DWFCore::DWFZipArchive damagedArchive(damagedStream);
  EXPECT_THROW(damagedArchive.extract(damagedArchive.entries()[0]), DWFCore::DWFException);

  // A directory cut short.
  const std::string whole = dwftest::storedZip({{"a.txt", "abcdef"}});
  DWFCore::DWFBufferInputStream cut(bytesOf(whole.substr(0, whole.size() - 30)));
  EXPECT_THROW(DWFCore::DWFZipArchive{cut}, DWFCore::DWFException);
}

// A ZIP archive of one deflated entry of the text; the checksum and sizes written may lie.
std::string deflatedZip(const std::string& text, std::int64_t declaredSize, std::uint32_t crc) {
  std::string zip = dwftest::storedZip({{"page.w2d", dwftest::deflated(text)}});
  for (size_t at = 0; (at = zip.find("PK", at)) != std::string::npos; at += 2) {
    const bool local = zip.compare(at, 4, "PK\x03\x04") == 0, central = zip.compare(at, 4, "PK\x01\x02") == 0;
    if (!local && !central) continue;
    const size_t base = at + (central ? 6 : 4);
    zip[base + 4] = 8;
    zip.replace(base + 10, 4, i32(std::int64_t(crc)));
    zip.replace(base + 18, 4, i32(declaredSize));
  }
  return zip;
}

// Reads the entry as a stream in pieces of an odd size; the exception's text, or empty.
std::string readStreamed(const std::string& zip, std::string& bytes) {
  DWFCore::DWFBufferInputStream stream(bytesOf(zip));
  DWFCore::DWFZipArchive archive(stream);
  try {
    std::unique_ptr<DWFCore::DWFInputStream> entry = archive.openEntry(archive.entries()[0]);
    char piece[777];
    while (const size_t got = entry->read(piece, sizeof piece)) bytes.append(piece, got);
    entry->checkComplete();
  } catch (const DWFCore::DWFException& error) {
    return error.what();
  }
  return std::string();
}

TEST(DwfZipArchiveTest, EntriesReadAsTheyInflateAreCheckedToTheirEnd) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "L " + std::to_string(i) + ",0 " + std::to_string(i) + ",100\n";
  const std::uint32_t crc = std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(text.data()), uInt(text.size())));
  struct Case {
    const char* what;
    std::string zip;
    bool whole;  // read to the end without an error
  };
  const std::vector<Case> cases = {
      {"an honest entry", deflatedZip(text, std::int64_t(text.size()), crc), true},
      {"a checksum that does not match", deflatedZip(text, std::int64_t(text.size()), crc ^ 1), false},
      {"a size larger than the data", deflatedZip(text, std::int64_t(text.size()) + 10, crc), false},
      {"a size smaller than the data", deflatedZip(text, std::int64_t(text.size()) - 10, crc), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    const std::string error = readStreamed(c.zip, bytes);
    EXPECT_EQ(error.empty(), c.whole) << error;
    if (c.whole) {
      EXPECT_EQ(bytes, text);
    }
    EXPECT_LE(bytes.size(), text.size());
  }
}

TEST(DwfXmlTest, EntitiesAndRunawayNestingAreRefused) {
  const std::vector<std::pair<const char*, std::string>> refused = {
      {"internal entity", "<!DOCTYPE a [<!ENTITY x \"xxxxxxxx\"><!ENTITY y \"&x;&x;&x;&x;\">]><a>&y;</a>"},
      {"external entity", "<!DOCTYPE a [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><a>&x;</a>"},
      {"nesting", std::string(300 * 3, ' ')
                      .replace(0, 900,
                               [] {
                                 std::string s;
                                 for (int i = 0; i < 300; ++i) s += "<a>";
                                 for (int i = 0; i < 300; ++i) s += "</a>";
                                 return s;
                               }())},
      {"unclosed", "<a><b></a>"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.first);
    EXPECT_THROW(DWFCore::parseXml(bytesOf(c.second)), DWFCore::DWFException);
  }
  std::unique_ptr<DWFCore::DWFXmlElement> root =
      DWFCore::parseXml(bytesOf("<ns:a xmlns:ns=\"u\" ns:k=\"v\"><ns:b>t</ns:b></ns:a>"));
  ASSERT_TRUE(root);
  EXPECT_EQ(root->name, "a");
  EXPECT_EQ(root->attribute("k"), "v");
  ASSERT_TRUE(root->child("b"));
  EXPECT_EQ(root->child("b")->text, "t");
}

}  // namespace dwf_stream_import_test
