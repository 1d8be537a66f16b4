// The command line over argument tokens: options in either case, values taken as given, the usage
// text, incomplete jobs, and the exit status of a job whose drawings do not convert.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "tests/app/AppTestFolder.h"

namespace app_command_line_test {

namespace {

namespace fs = std::filesystem;

using Kind = CommandLineJob::Kind;

struct TokenCase {
  const char* label;
  std::vector<std::string> tokens;
  Kind kind;
  std::string input;
  std::string output;
  std::string settings;
  int folderFlag;
  bool optionSeen;
};

TEST(CommandLineTokens, OptionsValuesAndKinds) {
  const TokenCase cases[] = {
      {"no arguments", {}, Kind::kWizard, "", "", "", 0, false},
      {"only empty tokens", {"", ""}, Kind::kWizard, "", "", "", 0, false},
      {"one file", {"/F", "a.dwg", "/O", "out", "/C", "s.qcf"}, Kind::kRun, "a.dwg", "out", "s.qcf", 0, true},
      {"lower-case letters, values keep their case",
       {"/d", "Dwgs/Plans", "/o", "Out/", "/c", "My.qcf"},
       Kind::kRun,
       "Dwgs/Plans",
       "Out/",
       "My.qcf",
       1,
       true},
      {"values holding slashes are whole",
       {"/F", "/home/u/a b.dwg", "/O", "/tmp/o", "/C", "/etc/x/s.qcf"},
       Kind::kRun,
       "/home/u/a b.dwg",
       "/tmp/o",
       "/etc/x/s.qcf",
       0,
       true},
      {"the last of /F and /D decides",
       {"/F", "a.dwg", "/D", "dir", "/O", "o", "/C", "s"},
       Kind::kRun,
       "dir",
       "o",
       "s",
       1,
       true},
      {"usage anywhere wins", {"/F", "a.dwg", "/O", "o", "/C", "s", "/?"}, Kind::kUsage, "", "", "", 0, false},
      {"missing output folder", {"/F", "a.dwg", "/C", "s.qcf"}, Kind::kIncomplete, "a.dwg", "", "s.qcf", 0, true},
      {"a value missing at the end", {"/F", "a.dwg", "/O", "o", "/C"}, Kind::kIncomplete, "a.dwg", "o", "", 0, true},
      {"an unknown option counts as one", {"/X"}, Kind::kIncomplete, "", "", "", 0, true},
      {"letter and value in one token is no option",
       {"/Fa.dwg", "/O", "o", "/C", "s"},
       Kind::kIncomplete,
       "",
       "o",
       "s",
       0,
       true},
      {"text without options", {"hello"}, Kind::kIncomplete, "", "", "", 0, false},
      {"a bare name beside a whole job",
       {"/F", "a.dwg", "/O", "o", "/C", "s", "b.dwg"},
       Kind::kIncomplete,
       "a.dwg",
       "o",
       "s",
       0,
       true},
      {"help by dash", {"-h"}, Kind::kUsage, "", "", "", 0, false},
      {"version", {"-V"}, Kind::kVersion, "", "", "", 0, false},
      {"version beside a job", {"/F", "a.dwg", "--version"}, Kind::kVersion, "", "", "", 0, false},
      {"help wins over the version", {"--version", "-h"}, Kind::kUsage, "", "", "", 0, false},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.label);
    const CommandLineJob job = readCommandTokens(c.tokens);
    EXPECT_EQ(job.kind, c.kind);
    if (c.kind == Kind::kUsage || c.kind == Kind::kVersion) continue;
    EXPECT_EQ(job.inputPath, c.input);
    EXPECT_EQ(job.outputFolder, c.output);
    EXPECT_EQ(job.settingsPath, c.settings);
    EXPECT_EQ(job.folderFlag, c.folderFlag);
    EXPECT_EQ(job.optionSeen, c.optionSeen);
  }
}

struct RunResult {
  bool handled = false;
  int status = -1;
  std::string out;
  std::string err;
};

RunResult run(CRastovaApp& app, const std::vector<std::string>& tokens) {
  std::ostringstream out;
  std::ostringstream err;
  app.setOutputStreams(out, err);
  RunResult result;
  result.handled = app.runCommandLine(tokens, result.status);
  result.out = out.str();
  result.err = err.str();
  return result;
}

TEST(CommandLineRun, UsageAndBadParameters) {
  CRastovaApp app;
  app.programName = "/opt/bin/rastova";
  for (const char* help : {"/?", "-h", "--help"}) {
    SCOPED_TRACE(help);
    const RunResult usage = run(app, {"/F", "a.dwg", help});
    EXPECT_TRUE(usage.handled);
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.out, CRastovaApp::usageText("/opt/bin/rastova") + "\n");
    // The program as it was run, and Linux paths in the examples.
    EXPECT_EQ(usage.out.rfind("/opt/bin/rastova  [/F filename]", 0), 0u);
    EXPECT_EQ(usage.out.find("C:\\"), std::string::npos) << usage.out;
    EXPECT_TRUE(usage.err.empty());
  }
  // What /O is, and the statuses a script can test.
  const std::string usage = CRastovaApp::usageText("rastova");
  EXPECT_EQ(usage.find("output filename"), std::string::npos) << usage;
  for (const char* said :
       {"/O Output folder", "Exit status: 0", "1 a drawing failed", "2 bad parameters", "130 SIGINT", "-V The version"})
    EXPECT_NE(usage.find(said), std::string::npos) << said;
  for (const char* version : {"-V", "--version"}) {
    SCOPED_TRACE(version);
    const RunResult shown = run(app, {version});
    EXPECT_TRUE(shown.handled);
    EXPECT_EQ(shown.status, 0);
    EXPECT_EQ(shown.out, std::string(CRastovaApp::kVersionText) + "\n");
    EXPECT_NE(shown.out.find("3.87"), std::string::npos);
  }

