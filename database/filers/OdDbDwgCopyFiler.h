#pragma once
// The DWG filer operations over memory: every value is stored as its in-memory image (little-endian,
// no padding, no tags), so a write followed by a read gives the values back exactly.
//
// Layout: booleans and 8-bit values 1 byte; 16-, 32- and 64-bit integers, doubles and handles 2, 4 and
// 8 bytes; 2d values 16 and 3d values 24 bytes; a string is a 16-bit count of UTF-16 code units and
// the units (a count of 0xFFFF is followed by the 32-bit count, for texts too long for 16 bits);
// addresses and object ids take the size of a pointer: they are only meaningful inside this process.
//
// TBase supplies copyReadBytes, copyWriteBytes, copySeek, copyPosition and copyRemaining
// (OdCopyFilerBase, OdCopyFilerImpl over it, or OdDbDwgFilerWithStreamBuf).

#include "runtime/streams/OdMemoryStreamImpl.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"
#include "database/object/OdDbObjectId.h"
#include "database/filers/OdCopyFilerBase.h"
#include "database/filers/OdCopyFilerImpl.h"
#include "database/filers/OdDbDwgFiler.h"
#include "database/filers/OdDbDwgFilerWithStreamBuf.h"

// Bytes of an address or object id in the memory image.
inline constexpr OdUInt32 kOdMemoryImagePointerSize = sizeof(void*);
// The string count that announces a 32-bit count.
inline constexpr OdUInt16 kOdMemoryImageLongStringMark = 0xFFFF;

// Out of line: a text of count code units read from the filer (count checked against what remains).
OdString odReadMemoryImageChars(OdDbDwgFiler& filer, OdUInt32 count, OdUInt64 remaining);

template <class TBase>
class OdDbDwgCopyFiler : public TBase {
 public:
  void seekTo(OdInt64 offset, OdInt32 origin) override { this->copySeek(offset, origin); }
  OdUInt64 position() override { return this->copyPosition(); }

  bool readBool() override { return raw<OdUInt8>() != 0; }
  OdString readString() override;
  void readBytes(void* buffer, OdUInt32 count) override { this->copyReadBytes(buffer, count); }
  OdInt8 readInt8() override { return raw<OdInt8>(); }
  OdUInt8 readUInt8() override { return raw<OdUInt8>(); }
  OdInt16 readInt16() override { return raw<OdInt16>(); }
  OdInt32 readInt32() override { return raw<OdInt32>(); }
  OdInt64 readInt64() override { return raw<OdInt64>(); }
  void* readAddress() override;
  double readDouble() override { return raw<double>(); }
  OdObjectHandle readHandle() override { return OdObjectHandle(raw<OdUInt64>()); }
  OdDbObjectId readSoftOwnerRef() override { return readRawId(); }
  OdDbObjectId readHardOwnerRef() override { return readRawId(); }
  OdDbObjectId readHardPointerRef() override { return readRawId(); }
  OdDbObjectId readSoftPointerRef() override { return readRawId(); }
  OdGeFlatPoint readPoint2d() override;
  OdGePoint3d readPoint3d() override;
  OdGeFlatVector readVector2d() override;
  OdGeVector3d readVector3d() override;
  OdGeScale3d readScale3d() override;

