#pragma once
// The engine's one byte-stream interface: 64-bit positions and lengths, 32-bit counts per read or write.

#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/strings/OdString.h"
#include "runtime/base/OdTypes.h"

// Access bits of the file streams and of the host's file services.
inline constexpr OdUInt32 kOdGenericRead = 0x80000000u;
inline constexpr OdUInt32 kOdGenericWrite = 0x40000000u;

class OdStreamBuf;
using OdStreamBufPtr = OdSmartPtr<OdStreamBuf>;

class OdStreamBuf : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdStreamBuf);

  // Seek origins.
  static constexpr OdInt32 kSeekFromStart = 0;
  static constexpr OdInt32 kSeekFromCurrent = 1;
  static constexpr OdInt32 kSeekFromEnd = 2;

  // Virtual operations in their fixed order, after those of OdRxObject. The defaults raise
  // OdError 4 "Not applicable" where a stream has to supply the operation.
  virtual OdString streamName();
  // currentPosition() >= streamLength().
  virtual bool isAtEnd();
  // A seek by 0 from the current position.
  virtual OdUInt64 currentPosition();
  virtual OdUInt64 streamLength();
  virtual void truncateHere();
  // A seek to 0 from the start.
  virtual void rewind();
  // Returns the new position.
  virtual OdUInt64 seekTo(OdInt64 offset, OdInt32 origin);
  // One byte through readBytes.
  virtual OdUInt8 readOneByte();
  virtual void readBytes(void* buffer, OdUInt32 count);
  // One byte through writeBytes.
  virtual void writeOneByte(OdUInt8 value);
  virtual void writeBytes(const void* buffer, OdUInt32 count);
  // Copies the bytes from start to end into the destination; start = end = 0 means from the current
  // position to the end. The source's position ends at the end of the span.
  virtual void copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end);
  // The sharing mode the stream was opened with; 0 for streams not over files.
  virtual OdInt32 sharingMode();

 protected:
  OdStreamBuf() = default;
  ~OdStreamBuf() override = default;
};
