// The converter's host services: engine start and stop, the support file search over temporary
// folders (names from drawings with "\" separators, drive letters and other letter cases), the
// converter's further search and missing-font list, fonts, thumbnails, threads, the password cache,
// the progress meter, reading drawings, and the small service operations.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "layouts/OdDbPlotSettingsValidator.h"
#include "app/AuditInfo.h"
#include "app/MyServices.h"
#include "app/OdPwdCache.h"
#include "app/OdServiceOps.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseCachedIds.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/blocks/OdDbBlockTableRecord.h"
#include "database/object/OdDbObjectIterator.h"
#include "database/xdata/OdResBuf.h"
#include "tests/app/AppTestFolder.h"
#include "runtime/errors/OdError.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "runtime/rx/RxInit.h"
#include "tests/support/TestText.h"
#include "tests/support/SharedDrawings.h"
#include "text/entities/OdDbText.h"

namespace app_host_services_test {

namespace fs = std::filesystem;

namespace {

using dbtest::narrow;

OdString wide(const std::string& text) { return OdString(text.c_str()); }

std::string slashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

int errorCode(const std::function<void()>& call) {
  try {
    call();
  } catch (const OdError& error) {
    return error.code();
  }
  return 0;
}

// A folder of its own under the temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "hostsvc-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (mkdtemp(buffer.data())) m_path = buffer.data();
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!m_path.empty()) fs::remove_all(m_path, ignored);
  }
  const std::string& path() const { return m_path; }
  std::string file(const std::string& relative, const std::string& contents = "x") const {
    const fs::path full = fs::path(m_path) / relative;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << contents;
    return full.string();
  }

 private:
  std::string m_path;
};

// The converter's services with the system folders pointed into the test's folder.
class FolderServices : public MyServices {
 public:
  std::string root;
  // How many font searches went as far as the system's font folders.
  mutable int fontFolderSearches = 0;

 protected:
  std::vector<OdString> systemFontFolders() const override {
    ++fontFolderSearches;
    return {wide(root + "/fonts")};
  }
  OdString systemShxFontFolder() const override { return wide(root + "/sysshx"); }
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old, m_had = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (m_had)
      setenv(m_name, m_old.c_str(), 1);
    else
      unsetenv(m_name);
  }

 private:
  const char* m_name;
  std::string m_old;
  bool m_had = false;
};

}  // namespace

class HostServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(m_temp.path().empty());
    m_services.root = m_temp.path();
    startEngine(static_cast<ExSystemServices*>(&m_services));
  }
  void TearDown() override { stopEngine(); }
  OdDbHostAppServices& host() { return m_services; }
  // A database that says it was read from the file.
  OdDbDatabasePtr drawingAt(const std::string& path) {
    OdDbDatabasePtr database = host().newDatabase(false, 0);
    OdDbDatabaseFiling::of(database)->setFileName(wide(path));
    return database;
  }

  TempFolder m_temp;
  OdStaticRxObject<FolderServices> m_services;
};

TEST_F(HostServicesTest, EngineStartsWithTheServicesAndStopsAgain) {
  EXPECT_EQ(currentSystemServices(), static_cast<OdRxSystemServices*>(static_cast<ExSystemServices*>(&m_services)));
  EXPECT_FALSE(engineDatabaseModule().isNull());
  EXPECT_NE(OdDbDatabase::desc(), nullptr);
  stopEngine();
  EXPECT_EQ(errorCode([] { currentSystemServices(); }), eNotInitializedYet);
  EXPECT_TRUE(engineDatabaseModule().isNull());
  startEngine(static_cast<ExSystemServices*>(&m_services));
  EXPECT_NE(OdDbDatabase::desc(), nullptr);
}

