#include "app/InputChecks.h"

#include <sys/stat.h>

std::string notRegularFileProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::string();
  const char* kind = S_ISDIR(st.st_mode)    ? "a folder"
                     : S_ISFIFO(st.st_mode) ? "a FIFO"
                     : S_ISCHR(st.st_mode)  ? "a character device"
                     : S_ISBLK(st.st_mode)  ? "a block device"
                     : S_ISSOCK(st.st_mode) ? "a socket"
                                            : "no regular file";
  return std::string("it is ") + kind + ", not a regular file";
}

std::string settingsFileProblem(const std::string& path) {
  if (std::string problem = notRegularFileProblem(path); !problem.empty()) return problem;
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_size) > kMaxSettingsFileBytes)
    return "it holds " + std::to_string(st.st_size) + " bytes, more than a settings file of " +
           std::to_string(kMaxSettingsFileBytes) + " bytes";
  return std::string();
}
