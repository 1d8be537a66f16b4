// Password-protected drawings written by the engine (DWG R2004 to R2013, a mixed-case and a
// non-ASCII password) in command-line jobs: with a prompt they open with the password as it was
// written, a password that opened one drawing opens the others of the job without a question, and
// a batch of workers asks on the prompt's thread; without one each fails on its own with a message
// that says what to do, and the batch goes on. No password outlives its job.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/CRastovaApp.h"
#include "app/OdPwdCacheImpl.h"
#include "tests/app/AppTestFolder.h"
#include "tests/app/ProtectedDrawings.h"

extern char** environ;

namespace app_protected_drawing_test {

namespace {

namespace fs = std::filesystem;

std::string settingsText(int workers) {
  return "Begin InPutPage\nSubFolder :0\nDWG :1\nDXF :1\nEnd InPutPage\nBegin OutputFormatSetPage\nOutputType :3\n"
         "DPI :100\nBackColor :7\nOutPutPx :1\nOutPixWidth :160\nOutPixHeight :120\nBatchWorkers :" +
         std::to_string(workers) + "\nEnd OutputFormatSetPage\n";
}

struct Job {
  int status = -1;
  std::string out, err;
};

Job runJob(CRastovaApp& app, const std::vector<std::string>& arguments) {
  std::ostringstream out, err;
  app.setOutputStreams(out, err);
  Job job;
  app.runCommandLine(arguments, job.status);
  job.out = out.str();
  job.err = err.str();
  return job;
}

// Answers the prompt from a list, recording each question; an empty list cancels.
struct ScriptedPrompt {
  std::vector<std::string> answers;
  std::vector<std::pair<std::string, bool>> asked;
  std::vector<std::thread::id> threads;
  MyServices::PromptAnswer operator()(const OdString& drawing, bool wrongBefore, OdString& password) {
    asked.emplace_back(narrowText(drawing), wrongBefore);
    threads.push_back(std::this_thread::get_id());
    if (answers.empty()) return MyServices::PromptAnswer::kCancelled;
    password = wideText(answers.front());
    answers.erase(answers.begin());
    return MyServices::PromptAnswer::kGiven;
  }
};

struct PromptScope {
  explicit PromptScope(ScriptedPrompt& prompt) {
    MyServices::setPasswordPrompt([&prompt](const OdString& d, bool w, OdString& p) { return prompt(d, w, p); });
  }
  ~PromptScope() { MyServices::setPasswordPrompt(nullptr); }
};

class ProtectedDrawings : public ::testing::Test {
 protected:
  void SetUp() override {
    app.settings.startKit();
    apptest::writeFile(folder / "job.qcf", settingsText(1));
    apptest::writeFile(folder / "workers.qcf", settingsText(4));
    for (const apptest::ProtectedVersion& v : apptest::kProtectedVersions)
      for (const auto& [tag, password] :
           {std::pair{"mixed", apptest::kMixedCasePassword}, std::pair{"intl", apptest::kNonAsciiPassword}}) {
        const std::string path = folder / (std::string("in/") + tag + "_" + v.name + ".dwg");
        ASSERT_EQ(apptest::writeProtectedHouse(app.settings, path, v.version, password), "") << path;
        drawings.push_back({path, password});
      }
    fs::copy_file(apptest::kHouseDrawing, folder / "in/plain.dxf");
  }
  void TearDown() override { app.settings.stopKit(); }

