// The plot settings validator plotting the extents: the extents of what the plot's view shows, as
// the view extension measures them, scale a fitted plot; a sheet's extents are fitted too.

#include <algorithm>

#include "database/blocks/OdDbBlockTableRecord.h"
#include "entities/curves/OdDbLine.h"
#include "layouts/OdDbLayout.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "layouts/OdDbPlotSettingsValidator.h"
#include "tests/bridge/LayoutTestSupport.h"

namespace bridge_plot_extents_test {

using layouthelpertest::GraphicsDatabaseFixture;

class PlotExtents : public GraphicsDatabaseFixture {
 protected:
  void addLine(const OdDbObjectId& blockId, const OdGePoint3d& from, const OdGePoint3d& to) {
    OdDbBlockTableRecordPtr block(blockId.fetchObject(OdDb::kForWrite).get());
    OdDbLinePtr line = OdDbLine::createObject();
    line->assignStartPoint(from);
    line->assignEndPoint(to);
    block->addEntity(line.get());
  }
  // The settings of the layout on an A4 landscape sheet in millimetres, not turned, fitted, plotting
  // the type.
  OdDbLayoutPtr fittedLayout(const OdChar* name, OdInt32 plotType, OdResult& result) {
    OdDbLayoutPtr layout(m_db->findLayoutByName(OdString(name)).fetchObject(OdDb::kForWrite).get());
    EXPECT_EQ(eOk, m_validator->assignPlotDevice(layout.get(), OdString(OD_T("None")),
                                                 OdString(OD_T("ISO_A4_(297.00_x_210.00_MM)"))));
    EXPECT_EQ(eOk, m_validator->assignPaperUnits(layout.get(), 1));
    m_validator->assignPlotRotation(layout.get(), 0);
    m_validator->assignStandardScaleIndex(layout.get(), 0);
    result = m_validator->assignPlotType(layout.get(), plotType);
    return layout;
  }
  void SetUp() override {
    GraphicsDatabaseFixture::SetUp();
    m_validator = newPlotSettingsValidator();
    m_validator->rebuildLists(nullptr);
  }
  void TearDown() override {
    m_validator = nullptr;
    GraphicsDatabaseFixture::TearDown();
  }
  OdDbPlotSettingsValidatorPtr m_validator;
};

// The model layout plotting its extents fits the 200 x 100 of its lines onto the printable 282 x
// 170 mm of the sheet; before, no extents were known and the scale stayed 1.
TEST_F(PlotExtents, TheModelLayoutsExtentsScaleAFittedPlot) {
  addLine(m_db->idOfModelSpace(), OdGePoint3d(0, 0, 0), OdGePoint3d(200, 100, 0));
  OdResult result = eNotApplicable;
  OdDbLayoutPtr layout = fittedLayout(OD_T("Model"), 1, result);
  ASSERT_EQ(eOk, result);
  double numerator = 0.0, denominator = 0.0;
  layout->fetchCustomScale(numerator, denominator);
  EXPECT_DOUBLE_EQ(1.0, numerator);
  EXPECT_NEAR(std::max(200.0 / 282.0, 100.0 / 170.0), denominator, 1e-9);
  EXPECT_NEAR(1.0 / denominator, layout->fetchScaleFactor(), 1e-12);
}

// A sheet plotting its extents is fitted by what its overall viewport shows; before, its plot data
// were left as they were.
TEST_F(PlotExtents, ASheetsExtentsScaleAFittedPlot) {
  const OdDbObjectId layoutId = m_db->findLayoutByName(OdString(OD_T("Layout1")));
  m_db->activateLayout(layoutId);
  addLine(m_db->idOfPaperSpace(), OdGePoint3d(0, 0, 0), OdGePoint3d(564, 170, 0));
  // The sheet's overall viewport is made with its views.
  m_device = layouthelpertest::newRecordingDevice();
  m_helper = buildViewsForLayout(layoutId, m_device.get(), &m_context);
  m_helper = nullptr;
  OdResult result = eNotApplicable;
  OdDbLayoutPtr layout = fittedLayout(OD_T("Layout1"), 1, result);
  ASSERT_EQ(eOk, result);
  double numerator = 0.0, denominator = 0.0;
  layout->fetchCustomScale(numerator, denominator);
  EXPECT_NEAR(2.0, denominator, 1e-9);
  EXPECT_NEAR(0.5, layout->fetchScaleFactor(), 1e-12);
}

}  // namespace bridge_plot_extents_test
