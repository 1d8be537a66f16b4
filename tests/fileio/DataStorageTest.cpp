// The data storage section: crafted sections read into the database (records by handle, blobs over
// several pages, schemas with resolved property names, pairs, search entries), damaged ones fail
// with the reader's error before anything wild is read or allocated, the loader guard reports a
// damaged section while recovering, and the paged drawings of the shared test data that carry the
// section read it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/DatabaseTestEnvironment.h"
#include "database/object/OdDbAuditInfo.h"
#include "database/nongraphical/OdDbDataStorage.h"
#include "database/nongraphical/OdDbDataStorageSchema.h"
#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbBagFiler.h"
#include "fileio/dwg/OdDwgDataStorage.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "tests/fileio/CorpusChecks.h"
#include "tests/support/DrawingCorpus.h"

namespace {

using Bytes = std::vector<OdUInt8>;

void put32(Bytes& b, size_t at, OdUInt32 v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<OdUInt8>(v >> (8 * i));
}
void add16(Bytes& b, OdUInt16 v) {
  b.push_back(static_cast<OdUInt8>(v));
  b.push_back(static_cast<OdUInt8>(v >> 8));
}
void add32(Bytes& b, OdUInt32 v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<OdUInt8>(v >> (8 * i)));
}
void add64(Bytes& b, OdUInt64 v) {
  for (int i = 0; i < 8; ++i) b.push_back(static_cast<OdUInt8>(v >> (8 * i)));
}
void addText(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::strlen(text) + 1); }
void addBytes(Bytes& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }

// A section of numbered segments: each segment is a 48-byte header and a body; the segment index
// (segment 0) is written last. Bodies are built by the tests; offsets inside them are theirs.
struct SectionBuilder {
  struct Segment {
    std::string name;
    Bytes body;
    OdUInt32 nameTableField = 0;  // name table at start + 16 * this
    OdUInt32 dataAreaField = 0;  // data area at start + 16 * this
    OdInt32 ownNumber = -1;  // -1: its own index
    OdInt32 sizeOverride = -1;
  };
  std::vector<Segment> segments{Segment{"segidx", {}}};
  OdUInt32 dataIndex = 0, schemaIndex = 0, search = 0;
  OdUInt32 segmentCountOverride = 0xFFFFFFFFu;
  OdUInt32 segmentIndexOffsetOverride = 0xFFFFFFFFu;

  OdUInt32 add(const Segment& segment) {
    segments.push_back(segment);
    return static_cast<OdUInt32>(segments.size() - 1);
  }

  Bytes build() const {
    Bytes out(56, 0);
    std::vector<OdUInt64> offsets(segments.size(), 0);
    std::vector<OdUInt32> sizes(segments.size(), 0);
    auto writeSegment = [&](size_t k, const Bytes& body) {
      while (out.size() % 16) out.push_back(0);
      offsets[k] = out.size();
      const Segment& s = segments[k];
      add16(out, 0xD5AC);
      std::string name = s.name;
      name.resize(6, '_');
      addBytes(out, name);
      add32(out, s.ownNumber < 0 ? static_cast<OdUInt32>(k) : static_cast<OdUInt32>(s.ownNumber));
      add32(out, 0);
      const OdUInt32 size =
          s.sizeOverride >= 0 ? static_cast<OdUInt32>(s.sizeOverride) : static_cast<OdUInt32>(48 + body.size());
      sizes[k] = size;
      add32(out, size);
      add32(out, 0);
      add32(out, 1);
      add32(out, 0);
      add32(out, s.nameTableField);
      add32(out, s.dataAreaField);
      add64(out, 0);
      out.insert(out.end(), body.begin(), body.end());
    };
    for (size_t k = 1; k < segments.size(); ++k) writeSegment(k, segments[k].body);
    // The segment index itself: its body needs every offset, its own included.
    while (out.size() % 16) out.push_back(0);
    const OdUInt64 indexAt = out.size();
    offsets[0] = indexAt;
    Bytes body;
    for (size_t k = 0; k < segments.size(); ++k) {
      add64(body, offsets[k]);
      add32(body, k == 0 ? static_cast<OdUInt32>(48 + 12 * segments.size()) : sizes[k]);
    }
    writeSegment(0, body);
    const OdUInt32 header[14] = {
        0x6472616A,
        128,
        2,
        2,
        0,
        1,
        segmentIndexOffsetOverride != 0xFFFFFFFFu ? segmentIndexOffsetOverride : static_cast<OdUInt32>(indexAt),
        0,
        segmentCountOverride != 0xFFFFFFFFu ? segmentCountOverride : static_cast<OdUInt32>(segments.size()),
        schemaIndex,
        dataIndex,
        search,
        0,
        0};
    for (int i = 0; i < 14; ++i) put32(out, 4 * i, header[i]);
    return out;
  }
};

