#pragma once
// Checked little-endian reading of font bytes: every read past the end raises
// OdError_InvalidIndex, so a truncated or lying table fails its font instead of reading on.

#include <cstddef>

#include "runtime/errors/OdError.h"
#include "runtime/base/OdTypes.h"

class ShxByteReader {
 public:
  ShxByteReader(const OdUInt8* data, std::size_t size, std::size_t position = 0)
      : m_data(data), m_size(size), m_position(position) {
    if (position > size) throw OdError_InvalidIndex();
  }

  std::size_t position() const noexcept { return m_position; }
  std::size_t size() const noexcept { return m_size; }
  std::size_t remaining() const noexcept { return m_size - m_position; }

  void seek(std::size_t position) {
    if (position > m_size) throw OdError_InvalidIndex();
    m_position = position;
  }
  void skip(std::size_t count) {
    if (count > remaining()) throw OdError_InvalidIndex();
    m_position += count;
  }
  OdUInt8 byte() {
    if (m_position >= m_size) throw OdError_InvalidIndex();
    return m_data[m_position++];
  }
  OdInt8 signedByte() { return static_cast<OdInt8>(byte()); }
  OdUInt16 word() {
    const OdUInt16 low = byte();
    return static_cast<OdUInt16>(low | (static_cast<OdUInt16>(byte()) << 8));
  }
  OdUInt32 dword() {
    const OdUInt32 low = word();
    return low | (static_cast<OdUInt32>(word()) << 16);
  }
  // Past a zero-terminated text; the data's end bounds the scan.
  void skipText() {
    while (byte() != 0) {
    }
  }

 private:
  const OdUInt8* m_data;
  std::size_t m_size;
  std::size_t m_position;
};