  const RunResult bad = run(app, {"/f", "a.dwg", "/c", "s.qcf"});
  EXPECT_TRUE(bad.handled);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err.rfind("Invalid command's parameter", 0), 0u) << bad.err;
  EXPECT_TRUE(bad.out.empty());

  // A token the parser does not know is named, whatever else the line holds, and nothing runs.
  struct Unknown {
    std::vector<std::string> tokens;
    const char* token;
  };
  const Unknown unknowns[] = {
      {{"hello"}, "hello"},
      {{"-x"}, "-x"},
      {{"/X"}, "/X"},
      {{"/F", "a.dwg", "/O", "o", "/C", "s", "extra.dwg"}, "extra.dwg"},
      {{"/Fa.dwg", "/O", "o", "/C", "s"}, "/Fa.dwg"},
      {{"--output", "o"}, "--output"},
  };
  for (const Unknown& u : unknowns) {
    SCOPED_TRACE(u.token);
    const RunResult result = run(app, u.tokens);
    EXPECT_TRUE(result.handled);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err.rfind(std::string("Invalid command's parameter: ") + u.token + "\n", 0), 0u) << result.err;
    EXPECT_TRUE(result.out.empty());
  }

  EXPECT_FALSE(run(app, {}).handled);
  EXPECT_EQ(app.commandLineMode, 0);
}

// A settings file that cannot be read fails the job instead of running on the defaults; a refused
// one says why; a drawing that does not convert makes the status 1 and is named on the error stream.
const std::string kHouse = fs::path(RASTOVA_FIXTURE_DIR).parent_path().parent_path().string() + "/samples/house.dxf";
const std::string kHouseSettings =
    fs::path(RASTOVA_FIXTURE_DIR).parent_path().parent_path().string() + "/samples/house.qcf";

