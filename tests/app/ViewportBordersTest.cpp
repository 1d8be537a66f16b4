// The viewport borders of the converter's device: with more than one view, each viewport view
// gets a border one pixel wide in the background's contrast colour and a sheet's own view none; a
// device of one view, as the conversion's fresh device of none, gets no border.

#include <gtest/gtest.h>

#include "app/CIMGOpenDwg.h"
#include "gi/interfaces/OdGiModule.h"
#include "gs/OdGsDevice.h"
#include "gs/OdGsModule.h"
#include "gs/view/OdGsViewImpl.h"
#include "runtime/rx/OdRxDynamicLinker.h"
#include "runtime/rx/RxInit.h"
#include "runtime/strings/OdString.h"

namespace app_viewport_borders_test {

TEST(ViewportBorders, ViewportViewsShowABorderInTheBackgroundsContrastColour) {
  CIMGOpenDwg settings;
  settings.startKit();
  loadGiModule();
  {
    OdGsModulePtr module = OdGsModulePtr::cast(dynamicLinker()->findOrLoadModule(OdString(OD_T("WinGDIIMG")), true));
    ASSERT_FALSE(module.isNull());
    struct Case {
      const char* name;
      bool modelSpace;
      int views, backColor;
      int firstBordered;  // views from here on show a border; none when past the last
      OdUInt32 border;
    } cases[] = {
        {"model space on white", true, 3, 7, 0, 0x000000},
        {"paper space on white: not the sheet", false, 3, 7, 1, 0x000000},
        {"paper space on black", false, 2, 0, 1, 0xFFFFFF},
        {"a single view", true, 1, 7, 1, 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      OdGsDevicePtr device = module->createDevice();
      ASSERT_FALSE(device.isNull());
      for (int i = 0; i < c.views; ++i) device->adoptView(device->makeView(nullptr, nullptr).get());
      settings.BackColor = c.backColor;
      settings.setupViews(device.get(), c.modelSpace);
      for (int i = 0; i < c.views; ++i) {
        OdGsViewImplPtr view = OdGsViewImplPtr::cast(device->viewByIndex(i));
        ASSERT_FALSE(view.isNull());
        EXPECT_EQ(view->isBorderShown(), i >= c.firstBordered) << "view " << i;
        if (i < c.firstBordered) continue;
        OdUInt32 color = 1;
        int width = 0;
        view->borderStyle(color, width);
        EXPECT_EQ(color, c.border) << "view " << i;
        EXPECT_EQ(width, 1) << "view " << i;
      }
    }
  }
  releaseGiModule();
  settings.stopKit();
}

}  // namespace app_viewport_borders_test
