/*
 * Wraps descriptors and read-only mappings in objects that release them on destruction, and
 * answers status questions about paths. Opening goes through openDescriptor, which accepts a
 * descriptor only after checking what was really opened, while open records the outcome for
 * lastOpenFailure. Reads and writes loop over partial transfers and signals, sharing the
 * descriptor's one file position with seek and truncateAtPosition. A mapping takes the descriptor
 * from an open PosixFile but keeps its own address and size.
 */
#include "platform/PosixFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

PosixFile::~PosixFile() { close(); }

namespace {

struct OpenFailure {
  std::string path;
  int error = 0;
};
// One record per thread, so another thread's failure cannot replace it; a later failure on this
// thread does, whatever its path.
thread_local OpenFailure t_lastOpenFailure;

}  // namespace

int lastOpenFailure(const std::string& path) {
  return t_lastOpenFailure.error && t_lastOpenFailure.path == path ? t_lastOpenFailure.error : 0;
}

int PosixFile::open(const std::string& path, bool read, bool write, int creation) {
  const int error = openDescriptor(path, read, write, creation);
  if (error) {
    t_lastOpenFailure.path = path;
    t_lastOpenFailure.error = error;
  } else if (t_lastOpenFailure.error && t_lastOpenFailure.path == path) {
    // Only a success on the recorded path clears the record; opening some other file leaves it.
    t_lastOpenFailure.error = 0;
  }
  return error;
}

int PosixFile::openDescriptor(const std::string& path, bool read, bool write, int creation) {
  // Whatever was open is closed first, so a failed open, even one refused for its creation value,
  // leaves the object closed.
  close();
  int flags = O_CLOEXEC;
  if (read && write)
    flags |= O_RDWR;
  else if (write)
    flags |= O_WRONLY;
  else
    flags |= O_RDONLY;
  switch (static_cast<FileCreation>(creation)) {
    case FileCreation::kCreateNew: flags |= O_CREAT | O_EXCL; break;
    case FileCreation::kCreateAlways: flags |= O_CREAT | O_TRUNC; break;
    case FileCreation::kOpenExisting: break;
    case FileCreation::kOpenAlways: flags |= O_CREAT; break;
    case FileCreation::kTruncateExisting: flags |= O_TRUNC; break;
    default: return EINVAL;
  }
  // Opened without waiting: a FIFO or a device named by a drawing would otherwise block the open
  // for ever. What was opened is then checked, not what a name looked like before.
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errno ? errno : EIO;
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    // errno is saved before the close, which could overwrite it.
    const int error = errno ? errno : EIO;
    ::close(fd);
    return error;
  }
  // A folder opens for reading under POSIX but not as a Win32 file.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return EISDIR;
  }
  // Only regular files are read: a FIFO, a socket or a device never ends or never answers.
  if (!write && !S_ISREG(st.st_mode)) {
    ::close(fd);
    return EINVAL;
  }
  // The non-blocking flag served only the open; it is removed so that later reads and writes wait
  // as usual.
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    const int error = errno ? errno : EIO;
    ::close(fd);
    return error;
  }
  // Stored only once every check has passed; until then each failure path closes the local
  // descriptor itself.
  m_fd = fd;
  return 0;
}

void PosixFile::close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

std::int64_t PosixFile::read(void* buffer, std::size_t count) {
  if (m_fd < 0) return -1;
  auto* out = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::read(m_fd, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error are not reported, though the file position has moved past
      // them.
      return -1;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return static_cast<std::int64_t>(done);
}

bool PosixFile::write(const void* buffer, std::size_t count) {
  if (m_fd < 0) return false;
  const auto* in = static_cast<const unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(m_fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // No progress counts as failure, since trying again could loop for ever.
    if (n == 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::int64_t PosixFile::seek(std::int64_t offset, int whence) {
  if (m_fd < 0) return -1;
  // Any value other than 1 or 2 counts from the start.
  int w = whence == 1 ? SEEK_CUR : whence == 2 ? SEEK_END : SEEK_SET;
  off_t r = ::lseek(m_fd, static_cast<off_t>(offset), w);
  return r < 0 ? -1 : static_cast<std::int64_t>(r);
}

std::int64_t PosixFile::position() { return seek(0, 1); }

std::int64_t PosixFile::size() {
  if (m_fd < 0) return -1;
  struct stat st;
  if (::fstat(m_fd, &st) != 0) return -1;
  return static_cast<std::int64_t>(st.st_size);
}

bool PosixFile::truncateAtPosition() {
  // Truncation leaves the position where it is, so the next write continues at the new end.
  std::int64_t pos = position();
  if (pos < 0) return false;
  int r;
  do {
    r = ::ftruncate(m_fd, static_cast<off_t>(pos));
  } while (r != 0 && errno == EINTR);
  return r == 0;
}

bool PosixFile::flush() { return m_fd >= 0 && ::fsync(m_fd) == 0; }

MappedFileView::~MappedFileView() { unmap(); }

bool MappedFileView::map(const PosixFile& file) {
  unmap();
  if (!file.isOpen()) return false;
  struct stat st;
  if (::fstat(file.descriptor(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return false;
  // The mapping does not depend on the descriptor staying open, so the file may be closed while
  // the view is in use.
  void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, file.descriptor(), 0);
  if (p == MAP_FAILED) return false;
  m_data = static_cast<const std::uint8_t*>(p);
  // The size is kept as it was when mapped, because munmap needs that length even if the file has
  // changed since.
  m_size = static_cast<std::uint64_t>(st.st_size);
  return true;
}

void MappedFileView::unmap() {
  if (m_data) {
    ::munmap(const_cast<std::uint8_t*>(m_data), static_cast<std::size_t>(m_size));
    m_data = nullptr;
    m_size = 0;
  }
}

bool queryFileStatus(const std::string& path, FileStatus& status) {
  struct statx sx;
  // With no flags a link is followed, so the answer describes its target.
  if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0) return false;
  status.isDirectory = S_ISDIR(sx.stx_mode);
  status.isRegularFile = S_ISREG(sx.stx_mode);
  status.size = static_cast<std::int64_t>(sx.stx_size);
  status.modificationTime = sx.stx_mtime.tv_sec;
  // A file system may leave out the birth time even when asked; the returned mask tells whether
  // the field was filled.
  status.creationTime = (sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec;
  return true;
}

bool isPathAccessible(const std::string& path, bool read, bool write) {
  // F_OK is zero, so adding the read or write bit turns the existence test into a permission test.
  int mode = F_OK;
  if (read) mode |= R_OK;
  if (write) mode |= W_OK;
  return ::access(path.c_str(), mode) == 0;
}
