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
// The file

OdUInt64 FileController::segmentPosition(OdUInt32 segment) const {
  if (segment >= m_segments.size()) throw OdError(eInvalidIndex);
  // Only the low 32 bits of a segment offset count.
  return m_base + (m_segments[segment].offset & 0xFFFFFFFFu);
}

void FileController::spend(OdUInt64 bytes) {
  if (bytes > m_budget) throw OdError(eInvalidInput);
  m_budget -= bytes;
}

void FileController::readFile() {
  if (m_stream.isNull()) throw OdError(eInvalidInput);
  SectionReader reader(m_stream.get());
  m_base = reader.position() & 0xFFFFFFFFu;
  m_budget = reader.length();
  m_defaultBudget = reader.length();

  m_header.read(reader);
  readSegmentIndex(reader);
  readDataIndex(reader);
  for (const auto& [segment, offsets] : m_dataOffsets) readDataSegment(reader, segment, offsets);
  readSchemaIndex(reader);
  for (OdUInt32 segment : m_schemaSegments) readSchemaData(reader, segment);
  readSearch(reader);

  // Handed over only now, so that a failure leaves the database's lists as they were.
  if (OdDbDataStorage* store = OdDbDataStorage::of(m_database, m_database != nullptr)) {
    for (const OdRxObjectPtr& schema : m_schemas) store->appendSchema(static_cast<Schema*>(schema.heldObject()));
    for (const SchemaPair& pair : m_pairs) store->appendPair(pair);
    store->replaceSearchEntries(m_searchEntries);
  }
}

void FileController::readSegmentIndex(SectionReader& reader) {
  reader.seek(m_base + m_header.segmentIndexOffset());
  m_segmentIndexHeader.readHeader(reader);
  const OdUInt32 count = m_header.segmentIndexCount();
  reader.requireItems(count, 12);
  m_segments.resize(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    m_segments[i].offset = static_cast<OdUInt64>(reader.readInt64());
    m_segments[i].size = reader.readUInt32();
  }
}

void FileController::readDataIndex(SectionReader& reader) {
  reader.seek(segmentPosition(m_header.dataIndexSegment()));
  FileSegment segment;
  segment.readHeader(reader);
  const OdUInt32 count = reader.readUInt32();
  reader.skip(4);
  reader.requireItems(count, 12);
  for (OdUInt32 i = 0; i < count; ++i) {
    const OdUInt32 number = reader.readUInt32();
    const OdUInt32 localOffset = reader.readUInt32();
    reader.readInt32();
    if (number != 0) m_dataOffsets[number].push_back(localOffset);
  }
}

