/*
 * Implements file streams over a POSIX descriptor, with a reader that prefers a memory mapping and
 * a writer that gathers small writes. The base class works at the descriptor's own position. While
 * mapped, the reader keeps a separate position and leaves the descriptor's alone. The writer's
 * logical position runs ahead of the descriptor by the buffered bytes, so it flushes before it
 * seeks, reads, truncates or copies. Opening goes through the virtual close first, which lets each
 * class put away its own state before the next file.
 */
#include "runtime/streams/OdFileBuf.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/PathLookup.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/errors/OdError.h"

namespace {

// Chunk of the copy through the file descriptor: bounded, whatever the span.
constexpr OdUInt32 kCopyChunk = 1u << 16;

}  // namespace

std::string odNativeFilePath(const OdString& path) {
  // The name's bytes as the system gave them (encodeFileName), then the lookup of paths from drawings.
  std::string text =
      path.characterCount() > 0
          ? encodeFileName(std::u16string_view(path.wideChars(), static_cast<std::size_t>(path.characterCount())))
          : std::string();
  while (!text.empty() && text.back() == '\0') text.pop_back();
  // Trailing zero characters counted in the string's length are gone by now; a POSIX path ends at
  // its first zero byte.
  return resolvePathIgnoringCase(text);
}

// ---------------------------------------------------------------------------------------------------
// OdBaseFileBuf

OdBaseFileBuf::~OdBaseFileBuf() { closeHandle(); }

// Names the file from m_fileName, so it has to be called before closeHandle clears that. The open
// methods pass their path argument instead, because the name is stored only after a successful
// open.
void OdBaseFileBuf::raiseFileError(OdResult code) { throw OdError_FileException(code, m_fileName); }

void OdBaseFileBuf::requirePath(const OdString& path) {
  // A string whose first character is zero counts as empty, even when its character count is not
  // zero.
  if (path.characterCount() == 0 || path.wideChars()[0] == 0) throw OdError(eNoFilename);
}

void OdBaseFileBuf::open(const OdString& path, OdInt32 shareCode, OdUInt32 access, OdInt32 creation) {
  // The virtual close runs before the path is checked: a writer's buffer goes to the old file, and
  // a failed open leaves the stream closed, not still on the previous file.
  close();
  requirePath(path);
  const bool read = (access & kOdGenericRead) != 0;
  const bool write = (access & kOdGenericWrite) != 0;
  // Values outside 1 to 5 are all passed on as 0.
  const int disposition = creation >= 1 && creation <= 5 ? creation : 0;
  if (m_file.open(odNativeFilePath(path), read, write, disposition) != 0)
    throw OdError_FileException(eCanTOpenFile, path);
  m_fileName = path;
  m_shareMode = shareCode;
}

// Not virtual, so the base destructor can use it once the derived parts are gone. Resetting the
// name, share code and both write flags lets the same object be opened again without carrying over
// an earlier failure.
void OdBaseFileBuf::closeHandle() {
  if (m_file.isOpen()) {
    if (m_written) m_file.flush();
    m_file.close();
  }
  m_fileName = OdString();
  m_shareMode = 0;
  m_writeFailed = false;
  m_written = false;
}

void OdBaseFileBuf::close() { closeHandle(); }

OdString OdBaseFileBuf::streamName() { return m_fileName; }

OdInt32 OdBaseFileBuf::sharingMode() { return m_shareMode; }

OdUInt64 OdBaseFileBuf::handlePosition() {
  const std::int64_t pos = m_file.position();
  if (pos < 0) raiseFileError(eFileInternalError);
  return static_cast<OdUInt64>(pos);
}

OdUInt64 OdBaseFileBuf::handleLength() {
  const std::int64_t size = m_file.size();
  if (size < 0) raiseFileError(eFileInternalError);
  return static_cast<OdUInt64>(size);
}

bool OdBaseFileBuf::isAtEnd() { return handleLength() == handlePosition(); }

OdUInt64 OdBaseFileBuf::currentPosition() { return handlePosition(); }

OdUInt64 OdBaseFileBuf::streamLength() { return handleLength(); }

