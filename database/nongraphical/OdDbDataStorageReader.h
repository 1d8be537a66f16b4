#pragma once
// The checked little-endian reader of the data storage: every read and seek is tested against the
// stream's length first, so a damaged count or offset ends in OdError 46 "Unexpected end of file"
// instead of a wild read or a huge allocation.

#include "runtime/strings/OdAnsiString.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/base/OdTypes.h"

namespace OdDs {

class SectionReader {
 public:
  explicit SectionReader(OdStreamBuf* stream);

  OdUInt64 position() const { return m_position; }
  OdUInt64 length() const { return m_length; }
  OdUInt64 remaining() const { return m_length - m_position; }
  // OdError 46 past the end.
  void seek(OdUInt64 position);
  // OdError 46 unless that many bytes remain.
  void require(OdUInt64 bytes) const;
  // OdError 46 unless count items of itemSize bytes each remain (no overflow).
  void requireItems(OdUInt64 count, OdUInt64 itemSize) const;

  void readBytes(void* into, OdUInt64 count);
  void skip(OdUInt64 count);
  OdInt16 readInt16();
  OdInt32 readInt32();
  OdUInt32 readUInt32() { return static_cast<OdUInt32>(readInt32()); }
  OdInt64 readInt64();
  // A zero-terminated narrow text; the terminator is read and dropped.
  OdAnsiString readNarrowName();

 private:
  OdStreamBuf* m_stream;
  OdUInt64 m_length;
  OdUInt64 m_position;
};

}  // namespace OdDs
