#pragma once
// A pass-through stream that folds every byte read or written through it into a CRC-32 register.

#include "fileio/dwg/OdStreamWithCrc.h"

class OdStreamWithCrc32;
using OdStreamWithCrc32Ptr = OdSmartPtr<OdStreamWithCrc32>;

class OdStreamWithCrc32 : public OdStreamWithCrc {
 public:
  ODRX_DECLARE_MEMBERS(OdStreamWithCrc32);

  // A heap wrapper (register 0xFFFFFFFF) with its first reference taken over by the caller.
  static OdStreamWithCrc32Ptr createOver(OdStreamBuf* wrapped);

  // The raw register; the standard checksum is its complement.
  OdUInt32 crc() const { return m_crc; }
  void setCrc(OdUInt32 state) { m_crc = state; }

 protected:
  explicit OdStreamWithCrc32(OdStreamBuf* wrapped) : OdStreamWithCrc(wrapped) {}
  void onBytes(const OdUInt8* bytes, OdUInt32 count) override;

 private:
  OdUInt32 m_crc = 0xFFFFFFFFu;
};