TEST_F(HostServicesTest, DefaultSearchFollowsTheKindOfFile) {
  const std::string root = m_temp.path();
  m_temp.file("dwg/Romans.SHX");
  m_temp.file("dwg/xref/part.dwg");
  m_temp.file("dwg/site.dwg");
  m_temp.file("dwg/Logo.PNG");
  m_temp.file("acad2/txt.shx");
  m_temp.file("acad2/hatch.pat");
  m_temp.file("fonts/arial.ttf");
  fs::create_directories(fs::path(root) / "acad1");
  fs::create_directories(fs::path(root) / "acad2" / "folder.shx");
  // An empty entry between the folders names no folder.
  ScopedEnv acad("ACAD", root + "/acad1;;" + root + "/acad2");
  OdDbDatabasePtr drawing = drawingAt(root + "/dwg/plan.dwg");
  struct Case {
    const char* name;
    int kind;
    bool withDrawing;
    std::string expected;  // relative to the folder, or empty
  };
  const Case cases[] = {
      // A font named with a drive letter, "\" separators and another case is found beside the drawing.
      {"C:\\Fonts\\ROMANS.shx", 1, true, "/dwg/ROMANS.shx"},
      {"ROMANS", 1, true, "/dwg/ROMANS.shx"},
      // Kind 2: ".shx" added; the "ACAD" folders, the drawing's folder, nothing else.
      {"txt", 2, false, "/acad2/txt.shx"},
      {"romans", 2, false, ""},
      {"hatch.PAT", 6, true, "/acad2/hatch.PAT"},
      // Kind 3: ".ttf" added and the system font folder.
      {"arial", 3, false, "/fonts/arial.ttf"},
      {"Arial.TTF", 1, false, "/fonts/Arial.TTF"},
      // Drawings: the name with its folder part beside the drawing, with ".dwg", then the bare name.
      {"xref\\part", 5, true, "/dwg/xref\\part.dwg"},
      {"..\\dwg\\xref\\part.dwg", 5, true, "/dwg/xref\\part.dwg"},
      {"D:\\old/SITE", 5, true, "/dwg/SITE.dwg"},
      {"xref\\part", 5, false, ""},
      {"e:\\pictures\\logo.png", 4, true, "/dwg/logo.png"},
      {"e:\\pictures\\logo.png", 4, false, ""},
      // A folder is never answered for a file.
      {"folder.shx", 1, false, ""},
      {"", 1, true, ""},
  };
  for (const Case& c : cases) {
    const OdString found =
        m_services.ExHostAppServices::locateFile(wide(c.name), c.withDrawing ? drawing.get() : nullptr, c.kind);
    const std::string expected = c.expected.empty() ? std::string() : root + c.expected;
    EXPECT_EQ(slashes(narrow(found)), slashes(expected)) << c.name << " kind " << c.kind;
  }
  // A name with a zero character is not looked up.
  const OdChar withZero[] = {u't', u'x', u't', 0, u'.', u's', u'h', u'x'};
  EXPECT_TRUE(m_services.ExHostAppServices::locateFile(OdString(withZero, 8), nullptr, 2).isEmpty());
}

