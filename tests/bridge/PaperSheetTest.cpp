// A paper layout draws its sheet: the paper filled in the context's colour, its border and the
// printable area, only through the drawing context of a database and only when the sheet shows;
// an application's paper extension may take over each part.

#include <algorithm>
#include <string>
#include <vector>

#include "bridge/layout/OdLayoutZoom.h"
#include "layouts/OdDbLayoutPaperPE.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "tests/bridge/LayoutTestSupport.h"
#include "tests/bridge/ViewTestSupport.h"
#include "tests/entities/DrawRecordingFake.h"

namespace bridge_paper_sheet_test {

using namespace layouthelpertest;

// Traits that also log the colour index and the draw flags, and keep the flags.
class SheetTraits : public drawtest::RecordingTraits {
 public:
  explicit SheetTraits(drawtest::Log& log) : RecordingTraits(log), m_log(log) {}
  void assignColorIndex(OdUInt16 index) override { m_log.add("index " + std::to_string(index)); }
  void assignDrawFlags(OdUInt32 drawFlags) override {
    flags = drawFlags;
    m_log.add("flags " + drawtest::hex(drawFlags));
  }
  OdUInt32 currentDrawFlags() const override { return flags; }
  OdUInt32 flags = 0x4;

 private:
  drawtest::Log& m_log;
};

// The recorder's world draw through another context (none when null).
class SheetDraw : public drawtest::RecordingWorldDraw {
 public:
  SheetDraw(drawtest::Recorder& recorder, SheetTraits& traits) : RecordingWorldDraw(recorder), m_traits(traits) {}
  OdGiContext* drawContext() const override { return context; }
  OdGiSubEntityTraits* entityTraits() const override { return &m_traits; }
  OdGiContext* context = nullptr;

 private:
  SheetTraits& m_traits;
};

// Takes over the parts it is told to and logs what it was given.
class PaperExtension : public OdDbLayoutPaperPE {
 public:
  bool drawPaper(const OdDbLayout*, OdGiWorldDraw*, const OdGePoint3d* corners) override {
    return take("paper", takePaper, corners);
  }
  bool drawBorder(const OdDbLayout*, OdGiWorldDraw*, const OdGePoint3d* corners) override {
    return take("border", takeBorder, corners);
  }
  bool drawMargins(const OdDbLayout*, OdGiWorldDraw*, const OdGePoint3d* corners) override {
    return take("margins", takeMargins, corners);
  }
  bool takePaper = false, takeBorder = false, takeMargins = false;
  std::vector<std::string> asked;

