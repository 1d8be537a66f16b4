#pragma once
// The reader of the data storage section "AcDb:AcDsPrototype_1b" of R18 and later drawings: a file
// header, a segment index and segments of seven kinds. Records are filed in the database by object
// handle; schemas, their value pairs and the search index are handed over at the end. The writer
// lays out the solid models of a save of file version 30 or later.

#include <map>
#include <vector>

#include "database/nongraphical/OdDbDataStorage.h"
#include "database/nongraphical/OdDbDataStorageSchema.h"
#include "runtime/strings/OdAnsiString.h"
#include "runtime/containers/OdArray.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdRxObject.h"
#include "runtime/containers/OdSmartPtr.h"
#include "runtime/streams/OdStreamBuf.h"

class OdDbDatabase;
class OdDbAuditInfo;

namespace OdDs {

// A section holding the records, one per handle in the given order, under the solid-model schema:
// the segment index, the data index, data segments of inline records, the schema index with its
// schema data and the search index, each segment on a 128-byte boundary. Empty for no records.
std::vector<OdUInt8> writeModelSection(const std::vector<ModelRecord>& records);

class SectionReader;

struct FileHeader {
  // The 14 values of the file header, in file order.
  OdInt32 values[14] = {0x6472616A, 128, 2, 2, 0, 1, 128, 0, 0, 0, 0, 0, 0, 0};
  void read(SectionReader& reader);
  OdUInt32 segmentIndexOffset() const { return static_cast<OdUInt32>(values[6]); }
  OdUInt32 segmentIndexCount() const { return static_cast<OdUInt32>(values[8]); }
  OdUInt32 schemaIndexSegment() const { return static_cast<OdUInt32>(values[9]); }
  OdUInt32 dataIndexSegment() const { return static_cast<OdUInt32>(values[10]); }
  OdUInt32 searchSegment() const { return static_cast<OdUInt32>(values[11]); }
};

struct FileSegment {
  OdUInt16 signature = 0xD5AC;
  char name[7] = {0, 0, 0, 0, 0, 0, 0};
  // The eight 32-bit values from byte 8 of the header, in order: segment number, -, size, -, -, -,
  // name-table position / 16, data-area position / 16.
  OdInt32 values[8] = {0, 0, 0, 0, 1, 0, 0, 0};
  OdUInt64 start = 0;

