// The wizard's owner-drawn controls and its link label: colour swatches from the palette (indices
// outside it clamped), the Help button's menu and its drawing, gradients, flashing and links.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "devices/gdi/ColorIndexPalette.h"
#include "app/wizard/CWizardDialogs.h"
#include "platform/gdi/GdiBitmap.h"
#include "platform/gdi/GdiMemoryDC.h"
#include "platform/ui/ComboBox.h"
#include "platform/ui/Menu.h"
#include "platform/ui/Static.h"
#include "platform/ui/UserDraw.h"
#include "tests/app/wizard/WizardTestSupport.h"

namespace app_wizard_controls_test {

namespace {

using wizardtest::RecordingDriver;
using wizardtest::Wizard;

// A 32-bit bitmap selected into a memory context, filled beforehand with 0x123456. A pixel that
// still reads 0x123456 after drawing was left alone, so a test can tell "not painted" from
// "painted black".
struct Canvas {
  GdiMemoryDC dc;
  std::shared_ptr<GdiBitmap> bitmap;
  Canvas(int width, int height) {
    GdiBitmapInfo32 info;
    info.header.width = width;
    // The negative height makes the bitmap top-down, so y counts from the top edge as the item
    // rectangles below do.
    info.header.height = -height;
    info.header.bitCount = 32;
    bitmap = GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) bitmap->setPixel(x, y, 0x123456);
    dc.selectObject(bitmap);
  }
  GdiColorRef at(int x, int y) const { return dc.getPixel(x, y); }
};

// A paint context that counts what reaches it.
class CountingDC : public GdiMemoryDC {
 public:
  int fills = 0, texts = 0, blits = 0;
  // Each override counts the call and then lets the base class draw, so a test can check both the
  // number of calls and the resulting pixels.
  bool fillRect(const GdiRect& rect, const std::shared_ptr<GdiBrush>& brush) override {
    ++fills;
    return GdiMemoryDC::fillRect(rect, brush);
  }
  bool extTextOutW(std::int32_t x, std::int32_t y, std::uint32_t options, const GdiRect* rect, const char16_t* text,
                   std::uint32_t count, const std::int32_t* dx) override {
    ++texts;
    return GdiMemoryDC::extTextOutW(x, y, options, rect, text, count, dx);
  }
  bool bitBlt(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height, const GdiDC* source,
              std::int32_t sourceX, std::int32_t sourceY, std::uint32_t rop) override {
    ++blits;
    return GdiMemoryDC::bitBlt(x, y, width, height, source, sourceX, sourceY, rop);
  }
};

}  // namespace

TEST(WizardControlsTest, ColourListItemsAreSwatchesOfThePalette) {
  Wizard w(false);
  ASSERT_TRUE(w.sheet.create(nullptr));
  w.settings.ConverFolder = wizardtest::kThereFolder;
  w.nextUntil(3);
  ui::ComboBox* combo = w.sheet.outFormatPage().comboBox(1019);
  ASSERT_NE(combo, nullptr);
  ASSERT_NE(combo->handler(), nullptr);
  // Item height 16: the swatch runs from (3, 3) to (13, 13), framed in black.
  struct Case {
    int item;
    GdiColorRef inside;
  };
  // Colours read blue, green, red from the high byte down, so 0xFF0000 is blue and 0x0000FF red.
  // Item 300 lies past the end and takes entry 255; item -5 must draw nothing, so the canvas keeps
  // its 0x123456.
  for (const Case c : {Case{7, 0xFFFFFF}, Case{5, 0xFF0000}, Case{1, 0x0000FF}, Case{300, g_colorIndexPalette[255]},
                       Case{-5, 0x123456}}) {
    SCOPED_TRACE(c.item);
    // Each case gets a fresh canvas, so a swatch drawn for one item cannot satisfy the check of
    // the next.
    Canvas canvas(60, 16);
    ui::DrawItemInfo item;
    item.ctlType = ui::ODT_COMBOBOX;
    item.itemId = c.item;
    item.rcItem = GdiRect{0, 0, 60, 16};
    combo->handler()->drawItem(*combo, item, canvas.dc);
    EXPECT_EQ(canvas.at(8, 8), c.inside);
    // The black frame is looked for on the swatch's left edge (x 3) and top edge (y 3), and only
    // where a swatch is expected at all.
    if (c.item >= 0) {
      EXPECT_EQ(canvas.at(3, 8), 0u);
      EXPECT_EQ(canvas.at(8, 3), 0u);
    }
  }
  // Item 0 stands for the background: its swatch is hatched over the upper-right half only.
  Canvas canvas(60, 16);
  ui::DrawItemInfo item;
  item.ctlType = ui::ODT_COMBOBOX;
  item.itemId = 0;
  item.rcItem = GdiRect{0, 0, 60, 16};
  combo->handler()->drawItem(*combo, item, canvas.dc);
  // The two points mirror each other across the diagonal from (3, 3) to (13, 13): (10, 5) lies
  // above it and is hatched black, (5, 10) lies below it and keeps the canvas colour.
  EXPECT_EQ(canvas.at(10, 5), 0u);
  EXPECT_EQ(canvas.at(5, 10), 0x123456u);
}