// The files a drawing names are found beside it or in the searched folders: never in the current
// folder, never through a name or a link that leads out of the drawing's folder (or of the job's
// input folder, when one is set), whatever the kind.
TEST_F(HostServicesTest, NamesFromDrawingsStayInTheSearchedFolders) {
  const std::string root = m_temp.path();
  m_temp.file("outside/secret.shx");
  m_temp.file("outside/secret.png");
  m_temp.file("outside/plan.dwg");
  m_temp.file("outside/notes.txt");
  m_temp.file("dwg/sub/near.png");
  m_temp.file("dwg/sub/base.dwg");
  // The current folder holds a file of each name the drawing asks for; none of them may count.
  m_temp.file("cwd/logo.png");
  m_temp.file("cwd/site.dwg");
  m_temp.file("cwd/romans.shx");
  m_temp.file("cwd/notes.txt");
  fs::create_symlink(fs::path(root) / "outside/plan.dwg", fs::path(root) / "dwg/linked.dwg");
  fs::create_symlink(fs::path(root) / "outside/secret.png", fs::path(root) / "dwg/linked.png");
  ScopedEnv acad("ACAD", "");
  struct BackToFolder {
    fs::path folder;
    ~BackToFolder() {
      std::error_code ignored;
      fs::current_path(folder, ignored);
    }
  } back{fs::current_path()};
  fs::current_path(fs::path(root) / "cwd");
  OdDbDatabasePtr drawing = drawingAt(root + "/dwg/plan.dwg");
  const std::string up = "..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\" + root.substr(1) + "/outside/";
  struct Case {
    std::string name;
    int kind;
    std::string root;  // the reference root, or empty for the drawing's folder
    std::string expected;
  };
  const Case cases[] = {
      {root + "/outside/secret.shx", 1, "", ""},
      {up + "secret.shx", 2, "", ""},
      {"..\\outside\\secret.png", 4, "", ""},
      {root + "/outside/secret.png", 4, "", ""},
      {"sub\\near.png", 4, "", "/dwg/sub\\near.png"},
      {root + "/dwg/sub/near.png", 4, "", "/dwg/sub/near.png"},
      {"sub\\base", 5, "", "/dwg/sub\\base.dwg"},
      // A drawing's own references leave its folder only within the job's input folder.
      {"..\\outside\\plan.dwg", 5, "", ""},
      {"..\\outside\\plan.dwg", 5, root, "/outside\\plan.dwg"},
      {root + "/outside/plan.dwg", 5, "", ""},
      {root + "/outside/plan.dwg", 9, root + "/dwg", ""},
      {up + "plan.dwg", 5, root + "/dwg", ""},
      // Links beside the drawing that lead out are not followed.
      {"linked.dwg", 5, "", ""},
      {"linked.png", 4, "", ""},
      // Only the current folder holds these.
      {"logo.png", 4, "", ""},
      {"site", 5, "", ""},
      {"romans", 2, "", ""},
      {"notes.txt", 0, "", ""},
      {"..\\outside\\notes.txt", 0, "", ""},
  };
  for (const Case& c : cases) {
    m_services.setReferenceRoot(c.root);
    const OdString found = m_services.ExHostAppServices::locateFile(wide(c.name), drawing.get(), c.kind);
    const std::string expected = c.expected.empty() ? std::string() : root + c.expected;
    EXPECT_EQ(slashes(narrow(found)), slashes(expected)) << c.name << " kind " << c.kind << " root " << c.root;
  }
  m_services.setReferenceRoot(std::string());
  m_services.setShxFontFolders({wide(root + "/dwg")});
  EXPECT_TRUE(host().locateFile(wide(up + "secret.shx"), nullptr, 1).isEmpty());
  // A drawing named without a folder lies in the current folder, which the user named with it.
  OdDbDatabasePtr here = drawingAt("plan.dwg");
  EXPECT_EQ(narrow(m_services.ExHostAppServices::locateFile(wide("logo.png"), here.get(), 4)), "logo.png");
  // A TrueType file is asked for by the whole path the installed fonts give.
  const OdString installed = host().trueTypeFontFile(wide("Arial"), false, false);
  ASSERT_FALSE(installed.isEmpty());
  EXPECT_FALSE(host().locateFile(installed, drawing.get(), 3).isEmpty());
}

