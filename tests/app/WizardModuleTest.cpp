// The program started for its wizard where the wizard module is missing: one message that names
// the module and where it was looked for, and the status of a run that could not do what was asked.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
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

// A listener on the loopback that takes each connection and closes it at once, as an ssh forwarding
// whose X server is gone does.
class StaleForwarding {
 public:
  StaleForwarding() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    for (int display = 150; m_fd >= 0 && display < 200 && m_display < 0; ++display) {
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(static_cast<std::uint16_t>(6000 + display));
      if (::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && ::listen(m_fd, 8) == 0)
        m_display = display;
    }
    if (m_display >= 0)
      m_thread = std::thread([this] {
        while (!m_stop) {
          pollfd waiting{m_fd, POLLIN, 0};
          if (::poll(&waiting, 1, 50) == 1) {
            const int client = ::accept(m_fd, nullptr, nullptr);
            if (client >= 0) ::close(client);
          }
        }
      });
  }
  ~StaleForwarding() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
  }
  // The DISPLAY that leads to it, or empty when no port could be had.
  std::string display() const { return m_display < 0 ? std::string() : "127.0.0.1:" + std::to_string(m_display); }

 private:
  int m_fd = -1;
  int m_display = -1;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

// A display that is named but cannot be opened (nothing listens, or a forwarding that drops every
// connection) counts as none: the program prints the usage and why, where the toolkit would end it.
TEST(WizardModule, ADisplayThatCannotBeOpenedCountsAsNone) {
  StaleForwarding stale;
  std::vector<std::string> displays = {":4711"};
  if (!stale.display().empty()) displays.push_back(stale.display());
  for (const std::string& display : displays) {
    SCOPED_TRACE(display);
    apptest::ScratchFolder folder;
    std::vector<std::string> environment = {"DISPLAY=" + display};
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 &&
          std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0)
        environment.push_back(*e);
    std::vector<char*> envp;
    for (std::string& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string path = RASTOVA_CONVERTER;
    char* argv[] = {path.data(), nullptr};
    const std::string errors = folder / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    const std::string said = apptest::readFile(errors);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status) << ": " << said;
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(said.rfind("rastova: the display " + display + " cannot be opened: ", 0), 0u) << said;
    EXPECT_NE(said.find("[/F filename]"), std::string::npos) << said;
    EXPECT_NE(said.find("needs a display"), std::string::npos) << said;
  }
}

}  // namespace app_wizard_module_test
