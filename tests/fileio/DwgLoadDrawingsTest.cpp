// Loading the R13, R14 and R2000 drawings of the shared test data and comparing what the load
// gives with the expected summaries of an independent reader.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../database/DatabaseTestEnvironment.h"
#include "database/core/OdDbDatabase.h"
#include "database/core/OdDbDatabaseImpl.h"
#include "database/object/OdDbIdStub.h"
#include "database/object/OdStubBTree.h"
#include "fileio/dwg/OdDwgVersionNames.h"
#include "runtime/OdFlatMemStream.h"
#include "tests/fileio/DrawingCorpus.h"
#include "tools/summary/DrawingSummary.h"

namespace {

class DwgLoadDrawingsTest : public DatabaseModuleFixture {};

TEST_F(DwgLoadDrawingsTest, OldGenerationDrawingsMatchTheirSummaries) {
  const int loaded = corpus::expectDrawingsMatchTheirSummaries({"AC1012", "AC1014", "AC1015"});
  if (loaded < 0) GTEST_SKIP() << "no test drawings at " << corpus::root();
  EXPECT_GT(loaded, 0);
}

// Old files chain a block's entities through the entities: one of a kind not built here (text,
// solid, dimension...) must not end the chain, or every entity after it is lost.
TEST_F(DwgLoadDrawingsTest, UnbuiltEntityKindsDoNotBreakBlockChains) {
  std::string bytes;
  if (!corpus::readBytes(corpus::root() + "/drawings/2000_entities-2d.dwg", bytes))
    GTEST_SKIP() << "no test drawings at " << corpus::root();
  OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
  OdDbDatabasePtr db = OdDbDatabasePtr(createObjectByClassName(OdString(OD_T("OdDbDatabase"))));
  db->readDrawingStream(stream.get(), false, nullptr, OdString());
  const SummaryJson summary = summarizeDrawing(db.get(), "AC1015");
  const SummaryJson* blocks = summary.find("blocks");
  ASSERT_NE(blocks, nullptr);
  struct Case {
    const char* block;
    const char* kind;
    int count;
  } cases[] = {{"*MODEL_SPACE", "INSERT", 2}, {"*MODEL_SPACE", "LINE", 1}, {"*D3", "LINE", 3}, {"*D3", "POINT", 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.block) + " " + c.kind);
    const SummaryJson* block = blocks->find(c.block);
    ASSERT_NE(block, nullptr);
    const SummaryJson* count = block->find(c.kind);
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->asNumber(), c.count);
  }
}

}  // namespace
