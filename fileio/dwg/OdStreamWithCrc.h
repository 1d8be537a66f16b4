#pragma once
// Pass-through stream wrappers that keep a running checksum of every byte read or written through
// them. The loaders read the raw file through one, set the state before a checked area and test it
// after the area's stored checksum.

#include "runtime/streams/OdStreamBuf.h"
#include "runtime/base/OdTypes.h"

// Wraps another stream (held by a counted reference) and passes every operation through to it.
// Derived wrappers see each byte read or written through onBytes().
class OdStreamWithCrc : public OdStreamBuf {
 public:
  ODRX_DECLARE_MEMBERS(OdStreamWithCrc);

  OdStreamBuf* wrappedStream() const { return m_wrapped; }

  OdString streamName() override;
  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override;
  void truncateHere() override;
  void rewind() override;
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  void copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) override;
  OdInt32 sharingMode() override;

 protected:
  // The wrapped stream must not be null (OdError 5).
  explicit OdStreamWithCrc(OdStreamBuf* wrapped);
  ~OdStreamWithCrc() override;
  // Called with the bytes that passed through, after a successful read or write.
  virtual void onBytes(const OdUInt8* bytes, OdUInt32 count);

 private:
  OdStreamBuf* m_wrapped = nullptr;  // counted
};

// CRC-16 of the reflected polynomial 0xA001 over every byte that passes.
class OdStreamWithCrc16 : public OdStreamWithCrc {
 public:
  ODRX_DECLARE_MEMBERS(OdStreamWithCrc16);

  // A heap wrapper with its first reference taken over by the caller.
  static OdSmartPtr<OdStreamWithCrc16> createOver(OdStreamBuf* wrapped);

  OdUInt16 crc() const { return m_crc; }
  void setCrc(OdUInt16 state) { m_crc = state; }
  // OdError 81 "CRC does not match" unless the state is 0.
  void checkCrcIsZero() const;

  // One step of the checksum over a block, from the given state.
  static OdUInt16 update(OdUInt16 state, const OdUInt8* bytes, OdUInt64 count);

 protected:
  explicit OdStreamWithCrc16(OdStreamBuf* wrapped) : OdStreamWithCrc(wrapped) {}
  void onBytes(const OdUInt8* bytes, OdUInt32 count) override;

 private:
  OdUInt16 m_crc = 0;
};

using OdStreamWithCrc16Ptr = OdSmartPtr<OdStreamWithCrc16>;

// The XOR applied to the file-header checksum of an R13 to R15 drawing for a locator record count;
// 0 for counts that have none.
OdUInt16 odDwgHeaderCrcXor(OdUInt32 recordCount);
