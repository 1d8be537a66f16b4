#include "fileio/dwg/OdDwgDataStorage.h"

#include <algorithm>
#include <set>

#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDataStorageReader.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace OdDs {

namespace {

constexpr OdUInt32 kBlobMarker = 0xBB106BB1u;
constexpr OdUInt32 kBlobPageSize = 0xFFFB0u;
constexpr OdUInt32 kRecordHeaderSize = 20;

OdRxObjectPtr constructFileController() { return OdRxObjectImpl<FileController>::createObject(); }

}  // namespace

ODRX_DEFINE_MEMBERS(FileController, OdRxObject, OD_T("OdDs::FileController"), constructFileController, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

FileControllerPtr FileController::createObject() {
  if (!desc()) throw OdError(eNotInitializedYet);
  FileControllerPtr controller = FileControllerPtr::cast(desc()->createInstance().get());
  if (controller.isNull()) throw OdError(eNotThatKindOfClass);
  return controller;
}

// ---------------------------------------------------------------------------------------------
// Headers

void FileHeader::read(SectionReader& reader) {
  for (OdInt32& value : values) value = reader.readInt32();
}

void FileSegment::readHeader(SectionReader& reader) {
  start = reader.position();
  signature = static_cast<OdUInt16>(reader.readInt16());
  reader.readBytes(name, 6);
  name[6] = 0;
  for (OdInt32& value : values) value = reader.readInt32();
  reader.skip(8);
}

void BlobReference::read(SectionReader& reader) {
  totalSize = reader.readInt64();
  const OdUInt32 count = reader.readUInt32();
  reader.skip(4);
  kept[0] = reader.readInt32();
  kept[1] = reader.readInt32();
  reader.skip(8);
  reader.requireItems(count, 8);
  pages.resize(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    pages[i].segment = reader.readUInt32();
    pages[i].size = reader.readUInt32();
  }
}

// ---------------------------------------------------------------------------------------------
// The segments

namespace {

void spendFrom(OdUInt64& budget, OdUInt64 bytes) {
  if (bytes > budget) throw OdError(eInvalidInput);
  budget -= bytes;
}

}  // namespace

void SegIdxSegment::read(SectionReader& reader, OdUInt32 count) {
  readHeader(reader);
  reader.requireItems(count, 12);
  entries.resize(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    entries[i].offset = static_cast<OdUInt64>(reader.readInt64());
    entries[i].size = reader.readUInt32();
  }
}

void DatIdxSegment::read(SectionReader& reader) {
  readHeader(reader);
  const OdUInt32 count = reader.readUInt32();
  reader.skip(4);
  reader.requireItems(count, 12);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdUInt32 number = reader.readUInt32();
    const OdUInt32 localOffset = reader.readUInt32();
    reader.readInt32();
    if (number != 0) offsets[number].push_back(localOffset);
  }
}

void DataSegment::read(SectionReader& reader, const std::vector<OdUInt32>& offsets, OdUInt64& budget) {
  localOffsets = offsets;
  readHeader(reader);
  const OdUInt64 bodyStart = reader.position();
  for (OdUInt32 localOffset : localOffsets) {
    reader.seek(bodyStart + localOffset);
    if (reader.readUInt32() != kRecordHeaderSize) continue;
    reader.skip(4);
    DataEntry entry;
    entry.handle = static_cast<OdUInt64>(reader.readInt64());
    entry.recordOffset = reader.readUInt32();
    entries.push_back(entry);
  }
  if (entries.empty()) return;

  const OdUInt64 dataArea = start + dataAreaField();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DataEntry& entry = entries[i];
    reader.seek(dataArea + entry.recordOffset);
    // Differences in 64 bits: disordered offsets or a segment size below the data area give no room
    // instead of a wrapped, huge limit.
    OdInt64 limit = 0;
    if (i + 1 < entries.size())
      limit = OdInt64(entries[i + 1].recordOffset) - OdInt64(entry.recordOffset);
    else
      limit = OdInt64(segmentSize()) - OdInt64(entry.recordOffset) - OdInt64(dataAreaField());
    readRecord(reader, i, limit > 0 ? OdUInt64(limit) : 0, budget);
  }
}

void DataSegment::readRecord(SectionReader& reader, std::size_t index, OdUInt64 room, OdUInt64& budget) {
  DataEntry& entry = entries[index];
  const OdUInt32 value = reader.readUInt32();
  if (value <= room && room - value >= 4) {
    spendFrom(budget, value);
    OdBinaryData bytes;
    bytes.resize(value);
    if (value) reader.readBytes(bytes.asArrayPtr(), value);
    entry.kind = DataEntry::kInline;
    entry.dataIndex = static_cast<OdUInt32>(buffers.size());
    buffers.push_back(bytes);
  } else if (value == kBlobMarker) {
    BlobReference blob;
    blob.read(reader);
    entry.kind = DataEntry::kBlob;
    entry.dataIndex = static_cast<OdUInt32>(blobs.size());
    blobs.push_back(blob);
  }
}

