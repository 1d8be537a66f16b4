/*
 * Decodes values from a borrowed buffer at a moving position. Reads go through take, which checks
 * the count before it moves, so a failed single read leaves the position unchanged; a point that
 * fails midway has already consumed its earlier coordinates.
 */
#include "fileio/dwg/r12/OdR12DwgFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

#include "runtime/errors/OdError.h"

#include <cstring>
#include <limits>

void OdR12DwgFiler::seek(OdUInt64 position) {
  if (position > m_size) throw OdError(eUnexpectedEndOfFile);
  m_position = position;
}

void OdR12DwgFiler::skip(OdUInt64 count) { take(count); }

const OdUInt8* OdR12DwgFiler::take(OdUInt64 count) {
  // Comparing with the remaining bytes avoids the overflow that position plus count could have.
  if (count > remaining()) throw OdError(eUnexpectedEndOfFile);
  const OdUInt8* at = m_data + m_position;
  m_position += count;
  return at;
}

OdUInt8 OdR12DwgFiler::readUInt8() { return *take(1); }

OdInt16 OdR12DwgFiler::readInt16() { return static_cast<OdInt16>(r12ReadU16(take(2))); }

OdInt32 OdR12DwgFiler::readInt32() { return static_cast<OdInt32>(r12ReadU32(take(4))); }

double OdR12DwgFiler::readDouble() {
  const OdUInt8* p = take(8);
  OdUInt64 bits = 0;
  // Starts at the highest byte: six zero bytes, then F0 3F, give 1.0.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | p[i];
  // Zeros, subnormal numbers, infinities and NaNs all read as zero.
  const OdUInt64 exponent = (bits >> 52) & 0x7FF;
  // Zeros and subnormals are not counted.
  if (exponent == 0x7FF) ++m_nonFiniteReals;
  if (exponent == 0 || exponent == 0x7FF) return 0.0;
  double value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

double OdR12DwgFiler::readStoredDouble() {
  // Kept because readDouble moves the position; the bytes are looked at only after its bounds
  // check.
  const OdUInt8* p = m_data + m_position;
  const double value = readDouble();
  return ((p[7] & 0x7F) == 0x7F && (p[6] & 0xF0) == 0xF0) ? std::numeric_limits<double>::quiet_NaN() : value;
}

OdGeFlatPoint OdR12DwgFiler::readPoint2d() {
  // Separate statements fix the order; as call arguments, the reads could run in either order.
  const double x = readDouble();
  const double y = readDouble();
  return OdGeFlatPoint(x, y);
}

OdGePoint3d OdR12DwgFiler::readPoint3d() {
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return OdGePoint3d(x, y, z);
}

OdGeVector3d OdR12DwgFiler::readVector3d() {
  const OdGePoint3d p = readPoint3d();
  return OdGeVector3d(p.x, p.y, p.z);
}

OdUInt64 OdR12DwgFiler::readHandle() {
  const OdUInt8* p = take(8);
  OdUInt64 value = 0;
  for (int i = 0; i < 8; ++i) value = (value << 8) | p[i];
  return value;
}

OdString OdR12DwgFiler::readString() {
  // The sign must be checked before the cast, which would turn a negative count into a huge one.
  const OdInt16 count = static_cast<OdInt16>(filed::checkItemCount(readInt16()));
  return narrowText(take(static_cast<OdUInt64>(count)), static_cast<OdUInt32>(count));
}

OdString OdR12DwgFiler::readFixedText(OdUInt32 n) {
  const OdUInt8* p = take(n);
  OdUInt32 length = 0;
  while (length < n && p[length] != 0) ++length;
  // The position has moved by all n bytes, however short the text.
  return narrowText(p, length);
}

OdString OdR12DwgFiler::narrowText(const OdUInt8* bytes, OdUInt32 count) const {
  if (count == 0) return OdString();
  return OdString(reinterpret_cast<const char*>(bytes), static_cast<int>(count), m_codePage);
}
