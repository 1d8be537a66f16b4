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
  std::vector<corpus::Drawing> drawings;
  if (!corpus::readIndex(drawings)) GTEST_SKIP() << "no test drawings at " << corpus::root();
  int loaded = 0;
  std::vector<std::string> report;
  for (const corpus::Drawing& drawing : drawings) {
    const std::string& signature = drawing.signature;
    if (signature != "AC1012" && signature != "AC1014" && signature != "AC1015") continue;
    SCOPED_TRACE(drawing.file);
    std::string bytes;
    ASSERT_TRUE(corpus::readBytes(corpus::root() + "/drawings/" + drawing.file, bytes));
    OdFlatMemStreamPtr stream = OdFlatMemStream::createOver(bytes.data(), bytes.size());
    OdDbDatabasePtr db = dbtest::newDatabase();
    try {
      db->readDrawingStream(stream.get(), false, nullptr, OdString());
    } catch (const OdError& error) {
      ADD_FAILURE() << drawing.file << ": load failed with " << error.code();
      continue;
    }
    ++loaded;
    // Every object of the map was read (or passed over); none waits on the file.
    int pending = 0;
    OdStubBTree::Iterator it;
    for (it.start(db->impl()->handleTree()); !it.done(); it.next())
      if (it.current()->flagSet(OdDbIdStub::kPendingLoad)) ++pending;
    EXPECT_EQ(pending, 0);
    EXPECT_EQ(db->loadedFileVersion(), dwgVersionFromName(signature.c_str()));
    SummaryJson expected;
    if (!corpus::readExpected(drawing, expected)) continue;
    const std::vector<std::string> differences = corpus::compareWithExpected(db.get(), signature, expected);
    bool defpointsMissing = false;
    for (const auto& d : differences) defpointsMissing = defpointsMissing || d == "layer DEFPOINTS: missing";
    for (const auto& d : differences) {
      if (corpus::isKnownDifference(drawing.file, d, defpointsMissing))
        report.push_back(drawing.file + ": " + d);
      else
        ADD_FAILURE() << drawing.file << ": " << d;
    }
  }
  EXPECT_GT(loaded, 0);
  for (const auto& line : report) std::printf("known difference of the expected summary: %s\n", line.c_str());
}

}  // namespace
