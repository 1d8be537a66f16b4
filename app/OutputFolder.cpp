#include "app/OutputFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// 0 when a file can be made in the folder, else the system's reason. An unnamed file leaves
// nothing behind; where the file system has none, a named one is made and removed at once.
int folderWriteError(const std::string& path) {
  int fd = ::open(path.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd >= 0) {
    ::close(fd);
    return 0;
  }
  std::vector<char> probe(path.begin(), path.end());
  const char kName[] = "/.rastova-probe-XXXXXX";
  probe.insert(probe.end(), kName, kName + sizeof kName);
  fd = ::mkostemp(probe.data(), O_CLOEXEC);
  if (fd < 0) return errno;
  ::close(fd);
  ::unlink(probe.data());
  return 0;
}

// The folder made ready; with `probeWrite`, one that is there must also take a file. With `make`
// false a missing folder is not made: its parent is asked what mkdir would find.
std::string prepareFolder(const std::string& folder, bool probeWrite, bool make = true) {
  std::string path = folder;
  // "out/" and "out" are one folder; "/" stays itself.
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.empty()) return "The output folder is empty";
  auto failure = [&folder](int error) {
    return "The output folder " + folder + " cannot be used: " + std::strerror(error);
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) {
    if (!S_ISDIR(info.st_mode)) return failure(ENOTDIR);
    // A read-only folder is refused before any drawing is drawn, not once per picture after.
    if (probeWrite)
      if (const int error = folderWriteError(path)) return failure(error);
    return std::string();
  }
  if (errno != ENOENT) return failure(errno);
  if (!make) {
    const std::size_t slash = path.find_last_of('/');
    const std::string parent = slash == std::string::npos ? std::string(".")
                               : slash == 0               ? std::string("/")
                                                          : path.substr(0, slash);
    if (::stat(parent.c_str(), &info) != 0) return failure(errno);
    if (!S_ISDIR(info.st_mode)) return failure(ENOTDIR);
    if (::access(parent.c_str(), W_OK | X_OK) != 0) return failure(errno);
    return std::string();
  }
  if (::mkdir(path.c_str(), 0777) == 0) return std::string();
  const int error = errno;
  // Another process may have made it in between.
  if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return std::string();
  return failure(error);
}

}  // namespace

std::string prepareOutputFolder(const std::string& folder) { return prepareFolder(folder, true); }

std::string outputFolderProblem(const std::string& folder) { return prepareFolder(folder, true, false); }

std::string prepareOutputSubfolders(const std::string& outputFolder, const std::string& relative) {
  std::string folder = outputFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::size_t start = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
    folder += relative.substr(start, slash - start + 1);
    start = slash + 1;
    if (const std::string problem = prepareFolder(folder, false); !problem.empty()) return problem;
  }
  return std::string();
}