void Blob01Segment::read(SectionReader& reader) {
  readHeader(reader);
  kept64[0] = reader.readInt64();
  kept64[1] = reader.readInt64();
  kept32[0] = reader.readInt32();
  kept32[1] = reader.readInt32();
  // Each page segment gives its own size; only its low 32 bits count.
  dataSize = static_cast<OdUInt64>(reader.readInt64()) & 0xFFFFFFFFu;
}

void SchIdxSegment::read(SectionReader& reader) {
  readHeader(reader);
  std::set<OdUInt32> segments;
  const OdUInt32 schemaCount = reader.readUInt32();
  reader.skip(4);
  reader.requireItems(schemaCount, 12);
  schemaEntries.resize(schemaCount);
  for (OdUInt32 i = 0; i < schemaCount; ++i) {
    SchemaIndexEntry& entry = schemaEntries[i];
    entry.nameIndex = reader.readUInt32();
    entry.segment = reader.readUInt32();
    entry.localOffset = reader.readUInt32();
    segments.insert(entry.segment);
  }
  reader.skip(8);
  const OdUInt32 pairCount = reader.readUInt32();
  reader.skip(4);
  reader.requireItems(pairCount, 12);
  pairEntries.resize(pairCount);
  for (OdUInt32 i = 0; i < pairCount; ++i) {
    PairIndexEntry& entry = pairEntries[i];
    entry.segment = reader.readUInt32();
    entry.localOffset = reader.readUInt32();
    entry.third = reader.readInt32();
    segments.insert(entry.segment);
  }
  reader.seek(nameTablePosition());
  const OdUInt32 nameCount = reader.readUInt32();
  reader.requireItems(nameCount, 1);
  names.resize(nameCount);
  for (OdUInt32 i = 0; i < nameCount; ++i) names[i] = reader.readNarrowName();
  schdatSegments.assign(segments.begin(), segments.end());
}

void SchDatSegment::read(SectionReader& reader, OdUInt64& budget, OdUInt64& defaultBudget) {
  if (!index) throw OdError(eInvalidInput);
  readHeader(reader);
  const OdUInt64 bodyStart = reader.position();
  const OdUInt32 own = segmentNumber();

  for (const PairIndexEntry& entry : index->pairEntries) {
    if (entry.segment != own) continue;
    reader.seek(bodyStart + entry.localOffset);
    SchemaPair pair;
    pair.first = reader.readInt32();
    pair.second = reader.readInt32();
    pairs.push_back(pair);
  }

  for (OdUInt32 i = 0; i < index->schemaEntries.size(); ++i) {
    const SchemaIndexEntry& entry = index->schemaEntries[i];
    if (entry.segment != own) continue;
    reader.seek(bodyStart + entry.localOffset);
    SchemaPtr schema = Schema::createObject();
    schema->m_index = static_cast<OdInt32>(i);
    if (entry.nameIndex >= index->names.size()) throw OdError(eInvalidIndex);
    schema->m_name = index->names[entry.nameIndex];
    const OdUInt64 before = reader.position();
    schema->readBody(reader);
    // Schema entries naming one body many times would multiply it: the bodies read are limited by
    // the section's length, and so are the default values held (empty ones cost no file bytes).
    OdUInt64 defaults = 0;
    for (const SchemaProperty& property : schema->m_properties) defaults += property.m_defaults.size();
    spendFrom(defaultBudget, defaults);
    spendFrom(budget, reader.position() - before);
    schemas.push_back(schema);
  }

  reader.seek(nameTablePosition());
  const OdUInt32 nameCount = reader.readUInt32();
  reader.requireItems(nameCount, 1);
  OdArray<OdAnsiString> propertyNames;
  propertyNames.resize(nameCount);
  for (OdUInt32 i = 0; i < nameCount; ++i) propertyNames[i] = reader.readNarrowName();

  for (SchemaPtr& schema : schemas) {
    for (SchemaProperty& property : schema->m_properties) {
      if (property.m_nameIndex < 0 || static_cast<OdUInt32>(property.m_nameIndex) >= propertyNames.size())
        throw OdError(eInvalidIndex);
      property.m_name = OdString(propertyNames[static_cast<OdUInt32>(property.m_nameIndex)]);
      property.m_nameIndex = -1;
    }
  }
}

