// The data storage a save of R2013 writes: the DWG section of solid-model records read back by the
// section reader (records by handle, over several data segments, the schemas, pairs and search
// index), its segments laid out on their boundaries with consistent numbers and sizes, the models
// filed for a save taken once and only for objects still in the drawing, and the DXF section read
// back record by record as the DXF loader reads it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbBagFiler.h"
#include "database/nongraphical/OdDbDataStorage.h"
#include "database/nongraphical/OdDbDataStorageSchema.h"
#include "database/nongraphical/OdDbXrecord.h"
#include "fileio/dwg/OdDwgDataStorage.h"
#include "runtime/streams/OdFlatMemStream.h"
#include "runtime/streams/OdMemoryStream.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace {

using Bytes = std::vector<OdUInt8>;

OdUInt32 get32(const Bytes& b, size_t at) {
  return OdUInt32(b[at]) | (OdUInt32(b[at + 1]) << 8) | (OdUInt32(b[at + 2]) << 16) | (OdUInt32(b[at + 3]) << 24);
}
OdUInt64 get64(const Bytes& b, size_t at) { return get32(b, at) | (OdUInt64(get32(b, at + 4)) << 32); }

OdDs::ModelRecord record(OdUInt64 handle, size_t size) {
  OdDs::ModelRecord r;
  r.handle = handle;
  r.bytes.resize(static_cast<OdUInt32>(size));
  for (size_t i = 0; i < size; ++i) r.bytes[static_cast<OdUInt32>(i)] = static_cast<OdUInt8>(i * 7 + handle);
  return r;
}

std::string streamBytes(OdStreamBuf* stream) {
  stream->rewind();
  std::string text(static_cast<size_t>(stream->streamLength()), '\0');
  if (!text.empty()) stream->readBytes(text.data(), static_cast<OdUInt32>(text.size()));
  return text;
}

std::string bytesOf(const OdBinaryData& data) {
  return std::string(reinterpret_cast<const char*>(data.getPtr()), data.size());
}

OdStreamBufPtr streamOf(const OdDs::ModelRecord& r) {
  OdMemoryStreamPtr stream = OdMemoryStream::createWithPageSize(1024);
  if (!r.bytes.isEmpty()) stream->writeBytes(r.bytes.getPtr(), r.bytes.size());
  return OdStreamBufPtr(stream.get());
}

const char* const kSchemaNames[] = {"AcDb3DSolid_ASM_Data", "AcDbDs::TreatedAsObjectDataSchema", "AcDbDs::LegacySchema",
                                    "AcDbDs::IndexedPropertySchema", "AcDbDs::HandleAttributeSchema"};

class DataStorageWriteTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    db = dbtest::newDatabase();
    db->createInitialContents(0);
  }
  void TearDown() override {
    db = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // The section read into a new database, whose store is answered.
  OdDbDataStorage* readBack(Bytes& section) {
    read = dbtest::newDatabase();
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(section.data(), section.size());
    odDwgLoadDataStorage(read.get(), stream.get(), nullptr);
    return OdDbDataStorage::of(read.get(), false);
  }

  OdDbDatabasePtr db;
  OdDbDatabasePtr read;
};

const struct {
  const char* name;
  std::vector<std::pair<OdUInt64, size_t>> records;  // handle, size
  int dataSegments;
} kSections[] = {
    {"one record", {{0x2A, 300}}, 1},
    {"several, one empty", {{0x10, 5}, {0x11, 0}, {0x400, 70}}, 1},
    // Past a data segment's size the records go on in another; the third is larger than one.
    {"over several data segments", {{0x50, 700000}, {0x51, 700000}, {0x52, 1300000}, {0x53, 10}}, 3},
};

TEST_F(DataStorageWriteTest, WrittenSectionReadsBack) {
  for (const auto& c : kSections) {
    SCOPED_TRACE(c.name);
    std::vector<OdDs::ModelRecord> records;
    for (const auto& [handle, size] : c.records) records.push_back(record(handle, size));
    Bytes section = OdDs::writeModelSection(records);
    OdDbDataStorage* store = readBack(section);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->objectDataStreamCount(), records.size());
    for (const OdDs::ModelRecord& r : records) {
      OdStreamBufPtr stream = store->takeObjectDataStream(r.handle);
      ASSERT_FALSE(stream.isNull()) << r.handle;
      EXPECT_EQ(streamBytes(stream.get()), bytesOf(r.bytes)) << r.handle;
    }

    // The solid-model schema with its two properties, the four attribute schemas it names.
    ASSERT_EQ(store->schemaCount(), 5u);
    for (OdUInt32 i = 0; i < 5; ++i) EXPECT_EQ(OdString(store->schemaAt(i)->m_name), OdString(kSchemaNames[i]));
    const OdDs::Schema* model = store->schemaAt(0);
    ASSERT_EQ(model->m_properties.size(), 2u);
    EXPECT_EQ(model->m_properties[0].m_name, OdString(OD_T("AcDbDs::ID")));
    EXPECT_EQ(model->m_properties[0].m_valueType, 10);
    EXPECT_EQ(model->m_properties[1].m_name, OdString(OD_T("ASM_Data")));
    EXPECT_EQ(model->m_properties[1].m_valueType, 15);
    EXPECT_EQ(model->m_values.size() + model->m_properties[0].m_defaults.size(), store->pairs().size());

    // One search entry, of that schema: every record, and each handle with its own record.
    ASSERT_EQ(store->searchEntries().size(), 1u);
    const OdDs::SearchEntry& entry = store->searchEntries()[0];
    EXPECT_EQ(entry.value, 0);
    ASSERT_EQ(entry.values.size(), records.size());
    ASSERT_EQ(entry.groups.size(), 1u);
    ASSERT_EQ(entry.groups[0].items.size(), records.size());
    for (OdUInt32 i = 0; i < records.size(); ++i) {
      EXPECT_EQ(entry.values[i], OdInt64(i));
      const OdDs::SearchEntry::Item& item = entry.groups[0].items[i];
      EXPECT_EQ(OdUInt64(item.value), records[i].handle);
      ASSERT_EQ(item.values.size(), 1u);
      EXPECT_EQ(item.values[0], OdInt64(i));
    }
  }
  EXPECT_TRUE(OdDs::writeModelSection({}).empty());
}

