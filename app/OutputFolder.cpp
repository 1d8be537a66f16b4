#include "app/OutputFolder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

std::string prepareOutputFolder(const std::string& folder) {
  std::string path = folder;
  // "out/" and "out" are one folder; "/" stays itself.
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.empty()) return "The output folder is empty";
  auto failure = [&folder](int error) {
    return "The output folder " + folder + " cannot be used: " + std::strerror(error);
  };
  struct stat info {};
  if (::stat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? std::string() : failure(ENOTDIR);
  if (errno != ENOENT) return failure(errno);
  if (::mkdir(path.c_str(), 0777) == 0) return std::string();
  const int error = errno;
  // Another process may have made it in between.
  if (error == EEXIST && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) return std::string();
  return failure(error);
}

std::string prepareOutputSubfolders(const std::string& outputFolder, const std::string& relative) {
  std::string folder = outputFolder;
  if (!folder.empty() && folder.back() != '/') folder += '/';
  std::size_t start = 0;
  for (std::size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', start)) {
    folder += relative.substr(start, slash - start + 1);
    start = slash + 1;
    if (const std::string problem = prepareOutputFolder(folder); !problem.empty()) return problem;
  }
  return std::string();
}
