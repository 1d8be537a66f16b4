#pragma once
// The flat reader of R12 and older drawing bytes: raw little-endian values with no bit packing,
// every read checked against the end of its buffer (OdError 46 past it). A real whose exponent
// field is all zeros or all ones reads as 0.0.

#include "geometry/flat/OdGeFlatPoint.h"
#include "geometry/math/OdGePoint3d.h"
#include "geometry/math/OdGeVector3d.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

class OdR12DwgFiler {
 public:
  // The bytes are not copied: they must outlive the reader. Texts convert with the code page.
  OdR12DwgFiler(const OdUInt8* data, OdUInt64 size, int codePage) : m_data(data), m_size(size), m_codePage(codePage) {}

  OdUInt64 position() const { return m_position; }
  OdUInt64 size() const { return m_size; }
  OdUInt64 remaining() const { return m_size - m_position; }
  bool atEnd() const { return m_position >= m_size; }
  // OdError 46 for a position past the end (the end itself is allowed).
  void seek(OdUInt64 position);
  void skip(OdUInt64 count);

  OdUInt8 readUInt8();
  OdInt16 readInt16();
  OdUInt16 readUInt16() { return static_cast<OdUInt16>(readInt16()); }
  OdInt32 readInt32();
  OdUInt32 readUInt32() { return static_cast<OdUInt32>(readInt32()); }
  double readDouble();
  // As readDouble, but a real that is not finite reads as not a number: for the numbers of a table
  // record, which the load takes as absent.
  double readStoredDouble();
  // The reals read since the last call whose stored value was not finite, and the count starts
  // again.
  OdUInt32 takeNonFiniteReals() {
    const OdUInt32 count = m_nonFiniteReals;
    m_nonFiniteReals = 0;
    return count;
  }
  OdGeFlatPoint readPoint2d();
  OdGePoint3d readPoint3d();
  OdGeVector3d readVector3d();
  // Eight bytes, most significant first.
  OdUInt64 readHandle();
  // A signed 16-bit byte count (negative: OdError 83), then the narrow characters.
  OdString readString();
  // Exactly n bytes, cut at the first zero byte.
  OdString readFixedText(OdUInt32 n);
  // The next count bytes, checked; the pointer stays valid with the buffer.
  const OdUInt8* take(OdUInt64 count);

  // A whole narrow text of the given bytes in the reader's code page.
  OdString narrowText(const OdUInt8* bytes, OdUInt32 count) const;
  int codePage() const { return m_codePage; }

 private:
  const OdUInt8* m_data;
  OdUInt64 m_size;
  OdUInt64 m_position = 0;
  int m_codePage;
  OdUInt32 m_nonFiniteReals = 0;
};

// Little-endian helpers on checked bytes.
inline OdUInt16 r12ReadU16(const OdUInt8* p) { return static_cast<OdUInt16>(p[0] | (p[1] << 8)); }
inline OdUInt32 r12ReadU32(const OdUInt8* p) {
  return static_cast<OdUInt32>(p[0]) | (static_cast<OdUInt32>(p[1]) << 8) | (static_cast<OdUInt32>(p[2]) << 16) |
         (static_cast<OdUInt32>(p[3]) << 24);
}