// What another reader relies on: the file header names the segment index, whose entries give each
// segment on a 128-byte boundary, with its own number and size in its header, one after another up
// to the section's size; the header's schema index, data index and search numbers name those kinds.
TEST_F(DataStorageWriteTest, SegmentsFollowTheirIndex) {
  for (const auto& c : kSections) {
    SCOPED_TRACE(c.name);
    std::vector<OdDs::ModelRecord> records;
    for (const auto& [handle, size] : c.records) records.push_back(record(handle, size));
    const Bytes section = OdDs::writeModelSection(records);
    ASSERT_GE(section.size(), 128u);
    EXPECT_EQ(get32(section, 0), 0x6472616Au);
    EXPECT_EQ(get32(section, 52), section.size());
    const OdUInt32 indexAt = get32(section, 24), count = get32(section, 32);
    ASSERT_LE(indexAt + 48 + 12 * OdUInt64(count), section.size());
    EXPECT_EQ(get64(section, indexAt + 48), 0u);  // segment 0 is none
    std::vector<std::string> kinds(count);
    OdUInt64 end = 128;
    int dataSegments = 0;
    for (OdUInt32 k = 1; k < count; ++k) {
      const OdUInt64 at = get64(section, indexAt + 48 + 12 * k);
      const OdUInt32 size = get32(section, indexAt + 48 + 12 * k + 8);
      EXPECT_EQ(at, end) << k;
      EXPECT_EQ(at % 128, 0u) << k;
      EXPECT_EQ(size % 128, 0u) << k;
      ASSERT_LE(at + size, section.size()) << k;
      EXPECT_EQ(get32(section, at) & 0xFFFF, 0xD5ACu) << k;
      kinds[k].assign(reinterpret_cast<const char*>(&section[at + 2]), 6);
      EXPECT_EQ(get32(section, at + 8), k);
      EXPECT_EQ(get32(section, at + 16), size);
      if (kinds[k] == "_data_") ++dataSegments;
      if (at == indexAt) {
        EXPECT_EQ(kinds[k], "segidx");
      }
      end = at + size;
    }
    EXPECT_EQ(end, section.size());
    EXPECT_EQ(kinds.at(get32(section, 36)), "schidx");
    EXPECT_EQ(kinds.at(get32(section, 40)), "datidx");
    EXPECT_EQ(kinds.at(get32(section, 44)), "search");
    EXPECT_EQ(dataSegments, c.dataSegments);
  }
}

// Models are taken once, in handle order, and only for objects in the drawing that are not erased;
// null drops a handle's model.
TEST_F(DataStorageWriteTest, ModelsForSaveAreTakenOnce) {
  OdDbDataStorage* store = OdDbDataStorage::of(db.get(), true);
  OdDbXrecordPtr kept = OdDbXrecord::createObject(), erased = OdDbXrecord::createObject();
  const OdDbObjectId keptId = db->addObjectToDatabase(kept.get(), db->idOfNamedObjectsDictionary());
  const OdDbObjectId erasedId = db->addObjectToDatabase(erased.get(), db->idOfNamedObjectsDictionary());
  ASSERT_EQ(erased->setErasedState(true), eOk);
  const OdUInt64 keptHandle = keptId.handleValue(), erasedHandle = erasedId.handleValue();
  const OdUInt64 tableHandle = db->idOfLayerTable().handleValue();
  ASSERT_LT(tableHandle, keptHandle);
  const OdUInt64 dropped = db->idOfBlockTable().handleValue();

  store->storeModelForSave(keptHandle, streamOf(record(keptHandle, 12)).get());
  store->storeModelForSave(tableHandle, streamOf(record(tableHandle, 20)).get());
  store->storeModelForSave(erasedHandle, streamOf(record(erasedHandle, 8)).get());
  store->storeModelForSave(0xFFFFF0, streamOf(record(0xFFFFF0, 8)).get());  // no object
  store->storeModelForSave(dropped, streamOf(record(dropped, 8)).get());
  store->storeModelForSave(dropped, nullptr);
  // A later model of a handle replaces its earlier one.
  store->storeModelForSave(keptHandle, streamOf(record(keptHandle, 30)).get());
  EXPECT_EQ(store->modelsForSaveCount(), 4u);

  const std::vector<OdDs::ModelRecord> taken = store->takeModelsForSave(db.get());
  ASSERT_EQ(taken.size(), 2u);
  EXPECT_EQ(taken[0].handle, tableHandle);
  EXPECT_EQ(bytesOf(taken[0].bytes), bytesOf(record(tableHandle, 20).bytes));
  EXPECT_EQ(taken[1].handle, keptHandle);
  EXPECT_EQ(bytesOf(taken[1].bytes), bytesOf(record(keptHandle, 30).bytes));
  EXPECT_EQ(store->modelsForSaveCount(), 0u);
  EXPECT_TRUE(store->takeModelsForSave(db.get()).empty());
  // The streams a load filed are another list.
  EXPECT_EQ(store->objectDataStreamCount(), 0u);
}

