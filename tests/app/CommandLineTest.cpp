// The command line over argument tokens: options in either case, values taken as given, the usage
// text, incomplete jobs, and the exit status of a job whose drawings do not convert.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/CRastovaApp.h"
#include "tests/app/AppTestFolder.h"

namespace app_command_line_test {

namespace {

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
       {"/d", "Dwgs/Plans", "/o", "Out/", "/c", "My.qcf"}, Kind::kRun, "Dwgs/Plans", "Out/", "My.qcf", 1, true},
      {"values holding slashes are whole",
       {"/F", "/home/u/a b.dwg", "/O", "/tmp/o", "/C", "/etc/x/s.qcf"}, Kind::kRun, "/home/u/a b.dwg", "/tmp/o",
       "/etc/x/s.qcf", 0, true},
      {"the last of /F and /D decides", {"/F", "a.dwg", "/D", "dir", "/O", "o", "/C", "s"}, Kind::kRun, "dir", "o",
       "s", 1, true},
      {"usage anywhere wins", {"/F", "a.dwg", "/O", "o", "/C", "s", "/?"}, Kind::kUsage, "", "", "", 0, false},
      {"missing output folder", {"/F", "a.dwg", "/C", "s.qcf"}, Kind::kIncomplete, "a.dwg", "", "s.qcf", 0, true},
      {"a value missing at the end", {"/F", "a.dwg", "/O", "o", "/C"}, Kind::kIncomplete, "a.dwg", "o", "", 0, true},
      {"an unknown option counts as one", {"/X"}, Kind::kIncomplete, "", "", "", 0, true},
      {"letter and value in one token is no option", {"/Fa.dwg", "/O", "o", "/C", "s"}, Kind::kIncomplete, "", "o",
       "s", 0, true},
      {"text without options", {"hello"}, Kind::kIncomplete, "", "", "", 0, false},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.label);
    const CommandLineJob job = readCommandTokens(c.tokens);
    EXPECT_EQ(job.kind, c.kind);
    if (c.kind == Kind::kUsage) continue;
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
  const RunResult usage = run(app, {"/?"});
  EXPECT_TRUE(usage.handled);
  EXPECT_EQ(usage.status, 0);
  EXPECT_EQ(usage.out, std::string(CRastovaApp::kUsageText) + "\n");
  EXPECT_EQ(usage.out.rfind("Rastova.exe  [/F filename]", 0), 0u);
  EXPECT_TRUE(usage.err.empty());

  const RunResult bad = run(app, {"/f", "a.dwg", "/c", "s.qcf"});
  EXPECT_TRUE(bad.handled);
  EXPECT_EQ(bad.status, 2);
  EXPECT_EQ(bad.err, "Invalid command's parameter\n");
  EXPECT_TRUE(bad.out.empty());

  // Words without any option: nothing said, but no job and no wizard either.
  const RunResult words = run(app, {"hello"});
  EXPECT_TRUE(words.handled);
  EXPECT_EQ(words.status, 2);
  EXPECT_TRUE(words.err.empty());

  EXPECT_FALSE(run(app, {}).handled);
  EXPECT_EQ(app.commandLineMode, 0);
}

// A settings file that cannot be read fails the job instead of running on the defaults; a refused
// one says why; a drawing that does not convert makes the status 1 and is named on the error stream.
TEST(CommandLineRun, JobsThatDoNotConvert) {
  apptest::ScratchFolder folder;
  const std::string output = folder / "out";
  CRastovaApp app;

  const RunResult unreadable = run(app, {"/F", folder / "a.dwg", "/O", output, "/C", folder / "missing.qcf"});
  EXPECT_EQ(unreadable.status, 1);
  EXPECT_NE(unreadable.err.find("missing.qcf"), std::string::npos);
  EXPECT_EQ(app.commandLineMode, 0);

  const std::string refused = folder / "refused.qcf";
  apptest::writeFile(refused, "Begin OutputFormatSetPage\nDPI :0\nEnd OutputFormatSetPage\n");
  const RunResult zeroDpi = run(app, {"/F", folder / "a.dwg", "/O", output, "/C", refused});
  EXPECT_EQ(zeroDpi.status, 1);
  EXPECT_NE(zeroDpi.err.find("DPI 0"), std::string::npos);

  const std::string settings = folder / "s.qcf";
  apptest::writeFile(settings, "Begin OutputFormatSetPage\nDPI :100\nOutPutPx :0\nEnd OutputFormatSetPage\n");
  app.settings.startKit();
  const RunResult missingDrawing = run(app, {"/F", folder / "nothing.dwg", "/O", output, "/C", settings});
  app.settings.stopKit();
  EXPECT_EQ(missingDrawing.status, 1);
  EXPECT_EQ(app.commandLineMode, 1);
  EXPECT_NE(missingDrawing.out.find("Convert file " + (folder / "nothing.dwg") + " failed!"), std::string::npos);
  EXPECT_NE(missingDrawing.err.find(folder / "nothing.dwg"), std::string::npos);
  // The output folder gained its final separator; nothing was written into it.
  EXPECT_EQ(app.settings.OutputFolder, output + "/");
  EXPECT_EQ(app.settings.ConvertType, 1);
  EXPECT_TRUE(apptest::filesUnder(output).empty());
}

}  // namespace

}  // namespace app_command_line_test
