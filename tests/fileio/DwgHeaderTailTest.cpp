// The values after the header sequence, and result-buffer items written to a DWG filer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/header/OdDbDatabaseDwgHeader.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/xdata/OdResBuf.h"
#include "database/filers/OdDbRecordingFiler.h"
#include "runtime/OdRxObjectImpl.h"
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
    OdStubBTree& tree = OdDbDatabaseImpl::getImpl(database.get())->handleTree();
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

}  // namespace

}  // namespace fileio_dwg_header_tail_test
