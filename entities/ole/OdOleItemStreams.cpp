#include "entities/ole/OdOleItemStreams.h"

#include <cstring>

#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDxfFiler.h"
#include "runtime/errors/OdError.h"

void OdOleDwgInStream::takeAll() {
  if (m_taken) return;
  m_taken = true;
  if (m_length > 0xFFFFFFFFu) throw OdError(eObjectImproperlyRead);
  m_bytes.resize(static_cast<OdUInt32>(m_length));
  if (m_length > 0) m_filer->readBytes(m_bytes.asArrayPtr(), static_cast<OdUInt32>(m_length));
}

OdUInt8 OdOleDwgInStream::readOneByte() {
  OdUInt8 value = 0;
  readBytes(&value, 1);
  return value;
}

void OdOleDwgInStream::readBytes(void* buffer, OdUInt32 count) {
  if (count > m_length - m_position) throw OdError(eObjectImproperlyRead);
  if (count == 0) return;
  takeAll();
  std::memcpy(buffer, m_bytes.getPtr() + m_position, count);
  m_position += count;
}

OdUInt8 OdOleDxfInStream::readOneByte() {
  OdUInt8 value = 0;
  readBytes(&value, 1);
  return value;
}

void OdOleDxfInStream::readBytes(void* buffer, OdUInt32 count) {
  if (count > m_length - m_position) throw OdError(eUnexpectedEndOfFile);
  OdUInt8* out = static_cast<OdUInt8*>(buffer);
  while (count > 0) {
    if (m_used >= m_chunk.length()) {
      if (m_filer->nextGroupCode() != 310) {
        m_filer->replayCurrentItem();
        throw OdError(eUnexpectedEndOfFile);
      }
      m_chunk.clear();
      m_filer->readBinaryChunk(m_chunk);
      m_used = 0;
      continue;
    }
    const OdUInt32 take = count < m_chunk.length() - m_used ? count : m_chunk.length() - m_used;
    std::memcpy(out, m_chunk.getPtr() + m_used, take);
    m_used += take;
    m_position += take;
    out += take;
    count -= take;
  }
}

void OdOleDxfInStream::skipRest() {
  OdUInt8 piece[256];
  while (m_position < m_length) {
    const OdUInt64 left = m_length - m_position;
    readBytes(piece, static_cast<OdUInt32>(left < sizeof piece ? left : sizeof piece));
  }
}

void OdOleDxfOutStream::writeBytes(const void* buffer, OdUInt32 count) {
  const OdUInt8* in = static_cast<const OdUInt8*>(buffer);
  while (count > 0) {
    const OdUInt32 take = count < 32 - m_filled ? count : 32 - m_filled;
    std::memcpy(m_buffer + m_filled, in, take);
    m_filled += take;
    in += take;
    count -= take;
    m_written += take;
    if (m_filled == 32) {
      m_filer->writeBinaryChunk(310, m_buffer, 32);
      m_filled = 0;
    }
  }
}

void OdOleDxfOutStream::flush() {
  if (m_filled == 0) return;
  m_filer->writeBinaryChunk(310, m_buffer, m_filled);
  m_filled = 0;
}
