/*
 * Gives streams default operations, several of them built on others: the position is a seek by 0,
 * rewinding a seek to the start, and single bytes go through the block read and write. Seeking,
 * length, truncation and block transfer raise eNotApplicable until a derived stream overrides
 * them.
 */
#include "runtime/streams/OdStreamBuf.h"

#include <algorithm>

#include "runtime/errors/OdError.h"

ODRX_DEFINE_RTTI(OdStreamBuf, OdRxObject, OD_T("OdStreamBuf"))

OdString OdStreamBuf::streamName() { return OdString(); }

bool OdStreamBuf::isAtEnd() { return currentPosition() >= streamLength(); }

OdUInt64 OdStreamBuf::currentPosition() { return seekTo(0, kSeekFromCurrent); }

OdUInt64 OdStreamBuf::streamLength() { throw OdError(eNotApplicable); }

void OdStreamBuf::truncateHere() { throw OdError(eNotApplicable); }

void OdStreamBuf::rewind() { seekTo(0, kSeekFromStart); }

OdUInt64 OdStreamBuf::seekTo(OdInt64, OdInt32) { throw OdError(eNotApplicable); }

OdUInt8 OdStreamBuf::readOneByte() {
  OdUInt8 value = 0;
  readBytes(&value, 1);
  return value;
}

void OdStreamBuf::readBytes(void*, OdUInt32) { throw OdError(eNotApplicable); }

void OdStreamBuf::writeOneByte(OdUInt8 value) { writeBytes(&value, 1); }

void OdStreamBuf::writeBytes(const void*, OdUInt32) { throw OdError(eNotApplicable); }

void OdStreamBuf::copyToStream(OdStreamBuf* destination, OdUInt64 start, OdUInt64 end) {
  if (!destination) throw OdError(eNullObjectPointer);
  if (start == 0 && end == 0) {
    start = currentPosition();
    end = streamLength();
  } else {
    // This seek comes before the span check, so a reversed span copies nothing but still moves the
    // source to its start.
    seekTo(static_cast<OdInt64>(start), kSeekFromStart);
  }
  // The span is counted in 64 bits, and a reversed span copies nothing rather than wrapping around.
  if (end <= start) return;
  OdUInt64 remaining = end - start;
  OdUInt8 buffer[4096];
  while (remaining) {
    // A span of 10000 bytes passes through the buffer as 4096, 4096 and 1808.
    const OdUInt32 chunk = static_cast<OdUInt32>(std::min<OdUInt64>(remaining, sizeof buffer));
    readBytes(buffer, chunk);
    destination->writeBytes(buffer, chunk);
    remaining -= chunk;
  }
}

OdInt32 OdStreamBuf::sharingMode() { return 0; }
