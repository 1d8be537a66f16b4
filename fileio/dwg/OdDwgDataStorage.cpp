/*
 * Turns the data storage section of a drawing into database records, schemas and search entries,
 * and lays out such a section for solid models on save. Reading starts at odDwgLoadDataStorage,
 * whose controller goes from the file header to the segment index and then reaches the other
 * segments by number. Record contents are filed as they are read, while schemas, pairs and search
 * entries wait until the whole section has parsed. Counts are checked before arrays are sized, and
 * byte budgets shared between segments bound what repeated references can deliver. Writing builds
 * segment bodies in memory, places them, then fills in the index and header that depend on their
 * positions.
 */
#include "fileio/dwg/OdDwgDataStorage.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDataStorageReader.h"
#include "database/core/OdDbHostAppServices.h"
#include "database/core/OdDbHostMessages.h"
#include "fileio/dwg/OdDwgBytes.h"
#include "runtime/errors/OdError.h"
#include "runtime/streams/OdMemoryStream.h"
#include "runtime/rx/OdRxObjectImpl.h"

namespace OdDs {

namespace {

// Stands where an inline record has its length. readRecord tries the value as a length first, so
// it means a blob only when it does not fit the record's room.
constexpr OdUInt32 kBlobMarker = 0xBB106BB1u;
// A page of this size plus the 48-byte segment header and the 32 bytes of fields that
// Blob01Segment::read takes comes to exactly 0x100000 bytes.
constexpr OdUInt32 kBlobPageSize = 0xFFFB0u;
// Four bytes for this size itself, four that the reader skips, eight of handle and four of record
// offset.
constexpr OdUInt32 kRecordHeaderSize = 20;

OdRxObjectPtr constructFileController() { return OdRxObjectImpl<FileController>::createObject(); }

}  // namespace

ODRX_DEFINE_MEMBERS(FileController, OdRxObject, OD_T("OdDs::FileController"), constructFileController, 0, 0, 0,
                    OD_T(""), OD_T(""), 0)

FileControllerPtr FileController::createObject() {
  // The descriptor is null until odDsRegisterFileControllerClass has run, so registration must
  // come before any load.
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

// Consumes 2 + 6 + 32 + 8 = 48 bytes. The start is noted before anything is read because the name
// table and data area positions count from it, whereas local offsets count from the end of this
// header.
void FileSegment::readHeader(SectionReader& reader) {
  start = reader.position();
  signature = static_cast<OdUInt16>(reader.readInt16());
  reader.readBytes(name, 6);
  name[6] = 0;
  for (OdInt32& value : values) value = reader.readInt32();
  reader.skip(8);
}

// Reads 32 bytes of fixed fields, then 8 bytes per page. The total and the page sizes are only
// kept: readBlob takes the length of each page from the page segment itself.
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

// Compares before subtracting, since the unsigned budget would wrap to a huge value. With a budget
// of 100, a first 60 leaves 40 and a second 60 throws with the 40 untouched.
void spendFrom(OdUInt64& budget, OdUInt64 bytes) {
  if (bytes > budget) throw OdError(eInvalidInput);
  budget -= bytes;
}

}  // namespace

// The count comes from the file header, as the segment does not store one. Each entry takes 12
// bytes, a 64-bit offset and a 32-bit size.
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
    // Segment number 0 means no segment, so such entries are dropped. The map hands the segments
    // to readFile in ascending order, while the offsets within a segment keep their file order,
    // duplicates included.
    if (number != 0) offsets[number].push_back(localOffset);
  }
}

// Works in two passes: all record headers first, then the records, because the room of a record is
// known only from the offset of the entry after it.
void DataSegment::read(SectionReader& reader, const std::vector<OdUInt32>& offsets, OdUInt64& budget) {
  localOffsets = offsets;
  readHeader(reader);
  const OdUInt64 bodyStart = reader.position();
  for (OdUInt32 localOffset : localOffsets) {
    reader.seek(bodyStart + localOffset);
    // A local offset that does not lead to a record header is passed over without an entry, and
    // the remaining offsets are still read.
    if (reader.readUInt32() != kRecordHeaderSize) continue;
    reader.skip(4);
    DataEntry entry;
    entry.handle = static_cast<OdUInt64>(reader.readInt64());
    entry.recordOffset = reader.readUInt32();
    entries.push_back(entry);
  }
  if (entries.empty()) return;

  // Record offsets count from the data area, which is itself measured from the segment start and
  // not from bodyStart.
  const OdUInt64 dataArea = start + dataAreaField();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const DataEntry& entry = entries[i];
    reader.seek(dataArea + entry.recordOffset);
    // Differences in 64 bits: disordered offsets or a segment size below the data area give no room
    // instead of a wrapped, huge limit.
    OdInt64 limit = 0;
    // With the data area 96 bytes into a 256-byte segment and records at 0 and 104, the first gets
    // a room of 104 and the last 256 - 104 - 96 = 56, length field included.
    if (i + 1 < entries.size())
      limit = OdInt64(entries[i + 1].recordOffset) - OdInt64(entry.recordOffset);
    else
      limit = OdInt64(segmentSize()) - OdInt64(entry.recordOffset) - OdInt64(dataAreaField());
    readRecord(reader, i, limit > 0 ? OdUInt64(limit) : 0, budget);
  }
}

