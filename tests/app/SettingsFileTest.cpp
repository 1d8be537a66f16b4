// The settings file and the converter's other text file, the off layers list: keys and section
// lines only at the start of a line, CRLF files, refused values, write and read back, and the
// output size and pen scale that the output format section sets.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/CFinishPage.h"
#include "app/CIMGOpenDwg.h"
#include "tests/app/AppTestFolder.h"

namespace app_settings_file_test {

namespace {

std::string repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

// ASCII text as UTF-16, as some editors save "Unicode" text.
std::string utf16(const std::string& ascii, bool littleEndian, bool byteOrderMark) {
  std::string out = byteOrderMark ? (littleEndian ? "\xFF\xFE" : "\xFE\xFF") : "";
  for (const char c : ascii) {
    out += littleEndian ? c : '\0';
    out += littleEndian ? '\0' : c;
  }
  return out;
}

// ASCII text as UTF-32.
std::string utf32(const std::string& ascii, bool littleEndian, bool byteOrderMark) {
  std::string out =
      byteOrderMark ? (littleEndian ? std::string("\xFF\xFE\0\0", 4) : std::string("\0\0\xFE\xFF", 4)) : "";
  for (const char c : ascii) out += littleEndian ? std::string(1, c) + std::string(3, '\0') : std::string(3, '\0') + c;
  return out;
}

// The first bytes of a DWG drawing, of a text DXF drawing and of a PNG picture.
const std::string kDwgHead = std::string("AC1015") + std::string(20, '\0') + "\x03\x01";
constexpr char kPngBytes[] = "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0\0\0\x01\0\x08\x06";
const std::string kPngHead(kPngBytes, sizeof kPngBytes - 1);
// A section at its defaults, beside one the case tests.
const std::string kPenSection = "Begin PenWidthPage\nEnd PenWidthPage\n";
const std::string kDxfHead = "  0\r\nSECTION\r\n  2\r\nHEADER\r\n  9\r\n$ACADVER\r\n  1\r\nAC1015\r\n";

class SettingsFileTest : public ::testing::Test {
 protected:
  bool read(const std::string& text, std::string& message) {
    const std::string path = m_folder / "s.qcf";
    apptest::writeFile(path, text);
    return m_settings.readSettingsFile(path, message);
  }

