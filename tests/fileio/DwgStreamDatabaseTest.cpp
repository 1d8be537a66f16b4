// The file streams against a real database: handles to ids without new stubs, and texts in the
// drawing's code page.
#include <gtest/gtest.h>

#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseFiling.h"
#include "database/core/OdDbDatabaseHeaderState.h"
#include "database/filers/OdDbFilerController.h"
#include "database/filers/OdDwgFileSplitStream.h"
#include "runtime/strings/OdCodePage.h"
#include "runtime/rx/OdRxObjectImpl.h"
#include "runtime/rx/OdStaticRxObject.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_dwg_stream_database_test {

namespace {

class PlainController : public OdDbFilerController {
 public:
  OdDbObjectPtr readOneObject(OdUInt64) override { return OdDbObjectPtr(); }
};

class DwgStreamDatabaseTest : public DatabaseModuleFixture {
 protected:
  void SetUp() override {
    DatabaseModuleFixture::SetUp();
    db = dbtest::newDatabase();
    ASSERT_FALSE(db.isNull());
    controller = OdRxObjectImpl<PlainController>::createObject();
    controller->attachDatabase(db.get(), nullptr);
  }
  void TearDown() override {
    // The database holds its current controller; let go of it while both are whole.
    if (!db.isNull()) OdDbDatabaseFiling::of(db)->filerController() = nullptr;
    controller = nullptr;
    db = nullptr;
    DatabaseModuleFixture::TearDown();
  }

  OdDbDatabasePtr db;
  OdSmartPtr<PlainController> controller;
};

TEST_F(DwgStreamDatabaseTest, HandlesBecomeIdsOfTheControllersDatabase) {
  controller->setFileVersion(OdDb::kDwgVersionR2000, 0);

  OdStaticRxObject<OdDwgFileSplitStream> s;
  const OdDbObjectId table = db->idFromHandle(OdObjectHandle(0x2F), true);
  ASSERT_FALSE(table.isNull());
  const OdUInt64 unknown = 0xABCDEF12ull;
  ASSERT_TRUE(db->idFromHandle(OdObjectHandle(unknown)).isNull());

  OdStaticRxObject<OdDwgStream> w;
  w.openForWriting();
  w.writeHandleWithCode(5, table.handleValue());
  w.writeHandleWithCode(5, unknown);
  w.writeHandleWithCode(5, 0);
  const OdBinaryData block = w.detachBuffer();
  s.openObjectBuffer(block, controller.get());
  s.useSeparateHandleStream(false);
  EXPECT_EQ(s.targetDatabase(), db.get());
  EXPECT_EQ(s.readHardPointerRef(), table);
  EXPECT_TRUE(s.readHardPointerRef().isNull());
  EXPECT_TRUE(s.readHardPointerRef().isNull());
  // Looking the unknown handle up made no stub for it.
  EXPECT_TRUE(db->idFromHandle(OdObjectHandle(unknown)).isNull());
}

TEST_F(DwgStreamDatabaseTest, TextsUseTheDrawingCodePage) {
  OdDbDatabaseHeaderState::of(db)->header().DWGCODEPAGE = kCodePageAnsi1252;

  // "caf" and 0xE9, which is an e with acute accent in code page 1252.
  OdBinaryData block;
  for (OdUInt8 b : {0x41, 0x18, 0xD8, 0x59, 0xBA, 0x40}) block.append(b);
  OdStaticRxObject<OdDwgFileStream> s;
  s.openObjectBuffer(block, controller.get());
  EXPECT_TRUE(s.readString() == OdString(u"caf\u00e9"));

  s.beginObjectWrite(controller.get());
  s.writeString(OdString(u"caf\u00e9"));
  const OdUInt64 n = s.bitPosition();
  const OdBinaryData out = s.detachBuffer();
  ASSERT_EQ(n, 42u);
  for (unsigned i = 0; i < 6; ++i) {
    EXPECT_EQ(out[i], block[i]) << i;
  }
}

}  // namespace

}  // namespace fileio_dwg_stream_database_test
