/*
 * Serves bytes from memory as a seekable stream, drains any stream into a vector under a size
 * limit, and tells a file's kind from its first bytes. Damaged or oversized input is refused with
 * DWFException.
 */
#include "compat/dwf/DWFCore.h"

#include <algorithm>
#include <cstring>

namespace DWFCore {

// Delivers fewer bytes than asked near the end and 0 at the end.
size_t DWFBufferInputStream::read(void* buffer, size_t bytes) {
  const size_t count = std::min(bytes, available());
  if (count) std::memcpy(buffer, m_bytes.data() + m_position, count);
  m_position += count;
  return count;
}

void DWFBufferInputStream::seek(int origin, int64_t offset) {
  int64_t base = 0;
  if (origin == 1)
    base = int64_t(m_position);
  else if (origin == 2)
    base = int64_t(m_bytes.size());
  else if (origin != 0)
    return;
  const int64_t target = base + offset;
  // The position just past the last byte is allowed. A refused seek leaves the position as it was.
  if (target < 0 || target > int64_t(m_bytes.size())) throw DWFException("seek outside the stream");
  m_position = size_t(target);
}

std::vector<uint8_t> readAll(DWFInputStream& stream, size_t limit) {
  const size_t expected = stream.available();
  if (expected > limit) throw DWFException("stream larger than allowed");
  std::vector<uint8_t> bytes(expected);
  size_t filled = 0;
  while (filled < expected) {
    const size_t got = stream.read(bytes.data() + filled, expected - filled);
    // A stream may end before the size it announced; the result is then cut to what came.
    if (got == 0) break;
    filled += got;
  }
  bytes.resize(filled);
  return bytes;
}

namespace {

// "NN.NN)" as a version times 100, or -1.
int versionOf(const uint8_t* p) {
  auto digit = [](uint8_t c) { return c >= '0' && c <= '9'; };
  if (!digit(p[0]) || !digit(p[1]) || p[2] != '.' || !digit(p[3]) || !digit(p[4]) || p[5] != ')') return -1;
  return (p[0] - '0') * 1000 + (p[1] - '0') * 100 + (p[3] - '0') * 10 + (p[4] - '0');
}

}  // namespace

int classifyHeader(const uint8_t* bytes, size_t size) {
  if (size >= 4 && bytes[0] == 'P' && bytes[1] == 'K' && bytes[2] == 3 && bytes[3] == 4) return kZipPackage;
  // Six bytes of signature and six of version are read below.
  if (size < 12) return kUnknownKind;
  const bool dwf = std::memcmp(bytes, "(DWF V", 6) == 0;
  const bool w2d = std::memcmp(bytes, "(W2D V", 6) == 0;
  if (!dwf && !w2d) return kUnknownKind;
  const int version = versionOf(bytes + 6);
  if (version < 0) return kUnknownKind;
  if (dwf) return version >= 600 ? kDwfPackage : kDwfOldStream;
  return version >= 600 ? kW2dStream : kUnknownKind;
}

}  // namespace DWFCore
