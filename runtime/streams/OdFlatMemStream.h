#pragma once
// A fixed-size stream laid over the caller's bytes, without a copy. It never grows: writes overwrite
// the caller's bytes in place. The bytes must outlive the stream.

#include "runtime/streams/OdStreamBuf.h"

class OdFlatMemStream;
using OdFlatMemStreamPtr = OdSmartPtr<OdFlatMemStream>;

class OdFlatMemStream : public OdStreamBuf {
 public:
  ODRX_DECLARE_MEMBERS(OdFlatMemStream);

  // Byte k of the stream is data[k]; the stream ends at start + size and begins at position start.
  // No bytes, or a span whose end does not fit in 64 bits, is refused with OdError 5.
  static OdFlatMemStreamPtr createOver(void* data, OdUInt64 size, OdUInt64 start = 0);

  bool isAtEnd() override;
  OdUInt64 currentPosition() override;
  OdUInt64 streamLength() override;
  void truncateHere() override;
  OdUInt64 seekTo(OdInt64 offset, OdInt32 origin) override;
  OdUInt8 readOneByte() override;
  void readBytes(void* buffer, OdUInt32 count) override;
  void writeOneByte(OdUInt8 value) override;
  void writeBytes(const void* buffer, OdUInt32 count) override;
  // Straight from the caller's bytes; the stream's own position does not move.
  void copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) override;

  // Added after the operations of OdStreamBuf: always raises OdError 62 "Not opened for write".
  virtual void writeAccessCheck();

 protected:
  OdFlatMemStream() = default;
  ~OdFlatMemStream() override = default;
  void init(void* data, OdUInt64 size, OdUInt64 start);

  OdUInt8* m_data = nullptr;
  OdUInt64 m_endOffset = 0;
  OdUInt64 m_position = 0;
};
