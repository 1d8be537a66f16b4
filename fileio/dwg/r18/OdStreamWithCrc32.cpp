// CRC-32 pass-through stream.
#include "fileio/dwg/r18/OdStreamWithCrc32.h"

#include "fileio/dwg/r18/OdDwgR18Checksum.h"
#include "runtime/rx/OdRxObjectImpl.h"

// Folds the bytes reported through onBytes into one running CRC-32 register, so the result does
// not depend on how they are split into calls.
ODRX_DEFINE_RTTI(OdStreamWithCrc32, OdStreamWithCrc, OD_T("OdStreamWithCrc32"))

OdStreamWithCrc32Ptr OdStreamWithCrc32::createOver(OdStreamBuf* wrapped) {
  return OdRxObjectImpl<OdStreamWithCrc32>::createObject(wrapped);
}

void OdStreamWithCrc32::onBytes(const OdUInt8* bytes, OdUInt32 count) { m_crc = updateCrc32(m_crc, bytes, count); }