  apptest::ScratchFolder folder;
  CRastovaApp app;
  std::vector<std::pair<std::string, std::string>> drawings;
};

}  // namespace

TEST_F(ProtectedDrawings, WithoutAPromptEachFailsAloneWithWhatToDo) {
  const Job job = runJob(app, {"/D", folder / "in", "/O", folder / "out", "/C", folder / "workers.qcf"});
  EXPECT_EQ(job.status, 1);
  EXPECT_NE(job.out.find("Convert file " + (folder / "in") + "/plain.dxf => ..."), std::string::npos) << job.out;
  EXPECT_TRUE(fs::exists(folder / "out/plain.png"));
  for (const auto& [path, password] : drawings) {
    SCOPED_TRACE(path);
    EXPECT_NE(job.out.find("Convert file " + path + " failed!"), std::string::npos) << job.out;
    EXPECT_NE(job.err.find(path + ": the drawing is password-protected, and this job cannot ask for its password"),
              std::string::npos)
        << job.err;
  }
  EXPECT_EQ(job.err.find("cannot decrypt"), std::string::npos) << job.err;
  EXPECT_EQ(job.err.find("recover"), std::string::npos) << job.err;
}

// Each drawing opens with its password typed as written; typed in upper case it is wrong, the
// prompt comes again saying so, and a cancel then fails that drawing only, saying it was cancelled.
TEST_F(ProtectedDrawings, ThePasswordOpensAsWrittenAndIsForgottenWithItsJob) {
  for (const auto& [path, password] : drawings) {
    SCOPED_TRACE(path);
    std::string upper = password;
    for (char& c : upper)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    ScriptedPrompt prompt;
    prompt.answers = {upper, password};
    PromptScope scope(prompt);
    const Job job = runJob(app, {"/F", path, "/O", folder / "out", "/C", folder / "job.qcf"});
    EXPECT_EQ(job.status, 0) << job.err;
    const std::string picture = folder / ("out/" + fs::path(path).stem().string() + ".png");
    EXPECT_TRUE(fs::exists(picture)) << job.out;
    ASSERT_EQ(prompt.asked.size(), 2u);
    EXPECT_EQ(prompt.asked[0], std::pair(path, false));
    EXPECT_EQ(prompt.asked[1], std::pair(path, true));
    // Nothing of the password is left in the services once the drawing is closed.
    OdRxObjectPtr cache = app.settings.services.knownPasswordCache();
    EXPECT_EQ(static_cast<OdPwdCacheImpl*>(cache.get())->count(), 0u);
    EXPECT_EQ(job.out.find(password), std::string::npos);

    ScriptedPrompt cancelled;
    cancelled.answers = {upper};
    PromptScope cancelScope(cancelled);
    const Job refused = runJob(app, {"/F", path, "/O", folder / "cancelled", "/C", folder / "job.qcf"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(path + ": the drawing is password-protected, and the password was cancelled after a "
                                      "wrong one"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(cancelled.asked.size(), 2u);
    // A cancel at the first question gave no password.
    ScriptedPrompt none;
    PromptScope noneScope(none);
    const Job unanswered = runJob(app, {"/F", path, "/O", folder / "cancelled", "/C", folder / "job.qcf"});
    EXPECT_NE(unanswered.err.find(path + ": the drawing is password-protected, and no password was given"),
              std::string::npos)
        << unanswered.err;
  }
}

// A folder of drawings that share two passwords asks twice, once for each, on one worker and on
// several: a password that opened a drawing is tried first for the next. The passwords go with the
// job: none is printed, and the next job asks again.
TEST_F(ProtectedDrawings, AJobAsksOncePerPassword) {
  for (const char* settings : {"job.qcf", "workers.qcf"}) {
    SCOPED_TRACE(settings);
    std::vector<std::string> asked;
    MyServices::setPasswordPrompt([&](const OdString& drawing, bool, OdString& password) {
      asked.push_back(narrowText(drawing));
      for (const auto& [path, secret] : drawings)
        if (path == narrowText(drawing)) password = wideText(secret);
      return MyServices::PromptAnswer::kGiven;
    });
    const std::string out = folder / (std::string("out-") + settings);
    const Job job = runJob(app, {"/D", folder / "in", "/O", out, "/C", folder / settings});
    EXPECT_EQ(job.status, 0) << job.err;
    EXPECT_EQ(asked.size(), 2u);
    for (const auto& [path, password] : drawings) {
      EXPECT_TRUE(fs::exists(out + "/" + fs::path(path).stem().string() + ".png")) << path;
      EXPECT_EQ(job.out.find(password), std::string::npos);
      EXPECT_EQ(job.err.find(password), std::string::npos);
    }
    OdRxObjectPtr cache = app.settings.services.knownPasswordCache();
    EXPECT_EQ(static_cast<OdPwdCacheImpl*>(cache.get())->count(), 0u);
    const Job again = runJob(app, {"/F", drawings.front().first, "/O", out, "/C", folder / "job.qcf"});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(asked.size(), 3u);
    MyServices::setPasswordPrompt(nullptr);
  }
}

// A folder batch on several workers asks every question on the prompt's thread, once per password,
// and converts all; the plain drawing is not held up.
TEST_F(ProtectedDrawings, AFolderBatchOfWorkersAsksOnThePromptsThread) {
  ScriptedPrompt prompt;
  for (const auto& entry : drawings) prompt.answers.push_back(entry.second);
  // The workers take the largest drawings first; answers go by the name asked for.
  std::vector<std::string> answersInOrder;
  MyServices::setPasswordPrompt([&](const OdString& drawing, bool wrongBefore, OdString& password) {
    prompt.asked.emplace_back(narrowText(drawing), wrongBefore);
    prompt.threads.push_back(std::this_thread::get_id());
    for (const auto& [path, secret] : drawings)
      if (path == narrowText(drawing)) password = wideText(secret);
    return MyServices::PromptAnswer::kGiven;
  });
  const Job job = runJob(app, {"/D", folder / "in", "/O", folder / "out", "/C", folder / "workers.qcf"});
  MyServices::setPasswordPrompt(nullptr);
  EXPECT_EQ(job.status, 0) << job.err;
  EXPECT_EQ(prompt.asked.size(), 2u);
  for (const std::thread::id id : prompt.threads) EXPECT_EQ(id, std::this_thread::get_id());
  for (const auto& [path, password] : drawings)
    EXPECT_TRUE(fs::exists(folder / ("out/" + fs::path(path).stem().string() + ".png"))) << path;
  EXPECT_TRUE(fs::exists(folder / "out/plain.png"));
}

// The program itself, with no display or one that cannot be opened: the message, the status, and
// nothing of the meters.
TEST_F(ProtectedDrawings, TheProgramWithoutADisplaySaysSo) {
  for (const char* display : {"", ":4711"}) {
    SCOPED_TRACE(display);
    fs::remove_all(folder / "out");
    std::vector<std::string> environment;
    if (*display) environment.push_back(std::string("DISPLAY=") + display);
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0 &&
          std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
        environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> arguments = {RASTOVA_CONVERTER, "/D", folder / "in",         "/O",
                                          folder / "out",    "/C", folder / "workers.qcf"};
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, (folder / "stdout.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (folder / "stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string out = apptest::readFile(folder / "stdout.txt");
    const std::string err = apptest::readFile(folder / "stderr.txt");
    for (const auto& [path, password] : drawings)
      EXPECT_NE(err.find(path + ": the drawing is password-protected, and this job cannot ask for its password"),
                std::string::npos)
          << err;
    EXPECT_TRUE(fs::exists(folder / "out/plain.png"));
    // One line per drawing and nothing else.
    std::istringstream lines(apptest::inListOrder(out));
    std::string line;
    int count = 0;
    while (std::getline(lines, line)) {
      ++count;
      EXPECT_EQ(line.rfind("Convert file ", 0), 0u) << line;
    }
    EXPECT_EQ(count, static_cast<int>(drawings.size()) + 1) << out;
  }
}

// The summary tool reads no protected drawing, and says that it is one.
TEST_F(ProtectedDrawings, TheSummaryToolSaysADrawingIsProtected) {
  const std::string result = folder / "summary.txt";
  const std::string command =
      std::string("'") + RASTOVA_SUMMARY_TOOL + "' '" + drawings.front().first + "' > '" + result + "' 2>&1";
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  const std::string said = apptest::readFile(result);
  // The tool has no decryption service: the reader says so.
  EXPECT_NE(said.find("\"error\": 307"), std::string::npos) << said;
  EXPECT_NE(said.find("the drawing is password-protected; this tool reads no password-protected drawing"),
            std::string::npos)
      << said;
}

}  // namespace app_protected_drawing_test
