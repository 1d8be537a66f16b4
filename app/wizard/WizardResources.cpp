/*
 * Builds the wizard's dialogs, message texts and pictures in code and hands them to the
 * user-interface layer under the numbers from the header. registerWizardResources runs the three
 * parts once: dialog templates, then strings, then bitmaps drawn pixel by pixel. Templates refer
 * to pictures by number only, so they can be registered before the bitmaps exist. Dialogs, strings
 * and bitmaps are numbered separately: 138 is both a page and a string. Control numbers also
 * repeat from page to page, so a control is identified by its dialog and its number together.
 */
#include "app/wizard/WizardResources.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdi/GdiBitmap.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Resources.h"

namespace wizres {

namespace {

using namespace ui;

// Pages under the caption band fill what the band leaves of the placeholder.
constexpr int kPageWidth = 341;
// The sheet's placeholder is 163 high, so 124 leaves 39 for the caption band; change these heights
// together.
constexpr int kBandPageHeight = 124;

// Starts a page without a caption, as wide as the sheet's placeholder. The default height suits
// pages under the band; the welcome page passes 163 to fill the whole placeholder.
DialogTemplate pageTemplate(int height = kBandPageHeight) {
  DialogTemplate page;
  page.cx = kPageWidth;
  page.cy = height;
  page.fontFace = "Arial";
  return page;
}

// Clears the visible bit alone and leaves the other style bits as they are. The control stays in
// the template with its number and place, so it can still be found by that number.
void hide(ControlTemplate& control) { control.style &= ~WS_VISIBLE; }

// Each block fills its own local template and registers it as its last step, so nothing carries
// over from one dialog to the next. The four numbers after a control's id are its left, top, width
// and height.
void registerDialogs() {
  {
    DialogTemplate d;
    d.caption = "Rastova Converter 2015";
    d.cx = 341;
    d.cy = 191;
    d.fontFace = "Arial";
    d.defPushButton("Next", 12324, 217, 170, 50, 13);
    // Finish lies almost exactly over Next (218 to 268 against 217 to 267), so the two are
    // readable only when one of them is shown at a time.
    d.pushButton("Finish", 12325, 218, 170, 50, 13);
    d.pushButton("Back", 12323, 167, 170, 50, 13);
    d.pushButton("Cancel", IDCANCEL, 287, 170, 50, 13);
    d.ownerDrawButton("Help", kHelpButton, 9, 170, 52, 13);
    // This hidden, empty text only marks the area for the pages. It ends at 163, seven units above
    // the button row at 170.
    hide(d.ltext("", kPlaceholder, 0, 0, 341, 163));
    setDialogResource(kWizardSheet, d);
  }
  {
    DialogTemplate d = pageTemplate(163);
    d.bitmap(kWelcomeBitmap, IDC_STATIC, 0, 0, 101, 161);
    d.ltext("Welcome To Use Quenfel Rastova Converter 2015", 1005, 110, 10, 225, 10);
    d.ltext("This wizard will guide you to convert dwg/dxf files to bmp, jpg, tif, gif,png files.", IDC_STATIC, 110, 26,
            225, 18);
    d.groupBox("", IDC_STATIC, 108, 50, 228, 106);
    d.ltext(
        "* Start converting DWG/DXF to image files:\r\nA configuration file (*.qcf) will record your settings, "
        "please choose to create a new configuration file, or open up an previously saved configuration file.",
        IDC_STATIC, 114, 58, 216, 44);
    ControlTemplate& first = d.autoRadioButton("Create new configuration", 1001, 114, 104, 200, 10);
    // WS_GROUP starts the radio group here. The next button goes without it and so joins the same
    // group, which makes choosing one clear the other.
    first.style |= WS_GROUP | BS_FLAT;
    d.autoRadioButton("Open an existing configuration file(*.qcf)", 1002, 114, 118, 200, 10).style |= BS_FLAT;
    d.editText(1003, 114, 136, 160, 12, ES_AUTOHSCROLL);
    d.pushButton("&Browse", 1004, 280, 135, 50, 14);
    setDialogResource(kWelcomePage, d);
  }
  {
    DialogTemplate d = pageTemplate();
    d.ltext("Select a folder or file :", 1016, 20, 8, 200, 8);
    d.editText(1017, 20, 20, 250, 12, ES_AUTOHSCROLL);
    d.pushButton("&Browse", 1018, 276, 19, 50, 14);
    d.groupBox("Input File Type", IDC_STATIC, 20, 40, 306, 30);
    d.autoCheckBox("DWG Files", 1010, 30, 53, 70, 10);
    d.autoCheckBox("DXF Files", 1011, 120, 53, 70, 10);
    d.autoCheckBox("DWF Files", 1012, 210, 53, 70, 10);
    d.autoCheckBox("I only want to convert a single file", 1013, 20, 80, 250, 10);
    d.autoCheckBox("Include subdirectory", 1015, 20, 96, 250, 10);
    setDialogResource(kInputFilePage, d);
  }
  {
    DialogTemplate d = pageTemplate();
    d.ltext("Area", IDC_STATIC, 20, 12, 60, 8);
    // The height of 80 includes the opened list, so it may reach over the rows below. Without
    // CBS_SORT the items keep this order, and code that uses the selected index (Zoom Extents is
    // 0) depends on it.
    d.comboBox(1042, 90, 10, 150, 80, CBS_DROPDOWNLIST).items = {"Zoom Extents", "Last saved view", "Zoom All"};
    d.ltext("Layout", IDC_STATIC, 20, 32, 60, 8);
    d.comboBox(1067, 90, 30, 150, 100, CBS_DROPDOWNLIST).items = {"Model space", "Paper space", "Active layout",
                                                                  "Output by Layout Name", "All Layout"};
    d.ltext("Layout Name", 1038, 20, 52, 60, 8);
    d.editText(1037, 90, 50, 150, 12, ES_AUTOHSCROLL);
    d.etchedLine(IDC_STATIC, 20, 72, 306, 1);
    // Of these four hidden controls only the boxes have numbers of their own (1003 and 1033). The
    // labels share IDC_STATIC with the page's other labels and can't be picked out by number.
    hide(d.ltext("Arc quality", IDC_STATIC, 20, 82, 60, 8));
    hide(d.editText(1003, 90, 80, 40, 12));
    hide(d.ltext("Edge quality", IDC_STATIC, 150, 82, 60, 8));
    hide(d.editText(1033, 220, 80, 40, 12));
    setDialogResource(kInputAreaPage, d);
  }
  {
    DialogTemplate d = pageTemplate();
    d.ltext("File Format", IDC_STATIC, 20, 8, 48, 8);
    // The position is the index, from 0 for BMP to 6 for EMF, so a new format put in the middle
    // shifts those after it.
    d.comboBox(1022, 70, 6, 112, 100, CBS_DROPDOWNLIST).items = {
        "BMP (*.bmp)",  "JPEG (*.jpg)",     "GIF (*.gif)--Recommended", "PNG (*.png)",
        "TIFF (*.tif)", "MetaFile (*.wmf)", "MetaFile (*.emf)"};
    d.ltext("Options", IDC_STATIC, 190, 8, 32, 8);
    d.comboBox(1002, 224, 6, 106, 100, CBS_DROPDOWNLIST).items = {
        "LZW",    "CCITT Group 4 (2d) FAX", "CCITT Group 3 (1d) FAX", "CCITT Group 3 (1d) modified Huffman", "packBits",
        "Default"};
    d.ltext("Resolution", IDC_STATIC, 20, 26, 48, 8);
    d.editText(1030, 70, 24, 40, 12);
    d.ltext("DPI", IDC_STATIC, 114, 26, 20, 8);
    d.autoCheckBox("Output with pixel", 1010, 190, 25, 100, 10);
    d.ltext("Width mm", IDC_STATIC, 20, 44, 48, 8);
    d.editText(1003, 70, 42, 50, 12);
    d.ltext("Height mm", IDC_STATIC, 130, 44, 48, 8);
    d.editText(1031, 180, 42, 50, 12);
    d.ltext("Width pixel", IDC_STATIC, 20, 60, 48, 8);
    d.editText(1020, 70, 58, 50, 12);
    d.ltext("Height pixel", IDC_STATIC, 130, 60, 48, 8);
    d.editText(1021, 180, 58, 50, 12);
    d.ltext("Color Options", IDC_STATIC, 20, 78, 50, 8);
    // Runs on from the heading, which ends at 70, to 72 + 258 = 330, the right edge of the combo
    // boxes above and below.
    d.etchedLine(IDC_STATIC, 72, 82, 258, 1);
    d.ltext("Color Depth", IDC_STATIC, 20, 94, 48, 8);
    d.comboBox(1005, 70, 92, 112, 60, CBS_DROPDOWNLIST).items = {"256 Colors/True Colors", "256Gray", "White/Black"};
    d.ltext("Backgroud", IDC_STATIC, 190, 94, 40, 8);
    // An owner-drawn list leaves the painting of its items to the program. CBS_HASSTRINGS keeps
    // the texts in the control, so the painting code can still ask for them; without it only item
    // data would be stored.
    d.comboBox(1019, 232, 92, 98, 120, CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS).items = {
        "Black", "Red", "Yellow", "Green", "Cyan", "Blue", "Magenta", "White"};
    setDialogResource(kOutFormatPage, d);
  }
  {
    DialogTemplate d = pageTemplate();
    // LVS_SHOWSELALWAYS keeps the chosen row marked while the focus is in the width box or on
    // Modify.
    d.listView(1025, 20, 6, 150, 112, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER);
    d.ltext("Pen Color", IDC_STATIC, 190, 8, 60, 8);
    // With no text and a border this shows as a framed area under the Pen Color label.
    d.ltext("", 1026, 190, 20, 40, 18).style |= WS_BORDER;
    d.ltext("Pen Width", IDC_STATIC, 190, 46, 60, 8);
    // CBS_DROPDOWN, unlike the drop-down lists on the other pages, also accepts typed text. Code
    // that reads it must expect something other than a listed width, and an empty text too, since
    // the last entry is empty.
    d.comboBox(1005, 190, 58, 60, 120, CBS_DROPDOWN).items = {"0",   "0.18", "0.25", "0.35", "0.4", "0.5", "0.6", "0.7",
                                                              "0.8", "0.9",  "1",    "1.2",  "1.5", "2",   ""};
    d.pushButton("Modify", 1023, 256, 57, 50, 14);
    d.autoCheckBox("Use cad default lineweight.", 1010, 190, 84, 140, 10);
    setDialogResource(kPenSettingPage, d);
  }
  {
    DialogTemplate d = pageTemplate();
    d.ltext("Shx fonts directories:", IDC_STATIC, 20, 6, 200, 8);
    d.listView(1029, 20, 18, 240, 100, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER);
    d.pushButton("Add", 1027, 270, 18, 56, 14);
    d.pushButton("Remove", 1028, 270, 38, 56, 14);
    // Number 1010 is also a check box on the input file, output format and pen pages, so it must
    // be looked up on this page and not across the wizard.
    hide(d.autoCheckBox("Use true type fonts", 1010, 270, 60, 60, 10));
    setDialogResource(kFontSettingPage, d);
  }
  {
    DialogTemplate d = pageTemplate();
    d.ltext("Output Folder:", IDC_STATIC, 20, 8, 200, 8);
    d.editText(1003, 20, 20, 250, 12, ES_AUTOHSCROLL);
    d.pushButton("&Browse", 1018, 276, 19, 50, 14);
    d.ltext("Output File Name:", IDC_STATIC, 20, 42, 200, 8);
    // The text holds a line break, hence a height of 20 where the one-line button below has 10.
    // WS_GROUP ties the two buttons into one choice.
    d.autoRadioButton("Same as the drawing name with diffrent extension name\n e.g.  drawing1.dwg -->drawing1.jpg",
                      1008, 30, 54, 296, 20)
        .style |= WS_GROUP;
    d.autoRadioButton("Drawing name plus a postfix. e.g. drawing.dwg -->drawing120x80.gif", 1009, 30, 78, 296, 10);
    hide(d.ltext("Postfix", IDC_STATIC, 30, 96, 40, 8));
    hide(d.editText(1004, 72, 94, 60, 12));
    setDialogResource(kOutputFileNamePage, d);
  }
  {
    DialogTemplate d = pageTemplate();
    d.ltext("Please press \"Convert Now\"  to begin to convert...", IDC_STATIC, 20, 6, 200, 8);
    // The log is the batch's: it is read and copied, not typed into.
    d.editText(1012, 20, 18, 306, 72,
               ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_READONLY | WS_VSCROLL | WS_HSCROLL);
    // The status names the drawing below a folder of any length, and its count.
    d.ltext("", 1035, 20, 94, 306, 8).style |= SS_PATHELLIPSIS;
    d.pushButton("Convert Now!", 1032, 196, 106, 60, 14);
    d.pushButton("&Open Output Folder", 1034, 260, 106, 66, 14);
    setDialogResource(kFinishPage, d);
  }
  {
    DialogTemplate d;
    d.caption = "Password";
    d.cx = 217;
    d.cy = 98;
    d.fontFace = "MS Sans Serif";
    d.ltext("Enter password for the drawing:", IDC_STATIC, 7, 10, 125, 8);
    // Empty in the template, with room for several lines between the prompt and the password box:
    // it ends at 19 + 38 = 57, and the box starts at 60.
    d.ltext("", 1101, 7, 19, 203, 38);
    d.editText(1064, 7, 60, 203, 12, ES_PASSWORD | ES_AUTOHSCROLL);
    d.defPushButton("OK", IDOK, 7, 77, 50, 14);
    d.pushButton("Cancel", IDCANCEL, 160, 77, 50, 14);
    setDialogResource(kPasswordDialog, d);
  }
  {
    DialogTemplate d;
    d.caption = "About Rastova 2015";
    d.cx = 250;
    d.cy = 85;
    d.fontFace = "MS Sans Serif";
    d.bitmap(kCaptionBitmap, IDC_STATIC, 8, 9, 36, 41);
    d.ltext("Rastova Converter Version 3.87", IDC_STATIC, 47, 10, 151, 8);
    d.ltext("Copyright (C) 2015 Quenfel", IDC_STATIC, 47, 25, 119, 8);
    d.defPushButton("OK", IDOK, 193, 7, 50, 14);
    // The maker's mail and web labels: this build has no address that leads anywhere, so they
    // stay hidden and are no links.
    hide(d.ltext("", 1024, 48, 45, 65, 10));
    hide(d.ltext("", 1013, 48, 60, 89, 10));
    setDialogResource(kAboutDialog, d);
  }
}

// The complete English table. French replaces five of these fourteen texts, so a message added
// here without a French one appears in English for both.
void registerStrings() {
  setStringResource(kConvertingText, "Converting");
  setStringResource(kPleaseWaitText, "please wait");
  setStringResource(kFolderFailedText, "Get The folder failed!");
  setStringResource(kNoFilesText, "No files to convert!");
  setStringResource(kPathNotValidText, "The path entered is not valid! Continue ?");
  setStringResource(kLayoutNameEmptyText, "The layout name is empty !");
  setStringResource(kNoInputPathText, "Please press \\\"Browse\\\" to select a file/folder to be converted!");
  setStringResource(kNoOutputFolderText, "Please press \\\"Browse\\\" to select a output folder !");
  setStringResource(kNoSettingsFileText,
                    "Please press \\\"Browse\\\" to select a convert configuration file(*.qcf) first!");
  setStringResource(kShxFoldersText, "SHX fonts directories");
  setStringResource(kPenColorText, "Pen Color");
  setStringResource(kAboutMenuText, "&About");
  setStringResource(kConvertFileText, "Convert file");
  setStringResource(kFailedText, "failed!");
}

// The messages the converter also has in French, over the English ones.
void registerFrenchStrings() {
  // The literal is cut after \xA9 because a hex escape takes in all hex digits that follow, and
  // the c of the next word is one. The two bytes C3 A9 are an e with acute accent in UTF-8.
  setStringResource(kLayoutNameEmptyText,
                    "Veuillez pr\xC3\xA9"
                    "ciser un nom de pr\xC3\xA9sentation !");
  setStringResource(
      kNoInputPathText,
      "Veuillez presser\\\"Parcourir\\\" et s\xC3\xA9lectionner un fichier/dossier \xC3\xA0 convertir ! ");
  setStringResource(kNoOutputFolderText, "Veuillez presser\\\"Parcourir\\\" et s\xC3\xA9lectionner un dossier cible !");
  setStringResource(kNoSettingsFileText,
                    "Veuillez presser\\\"Parcourir\\\" et s\xC3\xA9lectionner en premier un fichier de "
                    "configuration de conversion (*.qcf) !");
  setStringResource(kPenColorText, "Couleur de plume");
}

// The pictures are drawn here: a sheet of drawing paper with a few lines on it.
std::shared_ptr<GdiBitmap> newBitmap(int width, int height, GdiColorRef fill) {
  auto bitmap = GdiBitmap::create(width, height, 1, 32, nullptr);
  // A failed creation comes back as null; registerBitmaps then leaves that picture unregistered
  // and goes on with the next.
  if (!bitmap) return nullptr;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap->setPixel(x, y, fill);
  return bitmap;
}

// Takes one step per pixel along the longer axis, both ends included, so the line has no gaps.
// From (10,7) to (8,9) there are two steps, which set (10,7), (9,8) and (8,9).
void drawLine(GdiBitmap& bitmap, int x0, int y0, int x1, int y1, GdiColorRef color) {
  const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
  for (int i = 0; i <= steps; ++i) {
    // Equal end points give zero steps; the test avoids a division by zero and still draws the
    // single point. Multiplying before dividing matters, as the shorter axis would otherwise be
    // truncated to no movement.
    const int x = steps == 0 ? x0 : x0 + (x1 - x0) * i / steps;
    const int y = steps == 0 ? y0 : y0 + (y1 - y0) * i / steps;
    if (x >= 0 && y >= 0 && x < bitmap.width() && y < bitmap.height()) bitmap.setPixel(x, y, color);
  }
}

// Fills a square with paper, frames it and draws two inner lines and a red diagonal in proportion
// to its size. The fill checks only the right and bottom edges, so left and top must not be
// negative.
void drawPlan(GdiBitmap& bitmap, int left, int top, int size, GdiColorRef paper, GdiColorRef ink) {
  for (int y = top; y < top + size; ++y)
    for (int x = left; x < left + size; ++x)
      if (x < bitmap.width() && y < bitmap.height()) bitmap.setPixel(x, y, paper);
  // Last column and row inside the square: size 48 at 0 gives 47. Without the minus one, the right
  // and bottom frame lines of the caption picture would fall outside the bitmap and be clipped
  // away.
  const int r = left + size - 1;
  const int b = top + size - 1;
  drawLine(bitmap, left, top, r, top, ink);
  drawLine(bitmap, r, top, r, b, ink);
  drawLine(bitmap, r, b, left, b, ink);
  drawLine(bitmap, left, b, left, top, ink);
  drawLine(bitmap, left + size / 6, top + size / 3, r - size / 6, top + size / 3, ink);
  drawLine(bitmap, left + size / 2, top + size / 3, left + size / 2, b - size / 6, ink);
  // Drawn last so that the red stays on top where it crosses the inner lines. For size 48 it runs
  // from (8,39) to (39,8).
  drawLine(bitmap, left + size / 6, b - size / 6, r - size / 6, top + size / 6, gdiRgb(200, 0, 0));
}

void registerBitmaps() {
  // The caption picture (the about box shows it too, so it has no transparent part).
  if (auto caption = newBitmap(48, 48, gdiRgb(255, 255, 255))) {
    drawPlan(*caption, 0, 0, 48, gdiRgb(255, 255, 255), gdiRgb(0, 0, 128));
    setBitmapResource(kCaptionBitmap, caption);
    setBitmapResource(kAppIcon, caption);
  }
  // The welcome picture down the left of the first page.
  if (auto welcome = newBitmap(152, 262, gdiRgb(0, 64, 128))) {
    // Shades the background from (0,64,128) in the top row to (0,183,227) in the last, row 261.
    // The sums stay below 256, as a colour byte requires.
    for (int y = 0; y < welcome->height(); ++y)
      for (int x = 0; x < welcome->width(); ++x)
        welcome->setPixel(x, y, gdiRgb(0, 64 + y * 120 / welcome->height(), 128 + y * 100 / welcome->height()));
    // A 100 wide sheet in a 152 wide picture leaves 26 on each side, so it is centred across.
    drawPlan(*welcome, 26, 60, 100, gdiRgb(255, 255, 255), gdiRgb(0, 0, 128));
    setBitmapResource(kWelcomeBitmap, welcome);
  }
  // The Help button's question mark; magenta is its transparent colour.
  if (auto help = newBitmap(16, 16, gdiRgb(255, 0, 255))) {
    // The ink must differ from the magenta fill, or the mark would be transparent as well.
    const GdiColorRef ink = gdiRgb(0, 0, 160);
    drawLine(*help, 5, 3, 10, 3, ink);
    drawLine(*help, 11, 4, 11, 6, ink);
    drawLine(*help, 10, 7, 8, 9, ink);
    drawLine(*help, 8, 10, 8, 10, ink);
    drawLine(*help, 8, 12, 8, 13, ink);
    drawLine(*help, 4, 4, 4, 5, ink);
    setBitmapResource(kHelpBitmap, help);
  }
}

}  // namespace

bool frenchMessages() {
  // The first of the locale variables that is set decides, as the C library's messages do.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // An empty variable counts as unset and the next one is tried. The first one with a value ends
    // the search: LC_ALL=en_US with LANG=fr_FR gives false. Only the first two letters count, so
    // fr_CA.UTF-8 is French, and a short value such as C is simply not.
    if (value && *value) return std::string(value).compare(0, 2, "fr") == 0;
  }
  return false;
}

// English has to come first, since the French pass replaces only some entries and the reverse
// order would overwrite them. Each call writes the whole English table again, so false after true
// restores English.
void registerStringTable(bool french) {
  registerStrings();
  if (french) registerFrenchStrings();
}

void registerWizardResources() {
  // The initializer of a local static runs once, even with several threads calling. The locale is
  // therefore read only at the first call; a later change of language needs registerStringTable.
  static const bool registered = [] {
    registerDialogs();
    registerStringTable(frenchMessages());
    registerBitmaps();
    return true;
  }();
  (void)registered;
}

}  // namespace wizres
