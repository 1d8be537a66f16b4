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
#include "runtime/streams/OdStreamBuf.h"

class OdFlatFiler;
using OdFlatFilerPtr = OdSmartPtr<OdFlatFiler>;

class OdFlatFiler : public OdDbDwgFiler {
 public:
  OdFlatFiler() = default;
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

  // readString: OdError 83 for a negative byte count. readAddress: 4 bytes, meaningful only for
  // values written by this process in 32 bits.
  ODDB_DWG_READ_OPERATIONS(OVERRIDE)

  // writeString: OdError 5 for a text of more than 32767 bytes, which the int16 count cannot hold.
  ODDB_DWG_WRITE_OPERATIONS(OVERRIDE)

  // Asks for the controller, so not applicable here.
  void noteReference(const OdDbObjectId& id, OdDb::ReferenceType kind) override;

 protected:
  // OdError 5 without a stream.
  OdStreamBuf& requireStream() const;

 private:
  OdStreamBufPtr m_stream;
};
