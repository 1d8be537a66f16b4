#include "database/nongraphical/OdDbDataStorageReader.h"

#include <string>

#include "runtime/errors/OdError.h"

namespace OdDs {

SectionReader::SectionReader(OdStreamBuf* stream) : m_stream(stream) {
  if (!stream) throw OdError(eInvalidInput);
  m_length = stream->streamLength();
  m_position = stream->currentPosition();
  if (m_position > m_length) throw OdError(eUnexpectedEndOfFile);
}

void SectionReader::seek(OdUInt64 position) {
  if (position > m_length) throw OdError(eUnexpectedEndOfFile);
  if (position > static_cast<OdUInt64>(INT64_MAX)) throw OdError(eUnexpectedEndOfFile);
  m_stream->seekTo(static_cast<OdInt64>(position), OdStreamBuf::kSeekFromStart);
  m_position = position;
}

void SectionReader::require(OdUInt64 bytes) const {
  if (bytes > remaining()) throw OdError(eUnexpectedEndOfFile);
}

void SectionReader::requireItems(OdUInt64 count, OdUInt64 itemSize) const {
  if (itemSize != 0 && count > remaining() / itemSize) throw OdError(eUnexpectedEndOfFile);
}

void SectionReader::readBytes(void* into, OdUInt64 count) {
  require(count);
  OdUInt8* at = static_cast<OdUInt8*>(into);
  while (count > 0) {
    const OdUInt32 step = count > 0x40000000u ? 0x40000000u : static_cast<OdUInt32>(count);
    m_stream->readBytes(at, step);
    at += step;
    count -= step;
    m_position += step;
  }
}

void SectionReader::skip(OdUInt64 count) {
  require(count);
  seek(m_position + count);
}

OdInt16 SectionReader::readInt16() {
  OdUInt8 b[2];
  readBytes(b, 2);
  return static_cast<OdInt16>(b[0] | (b[1] << 8));
}

OdInt32 SectionReader::readInt32() {
  OdUInt8 b[4];
  readBytes(b, 4);
  return static_cast<OdInt32>(OdUInt32(b[0]) | (OdUInt32(b[1]) << 8) | (OdUInt32(b[2]) << 16) | (OdUInt32(b[3]) << 24));
}

OdInt64 SectionReader::readInt64() {
  OdUInt8 b[8];
  readBytes(b, 8);
  OdUInt64 value = 0;
  for (int i = 7; i >= 0; --i) value = (value << 8) | b[i];
  return static_cast<OdInt64>(value);
}

OdAnsiString SectionReader::readNarrowName() {
  std::string text;
  // Bounded by the stream: a missing terminator ends in OdError 46.
  for (;;) {
    OdUInt8 c;
    readBytes(&c, 1);
    if (c == 0) break;
    text.push_back(static_cast<char>(c));
  }
  return OdAnsiString(text.c_str());
}

}  // namespace OdDs
