/*
 * Builds integers byte by byte, so results do not depend on the host's byte order or on alignment;
 * the stream readers fetch a field into a local array and decode it there.
 */
#pragma once
// Little-endian field access for the container readers.

#include "runtime/OdStreamBuf.h"
#include "runtime/OdTypes.h"

namespace r18bytes {

inline OdUInt32 getU32(const OdUInt8* p) {
  return OdUInt32(p[0]) | (OdUInt32(p[1]) << 8) | (OdUInt32(p[2]) << 16) | (OdUInt32(p[3]) << 24);
}

// The low half comes first: bytes 1,0,0,0,2,0,0,0 give 0x200000001.
inline OdUInt64 getU64(const OdUInt8* p) { return getU32(p) | (OdUInt64(getU32(p + 4)) << 32); }

inline void putU32(OdUInt8* p, OdUInt32 v) {
  p[0] = static_cast<OdUInt8>(v);
  p[1] = static_cast<OdUInt8>(v >> 8);
  p[2] = static_cast<OdUInt8>(v >> 16);
  p[3] = static_cast<OdUInt8>(v >> 24);
}

inline OdUInt32 readU32(OdStreamBuf* s) {
  OdUInt8 b[4];
  s->readBytes(b, 4);
  return getU32(b);
}

inline OdUInt64 readU64(OdStreamBuf* s) {
  OdUInt8 b[8];
  s->readBytes(b, 8);
  return getU64(b);
}

// Bytes left between the stream's position and its end.
inline OdUInt64 bytesLeft(OdStreamBuf* s) {
  const OdUInt64 length = s->streamLength();
  const OdUInt64 position = s->currentPosition();
  // Gives 0 at or past the end, where the unsigned subtraction could wrap.
  return position < length ? length - position : 0;
}

}  // namespace r18bytes