  void writeBool(bool value) override { putRaw<OdUInt8>(value ? 1 : 0); }
  void writeString(const OdString& value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override { this->copyWriteBytes(buffer, count); }
  void writeInt8(OdInt8 value) override { putRaw(value); }
  void writeUInt8(OdUInt8 value) override { putRaw(value); }
  void writeInt16(OdInt16 value) override { putRaw(value); }
  void writeInt32(OdInt32 value) override { putRaw(value); }
  void writeInt64(OdInt64 value) override { putRaw(value); }
  void writeAddress(const void* value) override;
  void writeDouble(double value) override { putRaw(value); }
  void writeHandle(const OdObjectHandle& value) override { putRaw<OdUInt64>(value); }
  void writeSoftOwnerRef(const OdDbObjectId& id) override { writeRawId(id); }
  void writeHardOwnerRef(const OdDbObjectId& id) override { writeRawId(id); }
  void writeSoftPointerRef(const OdDbObjectId& id) override { writeRawId(id); }
  void writeHardPointerRef(const OdDbObjectId& id) override { writeRawId(id); }
  void writePoint2d(const OdGeFlatPoint& value) override { putPair(value.x, value.y); }
  void writePoint3d(const OdGePoint3d& value) override { putTriple(value.x, value.y, value.z); }
  void writeVector2d(const OdGeFlatVector& value) override { putPair(value.x, value.y); }
  void writeVector3d(const OdGeVector3d& value) override { putTriple(value.x, value.y, value.z); }
  void writeScale3d(const OdGeScale3d& value) override { putTriple(value.sx, value.sy, value.sz); }

 protected:
  template <class... Args>
  explicit OdDbDwgCopyFiler(Args&&... args) : TBase(static_cast<Args&&>(args)...) {}
  ~OdDbDwgCopyFiler() override = default;

  // The id as stored, whatever the reference kind.
  OdDbObjectId readRawId();
  void writeRawId(const OdDbObjectId& id);

 private:
  template <class T>
  T raw() {
    T value;
    this->copyReadBytes(&value, sizeof(T));
    return value;
  }
  template <class T>
  void putRaw(T value) {
    this->copyWriteBytes(&value, sizeof(T));
  }
  void putPair(double a, double b) {
    const double v[2] = {a, b};
    this->copyWriteBytes(v, sizeof(v));
  }
  void putTriple(double a, double b, double c) {
    const double v[3] = {a, b, c};
    this->copyWriteBytes(v, sizeof(v));
  }
};

template <class TBase>
OdString OdDbDwgCopyFiler<TBase>::readString() {
  OdUInt32 count = static_cast<OdUInt16>(readInt16());
  if (count == kOdMemoryImageLongStringMark) count = static_cast<OdUInt32>(readInt32());
  return odReadMemoryImageChars(*this, count, this->copyRemaining());
}

template <class TBase>
void OdDbDwgCopyFiler<TBase>::writeString(const OdString& value) {
  const OdUInt32 count = static_cast<OdUInt32>(value.getLength());
  if (count < kOdMemoryImageLongStringMark) {
    writeInt16(static_cast<OdInt16>(count));
  } else {
    writeInt16(static_cast<OdInt16>(kOdMemoryImageLongStringMark));
    writeInt32(static_cast<OdInt32>(count));
  }
  if (count) this->copyWriteBytes(value.c_str(), count * sizeof(OdChar));
}

template <class TBase>
void* OdDbDwgCopyFiler<TBase>::readAddress() {
  void* value = nullptr;
  readBytes(&value, kOdMemoryImagePointerSize);
  return value;
}

template <class TBase>
void OdDbDwgCopyFiler<TBase>::writeAddress(const void* value) {
  writeBytes(&value, kOdMemoryImagePointerSize);
}

template <class TBase>
OdDbObjectId OdDbDwgCopyFiler<TBase>::readRawId() {
  OdDbIdStub* stub = nullptr;
  this->copyReadBytes(&stub, kOdMemoryImagePointerSize);
  return OdDbObjectId(stub);
}

template <class TBase>
void OdDbDwgCopyFiler<TBase>::writeRawId(const OdDbObjectId& id) {
  OdDbIdStub* stub = id.stub();
  this->copyWriteBytes(&stub, kOdMemoryImagePointerSize);
}

template <class TBase>
OdGeFlatPoint OdDbDwgCopyFiler<TBase>::readPoint2d() {
  double v[2];
  this->copyReadBytes(v, sizeof(v));
  return OdGeFlatPoint(v[0], v[1]);
}

template <class TBase>
OdGePoint3d OdDbDwgCopyFiler<TBase>::readPoint3d() {
  double v[3];
  this->copyReadBytes(v, sizeof(v));
  return OdGePoint3d(v[0], v[1], v[2]);
}

template <class TBase>
OdGeFlatVector OdDbDwgCopyFiler<TBase>::readVector2d() {
  double v[2];
  this->copyReadBytes(v, sizeof(v));
  return OdGeFlatVector(v[0], v[1]);
}

template <class TBase>
OdGeVector3d OdDbDwgCopyFiler<TBase>::readVector3d() {
  double v[3];
  this->copyReadBytes(v, sizeof(v));
  return OdGeVector3d(v[0], v[1], v[2]);
}

template <class TBase>
OdGeScale3d OdDbDwgCopyFiler<TBase>::readScale3d() {
  OdGeScale3d scale;  // 1.0 each until the bytes are taken
  double v[3];
  this->copyReadBytes(v, sizeof(v));
  scale.sx = v[0];
  scale.sy = v[1];
  scale.sz = v[2];
  return scale;
}

// The common forms are compiled once, in OdDbDwgCopyFiler.cpp.
extern template class OdDbDwgCopyFiler<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>;
extern template class OdDbDwgCopyFiler<
    OdCopyFilerImpl<OdCopyFilerBase<OdDbDwgFiler, OdMemoryStreamImpl<OdMemoryStreamDummyBase>>>>;
extern template class OdDbDwgCopyFiler<OdDbDwgFilerWithStreamBuf>;
