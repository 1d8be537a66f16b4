/*
 * Writes a whole buffer through open, write, fsync and close, stopping at the first step that
 * fails and recording its reason. Failure text, last flushed path and both modes are per thread,
 * so threads do not disturb one another. A success leaves an earlier failure text in place until
 * it is cleared.
 */
#include "platform/FileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

thread_local std::string t_lastFailure;
thread_local std::string t_lastFlushed;
thread_local bool t_deferFlushes = false;
thread_local bool t_existingOnly = false;

}  // namespace

void noteFileWriteFailure(int error) { t_lastFailure = std::strerror(error ? error : EIO); }

const std::string& lastFileWriteFailure() { return t_lastFailure; }

void clearFileWriteFailure() { t_lastFailure.clear(); }

void deferFileFlushes(bool deferred) { t_deferFlushes = deferred; }

bool lastWriteFlushed(const std::string& path) { return !path.empty() && path == t_lastFlushed; }

ExistingFilesOnly::ExistingFilesOnly() : m_previous(t_existingOnly) { t_existingOnly = true; }
// Restoring the earlier value rather than false lets these objects nest.
ExistingFilesOnly::~ExistingFilesOnly() { t_existingOnly = m_previous; }

int openFileForWrite(const std::string& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | (t_existingOnly ? 0 : O_CREAT), 0666);
  if (fd < 0) noteFileWriteFailure(errno);
  return fd;
}

bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size) {
  // Cleared first, so a failed or deferred write cannot leave an earlier path looking flushed.
  t_lastFlushed.clear();
  const int fd = openFileForWrite(path);
  if (fd < 0) return false;
  const char* at = static_cast<const char*>(bytes);
  std::size_t left = size;
  while (left > 0) {
    const ssize_t n = ::write(fd, at, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      noteFileWriteFailure(n < 0 ? errno : ENOSPC);
      ::close(fd);
      return false;
    }
    // write may take fewer bytes than asked, so the loop goes on from where it stopped.
    at += n;
    left -= static_cast<std::size_t>(n);
  }
  // Data a full disk could not take shows here at the latest.
  if (!t_deferFlushes && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    noteFileWriteFailure(errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    noteFileWriteFailure(errno);
    return false;
  }
  if (!t_deferFlushes) t_lastFlushed = path;
  return true;
}