void SearchSegment::read(SectionReader& reader) {
  readHeader(reader);
  const OdUInt32 count = reader.readUInt32();
  // Value, value count and group count at least.
  reader.requireItems(count, 16);
  entries.resize(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    SearchEntry& entry = entries[i];
    entry.value = reader.readInt32();
    const OdUInt64 valueCount = static_cast<OdUInt64>(reader.readInt64());
    reader.requireItems(valueCount, 8);
    entry.values.resize(static_cast<OdUInt32>(valueCount));
    for (OdInt64& value : entry.values) value = reader.readInt64();
    const OdUInt32 groupCount = reader.readUInt32();
    if (groupCount == 0) continue;
    reader.skip(4);
    // The item count at least.
    reader.requireItems(groupCount, 4);
    entry.groups.resize(groupCount);
    for (SearchEntry::Group& group : entry.groups) {
      const OdUInt32 itemCount = reader.readUInt32();
      // Each item is its value and its value count at least; the values follow each item, so
      // reading them after the last item took the next item's value for a count.
      reader.requireItems(itemCount, 16);
      group.items.resize(itemCount);
      for (SearchEntry::Item& item : group.items) {
        item.value = reader.readInt64();
        const OdUInt64 itemValues = static_cast<OdUInt64>(reader.readInt64());
        reader.requireItems(itemValues, 8);
        item.values.resize(static_cast<OdUInt32>(itemValues));
        for (OdInt64& value : item.values) value = reader.readInt64();
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The file

OdUInt64 FileController::segmentPosition(OdUInt32 segment) const {
  if (segment >= m_segmentIndex.entries.size()) throw OdError(eInvalidIndex);
  // Only the low 32 bits of a segment offset count.
  return m_base + (m_segmentIndex.entries[segment].offset & 0xFFFFFFFFu);
}

void FileController::spend(OdUInt64 bytes) { spendFrom(m_budget, bytes); }

void FileController::readFile() {
  if (m_stream.isNull()) throw OdError(eInvalidInput);
  SectionReader reader(m_stream.get());
  m_base = reader.position() & 0xFFFFFFFFu;
  m_budget = reader.length();
  m_defaultBudget = reader.length();

  m_header.read(reader);
  reader.seek(m_base + m_header.segmentIndexOffset());
  m_segmentIndex.read(reader, m_header.segmentIndexCount());

  reader.seek(segmentPosition(m_header.dataIndexSegment()));
  m_dataIndex.read(reader);
  OdDbDataStorage* store = OdDbDataStorage::of(m_database, m_database != nullptr);
  for (const auto& [number, offsets] : m_dataIndex.offsets) {
    reader.seek(segmentPosition(number));
    DataSegment segment;
    segment.read(reader, offsets, m_budget);
    for (const DataEntry& entry : segment.entries) {
      if (entry.kind == DataEntry::kBlob) {
        OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(kBlobPageSize);
        readBlob(reader, segment.blobs[entry.dataIndex], stream.get());
        if (store) store->fileObjectDataStream(entry.handle, stream.get());
      } else if (entry.kind == DataEntry::kInline) {
        if (store) store->addDataStorageRecord(entry.handle, segment.buffers[entry.dataIndex]);
      }
    }
  }

  reader.seek(segmentPosition(m_header.schemaIndexSegment()));
  m_schemaIndex.read(reader);
  m_schemaData.assign(m_schemaIndex.schdatSegments.size(), SchDatSegment());
  for (std::size_t i = 0; i < m_schemaData.size(); ++i) {
    reader.seek(segmentPosition(m_schemaIndex.schdatSegments[i]));
    m_schemaData[i].index = &m_schemaIndex;
    m_schemaData[i].read(reader, m_budget, m_defaultBudget);
  }

  reader.seek(segmentPosition(m_header.searchSegment()));
  m_search.read(reader);

  // Handed over only now, so that a failure leaves the database's lists as they were.
  if (store) {
    for (const SchDatSegment& segment : m_schemaData)
      for (const SchemaPtr& schema : segment.schemas) store->appendSchema(schema.get());
    for (const SchDatSegment& segment : m_schemaData)
      for (const SchemaPair& pair : segment.pairs) store->appendPair(pair);
    store->replaceSearchEntries(m_search.entries);
  }
}

void FileController::readBlob(SectionReader& reader, const BlobReference& blob, OdStreamBuf* into) {
  OdUInt8 chunk[65536];
  for (const BlobReference::Page& page : blob.pages) {
    reader.seek(segmentPosition(page.segment));
    Blob01Segment segment;
    segment.read(reader);
    OdUInt64 size = segment.dataSize;
    reader.require(size);
    spend(size);
    while (size > 0) {
      const OdUInt32 step = size > sizeof(chunk) ? OdUInt32(sizeof(chunk)) : static_cast<OdUInt32>(size);
      reader.readBytes(chunk, step);
      into->writeBytes(chunk, step);
      size -= step;
    }
  }
}

}  // namespace OdDs

void odDwgLoadDataStorage(OdDbDatabase* database, OdStreamBuf* section, OdDbAuditInfo* auditInfo) {
  try {
    OdDs::FileControllerPtr controller = OdDs::FileController::createObject();
    controller->setDatabase(database);
    controller->setStream(section);
    controller->readFile();
  } catch (const OdError&) {
    if (!auditInfo) throw;
    auditInfo->countFoundErrors(1);
    if (database) {
      OdDbHostAppServices& host = hostServicesFor(database);
      auditInfo->reportNamedError(OdString(OD_T(".dwg file")),
                                  host.formatCodeMessage(eMsgFileSectionLsHasInvalidData,
                                                         OdString(OD_T("AcDb:AcDsPrototype"))),
                                  OdString(), host.formatCodeMessage(eMsgRemoved));
    }
  }
}

void odDsRegisterFileControllerClass() { OdDs::FileController::rxInit(); }
void odDsUnregisterFileControllerClass() { OdDs::FileController::rxUninit(); }
