// The VBA project object: where its bytes go for each filer and file version.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SymbolTableFixture.h"
#include "database/nongraphical/OdDbVbaProject.h"
#include "database/nongraphical/OdDbVbaProjectImpl.h"
#include "database/filers/OdDbRecordingFiler.h"

namespace database_vba_project_test {

using symtest::lastLines;
using symtest::wide;

class VbaProjectTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    ASSERT_NE(OdDbVbaProject::desc(), nullptr);
    m_db = dbtest::newDatabase();
    ASSERT_FALSE(m_db.isNull());
  }
  void TearDown() override {
    m_db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbVbaProjectPtr project(std::initializer_list<OdUInt8> bytes) {
    OdDbVbaProjectPtr object = OdDbVbaProject::newInstance();
    m_db->addObjectToDatabase(object, m_db->ownId());
    for (OdUInt8 b : bytes) OdDbVbaProjectImpl::getImpl(object)->m_data.append(b);
    return object;
  }
  static std::vector<OdUInt8> data(const OdDbVbaProject* object) {
    const OdArray<OdUInt8>& bytes = OdDbVbaProjectImpl::getImpl(object)->m_data;
    return std::vector<OdUInt8>(bytes.begin(), bytes.end());
  }

  OdDbDatabasePtr m_db;
};

TEST_F(VbaProjectTest, DwgKeepsTheBytesInlineExceptInNewFiles) {
  struct Case {
    const char* label;
    OdDbFiler::FilerKind kind;
    OdDb::DwgVersion version;
    bool inlineBytes;
  };
  const Case cases[] = {
      {"old file", OdDbFiler::kFileFiler, OdDb::kDwgVersionR2000, true},
      {"new file", OdDbFiler::kFileFiler, OdDb::kDwgVersionCurrent, false},
      {"copy of a new version", OdDbFiler::kCopyFiler, OdDb::kDwgVersionCurrent, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    OdDbVbaProjectPtr source = project({0xDE, 0xAD, 0x01});
    auto dwg = OdDbRecordingDwgFiler::createObject(c.kind, c.version);
    dwg->setDatabase(m_db);
    source->writeDwgFields(dwg);
    const std::vector<std::string> expected = c.inlineBytes ? std::vector<std::string>{"wrInt32 3", "wrBytes [DEAD01]"}
                                                            : std::vector<std::string>{"wrInt32 3"};
    EXPECT_EQ(lastLines(dwg->dump(), expected.size()), expected);
    dwg->rewind();
    OdDbVbaProjectPtr target = project({7});
    ASSERT_EQ(target->readDwgFields(dwg), eOk);
    EXPECT_TRUE(dwg->atEnd());
    EXPECT_EQ(data(target), c.inlineBytes ? std::vector<OdUInt8>({0xDE, 0xAD, 0x01}) : std::vector<OdUInt8>());
  }
}

TEST_F(VbaProjectTest, EmptyProjectWritesTheCountAlone) {
  OdDbVbaProjectPtr source = project({});
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  source->writeDwgFields(dwg);
  EXPECT_EQ(lastLines(dwg->dump(), 1), std::vector<std::string>{"wrInt32 0"});
  dwg->rewind();
  OdDbVbaProjectPtr target = project({1, 2});
  ASSERT_EQ(target->readDwgFields(dwg), eOk);
  EXPECT_TRUE(data(target).empty());
}

TEST_F(VbaProjectTest, NegativeCountIsRefused) {
  auto dwg = OdDbRecordingDwgFiler::createObject(OdDbFiler::kCopyFiler);
  dwg->setDatabase(m_db);
  // The object part, with a false count behind it.
  OdDbVbaProjectPtr scratch = project({});
  scratch->OdDbObject::writeDwgFields(dwg);
  dwg->writeInt32(-5);
  dwg->rewind();
  EXPECT_EQ(symtest::codeOf([&] { project({})->readDwgFields(dwg); }), eObjectImproperlyRead);
}

TEST_F(VbaProjectTest, DxfChunksRoundTripAndOldVersionsHoldNothing) {
  OdDbVbaProjectPtr source = project({0x10, 0x20});
  auto old = OdDbRecordingDxfFiler::createObject(OdDbFiler::kFileFiler, OdDb::kDwgVersionR14);
  source->writeDxfFields(old);
  EXPECT_TRUE(old->dump().empty());

  auto dxf = OdDbRecordingDxfFiler::createObject();
  source->writeDxfFields(dxf);
  EXPECT_EQ(lastLines(dxf->dump(), 3),
            (std::vector<std::string>{"wrString 100 \"AcDbVbaProject\"", "wrInt32 90 2", "wrBinaryChunk 310 [1020]"}));
  dxf->writeBinaryChunk(310, std::vector<OdUInt8>{0x30}.data(), 1);  // every chunk is appended in order
  dxf->rewind();
  OdDbVbaProjectPtr target = project({9, 9, 9});
  ASSERT_EQ(target->readDxfFields(dxf), eOk);
  EXPECT_TRUE(dxf->atEnd());
  EXPECT_EQ(data(target), (std::vector<OdUInt8>{0x10, 0x20, 0x30}));
}

}  // namespace database_vba_project_test