// The DXF section: the schemas and a record per model, each read back as the DXF loader reads it,
// hands the models to the database under their handles; with no model nothing is written.
TEST_F(DataStorageWriteTest, DxfSectionReadsBackAsTheLoaderReadsIt) {
  OdBagFilerPtr empty = createBagFiler();
  empty->setChain(nullptr, 31, nullptr);
  odDbWriteDataStorageDxf(db.get(), empty.get());
  EXPECT_TRUE(empty->chainHead().isNull());

  OdDbDataStorage* store = OdDbDataStorage::of(db.get(), true);
  const OdUInt64 handles[] = {db->idOfLayerTable().handleValue(), db->idOfBlockTable().handleValue()};
  const size_t sizes[] = {400, 3};
  for (int i = 0; i < 2; ++i) store->storeModelForSave(handles[i], streamOf(record(handles[i], sizes[i])).get());
  OdBagFilerPtr writer = createBagFiler();
  writer->setChain(nullptr, 31, nullptr);
  odDbWriteDataStorageDxf(db.get(), writer.get());
  EXPECT_EQ(store->modelsForSaveCount(), 0u);

  OdBagFilerPtr reader = createBagFiler();
  reader->setChain(nullptr, 31, writer->chainHead().get());
  ASSERT_EQ(reader->nextGroupCode(), 0);
  EXPECT_EQ(reader->readString(), OdString(OD_T("SECTION")));
  ASSERT_EQ(reader->nextGroupCode(), 2);
  EXPECT_EQ(reader->readString(), OdString(OD_T("ACDSDATA")));
  ASSERT_EQ(reader->nextGroupCode(), 70);
  EXPECT_EQ(reader->readInt16(), 2);
  ASSERT_EQ(reader->nextGroupCode(), 71);
  EXPECT_EQ(reader->readInt16(), 8);
  OdDbDatabasePtr target = dbtest::newDatabase();
  std::vector<std::string> kinds;
  for (int guard = 0; guard < 20; ++guard) {
    ASSERT_EQ(reader->nextGroupCode(), 0);
    const OdString kind = reader->readString();
    if (kind == OdString(OD_T("ENDSEC"))) break;
    kinds.push_back(kind == OdString(OD_T("ACDSSCHEMA")) ? "schema" : "record");
    OdSmartPtr<OdDs::Object> object;
    if (kind == OdString(OD_T("ACDSSCHEMA")))
      object = OdDs::Schema::createObject().get();
    else
      object = OdDs::Record::createObject().get();
    object->setDatabase(target.get());
    object->readDxf(reader.get());
    object->afterDxfRead();
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"schema", "schema", "schema", "schema", "schema", "record", "record"}));
  OdDbDataStorage* back = OdDbDataStorage::of(target.get(), false);
  ASSERT_NE(back, nullptr);
  for (int i = 0; i < 2; ++i) {
    OdStreamBufPtr stream = back->takeObjectDataStream(handles[i]);
    ASSERT_FALSE(stream.isNull());
    EXPECT_EQ(streamBytes(stream.get()), bytesOf(record(handles[i], sizes[i]).bytes));
  }
  ASSERT_EQ(back->schemaCount(), 5u);
  for (OdUInt32 i = 0; i < 5; ++i) {
    EXPECT_EQ(OdString(back->schemaAt(i)->m_name), OdString(kSchemaNames[i]));
    EXPECT_EQ(back->schemaAt(i)->m_index, OdInt32(i));
  }
  EXPECT_EQ(back->schemaAt(0)->m_attributes.size(), 4u);
  // The handle attribute's property carries its value in group 284.
  ASSERT_EQ(back->schemaAt(4)->m_properties.size(), 1u);
  EXPECT_EQ(back->schemaAt(4)->m_properties[0].m_flags, 1);
  EXPECT_EQ(back->schemaAt(4)->m_properties[0].m_extraA, 1);
}

}  // namespace
