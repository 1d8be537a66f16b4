// The values after the header sequence, and result-buffer items written to a DWG filer and read
// back from one.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/color/OdCmColor.h"
#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/object/OdStubBTree.h"
#include "database/object/OdDbIdStub.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "fileio/dxf/OdDxfResBufDwgReader.h"
#include "runtime/errors/OdError.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_dwg_header_tail_test {

namespace {

// A recording filer whose data ends with a chosen error, as a bit stream's would.
class EndingFiler : public OdDbRecordingDwgFiler {
 public:
  OdResult endError = eObjectImproperlyRead;
  OdInt16 readInt16() override {
    end();
    return OdDbRecordingDwgFiler::readInt16();
  }
  OdInt32 readInt32() override {
    end();
    return OdDbRecordingDwgFiler::readInt32();
  }
  bool readBool() override {
    end();
    return OdDbRecordingDwgFiler::readBool();
  }

 private:
  void end() {
    if (atEnd()) throw OdError(endError);
  }
};

class DwgHeaderTailTest : public DatabaseModuleFixture {
 protected:
  OdSmartPtr<EndingFiler> newFiler(OdDb::DwgVersion version) {
    OdSmartPtr<EndingFiler> filer = OdRxObjectImpl<EndingFiler>::createObject();
    filer->setVersion(version);
    return filer;
  }
};

TEST_F(DwgHeaderTailTest, ValuesReadByVersion) {
  const struct {
    OdDb::DwgVersion version;
    int shorts, longs, bools;
  } cases[] = {
      {OdDb::kDwgVersionAC1012, 0, 0, 0}, {OdDb::kDwgVersionAC1013, 4, 0, 0}, {OdDb::kDwgVersionR2000, 4, 0, 0},
      {OdDb::kDwgVersionR2004, 4, 2, 1},  {OdDb::kDwgVersionR2013, 4, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.version));
    OdSmartPtr<EndingFiler> filer = newFiler(c.version);
    for (int i = 0; i < c.shorts; ++i) filer->writeInt16(OdInt16(i));
    for (int i = 0; i < c.longs; ++i) filer->writeInt32(i);
    for (int i = 0; i < c.bools; ++i) filer->writeBool(true);
    filer->writeDouble(9.0);  // what follows the tail stays unread
    filer->rewind();
    readDwgHeaderTail(filer.get());
    EXPECT_EQ(filer->log().nextIndex(), std::size_t(c.shorts + c.longs + c.bools));
  }
}

TEST_F(DwgHeaderTailTest, ImproperlyReadEndsTheTailQuietlyOtherErrorsPassOn) {
  OdSmartPtr<EndingFiler> filer = newFiler(OdDb::kDwgVersionR2013);
  filer->writeInt16(1);
  filer->writeInt16(2);
  filer->rewind();
  EXPECT_NO_THROW(readDwgHeaderTail(filer.get()));
  EXPECT_EQ(filer->log().nextIndex(), 2u);

  filer->endError = eUnexpectedEndOfFile;
  filer->rewind();
  try {
    readDwgHeaderTail(filer.get());
    ADD_FAILURE() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(error.code(), eUnexpectedEndOfFile);
  }
}

class DwgHeaderResBufWriteTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    database = dbtest::newDatabase();
  }
  void TearDown() override {
    database = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  OdDbObjectId idOf(OdUInt64 handle) {
    OdStubBTree& tree = OdDbDatabaseFiling::of(database.get())->handleTree();
    OdDbIdStub* stub = tree.find(OdObjectHandle(handle));
    return OdDbObjectId(stub ? stub : tree.addStub(database.get(), OdObjectHandle(handle)));
  }
  OdDbDatabasePtr database;
};

