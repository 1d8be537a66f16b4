#include "database/filers/OdDxfRecordBytes.h"

#include <algorithm>
#include <cstring>

#include "runtime/errors/OdError.h"

namespace {

// A buffer larger than this does not stay with the thread.
constexpr std::size_t kKeptRoom = 1u << 20;
constexpr std::size_t kMaxRoom = 0x7FFFFFF0u;

OdBinaryData& threadBuffer() {
  thread_local OdBinaryData bytes;
  return bytes;
}

}  // namespace

OdDxfRecordBytes::~OdDxfRecordBytes() {
  if (m_room && m_room <= kKeptRoom) threadBuffer() = static_cast<OdBinaryData&&>(m_bytes);
}

OdUInt8* OdDxfRecordBytes::grow(std::size_t count) {
  if (count <= m_room) return m_data;
  if (count > kMaxRoom) throw OdError(eOutOfMemory);
  // The thread's buffer, unless another holder has it; a nested record then grows a buffer of its own.
  if (m_room == 0) m_bytes = static_cast<OdBinaryData&&>(threadBuffer());
  const std::size_t length = m_bytes.length();
  if (count > length) {
    const std::size_t room = std::min(std::max({count, 2 * length, std::size_t(4096)}), kMaxRoom);
    // Only bytes written are ever read or copied out: the new room is not zeroed.
    m_bytes.resizeForOverwrite(static_cast<OdUInt32>(room));
  }
  m_data = m_bytes.asArrayPtr();
  m_room = m_bytes.length();
  return m_data;
}

OdBinaryData OdDxfRecordBytes::copyOf(std::size_t count) const {
  if (count == 0) return OdBinaryData();
  if (count < m_room) {
    // A shared block given a capacity of its own is copied up to it, without the zero fill of a new
    // array.
    OdBinaryData bytes = m_bytes;
    bytes.setPhysicalLength(static_cast<OdUInt32>(count));
    return bytes;
  }
  OdBinaryData whole(static_cast<OdUInt32>(count));
  whole.resize(static_cast<OdUInt32>(count));
  std::memcpy(whole.asArrayPtr(), m_data, count);
  return whole;
}