struct DataIndexEntry {
  OdUInt32 segment, localOffset;
};
Bytes dataIndexBody(const std::vector<DataIndexEntry>& entries) {
  Bytes b;
  add32(b, static_cast<OdUInt32>(entries.size()));
  add32(b, 0);
  for (const auto& e : entries) {
    add32(b, e.segment);
    add32(b, e.localOffset);
    add32(b, 0);
  }
  return b;
}

// A record header at a local offset of a data segment.
void recordHeader(Bytes& body, OdUInt32 first, OdUInt64 handle, OdUInt32 recordOffset) {
  add32(body, first);
  add32(body, 0);
  add64(body, handle);
  add32(body, recordOffset);
}

// A data segment: record headers from body offset 0, the data area at 16 * dataAreaField from the
// segment start (must lie after the headers); the data area's bytes are given.
SectionBuilder::Segment dataSegment(const std::vector<std::pair<OdUInt64, OdUInt32>>& headers, OdUInt32 dataAreaField,
                                    const Bytes& area, OdUInt32 firstValue = 20) {
  SectionBuilder::Segment s{"_data_", {}};
  for (const auto& h : headers) recordHeader(s.body, firstValue, h.first, h.second);
  const size_t areaInBody = 16 * dataAreaField - 48;
  EXPECT_LE(s.body.size(), areaInBody);
  s.body.resize(areaInBody, 0);
  s.body.insert(s.body.end(), area.begin(), area.end());
  s.dataAreaField = dataAreaField;
  return s;
}

Bytes inlineRecord(const std::string& bytes) {
  Bytes r;
  add32(r, static_cast<OdUInt32>(bytes.size()));
  addBytes(r, bytes);
  return r;
}

SectionBuilder::Segment blobPage(const std::string& bytes) {
  SectionBuilder::Segment s{"blob01", {}};
  add64(s.body, 0);
  add64(s.body, 0);
  add32(s.body, 0);
  add32(s.body, 0);
  add64(s.body, bytes.size());
  addBytes(s.body, bytes);
  return s;
}

Bytes blobReference(const std::vector<OdUInt32>& pageSegments, OdUInt64 total) {
  Bytes r;
  add32(r, 0xBB106BB1u);
  add64(r, total);
  add32(r, static_cast<OdUInt32>(pageSegments.size()));
  for (int i = 0; i < 5; ++i) add32(r, 0);
  for (OdUInt32 segment : pageSegments) {
    add32(r, segment);
    add32(r, 0);
  }
  return r;
}

// A schema index naming schemas (name index, segment, local offset) and pairs (segment, local).
SectionBuilder::Segment schemaIndexSegment(const std::vector<std::array<OdUInt32, 3>>& schemas,
                                           const std::vector<std::array<OdUInt32, 2>>& pairs,
                                           const std::vector<const char*>& names) {
  SectionBuilder::Segment s{"schidx", {}};
  add32(s.body, static_cast<OdUInt32>(schemas.size()));
  add32(s.body, 0);
  for (const auto& e : schemas)
    for (OdUInt32 v : e) add32(s.body, v);
  add64(s.body, 0);
  add32(s.body, static_cast<OdUInt32>(pairs.size()));
  add32(s.body, 0);
  for (const auto& p : pairs) {
    add32(s.body, p[0]);
    add32(s.body, p[1]);
    add32(s.body, 0);
  }
  while ((48 + s.body.size()) % 16) s.body.push_back(0);
  s.nameTableField = static_cast<OdUInt32>((48 + s.body.size()) / 16);
  add32(s.body, static_cast<OdUInt32>(names.size()));
  for (const char* name : names) addText(s.body, name);
  return s;
}

// A schema data segment: the given body bytes, then its name table.
SectionBuilder::Segment schemaDataSegment(const Bytes& body, const std::vector<const char*>& names) {
  SectionBuilder::Segment s{"schdat", body};
  while ((48 + s.body.size()) % 16) s.body.push_back(0);
  s.nameTableField = static_cast<OdUInt32>((48 + s.body.size()) / 16);
  add32(s.body, static_cast<OdUInt32>(names.size()));
  for (const char* name : names) addText(s.body, name);
  return s;
}

// A search item: its value and the values that follow it.
struct SearchItem {
  OdUInt64 value;
  std::vector<OdUInt64> values;
};

