// The vertex identifiers of a lightweight polyline through file versions that have no place for
// them: parked as bytes in the round-trip xrecord on save, taken back on load.
#include <cstring>

#include "database/filers/OdDbDwgVersion.h"
#include "database/nongraphical/OdDbRoundTripXrecord.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "entities/polylines/OdDbPolylineImpl.h"

namespace {

const OdChar* const kPolylineIdentifierKey = OD_T("VERTEXIDENTIFIER");
constexpr OdUInt32 kChunkBytes = 127;

void appendInt32(OdBinaryData& bytes, OdInt32 value) {
  const OdUInt32 v = static_cast<OdUInt32>(value);
  for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<OdUInt8>((v >> shift) & 0xFF));
}

OdInt32 identifierInt32At(const OdBinaryData& bytes, OdUInt32 at) {
  OdUInt32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[at + i];
  return static_cast<OdInt32>(v);
}

}  // namespace

void OdDbPolylineImpl::parkIdentifiers(OdDbObject* object) {
  if (m_ids.isEmpty() || !odDbSaveRoundTripOn(object)) return;
  // The count first (identifiers plus one), then the identifiers, little-endian.
  OdBinaryData bytes;
  appendInt32(bytes, static_cast<OdInt32>(m_ids.size() + 1));
  for (OdInt32 id : m_ids) appendInt32(bytes, id);
  OdResBufPtr chain = OdResBuf::newWithString(102, OdString(kPolylineIdentifierKey));
  OdResBufPtr last = chain;
  // Full chunks of 127 bytes, then the rest (empty when the length is a multiple of 127).
  for (OdUInt32 at = 0;; at += kChunkBytes) {
    const OdUInt32 size = bytes.size() - at < kChunkBytes ? bytes.size() - at : kChunkBytes;
    OdBinaryData chunk;
    for (OdUInt32 i = 0; i < size; ++i) chunk.push_back(bytes[at + i]);
    OdResBufPtr item = OdResBuf::createWithTypeCode(310);
    item->setBinaryChunkValue(chunk);
    last->linkNext(item.get());
    last = item;
    if (size < kChunkBytes) break;
  }
  OdDbXrecordPtr container = object->namedXrecordInExtensionDictionary(OdString(kOdDbRoundTripXrecordName), 1);
  container->replaceItems(chain.get(), object->residentDatabase());
}

void OdDbPolylineImpl::upgradeAfterLoad(OdDbObject* object, int format, int version) {
  OdDb2dEntityImpl::upgradeAfterLoad(object, format, version);
  if (object->extensionDictionaryId().isNull()) return;
  OdDbRoundTripReader reader(object);
  if (!reader.hasContainer()) {
    reader.finish();
    return;
  }
  OdResBufPtr first = reader.chain();
  if (!first.isNull() && first->typeCode() == 102 && first->stringValue() == OdString(kPolylineIdentifierKey)) {
    OdBinaryData bytes;
    // The chain is as long as the xrecord read from the file.
    for (OdResBufPtr item = first->next(); item && item->typeCode() == 310; item = item->next()) {
      const OdBinaryData& chunk = item->binaryChunkValue();
      for (OdUInt32 i = 0; i < chunk.size(); ++i) bytes.push_back(chunk[i]);
    }
    const OdUInt32 integers = bytes.size() / 4;
    if (bytes.size() > 3 && static_cast<OdInt64>(identifierInt32At(bytes, 0)) == static_cast<OdInt64>(integers)) {
      const OdUInt32 stored = integers - 1;
      const OdUInt32 count = stored < m_points.size() ? stored : m_points.size();
      m_ids.clear();
      m_ids.resize(m_points.size(), 0);
      for (OdUInt32 i = 0; i < count; ++i) m_ids[i] = identifierInt32At(bytes, 4 * (i + 1));
    }
  }
  reader.cutAfter(OdResBufPtr());
  reader.finish(true);
}