void OdBaseFileBuf::truncateHere() {
  if (!m_file.truncateAtPosition()) raiseFileError(eFileInternalError);
}

OdUInt64 OdBaseFileBuf::seekTo(OdInt64 offset, OdInt32 origin) {
  // Origin 1 counts from the current position and 2 from the end; any other value is taken as the
  // start of the file.
  const int whence = origin == 1 || origin == 2 ? origin : 0;
  const std::int64_t pos = m_file.seek(offset, whence);
  if (pos < 0) raiseFileError(eFileInternalError);
  return static_cast<OdUInt64>(pos);
}

void OdBaseFileBuf::handleRead(void* buffer, OdUInt32 count) {
  // Remembered because a short read moves the descriptor. Asking for 8 bytes with 5 left reads the
  // 5, seeks back to this position and raises the end-of-file error; the buffer may already hold
  // those 5 bytes.
  const std::int64_t before = m_file.position();
  const std::int64_t got = m_file.read(buffer, count);
  if (got == static_cast<std::int64_t>(count)) return;
  // A failed read leaves the position where it was.
  if (before >= 0) m_file.seek(before, 0);
  // A negative result is a failed read; a short count means the file ended first.
  raiseFileError(got < 0 ? eFileInternalError : eUnexpectedEndOfFile);
}

OdUInt8 OdBaseFileBuf::readOneByte() {
  OdUInt8 value = 0;
  handleRead(&value, 1);
  return value;
}

void OdBaseFileBuf::readBytes(void* buffer, OdUInt32 count) { handleRead(buffer, count); }

void OdBaseFileBuf::directWrite(const void* buffer, OdUInt32 count) {
  // m_written makes closeHandle flush the file, and m_writeFailed makes the writer's close skip
  // its buffer. Both last until the handle is closed.
  if (m_file.write(buffer, count)) {
    m_written = true;
    return;
  }
  m_writeFailed = true;
  // Raised as a plain OdError that carries the file exception's text.
  throw OdError(OdError_FileException(eFileWriteError, m_fileName));
}

void OdBaseFileBuf::writeOneByte(OdUInt8 value) { directWrite(&value, 1); }

void OdBaseFileBuf::writeBytes(const void* buffer, OdUInt32 count) { directWrite(buffer, count); }

void OdBaseFileBuf::copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) {
  if (!destination) raiseFileError(eNullObjectPointer);
  // Zero for both bounds means from the current position to the end: at position 100 of a 300-byte
  // file, bytes 100 to 299 are copied.
  if (start == 0 && end == 0) {
    start = currentPosition();
    end = streamLength();
  }
  if (start >= end) return;
  // seekTo takes a signed offset, so a larger start would turn negative in the cast below.
  if (start > static_cast<OdUInt64>(std::numeric_limits<OdInt64>::max())) raiseFileError(eUnexpectedEndOfFile);
  // The copy reads through the descriptor, so the stream's position ends up at the end of the
  // span. The mapped copy in OdRdFileBuf leaves its position unmoved.
  if (handlePosition() != start && seekTo(static_cast<OdInt64>(start), 0) != start)
    raiseFileError(eUnexpectedEndOfFile);
  // Through a bounded buffer rather than one block as large as the span.
  std::vector<OdUInt8> buffer(static_cast<std::size_t>(std::min<OdUInt64>(end - start, kCopyChunk)));
  // A span of 150000 bytes goes as 65536, 65536 and 18928. The buffer is never empty here, since
  // start is below end, so each pass makes progress.
  for (OdUInt64 remaining = end - start; remaining;) {
    const OdUInt32 chunk = static_cast<OdUInt32>(std::min<OdUInt64>(remaining, buffer.size()));
    handleRead(buffer.data(), chunk);
    destination->writeBytes(buffer.data(), chunk);
    remaining -= chunk;
  }
}

// ---------------------------------------------------------------------------------------------------
// OdRdFileBuf

OdSmartPtr<OdRdFileBuf> OdRdFileBuf::createObject() { return OdSmartPtr<OdRdFileBuf>(new OdRdFileBuf, kOdAdopt); }

OdRdFileBuf::~OdRdFileBuf() { close(); }