TEST_F(HostServicesTest, ConverterSearchLooksFurtherAndCollectsMissingFonts) {
  const std::string root = m_temp.path();
  m_temp.file("shx1/complex.shx");
  m_temp.file("sysshx/gothic.shx");
  m_temp.file("shx2/isocp.TTC");
  ScopedEnv acad("ACAD", "");
  m_services.setShxFontFolders({OdString(), wide(root + "/shx1  "), wide(root + "/shx2")});
  struct Case {
    const char* name;
    int kind;
    std::string expected;
  };
  const Case cases[] = {
      {"C:\\some\\where\\COMPLEX.SHX", 1, "/shx1\\COMPLEX.SHX"},
      {"complex", 2, "/shx1\\complex.shx"},
      {"gothic", 8, "/sysshx\\gothic.shx"},
      {"isocp.ttf", 3, "/shx2\\isocp.TTC"},
      // Kinds the converter does not look further for.
      {"complex.shx", 4, ""},
      {"nosuch.SHX", 1, ""},
      {"other", 1, ""},
      // A big font stored without its extension is an SHX file all the same.
      {"nosuchbig", 2, ""},
  };
  for (const Case& c : cases) {
    const OdString found = host().locateFile(wide(c.name), nullptr, c.kind);
    const std::string expected = c.expected.empty() ? std::string() : root + c.expected;
    EXPECT_EQ(slashes(narrow(found)), slashes(expected)) << c.name;
  }
  // Only the requested ".shx" names, and the shape files and big fonts, that were found nowhere.
  EXPECT_EQ(m_services.missingFonts(), "nosuch.SHX,nosuchbig.shx,");
}

// After the SHX font folders the converter looks in the folders of the CAD profile's support path,
// which the registry names for the current version's current profile; the last folder counts too.
TEST_F(HostServicesTest, ConverterSearchFollowsTheProfileSupportPath) {
  const std::string root = m_temp.path();
  m_temp.file("sup2/txt.shx");
  fs::create_directories(fs::path(root) / "sup1");
  fs::create_directories(fs::path(root) / "config" / "rastova");
  {
    std::ofstream reg(fs::path(root) / "config" / "rastova" / "registry.reg");
    reg << "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_CURRENT_USER\\SOFTWARE\\Autodesk\\AutoCAD]\r\n\"CurVer\"=\"R19.1\"\r\n"
           "[HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R19.1]\r\n\"CurVer\"=\"ACAD-D001:409\"\r\n"
           "[HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R19.1\\ACAD-D001:409\\Profiles]\r\n"
           "@=\"<<Unnamed Profile>>\"\r\n"
           "[HKEY_CURRENT_USER\\Software\\Autodesk\\AutoCAD\\R19.1\\ACAD-D001:409\\Profiles\\<<Unnamed "
           "Profile>>\\General]\r\n"
           "\"ACAD\"=\""
        << root << "/sup1;" << root << "/sup2\"\r\n";
  }
  ScopedEnv acad("ACAD", "");
  ScopedEnv config("XDG_CONFIG_HOME", root + "/config");
  m_services.setShxFontFolders({});
  EXPECT_EQ(slashes(narrow(host().locateFile(OD_T("TXT.shx"), nullptr, 1))), slashes(root + "/sup2\\TXT.shx"));
  EXPECT_EQ(m_services.missingFonts(), "");
  // Without the registry's file nothing more is tried.
  ScopedEnv elsewhere("XDG_CONFIG_HOME", root + "/none");
  m_services.clearMissingFonts();
  EXPECT_TRUE(host().locateFile(OD_T("txt.shx"), nullptr, 1).isEmpty());
  EXPECT_EQ(m_services.missingFonts(), "txt.shx,");
}

// A drawing's texts ask for their styles' fonts at every load of a style: each font is looked for
// once for a drawing, found or missing, and again for another drawing's file or after the missing
// fonts are cleared for the next drawing.
TEST_F(HostServicesTest, ConverterLooksForEachFontOnceForADrawing) {
  const std::string root = m_temp.path();
  const std::string found = m_temp.file("shx1/found.shx");
  ScopedEnv acad("ACAD", "");
  m_services.setShxFontFolders({wide(root + "/shx1")});
  OdDbDatabasePtr plan = drawingAt(root + "/plan.dwg");
  OdDbDatabasePtr site = drawingAt(root + "/elsewhere/site.dwg");
  m_services.fontFolderSearches = 0;
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(host().locateFile(wide("missing.shx"), plan.get(), 1).isEmpty());
  EXPECT_EQ(m_services.fontFolderSearches, 1);
  EXPECT_EQ(m_services.missingFonts(), "missing.shx,");
  EXPECT_TRUE(host().locateFile(wide("missing.shx"), site.get(), 1).isEmpty());
  EXPECT_EQ(m_services.fontFolderSearches, 2);
  EXPECT_EQ(m_services.missingFonts(), "missing.shx,");
  const std::string foundThere = slashes(root + "/shx1\\found.shx");
  EXPECT_EQ(slashes(narrow(host().locateFile(wide("found.shx"), plan.get(), 1))), foundThere);
  // Found once, it stays found for the drawing.
  fs::remove(found);
  EXPECT_EQ(slashes(narrow(host().locateFile(wide("found.shx"), plan.get(), 1))), foundThere);
  EXPECT_EQ(m_services.fontFolderSearches, 3);
  m_services.clearMissingFonts();
  EXPECT_TRUE(host().locateFile(wide("found.shx"), plan.get(), 1).isEmpty());
  EXPECT_TRUE(host().locateFile(wide("missing.shx"), plan.get(), 1).isEmpty());
  EXPECT_EQ(m_services.fontFolderSearches, 5);
  EXPECT_EQ(m_services.missingFonts(), "found.shx,missing.shx,");
}

