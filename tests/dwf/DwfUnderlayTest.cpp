// DWF underlays: opening files, a page's extents, units and layers, and drawing a page into a
// viewport, on small pages written by the tests and on the shared sample.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/ExHostAppServices.h"
#include "bridge/context/OdGiContextForDbDatabase.h"
#include "database/tables/OdDbLinetypeTableRecord.h"
#include "database/tables/OdDbSymbolTable.h"
#include "dwf/underlay/DwfUnderlay.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxDictionary.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/RxInit.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"
#include "tests/dwf/DwfImportTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"
#include "tests/support/DrawingCorpus.h"

namespace dwf_underlay_test {

namespace fs = std::filesystem;
constexpr double kPi = 3.141592653589793;
using dwftest::narrow;

OdString wide(const std::string& text) {
  std::vector<OdChar> units(text.begin(), text.end());
  units.push_back(0);
  return OdString(units.data());
}

class DwfUnderlayTest : public dwftest::DwfImportFixture {
 protected:
  void SetUp() override {
    DwfImportFixture::SetUp();
    ASSERT_FALSE(dynamicLinker()->findOrLoadModule(OdString(OD_T("DA_RazErezudir")), false).isNull());
    ASSERT_NE(dwfUnderlayModule(), nullptr);
    m_folder = fs::temp_directory_path() / ("rastova-dwf-underlay-" + std::to_string(getpid()));
    fs::create_directories(m_folder);
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
    DwfImportFixture::TearDown();
  }

  std::string write(const std::string& name, const std::string& bytes) {
    const fs::path path = m_folder / name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path.string();
  }
  OdResult open(const std::string& path, OdDbUnderlayFilePtr& file) {
    return dwfUnderlayModule()->hostExtension()->openUnderlayFile(wide(path), OdString(), file);
  }
  // The only page of a W2D file holding the opcodes.
  OdDbUnderlayItemPtr page(const std::string& opcodes) {
    OdDbUnderlayFilePtr file;
    EXPECT_EQ(open(write("page" + std::to_string(++m_files) + ".w2d", dwftest::w2dStream(opcodes)), file), eOk);
    if (file.isNull() || file->itemCount() != 1) return OdDbUnderlayItemPtr();
    return file->itemAt(0);
  }
  // What the page draws, with the draw parameters.
  std::vector<std::string> drawn(const std::string& opcodes, const OdDbUnderlayDrawParams& params = {}) {
    OdDbUnderlayItemPtr item = page(opcodes);
    if (item.isNull()) return {};
    drawtest::Recorder recorder;
    recorder.context.database = m_db.get();
    item->drawInViewport(&recorder.viewport, params);
    return recorder.log.calls;
  }
  static std::vector<std::string> only(const std::vector<std::string>& calls, const std::string& prefix) {
    std::vector<std::string> out;
    for (const std::string& c : calls)
      if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
    return out;
  }