TEST_F(DwgHeaderResBufWriteTest, EachValueTypeGoesThroughItsWriter) {
  const OdDbObjectId id = idOf(0x4A1);
  OdCmColor color;
  color.setColorIndexValue(5);
  OdBinaryData chunk;
  chunk.push_back(0xAB);
  chunk.push_back(0xCD);
  struct Case {
    const char* label;
    std::function<OdResBufPtr()> item;
    std::function<void(OdDbDwgFiler*)> expected;  // after the group code
  };
  const Case cases[] = {
      {"name", [] { return OdResBuf::newWithString(6, OD_T("DASHED")); },
       [](OdDbDwgFiler* f) { f->writeString(OD_T("DASHED")); }},
      {"string", [] { return OdResBuf::newWithString(1000, OD_T("text")); },
       [](OdDbDwgFiler* f) { f->writeString(OD_T("text")); }},
      {"layer name", [] { return OdResBuf::newWithString(1003, OD_T("0")); },
       [](OdDbDwgFiler* f) { f->writeString(OD_T("0")); }},
      {"bool",
       [] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(290);
         r->setBoolValue(true);
         return r;
       },
       [](OdDbDwgFiler* f) { f->writeBool(true); }},
      {"int8", [] { return OdResBuf::newWithInt8(280, -3); }, [](OdDbDwgFiler* f) { f->writeInt8(-3); }},
      {"int16", [] { return OdResBuf::newWithInt16(70, 12); }, [](OdDbDwgFiler* f) { f->writeInt16(12); }},
      {"int32", [] { return OdResBuf::newWithInt32(90, -70000); }, [](OdDbDwgFiler* f) { f->writeInt32(-70000); }},
      {"int64",
       [] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(160);
         r->setInt64Value(1LL << 40);
         return r;
       },
       [](OdDbDwgFiler* f) { f->writeInt64(1LL << 40); }},
      {"real", [] { return OdResBuf::newWithDouble(40, 2.5); }, [](OdDbDwgFiler* f) { f->writeDouble(2.5); }},
      {"angle in radians", [] { return OdResBuf::newWithDouble(50, 1.25); },
       [](OdDbDwgFiler* f) { f->writeDouble(1.25); }},
      {"point", [] { return OdResBuf::newWithPoint3d(10, OdGePoint3d(1, 2, 3)); },
       [](OdDbDwgFiler* f) { f->writePoint3d(OdGePoint3d(1, 2, 3)); }},
      {"binary chunk",
       [&] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(310);
         r->setBinaryChunkValue(chunk);
         return r;
       },
       [](OdDbDwgFiler* f) {
         const OdUInt8 bytes[] = {0xAB, 0xCD};
         f->writeInt32(2);
         f->writeBytes(bytes, 2);
       }},
      {"handle text", [] { return OdResBuf::newWithString(1005, OD_T("4A1")); },
       [&](OdDbDwgFiler* f) { f->writeSoftPointerRef(id); }},
      {"object id as handle", [&] { return OdResBuf::newWithObjectId(320, id); },
       [](OdDbDwgFiler* f) { f->writeHandle(OdObjectHandle(0x4A1)); }},
      {"soft pointer", [&] { return OdResBuf::newWithObjectId(330, id); },
       [&](OdDbDwgFiler* f) { f->writeSoftPointerRef(id); }},
      {"hard pointer", [&] { return OdResBuf::newWithObjectId(340, id); },
       [&](OdDbDwgFiler* f) { f->writeHardPointerRef(id); }},
      {"soft owner", [&] { return OdResBuf::newWithObjectId(350, id); },
       [&](OdDbDwgFiler* f) { f->writeSoftOwnerRef(id); }},
      {"hard owner", [&] { return OdResBuf::newWithObjectId(360, id); },
       [&](OdDbDwgFiler* f) { f->writeHardOwnerRef(id); }},
      {"colour",
       [&] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(5011);
         r->setColorValue(color);
         return r;
       },
       [&](OdDbDwgFiler* f) { color.writeDwg(f); }},
      {"no type", [] { return OdResBuf::createWithTypeCode(-3); }, [](OdDbDwgFiler*) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdResBufPtr item = c.item();
    auto written = OdDbRecordingDwgFiler::createObject();
    written->setDatabase(database.get());
    writeResBufToDwgFiler(written.get(), item.get());
    auto expected = OdDbRecordingDwgFiler::createObject();
    expected->writeInt16(OdInt16(item->typeCode()));
    c.expected(expected.get());
    EXPECT_EQ(written->dump(), expected->dump());
  }
}

TEST_F(DwgHeaderResBufWriteTest, HandleTextNeedsTheFilersDatabase) {
  OdResBufPtr item = OdResBuf::newWithString(1005, OD_T("4A1"));
  auto filer = OdDbRecordingDwgFiler::createObject();
  try {
    writeResBufToDwgFiler(filer.get(), item.get());
    ADD_FAILURE() << "no error";
  } catch (const OdError& error) {
    EXPECT_EQ(int(error.code()), 122);
  }
}

// Items read back from a DWG filer that is not a file: the reading twin of the writer above.
class DwgHeaderResBufReadTest : public DwgHeaderResBufWriteTest {
 protected:
  // The item written by the writer and read back by the reader.
  OdResBufPtr roundTrip(const OdResBuf* item) {
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->setDatabase(database.get());
    writeResBufToDwgFiler(filer.get(), item);
    filer->rewind();
    return readResBufFromDwgFiler(filer.get());
  }
};

