// The flat filer: byte-aligned little-endian values over a stream.
#include "database/filers/OdFlatFiler.h"
#include "database/filers/OdDbFiledCounts.h"
#include "database/filers/OdError_DwgObjectImproperlyRead.h"

#include <cstdint>
#include <cstring>

#include "runtime/strings/OdAnsiString.h"
#include "runtime/errors/OdError.h"
#include "runtime/errors/OdResult.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/strings/OdString.h"

namespace {

// The engine targets little-endian hosts only; values are copied as they lie in memory.
static_assert(sizeof(double) == 8, "doubles are 8 bytes on the stream");

// The eleven exponent bits of an IEEE double, bits 52 to 62; the sign and the fraction are masked
// out.
constexpr OdUInt64 kExponentMask = 0x7FF0000000000000ull;

// Zero, denormals, infinities and not-a-number read as 0.0.
double sanitized(double value) {
  // The bits are copied out because reading a double through an integer pointer is undefined
  // behaviour in C++.
  OdUInt64 bits;
  std::memcpy(&bits, &value, sizeof(bits));
  const OdUInt64 exponent = bits & kExponentMask;
  // The smallest normal double has exponent field 1 and passes unchanged, as does 1.0 with field
  // 0x3FF. Minus zero has field 0, so it comes back as plain 0.0 and loses its sign.
  if (exponent == 0 || exponent == kExponentMask) return 0.0;
  return value;
}

}  // namespace

OdFlatFilerPtr OdFlatFiler::createObject(OdStreamBuf* stream) {
  OdFlatFilerPtr filer(OdRxObjectImpl<OdFlatFiler, OdFlatFiler>::createObject());
  // A null stream is accepted here; such a filer fails only when a call needs the stream.
  filer->setStream(stream);
  return filer;
}

void OdFlatFiler::setStream(OdStreamBuf* stream) { m_stream = stream; }

// Transfers of at least one byte, seekTo and position come through here, so a missing stream shows
// as an error and not as a null dereference.
OdStreamBuf& OdFlatFiler::requireStream() const {
  if (m_stream.isNull()) throw OdError(eInvalidInput);
  return *m_stream.heldObject();
}

OdResult OdFlatFiler::currentStatus() const { throw OdError(eNotApplicable); }
void OdFlatFiler::changeStatus(OdResult) { throw OdError(eNotApplicable); }
OdDbFiler::FilerKind OdFlatFiler::kindOfFiler() const { return kCopyFiler; }
OdDbDatabase* OdFlatFiler::targetDatabase() const { throw OdError(eNotApplicable); }
// Code whose layout depends on the version cannot run over this filer: readDwgHeaderSequence asks
// for the version before its first value, so it ends here with the stream untouched.
OdDb::DwgVersion OdFlatFiler::fileVersion(OdInt32*) const { throw OdError(eNotApplicable); }
void OdFlatFiler::attachController(OdDbFilerController*) { throw OdError(eNotApplicable); }
OdDbFilerController* OdFlatFiler::attachedController() const { throw OdError(eNotApplicable); }
void OdFlatFiler::copyContentsFrom(const OdRxObject*) { throw OdError(eNotApplicable); }
void OdFlatFiler::noteReference(const OdDbObjectId&, OdDb::ReferenceType) { throw OdError(eNotApplicable); }

void OdFlatFiler::seekTo(OdInt64 offset, OdInt32 origin) {
  // The inner cast keeps the low 32 bits and the outer one extends their sign: 0xFFFFFFFF becomes
  // -1, a step back from the origin.
  requireStream().seekTo(static_cast<OdInt64>(static_cast<OdInt32>(offset)), origin);
}

OdUInt64 OdFlatFiler::position() { return requireStream().currentPosition(); }

// Readers.

void OdFlatFiler::readBytes(void* buffer, OdUInt32 count) {
  // A count of zero returns before the stream is asked for, so an empty item needs neither a
  // stream nor a valid buffer.
  if (count) requireStream().readBytes(buffer, count);
}