// Entries numbered from 7, each with the values 100 and 200 and one group of the given items.
SectionBuilder::Segment searchSegment(OdUInt32 entries, const std::vector<SearchItem>& items = {{300, {}}}) {
  SectionBuilder::Segment s{"search", {}};
  add32(s.body, entries);
  for (OdUInt32 i = 0; i < entries; ++i) {
    add32(s.body, 7 + i);
    add64(s.body, 2);
    add64(s.body, 100);
    add64(s.body, 200);
    add32(s.body, 1);  // one group
    add32(s.body, 0);
    add32(s.body, static_cast<OdUInt32>(items.size()));
    for (const SearchItem& item : items) {
      add64(s.body, item.value);
      add64(s.body, item.values.size());
      for (OdUInt64 value : item.values) add64(s.body, value);
    }
  }
  return s;
}

// The smallest whole section: empty data index, schema index and search segment.
SectionBuilder emptySection() {
  SectionBuilder b;
  b.dataIndex = b.add({"datidx", dataIndexBody({})});
  b.schemaIndex = b.add(schemaIndexSegment({}, {}, {}));
  b.search = b.add(searchSegment(0));
  return b;
}

std::string streamText(OdStreamBuf* stream) {
  stream->rewind();
  std::string text(static_cast<size_t>(stream->streamLength()), '\0');
  if (!text.empty()) stream->readBytes(text.data(), static_cast<OdUInt32>(text.size()));
  return text;
}

class DataStorageTest : public DatabaseModuleFixture {
 protected:
  // Reads the section into db; the error code, or eOk.
  OdResult read(Bytes bytes, OdDbAuditInfo* audit = nullptr) {
    m_bytes = bytes;
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(m_bytes.data(), m_bytes.size());
    try {
      odDwgLoadDataStorage(db.get(), stream.get(), audit);
    } catch (const OdError& error) {
      return error.code();
    }
    return eOk;
  }
  OdDbDataStorage* store() { return OdDbDataStorage::of(db.get(), false); }

  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    db = dbtest::newDatabase();
  }
  void TearDown() override {
    db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbDatabasePtr db;
  Bytes m_bytes;
};

// Records of two data segments, one a blob over pages in two segments, a schema with its property
// names resolved from its own segment's name table, a pair and the search entries.
TEST_F(DataStorageTest, WholeSectionIsFiledInTheDatabase) {
  SectionBuilder b = emptySection();
  const OdUInt32 page2 = b.add(blobPage("-second"));
  const OdUInt32 page1 = b.add(blobPage("first"));

  // Segment A: handles 0x30 ("abc") and 0x31 (blob), in data index order.
  Bytes areaA = inlineRecord("abc");
  const OdUInt32 blobAt = static_cast<OdUInt32>(areaA.size());
  Bytes blob = blobReference({page1, page2}, 12);
  areaA.insert(areaA.end(), blob.begin(), blob.end());
  const OdUInt32 segA = b.add(dataSegment({{0x30, 0}, {0x31, blobAt}}, 6, areaA));
  // Segment B, added before A in the file but numbered after it: handle 0x30 again ("xy").
  const OdUInt32 segB = b.add(dataSegment({{0x30, 0}}, 5, inlineRecord("xy")));

  // Schema data: a pair at offset 0, the schema body at offset 8.
  Bytes body;
  add32(body, 11);
  add32(body, 22);
  add16(body, 1);  // one 64-bit value
  add64(body, 99);
  add16(body, 2);  // two properties
  add32(body, 0);  // flags
  add32(body, 1);  // name index
  add32(body, 5);  // type 5: 4 bytes
  add16(body, 1);
  add32(body, 0x01020304);
  add32(body, 4);  // flags 4: no type
  add32(body, 0);
  add16(body, 3);  // three empty defaults
  const OdUInt32 schdat = b.add(schemaDataSegment(body, {"Alpha", "Beta"}));
  b.segments[b.schemaIndex] = schemaIndexSegment({{0, schdat, 8}}, {{schdat, 0}}, {"AcDb3DSolid_ASM_Data"});
  b.segments[b.search] = searchSegment(2);
  b.segments[b.dataIndex].body = dataIndexBody({{segB, 0}, {0, 0}, {segA, 0}, {segA, 20}});

  ASSERT_EQ(read(b.build()), eOk);
  OdDbDataStorage* s = store();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->objectDataStreamCount(), 3u);
  EXPECT_EQ(s->objectDataStreamCount(0x30), 2u);
  // Ascending segment number: A's record of 0x30 is filed (and taken) first.
  OdStreamBufPtr first = s->takeObjectDataStream(0x30);
  OdStreamBufPtr second = s->takeObjectDataStream(0x30);
  ASSERT_FALSE(first.isNull());
  ASSERT_FALSE(second.isNull());
  ASSERT_LT(segA, segB);
  EXPECT_EQ(streamText(first.get()), "abc");
  EXPECT_EQ(streamText(second.get()), "xy");
  EXPECT_TRUE(s->takeObjectDataStream(0x30).isNull());
  // The blob's pages in page order, whatever their order in the file.
  OdStreamBufPtr blobStream = s->takeObjectDataStream(0x31);
  ASSERT_FALSE(blobStream.isNull());
  EXPECT_EQ(streamText(blobStream.get()), "first-second");

  ASSERT_EQ(s->schemaCount(), 1u);
  OdDs::Schema* schema = s->schemaAt(0);
  EXPECT_EQ(OdString(schema->m_name), OdString(OD_T("AcDb3DSolid_ASM_Data")));
  ASSERT_EQ(schema->m_values.size(), 1u);
  EXPECT_EQ(schema->m_values[0], 99);
  ASSERT_EQ(schema->m_properties.size(), 2u);
  EXPECT_EQ(schema->m_properties[0].m_name, OdString(OD_T("Beta")));
  EXPECT_EQ(schema->m_properties[0].m_nameIndex, -1);
  EXPECT_EQ(schema->m_properties[0].m_valueSize, 4);
  ASSERT_EQ(schema->m_properties[0].m_defaults.size(), 1u);
  EXPECT_EQ(schema->m_properties[0].m_defaults[0][0], 0x04);
  EXPECT_EQ(schema->m_properties[1].m_name, OdString(OD_T("Alpha")));
  EXPECT_EQ(schema->m_properties[1].m_defaults.size(), 3u);
  EXPECT_TRUE(schema->m_properties[1].m_defaults[2].isEmpty());
  ASSERT_EQ(s->pairs().size(), 1u);
  EXPECT_EQ(s->pairs()[0].first, 11);
  EXPECT_EQ(s->pairs()[0].second, 22);
  ASSERT_EQ(s->searchEntries().size(), 2u);
  EXPECT_EQ(s->searchEntries()[1].value, 8);
  ASSERT_EQ(s->searchEntries()[1].groups.size(), 1u);
  EXPECT_EQ(s->searchEntries()[1].groups[0].items[0].value, 300);
}