TEST_F(HostServicesTest, FontChoicesAndTables) {
  struct FontCase {
    const char* name;
    int kind;
    const char* expected;
  };
  const FontCase fonts[] = {{"GDT.SHX", 1, ""},           {"gdt", 1, ""},    {"GDT.SHX", 2, "simplex.shx"},
                            {"romans", 1, "simplex.shx"}, {"romans", 3, ""}, {"romans", 4, ""}};
  for (const FontCase& c : fonts) {
    EXPECT_EQ(narrow(host().replacementFont(wide(c.name), c.kind)), c.expected) << c.name;
  }
  EXPECT_TRUE(host().mappedFontName(wide("romans"), 1).isEmpty());
  // The installed fonts answer for the font registry: Arial is Liberation Sans.
  EXPECT_GE(host().trueTypeFontFile(wide("Arial"), true, false).indexOfText(OD_T("LiberationSans-Bold")), 0);
  EXPECT_TRUE(host().trueTypeFontFile(wide("No Such Face Installed"), false, false).isEmpty());

  const std::pair<OdInt16, OdInt32> thumbnails[] = {{0, 64}, {3, 512}, {5, 1440}, {8, 2560}, {9, 2560}, {-1, 2560}};
  for (const auto& [size, pixels] : thumbnails) {
    host().setTHUMBSIZE(size);
    OdInt32 width = 0, height = 0;
    host().tableLookupPair(width, height);
    EXPECT_EQ(width, pixels) << size;
    EXPECT_EQ(height, pixels) << size;
  }
  // No thread pool is registered: one thread whatever MtMode asks.
  host().setMtMode(3);
  for (int kind : {1, 2, 7}) {
    EXPECT_EQ(host().threadCountFor(kind), 1);
  }
  EXPECT_EQ(narrow(host().productInfoText3()), "3.09");
  EXPECT_EQ(host().versionMajor(), 3);
}

TEST_F(HostServicesTest, NewDatabasesTakeTheConvertersSettings) {
  OdDbDatabasePtr database = host().newDatabase(true, 0);
  EXPECT_EQ(database->appServices(), &host());
  EXPECT_EQ(narrow(database->sysVarByName(wide("FONTALT"))->stringValue()), "simplex.shx");
  host().setOSMODE(5);
  EXPECT_EQ(database->sysVarByName(wide("OSMODE"))->int16Value(), 5);
}