void FileController::readDataSegment(SectionReader& reader, OdUInt32 number,
                                     const std::vector<OdUInt32>& offsets) {
  reader.seek(segmentPosition(number));
  FileSegment segment;
  segment.readHeader(reader);
  const OdUInt64 bodyStart = reader.position();

  std::vector<DataEntry> entries;
  for (OdUInt32 localOffset : offsets) {
    reader.seek(bodyStart + localOffset);
    if (reader.readUInt32() != kRecordHeaderSize) continue;
    reader.skip(4);
    DataEntry entry;
    entry.handle = static_cast<OdUInt64>(reader.readInt64());
    entry.recordOffset = reader.readUInt32();
    entries.push_back(entry);
  }
  if (entries.empty()) return;

  const OdUInt64 dataArea = segment.start + segment.dataAreaField();
  std::vector<OdBinaryData> buffers;
  std::vector<BlobReference> blobs;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    DataEntry& entry = entries[i];
    reader.seek(dataArea + entry.recordOffset);
    // Differences in 64 bits: disordered offsets or a segment size below the data area give no room
    // instead of a wrapped, huge limit.
    OdInt64 limit = 0;
    if (i + 1 < entries.size())
      limit = OdInt64(entries[i + 1].recordOffset) - OdInt64(entry.recordOffset);
    else
      limit = OdInt64(segment.segmentSize()) - OdInt64(entry.recordOffset) - OdInt64(segment.dataAreaField());
    const OdUInt64 room = limit > 0 ? OdUInt64(limit) : 0;
    const OdUInt32 value = reader.readUInt32();
    if (value <= room && room - value >= 4) {
      spend(value);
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

  OdDbDataStorage* store = OdDbDataStorage::of(m_database, m_database != nullptr);
  for (const DataEntry& entry : entries) {
    if (entry.kind == DataEntry::kBlob) {
      OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(kBlobPageSize);
      readBlob(reader, blobs[entry.dataIndex], stream.get());
      if (store) store->fileObjectDataStream(entry.handle, stream.get());
    } else if (entry.kind == DataEntry::kInline) {
      if (store) store->addDataStorageRecord(entry.handle, buffers[entry.dataIndex]);
    }
  }
}

void FileController::readBlob(SectionReader& reader, const BlobReference& blob, OdStreamBuf* into) {
  OdUInt8 chunk[65536];
  for (const BlobReference::Page& page : blob.pages) {
    reader.seek(segmentPosition(page.segment));
    FileSegment segment;
    segment.readHeader(reader);
    reader.skip(16 + 8);
    // Each page segment gives its own size; only its low 32 bits count.
    OdUInt64 size = static_cast<OdUInt64>(reader.readInt64()) & 0xFFFFFFFFu;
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

void FileController::readSchemaIndex(SectionReader& reader) {
  reader.seek(segmentPosition(m_header.schemaIndexSegment()));
  FileSegment segment;
  segment.readHeader(reader);
  std::set<OdUInt32> segments;
  const OdUInt32 schemaCount = reader.readUInt32();
  reader.skip(4);
  reader.requireItems(schemaCount, 12);
  m_schemaEntries.resize(schemaCount);
  for (OdUInt32 i = 0; i < schemaCount; ++i) {
    SchemaIndexEntry& entry = m_schemaEntries[i];
    entry.nameIndex = reader.readUInt32();
    entry.segment = reader.readUInt32();
    entry.localOffset = reader.readUInt32();
    segments.insert(entry.segment);
  }
  reader.skip(8);
  const OdUInt32 pairCount = reader.readUInt32();
  reader.skip(4);
  reader.requireItems(pairCount, 12);
  m_pairEntries.resize(pairCount);
  for (OdUInt32 i = 0; i < pairCount; ++i) {
    PairIndexEntry& entry = m_pairEntries[i];
    entry.segment = reader.readUInt32();
    entry.localOffset = reader.readUInt32();
    entry.third = reader.readInt32();
    segments.insert(entry.segment);
  }
  reader.seek(segment.nameTablePosition());
  const OdUInt32 nameCount = reader.readUInt32();
  reader.requireItems(nameCount, 1);
  m_schemaNames.resize(nameCount);
  for (OdUInt32 i = 0; i < nameCount; ++i) m_schemaNames[i] = reader.readNarrowName();
  m_schemaSegments.assign(segments.begin(), segments.end());
}

void FileController::readSchemaData(SectionReader& reader, OdUInt32 number) {
  reader.seek(segmentPosition(number));
  FileSegment segment;
  segment.readHeader(reader);
  const OdUInt64 bodyStart = reader.position();
  const OdUInt32 own = segment.segmentNumber();

  for (const PairIndexEntry& entry : m_pairEntries) {
    if (entry.segment != own) continue;
    reader.seek(bodyStart + entry.localOffset);
    SchemaPair pair;
    pair.first = reader.readInt32();
    pair.second = reader.readInt32();
    m_pairs.push_back(pair);
  }

  OdArray<SchemaPtr> schemas;
  for (OdUInt32 i = 0; i < m_schemaEntries.size(); ++i) {
    const SchemaIndexEntry& entry = m_schemaEntries[i];
    if (entry.segment != own) continue;
    reader.seek(bodyStart + entry.localOffset);
    SchemaPtr schema = Schema::createObject();
    schema->m_index = static_cast<OdInt32>(i);
    if (entry.nameIndex >= m_schemaNames.size()) throw OdError(eInvalidIndex);
    schema->m_name = m_schemaNames[entry.nameIndex];
    const OdUInt64 before = reader.position();
    schema->readBody(reader);
    // Schema entries naming one body many times would multiply it: the bodies read are limited by
    // the section's length, and so are the default values held (empty ones cost no file bytes).
    OdUInt64 defaults = 0;
    for (const SchemaProperty& property : schema->m_properties) defaults += property.m_defaults.size();
    if (defaults > m_defaultBudget) throw OdError(eInvalidInput);
    m_defaultBudget -= defaults;
    spend(reader.position() - before);
    schemas.push_back(schema);
  }

  reader.seek(segment.nameTablePosition());
  const OdUInt32 nameCount = reader.readUInt32();
  reader.requireItems(nameCount, 1);
  OdArray<OdAnsiString> names;
  names.resize(nameCount);
  for (OdUInt32 i = 0; i < nameCount; ++i) names[i] = reader.readNarrowName();

  for (SchemaPtr& schema : schemas) {
    for (SchemaProperty& property : schema->m_properties) {
      if (property.m_nameIndex < 0 || static_cast<OdUInt32>(property.m_nameIndex) >= names.size())
        throw OdError(eInvalidIndex);
      property.m_name = OdString(names[static_cast<OdUInt32>(property.m_nameIndex)]);
      property.m_nameIndex = -1;
    }
    m_schemas.push_back(OdRxObjectPtr(schema.get()));
  }
}

void FileController::readSearch(SectionReader& reader) {
  reader.seek(segmentPosition(m_header.searchSegment()));
  FileSegment segment;
  segment.readHeader(reader);
  const OdUInt32 count = reader.readUInt32();
  // Value, value count and group count at least.
  reader.requireItems(count, 16);
  m_searchEntries.resize(count);
  for (OdUInt32 i = 0; i < count; ++i) {
    SearchEntry& entry = m_searchEntries[i];
    entry.value = reader.readInt32();
    const OdUInt64 valueCount = static_cast<OdUInt64>(reader.readInt64());
    reader.requireItems(valueCount, 8);
    entry.values.resize(static_cast<OdUInt32>(valueCount));
    for (OdInt64& value : entry.values) value = reader.readInt64();
    const OdUInt32 groupCount = reader.readUInt32();
    if (groupCount == 0) continue;
    reader.skip(4);
    // Item count and value count at least.
    reader.requireItems(groupCount, 12);
    entry.groups.resize(groupCount);
    for (SearchEntry::Group& group : entry.groups) {
      const OdUInt32 itemCount = reader.readUInt32();
      reader.requireItems(itemCount, 8);
      group.items.resize(itemCount);
      for (OdInt64& item : group.items) item = reader.readInt64();
      const OdUInt64 groupValues = static_cast<OdUInt64>(reader.readInt64());
      reader.requireItems(groupValues, 8);
      group.values.resize(static_cast<OdUInt32>(groupValues));
      for (OdInt64& value : group.values) value = reader.readInt64();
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