// A search group of several items, as drawings with several solids have: each item is followed by
// its own values. Read as one value list after all the items, the second item's value (a handle
// of thousands) became a count beyond the section and failed the drawing with 46.
TEST_F(DataStorageTest, SearchItemsEachCarryTheirValues) {
  SectionBuilder b = emptySection();
  b.segments[b.search] = searchSegment(1, {{0x4176, {1}}, {0x52E1, {4, 5}}, {0x637D, {}}});
  ASSERT_EQ(read(b.build()), eOk);
  OdDbDataStorage* s = store();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->searchEntries().size(), 1u);
  ASSERT_EQ(s->searchEntries()[0].groups.size(), 1u);
  const auto& items = s->searchEntries()[0].groups[0].items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].value, 0x4176);
  EXPECT_EQ(items[1].value, 0x52E1);
  EXPECT_EQ(items[2].value, 0x637D);
  ASSERT_EQ(items[0].values.size(), 1u);
  EXPECT_EQ(items[0].values[0], 1);
  ASSERT_EQ(items[1].values.size(), 2u);
  EXPECT_EQ(items[1].values[1], 5);
  EXPECT_TRUE(items[2].values.isEmpty());
}

// The limit of a record: the next record's offset, for the last the segment size less the data
// area; a size whose 4 more bytes just fit is inline, a larger one carries no data, and a size
// near 2^32 must not wrap past the check.
TEST_F(DataStorageTest, RecordLimitsAndSkippedEntries) {
  const struct {
    const char* name;
    OdUInt32 declared;  // size field of the last record
    OdInt32 segmentSize;  // -1: the real size
    OdUInt32 firstValue;
    bool filed;
  } cases[] = {
      {"fits exactly", 6, -1, 20, true},
      {"one byte more than the segment", 7, -1, 20, false},
      {"size near 2^32", 0xFFFFFFFEu, -1, 20, false},
      {"segment size below the data area", 6, 40, 20, false},
      {"record header of another size", 6, -1, 24, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SectionBuilder b = emptySection();
    Bytes area;
    add32(area, c.declared);
    addBytes(area, "sixsix");
    SectionBuilder::Segment data = dataSegment({{0x40, 0}}, 5, area, c.firstValue);
    data.sizeOverride = c.segmentSize;
    const OdUInt32 seg = b.add(data);
    b.segments[b.dataIndex].body = dataIndexBody({{seg, 0}});
    ASSERT_EQ(read(b.build()), eOk);
    OdDbDataStorage* s = store();
    const OdUInt32 filed = s ? s->objectDataStreamCount(0x40) : 0;
    EXPECT_EQ(filed, c.filed ? 1u : 0u);
    if (c.filed) {
      EXPECT_EQ(streamText(s->takeObjectDataStream(0x40).get()), "sixsix");
    }
    db = dbtest::newDatabase();
  }
}

// Damage ends the reading with the reader's error: bad segment numbers and name indices with 28,
// counts and offsets beyond the section with 46, pages named over and over with 5, negative counts
// with 5. Nothing is allocated for a count before it is checked against the bytes left.
TEST_F(DataStorageTest, DamagedSectionsFailWithTheReadersError) {
  const struct {
    const char* name;
    std::function<void(SectionBuilder&)> damage;
    OdResult code;
  } cases[] = {
      {"data index segment out of range", [](SectionBuilder& b) { b.dataIndex = 40; }, eInvalidIndex},
      {"search segment out of range", [](SectionBuilder& b) { b.search = 0xFFFFFFFFu; }, eInvalidIndex},
      {"segment index beyond the section", [](SectionBuilder& b) { b.segmentIndexOffsetOverride = 0x7FFFFFF0u; },
       eUnexpectedEndOfFile},
      {"segment count beyond the section", [](SectionBuilder& b) { b.segmentCountOverride = 0x40000000u; },
       eUnexpectedEndOfFile},
      {"data index count beyond the section",
       [](SectionBuilder& b) { put32(b.segments[b.dataIndex].body, 0, 0x7FFFFFFFu); }, eUnexpectedEndOfFile},
      {"data segment out of range",
       [](SectionBuilder& b) {
         b.segments[b.dataIndex].body = dataIndexBody({{77, 0}});
       },
       eInvalidIndex},
      {"record header past the end",
       [](SectionBuilder& b) {
         const OdUInt32 seg = b.add(dataSegment({{1, 0}}, 5, inlineRecord("x")));
         b.segments[b.dataIndex].body = dataIndexBody({{seg, 0x7FFFFFF0u}});
       },
       eUnexpectedEndOfFile},
      {"blob page out of range",
       [](SectionBuilder& b) {
         const OdUInt32 seg = b.add(dataSegment({{1, 0}}, 5, blobReference({99}, 1)));
         b.segments[b.dataIndex].body = dataIndexBody({{seg, 0}});
       },
       eInvalidIndex},
      {"blob page count beyond the section",
       [](SectionBuilder& b) {
         Bytes ref = blobReference({}, 1);
         put32(ref, 12, 0x20000000u);
         const OdUInt32 seg = b.add(dataSegment({{1, 0}}, 5, ref));
         b.segments[b.dataIndex].body = dataIndexBody({{seg, 0}});
       },
       eUnexpectedEndOfFile},
      {"one page named a thousand times",
       [](SectionBuilder& b) {
         const OdUInt32 page = b.add(blobPage(std::string(4096, 'p')));
         const OdUInt32 seg = b.add(dataSegment({{1, 0}}, 5, blobReference(std::vector<OdUInt32>(1000, page), 1)));
         b.segments[b.dataIndex].body = dataIndexBody({{seg, 0}});
       },
       eInvalidInput},
      {"blob page size beyond the section",
       [](SectionBuilder& b) {
         SectionBuilder::Segment page = blobPage("abc");
         page.body[24] = 0xFF;
         page.body[25] = 0xFF;
         page.body[26] = 0xFF;
         const OdUInt32 pageAt = b.add(page);
         const OdUInt32 seg = b.add(dataSegment({{1, 0}}, 5, blobReference({pageAt}, 3)));
         b.segments[b.dataIndex].body = dataIndexBody({{seg, 0}});
       },
       eUnexpectedEndOfFile},
      {"schema name index outside the names",
       [](SectionBuilder& b) {
         Bytes body;
         add16(body, 0);
         add16(body, 0);
         const OdUInt32 seg = b.add(schemaDataSegment(body, {}));
         b.segments[b.schemaIndex] = schemaIndexSegment({{5, seg, 0}}, {}, {"only"});
       },
       eInvalidIndex},
      {"property name index outside the segment's names",
       [](SectionBuilder& b) {
         Bytes body;
         add16(body, 0);
         add16(body, 1);
         add32(body, 4);
         add32(body, 1);
         add16(body, 0);
         const OdUInt32 seg = b.add(schemaDataSegment(body, {"one"}));
         b.segments[b.schemaIndex] = schemaIndexSegment({{0, seg, 0}}, {}, {"S"});
       },
       eInvalidIndex},
      {"property name index -1",
       [](SectionBuilder& b) {
         Bytes body;
         add16(body, 0);
         add16(body, 1);
         add32(body, 4);
         add32(body, 0xFFFFFFFFu);
         add16(body, 0);
         const OdUInt32 seg = b.add(schemaDataSegment(body, {"one"}));
         b.segments[b.schemaIndex] = schemaIndexSegment({{0, seg, 0}}, {}, {"S"});
       },
       eInvalidIndex},
      {"negative property count",
       [](SectionBuilder& b) {
         Bytes body;
         add16(body, 0);
         add16(body, 0x8000);
         const OdUInt32 seg = b.add(schemaDataSegment(body, {}));
         b.segments[b.schemaIndex] = schemaIndexSegment({{0, seg, 0}}, {}, {"S"});
       },
       eObjectImproperlyRead},
      {"property value type above 15",
       [](SectionBuilder& b) {
         Bytes body;
         add16(body, 0);
         add16(body, 1);
         add32(body, 0);
         add32(body, 0);
         add32(body, 16);
         add16(body, 0);
         const OdUInt32 seg = b.add(schemaDataSegment(body, {"p"}));
         b.segments[b.schemaIndex] = schemaIndexSegment({{0, seg, 0}}, {}, {"S"});
       },
       eInvalidInput},
      {"one schema body named a million times over empty defaults",
       [](SectionBuilder& b) {
         Bytes body;
         add16(body, 0);
         add16(body, 1);
         add32(body, 4);
         add32(body, 0);
         add16(body, 0x7FFF);
         const OdUInt32 seg = b.add(schemaDataSegment(body, {"p"}));
         std::vector<std::array<OdUInt32, 3>> many(4000, {0, seg, 0});
         b.segments[b.schemaIndex] = schemaIndexSegment(many, {}, {"S"});
       },
       eInvalidInput},
      {"search value count beyond the section",
       [](SectionBuilder& b) {
         SectionBuilder::Segment s = searchSegment(1);
         put32(s.body, 8, 0x10000000u);
         b.segments[b.search] = s;
       },
       eUnexpectedEndOfFile},
      {"search item value count beyond the section",
       [](SectionBuilder& b) {
         SectionBuilder::Segment s = searchSegment(1, {{1, {}}, {2, {}}});
         put32(s.body, 52, 0x10000000u);  // the first item's value count
         b.segments[b.search] = s;
       },
       eUnexpectedEndOfFile},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SectionBuilder b = emptySection();
    c.damage(b);
    EXPECT_EQ(read(b.build()), c.code);
    // Schemas, pairs and search entries are handed over only at the end.
    OdDbDataStorage* s = store();
    if (s) {
      EXPECT_EQ(s->schemaCount(), 0u);
      EXPECT_TRUE(s->searchEntries().isEmpty());
    }
    db = dbtest::newDatabase();
  }
}

// Records filed before a failure stay; while recovering, the failure is counted and reported for
// the section and reading goes on.
TEST_F(DataStorageTest, RecoveringReportsTheSectionAndKeepsFiledRecords) {
  SectionBuilder b = emptySection();
  const OdUInt32 seg = b.add(dataSegment({{0x50, 0}}, 5, inlineRecord("kept")));
  b.segments[b.dataIndex].body = dataIndexBody({{seg, 0}});
  b.search = 999;
  const Bytes bytes = b.build();

  EXPECT_EQ(read(bytes), eInvalidIndex);
  ASSERT_NE(store(), nullptr);
  EXPECT_EQ(store()->objectDataStreamCount(0x50), 1u);

  db = dbtest::newDatabase();
  struct Audit : OdDbAuditInfo {
    std::u16string name, value, action;
    void reportNamedError(const OdString& n, const OdString& v, const OdString&, const OdString& d) override {
      name = n.c_str();
      value = v.c_str();
      action = d.c_str();
    }
  } audit;
  EXPECT_EQ(read(bytes, &audit), eOk);
  EXPECT_EQ(audit.foundErrorTotal(), 1);
  EXPECT_EQ(audit.name, u".dwg file");
  EXPECT_NE(audit.value.find(u"AcDb:AcDsPrototype"), std::u16string::npos);
  EXPECT_EQ(audit.action, u"Removed");
  EXPECT_EQ(store()->objectDataStreamCount(0x50), 1u);
}

}  // namespace

