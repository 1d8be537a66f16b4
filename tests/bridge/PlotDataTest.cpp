// The plot data of viewports and plot settings: the scale type mapping and what each class keeps.

#include "bridge/view/OdDbPlotDataImpl.h"
#include "layouts/OdDbPlotSettings.h"
#include "runtime/errors/OdError.h"
#include "tests/bridge/ViewTestSupport.h"

namespace bridge_plot_data_test {

using namespace viewtest;

// Tries the two conversion functions against each other, first where a type has one partner on the
// other side, then where several types fold into one and the way back loses the number.
TEST(PlotScaleTypes, ViewportAndPlotNumberings) {
  struct Case {
    int viewportType, plotType;
  };
  // Both directions where the mapping is one to one.
  const Case pairs[] = {{0, 0}, {3, 17}, {18, 32}, {19, 1}, {30, 12}, {31, 34}, {32, 13}, {34, 15}};
  for (const Case& c : pairs) {
    EXPECT_EQ(plotScaleTypeOfViewport(c.viewportType), c.plotType) << c.viewportType;
    EXPECT_EQ(viewportScaleTypeOfPlot(c.plotType), c.viewportType) << c.plotType;
  }
  // Viewport types 1 and 2 and numbers outside the table, negative ones included, fold into plot
  // type 16. Plot type 16 comes back as 2, so 35 goes to 16 and then to 2.
  for (int custom : {1, 2, 35, -4}) EXPECT_EQ(plotScaleTypeOfViewport(custom), 16) << custom;
  EXPECT_EQ(viewportScaleTypeOfPlot(16), 2);
  EXPECT_EQ(viewportScaleTypeOfPlot(40), 2);
  // Plot type 33 has no viewport type, and -1 keeps it apart from the custom answer 2.
  EXPECT_EQ(viewportScaleTypeOfPlot(33), -1);
}

class PlotData : public ViewDatabaseFixture {};

TEST_F(PlotData, ViewportScales) {
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  OdDbAbstractPlotDataPtr pd = plotDataOf(viewport.get());
  EXPECT_TRUE(pd->usesStandardScale(viewport.get()));
  EXPECT_EQ(pd->fetchStandardScale(viewport.get()), 16);
  // Type 33, which has no viewport type, still takes effect through the view height: a viewport 2
  // high then shows 2000.
  pd->assignStandardScale(viewport.get(), 33);
  EXPECT_NEAR(viewport->fetchViewHeight(), 1000.0 * viewport->fetchHeight(), 1e-9);
  pd->assignStandardScale(viewport.get(), 17);
  EXPECT_EQ(viewport->fetchStandardScale(), 3);
  EXPECT_EQ(pd->fetchStandardScale(viewport.get()), 17);
  EXPECT_THROW(pd->assignCustomScale(viewport.get(), 0.0), OdError);
  pd->assignModelLayoutPlot(viewport.get(), false);
  // The setter has no effect on a viewport: after false the answer is still true.
  EXPECT_TRUE(pd->isModelLayoutPlot(viewport.get()));
}

TEST_F(PlotData, PlotSettingsIgnoreScaleAndSheet) {
  OdDbBlockTableRecordPtr model(m_db->idOfModelSpace().fetchObjectOrThrow(OdDb::kForRead).get());
  OdDbObjectPtr layout = model->layoutId().fetchObjectOrThrow(OdDb::kForWrite);
  OdDbPlotSettingsPtr settings(layout.get());
  OdDbAbstractPlotDataPtr pd = plotDataOf(layout.get());
  const int type = pd->fetchStandardScale(layout.get());
  const OdString sheet = pd->fetchStyleSheetName(layout.get());
  // Picks a type other than the stored one, so an ignored setter can be told from one that wrote
  // the same value.
  pd->assignStandardScale(layout.get(), type == 5 ? 6 : 5);
  pd->assignStyleSheetName(layout.get(), OdString(OD_T("other.ctb")));
  EXPECT_EQ(pd->fetchStandardScale(layout.get()), type);
  EXPECT_EQ(pd->fetchStyleSheetName(layout.get()), sheet);
  // With mode 2 the id handed in is not kept, and it reads back null.
  pd->assignShadePlot(layout.get(), 2, model->layoutId());
  EXPECT_EQ(pd->fetchShadePlotMode(layout.get()), 2);
  EXPECT_TRUE(pd->fetchShadePlotId(layout.get()).isNull());
  // Mode 4 cannot be set through the call that takes no object id.
  EXPECT_THROW(pd->assignShadePlotMode(layout.get(), 4), OdError);
  // A copy into a viewport carries the mode and the hidden flag.
  pd->assignPlotsHidden(layout.get(), true);
  OdDbViewportPtr viewport = addFloatingViewport(4, 2);
  plotDataOf(viewport.get())->applyPlotDataFrom(viewport.get(), layout.get());
  EXPECT_EQ(viewport->fetchShadePlotMode(), 2);
  EXPECT_TRUE(viewport->hiddenPlotFlag());
}

}  // namespace bridge_plot_data_test
