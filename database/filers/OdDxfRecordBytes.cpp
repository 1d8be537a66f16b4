#include "database/filers/OdDxfRecordBytes.h"

#include <algorithm>
#include <cstring>

#include "platform/UncountedMemory.h"
#include "runtime/errors/OdError.h"
#include "runtime/memory/OdAlloc.h"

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
  // A buffer the thread keeps is made and freed uncounted; the work held its room while it used it.
  // A larger one is the work's own, counted as any block.
  const std::size_t room = m_bytes.length();
  if (room && room <= kKeptRoom) {
    countHeldGiven(m_counted);
    const UncountedMemory uncounted;
    threadBuffer() = static_cast<OdBinaryData&&>(m_bytes);
  }
}

OdUInt8* OdDxfRecordBytes::grow(std::size_t count) {
  if (count <= m_room) return m_data;
  if (count > kMaxRoom) throw OdError(eOutOfMemory);
  // The thread's buffer, unless another holder has it; a nested record then grows a buffer of its own.
  if (m_room == 0) m_bytes = static_cast<OdBinaryData&&>(threadBuffer());
  const std::size_t length = m_bytes.length();
  countKeptRoom(length);
  if (count > length) {
    const std::size_t room = std::min(std::max({count, 2 * length, std::size_t(4096)}), kMaxRoom);
    // Only bytes written are ever read or copied out: the new room is not zeroed.
    if (room <= kKeptRoom) {
      const UncountedMemory uncounted;
      m_bytes.resizeForOverwrite(static_cast<OdUInt32>(room));
    } else if (length > kKeptRoom) {
      m_bytes.resizeForOverwrite(static_cast<OdUInt32>(room));  // the work's own already
    } else {
      // From here the work's own, counted as any block: the kept buffer's bytes move to one.
      OdBinaryData own;
      own.resizeForOverwrite(static_cast<OdUInt32>(room));
      if (length) std::memcpy(own.asArrayPtr(), m_bytes.asArrayPtr(), length);
      countHeldGiven(m_counted);
      m_counted = 0;
      const UncountedMemory uncounted;
      m_bytes = static_cast<OdBinaryData&&>(own);
    }
  }
  m_data = m_bytes.asArrayPtr();
  m_room = m_bytes.length();
  countKeptRoom(m_room);
  return m_data;
}

void OdDxfRecordBytes::countKeptRoom(std::size_t room) {
  if (room > kKeptRoom || room <= m_counted) return;
  if (!countHeldTaken(room - m_counted)) throwFailedAllocation();
  m_counted = room;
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
