#pragma once
// File streams over POSIX files: OdBaseFileBuf, the read stream OdRdFileBuf (which reads from a memory
// mapping of the whole file when it can) and the write stream OdWrFileBuf (which gathers small writes
// in a buffer). Paths are engine paths: "\" separates folders and a name not found as written is looked
// up in its folder without regard to case.

#include <string>

#include "platform/PosixFile.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/streams/OdStreamBuf.h"

// The native path (UTF-8, "/" separators, case-insensitive match of the last component) that the file
// streams open for an engine path.
std::string odNativeFilePath(const OdString& path);

class OdBaseFileBuf : public OdRxObjectImpl<OdStreamBuf> {
 public:
  // The file name given at open.
  OdString streamName() override;
  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override;
  void truncateHere() override;
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  // Direct writes to the file; a failure raises OdError 50 "File write error" naming the file.
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  void copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) override;
  // The share code given at open (0 when closed).
  OdInt32 sharingMode() override;

  // Closes whatever was open, then opens the file. Creation 1 to 5: create new, create always, open
  // existing, open always, truncate existing. Raises OdError 51 for an empty path and
  // OdError_FileException 48 "Can't open file" when the file cannot be opened. The share code is
  // kept and reported; POSIX files have no sharing restrictions to apply it to.
  virtual void open(const OdString& path, OdInt32 shareCode, OdUInt32 access, OdInt32 creation);
  // Never fails.
  virtual void close();

 protected:
  OdBaseFileBuf() = default;
  ~OdBaseFileBuf() override;

  // The operations through the file descriptor.
  OdUInt64 handlePosition();
  OdUInt64 handleLength();
  void handleRead(void* buffer, OdUInt32 count);
  void directWrite(const void* buffer, OdUInt32 count);
  [[noreturn]] void raiseFileError(OdResult code);
  // OdError 51 for an empty path, before any other check of an open.
  static void requirePath(const OdString& path);
  void closeHandle();

  bool m_writeFailed = false;
  PosixFile m_file;
  OdString m_fileName;
  OdInt32 m_shareMode = 0;
  bool m_written = false;
};

class OdRdFileBuf : public OdBaseFileBuf {
 public:
  static OdSmartPtr<OdRdFileBuf> createObject();

  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override;
  void truncateHere() override;
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  void copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) override;

  // For readers that take bytes where they lie: the next count bytes of the mapping, the position
  // moved past them, and in readable how many bytes the mapping holds from there on (count up to
  // count + extra). Null, the position unchanged, when the file is not mapped or holds fewer bytes.
  const OdUInt8* takeMappedBytes(OdUInt32 count, OdUInt32 extra, OdUInt32& readable) {
    const OdUInt64 size = m_view.size();
    if (!isMapped() || m_position > size || size - m_position < count) return nullptr;
    const OdUInt64 after = size - m_position - count;
    readable = count + (after < extra ? static_cast<OdUInt32>(after) : extra);
    const OdUInt8* bytes = m_view.data() + m_position;
    m_position += count;
    return bytes;
  }

  // Refuses access with the generic-write bit. Maps the whole file when the creation is 3 or 4 and
  // the file is a non-empty regular file; otherwise reads go through the file descriptor.
  void open(const OdString& path, OdInt32 shareCode, OdUInt32 access, OdInt32 creation) override;
  void close() override;

 protected:
  OdRdFileBuf() = default;
  ~OdRdFileBuf() override;

 private:
  bool isMapped() const { return m_view.data() != nullptr; }

  MappedFileView m_view;
  OdUInt64 m_position = 0;
};

class OdWrFileBuf : public OdBaseFileBuf {
 public:
  static constexpr OdUInt32 kBufferSize = 8192;

  static OdSmartPtr<OdWrFileBuf> createObject();

  bool isAtEnd() override;
  // The file pointer plus the buffered bytes.
  OdUInt64 currentPosition() override;
  // The larger of the file size and the position.
  OdUInt64 streamLength() override;
  void truncateHere() override;
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  void copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) override;

  // Refuses an access that is exactly generic read.
  void open(const OdString& path, OdInt32 shareCode, OdUInt32 access, OdInt32 creation) override;
  // Writes out the buffer first unless a write has failed; an error there propagates.
  void close() override;

 protected:
  OdWrFileBuf() = default;
  ~OdWrFileBuf() override;

 private:
  void flushBuffer();

  OdUInt8 m_buffer[kBufferSize];
  OdUInt32 m_buffered = 0;
};
