#include "fileio/dwg/OdDwgFileLoader.h"

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbHostAppProgressMeter.h"
#include "database/core/OdDbHostMessages.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/object/OdDbIdStub.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "fileio/dwg/OdObjLoadResolver.h"
#include "runtime/containers/OdArray.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdStreamBuf.h"

// The object map (handles section) of every loader, read in pages from the current stream.

void OdDwgFileLoader::readObjectMapPages(OdUInt64 locationBound) {
  const OdUInt64 length = m_stream->streamLength();
  OdDbDatabase* database = m_database;
  OdArray<OdUInt8> page;
  if (!m_liveResolvers) m_liveResolvers = std::make_shared<std::atomic<OdInt64>>(0);
  OdObjLoadResolverPool resolvers(m_liveResolvers);
  // The meter steps once for every 2032 bytes of pages, the most a writer puts in one.
  constexpr OdUInt32 kMeterStep = 2032;
  struct MapMeter {
    OdDbHostAppProgressMeter* meter;
    ~MapMeter() {
      if (meter) meter->meterEnd();
    }
  } mapMeter{m_meter};
  if (m_meter) {
    m_meter->meterBegin(hostServicesFor(database).formatCodeMessage(eMsgLoadingHandles));
    m_meter->meterLimit(static_cast<int>(m_sections[2].size / kMeterStep + 1));
  }
  OdUInt64 sinceStep = 0;
  // Every page takes at least its two size bytes, so the stream's length bounds the page count.
  const OdUInt64 maxPages = length / 2 + 1;
  for (OdUInt64 pageIndex = 0; pageIndex < maxPages; ++pageIndex) {
    setCrc(0xC0C1);
    OdUInt8 sizeBytes[2];
    m_stream->readBytes(sizeBytes, 2);
    const OdUInt32 pageSize = dwgbytes::getU16HighFirst(sizeBytes);
    if (pageSize < 2) dwgbytes::needsRecovery();
    const OdUInt32 dataSize = pageSize - 2;
    const OdUInt64 position = m_stream->currentPosition();
    if (position > length || static_cast<OdUInt64>(dataSize) + 2 > length - position)
      throw OdError(eUnexpectedEndOfFile);
    page.resize(dataSize);
    if (dataSize) m_stream->readBytes(page.asArrayPtr(), dataSize);
    const OdInt64 location =
        dwgbytes::forEachObjectMapEntry(page.asArrayPtr(), dataSize, [&](OdUInt64 handle, OdInt64 at) {
          if (at < 0 || static_cast<OdUInt64>(at) >= locationBound) dwgbytes::needsRecovery();
          if (handle == 0 || !database) return;
          OdDbIdStub* stub = database->idFromHandle(OdObjectHandle(handle), true).stub();
          if (!stub) return;
          if (stub->object()) {
            // A stub that already holds a real object keeps it.
            if (!stub->flagSet(OdDbIdStub::kPendingLoad)) return;
            if (const OdObjLoadResolver* placed = OdObjLoadResolver::resolverOf(stub)) {
              // A second record under a handle of this map: placed once the classes are known.
              if (placed->position() != static_cast<OdUInt64>(at))
                m_repeatedEntries.emplace_back(stub, static_cast<OdUInt64>(at));
              return;
            }
          }
          resolvers.attachTo(stub, static_cast<OdUInt64>(at));
          ++m_stats.mapEntries;
        });
    dwgbytes::readU16(m_stream);  // the page checksum is not compared
    sinceStep += pageSize;
    if (m_meter && sinceStep >= kMeterStep) {
      m_meter->meterAdvance();
      sinceStep = 0;
    }
    // The map ends after a page whose location offsets add up to 0, as those of the empty last page.
    if (location == 0) return;
  }
  dwgbytes::needsRecovery();
}