TEST(WizardControlsTest, SwatchIndicesAreClampedIntoThePalette) {
  CColorStatic swatch;
  swatch.setColorIndex(-1);
  // The swatch keeps -1 as a value of its own and raises anything lower to it, so its range is -1
  // to 255. paletteColor clamps to 0 to 255 instead, which is why -1 gives entry 0 there.
  EXPECT_EQ(swatch.colorIndex(), -1);
  swatch.setColorIndex(-7);
  EXPECT_EQ(swatch.colorIndex(), -1);
  swatch.setColorIndex(5);
  EXPECT_EQ(swatch.colorIndex(), 5);
  swatch.setColorIndex(999);
  EXPECT_EQ(swatch.colorIndex(), 255);
  EXPECT_EQ(paletteColor(5), 0xFF0000u);
  EXPECT_EQ(paletteColor(1000), g_colorIndexPalette[255]);
  EXPECT_EQ(paletteColor(-1), g_colorIndexPalette[0]);
}

// The about box shows no link that leads nowhere: its labels are hidden, clicking them opens nothing.
TEST(WizardControlsTest, HelpButtonMenuOpensTheAboutBoxWithoutDeadLinks) {
  RecordingDriver driver;
  std::vector<std::string> opened;
  bool menuStateOpen = false;
  // The menu callback is set up before the wizard exists, so it reaches it through this pointer,
  // which is filled in before the click that opens the menu.
  Wizard* wizard = nullptr;
  driver.menu = [&](const ui::Menu& menu) {
    EXPECT_EQ(menu.itemCount(), 3);
    // The open state is sampled while the menu is up; once the click returns it is already false
    // again, as checked at the end.
    menuStateOpen = wizard->sheet.helpButton().menuOpen();
    // The driver's answer is the command picked from the menu; 108 must lead to the dialog with
    // template 100.
    return 108;
  };
  driver.shell = [&](const std::string& target, const std::string&) {
    opened.push_back(target);
    return true;
  };
  int aboutShown = 0;
  driver.modal = [&](ui::Dialog& dialog) {
    ASSERT_EQ(dialog.templateId(), 100);
    ++aboutShown;
    auto& about = dynamic_cast<CAboutDlg&>(dialog);
    EXPECT_EQ(about.mailLink().linkType(), CLabel::kNoLink);
    EXPECT_EQ(about.webLink().linkType(), CLabel::kNoLink);
    for (int id : {1024, 1013}) {
      EXPECT_FALSE(about.item(id)->style() & ui::WS_VISIBLE);
      EXPECT_EQ(about.item(id)->text(), "");
      // The click goes straight to the label's handler, since a hidden control gets none from a
      // user. Any link still active would show up in the opened list.
      about.item(id)->handler()->onLButtonDown(*about.item(id), GdiPoint{1, 1});
    }
    dialog.sendCommand(ui::IDOK);
  };
  uitest::DriverScope scope(driver);
  Wizard w;
  wizard = &w;
  ui::Button* help = w.sheet.button(1014);
  ASSERT_NE(help, nullptr);
  // Menu, command and about box all run inside this one call, so their results can be checked
  // right after it.
  help->handler()->onLButtonDown(*help, GdiPoint{2, 2});
  EXPECT_TRUE(menuStateOpen);
  EXPECT_FALSE(w.sheet.helpButton().menuOpen());
  EXPECT_EQ(aboutShown, 1);
  EXPECT_TRUE(opened.empty());
}