TEST_F(DwgHeaderResBufReadTest, EveryValueTypeReadsBackWhatTheWriterWrote) {
  const OdDbObjectId id = idOf(0x4A1);
  OdCmColor color;
  color.setColorIndexValue(5);
  OdBinaryData chunk;
  chunk.push_back(0xAB);
  chunk.push_back(0x00);
  chunk.push_back(0xCD);
  struct Case {
    const char* label;
    std::function<OdResBufPtr()> item;
    std::function<void(const OdResBuf&)> check;
  };
  const Case cases[] = {
      {"name", [] { return OdResBuf::newWithString(6, OD_T("DASHED")); },
       [](const OdResBuf& r) { EXPECT_EQ(r.stringValue(), OdString(OD_T("DASHED"))); }},
      {"record name under code 0", [] { return OdResBuf::newWithString(0, OD_T("LINE")); },
       [](const OdResBuf& r) { EXPECT_EQ(r.stringValue(), OdString(OD_T("LINE"))); }},
      {"bool",
       [] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(290);
         r->setBoolValue(true);
         return r;
       },
       [](const OdResBuf& r) { EXPECT_TRUE(r.boolValue()); }},
      {"int8", [] { return OdResBuf::newWithInt8(280, -3); }, [](const OdResBuf& r) { EXPECT_EQ(r.int8Value(), -3); }},
      {"int16", [] { return OdResBuf::newWithInt16(1070, -12); },
       [](const OdResBuf& r) { EXPECT_EQ(r.int16Value(), -12); }},
      {"int32", [] { return OdResBuf::newWithInt32(1071, -70000); },
       [](const OdResBuf& r) { EXPECT_EQ(r.int32Value(), -70000); }},
      {"int64",
       [] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(160);
         r->setInt64Value(1LL << 40);
         return r;
       },
       [](const OdResBuf& r) { EXPECT_EQ(r.int64Value(), 1LL << 40); }},
      {"real", [] { return OdResBuf::newWithDouble(1040, 2.5); },
       [](const OdResBuf& r) { EXPECT_EQ(r.doubleValue(), 2.5); }},
      {"point", [] { return OdResBuf::newWithPoint3d(1010, OdGePoint3d(1, 2, 3)); },
       [](const OdResBuf& r) { EXPECT_EQ(r.pointValue(), OdGePoint3d(1, 2, 3)); }},
      {"binary chunk",
       [&] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(1004);
         r->setBinaryChunkValue(chunk);
         return r;
       },
       [&](const OdResBuf& r) {
         const OdBinaryData& got = r.binaryChunkValue();
         ASSERT_EQ(got.length(), chunk.length());
         for (OdUInt32 i = 0; i < got.length(); ++i) EXPECT_EQ(got[i], chunk[i]) << i;
       }},
      {"empty binary chunk",
       [] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(310);
         r->setBinaryChunkValue(OdBinaryData());
         return r;
       },
       [](const OdResBuf& r) { EXPECT_EQ(r.binaryChunkValue().length(), 0u); }},
      // A handle of extended data comes back as the id of the handle, not as a handle.
      {"extended data handle", [] { return OdResBuf::newWithString(1005, OD_T("4A1")); },
       [&](const OdResBuf& r) { EXPECT_EQ(r.objectIdValue(database.get()), id); }},
      {"soft pointer", [&] { return OdResBuf::newWithObjectId(330, id); },
       [&](const OdResBuf& r) { EXPECT_EQ(r.objectIdValue(database.get()), id); }},
      {"hard pointer", [&] { return OdResBuf::newWithObjectId(340, id); },
       [&](const OdResBuf& r) { EXPECT_EQ(r.objectIdValue(database.get()), id); }},
      {"soft owner", [&] { return OdResBuf::newWithObjectId(350, id); },
       [&](const OdResBuf& r) { EXPECT_EQ(r.objectIdValue(database.get()), id); }},
      {"hard owner", [&] { return OdResBuf::newWithObjectId(360, id); },
       [&](const OdResBuf& r) { EXPECT_EQ(r.objectIdValue(database.get()), id); }},
      {"colour",
       [&] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(5011);
         r->setColorValue(color);
         return r;
       },
       [&](const OdResBuf& r) { EXPECT_TRUE(r.colorValue() == color); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdResBufPtr item = c.item();
    OdResBufPtr read = roundTrip(item.get());
    ASSERT_FALSE(read.isNull());
    EXPECT_EQ(read->typeCode(), item->typeCode());
    c.check(*read);
  }
}

TEST_F(DwgHeaderResBufReadTest, CodesWithoutAValueReadNothingAndUnknownCodesAreRefused) {
  for (int code : {-6, -5, -3}) {
    SCOPED_TRACE(code);
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->writeInt16(OdInt16(code));
    filer->writeInt16(1234);  // the next item's, left unread
    filer->rewind();
    OdResBufPtr read = readResBufFromDwgFiler(filer.get());
    EXPECT_EQ(read->typeCode(), code);
    EXPECT_EQ(filer->readInt16(), 1234);
  }
  for (int code : {80, 1006, 5012}) {
    SCOPED_TRACE(code);
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->writeInt16(OdInt16(code));
    filer->rewind();
    try {
      readResBufFromDwgFiler(filer.get());
      ADD_FAILURE() << "read";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eInvalidGroupCode);
    }
  }
}

// A chunk length that the filer cannot hold fails on the missing bytes, and a negative one at once.
TEST_F(DwgHeaderResBufReadTest, ChunkLengthsAreCheckedAgainstTheData) {
  for (OdInt32 length : {0x7FFFFFFF, -1}) {
    SCOPED_TRACE(length);
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->writeInt16(310);
    filer->writeInt32(length);
    const OdUInt8 bytes[] = {1, 2, 3};
    filer->writeBytes(bytes, 3);
    filer->rewind();
    EXPECT_THROW(readResBufFromDwgFiler(filer.get()), OdError);
  }
}

}  // namespace

}  // namespace fileio_dwg_header_tail_test