// The paged drawings of the shared test data: those that carry the section read it with the rest
// (run by the test per drawing).
void corpuscheck::pagedDrawingWithTheSectionReadsIt(const corpus::Drawing& drawing) {
  if (drawing.signature != "AC1018" && drawing.signature != "AC1021" && drawing.signature != "AC1024" &&
      drawing.signature != "AC1027")
    return;
  const corpus::LoadedDrawing& load = corpus::loaded(drawing.file);
  ASSERT_TRUE(load.readable);
  if (load.db.isNull()) {
    ADD_FAILURE() << drawing.file << ": load failed with " << load.error;
    return;
  }
  OdDbDataStorage* s = OdDbDataStorage::of(load.db.get(), false);
  if (!s) return;
  std::printf("data storage of %s: %u record streams, %u schemas, %u pairs, %u search entries\n", drawing.file.c_str(),
              s->objectDataStreamCount(), s->schemaCount(), s->pairs().size(), s->searchEntries().size());
  EXPECT_GT(s->schemaCount(), 0u);
  for (OdUInt32 i = 0; i < s->schemaCount(); ++i) {
    EXPECT_FALSE(s->schemaAt(i)->m_name.isEmpty());
  }
  // What a search item holds is among its entry's values.
  for (const OdDs::SearchEntry& entry : s->searchEntries())
    for (const OdDs::SearchEntry::Group& group : entry.groups)
      for (const OdDs::SearchEntry::Item& item : group.items)
        for (OdInt64 value : item.values)
          EXPECT_NE(std::find(entry.values.begin(), entry.values.end(), value), entry.values.end())
              << "item " << item.value << " of entry " << entry.value;
}