  // The 48-byte header at the reader's position; notes the segment start.
  void readHeader(SectionReader& reader);
  OdUInt32 segmentNumber() const { return static_cast<OdUInt32>(values[0]); }
  OdUInt32 segmentSize() const { return static_cast<OdUInt32>(values[2]); }
  OdUInt64 nameTablePosition() const { return start + 16 * OdUInt64(static_cast<OdUInt32>(values[6])); }
  OdUInt64 dataAreaField() const { return 16 * OdUInt64(static_cast<OdUInt32>(values[7])); }
};

struct SegmentIndexEntry {
  OdUInt64 offset = 0;
  OdUInt32 size = 0;
};

struct BlobReference {
  OdInt64 totalSize = 0;
  OdInt32 kept[2] = {0, 0};
  struct Page {
    OdUInt32 segment = 0;
    OdUInt32 size = 0;
  };
  OdArray<Page> pages;
  void read(SectionReader& reader);
};

struct DataEntry {
  enum Kind { kNoData = 1, kInline = 2, kBlob = 3 };
  OdUInt64 handle = 0;
  OdUInt32 recordOffset = 0;
  OdUInt32 dataIndex = 0;
  Kind kind = kNoData;
};

struct SchemaIndexEntry {
  OdUInt32 nameIndex = 0;
  OdUInt32 segment = 0;
  OdUInt32 localOffset = 0;
};

struct PairIndexEntry {
  OdUInt32 segment = 0;
  OdUInt32 localOffset = 0;
  OdInt32 third = 0;
};

// The segment kinds, each read after its 48-byte header at the reader's position.

// "segidx": the offset (from the section base) and size of every segment.
struct SegIdxSegment : FileSegment {
  OdArray<SegmentIndexEntry> entries;
  void read(SectionReader& reader, OdUInt32 count);
};

// "datidx": for each "_data_" segment, the local offsets of its record headers, in file order.
struct DatIdxSegment : FileSegment {
  std::map<OdUInt32, std::vector<OdUInt32>> offsets;
  void read(SectionReader& reader);
};

// "_data_": records of objects, inline or as references to blob pages.
struct DataSegment : FileSegment {
  std::vector<OdUInt32> localOffsets;
  std::vector<DataEntry> entries;
  std::vector<OdBinaryData> buffers;
  std::vector<BlobReference> blobs;
  // Reads the record headers at the local offsets, then each entry's record; the inline bytes
  // are taken from budget (OdError 5 when it runs out).
  void read(SectionReader& reader, const std::vector<OdUInt32>& offsets, OdUInt64& budget);
  // One record of at most limit bytes, the reader at its start.
  void readRecord(SectionReader& reader, std::size_t entry, OdUInt64 limit, OdUInt64& budget);
};

// "blob01": one page of a blob.
struct Blob01Segment : FileSegment {
  OdInt64 kept64[2] = {0, 0};
  OdInt32 kept32[2] = {0, 0};
  // Reads up to the page data; the caller copies dataSize bytes from the reader.
  void read(SectionReader& reader);
  OdUInt64 dataSize = 0;  // low 32 bits of the stored size
};

// "schidx": where the schemas and the pairs are, and the schema names.
struct SchIdxSegment : FileSegment {
  OdArray<SchemaIndexEntry> schemaEntries;
  OdArray<PairIndexEntry> pairEntries;
  std::vector<OdUInt32> schdatSegments;  // ascending, each once
  OdArray<OdAnsiString> names;
  void read(SectionReader& reader);
};

// "schdat": the schemas and pairs the schema index places in this segment.
struct SchDatSegment : FileSegment {
  OdArray<SchemaPtr> schemas;
  OdArray<SchemaPair> pairs;
  const SchIdxSegment* index = nullptr;  // not held
  // The schema bytes read are taken from budget, the default values they hold from
  // defaultBudget (OdError 5 when either runs out).
  void read(SectionReader& reader, OdUInt64& budget, OdUInt64& defaultBudget);
};

// "search": the search index, not interpreted.
struct SearchSegment : FileSegment {
  OdArray<SearchEntry> entries;
  void read(SectionReader& reader);
};

class FileController;
using FileControllerPtr = OdSmartPtr<FileController>;

class FileController : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(FileController);
  // A new controller through its run-time class (254 when it is not registered).
  static FileControllerPtr createObject();

  void setDatabase(OdDbDatabase* database) { m_database = database; }
  void setStream(OdStreamBuf* stream) { m_stream = stream; }
  // Reads the whole section from the stream's current position; every failure is an OdError.
  void readFile();

  const FileHeader& fileHeader() const { return m_header; }

 protected:
  FileController() = default;
  ~FileController() override = default;

 private:
  OdUInt64 segmentPosition(OdUInt32 segment) const;
  void readBlob(SectionReader& reader, const BlobReference& blob, OdStreamBuf* into);
  // Record bytes delivered so far are limited by the section's length (pages or records named
  // twice would otherwise multiply it).
  void spend(OdUInt64 bytes);

  OdDbDatabase* m_database = nullptr;  // not held
  OdStreamBufPtr m_stream;
  OdUInt64 m_base = 0;
  OdUInt64 m_budget = 0;
  OdUInt64 m_defaultBudget = 0;
  FileHeader m_header;
  SegIdxSegment m_segmentIndex;
  DatIdxSegment m_dataIndex;
  SchIdxSegment m_schemaIndex;
  SearchSegment m_search;
  std::vector<SchDatSegment> m_schemaData;
};

}  // namespace OdDs

// Reads a data storage section into the database. While a drawing is recovered (an audit given) an
// error is counted and reported for the section "AcDb:AcDsPrototype" and the load goes on; records
// filed before it stay. Otherwise the error passes to the caller.
void odDwgLoadDataStorage(OdDbDatabase* database, OdStreamBuf* section, OdDbAuditInfo* auditInfo);

// The section of the models filed for the save in the database's data storage (taken from it),
// or empty when there are none.
std::vector<OdUInt8> odDwgDataStorageSectionForSave(OdDbDatabase* database);

void odDsRegisterFileControllerClass();
void odDsUnregisterFileControllerClass();