TEST(WizardControlsTest, DisabledHelpButtonDrawsGreyWithABlackTip) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  Wizard w;
  ui::Button* help = w.sheet.button(1014);
  Canvas canvas(80, 22);
  ui::DrawItemInfo item;
  item.ctlType = ui::ODT_BUTTON;
  item.itemState = ui::ODS_DISABLED;
  item.rcItem = GdiRect{0, 0, 80, 22};
  // The control's own drawing is called directly with the disabled state in the item; the button
  // itself is not disabled.
  w.sheet.helpButton().drawItem(*help, item, canvas.dc);
  // The arrow part is the 16 pixels right of the separator at 80 - 2 - 16.
  const int tipX = (62 + 78) / 2;
  const int tipY = (2 + 20) / 2;
  EXPECT_EQ(canvas.at(tipX, tipY), 0u);
  // Three rows above the tip the arrow is grey both at its centre, (70, 8), and three pixels to
  // the left, (67, 8): it widens upwards from a tip pointing down.
  EXPECT_EQ(canvas.at(tipX, tipY - 3), ui::sysColor(ui::COLOR_GRAYTEXT));
  EXPECT_EQ(canvas.at(tipX - 3, tipY - 3), ui::sysColor(ui::COLOR_GRAYTEXT));
  EXPECT_EQ(canvas.at(62, 10), ui::sysColor(ui::COLOR_BTNSHADOW));
}

TEST(WizardControlsTest, LabelGradientFlashAndLinks) {
  // 100 bands asked of a label 50 pixels wide: 50 one-pixel bands from the first colour on.
  Canvas canvas(50, 4);
  // With 50 bands each step adds a fiftieth of the difference, (4, 2, 1). Band 49 is therefore
  // (196, 98, 49), and the end colour (200, 100, 50) itself is never reached.
  CLabel::fillGradient(canvas.dc, GdiRect{0, 0, 50, 4}, gdiRgb(0, 0, 0), gdiRgb(200, 100, 50), 100);
  EXPECT_EQ(canvas.at(0, 0), gdiRgb(0, 0, 0));
  EXPECT_EQ(canvas.at(1, 0), gdiRgb(4, 2, 1));
  EXPECT_EQ(canvas.at(49, 2), gdiRgb(196, 98, 49));

  RecordingDriver driver;
  std::vector<std::string> opened;
  driver.shell = [&](const std::string& target, const std::string&) {
    opened.push_back(target);
    return true;
  };
  uitest::DriverScope scope(driver);
  CAboutDlg about;
  ASSERT_TRUE(about.create(nullptr));
  std::vector<int> notified;
  about.onNotify(1013, CLabel::labelLinkClicked, [&](const ui::NotifyInfo& info) { notified.push_back(info.idFrom); });
  ui::Window* web = about.item(1013);
  CLabel& label = about.webLink();
  // With the second flag false a click opens the target; with it true the click notifies the
  // dialog instead. Two clicks must thus give exactly one opening and one notification, although
  // the target stays set for both.
  label.setLink(true, false);
  label.setLinkTarget("https://elsewhere.example.org");
  label.onLButtonDown(*web, GdiPoint{1, 1});
  label.setLink(true, true);
  label.onLButtonDown(*web, GdiPoint{1, 1});
  EXPECT_EQ(opened, std::vector<std::string>{"https://elsewhere.example.org"});
  EXPECT_EQ(notified, std::vector<int>{1013});
  // A static control reports mouse clicks only with this style, so making the label a link has to
  // set it.
  EXPECT_TRUE(web->style() & ui::SS_NOTIFY);

  label.flashText(true);
  EXPECT_EQ(label.flashMode(), CLabel::kFlashText);
  EXPECT_FALSE(label.flashState());
  // The timer handler is called by hand, so the flash state flips without waiting for a real
  // timer.
  label.onTimer(*web, CLabel::kFlashTimer);
  EXPECT_TRUE(label.flashState());
  label.flashText(false);
  EXPECT_EQ(label.flashMode(), CLabel::kNoFlash);
  about.destroy();
}

// An opaque label is painted into a bitmap of its own and copied onto the paint context in one
// transfer; a transparent one is drawn straight onto it.
TEST(WizardControlsTest, AnOpaqueLabelIsPaintedThroughItsBitmap) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  CAboutDlg about;
  ASSERT_TRUE(about.create(nullptr));
  ui::Window* web = about.item(1013);
  CLabel& label = about.webLink();
  const GdiRect client = web->clientRect();
  // The bitmap below takes its size from this rectangle, so an empty label would leave nothing to
  // paint on.
  ASSERT_GT(client.right - client.left, 0);
  label.setBkColor(gdiRgb(10, 200, 30), 0, false);
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent);
    label.setTransparent(transparent);
    CountingDC paint;
    GdiBitmapInfo32 info;
    info.header.width = client.right - client.left;
    info.header.height = client.bottom - client.top;
    info.header.bitCount = 32;
    paint.selectObject(GdiBitmap::createDIBSection(nullptr, info, gdi::DIB_RGB_COLORS));
    label.onPaint(*web, paint);
    EXPECT_EQ(paint.blits, transparent ? 0 : 1);
    // This holds in both passes: the opaque label's background is filled in its own bitmap, and
    // the transparent one has no background to fill.
    EXPECT_EQ(paint.fills, 0);
    // Nothing of the opaque label's drawing reaches the paint context but the copy.
    if (!transparent) {
      EXPECT_EQ(paint.texts, 0);
    }
    // The new bitmap starts out as zeros. The corner stays 0 under the transparent label and takes
    // the background colour, by way of the copy, under the opaque one.
    EXPECT_EQ(paint.getPixel(0, 0), transparent ? 0u : gdiRgb(10, 200, 30));
  }
  about.destroy();
}

