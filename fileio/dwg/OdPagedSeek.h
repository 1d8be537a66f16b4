#pragma once
// Where a seek on a section stream made of pages lands: checked against the stream's length before
// any page is looked up.

#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

inline OdUInt64 pagedSeekTarget(OdInt64 offset, OdInt32 origin, OdUInt64 current, OdUInt64 total) {
  OdUInt64 base;
  switch (origin) {
    case OdStreamBuf::kSeekFromStart: base = 0; break;
    case OdStreamBuf::kSeekFromCurrent: base = current; break;
    case OdStreamBuf::kSeekFromEnd: base = total; break;
    default: throw OdError(eInvalidInput);
  }
  if ((offset < 0 && OdUInt64(-(offset + 1)) + 1 > base) || (offset > 0 && OdUInt64(offset) > total - base))
    throw OdError(eUnexpectedEndOfFile);
  return base + static_cast<OdUInt64>(offset);
}
