// Result-buffer items read back from a DWG filer that is not a file: each value type through its
// reader, in agreement with the writer, and the codes that carry no value or are not known.
#include <gtest/gtest.h>

#include <functional>

#include "database/color/OdCmColor.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/object/OdDbIdStub.h"
#include "database/xdata/OdBinaryData.h"
#include "database/xdata/OdResBuf.h"
#include "fileio/dxf/OdDxfResBufDwgReader.h"
#include "runtime/OdError.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_res_buf_dwg_reader_test {

namespace {

// Checks the result-buffer reader over an in-memory recording filer, with one new database for
// each test. The first test sends every item through roundTrip: the writer puts it into the filer,
// the filer is rewound, and the reader makes a new item to compare. The other two bypass the
// writer and put down the raw form by hand, a 16-bit group code and then whatever follows it, so
// that they can reach codes and lengths a proper item would not give.
class ResBufDwgReaderTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    database = dbtest::newDatabase();
  }
  void TearDown() override {
    // Let go before the base class tears down, the reverse of the order in SetUp, so that the
    // database does not outlive the environment it was made in.
    database = nullptr;
    DatabaseModuleFixture::TearDown();
  }
  // Gives the id a handle has in this database. A stub already in the handle tree is reused,
  // otherwise one is added; no object is made behind it, so the id serves for comparing and not
  // for opening.
  OdDbObjectId idOf(OdUInt64 handle) {
    OdStubBTree& tree = OdDbDatabaseImpl::getImpl(database.get())->handleTree();
    OdDbIdStub* stub = tree.find(OdObjectHandle(handle));
    return OdDbObjectId(stub ? stub : tree.addStub(database.get(), OdObjectHandle(handle)));
  }
  // The item written by the writer and read back by the reader.
  OdResBufPtr roundTrip(const OdResBuf* item) {
    auto filer = OdDbRecordingDwgFiler::createObject();
    // Handles become ids only within a database, so the filer needs one before the reader meets a
    // pointer or a 1005 handle. The tests below that carry no handle leave it out.
    filer->setDatabase(database.get());
    writeResBufToDwgFiler(filer.get(), item);
    // The same filer is written and then read: without this the reader would start behind the
    // item.
    filer->rewind();
    return readResBufFromDwgFiler(filer.get());
  }
  OdDbDatabasePtr database;
};

TEST_F(ResBufDwgReaderTest, EveryValueTypeReadsBackWhatTheWriterWrote) {
  // The same handle that the 1005 case spells as the text "4A1", so the text and the four pointer
  // cases must all come back as this one id.
  const OdDbObjectId id = idOf(0x4A1);
  OdCmColor color;
  color.setColorIndexValue(5);
  OdBinaryData chunk;
  chunk.push_back(0xAB);
  // A zero inside the data: a reader that stopped at it would return one byte, not three.
  chunk.push_back(0x00);
  chunk.push_back(0xCD);
  struct Case {
    const char* label;
    // Called inside the loop, so each item is made under the trace of its own label.
    std::function<OdResBufPtr()> item;
    std::function<void(const OdResBuf&)> check;
  };
  // The numbers are picked to show a wrong width or sign: -70000 does not fit 16 bits, and -3
  // taken as an unsigned byte would be 253.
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
      {"int16", [] { return OdResBuf::newWithInt16(1070, -12); }, [](const OdResBuf& r) { EXPECT_EQ(r.int16Value(), -12); }},
      {"int32", [] { return OdResBuf::newWithInt32(1071, -70000); },
       [](const OdResBuf& r) { EXPECT_EQ(r.int32Value(), -70000); }},
      {"int64",
       [] {
         OdResBufPtr r = OdResBuf::createWithTypeCode(160);
         // Bit 40 alone is set, so a value cut to its low 32 bits would come back as 0.
         r->setInt64Value(1LL << 40);
         return r;
       },
       [](const OdResBuf& r) { EXPECT_EQ(r.int64Value(), 1LL << 40); }},
      {"real", [] { return OdResBuf::newWithDouble(1040, 2.5); }, [](const OdResBuf& r) { EXPECT_EQ(r.doubleValue(), 2.5); }},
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
         // Guards the indexing below. A failure returns from this lambda only, and the remaining
         // cases still run.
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
    // Holds for the 1005 item too: its value changes from text to an id, but its code stays.
    EXPECT_EQ(read->typeCode(), item->typeCode());
    c.check(*read);
  }
}

TEST_F(ResBufDwgReaderTest, CodesWithoutAValueReadNothingAndUnknownCodesAreRefused) {
  for (int code : {-6, -5, -3}) {
    SCOPED_TRACE(code);
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->writeInt16(OdInt16(code));
    filer->writeInt16(1234);  // the next item's, left unread
    filer->rewind();
    OdResBufPtr read = readResBufFromDwgFiler(filer.get());
    EXPECT_EQ(read->typeCode(), code);
    // Had the reader taken a value after the code, 1234 would already be used up; reading it here
    // shows that just the 16-bit code was consumed.
    EXPECT_EQ(filer->readInt16(), 1234);
  }
  // Nothing follows the code in the filer, so the refusal must come from the code itself. 5012
  // lies right beside 5011, which the first test reads as a colour.
  for (int code : {80, 1006, 5012}) {
    SCOPED_TRACE(code);
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->writeInt16(OdInt16(code));
    filer->rewind();
    // Caught by hand because the error's code is checked as well as its type; a read that returns
    // normally is reported as a failure.
    try {
      readResBufFromDwgFiler(filer.get());
      ADD_FAILURE() << "read";
    } catch (const OdError& error) {
      EXPECT_EQ(error.code(), eInvalidGroupCode);
    }
  }
}

// A chunk length that the filer cannot hold fails on the missing bytes, and a negative one at once.
TEST_F(ResBufDwgReaderTest, ChunkLengthsAreCheckedAgainstTheData) {
  // The largest 32-bit count, 2147483647, and a negative one; three bytes follow either.
  for (OdInt32 length : {0x7FFFFFFF, -1}) {
    SCOPED_TRACE(length);
    auto filer = OdDbRecordingDwgFiler::createObject();
    filer->writeInt16(310);
    filer->writeInt32(length);
    const OdUInt8 bytes[] = {1, 2, 3};
    filer->writeBytes(bytes, 3);
    filer->rewind();
    // Only the error's type is checked, since the two lengths may fail for different reasons.
    EXPECT_THROW(readResBufFromDwgFiler(filer.get()), OdError);
  }
}

}  // namespace

}  // namespace fileio_res_buf_dwg_reader_test