TEST(CommandLineRun, JobsThatDoNotConvert) {
  apptest::ScratchFolder folder;
  const std::string output = folder / "out";
  CRastovaApp app;

  // A job refused before its batch ends with its counts all the same.
  const std::string done = "Conversion done: 0 drawings converted, 0 failed, 0 skipped.\n";
  const RunResult unreadable = run(app, {"/F", folder / "a.dwg", "/O", output, "/C", folder / "missing.qcf"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.err.find("missing.qcf"), std::string::npos);
  EXPECT_EQ(unreadable.err.substr(unreadable.err.find('\n') + 1), done) << unreadable.err;
  EXPECT_EQ(app.commandLineMode, 0);

  const std::string refused = folder / "refused.qcf";
  apptest::writeFile(refused, "Begin OutputFormatSetPage\nDPI :0\nEnd OutputFormatSetPage\n");
  const RunResult zeroDpi = run(app, {"/F", folder / "a.dwg", "/O", output, "/C", refused});
  EXPECT_EQ(zeroDpi.status, 1);
  EXPECT_NE(zeroDpi.err.find("DPI 0"), std::string::npos);
  EXPECT_EQ(zeroDpi.err.substr(zeroDpi.err.find('\n') + 1), done) << zeroDpi.err;

  const std::string settings = folder / "s.qcf";
  apptest::writeFile(settings, "Begin OutputFormatSetPage\nDPI :100\nOutPutPx :0\nEnd OutputFormatSetPage\n");
  app.settings.startKit();
  const RunResult missingDrawing = run(app, {"/F", folder / "nothing.dwg", "/O", output, "/C", settings});
  app.settings.stopKit();
  EXPECT_EQ(missingDrawing.status, 1);
  EXPECT_EQ(app.commandLineMode, 1);
  EXPECT_NE(missingDrawing.out.find("Convert file " + (folder / "nothing.dwg") + " failed!"), std::string::npos);
  EXPECT_NE(missingDrawing.err.find(folder / "nothing.dwg"), std::string::npos);
  // With the system's reason.
  EXPECT_NE(missingDrawing.err.find("No such file or directory"), std::string::npos) << missingDrawing.err;
  // The output folder gained its final separator; with nothing to write it was not made.
  EXPECT_EQ(app.settings.OutputFolder, output + "/");
  EXPECT_EQ(app.settings.ConvertType, 1);
  EXPECT_FALSE(fs::exists(output));
  EXPECT_NE(missingDrawing.err.find("Conversion done: 0 drawings converted, 1 failed, 0 skipped.\n"), std::string::npos)
      << missingDrawing.err;

  // A folder given as the one file (/F for /D) fails as a drawing and makes no output folder either.
  fs::create_directories(folder / "drawings");
  app.settings.startKit();
  const RunResult folderAsFile = run(app, {"/F", folder / "drawings", "/O", output, "/C", settings});
  app.settings.stopKit();
  EXPECT_EQ(folderAsFile.status, 1);
  EXPECT_NE(folderAsFile.out.find("Convert file " + (folder / "drawings") + " failed!"), std::string::npos)
      << folderAsFile.out;
  EXPECT_FALSE(fs::exists(output));
  EXPECT_NE(folderAsFile.err.find("Conversion done: 0 drawings converted, 1 failed, 0 skipped.\n"), std::string::npos)
      << folderAsFile.err;
}

// The output folder is made ready before any drawing: a missing one is created, one whose parent
// is missing, that is a file or that takes no file fails the job with the system's reason, and
// nothing is converted.
TEST(CommandLineRun, OutputFolderIsCreatedOrRefusedWithTheReason) {
  apptest::ScratchFolder folder;
  apptest::writeFile(folder / "file", "not a folder");
  fs::create_directory(folder / "there");
  // A folder no file can be made in: one without write permission, or, for the superuser whom
  // permissions do not stop, the kernel's own folder of objects.
  std::string readOnly = folder / "read-only";
  fs::create_directory(readOnly);
  chmod(readOnly.c_str(), 0555);
  const char* readOnlyReason = "Permission denied";
  if (geteuid() == 0) {
    readOnly = "/sys";
    struct statvfs mount {};
    if (statvfs("/sys", &mount) == 0 && (mount.f_flag & ST_RDONLY)) readOnlyReason = "Read-only file system";
  }
  struct Case {
    const char* name;
    std::string output;
    const char* reason;  // null: the job runs and converts the drawing
  };
  const Case cases[] = {
      {"missing", folder / "new", nullptr},
      {"missing with a final separator", folder / "new2/", nullptr},
      {"existing", folder / "there", nullptr},
      {"parent missing", folder / "no/such", "No such file or directory"},
      {"a file", folder / "file", "Not a directory"},
      {"below a file", folder / "file/sub", "Not a directory"},
      {"read-only", readOnly, readOnlyReason},
  };
  CRastovaApp app;
  app.settings.startKit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RunResult result = run(app, {"/F", kHouse, "/O", c.output, "/C", kHouseSettings});
    EXPECT_EQ(result.status, c.reason ? 1 : 0) << result.err;
    if (c.reason) {
      EXPECT_NE(result.err.find("The output folder " + c.output), std::string::npos) << result.err;
      EXPECT_NE(result.err.find(c.reason), std::string::npos) << result.err;
      EXPECT_EQ(result.out.find("Convert file"), std::string::npos) << result.out;
    } else {
      EXPECT_TRUE(fs::is_regular_file(c.output + "/house.png"));
      EXPECT_NE(result.out.find("Convert file " + kHouse + " => "), std::string::npos) << result.out;
    }
  }
  app.settings.stopKit();
  chmod((folder / "read-only").c_str(), 0700);
}