bool OdFlatFiler::readBool() { return readUInt8() != 0; }

OdString OdFlatFiler::readString() {
  // The count began as 16 bits and a negative one is refused, so it lies in 0 to 32767 and the
  // cast back loses nothing.
  const OdInt16 count = static_cast<OdInt16>(filed::checkItemCount(readInt16()));
  if (count == 0) return OdString();
  // 32768 bytes, one more than the largest count, so no accepted text overruns it. It is not
  // cleared, and only the first count bytes mean anything.
  char bytes[0x8000];
  readBytes(bytes, static_cast<OdUInt32>(count));
  // The count goes along because the stream holds no terminator to stop at.
  return OdString(OdAnsiString::fromChars(bytes, count));
}

OdInt8 OdFlatFiler::readInt8() {
  OdInt8 value;
  readBytes(&value, 1);
  return value;
}

OdUInt8 OdFlatFiler::readUInt8() {
  OdUInt8 value;
  readBytes(&value, 1);
  return value;
}

OdInt16 OdFlatFiler::readInt16() {
  OdInt16 value;
  // The low byte comes first on the stream: 34 12 reads as 0x1234. The wider integers and the
  // doubles follow the same order; only handles differ.
  readBytes(&value, sizeof(value));
  return value;
}

OdInt32 OdFlatFiler::readInt32() {
  OdInt32 value;
  readBytes(&value, sizeof(value));
  return value;
}

OdInt64 OdFlatFiler::readInt64() {
  OdInt64 value;
  readBytes(&value, sizeof(value));
  return value;
}

void* OdFlatFiler::readAddress() {
  // Going through an unsigned type stops sign extension where pointers have 64 bits: 0x80000000
  // stays that address and does not become 0xFFFFFFFF80000000.
  const OdUInt32 value = static_cast<OdUInt32>(readInt32());
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(value));
}

double OdFlatFiler::readDouble() {
  double value;
  readBytes(&value, sizeof(value));
  // Points, vectors and scales are read through here too, so each coordinate is replaced on its
  // own: one infinite y gives 0.0 and leaves x and z alone.
  return sanitized(value);
}

OdObjectHandle OdFlatFiler::readHandle() {
  OdUInt8 bytes[8];
  readBytes(bytes, sizeof(bytes));
  OdUInt64 value = 0;
  // Each byte pushes the earlier ones up by eight bits: six zero bytes, then 01 and 2F, give 1 and
  // then (1 << 8) | 0x2F = 0x12F.
  for (OdUInt8 b : bytes) value = (value << 8) | b;
  return OdObjectHandle(value);
}

OdDbObjectId OdFlatFiler::readSoftOwnerRef() { throw OdError(eNotApplicable); }
OdDbObjectId OdFlatFiler::readHardOwnerRef() { throw OdError(eNotApplicable); }
OdDbObjectId OdFlatFiler::readHardPointerRef() { throw OdError(eNotApplicable); }
OdDbObjectId OdFlatFiler::readSoftPointerRef() { throw OdError(eNotApplicable); }

OdGeFlatPoint OdFlatFiler::readPoint2d() {
  // The reads stand in statements of their own because C++ does not fix the order in which call
  // arguments are evaluated; inside the constructor call x and y could change places.
  const double x = readDouble();
  const double y = readDouble();
  return OdGeFlatPoint(x, y);
}

OdGePoint3d OdFlatFiler::readPoint3d() {
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return OdGePoint3d(x, y, z);
}

OdGeFlatVector OdFlatFiler::readVector2d() {
  const double x = readDouble();
  const double y = readDouble();
  return OdGeFlatVector(x, y);
}

OdGeVector3d OdFlatFiler::readVector3d() {
  const double x = readDouble();
  const double y = readDouble();
  const double z = readDouble();
  return OdGeVector3d(x, y, z);
}

OdGeScale3d OdFlatFiler::readScale3d() {
  OdGeScale3d scale;
  scale.sx = readDouble();
  scale.sy = readDouble();
  scale.sz = readDouble();
  return scale;
}

