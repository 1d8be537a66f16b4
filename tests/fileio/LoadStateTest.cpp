// What a database says of its read: which loader read it, and that the read is over.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "database/core/OdDbDatabase.h"
#include "database/filers/OdDbDwgVersion.h"
#include "tests/support/DatabaseTestEnvironment.h"

namespace fileio_load_state_test {

namespace {

const std::string kFixtures = std::string(RASTOVA_FIXTURE_DIR) + "/app/";

class LoadStateTest : public DatabaseModuleFixture {};

TEST_F(LoadStateTest, ANewDrawingWasReadByNoLoader) {
  OdDbDatabasePtr db = dbtest::newDatabase();
  ASSERT_FALSE(db.isNull());
  EXPECT_EQ(db->dxfLoadState(), -1);
  EXPECT_FALSE(db->isBeingLoaded());
  db->createInitialContents(0);
  EXPECT_EQ(db->dxfLoadState(), -1);
}

TEST_F(LoadStateTest, TheDxfLoaderSaysItReadTheDrawing) {
  // The fixture is a DXF file; its DWG and binary DXF forms are written from it.
  std::string written;
  auto rewritten = [&](int kind) {
    written = dbtest::writeDrawingBytes(dbtest::loadDrawingFile(kFixtures + "cross.dxf"), kind, OdDb::kDwgVersionR2000);
    return dbtest::loadDrawingBytes(written);
  };
  const struct {
    const char* name;
    std::function<OdDbDatabasePtr()> load;
    OdInt32 state;
  } cases[] = {
      {"DXF file", [] { return dbtest::loadDrawingFile(kFixtures + "cross.dxf"); }, 1},
      {"DWG", [&] { return rewritten(0); }, 0},
      {"binary DXF", [&] { return rewritten(2); }, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OdDbDatabasePtr db = c.load();
    ASSERT_FALSE(db.isNull());
    EXPECT_EQ(db->dxfLoadState(), c.state);
    EXPECT_FALSE(db->isBeingLoaded());
  }
}

}  // namespace

}  // namespace fileio_load_state_test