// A DXF drawing saved beside a DWG one carries the same schemas in its ACDSDATA section; of its
// records only the solid-model ones are filed (the DWG section files every record stream). Run by
// the test per drawing, the DXF's.
void corpuscheck::dxfReadsTheSameStorageAsItsDwgTwin(const corpus::Drawing& drawing) {
  const std::string& file = drawing.file;
  if (!corpus::isDxfFile(file)) return;
  if (corpus::bytesOf(file).find("ACDSDATA") == std::string::npos) return;
  const std::string twin = file.substr(0, file.size() - 4) + ".dwg";
  const corpus::LoadedDrawing& fromDxf = corpus::loaded(file);
  const corpus::LoadedDrawing& fromDwg = corpus::loaded(twin);
  if (fromDxf.db.isNull() || fromDwg.db.isNull()) return;  // a version this system does not read
  OdDbDataStorage* dxfStore = OdDbDataStorage::of(fromDxf.db.get(), false);
  OdDbDataStorage* dwgStore = OdDbDataStorage::of(fromDwg.db.get(), false);
  ASSERT_NE(dwgStore, nullptr);
  ASSERT_NE(dxfStore, nullptr);
  // The solids take their streams out as they load, so count what was filed.
  EXPECT_GT(dxfStore->filedObjectDataStreamCount(), 0u);
  EXPECT_LE(dxfStore->filedObjectDataStreamCount(), dwgStore->filedObjectDataStreamCount());
  ASSERT_EQ(dxfStore->schemaCount(), dwgStore->schemaCount());
  for (OdUInt32 i = 0; i < dwgStore->schemaCount(); ++i)
    EXPECT_EQ(dxfStore->schemaAt(i)->m_name, dwgStore->schemaAt(i)->m_name);
}