// A layout asked for by name that the drawing does not have fails that drawing with a message that
// lists the drawing's layouts; a name it has (in any case) converts.
TEST(CommandLineRun, LayoutByNameMustExist) {
  apptest::ScratchFolder folder;
  const std::string drawing = folder / "line.dxf";
  apptest::writeFile(drawing,
                     "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n10\n21\n5\n31\n0\n"
                     "0\nENDSEC\n0\nEOF\n");
  struct Case {
    const char* name;
    int status;
  };
  const Case cases[] = {{"Nope", 1}, {"model", 0}};
  CRastovaApp app;
  app.settings.startKit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string settings = folder / "s.qcf";
    apptest::writeFile(settings, std::string("Begin InPutAreaPage\nSpaceType :3\nSpaceName :") + c.name +
                                     "\nEnd InPutAreaPage\nBegin OutputFormatSetPage\nOutputType :3\nDPI :100\n"
                                     "OutPutPx :1\nOutPixWidth :40\nOutPixHeight :30\nEnd OutputFormatSetPage\n");
    const std::string output = folder / (std::string("out-") + c.name);
    const RunResult result = run(app, {"/F", drawing, "/O", output, "/C", settings});
    EXPECT_EQ(result.status, c.status) << result.out << result.err;
    if (c.status != 0) {
      EXPECT_NE(result.err.find("has no layout \"Nope\""), std::string::npos) << result.err;
      EXPECT_NE(result.err.find("\"Model\""), std::string::npos) << result.err;
      EXPECT_TRUE(apptest::filesUnder(output).empty());
    } else {
      EXPECT_EQ(apptest::filesUnder(output).size(), 1u);
    }
  }
  app.settings.stopKit();
}

// A folder job that converts nothing says why in one message and makes no output folder; a folder
// of drawings the settings leave out fails, naming how many and the key that left them out.
TEST(CommandLineRun, AFolderThatGivesNoPictureSaysWhyOnce) {
  apptest::ScratchFolder folder;
  for (const char* name : {"a.dxf", "b.DXF", "sub/c.dxf", "d.dwf", "notes.txt"})
    apptest::writeFile(folder / (std::string("plans/") + name), "0\nEOF\n");
  fs::create_directories(folder / "empty");
  fs::create_directories(folder / "locked");
  chmod((folder / "locked").c_str(), 0);
  struct Case {
    const char* label;
    std::string input;
    int status;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"the README's settings over DXF files", folder / "plans", 1,
       "No files to convert!\n3 DXF files skipped: DXF :0 in the settings\n1 DWF file skipped: DWF :0 in the "
       "settings\nConversion done: 0 drawings converted, 0 failed, 4 skipped.\n"},
      {"a missing folder", folder / "missing", 1,
       "Get The folder failed! The input folder " + (folder / "missing") +
           " does not exist: No such file or directory\nConversion done: 0 drawings converted, 0 failed, 0 skipped.\n"},
      {"an empty folder", folder / "empty", 0,
       "No files to convert!\nConversion done: 0 drawings converted, 0 failed, 0 skipped.\n"},
      {"an unreadable folder", folder / "locked", 1,
       "Cannot search the folder " + (folder / "locked") +
           "/: Permission denied\nConversion done: 0 drawings converted, 0 failed, 0 skipped.\n"},
  };
  CRastovaApp app;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The superuser reads any folder.
    if (c.input == folder / "locked" && geteuid() == 0) continue;
    const std::string output = folder / "out";
    const RunResult result = run(app, {"/D", c.input, "/O", output, "/C", kHouseSettings});
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    EXPECT_TRUE(result.out.empty()) << result.out;
    EXPECT_FALSE(fs::exists(output));
  }
  chmod((folder / "locked").c_str(), 0700);
}

