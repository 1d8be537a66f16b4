#pragma once
// Growable in-memory stream interface; OdMemoryStreamImpl is its paged implementation.

#include "runtime/streams/OdStreamBuf.h"

class OdMemoryStream;
using OdMemoryStreamPtr = OdSmartPtr<OdMemoryStream>;

class OdMemoryStream : public OdStreamBuf {
 public:
  ODRX_DECLARE_MEMBERS(OdMemoryStream);

  // "MemoryStream0x<address>.TMP".
  OdString streamName() override;

  // Operations added after those of OdStreamBuf, in this order.
  virtual OdUInt32 pageSize() const = 0;
  // Takes effect only while the stream holds no page; 0 is refused with OdError 5.
  virtual void setPageSize(OdUInt32 bytes) = 0;
  // Adds pages until at least that many bytes fit; position and length do not change.
  virtual void reserveBytes(OdUInt64 bytes) = 0;

  // A new, empty stream on the heap with the given page size (callers usually pass 2048).
  static OdMemoryStreamPtr createWithPageSize(OdUInt32 pageBytes);

 protected:
  OdMemoryStream() = default;
  ~OdMemoryStream() override = default;
};