// Each setter of the label changes what it names and answers the label for chaining.
TEST(WizardControlsTest, LabelSettersChangeTheirOwnPart) {
  RecordingDriver driver;
  uitest::DriverScope scope(driver);
  CAboutDlg about;
  ASSERT_TRUE(about.create(nullptr));
  ui::Window* web = about.item(1013);
  ASSERT_NE(web, nullptr);
  CLabel& label = about.webLink();
  label.setSunken(true).setBorder(true);
  EXPECT_TRUE(web->exStyle() & ui::WS_EX_STATICEDGE);
  EXPECT_TRUE(web->style() & ui::WS_BORDER);
  label.setSunken(false).setBorder(false);
  EXPECT_FALSE(web->exStyle() & ui::WS_EX_STATICEDGE);
  EXPECT_FALSE(web->style() & ui::WS_BORDER);
  // Comparing addresses shows that the chain hands back the label itself and not a copy, so every
  // setter in it works on the same object.
  EXPECT_EQ(&label.setFontBold(true).setFontItalic(true).setFontUnderline(true), &label);
  // Weight 700 is bold and 400 normal in a logical font; italic and underline are flags of 0 or 1.
  EXPECT_EQ(label.logFont().weight, 700);
  EXPECT_EQ(label.logFont().italic, 1);
  EXPECT_EQ(label.logFont().underline, 1);
  label.setFontBold(false).setFontItalic(false).setFontUnderline(false);
  EXPECT_EQ(label.logFont().weight, 400);
  EXPECT_EQ(label.logFont().italic, 0);
  EXPECT_EQ(label.logFont().underline, 0);

  label.setFontName("Arial", 0);
  EXPECT_EQ(std::u16string(label.logFont().faceName), u"Arial");
  EXPECT_EQ(label.logFont().charSet, 0);
  label.setRotationAngle(90, true);
  // Logical fonts hold angles in tenths of a degree, so 90 degrees is stored as 900, for the line
  // of text and for its characters alike.
  EXPECT_EQ(label.logFont().escapement, 900);
  EXPECT_EQ(label.logFont().orientation, 900);
  label.setFontSize(12);
  EXPECT_NE(label.logFont().height, 0);
  // This is a copy: the label keeps its weight until setFont hands the changed font back.
  GdiLogFont replaced = label.logFont();
  replaced.weight = 300;
  label.setFont(replaced);
  EXPECT_EQ(label.logFont().weight, 300);

  // The setters are chained across types of setting; of the values given here only the text colour
  // is read back.
  label.setTextColor(gdiRgb(1, 2, 3)).setBkColor(gdiRgb(9, 9, 9), gdiRgb(0, 0, 0), true).setText3D(true, false);
  label.setText3DHiliteColor(gdiRgb(7, 7, 7)).setTransparent(false).setText("label");
  EXPECT_EQ(label.textColor(), gdiRgb(1, 2, 3));

  label.setMailLink(true, true);
  EXPECT_EQ(label.linkType(), CLabel::kMailLink);
  label.setMailLink(false, false);
  EXPECT_EQ(label.linkType(), CLabel::kNoLink);
  label.setLinkCursor(ui::CursorShape::kHand);
  label.flashBackground(true);
  EXPECT_EQ(label.flashMode(), CLabel::kFlashBackground);
  label.flashBackground(false);  // only stops the timer; flashing text switched off clears the mode
  EXPECT_EQ(label.flashMode(), CLabel::kFlashBackground);
  label.flashText(false);
  EXPECT_EQ(label.flashMode(), CLabel::kNoFlash);
  // The dialog was opened with create and not by a modal loop, so no button closes it and the test
  // destroys it itself.
  about.destroy();
}

}  // namespace app_wizard_controls_test
