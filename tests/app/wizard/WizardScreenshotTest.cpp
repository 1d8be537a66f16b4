// Pictures of every page of the wizard and of its two dialogs, for a person to look at: run under
// a display (xvfb-run) with RASTOVA_WIZARD_SHOTS naming the folder they go to. Skipped otherwise.

#include <gtest/gtest.h>

#include <QtGui/QGuiApplication>
#include <QtGui/QPixmap>
#include <QtGui/QScreen>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/wizard/CWizardDialogs.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdiplus/GpBitmap.h"
#include "platform/gdiplus/GpImageCodecs.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Edit.h"
#include "platform/ui/ListView.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_screenshot_test {

namespace {

bool savePng(const ui::Window& window, const std::string& path) {
  const std::shared_ptr<GdiBitmap> shot = window.snapshot();
  if (!shot) return false;
  GpBitmap picture(shot->width(), shot->height());
  if (!picture.ok()) return false;
  std::uint32_t* pixels = picture.premultipliedData();
  for (int y = 0; y < shot->height(); ++y)
    for (int x = 0; x < shot->width(); ++x) {
      const GdiColorRef c = shot->pixel(x, y);
      pixels[static_cast<std::size_t>(y) * shot->width() + x] =
          0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
    }
  return GpImageCodecs::save(picture, path, GpImageCodecs::findEncoder(u"image/png")) == GpStatus::kOk;
}

}  // namespace

TEST(WizardScreenshotTest, EveryPageAndDialog) {
  const char* folder = std::getenv("RASTOVA_WIZARD_SHOTS");
  if (!folder || !ui::hasDisplay()) GTEST_SKIP() << "set RASTOVA_WIZARD_SHOTS and run under a display for pictures";
  std::filesystem::create_directories(folder);
  const std::string out = folder;
  wizardtest::RecordingDriver driver;
  uitest::DriverScope scope(driver);
  wizardtest::Wizard w;
  // The input page moves on from a folder that is there only.
  const std::string drawings = out + "/drawings";
  std::filesystem::create_directories(drawings);
  w.settings.ConverFolder = drawings;
  // Step 6 moves on from a folder that can be made.
  w.settings.OutputFolder = out + "/pictures";
  w.settings.setShxFontFolders({"/usr/share/rastova/fonts/", "/home/user/shx/"});
  w.sheet.show(true);
  for (int index = 0; index < 8; ++index) {
    if (index > 0) w.next();
    ASSERT_EQ(w.sheet.currentIndex(), index);
    if (index == 4) w.sheet.penSettingPage().listView(1025)->setItemSelected(5, true);
    if (index == 7) {
      w.sheet.finishPage().appendLog("Convert file /home/user/drawings/house.dxf => ...");
      w.sheet.finishPage().appendLog(" \tfile /home/user/pictures/house.gif");
    }
    for (int i = 0; i < 5; ++i) ui::processPendingEvents();
    EXPECT_TRUE(savePng(w.sheet, out + "/page" + std::to_string(index) + ".png"));
  }
  // The background list open: a screenful of its 256 colours, scrolled.
  w.sheet.onBack();
  w.sheet.onBack();
  w.sheet.onBack();
  w.sheet.onBack();
  ui::ComboBox* background = w.sheet.outFormatPage().comboBox(1019);
  ASSERT_NE(background, nullptr);
  background->showDropDown(true);
  for (int i = 0; i < 10; ++i) ui::processPendingEvents();
  // The list is a window of its own: the screen is taken.
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(
      screen->grabWindow(0).copy(0, 0, 900, 700).save(QString::fromStdString(out + "/page3-background-list.png")));
  background->showDropDown(false);
  CPasswordDlg password;
  // A long path, as the prompt shows it.
  password.passwordPrompt =
      CPasswordDlg::shownDrawingName("/home/user/projects/2024/harbour-extension/phase-two/drawings/quay-wall.dwg");
  ASSERT_TRUE(password.create(nullptr));
  password.show(true);
  for (int i = 0; i < 5; ++i) ui::processPendingEvents();
  EXPECT_TRUE(savePng(password, out + "/password.png"));
  password.destroy();
  CAboutDlg about;
  ASSERT_TRUE(about.create(nullptr));
  about.show(true);
  for (int i = 0; i < 5; ++i) ui::processPendingEvents();
  EXPECT_TRUE(savePng(about, out + "/about.png"));
  about.destroy();
}

}  // namespace app_wizard_screenshot_test