// Other programs' DXF files may keep a stale first point in a justified text: the converter asks
// for the realignment on reading, and the texts of the small file, whose first points all lie on
// the lower guide line (y 0), stand at their alignment points on the upper one (y 100); the left
// baseline text keeps its first point.
TEST_F(HostServicesTest, JustifiedDxfTextsStandAtTheirAlignmentPoints) {
  EXPECT_TRUE(host().getDxfTextAdjustAlignment());
  const std::string path = std::string(RASTOVA_FIXTURE_DIR) + "/text/text_align_R2000.dxf";
  OdDbDatabasePtr database = OdDbDatabasePtr::cast(host().readDrawingFile(wide(path), false, false, 0x40, OdString()));
  ASSERT_FALSE(database.isNull());
  OdDbBlockTableRecordPtr space = OdDbBlockTableRecordPtr::cast(database->idOfModelSpace().fetchObject());
  ASSERT_FALSE(space.isNull());
  int justified = 0;
  for (OdSmartPtr<OdDbObjectIterator> it = space->makeEntityIterator(); !it->isAtEnd(); it->stepOnce()) {
    OdDbTextPtr text = OdDbTextPtr::cast(it->openCurrent());
    if (text.isNull()) continue;
    SCOPED_TRACE(narrow(text->plainString()));
    const OdGePoint3d at = text->basePoint();
    if (text->horizontalJustify() == 0 && text->verticalJustify() == 0) {
      EXPECT_TRUE(at.isEqualTo(OdGePoint3d(160, 0, 0)));
      continue;
    }
    ++justified;
    // Within a text height (8) of the alignment point's line, and within the text's four
    // characters of the point along it.
    const OdGePoint3d alignment = text->justifyPoint();
    EXPECT_NEAR(alignment.y, 100.0, 1e-9);
    EXPECT_LE(std::fabs(at.y - alignment.y), 8.0);
    EXPECT_LE(std::fabs(at.x - alignment.x), 32.0);
  }
  EXPECT_EQ(justified, 4);
}

TEST_F(HostServicesTest, LazyObjectsAndPasswords) {
  OdRxObjectPtr cache = host().knownPasswordCache();
  ASSERT_FALSE(cache.isNull());
  EXPECT_EQ(host().knownPasswordCache().get(), cache.get());
  OdPwdCachePtr passwords = OdPwdCachePtr::cast(cache);
  ASSERT_FALSE(passwords.isNull());
  // The hatch pattern manager class is not registered in this system; the layout manager is, and
  // is made once.
  EXPECT_EQ(errorCode([&] { host().lazyObjectA(); }), eNotInitializedYet);
  OdRxObjectPtr layouts = host().layoutManager();
  ASSERT_FALSE(layouts.isNull());
  EXPECT_EQ(host().layoutManager().get(), layouts.get());
  // The plot settings validator is made once, with its device list built.
  OdRxObjectPtr validator = host().settingsValidatorForPlots();
  ASSERT_FALSE(validator.isNull());
  EXPECT_EQ(host().settingsValidatorForPlots().get(), validator.get());
  OdDbPlotSettingsValidatorPtr plots = OdDbPlotSettingsValidatorPtr::cast(validator);
  ASSERT_FALSE(plots.isNull());
  OdPlotTextPointerArray devices;
  EXPECT_EQ(plots->listPlotDevices(devices), eOk);
  EXPECT_FALSE(devices.isEmpty());
  // A command-line job gives no password.
  OdString password(OD_T("unchanged"));
  EXPECT_FALSE(host().askPassword(wide("locked.dwg"), false, password));
  EXPECT_EQ(narrow(password), "unchanged");
  EXPECT_EQ(host().disposeObject(nullptr), eInvalidInput);
}

// The meter's lines go to its display (the wizard's progress line), never to standard output.
// A message goes to standard output formatted, as UTF-8.
TEST(PrintMessageTest, FormatsOntoStandardOutput) {
  ::testing::internal::CaptureStdout();
  printMessage(OD_T("%ls: %d%%\n"), OD_T("Caf\u00E9"), 42);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Caf\xC3\xA9: 42%\n");
}

