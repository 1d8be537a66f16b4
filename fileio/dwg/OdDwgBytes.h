#pragma once
// Byte fields and variable-length numbers of DWG files, for every loader and container reader:
// little-endian words from memory and from streams, the MC and MS numbers of the object map and the
// object records, and UTF-16 texts.

#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

namespace dwgbytes {

[[noreturn]] inline void needsRecovery() { throw OdError(eDwgFileNeedsRecovery); }

inline OdUInt16 getU16(const OdUInt8* p) { return static_cast<OdUInt16>(p[0] | (p[1] << 8)); }

inline OdUInt32 getU32(const OdUInt8* p) {
  return OdUInt32(p[0]) | (OdUInt32(p[1]) << 8) | (OdUInt32(p[2]) << 16) | (OdUInt32(p[3]) << 24);
}

inline OdUInt64 getU64(const OdUInt8* p) { return getU32(p) | (OdUInt64(getU32(p + 4)) << 32); }

// The page sizes of the object map put the high byte first.
inline OdUInt16 getU16HighFirst(const OdUInt8* p) { return static_cast<OdUInt16>((p[0] << 8) | p[1]); }

inline void putU32(OdUInt8* p, OdUInt32 v) {
  p[0] = static_cast<OdUInt8>(v);
  p[1] = static_cast<OdUInt8>(v >> 8);
  p[2] = static_cast<OdUInt8>(v >> 16);
  p[3] = static_cast<OdUInt8>(v >> 24);
}

inline void putU64(OdUInt8* p, OdUInt64 v) {
  putU32(p, static_cast<OdUInt32>(v));
  putU32(p + 4, static_cast<OdUInt32>(v >> 32));
}

inline void putU16(OdUInt8* p, OdUInt16 v) {
  p[0] = static_cast<OdUInt8>(v);
  p[1] = static_cast<OdUInt8>(v >> 8);
}

// Appending to a byte vector: little-endian words, and the MC and MS numbers the decoders below
// read.
template <typename Bytes>
void appendU16(Bytes& out, OdUInt16 v) {
  out.push_back(static_cast<OdUInt8>(v));
  out.push_back(static_cast<OdUInt8>(v >> 8));
}
template <typename Bytes>
void appendU32(Bytes& out, OdUInt32 v) {
  appendU16(out, static_cast<OdUInt16>(v));
  appendU16(out, static_cast<OdUInt16>(v >> 16));
}
template <typename Bytes>
void appendU64(Bytes& out, OdUInt64 v) {
  appendU32(out, static_cast<OdUInt32>(v));
  appendU32(out, static_cast<OdUInt32>(v >> 32));
}
template <typename Bytes>
void appendUnsignedMC(Bytes& out, OdUInt64 v) {
  while (v >= 0x80) {
    out.push_back(static_cast<OdUInt8>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<OdUInt8>(v));
}
template <typename Bytes>
void appendSignedMC(Bytes& out, OdInt64 value) {
  const bool negative = value < 0;
  OdUInt64 v = negative ? OdUInt64(0) - static_cast<OdUInt64>(value) : static_cast<OdUInt64>(value);
  while (v >= 0x40) {
    out.push_back(static_cast<OdUInt8>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<OdUInt8>(v | (negative ? 0x40 : 0)));
}
template <typename Bytes>
void appendUnsignedMS(Bytes& out, OdUInt64 v) {
  while (v >= 0x8000) {
    appendU16(out, static_cast<OdUInt16>((v & 0x7FFF) | 0x8000));
    v >>= 15;
  }
  appendU16(out, static_cast<OdUInt16>(v));
}

inline OdUInt16 readU16(OdStreamBuf* s) {
  OdUInt8 b[2];
  s->readBytes(b, 2);
  return getU16(b);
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
  return position < length ? length - position : 0;
}

// Unsigned MC: seven bits per byte, low group first, the high bit set while more bytes follow; more
// than 10 bytes is damage. nextByte gives the bytes in turn.
template <typename NextByte>
OdUInt64 decodeUnsignedMC(NextByte&& nextByte) {
  OdUInt64 value = 0;
  for (int i = 0; i < 10; ++i) {
    const OdUInt8 byte = nextByte();
    value |= static_cast<OdUInt64>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) return value;
  }
  needsRecovery();
}

// Signed MC: as above, but the last byte holds six value bits and 0x40 makes the value negative;
// more than 6 bytes is damage.
template <typename NextByte>
OdInt64 decodeSignedMC(NextByte&& nextByte) {
  OdUInt64 value = 0;
  for (int i = 0; i < 6; ++i) {
    const OdUInt8 byte = nextByte();
    if (byte & 0x80) {
      value |= static_cast<OdUInt64>(byte & 0x7F) << (7 * i);
      continue;
    }
    value |= static_cast<OdUInt64>(byte & 0x3F) << (7 * i);
    const OdInt64 magnitude = static_cast<OdInt64>(value);
    return (byte & 0x40) ? -magnitude : magnitude;
  }
  needsRecovery();
}

// The MC numbers of a buffer, from pos on; running past size is damage.
inline OdUInt64 readUnsignedMC(const OdUInt8* data, OdUInt32 size, OdUInt32& pos) {
  return decodeUnsignedMC([&] {
    if (pos >= size) needsRecovery();
    return data[pos++];
  });
}

inline OdInt64 readSignedMC(const OdUInt8* data, OdUInt32 size, OdUInt32& pos) {
  return decodeSignedMC([&] {
    if (pos >= size) needsRecovery();
    return data[pos++];
  });
}

inline OdUInt64 readUnsignedMC(OdStreamBuf* s) {
  return decodeUnsignedMC([&] { return s->readOneByte(); });
}

// The entries of one page of the object map (its bytes between the size and the CRC): per entry an
// unsigned MC handle difference and a signed MC location difference, both summed from 0 on every
// page; visit gets each handle and location. Answers the page's last summed location (0 for an
// empty page).
template <typename Visit>
OdInt64 forEachObjectMapEntry(const OdUInt8* data, OdUInt32 size, Visit&& visit) {
  OdUInt64 handle = 0;
  OdInt64 location = 0;
  OdUInt32 pos = 0;
  while (pos < size) {
    handle += readUnsignedMC(data, size, pos);
    location += readSignedMC(data, size, pos);
    visit(handle, location);
  }
  return location;
}

// MS: 16-bit words, low byte first, 15 bits each, low group first, the top bit set while another word
// follows; after maxWords words the number ends whatever the last top bit says. A word that would
// run past the stream's end is damage; a value beyond 64 bits is given as the largest one.
// `left` holds the bytes left in the stream and goes down by the words read.
// An unsigned MS value of at most maxWords words, each read by nextWord.
template <class NextWord>
OdUInt64 decodeUnsignedMS(NextWord&& nextWord, int maxWords, OdUInt64& left) {
  OdUInt64 value = 0;
  for (int word = 0; word < maxWords; ++word) {
    if (left < 2) needsRecovery();
    const OdUInt16 raw = nextWord();
    left -= 2;
    const OdUInt64 bits = raw & 0x7FFF;
    const int shift = 15 * word;
    if (shift >= 64 || (shift > 49 && (bits >> (64 - shift)) != 0)) return ~OdUInt64(0);
    value |= bits << shift;
    if ((raw & 0x8000) == 0) break;
  }
  return value;
}

inline OdUInt64 readUnsignedMS(OdStreamBuf* s, int maxWords, OdUInt64& left) {
  return decodeUnsignedMS([s] { return readU16(s); }, maxWords, left);
}

inline OdUInt64 readUnsignedMS(OdStreamBuf* s, int maxWords) {
  OdUInt64 left = bytesLeft(s);
  return readUnsignedMS(s, maxWords, left);
}

// The first kept of count UTF-16 units, low byte first (count 0 or kept 0: an empty text).
inline OdString utf16Text(const OdUInt8* bytes, OdUInt64 count, OdUInt64 kept) {
  if (count == 0 || kept == 0) return OdString();
  if (kept > count) kept = count;
  OdArray<OdChar> units;
  units.resize(static_cast<OdUInt32>(kept));
  for (OdUInt32 i = 0; i < kept; ++i) units[i] = static_cast<OdChar>(getU16(bytes + 2 * i));
  return OdString(units.asArrayPtr(), static_cast<int>(kept));
}

}  // namespace dwgbytes
