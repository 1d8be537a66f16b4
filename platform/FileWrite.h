#pragma once
// Writing the bytes of an output file with every step checked: the writes, the flush to the disk
// and the close. A failure keeps the system's reason ("No space left on device") for the caller,
// since image and metafile writers report only success or failure.

#include <cstddef>
#include <string>

// False, with lastFileWriteFailure() set, when any step fails; the file may then be cut short.
bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size);

// The file opened for writing from its start (made when it is not there, but see
// ExistingFilesOnly); -1 with lastFileWriteFailure() set when it cannot be.
int openFileForWrite(const std::string& path);

// While one lives on this thread, writeWholeFile and openFileForWrite write only into files that
// exist: a picture's temporary file, made before its writer runs, that a signal ending the process
// removed meanwhile is not made again under its name.
class ExistingFilesOnly {
 public:
  ExistingFilesOnly();
  ~ExistingFilesOnly();
  ExistingFilesOnly(const ExistingFilesOnly&) = delete;
  ExistingFilesOnly& operator=(const ExistingFilesOnly&) = delete;

 private:
  bool m_previous;
};

// While set on this thread, writeWholeFile writes and closes without the flush to the disk: the
// file is flushed later by whoever commits it (a batch worker goes on with its next drawing
// meanwhile). A full disk then shows at that flush.
void deferFileFlushes(bool deferred);

// Whether this thread's last writeWholeFile wrote, flushed and closed the file of this path: a
// caller that would flush it once more by its name can leave that.
bool lastWriteFlushed(const std::string& path);

// The reason of this thread's last failed write or flush; set by writeWholeFile and by
// noteFileWriteFailure for writers of their own.
const std::string& lastFileWriteFailure();
void noteFileWriteFailure(int error);
void clearFileWriteFailure();