  apptest::ScratchFolder m_folder;
  CIMGOpenDwg m_settings;
};

TEST_F(SettingsFileTest, OutputFormatSectionSetsSizeAndPenScale) {
  std::string message;
  // OutPixWidth and OutPixHeight are overridden by the millimetres at the section's end.
  ASSERT_TRUE(
      read("Begin OutputFormatSetPage\r\nOutputType :3\r\nDPI :100\r\nAreaWidth :297.0000\r\n"
           "AreaHeight :210.0000\r\nBackColor :7\r\nOutPutPx :0\r\nOutPixWidth :5\r\nOutPixHeight :5\r\n"
           "End OutputFormatSetPage\r\n",
           message))
      << message;
  EXPECT_EQ(m_settings.OutputType, 3);
  EXPECT_EQ(m_settings.OutPixWidth, 1168);
  EXPECT_EQ(m_settings.OutPixHeight, 826);
  EXPECT_NEAR(m_settings.pixelsPerMm, 3.934426, 1e-6);
  // The pens of the drawing back end take the same scale as the settings.
  EXPECT_DOUBLE_EQ(m_settings.penPixelsPerMm, m_settings.pixelsPerMm);
  EXPECT_EQ(m_settings.BackColor, 7);
  EXPECT_EQ(m_settings.backgroundArgb, 0xFFFFFFFFu);

  ASSERT_TRUE(
      read("Begin OutputFormatSetPage\nDPI :300\nOutPutPx :1\nOutPixWidth :800\nOutPixHeight :600\n"
           "End OutputFormatSetPage\n",
           message));
  EXPECT_EQ(m_settings.OutPixWidth, 800);
  EXPECT_EQ(m_settings.OutPixHeight, 600);
  EXPECT_NEAR(m_settings.penPixelsPerMm, 300 / 25.416666667, 1e-9);
}

// A colour mode other than true colours draws on white whatever background the file names, as the
// output format page stores it; true colours keep the file's background.
TEST_F(SettingsFileTest, GreyAndWhiteBlackModesTakeTheWhiteBackground) {
  struct Case {
    int backMode, backColor;
    int expectedColor;
    OdUInt32 expectedArgb;
  };
  const Case cases[] = {
      {0, 0, 0, 0xFF000000u}, {0, 5, 5, 0xFF0000FFu},   {1, 0, 7, 0xFFFFFFFFu},
      {2, 0, 7, 0xFFFFFFFFu}, {2, 250, 7, 0xFFFFFFFFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "BackMode " << c.backMode << " BackColor " << c.backColor);
    std::string message;
    ASSERT_TRUE(read("Begin OutputFormatSetPage\nBackMode :" + std::to_string(c.backMode) +
                         "\nBackColor :" + std::to_string(c.backColor) + "\nEnd OutputFormatSetPage\n",
                     message))
        << message;
    EXPECT_EQ(m_settings.BackMode, c.backMode);
    EXPECT_EQ(m_settings.BackColor, c.expectedColor);
    EXPECT_EQ(m_settings.backgroundArgb, c.expectedArgb);
  }
}

// Keys and section lines count only at the start of a line; values keep text that names another
// key, and CRLF lines lose their CR.
TEST_F(SettingsFileTest, KeysOnlyAtLineStart) {
  std::string message;
  ASSERT_TRUE(
      read("Begin InPutPage\r\n"
           "ConvertType :1\r\n"
           "ConverFolder :/data/ConvertType SubFolder/Begin OutputFileNamePage\r\n"
           "  DWG :0\r\n"
           "DXF :1\r\n"
           "End InPutPage\r\n"
           "Begin FontPathPage\r\n"
           "Use True Type:1\r\n"
           "/fonts/End FontPathPage here\r\n"
           "/fonts/shx \r\n"
           "\r\n"
           "End FontPathPage\r\n"
           "Begin OutputFileNamePage\r\n"
           "OutputFolder :C:\\out\\\r\n"
           "End OutputFileNamePage\r\n",
           message))
      << message;
  EXPECT_EQ(m_settings.ConvertType, 1);
  EXPECT_EQ(m_settings.SubFolder, 1);
  EXPECT_EQ(m_settings.ConverFolder, "/data/ConvertType SubFolder/Begin OutputFileNamePage");
  EXPECT_EQ(m_settings.DWG, 0);  // an indented key is a key
  EXPECT_EQ(m_settings.DXF, 1);
  EXPECT_EQ(m_settings.UseTrueType, 1);
  EXPECT_EQ(m_settings.shxFontFolders(), (std::vector<std::string>{"/fonts/End FontPathPage here", "/fonts/shx", ""}));
  EXPECT_EQ(m_settings.OutputFolder, "C:\\out\\");
}

// Each refusal names the file and the line of the value at fault (the section's first line is line
// 1, OutputType line 2).
TEST_F(SettingsFileTest, RefusedValuesChangeNothing) {
  struct Case {
    const char* format;
    const char* reason;
  };
  const Case cases[] = {
      {"BackColor :256\n", "line 3: BackColor 256"},
      {"BackColor :-1\n", "line 3: BackColor -1"},
      {"DPI :0\n", "line 3: DPI 0 is not a positive resolution"},
      {"DPI :-1\n", "line 3: DPI -1 is not a positive resolution"},
      {"AreaHeight :20\nDPI :-100\n", "line 4: DPI -100"},
      {"AreaWidth :0\n", "line 3: AreaWidth 0.0000 is not a positive size"},
      {"AreaWidth :-1\n", "line 3: AreaWidth -1.0000 is not a positive size"},
      {"AreaHeight :-1\n", "line 3: AreaHeight -1.0000 is not a positive size"},
      {"OutPutPx :1\nOutPixWidth :0\nOutPixHeight :600\n", "line 4: the output size 0 x 600 pixels is empty"},
      {"OutPutPx :1\nOutPixWidth :800\nOutPixHeight :-600\n", "line 5: the output size 800 x -600 pixels is empty"},
      {"OutPutPx :1\nOutPixWidth :20000\nOutPixHeight :6000\n", "line 5: the output size 20000 x 6000 pixels is over"},
      {"DPI :20000\nAreaWidth :297\nAreaHeight :210\n", "line 5: the output size"},
      {"AreaWidth :0.01\n", "line 3: the output size 0 x 826 pixels is empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    m_settings.DPI = 100;
    m_settings.OutputType = 2;
    m_settings.OutPixWidth = 11;
    std::string message;
    EXPECT_FALSE(
        read(std::string("Begin OutputFormatSetPage\nOutputType :4\n") + c.format +
                 "End OutputFormatSetPage\nBegin OutputFileNamePage\nOutputFolder :x\nEnd OutputFileNamePage\n",
             message));
    EXPECT_EQ(message.rfind("The settings file " + (m_folder / "s.qcf") + " is refused: " + c.reason, 0), 0u)
        << message;
    EXPECT_EQ(m_settings.OutputType, 2);
    EXPECT_EQ(m_settings.DPI, 100);
    EXPECT_EQ(m_settings.OutPixWidth, 11);
    EXPECT_TRUE(m_settings.OutputFolder.empty());
  }
  std::string message;
  EXPECT_FALSE(m_settings.readSettingsFile(m_folder / "none.qcf", message));
  EXPECT_NE(message.find("none.qcf"), std::string::npos);
}

TEST_F(SettingsFileTest, WrittenFileReadsBack) {
  CIMGOpenDwg& s = m_settings;
  s.ConvertType = 1;
  s.ConverFolder = "/in/a b.dwg";
  s.DXF = 1;
  s.SpaceType = 3;
  s.SpaceName = "Layout: 1";
  ASSERT_TRUE(s.setBackground(3, 1, CIMGOpenDwg::pixelsPerMmOfDpi(200)));
  s.setOutputFormat(1, 4, 200, 100.123456, 50.5, 0, 0, 0);
  for (int i = 0; i < kColorIndexCount; ++i) s.penWidthTable[i] = 0.001 * i;
  s.UseDefaultWidth = 1;
  s.setShxFontFolders({"/f1", "/f 2"});
  s.OutputFolder = "/out/";
  s.OutputFileType = 1;
  const std::string path = m_folder / "written.qcf";
  ASSERT_TRUE(s.writeSettingsFile(path));
  const std::string text = apptest::readFile(path);
  EXPECT_EQ(text.rfind("Begin InPutPage\nConvertType :1\nSubFolder :1\nConverFolder :/in/a b.dwg\nDWG :1\n", 0), 0u);
  EXPECT_NE(text.find("AreaWidth :100.1235\n"), std::string::npos);
  EXPECT_NE(text.find("Use Default Width:1\n0.000000,0.001000,"), std::string::npos);

  CIMGOpenDwg back;
  std::string message;
  ASSERT_TRUE(back.readSettingsFile(path, message)) << message;
  EXPECT_EQ(back.ConvertType, 1);
  EXPECT_EQ(back.ConverFolder, "/in/a b.dwg");
  EXPECT_EQ(back.DXF, 1);
  EXPECT_EQ(back.SpaceType, 3);
  EXPECT_EQ(back.SpaceName, "Layout: 1");
  EXPECT_EQ(back.OutputType, 4);
  EXPECT_EQ(back.OutOptions, 1);
  EXPECT_EQ(back.DPI, 200);
  EXPECT_DOUBLE_EQ(back.AreaWidth, 100.1235);
  // Greys are drawn on white: the background read back is the one the mode implies.
  EXPECT_EQ(back.BackColor, 7);
  EXPECT_EQ(back.BackMode, 1);
  EXPECT_EQ(back.OutPixWidth, static_cast<int>(100.1235 * CIMGOpenDwg::pixelsPerMmOfDpi(200)));
  EXPECT_DOUBLE_EQ(back.penWidthTable[255], 0.255);
  EXPECT_EQ(back.UseDefaultWidth, 1);
  EXPECT_EQ(back.shxFontFolders(), (std::vector<std::string>{"/f1", "/f 2"}));
  EXPECT_EQ(back.OutputFolder, "/out/");
  EXPECT_EQ(back.OutputFileType, 1);
}

TEST_F(SettingsFileTest, PenWidthsFillTheTableAndStop) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += std::to_string(0.01 * (i + 1)) + ",";
  std::string message;
  ASSERT_TRUE(read("Begin PenWidthPage\n" + line + "9.5\nEnd PenWidthPage\n", message));
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[0], 0.01);
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[255], 2.56);

  m_settings.penWidthTable.fill(kDefaultPenWidthMm);
  ASSERT_TRUE(read("Begin PenWidthPage\n0.5,0.6,0.7\nEnd PenWidthPage\n", message));
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[1], 0.6);
  // A list that does not end in a comma keeps its last width.
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[2], 0.7);
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[3], kDefaultPenWidthMm);
}

// All 256 widths on one line, far longer than a line buffer: every value is read whole (a cut
// inside a number made pen 204 read as 2 mm).
TEST_F(SettingsFileTest, APenWidthListOnOneLineKeepsEveryValue) {
  std::string line;
  for (int i = 0; i < 256; ++i) line += std::string(i ? "," : "") + std::to_string(0.001 * (i + 1) + 0.1);
  ASSERT_GT(line.size(), 2000u);
  std::string message;
  ASSERT_TRUE(read("Begin PenWidthPage\nUse Default Width:0\n" + line + "\nEnd PenWidthPage\n", message)) << message;
  EXPECT_TRUE(m_settings.settingsWarnings.empty()) << m_settings.settingsWarnings.front();
  for (int i = 0; i < 256; ++i) EXPECT_NEAR(m_settings.penWidthTable[i], 0.001 * (i + 1) + 0.1, 1e-9) << i;
}

