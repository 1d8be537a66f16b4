// Whole jobs as a user runs them: all layouts of a drawing, folder batches whose inputs share a
// name, files that are no drawings, drawings only recovery opens, and the TIFF compression the
// output page offers.

#include <gtest/gtest.h>

#include <tiffio.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/CIMGOpenDwg.h"
#include "app/CRastovaApp.h"
#include "app/InputChecks.h"
#include "database/core/OdDbDatabase.h"
#include "runtime/errors/OdError.h"
#include "tests/app/AppTestFolder.h"
#include "tests/support/SharedDrawings.h"

namespace app_conversion_jobs_test {

namespace {

namespace fs = std::filesystem;

const std::string kFixtures = std::string(RASTOVA_FIXTURE_DIR) + "/app/";

struct RunResult {
  int status = -1;
  std::string out;
  std::string err;
};

// One converter for the test, its engine started.
class ConversionJobsTest : public ::testing::Test {
 protected:
  void SetUp() override { m_app.settings.startKit(); }
  void TearDown() override { m_app.settings.stopKit(); }

  std::string settings(const std::string& inputArea, const std::string& outputFormat) {
    const std::string path = m_folder / ("s" + std::to_string(m_settingsCount++) + ".qcf");
    apptest::writeFile(path, "Begin InPutPage\nSubFolder :1\nDWG :1\nDXF :1\nEnd InPutPage\nBegin InPutAreaPage\n" +
                                 inputArea +
                                 "End InPutAreaPage\nBegin OutputFormatSetPage\nDPI :100\nOutPutPx :1\n"
                                 "OutPixWidth :64\nOutPixHeight :48\n" +
                                 outputFormat + "End OutputFormatSetPage\n");
    return path;
  }

  RunResult run(const std::vector<std::string>& tokens) {
    std::ostringstream out;
    std::ostringstream err;
    m_app.setOutputStreams(out, err);
    RunResult result;
    m_app.runCommandLine(tokens, result.status);
    result.out = out.str();
    result.err = err.str();
    return result;
  }