void OdRdFileBuf::open(const OdString& path, OdInt32 shareCode, OdUInt32 access, OdInt32 creation) {
  if (access & kOdGenericWrite) {
    // Closing and the path check come before the refusal, so an empty path is reported as such
    // whatever the access, and the previous file is closed as in other failed opens.
    close();
    requirePath(path);
    throw OdError_FileException(eCanTOpenFile, path);
  }
  // The base open calls the virtual close, which unmaps the previous file before the new one is
  // opened.
  OdBaseFileBuf::open(path, shareCode, access, creation);
  m_position = 0;
  // A file that cannot be mapped is read through the descriptor instead.
  if (creation == 3 || creation == 4) m_view.map(m_file);
}

void OdRdFileBuf::close() {
  m_view.unmap();
  m_position = 0;
  OdBaseFileBuf::close();
}

bool OdRdFileBuf::isAtEnd() {
  if (!isMapped()) return OdBaseFileBuf::isAtEnd();
  return m_position == m_view.size();
}

OdUInt64 OdRdFileBuf::currentPosition() { return isMapped() ? m_position : OdBaseFileBuf::currentPosition(); }

OdUInt64 OdRdFileBuf::streamLength() { return isMapped() ? m_view.size() : OdBaseFileBuf::streamLength(); }

void OdRdFileBuf::truncateHere() {
  // The mapping's size serves as the stream length, so the file is not cut while it is mapped.
  if (isMapped()) raiseFileError(eFileWriteError);
  OdBaseFileBuf::truncateHere();
}

OdUInt64 OdRdFileBuf::seekTo(OdInt64 offset, OdInt32 origin) {
  if (!isMapped()) return OdBaseFileBuf::seekTo(offset, origin);
  // In 128 bits the sum of a 64-bit position and a signed offset cannot overflow before the range
  // check. With size 100 and position 40, offset -50 gives -10 and is refused; offset 60 gives
  // 100, the end, and is allowed.
  const __int128 size = static_cast<__int128>(m_view.size());
  __int128 target;
  switch (origin) {
    case 0: target = offset; break;
    case 1: target = static_cast<__int128>(m_position) + offset; break;
    case 2:
      if (offset > 0) raiseFileError(eFileInternalError);
      target = size + offset;
      break;
    // While mapped, an unknown origin leaves the position alone; the descriptor version treats it
    // as the start.
    default: return m_position;
  }
  if (target < 0 || target > size) raiseFileError(eFileInternalError);
  m_position = static_cast<OdUInt64>(target);
  return m_position;
}

OdUInt8 OdRdFileBuf::readOneByte() {
  if (!isMapped()) return OdBaseFileBuf::readOneByte();
  if (m_position >= m_view.size()) raiseFileError(eUnexpectedEndOfFile);
  return m_view.data()[m_position++];
}

void OdRdFileBuf::readBytes(void* buffer, OdUInt32 count) {
  if (!isMapped()) return OdBaseFileBuf::readBytes(buffer, count);
  // Comparing with the bytes left avoids a sum that could wrap, and the first test keeps the
  // subtraction from going below zero. On failure nothing is copied and the position stays.
  if (m_position > m_view.size() || m_view.size() - m_position < count) raiseFileError(eUnexpectedEndOfFile);
  if (count) std::memcpy(buffer, m_view.data() + m_position, count);
  m_position += count;
}

void OdRdFileBuf::copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) {
  if (!isMapped()) return OdBaseFileBuf::copyToStream(destination, start, end);
  if (start == 0 && end == 0) {
    start = m_position;
    end = m_view.size();
  }
  // An empty or reversed span returns before the destination is looked at, whereas the base
  // version refuses a null destination first.
  if (start >= end) return;
  if (!destination) raiseFileError(eNullObjectPointer);
  if (end > m_view.size()) raiseFileError(eUnexpectedEndOfFile);
  // A write takes a 32-bit count: larger spans go in several writes.
  for (OdUInt64 at = start; at < end;) {
    const OdUInt32 chunk = static_cast<OdUInt32>(std::min<OdUInt64>(end - at, std::numeric_limits<OdUInt32>::max()));
    // The destination receives a pointer straight into the mapping, with no buffer between.
    destination->writeBytes(m_view.data() + at, chunk);
    at += chunk;
  }
}

