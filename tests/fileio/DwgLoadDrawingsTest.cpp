// Loading the R13, R14 and R2000 drawings of the shared test data and comparing what the load
// gives with the expected summaries of an independent reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../database/DatabaseTestEnvironment.h"
#include "database/OdDbDatabase.h"
#include "database/OdDbDatabaseImpl.h"
#include "database/OdDbIdStub.h"
#include "database/OdStubBTree.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/OdFlatMemStream.h"
#include "tests/fileio/DrawingCorpus.h"

namespace {

class DwgLoadDrawingsTest : public DatabaseModuleFixture {};

TEST_F(DwgLoadDrawingsTest, OldGenerationDrawingsMatchTheirSummaries) {
  const int loaded = corpus::expectDrawingsMatchTheirSummaries({"AC1012", "AC1014", "AC1015"});
  if (loaded < 0) GTEST_SKIP() << "no test drawings at " << corpus::root();
  EXPECT_GT(loaded, 0);
}

}  // namespace
