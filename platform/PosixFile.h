#pragma once
// Files over POSIX descriptors (stands in for the Win32 file calls CreateFileW, ReadFile, WriteFile,
// SetFilePointer, GetFileSize, SetEndOfFile, FlushFileBuffers, CreateFileMapping and MapViewOfFile).
//
// Paths are UTF-8 byte strings in the native form ("/" separators); see PathLookup.h for turning a
// drawing's path into one.

#include <cstddef>
#include <cstdint>
#include <string>

// Creation dispositions, numbered as the Win32 ones they stand in for.
enum class FileCreation : int {
  kCreateNew = 1,  // fails when the file exists
  kCreateAlways = 2,  // creates or empties
  kOpenExisting = 3,  // fails when the file is missing
  kOpenAlways = 4,  // opens or creates
  kTruncateExisting = 5,  // empties an existing file; fails when it is missing
};

// The errno value of the last open of the path on this thread that failed, 0 when it opened since
// or was not opened here: why a file could not be opened, as the system said it then (asked again
// later, a descriptor freed meanwhile would answer otherwise).
int lastOpenFailure(const std::string& path);

// An open file descriptor. Not copyable; closing twice is harmless.
class PosixFile {
 public:
  PosixFile() = default;
  ~PosixFile();
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Opens the file for reading and/or writing; returns 0 or the errno value of the failure.
  // Any creation value outside 1..5 is refused with EINVAL, a folder with EISDIR, and, for reading
  // alone, anything that is not a regular file (a FIFO, a socket, a device) with EINVAL; the open
  // never waits for a FIFO's other end.
  int open(const std::string& path, bool read, bool write, int creation);
  void close();
  bool isOpen() const { return m_fd >= 0; }
  int descriptor() const { return m_fd; }

  // Reads up to count bytes (retrying short reads until the end of the file); the bytes read, or -1.
  std::int64_t read(void* buffer, std::size_t count);
  // Writes all count bytes; false when that fails.
  bool write(const void* buffer, std::size_t count);
  // whence: 0 start, 1 current position, 2 end. The new position, or -1.
  std::int64_t seek(std::int64_t offset, int whence);
  std::int64_t position();
  // The size of the file, or -1.
  std::int64_t size();
  // Ends the file at the current position.
  bool truncateAtPosition();
  bool flush();

 private:
  int openDescriptor(const std::string& path, bool read, bool write, int creation);

  int m_fd = -1;
};

// A read-only view of a whole regular file (stands in for a PAGE_READONLY file mapping).
class MappedFileView {
 public:
  MappedFileView() = default;
  ~MappedFileView();
  MappedFileView(const MappedFileView&) = delete;
  MappedFileView& operator=(const MappedFileView&) = delete;

  // Maps all of an open file. False (and nothing mapped) when the file is not a regular file, is
  // empty, or cannot be mapped.
  bool map(const PosixFile& file);
  void unmap();
  const std::uint8_t* data() const { return m_data; }
  std::uint64_t size() const { return m_size; }

 private:
  const std::uint8_t* m_data = nullptr;
  std::uint64_t m_size = 0;
};

// What a status query reports about a path (stands in for GetFileAttributesW and the C run-time's
// stat). Times are seconds since 1970-01-01 UTC.
struct FileStatus {
  bool isDirectory = false;
  bool isRegularFile = false;
  std::int64_t size = 0;
  // Birth time where the file system records it, else the time of the last status change.
  std::int64_t creationTime = 0;
  std::int64_t modificationTime = 0;
};

// False when the path cannot be queried (missing, no permission).
bool queryFileStatus(const std::string& path, FileStatus& status);
// The C run-time's access test: existence only when neither read nor write is asked.
bool isPathAccessible(const std::string& path, bool read, bool write);
