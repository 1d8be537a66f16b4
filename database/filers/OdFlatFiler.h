#pragma once
// A DWG filer that reads and writes plain byte-aligned little-endian values on a stream, for
// binary blocks that must be read back exactly (proxy graphics records and the like).
//
// Bool, Int8, UInt8: 1 byte; Int16 2; Int32 and Address 4; Int64 and Double 8; Handle 8 bytes,
// most significant first; 2d values two doubles, 3d values three doubles; String: int16 byte count
// and that many 8-bit characters, no terminator. A double read with an exponent field of 0 or 2047
// (zero, denormal, infinity, not-a-number) reads as 0.0.
//
// Object references, status, controller and content copy are not applicable here (OdError 4); so
// are the database and the file version, which a filer learns from its controller.

#include "database/filers/OdDbDwgFiler.h"
#include "runtime/OdStreamBuf.h"

class OdFlatFiler;
using OdFlatFilerPtr = OdSmartPtr<OdFlatFiler>;

class OdFlatFiler : public OdDbDwgFiler {
 public:
  OdFlatFiler() = default;
  // Holds a reference to the stream.
  explicit OdFlatFiler(OdStreamBuf* stream);
  ~OdFlatFiler() override = default;

  // A counted filer over the stream.
  static OdFlatFilerPtr createObject(OdStreamBuf* stream = nullptr);

  // The old stream is released.
  void setStream(OdStreamBuf* stream);
  OdStreamBuf* stream() const { return m_stream.heldObject(); }

  OdResult currentStatus() const override;
  void changeStatus(OdResult status) override;
  // 1: a memory copy.
  FilerKind kindOfFiler() const override;
  OdDbDatabase* targetDatabase() const override;
  OdDb::DwgVersion fileVersion(OdInt32* maintenanceVersion = nullptr) const override;
  void attachController(OdDbFilerController* controller) override;
  OdDbFilerController* attachedController() const override;
  void copyContentsFrom(const OdRxObject* source) override;

  // The offset is taken as signed 32 bits.
  void seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt64 position() override;

  bool readBool() override;
  // OdError 83 for a negative byte count.
  OdString readString() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  OdInt8 readInt8() override;
  OdUInt8 readUInt8() override;
  OdInt16 readInt16() override;
  OdInt32 readInt32() override;
  OdInt64 readInt64() override;
  // 4 bytes: meaningful only for values written by this process in 32 bits.
  void* readAddress() override;
  double readDouble() override;
  OdObjectHandle readHandle() override;
  OdDbObjectId readSoftOwnerRef() override;
  OdDbObjectId readHardOwnerRef() override;
  OdDbObjectId readHardPointerRef() override;
  OdDbObjectId readSoftPointerRef() override;
  OdGeFlatPoint readPoint2d() override;
  OdGePoint3d readPoint3d() override;
  OdGeFlatVector readVector2d() override;
  OdGeVector3d readVector3d() override;
  OdGeScale3d readScale3d() override;

  void writeBool(bool value) override;
  // OdError 5 for a text of more than 32767 bytes, which the int16 count cannot hold.
  void writeString(const OdString& value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  void writeInt8(OdInt8 value) override;
  void writeUInt8(OdUInt8 value) override;
  void writeInt16(OdInt16 value) override;
  void writeInt32(OdInt32 value) override;
  void writeInt64(OdInt64 value) override;
  void writeAddress(const void* value) override;
  void writeDouble(double value) override;
  void writeHandle(const OdObjectHandle& value) override;
  void writeSoftOwnerRef(const OdDbObjectId& id) override;
  void writeHardOwnerRef(const OdDbObjectId& id) override;
  void writeSoftPointerRef(const OdDbObjectId& id) override;
  void writeHardPointerRef(const OdDbObjectId& id) override;
  void writePoint2d(const OdGeFlatPoint& value) override;
  void writePoint3d(const OdGePoint3d& value) override;
  void writeVector2d(const OdGeFlatVector& value) override;
  void writeVector3d(const OdGeVector3d& value) override;
  void writeScale3d(const OdGeScale3d& value) override;

  // Asks for the controller, so not applicable here.
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override;

 protected:
  // OdError 5 without a stream.
  OdStreamBuf& requireStream() const;

 private:
  OdStreamBufPtr m_stream;
};