// The bundled samples read without a warning and draw the house at their size.
TEST_F(SettingsFileTest, TheSamplesReadCleanly) {
  for (const char* name : {"house.qcf", "annotated.qcf"}) {
    SCOPED_TRACE(name);
    std::string message;
    CIMGOpenDwg settings;
    ASSERT_TRUE(settings.readSettingsFile(std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/" + name, message))
        << message;
    EXPECT_TRUE(settings.settingsWarnings.empty()) << settings.settingsWarnings.front();
    EXPECT_EQ(settings.SpaceType, 0);
    EXPECT_EQ(settings.OutputType, 3);
    EXPECT_GT(settings.OutPixWidth, 0);
    for (const std::string& folder : settings.shxFontFolders())
      EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  }
  // The annotated sample's note gives the qualities' range the reader takes.
  const std::string sample = apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/annotated.qcf");
  EXPECT_NE(sample.find("The two qualities (1 to 1000, default 10)"), std::string::npos);
  std::string message;
  ASSERT_TRUE(read("Begin InPutAreaPage\nArc Quality :1000\nBoundary Quality :1\nEnd InPutAreaPage\n", message));
  EXPECT_TRUE(m_settings.settingsWarnings.empty()) << m_settings.settingsWarnings.front();
  EXPECT_EQ(m_settings.ArcQuality, 1000);
}

// What editors and hands do to a settings file: a byte-order mark, indented keys and blanks around
// values are taken; a misspelt key, a word for a number and a choice out of range are warned of
// with the file, line and key and change nothing; an output type or layout choice out of range
// refuses the file, since the job would give another picture.
TEST_F(SettingsFileTest, WarningsAndRefusalsNameFileLineAndKey) {
  struct Case {
    const char* label;
    std::string text;
    bool accepted;
    // Expected in the single warning (or the refusal); empty: none.
    std::string said;
  };
  const std::string path = m_folder / "s.qcf";
  const Case cases[] = {
      {"byte-order mark",
       "\xEF\xBB\xBF"
       "Begin InPutAreaPage\nSpaceType :3\nEnd InPutAreaPage\n",
       true, ""},
      {"indented key, blanks around the value", "Begin InPutAreaPage\n   SpaceName : Layout2 \nEnd InPutAreaPage\n",
       true, ""},
      {"indented section lines", "  Begin InPutAreaPage\nSpaceType :1\n\tEnd InPutAreaPage\n", true, ""},
      {"misspelt key", "Begin InPutAreaPage\nSpaceTyp :3\nEnd InPutAreaPage\n", true,
       path + ":2: unknown key \"SpaceTyp\" in section InPutAreaPage"},
      {"word for a number", "Begin InPutPage\nDWG :yes\nEnd InPutPage\n", true, path + ":2: DWG: \"yes\" is not"},
      {"number with a tail", "Begin InPutAreaPage\n\nAreaType :1x\nEnd InPutAreaPage\n", true,
       path + ":3: AreaType: \"1x\""},
      {"decimal that is none", "Begin OutputFormatSetPage\nAreaWidth :wide\nEnd OutputFormatSetPage\n", true,
       path + ":2: AreaWidth: \"wide\" is not a number"},
      {"colour mode out of range", "Begin OutputFormatSetPage\nBackMode :5\nEnd OutputFormatSetPage\n", true,
       path + ":2: BackMode 5 lies outside 0 to 2"},
      // A flag is 0 or 1, a quality as the wizard takes it; anything else is said and left.
      {"flag out of range", "Begin InPutPage\nDWG :-1\nEnd InPutPage\n", true,
       path + ":2: DWG -1 lies outside 0 to 1; the value is ignored"},
      {"pixel flag out of range", "Begin OutputFormatSetPage\nOutPutPx :2\nEnd OutputFormatSetPage\n", true,
       path + ":2: OutPutPx 2 lies outside 0 to 1"},
      {"check box out of range", "Begin PenWidthPage\nUse Default Width:7\nEnd PenWidthPage\n", true,
       path + ":2: Use Default Width 7 lies outside 0 to 1"},
      {"quality out of range", "Begin InPutAreaPage\nArc Quality :99999999\nEnd InPutAreaPage\n", true,
       path + ":2: Arc Quality 99999999 lies outside 1 to 1000; the value is ignored"},
      {"pen width that is none", "Begin PenWidthPage\n0.5,thick,\nEnd PenWidthPage\n", true,
       path + ":2: pen width 1: \"thick\""},
      {"output type out of range", "Begin OutputFormatSetPage\nOutputType :12\nEnd OutputFormatSetPage\n", false,
       "line 2: OutputType 12 lies outside 0 to 6"},
      {"layout choice out of range", "Begin InPutAreaPage\nSpaceType :-1\nEnd InPutAreaPage\n", false,
       "line 2: SpaceType -1 lies outside 0 to 4"},
      // A section header in the wrong case is no header: its lines are not read, and that is said.
      {"section header in lower case", "begin InPutAreaPage\nSpaceType :3\nEnd InPutAreaPage\n" + kPenSection, true,
       path + ":1: \"begin InPutAreaPage\" is not a section's first line (written \"Begin InPutAreaPage\")"},
      {"header with a letter in the wrong case", "Begin InputPage\nDWG :0\nEnd InputPage\n" + kPenSection, true,
       path + ":1: \"Begin InputPage\" is not a section's first line (written \"Begin InPutPage\");"},
      {"header of no section", "Begin Inputs\nDWG :0\nEnd Inputs\n" + kPenSection, true,
       path + ":1: \"Begin Inputs\" is not a section's first line;"},
      // A comment after a value is part of it, as the README says.
      {"comment after a number", "Begin InPutPage\nDWG :0 # no DWG\nEnd InPutPage\n", true,
       path + ":2: DWG: \"0 # no DWG\" is not a whole number"},
      // Bytes no text holds: a picture, an archive, a file a zero byte has got into. None is read, and
      // none is written into.
      {"NUL byte inside a value", std::string("Begin InPutPage\nDWG :0") + '\0' + " 1\nEnd InPutPage\n", false,
       "is refused: it holds binary data, not a settings file."},
      {"a PNG picture", kPngHead, false, "is refused: it holds binary data, not a settings file."},
      {"a text of no section", "Shopping list\nmilk\n\nDWG :0\n", false,
       "is refused: it holds text but no section of the settings (no line such as \"Begin InPutPage\"), not a "
       "settings file."},
      // An empty file is a new one, as are blank lines: its defaults are read.
      {"an empty file", "", true, ""},
      {"blank lines", "\n  \n\t\n", true, ""},
      {"section without its end", "Begin InPutAreaPage\nSpaceName :Open\n", true,
       path + ":1: section InPutAreaPage has no \"End InPutAreaPage\" line"},
      {"pen list of 10,000 values", "Begin PenWidthPage\n0.5," + repeated("0.02,", 9999) + "\nEnd PenWidthPage\n", true,
       path + ":2: the pen list holds more than 256 widths"},
      {"UTF-16 text", utf16("Begin InPutAreaPage\nSpaceName :Wide\nEnd InPutAreaPage\n", true, true), true,
       path + ":1: the file is UTF-16 text (little-endian)"},
      // Said once, and the file is not read: every line of it would be warned of for its NUL bytes.
      {"UTF-32 text", utf32("Begin InPutAreaPage\nSpaceType :3\nEnd InPutAreaPage\n", true, true), false,
       "is refused: it is UTF-32 text (little-endian), which is not read"},
      {"UTF-32 text without a byte-order mark", utf32("Begin InPutPage\nDWG :0\nEnd InPutPage\n", false, false), false,
       "is refused: it is UTF-32 text (big-endian), which is not read"},
      // /F and /C swapped: the settings file given is a drawing.
      {"a DWG drawing", kDwgHead, false, "is refused: it is a DWG drawing, not a settings file"},
      {"a DXF drawing", kDxfHead, false, "is refused: it is a DXF drawing, not a settings file"},
      // The last value counts, and both lines are named.
      {"a key given twice", "Begin InPutAreaPage\nSpaceName :A\nSpaceName :B\nEnd InPutAreaPage\n", true,
       path + ":3: SpaceName is given on lines 2 and 3; the value of line 3 is used"},
      {"a key given again in a repeated section",
       "Begin InPutPage\nDWG :0\nEnd InPutPage\nBegin InPutPage\nDWG :1\nEnd InPutPage\n", true,
       path + ":5: DWG is given on lines 2 and 5; the value of line 5 is used"},
      // A control byte in a file of sections is its line's fault; a final Ctrl-Z is the end of the file.
      {"a control byte after a value", "Begin InPutPage\nDWG :0\x01\nEnd InPutPage\n", true,
       path + ":2: DWG: \"0\\x01\" is not a whole number; the value is ignored"},
      {"a control byte in a name", "Begin InPutAreaPage\nSpaceName :Lay\x02out\nEnd InPutAreaPage\n", true,
       path + ":2: SpaceName: \"Lay\\x02out\" holds a control character; the value is ignored"},
      {"a Ctrl-Z after the last line", "Begin InPutPage\nDWG :1\nEnd InPutPage\n\x1A", true, ""},
      {"a note that begins as a BMP picture does", "BM office\nBegin InPutPage\nDWG :1\nEnd InPutPage\n", true, ""},
      {"control bytes in a file of no section", "\x01\x02\x03 abc\n", false,
       "is refused: it holds binary data, not a settings file."},
      {"gzip data with a section's lines", "\x1F\x8B\x08\x08\nBegin InPutPage\nDWG :0\nEnd InPutPage\n", false,
       "is refused: it holds binary data, not a settings file."},
      // The wizard's rule for a width: digits and a point.
      {"pen width in hex", "Begin PenWidthPage\n0.5,0x10,\nEnd PenWidthPage\n", true,
       path + ":2: pen width 1: \"0x10\""},
      {"pen width with an exponent", "Begin PenWidthPage\n0.5,1e3\nEnd PenWidthPage\n", true,
       path + ":2: pen width 1: \"1e3\""},
      {"a whole number past an int", "Begin InPutPage\nDWG :2147483648\nEnd InPutPage\n", true,
       path + ":2: DWG 2147483648 is beyond the whole numbers a setting holds (-2147483648 to 2147483647); the value "
              "is ignored"},
      // Every drawing would fail for a layout of no name.
      {"layout by name without a name", "Begin InPutAreaPage\nSpaceType :3\nSpaceName :\nEnd InPutAreaPage\n", false,
       "is refused: line 3: SpaceType 3 takes the layout SpaceName names, and the file gives it no name."},
      // Quoted raw, "\v320\f" would read as the number it is not.
      {"control characters around a value", "Begin InPutPage\nDWG :\v320\f\nEnd InPutPage\n", true,
       path + ":2: DWG: \"\\x0B320\\x0C\" is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    m_settings.SpaceType = 0;
    m_settings.SpaceName = "Before";
    m_settings.DWG = 1;
    m_settings.AreaType = 0;
    m_settings.BackMode = 0;
    m_settings.AreaWidth = 297.0;
    m_settings.OutputType = 2;
    m_settings.penWidthTable.fill(kDefaultPenWidthMm);
    std::string message;
    EXPECT_EQ(read(c.text, message), c.accepted) << message;
    if (!c.accepted) {
      EXPECT_NE(message.find(c.said), std::string::npos) << message;
      EXPECT_TRUE(m_settings.settingsWarnings.empty()) << m_settings.settingsWarnings.front();
      EXPECT_EQ(m_settings.OutputType, 2);
      EXPECT_EQ(m_settings.SpaceType, 0);
      EXPECT_EQ(m_settings.DWG, 1);
      continue;
    }
    if (c.said.empty()) {
      EXPECT_TRUE(m_settings.settingsWarnings.empty()) << m_settings.settingsWarnings.front();
    } else {
      ASSERT_EQ(m_settings.settingsWarnings.size(), 1u);
      EXPECT_EQ(m_settings.settingsWarnings.front().rfind(c.said, 0), 0u) << m_settings.settingsWarnings.front();
    }
    // A warned value changes nothing.
    EXPECT_EQ(m_settings.DWG, 1);
    EXPECT_EQ(m_settings.AreaType, 0);
    EXPECT_EQ(m_settings.BackMode, 0);
    EXPECT_DOUBLE_EQ(m_settings.AreaWidth, 297.0);
    EXPECT_DOUBLE_EQ(m_settings.penWidthTable[0],
                     c.said.find(": pen ") != std::string::npos || c.said.find("the pen list") != std::string::npos
                         ? 0.5
                         : kDefaultPenWidthMm);
    EXPECT_DOUBLE_EQ(m_settings.penWidthTable[1], kDefaultPenWidthMm);
  }
  std::string message;
  ASSERT_TRUE(
      read("\xEF\xBB\xBF"
           "Begin InPutAreaPage\n   SpaceName : Layout2 \nEnd InPutAreaPage\n",
           message));
  EXPECT_EQ(m_settings.SpaceName, "Layout2");
}

// A text whose only section header is misspelt holds no section: it is refused, and the line that
// reads like a header is warned of, for it says what was meant.
TEST_F(SettingsFileTest, ATextOfAMisspeltSectionIsRefusedWithTheHeaderWarnedOf) {
  std::string message;
  EXPECT_FALSE(read("begin InPutAreaPage\nSpaceType :3\nEnd InPutAreaPage\n", message));
  EXPECT_NE(message.find("it holds text but no section of the settings"), std::string::npos) << message;
  ASSERT_EQ(m_settings.settingsWarnings.size(), 1u);
  EXPECT_NE(m_settings.settingsWarnings[0].find(":1: \"begin InPutAreaPage\" is not a section's first line (written"),
            std::string::npos)
      << m_settings.settingsWarnings[0];
  EXPECT_EQ(m_settings.SpaceType, 0);
}

// Without an output format section, or with one left open, the size follows from the resolution
// and millimetres in force, as the wizard shows them: 297 x 210 mm at 100 DPI are 1168 x 826.
TEST_F(SettingsFileTest, AFileWithoutTheOutputFormatGivesTheDefaultSize) {
  const struct {
    const char* label;
    const char* text;
    int width, height;
  } cases[] = {
      {"an empty file", "", 1168, 826},
      {"only the input section", "Begin InPutPage\nDWG :1\nEnd InPutPage\n", 1168, 826},
      {"an output format section left open", "Begin OutputFormatSetPage\nDPI :200\n", 2337, 1652},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CIMGOpenDwg settings;
    const std::string path = m_folder / "s.qcf";
    apptest::writeFile(path, c.text);
    std::string message;
    ASSERT_TRUE(settings.readSettingsFile(path, message)) << message;
    EXPECT_EQ(settings.OutPixWidth, c.width);
    EXPECT_EQ(settings.OutPixHeight, c.height);
    EXPECT_TRUE(settings.outputSizeProblem().empty()) << settings.outputSizeProblem();
  }
}

// A line of pen widths may hold one width, with or without its comma.
TEST_F(SettingsFileTest, APenLineOfOneWidthIsRead) {
  std::string message;
  ASSERT_TRUE(read("Begin PenWidthPage\nUse Default Width:0\n0.5\n0.6,\n 0.7 \nEnd PenWidthPage\n", message))
      << message;
  EXPECT_TRUE(m_settings.settingsWarnings.empty()) << m_settings.settingsWarnings.front();
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[0], 0.5);
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[1], 0.6);
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[2], 0.7);
  EXPECT_DOUBLE_EQ(m_settings.penWidthTable[3], kDefaultPenWidthMm);
}