// Every job ends with one line of counts on standard error; a one-file job named with the size
// postfix names its picture as the wizard does.
TEST(CommandLineRun, AJobEndsWithItsCountsAndNamesAsTheWizard) {
  apptest::ScratchFolder folder;
  fs::create_directories(folder / "in/sub");
  fs::copy_file(kHouse, folder / "in/house.dxf");
  fs::copy_file(kHouse, folder / "in/sub/plan.dxf");
  apptest::writeFile(folder / "in/broken.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\nx10\n1\n0\nENDSEC\n0\nEOF\n");
  apptest::writeFile(folder / "in/left.dwf", "not read");
  const std::string settings = folder / "s.qcf";
  apptest::writeFile(settings, apptest::readFile(kHouseSettings) +
                                   "Begin InPutPage\nSubFolder :1\nDXF :1\nEnd InPutPage\nBegin OutputFileNamePage\n"
                                   "OutputFileType :1\nEnd OutputFileNamePage\n");
  CRastovaApp app;
  app.settings.startKit();
  const RunResult batch = run(app, {"/D", folder / "in", "/O", folder / "out", "/C", settings});
  const RunResult one = run(app, {"/F", folder / "in/house.dxf", "/O", folder / "one", "/C", settings});
  app.settings.stopKit();
  EXPECT_EQ(batch.status, 1);
  const std::string last = "Conversion done: 2 drawings converted, 1 failed, 1 skipped.\n";
  ASSERT_GE(batch.err.size(), last.size());
  EXPECT_EQ(batch.err.substr(batch.err.size() - last.size()), last) << batch.err;
  EXPECT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(one.err, "Conversion done: 1 drawing converted, 0 failed, 0 skipped.\n");
  EXPECT_EQ(apptest::filesUnder(folder / "one"), std::vector<std::string>{"house800X600.png"});
  EXPECT_TRUE(fs::exists(folder / "out/house800X600.png"));
}

// A settings file named by /C that holds no settings (a picture, notes, a drawing) refuses the job
// with the reason and is left as it was; an empty one, or one without the output format, converts
// at the defaults (a GIF of 1168 x 826 pixels); a resolution or a size of -1 is refused on its line.
TEST(CommandLineRun, SettingsFilesThatHoldNoSettingsAreRefusedAndEmptyOnesGiveTheDefaults) {
  apptest::ScratchFolder folder;
  const std::string picture = "\x89PNG\r\n\x1A\n" + std::string(4, '\0') + "\rIHDR" + std::string(40, '\x01');
  const struct {
    const char* label;
    std::string text;
    std::string refusal;  // empty: converted
  } cases[] = {
      {"a picture", picture, "it holds binary data, not a settings file"},
      {"notes", "Our settings are on the wiki.\n", "it holds text but no section of the settings"},
      {"a DXF drawing", apptest::readFile(kHouse), "it is a DXF drawing, not a settings file"},
      {"an empty file", "", ""},
      {"the input section alone", "Begin InPutPage\nSubFolder :0\nEnd InPutPage\n", ""},
      {"DPI -1", "Begin OutputFormatSetPage\nDPI :-1\nEnd OutputFormatSetPage\n",
       "line 2: DPI -1 is not a positive resolution"},
      {"AreaWidth -1", "Begin OutputFormatSetPage\nAreaWidth :-1\nEnd OutputFormatSetPage\n",
       "line 2: AreaWidth -1.0000 is not a positive size in millimetres"},
      {"AreaHeight -1", "\nBegin OutputFormatSetPage\nAreaHeight :-1\nEnd OutputFormatSetPage\n",
       "line 3: AreaHeight -1.0000 is not a positive size in millimetres"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    CRastovaApp job;
    const std::string settings = folder / "s.qcf";
    const std::string output = folder / "out";
    apptest::writeFile(settings, c.text);
    job.settings.startKit();
    const RunResult result = run(job, {"/F", kHouse, "/O", output, "/C", settings});
    job.settings.stopKit();
    EXPECT_EQ(apptest::readFile(settings), c.text);
    if (!c.refusal.empty()) {
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err.rfind("The settings file " + settings + " is refused: " + c.refusal, 0), 0u) << result.err;
      EXPECT_FALSE(fs::exists(output));
      continue;
    }
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string gif = apptest::readFile(output + "/house.gif");
    ASSERT_GE(gif.size(), 10u);
    EXPECT_EQ((static_cast<unsigned char>(gif[7]) << 8) | static_cast<unsigned char>(gif[6]), 1168);
    EXPECT_EQ((static_cast<unsigned char>(gif[9]) << 8) | static_cast<unsigned char>(gif[8]), 826);
    fs::remove_all(output);
  }
}

}  // namespace

}  // namespace app_command_line_test
