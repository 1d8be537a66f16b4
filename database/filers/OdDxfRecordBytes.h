#pragma once
// The bytes a DXF record keeps (xrecord items, kept proxy groups), gathered in a buffer that the
// thread keeps from one record to the next, never zeroed; the bytes kept are copied out at their
// length. The work is counted for the buffer while it holds it (platform/WorkMemory.h).

#include <cstddef>

#include "database/xdata/OdBinaryData.h"

class OdDxfRecordBytes {
 public:
  OdDxfRecordBytes() = default;
  // The buffer goes back to the thread (a very large one is dropped).
  ~OdDxfRecordBytes();
  OdDxfRecordBytes(const OdDxfRecordBytes&) = delete;
  OdDxfRecordBytes& operator=(const OdDxfRecordBytes&) = delete;

  // The buffer, room() bytes of it, whose contents are only those written.
  OdUInt8* data() { return m_data; }
  std::size_t room() const { return m_room; }
  // At least count bytes of room, the bytes written kept; the first growth takes the thread's buffer
  // unless another holder has it. OdError eOutOfMemory beyond what an array holds.
  OdUInt8* grow(std::size_t count);
  // The first count bytes (at most the room) as an array of their own; empty for none.
  OdBinaryData copyOf(std::size_t count) const;

 private:
  // The work is counted for room bytes of a buffer the thread keeps.
  void countKeptRoom(std::size_t room);

  OdBinaryData m_bytes;  // its length is the room
  OdUInt8* m_data = nullptr;
  std::size_t m_room = 0;
  // The room of a buffer the thread keeps that this holder's work is counted for.
  std::size_t m_counted = 0;
};