// ---------------------------------------------------------------------------------------------------
// OdWrFileBuf

OdSmartPtr<OdWrFileBuf> OdWrFileBuf::createObject() { return OdSmartPtr<OdWrFileBuf>(new OdWrFileBuf, kOdAdopt); }

OdWrFileBuf::~OdWrFileBuf() {
  // A destructor cannot report a failed write; close explicitly to see it.
  try {
    close();
  } catch (...) {
  }
}

void OdWrFileBuf::open(const OdString& path, OdInt32 shareCode, OdUInt32 access, OdInt32 creation) {
  // Only an exact match is refused: read combined with write passes, and the reading methods rely
  // on that access.
  if (access == kOdGenericRead) {
    close();
    requirePath(path);
    throw OdError_FileException(eCanTOpenFile, path);
  }
  OdBaseFileBuf::open(path, shareCode, access, creation);
  m_buffered = 0;
}

void OdWrFileBuf::close() {
  // The file is closed even when writing out the buffer fails; that error still reaches the caller.
  try {
    // After a failed write, bytes still in the buffer are dropped rather than written behind the
    // gap.
    if (!m_writeFailed) flushBuffer();
  } catch (...) {
    m_buffered = 0;
    OdBaseFileBuf::close();
    throw;
  }
  m_buffered = 0;
  OdBaseFileBuf::close();
}

void OdWrFileBuf::flushBuffer() {
  if (m_buffered == 0) return;
  const OdUInt32 count = m_buffered;
  // The bytes count as gone either way, so a failed write is not retried by close.
  m_buffered = 0;
  // Adds the bytes at the descriptor's position, which then equals the logical position.
  directWrite(m_buffer, count);
}

bool OdWrFileBuf::isAtEnd() { return currentPosition() >= streamLength(); }

OdUInt64 OdWrFileBuf::currentPosition() { return handlePosition() + m_buffered; }

// With a 100-byte file, the descriptor at 90 and 20 bytes buffered, both position and length are
// 110, so isAtEnd holds before anything is flushed.
OdUInt64 OdWrFileBuf::streamLength() { return std::max(handleLength(), currentPosition()); }

void OdWrFileBuf::truncateHere() {
  // The cut is made at the descriptor's position, which lags behind the logical one until the
  // buffer is written out.
  flushBuffer();
  OdBaseFileBuf::truncateHere();
}

OdUInt64 OdWrFileBuf::seekTo(OdInt64 offset, OdInt32 origin) {
  // A seek relative to the current position or the end would otherwise miss the buffered bytes.
  flushBuffer();
  return OdBaseFileBuf::seekTo(offset, origin);
}

// Reads see the buffered bytes in the file, at their place.
OdUInt8 OdWrFileBuf::readOneByte() {
  flushBuffer();
  return OdBaseFileBuf::readOneByte();
}

void OdWrFileBuf::readBytes(void* buffer, OdUInt32 count) {
  flushBuffer();
  OdBaseFileBuf::readBytes(buffer, count);
}

void OdWrFileBuf::writeOneByte(OdUInt8 value) {
  // A full buffer is written only when another byte needs the room, so m_buffered may rest at
  // kBufferSize between calls.
  if (m_buffered == kBufferSize) flushBuffer();
  m_buffer[m_buffered++] = value;
}

void OdWrFileBuf::writeBytes(const void* buffer, OdUInt32 count) {
  if (count > kBufferSize) {
    // Earlier bytes must reach the file before this block to keep the order of writes.
    flushBuffer();
    directWrite(buffer, count);
    return;
  }
  // With 8000 bytes buffered and 300 arriving, 8300 exceeds 8192, so the 8000 go out and the 300
  // start a fresh buffer. As count is at most kBufferSize here, the sum cannot overflow and the
  // block fits after a flush.
  if (m_buffered + count > kBufferSize) flushBuffer();
  if (count) std::memcpy(m_buffer + m_buffered, buffer, count);
  m_buffered += count;
}

void OdWrFileBuf::copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) {
  flushBuffer();
  OdBaseFileBuf::copyToStream(destination, start, end);
}