 private:
  bool take(const char* part, bool taken, const OdGePoint3d* corners) {
    asked.push_back(std::string(part).append(" ").append(drawtest::pts(4, corners)));
    return taken;
  }
};

class PaperSheet : public GraphicsDatabaseFixture {
 protected:
  void SetUp() override {
    GraphicsDatabaseFixture::SetUp();
    // Blue, kept with red in the low byte.
    m_context.setPaletteBackgroundColor(0x00FF0000u);
  }
  OdDbLayoutPtr paperLayout(OdDb::OpenMode mode = OdDb::kForRead) {
    OdDbBlockTableRecordPtr paper(m_db->idOfPaperSpace().fetchObjectOrThrow(OdDb::kForRead).get());
    return OdDbLayoutPtr(paper->layoutId().fetchObjectOrThrow(mode).get());
  }
  // An A4 sheet in millimetres with unequal margins and a plot origin.
  OdDbPlotSettingsImpl* a4(OdDbLayout* layout) {
    OdDbPlotSettingsImpl* data = OdDbPlotSettingsImpl::getImpl(layout);
    data->m_paperUnits = 1;
    data->m_paperWidth = 297, data->m_paperHeight = 210;
    data->m_leftMargin = 5, data->m_bottomMargin = 10, data->m_rightMargin = 15, data->m_topMargin = 20;
    data->m_plotOriginX = 2, data->m_plotOriginY = 3;
    data->m_plotRotation = 0;
    data->m_plotType = 5;
    data->m_plotLayoutFlags = OdDbPlotSettingsImpl::kDefaultPlotLayoutFlags;
    return data;
  }
  drawtest::Log draw(const OdDbLayout* layout, OdGiContext* context, OdUInt32 drawFlags = 0x4) {
    drawtest::Recorder recorder;
    OdStaticRxObject<SheetTraits> traits(recorder.log);
    traits.flags = drawFlags;
    OdStaticRxObject<SheetDraw> world(recorder, traits);
    world.context = context;
    recorder.regeneration = regeneration;
    EXPECT_TRUE(layout->produceWorldGeometry(&world));
    EXPECT_EQ(traits.flags, drawFlags) << "the draw flags are restored";
    return recorder.log;
  }
  OdInt32 regeneration = kGiRegenStandardDisplay;
};

TEST_F(PaperSheet, PaperBorderAndPrintableArea) {
  OdDbLayoutPtr layout = paperLayout(OdDb::kForWrite);
  a4(layout.get());
  const std::string paper = "polygon (-7,-13,0) (-7,197,0) (290,197,0) (290,-13,0)";
  const std::vector<std::string> expected = {"flags 00000084",
                                             "lineweight 0",
                                             "fill 1",
                                             "color C20000FF",
                                             "linetype null",
                                             paper,
                                             "fill 2",
                                             "index 7",
                                             paper,
                                             "polygon (-2,-3,0) (-2,177,0) (275,177,0) (275,-3,0)",
                                             "flags 00000004"};
  EXPECT_EQ(draw(layout.get(), &m_context).calls, expected);
  // Traits that carry the flag already are left alone at both ends.
  EXPECT_TRUE(draw(layout.get(), &m_context, 0x80).only("flags").empty());
}

// The outline follows the units, the rotation and the scale of the plot settings.
TEST_F(PaperSheet, OutlineFollowsUnitsRotationAndScale) {
  struct Case {
    const char* name;
    void (*adjust)(OdDbPlotSettingsImpl*);
    const char* paper;
    const char* printable;
  };
  const Case cases[] = {
      {"quarter turn", [](OdDbPlotSettingsImpl* d) { d->m_plotRotation = 1; },
       "polygon (-23,-7,0) (-23,290,0) (187,290,0) (187,-7,0)", "polygon (-3,-2,0) (-3,275,0) (177,275,0) (177,-2,0)"},
      {"inches",
       [](OdDbPlotSettingsImpl* d) {
         d->m_paperUnits = 0;
         d->m_paperWidth = 254, d->m_paperHeight = 127;
         d->m_leftMargin = d->m_bottomMargin = d->m_rightMargin = d->m_topMargin = 25.4;
         d->m_plotOriginX = d->m_plotOriginY = 0;
       },
       "polygon (-1,-1,0) (-1,4,0) (9,4,0) (9,-1,0)", "polygon (0,0,0) (0,3,0) (8,3,0) (8,0,0)"},
      {"custom scale one to two",
       [](OdDbPlotSettingsImpl* d) {
         d->m_plotLayoutFlags &= ~OdUInt16(OdDbPlotSettingsImpl::kUseStandardScale);
         d->m_customScaleNumerator = 1, d->m_customScaleDenominator = 2;
       },
       "polygon (-14,-26,0) (-14,394,0) (580,394,0) (580,-26,0)",
       "polygon (-4,-6,0) (-4,354,0) (550,354,0) (550,-6,0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbLayoutPtr layout = paperLayout(OdDb::kForWrite);
    c.adjust(a4(layout.get()));
    const std::vector<std::string> polygons = draw(layout.get(), &m_context).only("polygon");
    ASSERT_EQ(polygons.size(), 3u);
    EXPECT_EQ(polygons[0], c.paper);
    EXPECT_EQ(polygons[1], c.paper);
    EXPECT_EQ(polygons[2], c.printable);
  }
}

TEST_F(PaperSheet, NothingIsDrawnWhereTheSheetDoesNotShow) {
  drawtest::Recorder other;
  struct Case {
    const char* name;
    OdGiContext* context;
    OdInt32 regeneration;
    bool plotGeneration;
    OdInt16 plotType;
  };
  const Case cases[] = {
      {"no context", nullptr, kGiRegenStandardDisplay, false, 5},
      {"a context of no database", &other.context, kGiRegenStandardDisplay, false, 5},
      {"regeneration kind 7", &m_context, 7, false, 5},
      {"plot generation", &m_context, kGiRegenStandardDisplay, true, 5},
      {"plot type past the layout", &m_context, kGiRegenStandardDisplay, false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbLayoutPtr layout = paperLayout(OdDb::kForWrite);
    a4(layout.get())->m_plotType = c.plotType;
    m_context.setPlotGenerationFlag(c.plotGeneration);
    regeneration = c.regeneration;
    EXPECT_TRUE(draw(layout.get(), c.context).calls.empty());
  }
  m_context.setPlotGenerationFlag(false);
}

TEST_F(PaperSheet, PaperExtensionTakesOverWhatItDraws) {
  OdStaticRxObject<PaperExtension> extension;
  extension.takeBorder = true;
  OdDbLayout::desc()->addExtension(OdDbLayoutPaperPE::desc(), &extension);
  OdDbLayoutPtr layout = paperLayout(OdDb::kForWrite);
  a4(layout.get());
  const drawtest::Log log = draw(layout.get(), &m_context);
  OdDbLayout::desc()->removeExtension(OdDbLayoutPaperPE::desc());

  const std::string paper = "(-7,-13,0) (-7,197,0) (290,197,0) (290,-13,0)";
  const std::string printable = "(-2,-3,0) (-2,177,0) (275,177,0) (275,-3,0)";
  EXPECT_EQ(extension.asked, (std::vector<std::string>{"paper " + paper, "border " + paper, "margins " + printable}));
  // The border was the extension's: the sheet drew the paper and the printable area only.
  EXPECT_EQ(log.only("polygon"), (std::vector<std::string>{"polygon " + paper, "polygon " + printable}));
  EXPECT_TRUE(log.only("index").empty());
}

// Through the paper layout helper the overall view shows the sheet, though the paper space block
// holds nothing.
TEST_F(PaperSheet, OverallViewShowsTheSheet) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  a4(paperLayout(OdDb::kForWrite).get());
  m_device = newRecordingDevice();
  m_helper = buildViewsForLayout(paperLayout()->ownId(), m_device.get(), &m_context);
  ASSERT_EQ(m_device->viewCount(), 1);
  m_helper->updateDevice(nullptr);
  EXPECT_GE(recordingView(m_device->viewByIndex(0))->geometry.primitives, 3);
}

// Zoomed to its extents, a paper layout's picture holds its whole sheet as well as what it draws: a
// drawing border inside the paper's lower left leaves the paper's right and top in view, and a line
// beyond the paper stays in view too.
TEST_F(PaperSheet, ZoomToExtentsHoldsTheWholePaper) {
  addFloatingViewport(297, 210, OdGePoint3d(148.5, 105, 0), true);
  a4(paperLayout(OdDb::kForWrite).get());
  m_db->setTILEMODE(0);
  struct Case {
    const char* name;
    OdGePoint3d from, to;  // a line in paper space
    OdGePoint3d low, high;  // the box the view fits
  };
  const Case cases[] = {
      {"inside the paper", OdGePoint3d(0, 0, 0), OdGePoint3d(200, 150, 0), OdGePoint3d(-7, -13, 0),
       OdGePoint3d(290, 197, 0)},
      {"beyond it", OdGePoint3d(0, 0, 0), OdGePoint3d(400, 150, 0), OdGePoint3d(-7, -13, 0), OdGePoint3d(400, 197, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OdDbObjectId line = addLine(c.from, c.to, true);
    m_device = newRecordingDevice();
    m_helper = buildViewsForLayout(paperLayout()->ownId(), m_device.get(), &m_context);
    ASSERT_GE(m_device->viewCount(), 1);
    zoomLayoutToExtents(OdGsDCRect{0, 0, 800, 600}, m_helper.get(), m_db.get(), true);
    OdGsViewImpl* view = m_device->viewByIndex(0);
    const double width = c.high.x - c.low.x, height = c.high.y - c.low.y;
    EXPECT_TRUE(
        viewtest::nearPoint(view->lookAtPoint(), OdGePoint3d(c.low.x + width / 2, c.low.y + height / 2, 0), 1e-6));
    // The picture is wider than high by 4 to 3: the wider of the two fits.
    EXPECT_TRUE(
        viewtest::near(viewExtensionOf(view)->fetchFieldWidth(view), std::max(width, height * 4.0 / 3.0), 1e-6));
    m_helper = nullptr;
    m_device = nullptr;
    line.fetchObjectOrThrow(OdDb::kForWrite)->setErasedState(true);
  }
}

}  // namespace bridge_paper_sheet_test