namespace {

// The DXF forms of records and schemas through a chain of groups: a record whose second item is
// "ASM_Data" (exactly) files its bytes under the first item's handle; a 64-bit value under group
// 161 stays a 64-bit value; an attribute names its property by index (95) or by name (1).
class DataStorageDxfTest : public DatabaseModuleFixture {
 protected:
  static OdBagFilerPtr chainWriter() {
    OdBagFilerPtr writer = createBagFiler();
    writer->setChain(nullptr, 31, nullptr);
    return writer;
  }
  static OdBagFilerPtr chainReader(const OdResBufPtr& head) {
    OdBagFilerPtr reader = createBagFiler();
    reader->setChain(nullptr, 31, head.get());
    return reader;
  }
  static std::vector<int> codesOf(const OdResBufPtr& head) {
    std::vector<int> codes;
    for (OdResBufPtr item = head; item; item = item->next()) codes.push_back(item->typeCode());
    return codes;
  }
};

TEST_F(DataStorageDxfTest, RecordsHandTheirSolidDataToTheDatabase) {
  const struct {
    const char* name;
    const char16_t* secondName;
    bool withDatabase;
    bool filed;
  } cases[] = {
      {"ASM_Data", u"ASM_Data", true, true},
      {"letter case differs", u"ASM_data", true, false},
      {"one character more", u"ASM_Data2", true, false},
      {"no database", u"ASM_Data", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = dbtest::newDatabase();
    OdBagFilerPtr writer = chainWriter();
    writer->writeInt32(90, 2);
    writer->writeString(2, OdString(OD_T("AcDbDs::ID")));
    writer->writeInt8(280, 10);
    writer->writeHandle(320, OdObjectHandle(0x2A));
    writer->writeString(2, OdString(c.secondName));
    writer->writeInt8(280, 15);
    writer->writeInt32(94, 5);
    const OdUInt8 first[3] = {1, 2, 3}, second[2] = {4, 5};
    writer->writeBinaryChunk(310, first, 3);
    writer->writeBinaryChunk(310, second, 2);
    writer->writeString(0, OdString(OD_T("ACDSRECORD")));

    OdDs::RecordPtr record = OdDs::Record::createObject();
    if (c.withDatabase) record->setDatabase(db.get());
    OdBagFilerPtr reader = chainReader(writer->chainHead());
    record->readDxf(reader.get());
    EXPECT_EQ(record->m_schemaIndex, 2);
    ASSERT_EQ(record->m_items.size(), 2u);
    EXPECT_EQ(record->m_items[1].m_value->binaryChunkValue().size(), 5u);
    record->afterDxfRead();
    OdDbDataStorage* store = OdDbDataStorage::of(db.get(), false);
    const OdUInt32 filed = store ? store->objectDataStreamCount(0x2A) : 0;
    EXPECT_EQ(filed, c.filed ? 1u : 0u);
    if (c.filed) {
      EXPECT_EQ(streamText(store->takeObjectDataStream(0x2A).get()), std::string("\1\2\3\4\5"));
    }

    // Written again, the record gives the same groups (the chunks joined into one).
    OdBagFilerPtr again = chainWriter();
    record->writeDxf(again.get());
    EXPECT_EQ(codesOf(again->chainHead()), (std::vector<int>{90, 2, 280, 320, 2, 280, 94, 310}));
  }
}

TEST_F(DataStorageDxfTest, ItemValuesAndSchemaAttributes) {
  // A type-10 item under 161 holds a 64-bit integer, under 320 a handle.
  for (int code : {161, 320}) {
    SCOPED_TRACE(code);
    OdBagFilerPtr writer = chainWriter();
    writer->writeString(2, OdString(OD_T("v")));
    writer->writeInt8(280, 10);
    if (code == 161)
      writer->writeInt64(161, 0x1234567890LL);
    else
      writer->writeHandle(320, OdObjectHandle(0x99));
    OdDs::DataItem item;
    OdBagFilerPtr reader = chainReader(writer->chainHead());
    item.readDxf(reader.get());
    ASSERT_FALSE(item.m_value.isNull());
    EXPECT_EQ(item.m_value->typeCode(), code);
    if (code == 161)
      EXPECT_EQ(item.m_value->int64Value(), 0x1234567890LL);
    else
      EXPECT_EQ(OdUInt64(item.m_value->handleFieldValue()), 0x99u);
    OdBagFilerPtr again = chainWriter();
    item.writeDxf(again.get());
    EXPECT_EQ(codesOf(again->chainHead()), (std::vector<int>{2, 280, code}));
  }

  OdDs::SchemaPtr schema = OdDs::Schema::createObject();
  schema->m_index = 3;
  schema->m_name = OdAnsiString("AcDb_Thing");
  OdDs::SchemaProperty property;
  property.m_name = OdString(OD_T("P"));
  property.m_valueType = 5;
  schema->m_properties.push_back(property);
  OdDs::SchemaAttribute byIndex, byName;
  byIndex.m_propertyIndex = 0;
  byIndex.m_item.m_name = OdString(OD_T("a"));
  byName.m_name = OdString(OD_T("named"));
  byName.m_item.m_name = OdString(OD_T("b"));
  schema->m_attributes.push_back(byIndex);
  schema->m_attributes.push_back(byName);
  OdBagFilerPtr writer = chainWriter();
  schema->writeDxf(writer.get());
  EXPECT_EQ(codesOf(writer->chainHead()),
            (std::vector<int>{90, 1, 2, 280, 91, 101, 95, 90, 2, 280, 101, 1, 90, 2, 280}));

  OdDbDatabasePtr db = dbtest::newDatabase();
  OdDs::SchemaPtr back = OdDs::Schema::createObject();
  back->setDatabase(db.get());
  OdBagFilerPtr reader = chainReader(writer->chainHead());
  back->readDxf(reader.get());
  EXPECT_EQ(back->m_index, 3);
  EXPECT_EQ(OdString(back->m_name), OdString(OD_T("AcDb_Thing")));
  ASSERT_EQ(back->m_properties.size(), 1u);
  EXPECT_EQ(back->m_properties[0].m_valueType, 5);
  ASSERT_EQ(back->m_attributes.size(), 2u);
  EXPECT_EQ(back->m_attributes[0].m_propertyIndex, 0);
  EXPECT_EQ(back->m_attributes[1].m_name, OdString(OD_T("named")));
  back->afterDxfRead();
  ASSERT_EQ(OdDbDataStorage::of(db.get(), false)->schemaCount(), 1u);
}

}  // namespace