// Writers.

void OdFlatFiler::writeBytes(const void* buffer, OdUInt32 count) {
  // An empty text thus puts only its zero count on the stream, which readString takes as an empty
  // string.
  if (count) requireStream().writeBytes(buffer, count);
}

// Written as exactly 1 or 0, though readBool takes any nonzero byte as true.
void OdFlatFiler::writeBool(bool value) { writeUInt8(value ? 1 : 0); }

void OdFlatFiler::writeString(const OdString& value) {
  // Converted first, since the count on the stream is that of the 8-bit bytes, which need not
  // equal the length of the OdString.
  const OdAnsiString bytes(value);
  const int count = bytes.length();
  // A longer text would write a negative count that no reader accepts.
  if (count > 0x7FFF) throw OdError(eInvalidInput);
  // The length was checked before this first write, so a refused text leaves nothing on the
  // stream.
  writeInt16(static_cast<OdInt16>(count));
  writeBytes(bytes.chars(), static_cast<OdUInt32>(count));
}

void OdFlatFiler::writeInt8(OdInt8 value) { writeBytes(&value, 1); }
void OdFlatFiler::writeUInt8(OdUInt8 value) { writeBytes(&value, 1); }
void OdFlatFiler::writeInt16(OdInt16 value) { writeBytes(&value, sizeof(value)); }
void OdFlatFiler::writeInt32(OdInt32 value) { writeBytes(&value, sizeof(value)); }
void OdFlatFiler::writeInt64(OdInt64 value) { writeBytes(&value, sizeof(value)); }

void OdFlatFiler::writeAddress(const void* value) {
  const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(value);
  // Four bytes cannot carry a wider address; cutting it would give back a different one.
  if (address > 0xFFFFFFFFu) throw OdError(eNotApplicable);
  // The 32-bit pattern is kept even when it looks negative: 0xFFFFFFF0 goes out as -16, and
  // readAddress gives 0xFFFFFFF0 again.
  writeInt32(static_cast<OdInt32>(static_cast<OdUInt32>(address)));
}

// The value goes out bit for bit, so an infinity or a denormal reaches the stream, and it is
// readDouble that turns it into 0.0.
void OdFlatFiler::writeDouble(double value) { writeBytes(&value, sizeof(value)); }

void OdFlatFiler::writeHandle(const OdObjectHandle& value) {
  OdUInt64 v = value;
  OdUInt8 bytes[8];
  // Filled from the end so that the lowest byte lands last: 0x12F puts 2F in bytes[7] and 01 in
  // bytes[6], with zeros before them, the order readHandle expects.
  for (int i = 7; i >= 0; --i) {
    bytes[i] = static_cast<OdUInt8>(v & 0xFF);
    v >>= 8;
  }
  writeBytes(bytes, sizeof(bytes));
}

void OdFlatFiler::writeSoftOwnerRef(const OdDbObjectId&) { throw OdError(eNotApplicable); }
void OdFlatFiler::writeHardOwnerRef(const OdDbObjectId&) { throw OdError(eNotApplicable); }
void OdFlatFiler::writeSoftPointerRef(const OdDbObjectId&) { throw OdError(eNotApplicable); }
void OdFlatFiler::writeHardPointerRef(const OdDbObjectId&) { throw OdError(eNotApplicable); }

void OdFlatFiler::writePoint2d(const OdGeFlatPoint& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void OdFlatFiler::writePoint3d(const OdGePoint3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void OdFlatFiler::writeVector2d(const OdGeFlatVector& value) {
  writeDouble(value.x);
  writeDouble(value.y);
}

void OdFlatFiler::writeVector3d(const OdGeVector3d& value) {
  writeDouble(value.x);
  writeDouble(value.y);
  writeDouble(value.z);
}

void OdFlatFiler::writeScale3d(const OdGeScale3d& value) {
  writeDouble(value.sx);
  writeDouble(value.sy);
  writeDouble(value.sz);
}