TEST_F(HostServicesTest, MeterShowsStepsThatMoveTheBar) {
  m_services.setMeterPrefix(wide("> "));
  std::string shown;
  std::vector<double> percents;
  m_services.setMeterDisplay([&](const std::string& line, double percent) {
    shown += line + "\n";
    percents.push_back(percent);
  });
  testing::internal::CaptureStdout();
  OdDbHostAppProgressMeter* meter = host().meterObject();
  meter->meterBegin(wide("Loading"));
  meter->meterLimit(1000);
  // 0.1% a step: a line only once the bar has moved by more than 0.7%.
  for (int n = 0; n < 20; ++n) meter->meterAdvance();
  // A new limit starts the count again.
  meter->meterLimit(100);
  for (int n = 0; n < 100; ++n) meter->meterAdvance();
  meter->meterEnd();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::string head =
      "> ------- Started Loading\n> Meter Limit: 1000\n> Progress: 0.80%\n> Progress: 1.60%\n"
      "> Meter Limit: 100\n> Progress: 1.00%\n> Progress: 2.00%\n";
  EXPECT_EQ(shown.substr(0, head.size()), head);
  const std::string tail = "> Progress: 99.00%\n> Progress: 100.00%\n> ------- Stopped\n";
  ASSERT_GE(shown.size(), tail.size());
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  ASSERT_GE(percents.size(), 4u);
  EXPECT_EQ(percents[0], -1.0);
  EXPECT_DOUBLE_EQ(percents[2], 0.8);
  EXPECT_DOUBLE_EQ(percents[percents.size() - 2], 100.0);
  // Without a limit a step shows nothing (there is no percentage); muted, nothing at all.
  shown.clear();
  meter->meterLimit(0);
  meter->meterAdvance();
  EXPECT_EQ(shown, "> Meter Limit: 0\n");
  m_services.setMeterMuted(true);
  shown.clear();
  meter->meterBegin(wide("Quiet"));
  meter->meterAdvance();
  meter->meterEnd();
  EXPECT_EQ(shown, "");
  m_services.setMeterDisplay(nullptr);
}

// Reading a drawing moves the meter's display from the start of its load to its end; standard
// output stays empty.
TEST_F(HostServicesTest, ReadingADrawingMovesTheMeterDisplay) {
  const std::string path = corpus::drawingPath("2000_Line.dwg");
  if (!std::filesystem::exists(path)) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  std::vector<std::string> lines;
  double highest = -1.0;
  m_services.setMeterDisplay([&](const std::string& line, double percent) {
    lines.push_back(line);
    if (percent > highest) highest = percent;
  });
  testing::internal::CaptureStdout();
  OdRxObjectPtr database = host().readDrawingFile(wide(path), false, false, 0x40, OdString());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  m_services.setMeterDisplay(nullptr);
  ASSERT_FALSE(database.isNull());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "------- Started Loading from 2000_Line.dwg ..."), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "------- Started Resolving header round trip..."), lines.end());
  EXPECT_EQ(lines.back(), "------- Stopped");
  EXPECT_GT(highest, 50.0);
}

TEST_F(HostServicesTest, ReadingPassesTheReadersErrorOn) {
  const std::string notADrawing = m_temp.file("notes.dwg", "this is no drawing at all, only text");
  EXPECT_NE(errorCode([&] { host().readDrawingFile(wide(notADrawing), false, false, 0x40, OdString()); }), 0);
  EXPECT_NE(
      errorCode([&] { host().readDrawingFile(wide(m_temp.path() + "/missing.dwg"), false, false, 0x40, OdString()); }),
      0);
  OdSmartPtr<OdStreamBuf> stream =
      currentSystemServices()->createFileStream(wide(notADrawing), kOdGenericRead, 0x40, 3);
  EXPECT_NE(errorCode([&] { host().recoverDrawing(stream.get(), nullptr, OdString()); }), 0);
}