// A settings file of any name the file system takes is written, anew and over itself: the
// temporary it is written through takes a shorter name.
TEST_F(SettingsFileTest, SettingsAreWrittenUnderAnyNameTheFileSystemTakes) {
  if (pathconf(m_folder.path().c_str(), _PC_NAME_MAX) < 255) GTEST_SKIP() << "short file names";
  const std::string path = m_folder / (std::string(251, 's') + ".qcf");
  m_settings.DPI = 300;
  for (int time = 0; time < 2; ++time) {
    std::string message;
    EXPECT_TRUE(m_settings.writeSettingsFile(path, message)) << message;
  }
  CIMGOpenDwg back;
  std::string message;
  ASSERT_TRUE(back.readSettingsFile(path, message)) << message;
  EXPECT_EQ(back.DPI, 300);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_folder.path()), {}), 1);
}

// The wizard rewrites the file it opened: only the values that changed change, on their own lines;
// comments, lines it does not know, keys it does not show, the order and the line ends stay, and
// what the file lacks is added where a reader finds it.
TEST_F(SettingsFileTest, ARewriteChangesOnlyTheValuesThatChanged) {
  struct Case {
    const char* label;
    std::string before;
    std::function<void(CIMGOpenDwg&)> change;
    std::string after;
  };
  const std::string area = "Begin InPutAreaPage\nAreaType :0\nEnd InPutAreaPage\n";
  const Case cases[] = {
      {"nothing changed",
       "note\nBegin OutputFormatSetPage\n  DPI : 100 \nMemoryLimitMB :512\nEnd OutputFormatSetPage\n",
       [](CIMGOpenDwg&) {},
       "note\nBegin OutputFormatSetPage\n  DPI : 100 \nMemoryLimitMB :512\nEnd OutputFormatSetPage\n"},
      {"a value in place, its blanks kept",
       "note\nBegin OutputFormatSetPage\n  DPI : 100 \nSomething :else\nMemoryLimitMB :512\nEnd OutputFormatSetPage\n",
       [](CIMGOpenDwg& s) { s.DPI = 300; },
       "note\nBegin OutputFormatSetPage\n  DPI : 300\nSomething :else\nMemoryLimitMB :512\nEnd OutputFormatSetPage\n"},
      {"a key the section lacks goes before its end", area, [](CIMGOpenDwg& s) { s.SpaceName = "Plan A"; },
       "Begin InPutAreaPage\nAreaType :0\nSpaceName :Plan A\nEnd InPutAreaPage\n"},
      {"a section the file lacks goes at its end", area, [](CIMGOpenDwg& s) { s.OutputFolder = "/pictures/"; },
       area + "Begin OutputFileNamePage\nOutputFolder :/pictures/\nOutputFileType :0\nEnd OutputFileNamePage\n"},
      {"CR LF line ends stay", "Begin InPutPage\r\nDWG :1\r\nEnd InPutPage\r\n",
       [](CIMGOpenDwg& s) {
         s.DWG = 0;
         s.DXF = 1;
       },
       "Begin InPutPage\r\nDWG :0\r\nDXF :1\r\nEnd InPutPage\r\n"},
      {"the value a reader takes last",
       "Begin InPutPage\nDWG :1\nDWG :0\nEnd InPutPage\nBegin InPutPage\nEnd InPutPage\n",
       [](CIMGOpenDwg& s) { s.DWG = 1; },
       "Begin InPutPage\nDWG :1\nDWG :1\nEnd InPutPage\nBegin InPutPage\nEnd InPutPage\n"},
      {"an open section is closed before one is added", "Begin InPutAreaPage\nAreaType :0\n",
       [](CIMGOpenDwg& s) {
         s.AreaType = 2;
         s.DXF = 1;
       },
       "Begin InPutAreaPage\nAreaType :2\nEnd InPutAreaPage\nBegin InPutPage\nConvertType :0\nSubFolder :1\n"
       "ConverFolder :\nDWG :1\nDXF :1\nDWF :0\nEnd InPutPage\n"},
      {"a font folder list in place of the old one",
       "Begin FontPathPage\nUse True Type:0\n/old/\nEnd FontPathPage\nafter\n",
       [](CIMGOpenDwg& s) {
         s.setShxFontFolders({"/new/", "/other/"});
       },
       "Begin FontPathPage\nUse True Type:0\n/new/\n/other/\nEnd FontPathPage\nafter\n"},
      {"a limit given elsewhere goes into a new section", area, [](CIMGOpenDwg& s) { s.BatchWorkers = 3; },
       area + "Begin OutputFormatSetPage\nOutputType :2\nDPI :100\nAreaWidth :297.0000\nAreaHeight :210.0000\n"
              "BackMode :0\nBackColor :0\nOutOptions :2\nOutPutPx :0\nOutPixWidth :1168\nOutPixHeight :826\n"
              "BatchWorkers :3\nEnd OutputFormatSetPage\n"},
      {"UTF-16 stays UTF-16", utf16("Begin InPutPage\r\nDXF :0\r\nEnd InPutPage\r\n", true, true),
       [](CIMGOpenDwg& s) { s.DXF = 1; }, utf16("Begin InPutPage\r\nDXF :1\r\nEnd InPutPage\r\n", true, true)},
      // Values that did not change: the file is not written at all, whatever its line ends.
      {"mixed line ends, nothing changed", "note\r\nBegin InPutPage\nDXF :1\r\nEnd InPutPage\rlast",
       [](CIMGOpenDwg& s) { s.DXF = 1; }, "note\r\nBegin InPutPage\nDXF :1\r\nEnd InPutPage\rlast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = m_folder / "rewritten.qcf";
    apptest::writeFile(path, c.before);
    CIMGOpenDwg settings;
    std::string message;
    ASSERT_TRUE(settings.readSettingsFile(path, message)) << message;
    c.change(settings);
    ASSERT_TRUE(settings.writeSettingsFile(path, message)) << message;
    EXPECT_EQ(apptest::readFile(path), c.after);
  }
}

// Under another name the file is what the one read would have been rewritten as: its notes and
// lines kept and the values changed, taken from it as it is now or, when it cannot be read again, as
// it was read. A file of no lines yet gets the six sections.
TEST_F(SettingsFileTest, AnotherNameGetsWhatTheFileReadWouldHaveBeen) {
  const std::string original = m_folder / "team/team.qcf";
  const std::string text = "Our settings\nBegin InPutAreaPage\nAreaType :0\nColour :blue\nEnd InPutAreaPage\n";
  std::filesystem::create_directories(m_folder / "team");
  apptest::writeFile(original, text);
  CIMGOpenDwg settings;
  std::string message;
  ASSERT_TRUE(settings.readSettingsFile(original, message)) << message;
  settings.AreaType = 2;
  const std::string expected = "Our settings\nBegin InPutAreaPage\nAreaType :2\nColour :blue\nEnd InPutAreaPage\n";
  for (const bool gone : {false, true}) {
    SCOPED_TRACE(gone ? "the file read is gone" : "the file read is there");
    if (gone) std::filesystem::rename(m_folder / "team", m_folder / "moved");
    const std::string other = m_folder / (gone ? "mine2.qcf" : "mine1.qcf");
    ASSERT_TRUE(settings.writeSettingsFileAs(other, original, message)) << message;
    EXPECT_EQ(apptest::readFile(other), expected);
  }
  EXPECT_EQ(apptest::readFile(m_folder / "moved/team.qcf"), text);
  const std::string fresh = m_folder / "fresh.qcf";
  ASSERT_TRUE(CIMGOpenDwg().writeSettingsFile(fresh, message)) << message;
  const std::string written = apptest::readFile(fresh);
  for (const char* section :
       {"InPutPage", "InPutAreaPage", "OutputFormatSetPage", "PenWidthPage", "FontPathPage", "OutputFileNamePage"})
    EXPECT_NE(written.find(std::string("Begin ") + section + "\n"), std::string::npos) << section;
}

// What is no settings file that can be read (a drawing named in its place, UTF-32 text) is not
// written over: its bytes stay as they were.
TEST_F(SettingsFileTest, NoSettingsAreWrittenOverAFileTheyCannotRead) {
  const struct {
    const char* label;
    std::string bytes;
    std::string said;
  } cases[] = {
      {"DWG", kDwgHead, "it is a DWG drawing, not a settings file"},
      {"DXF", kDxfHead, "it is a DXF drawing, not a settings file"},
      {"UTF-32", utf32("Begin InPutPage\nDWG :0\nEnd InPutPage\n", true, true), "it is UTF-32 text (little-endian)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = m_folder / "kept";
    apptest::writeFile(path, c.bytes);
    std::string message;
    EXPECT_FALSE(m_settings.writeSettingsFile(path, message));
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    EXPECT_EQ(apptest::readFile(path), c.bytes);
  }
}

// The annotated sample through a wizard session that changes the output folder, the resolution, a
// pen and the font folders: every note and the limits the wizard does not show stay, and a job
// reading it gets the session's values.
TEST_F(SettingsFileTest, TheAnnotatedSampleKeepsItsNotesAndLimits) {
  const std::string sample = apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/annotated.qcf");
  const std::string path = m_folder / "annotated.qcf";
  apptest::writeFile(path, sample);
  const auto linesOf = [](const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
      lines.push_back(text.substr(start, end - start));
    return lines;
  };
  CIMGOpenDwg settings;
  std::string message;
  ASSERT_TRUE(settings.readSettingsFile(path, message)) << message;
  settings.ExpansionLimit = 750000;
  settings.ReferenceLimit = 9000000;
  settings.MemoryLimitMB = 256;
  settings.BatchWorkers = 2;
  ASSERT_TRUE(settings.writeSettingsFile(path, message)) << message;
  const std::string limits = apptest::readFile(path);
  settings.OutputFolder = "/srv/pictures/";
  settings.DPI = 300;
  settings.penWidthTable[3] = 0.7;
  settings.setShxFontFolders({"/usr/share/shx/"});
  ASSERT_TRUE(settings.writeSettingsFile(path, message)) << message;
  const std::vector<std::string> was = linesOf(limits);
  const std::vector<std::string> now = linesOf(apptest::readFile(path));
  // The one pen line becomes the sixteen lines of the full list, and the folder one line more.
  ASSERT_EQ(was.size(), 80u);
  ASSERT_EQ(now.size(), 80u - 1 + 16 + 1);
  std::vector<std::string> changed;
  for (const std::string& line : now)
    if (std::find(was.begin(), was.end(), line) == was.end()) changed.push_back(line);
  EXPECT_EQ(changed.size(), 3u + 16);
  for (const char* line : {"DPI :300", "OutputFolder :/srv/pictures/", "/usr/share/shx/", "ExpansionLimit :750000",
                           "ReferenceLimit :9000000", "MemoryLimitMB :256", "BatchWorkers :2", "Begin PenWidthPage"})
    EXPECT_NE(std::find(now.begin(), now.end(), line), now.end()) << line;
  for (std::size_t i = 0; i < 8; ++i) EXPECT_EQ(now[i], was[i]);

  CIMGOpenDwg job;
  ASSERT_TRUE(job.readSettingsFile(path, message)) << message;
  EXPECT_TRUE(job.settingsWarnings.empty()) << job.settingsWarnings.front();
  EXPECT_EQ(job.ExpansionLimit, 750000);
  EXPECT_EQ(job.ReferenceLimit, 9000000);
  EXPECT_EQ(job.MemoryLimitMB, 256);
  EXPECT_EQ(job.BatchWorkers, 2);
  EXPECT_EQ(job.DPI, 300);
  EXPECT_EQ(job.OutputFolder, "/srv/pictures/");
  EXPECT_DOUBLE_EQ(job.penWidthTable[3], 0.7);
  EXPECT_DOUBLE_EQ(job.penWidthTable[2], 0.25);
  EXPECT_DOUBLE_EQ(job.penWidthTable[20], kDefaultPenWidthMm);
  EXPECT_EQ(job.shxFontFolders(), std::vector<std::string>{"/usr/share/shx/"});
  EXPECT_EQ(job.UseDefaultWidth, 1);
}

// What a settings file cannot hold, or a file that cannot be written, is said and leaves the file
// as it was.
TEST_F(SettingsFileTest, ARewriteThatCannotBeDoneLeavesTheFile) {
  const std::string path = m_folder / "kept.qcf";
  const std::string before = "Begin OutputFileNamePage\nOutputFolder :/out/\nEnd OutputFileNamePage\n";
  apptest::writeFile(path, before);
  CIMGOpenDwg settings;
  std::string message;
  ASSERT_TRUE(settings.readSettingsFile(path, message)) << message;
  settings.OutputFolder = "/out/\nBegin OutputFormatSetPage";
  EXPECT_FALSE(settings.writeSettingsFile(path, message));
  EXPECT_NE(message.find("the output folder holds a line break"), std::string::npos) << message;
  EXPECT_EQ(apptest::readFile(path), before);
  settings.OutputFolder = "/pictures/";
  EXPECT_FALSE(settings.writeSettingsFile(m_folder.path(), message));
  EXPECT_NE(message.find("not a regular file"), std::string::npos) << message;
  // A file its user made read-only is not replaced, even where the folder takes a new file and the
  // user is root: the caller asks for another name.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
  const auto inode = [](const std::string& file) {
    struct stat st {};
    return ::stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto was = inode(path);
  EXPECT_FALSE(settings.writeSettingsFile(path, message));
  EXPECT_NE(message.find("the file is read-only (it has no write permission for you)"), std::string::npos) << message;
  EXPECT_EQ(apptest::readFile(path), before);
  EXPECT_EQ(inode(path), was);
  // A rewrite keeps the file's permissions.
  std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  ASSERT_TRUE(settings.writeSettingsFile(path, message)) << message;
  EXPECT_EQ(
      std::filesystem::status(path).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  EXPECT_NE(apptest::readFile(path).find("OutputFolder :/pictures/"), std::string::npos);
}

// Every name of the file reads what was written: a symbolic link stays a link to it, a second hard
// link to it gets the text too, and the file keeps its owner and group.
TEST_F(SettingsFileTest, ARewriteGoesThroughLinksAndKeepsTheOwner) {
  namespace fs = std::filesystem;
  const std::string path = m_folder / "linked.qcf";
  const std::string before = "Begin OutputFileNamePage\nOutputFolder :/out/\nEnd OutputFileNamePage\n";
  const auto statOf = [](const std::string& file) {
    struct stat st {};
    ::stat(file.c_str(), &st);
    return st;
  };
  struct Case {
    const char* label;
    std::function<std::string()> make;  // the name the wizard writes to
  };
  const std::string hard = m_folder / "hard.qcf";
  const std::string symbolic = m_folder / "symbolic.qcf";
  const Case cases[] = {
      {"hard link",
       [&] {
         fs::create_hard_link(path, hard);
         return path;
       }},
      {"symbolic link",
       [&] {
         fs::create_symlink(path, symbolic);
         return symbolic;
       }},
      // Root may give a file away; a file of another group keeps it.
      {"another group",
       [&] {
         if (::geteuid() == 0 && ::chown(path.c_str(), ::geteuid(), 4242) != 0) return std::string();
         return path;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    fs::remove(hard);
    fs::remove(symbolic);
    apptest::writeFile(path, before);
    const std::string target = c.make();
    ASSERT_FALSE(target.empty());
    const struct stat was = statOf(path);
    CIMGOpenDwg settings;
    std::string message;
    ASSERT_TRUE(settings.readSettingsFile(target, message)) << message;
    settings.OutputFolder = "/pictures/";
    ASSERT_TRUE(settings.writeSettingsFile(target, message)) << message;
    const std::string after = apptest::readFile(path);
    EXPECT_NE(after.find("OutputFolder :/pictures/"), std::string::npos) << after;
    EXPECT_EQ(statOf(path).st_uid, was.st_uid);
    EXPECT_EQ(statOf(path).st_gid, was.st_gid);
    if (fs::exists(hard)) {
      EXPECT_EQ(apptest::readFile(hard), after);
      EXPECT_EQ(statOf(hard).st_ino, was.st_ino);
    }
    if (fs::exists(symbolic)) {
      EXPECT_TRUE(fs::is_symlink(symbolic));
    }
  }
}

// The limits no page of the wizard shows, written into the file by an editor while the wizard is
// open, stay as the editor wrote them; a value the session changed is the session's.
TEST_F(SettingsFileTest, ValuesAnEditorSetForKeysNoPageShowsAreKept) {
  const std::string path = m_folder / "edited.qcf";
  apptest::writeFile(path,
                     "Begin OutputFormatSetPage\nDPI :100\nEnd OutputFormatSetPage\n"
                     "Begin OutputFileNamePage\nOutputFolder :/out/\nEnd OutputFileNamePage\n");
  CIMGOpenDwg settings;
  std::string message;
  ASSERT_TRUE(settings.readSettingsFile(path, message)) << message;
  apptest::writeFile(
      path,
      "Begin OutputFormatSetPage\nDPI :100\nBatchWorkers :2\nMemoryLimitMB :300\nReferenceLimit :70000\n"
      "End OutputFormatSetPage\nBegin OutputFileNamePage\nOutputFolder :/out/\nEnd OutputFileNamePage\n");
  settings.OutputFolder = "/pictures/";
  settings.ExpansionLimit = 5000;
  ASSERT_TRUE(settings.writeSettingsFile(path, message)) << message;
  CIMGOpenDwg job;
  ASSERT_TRUE(job.readSettingsFile(path, message)) << message;
  EXPECT_EQ(job.BatchWorkers, 2);
  EXPECT_EQ(job.MemoryLimitMB, 300);
  EXPECT_EQ(job.ReferenceLimit, 70000);
  EXPECT_EQ(job.ExpansionLimit, 5000);
  EXPECT_EQ(job.OutputFolder, "/pictures/");
  // Under another name the edited file's lines are what is written.
  const std::string copy = m_folder / "copy.qcf";
  ASSERT_TRUE(settings.writeSettingsFileAs(copy, path, message)) << message;
  ASSERT_TRUE(job.readSettingsFile(copy, message)) << message;
  EXPECT_EQ(job.BatchWorkers, 2);
  EXPECT_EQ(job.MemoryLimitMB, 300);
}

// One control byte costs its line, not the file; a DOS end-of-file mark is the end of the file,
// and a rewrite keeps it there.
TEST_F(SettingsFileTest, AControlByteIsItsLinesFaultAndCtrlZEndsTheFile) {
  const std::string fixtures = std::string(RASTOVA_FIXTURE_DIR) + "/app/";
  const std::string path = m_folder / "s.qcf";
  std::string message;
  apptest::writeFile(path, apptest::readFile(fixtures + "settings_one_control_byte.qcf"));
  m_settings.OutputType = 2;
  ASSERT_TRUE(m_settings.readSettingsFile(path, message)) << message;
  ASSERT_EQ(m_settings.settingsWarnings.size(), 1u);
  EXPECT_EQ(m_settings.settingsWarnings[0],
            path + ":2: OutputType: \"3\\x01\" is not a whole number; the value is ignored");
  EXPECT_EQ(m_settings.OutputType, 2);

  const std::string ended = apptest::readFile(fixtures + "settings_ctrl_z_at_end.qcf");
  apptest::writeFile(path, ended);
  ASSERT_TRUE(m_settings.readSettingsFile(path, message)) << message;
  EXPECT_TRUE(m_settings.settingsWarnings.empty()) << m_settings.settingsWarnings.front();
  EXPECT_EQ(m_settings.OutputType, 3);
  m_settings.OutputType = 1;
  ASSERT_TRUE(m_settings.writeSettingsFile(path, message)) << message;
  EXPECT_EQ(apptest::readFile(path), "Begin OutputFormatSetPage\nOutputType :1\nEnd OutputFormatSetPage\n\x1A");
}

// A section's first line inside a section that is still open (its end line misspelt or left out)
// ends it: the later sections are read as their own, the warning that says so comes first, and a
// rewrite adds no second copy of a section the file holds.
TEST_F(SettingsFileTest, ASectionLineInsideAnOpenSectionEndsIt) {
  const std::string path = m_folder / "misspelt.qcf";
  apptest::writeFile(path, apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/app/settings_end_misspelt.qcf"));
  CIMGOpenDwg settings;
  std::string message;
  ASSERT_TRUE(settings.readSettingsFile(path, message)) << message;
  EXPECT_EQ(settings.OutputType, 3);
  EXPECT_EQ(settings.OutputFileType, 1);
  ASSERT_EQ(settings.settingsWarnings.size(), 2u);
  EXPECT_EQ(settings.settingsWarnings[0],
            path +
                ":3: \"End OutputFormatSe\" is not the end line of section OutputFormatSetPage (written \"End "
                "OutputFormatSetPage\"); the section goes on after it");
  EXPECT_EQ(settings.settingsWarnings[1],
            path +
                ":4: \"Begin OutputFileNamePage\" begins a section inside section OutputFormatSetPage, which has "
                "no \"End OutputFormatSetPage\" line before it: section OutputFormatSetPage ends here");
  settings.OutputFolder = "/pictures/";
  settings.DPI = 150;
  ASSERT_TRUE(settings.writeSettingsFile(path, message)) << message;
  const std::string written = apptest::readFile(path);
  EXPECT_EQ(written.substr(0, written.find("Begin InPutPage")),
            "Begin OutputFormatSetPage\nOutputType :3\nEnd OutputFormatSe\nDPI :150\nBegin OutputFileNamePage\n"
            "OutputFileType :1\nOutputFolder :/pictures/\nEnd OutputFileNamePage\n");
  const auto occurrences = [&written](const std::string& line) {
    std::size_t n = 0;
    for (std::size_t at = written.find(line); at != std::string::npos; at = written.find(line, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(occurrences("Begin OutputFileNamePage"), 1u) << written;
  EXPECT_EQ(occurrences("Begin OutputFormatSetPage"), 1u) << written;
  CIMGOpenDwg job;
  ASSERT_TRUE(job.readSettingsFile(path, message)) << message;
  EXPECT_EQ(job.DPI, 150);
  EXPECT_EQ(job.OutputFolder, "/pictures/");
  EXPECT_EQ(job.OutputFileType, 1);

  // Without a line that reads like the end, the section's later lines are warned of after the
  // warning that explains them, where a shortened list still shows it.
  std::string text =
      "Begin InPutAreaPage\nSpaceTyp :1\nBegin OutputFormatSetPage\nOutputType :3\nEnd OutputFormatSetPage\n";
  ASSERT_TRUE(read(text, message)) << message;
  ASSERT_EQ(m_settings.settingsWarnings.size(), 2u);
  EXPECT_NE(m_settings.settingsWarnings[0].find(":3: \"Begin OutputFormatSetPage\" begins a section inside section "
                                                "InPutAreaPage"),
            std::string::npos)
      << m_settings.settingsWarnings[0];
  EXPECT_NE(m_settings.settingsWarnings[1].find(":2: unknown key \"SpaceTyp\""), std::string::npos);
  EXPECT_EQ(m_settings.OutputType, 3);
  text = "Begin InPutAreaPage\nSpaceTyp :1\nBegin OutputFormatSetPage\nnote\nanother note\n";
  ASSERT_TRUE(read(text, message)) << message;
  ASSERT_EQ(m_settings.settingsWarnings.size(), 5u);
  EXPECT_NE(m_settings.settingsWarnings[0].find(":3: \"Begin OutputFormatSetPage\" begins"), std::string::npos);
  EXPECT_NE(m_settings.settingsWarnings[1].find(":2: unknown key"), std::string::npos);
  EXPECT_NE(m_settings.settingsWarnings[2].find(":3: section OutputFormatSetPage has no"), std::string::npos)
      << m_settings.settingsWarnings[2];
  EXPECT_NE(m_settings.settingsWarnings[3].find(":4: unknown key \"note\""), std::string::npos);
}

// The bounds of a conversion: a negative one is warned of and left as it was; a memory limit too
// small for most drawings' work is kept and warned of.
TEST_F(SettingsFileTest, BoundsOfAConversionAreWarnedOf) {
  struct Case {
    const char* line;
    int workers, expansion, references, memory;
    const char* said;
  };
  const Case cases[] = {
      {"BatchWorkers :-2", 0, 2000000, 50000000, 0, "BatchWorkers -2 is negative; the value is ignored"},
      {"ExpansionLimit :-1", 0, 2000000, 50000000, 0, "ExpansionLimit -1 is negative; the value is ignored"},
      {"ReferenceLimit :-1", 0, 2000000, 50000000, 0, "ReferenceLimit -1 is negative; the value is ignored"},
      // 0 keeps the default.
      {"ReferenceLimit :0", 0, 2000000, 50000000, 0, nullptr},
      {"ReferenceLimit :70000", 0, 2000000, 70000, 0, nullptr},
      {"MemoryLimitMB :-64", 0, 2000000, 50000000, 0, "MemoryLimitMB -64 is negative; the value is ignored"},
      {"MemoryLimitMB :4", 0, 2000000, 50000000, 4, "MemoryLimitMB 4 is below 8 MB: most drawings need more"},
      {"MemoryLimitMB :8", 0, 2000000, 50000000, 8, nullptr},
      {"BatchWorkers :3", 3, 2000000, 50000000, 0, nullptr},
  };
  const std::string path = m_folder / "s.qcf";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    CIMGOpenDwg settings;
    apptest::writeFile(path, std::string("Begin OutputFormatSetPage\n") + c.line + "\nEnd OutputFormatSetPage\n");
    std::string message;
    ASSERT_TRUE(settings.readSettingsFile(path, message)) << message;
    EXPECT_EQ(settings.BatchWorkers, c.workers);
    EXPECT_EQ(settings.ExpansionLimit, c.expansion);
    EXPECT_EQ(settings.ReferenceLimit, c.references);
    EXPECT_EQ(settings.MemoryLimitMB, c.memory);
    if (!c.said) {
      EXPECT_TRUE(settings.settingsWarnings.empty()) << settings.settingsWarnings.front();
      continue;
    }
    ASSERT_EQ(settings.settingsWarnings.size(), 1u);
    EXPECT_EQ(settings.settingsWarnings.front().rfind(path + ":2: " + c.said, 0), 0u)
        << settings.settingsWarnings.front();
  }
}

TEST(OffLayersList, PiecesOfLinesAndCaseFreeMatch) {
  apptest::ScratchFolder folder;
  const std::string path = folder / "OffLayers.txt";
  const std::string longName(1500, 'L');
  // A line of blanks is no layer.
  apptest::writeFile(path, "DIM\r\n\r\n DIM\n   \n\t\nHatch\n" + longName + "\nlast");
  CIMGOpenDwg settings;
  settings.loadOffLayersFrom(path);
  const std::vector<std::string> expected = {"DIM", " DIM", "Hatch", longName.substr(0, 1023), longName.substr(1023),
                                             "last"};
  EXPECT_EQ(settings.offLayers, expected);
  EXPECT_TRUE(CIMGOpenDwg::isLayerInOffList("dim", settings.offLayers));
  EXPECT_TRUE(CIMGOpenDwg::isLayerInOffList("HATCH", settings.offLayers));
  EXPECT_FALSE(CIMGOpenDwg::isLayerInOffList("DIM ", settings.offLayers));
  settings.loadOffLayersFrom(folder / "absent.txt");
  EXPECT_TRUE(settings.offLayers.empty());
}

// A list a user put in is named on the log of every batch, with the layers it switches off; one
// that cannot be read is said too; with none nothing is said.
TEST(OffLayersList, ABatchNamesTheListItRead) {
  apptest::ScratchFolder folder;
  const std::string path = folder / "OffLayers.txt";
  std::string names;
  for (int i = 0; i < 10; ++i) names += "LAYER" + std::to_string(i) + "\n";
  apptest::writeFile(path, names);
  const struct {
    const char* label;
    std::string list;
    std::string log;
    std::string errors;
  } cases[] = {
      {"a list of ten", path,
       "The off layers list " + path +
           " is read: 10 layers switched off in every drawing (LAYER0, LAYER1, LAYER2, "
           "LAYER3, LAYER4, LAYER5, LAYER6, LAYER7, and 2 more)\n",
       ""},
      {"a folder in its place", folder.path(), "",
       "warning: the off layers list " + folder.path() +
           " cannot be read: Is a directory; no layer is switched off by it\n"},
      {"none", folder / "absent.txt", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CIMGOpenDwg settings;
    settings.loadOffLayersFrom(c.list);
    settings.ConvertType = 0;
    settings.ConverFolder = folder / "empty";
    std::filesystem::create_directories(folder / "empty");
    settings.OutputFolder = folder / "out/";
    std::ostringstream log, errors;
    CFinishPage page(settings, log, errors);
    page.runBatchSilently();
    EXPECT_EQ(log.str().substr(0, c.log.size()), c.log);
    if (c.log.empty()) {
      EXPECT_EQ(log.str().find("off layers"), std::string::npos) << log.str();
    }
    EXPECT_EQ(errors.str().substr(0, c.errors.size()), c.errors) << errors.str();
  }
}

}  // namespace

}  // namespace app_settings_file_test