  fs::path m_folder;
  int m_files = 0;
};

TEST_F(DwfUnderlayTest, FilesListTheirPages) {
  OdDbUnderlayFilePtr file;
  EXPECT_EQ(dwfUnderlayModule()->hostExtension()->openUnderlayFile(OdString(), OdString(), file), eInvalidInput);
  EXPECT_TRUE(file.isNull());

  const std::string line = dwftest::w2dStream("L 0,0 100,50");
  ASSERT_EQ(open(write("three.dwf", dwftest::dwfPackage({line, line, line})), file), eOk);
  ASSERT_EQ(file->itemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(narrow(file->itemAt(i)->itemName()), "Sheet " + std::to_string(i + 1));
  EXPECT_FALSE(file->itemByName(OdString(OD_T("Sheet 2"))).isNull());
  EXPECT_TRUE(file->itemByName(OdString(OD_T("sheet 2"))).isNull());
  EXPECT_THROW(file->itemAt(3), OdError_InvalidIndex);
  EXPECT_THROW(file->itemAt(-1), OdError_InvalidIndex);

  struct Case {
    const char* what;
    std::string bytes;
    OdResult result;
    int pages;
  };
  const std::vector<Case> cases = {
      {"a W2D stream is one page named 1", line, eOk, 1},
      {"an old single-stream DWF is one page", "(DWF V00.55)" + std::string("L 0,0 1,1(EndOfDWF)"), eOk, 1},
      {"a zip container has no pages", dwftest::storedZip({{"a.txt", "abc"}}), eOk, 0},
      {"text has no pages", "no drawing here at all", eOk, 0},
      {"a package header alone cannot be read", "(DWF V06.00)", eExtendedError, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    file = nullptr;
    EXPECT_EQ(open(write("case.dwf", c.bytes), file), c.result);
    ASSERT_FALSE(file.isNull());
    EXPECT_EQ(file->itemCount(), c.pages);
    if (c.pages == 1) {
      EXPECT_EQ(narrow(file->itemAt(0)->itemName()), "1");
    }
  }
}

TEST_F(DwfUnderlayTest, PageExtentsCountVisibleGeometry) {
  struct Case {
    const char* what;
    std::string opcodes;
    double minX, minY, maxX, maxY;
  };
  const std::vector<Case> cases = {
      {"a line", "L 0,0 100,50", 0, 0, 100, 50},
      {"an invisible polygon does not count", "(Visible off)Y 3 500,500 600,500 600,600(Visible on)L 0,0 100,50", 0, 0,
       100, 50},
      {"a circle counts as its square", "R 0,0 10", -10, -10, 10, 10},
      {"an invisible circle counts too", "(Visible off)R 0,0 10", -10, -10, 10, 10},
      {"nothing visible", "(Visible off)L 0,0 100,50", 1e20, 1e20, -1e20, -1e20},
      {"an upright initial view keeps page units", "(NamedView 0,0 100,100 'INITIAL')L 0,0 100,50", 0, 0, 100, 50},
      // The units say how the plotted drawing's units became page units: twice as large, moved by
      // 1000; the initial view takes the page back into the drawing's units.
      {"an initial view after units gives the drawing's units",
       "(Units '' ((2 0 0 0)(0 2 0 0)(0 0 1 0)(1000 0 0 1)))(NamedView 1000,0 3000,2000 'INITIAL')L 1000,0 1200,400", 0,
       0, 100, 200},
      // Measured as drawn: what a viewport's clip leaves out does not count, its outline does.
      {"a viewport clips what it holds", "(Viewport 'v' (Contour 1 5 0,0 10,0 10,10 0,10 0,0))L 5,5 500,5", 0, 0, 10,
       10},
      {"a viewport without a contour ends the clip",
       "(Viewport 'v' (Contour 1 4 0,0 10,0 10,10 0,10))(Viewport 'w')L 5,5 500,5", 0, 0, 500, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbUnderlayItemPtr item = page(c.opcodes);
    ASSERT_FALSE(item.isNull());
    OdGeFlatPoint low, high;
    item->contentExtents(low, high);
    EXPECT_NEAR(low.x, c.minX, 1e-9);
    EXPECT_NEAR(low.y, c.minY, 1e-9);
    EXPECT_NEAR(high.x, c.maxX, 1e-9);
    EXPECT_NEAR(high.y, c.maxY, 1e-9);
  }
}

TEST_F(DwfUnderlayTest, PageUnitsAndLayers) {
  EXPECT_EQ(page("(Units 'Millimeters')")->contentUnits(), 4);
  EXPECT_EQ(page("(Units 'millimeters')")->contentUnits(), 0);
  EXPECT_EQ(page("(Units 'Feet')(Units 'Parsecs')")->contentUnits(), 20);

  OdDbUnderlayItemPtr item = page("(Layer 1 'A')L 0,0 1,1(Layer 2 'B')(Layer 3 '')(Layer 1 'A')");
  ASSERT_EQ(item->layerCount(), 2);
  OdDbUnderlayLayerEntry entry;
  ASSERT_EQ(item->layerAt(0, entry), eOk);
  EXPECT_EQ(narrow(entry.name()), "A");
  EXPECT_EQ(entry.state(), 1);
  ASSERT_EQ(item->layerAt(1, entry), eOk);
  EXPECT_EQ(narrow(entry.name()), "B");
  EXPECT_EQ(item->layerAt(-1, entry), eInvalidInput);
  EXPECT_EQ(item->layerAt(2, entry), eInvalidInput);
  EXPECT_EQ(narrow(entry.name()), "B");

  // A layer's state is its own: a layer named while drawing is switched off is on.
  item = page("(Visible off)(Layer 1 'A')L 0,0 1,1(Visible on)(Layer 2 'B')");
  ASSERT_EQ(item->layerCount(), 2);
  for (OdInt32 i = 0; i < 2; ++i) {
    ASSERT_EQ(item->layerAt(i, entry), eOk);
    EXPECT_EQ(entry.state(), 1) << narrow(entry.name());
  }
}

TEST_F(DwfUnderlayTest, PagesDrawIntoTheViewport) {
  struct Case {
    const char* what;
    std::string opcodes;
    std::string prefix;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a line", "L 0,0 100,50", "polyline", {"polyline (0,0,0) (100,50,0) n=none m=-1"}},
      {"repeated points are dropped", "P 3 0,0 0,0 5,5", "polyline", {"polyline (0,0,0) (5,5,0) n=none m=-1"}},
      {"a polyline of one point is a dot", "P 2 7,7 7,7", "polyline", {"polyline (7,7,0) (7,7,0) n=none m=-1"}},
      {"a strip is drawn by its outline",
       "T 5 0,0 1,1 2,0 3,1 4,0",
       "polygon",
       {"polygon (0,0,0) (2,0,0) (4,0,0) (3,1,0) (1,1,0)"}},
      {"invisible geometry is not drawn", "(Visible off)L 0,0 100,50", "polyline", {}},
      {"a viewport clip left open is closed", "(Viewport 'v' (Contour 1 4 0,0 10,0 10,10 0,10))L 0,0 5,5", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> calls = drawn(c.opcodes);
    if (!c.prefix.empty()) {
      EXPECT_EQ(only(calls, c.prefix), c.expected);
    }
  }
  // Lines of a width are outlined, filled: a band per segment, a bevel each way at each corner,
  // round ends; a dot is a disc, filled too where nothing before turned the fill on; a line that
  // comes back to its start has a corner there and no ends.
  struct Wide {
    const char* what;
    std::string opcodes;
    std::vector<std::string> expected;
  };
  const std::vector<Wide> wide = {
      {"a wide line",
       "(LineWeight 10)L 0,0 100,0",
       {"fill 1", "fill 1", "polygon (0,5,0) (100,5,0) (100,-5,0) (0,-5,0)", "circle (0,0,0) r=5 n=(0,0,1)",
        "circle (100,0,0) r=5 n=(0,0,1)"}},
      {"a wide corner",
       "(LineWeight 4)P 3 0,0 10,0 10,10",
       {"fill 1", "fill 1", "polygon (0,2,0) (10,2,0) (10,-2,0) (0,-2,0)",
        "polygon (8,0,0) (8,10,0) (12,10,0) (12,0,0)", "polygon (10,0,0) (10,2,0) (8,0,0)",
        "polygon (10,0,0) (10,-2,0) (12,0,0)", "circle (0,0,0) r=2 n=(0,0,1)", "circle (10,10,0) r=2 n=(0,0,1)"}},
      {"a wide dot", "(LineWeight 6)P 2 7,7 7,7", {"fill 1", "circle (7,7,0) r=3 n=(0,0,1)"}},
      {"wide markers",
       "(LineWeight 2)M 2 1,1 5,5",
       {"fill 1", "circle (1,1,0) r=1 n=(0,0,1)", "fill 1", "circle (5,5,0) r=1 n=(0,0,1)"}},
      {"a closed wide line",
       "(LineWeight 2)P 4 0,0 10,0 0,10 0,0",
       {"fill 1", "fill 1", "polygon (0,1,0) (10,1,0) (10,-1,0) (0,-1,0)", "polygon (0,0,0) (1,0,0) (0,1,0)",
        "polygon (0,0,0) (-1,0,0) (0,-1,0)",
        "polygon (9.29289,-0.707107,0) (-0.707107,9.29289,0) (0.707107,10.7071,0) (10.7071,0.707107,0)",
        "polygon (10,0,0) (10,1,0) (9.29289,-0.707107,0)", "polygon (10,0,0) (10,-1,0) (10.7071,0.707107,0)",
        "polygon (1,10,0) (1,0,0) (-1,0,0) (-1,10,0)", "polygon (0,10,0) (-0.707107,9.29289,0) (1,10,0)",
        "polygon (0,10,0) (0.707107,10.7071,0) (-1,10,0)"}},
  };
  for (const Wide& c : wide) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> shapes;
    for (const std::string& call : drawn(c.opcodes))
      if (call.rfind("polygon", 0) == 0 || call.rfind("circle", 0) == 0 || call == "fill 1" ||
          call.rfind("polyline", 0) == 0)
        shapes.push_back(call);
    EXPECT_EQ(shapes, c.expected);
  }
  // Clips and transforms pushed by the stream are popped before the drawing ends.
  const std::vector<std::string> calls =
      drawn("(NamedView 0,0 100,100 'INITIAL')(Viewport 'v' (Contour 1 4 0,0 10,0 10,10 0,10))L 0,0 5,5");
  std::vector<std::string> stack;
  for (const std::string& c : calls)
    if (c.rfind("push", 0) == 0 || c == "pop" || c.rfind("clip", 0) == 0 || c == "unclip")
      stack.push_back(c.substr(0, 4));
  EXPECT_EQ(stack, (std::vector<std::string>{"push", "clip", "uncl", "pop"}));
}

TEST_F(DwfUnderlayTest, LayersSwitchedOffByTheReferenceAreNotDrawn) {
  OdDbUnderlayDrawParams params;
  params.layers.resize(2);
  params.layers[0].setName(OdString(OD_T("A")));
  params.layers[1].setName(OdString(OD_T("B")));
  params.layers[1].setState(0);
  const std::vector<std::string> calls =
      drawn("(Layer 1 'A')L 0,0 1,1(Layer 2 'B')L 0,0 2,2(Layer 1)L 0,0 3,3(Layer 3 'C')L 0,0 4,4", params);
  EXPECT_EQ(only(calls, "polyline"),
            (std::vector<std::string>{"polyline (0,0,0) (1,1,0) n=none m=-1", "polyline (0,0,0) (3,3,0) n=none m=-1",
                                      "polyline (0,0,0) (4,4,0) n=none m=-1"}));
}

TEST_F(DwfUnderlayTest, FilledPolygonsAndEllipsesDraw) {
  // A closed polygon whose last point repeats the first fills through a hatch.
  EXPECT_FALSE(drawn("Y 4 0,0 100,0 100,100 0,0").size() <= 3);
  // Two points of three equal: no area, nothing filled.
  EXPECT_TRUE(only(drawn("Y 3 0,0 0,0 100,100"), "polygon").empty());

  // A filled ellipse fills its area, then draws its line as an outline ellipse does; the radii are
  // exchanged when the minor one is the larger.
  struct Ellipse {
    const char* what;
    std::string opcodes;
    std::vector<std::string> expected;
  };
  const std::string circle = "(50,50,0) major=10 minor=10 n=(0,0,1)";
  const std::vector<Ellipse> ellipses = {
      {"an outline circle", "R 50,50 10", {"ellipse " + circle + " kind=0"}},
      {"a filled circle",
       "(Fill on)R 50,50 10",
       {"fill 1", "ellipse " + circle + " kind=2", "fill 2", "ellipse " + circle + " kind=0"}},
      {"a filled ellipse standing up",
       "(Fill on)E 0,0 10 20",
       {"fill 1", "ellipse (0,0,0) major=20 minor=10 n=(0,0,1) kind=2", "fill 2",
        "ellipse (0,0,0) major=20 minor=10 n=(0,0,1) kind=0"}},
  };
  for (const Ellipse& c : ellipses) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> calls;
    for (const std::string& call : drawn(c.opcodes))
      if (call.rfind("fill", 0) == 0 || call.rfind("ellipse", 0) == 0) calls.push_back(call);
    EXPECT_EQ(calls, c.expected);
  }
  // A wide line round a whole ellipse is closed: bands and corners, no round ends.
  const std::vector<std::string> wide = drawn("(Fill on)(LineWeight 4)R 0,0 10");
  EXPECT_EQ(only(wide, "ellipse"), (std::vector<std::string>{"ellipse (0,0,0) major=10 minor=10 n=(0,0,1) kind=2"}));
  EXPECT_GT(only(wide, "polygon").size(), 64u);
  EXPECT_TRUE(only(wide, "circle").empty());
}

// The linetypes of the page's line and dash patterns, made in the drawing drawn when it lacks them:
// a pattern keeps the linetype it got first in the stream, a length that is not positive draws
// continuous, user dash patterns are numbered LineType1 and on.
TEST_F(DwfUnderlayTest, LinePatternsBecomeLinetypesOfTheDrawing) {
  struct Linetype {
    std::string name;
    std::vector<double> dashes;
    double length;
  };
  struct Case {
    const char* what;
    std::string opcodes;
    std::vector<Linetype> expected;  // of each line, in order
    bool dashedInTheDrawing = false;
  };
  const std::string dashed = "(LinePattern Dashed)(LineStyle (LinePatternScale 5.9))";
  const std::vector<Case> cases = {
      {"a dashed line", dashed + "L 0,0 10,0", {{"Dashed", {4.7, -1.2}, 5.9}}},
      {"solid lines are continuous", "L 0,0 10,0", {{"Continuous", {}, 0.0}}},
      {"no length is continuous", "(LinePattern Dashed)L 0,0 10,0", {{"Continuous", {}, 0.0}}},
      {"a pattern keeps its linetype when its length falls to 0",
       dashed + "L 0,0 10,0(LineStyle (LinePatternScale 0))L 0,0 10,0",
       {{"Dashed", {4.7, -1.2}, 5.9}, {"Dashed", {4.7, -1.2}, 5.9}}},
      {"a pattern first drawn without a length gets one later",
       "(LinePattern Dashed)L 0,0 10,0(LineStyle (LinePatternScale 5.9))L 0,0 10,0",
       {{"Continuous", {}, 0.0}, {"Dashed", {4.7, -1.2}, 5.9}}},
      {"user dash patterns",
       "(LineStyle (LinePatternScale 30))(DashPattern 100 10,5)L 0,0 10,0(DashPattern 101 1,1)L 0,0 10,0(DashPattern "
       "100 10,5)L 0,0 10,0",
       {{"LineType1", {20, -10}, 30}, {"LineType2", {15, -15}, 30}, {"LineType1", {20, -10}, 30}}},
      {"a decorated pattern is continuous",
       "(LinePattern Decorated_Tracks)(LineStyle (LinePatternScale 5))L 0,0 1,1",
       {{"Continuous", {}, 0.0}}},
      {"the drawing's own linetype of the name", dashed + "L 0,0 10,0", {{"Dashed", {}, 0.0}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    m_db = dbtest::newDatabase();
    m_db->createInitialContents(0);
    if (c.dashedInTheDrawing) {
      OdDbLinetypeTableRecordPtr record = OdDbLinetypeTableRecord::newInstance();
      record->setRecordName(OdString(OD_T("Dashed")));
      OdSmartPtr<OdDbSymbolTable>::cast(m_db->idOfLinetypeTable().fetchObject(OdDb::kForWrite).get())
          ->addRecord(record.get());
    }
    OdDbUnderlayItemPtr item = page(c.opcodes);
    ASSERT_FALSE(item.isNull());
    drawtest::Recorder recorder;
    recorder.context.database = m_db.get();
    item->drawInViewport(&recorder.viewport, OdDbUnderlayDrawParams());
    ASSERT_EQ(recorder.log.linetypes.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) {
      OdDbLinetypeTableRecordPtr linetype =
          OdDbLinetypeTableRecordPtr::cast(OdDbObjectId(recorder.log.linetypes[i]).fetchObject().get());
      ASSERT_FALSE(linetype.isNull());
      EXPECT_EQ(narrow(linetype->recordName()), c.expected[i].name);
      std::vector<double> dashes;
      for (int k = 0; k < linetype->numDashes(); ++k)
        dashes.push_back(std::round(linetype->dashLengthAt(k) * 1e6) / 1e6);
      EXPECT_EQ(dashes, c.expected[i].dashes);
      EXPECT_NEAR(linetype->patternLength(), c.expected[i].length, 1e-9);
    }
  }
}

// The recorder's viewport drawing with a context of the drawing that draws texts, at a deviation
// of 5 page units.
class TextDrawingViewport : public OdGiViewportDraw {
 public:
  TextDrawingViewport(drawtest::Recorder& recorder, OdDbDatabase* database)
      : m_recorder(recorder), m_context(OdRxObjectImpl<OdGiContextForDbDatabase>::createObject()) {
    m_context->bindDatabase(database, false);
  }
  void addReference() override {}
  void releaseReference() override {}
  OdInt32 regenerationKind() const override { return kGiRegenStandardDisplay; }
  OdGiContext* drawContext() const override { return m_context.get(); }
  OdGiSubEntityTraits* entityTraits() const override { return &m_recorder.traits; }
  OdGiViewportGeometry* viewportGeometry() const override { return &m_recorder.viewportGeometry; }
  double tessellationDeviation(OdUInt32, const OdGePoint3d&) const override { return 5.0; }

 private:
  drawtest::Recorder& m_recorder;
  OdSmartPtr<OdGiContextForDbDatabase> m_context;
};

// The box of the points of the calls that start with the prefix.
OdGeExtents3d boxOf(const std::vector<std::string>& calls, const std::string& prefix) {
  OdGeExtents3d box;
  for (const std::string& call : calls) {
    if (call.rfind(prefix, 0) != 0) continue;
    for (size_t at = call.find('('); at != std::string::npos; at = call.find('(', at + 1)) {
      double x = 0.0, y = 0.0, z = 0.0;
      if (std::sscanf(call.c_str() + at, "(%lf,%lf,%lf)", &x, &y, &z) == 3) box.includePoint(OdGePoint3d(x, y, z));
    }
  }
  return box;
}

// A page's text: TrueType glyphs that the device fills go to it as the text, in the style the font
// makes; decorated text, and text the device would show otherwise, is broken into geometry: its
// glyphs reach the device as filled outlines, placed, turned, mirrored and stretched as the font
// says, its decoration lines are the page's lines, as wide as the line weight.
TEST_F(DwfUnderlayTest, TextsArriveAsGlyphsOrTheirOutlines) {
  std::vector<OdGiTextStyle> styles;
  const auto draw = [&](const std::string& opcodes) {
    OdDbUnderlayItemPtr item = page(opcodes);
    drawtest::Recorder recorder;
    if (item.isNull()) return recorder.log.calls;
    OdStaticRxObject<TextDrawingViewport> viewport(recorder, m_db.get());
    item->drawInViewport(&viewport, OdDbUnderlayDrawParams());
    styles = recorder.log.textStyles;
    return recorder.log.calls;
  };
  struct Styled {
    const char* what;
    std::string font;
    bool backwards, upsideDown, vertical;
    double width, slant;
  };
  const std::vector<Styled> styled = {
      {"plain", "", false, false, false, 1.0, 0.0},
      {"backwards", "(Flags 2)", true, false, false, 1.0, 0.0},
      {"upside down", "(Flags 4)", false, true, false, 1.0, 0.0},
      {"vertical", "(Flags 1)", false, false, true, 1.0, 0.0},
      {"narrow and oblique", "(WidthScale 512) (Oblique 4096)", false, false, false, 0.5, kPi / 8.0},
  };
  for (const Styled& c : styled) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> calls = draw("(Font 'Arial' (Height 1000) " + c.font + ")(Text 10,20 'H')");
    EXPECT_TRUE(only(calls, "shell").empty());
    const std::vector<std::string> texts = only(calls, "text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].substr(0, texts[0].find(" height=")), "text \"H\" (10,20,0) n=(0,0,1) dir=(1,0,0) len=1");
    ASSERT_EQ(styles.size(), 1u);
    // The cell's height less its leading.
    EXPECT_GT(styles[0].textHeight(), 600.0);
    EXPECT_LT(styles[0].textHeight(), 1000.0);
    EXPECT_EQ(styles[0].isBackwards(), c.backwards);
    EXPECT_EQ(styles[0].isUpsideDown(), c.upsideDown);
    EXPECT_EQ(styles[0].isVertical(), c.vertical);
    EXPECT_NEAR(styles[0].widthFactor(), c.width, 1e-12);
    EXPECT_NEAR(styles[0].slantAngle(), c.slant, 1e-12);
  }

  struct Case {
    const char* what;
    std::string font;
    // The glyphs' box, in font heights (1000 page units).
    double minX, maxX, minY, maxY;
  };
  // 'H' stands on the baseline from just right of the position, about three quarters of the font
  // height high; the underline (flag 8) makes the text one to break up.
  const std::vector<Case> cases = {
      {"upright", "(Flags 8)", 0.0, 1.0, -0.01, 1.0},
      {"backwards", "(Flags 10)", -1.0, 0.0, -0.01, 1.0},
      {"upside down", "(Flags 12)", 0.0, 1.0, -1.0, 0.01},
      {"turned a quarter", "(Flags 8) (Rotation 16384)", -1.0, 0.01, 0.0, 1.0},
  };
  OdGeExtents3d upright;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> calls = draw("(Font 'Arial' (Height 1000) " + c.font + ")(Text 0,0 'H')");
    EXPECT_TRUE(only(calls, "text").empty());
    const std::vector<std::string> shells = only(calls, "shell");
    ASSERT_FALSE(shells.empty());
    const auto firstShell = std::find(calls.begin(), calls.end(), shells.front());
    EXPECT_NE(std::find(calls.begin(), firstShell, "fill 1"), firstShell) << "glyphs are filled";
    const OdGeExtents3d box = boxOf(calls, "shell");
    if (!upright.isNonEmpty()) upright = box;
    EXPECT_GE(box.minPoint().x, c.minX * 1000.0);
    EXPECT_LE(box.maxPoint().x, c.maxX * 1000.0);
    EXPECT_GE(box.minPoint().y, c.minY * 1000.0);
    EXPECT_LE(box.maxPoint().y, c.maxY * 1000.0);
    const OdGeVector3d size = box.maxPoint() - box.minPoint();
    EXPECT_GT(std::max(size.x, size.y), 600.0);
  }
  // Half the width scale, half as wide.
  const OdGeExtents3d narrow =
      boxOf(draw("(Font 'Arial' (Height 1000) (Flags 8) (WidthScale 512))(Text 0,0 'H')"), "shell");
  const double full = upright.maxPoint().x - upright.minPoint().x;
  EXPECT_NEAR(narrow.maxPoint().x - narrow.minPoint().x, full / 2.0, full * 0.01);
  EXPECT_NEAR(narrow.maxPoint().y, upright.maxPoint().y, 1e-6);

  // The underline is a line of the page below the baseline, the overline one above the glyphs:
  // plain without a line weight, a band with round ends with one.
  const std::vector<std::string> thin = only(draw("(Font 'Arial' (Height 1000) (Flags 8))(Text 0,0 'H')"), "polyline");
  ASSERT_EQ(thin.size(), 1u);
  const OdGeExtents3d line = boxOf(thin, "polyline");
  EXPECT_LT(line.maxPoint().y, 0.0);
  EXPECT_NEAR(line.minPoint().y, line.maxPoint().y, 1e-9);
  EXPECT_GT(line.maxPoint().x - line.minPoint().x, 500.0);
  const std::vector<std::string> over = only(draw("(Font 'Arial' (Height 1000) (Flags 16))(Text 0,0 'H')"), "polyline");
  ASSERT_EQ(over.size(), 1u);
  EXPECT_GT(boxOf(over, "polyline").minPoint().y, upright.maxPoint().y);
  const std::vector<std::string> wide = draw("(LineWeight 40)(Font 'Arial' (Height 1000) (Flags 8))(Text 0,0 'H')");
  EXPECT_TRUE(only(wide, "polyline").empty());
  const std::vector<std::string> ends = only(wide, "circle");
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_NE(ends[0].find(" r=20 "), std::string::npos) << ends[0];
  const OdGeExtents3d band = boxOf(wide, "circle");
  EXPECT_NEAR(band.minPoint().y, line.minPoint().y, 1e-6);
  EXPECT_NEAR(band.minPoint().x, line.minPoint().x, 1e-6);

  // A drawing that shows its texts as boxes still shows the page's glyphs.
  m_db->setQTEXTMODE(true);
  const std::vector<std::string> quick = draw("(Font 'Arial' (Height 1000))(Text 0,0 'H')");
  EXPECT_TRUE(only(quick, "text").empty());
  EXPECT_FALSE(only(quick, "shell").empty());

  // A family that no font holds is drawn in a shape font: its strokes are the page's lines, as wide
  // as the line weight ('H' is three strokes).
  const std::vector<std::string> strokes = draw("(Font 'NoSuchFamilyAnywhere' (Height 1000))(Text 0,0 'H')");
  if (!only(strokes, "shell").empty()) GTEST_SKIP() << "this machine has a TrueType font for any family";
  EXPECT_TRUE(only(strokes, "text").empty());
  EXPECT_EQ(only(strokes, "polyline").size(), 3u);
  const std::vector<std::string> wideStrokes =
      draw("(LineWeight 40)(Font 'NoSuchFamilyAnywhere' (Height 1000))(Text 0,0 'H')");
  EXPECT_TRUE(only(wideStrokes, "polyline").empty());
  EXPECT_EQ(only(wideStrokes, "polygon").size(), 3u);
  const std::vector<std::string> strokeEnds = only(wideStrokes, "circle");
  ASSERT_EQ(strokeEnds.size(), 6u);
  EXPECT_NE(strokeEnds[0].find(" r=20 "), std::string::npos) << strokeEnds[0];
}

TEST(DwfUnderlayColours, AdjustmentsOfTheReference) {
  struct Case {
    const char* what;
    OdUInt32 w2d;  // blue in byte 0
    int contrast, fade;
    bool monochrome, adjust;
    OdUInt32 background;  // red in byte 0
    OdUInt32 expected;  // red << 16
  };
  const std::vector<Case> cases = {
      {"black on a black background turns white", 0x000000, 100, 0, false, true, 0x000000, 0xFFFFFF},
      {"white on a white background turns black", 0xFFFFFF, 100, 0, false, true, 0xFFFFFF, 0x000000},
      {"without the adjustment black stays", 0x000000, 100, 0, false, false, 0x000000, 0x000000},
      {"full fade is the background", 0x123456, 100, 100, false, false, 0x336699, 0x996633},
      {"monochrome red is grey 76", 0xFF0000, 100, 0, true, false, 0, 0x4C4C4C},
      {"blue byte first in the W2D colour", 0x0000FF, 100, 0, false, false, 0, 0x0000FF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OdDbUnderlayDrawParams params;
    params.contrast = OdUInt8(c.contrast);
    params.fade = OdUInt8(c.fade);
    params.monochrome = c.monochrome;
    params.adjustForBackground = c.adjust;
    EXPECT_EQ(dwfDrawColor(c.w2d, params, true, c.background), c.expected);
  }
}

TEST_F(DwfUnderlayTest, DamagedPagesDrawWhatTheyHold) {
  // The second line promises more points than the stream has: the first is drawn, nothing is read past.
  const std::string binary = "p" + std::string(1, char(200)) + dwftest::i32(0) + dwftest::i32(0);
  EXPECT_EQ(only(drawn("L 0,0 1,1" + binary), "polyline").size(), 1u);
  OdDbUnderlayFilePtr file;
  const std::string bomb =
      "(DWF V06.00)" + dwftest::storedZip({{"manifest.xml", "<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>"}});
  EXPECT_NE(open(write("bomb.dwf", bomb), file), eOk);
  ASSERT_FALSE(file.isNull());
  EXPECT_EQ(file->itemCount(), 0);

  // A page whose stream is a deflate bomb (10 MiB of zeros from a few KiB): the page is listed,
  // drawing it inflates nothing and draws nothing.
  std::string package = "(DWF V06.00)" + dwftest::dwfPackage({dwftest::deflated(std::string(size_t(10) << 20, '\0'))});
  int patched = 0;
  for (size_t at = 0; (at = package.find("PK", at)) != std::string::npos; at += 2) {
    const bool local = package.compare(at, 4, "PK\x03\x04") == 0, central = package.compare(at, 4, "PK\x01\x02") == 0;
    if (!local && !central) continue;
    const size_t base = at + (central ? 6 : 4);
    const size_t nameAt = at + (central ? 46 : 30);
    if (package.compare(nameAt, 18, "page1/graphics.w2d") != 0) continue;
    package[base + 4] = 8;
    package.replace(base + 18, 4, dwftest::i32(std::int64_t(10) << 20));
    ++patched;
  }
  ASSERT_EQ(patched, 2) << "the page's local and central headers";
  file = nullptr;
  ASSERT_EQ(open(write("inflating.dwf", package), file), eOk);
  ASSERT_EQ(file->itemCount(), 1);
  drawtest::Recorder recorder;
  recorder.context.database = m_db.get();
  file->itemAt(0)->drawInViewport(&recorder.viewport, OdDbUnderlayDrawParams());
  EXPECT_TRUE(only(recorder.log.calls, "polyline").empty());
}

TEST_F(DwfUnderlayTest, SharedSamplePageDraws) {
  const std::string path = corpus::root() + "/drawings/ezdxf_underlay.dwf";
  if (!std::ifstream(path)) GTEST_SKIP() << "the shared sample drawings are absent";
  OdDbUnderlayFilePtr file;
  ASSERT_EQ(open(path, file), eOk);
  ASSERT_GE(file->itemCount(), 1);
  OdDbUnderlayItemPtr item = file->itemAt(0);
  OdGeFlatPoint low, high;
  item->contentExtents(low, high);
  EXPECT_LT(low.x, high.x);
  EXPECT_LT(low.y, high.y);
  drawtest::Recorder recorder;
  recorder.context.database = m_db.get();
  item->drawInViewport(&recorder.viewport, OdDbUnderlayDrawParams());
  // Its lines have widths: they come as filled bands.
  EXPECT_FALSE(only(recorder.log.calls, "polygon").empty());
  EXPECT_FALSE(only(recorder.log.calls, "raster").empty());
}

// The host drawing of tests/data/dwf with the sample page beside it: its reference draws the page.
TEST_F(DwfUnderlayTest, HostDrawingDrawsItsUnderlayPage) {
  const std::string sample = corpus::root() + "/drawings/ezdxf_underlay.dwf";
  if (!std::ifstream(sample)) GTEST_SKIP() << "the shared sample drawings are absent";
  fs::copy_file(sample, m_folder / "ezdxf_underlay.dwf");
  fs::copy_file(fs::path(RASTOVA_FIXTURE_DIR) / "dwf" / "underlay_host.dxf", m_folder / "underlay_host.dxf");
  // The converter's own search finds the page beside the host drawing.
  OdStaticRxObject<ExHostAppServices> services;
  OdDbDatabasePtr host = dbtest::loadDrawingFile((m_folder / "underlay_host.dxf").string(), &services);
  ASSERT_FALSE(host.isNull());
  drawtest::Recorder recorder;
  recorder.context.database = host.get();
  int references = 0;
  dbtest::forEachBlockEntity(host.get(), [&](const std::string&, const OdDbObjectPtr& entity) {
    if (!entity->classDescriptor() || entity->classDescriptor()->className() != OD_T("AcDbDwfReference")) return;
    ++references;
    recorder.drawNested(entity.get());
  });
  EXPECT_EQ(references, 1);
  // The page is drawn inside the stored rectangle, at the reference's scale, then framed.
  ASSERT_GE(recorder.log.clips.size(), 2u);
  const OdGeFlatPointArray& clip = recorder.log.clips[0].points;
  ASSERT_EQ(clip.size(), 2u);
  EXPECT_EQ(clip[1].x, 63.27);
  EXPECT_EQ(clip[1].y, 41.98);
  ASSERT_FALSE(recorder.log.stackedMatrices.empty());
  EXPECT_NEAR(recorder.log.stackedMatrices[0].largestAxisScale(), 1.0, 1e-12);
  // The page's lines are wide (filled bands); the frame of the clip, in the page's units, is the
  // last polyline.
  EXPECT_FALSE(only(recorder.log.calls, "polygon").empty());
  const std::vector<std::string> lines = only(recorder.log.calls, "polyline");
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines.back(),
            "polyline (-5,-17.76,0) (-5,41.98,0) (63.27,41.98,0) (63.27,-17.76,0) (-5,-17.76,0) n=none m=-1");
}

}  // namespace dwf_underlay_test