  apptest::ScratchFolder m_folder;
  CRastovaApp m_app;
  int m_settingsCount = 0;
};

std::set<std::string> asSet(const std::vector<std::string>& names) { return {names.begin(), names.end()}; }

bool isPng(const std::string& path) { return apptest::readFile(path).compare(0, 4, "\x89PNG") == 0; }

// Every layout of the drawing gives a picture named after the drawing and the layout; a layout
// whose picture cannot be written fails alone and the others are written.
TEST_F(ConversionJobsTest, AllLayoutsGiveOnePictureEach) {
  struct Case {
    const char* label;
    std::string drawing;
  };
  std::vector<Case> cases = {{"fixture", kFixtures + "cross.dxf"}};
  for (const char* shared : {"example_2000.dwg", "2000_Line.dwg"})
    if (fs::exists(corpus::drawingPath(shared))) cases.push_back({shared, corpus::drawingPath(shared)});
  const std::string qcf = settings("SpaceType :4\nAreaType :0\n", "OutputType :3\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<std::string> layouts;
    {
      OdDbDatabasePtr database = OdDbDatabasePtr::cast(m_app.settings.openDrawing(c.drawing).get());
      ASSERT_FALSE(database.isNull());
      layouts = CIMGOpenDwg::collectLayoutNames(database.get());
    }
    ASSERT_FALSE(layouts.empty());
    EXPECT_NE(std::find(layouts.begin(), layouts.end(), "Model"), layouts.end());
    const std::string stem = fs::path(c.drawing).stem().string();
    const std::string output = m_folder / ("out-" + stem);
    const RunResult result = run({"/F", c.drawing, "/O", output, "/C", qcf});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    std::vector<std::string> expected;
    for (const std::string& layout : layouts) expected.push_back(stem + "_" + layout + ".png");
    EXPECT_EQ(asSet(apptest::filesUnder(output)), asSet(expected)) << result.out;
    for (const std::string& file : expected) {
      EXPECT_TRUE(isPng(output + "/" + file)) << file;
      EXPECT_NE(result.out.find(" layout " + file.substr(stem.size() + 1, file.size() - stem.size() - 5) +
                                " => ... \tfile " + output + "/" + file),
                std::string::npos)
          << result.out;
    }

    // The model's picture cannot be written (a folder holds its name): that layout fails, the
    // batch says so with status 1, and every other layout is written still.
    const std::string blocked = m_folder / ("blocked-" + stem);
    fs::create_directories(blocked + "/" + stem + "_Model.png");
    const RunResult failing = run({"/F", c.drawing, "/O", blocked, "/C", qcf});
    EXPECT_EQ(failing.status, 1);
    EXPECT_NE(failing.out.find("layout Model failed!"), std::string::npos) << failing.out;
    for (const std::string& file : expected) {
      if (file == stem + "_Model.png") continue;
      EXPECT_TRUE(isPng(blocked + "/" + file)) << file;
    }
  }
}

// A folder batch mirrors its subfolders under the output folder, and a second input of one name
// keeps its extension in its file's name: nothing is overwritten, and the log says so.
TEST_F(ConversionJobsTest, FolderBatchesNeverOverwrite) {
  const std::string in = m_folder / "in";
  for (const char* relative : {"cross.dxf", "sub/cross.dxf", "sub/deeper/cross.dxf"})
    apptest::writeFile(in + "/" + relative, apptest::readFile(kFixtures + "cross.dxf"));
  std::vector<std::string> expected = {"cross.png", "sub/cross.png", "sub/deeper/cross.png"};
  const std::string dwg = corpus::drawingPath("example_2000.dwg");
  const std::string dxf = corpus::drawingPath("example_2000.dxf");
  const bool shared = fs::exists(dwg) && fs::exists(dxf);
  if (shared) {
    fs::copy_file(dwg, in + "/example_2000.dwg");
    fs::copy_file(dxf, in + "/example_2000.dxf");
    expected.push_back("example_2000.png");
    expected.push_back("example_2000.dxf.png");
  }
  const std::string output = m_folder / "out";
  const RunResult result = run({"/D", in, "/O", output, "/C", settings("SpaceType :0\n", "OutputType :3\n")});
  EXPECT_EQ(result.status, 0) << result.out << result.err;
  EXPECT_EQ(asSet(apptest::filesUnder(output)), asSet(expected)) << result.out;
  for (const std::string& file : expected) EXPECT_TRUE(isPng(output + "/" + file)) << file;
  if (!shared) return;
  EXPECT_NE(result.out.find("named " + output + "/example_2000.dxf since " + output + "/example_2000 is written"),
            std::string::npos)
      << result.out;
  // All layouts: each layout's line of the second input says why its pictures keep the extension.
  const std::string layouts = m_folder / "layouts";
  const RunResult all = run({"/D", in, "/O", layouts, "/C", settings("SpaceType :4\n", "OutputType :3\n")});
  EXPECT_EQ(all.status, 0) << all.out << all.err;
  EXPECT_TRUE(isPng(layouts + "/example_2000_Model.png"));
  EXPECT_TRUE(isPng(layouts + "/example_2000.dxf_Model.png"));
  EXPECT_NE(all.out.find("layout Model => ... \tfile " + layouts + "/example_2000.dxf_Model.png\tnamed " + layouts +
                         "/example_2000.dxf since " + layouts + "/example_2000 is written"),
            std::string::npos)
      << all.out;
}

// What is no drawing is said to be none, whatever its name; what looks like one is opened.
TEST_F(ConversionJobsTest, FilesThatAreNoDrawingsSaySo) {
  struct Case {
    const char* label;
    std::string bytes;
    const char* kind;  // null: taken as a drawing
  };
  const Case cases[] = {
      {"JPEG", apptest::readFile(kFixtures + "photo.jpg.dwg"), "a JPEG picture"},
      {"text", apptest::readFile(kFixtures + "notes.dwg"), "text"},
      {"PNG", "\x89PNG\r\n\x1a\n", "a PNG picture"},
      {"PDF", "%PDF-1.4\n", "a PDF document"},
      {"binary", std::string("\x01\x02\x03\x00", 4), "binary data"},
      {"empty", "", nullptr},
      {"DWG", "AC1015\0\0\0", nullptr},
      {"old DWG", "AC1.50", nullptr},
      {"text DXF", "  0\r\nSECTION\r\n", nullptr},
      {"DXF with a comment", "999\ndxfrw 0.6\n0\nSECTION\n", nullptr},
      {"DXF with a byte-order mark",
       "\xEF\xBB\xBF"
       "0\nSECTION\n",
       nullptr},
      {"binary DXF", "AutoCAD Binary DXF\r\n\x1a", nullptr},
      {"DWF", "(DWF V06.00)", nullptr},
      {"DWFx", "PK\x03\x04", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string problem = notADrawingProblem(c.bytes);
    if (!c.kind) {
      if (!c.bytes.empty()) {
        EXPECT_EQ(problem, "");
      }
      continue;
    }
    EXPECT_EQ(problem, std::string("the file is neither a DWG, DXF nor DWF drawing: it holds ") + c.kind);
  }
  EXPECT_EQ(notADrawingProblem(""), "the file is empty");

  // Through a job: the file fails with that message, not with a reader's error.
  const std::string qcf = settings("SpaceType :0\n", "OutputType :3\n");
  for (const char* name : {"photo.jpg.dwg", "notes.dwg"}) {
    SCOPED_TRACE(name);
    const RunResult result = run({"/F", kFixtures + name, "/O", m_folder / "out-none", "/C", qcf});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("neither a DWG, DXF nor DWF drawing"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("group code"), std::string::npos) << result.err;
  }
}

// A file of one kind under another's name says what it is, in every direction: each of a DWG and
// a DXF drawing, a DWF package, a DWFx package, a W2D page, a ZIP archive (a drawing sent packed)
// and gzip data named .dwg, .dxf, .dwf, .dwfx and .w2d converts when its readers are those of the
// name (DWG and DXF, or DWF, DWFx and W2D) and otherwise fails saying what it is, never as a broken
// drawing or package. So do a DWF file's header alone and ZIP entries of a DWFx package or a
// drawing; a DWF package that lost its manifest stays a damaged package.
TEST_F(ConversionJobsTest, ADrawingUnderAnotherTypesNameSaysWhatItIs) {
  // A local header of a ZIP entry of that name, stored, its data the given bytes.
  const auto zipOf = [](const std::string& name, const std::string& data) {
    std::string header("PK\x03\x04\x14\0\0\0\0\0\0\0\0\0\0\0\0\0", 18);
    const auto le32 = [](std::size_t v) {
      return std::string{static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
                         static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
    };
    header += le32(data.size()) + le32(data.size());
    header += std::string{static_cast<char>(name.size()), '\0', '\0', '\0'};
    return header + name + data;
  };
  const std::string notDwgOrDxf = "The file is not a DWG or DXF drawing: it is ";
  const std::string notDwf = "The file is not a DWF, DWFx or W2D file: it is ";
  const std::string dwfData = std::string(RASTOVA_FIXTURE_DIR) + "/dwf/";
  struct Kind {
    const char* name;
    std::string bytes;
    bool dwfFamily;
    // What a failure says under a name of the other family, and under one of its own (empty: it
    // converts there).
    std::string saidElsewhere;
    std::string saidAtHome;
  };
  const Kind kinds[] = {
      {"dwg", apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/xref/xref_pipes.dwg"), false,
       notDwf + "a DWG drawing", ""},
      {"dxf", apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/../../samples/house.dxf"), false,
       notDwf + "a DXF drawing", ""},
      {"dwf", apptest::readFile(dwfData + "model.dwf"), true, notDwgOrDxf + "a DWF drawing", ""},
      {"dwfx", apptest::readFile(dwfData + "pages.dwfx"), true, notDwgOrDxf + "a DWFx drawing", ""},
      {"w2d", apptest::readFile(dwfData + "lines.w2d"), true, notDwgOrDxf + "a W2D drawing", ""},
      {"zip", apptest::readFile(kFixtures + "cross_sent_packed.zip"), true, notDwgOrDxf + "a ZIP archive",
       notDwf + "a ZIP archive"},
      {"gzip", std::string("\x1F\x8B\x08\0", 4), true, "it holds gzip data", "it holds gzip data"},
      {"dwf_header", apptest::readFile(kFixtures + "dwf_header_named_as_dwg.dwg"), true, notDwgOrDxf + "a DWF drawing",
       "The DWF package cannot be read"},
      {"dwfx_entry", zipOf("[Content_Types].xml", "<Types/>"), true, notDwgOrDxf + "a DWFx drawing",
       "The DWF package cannot be read"},
      {"dwg_entry", zipOf("plan.dwg", "AC1015"), true, notDwgOrDxf + "a ZIP archive", "The DWF package cannot be read"},
      {"no_manifest", apptest::readFile(dwfData + "dwf_without_manifest.dwf"), true, notDwgOrDxf + "a DWF drawing",
       "The DWF package cannot be read"},
  };
  const std::string qcf = settings("SpaceType :0\n", "OutputType :3\n");
  for (const Kind& kind : kinds) {
    ASSERT_FALSE(kind.bytes.empty()) << kind.name;
    for (const char* extension : {".dwg", ".DXF", ".dwf", ".dwfx", ".w2d"}) {
      const std::string name = std::string(kind.name) + extension;
      SCOPED_TRACE(name);
      const bool dwfName = extension[1] == 'd' && extension[2] == 'w' && extension[3] == 'f';
      const bool home = (dwfName || std::string(extension) == ".w2d") == kind.dwfFamily;
      const std::string& said = home ? kind.saidAtHome : kind.saidElsewhere;
      const std::string drawing = m_folder / name;
      apptest::writeFile(drawing, kind.bytes);
      const RunResult result = run({"/F", drawing, "/O", m_folder / "out-named", "/C", qcf});
      EXPECT_EQ(result.status, said.empty() ? 0 : 1) << result.err;
      if (!said.empty()) {
        EXPECT_NE(result.err.find(said), std::string::npos) << result.err;
      }
      EXPECT_EQ(result.err.find("group code"), std::string::npos) << result.err;
    }
  }
}

// The DWF import is chosen by the extension in any case, with blanks before or after it.
TEST_F(ConversionJobsTest, TheDwfExtensionIsReadWithoutCaseOrBlanks) {
  const std::string bytes = apptest::readFile(std::string(RASTOVA_FIXTURE_DIR) + "/dwf/model.dwf");
  ASSERT_FALSE(bytes.empty());
  const std::string qcf = settings("SpaceType :0\n", "OutputType :3\n");
  for (const char* name : {"plan.DWF", "plan. dwf", "plan.Dwf  "}) {
    SCOPED_TRACE(name);
    const std::string drawing = m_folder / name;
    apptest::writeFile(drawing, bytes);
    const RunResult result = run({"/F", drawing, "/O", m_folder / "out-dwf", "/C", qcf});
    EXPECT_EQ(result.status, 0) << result.err;
  }
}

// The missing-font line names a text style's big font that is nowhere, with or without its
// extension, also where the style's own font is missing too (after it and the replacement font,
// here missing as well, whose stand-in draws the text).
TEST_F(ConversionJobsTest, TheMissingFontLineNamesMissingBigFonts) {
  struct Case {
    const char* font;
    const char* bigFont;
    const char* named;
  } cases[] = {
      {"nosuchmain.shx", "nosuchbig.shx", "nosuchmain.shx,simplex.shx,nosuchbig.shx,"},
      {"nosuchmain.shx", "nosuchbig", "nosuchmain.shx,simplex.shx,nosuchbig.shx,"},
      {"nosuchmain.shx", "", "nosuchmain.shx,simplex.shx,"},
  };
  const std::string qcf = settings("SpaceType :0\n", "OutputType :3\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " + " + c.bigFont);
    const std::string drawing = m_folder / "styled.dxf";
    apptest::writeFile(drawing, std::string("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n0\nENDSEC\n"
                                            "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nSTYLE\n70\n1\n0\nSTYLE\n5\n40\n"
                                            "100\nAcDbSymbolTableRecord\n100\nAcDbTextStyleTableRecord\n2\nBIG\n70\n0\n"
                                            "40\n0\n41\n1\n50\n0\n71\n0\n42\n2.5\n3\n") +
                                    c.font + "\n4\n" + c.bigFont +
                                    "\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nTEXT\n5\n41\n"
                                    "100\nAcDbEntity\n8\n0\n100\nAcDbText\n10\n0\n20\n0\n30\n0\n40\n2.5\n1\nABC\n"
                                    "7\nBIG\n100\nAcDbText\n0\nENDSEC\n0\nEOF\n");
    const RunResult result = run({"/F", drawing, "/O", m_folder / "out-fonts", "/C", qcf});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.out.find(std::string("Can not find font ") + c.named + " in font path.\n"), std::string::npos)
        << result.out;
  }
}

// A drawing that only recovery opens converts, and its log line says it was recovered.
TEST_F(ConversionJobsTest, RecoveredDrawingsSaySoInTheirLogLine) {
  const std::string drawing = corpus::drawingPath("2000_Line.dwg");
  if (!fs::exists(drawing)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  const std::string damaged = m_folder / "damaged.dwg";
  apptest::writeFile(damaged, apptest::withFirstObjectCrcBroken(apptest::readFile(drawing)));
  const std::string qcf = settings("SpaceType :0\n", "OutputType :3\n");
  struct Case {
    std::string drawing;
    bool recovered;
  };
  const Case cases[] = {{drawing, false}, {damaged, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawing);
    const RunResult result = run({"/F", c.drawing, "/O", m_folder / "out-recovery", "/C", qcf});
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(result.out.find("\trecovered: ") != std::string::npos, c.recovered) << result.out;
  }
}

// Each TIFF choice of the output page is written with its compression; the CCITT ones are black
// and white with the drawing's lines still black on white.
TEST_F(ConversionJobsTest, TiffIsWrittenWithTheChosenCompression) {
  struct Case {
    int outOptions;
    int compression;
    int bits;
  };
  const Case cases[] = {
      {0, COMPRESSION_LZW, 8},      {1, COMPRESSION_CCITTFAX4, 1}, {2, COMPRESSION_CCITTFAX3, 1},
      {3, COMPRESSION_CCITTRLE, 1}, {4, COMPRESSION_PACKBITS, 8},  {5, COMPRESSION_LZW, 8},
  };
  TIFFSetWarningHandler(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.outOptions);
    // A colour drawing on black: the one-bit schemes must not lose its lines.
    const std::string qcf = settings("SpaceType :0\nAreaType :0\n",
                                     "OutputType :4\nBackColor :0\nOutOptions :" + std::to_string(c.outOptions) + "\n");
    const std::string output = m_folder / ("tiff" + std::to_string(c.outOptions));
    const RunResult result = run({"/F", kFixtures + "cross.dxf", "/O", output, "/C", qcf});
    ASSERT_EQ(result.status, 0) << result.out << result.err;
    const std::string path = output + "/cross.tif";
    TIFF* tiff = TIFFOpen(path.c_str(), "r");
    ASSERT_NE(tiff, nullptr);
    uint16_t compression = 0;
    uint16_t bits = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    std::vector<uint32_t> pixels(std::size_t(width) * height);
    const bool read = width > 0 && height > 0 && TIFFReadRGBAImage(tiff, width, height, pixels.data(), 0) == 1;
    TIFFClose(tiff);
    EXPECT_EQ(compression, c.compression);
    EXPECT_EQ(bits, c.bits);
    EXPECT_EQ(width, 64u);
    ASSERT_TRUE(read);
    // The red and green lines on black: nearness alone would make them black as well.
    std::size_t background = 0;
    std::size_t ink = 0;
    for (const uint32_t pixel : pixels) {
      const int sum = int(TIFFGetR(pixel)) + int(TIFFGetG(pixel)) + int(TIFFGetB(pixel));
      (sum < 30 ? background : ink) += 1;
    }
    EXPECT_GT(ink, 0u);
    EXPECT_GT(background, ink);
  }
}

}  // namespace

}  // namespace app_conversion_jobs_test
