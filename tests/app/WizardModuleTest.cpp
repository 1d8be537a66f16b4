// The program started for its wizard where the wizard module is missing: one message that names
// the module and where it was looked for, and the status of a run that could not do what was asked.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/app/AppTestFolder.h"

extern char** environ;

namespace app_wizard_module_test {

namespace fs = std::filesystem;

TEST(WizardModule, AMissingModuleIsSaidOnce) {
  // A hard link of the program in a folder of its own: the program's folder is the link's.
  const fs::path folder = fs::path(RASTOVA_CONVERTER).parent_path() / ("no-module-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path program = folder / "rastova";
  std::error_code error;
  fs::create_hard_link(RASTOVA_CONVERTER, program, error);
  if (error) {
    fs::remove_all(folder);
    GTEST_SKIP() << "cannot link the program: " << error.message();
  }
  std::vector<std::string> environment = {"DISPLAY=:4711"};
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
      environment.push_back(*e);
  std::vector<char*> envp;
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::string path = program.string();
  char* argv[] = {path.data(), nullptr};
  const std::string errors = (folder / "stderr.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started == 0) waitpid(pid, &status, 0);
  const std::string said = apptest::readFile(errors);
  fs::remove_all(folder);
  ASSERT_EQ(started, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  EXPECT_EQ(said.rfind("rastova: librastova_wizard.so was not found beside the program (" + (folder / "").string(), 0),
            0u)
      << said;
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
  EXPECT_EQ(said.find("needs a display"), std::string::npos) << said;
}

}  // namespace app_wizard_module_test
