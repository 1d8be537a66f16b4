#pragma once
// Writing the bytes of an output file with every step checked: the writes, the flush to the disk
// and the close. A failure keeps the system's reason ("No space left on device") for the caller,
// since image and metafile writers report only success or failure.

#include <cstddef>
#include <string>

// False, with lastFileWriteFailure() set, when any step fails; the file may then be cut short.
bool writeWholeFile(const std::string& path, const void* bytes, std::size_t size);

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
