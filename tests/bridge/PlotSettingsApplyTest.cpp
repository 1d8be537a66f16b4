// Plot settings of the current layout applied to a layout helper: the plot area and the device's
// output rectangle in points, rotation, and the scales that would divide by zero.

#include "bridge/layout/OdPlotSettingsApply.h"
#include "layouts/OdDbPlotSettingsImpl.h"
#include "runtime/errors/OdError.h"
#include "tests/bridge/LayoutTestSupport.h"
#include "tests/bridge/ViewTestSupport.h"

namespace bridge_plot_settings_apply_test {

using namespace layouthelpertest;
using namespace viewtest;

// One run of applyPlotSettings: the plot settings to store, then either the error expected or the
// two rectangles. When error is not eOk, area and output are not compared and stay empty.
struct Case {
  const char* name;
  bool standardScale;
  OdInt16 standardType;
  double numerator, denominator;
  OdInt16 plotType, rotation;
  double windowWidth;
  OdResult error;  // eOk: applies
  OdGsDCRect area, output;
  double originX = 0.0;  // the plot origin's x, in millimetres
};

class PlotSettingsApply : public GraphicsDatabaseFixture, public ::testing::WithParamInterface<Case> {};

// Stores the case in the current layout, builds the layout's views on a recording device, applies
// the settings and compares both the returned plot area and the rectangle the device was given.
TEST_P(PlotSettingsApply, AreaAndOutputRectangle) {
  const Case& c = GetParam();
  const OdDbObjectId layoutId = m_db->layoutIdOfCurrentSpace();
  {
    // The inner block ends the write access to the layout before the views are built from it.
    OdDbObjectPtr layout = layoutId.fetchObjectOrThrow(OdDb::kForWrite);
    OdDbPlotSettingsImpl* s = OdDbPlotSettingsImpl::getImpl(layout.get());
    s->m_paperWidth = 210, s->m_paperHeight = 297;
    s->m_leftMargin = s->m_bottomMargin = s->m_rightMargin = s->m_topMargin = 0;
    s->m_paperUnits = 1;
    // Both bits are cleared first, so nothing carries over from the layout's own flags; 0x10 alone
    // is set again, and only when the case wants a standard scale.
    s->m_plotLayoutFlags = OdUInt16((s->m_plotLayoutFlags & ~0x14u) | (c.standardScale ? 0x10u : 0u));
    s->m_standardScaleType = c.standardType;
    s->m_scaleFactor = 1.0;
    s->m_customScaleNumerator = c.numerator, s->m_customScaleDenominator = c.denominator;
    s->m_plotType = c.plotType, s->m_plotRotation = c.rotation;
    s->m_plotWindowLlX = s->m_plotWindowLlY = 0;
    s->m_plotWindowUrX = c.windowWidth, s->m_plotWindowUrY = 10;
    s->m_plotOriginX = c.originX;
  }
  m_device = newRecordingDevice();
  m_helper = buildViewsForLayout(layoutId, m_device.get(), &m_context);
  OdGsDCRect area;
  // A refused case must throw with the expected code; returning normally is recorded as a failure.
  if (c.error != eOk) {
    try {
      applyPlotSettings(area, m_helper.get(), m_db.get());
      ADD_FAILURE() << "applied";
    } catch (const OdError& e) {
      EXPECT_EQ(e.code(), c.error);
    }
    return;
  }
  applyPlotSettings(area, m_helper.get(), m_db.get());
  EXPECT_EQ(area.minX, c.area.minX);
  EXPECT_EQ(area.minY, c.area.minY);
  EXPECT_EQ(area.maxX, c.area.maxX);
  EXPECT_EQ(area.maxY, c.area.maxY);
  const OdGsDCRect& out = m_device->outputRect();
  EXPECT_EQ(out.minX, c.output.minX);
  EXPECT_EQ(out.minY, c.output.minY);
  EXPECT_EQ(out.maxX, c.output.maxX);
  EXPECT_EQ(out.maxY, c.output.maxY);
}

// The sheet of 210 x 297 mm in points, cut to whole numbers and not rounded: 210 / 25.4 * 72 =
// 595.3 gives 595, and 297 / 25.4 * 72 = 841.9 gives 841.
const OdGsDCRect kA4{0, 0, 595, 841};

// A numerator of 0 counts as 1, while a denominator of 0, or fitting to a window of no width, is
// an error. A half turn leaves the area alone and swaps the corners of the output, so a minimum
// above its maximum is a valid result there.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlotSettingsApply,
    ::testing::Values(Case{"LayoutOneToOne", false, 16, 1, 1, 5, 0, 0, eOk, kA4, kA4},
                      Case{"ZeroCustomScaleIsOne", false, 16, 0, 1, 5, 0, 0, eOk, kA4, kA4},
                      Case{"HalfTurn", false, 16, 1, 1, 5, 2, 0, eOk, kA4, OdGsDCRect{595, 841, 0, 0}},
                      Case{"ZeroDenominator", false, 16, 1, 0, 5, 0, 0, eInvalidInput, {}, {}},
                      Case{"FitIntoZeroWidthWindow", true, 0, 1, 1, 4, 0, 0, eInvalidInput, {}, {}},
                      // An origin beyond the integers: the plotted area and the output saturate.
                      Case{"OriginFarOff", false, 16, 1, 1, 0, 0, 0, eOk, OdGsDCRect{INT32_MAX, 0, 595, 25},
                           OdGsDCRect{INT32_MAX, 0, INT32_MAX, 25}, 1e12}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace bridge_plot_settings_apply_test
