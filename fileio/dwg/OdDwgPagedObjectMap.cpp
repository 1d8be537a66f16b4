#include "fileio/dwg/OdDwgFileLoader.h"

#include "database/core/OdDbDatabase.h"
#include "database/object/OdDbIdStub.h"
#include "fileio/dwg/OdObjLoadResolver.h"
#include "runtime/OdArray.h"
#include "runtime/OdError.h"
#include "runtime/OdStreamBuf.h"

// The object map of the paged containers (2004 and later), shared by their loaders.

namespace {

[[noreturn]] void needsRecovery() { throw OdError(eDwgFileNeedsRecovery); }

// Unsigned MC of the object map: seven bits per byte, low group first; at most 10 bytes.
OdUInt64 mapUnsignedMC(const OdUInt8* data, OdUInt32 size, OdUInt32& pos) {
  OdUInt64 value = 0;
  for (int i = 0; i < 10; ++i) {
    if (pos >= size) needsRecovery();
    const OdUInt8 byte = data[pos++];
    value |= static_cast<OdUInt64>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) return value;
  }
  needsRecovery();
}

// Signed MC: the last byte holds six value bits and 0x40 for negative; at most 6 bytes.
OdInt64 mapSignedMC(const OdUInt8* data, OdUInt32 size, OdUInt32& pos) {
  OdUInt64 value = 0;
  for (int i = 0; i < 6; ++i) {
    if (pos >= size) needsRecovery();
    const OdUInt8 byte = data[pos++];
    if (byte & 0x80) {
      value |= static_cast<OdUInt64>(byte & 0x7F) << (7 * i);
      continue;
    }
    value |= static_cast<OdUInt64>(byte & 0x3F) << (7 * i);
    const OdInt64 magnitude = static_cast<OdInt64>(value);
    return (byte & 0x40) ? -magnitude : magnitude;
  }
  needsRecovery();
}

}  // namespace

void OdDwgFileLoader::readPagedObjectMap(OdUInt64 objectsLength) {
  const OdUInt64 length = m_stream->streamLength();
  OdDbDatabase* database = m_database;
  OdArray<OdUInt8> page;
  // Every page takes at least its two size bytes, so the section's length bounds the page count.
  const OdUInt64 maxPages = length / 2 + 1;
  for (OdUInt64 pageIndex = 0; pageIndex < maxPages; ++pageIndex) {
    setCrc(0xC0C1);
    OdUInt8 sizeBytes[2];
    m_stream->readBytes(sizeBytes, 2);
    const OdUInt32 pageSize = (static_cast<OdUInt32>(sizeBytes[0]) << 8) | sizeBytes[1];
    if (pageSize < 2) needsRecovery();
    const OdUInt32 dataSize = pageSize - 2;
    const OdUInt64 position = m_stream->currentPosition();
    if (position > length || static_cast<OdUInt64>(dataSize) + 2 > length - position) throw OdError(eUnexpectedEndOfFile);
    page.resize(dataSize);
    if (dataSize) m_stream->readBytes(page.asArrayPtr(), dataSize);
    OdUInt64 handle = 0;
    OdInt64 location = 0;
    OdUInt32 pos = 0;
    const OdUInt8* data = page.asArrayPtr();
    while (pos < dataSize) {
      handle += mapUnsignedMC(data, dataSize, pos);
      location += mapSignedMC(data, dataSize, pos);
      // Objects lie inside the objects section.
      if (location < 0 || static_cast<OdUInt64>(location) >= objectsLength) needsRecovery();
      if (handle == 0 || !database) continue;
      OdDbIdStub* stub = database->idFromHandle(OdObjectHandle(handle), true).stub();
      if (!stub) continue;
      if (stub->object() && !stub->flagSet(OdDbIdStub::kPendingLoad)) continue;
      OdObjLoadResolver::attachTo(stub, static_cast<OdUInt64>(location));
      ++m_stats.mapEntries;
    }
    OdUInt8 crc[2];
    m_stream->readBytes(crc, 2);  // the page checksum is not compared
    // The last page is empty.
    if (dataSize == 0) return;
  }
  needsRecovery();
}
