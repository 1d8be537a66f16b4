/*
 * Reads, writes and copies within a fixed span of the caller's memory. init sets the base pointer,
 * the end and the first position, and from then on the position stays at or below the end. The
 * block reads and writes depend on that when they find the room left by subtraction. A read, write
 * or seek that does not fit throws before any byte or the position changes.
 */
#include "runtime/streams/OdFlatMemStream.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "runtime/errors/OdError.h"
#include "runtime/rx/OdRxObjectImpl.h"

ODRX_DEFINE_RTTI(OdFlatMemStream, OdStreamBuf, OD_T("OdFlatMemStream"))

OdFlatMemStreamPtr OdFlatMemStream::createOver(void* data, OdUInt64 size, OdUInt64 start) {
  OdFlatMemStreamPtr stream = OdRxObjectImpl<OdFlatMemStream>::createObject();
  stream->init(data, size, start);
  return stream;
}

void OdFlatMemStream::init(void* data, OdUInt64 size, OdUInt64 start) {
  // Written as a subtraction so that start + size cannot wrap: with start 16, a size above 2^64 -
  // 17 is refused.
  if (size > std::numeric_limits<OdUInt64>::max() - start) throw OdError(eInvalidInput);
  // A null pointer is accepted only for an empty stream that begins at 0.
  if (!data && (size || start)) throw OdError(eInvalidInput);
  m_data = static_cast<OdUInt8*>(data);
  m_endOffset = start + size;
  m_position = start;
}

bool OdFlatMemStream::isAtEnd() { return m_position == m_endOffset; }

OdUInt64 OdFlatMemStream::currentPosition() { return m_position; }

OdUInt64 OdFlatMemStream::streamLength() { return m_endOffset; }

void OdFlatMemStream::truncateHere() { throw OdError(eNotApplicable); }

OdUInt64 OdFlatMemStream::seekTo(OdInt64 offset, OdInt32 origin) {
  // Adding a negative offset as unsigned gives the right result modulo 2^64: from position 10, -4
  // gives 6, while -12 gives 2^64 - 2, which the check below refuses. The end itself is a valid
  // target.
  const auto delta = static_cast<OdUInt64>(offset);
  OdUInt64 target;
  switch (origin) {
    case 0: target = delta; break;
    case 1: target = m_position + delta; break;
    case 2: target = m_endOffset + delta; break;
    default: throw OdError(eInvalidInput);
  }
  // Unsigned compare: a target before the start wraps above the end.
  if (target > m_endOffset) throw OdError(eUnexpectedEndOfFile);
  m_position = target;
  return m_position;
}

OdUInt8 OdFlatMemStream::readOneByte() {
  if (m_position >= m_endOffset) throw OdError(eUnexpectedEndOfFile);
  return m_data[m_position++];
}

void OdFlatMemStream::readBytes(void* buffer, OdUInt32 count) {
  if (m_endOffset - m_position < count) throw OdError(eUnexpectedEndOfFile);
  if (count) std::memcpy(buffer, m_data + m_position, count);
  m_position += count;
}

void OdFlatMemStream::writeOneByte(OdUInt8 value) {
  if (m_position >= m_endOffset) throw OdError(eUnexpectedEndOfFile);
  m_data[m_position++] = value;
}

void OdFlatMemStream::writeBytes(const void* buffer, OdUInt32 count) {
  // The subtraction cannot wrap, and unlike position + count it stays correct for spans near the
  // 64-bit limit.
  if (m_endOffset - m_position < count) throw OdError(eUnexpectedEndOfFile);
  if (count) std::memcpy(m_data + m_position, buffer, count);
  m_position += count;
}

void OdFlatMemStream::copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) {
  if (!destination) throw OdError(eNullObjectPointer);
  if (start == 0 && end == 0) {
    start = m_position;
    end = m_endOffset;
  }
  // Both bounds are checked before the first write, so a bad span sends nothing. A start at or
  // past the end of the span passes this test and copies nothing.
  if (start > m_endOffset || end > m_endOffset) throw OdError(eUnexpectedEndOfFile);
  // A write takes a 32-bit count: larger spans go in several writes.
  for (OdUInt64 at = start; at < end;) {
    const OdUInt32 chunk = static_cast<OdUInt32>(std::min<OdUInt64>(end - at, std::numeric_limits<OdUInt32>::max()));
    destination->writeBytes(m_data + at, chunk);
    at += chunk;
  }
}

void OdFlatMemStream::writeAccessCheck() { throw OdError(eNotOpenedForWrite); }