// A drawing that fails to open is opened again through the recovery with the converter's audit
// information, which the recovery switches to fixing.
TEST_F(HostServicesTest, ADrawingThatFailsToOpenIsRecovered) {
  std::ifstream in(corpus::drawingPath("2000_Line.dwg"), std::ios::binary);
  if (!in) GTEST_SKIP() << "no test drawings at " << RASTOVA_TESTDATA_DIR;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  bytes = apptest::withFirstObjectCrcBroken(bytes);
  const std::string path = m_temp.file("damaged.dwg", bytes);

  EXPECT_EQ(errorCode([&] { host().readDrawingFile(wide(path), false, false, 0x40, OdString()); }), eCRCDoesNotMatch);
  AuditInfo audit;
  OdSmartPtr<OdStreamBuf> stream = currentSystemServices()->createFileStream(wide(path), kOdGenericRead, 0x40, 3);
  OdDbDatabasePtr database;
  EXPECT_EQ(errorCode([&] { database = host().recoverDrawing(stream.get(), &audit, OdString()); }), 0);
  ASSERT_FALSE(database.isNull());
  EXPECT_TRUE(audit.isFixing());
  EXPECT_GT(audit.auditedObjectTotal(), 0);
  EXPECT_FALSE(database->idOfModelSpace().isNull());
}

TEST(ServiceOps, UnitRatiosAndGuardedDivision) {
  EXPECT_DOUBLE_EQ(insertionUnitsRatio(1, 4), 25.4);
  EXPECT_DOUBLE_EQ(insertionUnitsRatio(4, 1), 1.0 / 25.4);
  EXPECT_DOUBLE_EQ(insertionUnitsRatio(6, 7), 0.001);
  for (const auto& [from, to] : {std::pair{21, 1}, std::pair{0, 4}, std::pair{4, -1}}) {
    EXPECT_EQ(insertionUnitsRatio(from, to), 1.0);
  }
  struct Case {
    double a, b, expected;
  };
  const Case cases[] = {{1, 0, 1e300},          {-1, 0, -1e300},         {0, 0, 0},  {6, 3, 2}, {-1, -0.0, -1e300},
                        {1e300, 1e-300, 1e300}, {1e10, -1e-300, -1e300}, {-4, -2, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(guardedDivide(c.a, c.b), c.expected) << c.a << " / " << c.b;
  }
}

TEST(ServiceOps, SmallStores) {
  OdUInt8 mode = 3;
  EXPECT_EQ(setRenderModeValue(mode, 6), 6);
  EXPECT_EQ(setRenderModeValue(mode, 7), 0);
  EXPECT_EQ(mode, 0);
  double value = 0;
  OdUInt32 flags = 0x11;
  setScaledValue(value, flags, -1e-9);
  EXPECT_EQ(flags, 0x15u);
  setScaledValue(value, flags, 1e-11);
  EXPECT_EQ(flags, 0x11u);
  EXPECT_EQ(value, 1e-11);
  const OdUInt32 source[6] = {1, 2, 3, 4, 5, 6};
  OdUInt32 target[6] = {};
  copySixWords(target, source);
  EXPECT_EQ(std::vector<OdUInt32>(target, target + 6), std::vector<OdUInt32>(source, source + 6));
  OdChar buffer[8] = {u'x'};
  EXPECT_EQ(multiByteToWide(buffer, "abc", 8, 1252), buffer);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(multiByteToWide(nullptr, "abc", 8, 1252), nullptr);
  EXPECT_EQ(multiByteToWide(buffer, nullptr, 8, 1252), nullptr);
  EXPECT_EQ(castToDatabase(nullptr).get(), nullptr);
}

TEST_F(HostServicesTest, TableIdPlacesAreTheDatabasesOwn) {
  OdDbDatabasePtr database = host().newDatabase(true, 0);
  OdDbDatabaseCachedIds* ids = OdDbDatabaseCachedIds::of(database);
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(blockTableIdPlace(ids), &ids->blockTableId());
  EXPECT_EQ(linetypeTableIdPlace(ids), &ids->linetypeTableId());
  EXPECT_EQ(*blockTableIdPlace(ids), database->idOfBlockTable());
  EXPECT_EQ(*linetypeTableIdPlace(ids), database->idOfLinetypeTable());
  EXPECT_EQ(blockTableIdPlace(nullptr), nullptr);
  EXPECT_EQ(linetypeTableIdPlace(nullptr), nullptr);
}

}  // namespace app_host_services_test