// Sets the kind of an entry and the index of its content in buffers or blobs. An entry whose value
// is neither a fitting length nor the blob marker stays kNoData, and readFile files nothing for
// it.
void DataSegment::readRecord(SectionReader& reader, std::size_t index, OdUInt64 room, OdUInt64& budget) {
  DataEntry& entry = entries[index];
  const OdUInt32 value = reader.readUInt32();
  // The room also covers the four length bytes already read, so a room of 104 admits at most 100
  // bytes. The first test must come first, as it keeps the unsigned subtraction from wrapping.
  if (value <= room && room - value >= 4) {
    // Spent before the buffer is sized, so a length beyond the budget fails without an allocation.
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
  // A set gives the schema data segments in ascending order and each once, however many schemas
  // and pairs name the same one; readFile would otherwise read a segment repeatedly.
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
  // The writer puts kSchemaIndexMark in these eight bytes; its value is not looked at here.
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
  // The names need a seek of their own, because padding up to a 16-byte boundary may lie between
  // the last pair and the table.
  reader.seek(nameTablePosition());
  const OdUInt32 nameCount = reader.readUInt32();
  reader.requireItems(nameCount, 1);
  names.resize(nameCount);
  for (OdUInt32 i = 0; i < nameCount; ++i) names[i] = reader.readNarrowName();
  schdatSegments.assign(segments.begin(), segments.end());
}

// Needs index set to a schema index that has already been read. Pairs and schemas are picked from
// it by segment number, and property names are resolved last, once the name table at the end of
// the segment is read.
void SchDatSegment::read(SectionReader& reader, OdUInt64& budget, OdUInt64& defaultBudget) {
  if (!index) throw OdError(eInvalidInput);
  readHeader(reader);
  const OdUInt64 bodyStart = reader.position();
  // Ownership is decided by the number in this segment's own header, which must agree with the
  // number the schema index uses for it.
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
    // The schema keeps its position in the whole schema index, not its position within this
    // segment, so the numbering holds across several schema data segments.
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
      // The sign is tested before the cast, as a negative index would turn into a large unsigned
      // one. Once the name is set, the index becomes -1, since it has no meaning outside this name
      // table.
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
    // The narrowing comes after requireItems has seen the full 64-bit count, so a count above 32
    // bits is not cut down to a small one that passes.
    entry.values.resize(static_cast<OdUInt32>(valueCount));
    for (OdInt64& value : entry.values) value = reader.readInt64();
    const OdUInt32 groupCount = reader.readUInt32();
    // An entry without groups ends right after its group count. The four bytes skipped below exist
    // only when groups follow, so skipping them here would eat into the next entry.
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
  // Segment numbers come straight from the file, in the header, the data index, the schema index
  // and blob pages, so each lookup is bounded here.
  if (segment >= m_segmentIndex.entries.size()) throw OdError(eInvalidIndex);
  // Only the low 32 bits of a segment offset count.
  return m_base + (m_segmentIndex.entries[segment].offset & 0xFFFFFFFFu);
}

void FileController::spend(OdUInt64 bytes) { spendFrom(m_budget, bytes); }

// Follows the dependencies of the format: the header locates the segment index, without which
// segmentPosition cannot place any other segment. One controller serves one section, because the
// data index adds to its map without clearing it.
void FileController::readFile() {
  if (m_stream.isNull()) throw OdError(eInvalidInput);
  SectionReader reader(m_stream.get());
  // Offsets in the section count from where the stream stands on entry, so the section need not
  // begin at position 0.
  m_base = reader.position() & 0xFFFFFFFFu;
  // One budget is shared by inline records, blob pages and schema bodies; default values draw on a
  // second one of equal size.
  m_budget = reader.length();
  m_defaultBudget = reader.length();

  m_header.read(reader);
  reader.seek(m_base + m_header.segmentIndexOffset());
  m_segmentIndex.read(reader, m_header.segmentIndexCount());

  reader.seek(segmentPosition(m_header.dataIndexSegment()));
  m_dataIndex.read(reader);
  // When there is no store, the section is still parsed in full with the same checks, and nothing
  // is filed.
  OdDbDataStorage* store = OdDbDataStorage::of(m_database, m_database != nullptr);
  for (const auto& [number, offsets] : m_dataIndex.offsets) {
    reader.seek(segmentPosition(number));
    // Local to one pass of the loop, so the inline bytes of a segment are released before the next
    // segment is read.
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
  // Sized in one go before reading. Each element points at m_schemaIndex, a member of the same
  // controller, so the pointers hold as long as the controller does.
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

// Appends the pages in the order of the reference, each located through the segment index. A page
// may be named more than once, and each time its size is spent from the budget again.
void FileController::readBlob(SectionReader& reader, const BlobReference& blob, OdStreamBuf* into) {
  OdUInt8 chunk[65536];
  for (const BlobReference::Page& page : blob.pages) {
    reader.seek(segmentPosition(page.segment));
    Blob01Segment segment;
    segment.read(reader);
    OdUInt64 size = segment.dataSize;
    // The page must lie within the stream before its size is spent and copying starts.
    reader.require(size);
    spend(size);
    while (size > 0) {
      // A page of 150000 bytes is copied in steps of 65536, 65536 and 18928.
      const OdUInt32 step = size > sizeof(chunk) ? OdUInt32(sizeof(chunk)) : static_cast<OdUInt32>(size);
      reader.readBytes(chunk, step);
      into->writeBytes(chunk, step);
      size -= step;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Writing

namespace {

using Bytes = std::vector<OdUInt8>;
using dwgbytes::appendU16;
using dwgbytes::appendU32;
using dwgbytes::appendU64;

// Must equal what FileSegment::readHeader consumes; the writer emits 2 + 6 + 8 * 4 + 8 bytes.
constexpr OdUInt32 kSegmentHeaderSize = 48;
constexpr OdUInt32 kSegmentAlignment = 128;
// A data segment is closed once its records pass this size; a larger record has one to itself.
constexpr OdUInt32 kDataSegmentTarget = kBlobPageSize;
// Padding as drawings of version 30 and later have it: before a data area, before a name table
// and after a segment's contents.
constexpr OdUInt8 kDataAreaFill = 0x62;
constexpr OdUInt8 kNameTableFill = 0x73;
constexpr OdUInt8 kSegmentFill = 0x70;
constexpr OdUInt64 kSchemaIndexMark = 0xAF10C;
constexpr OdUInt32 kFileSignature = 0x6472616A;

// Only ever grows: contents already at or past the size are left as they are.
void fillTo(Bytes& bytes, std::size_t size, OdUInt8 fill) {
  if (bytes.size() < size) bytes.resize(size, fill);
}

// With a step of 16, 49 becomes 64 and 64 stays 64. The step must not be zero.
std::size_t roundUp(std::size_t value, std::size_t step) { return (value + step - 1) / step * step; }

// One segment: its kind, its body (the bytes after the 48-byte header) and the positions of its
// name table and data area in 16-byte units from its start.
struct SegmentOut {
  // Must point at six or more characters once the segment is written, as exactly six are copied
  // into the header.
  const char* name = nullptr;
  Bytes body;
  OdUInt32 nameTableField = 0;
  OdUInt32 dataAreaField = 0;
};

// Appends a name table at the body's next 16-byte boundary of the segment; answers its field.
template <std::size_t N>
OdUInt32 appendNameTable(Bytes& body, const char* const (&names)[N]) {
  // The body lacks the header, yet the boundary counts from the segment start. A body of 100 bytes
  // ends at 148, is filled to 160 and so grows to 112, and the field becomes 160 / 16 = 10.
  fillTo(body, roundUp(kSegmentHeaderSize + body.size(), 16) - kSegmentHeaderSize, kNameTableFill);
  const OdUInt32 field = static_cast<OdUInt32>((kSegmentHeaderSize + body.size()) / 16);
  appendU32(body, static_cast<OdUInt32>(N));
  // The extra byte copies the terminating zero, which separates one name from the next.
  for (const char* name : names) body.insert(body.end(), name, name + std::strlen(name) + 1);
  return field;
}

// The solid-model schema (index 0) and the four attribute schemas whose values its pairs hold: the
// bodies of the schema index and of its one schema data segment, numbered schdat.
void appendModelSchemas(SegmentOut& index, SegmentOut& data, OdUInt32 schdat) {
  // The order is fixed: the index entry of schema i uses i as its name index too, so names and
  // schema bodies must line up. Property names are likewise referred to by position.
  static const char* const kSchemaNames[] = {"AcDb3DSolid_ASM_Data", "AcDbDs::TreatedAsObjectDataSchema",
                                             "AcDbDs::LegacySchema", "AcDbDs::IndexedPropertySchema",
                                             "AcDbDs::HandleAttributeSchema"};
  static const char* const kPropertyNames[] = {"AcDbDs::ID",     "ASM_Data",       "AcDbDs::TreatedAsObjectData",
                                               "AcDbDs::Legacy", "AcDs:Indexable", "AcDbDs::HandleAttribute"};
  // Pair i holds a value of attribute schema i + 1; the model schema names pairs 0 and 1, its
  // handle property pairs 2 and 3.
  static const OdUInt32 kPairValues[4] = {1, 1, 1, 0};
  Bytes& body = data.body;
  std::vector<OdUInt32> pairOffsets;
  for (OdUInt32 value : kPairValues) {
    // Taken before the pair is appended. Four pairs of 8 bytes give offsets 0, 8, 16 and 24, and
    // the model schema begins at 32.
    pairOffsets.push_back(static_cast<OdUInt32>(body.size()));
    appendU32(body, 8);
    appendU32(body, value);
  }
  std::vector<OdUInt32> schemaOffsets;
  // The model schema: its pairs; the handle property (flags, name, type) with its pairs; the model
  // bytes.
  schemaOffsets.push_back(static_cast<OdUInt32>(body.size()));
  // The body takes 64 bytes, so it runs from 32 to 96. The attribute schemas of 18 bytes each then
  // start at 96, 114 and 132, and the handle attribute at 150.
  appendU16(body, 2);
  appendU64(body, 0);
  appendU64(body, 1);
  appendU16(body, 2);
  for (OdUInt32 v : {0u, 0u, 10u}) appendU32(body, v);
  appendU16(body, 2);
  appendU64(body, 2);
  appendU64(body, 3);
  for (OdUInt32 v : {0u, 1u, 15u}) appendU32(body, v);
  appendU16(body, 0);
  // Three attribute schemas of one boolean property each.
  for (OdUInt32 name = 2; name <= 4; ++name) {
    schemaOffsets.push_back(static_cast<OdUInt32>(body.size()));
    appendU16(body, 0);
    appendU16(body, 1);
    for (OdUInt32 v : {0u, name, 1u}) appendU32(body, v);
    appendU16(body, 0);
  }
  // The handle attribute: an 8-bit property of flags 8 with its extra value and one default.
  schemaOffsets.push_back(static_cast<OdUInt32>(body.size()));
  appendU16(body, 0);
  appendU16(body, 1);
  for (OdUInt32 v : {8u, 5u, 7u, 1u}) appendU32(body, v);
  appendU16(body, 1);
  body.push_back(0);
  // The bodies end at 173, which is 221 in the segment, so the table goes to 224 and the field is
  // 14.
  data.nameTableField = appendNameTable(body, kPropertyNames);

  Bytes& entries = index.body;
  // The order of values has to match SchIdxSegment::read, which skips the zero after each of the
  // two counts.
  appendU32(entries, static_cast<OdUInt32>(schemaOffsets.size()));
  appendU32(entries, 0);
  for (OdUInt32 i = 0; i < schemaOffsets.size(); ++i) {
    appendU32(entries, i);
    appendU32(entries, schdat);
    appendU32(entries, schemaOffsets[i]);
  }
  appendU64(entries, kSchemaIndexMark);
  appendU32(entries, static_cast<OdUInt32>(pairOffsets.size()));
  appendU32(entries, 0);
  for (OdUInt32 i = 0; i < pairOffsets.size(); ++i) {
    appendU32(entries, schdat);
    appendU32(entries, pairOffsets[i]);
    // The third value names the schema the pair belongs to, one above the pair's own number
    // because the model schema is 0.
    appendU32(entries, i + 1);
  }
  index.nameTableField = appendNameTable(entries, kSchemaNames);
}

}  // namespace

std::vector<OdUInt8> writeModelSection(const std::vector<ModelRecord>& records) {
  if (records.empty()) return {};
  // Segment sizes and offsets are 32-bit.
  OdUInt64 total = 0;
  for (const ModelRecord& record : records) total += 4 + OdUInt64(record.bytes.size()) + 20 + 36;
  if (total > 0xF0000000u) throw OdError(eInvalidInput);

  // The records in data segments, in order: each segment's records as [first, end).
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  OdUInt64 filled = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    // The size is tested before a record is added, so a segment may end above the target. Of three
    // 600000-byte records, the second joins the first at 600004 bytes, and the third, finding
    // 1200008, opens a new segment.
    if (groups.empty() || filled >= kDataSegmentTarget) {
      groups.emplace_back(i, i);
      filled = 0;
    }
    groups.back().second = i + 1;
    filled += 4 + OdUInt64(records[i].bytes.size());
  }

  // Segment 0 is none; then the segment index, the data index, the data segments, the schema
  // index, the schema data and the search index.
  constexpr OdUInt32 kSegIdx = 1, kDatIdx = 2, kFirstData = 3;
  // With one data segment the numbers are 3 for the data, 4 for the schema index, 5 for the schema
  // data and 6 for the search index, seven in all counting segment 0.
  const OdUInt32 schidx = kFirstData + static_cast<OdUInt32>(groups.size());
  const OdUInt32 schdat = schidx + 1;
  const OdUInt32 search = schidx + 2;
  const OdUInt32 segmentCount = search + 1;
  std::vector<SegmentOut> segments(segmentCount);
  segments[kSegIdx].name = "segidx";
  // Filled in once the segments are placed.
  segments[kSegIdx].body.assign(12 * std::size_t(segmentCount), 0);

  // The data index names each record's header and schema; records are numbered in its order.
  segments[kDatIdx].name = "datidx";
  // This reference, like those to the segments below, stays valid because the vector got its final
  // size above.
  Bytes& dataIndex = segments[kDatIdx].body;
  appendU32(dataIndex, static_cast<OdUInt32>(records.size()));
  appendU32(dataIndex, 0);
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const OdUInt32 number = kFirstData + static_cast<OdUInt32>(g);
    SegmentOut& segment = segments[number];
    segment.name = "_data_";
    const std::size_t count = groups[g].second - groups[g].first;
    // Three records need 48 + 60 = 108 bytes, so the data area starts at 112 and its field is 7.
    const std::size_t dataArea = roundUp(kSegmentHeaderSize + kRecordHeaderSize * count, 16);
    segment.dataAreaField = static_cast<OdUInt32>(dataArea / 16);
    Bytes area;
    for (std::size_t i = groups[g].first; i < groups[g].second; ++i) {
      const ModelRecord& record = records[i];
      appendU32(dataIndex, number);
      // The body size is the local offset of the header about to be appended, so this entry has to
      // be written before that header.
      appendU32(dataIndex, static_cast<OdUInt32>(segment.body.size()));
      appendU32(dataIndex, 0);
      appendU32(segment.body, kRecordHeaderSize);
      appendU32(segment.body, 1);
      appendU64(segment.body, record.handle);
      // The offset is taken before the length and bytes go in. Successive offsets then differ by
      // the length plus 4, exactly the room readRecord asks for.
      appendU32(segment.body, static_cast<OdUInt32>(area.size()));
      appendU32(area, record.bytes.size());
      area.insert(area.end(), record.bytes.begin(), record.bytes.end());
    }
    fillTo(segment.body, dataArea - kSegmentHeaderSize, kDataAreaFill);
    segment.body.insert(segment.body.end(), area.begin(), area.end());
  }

  segments[schidx].name = "schidx";
  segments[schdat].name = "schdat";
  appendModelSchemas(segments[schidx], segments[schdat], schdat);

  // One entry, of the model schema: its records, then one group with an item per handle, each
  // followed by the records of that handle.
  segments[search].name = "search";
  Bytes& searchBody = segments[search].body;
  appendU32(searchBody, 1);
  // This zero is the entry's value, the index of the model schema. The one after the group count
  // below is filler that the reader skips.
  appendU32(searchBody, 0);
  appendU64(searchBody, records.size());
  for (std::size_t i = 0; i < records.size(); ++i) appendU64(searchBody, i);
  appendU32(searchBody, 1);
  appendU32(searchBody, 0);
  appendU32(searchBody, static_cast<OdUInt32>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    appendU64(searchBody, records[i].handle);
    appendU64(searchBody, 1);
    appendU64(searchBody, i);
  }

  // The file header, then the segments in number order, each on the alignment.
  Bytes out(kSegmentAlignment, 0);
  std::vector<OdUInt64> offsets(segmentCount, 0);
  std::vector<OdUInt32> sizes(segmentCount, 0);
  // Segment 0 keeps offset and size 0. The first real segment lands at 128, behind the block
  // reserved for the file header.
  for (OdUInt32 number = 1; number < segmentCount; ++number) {
    const SegmentOut& segment = segments[number];
    // The stored size includes header and fill. A segment index for seven segments has 84 body
    // bytes, 132 with its header, and takes 256.
    const std::size_t size = roundUp(kSegmentHeaderSize + segment.body.size(), kSegmentAlignment);
    offsets[number] = out.size();
    sizes[number] = static_cast<OdUInt32>(size);
    appendU16(out, 0xD5AC);
    out.insert(out.end(), segment.name, segment.name + 6);
    // The positions matter: FileSegment reads the number from value 0, the size from 2, the name
    // table from 6 and the data area from 7.
    for (OdUInt32 v : {number, 0u, OdUInt32(size), 0u, 1u, 0u, segment.nameTableField, segment.dataAreaField})
      appendU32(out, v);
    out.insert(out.end(), 8, 0x55);
    out.insert(out.end(), segment.body.begin(), segment.body.end());
    fillTo(out, offsets[number] + size, kSegmentFill);
  }
  // The segment index names every segment, itself included.
  OdUInt8* index = out.data() + offsets[kSegIdx] + kSegmentHeaderSize;
  // Possible only now that every segment is placed. The entries overwrite zeros reserved earlier,
  // so no offset shifts, and the pointer is taken after the last append, which could have moved
  // the buffer.
  for (OdUInt32 number = 0; number < segmentCount; ++number) {
    dwgbytes::putU64(index + 12 * number, offsets[number]);
    dwgbytes::putU32(index + 12 * number + 8, sizes[number]);
  }
  // Values 6 and 8 to 11 are the ones FileHeader's accessors read, so their places must not
  // change. The last value is the length of the finished section.
  const OdUInt32 header[14] = {kFileSignature,
                               128,
                               2,
                               2,
                               0,
                               1,
                               static_cast<OdUInt32>(offsets[kSegIdx]),
                               0,
                               segmentCount,
                               schidx,
                               kDatIdx,
                               search,
                               0,
                               static_cast<OdUInt32>(out.size())};
  // The 56 bytes go into the zeroed first block; the rest of its 128 bytes stays zero.
  for (int i = 0; i < 14; ++i) dwgbytes::putU32(out.data() + 4 * i, header[i]);
  return out;
}

}  // namespace OdDs

std::vector<OdUInt8> odDwgDataStorageSectionForSave(OdDbDatabase* database) {
  OdDbDataStorage* store = OdDbDataStorage::of(database, false);
  if (!store) return {};
  return OdDs::writeModelSection(store->takeModelsForSave(database));
}

// The controller is created inside the try block, so with an audit even an unregistered class is
// counted as an error of the section. Exceptions other than OdError pass through in either case.
void odDwgLoadDataStorage(OdDbDatabase* database, OdStreamBuf* section, OdDbAuditInfo* auditInfo) {
  try {
    OdDs::FileControllerPtr controller = OdDs::FileController::createObject();
    controller->setDatabase(database);
    controller->setStream(section);
    controller->readFile();
  } catch (const OdError&) {
    if (!auditInfo) throw;
    auditInfo->countFoundErrors(1);
    // The error is counted even without a database; only the message needs one, for its host
    // services.
    if (database) {
      OdDbHostAppServices& host = hostServicesFor(database);
      auditInfo->reportNamedError(
          OdString(OD_T(".dwg file")),
          host.formatCodeMessage(eMsgFileSectionLsHasInvalidData, OdString(OD_T("AcDb:AcDsPrototype"))), OdString(),
          host.formatCodeMessage(eMsgRemoved));
    }
  }
}

void odDsRegisterFileControllerClass() { OdDs::FileController::rxInit(); }
void odDsUnregisterFileControllerClass() { OdDs::FileController::rxUninit(); }
